#include "frame/main_loop.h"

#include <cstdio>

#include "adapter/driver_channel.h"
#include "adapter/indication_queue.h"
#include "common/console_line.h"
#include "frame/key_commands.h"
#include "platform/platform.h"

namespace {

void RunLoop(void (*tick)(), uint32_t tickMs) {
  uint32_t lastTick = TickCountMs();
  for (;;) {
    uint16_t key = 0;
    ConsoleEvent event;
    if (tick) {
      uint32_t passed = TickCountMs() - lastTick;
      event = passed >= tickMs ? kConsoleTimeout : ConsoleReadKeyWithin(&key, tickMs - passed);
      if (event == kConsoleKey && TickCountMs() - lastTick >= tickMs) {
        // Keys typed in a stream do not hold the clock up.
        lastTick = TickCountMs();
        tick();
      }
      if (event == kConsoleTimeout) {
        lastTick = TickCountMs();
        tick();
        continue;
      }
    } else {
      event = ConsoleReadKey(&key);
    }
    // A quit request ends the loop exactly as q does.
    if (event == kConsoleQuit) return;
    if (event == kConsoleDeviceLost) {
      // The driver ended the reads on its own: nothing can arrive any more,
      // and no request could reach an adapter.
      ConsoleLineEnd();
      int status = IndicationReadsEndStatus();
      if (IndicationReadsEndedByClose(status))
        fputs("IDI device closed by the driver\n", stdout);
      else
        printf("IDI read failed, status %d\n", status);
      ExitProgram(1);
    }
    ProcessLockTake();
    int done = HandleKey(key);
    ProcessLockRelease();
    if (done) return;
  }
}

}  // namespace

void RunMainLoop() { RunLoop(nullptr, 0); }

void RunMainLoopTicking(void (*tick)(), uint32_t tickMs) { RunLoop(tick, tickMs); }
