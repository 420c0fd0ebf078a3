// Whether the programs a test started are still getting on: the processor
// time they have used and whether one of their threads is ready to run.
#pragma once

struct ChildProgress {
  long long cpuTicks = 0;  // user and system time of all children, in clock ticks
  bool runnable = false;   // a thread of a child is running or waiting for a processor
};

// Looks at every process whose parent is this test process.
ChildProgress SampleChildProgress();
