// Whether the programs a test started are still getting on: the processor
// time they have used and whether one of their threads is ready to run.
#pragma once

struct ChildProgress {
  long long cpuTicks = 0;  // user and system time of all of them, in clock ticks
  bool runnable = false;   // one of their threads is running or waiting for a processor
};

// Looks at every process below this test process: its children, theirs, ...
ChildProgress SampleChildProgress();
