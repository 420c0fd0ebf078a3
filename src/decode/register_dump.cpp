/*
 * Collects a register dump that arrives as two records and prints it when the second one comes.
 * The first half is only stored and acknowledged; the second is stored beside it and triggers the
 * whole printout. The halves meet in one global store, so they must be decoded in order, and
 * ResetRegisterDump clears both.
 */
#include "decode/register_dump.h"

#include <cstring>

#include "common/name_table.h"
#include "common/record_types.h"

RegisterDumpStore registerDumpStore;

namespace {

// Indexed by the five-bit exception code, hence 32 entries.
constexpr const char* kExceptionTexts[32] = {
    "interrupt",          "TLB mod  /IBOUND",           "TLB load /DBOUND",          "TLB store",
    "Address error load", "Address error store",        "Instruction load bus error", "Data load/store bus error",
    "Syscall",            "Breakpoint",                 "Reverd instruction",         "Coprocessor unusable",
    "Overflow",           nullptr,                      nullptr,                      nullptr,
    nullptr,              nullptr,                      nullptr,                      nullptr,
    nullptr,              nullptr,                      nullptr,                      "WATCH",
};

// Names padded to four characters, in word order.
constexpr const char* kFirstHalfNames[kRegisterDumpWords] = {
    "sr  ", "cr  ", "epc ", "vadr", "zero", "at  ", "v0  ", "v1  ", "a0  ", "a1  ",
    "a2  ", "a3  ", "t0  ", "t1  ", "t2  ", "t3  ", "t4  ", "t5  ", "t6  ", "t7  ",
};
// Two fewer than the words of a half: the last two are not printed as registers, and word 19
// carries the exception class.
constexpr const char* kSecondHalfNames[18] = {
    "s0  ", "s1  ", "s2  ", "s3  ", "s4  ", "s5  ", "s6  ", "s7  ", "t8  ",
    "t9  ", "k0  ", "k1  ", "gp  ", "sp  ", "s8  ", "ra  ", "mdlo", "mdhi",
};

constexpr uint32_t kExceptionClassWord = 19;
constexpr uint32_t kTextField = 27;

// Registers four to a line, separated by tabs.
void PrintRegisters(TextOut& out, const char* const* names, const uint32_t* values, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    TextPut(out, names[i], 4);
    TextPut(out, "= ", 2);
    TextHexLower(out, values[i], 8);
    // A newline follows each fourth register and the last one, so 18 values make four full rows
    // and one of two.
    TextChar(out, (i % 4 == 3 || i + 1 == count) ? '\n' : '\t');
  }
}

}  // namespace

void ResetRegisterDump() { registerDumpStore = RegisterDumpStore{}; }

void DecodeRegisterDumpHalf(TextOut& out, ByteView entry) {
  RegisterDumpStore& store = registerDumpStore;
  bool second = U8Or(entry, kEntryQualifier) != 0;
  uint32_t* words = second ? store.secondHalf : store.firstHalf;
  for (uint32_t i = 0; i < kRegisterDumpWords; ++i) words[i] = U32LEOr(entry, 8 + 4 * i);
  if (!second) {
    TextPuts(out, "Register Dump part #1 received.");
    return;
  }
  TextPuts(out, "Register Dump part #2 received, printing now:\n");
  TextPuts(out, "CPU Exception Class: ");
  TextHexLower(out, store.secondHalf[kExceptionClassWord] & 0xFFFF, 4);
  TextPuts(out, " Code:");
  // The exception code is in bits 2 to 6 of "cr", word 1 of the first half. A value of 0x24
  // shifted right by 2 is 9, "Breakpoint".
  const char* text = NameAt(kExceptionTexts, (store.firstHalf[1] >> 2) & 0x1F, "Unknown Code");
  size_t length = std::strlen(text);
  TextPut(out, text, length);
  // The test keeps the unsigned difference from wrapping for a text longer than the field.
  if (length < kTextField) TextRepeat(out, ' ', static_cast<uint32_t>(kTextField - length));
  TextChar(out, '\n');
  PrintRegisters(out, kFirstHalfNames, store.firstHalf, kRegisterDumpWords);
  PrintRegisters(out, kSecondHalfNames, store.secondHalf, 18);
}
