// Arbitrary bytes as a Facility element, from its length octet to the end of
// the message.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/text_out.h"
#include "facility/facility_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TextOut out;
  out.file = nullptr;
  TextClear(out);
  // A copy of exactly the input's size, so that a read past it is caught.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
  if (size) memcpy(copy.get(), data, size);
  DecodeFacility(out, MakeByteView(copy.get(), static_cast<uint32_t>(size)));
  return 0;
}
