#include "management/indication_handler.h"

// Placeholder until the session state machine lands.
void HandleIndication(const uint8_t*) {}
