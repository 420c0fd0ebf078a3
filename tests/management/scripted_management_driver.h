// A driver stand-in for unit tests of the management client: records every
// request block, answers each with a scripted return code, and builds the
// indication buffers that HandleIndication is fed with.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adapter/driver_channel.h"
#include "adapter/selected_adapters.h"
#include "common/trace_settings.h"
#include "management/adapter_session.h"
#include "management/trace_operations.h"

// State shared by the fake transport and the tests. ResetFake replaces it as a whole, so a test
// must set answer after that call.
struct FakeDriver {
  std::vector<std::vector<uint8_t>> requests;
  // Return code for a request (its readable form, see Describe); 0 = default
  // (0xEF for ASSIGN, 0xFF otherwise).
  std::function<uint8_t(const std::string&)> answer;
  // Every ASSIGN gets this same Id. It must not be 0, since 0 in lastRc[0] stands for a row
  // without an entity.
  uint8_t entityId = 0x42;
  int lastRcStatus = 0;  // status of IDI_GetLastRC
  // There is one slot for all rows: it holds the code of the latest request until IDI_GetLastRC
  // fetches it, and the next request overwrites it.
  uint8_t pendingRc = 0;
};

inline FakeDriver fakeDriver;

// "MAN_READ Trace", "MAN_WRITE Trace\Event Enable fb00", "ASSIGN".
inline std::string Describe(const std::vector<uint8_t>& r) {
  // The first byte of a request is the index into this table, so the order of the names matters.
  // REMOVE is 0xFF and is handled apart.
  static const char* names[] = {"?", "ASSIGN", "MAN_READ", "MAN_WRITE", "MAN_EXECUTE", "MAN_EVENT_ON", "MAN_EVENT_OFF"};
  std::string text = r.empty() ? "?" : r[0] == 0xFF ? "REMOVE" : r[0] < 7 ? names[r[0]] : "?";
  // A request with a parameter has an element at offset 8, laid out as in AddElement: value length
  // at 14, path length at 15, path from 16 and the value behind it. Without the 0x7F marker only
  // the name is given.
  if (r.size() > 9 && r[8] == 0x7F) {
    uint32_t valueLength = r[14], pathLength = r[15];
    text += " " + std::string(reinterpret_cast<const char*>(&r[16]), pathLength);
    if (valueLength) {
      text += " ";
      static const char* hex = "0123456789abcdef";
      // The bytes are shown in the order they are sent, lowest first: a 16-bit 2048, which is
      // 0x0800, reads 0008.
      for (uint32_t i = 0; i < valueLength; ++i) {
        uint8_t b = r[16 + pathLength + i];
        text += hex[b >> 4];
        text += hex[b & 15];
      }
    }
  }
  return text;
}

inline std::vector<std::string> Described() {
  std::vector<std::string> all;
  for (const auto& r : fakeDriver.requests) all.push_back(Describe(r));
  return all;
}

namespace fake_driver_detail {
inline int Open(const char*) { return 0; }
inline int Close() { return 0; }
inline int Exchange(const IoctlControlBlock& block, void* output, uint32_t length, uint32_t* byteCount) {
  *byteCount = 0;
  if (block.operation == kOpSendRequest) {
    const uint8_t* bytes = static_cast<const uint8_t*>(output);
    std::vector<uint8_t> request(bytes, bytes + length);
    fakeDriver.requests.push_back(request);
    // The script sees the same text the tests compare. Its 0 is replaced by the success code, so a
    // failure needs another value, such as 0x10 for an ASSIGN.
    uint8_t rc = fakeDriver.answer ? fakeDriver.answer(Describe(request)) : 0;
    if (rc == 0) rc = request[0] == 1 ? 0xEF : 0xFF;
    fakeDriver.pendingRc = rc;
    return 0;
  }
  if (block.operation == kOpGetLastRc) {
    // Fails before the output is touched, with the byte count still 0.
    if (fakeDriver.lastRcStatus) return fakeDriver.lastRcStatus;
    uint8_t* record = static_cast<uint8_t*>(output);
    record[0] = fakeDriver.entityId;
    record[1] = 0;
    record[2] = fakeDriver.pendingRc;
    record[3] = 0;
    *byteCount = 4;
    return 0;
  }
  return 0;
}
// A read is reported as pending and delivers no data, so in these tests indications come only from
// direct calls of HandleIndication.
inline int StartRead(uint32_t, const IoctlControlBlock&, void*, uint32_t) { return kStatusPending; }
inline int WaitRead(uint32_t, uint32_t*) { return 1; }
inline const DriverTransport transport = {Open, Close, Exchange, StartRead, WaitRead, nullptr};
}  // namespace fake_driver_detail

