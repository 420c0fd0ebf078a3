/*
 * Builds management requests for one session row, sends them and judges the answer. Request packs
 * a path, a header and a value into the session's request block, sends it and reads the return
 * code back from the session; the operations below differ in the path, the value and what a
 * refusal means. Require ends the program on a refusal but lets kNotSent pass, so an unusable
 * session is skipped quietly. The session's lineMode picks the channel names and can change here,
 * while eventEnableMask is one value for all rows.
 */
#include "management/trace_operations.h"

#include <cstdio>

#include "adapter/driver_channel.h"
#include "common/console_line.h"
#include "management/adapter_session.h"

// A bit changed for one row also goes out with the next event-enable write to another row, since
// the whole mask is written.
uint16_t eventEnableMask = kEventEnableDefault;

namespace {

constexpr uint8_t kPlainHeader[4] = {0x80, 0x00, 0x00, 0x00};
constexpr uint8_t kEventEnableHeader[4] = {0x80, 0x87, 0x00, 0x25};
constexpr uint8_t kMaxLogLengthHeader[4] = {0x80, 0x82, 0x01, 0x00};

constexpr uint8_t kAllOnes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint8_t kZeros[4] = {0, 0, 0, 0};

// Kept apart from a refusal: Require accepts it, whereas ManProbeTraceDirectory counts it as no
// success.
constexpr int kNotSent = -1;

bool Usable(const AdapterSession& s) { return EntityId(s) != 0 && s.active; }

// The request sequence for one variable. Returns the return code, or kNotSent
// when the session has no entity or is not active.
int Request(uint32_t row, uint8_t code, const char* path, const uint8_t header[4], const uint8_t* value,
            uint8_t valueLength, bool rcFetchFatal = true) {
  // The element is built in a local buffer first, so a path or value that cannot be encoded leaves
  // the request block untouched and yields kNotSent.
  AdapterSession& s = sessions[row];
  if (!Usable(s)) return kNotSent;
  ElementBuffer element;
  if (BuildElement(element, path, header, value, valueLength) != 0) return kNotSent;
  uint8_t* payload = s.requestBlock.bytes + kRequestHeaderSize;
  uint32_t length = 0;
  AppendElement(payload, length, kElementType, element.bytes + 1);
  AppendByte(payload, length, 0);
  SendManagementRequest(row, code, EntityId(s), length, rcFetchFatal);
  return ReturnCode(s);
}

int Plain(uint32_t row, uint8_t code, const char* path) { return Request(row, code, path, kPlainHeader, nullptr, 0); }

// The format must hold exactly one conversion, for the int return code. The flush comes before
// ExitProgram so that the message is out by then.
[[noreturn]] void Fatal(const char* format, int rc) {
  ConsoleLineEnd();
  std::printf(format, rc);
  std::fflush(stdout);
  ExitProgram(1);
}

// Fatal unless the request succeeded or was not sent.
void Require(int rc, const char* format) {
  if (rc != kNotSent && rc != kReturnOk) Fatal(format, rc);
}

void Write32(uint32_t row, const char* path, uint32_t value, const char* failure) {
  // The value goes out low byte first on any host: 0x12345678 becomes 78 56 34 12.
  uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                      static_cast<uint8_t>(value >> 24)};
  Require(Request(row, kManWrite, path, kPlainHeader, bytes, 4), failure);
}

void WriteEventEnable(uint32_t row, const char* failure) {
  uint8_t bytes[2] = {static_cast<uint8_t>(eventEnableMask), static_cast<uint8_t>(eventEnableMask >> 8)};
  Require(Request(row, kManWrite, "Trace\\Event Enable", kEventEnableHeader, bytes, 2), failure);
}

// "State\<prefix><n>" and its parts, from the session's current lineMode.
struct ChannelPath {
  char text[64];
};

// Channel 3 with part "\FAX" gives State\B3\FAX in lineMode 0 and State\Line-3\FAX in lineMode 1.
// The text is cut at 63 characters.
ChannelPath MakeChannelPath(uint32_t row, uint32_t channel, const char* part) {
  ChannelPath p;
  std::snprintf(p.text, sizeof p.text, "State\\%s%u%s", channelPrefix(row), channel, part);
  return p;
}

