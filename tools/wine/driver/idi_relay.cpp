// idirelay.sys: a stand-in for the adapter driver under Wine. It creates the
// IDI device (\Device\Orvel_IdiIoctl, \DosDevices\Orvel_IdiIoctl) and relays
// every DeviceIoControl with the IDI control code over TCP on 127.0.0.1 to a
// driver emulator (idisim --listen tcp:PORT), in the emulator's frames
// (platform/posix/idi_wire.h):
//
// - every open of the device is one TCP connection; the port is the DWORD
//   value "Port" under the service's registry key, read at each open;
// - a synchronous operation becomes a kind-1 frame with a copy of the output
//   buffer, and is completed from its reply;
// - a QueueRead becomes a kind-2 frame that asks for its start result: a
//   refusal completes the request with the status, a pending read stays
//   pending (cancellable) until its completion frame arrives;
// - the dispatch routine never waits for the emulator: a sender thread writes
//   the frames, a receiver thread completes the requests;
// - Wine sends no IRP_MJ_CLEANUP, so IRP_MJ_CLOSE ends the connection and
//   completes what is still pending.
//
// It runs inside Wine's winedevice.exe, which lets a driver import the
// user-mode ws2_32.dll: a Wine-only arrangement for tests, not a driver for
// Windows.
#include <ntddk.h>

#include "adapter/driver_channel.h"
#include "platform/posix/idi_wire.h"

// ---- The few ws2_32 entry points used ----
extern "C" {
typedef ULONG_PTR RelaySocket;
constexpr RelaySocket kNoSocket = ~static_cast<ULONG_PTR>(0);
__declspec(dllimport) int __stdcall WSAStartup(USHORT version, void* data);
__declspec(dllimport) RelaySocket __stdcall socket(int family, int type, int protocol);
__declspec(dllimport) int __stdcall connect(RelaySocket s, const void* address, int length);
__declspec(dllimport) int __stdcall send(RelaySocket s, const char* data, int length, int flags);
__declspec(dllimport) int __stdcall recv(RelaySocket s, char* data, int length, int flags);
__declspec(dllimport) int __stdcall shutdown(RelaySocket s, int how);
__declspec(dllimport) int __stdcall closesocket(RelaySocket s);
__declspec(dllimport) int __stdcall setsockopt(RelaySocket s, int level, int name, const char* value, int length);
}

