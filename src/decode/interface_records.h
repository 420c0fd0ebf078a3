// Records of the adapter's own interfaces: network-layer indications,
// requests, return codes and not-ready; QPK requests, return codes and
// indications of the adapter request interface; CAPI 2.0 and 1.1 messages.
// Each takes the whole entry; fields past its bytes read as 0.
#pragma once

#include "common/byte_view.h"
#include "common/text_out.h"

void PrintNetworkIndication(TextOut& out, ByteView entry);   // type 14
void PrintNetworkRequest(TextOut& out, ByteView entry);      // type 15
void PrintNetworkReturnCode(TextOut& out, ByteView entry);   // type 201
void PrintNetworkNotReady(TextOut& out, ByteView entry);     // type 202
void PrintQpkRequest(TextOut& out, ByteView entry);          // type 220
void PrintQpkReturnCode(TextOut& out, ByteView entry);       // type 221
void PrintQpkIndication(TextOut& out, ByteView entry);       // type 222
void PrintCapi20Message(TextOut& out, ByteView entry);       // types 128, 129
void PrintCapi11Message(TextOut& out, ByteView entry);       // types 130, 131
