#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facility/ber_element.h"
#include "facility_test_util.h"

namespace {

struct Parsed {
  int status;
  std::string entries;
  uint32_t count;
};

// Each present entry as "tag/depth/parent/contentLength" ("-" for top level).
std::string Describe(const BerElementTable& t) {
  std::string s;
  for (uint32_t i = 0; i < kBerTableEntries && t.entry[i].present; ++i) {
    const BerElement& e = t.entry[i];
    char text[48];
    snprintf(text, sizeof text, "%s%02x/%u/%s/%u", s.empty() ? "" : " ", ElementTag(t, e), e.depth,
             e.parent == kBerNoParent ? "-" : std::to_string(e.parent).c_str(), e.contentLength);
    s += text;
    EXPECT_EQ(e.index, i);
  }
  return s;
}

uint32_t Count(const BerElementTable& t) {
  uint32_t n = 0;
  while (n < kBerTableEntries && t.entry[n].present) ++n;
  return n;
}

Parsed Parse(const std::vector<uint8_t>& octets, uint32_t maxDepth = 10) {
  static BerElementTable table;
  int status = ParseBerElements(MakeByteView(octets.data(), static_cast<uint32_t>(octets.size())), table,
                                kBerTableCapacity, maxDepth);
  EXPECT_FALSE(table.entry[kBerTableEntries - 1].present);
  return Parsed{status, Describe(table), Count(table)};
}

Parsed Parse(const std::string& hex, uint32_t maxDepth = 10) { return Parse(Octets(hex), maxDepth); }

TEST(BerInteger, TwosComplementBigEndian) {
  struct {
    const char* hex;
    int32_t value;
  } cases[] = {{"ff", -1}, {"0080", 128}, {"8000", -32768}, {"7f", 127}, {"01020304", 0x01020304},
               {"ffffff7f", -129}, {"0102030405", 0}, {"", 0}};
  for (const auto& c : cases) {
    std::vector<uint8_t> v = Octets(c.hex);
    EXPECT_EQ(ReadBerInteger(MakeByteView(v.data(), static_cast<uint32_t>(v.size())), 0, static_cast<uint32_t>(v.size())),
              c.value)
        << c.hex;
  }
}

TEST(BerLength, ShortLongIndefiniteAndUndecodable) {
  struct {
    const char* hex;
    int form;
    uint32_t length;
    uint8_t header;
  } cases[] = {
      {"0405", kBerLengthDefinite, 5, 2},
      {"047f", kBerLengthDefinite, 127, 2},
      {"048180", kBerLengthDefinite, 128, 3},
      {"04840100000000", kBerLengthDefinite, 0x01000000, 6},
      {"3080", kBerLengthIndefinite, 0, 2},
      {"04850000000001", kBerLengthUndecodable, 0, 0},
      {"048201", kBerLengthUndecodable, 0, 0},  // second length octet missing
      {"04", kBerLengthUndecodable, 0, 0},      // no length octet at all
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> v = Octets(c.hex);
    uint32_t length = 0;
    uint8_t header = 0;
    int form = ReadBerLength(MakeByteView(v.data(), static_cast<uint32_t>(v.size())), 0, &length, &header);
    EXPECT_EQ(form, c.form) << c.hex;
    if (form == kBerLengthDefinite) {
      EXPECT_EQ(length, c.length) << c.hex;
      EXPECT_EQ(header, c.header) << c.hex;
    }
  }
}

TEST(BerParse, StatusesAndTables) {
  struct {
    const char* hex;
    int status;
    const char* entries;
  } cases[] = {
      {"", 0, ""},
      {"3000", 0, "30/0/-/0"},
      {"3000 020105", 0, "30/0/-/0 02/0/-/1"},
      {"3001ff 0500", 0, "30/0/-/1 05/0/-/0"},  // constructed with one octet: a leaf
      {"a180 020105 0000", 0, "a1/0/-/3 02/1/0/1"},
      {"a180 020105", 0, "a1/0/-/0 02/1/0/1"},  // end-of-contents never arrives
      {"a103 020105 8b0500", 2, "a1/0/-/3 02/1/0/1"},
      {"8b0500", 255, ""},
      {"a103 020105 a205 020101", 0, "a1/0/-/3 02/1/0/1 a2/0/-/5 02/1/2/1"},
      {"0500 0485 0102030405", 2, "05/0/-/0"},      // five length octets
      {"0500 0482 01", 2, "05/0/-/0"},              // length octets past the end
      {"0500 04", 2, "05/0/-/0"},                   // tag octet alone at the end
      {"a103 0485 010203", 255, ""},                // fault inside the first component
      {"a103 02020506 0500", 0, "a1/0/-/3 02/1/0/2 05/1/0/0"},  // child runs past its parent
      {"a106 a104 a102 0500", 0, "a1/0/-/6 a1/1/0/4 a1/2/1/2 05/3/2/0"},
      {"3080 0500", 0, "30/0/-/0 05/1/0/0"},        // still open at the end
      {"3080 0500 00", 255, ""},                    // one octet where end-of-contents belongs
      {"3080 3080 0500 0000 0000 0101ff", 0, "30/0/-/6 30/1/0/2 05/2/1/0 01/0/-/1"},
      {"02020001 0500", 0, "02/0/-/2 05/0/-/0"},
  };
  for (const auto& c : cases) {
    Parsed p = Parse(c.hex);
    EXPECT_EQ(p.status, c.status) << c.hex;
    EXPECT_EQ(p.entries, c.entries) << c.hex;
  }
}

// A primitive element with the indefinite length form ends at the first two
// zero octets; at top level the next element follows it, nested it may end
// with the data, and without its zero pair it is a fault.
TEST(BerParse, PrimitiveIndefiniteElement) {
  struct {
    const char* hex;
    int status;
    const char* entries;
  } cases[] = {
      {"8480 3132 0000", 0, "84/0/-/2"},
      {"8480 3132 0000 0500", 0, "84/0/-/2 05/0/-/0"},
      {"3080 8480 31 0000", 0, "30/0/-/0 84/1/0/1"},
      {"3080 8480 31 0000 0000", 0, "30/0/-/5 84/1/0/1"},
      {"8480 3132", 255, ""},
      {"0500 8480 3100", 2, "05/0/-/0"},
  };
  for (const auto& c : cases) {
    Parsed p = Parse(c.hex);
    EXPECT_EQ(p.status, c.status) << c.hex;
    EXPECT_EQ(p.entries, c.entries) << c.hex;
  }
}

TEST(BerParse, HeaderLengthOfTheLongForm) {
  static BerElementTable table;
  std::vector<uint8_t> v = Octets("3081 03 020107");
  ASSERT_EQ(ParseBerElements(MakeByteView(v.data(), 6), table, kBerTableCapacity, 10), 0);
  EXPECT_EQ(table.entry[0].headerLength, 3);
  EXPECT_EQ(table.entry[1].start, 3u);
  v = Octets("a180 020105 0000");
  ASSERT_EQ(ParseBerElements(MakeByteView(v.data(), 7), table, kBerTableCapacity, 10), 0);
  EXPECT_EQ(table.entry[0].headerLength, 2);
  EXPECT_FALSE(table.entry[0].open);
}

TEST(BerParse, DepthLimitRemovesDeepEntriesAndRenumbers) {
  // Twelve nested constructed elements around a NULL.
  std::vector<uint8_t> nested;
  for (int i = 0; i < 12; ++i) {
    nested.push_back(0x30);
    nested.push_back(static_cast<uint8_t>(2 * (12 - i)));
  }
  nested.push_back(0x05);
  nested.push_back(0x00);
  Parsed p = Parse(nested);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.count, 11u);  // depths 0 to 10

