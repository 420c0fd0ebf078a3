// The trace of several calls that the export and summary tests play:
//  - controller 1, outgoing 4930123 -> 5550001, call reference 01: the far
//    end is busy (DISCONNECT with cause 17, User busy);
//  - controller 1, incoming 030987 -> 21 with the same call reference value
//    01, chosen by the network: a call of its own, connected and still up
//    at the end of the trace;
//  - controller 2, outgoing 4930124 -> 666001: answered, an advice-of-charge
//    FACILITY, cleared normally after 60.5 s;
//  - controller 1, outgoing -> 555002 dialled with overlap sending: alerted,
//    never answered, the caller gives up (cause 16, but never connected).
// Every message is traced as its D-channel I-frame and as the reassembled
// signalling message (the busy DISCONNECT in two parts); four entries are
// neither (a text, a layer-1 state, a signalling event, an unrecognised
// assembled kind).
#pragma once

#include "export_test_support.h"

namespace exporttest {

inline std::vector<Record> SeveralCalls() {
  Trace t;
  t.controller = 1;
  t.records.push_back(
      {1, t.baseSeconds, 0, UnpaddedEntry(kRecordText, 0, Hex("4c 31 20 75 70 00"), 500)});  // text "L1 up"
  t.Message(1000, true,
            "08 01 01 05 04 03 80 90 a3 18 01 83 6c 09 01 80 34 39 33 30 31 32 33 70 08 81 35 35 35 30 30 30 31");
  t.Message(1100, false, "08 01 81 02 18 01 89");
  t.Message(1200, false, "08 01 01 05 04 03 80 90 a3 18 01 8a 6c 08 01 80 30 33 30 39 38 37 70 03 81 32 31");
  t.Message(1250, true, "08 01 81 07");
  t.Message(1300, false, "08 01 01 0f");
  t.Message(1500, false, "08 01 81 45 08 02 80 91", true, true);
  t.Message(1520, true, "08 01 01 4d");
  t.Message(1580, false, "08 01 81 5a");

  t.controller = 2;
  t.records.push_back(
      {2, t.baseSeconds + 1, 900000, UnpaddedEntry(kRecordLayer1State, 0, Hex("05 00"), 1900)});  // layer-1 state
  t.Message(2000, true,
            "08 01 03 05 04 03 80 90 a3 18 01 83 6c 09 01 80 34 39 33 30 31 32 34 70 07 81 36 36 36 30 30 31");
  t.Message(2100, false, "08 01 83 02 18 01 89");
  t.Message(2200, false, "08 01 83 01");
  t.Message(4000, false, "08 01 83 07");
  t.Message(4010, true, "08 01 03 0f");
  t.Message(10000, false, "08 01 83 62 1c 0b 91 a1 08 02 01 73 02 01 22 05 00");
  t.Message(64500, true, "08 01 03 45 08 02 80 90");
  t.Message(64600, false, "08 01 83 4d");
  t.Message(64650, true, "08 01 03 5a");

  t.controller = 1;
  t.Message(70000, true, "08 01 02 05 04 03 80 90 a3 18 01 83 70 04 81 35 35 35");
  t.Message(70100, false, "08 01 82 0d 18 01 8a");
  t.Message(70200, true, "08 01 02 7b 70 04 81 30 30 32");
  t.Message(70500, false, "08 01 82 01");
  t.records.push_back(
      {1, t.baseSeconds + 80, 0, Part(80000, EventPartWord(0x00), 1, Hex("10 00 00 00 08 01 02 45"))});  // event
  t.records.push_back(
      {1, t.baseSeconds + 90, 0, Part(90000, SigPartWord(0x00), 1, Hex("42 00 00 00 01 02"))});  // SIG-EVENT
  t.Message(100500, true, "08 01 02 45 08 02 80 90");
  t.Message(100600, false, "08 01 82 4d");
  t.Message(100650, true, "08 01 02 5a");
  return t.records;
}

}  // namespace exporttest
