#include "facility/facility_decoder.h"

// Placeholder until the facility decoder lands.
void DecodeFacility(TextOut&, ByteView) {}
