/*
 * Compiles one display filter and decides for each entry whether it is selected. The fields it is
 * tested on come together in entryFields: the decoder's printers put in the decoded ones, steered
 * by jsonFieldWanted and jsonFieldScopes, and EntryFilterAddOwnFields adds those that need no
 * decoding. EntryFilterHold sets them aside for the next entry, and EntryFilterMatches tests both
 * sets and ends the hold. Until a filter is compiled, every entry matches.
 */
#include "entry_filter.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "common/record_types.h"
#include "decode/field_catalogue.h"
#include "decode/record_names.h"
#include "decode_errors.h"
#include "filter/filter_compile.h"
#include "filter/filter_eval.h"

namespace {

FilterProgram program;  // large: kept out of the stack
bool active = false;
bool needsDecodedFields = false;
uint8_t scopes = 0;  // where the fields the filter names come from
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
// The order is fixed: ownNamed uses the same indices, and EntryFilterAddOwnFields tests them by
// number, ownNamed[6] being the line.
constexpr const FieldName* kOwnFields[] = {&kFrameNumber, &kController, &kTimestamp, &kRecordType,
                                           &kRecordName,  &kQualifier,  &kLine};

bool ownNamed[sizeof kOwnFields / sizeof kOwnFields[0]];  // the entry's own fields the filter names

bool OwnField(std::string_view name) {
  for (const FieldName* f : kOwnFields)
    if (name == f->key) return true;
  return false;
}

// The printers a field (or protocol) of the filter needs.
uint8_t ScopesOf(std::string_view name) {
  constexpr std::string_view kHeaderFields[] = {"q931.disc", "q931.call_ref_len", "q931.call_ref_flag",
                                                "q931.call_ref", "q931.message_type"};
  for (std::string_view h : kHeaderFields)
    if (name == h) return kScopeHeader;
  if (name == "lapd" || name.substr(0, 5) == "lapd.") return kScopeFrame;
  // Stands before the general "vorn." test, which would ask for all printers; the same holds for
  // vorn.isdn-sup below.
  if (name.substr(0, 10) == "vorn.capi.") return kScopeRecords;
  if (name == "q931") return kScopeHeader | kScopeElements | kScopeFacility;
  // The Facility element alone gives q932.*, isdn-sup.*, isdn_sup.* and qsig.*.
  for (std::string_view p : {"q932", "isdn-sup", "isdn_sup", "qsig", "vorn.isdn-sup"})
    if (name == p || (name.substr(0, p.size()) == p && name.size() > p.size() && name[p.size()] == '.'))
      return kScopeFacility;
  if (name == "frame" || name == "vorn" || name.substr(0, 5) == "vorn.") return kScopeAll;
  // Names no test has claimed are looked for in the elements, q931.* fields outside the header
  // list among them.
  return kScopeElements;
}

// Whether the filter names a key, remembered by the key's address (keys are
// the printers' constant names, a few hundred): one probe for nearly every
// field.
constexpr uint32_t kWantedSlots = 4096;  // a power of two
struct WantedSlot {
  const char* key;
  bool wanted;
};
// An answer stays for the whole run, which rests on the filter being compiled once, before the
// first entry.
WantedSlot wantedSlot[kWantedSlots];
uint32_t wantedUsed = 0;

bool Wanted(const char* key) {
  // The shift leaves the top 12 bits, 0 to 4095, which fits kWantedSlots; a table of another size
  // needs another shift.
  uint32_t slot = static_cast<uint32_t>((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> 52);
  while (wantedSlot[slot].key) {
    if (wantedSlot[slot].key == key) return wantedSlot[slot].wanted;
    slot = (slot + 1) & (kWantedSlots - 1);
  }
  bool wanted = FilterNamesKey(program, key);
  // Once half the slots are taken, a new key is worked out at each call: slower, but with the same
  // answer.
  if (wantedUsed < kWantedSlots / 2) {  // room stays for the probes to end
    wantedSlot[slot] = WantedSlot{key, wanted};
    wantedUsed += 1;
  }
  return wanted;
}

void AppendFields(JsonFields& to, const JsonFields& from) {
  for (uint32_t i = 0; i < from.count; ++i) {
    const JsonField& f = from.field[i];
    // The room is compared by subtraction, so a large length cannot overflow a sum. The first
    // field that does not fit ends the copying, and dropped records that some are missing.
    if (to.count >= kJsonFieldsMax || f.length > kJsonValueRoom - to.used) {
      to.dropped = true;
      return;
    }
    std::memcpy(to.value + to.used, from.value + f.start, f.length);
    // The start is counted anew in the target's value buffer: with 40 bytes used, a value of 5
    // bytes starts at 40 and the next at 45.
    to.field[to.count++] = JsonField{f.key, to.used, f.length, f.form};
    to.used += f.length;
  }
}

}  // namespace

int EntryFilterCompile(const char* filter) {
  FilterFault fault;
  if (FilterCompile(filter, FieldNameKnown, &program, &fault)) {
    return DecodeFault("filter: %s at %u\n", fault.text, fault.position);
  }
  active = true;
  needsDecodedFields = false;
  scopes = 0;
  for (uint32_t k = 0; k < std::size(kOwnFields); ++k) ownNamed[k] = FilterNamesKey(program, kOwnFields[k]->key);
  for (uint32_t i = 0; i < program.fields; ++i) {
    std::string_view name = FilterFieldName(program, i);
    // A filter on own fields alone, such as one on frame.number, leaves needsDecodedFields false,
    // and the entry's decode mode stays as the output asked.
    if (OwnField(name)) continue;
    needsDecodedFields = true;
    scopes |= ScopesOf(name);
  }
  return 0;
}

bool EntryFilterActive() { return active; }

FieldMode EntryFilterDecodeMode(FieldMode mode, bool onlyWanted) {
  if (!active || !needsDecodedFields) return mode;
  // When the output gathers fields itself it needs them all, so they are not narrowed to the
  // filter's.
  if (onlyWanted && !FieldsGathered(mode)) {
    jsonFieldWanted = Wanted;
    jsonFieldScopes = scopes;
  }
  return static_cast<FieldMode>(mode | kFieldsJson);
}

void EntryFilterDecodeEnd() {
  jsonFieldWanted = nullptr;
  jsonFieldScopes = kScopeAll;
}

void EntryFilterAddOwnFields(const EntryOwnFields& own) {
  if (!active) return;
  FieldOut out;
  out.mode = kFieldsJson;
  // ownNamed has already settled which fields go in, so the test by key is off while they are
  // added and put back at the end.
  bool (*wanted)(const char*) = jsonFieldWanted;
  jsonFieldWanted = nullptr;
  uint8_t type = U8Or(own.entry, kEntryRecordType);
  if (ownNamed[0]) FieldCode(out, kFrameNumber, static_cast<uint32_t>(own.frameNumber), nullptr);
  if (ownNamed[1]) FieldCode(out, kController, own.controller, nullptr);
  if (ownNamed[2]) FieldCode(out, kTimestamp, U32LEOr(own.entry, kEntryTimeStamp), nullptr);
  if (ownNamed[3]) FieldCode(out, kRecordType, type, nullptr);
  if (const char* name = RecordTypeName(type); name && ownNamed[4])
    FieldText(out, kRecordName, MakeByteView(reinterpret_cast<const uint8_t*>(name), static_cast<uint32_t>(std::strlen(name))));
  if (ownNamed[5]) FieldCode(out, kQualifier, U8Or(own.entry, kEntryQualifier), nullptr);
  if (ownNamed[6]) {
    // Line ends are taken off, so the filter compares the text of the line alone.
    uint32_t length = own.textLength;
    while (length && own.text[length - 1] == '\n') --length;
    FieldText(out, kLine, MakeByteView(reinterpret_cast<const uint8_t*>(own.text), length));
  }
  jsonFieldWanted = wanted;
}

void EntryFilterHold() {
  if (!active) return;
  // Only the first hold starts from empty; a further one before EntryFilterMatches adds its fields
  // to those held.
  if (!holding) ClearJsonFields(held);
  AppendFields(held, entryFields);
  holding = true;
}

bool EntryFilterMatches() {
  if (!active) return true;
  const JsonFields* sources[] = {&held, &entryFields};
  // With nothing held, the first source is left out, since held may still contain an earlier
  // entry's fields: letting go only resets the flag.
  bool match = holding ? FilterMatches(program, sources, 2) : FilterMatches(program, sources + 1, 1);
  holding = false;
  return match;
}
