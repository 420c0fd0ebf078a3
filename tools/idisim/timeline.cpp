// The timeline: the scenario's steps, played in order from the moment the
// client connects. A step either is done at once or blocks until what it
// waits for has happened (a number of requests, a time, ...).
#include <time.h>

#include "idisim.h"

namespace {
std::vector<TimelineStep> steps;
size_t current = 0;
}  // namespace

int64_t NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void AddTimelineStep(TimelineStep step) { steps.push_back(std::move(step)); }

int64_t AdvanceTimeline() {
  while (current < steps.size() && !ConnectionClosing()) {
    TimelineStep& step = steps[current];
    step.deadlineMs = 0;
    if (step.run(step) == kStepBlocked) return step.deadlineMs ? step.deadlineMs : -1;
    ++current;
    DeliverIndications();
  }
  return -1;
}

bool TimelineFinished() { return current >= steps.size(); }
