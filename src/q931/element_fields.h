// The field printers of the information elements (vorn-decode -V and
// --json): one per element, the fields column of the element table. Each
// reads the element through the shared field readers and the bounded byte
// reader; an element that ends before its fields do prints what is there and
// "[truncated]".
#pragma once

#include "common/field_out.h"
#include "q931/element_table.h"

void BearerCapabilityFields(const FieldOut& out, const ElementContents& e);
void LowLayerCompatibilityFields(const FieldOut& out, const ElementContents& e);
void HighLayerCompatibilityFields(const FieldOut& out, const ElementContents& e);
void ChannelIdFields(const FieldOut& out, const ElementContents& e);
void CauseFields(const FieldOut& out, const ElementContents& e);
void CallingNumberFields(const FieldOut& out, const ElementContents& e);
void CalledNumberFields(const FieldOut& out, const ElementContents& e);
void ConnectedNumberFields(const FieldOut& out, const ElementContents& e);
void RedirectingNumberFields(const FieldOut& out, const ElementContents& e);
void RedirectionNumberFields(const FieldOut& out, const ElementContents& e);
void ConnectedAddressFields(const FieldOut& out, const ElementContents& e);
void SubaddressFields(const FieldOut& out, const ElementContents& e);
void ProgressFields(const FieldOut& out, const ElementContents& e);
void NotifyFields(const FieldOut& out, const ElementContents& e);
void CallStateFields(const FieldOut& out, const ElementContents& e);
void RestartFields(const FieldOut& out, const ElementContents& e);
void SignalFields(const FieldOut& out, const ElementContents& e);
void KeypadFields(const FieldOut& out, const ElementContents& e);
void DisplayFields(const FieldOut& out, const ElementContents& e);
void DateTimeFields(const FieldOut& out, const ElementContents& e);
void UserUserFields(const FieldOut& out, const ElementContents& e);
void CongestionFields(const FieldOut& out, const ElementContents& e);
void SendingCompleteFields(const FieldOut& out, const ElementContents& e);
void RepeatFields(const FieldOut& out, const ElementContents& e);
void FacilityFields(const FieldOut& out, const ElementContents& e);
void ServiceIndicatorFields(const FieldOut& out, const ElementContents& e);
void ChargingInfoFields(const FieldOut& out, const ElementContents& e);
void Tr6DateFields(const FieldOut& out, const ElementContents& e);
void CalledPartyStateFields(const FieldOut& out, const ElementContents& e);
