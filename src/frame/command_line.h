// The command-line pass: arguments and argument files into TraceSettings.
#pragma once

#include <cstdint>

#include "common/trace_settings.h"

enum CommandLineOutcome {
  kCommandLineRun,      // settings filled: go on with the start-up
  kCommandLineHelp,     // -?, --help or --version printed: end with exit code 0
  kCommandLineFailed,   // the message is printed: end with exit code 1
  kCommandLineExtract,  // -r: extract the ring segments into CommandLineExtractName()
};

// Reads the arguments (argv[0], the program name, is skipped) and fills
// traceSettings. Messages go to the ControlStream in force; -v switches the
// streams, -c prints its selection line. Nothing here ends the process.
CommandLineOutcome RunCommandLinePass(int argc, const char* const* argv);

// The output file named by -r, once the pass has returned kCommandLineExtract.
const char* CommandLineExtractName();