namespace {

struct LoopbackAddress {  // struct sockaddr_in
  USHORT family;
  USHORT port;  // network byte order
  UCHAR address[4];
  UCHAR zero[8];
};

constexpr uint32_t kMaxLinks = 4;
constexpr uint32_t kSyncSlots = 64;               // synchronous requests in flight per link
constexpr uint32_t kRingBytes = 256 * 1024;       // frames not yet sent per link
constexpr uint32_t kWin32Aborted = 995;           // ERROR_OPERATION_ABORTED
constexpr uint32_t kWin32InvalidHandle = 6;       // ERROR_INVALID_HANDLE

// A request the emulator holds under a tag. irp is null once the request was
// cancelled; busy stays set until the emulator's final answer for the tag.
struct TagEntry {
  IRP* irp;
  bool busy;
  uint32_t tag;  // synchronous requests: the full sequence number
};

// The start result of a slot's first read, which the dispatch routine waits
// for (see OnDeviceControl).
struct StartWait {
  TagEntry* entry;  // the read waited for; null when none
  bool answered;
  uint32_t status;
};

struct Link {
  bool used;
  bool broken;   // the connection is gone: nothing more is sent or answered
  bool closing;  // IRP_MJ_CLOSE: the threads end
  RelaySocket socket;
  KSPIN_LOCK lock;  // everything of the link below
  TagEntry reads[kIndicationSlots];
  TagEntry syncs[kSyncSlots];
  uint32_t nextSync;
  uint32_t nextRead;
  uint32_t readsStarted;  // reads of this open so far
  StartWait start;
  KEVENT startAnswered, startSettled;
  uint8_t ring[kRingBytes];
  uint32_t ringStart, ringUsed;
  KEVENT sendWake;
  KEVENT senderDone, receiverDone;
};

Link links[kMaxLinks];
KSPIN_LOCK linksLock;
WCHAR serviceKeyText[512];
UNICODE_STRING serviceKey;
UNICODE_STRING deviceName, linkName;

struct Locked {
  explicit Locked(KSPIN_LOCK* lock) : lock_(lock), irql_(KeAcquireSpinLockRaiseToDpc(lock)) {}
  ~Locked() { KeReleaseSpinLock(lock_, irql_); }
  KSPIN_LOCK* lock_;
  KIRQL irql_;
};

// The emulator's statuses are system error codes; an NTSTATUS of the Win32
// facility carries one unchanged to the caller's GetLastError.
NTSTATUS StatusOf(uint32_t win32) {
  return win32 ? static_cast<NTSTATUS>(0xC0070000u | (win32 & 0xFFFFu)) : STATUS_SUCCESS;
}

void Complete(IRP* irp, NTSTATUS status, ULONG_PTR information) {
  irp->IoStatus.Status = status;
  irp->IoStatus.Information = information;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
}

// Takes the request of an entry for completion. Called with the link's lock
// held; null when there is none or its cancel routine already runs (that one
// completes it).
IRP* Claim(TagEntry& entry) {
  IRP* irp = entry.irp;
  if (!irp || !IoSetCancelRoutine(irp, nullptr)) return nullptr;
  entry.irp = nullptr;
  return irp;
}

Link* LinkOf(IRP* irp) {
  FILE_OBJECT* file = IoGetCurrentIrpStackLocation(irp)->FileObject;
  return file ? static_cast<Link*>(file->FsContext) : nullptr;
}

void OnCancel(DEVICE_OBJECT*, IRP* irp) {
  IoReleaseCancelSpinLock(irp->CancelIrql);
  Link* link = LinkOf(irp);
  bool found = false;
  if (link) {
    Locked hold(&link->lock);
    for (TagEntry& e : link->reads)
      if (e.irp == irp) e.irp = nullptr, found = true;
    for (TagEntry& e : link->syncs)
      if (e.irp == irp) e.irp = nullptr, found = true;
  }
  if (found) Complete(irp, STATUS_CANCELLED, 0);
}

// Completes every request of the link with the status (the connection ended).
void FailAll(Link* link, uint32_t win32) {
  for (;;) {
    IRP* irp = nullptr;
    {
      Locked hold(&link->lock);
      for (TagEntry& e : link->reads)
        if (!irp && (irp = Claim(e))) e.busy = false;
      for (TagEntry& e : link->syncs)
        if (!irp && (irp = Claim(e))) e.busy = false;
    }
    if (!irp) return;
    Complete(irp, StatusOf(win32), 0);
  }
}

void RingPut(Link* link, const uint8_t* data, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) link->ring[(link->ringStart + link->ringUsed + i) % kRingBytes] = data[i];
  link->ringUsed += n;
}

bool SendAll(RelaySocket s, const uint8_t* data, uint32_t n) {
  while (n > 0) {
    int sent = send(s, reinterpret_cast<const char*>(data), static_cast<int>(n), 0);
    if (sent <= 0) return false;
    data += sent;
    n -= static_cast<uint32_t>(sent);
  }
  return true;
}

bool ReceiveAll(RelaySocket s, uint8_t* data, uint32_t n) {
  while (n > 0) {
    int got = recv(s, reinterpret_cast<char*>(data), static_cast<int>(n), 0);
    if (got <= 0) return false;
    data += got;
    n -= static_cast<uint32_t>(got);
  }
  return true;
}

void MarkBroken(Link* link) {
  {
    Locked hold(&link->lock);
    link->broken = true;
    link->ringUsed = 0;
  }
  KeSetEvent(&link->startAnswered, IO_NO_INCREMENT, FALSE);  // a waiting start gives up
  FailAll(link, kWin32Aborted);
}

uint8_t senderChunks[kMaxLinks][64 * 1024];

// Writes the frames of the ring, in the order the requests came.
void SenderThread(void* context) {
  Link* link = static_cast<Link*>(context);
  uint8_t* chunk = senderChunks[link - links];
  for (;;) {
    KeWaitForSingleObject(&link->sendWake, Executive, KernelMode, FALSE, nullptr);
    for (;;) {
      uint32_t n = 0;
      bool stop;
      {
        Locked hold(&link->lock);
        stop = link->closing;
        while (!stop && n < sizeof senderChunks[0] && link->ringUsed > 0) {
          chunk[n++] = link->ring[link->ringStart];
          link->ringStart = (link->ringStart + 1) % kRingBytes;
          --link->ringUsed;
        }
      }
      if (stop) {
        KeSetEvent(&link->senderDone, IO_NO_INCREMENT, FALSE);
        PsTerminateSystemThread(STATUS_SUCCESS);
        return;
      }
      if (n == 0) break;
      if (!SendAll(link->socket, chunk, n)) MarkBroken(link);
    }
  }
}

