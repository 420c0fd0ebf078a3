// vorn-extcap --capture: a trace session run as vorn runs it (start-up
// requests, session states, shutdown requests), its entries written to the
// FIFO as the pcapng of vorn-decode's export, packet by packet.
#pragma once

#include "extcap_arguments.h"

// Runs until Wireshark stops the capture (a quit signal), the FIFO is closed
// or the driver goes away; never returns. Exit code 0 after a stop, 1 after a
// failure, whose message is on standard error.
[[noreturn]] void RunLiveCapture(const ExtcapRequest& request, const char* program);
