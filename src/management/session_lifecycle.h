// The requests that bring the selected adapters' sessions up at start-up and
// take them down at shutdown. Each takes and releases ProcessLock itself.
#pragma once

// ASSIGN for every row, then the probe and the trace settings of every
// assigned row.
void StartAdapterSessions();

// Trace delivery off, entities removed, histories printed.
void StopAdapterSessions();

// The exit after a fatal output error (the log, a ring segment or the capture
// cannot be written, opened or turned over), installed by
// StartAdapterSessions: trace delivery off and the entities removed as at q,
// then the exit with code 1.
[[noreturn]] void StopSessionsAfterOutputFailure();
