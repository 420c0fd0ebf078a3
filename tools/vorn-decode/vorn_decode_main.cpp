// vorn-decode: prints the trace entries of capture files (vorn -p) as vorn
// writes them into a log file. The decoder state (signalling assembly,
// register dump) runs on across entries and files.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "call_ladder.h"
#include "call_report.h"
#include "call_summary.h"
#include "chosen_calls_trace.h"
#include "decode_errors.h"
#include "expert_report.h"
#include "capture_inputs.h"
#include "capture/link_types.h"
#include "common/program_version.h"
#include "common/trace_settings.h"
#include "decode_options.h"
#include "decode/trace_entry.h"
#include "json_entries.h"
#include "capture/capture_reader.h"
#include "pcapng_export.h"
#include "entry_filter.h"
#include "follow_run.h"
#include "calls/message_call_state.h"
#include "trace_output.h"
#include "platform/platform.h"

namespace {

// The refusals in main pass this text as a %s argument, not as the format, so a percent sign added
// here needs no doubling for them.
const char kUsage[] =
    "usage: vorn-decode [-q] [-l<num>] FILE...\n"
    "       vorn-decode --pcapng OUT [--all] [--no-comments] FILE...\n"
    "       vorn-decode --calls[=csv|json] FILE...\n"
    "       vorn-decode --expert[=json] [--side=user|network] [--timer NAME=SECONDS] FILE...\n"
    "       vorn-decode --ladder [--side=user|network] [filters] FILE...\n"
    "       vorn-decode --report OUT.html [--side=user|network] [filters] FILE...\n"
    "       vorn-decode [--call CTRL:CR] [--failed] [--number DIGITS] [--cause N] [--ctrl N] FILE...\n"
    "       vorn-decode [-r FILE]... [-Y FILTER] [-c N] [-w OUT] [-m] [filters] [FILE...]\n"
    "       vorn-decode --follow [-q|-V|--json] [--expert[=json]] [-Y FILTER] [-c N] [-w OUT] FILE\n"
    "Prints the trace entries recorded with vorn -p<file> as vorn writes them into a log file.\n"
    "FILE is a pcap or pcapng capture of trace entries (vorn -p) or of LAPD frames (link types\n"
    "177 and 203) or Q.931 messages (252); - reads standard input.\n"
    "  -q        decode the contents of Facility information elements\n"
    "  -V        also every field of each information element, message header and record,\n"
    "            and the messages of D-channel frames (implies -q)\n"
    "  -l<num>   show <num> bytes of B-channel data (default 30, at most 2048)\n"
    "  -r FILE   read FILE, as a FILE argument does (- reads standard input); may be repeated\n"
    "  -Y FILTER print only the entries the display filter selects, in tshark's language over the\n"
    "            fields of -V and --json (q931.cause_value == 17 && lapd.tei == 0); in a LAPD capture\n"
    "            a frame and its message are one entry; with the call filters both must select;\n"
    "            with --pcapng and -w it chooses what is written\n"
    "  -c N      stop after N printed (or written) entries\n"
    "  -w OUT    write the selected entries to OUT as a capture of vorn -p instead of printing them\n"
    "            (- for standard output)\n"
    "  -m, --number-lines  each entry's frame number (Wireshark's for the same capture) before it\n"
    "  --follow       read FILE while it is written (vorn -p): each entry printed as it comes,\n"
    "                 a record cut at the end waited for; with --expert the findings as they\n"
    "                 are raised, the timers running on the wall clock while the file stays\n"
    "                 silent; ends at Ctrl-C or SIGTERM or when FILE is replaced or shrinks\n"
    "                 (one line on standard error says so); one named FILE, not with --calls,\n"
    "                 --ladder, --report, --pcapng or the call filters\n"
    "  --json         print one JSON object per entry, one a line, with the fields of signalling\n"
    "                 messages and CAPI records under Wireshark's field names\n"
    "  --pcapng OUT   write the D-channel frames and signalling messages to OUT for Wireshark,\n"
    "                 each with VORN's text of its entry as the packet comment\n"
    "                 (with the call filters or -Y: the chosen entries only)\n"
    "  --all          with --pcapng: also every other entry, as a text packet of VORN's text\n"
    "  --no-comments  with --pcapng: no packet comments\n"
    "  --calls        print a table of the calls; --calls=csv prints it as CSV, --calls=json\n"
    "                 as one JSON object a line\n"
    "  --expert       print what the calls did wrong: the findings of following each call\n"
    "                 through the Q.931 call states, timers and message rules, then their\n"
    "                 counts; with --calls a findings column; with -V or --json the trace,\n"
    "                 each message with the call state it leaves, each finding after its entry;\n"
    "                 with --ladder a mark under each finding's arrow, with --report\n"
    "                 the findings among the decoded lines of their messages;\n"
    "                 --expert=json prints the findings alone, one JSON object a line\n"
    "  --side=SIDE    the side the adapter plays: user (the default) or network; with --expert\n"
    "                 the rules of that side, with --ladder and --report the far lane's name\n"
    "  --timer NAME=SECONDS  with --expert: another value for timer NAME (T302 T303 T304 T305\n"
    "                 T308 T310 T313)\n"
    "  --site NAME    with --calls=json or --expert=json: a \"site\" field of NAME in every object\n"
    "  --call CTRL:CR[:in|out]  print the whole trace of the call (CR in hex as --calls shows it)\n"
    "  --failed       ... of the calls that failed\n"
    "  --number DIGITS  ... of the calls whose calling or called number ends with DIGITS\n"
    "  --cause N      ... of the calls released with cause N\n"
    "  --ctrl N       ... of the calls of controller N\n"
    "                 (filters given together all apply; with --calls they choose the rows)\n"
    "  --ladder       print each call as a ladder of its signalling messages in 80 columns\n"
    "                 (the adapter on the left, the network on the right); the filters\n"
    "                 choose the calls\n"
    "  --report OUT   write OUT, one HTML page of the calls for a browser: a summary, the\n"
    "                 sortable and searchable call table, the ladder of the chosen call and\n"
    "                 the decoded lines of each message; the filters choose the calls;\n"
    "                 - writes it to standard output\n"
    "  --context N    with a filter: also N entries of the same controller around each\n"
    "  --time=MODE    the time in each line's prefix and the call times: adapter (the adapter's\n"
    "                 time stamp, the default), abs (wall-clock time), rel (seconds since the\n"
    "                 first record), delta (seconds since the record before)\n"
    "  --utc          wall-clock times in UTC instead of local time\n"
    "  -h, --help     print this help\n"
    "  --version      print the version\n";

CaptureReader reader;  // large: kept out of the stack

// Handler for a failed write of the trace text. It does not return: the status from
// StandardOutputFault ends the process, so the code that was writing need not handle the error
// itself.
void WriteFailed(int errorNumber) {
  exit(StandardOutputFault(errorNumber));
}

// While standard input has nothing more for now (a live capture through a
// pipe), what was decoded is written out.
void WriteWhileWaiting() { TraceOutputWaiting(); }

// Prints every entry of one file. Returns 0, or 1 after reporting a fault;
// *more turns false once -c has its count.
int DecodeFile(const char* path, bool* more) {
  // Filled by the open or by a failed read, and used only when status is nonzero at the end.
  CaptureFault fault;
  int status = OpenCaptureInput(reader, path, &fault);
  CaptureReaderOnWait(reader, WriteWhileWaiting);
  CaptureRecord record;
  // A failed open skips the loop but still runs the flush, the close and the report below, so each
  // path leaves the shared reader closed for the next file.
  while (status == 0 && *more) {
    int got = CaptureReadRecord(reader, &record, &fault);
    if (got <= 0) {
      // A negative result is a fault in the file and zero is its normal end; only the fault makes
      // the run fail.
      status = got < 0 ? 1 : 0;
      break;
    }
    *more = TraceOutputRecord(record, reader.partPending);
  }
  // Runs after a fault as well, so the entries read before a damaged place are still written, and
  // they go out before the fault is reported.
  TraceOutputFlush();
  CaptureReaderClose(reader);
  if (status) {
    fflush(stdout);
    CaptureFileFault(path, fault);
  }
  return status;
}

}  // namespace

