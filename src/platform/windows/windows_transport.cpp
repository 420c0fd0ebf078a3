// The driver transport on Windows: the IDI device opened for overlapped
// requests, every operation one DeviceIoControl with the IDI control code.
#include <windows.h>

#include <atomic>
#include <cstring>

#include "platform/driver_transport.h"

namespace {
// Closed by ExitProgram while the MessageThread may be starting or waiting
// for a read.
std::atomic<HANDLE> device{INVALID_HANDLE_VALUE};
// The completion record of every queue slot; its event is created with the
// slot's first read and reused by the later ones.
OVERLAPPED slotRecords[kIndicationSlots];

int DeviceOpen(const char* path) {
  device = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
  return device == INVALID_HANDLE_VALUE ? 1 : 0;
}

// True while a read started on a slot has not completed.
bool AnyReadPending() {
  for (const OVERLAPPED& record : slotRecords)
    if (record.hEvent && !HasOverlappedIoCompleted(&record)) return true;
  return false;
}

int DeviceClose() {
  HANDLE closing = device.exchange(INVALID_HANDLE_VALUE);
  if (closing == INVALID_HANDLE_VALUE) return 0;
  // The reads still pending are cancelled and awaited (at most two seconds)
  // before the handle goes: no completion arrives while the process ends.
  // Their records and buffers outlive it all the same.
  CancelIoEx(closing, nullptr);
  for (int waited = 0; waited < 2000 && AnyReadPending(); ++waited) Sleep(1);
  return CloseHandle(closing) ? 0 : static_cast<int>(GetLastError());
}

int DeviceExchange(const IoctlControlBlock& block, void* output, uint32_t outputLength, uint32_t* byteCount) {
  *byteCount = 0;
  SetLastError(0);
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);  // auto-reset, not signalled, unnamed
  if (!event) return static_cast<int>(GetLastError());
  OVERLAPPED record;
  std::memset(&record, 0, sizeof record);
  record.hEvent = event;
  uint8_t input[kControlBlockSize];
  EncodeControlBlock(block, input);

  HANDLE handle = device;
  DWORD bytes = 0;
  int status = 0;
  if (!DeviceIoControl(handle, kIdiControlCode, input, kControlBlockSize, output, outputLength, &bytes, &record)) {
    DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING) {
      if (!GetOverlappedResult(handle, &record, &bytes, TRUE)) status = static_cast<int>(GetLastError());
    } else {
      status = static_cast<int>(error);
    }
  }
  CloseHandle(event);
  *byteCount = bytes;
  return status;
}

int DeviceStartRead(uint32_t slot, const IoctlControlBlock& block, void* output, uint32_t outputLength) {
  if (slot >= kIndicationSlots) return ERROR_INVALID_PARAMETER;
  SetLastError(0);
  OVERLAPPED& record = slotRecords[slot];
  HANDLE event = record.hEvent;
  if (!event) event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!event) return static_cast<int>(GetLastError());
  std::memset(&record, 0, sizeof record);
  record.hEvent = event;
  // METHOD_OUT_DIRECT: the control block is copied when the request is
  // issued, so a local buffer serves.
  uint8_t input[kControlBlockSize];
  EncodeControlBlock(block, input);
  if (DeviceIoControl(device, kIdiControlCode, input, kControlBlockSize, output, outputLength, nullptr, &record))
    return 0;  // completed at once; the event is signalled all the same
  return static_cast<int>(GetLastError());
}

int DeviceWaitRead(uint32_t slot, uint32_t* byteCount) {
  *byteCount = 0;
  if (slot >= kIndicationSlots) return ERROR_INVALID_PARAMETER;
  HANDLE handle = device;
  if (handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  DWORD bytes = 0;
  if (!GetOverlappedResult(handle, &slotRecords[slot], &bytes, TRUE)) {
    DWORD error = GetLastError();
    return error ? static_cast<int>(error) : ERROR_GEN_FAILURE;
  }
  *byteCount = bytes;
  return 0;
}

bool DeviceReadCompleted(uint32_t slot) { return slot < kIndicationSlots && HasOverlappedIoCompleted(&slotRecords[slot]); }

const DriverTransport deviceTransport = {DeviceOpen,      DeviceClose,    DeviceExchange,
                                         DeviceStartRead, DeviceWaitRead, DeviceReadCompleted};
}  // namespace

const DriverTransport* PlatformDriverTransport() { return &deviceTransport; }
