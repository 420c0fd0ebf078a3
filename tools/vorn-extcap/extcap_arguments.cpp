/*
 * Turns the command line Wireshark passes into an ExtcapRequest, and prints the trace switches for
 * Wireshark to offer. Both directions work from one table, kSwitches, so a new row is parsed and
 * offered at once. ReadExtcapArguments keeps the interface and the FIFO as pointers into argv,
 * copies the trace switches into the request's fixed slots, and checks what the mode needs after
 * the last argument, so the arguments may come in any order.
 */
#include "extcap_arguments.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A trace switch: the extcap option, the vorn option it stands for, and the
// form Wireshark shows. Switches with a value append it to the vorn option.
struct TraceSwitch {
  const char* call;
  const char* vorn;
  bool takesValue;
  const char* config;  // the rest of the "arg" line after {call=...}
};

constexpr TraceSwitch kSwitches[] = {
    {"--all-off", "-e", false, "{display=All traces off (-e)}{type=boolflag}{default=false}"},
    {"--no-b-channel", "-b", false, "{display=B-channel trace off (-b)}{type=boolflag}{default=false}"},
    {"--no-d-channel", "-d", false, "{display=D-channel trace off (-d)}{type=boolflag}{default=false}"},
    {"--no-strings", "-s", false, "{display=String trace off (-s)}{type=boolflag}{default=false}"},
    {"--no-debug", "-t", false, "{display=Debug trace off (-t)}{type=boolflag}{default=false}"},
    {"--b-length", "-l", true,
     "{display=B-channel trace length (-l)}{tooltip=Bytes of B-channel data traced (vorn's default: 30)}"
     "{type=unsigned}{range=0,2048}"},
    {"--b-mask", "-#", true,
     "{display=Traced B-data channels (-#)}{tooltip=Hexadecimal channel mask}{type=string}"
     "{validation=^[0-9a-fA-F]{0,8}$}"},
    {"--audio-mask", "-*", true,
     "{display=Audio tap channels (-*)}{tooltip=Hexadecimal channel mask}{type=string}"
     "{validation=^[0-9a-fA-F]{0,8}$}"},
    {"--eye-mask", "-$", true,
     "{display=Eye trace channels (-$)}{tooltip=Hexadecimal channel mask}{type=string}"
     "{validation=^[0-9a-fA-F]{0,8}$}"},
    {"--facilities", "-q", false, "{display=ASN.1 facility traces (-q)}{type=boolflag}{default=false}"},
};

// Options that take no part in the trace: every other entry as text.
constexpr const char kAllEntries[] = "--all-entries";
constexpr const char kAllEntriesConfig[] =
    "{display=Other entries as text packets}{tooltip=Every entry that is neither a D-channel frame nor a "
    "signalling message, with VORN's text}{type=boolflag}{default=false}";

// The count grows only once the whole text fits, so a refused option is never counted. "-l" with
// "200" becomes "-l200"; the slot holds at most 63 characters and the terminating null.
bool AddVornArgument(ExtcapRequest& r, const char* option, const char* value) {
  if (r.vornArguments >= kMaxVornArguments) return false;
  int n = snprintf(r.vornArgument[r.vornArguments], kVornArgumentBytes, "%s%s", option, value ? value : "");
  // snprintf returns the length the full text needs, so 64 or more means it was cut.
  if (n < 0 || n >= static_cast<int>(kVornArgumentBytes)) return false;
  r.vornArguments += 1;
  return true;
}

// "--name=value" or "--name value": the value, or null.
const char* OptionValue(const char* arg, const char* name, int argc, char** argv, int* i) {
  size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0) return nullptr;
  // "--fifo=" gives an empty string, not null, and so counts as a value.
  if (arg[n] == '=') return arg + n + 1;
  // Any other character after the name means a longer option: "--extcap-interfaces" does not match
  // "--extcap-interface". A name at the end of argv has no value and gives null too.
  if (arg[n] != '\0' || *i + 1 >= argc) return nullptr;
  // Moves the caller's index onto the value, so its loop does not read the value as an option.
  return argv[++*i];
}

