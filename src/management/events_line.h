// The events line: the trace indications counted per active session, on the
// ControlStream, overwriting itself on a console.
#pragma once

void PrintEventsLine();