uint8_t receiverData[kMaxLinks][kWireMaxData];

// Reads the emulator's answers and completes the requests they end.
void ReceiverThread(void* context) {
  Link* link = static_cast<Link*>(context);
  uint8_t* data = receiverData[link - links];
  for (;;) {
    uint8_t head[kWireAnswerHeaderSize];
    if (!ReceiveAll(link->socket, head, sizeof head)) break;
    WireAnswerHeader answer;
    WireDecodeAnswer(MakeByteView(head, sizeof head), &answer);
    if (answer.count > kWireMaxData || !ReceiveAll(link->socket, data, answer.count)) break;

    IRP* irp = nullptr;
    bool final = true;
    bool awaited = false;
    {
      Locked hold(&link->lock);
      TagEntry* entry = nullptr;
      if (answer.kind == kWireReply) {
        TagEntry& e = link->syncs[answer.tag % kSyncSlots];
        if (e.busy && e.tag == answer.tag) entry = &e;
      } else if ((answer.kind == kWireReadStatus || answer.kind == kWireCompletion) &&
                 answer.tag < kIndicationSlots) {
        entry = &link->reads[answer.tag];
        // A read that the emulator took stays pending.
        final = !(answer.kind == kWireReadStatus && answer.status == static_cast<uint32_t>(kStatusPending));
      }
      if (entry && answer.kind == kWireReadStatus && link->start.entry == entry) {
        // The dispatch routine waits for this: it completes or keeps the read.
        link->start.answered = true;
        link->start.status = answer.status;
        entry = nullptr;
        awaited = true;
      }
      if (entry && final) {
        irp = Claim(*entry);
        entry->busy = false;
      }
    }
    if (awaited) {
      // No later frame may complete the read before the dispatch routine has
      // made it pending.
      KeSetEvent(&link->startAnswered, IO_NO_INCREMENT, FALSE);
      KeWaitForSingleObject(&link->startSettled, Executive, KernelMode, FALSE, nullptr);
      continue;
    }
    if (!irp) continue;
    uint32_t count = 0;
    if (answer.kind != kWireReadStatus && irp->MdlAddress) {
      ULONG capacity = IoGetCurrentIrpStackLocation(irp)->Parameters.DeviceIoControl.OutputBufferLength;
      void* out = MmGetSystemAddressForMdlSafe(irp->MdlAddress, NormalPagePriority);
      count = answer.count < capacity ? answer.count : capacity;
      if (out && count) memcpy(out, data, count);
    }
    Complete(irp, StatusOf(answer.status), count);
  }
  MarkBroken(link);
  KeSetEvent(&link->receiverDone, IO_NO_INCREMENT, FALSE);
  PsTerminateSystemThread(STATUS_SUCCESS);
}

// The port under the service's key, 0 when none is set.
USHORT ConfiguredPort() {
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &serviceKey, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, nullptr, nullptr);
  HANDLE key;
  if (!NT_SUCCESS(ZwOpenKey(&key, KEY_READ, &attributes))) return 0;
  UNICODE_STRING name;
  RtlInitUnicodeString(&name, L"Port");
  union {
    KEY_VALUE_PARTIAL_INFORMATION info;
    UCHAR bytes[64];
  } value;
  ULONG length = 0;
  NTSTATUS status = ZwQueryValueKey(key, &name, KeyValuePartialInformation, &value, sizeof value, &length);
  ZwClose(key);
  if (!NT_SUCCESS(status) || value.info.Type != REG_DWORD || value.info.DataLength != 4) return 0;
  ULONG port;
  memcpy(&port, value.info.Data, 4);
  return port > 0 && port < 65536 ? static_cast<USHORT>(port) : 0;
}

