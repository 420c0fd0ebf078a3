// What the program needs of the operating system beyond the driver channel.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

// ProcessLock: the one process-wide lock. No path takes it while holding it.
void ProcessLockCreate();
void ProcessLockTake();
void ProcessLockRelease();
// True when the calling thread holds ProcessLock.
bool ProcessLockHeldByCaller();

// The system's millisecond tick count.
uint32_t TickCountMs();
// The same count read at less cost, a few milliseconds coarse: for intervals
// that need no finer measure.
uint32_t CoarseTickCountMs();

// The MessageThread: default stack, no argument, running at once. Returns 0
// when it was created. The thread does not receive the quit signals.
int MessageThreadCreate(void (*body)());
// Closes the thread's handle (the thread is not waited for).
void MessageThreadCloseHandle();
// True on the MessageThread.
bool OnMessageThread();

// The console.
//
// Quit requests (SIGINT, SIGTERM, SIGHUP; Ctrl-C or closing the console on
// Windows) and the loss of the driver device are routed to the main loop as
// events; nothing runs inside a signal handler but the note.
//
// watch (may be null) runs for every quit request and every 100 ms from the
// first one on, on a thread of its own (never inside a signal handler), with
// the number of quit requests so far; it may end the program.
void ConsoleInstallQuitHandlers(void (*watch)(uint32_t quitCount));
// Called by the MessageThread when the driver ended its reads on its own.
void ConsoleNoteDeviceLost();
// A quit request from the program itself (any thread), as a quit signal makes one.
void ConsoleRequestQuit();

enum ConsoleEvent {
  kConsoleKey = 0,         // a key code was read
  kConsoleQuit = 1,        // a quit was requested
  kConsoleDeviceLost = 2,  // the driver device went away
  kConsoleTimeout = 3,     // ConsoleReadKeyWithin: no key within the time
};
// Waits for one key, read without echo. A 0 followed by a code gives 256 plus
// the code. When standard input has ended, waits for a quit request or the
// loss of the device.
ConsoleEvent ConsoleReadKey(uint16_t* key);
// The same, waiting at most timeoutMs for the key (kConsoleTimeout then).
ConsoleEvent ConsoleReadKeyWithin(uint16_t* key, uint32_t timeoutMs);

// Reads one character from standard input for a prompt: -1 at the end of input
// or when a quit has been requested (the request stays pending).
int ConsoleReadChar();
// True once a quit has been requested (and not yet taken by ConsoleReadKey).
bool ConsoleQuitPending();

// Reads one line from standard input into line (at most capacity - 1
// characters kept, the rest of the line dropped, no line end kept, always
// terminated). On a terminal the line is read with echo and line editing, and
// single-key mode comes back afterwards. Returns the length; an empty line at
// the end of input or on a quit request.
uint32_t ConsoleReadLine(char* line, uint32_t capacity);

// Puts the console back as it was found (called on every way out).
void ConsoleRestore();

// Opens a file for writing (mode "w" or "wb"), created with mode 0666 less the
// umask, but fails (ELOOP) when the name is a symbolic link instead of
// following it. Null with errno set on failure.
FILE* PlatformOpenWithoutLinks(const char* name, const char* mode);

// Opens an existing name for writing as it is, without creating it: a
// device, a FIFO or a pipe (Windows: a named pipe, NUL). Null with errno set
// when it fails, and with *regular true (errno 0) when the name is a regular
// file (the caller writes that otherwise). Without followLinks a symbolic
// link at the name is not followed (ELOOP).
FILE* PlatformOpenExistingDevice(const char* name, const char* mode, bool followLinks, bool* regular);

// Creates the file new for writing (mode "w" or "wb"); fails (EEXIST) when the
// name exists, also as a symbolic link. Mode 0600 with ownerOnly, else 0666
// less the umask. On Windows the file may be removed while it is open.
FILE* PlatformCreateNew(const char* name, const char* mode, bool ownerOnly);

// True when standard input reads the named regular file (the same device
// and inode, or volume and file index).
bool PlatformIsStandardInput(const char* name);

