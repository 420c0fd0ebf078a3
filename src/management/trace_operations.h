// The trace-control operations on an adapter's management interface. Each
// takes the session row; the caller holds ProcessLock. Operations other than
// ManAssign and ManRemove send nothing for a session that has no entity or
// is not active. Failure messages go to standard output; the fatal ones end
// the program with exit code 1.
#pragma once

#include <cstdint>

// The value written to "Trace\Event Enable", shared by all adapters.
extern uint16_t eventEnableMask;
constexpr uint16_t kEventEnableDefault = 0x00FF;
constexpr uint16_t kDebugTraceBit = 0x0004;
constexpr uint16_t kDChannelEventBits = 0x0039;

// "B" for lineMode 0, "Line-" for lineMode 1.
const char* channelPrefix(uint32_t row);

void ManAssign(uint32_t row);
void ManRemove(uint32_t row);
bool ManProbeTraceDirectory(uint32_t row);
void ManSelectTraceDirectory(uint32_t row);
void ManReadCardInfo(uint32_t row);
void ManLogBufferEventOn(uint32_t row);
void ManLogBufferEventOff(uint32_t row);
void ManStringTraceOn(uint32_t row);
void ManStringTraceOff(uint32_t row);
void ManBChannelTraceOn(uint32_t row);
void ManBChannelTraceOff(uint32_t row);
void ManDebugTraceOn(uint32_t row);
void ManDebugTraceOff(uint32_t row);
void ManDChannelEventsOn(uint32_t row);
void ManDChannelEventsOff(uint32_t row);
void ManSetBTraceLength(uint32_t row, uint16_t length);
void ManSetBChannelMask(uint32_t row, uint32_t mask);
void ManSetAudioChannelMask(uint32_t row, uint32_t mask);
void ManSetEyeChannelMask(uint32_t row, uint32_t mask);
void ManStateEventOn(uint32_t row);
void ManLineEventsOn(uint32_t row);
void ManFaxEventOn(uint32_t row);
void ManModemEventOn(uint32_t row);
void ManListChannel(uint32_t row, uint32_t channel);
void ManListChannelFax(uint32_t row, uint32_t channel);
void ManListChannelModem(uint32_t row, uint32_t channel);

// Back to the start value of eventEnableMask (tests).
void ResetTraceOperations();
