// Keys, prompt input and the quit requests on Windows.
//
// On a console, keys come from _getch (no echo; a 0 or 0xE0 starts a
// function key)
// and prompt lines from the console with its echo and line editing. With
// standard input redirected, bytes are read from it directly, one a key.
#include <conio.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "platform/platform.h"

namespace {
HANDLE quitEvent = nullptr;
HANDLE lostEvent = nullptr;
std::atomic<int> quitPending{0};
std::atomic<int> deviceLost{0};
bool inputEnded = false;

constexpr int kByteEnd = -1;
constexpr int kByteWake = -2;
constexpr int kByteNone = -4;  // nothing within the time limit

// The milliseconds left of a limit begun at start (INFINITE stays).
DWORD Remaining(DWORD start, DWORD limitMs) {
  if (limitMs == INFINITE) return INFINITE;
  DWORD passed = GetTickCount() - start;
  return passed >= limitMs ? 0 : limitMs - passed;
}

void (*quitWatch)(uint32_t) = nullptr;
std::atomic<uint32_t> quitCount{0};
HANDLE watchEvent = nullptr;  // auto-reset: a quit request for the watch

// Runs the watch at every quit request and every 100 ms from the first on,
// on a thread of its own: the control handler returns at once, so that each
// quit is handled however the system runs its handlers (Wine runs them one
// at a time, and a handler that stayed would hold back every later one).
DWORD WINAPI QuitWatchThread(LPVOID) {
  for (;;) {
    WaitForSingleObject(watchEvent, quitCount.load() ? 100 : INFINITE);
    uint32_t count = quitCount.load();
    if (count) quitWatch(count);
  }
}

void StartQuitWatch(void (*watch)(uint32_t)) {
  if (!watch || quitWatch) return;
  watchEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!watchEvent) return;
  quitWatch = watch;
  HANDLE thread = CreateThread(nullptr, 0, QuitWatchThread, nullptr, 0, nullptr);
  if (thread) CloseHandle(thread);
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  quitPending.store(1);
  quitCount.fetch_add(1);
  if (quitEvent) SetEvent(quitEvent);
  if (watchEvent) SetEvent(watchEvent);
  // The system ends the process when this returns for a closing console: the
  // main thread gets the time it needs to switch the adapters off.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(5000);
  return TRUE;
}

bool StdinIsConsole() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

// Waits for a quit request (and, when asked, the loss of the device) for at
// most ms milliseconds. True when one of them has happened.
bool WaitForWake(DWORD ms, bool wakeOnDeviceLost) {
  if (quitPending.load() || (wakeOnDeviceLost && deviceLost.load())) return true;
  HANDLE events[2];
  DWORD n = 0;
  if (quitEvent) events[n++] = quitEvent;
  if (wakeOnDeviceLost && lostEvent) events[n++] = lostEvent;
  if (n == 0)
    Sleep(ms);
  else
    WaitForMultipleObjects(n, events, FALSE, ms);
  return quitPending.load() || (wakeOnDeviceLost && deviceLost.load());
}

// A pipe that cannot be peeked at (Wine's pipes from Unix programs) is read
// by a thread of its own, one byte at a time: a byte waits in the mailbox
// until it is taken, and the wait for it can be woken by a quit request.
constexpr int kMailboxEmpty = -3;
std::atomic<int> mailbox{kMailboxEmpty};  // a byte, kByteEnd, or empty
HANDLE byteReady = nullptr;               // auto-reset: the mailbox was filled
HANDLE byteTaken = nullptr;               // auto-reset: the reader may go on
bool pipeReader = false;

DWORD WINAPI PipeReaderThread(LPVOID) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  for (;;) {
    unsigned char byte;
    DWORD got = 0;
    bool read = ReadFile(input, &byte, 1, &got, nullptr) && got == 1;
    mailbox.store(read ? byte : kByteEnd);
    SetEvent(byteReady);
    if (!read) return 0;
    WaitForSingleObject(byteTaken, INFINITE);
  }
}

int PipeReaderByte(bool wakeOnDeviceLost, DWORD limitMs) {
  if (!pipeReader) {
    byteReady = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    byteTaken = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE thread = byteReady && byteTaken ? CreateThread(nullptr, 0, PipeReaderThread, nullptr, 0, nullptr) : nullptr;
    if (!thread) {
      inputEnded = true;
      return kByteEnd;
    }
    CloseHandle(thread);
    pipeReader = true;
  }
  DWORD start = GetTickCount();
  for (;;) {
    int byte = mailbox.exchange(kMailboxEmpty);
    if (byte == kByteEnd) {
      inputEnded = true;
      return kByteEnd;
    }
    if (byte != kMailboxEmpty) {
      SetEvent(byteTaken);
      return byte;
    }
    if (quitPending.load() || (wakeOnDeviceLost && deviceLost.load())) return kByteWake;
    HANDLE events[3] = {byteReady};
    DWORD n = 1;
    if (quitEvent) events[n++] = quitEvent;
    if (wakeOnDeviceLost && lostEvent) events[n++] = lostEvent;
    DWORD left = Remaining(start, limitMs);
    if (left == 0) return kByteNone;
    WaitForMultipleObjects(n, events, FALSE, left);
  }
}

