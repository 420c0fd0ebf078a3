#include "entry_filter.h"

#include <cstdio>
#include <cstring>

#include "common/record_types.h"
#include "decode/field_catalogue.h"
#include "decode/record_names.h"
#include "filter/filter_compile.h"
#include "filter/filter_eval.h"

namespace {

FilterProgram program;  // large: kept out of the stack
bool active = false;
bool needsDecodedFields = false;
JsonFields held;
bool holding = false;

// The fields every entry has without being decoded.
constexpr FieldName kFrameNumber = {"Frame Number", "frame.number", kFormDecimal};
constexpr FieldName kController = {"Controller", "vorn.controller", kFormDecimal};
constexpr FieldName kTimestamp = {"Time stamp", "vorn.timestamp", kFormDecimal};
constexpr FieldName kRecordType = {"Record type", "vorn.record_type", kFormDecimal};
constexpr FieldName kRecordName = {"Record name", "vorn.record_name", kFormText};
constexpr FieldName kQualifier = {"Qualifier", "vorn.qualifier", kFormHex8};
constexpr FieldName kLine = {"Line", "vorn.line", kFormText};
constexpr const FieldName* kOwnFields[] = {&kFrameNumber, &kController, &kTimestamp, &kRecordType,
                                           &kRecordName,  &kQualifier,  &kLine};

bool OwnField(std::string_view name) {
  for (const FieldName* f : kOwnFields)
    if (name == f->key) return true;
  return false;
}

// Whether the filter names a key, remembered by the key's address (keys are
// the printers' constant names): one table read for nearly every field.
constexpr uint32_t kWantedSlots = 1024;
struct WantedSlot {
  const char* key;
  bool wanted;
};
WantedSlot wantedSlot[kWantedSlots];

bool Wanted(const char* key) {
  uint32_t slot = static_cast<uint32_t>((reinterpret_cast<uintptr_t>(key) >> 3) * 2654435761u) % kWantedSlots;
  WantedSlot& s = wantedSlot[slot];
  if (s.key != key) {
    s.key = key;
    s.wanted = FilterNamesKey(program, key);
  }
  return s.wanted;
}

void AppendFields(JsonFields& to, const JsonFields& from) {
  for (uint32_t i = 0; i < from.count; ++i) {
    const JsonField& f = from.field[i];
    if (to.count >= kJsonFieldsMax || f.length > kJsonValueRoom - to.used) {
      to.dropped = true;
      return;
    }
    std::memcpy(to.value + to.used, from.value + f.start, f.length);
    to.field[to.count++] = JsonField{f.key, to.used, f.length, f.form};
    to.used += f.length;
  }
}

}  // namespace

int EntryFilterCompile(const char* filter) {
  FilterFault fault;
  if (FilterCompile(filter, FieldNameKnown, &program, &fault)) {
    fprintf(stderr, "vorn-decode: filter: %s at %u\n", fault.text, fault.position);
    return 1;
  }
  active = true;
  needsDecodedFields = false;
  for (uint32_t i = 0; i < program.fields; ++i)
    if (!OwnField(FilterFieldName(program, i))) needsDecodedFields = true;
  return 0;
}

bool EntryFilterActive() { return active; }

FieldMode EntryFilterDecodeMode(FieldMode mode, bool onlyWanted) {
  if (!active || !needsDecodedFields) return mode;
  if (onlyWanted && !FieldsGathered(mode)) jsonFieldWanted = Wanted;
  return static_cast<FieldMode>(mode | kFieldsJson);
}

void EntryFilterDecodeEnd() { jsonFieldWanted = nullptr; }

void EntryFilterAddOwnFields(const EntryOwnFields& own) {
  if (!active) return;
  FieldOut out;
  out.mode = kFieldsJson;
  bool (*wanted)(const char*) = jsonFieldWanted;
  jsonFieldWanted = Wanted;
  uint8_t type = U8Or(own.entry, kEntryRecordType);
  FieldCode(out, kFrameNumber, static_cast<uint32_t>(own.frameNumber), nullptr);
  FieldCode(out, kController, own.controller, nullptr);
  FieldCode(out, kTimestamp, U32LEOr(own.entry, kEntryTimeStamp), nullptr);
  FieldCode(out, kRecordType, type, nullptr);
  if (const char* name = RecordTypeName(type); name && Wanted(kRecordName.key))
    FieldText(out, kRecordName, MakeByteView(reinterpret_cast<const uint8_t*>(name), static_cast<uint32_t>(std::strlen(name))));
  FieldCode(out, kQualifier, U8Or(own.entry, kEntryQualifier), nullptr);
  if (Wanted(kLine.key)) {
    uint32_t length = own.textLength;
    while (length && own.text[length - 1] == '\n') --length;
    FieldText(out, kLine, MakeByteView(reinterpret_cast<const uint8_t*>(own.text), length));
  }
  jsonFieldWanted = wanted;
}

void EntryFilterHold() {
  if (!active) return;
  if (!holding) ClearJsonFields(held);
  AppendFields(held, entryFields);
  holding = true;
}

bool EntryFilterMatches() {
  if (!active) return true;
  const JsonFields* sources[] = {&held, &entryFields};
  bool match = holding ? FilterMatches(program, sources, 2) : FilterMatches(program, sources + 1, 1);
  holding = false;
  return match;
}
