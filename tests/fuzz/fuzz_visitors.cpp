// Fuzz target of the world save's visitor lists: the bytes are the three
// blocks; whatever was read is written again and the lists are freed.
#include "tests/fuzz/fuzz_targets.h"

#include "engine/math/bytes.h"
#include "vxflight/people/visitor.h"

FUZZ_TARGET(visitors)
{
    ByteReader in(data, size);
    std::string error;
    visitor_load(in, &error);
    ByteWriter out;
    visitor_save(out);
    visitor_clear_all();
    return 0;
}
