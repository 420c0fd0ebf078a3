/*
 * Ends the program when a driver request stays unanswered after a quit. QuitWatch measures from
 * the first quit, asks RequestWatchHung for a request that is overdue and, if there is one, names
 * it in the line given to ExitProgramHung. Otherwise it returns and expects to be called again.
 */
#include "frame/quit_watch.h"

#include <atomic>
#include <cstdio>

#include "adapter/exit_program.h"
#include "adapter/request_watch.h"
#include "decode/interface_names.h"
#include "platform/platform.h"

namespace {

// A request that is merely in flight at the second quit is not hung: it must
// have been under way this long.
constexpr uint32_t kSecondQuitGraceMs = 200;

const char* OperationName(uint32_t operation) {
  // Indexed by the operation code, so the order must match the kOp constants.
  static const char* const names[] = {"IDI_Register",   "IDI_GetHandles", "IDI_GetAdapterName",
                                      "IDI_SendRequest", "IDI_QueueRead",  "IDI_GetLastRC"};
  return operation < sizeof names / sizeof names[0] ? names[operation] : "an unknown driver request";
}

void DescribeRequest(const WatchedRequest& r, char* text, size_t size) {
  const char* operation = OperationName(r.operation);
  if (r.operation == kOpSendRequest) {
    const char* name = ManagementRequestName(r.requestCode);
    if (name)
      std::snprintf(text, size, "%s %s to adapter %u", operation, name, r.argument);
    else
      std::snprintf(text, size, "%s 0x%02x to adapter %u", operation, r.requestCode, r.argument);
  } else if (r.operation == kOpGetAdapterName || r.operation == kOpGetLastRc) {
    std::snprintf(text, size, "%s for adapter %u", operation, r.argument);
  } else {
    std::snprintf(text, size, "%s", operation);
  }
}

// Several console threads may run the watch at once on Windows.
std::atomic<bool> watching{false};
std::atomic<uint32_t> firstQuitTick{0};

}  // namespace

void QuitWatch(uint32_t quitCount) {
  if (quitCount == 0) return;
  // The exchange lets a single call store the tick; later quits do not restart the time.
  if (!watching.exchange(true)) firstQuitTick.store(CoarseTickCountMs());
  uint32_t since = firstQuitTick.load();
  WatchedRequest hung;
  // A second quit shortens the limit from 5000 ms to 200 ms.
  bool found = RequestWatchHung(since, quitCount >= 2 ? kSecondQuitGraceMs : kQuitAnswerLimitMs, &hung);
  if (!found) return;
  char request[96];
  DescribeRequest(hung, request, sizeof request);
  char line[160];
  std::snprintf(line, sizeof line, "Quit: the driver does not answer %s\n", request);
  ExitProgramHung(line);
}
