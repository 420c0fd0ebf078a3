// No input makes the decoder read past the facility data: every element is
// held in an allocation of exactly its size (so a read past it is an error
// under the address sanitizer), and octets after the element's length never
// change the text.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "facility_test_util.h"

namespace {

// Decodes the element from an allocation of exactly its size and checks
// that every line starts with the facility indent.
std::string DecodeExact(const std::vector<uint8_t>& element) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[element.size() ? element.size() : 1]);
  std::copy(element.begin(), element.end(), copy.get());
  TextOut& out = TestOut();
  DecodeFacility(out, MakeByteView(element.empty() ? nullptr : copy.get(), static_cast<uint32_t>(element.size())));
  std::string text = TextOf(out);
  EXPECT_LT(text.size(), kTextOutCapacity - 1);
  for (size_t at = 0; at < text.size(); at = text.find('\n', at + 1)) {
    EXPECT_EQ(text.compare(at, 30, "\n" + std::string(29, ' ')), 0) << text;
    if (text.find('\n', at + 1) == std::string::npos) break;
  }
  return text;
}

void CheckElement(std::vector<uint8_t> element) {
  if (!element.empty()) element[0] = static_cast<uint8_t>(element.size() - 1);
  std::string text = DecodeExact(element);
  // The same element followed by more octets of the message.
  std::vector<uint8_t> longer = element;
  longer.insert(longer.end(), {0x00, 0x00, 0xA1, 0x05, 0x02, 0x01});
  EXPECT_EQ(DecodeExact(longer), text);
  // A length octet that claims more than the message holds.
  if (!element.empty()) {
    element[0] = 0xFF;
    DecodeExact(element);
  }
}

TEST(FacilityRobustness, AllShortElements) {
  for (uint32_t profile = 0; profile < 256; ++profile) CheckElement({0, static_cast<uint8_t>(profile)});
  for (uint8_t profile : {0x91, 0x9F, 0x90}) {
    for (uint32_t a = 0; a < 256; ++a) {
      CheckElement({0, profile, static_cast<uint8_t>(a)});
      for (uint32_t b = 0; b < 256; ++b) CheckElement({0, profile, static_cast<uint8_t>(a), static_cast<uint8_t>(b)});
    }
  }
  // Three octets behind the tags that open components and containers.
  for (uint8_t tag : {0x30, 0xA1, 0xA2, 0xA4, 0xAA, 0x8B, 0x06})
    for (uint32_t a = 0; a < 256; ++a)
      for (uint32_t b = 0; b < 256; ++b)
        CheckElement({0, 0x91, tag, static_cast<uint8_t>(a), static_cast<uint8_t>(b)});
  CheckElement({});
}

std::vector<std::vector<uint8_t>> ReferenceElements() {
  std::vector<std::vector<uint8_t>> elements;
  std::ifstream in(VORN_SOURCE_DIR "/tests/facility/libpri_rose_facts.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, hex;
    fields >> name >> hex;
    std::vector<uint8_t> message = Octets(hex);
    elements.emplace_back(message.begin() + 6, message.end());
  }
  return elements;
}

// Random elements of up to 255 octets: altered reference elements and octets
// drawn from the values BER uses most, with a fixed seed.
TEST(FacilityRobustness, RandomElementsUpTo255Octets) {
  std::mt19937 random(20240611u);
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  const uint8_t common[] = {0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x30, 0x80, 0x81, 0x82, 0x84, 0x85, 0x8B,
                            0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xAA, 0x1F, 0x3F, 0x7F, 0xFF, 0x91, 0x9F};
  std::vector<std::vector<uint8_t>> references = ReferenceElements();
  ASSERT_FALSE(references.empty());

  for (int round = 0; round < 60000; ++round) {
    std::vector<uint8_t> element;
    if (round % 2 == 0) {
      element = references[below(static_cast<uint32_t>(references.size()))];
      for (uint32_t edits = 1 + below(4); edits > 0 && element.size() > 2; --edits) {
        uint32_t at = 1 + below(static_cast<uint32_t>(element.size() - 1));
        switch (below(5)) {
          case 0: element[at] = static_cast<uint8_t>(random()); break;
          case 1: element[at] ^= static_cast<uint8_t>(1u << below(8)); break;
          case 2: element[at] = common[below(sizeof common)]; break;
          case 3: element.resize(at); break;
          default:
            if (element.size() < 256) element.insert(element.begin() + at, common[below(sizeof common)]);
            break;
        }
      }
    } else {
      uint32_t size = 1 + below(256);
      element.push_back(0);
      element.push_back(below(4) ? (below(2) ? 0x91 : 0x9F) : 0x90);
      while (element.size() < size) element.push_back(below(3) ? common[below(sizeof common)] : static_cast<uint8_t>(random()));
    }
    if (element.size() > 256) element.resize(256);
    CheckElement(element);
    if (HasFailure()) break;
  }
}

}  // namespace
