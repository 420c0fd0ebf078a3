// vorn-extcap: VORN as a Wireshark capture interface (extcap). Wireshark asks
// it for its interfaces (one per adapter with a management interface, and
// one for all), their link type and the trace switches, and starts it with
// --capture to trace: the session runs as vorn runs it, and the trace comes
// to Wireshark as pcapng through the FIFO it names.
#include <cstdio>
#include <cstring>

#include "adapter/adapter_selection.h"
#include "adapter/driver_channel.h"
#include "common/program_version.h"
#include "extcap_arguments.h"
#include "live_capture.h"
#include "capture/pcapng_writer.h"
#include "platform/driver_transport.h"
#include "platform/platform.h"

namespace {

const char kUsage[] =
    "usage: vorn-extcap --extcap-interfaces\n"
    "       vorn-extcap --extcap-dlts --extcap-interface IFACE\n"
    "       vorn-extcap --extcap-config --extcap-interface IFACE\n"
    "       vorn-extcap --capture --extcap-interface IFACE --fifo PATH [trace switches]\n"
    "Wireshark's capture interface to the VORN trace: IFACE is vorn<N> for adapter N or vorn-all.\n"
    "Trace switches (as vorn's): --all-off (-e), --no-b-channel (-b), --no-d-channel (-d),\n"
    "  --no-strings (-s), --no-debug (-t), --b-length N (-l), --b-mask HEX (-#),\n"
    "  --audio-mask HEX (-*), --eye-mask HEX (-$), --facilities (-q);\n"
    "  --all-entries also sends every other entry as a text packet.\n";

// Braces would end a field of the extcap lines.
void PutField(const char* text) {
  for (const char* c = text; *c; ++c) putchar(*c == '{' ? '(' : *c == '}' ? ')' : *c);
}

// Without a driver, the one interface Wireshark lists: its name says why
// there are no others ("VORN: no driver: VxD_Open: cannot connect to the
// device socket ... (ORVEL_IDI_DEVICE names another path)"), and a capture
// on it fails with that reason.
constexpr const char kNoDriverInterface[] = "vorn-nodriver";
char noDriverReason[640];

void FindNoDriverReason(const char* failure) {
  char hint[512];
  size_t n = std::strcspn(failure, "\n");
  if (std::strncmp(failure, "VxD_Open ERROR", n) == 0) {
    DeviceOpenFailureText(kIdiDevicePath, hint, sizeof hint);
    snprintf(noDriverReason, sizeof noDriverReason, "no driver: %s", hint);
  } else {
    snprintf(noDriverReason, sizeof noDriverReason, "the driver refused: %.*s", static_cast<int>(n), failure);
  }
}

// One interface per adapter the driver lists with a management interface,
// and one for all of them; without a driver, the interface that says why.
int PrintInterfaces() {
  printf("extcap {version=%s}{display=VORN ISDN trace}\n", ProgramVersion());
  if (const char* failure = ReadAdapterList()) {
    FindNoDriverReason(failure);
    printf("interface {value=%s}{display=VORN: ", kNoDriverInterface);
    PutField(noDriverReason);
    puts("}");
  } else {
    uint32_t listed = 0;
    for (uint32_t i = 0; i < adapterList.count; ++i) {
      const AdapterDescriptor& d = adapterList.descriptor[i];
      if (!AdapterHasManagement(d) || d.handle == 0 || d.handle > 253) continue;
      printf("interface {value=vorn%u}{display=VORN adapter %u: ", d.handle, d.handle);
      PutField(adapterList.name[i][0] ? adapterList.name[i] : AdapterTypeName(d.type));
      puts("}");
      ++listed;
    }
    if (listed) puts("interface {value=vorn-all}{display=VORN: all adapters}");
  }
  VxD_Close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* program = "vorn-extcap";
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    PrintProgramVersion(stdout, program);
    return 0;
  }
  ExtcapRequest request;
  if (const char* reason = ReadExtcapArguments(argc, argv, request)) {
    fprintf(stderr, "%s: %s\n%s", program, reason, kUsage);
    return 1;
  }
  uint16_t adapterNumber = 0;
  switch (request.mode) {
    case kExtcapHelp:
      fputs(kUsage, stdout);
      return 0;
    case kExtcapInterfaces:
      return PrintInterfaces();
    case kExtcapDlts:
      if (!AdapterOfInterface(request.interface, &adapterNumber) &&
          std::strcmp(request.interface, kNoDriverInterface) != 0) {
        fprintf(stderr, "%s: unknown interface: %s\n", program, request.interface);
        return 1;
      }
      // The first packets' link type; signalling messages and other entries
      // follow on interfaces of their own in the pcapng.
      printf("dlt {number=%u}{name=LINUX_LAPD}{display=LAPD, Q.931 and VORN's entries}\n", kLinkTypeLinuxLapd);
      return 0;
    case kExtcapConfig:
      PrintExtcapConfig();
      return 0;
    case kExtcapCapture:
      if (std::strcmp(request.interface, kNoDriverInterface) == 0) {
        // Wireshark shows what a capture writes on standard error.
        const char* failure = ReadAdapterList();
        VxD_Close();
        if (failure) {
          FindNoDriverReason(failure);
          fprintf(stderr, "%s: %s\n", program, noDriverReason);
        } else {
          fprintf(stderr, "%s: the driver is there now: refresh the interfaces and choose an adapter's\n", program);
        }
        return 1;
      }
      RunLiveCapture(request, program);
    case kExtcapNone:
      break;
  }
  return 1;
}
