/*
 * Gives record types their short names and puts their qualifiers into words. The names come from a
 * table lookup; the qualifier text is chosen by a switch on the record type and appended to the
 * caller's builder.
 */
#include "decode/record_names.h"

#include "common/name_table.h"
#include "common/record_types.h"
#include "decode/channel_number.h"

namespace {

// Names need not be unique: the PUT and GET types of one CAPI version share theirs, and
// QualifierMeaning supplies the difference.
constexpr CodeName kRecordTypeNames[] = {
    {kRecordBChannelSent, "B-X"},        {kRecordBChannelReceived, "B-R"},
    {kRecordDChannelSent, "D-X"},        {kRecordDChannelReceived, "D-R"},
    {kRecordSigEvent, "SIG-EVENT"},      {kRecordLayer2Indication, "LL IND"},
    {kRecordLayer2Request, "LL REQ"},    {kRecordDebug, "DEBUG"},
    {kRecordMdlError, "MDL-ERROR"},      {kRecordUtaskToPc, "UTASK->PC"},
    {kRecordPcToUtask, "PC->UTASK"},     {kRecordXFrameSent, "X-X"},
    {kRecordXFrameReceived, "X-R"},      {kRecordNetworkIndication, "N IND"},
    {kRecordNetworkRequest, "N REQ"},    {kRecordTaskText, "TASK"},
    {kRecordIoRequest, "IO-REQ"},        {kRecordIoConfirm, "IO-CON"},
    {kRecordLayer1State, "L1 STATE"},    {kRecordSignallingPart, "SIG"},
    {kRecordEventPart, "EVENT"},         {kRecordEyeSamples, "EYE"},
    {kRecordText, "TEXT"},               {kRecordAudioSamples, "AUDIO"},
    {kRecordRegisterDump, "REGISTER DUMP"}, {kRecordCapi20Put, "CAPI20"},
    {kRecordCapi20Get, "CAPI20"},        {kRecordCapi11Put, "CAPI11"},
    {kRecordCapi11Get, "CAPI11"},        {kRecordNetworkReturnCode, "N-RC"},
    {kRecordNetworkNotReady, "N-RNR"},   {kRecordQpkRequest, "QPK REQ"},
    {kRecordQpkReturnCode, "QPK RC"},    {kRecordQpkIndication, "QPK IND"},
};

}  // namespace

const char* RecordTypeName(uint8_t recordType) { return NameOf(kRecordTypeNames, recordType, nullptr); }

bool QualifierMeaning(TextBuilder& out, uint8_t recordType, uint8_t qualifier) {
  switch (recordType) {
    case kRecordBChannelSent:
    case kRecordBChannelReceived:
    case kRecordEyeSamples:
    case kRecordAudioSamples: {
      ChannelNumber channel = ChannelFromQualifier(qualifier);
      TextPuts(out, channel.minus ? "channel B-" : "channel B");
      TextUnsigned(out, channel.number);
      return true;
    }
    // Bit 0 marks a continuation, so it is tested before the value. Qualifier 3 is a continuation,
    // 2 a first part that makes AssemblePart drop what it holds, and 0 a part that is added
    // without such a restart.
    case kRecordSignallingPart:
    case kRecordEventPart:
      if (qualifier & 0x01)
        TextPuts(out, "continuation");
      else
        TextPuts(out, qualifier >= 2 ? "first part of a new assembly" : "part");
      return true;
    case kRecordRegisterDump: TextPuts(out, qualifier == 0 ? "first half" : "second half"); return true;
    case kRecordCapi20Put:
    // A PUT type counts as PUT only with qualifier 0, the same rule by which the CAPI printer
    // chooses its tag.
    case kRecordCapi11Put: TextPuts(out, qualifier == 0 ? "PUT" : "GET"); return true;
    case kRecordCapi20Get:
    case kRecordCapi11Get: TextPuts(out, "GET"); return true;
    // Nothing has been appended on this path, so the caller can leave the qualifier out.
    default: return false;
  }
}
