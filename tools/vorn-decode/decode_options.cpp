/*
 * Turns the command line into decodeSettings and traceSettings through two option tables whose
 * rows name a handler. ParseDecodeOptions goes over the arguments once, finds the row, works out
 * where the value stands and calls the handler, which stores it or prints why it is refused. Files
 * are only counted there; NextFileArgument walks the same argv afterwards and has to skip option
 * values just as the parser took them, so a change to how options take values belongs in both.
 * Paths, the site and the display filter are kept as pointers into argv, not as copies.
 */
#include "decode_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/trace_settings.h"
#include "decode_errors.h"
#include "platform/platform.h"

DecodeSettings decodeSettings;

namespace {

int ApplyPcapng(const char* value) {
  decodeSettings.pcapngOut = value;
  return 0;
}

int ApplyAll(const char*) {
  decodeSettings.exportOptions.otherEntries = true;
  decodeSettings.exportOptionGiven = true;
  return 0;
}

int ApplyNoComments(const char*) {
  decodeSettings.exportOptions.comments = false;
  decodeSettings.exportOptionGiven = true;
  return 0;
}

// An optional value counts only after "=", so "--calls csv" arrives here with null, chooses the
// table and leaves csv to be read as a file.
int ApplyCalls(const char* value) {
  if (!value || std::strcmp(value, "table") == 0) {
    decodeSettings.calls = kCallSummaryTable;
  } else if (std::strcmp(value, "csv") == 0) {
    decodeSettings.calls = kCallSummaryCsv;
  } else if (std::strcmp(value, "json") == 0) {
    decodeSettings.calls = kCallSummaryJson;
  } else {
    return DecodeFault("--calls=%s: the format is table, csv or json\n", value);
  }
  return 0;
}

int ApplyTime(const char* value) {
  if (TimeModeNamed(value, &decodeSettings.time)) return 0;
  return DecodeFault("--time=%s: the time is adapter, abs, rel or delta\n", value);
}

int ApplyUtc(const char*) {
  decodeSettings.utc = true;
  return 0;
}

int ApplyCall(const char* value) { return ParseCallFilterCall(decodeSettings.filter, value); }

int ApplyFailed(const char*) {
  // any switches the filter on as a whole; while it is false the expert list shows every finding,
  // whatever the other members hold.
  decodeSettings.filter.any = true;
  decodeSettings.filter.failed = true;
  return 0;
}

int ApplyNumber(const char* value) { return ParseCallFilterNumber(decodeSettings.filter, value); }
int ApplyCause(const char* value) { return ParseCallFilterCause(decodeSettings.filter, value); }
int ApplyController(const char* value) { return ParseCallFilterController(decodeSettings.filter, value); }

int ApplyContext(const char* value) {
  decodeSettings.contextGiven = true;
  return ParseCallFilterContext(decodeSettings.filter, value);
}

int ApplyExpert(const char* value) {
  if (value && std::strcmp(value, "json") != 0) {
    return DecodeFault("--expert=%s: the format is json (or none: the list)\n", value);
  }
  decodeSettings.expert = true;
  // Set on each use, so a plain --expert after --expert=json goes back to the list.
  decodeSettings.expertJson = value != nullptr;
  return 0;
}

int ApplySite(const char* value) {
  decodeSettings.site = value;
  return 0;
}

int ApplySide(const char* value) {
  decodeSettings.sideGiven = true;
  if (std::strcmp(value, "user") == 0) {
    decodeSettings.expertSettings.adapterRole = kRoleUser;
  } else if (std::strcmp(value, "network") == 0) {
    decodeSettings.expertSettings.adapterRole = kRoleNetwork;
  } else {
    return DecodeFault("--side=%s: the adapter's side is user or network\n", value);
  }
  return 0;
}

// --timer NAME=SECONDS: seconds with up to three decimals, more than 0.
int ApplyTimer(const char* value) {
  decodeSettings.expertOptionGiven = true;
  CallTimer timer;
  uint32_t ms = 0;
  switch (ParseTimerSetting(value, &timer, &ms)) {
    case kTimerSettingBadName:
      return DecodeFault("--timer %s: NAME=SECONDS with NAME one of T302 T303 T304 T305 T308 T310 T313\n",
              value);
    case kTimerSettingBadSeconds:
      return DecodeFault("--timer %s: the seconds are a number above 0 (at most three decimals)\n", value);
    case kTimerSettingDone: break;
  }
  // The two refusals have returned by now, so a refused setting leaves the timers as they were.
  decodeSettings.expertSettings.timerMilliseconds[timer] = ms;
  return 0;
}

int ApplyLadder(const char*) {
  decodeSettings.ladder = true;
  return 0;
}

int ApplyReport(const char* value) {
  decodeSettings.reportOut = value;
  return 0;
}

int ApplyHelp(const char*) {
  decodeSettings.help = true;
  return 0;
}

int ApplyVersion(const char*) {
  decodeSettings.version = true;
  return 0;
}

int ApplyJson(const char*) {
  decodeSettings.json = true;
  return 0;
}

int ApplyFacilityTrace(const char*) {
  traceSettings.facilityTrace = true;
  return 0;
}

// -V: every element's and record's fields as lines; the Facility contents as -q shows them.
int ApplyFieldLines(const char*) {
  traceSettings.fieldDecode = kFieldsLines;
  traceSettings.facilityTrace = true;
  return 0;
}

// The B-channel trace length as vorn applies -l at start-up: 0 keeps the
// default, others are taken modulo 65536 and lowered to 2048.
int ApplyTraceLength(const char* text) {
  // Text that does not begin with a number gives 0 and so keeps the default as well. Of larger
  // values, 65600 becomes 64 by the modulo, and 5000 is lowered to 2048.
  int value = atoi(text);
  if (value == 0) return 0;
  uint32_t length = static_cast<uint32_t>(value) & 0xFFFFu;
  traceSettings.bTraceLength = static_cast<uint16_t>(length > 2048 ? 2048 : length);
  return 0;
}

// -r FILE: a file to read (the file itself is found by NextFileArgument).
int ApplyReadFile(const char*) { return 0; }

int ApplyCount(const char* value) {
  uint64_t n = 0;
  const char* p = value;
  // The bound ends the loop once n has reached 10^12, so n cannot overflow. A digit left over then
  // makes *p non-zero and the count is refused below, as happens to 99999999999999 after its
  // thirteenth digit.
  for (; *p >= '0' && *p <= '9' && n < 1000000000000ull; ++p) n = n * 10 + static_cast<uint64_t>(*p - '0');
  // An empty text leaves p at value; 0 is refused because a countLimit of 0 stands for no limit.
  if (p == value || *p || n == 0) {
    return DecodeFault("-c %s: the count is a number above 0\n", value);
  }
  decodeSettings.countLimit = n;
  return 0;
}

int ApplyDisplayFilter(const char* value) {
  decodeSettings.displayFilter = value;
  return 0;
}

int ApplyWrite(const char* value) {
  decodeSettings.writeOut = value;
  return 0;
}

int ApplyFollow(const char*) {
  decodeSettings.follow = true;
  return 0;
}

int ApplyNumberLines(const char*) {
  decodeSettings.numberLines = true;
  return 0;
}

// The short options; add a row for a new one. A letter with a value takes
// the rest of its argument (-l200), and with `nextArgument` the next
// argument when nothing follows the letter (-r FILE, as tshark reads them);
// one without stands alone.
struct ShortOption {
  char letter;
  bool takesValue;
  int (*apply)(const char* value);
  bool nextArgument = false;
};

// The row of -l has no nextArgument: "-l 200" hands its handler an empty text, which keeps the
// default, and 200 is counted as a file.
constexpr ShortOption kShortOptions[] = {
    {'h', false, ApplyHelp},
    {'q', false, ApplyFacilityTrace},
    {'V', false, ApplyFieldLines},
    {'l', true, ApplyTraceLength},
    {'r', true, ApplyReadFile, true},
    {'c', true, ApplyCount, true},
    {'Y', true, ApplyDisplayFilter, true},
    {'w', true, ApplyWrite, true},
    {'m', false, ApplyNumberLines},
};

// A letter without a value matches only when it ends the argument, so "-qV" is an unknown option
// and not two. The caller has checked that arg[1] is not the end, which makes arg[2] readable.
const ShortOption* FindShortOption(const char* arg) {
  for (const ShortOption& option : kShortOptions)
    if (arg[1] == option.letter && (option.takesValue || arg[2] == '\0')) return &option;
  return nullptr;
}

// The long options; add a row for a new one.
constexpr LongOption kLongOptions[] = {
    {"pcapng", kValueRequired, ApplyPcapng},
    {"all", kValueNone, ApplyAll},
    {"no-comments", kValueNone, ApplyNoComments},
    {"calls", kValueOptional, ApplyCalls},
    {"json", kValueNone, ApplyJson},
    {"time", kValueRequired, ApplyTime},
    {"utc", kValueNone, ApplyUtc},
    {"call", kValueRequired, ApplyCall},
    {"failed", kValueNone, ApplyFailed},
    {"number", kValueRequired, ApplyNumber},
    {"cause", kValueRequired, ApplyCause},
    {"ctrl", kValueRequired, ApplyController},
    {"context", kValueRequired, ApplyContext},
    {"expert", kValueOptional, ApplyExpert},
    {"side", kValueRequired, ApplySide},
    {"site", kValueRequired, ApplySite, true},  // "--si" stays --side
    {"timer", kValueRequired, ApplyTimer, true},  // "--ti" stays --time
    {"ladder", kValueNone, ApplyLadder},
    {"report", kValueRequired, ApplyReport},
    {"number-lines", kValueNone, ApplyNumberLines},
    {"follow", kValueNone, ApplyFollow, true},  // "--f" stays --failed
    {"help", kValueNone, ApplyHelp},
    {"version", kValueNone, ApplyVersion},
};

// The option that `name` (up to its length) names: the one of that exact
// name, or the only one it begins. *ambiguous when it begins several.
const LongOption* FindLongOption(const char* name, size_t length, bool* ambiguous) {
  const LongOption* found = nullptr;
  *ambiguous = false;
  // The search goes on after a first match because an exact name may follow: "--call" first meets
  // calls as a shortened name, then returns call. "--ca" begins calls, call and cause and ends as
  // ambiguous.
  for (const LongOption& option : kLongOptions) {
    if (std::strncmp(option.name, name, length) != 0) continue;
    // The comparison above matched `length` characters, so option.name is at least that long and
    // this index is its end at the furthest.
    if (option.name[length] == '\0') {
      *ambiguous = false;
      return &option;
    }
    if (option.wholeNameOnly) continue;
    if (found) *ambiguous = true;
    found = &option;
  }
  return *ambiguous ? nullptr : found;
}

// A lone "-" is no option and counts as a file argument.
bool IsOptionArgument(const char* arg) { return arg[0] == '-' && arg[1] != '\0'; }

// A long option with a value in the next argument: how many arguments it uses.
int LongOptionWidth(const char* arg, int i, int argc) {
  const char* name = arg + 2;
  if (std::strchr(name, '=')) return 1;
  bool ambiguous;
  const LongOption* option = FindLongOption(name, std::strlen(name), &ambiguous);
  // Has to agree with the step ParseLongOption makes for the same argument: "--time rel" uses two,
  // "--time=rel" and an optional value's "--calls" one.
  return option && option->value == kValueRequired && i + 1 < argc ? 2 : 1;
}

// One long option at argv[*i]. Returns 0, or 1 after printing the fault.
int ParseLongOption(int argc, char** argv, int* i, const char* usage) {
  const char* arg = argv[*i];
  const char* name = arg + 2;
  const char* equals = std::strchr(name, '=');
  size_t length = equals ? static_cast<size_t>(equals - name) : std::strlen(name);
  bool ambiguous;
  const LongOption* option = FindLongOption(name, length, &ambiguous);
  if (!option) {
    // The precision cuts off a "=VALUE" part; the 2 added takes in the leading dashes.
    if (ambiguous)
      DecodeNote("option '%.*s' is ambiguous\n%s", static_cast<int>(length + 2), arg, usage);
    else
      DecodeNote("unknown option '%s'\n%s", arg, usage);
    return 1;
  }
  // "--site=" gives an empty text, not null, and so counts as a value given.
  const char* value = equals ? equals + 1 : nullptr;
  if (option->value == kValueNone && value) {
    return DecodeFault("option '--%s' takes no value\n%s", option->name, usage);
  }
  if (option->value == kValueRequired && !value) {
    if (*i + 1 >= argc) {
      return DecodeFault("option '--%s' needs a value\n%s", option->name, usage);
    }
    // Taken whatever it looks like: "--time --utc" hands "--utc" to --time. Moving *i keeps the
    // caller's loop from reading the value as an argument of its own.
    value = argv[++*i];
  }
  return option->apply(value);
}

}  // namespace