// Exits by itself instead of through Require because the message needs the path as well as the
// return code.
void ListChannelPart(uint32_t row, uint32_t channel, const char* part) {
  ChannelPath p = MakeChannelPath(row, channel, part);
  int rc = Plain(row, kManRead, p.text);
  if (rc != kNotSent && rc != kReturnOk) {
    ConsoleLineEnd();
    std::printf("List \"%s\" failed [RC=0x%x]\n", p.text, rc);
    std::fflush(stdout);
    ExitProgram(1);
  }
}

}  // namespace

const char* channelPrefix(uint32_t row) { return sessions[row].lineMode ? "Line-" : "B"; }

// Goes to kAssignEntityId and skips the Usable check, because the row has no entity of its own
// yet. The payload is a single zero byte.
void ManAssign(uint32_t row) {
  AdapterSession& s = sessions[row];
  uint8_t* payload = s.requestBlock.bytes + kRequestHeaderSize;
  uint32_t length = 0;
  AppendByte(payload, length, 0);
  SendManagementRequest(row, kAssign, kAssignEntityId, length);
  if (ReturnCode(s) != kAssignOk) {
    ConsoleLineEnd();
    std::printf("Assign failed %02x\n", ReturnCode(s));
    std::fflush(stdout);
    // With the id cleared, later operations find no entity and send nothing for this row, so a
    // failed assign disables one adapter and the program goes on.
    s.lastRc[kRcEntityId] = 0;
  }
}

void ManRemove(uint32_t row) {
  AdapterSession& s = sessions[row];
  // Tests the entity but not the active flag, so an inactive session that still holds an entity is
  // removed too.
  if (EntityId(s) == 0) return;
  uint8_t* payload = s.requestBlock.bytes + kRequestHeaderSize;
  uint32_t length = 0;
  AppendByte(payload, length, 0);
  SendManagementRequest(row, kRemove, EntityId(s), length);
  // Cleared whatever the return code says; a repeated ManRemove then returns at the top.
  s.lastRc[kRcEntityId] = 0;
}

// The same read as ManSelectTraceDirectory, but a refusal is reported as false instead of ending
// the program.
bool ManProbeTraceDirectory(uint32_t row) { return Plain(row, kManRead, "Trace") == kReturnOk; }

void ManSelectTraceDirectory(uint32_t row) {
  Require(Plain(row, kManRead, "Trace"), "Select Trace Directory failed [RC=0x%x]\n");
}

// The return code is dropped and rcFetchFatal is false, unlike in the other requests here.
void ManReadCardInfo(uint32_t row) { Request(row, kManRead, "Info", kPlainHeader, nullptr, 0, false); }

void ManLogBufferEventOn(uint32_t row) {
  Require(Plain(row, kManEventOn, "Trace\\Log Buffer"), "Trace Event On failed [RC=0x%x]\n");
}

// A refusal is printed but does not end the program, in contrast to ManLogBufferEventOn.
void ManLogBufferEventOff(uint32_t row) {
  int rc = Plain(row, kManEventOff, "Trace\\Log Buffer");
  if (rc != kNotSent && rc != kReturnOk) {
    ConsoleLineEnd();
    std::printf("Trace Event Off failed [RC=0x%x]\n", rc);
    std::fflush(stdout);
  }
}

void ManStringTraceOn(uint32_t row) {
  Require(Request(row, kManWrite, "Trace\\Misc Txt Mask", kPlainHeader, kAllOnes, 4),
          "String Events ON failed [RC=0x%x]\n");
}

void ManStringTraceOff(uint32_t row) {
  Require(Request(row, kManWrite, "Trace\\Misc Txt Mask", kPlainHeader, kZeros, 4),
          "String Trace Event Off failed [RC=0x%x]\n");
}

void ManBChannelTraceOn(uint32_t row) {
  Require(Request(row, kManWrite, "Trace\\B-Ch# Enable", kPlainHeader, kAllOnes, 4),
          "B-Trace Event ON failed [RC=0x%x]\n");
}

void ManBChannelTraceOff(uint32_t row) {
  Require(Request(row, kManWrite, "Trace\\B-Ch# Enable", kPlainHeader, kZeros, 4),
          "B - Trace Event Off failed [RC=0x%x]\n");
}

// The mask changes before the session checks, so it changes even when
// nothing is sent.
void ManDebugTraceOn(uint32_t row) {
  eventEnableMask |= kDebugTraceBit;
  WriteEventEnable(row, "Debug Traces ON failed [RC=0x%x]\n");
}