RelaySocket ConnectEmulator() {
  USHORT port = ConfiguredPort();
  if (!port) return kNoSocket;
  RelaySocket s = socket(2 /* AF_INET */, 1 /* SOCK_STREAM */, 6 /* IPPROTO_TCP */);
  if (s == kNoSocket) return kNoSocket;
  LoopbackAddress address = {};
  address.family = 2;
  address.port = static_cast<USHORT>((port >> 8) | (port << 8));
  address.address[0] = 127;
  address.address[3] = 1;
  if (connect(s, &address, sizeof address) != 0) {
    closesocket(s);
    return kNoSocket;
  }
  int on = 1;
  setsockopt(s, 6 /* IPPROTO_TCP */, 1 /* TCP_NODELAY */, reinterpret_cast<const char*>(&on), sizeof on);
  return s;
}

bool StartThread(void (*routine)(void*), Link* link) {
  HANDLE thread;
  if (!NT_SUCCESS(PsCreateSystemThread(&thread, THREAD_ALL_ACCESS, nullptr, nullptr, nullptr, routine, link)))
    return false;
  ZwClose(thread);
  return true;
}

NTSTATUS OnCreate(DEVICE_OBJECT*, IRP* irp) {
  Link* link = nullptr;
  {
    Locked hold(&linksLock);
    for (Link& l : links)
      if (!link && !l.used) link = &l, l.used = true;
  }
  if (!link) {
    Complete(irp, STATUS_TOO_MANY_OPENED_FILES, 0);
    return STATUS_TOO_MANY_OPENED_FILES;
  }
  RelaySocket s = ConnectEmulator();
  if (s == kNoSocket) {
    link->used = false;
    Complete(irp, STATUS_NO_SUCH_DEVICE, 0);
    return STATUS_NO_SUCH_DEVICE;
  }
  memset(link->reads, 0, sizeof link->reads);
  memset(link->syncs, 0, sizeof link->syncs);
  link->broken = link->closing = false;
  link->socket = s;
  link->nextSync = link->nextRead = link->readsStarted = 0;
  link->start = StartWait{};
  KeInitializeEvent(&link->startAnswered, SynchronizationEvent, FALSE);
  KeInitializeEvent(&link->startSettled, SynchronizationEvent, FALSE);
  link->ringStart = link->ringUsed = 0;
  KeInitializeSpinLock(&link->lock);
  KeInitializeEvent(&link->sendWake, SynchronizationEvent, FALSE);
  KeInitializeEvent(&link->senderDone, NotificationEvent, FALSE);
  KeInitializeEvent(&link->receiverDone, NotificationEvent, FALSE);
  IoGetCurrentIrpStackLocation(irp)->FileObject->FsContext = link;
  if (!StartThread(SenderThread, link)) {
    closesocket(s);
    link->used = false;
    Complete(irp, STATUS_INSUFFICIENT_RESOURCES, 0);
    return STATUS_INSUFFICIENT_RESOURCES;
  }
  if (!StartThread(ReceiverThread, link)) {
    {
      Locked hold(&link->lock);
      link->closing = true;
    }
    KeSetEvent(&link->sendWake, IO_NO_INCREMENT, FALSE);
    KeWaitForSingleObject(&link->senderDone, Executive, KernelMode, FALSE, nullptr);
    closesocket(s);
    link->used = false;
    Complete(irp, STATUS_INSUFFICIENT_RESOURCES, 0);
    return STATUS_INSUFFICIENT_RESOURCES;
  }
  Complete(irp, STATUS_SUCCESS, 0);
  return STATUS_SUCCESS;
}

NTSTATUS OnClose(DEVICE_OBJECT*, IRP* irp) {
  Link* link = LinkOf(irp);
  if (link) {
    {
      Locked hold(&link->lock);
      link->closing = true;
      link->broken = true;
    }
    shutdown(link->socket, 2 /* SD_BOTH */);
    KeSetEvent(&link->sendWake, IO_NO_INCREMENT, FALSE);
    KeWaitForSingleObject(&link->senderDone, Executive, KernelMode, FALSE, nullptr);
    KeWaitForSingleObject(&link->receiverDone, Executive, KernelMode, FALSE, nullptr);
    closesocket(link->socket);
    FailAll(link, kWin32Aborted);
    IoGetCurrentIrpStackLocation(irp)->FileObject->FsContext = nullptr;
    Locked hold(&linksLock);
    link->used = false;
  }
  Complete(irp, STATUS_SUCCESS, 0);
  return STATUS_SUCCESS;
}

NTSTATUS OnCleanup(DEVICE_OBJECT*, IRP* irp) {
  Complete(irp, STATUS_SUCCESS, 0);
  return STATUS_SUCCESS;
}

