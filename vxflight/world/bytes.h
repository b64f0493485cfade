#pragma once
// The little-endian readers and writers live with the engine's math, where
// the model reader shares them.
#include "engine/math/bytes.h"
