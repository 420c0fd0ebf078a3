// The message header: discriminator names, the call-reference forms and the
// message type names.
#include <gtest/gtest.h>

#include "q931_test_support.h"

using namespace q931test;

// The printed reference keeps its flag bit, unlike a reference value with the flag split off: 81
// prints as CR81. One octet prints two hex digits; the other lengths print four, and lengths above
// two keep only the flag, as 8000 or 0000. The row with length octet 11 has 17 reference octets,
// so its type is at offset 19; cut to four bits, the length would be 1 and the type would be read
// from a 00.
TEST(Q931Header, PrintsEveryForm) {
  const Case cases[] = {
      {"one-octet reference, flag kept in the byte", "08 01 81 05", "Q.931  CR81 SETUP"},
      {"one-octet reference, lower-case hex", "08 01 ab 6e", "Q.931  CRab NOTIFY"},
      {"two-octet reference with flag", "08 02 80 01 05", "Q.931  CR8001 SETUP"},
      {"two-octet reference without flag", "08 02 7f ff 62", "Q.931  CR7fff FACILITY"},
      {"no reference", "08 00 05", "Q.931  CR0000 SETUP"},
      {"three-octet reference: value 0, type from byte 5", "08 03 01 02 03 45", "Q.931  CR0000 DISC"},
      {"three-octet reference with flag", "08 03 81 02 03 45", "Q.931  CR8000 DISC"},
      {"length octet not masked", "08 11 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 4d",
       "Q.931  CR8000 REL"},
      {"unknown discriminator, one-octet reference", "05 01 01 45", "PD(05CR01)  DISC"},
      {"unknown discriminator, two-octet reference", "05 02 81 23 45", "PD(05CR8123)  DISC"},
      {"unknown discriminator, no reference", "ff 00 7d", "PD(ffCR0000)  STATUS"},
      {"unknown message type", "08 01 01 99", "Q.931  CR01 MT99"},
      {"unknown message type, lower-case hex", "08 01 01 fa", "Q.931  CR01 MTfa"},
      {"type octet compared whole", "08 01 01 85", "Q.931  CR01 MT85"},
      {"CORNET", "0c 01 01 01", "CORNET CR01 ALERT"},
      {"DKZE", "40 01 01 7b", "DKZE   CR01 INFO"},
      {"1TR6", "41 01 01 5a", "1TR6   CR01 REL_COM"},
      {"1TR6, two-octet reference", "41 02 00 07 0f", "1TR6   CR0007 CONN_ACK"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.message), Expand(c.expected)) << c.what;
}

// Checks the table in both directions: each listed octet gives its name, then a sweep over all 256
// octets shows that no others have one.
TEST(Q931Header, NamesMessageTypes) {
  const struct {
    uint8_t type;
    const char* name;
  } types[] = {
      {0x01, "ALERT"},         {0x02, "CALL_PROC"},    {0x03, "PROGRESS"},     {0x05, "SETUP"},
      {0x07, "CONN"},          {0x0D, "SETUP_ACK"},    {0x0F, "CONN_ACK"},     {0x20, "USER_INFO"},
      {0x21, "SUSP_REJ"},      {0x22, "RESUME_REJ"},   {0x24, "HOLD_REQ"},     {0x25, "SUSP"},
      {0x26, "RESUME"},        {0x28, "HOLD_ACK"},     {0x30, "HOLD_REJ"},     {0x75, "STATUS_ENQ"},
      {0x7D, "STATUS"},        {0x31, "RETRIEVE_REQ"}, {0x33, "RETRIEVE_ACK"}, {0x37, "RETRIEVE_REJ"},
      {0x2D, "SUSP_ACK"},      {0x2E, "RESUME_ACK"},   {0x45, "DISC"},         {0x46, "RESTART"},
      {0x4D, "REL"},           {0x4E, "RESTART_ACK"},  {0x5A, "REL_COM"},      {0x60, "SEGMENT"},
      {0x62, "FACILITY"},      {0x64, "REGISTER"},     {0x6D, "GINFO"},        {0x6E, "NOTIFY"},
      {0x79, "CONGESTION_CTRL"}, {0x7B, "INFO"},
  };
  int named = 0;
  for (const auto& t : types) {
    // The record is written out in octets: four that precede the message, then 08 01 02 and the
    // type. With no elements after it, the text is the header line alone.
    EXPECT_EQ(DecodeExact({0x20, 0, 0, 0, 0x08, 0x01, 0x02, t.type}), Expand(std::string("Q.931  CR02 ") + t.name));
  }
  // Every other octet falls back to its hex form.
  for (int type = 0; type < 256; ++type) {
    std::string text = DecodeExact({0x20, 0, 0, 0, 0x08, 0x01, 0x02, static_cast<uint8_t>(type)});
    // An unnamed type prints as MT and two hex digits after a blank, so a text without that mark
    // has found a name.
    if (text.find(" MT") == std::string::npos) ++named;
  }
  // Equals the number of rows above, so a new type name needs both a row and a higher count here.
  EXPECT_EQ(named, 34);
}

// A message that ends inside its header shows no header fields and no
// elements (its bytes stand on the SIG line above).
TEST(Q931Header, MessageShorterThanItsHeader) {
  // Each of these stops before its type octet. 08 00 lacks just that one, 08 02 80 01 has its
  // whole reference but no type, and the length ff in the last would put the type at offset 257.
  const char* const shortMessages[] = {"", "08", "08 01", "08 01 81", "08 02 80 01", "08 00", "08 03 81 02 03",
                                       "41 ff 01 02 03"};
  for (const char* message : shortMessages)
    EXPECT_EQ(Decode(message), Expand("Header length error")) << "message " << message;
  // Assembled records of fewer than four bytes hold no message at all.
  EXPECT_EQ(DecodeExact({0x10, 0x00}), Expand("Header length error"));
  // Differs from the empty message above, which still has the four octets in front of it.
  EXPECT_EQ(DecodeExact({}), Expand("Header length error"));
}