// Fresh settings, sessions and driver; rows get the given handles.
inline void ResetFake(std::vector<uint32_t> handles = {1}) {
  ResetTraceSettings();
  ResetSessions();
  ResetTraceOperations();
  fakeDriver = FakeDriver{};
  SetDriverTransport(&fake_driver_detail::transport);
  // The table is emptied before the handles are added, and the sessions are cleared before they
  // get them. ResetFake({3}) leaves one row, row 0 with handle 3.
  selectedAdapters = SelectedAdaptersTable{};
  for (uint32_t h : handles) selectedAdapters.handle[selectedAdapters.count++] = h;
  for (uint32_t row = 0; row < selectedAdapters.count; ++row) sessions[row].handle = selectedAdapters.handle[row];
}

// A session with an entity, active, in the given state.
inline void MakeActive(uint32_t row, uint16_t state = kLogOpen) {
  // Stands in for a successful ASSIGN without recording a request, so the expected lists start
  // with what the test itself causes.
  sessions[row].lastRc[0] = fakeDriver.entityId;
  sessions[row].active = true;
  sessions[row].state = state;
}

// Indication buffers.
struct Indication {
  // The buffer starts as zeros, so the byte behind the last element is not 0x7F and ends the
  // listing. The length is only the place for the next element and is not written into the buffer.
  uint8_t bytes[3008] = {};
  uint32_t length = 8;
};

inline Indication MakeIndication(uint8_t code, uint16_t handle) {
  Indication ind;
  ind.bytes[0] = code;
  ind.bytes[6] = static_cast<uint8_t>(handle);
  ind.bytes[7] = static_cast<uint8_t>(handle >> 8);
  return ind;
}

inline void AddElement(Indication& ind, const std::string& path, const std::vector<uint8_t>& value) {
  uint8_t* e = ind.bytes + ind.length;
  e[0] = 0x7F;
  // Counts everything after this byte: six bytes of header, the path and the value. It is a single
  // byte, so path and value together may have at most 249 bytes.
  e[1] = static_cast<uint8_t>(6 + path.size() + value.size());
  e[2] = 0x80;
  e[6] = static_cast<uint8_t>(value.size());
  e[7] = static_cast<uint8_t>(path.size());
  std::memcpy(e + 8, path.data(), path.size());
  if (!value.empty()) std::memcpy(e + 8 + path.size(), value.data(), value.size());
  ind.length += 8 + static_cast<uint32_t>(path.size() + value.size());
}

inline std::vector<uint8_t> Text(const std::string& s) {
  std::vector<uint8_t> v(s.begin(), s.end());
  v.push_back(0);
  return v;
}
// Lowest byte first: Number(0x213, 2) gives 13 02. Larger values are cut to the given number of
// bytes, which must not exceed four.
inline std::vector<uint8_t> Number(uint32_t value, uint32_t bytes) {
  std::vector<uint8_t> v;
  for (uint32_t i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return v;
}
inline std::vector<uint8_t> Address(const std::string& digits) {
  std::vector<uint8_t> v{static_cast<uint8_t>(digits.size())};
  v.insert(v.end(), digits.begin(), digits.end());
  return v;
}

// A MAN_TRACE_IND carrying one entry: time stamp, length, record type.
inline Indication TraceIndicationWith(uint16_t handle, uint32_t stamp, uint8_t type = 0) {
  Indication ind = MakeIndication(4, handle);
  uint8_t* e = ind.bytes + 8;
  for (int i = 0; i < 4; ++i) e[i] = static_cast<uint8_t>(stamp >> (8 * i));
  // The entry is its eight header bytes alone, with no data behind them.
  e[4] = 8;
  e[6] = type;
  return ind;
}
