// vorn-decode's command line: one table of long options, read by the rules of
// getopt_long (a required value as "--name VALUE" or "--name=VALUE", an
// optional one only as "--name=VALUE", a name shortened while it names one
// option alone), the short options (-q, -V, -l<num>, -h, and tshark's -r FILE, -c N, -Y FILTER,
// -w OUT with the value in the same or the next argument) from a table of their own, and the files,
// which may stand before, between and after the options; "--" ends the options.
#pragma once

#include <cstdint>

#include "call_filter.h"
#include "call_summary.h"
#include "time_modes.h"
#include "calls/expert_follower.h"
#include "pcapng_export.h"

struct DecodeSettings {
  const char* pcapngOut = nullptr;
  PcapngExportOptions exportOptions;
  bool exportOptionGiven = false;
  int calls = -1;  // a CallSummaryFormat once --calls is given
  TimeMode time = kTimeAdapter;
  bool utc = false;
  CallFilter filter;
  bool contextGiven = false;
  bool expert = false;  // --expert
  bool expertJson = false;  // --expert=json: the findings alone, one JSON object a line
  const char* site = nullptr;  // --site NAME: the "site" of --calls=json and --expert=json
  bool expertOptionGiven = false;  // --timer
  bool sideGiven = false;  // --side: the lanes of --ladder and --report, the rules of --expert
  ExpertSettings expertSettings;
  bool ladder = false;  // --ladder: each call as a ladder of its messages
  const char* reportOut = nullptr;  // --report OUT.html
  bool json = false;  // --json: one JSON object per entry
  const char* displayFilter = nullptr;  // -Y FILTER
  uint64_t countLimit = 0;              // -c N: at most N entries printed (0: no limit)
  const char* writeOut = nullptr;       // -w OUT: the selected entries as a capture
  bool numberLines = false;             // --number-lines (-m): frame.number before each entry
  bool follow = false;                  // --follow: the file read as it is written
  bool help = false;
  bool version = false;
};

extern DecodeSettings decodeSettings;

enum OptionValue : uint8_t { kValueNone, kValueRequired, kValueOptional };

// One long option: its name without "--", how it takes a value, and what it
// does with it (value is null when none was given). A handler returns 0, or
// 1 after printing on standard error why the value is refused.
struct LongOption {
  const char* name;
  OptionValue value;
  int (*apply)(const char* value);
  bool wholeNameOnly = false;  // no shortened name stands for it (one added after a shorter one it begins with)
};

// Reads the whole command line into decodeSettings (the files are counted,
// not kept). Returns 0, or 1 after printing the fault and the usage on
// standard error.
int ParseDecodeOptions(int argc, char** argv, const char* usage, int* files);

// Steps *i on to the next file argument of the command line (start with
// *i = 0); false when there is none. The values of long options are skipped.
bool NextFileArgument(int argc, char** argv, int* i, bool* optionsEnded);
