// The fields of a supplementary-service operation's argument, result or
// error parameter, read by one BER walker from the rows of service_types.h:
// each component under its Wireshark field name, INTEGER and ENUMERATED
// values with their names, CHOICEs by their alternative, SEQUENCE, SET and
// their OF forms as nested fields. Octets that do not fit the type give
// "[malformed]" and the rest of the elements as BER; contents that reach
// past the facility give "[truncated]".
#pragma once

#include <cstdint>

#include "common/field_out.h"
#include "facility/ber_element.h"
#include "facility/service_types.h"

// The operation's row of the dialect, or nullptr.
const ServiceOperation* FindServiceOperation(uint8_t dialect, uint32_t value);
// The error value's row of the dialect, or nullptr.
const ServiceError* FindServiceError(uint8_t dialect, uint32_t value);

// The fields of the element under the cursor read as the component row's
// type (an operation's argument or result, an error's parameter).
void ServiceFields(const FieldOut& out, const BerCursor& element, int16_t component);

// The rows, for the tests that check them.
struct ServiceTables {
  const ServiceType* types;
  uint32_t typeCount;
  const ServiceComponent* components;
  uint32_t componentCount;
  const ServiceOperation* operations;
  uint32_t operationCount;
};
ServiceTables ServiceTableRows();
