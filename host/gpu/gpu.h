#pragma once
// The device layer: one header for its callers.

#include "host/gpu/defs.h"
#include "host/gpu/device.h"
#include "host/gpu/formats.h"
#include "host/gpu/object.h"
#include "host/gpu/resources.h"
