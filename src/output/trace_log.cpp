#include "output/trace_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "adapter/driver_channel.h"
#include "adapter/exit_program.h"
#include "adapter/selected_adapters.h"
#include "common/console_line.h"
#include "common/trace_settings.h"
#include "output/history_lock.h"
#include "output/output_failure.h"
#include "platform/output_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNoSuchFile = ENOENT;
char logFileName[kFileNameMax + 16];
// The mode of the vorn.0 an earlier run left, which every new segment gets.
bool keepSegmentMode = false;
fs::perms segmentMode = fs::perms::none;
// Set by WriteFailed so that CloseTraceFile does not report the same failure again at exit.
bool writeFailureReported = false;

[[noreturn]] void RingFailure(const char* format, int error) {
  ConsoleLineEnd();
  std::fprintf(controlStream, format, error);
  std::fflush(controlStream);
  ExitAfterOutputFailure();
}

// A missing source is no failure: in a fresh folder the first turns find no older segments.
void MoveSegment(const char* from, const char* to, const char* failure) {
  if (std::rename(from, to) != 0 && errno != kNoSuchFile) RingFailure(failure, errno);
}

// At exit: the log file or the current segment is closed (the standard
// output stays open).
void CloseTraceFile() {
  FILE* file = traceStream;
  if (!file || file == stdout) return;
  // Cleared before the close so nothing reaches a closed stream. TraceStreamName still works
  // below: a null stream is not stdout, so it gives the file's name.
  traceStream = nullptr;
  if (std::fflush(file) != 0 && !writeFailureReported) {
    ConsoleLineEnd();
    std::fprintf(controlStream, "E: can't write %s. ERRNO=%d\n", TraceStreamName(), errno);
    std::fflush(controlStream);
  }
  std::fclose(file);
}

void WriteFailed(int error) {
  writeFailureReported = true;
  ConsoleLineEnd();
  std::fprintf(controlStream, "E: can't write %s. ERRNO=%d\n", TraceStreamName(), error);
  std::fflush(controlStream);
  ExitAfterOutputFailure();
}

}  // namespace

const char* TraceStreamName() {
  if (traceStream == stdout) return "stdout";
  if (traceSettings.ringSegmentBytes != kRingSegmentUnset) return "vorn.0";
  return logFileName;
}

namespace {
// Several adapters always share one log named after the adapter number.
void ComposeLogFileName() {
  const TraceSettings& t = traceSettings;
  if (t.hasTraceFileName && selectedAdapters.count <= 1) {
    // The bounded length leaves room for the zero even when the setting fills its whole array.
    size_t n = strnlen(t.traceFileName, kFileNameMax);
    std::memcpy(logFileName, t.traceFileName, n);
    logFileName[n] = 0;
  } else {
    std::snprintf(logFileName, sizeof logFileName, "vorn%d.txt", static_cast<int>(t.adapterNumber));
  }
}

void ReportRefusedLink(const char* name, int error) {
  // Other errors add nothing to the message already printed.
  if (error == ELOOP) std::printf("  <%s>: %s\n", name, OutputErrorText(error));
}
}  // namespace

const char* TraceFileSameAs(const char* name) {
  // The result points into this buffer and holds until the next call.
  static char which[sizeof logFileName + 16];
  if (traceStream == stdout) return nullptr;
  if (traceSettings.ringSegmentBytes == kRingSegmentUnset) {
    // Composed here as well, so the check does not depend on OpenTraceLog having run.
    ComposeLogFileName();
    if (!SameOutputFile(name, logFileName)) return nullptr;
    std::snprintf(which, sizeof which, "log file <%s>", logFileName);
    return which;
  }
  // All four names count, since a turn of the ring renames or removes each of them.
  for (int i = 0; i < 4; ++i) {
    char segment[8];
    std::snprintf(segment, sizeof segment, "vorn.%d", i);
    if (!SameOutputFile(name, segment)) continue;
    std::snprintf(which, sizeof which, "ring segment <%s>", segment);
    return which;
  }
  return nullptr;
}

