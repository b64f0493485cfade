// Fuzz target of the ".3dg" instance lists (model groups of planet scenes and
// stations): the text read into records, each record read again on its own
// from where the list put it, so the two readers must agree.
#include "tests/fuzz/fuzz_targets.h"

#include <cstdlib>
#include <vector>

#include "engine/models/instance_list.h"

FUZZ_TARGET(instances)
{
    const char* text = reinterpret_cast<const char*>(data);
    const std::vector<InstanceRecord> records = InstanceList::Parse(text, size);
    size_t pos = 0;
    for (const InstanceRecord& r : records) {
        if (r.name.empty())
            std::abort();
        InstanceRecord again;
        if (!InstanceList::ReadRecord(text, size, &pos, again) || again.name != r.name || again.tag != r.tag ||
            pos > size)
            std::abort();
    }
    return 0;
}