int ParseDecodeOptions(int argc, char** argv, const char* usage, int* files) {
  *files = 0;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!optionsEnded && ArgumentAsksForHelp(arg)) {  // "/?" on Windows
      // Help ends the reading at once: later arguments are not checked, and *files holds only
      // those counted so far.
      decodeSettings.help = true;
      return 0;
    }
    if (optionsEnded || !IsOptionArgument(arg)) {
      ++*files;
      continue;
    }
    if (std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (arg[1] == '-') {
      if (ParseLongOption(argc, argv, &i, usage)) return 1;
      if (decodeSettings.help || decodeSettings.version) return 0;
    } else if (const ShortOption* option = FindShortOption(arg)) {
      const char* value = arg + 2;
      // Only an empty rest sends the parser to the next argument: "-c5" has its value already, "-c
      // 5" takes the 5 and moves i past it.
      if (option->nextArgument && !*value) {
        if (i + 1 >= argc) {
          return DecodeFault("option '-%c' needs a value\n%s", option->letter, usage);
        }
        value = argv[++i];
        if (option->letter == 'r') ++*files;
      } else if (option->letter == 'r') {
        // -rFILE: the argument becomes the file's name, which the walks find.
        argv[i] += 2;
        ++*files;
      }
      if (option->apply(value)) return 1;
      if (decodeSettings.help) return 0;
    } else {
      return DecodeFault("unknown option '%s'\n%s", arg, usage);
    }
  }
  return 0;
}

// Works on argv as ParseDecodeOptions left it, where -rFILE has become plain FILE. *i stays on the
// file returned and the next call steps past it, so the caller keeps both *i and *optionsEnded
// (false at first) between calls.
bool NextFileArgument(int argc, char** argv, int* i, bool* optionsEnded) {
  while (++*i < argc) {
    const char* arg = argv[*i];
    if (*optionsEnded || !IsOptionArgument(arg)) return true;
    if (std::strcmp(arg, "--") == 0) {
      *optionsEnded = true;
    } else if (arg[1] == '-') {
      *i += LongOptionWidth(arg, *i, argc) - 1;
    } else if (const ShortOption* option = FindShortOption(arg); option && option->nextArgument && !arg[2]) {
      // Steps onto the value. With "-c 5 a.cap -r b.cap" the 5 is passed over, and the calls
      // return index 3 and then index 5.
      if (++*i >= argc) return false;
      if (option->letter == 'r') return true;  // -r FILE: the next argument is the file
    }
  }
  return false;
}
