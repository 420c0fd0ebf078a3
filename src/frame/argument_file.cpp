#include "frame/argument_file.h"

namespace {
constexpr int kEnd = -1;

bool IsWhite(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The next block of the file into the view; false when the read failed.
bool ReadBlock(ArgumentFile& f) {
  size_t got = fread(f.block, 1, sizeof f.block, f.file);
  f.view = MakeByteView(f.block, static_cast<uint32_t>(got));
  f.position = 0;
  return !ferror(f.file);
}

int NextByte(ArgumentFile& f) {
  uint8_t byte;
  if (!ReadU8(f.view, f.position, &byte)) {
    if (!f.file) return kEnd;
    ReadBlock(f);
    if (!ReadU8(f.view, f.position, &byte)) return kEnd;
  }
  ++f.position;
  return byte;
}
}  // namespace

bool ArgumentFileOpen(ArgumentFile& f, const char* name) {
  f.file = fopen(name, "rb");
  f.view = ByteView{};
  f.position = 0;
  if (!f.file) return false;
  // Some systems open a directory for reading; its first read fails. Only a
  // file or a stream that can be read counts as opened.
  if (!ReadBlock(f)) {
    ArgumentFileClose(f);
    return false;
  }
  return true;
}

void ArgumentFileClose(ArgumentFile& f) {
  if (f.file) fclose(f.file);
  f.file = nullptr;
  f.view = ByteView{};
  f.position = 0;
}

ArgumentTokenResult ArgumentFileNextToken(ArgumentFile& f, char token[kArgumentTokenMax + 1], bool* endedFile) {
  *endedFile = false;
  int c = NextByte(f);
  while (IsWhite(c)) c = NextByte(f);
  if (c == kEnd) return kArgumentEnd;

  uint32_t length = 0;
  bool quoted = false;
  auto add = [&](int ch) {
    if (length == kArgumentTokenMax) return false;
    token[length++] = static_cast<char>(ch);
    return true;
  };
  for (;;) {
    if (c == kEnd) {
      *endedFile = true;
      break;
    }
    if (!quoted && IsWhite(c)) break;  // the white space goes with the token
    if (c == '\\') {
      int next = NextByte(f);
      if (next == '"') {
        if (!add('"')) return kArgumentTooLong;
        c = NextByte(f);
      } else {
        if (!add('\\')) return kArgumentTooLong;
        c = next;  // handled by the same rules
      }
      continue;
    }
    if (c == '"') {
      quoted = !quoted;  // the quotes themselves are dropped
      c = NextByte(f);
      continue;
    }
    if (!add(c)) return kArgumentTooLong;
    c = NextByte(f);
  }
  token[length] = 0;
  return kArgumentToken;
}
