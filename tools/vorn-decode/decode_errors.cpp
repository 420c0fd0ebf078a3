/*
 * Writes notes and faults through PutNote, so that prefix and stream are set in one place. The
 * fault functions end in DecodeFault and hand back kDecodeFailed, which lets a caller print and
 * return in one statement.
 */
#include "decode_errors.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

void PutNote(const char* format, va_list arguments) {
  fputs("vorn-decode: ", stderr);
  vfprintf(stderr, format, arguments);
}

}  // namespace

void DecodeNote(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  PutNote(format, arguments);
  va_end(arguments);
}

int DecodeFault(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  PutNote(format, arguments);
  va_end(arguments);
  return kDecodeFailed;
}

int StandardOutputFault(int errorNumber) {
  if (errorNumber) return DecodeFault("cannot write the standard output (%s)\n", strerror(errorNumber));
  return DecodeFault("cannot write the standard output\n");
}

int CaptureFileFault(const char* path, const CaptureFault& fault) {
  // The cast fits the offset to %llu.
  return DecodeFault("%s: offset %llu: %s\n", path, static_cast<unsigned long long>(fault.offset), fault.text);
}
