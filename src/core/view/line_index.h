#pragma once

// The line index lives in common, shared with the wave calculation.
#include "common/line_index.h"
