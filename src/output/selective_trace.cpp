#include "output/selective_trace.h"

// Placeholder until the selective trace lands: no window ever opens.
void SelectiveTraceEndTest(uint32_t, uint32_t, const CallInfo&) {}
void SelectiveTraceBeginTest(uint32_t, uint32_t, const CallInfo&) {}
