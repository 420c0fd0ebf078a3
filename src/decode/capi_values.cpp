/*
 * Turns numeric CAPI parameter values into constant English texts. Sparse value sets are tables of
 * code and text pairs looked up through NameOf; dense ones that start at 0 are plain arrays read
 * through NameAt, where the position is the value. Each of these lookups passes nullptr as the
 * fallback, so a caller has to be ready to print the bare number. CapiSupplementaryInfoText is the
 * exception: it uses a switch and gives a text for every input. The functions keep no state and
 * can be called in any order.
 */
#include "decode/capi_values.h"

#include "common/name_table.h"

namespace {

// Values 10 to 15 have no row, so the codes have to be spelled out: 9 is followed by 16,
// "Telephony".
constexpr CodeName kCipValues[] = {
    {0, "No predefined profile"},
    {1, "Speech"},
    {2, "Unrestricted digital information"},
    {3, "Restricted digital information"},
    {4, "3.1 kHz audio"},
    {5, "7 kHz audio"},
    {6, "Video"},
    {7, "Packet mode"},
    {8, "56 kbit/s rate adaption"},
    {9, "Unrestricted digital information with tones/announcements"},
    {16, "Telephony"},
    {17, "Group 2/3 facsimile"},
    {18, "Group 4 facsimile class 1"},
    {19, "Teletex service (basic and mixed mode) and Group 4 facsimile classes II and III"},
    {20, "Teletex service (basic and processable mode)"},
    {21, "Teletex service (basic mode)"},
    {22, "International interworking for Videotex"},
    {23, "Telex"},
    {24, "Message Handling Systems according to X.400"},
    {25, "OSI application according to X.200"},
    {26, "7 kHz telephony"},
    {27, "Video telephony, first connection"},
    {28, "Video telephony, second connection"},
};

// The rows leave gaps, such as 0x1006, and those codes have no text. Texts are not unique either:
// 0x1007 to 0x100B repeat the wording of 0x1107 to 0x110B, so the text alone does not identify the
// code. Codes of the form 0x34xx have no row, because their low byte varies with the network's
// cause; IsCapiNetworkCause in the header recognises them. For 0x3490 the low byte is 0x90, which
// is cause 16 once bit 7 is removed.
constexpr CodeName kInfoValues[] = {
    {0x0000, "Request accepted"},
    {0x0001, "NCPI not supported by current protocol, NCPI ignored"},
    {0x0002, "Flags not supported by current protocol, flags ignored"},
    {0x0003, "Alert already sent by another application"},
    {0x1001, "Too many applications"},
    {0x1002, "Logical block size too small, must be at least 128 bytes"},
    {0x1003, "Buffer exceeds 64 kbytes"},
    {0x1004, "Message buffer size too small, must be at least 1024 bytes"},
    {0x1005, "Max. number of logical connections not supported"},
    {0x1007, "The message could not be accepted because of an internal busy condition"},
    {0x1008, "OS resource error (no memory)"},
    {0x1009, "CAPI not installed"},
    {0x100A, "Controller does not support external equipment"},
    {0x100B, "Controller does only support external equipment"},
    {0x1101, "Illegal application number"},
    {0x1102, "Illegal command or subcommand, or message length less than 12 bytes"},
    {0x1103, "The message could not be accepted because of a queue full condition"},
    {0x1104, "Queue is empty"},
    {0x1105, "Queue overflow: a message was lost"},
    {0x1106, "Unknown notification parameter"},
    {0x1107, "The message could not be accepted because of an internal busy condition"},
    {0x1108, "OS resource error (no memory)"},
    {0x1109, "CAPI not installed"},
    {0x110A, "Controller does not support external equipment"},
    {0x110B, "Controller does only support external equipment"},
    {0x2001, "Message not supported in current state"},
    {0x2002, "Illegal Controller / PLCI / NCCI"},
    {0x2003, "Out of PLCI"},
    {0x2004, "Out of NCCI"},
    {0x2005, "Out of LISTEN"},
    {0x2006, "Out of FAX resources (protocol T.30)"},
    {0x2007, "Illegal message parameter coding"},
    {0x3001, "B1 protocol not supported"},
    {0x3002, "B2 protocol not supported"},
    {0x3003, "B3 protocol not supported"},
    {0x3004, "B1 protocol parameter not supported"},
    {0x3005, "B2 protocol parameter not supported"},
    {0x3006, "B3 protocol parameter not supported"},
    {0x3007, "B protocol combination not supported"},
    {0x3008, "NCPI not supported"},
    {0x3009, "CIP Value unknown"},
    {0x300A, "Flags not supported (reserved bits)"},
    {0x300B, "Facility not supported"},
    {0x300C, "Data length not supported by current protocol"},
    {0x300D, "Reset procedure not supported by current protocol"},
    {0x300E, "Supplementary service not supported"},
    {0x300F, "Unsupported interoperability"},
    {0x3010, "Request not allowed in this state"},
    {0x3011, "Facility specific function not supported"},
    {0x3301, "Protocol error, layer 1"},
    {0x3302, "Protocol error, layer 2"},
    {0x3303, "Protocol error, layer 3"},
    {0x3304, "Another application got that call"},
    {0x3305, "Cleared by Call Deflection"},
    {0x3311, "Connecting not successful (remote station is no G3 fax device)"},
    {0x3312, "Connecting not successful (training error)"},
    {0x3313, "Disconnected before transfer (remote station does not support transfer mode)"},
    {0x3314, "Disconnected during transfer (remote abort)"},
    {0x3315, "Disconnected during transfer (remote procedure error)"},
    {0x3316, "Disconnected during transfer (local transmit data underflow)"},
    {0x3317, "Disconnected during transfer (local receive data overflow)"},
    {0x3318, "Disconnected during transfer (local abort)"},
    {0x3319, "Illegal parameter coding"},
};

// The index is the protocol number: 0 is HDLC framing at 64 kbit/s, 4 the fax modem, 9 the last
// entry. Inserting or reordering an entry would rename every protocol after it.
constexpr const char* kB1Protocols[] = {
    "64 kbit/s with HDLC framing", "64 kbit/s bit-transparent", "V.110 asynchronous with start/stop byte framing",
    "V.110 synchronous with HDLC framing", "T.30 modem for Group 3 fax", "64 kbit/s inverted with HDLC framing",
    "56 kbit/s bit-transparent", "Modem with full negotiation", "Modem asynchronous with start/stop byte framing",
    "Modem synchronous with HDLC framing",
};
// Indexed by protocol number, 0 to 12. Similar texts are separate protocols: 1 and 6 are both
// transparent, but 6 ignores B1 framing errors, and 0 and 8 are both X.75 SLP, with 8 the modified
// form.
constexpr const char* kB2Protocols[] = {
    "ISO 7776 (X.75 SLP)", "Transparent", "SDLC", "LAPD according to Q.921 for D-channel X.25",
    "T.30 for Group 3 fax", "Point-to-Point Protocol (PPP)", "Transparent (ignoring framing errors of B1)",
    "Modem error correction and compression", "ISO 7776 (X.75 SLP) modified", "V.120 asynchronous mode",
    "V.120 asynchronous mode with compression", "V.120 bit-transparent mode", "LAPD according to Q.921 with free SAPI",
};
// The nullptr holds the place of number 6, which has no text here. Without it "Modem" would move
// from 7 to 6.
constexpr const char* kB3Protocols[] = {
    "Transparent", "T.90NL with compatibility to T.70NL", "ISO 8208 (X.25 DTE-DTE)", "X.25 DCE",
    "T.30 for Group 3 fax", "T.30 for Group 3 fax extended", nullptr, "Modem",
};
// Indexed by selector: 1 is DTMF, 3 supplementary services, 5 line interconnect. A new selector
// goes at the end, with nullptr for any number skipped.
constexpr const char* kFacilitySelectors[] = {
    "Handset support", "DTMF", "V.42 bis", "Supplementary services", "Power management wakeup",
    "Line interconnect",
};
// Value 0 accepts the call, so a text from this table does not by itself mean that the call was
// refused.
constexpr CodeName kRejects[] = {
    {0, "Accept the call"},
    {1, "Ignore the call"},
    {2, "Reject call, normal call clearing"},
    {3, "Reject call, user busy"},
    {4, "Reject call, requested circuit/channel not available"},
    {5, "Reject call, facility rejected"},
    {6, "Reject call, channel unacceptable"},
    {7, "Reject call, incompatible destination"},
    {8, "Reject call, destination out of order"},
};

}  // namespace

