// Keys, prompt input and the quit signals on a POSIX system.
//
// Standard input is read byte by byte with read(2), never through stdio, so
// keys, the adapter prompt and the keyboard prompts share one reader and no
// byte is kept in a buffer that another reader cannot see.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/platform.h"

namespace {
int wakeRead = -1, wakeWrite = -1;
std::atomic<int> quitPending{0};
std::atomic<int> deviceLost{0};
bool inputEnded = false;
int pushedBack = -1;  // a byte read ahead while looking for an escape sequence

bool terminalChecked = false;
bool isTerminal = false;
termios savedTerminal;
volatile sig_atomic_t rawActive = 0;

constexpr int kByteEnd = -1;   // standard input has ended
constexpr int kByteWake = -2;  // a quit request or the loss of the device
constexpr int kByteNone = -3;  // nothing within the time limit
constexpr int kUnlimitedWaitTurnMs = 250;

void Wake() {
  if (wakeWrite < 0) return;
  int saved = errno;
  char note = 1;
  ssize_t ignored = write(wakeWrite, &note, 1);
  (void)ignored;
  errno = saved;
}

void DrainWake() {
  char sink[64];
  while (wakeRead >= 0 && read(wakeRead, sink, sizeof sink) > 0) {
  }
}

// The quit watch runs on a thread of its own, woken through a pipe of its own.
void (*quitWatch)(uint32_t) = nullptr;
std::atomic<uint32_t> quitCount{0};
int watchRead = -1, watchWrite = -1;

void OnQuitSignal(int) {
  quitPending.store(1);
  quitCount.fetch_add(1);
  Wake();
  if (watchWrite >= 0) {
    int saved = errno;
    char note = 1;
    ssize_t ignored = write(watchWrite, &note, 1);
    (void)ignored;
    errno = saved;
  }
}

// Runs the watch at every quit request and every 100 ms from the first on.
void* QuitWatchThread(void*) {
  for (;;) {
    pollfd fd = {watchRead, POLLIN, 0};
    int ready = poll(&fd, 1, quitCount.load() ? 100 : -1);
    if (ready < 0 && errno != EINTR) return nullptr;
    if (ready > 0) {
      char sink[64];
      while (read(watchRead, sink, sizeof sink) > 0) {
      }
    }
    uint32_t count = quitCount.load();
    if (count) quitWatch(count);
  }
}

bool MakePipe(int* readEnd, int* writeEnd) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  for (int fd : fds) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  *readEnd = fds[0];
  *writeEnd = fds[1];
  return true;
}

void StartQuitWatch(void (*watch)(uint32_t)) {
  if (!watch || quitWatch || !MakePipe(&watchRead, &watchWrite)) return;
  quitWatch = watch;
  // The quit signals go to the main thread, as for the MessageThread.
  sigset_t quit, previous;
  sigemptyset(&quit);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT}) sigaddset(&quit, s);
  pthread_sigmask(SIG_BLOCK, &quit, &previous);
  pthread_t thread;
  if (pthread_create(&thread, nullptr, QuitWatchThread, nullptr) == 0) pthread_detach(thread);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void SetRaw() {
  termios raw = savedTerminal;
  // Single keys without echo; Ctrl-C still raises SIGINT, which quits cleanly.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  rawActive = 1;
}

void OnFatalSignal(int signalNumber) {
  ConsoleRestore();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void OnStop(int) {
  int saved = errno;
  bool wasRaw = rawActive;
  ConsoleRestore();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  // Continued: single-key mode again.
  signal(SIGTSTP, OnStop);
  if (wasRaw) SetRaw();
  errno = saved;
}

void CheckTerminal() {
  if (terminalChecked) return;
  terminalChecked = true;
  isTerminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
}

void EnterRawMode() {
  CheckTerminal();
  if (!isTerminal || rawActive) return;
  struct sigaction fatal = {};
  fatal.sa_handler = OnFatalSignal;
  fatal.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&fatal.sa_mask);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT}) sigaction(s, &fatal, nullptr);
  struct sigaction stop = {};
  stop.sa_handler = OnStop;
  stop.sa_flags = SA_NODEFER;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, nullptr);
  atexit(ConsoleRestore);
  SetRaw();
}