NTSTATUS Refuse(IRP* irp, NTSTATUS status) {
  Complete(irp, status, 0);
  return status;
}

// Makes the request pending and cancellable. Called with the link's lock
// held; false when it was cancelled already (the caller completes it).
bool MakePending(TagEntry* entry, IRP* irp) {
  IoMarkIrpPending(irp);
  (void)IoSetCancelRoutine(irp, OnCancel);
  if (irp->Cancel && IoSetCancelRoutine(irp, nullptr)) {
    // The frame goes out all the same; its answer frees the tag.
    entry->irp = nullptr;
    return false;
  }
  return true;
}

// Gives the request its tag and puts its frame in the ring. A request whose
// start result is awaited becomes the link's StartWait; any other is made
// pending at once. Returns STATUS_PENDING, or the status to refuse it with.
NTSTATUS Enqueue(Link* link, IRP* irp, WireRequestHeader& header, const uint8_t* output, TagEntry** queued) {
  bool cancelled = false;
  {
    Locked hold(&link->lock);
    if (link->broken) return StatusOf(kWin32InvalidHandle);
    if (link->ringUsed + kWireRequestHeaderSize + header.dataLength > kRingBytes) return STATUS_INSUFFICIENT_RESOURCES;
    TagEntry* entry = nullptr;
    if (header.kind == kWireRead) {
      for (uint32_t i = 0; i < kIndicationSlots && !entry; ++i) {
        uint32_t tag = (link->nextRead + i) % kIndicationSlots;
        if (!link->reads[tag].busy && !link->reads[tag].irp) {
          entry = &link->reads[tag];
          header.tag = tag;
          link->nextRead = tag + 1;
        }
      }
    } else {
      TagEntry& e = link->syncs[link->nextSync % kSyncSlots];
      if (!e.busy && !e.irp) {
        entry = &e;
        header.tag = link->nextSync++;
      }
    }
    if (!entry) return STATUS_INSUFFICIENT_RESOURCES;
    entry->irp = irp;
    entry->busy = true;
    entry->tag = header.tag;
    uint8_t head[kWireRequestHeaderSize];
    WireEncodeRequest(header, head);
    RingPut(link, head, sizeof head);
    if (header.dataLength) RingPut(link, output, header.dataLength);
    *queued = entry;
    if (header.flags & kWireWantStatus) {
      link->start = StartWait{entry, false, 0};
      KeClearEvent(&link->startAnswered);
    } else {
      cancelled = !MakePending(entry, irp);
    }
  }
  if (cancelled) Complete(irp, STATUS_CANCELLED, 0);
  return STATUS_PENDING;
}

// Waits for the start result of a slot's first read, as DeviceIoControl
// reports it on Windows: a refused read fails at once, an accepted one is
// pending. Returns what the dispatch routine returns.
NTSTATUS AwaitStart(Link* link, TagEntry* entry, IRP* irp) {
  LARGE_INTEGER timeout;
  timeout.QuadPart = -10LL * 1000 * 10000;  // 10 s, relative
  KeWaitForSingleObject(&link->startAnswered, Executive, KernelMode, FALSE, &timeout);
  bool answered, refused, cancelled = false;
  uint32_t status;
  {
    Locked hold(&link->lock);
    answered = link->start.answered;
    status = answered ? link->start.status : kWin32Aborted;
    link->start = StartWait{};
    // Without an answer the read goes on as pending unless the link is gone.
    refused = answered ? status != static_cast<uint32_t>(kStatusPending) : link->broken;
    if (refused) {
      entry->irp = nullptr;
      if (answered || link->broken) entry->busy = false;
    } else {
      cancelled = !MakePending(entry, irp);
    }
  }
  if (answered) KeSetEvent(&link->startSettled, IO_NO_INCREMENT, FALSE);
  if (refused) {
    if (!status) status = 31;  // ERROR_GEN_FAILURE: a start result is never a success
    Complete(irp, StatusOf(status), 0);
    return StatusOf(status);
  }
  if (cancelled) Complete(irp, STATUS_CANCELLED, 0);
  return STATUS_PENDING;
}

