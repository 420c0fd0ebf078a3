// The record text of one trace entry, by its record type.
#pragma once

#include "common/byte_view.h"
#include "common/text_out.h"

// The record text and the closing newline.
void DecodeTraceRecord(TextOut& out, ByteView entry);
