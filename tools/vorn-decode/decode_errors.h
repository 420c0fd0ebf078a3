// vorn-decode's messages on standard error, each after the one prefix
// "vorn-decode: ", and the one exit status of a run that ends on a fault.
#pragma once

#include "capture/capture_reader.h"

constexpr int kDecodeFailed = 1;

// "vorn-decode: " and the formatted text, which carries its own line end.
void DecodeNote(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same for a fault; returns kDecodeFailed.
int DecodeFault(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "cannot write the standard output", with the system's reason when
// errorNumber is not 0; returns kDecodeFailed.
int StandardOutputFault(int errorNumber = 0);

// "PATH: offset N: TEXT" for a fault of a capture file; returns kDecodeFailed.
int CaptureFileFault(const char* path, const CaptureFault& fault);
