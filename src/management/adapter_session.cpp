/*
 * Defines the session table and the time stamp state shared by its rows, and sets both back to
 * their start values.
 */
#include "management/adapter_session.h"

#include <cstring>

AdapterSession sessions[kMaxAdapters];
bool tickStampActive = false;
int32_t zeroStampCount = 0;

void ResetSessions() {
  // Reset field by field because the atomic members rule out assigning a fresh AdapterSession. A
  // field added to the struct needs its line here.
  for (AdapterSession& s : sessions) {
    s.handle = 0;
    std::memset(s.requestBlock.bytes, 0, sizeof s.requestBlock.bytes);
    std::memset(s.lastRc, 0, sizeof s.lastRc);
    s.active = false;
    s.state = 0;
    s.lineMode = 0;
    s.eventCount = 0;
    std::memset(s.callType, 0, sizeof s.callType);
    s.faxEventSkip = s.modemEventSkip = false;
    ClearHistory(s.history);
    s.cardKnown = false;
    s.cardType = 0;
    s.serialNumber = 0;
    std::memset(s.protocolBuild, 0, sizeof s.protocolBuild);
    std::memset(s.dspCodeBuild, 0, sizeof s.dspCodeBuild);
    s.window = SelectiveWindow{};
  }
  tickStampActive = false;
  zeroStampCount = 0;
}
