// The program's entry: start-up, main loop and shutdown.
#include <cstdio>
#include <cstdlib>

#include "adapter/adapter_selection.h"
#include "adapter/driver_channel.h"
#include "adapter/indication_queue.h"
#include "common/trace_settings.h"
#include "frame/command_line.h"
#include "frame/expert_options.h"
#include "frame/help_text.h"
#include "frame/live_expert.h"
#include "frame/main_loop.h"
#include "frame/quit_watch.h"
#include "management/indication_handler.h"
#include "management/session_lifecycle.h"
#include "output/ring_extract.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  ProcessLockCreate();
  // The per-row tables are process-wide and start at zero.
  ResetTraceSettings();

  switch (RunCommandLinePass(argc, argv)) {
    case kCommandLineRun: break;
    case kCommandLineHelp: fflush(stdout); fflush(stderr); return 0;
    case kCommandLineFailed: fflush(stdout); fflush(stderr); return 1;
    case kCommandLineExtract:
      // A quit signal removes the extraction's temporary file before it ends vorn.
      QuitRemovalInstall();
      ExtractRingSegments(CommandLineExtractName());
  }

  ConsoleInstallQuitHandlers(QuitWatch);
  PrintBanner();
  if (liveExpertOptions.expert) LiveExpertStart();
  SetIndicationConsumer(HandleIndication);
  IDI_Init(traceSettings.adapterNumber);
  PrintHelp();
  StartAdapterSessions();

  if (liveExpertOptions.expert)
    RunMainLoopTicking(LiveExpertTick, kLiveExpertTickMs);
  else
    RunMainLoop();

  StopAdapterSessions();
  if (liveExpertOptions.expert) LiveExpertSummary();
  ExitProgram(0);
}
