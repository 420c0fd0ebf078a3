/*
 * Searches the PATH folders in order for an executable tshark and reads the switch that makes it
 * mandatory.
 */
#include "support/tshark.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

std::string FindTshark() {
  const char* path = getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH entry stands for the current folder.
    std::string candidate = (dir.empty() ? "." : dir) + "/tshark";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

bool TsharkRequired() {
  const char* required = getenv("VORN_REQUIRE_TSHARK");
  return required && std::string(required) == "1";
}
