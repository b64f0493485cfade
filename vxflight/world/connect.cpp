/*
 * Turns a connect.dat image into the global region table. connect_load fetches the bytes and hands
 * them to connect_parse, which drops the old table, reads regions and their sites in one forward
 * pass, then links parents and sets region_table, region_count and nulspace_index together at the
 * end. Until then the new table is local, so a failed parse frees it and leaves the globals empty.
 * Names go through connect_intern into a tree that outlives the table: regions and sites borrow
 * them, so connect_strings_free has to come after connect_free.
 */
#include "vxflight/world/connect.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>
#include <vector>

#include "platform/resource.h"
#include "vxflight/world/bytes.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

namespace {

constexpr int FIRST_ARCHIVE = 1;
constexpr int MAX_TEXT = 255;

// The text tree: byte-wise order, no balancing; a greater stored text leads
// to the second branch.
struct text_node {
    text_node* first = nullptr;
    text_node* second = nullptr;
    char* text = nullptr;
};

text_node* text_root = nullptr;
int text_count = 0;

// Recurses into the first branch and loops along the second. The second pointer is saved before
// the node is deleted, as it cannot be read afterwards.
void free_tree(text_node* n)
{
    while (n) {
        free_tree(n->first);
        text_node* next = n->second;
        std::free(n->text);
        delete n;
        n = next;
    }
}

// A reader that stops at the first fault: later reads give zeros and empty
// texts, and the first message is kept.
class graph_reader {
public:
    graph_reader(const uint8_t* data, size_t size) : in_(data, size) {}

    // `what` names the field and completes the message "file ends inside ...". Once a fault is
    // recorded the input is not touched again, so a run of gets can be checked once at its end.
    template <class T>
    T get(const char* what)
    {
        T v{};
        if (!failed_ && !in_.read(v))
            fail(std::string("file ends inside ") + what);
        return failed_ ? T{} : v;
    }

    const char* text(const char* what)
    {
        // The length is signed, so 0xFFFF arrives as -1 and is refused like one above 255. What
        // passes fits buf together with its terminator.
        const int16_t len = get<int16_t>(what);
        if (failed_)
            return "";
        if (len < 0 || len > MAX_TEXT) {
            fail("text of " + std::to_string(len) + " characters (at most 255) in " + what);
            return "";
        }
        // A text of length 5 takes 6 bytes here, and an empty one still takes 1. The stored NUL is
        // skipped without a check; buf gets its own.
        const uint8_t* p = in_.take(size_t(len) + 1);
        if (!p) {
            fail(std::string("file ends inside ") + what);
            return "";
        }
        char buf[MAX_TEXT + 1];
        std::memcpy(buf, p, size_t(len));
        buf[len] = '\0';
        return connect_intern(buf);
    }

    size_t remaining() const { return in_.remaining(); }
    bool failed() const { return failed_; }
    const std::string& message() const { return message_; }

