/*
 * Finds the adapters the driver reports, settles which of them to use and gets the indication
 * reads going. IDI_Init drives it: ReadAdapterList fills adapterList, the requested number or the
 * prompt's answer picks rows from it, and their handles go to selectedAdapters. Only then are the
 * reads queued and the MessageThread started.
 */
#include "adapter/adapter_selection.h"

#include <cstdio>
#include <cstring>

#include "adapter/driver_channel.h"
#include "adapter/indication_queue.h"
#include "common/byte_view.h"
#include "common/name_table.h"
#include "platform/platform.h"

SelectedAdaptersTable selectedAdapters;
AdapterList adapterList;

namespace {
int (*promptReader)() = ConsoleReadChar;

constexpr const char* kTypeNames[] = {"-", "Tessel", "Tessel-P", "Nerra Client", "Nerra Server", "-"};

[[noreturn]] void Fail(const char* message) {
  fputs(message, stdout);
  ExitProgram(1);
}

bool HasManagement(const AdapterDescriptor& d) { return AdapterHasManagement(d); }

// Unpacks 8-byte little-endian records, so record 1 has its flags at offset 10 and its handle at
// 12. The count must already be limited to kMaxAdapters. Clearing each name keeps text of an
// earlier list from showing.
void ReadDescriptors(const uint8_t* raw, uint32_t count) {
  ByteView view = MakeByteView(raw, kMaxAdapters * kDescriptorBytes);
  adapterList.count = count;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = i * kDescriptorBytes;
    AdapterDescriptor& d = adapterList.descriptor[i];
    d.type = U8Or(view, at);
    d.channels = U8Or(view, at + 1);
    d.flags = U16LEOr(view, at + 2);
    d.handle = U32LEOr(view, at + 4);
    adapterList.name[i][0] = 0;
  }
}

// The name buffer keeps whatever it held when the driver fails the call.
void FetchName(uint32_t index) {
  char raw[kAdapterNameBytes] = {};
  IDI_GetAdapterName(adapterList.descriptor[index].handle, raw);
  ByteView view = MakeByteView(raw, sizeof raw);
  uint32_t length = TextLengthAt(view, 0, kAdapterNameBytes);
  CopyBytes(view, 0, adapterList.name[index], length);
  // The destination is one byte longer than the raw buffer, so a name that fills all 32 bytes
  // still has room for its terminator.
  adapterList.name[index][length] = 0;
}

void ListAdapters() {
  for (uint32_t i = 0; i < adapterList.count; ++i) {
    const AdapterDescriptor& d = adapterList.descriptor[i];
    // Type 0 is left out of the listing only; IDI_Init still counts and selects such an adapter if
    // it has the management flag.
    if (d.type == 0 || !HasManagement(d)) continue;
    printf("  Adapter %d, %d Channels, Type %s %s\n", static_cast<int>(d.handle), d.channels, AdapterTypeName(d.type),
           adapterList.name[i]);
  }
}

// Reads the answer to the selection prompt: decimal digits, ended by the
// first other character (consumed, nothing after it is read). Returns true
// when that character is 'a'.
bool AskForAdapter(uint16_t* value) {
  fputs("\nPlease, select adapter (enter 'a' for all): ", stdout);
  fflush(stdout);
  uint16_t number = 0;
  for (;;) {
    int c = promptReader();
    // A quit request at the prompt ends the program as q would; no session
    // exists yet.
    if (ConsoleQuitPending()) ExitProgram(0);
    if (c >= '0' && c <= '9') {
      // "12" and Enter gives 1, then 12. Enter alone, or the end of the input, leaves 0, which
      // IDI_Init reports as not found.
      number = static_cast<uint16_t>(number * 10 + (c - '0'));
      continue;
    }
    *value = number;
    return c == 'a';
  }
}
}  // namespace

const char* AdapterTypeName(uint8_t type) { return NameAt(kTypeNames, type, "virtual"); }

void SetAdapterPromptReader(int (*reader)()) { promptReader = reader ? reader : ConsoleReadChar; }

const char* ReadAdapterList() {
  // Emptied first, so a failure below leaves no adapters of an earlier call in the list.
  adapterList.count = 0;
  if (VxD_Open(kIdiDevicePath) != 0) return "VxD_Open ERROR\n";
  if (IDI_Register() != 0) return "IDI_Register ERROR\n";
  uint8_t raw[kMaxAdapters * kDescriptorBytes] = {};
  uint32_t count = 0;
  if (IDI_GetHandles(raw, &count) != 0) return "IDI_GetHandles ERROR\n";
  if (count > kMaxAdapters) count = kMaxAdapters;
  ReadDescriptors(raw, count);
  for (uint32_t i = 0; i < adapterList.count; ++i)
    if (HasManagement(adapterList.descriptor[i])) FetchName(i);
  return nullptr;
}

int IDI_Init(uint16_t& adapterNumber) {
  if (const char* failure = ReadAdapterList()) {
    // Told apart by its text, which must stay the same as in ReadAdapterList, or the device hint
    // is lost.
    if (std::strcmp(failure, "VxD_Open ERROR\n") == 0) {
      fputs(failure, stdout);
      fflush(stdout);
      DeviceOpenFailureHint(kIdiDevicePath);
      ExitProgram(1);
    }
    Fail(failure);
  }

  uint32_t managementCount = 0;
  for (uint32_t i = 0; i < adapterList.count; ++i)
    if (HasManagement(adapterList.descriptor[i])) ++managementCount;

  bool selectAll = false;
  // 255 asks for every adapter, 254 for the first with management, and 0 means none was named: a
  // single candidate is then taken unasked, several bring up the prompt.
  if (adapterNumber == 255) {
    selectAll = true;
  } else if (managementCount == 1 && adapterNumber == 0) {
    adapterNumber = 254;
  } else if (managementCount > 1 && adapterNumber == 0) {
    ListAdapters();
    uint16_t answer = 0;
    if (AskForAdapter(&answer)) {
      selectAll = true;
      adapterNumber = 0;
    } else {
      adapterNumber = answer;
    }
  }

  // Reached with 0 when no adapter has management or the prompt's answer was 0.
  if (adapterNumber == 0 && !selectAll) {
    printf("Adapter %d not found\n", adapterNumber);
    ExitProgram(1);
  }

  selectedAdapters.count = 0;
  for (uint32_t i = 0; i < adapterList.count; ++i) {
    const AdapterDescriptor& d = adapterList.descriptor[i];
    if (!HasManagement(d)) continue;
    if (!selectAll && adapterNumber != 254 && d.handle != adapterNumber) continue;
    // 254 takes the first one; later descriptors must then match its number.
    if (adapterNumber == 254) adapterNumber = static_cast<uint16_t>(d.handle);
    selectedAdapters.handle[selectedAdapters.count++] = d.handle;
  }
  if (selectedAdapters.count == 0) Fail("No handle or no Management Interface found\n");

  // Every slot has to be pending before the thread starts, because MessageThreadLoop waits on them
  // in turn from slot 0. Even status 0 counts as failure here, unlike when the loop queues a slot
  // again.
  for (uint32_t slot = 0; slot < kIndicationSlots; ++slot)
    if (IDI_QueueRead(0, slot) != kStatusPending) Fail("Error initializing the message queue\n");

  if (MessageThreadCreate(MessageThreadLoop) != 0) Fail("Create MessageThread ERROR\n");
  return 0;
}
