// The driver transport on POSIX systems: the IDI device is a Unix-domain
// socket served by the driver stand-in (idisim). Every operation is a frame on
// the socket (platform/posix/idi_wire.h).
//
// Two threads use the socket: the main thread (and the indication handler)
// with synchronous requests, and the MessageThread waiting for reads. Whoever
// waits for an answer reads the socket for everyone: it takes the reader's
// place when it is free, reads one frame, puts it where it belongs (the reply
// buffer of the synchronous request, or the slot of a read) and wakes the
// others.
#include <errno.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/driver_transport.h"
#include "platform/posix/idi_wire.h"

namespace {

enum SlotState : uint8_t {
  kSlotIdle,          // no read queued
  kSlotStarting,      // queued, its start result awaited
  kSlotPending,       // queued, its completion awaited
  kSlotDone,          // completed; status and count are set
};

struct ReadSlot {
  uint8_t* buffer = nullptr;
  uint32_t capacity = 0;
  SlotState state = kSlotIdle;
  bool started = false;  // queued at least once: later reads want no start result
  int status = 0;
  uint32_t count = 0;
  // Bytes of the buffer from 0 on that may be other than zero; the rest is
  // zero. Unknown (the whole capacity) until the slot's first completion.
  uint32_t dirty = 0;
};

std::mutex stateMutex;  // everything below
std::condition_variable stateChanged;
int deviceFd = -1;
bool deviceClosed = true;  // closed by VxD_Close, or the connection is gone
bool closeDeferred = false;
bool readerBusy = false;

uint32_t syncSequence = 0;
bool syncWaiting = false;
bool syncDone = false;
int syncStatus = 0;
uint32_t syncCount = 0;
uint8_t* syncOutput = nullptr;
uint32_t syncCapacity = 0;

ReadSlot slots[kIndicationSlots];

std::mutex sendMutex;      // one frame written at a time
std::mutex requestMutex;   // one synchronous request at a time

// Bytes received and not yet taken; only the reader touches them.
uint8_t received[65536];
uint32_t receivedStart = 0, receivedEnd = 0;

// Re-queued reads not sent yet (under sendMutex). Under a burst every slot is
// queued again right after its indication; their frames go out together, in
// order, before the next frame of any kind, before anyone waits on the socket
// with nothing received, and when this many have gathered. The driver sees
// them a little later, never out of order.
constexpr uint32_t kHeldReadsMax = 16;
uint8_t heldReads[kHeldReadsMax * kWireRequestHeaderSize];
uint32_t heldReadCount = 0;

// The largest output buffer of a synchronous request (a request block).
constexpr uint32_t kStagedOutputMax = 4096;

bool SendAll(int fd, const uint8_t* data, uint32_t length) {
  while (length > 0) {
    ssize_t sent = send(fd, data, length, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += sent;
    length -= static_cast<uint32_t>(sent);
  }
  return true;
}

// Sends the held reads. Called with sendMutex held.
bool SendHeldReads(int fd) {
  uint32_t bytes = heldReadCount * kWireRequestHeaderSize;
  heldReadCount = 0;
  return bytes == 0 || SendAll(fd, heldReads, bytes);
}

// hold: a re-queued read that may wait for the next frame or wait (see heldReads).
bool SendFrame(const WireRequestHeader& header, const void* data, bool hold = false) {
  uint8_t head[kWireRequestHeaderSize];
  WireEncodeRequest(header, head);
  std::lock_guard<std::mutex> sending(sendMutex);
  int fd;
  {
    std::lock_guard<std::mutex> state(stateMutex);
    if (deviceClosed) {
      heldReadCount = 0;
      return false;
    }
    fd = deviceFd;
  }
  if (hold) {
    std::memcpy(heldReads + heldReadCount * kWireRequestHeaderSize, head, sizeof head);
    return ++heldReadCount < kHeldReadsMax || SendHeldReads(fd);
  }
  if (!SendHeldReads(fd)) return false;
  if (!SendAll(fd, head, sizeof head)) return false;
  return header.dataLength == 0 || SendAll(fd, static_cast<const uint8_t*>(data), header.dataLength);
}

// Before a wait on the socket with nothing received: the driver must know of
// every queued read first. A failed send shows as the connection's end on
// the next receive.
void FlushHeldReads(int fd) {
  std::lock_guard<std::mutex> sending(sendMutex);
  SendHeldReads(fd);
}

// Takes n received bytes into out (null: dropped). False when the connection ended.
bool Receive(int fd, uint8_t* out, uint32_t n) {
  while (n > 0) {
    if (receivedStart == receivedEnd) {
      ssize_t got = recv(fd, received, sizeof received, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      receivedStart = 0;
      receivedEnd = static_cast<uint32_t>(got);
    }
    uint32_t take = receivedEnd - receivedStart;
    if (take > n) take = n;
    if (out) {
      std::memcpy(out, received + receivedStart, take);
      out += take;
    }
    receivedStart += take;
    n -= take;
  }
  return true;
}

// Everything that waits fails once the connection is gone. Called with stateMutex held.
void MarkConnectionLost() {
  deviceClosed = true;
  if (syncWaiting && !syncDone) {
    syncDone = true;
    syncStatus = kStatusAborted;
    syncCount = 0;
  }
  for (ReadSlot& slot : slots) {
    if (slot.state == kSlotStarting || slot.state == kSlotPending) {
      slot.state = kSlotDone;
      slot.status = kStatusAborted;
      slot.count = 0;
    }
  }
}

// The reader's work: one frame from the driver. Called without stateMutex.
bool ReadOneFrame(int fd) {
  uint8_t head[kWireAnswerHeaderSize];
  if (!Receive(fd, head, sizeof head)) return false;
  WireAnswerHeader answer;
  WireDecodeAnswer(MakeByteView(head, sizeof head), &answer);

  uint8_t* target = nullptr;
  uint32_t capacity = 0;
  uint32_t stale = 0;  // of a slot: how far an earlier completion may have left bytes
  bool matched = false;
  {
    std::lock_guard<std::mutex> hold(stateMutex);
    if (answer.kind == kWireReply && syncWaiting && !syncDone && answer.tag == syncSequence) {
      matched = true;
      target = syncOutput;
      capacity = syncCapacity;
    } else if (answer.kind == kWireCompletion && answer.tag < kIndicationSlots &&
               slots[answer.tag].state == kSlotPending) {
      matched = true;
      ReadSlot& slot = slots[answer.tag];
      target = slot.buffer;
      capacity = slot.capacity;
      stale = slot.dirty < capacity ? slot.dirty : capacity;
      // Counted before the bytes arrive, so that a frame cut short still
      // leaves the record right.
      uint32_t incoming = answer.count < capacity ? answer.count : capacity;
      if (incoming > slot.dirty) slot.dirty = incoming;
    }
  }
  if (!target) capacity = 0;
  // The waiting owner of the target stays in its wait until this frame is
  // complete, so the buffer cannot go away meanwhile.
  uint32_t kept = answer.count < capacity ? answer.count : capacity;
  if (!Receive(fd, target, kept)) return false;
  if (answer.count > kept && !Receive(fd, nullptr, answer.count - kept)) return false;

  std::lock_guard<std::mutex> hold(stateMutex);
  if (answer.kind == kWireReply && matched) {
    syncDone = true;
    syncStatus = static_cast<int>(answer.status);
    syncCount = kept;
  } else if (answer.kind == kWireCompletion && matched) {
    ReadSlot& slot = slots[answer.tag];
    // The slot holds exactly what the driver delivered, zeros after it. Only
    // what an earlier completion left beyond it needs clearing: under a burst
    // of short entries that is a few bytes, not the whole slot.
    if (kept < stale) std::memset(slot.buffer + kept, 0, stale - kept);
    slot.dirty = kept;
    slot.state = kSlotDone;
    slot.status = static_cast<int>(answer.status);
    slot.count = kept;
  } else if (answer.kind == kWireReadStatus && answer.tag < kIndicationSlots &&
             slots[answer.tag].state == kSlotStarting) {
    ReadSlot& slot = slots[answer.tag];
    if (answer.status == static_cast<uint32_t>(kStatusPending)) {
      slot.state = kSlotPending;
    } else {
      slot.state = kSlotDone;
      slot.status = static_cast<int>(answer.status ? answer.status : static_cast<uint32_t>(kStatusGenFailure));
      slot.count = 0;
    }
  }
  return true;
}

// Waits until ready() holds, reading the socket while nobody else does.
template <typename Ready>
void WaitFor(std::unique_lock<std::mutex>& hold, Ready ready) {
  while (!ready()) {
    if (deviceClosed && !readerBusy) return;
    if (readerBusy) {
      stateChanged.wait(hold);
      continue;
    }
    readerBusy = true;
    int fd = deviceFd;
    hold.unlock();
    if (receivedStart == receivedEnd) FlushHeldReads(fd);
    bool ok = ReadOneFrame(fd);
    hold.lock();
    readerBusy = false;
    if (!ok) MarkConnectionLost();
    if (closeDeferred) {
      close(deviceFd);
      deviceFd = -1;
      closeDeferred = false;
    }
    stateChanged.notify_all();
  }
  // After a close, a reader may still be filling the waiter's buffer.
  while (deviceClosed && readerBusy) stateChanged.wait(hold);
}

int SocketOpen(const char* path) {
  char socketPath[sizeof(sockaddr_un{}.sun_path)];
  if (!WireDevicePath(path, socketPath, sizeof socketPath)) return 1;
  if (!DevicePathIsSocket(socketPath)) return 1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 1;
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath, strlen(socketPath) + 1);
  int status;
  do {
    status = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  } while (status < 0 && errno == EINTR);
  if (status < 0 || !DevicePeerIsTrusted(fd, socketPath)) {
    close(fd);
    return 1;
  }
  std::lock_guard<std::mutex> hold(stateMutex);
  deviceFd = fd;
  deviceClosed = false;
  closeDeferred = false;
  receivedStart = receivedEnd = 0;
  for (ReadSlot& slot : slots) slot = ReadSlot{};
  return 0;
}

int SocketClose() {
  std::lock_guard<std::mutex> hold(stateMutex);
  if (deviceFd < 0) return 0;
  MarkConnectionLost();
  // Wakes a reader blocked in recv; the descriptor itself is closed once no
  // reader uses it.
  shutdown(deviceFd, SHUT_RDWR);
  if (readerBusy) {
    closeDeferred = true;
  } else {
    close(deviceFd);
    deviceFd = -1;
  }
  stateChanged.notify_all();
  return 0;
}

int SocketExchange(const IoctlControlBlock& block, void* output, uint32_t outputLength, uint32_t* byteCount) {
  errno = 0;  // the calling thread's last error
  *byteCount = 0;
  std::lock_guard<std::mutex> serial(requestMutex);
  WireRequestHeader header;
  header.kind = kWireRequest;
  EncodeControlBlock(block, header.control);
  header.outputLength = outputLength;
  header.dataLength = output ? outputLength : 0;
  // The frame carries a copy of the output buffer: once the driver has the
  // frame its reply may be written into the buffer by the reading thread, and
  // that must never overlap the send reading the same bytes.
  static uint8_t staged[kStagedOutputMax];
  if (header.dataLength > sizeof staged) return kStatusGenFailure;
  if (header.dataLength) std::memcpy(staged, output, header.dataLength);
  {
    std::lock_guard<std::mutex> hold(stateMutex);
    if (deviceClosed) return kStatusInvalidHandle;
    header.tag = ++syncSequence;
    syncWaiting = true;
    syncDone = false;
    syncOutput = static_cast<uint8_t*>(output);
    syncCapacity = output ? outputLength : 0;
  }
  if (!SendFrame(header, staged)) {
    std::lock_guard<std::mutex> hold(stateMutex);
    syncWaiting = false;
    return kStatusInvalidHandle;
  }
  std::unique_lock<std::mutex> hold(stateMutex);
  WaitFor(hold, [] { return syncDone; });
  syncWaiting = false;
  if (!syncDone) return kStatusAborted;
  *byteCount = syncCount;
  return syncStatus;
}

int SocketStartRead(uint32_t slotNumber, const IoctlControlBlock& block, void* output, uint32_t outputLength) {
  errno = 0;
  if (slotNumber >= kIndicationSlots) return kStatusGenFailure;
  ReadSlot& slot = slots[slotNumber];
  WireRequestHeader header;
  header.kind = kWireRead;
  header.tag = slotNumber;
  EncodeControlBlock(block, header.control);
  header.outputLength = outputLength;
  bool wantStatus;
  {
    std::lock_guard<std::mutex> hold(stateMutex);
    if (deviceClosed) return kStatusInvalidHandle;
    wantStatus = !slot.started;
    slot.started = true;
    if (slot.buffer != output || slot.capacity != outputLength) slot.dirty = outputLength;
    slot.buffer = static_cast<uint8_t*>(output);
    slot.capacity = outputLength;
    slot.state = wantStatus ? kSlotStarting : kSlotPending;
  }
  header.flags = wantStatus ? kWireWantStatus : 0;
  if (!SendFrame(header, nullptr, !wantStatus)) {
    std::lock_guard<std::mutex> hold(stateMutex);
    slot.state = kSlotIdle;
    return kStatusInvalidHandle;
  }
  // A re-queued read is pending as soon as it is sent; should the driver
  // refuse it, its completion carries the failure.
  if (!wantStatus) return kStatusPending;
  std::unique_lock<std::mutex> hold(stateMutex);
  WaitFor(hold, [&slot] { return slot.state != kSlotStarting; });
  if (slot.state == kSlotPending) return kStatusPending;
  slot.state = kSlotIdle;
  return slot.status ? slot.status : kStatusAborted;
}

int SocketWaitRead(uint32_t slotNumber, uint32_t* byteCount) {
  *byteCount = 0;
  if (slotNumber >= kIndicationSlots) return kStatusGenFailure;
  ReadSlot& slot = slots[slotNumber];
  std::unique_lock<std::mutex> hold(stateMutex);
  if (slot.state == kSlotIdle) return kStatusInvalidHandle;
  WaitFor(hold, [&slot] { return slot.state == kSlotDone; });
  if (slot.state != kSlotDone) return kStatusAborted;
  slot.state = kSlotIdle;
  *byteCount = slot.count;
  return slot.status;
}

// Every completion the driver sent before the reply to a request has been
// read by the time that reply was taken: the socket keeps the order. As an
// overlapped read, a slot counts as completed until it is queued again: the
// MessageThread may have taken it from its wait without having said so yet.
bool SocketReadCompleted(uint32_t slotNumber) {
  if (slotNumber >= kIndicationSlots) return false;
  std::lock_guard<std::mutex> hold(stateMutex);
  SlotState state = slots[slotNumber].state;
  return state != kSlotStarting && state != kSlotPending;
}

const DriverTransport socketTransport = {SocketOpen,      SocketClose,    SocketExchange,
                                         SocketStartRead, SocketWaitRead, SocketReadCompleted};

}  // namespace

const DriverTransport* PlatformDriverTransport() { return &socketTransport; }