    // The position is the reader's at the time of the call, so for a value that was read and then
    // refused it lies past that value.
    void fail(const std::string& why)
    {
        if (failed_)
            return;
        failed_ = true;
        message_ = why + " at byte " + std::to_string(in_.pos());
    }

private:
    ByteReader in_;
    bool failed_ = false;
    std::string message_;
};

// Smallest sizes of a region block and a site block, to refuse counts that
// the bytes left cannot hold before anything is allocated.
constexpr size_t MIN_REGION_BYTES = 5 * 3 + 2 + 4;
// An empty text counts as 3 bytes, its length and its NUL. That makes 38 bytes for a site without
// links, so a region claiming 10 sites needs at least 380 bytes left.
constexpr size_t MIN_SITE_BYTES = 2 + 2 + 2 + 24 + 2 + 2 * 3;

// Also runs on a table abandoned halfway: site_count is set only once the sites array exists. Link
// arrays are freed but not the regions they point to, which are elements of this same table, and
// the names stay with the text tree.
void free_table(region* table, int count)
{
    if (!table)
        return;
    for (int i = 0; i < count; ++i) {
        region& r = table[i];
        region_free_mission_data(&r);
        for (int s = 0; s < r.site_count && r.sites; ++s)
            delete[] r.sites[s].links;
        delete[] r.sites;
    }
    delete[] table;
}

// A std::string must not be built from a null pointer, hence the empty text for a region without a
// key.
std::string key_of(const region& r)
{
    return r.key ? r.key : "";
}

// Fills one site. Its slot comes from its id, not from its place in the file: with first id 100
// and 3 sites, id 102 fills index 2 wherever its block stands.
void read_site(graph_reader& in, region* table, int count, region& r, std::vector<bool>& seen)
{
    const int first_id = static_cast<uint16_t>(r.first_site_id);
    const int sites = r.site_count;
    const uint16_t id = in.get<uint16_t>("a site id");
    if (in.failed())
        return;
    if (id < first_id || id - first_id >= sites) {
        in.fail("region " + key_of(r) + ": site id " + std::to_string(id) + " outside " +
                std::to_string(first_id) + ".." + std::to_string(first_id + sites - 1));
        return;
    }
    // There are as many blocks as slots, so refusing a repeated id also guarantees that a complete
    // read leaves no slot unfilled.
    if (seen[size_t(id - first_id)]) {
        in.fail("region " + key_of(r) + ": site id " + std::to_string(id) + " given twice");
        return;
    }
    seen[size_t(id - first_id)] = true;
    region_site& s = r.sites[id - first_id];
    s.id = static_cast<int16_t>(id);
    s.type = static_cast<int16_t>(in.get<uint16_t>("a site type"));
    s.value_58 = static_cast<int16_t>(in.get<uint16_t>("a site value"));
    s.position.x = in.get<double>("a site position");
    s.position.y = in.get<double>("a site position");
    s.position.z = in.get<double>("a site position");
    const uint16_t links = in.get<uint16_t>("a site's link count");
    if (in.failed())
        return;
    if (size_t(links) * 2 > in.remaining()) {
        in.fail("region " + key_of(r) + ", site " + std::to_string(id) + ": " + std::to_string(links) +
                " links do not fit in the file");
        return;
    }
    if (links) {
        // The trailing parentheses null the array, so links not yet reached are null if reading
        // stops partway.
        s.links = new (std::nothrow) region*[links]();
        if (!s.links) {
            alloc_failed("Vxmain", __LINE__);
            in.fail("out of memory");
            return;
        }
        s.link_count = static_cast<int16_t>(links);
    }
    for (int l = 0; l < links; ++l) {
        const uint16_t to = in.get<uint16_t>("a site's links");
        if (in.failed())
            return;
        if (to >= count) {
            in.fail("region " + key_of(r) + ", site " + std::to_string(id) + ": linked region " +
                    std::to_string(to) + " outside the table of " + std::to_string(count));
            return;
        }
        // The linked region may not have been read yet. Its address is already final, because the
        // table is allocated once at full size and never moves.
        s.links[l] = &table[to];
    }
    s.name = in.text("a site's first name");
    s.name2 = in.text("a site's second name");
    // The type decides which tail follows the two names; other types have none. Reading the wrong
    // tail would shift every block after it.
    if (s.type >= 1 && s.type <= 3) {
        s.value_70 = in.get<int32_t>("a planet site");
        s.value_20 = in.get<int32_t>("a planet site");
        s.value_74 = in.get<uint8_t>("a planet site");
        s.inner_band = static_cast<int16_t>(in.get<uint16_t>("a planet site"));
        s.outer_band = static_cast<int16_t>(in.get<uint16_t>("a planet site"));
        s.value_68 = static_cast<int16_t>(in.get<uint16_t>("a planet site"));
        s.text_24 = in.text("a planet site");
        if (!in.failed() && links > 0) {
            // The region this entrance leads to is a surface region,
            // whatever its own kind byte said.
            region* surface = s.links[0];
            // A type 1 site whose first link is region 12 gives region 12 kind 7 and an entrance
            // that points back here. The pointer holds as long as the table does, since a sites
            // array is not reallocated.
            surface->entrance = &s;
            surface->kind = s.type == 1 ? 7 : s.type == 2 ? 5 : 6;
        }
    } else if (s.type == 10 || s.type == 12) {
        s.value_70 = in.get<int32_t>("a field site");
        s.inner_band = static_cast<int16_t>(in.get<uint16_t>("a field site"));
        s.outer_band = static_cast<int16_t>(in.get<uint16_t>("a field site"));
        s.value_68 = static_cast<int16_t>(in.get<uint16_t>("a field site"));
    }
}

// Reads the region blocks; parent indexes are kept in `parents` and turned
// into pointers once the whole table is read (an entrance site may set the
// kind of a region read later).
void parse_into(graph_reader& in, region* table, int count, std::vector<int>& parents)
{
    // The whole table is cleared before the first block is read. A site of region 0 may set the
    // kind and entrance of region 5, and clearing region 5 at its own turn would wipe them.
    for (int i = 0; i < count; ++i)
        region_clear(&table[i]);
    for (int i = 0; i < count && !in.failed(); ++i) {
        region& r = table[i];
        r.index = static_cast<int16_t>(i);
        r.trail_count = 0;
        r.key = in.text("a region's key name");
        r.display = in.text("a region's display name");
        r.third = in.text("a region's third name");
        r.fourth = in.text("a region's fourth name");
        r.quadrant = in.text("a region's quadrant name");
        const uint8_t kind = in.get<uint8_t>("a region's kind");
        // An entrance read earlier may already have made this a surface.
        if (r.kind == 0)
            r.kind = kind;
        r.flag2 = in.get<uint8_t>("a region's flag");
        // Tests the byte from the file, not r.kind, which an entrance may have set: only the byte
        // tells whether a parent and the extra names follow.
        if (kind != 0) {
            const int parent = in.get<uint16_t>("a region's parent");
            if (!in.failed() && parent >= count)
                in.fail("region " + key_of(r) + ": parent region " + std::to_string(parent) +
                        " outside the table of " + std::to_string(count));
            parents[size_t(i)] = parent;
            r.extra1 = in.text("a region's first extra name");
            r.extra2 = in.text("a region's second extra name");
            r.palette = in.text("a region's palette name");
        }
        const uint16_t first_id = in.get<uint16_t>("a region's first site id");
        const uint16_t sites = in.get<uint16_t>("a region's site count");
        if (in.failed())
            return;
        // Site ids are stored as int16, so the last one has to fit. First id 32760 with 8 sites
        // ends at 32767 and passes; 9 sites are refused.
        if (sites && int(first_id) + int(sites) - 1 > 0x7FFF) {
            in.fail("region " + key_of(r) + ": site ids " + std::to_string(first_id) + ".." +
                    std::to_string(first_id + sites - 1) + " beyond 32767");
            return;
        }
        if (size_t(sites) * MIN_SITE_BYTES > in.remaining()) {
            in.fail("region " + key_of(r) + ": " + std::to_string(sites) + " sites do not fit in the file");
            return;
        }
        r.first_site_id = static_cast<int16_t>(first_id);
        if (sites) {
            r.sites = new (std::nothrow) region_site[sites];
            if (!r.sites) {
                alloc_failed("Vxmain", __LINE__);
                in.fail("out of memory");
                return;
            }
            r.site_count = static_cast<int16_t>(sites);
        }
        std::vector<bool> seen(sites, false);
        for (int k = 0; k < sites && !in.failed(); ++k)
            read_site(in, table, count, r, seen);
    }
}

void set_error(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

}  // namespace

const char* connect_intern(const char* text)
{
    // `link` is the address of the pointer to follow, so a miss ends on the very pointer the new
    // node must go into, and an empty tree needs no special case.
    text_node** link = &text_root;
    while (*link) {
        const int c = std::strcmp((*link)->text, text);
        if (c == 0)
            return (*link)->text;
        link = c > 0 ? &(*link)->second : &(*link)->first;
    }
    text_node* n = new (std::nothrow) text_node;
    const size_t len = std::strlen(text) + 1;
    char* copy = n ? static_cast<char*>(std::malloc(len)) : nullptr;
    // Covers a failed node as well as a failed copy. The caller gets a literal empty text that is
    // neither in the tree nor counted.
    if (!copy) {
        delete n;
        alloc_failed("Connect", __LINE__);
        return "";
    }
    std::memcpy(copy, text, len);
    n->text = copy;
    *link = n;
    ++text_count;
    return copy;
}

int connect_intern_count()
{
    return text_count;
}

void connect_strings_free()
{
    free_tree(text_root);
    text_root = nullptr;
    text_count = 0;
}

int connect_parse(const uint8_t* data, size_t size, std::string* error)
{
    // The old table goes first, so it is lost even when the new image turns out to be damaged.
    connect_free();
    graph_reader in(data, size);
    const int count = in.get<uint16_t>("the region count");
    if (!in.failed() && size_t(count) * MIN_REGION_BYTES > in.remaining())
        in.fail(std::to_string(count) + " regions do not fit in the file");
    region* table = nullptr;
    if (!in.failed()) {
        // Zero regions still get one element, so a null table always means a failure. Such an
        // image is then refused below for having no "nulspace".
        table = new (std::nothrow) region[count ? count : 1];
        if (!table) {
            alloc_failed("Vxmain", __LINE__);
            in.fail("out of memory");
        }
    }
    // -1 stays for a region whose kind byte is 0, which has no parent in the file.
    std::vector<int> parents(size_t(count), -1);
    if (table)
        parse_into(in, table, count, parents);
    if (in.failed()) {
        free_table(table, count);
        if (DebugLog)
            fprintf(DebugLog, "connect.dat: %s\n", in.message().c_str());
        set_error(error, "Error Loading connect.dat: " + in.message());
        return 1;
    }
    int nul = -1;
    for (int i = 0; i < count; ++i) {
        if (parents[size_t(i)] >= 0)
            table[i].parent = &table[parents[size_t(i)]];
        if (nul < 0 && table[i].key && strcasecmp(table[i].key, "nulspace") == 0)
            nul = i;
    }
    if (nul < 0) {
        free_table(table, count);
        if (DebugLog)
            fprintf(DebugLog, "NULLSPACE region not found\n");
        set_error(error, "NULLSPACE region not found");
        return 1;
    }
    region_table = table;
    region_count = count;
    nulspace_index = nul;
    return 0;
}

int connect_load(const char* file_name, std::string* error)
{
    if (DebugLog)
        fprintf(DebugLog, "Loading %s\n", file_name);
    ResMember* member = ResFindMember(FIRST_ARCHIVE, file_name);
    const uint8_t* data = member ? static_cast<const uint8_t*>(ResReadMember(FIRST_ARCHIVE, member)) : nullptr;
    // The size is read only after data is known to be set, which implies that the member was
    // found. Returning here comes before connect_parse, so a missing file leaves the current table
    // in place.
    if (!data || member->size < 0) {
        set_error(error, std::string("Error Loading ") + file_name);
        return 1;
    }
    return connect_parse(data, size_t(member->size), error);
}

// Resetting the globals makes a second call harmless: free_table returns at once on a null table.
void connect_free()
{
    free_table(region_table, region_count);
    region_table = nullptr;
    region_count = 0;
    nulspace_index = -1;
}