const char* CapiCipText(uint32_t cip) { return NameOf(kCipValues, cip, nullptr); }
const char* CapiInfoText(uint32_t info) { return NameOf(kInfoValues, info, nullptr); }
const char* CapiB1ProtocolText(uint32_t protocol) { return NameAt(kB1Protocols, protocol, nullptr); }
const char* CapiB2ProtocolText(uint32_t protocol) { return NameAt(kB2Protocols, protocol, nullptr); }
const char* CapiB3ProtocolText(uint32_t protocol) { return NameAt(kB3Protocols, protocol, nullptr); }
const char* CapiFacilitySelectorText(uint32_t selector) { return NameAt(kFacilitySelectors, selector, nullptr); }
const char* CapiRejectText(uint32_t reject) { return NameOf(kRejects, reject, nullptr); }

// Expects the whole Info number with bit 14 still set: 0x4001 gives the charge in national
// currency, while a stripped 1 falls to the default.
const char* CapiSupplementaryInfoText(uint32_t number) {
  switch (number) {
    case 0x4000: return "Charge information: total charge in charge units";
    case 0x4001: return "Charge information: total charge in national currency";
    // Never nullptr, even for a number without bit 14, so a result here does not show that the
    // number was supplementary information; the caller has to test kCapiInfoSupplementary first.
    default: return "Supplementary information";
  }
}
