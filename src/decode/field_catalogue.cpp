/*
 * Checks a name against the protocols, then the included field names, then the service table's
 * keys, stopping at the first match.
 */
#include "decode/field_catalogue.h"

#include <algorithm>
#include <iterator>

#include "facility/service_fields.h"

namespace {

// Must stay sorted by byte value, uppercase before lowercase: binary_search can miss names in an
// unsorted list.
constexpr std::string_view kFieldNames[] = {
#include "decode/field_names.inc"
};

constexpr std::string_view kProtocols[] = {"frame", "lapd", "q931", "q932", "vorn", "isdn-sup", "isdn_sup", "qsig"};

}  // namespace

bool FieldNameKnown(std::string_view name, bool* protocol) {
  *protocol = std::find(std::begin(kProtocols), std::end(kProtocols), name) != std::end(kProtocols);
  if (*protocol) return true;
  if (std::binary_search(std::begin(kFieldNames), std::end(kFieldNames), name)) return true;
  ServiceTables rows = ServiceTableRows();
  for (uint32_t i = 0; i < rows.componentCount; ++i)
    if (name == rows.components[i].field.key) return true;
  return false;
}
