#include "call_text.h"

#include <cstring>

#include "decode_options.h"
#include "time_modes.h"

void PutCallNumber(TextBuilder& out, const NumberFact& number) {
  if (!number.present) return;
  for (uint32_t i = 0; i < number.length; ++i) {
    unsigned char c = static_cast<unsigned char>(number.digits[i]);
    // Control bytes and bytes from 0x7F up become '?', so a 0x0A among the digits cannot break a
    // row.
    TextChar(out, c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  }
}

void PutCallChannel(TextBuilder& out, const ChannelField& channel) {
  switch (channel.kind) {
    case kChannelB:
      TextChar(out, 'B');
      TextUnsigned(out, channel.number);
      break;
    case kChannelD: TextChar(out, 'D'); break;
    case kChannelAny: TextPuts(out, "any"); break;
    case kChannelNoChannel: TextPuts(out, "none"); break;
    case kChannelOther: TextChar(out, '?'); break;
    case kChannelNone: break;
  }
}

void PutCallOperation(TextBuilder& out, OperationCode code) {
  char digits[8];
  const char* name = OperationName(code, digits);
  if (name)
    TextPuts(out, name);
  else
    TextUnsigned(out, ValueOf(code));
}

const char* CallResultText(CallResult result) {
  if (result == kCallFailed) return "FAILED";
  if (result == kCallOpen) return "open";
  return "ok";
}

void PutAdapterTime(TextBuilder& out, uint32_t t) {
  TextUnsigned(out, t / 3600000u);
  // The fixed-width parts from the table of three digits.
  uint32_t inHour = t / 1000u % 3600u;
  char rest[9] = {':', static_cast<char>('0' + inHour / 1000u)};
  std::memcpy(rest + 2, kDigitTriples.text[inHour % 1000u], 3);
  rest[5] = ':';
  std::memcpy(rest + 6, kDigitTriples.text[t % 1000u], 3);
  TextPut(out, rest, sizeof rest);
}

void PutCallTime(TextBuilder& out, uint32_t timeStamp, uint64_t captured, uint64_t zero) {
  TimeText t;
  switch (decodeSettings.time) {
    // Writes to out itself and returns past the shared TextPut, which needs a filled t.
    case kTimeAdapter: PutAdapterTime(out, timeStamp); return;
    case kTimeAbsolute: WallClockText(t, captured, decodeSettings.utc); break;
    case kTimeRelative:
    // The unsigned difference wraps when captured is before zero, and the cast makes it negative:
    // 5 - 8 gives -3.
    case kTimeDelta: SecondsText(t, static_cast<int64_t>(captured - zero)); break;
  }
  TextPut(out, t.text, t.length);
}

const char* FarLaneName() { return decodeSettings.expertSettings.adapterRole == kRoleNetwork ? "user" : "network"; }
