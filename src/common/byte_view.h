// Bounded access to bytes that come from outside the program: adapter
// indications, trace entries, capture files, argument files.
//
// Every read names an offset and gets the value only when the bytes are there;
// nothing here ever touches memory past data + size.
#pragma once

#include <cstdint>
#include <cstring>

struct ByteView {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

inline ByteView MakeByteView(const void* data, uint32_t size) {
  return ByteView{static_cast<const uint8_t*>(data), data ? size : 0u};
}

// True when n bytes starting at offset lie inside the view.
inline bool ViewHas(ByteView v, uint32_t offset, uint32_t n) {
  return offset <= v.size && n <= v.size - offset;
}

// Bytes present from offset on (0 when offset is past the end).
inline uint32_t ViewRemaining(ByteView v, uint32_t offset) {
  return offset < v.size ? v.size - offset : 0u;
}

// The part of the view from offset on, at most n bytes long: what is present.
inline ByteView SubView(ByteView v, uint32_t offset, uint32_t n) {
  uint32_t have = ViewRemaining(v, offset);
  if (n > have) n = have;
  return ByteView{have ? v.data + offset : nullptr, n};
}

inline bool ReadU8(ByteView v, uint32_t offset, uint8_t* out) {
  if (!ViewHas(v, offset, 1)) return false;
  *out = v.data[offset];
  return true;
}

inline bool ReadU16LE(ByteView v, uint32_t offset, uint16_t* out) {
  if (!ViewHas(v, offset, 2)) return false;
  *out = static_cast<uint16_t>(v.data[offset] | (v.data[offset + 1] << 8));
  return true;
}

inline bool ReadU32LE(ByteView v, uint32_t offset, uint32_t* out) {
  if (!ViewHas(v, offset, 4)) return false;
  *out = static_cast<uint32_t>(v.data[offset]) | static_cast<uint32_t>(v.data[offset + 1]) << 8 |
         static_cast<uint32_t>(v.data[offset + 2]) << 16 |
         static_cast<uint32_t>(v.data[offset + 3]) << 24;
  return true;
}

inline bool ReadU16BE(ByteView v, uint32_t offset, uint16_t* out) {
  if (!ViewHas(v, offset, 2)) return false;
  *out = static_cast<uint16_t>(v.data[offset] << 8 | v.data[offset + 1]);
  return true;
}

inline bool ReadU32BE(ByteView v, uint32_t offset, uint32_t* out) {
  if (!ViewHas(v, offset, 4)) return false;
  *out = static_cast<uint32_t>(v.data[offset]) << 24 | static_cast<uint32_t>(v.data[offset + 1]) << 16 |
         static_cast<uint32_t>(v.data[offset + 2]) << 8 | static_cast<uint32_t>(v.data[offset + 3]);
  return true;
}

// The same reads with a value for bytes that are not there.
inline uint8_t U8Or(ByteView v, uint32_t offset, uint8_t fallback = 0) {
  uint8_t x;
  return ReadU8(v, offset, &x) ? x : fallback;
}
inline uint16_t U16LEOr(ByteView v, uint32_t offset, uint16_t fallback = 0) {
  uint16_t x;
  return ReadU16LE(v, offset, &x) ? x : fallback;
}
inline uint32_t U32LEOr(ByteView v, uint32_t offset, uint32_t fallback = 0) {
  uint32_t x;
  return ReadU32LE(v, offset, &x) ? x : fallback;
}

// Copies up to n bytes from offset into out; returns how many were present.
inline uint32_t CopyBytes(ByteView v, uint32_t offset, void* out, uint32_t n) {
  ByteView part = SubView(v, offset, n);
  if (part.size) std::memcpy(out, part.data, part.size);
  return part.size;
}

// Length of the zero-terminated text at offset, counting only bytes inside the
// view and at most max of them: a text without its 0 ends with the view.
inline uint32_t TextLengthAt(ByteView v, uint32_t offset, uint32_t max) {
  uint32_t have = ViewRemaining(v, offset);
  if (have > max) have = max;
  uint32_t n = 0;
  while (n < have && v.data[offset + n] != 0) ++n;
  return n;
}

// Sequential reading: a view and a position. A read past the end fails and
// leaves the position where it was.
struct ByteReader {
  ByteView view;
  uint32_t pos = 0;
};

inline bool TakeU8(ByteReader& r, uint8_t* out) {
  if (!ReadU8(r.view, r.pos, out)) return false;
  r.pos += 1;
  return true;
}
inline bool TakeU16LE(ByteReader& r, uint16_t* out) {
  if (!ReadU16LE(r.view, r.pos, out)) return false;
  r.pos += 2;
  return true;
}
inline bool TakeU32LE(ByteReader& r, uint32_t* out) {
  if (!ReadU32LE(r.view, r.pos, out)) return false;
  r.pos += 4;
  return true;
}
inline bool TakeView(ByteReader& r, uint32_t n, ByteView* out) {
  if (!ViewHas(r.view, r.pos, n)) return false;
  *out = SubView(r.view, r.pos, n);
  r.pos += n;
  return true;
}
inline bool ReaderAtEnd(const ByteReader& r) { return r.pos >= r.view.size; }