// One byte of standard input. Waits at most timeoutMs (-1: no limit); wakes
// for a quit request or the loss of the device.
int NextByte(int timeoutMs, bool wakeOnDeviceLost) {
  if (pushedBack >= 0) {
    int b = pushedBack;
    pushedBack = -1;
    return b;
  }
  for (;;) {
    if (quitPending.load() || (wakeOnDeviceLost && deviceLost.load())) return kByteWake;
    pollfd fds[2];
    int n = 0;
    if (wakeRead >= 0) fds[n++] = pollfd{wakeRead, POLLIN, 0};
    int inputIndex = -1;
    if (!inputEnded) {
      inputIndex = n;
      fds[n++] = pollfd{STDIN_FILENO, POLLIN, 0};
    }
    if (n == 0) return kByteEnd;
    // Without a limit the wait still ends every so often: a signal's handler
    // may be held back until the next system call begins (ThreadSanitizer
    // does so), and then the quit request is seen here at the latest.
    int ready = poll(fds, static_cast<nfds_t>(n), timeoutMs < 0 ? kUnlimitedWaitTurnMs : timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return kByteEnd;
    }
    if (ready == 0) {
      if (timeoutMs < 0) continue;
      return kByteNone;
    }
    if (wakeRead >= 0 && fds[0].revents) DrainWake();
    if (inputIndex >= 0 && fds[inputIndex].revents) {
      unsigned char byte;
      ssize_t got = read(STDIN_FILENO, &byte, 1);
      if (got == 1) return byte;
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      inputEnded = true;
      return kByteEnd;
    }
  }
}

// An escape sequence from a terminal (cursor and function keys) becomes one
// function key, 256 plus its final byte, so that it never acts as a command.
uint16_t TerminalEscape() {
  int next = NextByte(30, true);
  if (next != '[' && next != 'O') {
    if (next >= 0) pushedBack = next;
    return 27;
  }
  for (int i = 0; i < 16; ++i) {
    int b = NextByte(30, true);
    if (b < 0) break;
    if (b >= 0x40 && b <= 0x7E) return static_cast<uint16_t>(256 + b);
  }
  return 256;
}
}  // namespace

void ConsoleInstallQuitHandlers(void (*watch)(uint32_t quitCount)) {
  if (wakeRead < 0) MakePipe(&wakeRead, &wakeWrite);
  StartQuitWatch(watch);
  struct sigaction quit = {};
  quit.sa_handler = OnQuitSignal;
  quit.sa_flags = 0;  // no restart: a blocked read returns and sees the request
  sigemptyset(&quit.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &quit, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

void ConsoleNoteDeviceLost() {
  deviceLost.store(1);
  Wake();
}

void ConsoleRequestQuit() { OnQuitSignal(0); }

namespace {
// timeoutMs < 0: no limit.
ConsoleEvent ReadKey(uint16_t* key, int timeoutMs) {
  EnterRawMode();
  uint32_t start = TickCountMs();
  for (;;) {
    if (deviceLost.load()) return kConsoleDeviceLost;
    if (quitPending.exchange(0)) return kConsoleQuit;
    int wait = -1;
    if (timeoutMs >= 0) {
      uint32_t passed = TickCountMs() - start;
      if (passed >= static_cast<uint32_t>(timeoutMs)) return kConsoleTimeout;
      wait = timeoutMs - static_cast<int>(passed);
    }
    int b = NextByte(wait, true);
    if (b == kByteWake || b == kByteNone) continue;
    if (b == kByteEnd) {
      // No more keys: wait for a quit request or the loss of the device.
      if (wakeRead < 0) return kConsoleQuit;
      continue;
    }
    if (b == 0) {
      int code = NextByte(-1, true);
      if (code < 0) continue;  // a lone 0 at the end of input is dropped
      *key = static_cast<uint16_t>(256 + code);
      return kConsoleKey;
    }
    if (b == 27 && isTerminal) {
      *key = TerminalEscape();
      return kConsoleKey;
    }
    *key = static_cast<uint16_t>(b);
    return kConsoleKey;
  }
}
}  // namespace

ConsoleEvent ConsoleReadKey(uint16_t* key) { return ReadKey(key, -1); }

ConsoleEvent ConsoleReadKeyWithin(uint16_t* key, uint32_t timeoutMs) {
  return ReadKey(key, static_cast<int>(timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFFu : timeoutMs));
}

int ConsoleReadChar() {
  for (;;) {
    if (quitPending.load()) return -1;
    int b = NextByte(-1, false);
    if (b >= 0) return b;
    if (b == kByteEnd) return -1;
    if (quitPending.load()) return -1;
  }
}

bool ConsoleQuitPending() { return quitPending.load() != 0; }

uint32_t ConsoleReadLine(char* line, uint32_t capacity) {
  bool wasRaw = rawActive;
  if (wasRaw) ConsoleRestore();
  uint32_t length = 0;
  for (;;) {
    int b = NextByte(-1, false);
    if (b == kByteNone) continue;
    if (b == kByteWake) {
      if (quitPending.load()) {
        length = 0;
        break;
      }
      continue;
    }
    if (b < 0 || b == '\n') break;
    if (length + 1 < capacity) line[length++] = static_cast<char>(b);
  }
  if (length > 0 && line[length - 1] == '\r') --length;
  if (capacity > 0) line[length] = 0;
  if (wasRaw) SetRaw();
  return length;
}

void ConsoleRestore() {
  if (!rawActive) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
  rawActive = 0;
}
