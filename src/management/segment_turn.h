// The turn of the ring-buffer segments while the trace runs.
#pragma once

// After every indication: rotates when the current segment has reached its
// size, and starts the new segment with the card lines of every adapter.
void CheckSegmentSize();