void ManDebugTraceOff(uint32_t row) {
  // The complement is computed as int, hence the cast back to 16 bits. From the default 0x00FF the
  // mask becomes 0x00FB.
  eventEnableMask &= static_cast<uint16_t>(~kDebugTraceBit);
  WriteEventEnable(row, "Debug Traces OFF failed [RC=0x%x]\n");
}

void ManDChannelEventsOn(uint32_t row) {
  eventEnableMask |= kDChannelEventBits;
  WriteEventEnable(row, "D - Events ON failed [RC=0x%x]\n");
}

void ManDChannelEventsOff(uint32_t row) {
  // From the default 0x00FF this leaves 0x00C6; a debug bit switched off earlier stays off.
  eventEnableMask &= static_cast<uint16_t>(~kDChannelEventBits);
  WriteEventEnable(row, "D - Events OFF failed [RC=0x%x]\n");
}

void ManSetBTraceLength(uint32_t row, uint16_t length) {
  uint8_t bytes[2] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
  Require(Request(row, kManWrite, "Trace\\Max Log Length", kMaxLogLengthHeader, bytes, 2),
          "Set B-Trace Size failed [RC=0x%x]\n");
}

// Writes the same variable as ManBChannelTraceOn and ManBChannelTraceOff, so the last of the three
// calls decides.
void ManSetBChannelMask(uint32_t row, uint32_t mask) {
  Write32(row, "Trace\\B-Ch# Enable", mask, "Set traced B-Channels mask failed [RC=0x%x]\n");
}

void ManSetAudioChannelMask(uint32_t row, uint32_t mask) {
  Write32(row, "Trace\\AudioCh# Enable", mask, "Set traced audio channels mask failed [RC=0x%x]\n");
}

void ManSetEyeChannelMask(uint32_t row, uint32_t mask) {
  Write32(row, "Trace\\EyeCh# Enable", mask, "Set traced eye channels mask failed [RC=0x%x]\n");
}

// Finds out which naming the adapter uses. If "B Event" is refused, "Line Event" is tried and
// lineMode stays 1 only when that succeeds; accepted or unsent first requests leave lineMode as it
// was.
void ManStateEventOn(uint32_t row) {
  AdapterSession& s = sessions[row];
  int rc = Plain(row, kManEventOn, "State\\B Event");
  if (rc == kNotSent || rc == kReturnOk) return;
  s.lineMode = 1;
  if (Plain(row, kManEventOn, "State\\Line Event") != kReturnOk) s.lineMode = 0;
}

// Switches line events on channel by channel until one is refused, at most 256. With 30 channels,
// 1 to 30 are accepted and the refusal of 31 ends the loop.
void ManLineEventsOn(uint32_t row) {
  AdapterSession& s = sessions[row];
  uint32_t k = 0;
  int rc;
  do {
    // The path is built anew in each round because lineMode may have just changed; the temporary
    // lives until Plain returns.
    rc = Plain(row, kManEventOn, MakeChannelPath(row, k + 1, "\\Line").text);
    if (rc == kNotSent) return;
    if (rc == kReturnOk || k != 0)
      ++k;
    else
      s.lineMode ^= 1;  // channel 1 refused: try the other way of naming channels
  } while (k < 256 && (rc == kReturnOk || (k == 0 && s.lineMode == 1)));
}

void ManFaxEventOn(uint32_t row) {
  // Set before the request goes out, and it stays set even when the request is refused or not
  // sent.
  sessions[row].faxEventSkip = true;
  Plain(row, kManEventOn, "State\\FAX Event");
}

void ManModemEventOn(uint32_t row) {
  sessions[row].modemEventSkip = true;
  Plain(row, kManEventOn, "State\\Modem Event");
}

void ManListChannel(uint32_t row, uint32_t channel) { ListChannelPart(row, channel, ""); }
void ManListChannelFax(uint32_t row, uint32_t channel) { ListChannelPart(row, channel, "\\FAX"); }
void ManListChannelModem(uint32_t row, uint32_t channel) { ListChannelPart(row, channel, "\\Modem"); }

// Resets the variable alone: nothing is sent, and the sessions keep their lineMode.
void ResetTraceOperations() { eventEnableMask = kEventEnableDefault; }
