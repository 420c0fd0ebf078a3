// Bearer capability and low-layer compatibility (one layout), high-layer
// compatibility.
#include "common/name_table.h"
#include "q931/element_fields.h"
#include "q931/field_texts.h"
#include "q931/q931_fields.h"

namespace {

constexpr uint8_t kExtensionBit = 0x80;
constexpr uint8_t kMultirate = 0x18;
constexpr uint8_t kRateAdaptionV110 = 0x01;
constexpr uint8_t kRateAdaptionV120 = 0x08;

constexpr CodeName kTransferCapabilities[] = {
    {0x00, "Speech"},
    {0x08, "Unrestricted digital information"},
    {0x09, "Restricted digital information"},
    {0x10, "3.1 kHz audio"},
    {0x11, "Unrestricted digital information with tones/announcements"},
    {0x18, "Video"},
};
constexpr CodeName kTransferModes[] = {{0, "Circuit mode"}, {2, "Packet mode"}};
constexpr CodeName kTransferRates[] = {
    {0x00, "Packet mode"},   {0x10, "64 kbit/s"},   {0x11, "2 x 64 kbit/s"}, {0x13, "384 kbit/s"},
    {0x15, "1536 kbit/s"},   {0x17, "1920 kbit/s"}, {0x18, "Multirate (64 kbit/s base rate)"},
};
constexpr CodeName kLayer1Protocols[] = {
    {0x01, "ITU-T standardized rate adaption V.110, I.460 and X.30"},
    {0x02, "Recommendation G.711 u-law"},
    {0x03, "Recommendation G.711 A-law"},
    {0x04, "Recommendation G.721 32 kbit/s ADPCM and I.460"},
    {0x05, "Recommendations H.221 and H.242"},
    {0x06, "Recommendations H.223 and H.245"},
    {0x07, "Non-ITU-T standardized rate adaption"},
    {0x08, "ITU-T standardized rate adaption V.120"},
    {0x09, "ITU-T standardized rate adaption X.31 HDLC flag stuffing"},
};
constexpr CodeName kUserRates[] = {
    {0x00, "Rate indicated by E-bits"}, {0x01, "0.6 kbit/s"},  {0x02, "1.2 kbit/s"},  {0x03, "2.4 kbit/s"},
    {0x04, "3.6 kbit/s"},  {0x05, "4.8 kbit/s"},  {0x06, "7.2 kbit/s"},  {0x07, "8 kbit/s"},
    {0x08, "9.6 kbit/s"},  {0x09, "14.4 kbit/s"}, {0x0A, "16 kbit/s"},   {0x0B, "19.2 kbit/s"},
    {0x0C, "32 kbit/s"},   {0x0D, "38.4 kbit/s"}, {0x0E, "48 kbit/s"},   {0x0F, "56 kbit/s"},
    {0x12, "57.6 kbit/s"}, {0x13, "28.8 kbit/s"}, {0x14, "24 kbit/s"},   {0x15, "0.1345 kbit/s"},
    {0x16, "0.100 kbit/s"}, {0x17, "0.075/1.2 kbit/s"}, {0x18, "1.2/0.075 kbit/s"}, {0x19, "0.050 kbit/s"},
    {0x1A, "0.075 kbit/s"}, {0x1B, "0.110 kbit/s"}, {0x1C, "0.150 kbit/s"}, {0x1D, "0.200 kbit/s"},
    {0x1E, "0.300 kbit/s"}, {0x1F, "12 kbit/s"},
};
// Indexed directly by a two-bit field, so this table and the next two need exactly four entries.
constexpr const char* kIntermediateRates[] = {"Not used", "8 kbit/s", "16 kbit/s", "32 kbit/s"};
constexpr const char* kStopBits[] = {"Not used", "1 bit", "1.5 bits", "2 bits"};
constexpr const char* kDataBits[] = {"Not used", "5 bits", "7 bits", "8 bits"};
constexpr CodeName kParities[] = {{0, "Odd"}, {2, "Even"}, {3, "None"}, {4, "Forced to 0"}, {5, "Forced to 1"}};
constexpr CodeName kLayer2Protocols[] = {
    {0x01, "Basic mode ISO 1745"}, {0x02, "Q.921/I.441"},     {0x06, "X.25 link level"},
    {0x07, "X.25 multilink"},      {0x08, "Extended LAPB"},   {0x09, "HDLC ARM"},
    {0x0A, "HDLC NRM"},            {0x0B, "HDLC ABM"},        {0x0C, "LAN logical link control"},
    {0x0D, "X.75 single link procedure"}, {0x0E, "Q.922"},    {0x0F, "Core aspects of Q.922"},
    {0x10, "User specified"},      {0x11, "ISO/IEC 7776 DTE-DTE operation"},
};
constexpr CodeName kLayer3Protocols[] = {
    {0x02, "Q.931/I.451"},     {0x06, "X.25 packet layer"}, {0x07, "ISO/IEC 8208"}, {0x08, "X.223/ISO 8878"},
    {0x09, "ISO/IEC 8473"},    {0x0A, "T.70"},              {0x0B, "ISO/IEC TR 9577"}, {0x10, "User specified"},
};
constexpr CodeName kHighLayers[] = {
    {0x01, "Telephony"},
    {0x04, "Facsimile Group 2/3"},
    {0x21, "Facsimile Group 4 Class I"},
    {0x24, "Teletex/facsimile Group 4 Classes II and III"},
    {0x28, "Teletex, basic and processable mode"},
    {0x31, "Teletex, basic mode"},
    {0x32, "International interworking for Videotex"},
    {0x33, "Telex"},
    {0x35, "Message Handling Systems"},
    {0x41, "OSI application"},
    {0x42, "FTAM application"},
    {0x5E, "Reserved for maintenance"},
    {0x5F, "Reserved for management"},
    {0x60, "Videotelephony"},
    {0x61, "Videoconferencing"},
    {0x62, "Audiographic conferencing"},
    {0x68, "Multimedia services"},
};

constexpr const char* kLayerIdentifiers[] = {nullptr, "Layer 1 identifier", "Layer 2 identifier",
                                             "Layer 3 identifier"};

// The octet that follows one whose bit 7 is clear; false (after the
// "[truncated]" line) when the element ends first.
bool NextOctet(const FieldOut& out, ByteReader& r, uint8_t* octet) {
  // On failure the "[truncated]" line is already written, so callers just return and must not
  // report it again.
  if (TakeU8(r, octet)) return true;
  FieldTruncated(out);
  return false;
}

// Octets 5a to 5d after a layer-1 octet whose bit 7 is clear.
void Layer1Extension(const FieldOut& out, ByteReader& r, uint8_t protocol) {
  uint8_t o;
  if (!NextOctet(out, r, &o)) return;
  FieldFlag(out, kFieldLayer1Synchronous, o & 0x40, "Asynchronous", "Synchronous");
  FieldFlag(out, kFieldLayer1Negotiation, o & 0x20, "Possible", "Not possible");
  FieldCode(out, kFieldUserRate, o & 0x1F, NameOf(kUserRates, o & 0x1F, nullptr));
  if (o & kExtensionBit) return;
  if (!NextOctet(out, r, &o)) return;
  if (protocol == kRateAdaptionV110) {
    uint8_t rate = (o >> 5) & 0x03;
    FieldCode(out, kFieldIntermediateRate, rate, kIntermediateRates[rate]);
    FieldFlag(out, kFieldSendClock, o & 0x10, "Required", "Not required");
    FieldFlag(out, kFieldAcceptClock, o & 0x08, "Accepted", "Not accepted");
    FieldFlag(out, kFieldSendFlowControl, o & 0x04, "Required", "Not required");
    FieldFlag(out, kFieldAcceptFlowControl, o & 0x02, "Accepted", "Not accepted");
  } else if (protocol == kRateAdaptionV120) {  // Q.931 Figure 4-11, note 4
    FieldFlag(out, kFieldRateAdaptionHeader, o & 0x40, "Included", "Not included");
    FieldFlag(out, kFieldMultipleFrame, o & 0x20, "Supported", "Not supported");
    FieldFlag(out, kFieldModeOfOperation, o & 0x10, "Protocol sensitive", "Bit transparent");
    FieldFlag(out, kFieldLliNegotiation, o & 0x08, "Full protocol negotiation", "Default, LLI = 256 only");
    FieldFlag(out, kFieldAssignor, o & 0x04, "Assignor only", "Default assignee");
    FieldFlag(out, kFieldInBandNegotiation, o & 0x02, "In-band, on logical link zero",
              "Out-band, in USER INFORMATION messages");
  }
  if (o & kExtensionBit) return;
  if (!NextOctet(out, r, &o)) return;
  uint8_t stop = (o >> 5) & 0x03, data = (o >> 3) & 0x03;
  FieldCode(out, kFieldStopBits, stop, kStopBits[stop]);
  FieldCode(out, kFieldDataBits, data, kDataBits[data]);
  FieldCode(out, kFieldParity, o & 0x07, NameOf(kParities, o & 0x07, nullptr));
  if (o & kExtensionBit) return;
  if (!NextOctet(out, r, &o)) return;
  FieldFlag(out, kFieldDuplex, o & 0x40, "Full duplex", "Half duplex");
  FieldCode(out, kFieldModemType, o & 0x3F, nullptr);
}

// Skips the extension octets of a layer-2 or layer-3 octet whose bit 7 is clear.
void SkipExtension(const FieldOut& out, ByteReader& r, uint8_t octet) {
  // The parameter doubles as the loop variable: each octet read replaces it until one has bit 7
  // set. If the layer octet itself has it set, nothing is consumed. An element that ends first
  // gets the "[truncated]" line and the caller's loop then finds no more octets.
  while (!(octet & kExtensionBit))
    if (!NextOctet(out, r, &octet)) return;
}

void TransferFields(const FieldOut& out, ByteView contents, bool lowLayer) {
  ByteReader r{contents};
  uint8_t o;
  if (!NextOctet(out, r, &o)) return;
  uint8_t coding = (o >> 5) & 0x03;
  FieldCode(out, kFieldCodingStandard, coding, CodingStandardText(coding));
  if (coding != 0) {  // only the ITU-T coding is laid out here
    FieldBytes(out, kFieldData, SubView(contents, 1, contents.size));
    return;
  }
  FieldCode(out, kFieldTransferCapability, o & 0x1F, NameOf(kTransferCapabilities, o & 0x1F, nullptr));
  if (lowLayer && !(o & kExtensionBit)) {
    if (!NextOctet(out, r, &o)) return;
    FieldFlag(out, kFieldOutBandNegotiation, o & 0x40, "Possible", "Not possible");
  }
  if (!NextOctet(out, r, &o)) return;
  FieldCode(out, kFieldTransferMode, (o >> 5) & 0x03, NameOf(kTransferModes, (o >> 5) & 0x03, nullptr));
  uint8_t rate = o & 0x1F;
  FieldCode(out, kFieldTransferRate, rate, NameOf(kTransferRates, rate, nullptr));
  if (rate == kMultirate) {
    if (!NextOctet(out, r, &o)) return;
    FieldCode(out, kFieldRateMultiplier, o & 0x7F, nullptr);
  }
  // Octets 5, 6 and 7, each known by its layer identification (bits 6-5).
  while (TakeU8(r, &o)) {
    uint8_t layer = (o >> 5) & 0x03, protocol = o & 0x1F;
    if (layer != 0) FieldCode(out, kFieldLayerIdent, layer, kLayerIdentifiers[layer]);
    if (layer == 1) {
      FieldCode(out, kFieldLayer1, protocol, NameOf(kLayer1Protocols, protocol, nullptr));
      if (!(o & kExtensionBit)) Layer1Extension(out, r, protocol);
    } else if (layer == 2) {
      FieldCode(out, kFieldLayer2, protocol, NameOf(kLayer2Protocols, protocol, nullptr));
      SkipExtension(out, r, o);
    } else if (layer == 3) {
      FieldCode(out, kFieldLayer3, protocol, NameOf(kLayer3Protocols, protocol, nullptr));
      SkipExtension(out, r, o);
    } else {
      FieldBytes(out, kFieldData, SubView(contents, r.pos - 1, contents.size));
      return;
    }
  }
}

}  // namespace

