// vorn-decode: prints the trace entries of capture files (vorn -p) as vorn
// writes them into a log file. The decoder state (signalling assembly,
// register dump) runs on across entries and files.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "call_summary.h"
#include "common/program_version.h"
#include "common/trace_settings.h"
#include "decode/trace_entry.h"
#include "output/capture_reader.h"
#include "pcapng_export.h"
#include "platform/platform.h"

namespace {

const char kUsage[] =
    "usage: vorn-decode [-q] [-l<num>] FILE...\n"
    "       vorn-decode --pcapng OUT [--all] [--no-comments] FILE...\n"
    "       vorn-decode --calls[=csv] FILE...\n"
    "Prints the trace entries recorded with vorn -p<file> as vorn writes them into a log file.\n"
    "  -q        decode the contents of Facility information elements\n"
    "  -l<num>   show <num> bytes of B-channel data (default 30, at most 2048)\n"
    "  --pcapng OUT   write the D-channel frames and signalling messages to OUT for Wireshark,\n"
    "                 each with VORN's text of its entry as the packet comment\n"
    "  --all          with --pcapng: also every other entry, as a text packet of VORN's text\n"
    "  --no-comments  with --pcapng: no packet comments\n"
    "  --calls        print a table of the calls; --calls=csv prints it as CSV\n"
    "  -h, --help     print this help\n"
    "  --version      print the version\n";

CaptureReader reader;  // large: kept out of the stack
// The text of many entries is composed before it is written: large writes
// cost the system far less than one per entry. The standard output itself is
// unbuffered, so that the composed text is not copied once more.
// An entry whose text does not fit in what is left is written in two pieces.
constexpr uint32_t kWriteThreshold = kTextOutCapacity - 8192;

void WriteFailed(int errorNumber) {
  fprintf(stderr, "vorn-decode: cannot write the standard output (%s)\n", strerror(errorNumber));
  exit(1);
}

// The B-channel trace length as vorn applies -l at start-up: 0 keeps the
// default, others are taken modulo 65536 and lowered to 2048.
void ApplyTraceLength(const char* text) {
  int value = atoi(text);
  if (value == 0) return;
  uint32_t length = static_cast<uint32_t>(value) & 0xFFFFu;
  traceSettings.bTraceLength = static_cast<uint16_t>(length > 2048 ? 2048 : length);
}

// Prints every entry of one file. Returns 0, or 1 after reporting a fault.
int DecodeFile(const char* path) {
  CaptureFault fault;
  int status = CaptureReaderOpen(reader, path, &fault);
  CaptureRecord record;
  while (status == 0) {
    int got = CaptureReadRecord(reader, &record, &fault);
    if (got <= 0) {
      status = got < 0 ? 1 : 0;
      break;
    }
    TextOut& text = TraceText();
    PrintTraceEntryAs(text, record.controller, record.entry);
    if (text.length >= kWriteThreshold) TraceTextFlush();
  }
  TraceTextFlush();
  CaptureReaderClose(reader);
  if (status) {
    fflush(stdout);
    fprintf(stderr, "vorn-decode: %s: offset %llu: %s\n", path, static_cast<unsigned long long>(fault.offset),
            fault.text);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  ResetTraceSettings();
  ResetDecoderState();
  setvbuf(stdout, nullptr, _IONBF, 0);
  controlStream = stdout;
  traceStream = stdout;
  SetTraceWriteFailureHandler(WriteFailed);

  int files = 0;
  bool optionsEnded = false;
  const char* pcapngOut = nullptr;
  PcapngExportOptions exportOptions;
  bool exportOptionGiven = false;
  int calls = -1;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!optionsEnded && ArgumentAsksForHelp(arg)) {  // "/?" on Windows
      fputs(kUsage, stdout);
      return 0;
    }
    if (optionsEnded || arg[0] != '-' || arg[1] == '\0') {
      ++files;
      continue;
    }
    if (std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (std::strcmp(arg, "--pcapng") == 0 && i + 1 < argc) {
      pcapngOut = argv[++i];
    } else if (std::strcmp(arg, "--all") == 0) {
      exportOptions.otherEntries = true;
      exportOptionGiven = true;
    } else if (std::strcmp(arg, "--no-comments") == 0) {
      exportOptions.comments = false;
      exportOptionGiven = true;
    } else if (std::strcmp(arg, "--calls") == 0 || std::strcmp(arg, "--calls=csv") == 0) {
      calls = arg[7] ? kCallSummaryCsv : kCallSummaryTable;
    } else if (std::strcmp(arg, "--version") == 0) {
      PrintProgramVersion(stdout, "vorn-decode");
      return 0;
    } else if ((arg[1] == 'h' && arg[2] == '\0') || std::strcmp(arg, "--help") == 0) {
      fputs(kUsage, stdout);
      return 0;
    } else if (arg[1] == 'q' && arg[2] == '\0') {
      traceSettings.facilityTrace = true;
    } else if (arg[1] == 'l') {
      ApplyTraceLength(arg + 2);
    } else {
      fprintf(stderr, "vorn-decode: unknown option '%s'\n%s", arg, kUsage);
      return 1;
    }
  }
  if (files == 0) {
    fputs(kUsage, stderr);
    return 1;
  }
  if (exportOptionGiven && !pcapngOut) {
    fprintf(stderr, "vorn-decode: --all and --no-comments go with --pcapng OUT\n%s", kUsage);
    return 1;
  }
  if (pcapngOut) {
    int exitCode = RunPcapngExport(pcapngOut, argc, argv, exportOptions);
    if (exitCode || calls < 0) return exitCode;
  }
  if (calls >= 0) return RunCallSummary(static_cast<CallSummaryFormat>(calls), argc, argv);

  // The files again, from the start: a name after "--" may begin with '-'.
  optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!optionsEnded && arg[0] == '-' && arg[1] != '\0') {
      if (std::strcmp(arg, "--") == 0) optionsEnded = true;
      continue;
    }
    if (DecodeFile(arg) != 0) return 1;
  }
  if (fflush(stdout) != 0 || ferror(stdout)) {
    fprintf(stderr, "vorn-decode: cannot write the standard output\n");
    return 1;
  }
  return 0;
}
