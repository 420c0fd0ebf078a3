// The named fields of Q.931-family messages shared by the field readers: the
// label of each -V line and its JSON key, Wireshark's field name where its
// Q.931 dissector has one (vorn.* where it has none), with the value form
// tshark -T ek gives it. Fields that one reader alone writes are named in its
// file (the Facility element's in facility_fields.cpp, the date's in
// text_fields.cpp; the LAPD frame's in decode/lapd_frame.cpp, CAPI's in
// decode/capi_fields.cpp, the services' in facility/service_fields.cpp). The
// README's mapping table lists them all.
#pragma once

#include "common/field_out.h"

// The message header.
constexpr FieldName kFieldDiscriminator = {"Protocol discriminator", "q931.disc", kFormHex8};
// Written even when the length is 0. In that case the header has no reference, and the flag and
// reference fields below are left out.
constexpr FieldName kFieldCallRefLength = {"Call reference length", "q931.call_ref_len", kFormDecimal};
// HeaderFields writes true as "Message sent to originating side". The flag is the top bit of the
// first reference octet.
constexpr FieldName kFieldCallRefFlag = {"Call reference flag", "q931.call_ref_flag", kFormBoolean};
// The octets without the flag: a reference sent as 81 appears here as 01, with the flag in its own
// field. HeaderFields copies at most 15 octets.
constexpr FieldName kFieldCallRef = {"Call reference", "q931.call_ref", kFormBytes};
// The number is written even for a type without a name, and gathered fields carry the number
// alone.
constexpr FieldName kFieldMessageType = {"Message type", "q931.message_type", kFormHex8};

// Shared by several elements.
constexpr FieldName kFieldCodingStandard = {"Coding standard", "q931.coding_standard", kFormHex8};
constexpr FieldName kFieldData = {"Data", "q931.data", kFormBytes};

// Bearer capability and low-layer compatibility.
constexpr FieldName kFieldTransferCapability = {"Information transfer capability",
                                                "q931.information_transfer_capability", kFormHex8};
// One of three negotiation flags with similar labels. This one, the layer 1 in-band flag and the
// V.120 in-band/out-band flag have separate keys and must not be swapped.
constexpr FieldName kFieldOutBandNegotiation = {"Out-band negotiation", "q931.out_band_negotiation", kFormBoolean};
constexpr FieldName kFieldTransferMode = {"Transfer mode", "q931.transfer_mode", kFormHex8};
constexpr FieldName kFieldTransferRate = {"Information transfer rate", "q931.information_transfer_rate", kFormHex8};
// A number to multiply by, hence decimal, whereas the transfer rate above it is a code and stays
// in hex.
constexpr FieldName kFieldRateMultiplier = {"Rate multiplier", "q931.bearer_capability.rate_multiplier", kFormDecimal};
// The null form fits an element whose presence is its whole message; SendingCompleteFields writes
// it with FieldPresent, without a value.
constexpr FieldName kFieldSendingComplete = {"Sending complete", "q931.sending_complete", kFormNull};
// Written by the element walk itself and not by an element's field printer, because a shift is no
// element with contents. Non-locking shifts do not produce it.
constexpr FieldName kFieldLockingCodeset = {"Locking codeset", "q931.locking_codeset", kFormDecimal};
constexpr FieldName kFieldLayerIdent = {"Layer identification", "q931.layer_ident", kFormHex8};
// Easily confused with the next but one: `q931.uil1` holds the protocol as a code, `q931.layer_1`
// a single flag.
constexpr FieldName kFieldLayer1 = {"User information layer 1 protocol", "q931.uil1", kFormHex8};
constexpr FieldName kFieldLayer1Synchronous = {"Layer 1", "q931.layer_1", kFormBoolean};
constexpr FieldName kFieldLayer1Negotiation = {"Layer 1 in-band negotiation", "q931.layer_1_in_band_negotiation",
                                               kFormBoolean};
