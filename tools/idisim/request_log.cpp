// The request log: one line for every operation received, so that tests can
// see exactly what the client sent.
#include <cstdio>

#include "common/hex_dump.h"
#include "idisim.h"

namespace {
// Writes the log through this one handle. While it is null, the functions that write a line return
// at once, so the simulator also runs without a log. Whatever departs from the expected form of an
// operation is added to its line with a leading "!".
FILE* logFile = nullptr;

// Two digits per byte with nothing between them: 01 AB becomes 01ab. The caller must have checked
// logFile.
void PutHex(ByteView bytes) {
  for (uint32_t i = 0; i < bytes.size; ++i) {
    char two[2];
    HexPair(two, bytes.data[i], HexCase::kLower);
    fwrite(two, 1, 2, logFile);
  }
}

// The output length every operation is expected to give.
uint32_t ExpectedLength(uint32_t operation) {
  switch (operation) {
    case kOpRegister: return 0;
    case kOpGetHandles: return 640;
    case kOpGetAdapterName: return 32;
    case kOpQueueRead: return 3008;
    case kOpGetLastRc: return 4;
    default: return 0;
  }
}
}  // namespace

// An existing file is emptied. After a failure logFile is null and logging stays off.
bool RequestLogOpen(const char* path) {
  logFile = fopen(path, "w");
  return logFile != nullptr;
}

void RequestLogConnection(uint32_t number) {
  if (!logFile) return;
  fprintf(logFile, "Connection %u\n", number);
  fflush(logFile);
}

void RequestLogMark(const std::string& text) {
  if (!logFile) return;
  fprintf(logFile, "Mark %s\n", text.c_str());
  fflush(logFile);
}

void RequestLogOperation(const IoctlControlBlock& block, uint32_t outputLength, ByteView data) {
  if (!logFile) return;
  const char* name = OperationName(block.operation);
  if (name)
    fputs(name, logFile);
  else
    fprintf(logFile, "Operation%u argument=%u", block.operation, block.argument);

  switch (block.operation) {
    case kOpGetAdapterName:
    case kOpGetLastRc: fprintf(logFile, " handle=%u", block.argument); break;
    case kOpSendRequest: {
      uint8_t code = U8Or(data, 0), id = U8Or(data, 1);
      uint16_t payloadLength = U16LEOr(data, 4);
      fprintf(logFile, " handle=%u code=%02x id=%02x payload=", block.argument, code, id);
      PutHex(SubView(data, 8, payloadLength));
      // The driver is given exactly the header and the payload.
      if (outputLength != 8u + payloadLength) fprintf(logFile, " !length=%u", outputLength);
      break;
    }
    default: break;
  }
  // Send requests are left out because their length varies and is checked above; operations
  // without a name have no expected length.
  if (block.operation != kOpSendRequest && name && outputLength != ExpectedLength(block.operation))
    fprintf(logFile, " !length=%u", outputLength);
  if (block.reserved1 || block.reserved2) fprintf(logFile, " !reserved=%u,%u", block.reserved1, block.reserved2);
  // These operations take no argument, so a value other than 0 is marked.
  bool argumentUnused = block.operation == kOpRegister || block.operation == kOpGetHandles || block.operation == kOpQueueRead;
  if (argumentUnused && block.argument) fprintf(logFile, " !argument=%u", block.argument);
  fputc('\n', logFile);
  // Flushed per operation, so a test can read the line while the simulator is still running.
  fflush(logFile);
}
