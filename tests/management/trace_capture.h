// Points the TraceStream (or the ControlStream) at a temporary file and reads
// back what was written.
#pragma once

#include <cstdio>
#include <string>

#include "common/trace_settings.h"

struct StreamCapture {
  FILE* file = std::tmpfile();
  std::string Text() {
    TraceTextFlush();
    std::fflush(file);
    std::string text;
    long end = std::ftell(file);
    std::rewind(file);
    text.resize(static_cast<size_t>(end));
    if (end > 0 && std::fread(text.data(), 1, text.size(), file) != text.size()) text.clear();
    std::fseek(file, 0, SEEK_END);
    return text;
  }
  ~StreamCapture() {
    if (traceStream == file) traceStream = nullptr;
    if (controlStream == file) controlStream = stdout;
    std::fclose(file);
  }
};