// A rate code from the element, not a speed in bits per second, which is why the form is hex.
constexpr FieldName kFieldUserRate = {"User rate", "q931.bearer_capability.user_rate", kFormHex8};
constexpr FieldName kFieldIntermediateRate = {"Intermediate rate", "q931.bearer_capability.intermediate_rate",
                                              kFormHex8};
// Clock and flow control have one flag for each direction. Sending and accepting are independent,
// so neither key can be derived from the other.
constexpr FieldName kFieldSendClock = {"Send data with network independent clock",
                                       "q931.send_data_net_independent_clock", kFormBoolean};
constexpr FieldName kFieldAcceptClock = {"Accept data with network independent clock",
                                         "q931.accept_data_net_independent_clock", kFormBoolean};
constexpr FieldName kFieldSendFlowControl = {"Send data with flow control mechanism", "q931.send_data_flow_control",
                                             kFormBoolean};
constexpr FieldName kFieldAcceptFlowControl = {"Accept data with flow control mechanism",
                                               "q931.accept_data_flow_control", kFormBoolean};
// V.120 rate adaption (octet 5b of its own layout).
constexpr FieldName kFieldRateAdaptionHeader = {"Rate adaption header", "q931.rate_adaption_header", kFormBoolean};
// From here to the in-band negotiation flag each field is one bit, so each has the boolean form.
constexpr FieldName kFieldMultipleFrame = {"Multiple frame establishment", "q931.multiple_frame_establishment",
                                           kFormBoolean};
constexpr FieldName kFieldModeOfOperation = {"Mode of operation", "q931.mode_of_operation", kFormBoolean};
// The key says `protocol_negotiation` where the label speaks of the logical link identifier.
// Likewise the next field has the key `message_originator`. Search output by key, not by constant
// name.
constexpr FieldName kFieldLliNegotiation = {"Logical link identifier negotiation", "q931.protocol_negotiation",
                                            kFormBoolean};
constexpr FieldName kFieldAssignor = {"Assignor/assignee", "q931.message_originator", kFormBoolean};
constexpr FieldName kFieldInBandNegotiation = {"In-band/out-band negotiation", "q931.negotiation_is_done",
                                               kFormBoolean};
// Q.931 codes stop bits, data bits and parity instead of counting them: stop bits code 3, for
// example, stands for two bits. Read these values through their texts, not as quantities.
constexpr FieldName kFieldStopBits = {"Stop bits", "q931.bearer_capability.stop_bits", kFormHex8};
constexpr FieldName kFieldDataBits = {"Data bits", "q931.bearer_capability.data_bits", kFormHex8};
constexpr FieldName kFieldParity = {"Parity", "q931.bearer_capability.parity", kFormHex8};
constexpr FieldName kFieldDuplex = {"Duplex", "q931.bearer_capability.duplex", kFormBoolean};
constexpr FieldName kFieldModemType = {"Modem type", "q931.bearer_capability.modem_type", kFormHex8};
// Layers 2 and 3 follow the key pattern of `q931.uil1` above, one key per layer with the protocol
// as a code.
constexpr FieldName kFieldLayer2 = {"User information layer 2 protocol", "q931.uil2", kFormHex8};
constexpr FieldName kFieldLayer3 = {"User information layer 3 protocol", "q931.uil3", kFormHex8};

// Cause.
constexpr FieldName kFieldCauseLocation = {"Location", "q931.cause_location", kFormDecimal};
constexpr FieldName kFieldRecommendation = {"Recommendation", "q931.cause.recommendation", kFormHex8};
// In Q.931 the class is the upper three of the seven cause bits, so cause 16 (0x10) belongs to
// class 1. It repeats part of the cause value and helps to group causes.
constexpr FieldName kFieldCauseClass = {"Class", "vorn.cause_class", kFormDecimal};
constexpr FieldName kFieldCauseValue = {"Cause value", "q931.cause_value", kFormDecimal};
// The diagnostic as plain octets. The names after it are for diagnostics with a meaning of their
// own, such as a message type or a timer.
constexpr FieldName kFieldDiagnostics = {"Diagnostics", "q931.cause_call.diagnostic", kFormBytes};
constexpr FieldName kFieldDiagnosticElement = {"Information element", "q931.missing_info_element", kFormHex8};
// Shares its label with the header's message type but not its key, so a message that carries both
// keeps them apart in JSON.
constexpr FieldName kFieldDiagnosticMessage = {"Message type", "q931.cause_call.message_type", kFormHex8};
// Text and not a number, because Q.931 sends the timer as characters.
constexpr FieldName kFieldDiagnosticTimer = {"Timer", "q931.cause_call.rec_timer", kFormText};
constexpr FieldName kFieldDiagnosticAttribute = {"Attribute", "vorn.cause_attribute", kFormDecimal};
constexpr FieldName kFieldDiagnosticCondition = {"Condition", "q931.cause_call.condition", kFormHex8};