// First reads the options, then refuses combinations that contradict each other, then hands over
// to one kind of run: follow, ladder or report, export, call trace, findings, call table or the
// plain trace. The order of the branches matters, because later ones rely on what earlier ones
// have refused or returned from. Refusals come before any run opens its output.
int main(int argc, char** argv) {
  // The defaults are set first and the options are then read on top of them; in the opposite order
  // a reset could undo what the command line chose.
  ResetTraceSettings();
  ResetDecoderState();
  // C allows setvbuf only before the first operation on the stream, so this stays ahead of the
  // usage text and of everything decoded.
  setvbuf(stdout, nullptr, _IONBF, 0);
  controlStream = stdout;
  traceStream = stdout;
  // Installed before the first entry is composed, since a flush of the trace text can fail at any
  // point of the run.
  SetTraceWriteFailureHandler(WriteFailed);

  int files = 0;
  if (ParseDecodeOptions(argc, argv, kUsage, &files)) return 1;
  const DecodeSettings& settings = decodeSettings;
  // Help and version are answered before the files are counted, so both work without a FILE and
  // end with status 0.
  if (settings.help) {
    fputs(kUsage, stdout);
    return 0;
  }
  if (settings.version) {
    PrintProgramVersion(stdout, "vorn-decode");
    return 0;
  }
  // Here the usage text reports an error: it goes to standard error with status 1, while --help
  // prints it to standard output.
  if (files == 0) {
    fputs(kUsage, stderr);
    return 1;
  }
  // A bad filter is refused before anything is read.
  if (settings.displayFilter && EntryFilterCompile(settings.displayFilter)) return 1;
  // These are the options that make the plain trace pick or number single entries;
  // TraceOutputBegin derives its selecting mode from the same four.
  bool entriesChosen = settings.displayFilter || settings.countLimit || settings.writeOut || settings.numberLines;
  // A calls value below zero means that no table was asked for. The last condition refuses
  // --expert only when it prints its list: "-c 5 --expert" stops here, while "-c 5 --expert -V"
  // passes because its findings are part of the trace.
  if (entriesChosen && (settings.calls >= 0 || settings.expertJson || settings.ladder || settings.reportOut ||
                        (settings.expert && !settings.json && traceSettings.fieldDecode != kFieldsLines))) {
    return DecodeFault(
            "-Y, -c, -w and --number-lines choose the entries of the trace (text, -V, --json, "
            "--pcapng), not with --calls, --expert alone, --ladder or --report\n%s",
            kUsage);
  }
  // With -w the entries go out as capture records instead of text, so options that only shape
  // printed text, or that name a second export, have nothing to act on.
  if (settings.writeOut && (settings.json || traceSettings.fieldDecode == kFieldsLines || settings.numberLines ||
                            settings.pcapngOut)) {
    return DecodeFault("-w writes the entries as a capture, not with --json, -V, --number-lines or --pcapng\n%s",
            kUsage);
  }
  if (settings.writeOut && settings.contextGiven) {
    return DecodeFault("-w writes the entries of the chosen calls, not with --context\n%s", kUsage);
  }
  if (settings.exportOptionGiven && !settings.pcapngOut) {
    return DecodeFault("--all and --no-comments go with --pcapng OUT\n%s", kUsage);
  }
  // Only the call filters set filter.any. A display filter does not count, so "-Y FILTER --context
  // 3" is refused here.
  if (settings.contextGiven && !settings.filter.any) {
    return DecodeFault("--context goes with --call, --failed, --number, --cause or --ctrl\n%s", kUsage);
  }
  // A --context that gets this far already has a call filter, because the check above refused it
  // otherwise.
  if (settings.filter.any && settings.pcapngOut && settings.contextGiven) {
    return DecodeFault("--pcapng writes the entries of the chosen calls, not with --context\n%s", kUsage);
  }
  if (settings.expertOptionGiven && !settings.expert) {
    return DecodeFault("--timer goes with --expert\n%s", kUsage);
  }
  if (settings.sideGiven && !settings.expert && !settings.ladder && !settings.reportOut) {
    return DecodeFault("--side goes with --expert, --ladder or --report\n%s", kUsage);
  }
  if (settings.expertJson && (settings.calls >= 0 || settings.json || traceSettings.fieldDecode == kFieldsLines ||
                              settings.ladder || settings.reportOut || settings.pcapngOut)) {
    return DecodeFault("--expert=json goes alone, with the call filters, --time and --utc\n%s", kUsage);
  }
  // The comparison also covers a run without --calls, whose negative value is not the JSON format
  // either.
  if (settings.site && !settings.expertJson && settings.calls != kCallSummaryJson) {
    return DecodeFault("--site goes with --calls=json and --expert=json\n%s", kUsage);
  }
  // Standard output ("-") is no file of the inputs.
  for (const char* out : {settings.pcapngOut, settings.reportOut, settings.writeOut}) {
    // Opening an output over a capture still to be read would destroy the input, so all three
    // possible outputs are compared with the inputs before any of them is opened.
    if (!out || std::strcmp(out, "-") == 0 || !OutputIsAnInput(out, argc, argv)) continue;
    return DecodeFault("%s is one of the input files\n", out);
  }
  if (settings.follow) {
    if (files != 1) {
      fprintf(stderr, "vorn-decode: --follow reads one FILE\n%s", kUsage);
      return 1;
    }
    bool optionsEnded = false;
    int i = 0;
    // Exactly one file was counted, so a single step is enough to leave i at its argument,
    // wherever it stands among the options.
    NextFileArgument(argc, argv, &i, &optionsEnded);
    if (std::strcmp(argv[i], "-") == 0) {
      fprintf(stderr, "vorn-decode: --follow reads a named FILE (standard input is read as it comes without it)\n%s",
              kUsage);
      return 1;
    }
    if (settings.calls >= 0 || settings.ladder || settings.reportOut || settings.pcapngOut || settings.filter.any ||
        settings.contextGiven) {
      fprintf(stderr,
              "vorn-decode: --follow prints the entries or the findings as they come; --calls, --ladder, --report, "
              "--pcapng and the call filters need the whole file\n%s",
              kUsage);
      return 1;
    }
    // The two flags given to RunFollow are never both true: "--expert" alone passes true and
    // false, "--expert -V" passes false and true, and a run without --expert passes false twice.
    // No test of --calls is needed, as it was refused above.
    bool expertTrace = settings.expert && (settings.json || traceSettings.fieldDecode == kFieldsLines);
    return RunFollow(argv[i], settings.expert && !expertTrace, expertTrace);
  }
  // A quit signal removes the output's temporary file before it ends the run.
  QuitRemovalInstall();
  bool picture = settings.ladder || settings.reportOut;
  if (picture && (settings.pcapngOut || settings.calls >= 0 || settings.contextGiven || settings.json ||
                  (settings.ladder && settings.reportOut))) {
    return DecodeFault(
            "--ladder and --report go alone, with the call filters and --time, not with --pcapng, "
            "--calls, --context or --json\n%s",
            kUsage);
  }
  if (picture) {
    // KeepStandardInput is called only if "-" is among the inputs; a nonzero result ends the run
    // before the ladder or report starts.
    if (InputsIncludeStandardInput(argc, argv) && KeepStandardInput()) return 1;
    return settings.ladder ? RunCallLadder(argc, argv) : RunCallReport(settings.reportOut, argc, argv);
  }
  // Unlike the flag of the follow branch, this one excludes --calls, where --expert adds a
  // findings column to the table instead of annotating the trace.
  bool expertTrace = settings.expert && settings.calls < 0 && (settings.json || traceSettings.fieldDecode == kFieldsLines);
  if (expertTrace && (settings.filter.any || settings.pcapngOut)) {
    return DecodeFault("--expert with -V or --json goes without the call filters and --pcapng\n%s", kUsage);
  }
  // What remains of --expert when neither the table nor the trace takes the findings: they are
  // printed as a list of their own.
  bool expertList = settings.expert && settings.calls < 0 && !expertTrace;
  // The call filters print whole calls only if nothing else uses them. "--cause 17" alone gives a
  // call trace, while "--cause 17 --calls" narrows the rows of the table.
  bool callTrace = settings.filter.any && settings.calls < 0 && !expertList;
  // Standard input is read once; a run that reads its inputs twice keeps it.
  bool twice = (settings.pcapngOut && (settings.calls >= 0 || expertList)) || callTrace ||
               (settings.pcapngOut && settings.filter.any);
  // For "--pcapng OUT --calls -" the export would use up the pipe and leave the table nothing to
  // read. This has to happen before the first run below touches the input.
  if (twice && InputsIncludeStandardInput(argc, argv) && KeepStandardInput()) return 1;
  if (settings.pcapngOut) {
    // With the call filters the export is of the chosen calls' entries.
    int exitCode = settings.filter.any ? RunCallTrace(argc, argv)
                                       : RunPcapngExport(settings.pcapngOut, argc, argv, settings.exportOptions);
    // The export normally ends the run; after a success it goes on only when a table or a findings
    // list is wanted as well. With a call filter and neither of those, callTrace is true too, and
    // returning here keeps RunCallTrace from running twice.
    if (exitCode || (settings.calls < 0 && !expertList)) return exitCode;
  }
  // At most one of these three conditions holds, since callTrace and expertList both need calls
  // below zero and callTrace excludes expertList.
  if (callTrace) return RunCallTrace(argc, argv);
  if (expertList) return RunExpert(argc, argv);
  if (settings.calls >= 0) return RunCallSummary(static_cast<CallSummaryFormat>(settings.calls), argc, argv);

  // The table and the findings list have returned by now, so --expert can only mean findings
  // within -V or --json here.
  bool followStates = settings.expert;
  // Done once, before the first record and not for each file, so that a call can be followed from
  // one capture into the next.
  if (followStates) ResetTraceCallStates(decodeSettings.expertSettings);
  if (TraceOutputBegin(followStates)) return 1;
  // Both the stop flag and the count of -c span all files: with "-c 3" and two entries in the
  // first file, one more is taken from the second, then printed reaches 3 and the loop ends.
  bool optionsEnded = false, more = true;
  int i = 0;
  while (more && NextFileArgument(argc, argv, &i, &optionsEnded))
    if (DecodeFile(argv[i], &more) != 0) {
      // The output of -w must still be closed, with the word that the input failed. Its result is
      // not needed, as the status is 1 either way, and the files after the bad one are not read.
      TraceOutputEnd(true);
      return 1;
    }
  // Comes before the checks below because it writes out the last entries, which may be the ones
  // that fail.
  if (TraceOutputEnd(false)) return 1;
  // Reported once, after the trace, as a total for the run.
  if (followStates && TraceFindingsDropped())
    DecodeNote("more than %u findings at one entry: %llu not shown\n", kFindingsMax,
            static_cast<unsigned long long>(TraceFindingsDropped()));
  // With an unbuffered stream fflush may have nothing left to write and succeed; ferror still
  // remembers a write that failed earlier, for instance on a full disk.
  if (fflush(stdout) != 0 || ferror(stdout)) {
    return StandardOutputFault();
  }
  return 0;
}
