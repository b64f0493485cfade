// Fuzz target of the asset object's saved lists: the bytes are the message
// list, the event list and the ship locations with their links, read in the
// order the asset state holds them; whatever was read is written again.
#include "tests/fuzz/fuzz_targets.h"

#include "engine/math/bytes.h"
#include "player_assets/messages.h"
#include "player_assets/shiplocation.h"

FUZZ_TARGET(papi_lists)
{
    // The work folder takes the debug log the readers write.
    fuzz_work_folder();
    ByteReader in(data, size);
    PapiList<MessageRecord> messages;
    PapiList<EventRecord> events;
    PapiList<ShipLocation> locations;
    if (papi_messages_load(in, messages) && papi_events_load(in, events) && ship_locations_load(in, locations)) {
        for (ShipLocation* l : locations) {
            l->Properties();
            l->FindId(-2);
        }
    }
    ByteWriter out;
    papi_messages_save(messages, out);
    papi_events_save(events, out);
    ship_locations_save(locations, out);
    return 0;
}