// Channel identification.
constexpr FieldName kFieldInterfaceIdPresent = {"Interface identifier present", "q931.channel.interface_id_present",
                                                kFormBoolean};
// Boolean, since the element has one bit to tell a basic interface from any other kind.
constexpr FieldName kFieldInterfaceType = {"Interface type", "q931.channel.interface_type", kFormBoolean};
// The label names what the bit describes, the constant what it means when set: the indicated
// channel is exclusive, not merely preferred.
constexpr FieldName kFieldExclusive = {"Indicated channel", "q931.channel.exclusive", kFormBoolean};
constexpr FieldName kFieldDChannel = {"D-channel indicator", "q931.channel.dchan", kFormBoolean};
constexpr FieldName kFieldSelection = {"Information channel selection", "q931.channel.selection", kFormHex8};
constexpr FieldName kFieldInterfaceId = {"Interface identifier", "q931.channel.interface_id", kFormDecimal};
// Tells how the channel is given: as a number, for which there is the channel number field, or as
// a slot map, which has its own field in hex.
constexpr FieldName kFieldChannelMap = {"Number/map", "q931.channel.map", kFormBoolean};
constexpr FieldName kFieldChannelType = {"Channel type", "q931.channel.element_type", kFormHex8};
constexpr FieldName kFieldChannelNumber = {"Channel number", "q931.channel.number", kFormDecimal};
constexpr FieldName kFieldSlotMap = {"Slot map", "q931.channel.slot_map", kFormHex8};

// Numbers and subaddresses.
constexpr FieldName kFieldNumberType = {"Type of number", "q931.number_type", kFormHex8};
constexpr FieldName kFieldNumberingPlan = {"Numbering plan", "q931.numbering_plan", kFormHex8};
constexpr FieldName kFieldPresentation = {"Presentation indicator", "q931.presentation_ind", kFormHex8};
constexpr FieldName kFieldScreening = {"Screening indicator", "q931.screening_ind", kFormHex8};
constexpr FieldName kFieldRedirectionReason = {"Reason for redirection", "q931.extension.reason", kFormHex8};
// The six digit fields have the same label, since on screen they stand below their element's line.
// In JSON only the key tells calling from called, connected or redirecting. Text form keeps
// leading zeros and signs such as * and #.
constexpr FieldName kFieldCallingDigits = {"Digits", "q931.calling_party_number.digits", kFormText};
constexpr FieldName kFieldCalledDigits = {"Digits", "q931.called_party_number.digits", kFormText};
constexpr FieldName kFieldConnectedDigits = {"Digits", "q931.connected_number.digits", kFormText};
constexpr FieldName kFieldRedirectingDigits = {"Digits", "q931.redirecting_number.digits", kFormText};
constexpr FieldName kFieldRedirectionDigits = {"Digits", "vorn.redirection_number.digits", kFormText};
constexpr FieldName kFieldConnectedAddressDigits = {"Digits", "vorn.connected_address.digits", kFormText};
// This key and the odd/even key lie below `q931.party_subaddr`, which is itself the key of the
// subaddress octets. A consumer that nests keys at the dots must allow for a value and children
// under one name.
constexpr FieldName kFieldSubaddressType = {"Type of subaddress", "q931.party_subaddr.type", kFormHex8};
// In hex although it is a single indicator, unlike the boolean flags of the channel fields.
constexpr FieldName kFieldOddEven = {"Odd/even indicator", "q931.party_subaddr.odd_even", kFormHex8};
constexpr FieldName kFieldSubaddress = {"Subaddress", "q931.party_subaddr", kFormBytes};

