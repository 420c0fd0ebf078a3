// The adapter session state machine over arbitrary indication buffers, with
// a driver stand-in that accepts every request.
//
// Input: a settings byte (bit 0: -q, bit 1: -o numbers for selective trace,
// bit 2: -e, bit 3: -x8 error-trace history, bits 4-5: one to three adapters), a byte with the state every
// session starts in, then indications, each as a 16-bit little-endian length
// and that many bytes at the start of a zeroed 3008-byte slot (the last one
// takes what is left). The handle in each indication is made one of the
// selected adapters' (or 0), since an unknown handle ends the program by
// design. Any other end of the program is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "adapter/driver_channel.h"
#include "adapter/exit_program.h"
#include "adapter/selected_adapters.h"
#include "common/trace_settings.h"
#include "decode/trace_entry.h"
#include "frame/trace_number.h"
#include "fuzz_pieces.h"
#include "management/adapter_session.h"
#include "management/indication_handler.h"
#include "management/trace_operations.h"
#include "output/history.h"

namespace {

const uint32_t kHandles[3] = {1, 3, 0x1234};
uint8_t pendingRc = 0xFF;
FILE* sink = nullptr;

int Open(const char*) { return 0; }
int Close() { return 0; }
int Exchange(const IoctlControlBlock& block, void* output, uint32_t length, uint32_t* byteCount) {
  *byteCount = 0;
  if (block.operation == kOpSendRequest) {
    const uint8_t* request = static_cast<const uint8_t*>(output);
    pendingRc = length && request[0] == 1 ? 0xEF : 0xFF;  // ASSIGN answers 0xEF
  } else if (block.operation == kOpGetLastRc && length >= 4) {
    uint8_t* record = static_cast<uint8_t*>(output);
    record[0] = 0x42;  // entity Id
    record[1] = 0;
    record[2] = pendingRc;
    record[3] = 0;
    *byteCount = 4;
  }
  return 0;
}
int StartRead(uint32_t, const IoctlControlBlock&, void*, uint32_t) { return kStatusPending; }
int WaitRead(uint32_t, uint32_t*) { return 1; }
const DriverTransport kTransport = {Open, Close, Exchange, StartRead, WaitRead, nullptr};

void EndedProgram() { abort(); }  // makes an end of the program visible as a crash

void Reset(uint8_t settings, uint8_t state) {
  ResetTraceSettings();
  ResetSessions();
  ResetTraceOperations();
  ResetDecoderState();
  TraceSettings& t = traceSettings;
  t.facilityTrace = settings & 1;
  if (settings & 2) {
    ParseTraceNumber("123-129", &t.traceNumbers[0], 1);
    ParseTraceNumber("555", &t.traceNumbers[1], 0);
    t.traceNumberCount = 2;
  }
  if (settings & 4) t.traceAll = false;
  if (settings & 8) t.historyBytes = 8192;
  uint32_t count = 1 + ((settings >> 4) & 3) % 3;
  selectedAdapters = SelectedAdaptersTable{};
  for (uint32_t row = 0; row < count; ++row) {
    selectedAdapters.handle[selectedAdapters.count++] = kHandles[row];
    AdapterSession& s = sessions[row];
    s.handle = kHandles[row];
    s.lastRc[kRcEntityId] = 0x42;
    s.active = true;
    s.state = static_cast<uint16_t>(state % 6);
    SetupHistory(s.history, traceSettings.historyBytes);
  }
  controlStream = sink;
  traceStream = sink;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sink = fopen("/dev/null", "w");
  if (!sink) abort();
  SetDriverTransport(&kTransport);
  RegisterExitCloser(EndedProgram);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Reset(data[0], data[1]);
  std::unique_ptr<uint8_t[]> slot(new uint8_t[kIndicationBufferSize]);
  ByteReader input{MakeByteView(data, static_cast<uint32_t>(size)), 2};
  while (!ReaderAtEnd(input)) {
    ByteView piece = NextPiece(input);
    memset(slot.get(), 0, kIndicationBufferSize);
    CopyBytes(piece, 0, slot.get(), kIndicationBufferSize);
    uint16_t handle = static_cast<uint16_t>(slot[6] | slot[7] << 8);
    bool known = handle == 0;
    for (uint32_t row = 0; row < selectedAdapters.count; ++row) known = known || handle == selectedAdapters.handle[row];
    if (!known) {
      uint32_t h = kHandles[handle % selectedAdapters.count];
      slot[6] = static_cast<uint8_t>(h);
      slot[7] = static_cast<uint8_t>(h >> 8);
    }
    HandleIndication(slot.get());
  }
  // Shutdown prints what the histories hold; their memory goes back, which
  // the program itself never does.
  for (uint32_t row = 0; row < selectedAdapters.count; ++row) {
    FlushHistory(sessions[row].history, row);
    free(sessions[row].history.buffer);
    sessions[row].history.buffer = nullptr;
  }
  fflush(sink);
  return 0;
}
