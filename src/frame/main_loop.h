// The main loop: one key at a time, each command run under ProcessLock.
#pragma once

// Returns when q was pressed or a quit was requested (SIGINT, SIGTERM, SIGHUP;
// Ctrl-C on Windows). When the driver device goes away, ends the program.
void RunMainLoop();