void OpenTraceLog() {
  const TraceSettings& t = traceSettings;
  RegisterExitCloser(CloseTraceFile);
  if (t.ringSegmentBytes == kRingSegmentUnset) {
    ComposeLogFileName();
    // Text mode: CR LF line ends on Windows, bare line feeds on POSIX.
    int error = 0;
    FILE* file = OpenOutputStream(logFileName, "w", &error);
    if (!file) {
      std::printf("Can't not open Logfile <%s>!\n", logFileName);
      ReportRefusedLink(logFileName, error);
      std::fflush(stdout);
      ExitAfterOutputFailure();
    }
    // The main thread's shutdown flush reads the stream under the history lock.
    HistoryLockTake();
    traceStream = file;
    HistoryLockRelease();
  } else {
    std::printf("  --------     RING BUFFER mode is active     --------\n");
    std::printf("  ring buffer segments: vorn.0->vorn.1->vorn.2->vorn.3\n");
    std::printf("  segment size: %d KBytes\n", static_cast<int>(static_cast<uint64_t>(t.ringSegmentBytes) * 4 / 1024));
    std::fflush(stdout);
    // The ring renames and removes its segments: a device or a FIFO at a
    // segment's name would be removed, so the ring does not start. A symbolic
    // link is renamed and removed as a segment is (its target stays); a
    // folder fails as it always did, when it is to be removed.
    for (int i = 0; i < 4; ++i) {
      char segment[8];
      std::snprintf(segment, sizeof segment, "vorn.%d", i);
      std::error_code ec;
      fs::file_status status = fs::symlink_status(segment, ec);
      bool special = fs::is_character_file(status) || fs::is_block_file(status) || fs::is_fifo(status) ||
                     fs::is_socket(status);
      if (ec || !special) continue;
      std::fprintf(controlStream, "E: %s is not a regular file: the ring buffer would remove it\n", segment);
      std::fflush(controlStream);
      ExitAfterOutputFailure();
    }
    std::error_code ec;
    fs::file_status first = fs::symlink_status("vorn.0", ec);
    keepSegmentMode = !ec && fs::is_regular_file(first);
    if (keepSegmentMode) segmentMode = first.permissions();
    // Five turns push every segment of an earlier run out of the ring.
    HistoryLockTake();
    for (int i = 0; i < 5; ++i) RotateRingSegments();
    HistoryLockRelease();
  }
  TextOut& out = TraceText();
  TextPuts(out, "ISDN Management Console Log\n===========================\n");
  TraceTextFlush();
}

void RotateRingSegments() {
  if (traceStream) {
    FILE* old = traceStream;
    if (std::fflush(old) != 0) RingFailure("E: can't flush vorn.0. ERRNO=%d\n", errno);
    traceStream = nullptr;
    if (std::fclose(old) != 0) RingFailure("E: can't close vorn.0. ERRNO=%d\n", errno);
  }
  if (std::remove("vorn.3") != 0 && errno != kNoSuchFile) RingFailure("E: can't remove vorn.3. ERRNO=%d\n", errno);
  MoveSegment("vorn.2", "vorn.3", "E: can't move vorn.2 to vorn.3. ERRNO=%d\n");
  MoveSegment("vorn.1", "vorn.2", "E: can't move vorn.1 to vorn.2. ERRNO=%d\n");
  MoveSegment("vorn.0", "vorn.1", "E: can't move vorn.0 to vorn.1. ERRNO=%d\n");
  int error = 0;
  FILE* file = OpenOutputStream("vorn.0", "wb", &error);
  if (!file) {
    ConsoleLineEnd();
    std::printf("Can't not open vorn.0. ERRNO=%d\n", error);
    ReportRefusedLink("vorn.0", error);
    std::fflush(stdout);
    ExitAfterOutputFailure();
  }
  if (keepSegmentMode) {
    std::error_code ec;
    fs::permissions("vorn.0", segmentMode, ec);
  }
  traceStream = file;
}

bool RingSegmentFull() {
  const uint32_t limit = traceSettings.ringSegmentBytes;
  if (!traceStream || traceStream == stdout || limit == kRingSegmentUnset) return false;
  long position = std::ftell(traceStream);
  // A failed ftell becomes the largest value, so the segment counts as full.
  unsigned long size = position < 0 ? ~0ul : static_cast<unsigned long>(position);
  return size >= limit;
}

void InstallTraceWriteFailureHandler() { SetTraceWriteFailureHandler(WriteFailed); }

void FlushTraceStream() {
  // The MessageThread may be turning the ring segments over. The trace text
  // is left alone: every writer ends its record with its own flush, and an
  // entry that the MessageThread is still printing composes into it now.
  HistoryLockTake();
  // ferror also catches an earlier failed write that this flush would not show.
  if (traceStream && (std::fflush(traceStream) != 0 || std::ferror(traceStream)))
    WriteFailed(errno ? errno : EIO);
  HistoryLockRelease();
}