// Files that a quit signal (SIGINT, SIGTERM, SIGHUP; on Windows Ctrl-C,
// Ctrl-Break and closing the console) removes, for the programs that have no
// quit handling of their own (vorn-decode, vorn -r): the signal then ends the
// program as its default action does, with the signal's exit status.
constexpr uint32_t kQuitRemovalSlots = 4;
constexpr uint32_t kQuitRemovalNameMax = 1024;
void QuitRemovalInstall();
// The slot's file (the name is copied) is removed at a quit signal from now
// until it is cleared. False for a name too long or a slot beyond the table.
bool QuitRemovalSet(uint32_t slot, const char* name);
void QuitRemovalClear(uint32_t slot);

// True when the stream writes to a terminal (a console on Windows), where
// text without a line end shows only once flushed.
bool StreamIsTerminal(FILE* stream);
// Waits up to timeoutMs; true when the stream writes to a pipe or FIFO whose
// reading end has been closed. Where that cannot be seen, false after the wait.
bool StreamReaderGone(FILE* stream, int timeoutMs);
// The name of the null device ("/dev/null", "NUL").
const char* NullDeviceName();

// After "VxD_Open ERROR": one line on standard error that tells where the
// device was looked for and how to point elsewhere. Windows adds nothing.
void DeviceOpenFailureHint(const char* path);
// The same as one line of text without its line end, for a program that
// shows the reason elsewhere (vorn-extcap in Wireshark's interface list); on
// Windows the device's name. Returns the length (cut to capacity - 1).
uint32_t DeviceOpenFailureText(const char* path, char* out, uint32_t capacity);

// Binary data on a standard stream: on Windows the stream stops turning each
// line feed into carriage return and line feed (text again with false). Flush
// the stream first. Elsewhere nothing changes.
void StreamSetBinary(FILE* stream, bool binary);

// True when a command-line argument is the system's own request for a
// program's help: "/?" on Windows, where it can be no file name. Elsewhere
// never ("/?" names a file there).
bool ArgumentAsksForHelp(const char* argument);

// The calendar time of `seconds` since 1970, in UTC or in the local time
// zone. False when the system cannot convert it.
bool CalendarTime(int64_t seconds, bool utc, struct tm* out);

// Reads what the stream's file has to give, up to n bytes, waiting only
// while it has nothing (a pipe gives what was written to it so far), past
// the stream's own buffer. Returns the count, 0 at the end, -1 on an error
// (errno set).
long StreamReadAvailable(FILE* stream, void* into, size_t n);

// A temporary file for reading and writing, removed when closed (or when
// the program ends). Null with errno set on failure.
FILE* PlatformTemporaryFile();

// A capture file read while another program still writes it (vorn-decode
// --follow), also on a shared folder.
struct FileIdentity {
  uint64_t volume = 0;  // device, or the volume's serial number
  uint64_t index = 0;   // inode, or the file index
  uint64_t size = 0;    // bytes now
};
// Opens the file for reading in binary mode, so that its writer may still
// rename, replace or remove it (on Windows it is shared for deletion too).
// Null with errno set on failure.
FILE* PlatformOpenFollowed(const char* name);
// The open stream's file now. False with errno set when it cannot be told.
bool StreamFileIdentity(FILE* stream, FileIdentity* out);
// The file the name stands for now (a symbolic link followed). False with
// errno set: ENOENT when no file has the name.
bool NamedFileIdentity(const char* name, FileIdentity* out);
inline bool SameFile(const FileIdentity& a, const FileIdentity& b) { return a.volume == b.volume && a.index == b.index; }
// Puts the stream at the offset from the file's start (beyond 2 GiB too),
// its buffer dropped and its end-of-file mark cleared, so that the next read
// sees what was written since. Returns 0, or -1 with errno set.
int StreamSeekTo(FILE* stream, uint64_t offset);
// Sleeps the calling thread for about ms milliseconds; a quit signal may end
// the sleep early.
void SleepMilliseconds(uint32_t ms);
