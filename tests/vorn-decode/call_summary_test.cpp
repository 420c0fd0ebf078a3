// vorn-decode --calls on a trace of several calls: the table, the CSV form,
// and a 1TR6 trace that starts in the middle of a call.
#include <gtest/gtest.h>

#include "scenario.h"

using namespace exporttest;

namespace {

ProcessResult RunSummary(const std::vector<Record>& records, const std::string& option) {
  std::string dir = MakeTempDirectory();
  std::string path = dir + "/calls.pcap";
  EXPECT_TRUE(WriteCapture(path, records));
  ProcessResult r = RunProcess({BinaryPath("vorn-decode"), option, path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::remove(path.c_str());
  std::remove(dir.c_str());
  return r;
}

std::string Summary(const std::vector<Record>& records, const std::string& option) {
  ProcessResult r = RunSummary(records, option);
  EXPECT_EQ(r.err, "");
  return r.out;
}

const char kSeveralCallsTable[] =
    "Result  Ctrl  CR  Dir  B   Calling  Called   SETUP       CONNECT     Release     Duration  Cause        "
    "            Facility\n"
    "FAILED     1  01  out  B1  4930123  5550001  0:0001:000  -           0:0001:500         -  17 User busy "
    "            -\n"
    "open       1  01  in   B2  030987   21       0:0001:200  0:0001:250  -                  -  -            "
    "            -\n"
    "ok         2  03  out  B1  4930124  666001   0:0002:000  0:0004:000  0:0064:500    60.500  16 Normal call "
    "clearing  ETSIaOCDChargingUnit\n"
    "FAILED     1  02  out  B2  -        555002   0:0070:000  -           0:0100:500         -  16 Normal call "
    "clearing  -\n"
    "4 calls, 2 failed, 1 open\n";

}  // namespace

TEST(CallSummary, TableOfSeveralCalls) { EXPECT_EQ(Summary(SeveralCalls(), "--calls"), kSeveralCallsTable); }

// Without signalling messages the calls come from the Q.931 messages of the
// D-channel frames.
TEST(CallSummary, FromTheFramesWhenNoMessageWasTraced) {
  std::vector<Record> frames;
  for (const Record& r : SeveralCalls())
    if (r.entry[6] != 21) frames.push_back(r);
  ProcessResult r = RunSummary(frames, "--calls");
  EXPECT_EQ(r.out, kSeveralCallsTable);
  EXPECT_EQ(r.err, "vorn-decode: no signalling messages in the trace; the calls are those of the D-channel frames\n");
}

TEST(CallSummary, CsvOfSeveralCalls) {
  EXPECT_EQ(Summary(SeveralCalls(), "--calls=csv"),
            "result,controller,call_reference,direction,b_channel,calling,called,setup,connect,release,duration,cause,"
            "cause_text,facility\n"
            "FAILED,1,01,out,B1,4930123,5550001,0:0001:000,,0:0001:500,,17,User busy,\n"
            "open,1,01,in,B2,030987,21,0:0001:200,0:0001:250,,,,,\n"
            "ok,2,03,out,B1,4930124,666001,0:0002:000,0:0004:000,0:0064:500,60.500,16,Normal call clearing,"
            "ETSIaOCDChargingUnit\n"
            "FAILED,1,02,out,B2,,555002,0:0070:000,,0:0100:500,,16,Normal call clearing,\n");
}

// The trace begins after the SETUP: the call is known only from its
// clearing. 1TR6 names its causes with its own table (59, User busy).
TEST(CallSummary, CallSeenOnlyFromItsClearing) {
  Trace t;
  t.controller = 3;
  t.Message(7000, false, "41 01 81 45 08 01 3b", false);
  t.Message(7040, true, "41 01 01 5a", false);
  EXPECT_EQ(Summary(t.records, "--calls"),
            "Result  Ctrl  CR  Dir  B  Calling  Called  SETUP  CONNECT  Release     Duration  Cause         Facility\n"
            "FAILED     3  01  out  -  -        -       -      -        0:0007:000         -  59 User busy  -\n"
            "1 call, 1 failed, 0 open\n");
}

// A primary-rate call with a two-octet call reference: the channel number
// from octet 3.3 of the channel identification, and a RELEASE COMPLETE of
// unknown direction (kind 0) that still belongs to the call.
TEST(CallSummary, PrimaryRateCall) {
  std::vector<Record> records = {
      {5, 1700000000, 0,
       Part(3000, SigPartWord(0x00), 1,
            Assembled(kSignallingReceived, Hex("08 02 00 05 05 04 03 80 90 a3 18 03 a9 83 97 70 03 81 31 32")))},
      {5, 1700000000, 0, Part(3020, SigPartWord(0x00), 1, Assembled(kSignallingUnknown, Hex("08 02 80 05 5a 08 02 80 a2")))},
  };
  EXPECT_EQ(Summary(records, "--calls=csv"),
            "result,controller,call_reference,direction,b_channel,calling,called,setup,connect,release,duration,cause,"
            "cause_text,facility\n"
            "FAILED,5,0005,in,B23,,12,0:0003:000,,0:0003:020,,34,No circuit/channel available,\n");
}
