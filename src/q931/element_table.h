// The information elements: one row each with four columns, the key
// (codeset * 256 + identifier), the name, the printer of its contents on the
// element's line and the printer of its named fields.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/byte_view.h"
#include "common/field_out.h"
#include "common/text_out.h"

// What a printer of one element's contents gets.
struct ElementContents {
  uint8_t discriminator = 0;  // of the message (selects the cause texts)
  ByteView element;           // from the length octet on, as many octets as it announces
  ByteView contents;          // the content octets
  uint8_t octet = 0;          // the identifier octet (single-octet elements carry their value in it)
};

using ElementPrinter = void (*)(TextOut& out, const ElementContents& element);
using ElementFieldPrinter = void (*)(const FieldOut& out, const ElementContents& element);

// A printer writes on the element's line, after its name; the field printer
// writes the element's named fields (vorn-decode -V and --json), or is null
// where the element's layout is not decoded into fields.
struct ElementRow {
  uint16_t key;  // ElementKey(codeset, identifier); single-octet elements masked with 0xF1
  std::string_view name;
  ElementPrinter print;
  ElementFieldPrinter fields;
};

// The row of the key, or nullptr: the element is then shown as
// "<codeset>/<identifier> " and its contents in hex. Rows without a name
// (elements the trace line shows in that form, whose fields are decoded)
// count as missing here.
const ElementRow* FindElementRow(uint16_t key);

// The field printer of the key's row, named or not; nullptr without one.
ElementFieldPrinter FindElementFields(uint16_t key);

// The contents in hex: the printer of elements without a row of their own.
void PrintElementHex(TextOut& out, const ElementContents& element);