// The other codeset-0 elements.
constexpr FieldName kFieldProgressLocation = {"Location", "q931.progress_indicator.location", kFormHex8};
constexpr FieldName kFieldProgressDescription = {"Progress description", "q931.progress_indicator.description",
                                                 kFormHex8};
// Holds the low seven bits of the octet, without the extension bit.
constexpr FieldName kFieldNotification = {"Notification description", "q931.notification_description", kFormHex8};
// Six bits wide, so the value lies between 0 and 63; the coding standard from the same octet goes
// to its own field.
constexpr FieldName kFieldCallState = {"Call state", "q931.call_state", kFormHex8};
// The constant says class, the label and key say indicator: the value is the low three bits of the
// octet, 0 to 7.
constexpr FieldName kFieldRestartClass = {"Restart indicator", "q931.restart_indicator", kFormHex8};
// The whole octet, with nothing masked off.
constexpr FieldName kFieldSignal = {"Signal", "q931.signal", kFormHex8};
constexpr FieldName kFieldKeypad = {"Keypad facility", "q931.keypad_facility", kFormText};
constexpr FieldName kFieldDisplay = {"Display information", "q931.display_information", kFormText};
// Bytes, because Q.931 sends date and time as binary numbers. The 1TR6 date further down is text
// instead.
constexpr FieldName kFieldDateTime = {"Date/time", "q931.date_time", kFormBytes};
// This and the repeat indicator come from the low four bits of a one-octet element, so their
// values run from 0 to 15.
constexpr FieldName kFieldCongestion = {"Congestion level", "q931.congestion_level", kFormHex8};
constexpr FieldName kFieldRepeat = {"Repeat indicator", "q931.repeat_indicator", kFormHex8};
constexpr FieldName kFieldInterpretation = {"Interpretation", "q931.interpretation", kFormHex8};
constexpr FieldName kFieldPresentationMethod = {"Presentation method of protocol profile",
                                                "q931.presentation_method_protocol_profile", kFormHex8};
constexpr FieldName kFieldHighLayer = {"High layer characteristics identification",
                                       "q931.high_layer_characteristics", kFormHex8};
constexpr FieldName kFieldExtendedHighLayer = {"Extended high layer characteristics identification",
                                               "q931.extended_high_layer_characteristics", kFormHex8};
// Same label as the header's discriminator, but this one belongs to the user information inside an
// element, hence the separate key.
constexpr FieldName kFieldUserProtocol = {"Protocol discriminator", "q931.user.protocol_discriminator", kFormHex8};
// User information has two keys under one label, so that each key keeps one value form: characters
// here, octets in the next. A consumer should look for both.
constexpr FieldName kFieldUserText = {"User information", "q931.user.string", kFormText};
constexpr FieldName kFieldUserBytes = {"User information", "q931.user.bytes", kFormBytes};

// 1TR6 (codeset 6) elements, which Wireshark does not decode.
constexpr FieldName kFieldTr6Service = {"Service", "vorn.1tr6.service", kFormHex8};
constexpr FieldName kFieldTr6AddInfo = {"Additional information", "vorn.1tr6.additional_info", kFormHex8};
constexpr FieldName kFieldTr6ChargingKind = {"Kind", "vorn.1tr6.charging_kind", kFormHex8};
// Text form, so the units appear as characters and need converting before any sum.
constexpr FieldName kFieldTr6ChargingUnits = {"Units", "vorn.1tr6.charging_units", kFormText};
constexpr FieldName kFieldTr6Date = {"Date", "vorn.1tr6.date", kFormText};
constexpr FieldName kFieldTr6PartyState = {"Called party state", "vorn.1tr6.called_party_state", kFormHex8};
