// The one builder of trace entries for the tests.
#pragma once

#include <cstdint>
#include <string>

#include "common/record_types.h"

// Record types that carry no record: the line is the prefix alone.
constexpr uint8_t kNoRecordType = 0;
constexpr uint8_t kRecordTypeWithoutText = 17;

// The code words of part records with the given qualifier.
constexpr uint16_t SigPartWord(uint8_t qualifier) { return CodeWord(kRecordSignallingPart, qualifier); }
constexpr uint16_t EventPartWord(uint8_t qualifier) { return CodeWord(kRecordEventPart, qualifier); }

// One trace entry as an adapter delivers it: time stamp, entry length, record
// type and qualifier, then the body from byte 8 on, nothing after it.
// entryLength is the body's length unless given. Bytes is the test's byte
// string: std::string or std::vector<uint8_t>.
template <typename Bytes>
Bytes UnpaddedEntry(uint8_t type, uint8_t qualifier, const Bytes& body, uint32_t timeStamp = 0, int entryLength = -1) {
  uint32_t length = entryLength < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(entryLength);
  const uint8_t header[8] = {static_cast<uint8_t>(timeStamp),       static_cast<uint8_t>(timeStamp >> 8),
                             static_cast<uint8_t>(timeStamp >> 16), static_cast<uint8_t>(timeStamp >> 24),
                             static_cast<uint8_t>(length),          static_cast<uint8_t>(length >> 8),
                             type,                                  qualifier};
  Bytes entry(header, header + 8);
  for (auto byte : body) entry.push_back(static_cast<typename Bytes::value_type>(byte));
  return entry;
}

// The same entry as it is stored: zero padding up to its span (entryLength + 8
// rounded up to 4).
template <typename Bytes>
Bytes Entry(uint8_t type, uint8_t qualifier, const Bytes& body, uint32_t timeStamp = 0, int entryLength = -1) {
  Bytes entry = UnpaddedEntry(type, qualifier, body, timeStamp, entryLength);
  uint32_t length = entryLength < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(entryLength);
  entry.resize((length + 8 + 3) & ~3u, 0);
  return entry;
}

// A body written as text.
inline std::string Entry(uint8_t type, uint8_t qualifier, const char* body, uint32_t timeStamp = 0, int entryLength = -1) {
  return Entry(type, qualifier, std::string(body), timeStamp, entryLength);
}
