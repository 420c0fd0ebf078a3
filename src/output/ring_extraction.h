// Joining the four ring-buffer segments into one file (-r).
#pragma once

#include "output/ring_extract.h"
