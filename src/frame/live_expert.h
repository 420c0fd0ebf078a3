// vorn --expert: the calls of the trace followed as the entries arrive, each
// finding printed on the ControlStream on a line of its own when it is
// raised; the timers run on the wall clock while a controller stays silent;
// key c shows the calls in progress and the last failed calls; at shutdown
// one line counts the findings per severity. Without --expert none of it is
// set up and nothing changes.
#pragma once

#include <cstdint>

// How often the main loop lets the timers run on while no key comes.
constexpr uint32_t kLiveExpertTickMs = 200;

// Start-up, before the MessageThread starts: the follower's tables set up
// and hooked to the trace-entry path, the gap switches and key c.
void LiveExpertStart();

// The main thread, every kLiveExpertTickMs: timers that ran out on the wall
// clock since a controller's last entry raise their findings.
void LiveExpertTick();

// Shutdown, after the sessions are down: "N findings: E errors, W warnings,
// K notes" on the ControlStream.
void LiveExpertSummary();
