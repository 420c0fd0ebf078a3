// The parameters of CAPI 2.0 messages by name (vorn-decode -V and --json):
// one table row per command and subcommand with its parameters in order,
// as CAPI 2.0 defines them.
#pragma once

#include "common/byte_view.h"
#include "common/field_out.h"

// `message`: the CAPI message from its total length on, as far as the entry
// holds it. Writes the header's fields, the address split into its parts,
// then each parameter; "[truncated]" where the message ends first.
void CapiMessageFields(const FieldOut& out, ByteView message);