void BearerCapabilityFields(const FieldOut& out, const ElementContents& e) { TransferFields(out, e.contents, false); }

// The flag admits octet 3a; everything else is decoded as for the bearer capability.
void LowLayerCompatibilityFields(const FieldOut& out, const ElementContents& e) {
  TransferFields(out, e.contents, true);
}

// The first octet holds three fields: 0x91 gives coding 0, interpretation 4 and presentation
// method 1, the two codes that have a text here. A following 0x81 then gives code 1, "Telephony",
// and ends the element's decode.
void HighLayerCompatibilityFields(const FieldOut& out, const ElementContents& e) {
  ByteReader r{e.contents};
  uint8_t o;
  if (!NextOctet(out, r, &o)) return;
  uint8_t coding = (o >> 5) & 0x03;
  FieldCode(out, kFieldCodingStandard, coding, CodingStandardText(coding));
  FieldCode(out, kFieldInterpretation, (o >> 2) & 0x07, (o >> 2 & 0x07) == 4 ? "First high layer characteristics" : nullptr);
  FieldCode(out, kFieldPresentationMethod, o & 0x03, (o & 0x03) == 1 ? "High layer protocol profile" : nullptr);
  // The fields of the first octet are printed under any coding standard; only the characteristics
  // after it are left raw when the coding is not ITU-T.
  if (coding != 0) {
    FieldBytes(out, kFieldData, SubView(e.contents, 1, e.contents.size));
    return;
  }
  if (!NextOctet(out, r, &o)) return;
  FieldCode(out, kFieldHighLayer, o & 0x7F, NameOf(kHighLayers, o & 0x7F, nullptr));
  // A clear bit 7 announces one more octet, named from the same table as the one before.
  if (o & kExtensionBit) return;
  if (!NextOctet(out, r, &o)) return;
  FieldCode(out, kFieldExtendedHighLayer, o & 0x7F, NameOf(kHighLayers, o & 0x7F, nullptr));
}
