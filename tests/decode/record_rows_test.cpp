// The rows of the record types (decode/trace_record.h): one per type, found
// by its number, and the places outside the C++ code that list the types
// agree with them: the Wireshark plugin's names and the fuzz seeds.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "common/record_types.h"
#include "decode/record_names.h"
#include "decode/trace_record.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RecordRows, OneRowPerTypeInTheOrderOfTheNumbers) {
  uint32_t count = 0;
  const RecordTypeRow* rows = RecordTypeRows(&count);
  ASSERT_GT(count, 30u);
  std::set<std::string> names;
  for (uint32_t i = 0; i < count; ++i) {
    if (i) {
      EXPECT_LT(rows[i - 1].type, rows[i].type) << rows[i].name;
    }
    EXPECT_EQ(RecordTypeRowOf(rows[i].type), &rows[i]) << rows[i].name;
    EXPECT_NE(rows[i].printer, nullptr) << rows[i].name;
    EXPECT_TRUE(names.insert(rows[i].name).second) << rows[i].name;
    EXPECT_STREQ(RecordTypeName(rows[i].type), rows[i].shortName);
  }
  for (uint8_t type : {0, 17, 26, 51, 127, 255}) {
    EXPECT_EQ(RecordTypeRowOf(type), nullptr) << int(type);
    EXPECT_EQ(RecordTypeName(type), nullptr) << int(type);
  }
  EXPECT_EQ(RecordTypeRowOf(kRecordSignallingPart)->facility, kFacilitySignalling);
  EXPECT_EQ(RecordTypeRowOf(kRecordBChannelReceived)->qualifier, kQualifierChannel);
}

// vorn.lua's record_names = { [1] = "B-X", ... } is the rows' short names.
TEST(RecordRows, TheWiresharkPluginNamesEveryTypeAsTheRowsDo) {
  std::string lua = ReadAll(VORN_SOURCE_DIR "/tools/wireshark/vorn.lua");
  size_t start = lua.find("local record_names = {");
  ASSERT_NE(start, std::string::npos);
  size_t end = lua.find("\n}", start);
  std::string table = lua.substr(start, end - start);
  std::map<int, std::string> plugin;
  std::regex pair(R"re(\[(\d+)\] = "([^"]*)")re");
  for (auto m = std::sregex_iterator(table.begin(), table.end(), pair); m != std::sregex_iterator(); ++m)
    plugin[std::stoi((*m)[1])] = (*m)[2];
  std::map<int, std::string> rows;
  uint32_t count = 0;
  const RecordTypeRow* row = RecordTypeRows(&count);
  for (uint32_t i = 0; i < count; ++i) rows[row[i].type] = row[i].shortName;
  EXPECT_EQ(plugin, rows);
}

// fuzz/make_corpus.py reads the rows: a new row without seeds means the
// corpus was not written again.
TEST(RecordRows, TheFuzzSeedsHoldEveryType) {
  std::set<int> seeded;
  std::string folder = VORN_SOURCE_DIR "/fuzz/corpus/entry";
  DIR* dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr) << folder;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::string seed = ReadAll(folder + "/" + e->d_name);
    // The settings byte, then each entry after its 16-bit length.
    if (seed.size() > 1 + 2 + kEntryRecordType) seeded.insert(static_cast<uint8_t>(seed[1 + 2 + kEntryRecordType]));
  }
  closedir(dir);
  uint32_t count = 0;
  const RecordTypeRow* row = RecordTypeRows(&count);
  for (uint32_t i = 0; i < count; ++i) EXPECT_TRUE(seeded.count(row[i].type)) << row[i].name;
}

}  // namespace
