#include "output/ring_extraction.h"

#include <cstdio>
#include <cstdlib>

// Placeholder until the trace output lands.
void ExtractRingSegments(const char*) {
  fputs("Ring-buffer extraction is not available yet\n", stdout);
  std::exit(1);
}