  // A1 { 30 { 02 } 02 } with maximum depth 1: the inner INTEGER goes, the
  // later one moves up and keeps its parent.
  p = Parse("a108 3003 020107 020109 0500", 1);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.entries, "a1/0/-/8 30/1/0/3 02/1/0/1 05/0/-/0");
}

TEST(BerParse, FullTable) {
  std::string hex;
  for (int i = 0; i < 101; ++i) hex += "0500";
  Parsed p = Parse(hex);  // full between two top-level elements: kept whole
  EXPECT_EQ(p.status, 2);
  EXPECT_EQ(p.count, 100u);

  hex = "3081ca";  // one SEQUENCE of 101 NULLs: nothing usable
  for (int i = 0; i < 101; ++i) hex += "0500";
  p = Parse(hex);
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.count, 0u);

  hex.clear();  // 50 NULLs, then a SEQUENCE that does not fit: it is dropped
  for (int i = 0; i < 50; ++i) hex += "0500";
  hex += "3078";
  for (int i = 0; i < 60; ++i) hex += "0500";
  p = Parse(hex);
  EXPECT_EQ(p.status, 2);
  EXPECT_EQ(p.count, 50u);
}

TEST(BerCursor, FirstChildAndNextSibling) {
  static BerElementTable table;
  std::vector<uint8_t> v = Octets("a106 020101 020102 0500");
  ASSERT_EQ(ParseBerElements(MakeByteView(v.data(), static_cast<uint32_t>(v.size())), table, 100, 10), 0);
  BerCursor c{&table, 0};
  BerCursor top = c;
  EXPECT_EQ(NextSibling(top), 0);
  EXPECT_EQ(top.at, 3u);
  EXPECT_EQ(FirstChild(top), 1);  // nothing follows the last entry
  EXPECT_EQ(top.at, 3u);
  EXPECT_EQ(NextSibling(top), 255);
  EXPECT_EQ(FirstChild(c), 0);
  EXPECT_EQ(c.at, 1u);
  EXPECT_EQ(FirstChild(c), 255);  // the next entry is a sibling, not a child
  EXPECT_EQ(c.at, 1u);
  EXPECT_EQ(NextSibling(c), 0);
  EXPECT_EQ(c.at, 2u);
  EXPECT_EQ(NextSibling(c), 255);
  EXPECT_EQ(c.at, 2u);
}

}  // namespace