// Matches as OptionValue does but consumes nothing; the caller passes over a separate value
// itself.
bool SameOption(const char* arg, const char* name) {
  size_t n = std::strlen(name);
  return std::strncmp(arg, name, n) == 0 && (arg[n] == '\0' || arg[n] == '=');
}

}  // namespace

// A repeated mode, interface or FIFO replaces the earlier one, while trace switches add up. argv
// must outlive the request.
const char* ReadExtcapArguments(int argc, char** argv, ExtcapRequest& r) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* value = nullptr;
    if (std::strcmp(arg, "--extcap-interfaces") == 0) {
      r.mode = kExtcapInterfaces;
    } else if (std::strcmp(arg, "--extcap-dlts") == 0) {
      r.mode = kExtcapDlts;
    } else if (std::strcmp(arg, "--extcap-config") == 0) {
      r.mode = kExtcapConfig;
    } else if (std::strcmp(arg, "--capture") == 0) {
      r.mode = kExtcapCapture;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      r.mode = kExtcapHelp;
    } else if ((value = OptionValue(arg, "--extcap-interface", argc, argv, &i))) {
      r.interface = value;
    } else if ((value = OptionValue(arg, "--fifo", argc, argv, &i))) {
      r.fifo = value;
    } else if (SameOption(arg, "--extcap-version") || SameOption(arg, "--extcap-capture-filter") ||
               SameOption(arg, "--extcap-control-in") || SameOption(arg, "--extcap-control-out")) {
      // What Wireshark tells every extcap program; nothing here depends on it.
      if (!std::strchr(arg, '=') && std::strcmp(arg, "--extcap-version") != 0 && i + 1 < argc) ++i;
    } else if (std::strcmp(arg, kAllEntries) == 0) {
      r.otherEntries = true;
    } else {
      bool known = false;
      for (const TraceSwitch& s : kSwitches) {
        if (!s.takesValue && std::strcmp(arg, s.call) == 0) {
          if (!AddVornArgument(r, s.vorn, nullptr)) return "too many trace switches";
          known = true;
          break;
        }
        // i moves only when the name matches. A switch whose value is missing matches no row and
        // is reported as unknown.
        if (s.takesValue && (value = OptionValue(arg, s.call, argc, argv, &i))) {
          // An empty mask leaves the adapter's setting.
          if (*value && !AddVornArgument(r, s.vorn, value)) return "trace switch value too long";
          known = true;
          break;
        }
      }
      if (!known) {
        // Static because the caller prints it after the return; the next unknown option overwrites
        // it, and a long argument is cut.
        static char reason[160];
        snprintf(reason, sizeof reason, "unknown option '%s'", arg);
        return reason;
      }
    }
  }
  if (r.mode == kExtcapNone) return "no --extcap-interfaces, --extcap-dlts, --extcap-config or --capture";
  if ((r.mode == kExtcapDlts || r.mode == kExtcapCapture) && !r.interface) return "no --extcap-interface";
  if (r.mode == kExtcapCapture && !r.fifo) return "no --fifo";
  return nullptr;
}

bool AdapterOfInterface(const char* interface, uint16_t* adapterNumber) {
  if (std::strcmp(interface, "vorn-all") == 0) {
    *adapterNumber = 255;
    return true;
  }
  // strtoul would accept a sign or leading blanks, so the first character must be a digit:
  // "vorn+5" is refused here.
  if (std::strncmp(interface, "vorn", 4) != 0 || interface[4] < '0' || interface[4] > '9') return false;
  char* end = nullptr;
  unsigned long number = std::strtoul(interface + 4, &end, 10);
  // Refuses trailing text ("vorn3x"), 0 and numbers above 253. A number too large for strtoul
  // comes back as its maximum and is refused as well.
  if (*end || number == 0 || number > 253) return false;
  *adapterNumber = static_cast<uint16_t>(number);
  return true;
}

// The numbers follow the order of the table: its ten rows get 0 to 9 and --all-entries gets 10.
void PrintExtcapConfig() {
  unsigned number = 0;
  for (const TraceSwitch& s : kSwitches) printf("arg {number=%u}{call=%s}%s\n", number++, s.call, s.config);
  printf("arg {number=%u}{call=%s}%s\n", number, kAllEntries, kAllEntriesConfig);
}
