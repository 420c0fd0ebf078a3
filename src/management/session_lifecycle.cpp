#include "management/session_lifecycle.h"

// Placeholders until the management client lands.
void StartAdapterSessions() {}
void StopAdapterSessions() {}
