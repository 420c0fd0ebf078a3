// The ASN.1 types of the supplementary-service operations (arguments,
// results, error parameters) as rows of fixed tables: a type is its kind and
// a run of component rows; a component is its field (the -V label and the
// JSON key, Wireshark's field name), the tag it carries, and its type. The
// rows are built from service_types.txt by make_service_types.py; one walker
// (service_fields.h) reads every type through them.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/field_out.h"

enum AsnKind : uint8_t {
  kAsnAlias,  // another type's name: `first` is that type
  kAsnSequence,
  kAsnSet,
  kAsnChoice,
  kAsnSequenceOf,  // `first` is the item's component
  kAsnSetOf,
  kAsnInteger,
  kAsnEnumerated,
  kAsnBoolean,
  kAsnNull,
  kAsnOctetString,
  kAsnText,  // IA5String, NumericString
  kAsnBitString,
  kAsnObjectIdentifier,
  kAsnAny,
  kAsnGeneralizedTime,  // shown as tshark shows an absolute time: 1997-06-21T19:45:30.000000000Z
};

// A SEQUENCE or SET whose ASN.1 has an extension marker: components beyond
// its rows are additions of a later edition, not a fault.
constexpr uint8_t kTypeExtensible = 1;

struct ServiceType {
  AsnKind kind;
  uint8_t flags;
  int16_t first;        // the first component row (the alias's type)
  uint16_t count;       // component rows
  uint16_t namesFirst;  // INTEGER and ENUMERATED: their value names
  uint16_t namesCount;
};

constexpr uint8_t kComponentOptional = 1;
constexpr uint8_t kComponentExplicit = 2;  // the tag wraps the type's own element

struct ServiceComponent {
  FieldName field;
  uint8_t tag;     // the tag octet; 0: an untagged CHOICE or open type (its alternatives' tags)
  uint8_t flags;
  uint16_t type;
  uint16_t value;  // a CHOICE alternative: the value Wireshark gives the choice
};

struct ServiceValueName {
  int32_t value;
  std::string_view name;
};

// Dialects of the operation and error tables.
// kDialectQ932: the components beside ROSE's, by their tag.
// kDialectEtsiEct ... kDialectEtsiCcnr: the ETSI operations given by object
// identifiers, by their last arc.
enum ServiceDialect : uint8_t {
  kDialectQsig = 0,
  kDialectEtsi = 1,
  kDialectQ932 = 2,
  kDialectEtsiEct = 3,
  kDialectEtsiMwi = 4,
  kDialectEtsiCcbs = 5,
  kDialectEtsiCcnr = 6,
  kServiceDialects
};

struct ServiceOperation {
  uint8_t dialect;
  uint16_t value;
  int16_t argument;  // component rows; -1: none
  int16_t result;
  uint16_t service;  // QSIG: the number of the service's standard (Wireshark's qsig.service)
};

struct ServiceError {
  uint8_t dialect;
  uint16_t value;
  const char* name;
  int16_t parameter;
};