// One byte of redirected standard input, waiting at most limitMs for it.
int RedirectedByte(bool wakeOnDeviceLost, DWORD limitMs = INFINITE) {
  if (inputEnded) return kByteEnd;
  if (pipeReader) return PipeReaderByte(wakeOnDeviceLost, limitMs);
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (GetFileType(input) == FILE_TYPE_PIPE) {
    // A pipe read cannot be waited for together with the events.
    DWORD start = GetTickCount();
    for (;;) {
      DWORD available = 0;
      if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr))
        return PipeReaderByte(wakeOnDeviceLost, Remaining(start, limitMs));
      if (available > 0) break;
      DWORD left = Remaining(start, limitMs);
      if (left == 0) return kByteNone;
      if (WaitForWake(left < 20 ? left : 20, wakeOnDeviceLost)) return kByteWake;
    }
  }
  unsigned char byte;
  DWORD got = 0;
  if (!ReadFile(input, &byte, 1, &got, nullptr) || got == 0) {
    inputEnded = true;
    return kByteEnd;
  }
  return byte;
}
}  // namespace

void ConsoleInstallQuitHandlers(void (*watch)(uint32_t quitCount)) {
  if (!quitEvent) quitEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!lostEvent) lostEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  StartQuitWatch(watch);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void ConsoleNoteDeviceLost() {
  deviceLost.store(1);
  if (lostEvent) SetEvent(lostEvent);
}

namespace {
ConsoleEvent ReadKey(uint16_t* key, DWORD limitMs) {
  bool console = StdinIsConsole();
  DWORD start = GetTickCount();
  for (;;) {
    if (deviceLost.load()) return kConsoleDeviceLost;
    if (quitPending.exchange(0)) return kConsoleQuit;
    DWORD left = Remaining(start, limitMs);
    if (left == 0) return kConsoleTimeout;
    if (console) {
      if (_kbhit()) {
        int c = _getch();
        // The cursor and editing keys come as 0xE0 and a second code that is
        // already waiting (Delete is 0xE0 'S'); a typed 0xE0 character has
        // nothing behind it. Either lead gives a function key, which matches
        // no command.
        if (c == 0 || (c == 0xE0 && _kbhit())) c = 256 + _getch();
        *key = static_cast<uint16_t>(c);
        return kConsoleKey;
      }
      WaitForWake(left < 50 ? left : 50, true);
      continue;
    }
    int b = RedirectedByte(true, left);
    if (b == kByteWake || b == kByteNone) continue;
    if (b == kByteEnd) {
      // No more keys: wait for a quit request or the loss of the device.
      WaitForWake(left, true);
      continue;
    }
    if (b == 0) {
      int code = RedirectedByte(true);
      if (code < 0) continue;
      *key = static_cast<uint16_t>(256 + code);
      return kConsoleKey;
    }
    *key = static_cast<uint16_t>(b);
    return kConsoleKey;
  }
}
}  // namespace

ConsoleEvent ConsoleReadKey(uint16_t* key) { return ReadKey(key, INFINITE); }

ConsoleEvent ConsoleReadKeyWithin(uint16_t* key, uint32_t timeoutMs) {
  return ReadKey(key, timeoutMs >= INFINITE ? INFINITE - 1 : timeoutMs);
}

int ConsoleReadChar() {
  if (quitPending.load()) return -1;
  if (StdinIsConsole()) {
    int c = getchar();
    return quitPending.load() || c == EOF ? -1 : c;
  }
  for (;;) {
    int b = RedirectedByte(false);
    if (b >= 0) return b;
    if (b == kByteEnd || quitPending.load()) return -1;
  }
}

bool ConsoleQuitPending() { return quitPending.load() != 0; }

uint32_t ConsoleReadLine(char* line, uint32_t capacity) {
  bool console = StdinIsConsole();
  uint32_t length = 0;
  for (;;) {
    int c;
    if (console) {
      c = getchar();
      if (c == EOF) break;
    } else {
      c = RedirectedByte(false);
      if (c == kByteWake) {
        if (quitPending.load()) break;
        continue;
      }
      if (c < 0) break;
    }
    if (c == '\n') break;
    if (length + 1 < capacity) line[length++] = static_cast<char>(c);
  }
  if (quitPending.load()) length = 0;
  if (length > 0 && line[length - 1] == '\r') --length;
  if (capacity > 0) line[length] = 0;
  return length;
}

void ConsoleRestore() {}

void ConsoleRequestQuit() {
  quitPending.store(1);
  quitCount.fetch_add(1);
  if (quitEvent) SetEvent(quitEvent);
  if (watchEvent) SetEvent(watchEvent);
}