NTSTATUS OnDeviceControl(DEVICE_OBJECT*, IRP* irp) {
  IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
  Link* link = LinkOf(irp);
  if (!link) return Refuse(irp, StatusOf(kWin32InvalidHandle));
  if (stack->Parameters.DeviceIoControl.IoControlCode != kIdiControlCode) return Refuse(irp, STATUS_INVALID_DEVICE_REQUEST);

  WireRequestHeader header;
  uint32_t inputLength = stack->Parameters.DeviceIoControl.InputBufferLength;
  ByteView input = MakeByteView(irp->AssociatedIrp.SystemBuffer, inputLength < 16 ? inputLength : 16);
  CopyBytes(input, 0, header.control, input.size);
  uint32_t outputLength = stack->Parameters.DeviceIoControl.OutputBufferLength;
  if (outputLength > kWireMaxData) return Refuse(irp, STATUS_INVALID_PARAMETER);
  const uint8_t* output = nullptr;
  if (outputLength) {
    if (!irp->MdlAddress) return Refuse(irp, STATUS_INVALID_PARAMETER);
    output = static_cast<const uint8_t*>(MmGetSystemAddressForMdlSafe(irp->MdlAddress, NormalPagePriority));
    if (!output) return Refuse(irp, STATUS_INSUFFICIENT_RESOURCES);
  }
  bool read = U32LEOr(input, 0) == kOpQueueRead;
  header.kind = read ? kWireRead : kWireRequest;
  // The first read of each of the caller's slots asks for its start result;
  // later reads re-queue a slot and learn of a refusal at completion.
  bool awaitStart = false;
  if (read) {
    Locked hold(&link->lock);
    awaitStart = link->readsStarted < kIndicationSlots;
    if (awaitStart) ++link->readsStarted;
  }
  header.flags = awaitStart ? kWireWantStatus : 0;
  header.outputLength = outputLength;
  header.dataLength = read ? 0 : outputLength;

  TagEntry* entry = nullptr;
  NTSTATUS status = Enqueue(link, irp, header, output, &entry);
  if (status != STATUS_PENDING) return Refuse(irp, status);
  KeSetEvent(&link->sendWake, IO_NO_INCREMENT, FALSE);
  return awaitStart ? AwaitStart(link, entry, irp) : STATUS_PENDING;
}

NTSTATUS DispatchOther(DEVICE_OBJECT*, IRP* irp) { return Refuse(irp, STATUS_INVALID_DEVICE_REQUEST); }

void OnUnload(DRIVER_OBJECT* driver) {
  IoDeleteSymbolicLink(&linkName);
  if (driver->DeviceObject) IoDeleteDevice(driver->DeviceObject);
}

}  // namespace

extern "C" NTSTATUS DriverEntry(DRIVER_OBJECT* driver, UNICODE_STRING* registryPath) {
  uint32_t length = registryPath->Length / sizeof(WCHAR);
  if (length >= sizeof serviceKeyText / sizeof(WCHAR)) return STATUS_NAME_TOO_LONG;
  memcpy(serviceKeyText, registryPath->Buffer, length * sizeof(WCHAR));
  serviceKeyText[length] = 0;
  RtlInitUnicodeString(&serviceKey, serviceKeyText);
  KeInitializeSpinLock(&linksLock);

  uint8_t wsaData[1024];
  if (WSAStartup(0x0202, wsaData) != 0) return STATUS_UNSUCCESSFUL;

  RtlInitUnicodeString(&deviceName, L"\\Device\\Orvel_IdiIoctl");
  RtlInitUnicodeString(&linkName, L"\\DosDevices\\Orvel_IdiIoctl");
  DEVICE_OBJECT* device = nullptr;
  NTSTATUS status = IoCreateDevice(driver, 0, &deviceName, 0x8001, 0, FALSE, &device);
  if (!NT_SUCCESS(status)) return status;
  device->Flags |= DO_DIRECT_IO;
  status = IoCreateSymbolicLink(&linkName, &deviceName);
  if (!NT_SUCCESS(status)) {
    IoDeleteDevice(device);
    return status;
  }
  for (int i = 0; i <= IRP_MJ_MAXIMUM_FUNCTION; ++i) driver->MajorFunction[i] = DispatchOther;
  driver->MajorFunction[IRP_MJ_CREATE] = OnCreate;
  driver->MajorFunction[IRP_MJ_CLOSE] = OnClose;
  driver->MajorFunction[IRP_MJ_CLEANUP] = OnCleanup;
  driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = OnDeviceControl;
  driver->DriverUnload = OnUnload;
  device->Flags &= ~DO_DEVICE_INITIALIZING;
  return STATUS_SUCCESS;
}
