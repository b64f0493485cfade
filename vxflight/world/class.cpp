// Object classes: "objclass.dat", the class hierarchy with its class
// variables, the descendant lists of abstract classes and the look-ups.

#include "vxflight/world/class.h"

#include "vxflight/world/strf.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

#include "host/win/crand.h"
#include "platform/resource.h"
#include "vxflight/world/bytes.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

// One contiguous array that owns its classes. Parents, descendants and class values point straight
// into it, so it cannot be moved or freed in part.
object_class* object_class_table = nullptr;
int object_class_count = 0;

namespace {

// Start-up opens the five archives before anything else, so the first of
// them has handle 1.
constexpr int FIRST_ARCHIVE = 1;

// Values nest (lists of structures of lists...); a file that nests deeper
// than this is damaged, and refusing it keeps the reader's recursion short.
constexpr int MAX_VALUE_DEPTH = 32;
// Longest line of ancestors a class may have.
constexpr size_t MAX_CLASS_DEPTH = 256;

// Does not return, which is why callers that must give a value can end with it.
[[noreturn]] void class_fatal(const std::string& text, int exit_code)
{
    fatal_error(text.c_str());
    game_shutdown();
    exit(exit_code);
}

void* class_alloc(size_t count, size_t size, int line)
{
    // A zero count gives null, which goes with a stored count of 0. Other blocks come zeroed, and
    // the freeing code relies on that for half-read data.
    if (count == 0)
        return nullptr;
    void* p = calloc(count, size);
    if (!p)
        alloc_failed("CLASS", line);
    return p;
}

// Frees a value with what it owns, going down through nested lists. A class value falls to the
// default case because its pointer leads into the class table, which is not the value's to free.
void class_value_free(class_value* v)
{
    if (!v)
        return;
    switch (v->tag) {
    case CLASS_VALUE_LIST:
    case CLASS_VALUE_STRUCT:
        for (int i = 0; i < v->count; ++i)
            class_value_free(v->elements[i]);
        free(v->elements);
        break;
    case CLASS_VALUE_ENUM:
        free(v->enums);
        break;
    case CLASS_VALUE_STRING:
        free(v->text);
        break;
    default:
        break;
    }
    free(v);
}

// Also works on a table whose reading stopped midway: classes not reached are still zero, so their
// pointers are null and their variable lists empty. The parent and descendant arrays are freed,
// not the classes they point to.
void classes_free(object_class* table, int count)
{
    for (int i = 0; i < count; ++i) {
        object_class& c = table[i];
        free(c.name);
        free(c.parents);
        free(c.descendants);
        for (class_var* v = c.vars; v;) {
            class_var* next = v->next;
            class_value_free(v->value);
            free(v);
            v = next;
        }
    }
    free(table);
}

const char* name_or_blank(const object_class* c)
{
    // An empty name is stored as null, which must not reach a %s.
    return c->name ? c->name : "";
}

// Reads the class file with the table it fills, keeping the first error.
struct Parser {
    ByteReader r;
    // Stays the parser's own until objclass_parse publishes it, so a failed read does not show up
    // in the global table.
    object_class* table;
    int count;
    std::string error;

    // The constant false lets callers write "return fail(...)" or "read || fail(...)". The first
    // error survives because reading stops at it.
    bool fail(const std::string& text)
    {
        error = "objclass.dat: " + text;
        return false;
    }

    // A counted text: u16 length L; when L > 0, L bytes and their NUL.
    // An empty text is null.
    bool read_text(char*& out, uint16_t& len, const std::string& what)
    {
        // Cleared before anything can fail, so the owner can free the field whatever happens next.
        out = nullptr;
        size_t at = r.pos();
        if (!r.read(len))
            return fail(strf("%s: the file ends at byte %zu", what.c_str(), at));
        if (len == 0)
            return true;
        // A five-letter name takes 8 bytes: two for the length, five letters and the NUL. An empty
        // one takes just the two length bytes.
        const uint8_t* p = r.take(size_t(len) + 1);
        if (!p)
            return fail(strf("%s: text of %u bytes at byte %zu runs past the end of the file",
                             what.c_str(), len, at));
        if (p[len] != 0)
            return fail(strf("%s: text at byte %zu has no end (no NUL after %u bytes)",
                             what.c_str(), at, len));
        out = static_cast<char*>(class_alloc(size_t(len) + 1, 1, __LINE__));
        memcpy(out, p, size_t(len) + 1);
        return true;
    }

    bool read_u16(uint16_t& v, const std::string& what)
    {
        size_t at = r.pos();
        if (!r.read(v))
            return fail(strf("%s: the file ends at byte %zu", what.c_str(), at));
        return true;
    }

    bool class_number(object_class*& out, const std::string& what)
    {
        uint16_t n;
        if (!read_u16(n, what))
            return false;
        // Class numbers in the file start at 1, so number 1 is table[0] and 0 is refused.
        if (n < 1 || n > count)
            return fail(strf("%s: class number %u is not a class of the file (1..%d)",
                             what.c_str(), n, count));
        // The address is valid even if that class has not been read yet, since the whole table is
        // allocated beforehand; forward references therefore work.
        out = &table[n - 1];
        return true;
    }

    // An element count that must fit in 16 signed bits and whose elements
    // of at least `least` bytes each must fit in what is left of the file.
    bool element_count(uint16_t& n, size_t least, const std::string& what)
    {
        if (!read_u16(n, what))
            return false;
        // Checked before the caller allocates: 3000 elements of at least 4 bytes need 12000 bytes
        // left, so a damaged count cannot ask for a large block.
        if (n > 0x7fff || size_t(n) * least > r.remaining())
            return fail(strf("%s: %u elements do not fit in the %zu bytes left at byte %zu",
                             what.c_str(), n, r.remaining(), r.pos()));
        return true;
    }

    // One value; `where` is "name(variable id)" for the messages.
    class_value* read_value(const std::string& where, int depth)
    {
        // A variable's own value is at depth 0, so depths 0 to 32 are read and 33 is refused.
        if (depth > MAX_VALUE_DEPTH) {
            fail(strf("values of %s nest deeper than %d levels", where.c_str(), MAX_VALUE_DEPTH));
            return nullptr;
        }
        uint16_t tag;
        if (!read_u16(tag, "value of " + where))
            return nullptr;
        // Refusing unknown tags here matters because the switch below has no default case.
        if (tag < CLASS_VALUE_INT || tag > CLASS_VALUE_CLASS) {
            error = strf("Invalid class variable tag %d in %s\n", tag, where.c_str());
            return nullptr;
        }
        class_value* v = static_cast<class_value*>(class_alloc(1, sizeof(class_value), __LINE__));
        v->tag = int16_t(tag);
        // Cases report failure through ok instead of returning, so that the one exit at the end
        // frees the half-built value.
        bool ok = true;
        switch (tag) {
        case CLASS_VALUE_INT:
            ok = r.read(v->i16) || fail(strf("value of %s: the file ends", where.c_str()));
            break;
        case CLASS_VALUE_LONG:
            ok = r.read(v->i32) || fail(strf("value of %s: the file ends", where.c_str()));
            break;
        case CLASS_VALUE_LIST:
        case CLASS_VALUE_STRUCT: {
            uint16_t n;
            // The smallest value is 4 bytes: a tag and a 16-bit payload.
            ok = element_count(n, 4, "list of " + where);
            if (!ok)
                break;
            v->elements = static_cast<class_value**>(class_alloc(n, sizeof(class_value*), __LINE__));
            for (uint16_t i = 0; i < n && ok; ++i) {
                // If the second of three elements fails, count stays 1 and the clean-up frees just
                // the first.
                v->elements[i] = read_value(where, depth + 1);
                ok = v->elements[i] != nullptr;
                // Counted as it goes, so that freeing a half-read list
                // frees what it holds.
                v->count = int16_t(i + (ok ? 1 : 0));
            }
            break;
        }
        case CLASS_VALUE_ENUM: {
            uint16_t n;
            ok = element_count(n, 2, "enum list of " + where);
            if (!ok)
                break;
            v->enums = static_cast<int16_t*>(class_alloc(n, sizeof(int16_t), __LINE__));
            v->count = int16_t(n);
            for (uint16_t i = 0; i < n; ++i)
                r.read(v->enums[i]);  // the count check above holds them all
            break;
        }
        case CLASS_VALUE_STRING: {
            uint16_t len;
            ok = read_text(v->text, len, "text of " + where);
            // The text is already attached to the value here, so refusing it for its length still
            // frees it. The limit is there because the length goes into a signed 16-bit count.
            if (ok && len > 0x7fff) {
                ok = fail(strf("text of %s: %u bytes are too long", where.c_str(), len));
                break;
            }
            v->count = int16_t(len);
            break;
        }
        case CLASS_VALUE_CLASS:
            // May point to a class later in the file whose fields are still zero; do not look into
            // it while parsing.
            ok = class_number(v->cls, "class reference of " + where);
            break;
        }
        if (!ok) {
            class_value_free(v);
            return nullptr;
        }
        return v;
    }

    // Reads one class block in file order: name, id, parent count, definition index, parent
    // numbers, then variables up to the end word. Results go straight into the table, so on
    // failure classes_free releases what was read so far.
    bool read_class(int index)
    {
        object_class& c = table[index];
        std::string what = strf("class %d", index + 1);
        uint16_t len, id, parents, def;
        if (!read_text(c.name, len, "name of " + what))
            return false;
        if (c.name)
            what = strf("class %d (%s)", index + 1, c.name);
        if (!read_u16(id, "id of " + what) || !read_u16(parents, "parent count of " + what) ||
            !read_u16(def, "definition index of " + what))
            return false;
        // Kept within 15 bits because the field is signed; the id has no such check, so 65535 is
        // stored as -1.
        if (def > 0x7fff)
            return fail(strf("%s: definition index %u is out of range", what.c_str(), def));
        if (parents > 0x7fff || size_t(parents) * 2 > r.remaining())
            return fail(strf("%s: %u parents do not fit in the %zu bytes left", what.c_str(),
                             parents, r.remaining()));
        c.id = int16_t(id);
        c.def_index = int16_t(def);
        c.parents = static_cast<object_class**>(class_alloc(parents, sizeof(object_class*), __LINE__));
        c.parent_count = int16_t(parents);
        for (int p = 0; p < parents; ++p)
            if (!class_number(c.parents[p], "parent of " + what))
                return false;

        // Appending at the tail keeps the file's order, and that decides which variable is found
        // when an id occurs twice in one class.
        class_var** tail = &c.vars;
        for (;;) {
            uint16_t word;
            if (!read_u16(word, "variables of " + what))
                return false;
            // Tested as a flag, not for equality, so a variable id cannot contain that bit.
            if (word & CLASS_VARS_END)
                break;
            // The value is read before its variable is allocated, so a failure here leaves no
            // unlinked variable behind.
            class_value* value = read_value(strf("%s(%d)", name_or_blank(&c), word), 0);
            if (!value)
                return false;
            class_var* var = static_cast<class_var*>(class_alloc(1, sizeof(class_var), __LINE__));
            var->id = int16_t(word);
            var->value = value;
            *tail = var;
            tail = &var->next;
        }
        return true;
    }

    // A class that is its own ancestor would send every upward search round
    // forever, and a very long line of ancestors would run the recursive
    // searches out of stack; such a file is refused.
    bool check_lines()
    {
        // 0 not seen, 1 on the current path, 2 done; a done class knows the
        // length of its longest line of ancestors.
        std::vector<uint8_t> state(size_t(count), 0);
        // Worked out from the parents up: a class without parents has 0, its child 1, and a class
        // with both of these as parents max(0 + 1, 1 + 1) = 2.
        std::vector<size_t> depth(size_t(count), 0);
        // An explicit stack replaces recursion, because the length of a line is not yet known to
        // be within bounds.
        std::vector<std::pair<int, int>> stack;  // class, next parent to visit
        for (int start = 0; start < count; ++start) {
            if (state[start])
                continue;
            state[start] = 1;
            stack.push_back({start, 0});
            while (!stack.empty()) {
                const int c = stack.back().first;
                // Takes the next parent and advances the stored position at once, so the walk
                // resumes at the following parent when it comes back to this class.
                const int next = stack.back().second++;
                const object_class& cls = table[c];
                // Reached when the parents are all done, so their depths are final and can be
                // used.
                if (next == cls.parent_count) {
                    for (int p = 0; p < cls.parent_count; ++p)
                        depth[c] = std::max(depth[c], depth[cls.parents[p] - table] + 1);
                    // A line of 256 ancestors passes and 257 is refused.
                    if (depth[c] > MAX_CLASS_DEPTH)
                        return fail(strf("class %d (%s) has a line of more than %zu ancestors",
                                         c + 1, name_or_blank(&cls), MAX_CLASS_DEPTH));
                    state[c] = 2;
                    stack.pop_back();
                    continue;
                }
                const int p = int(cls.parents[next] - table);
                // State 1 means the parent is still on the path being walked, which is a loop.
                // Meeting a parent in state 2 is normal: two classes may share an ancestor.
                if (state[p] == 1)
                    return fail(strf("class %d (%s) is its own ancestor", p + 1,
                                     name_or_blank(&table[p])));
                if (state[p] == 0) {
                    state[p] = 1;
                    stack.push_back({p, 0});
                }
            }
        }
        return true;
    }
};

// For every abstract class, its concrete descendants in table order: the
// concrete classes with a parent that object_class_is_a places under it.
// Walking each concrete class's line upwards (as object_class_is_a does:
// through abstract parents only) gives the same lists as testing every pair.
void build_descendants(object_class* table, int count)
{
    // Holds the mark of the last walk that reached a class, so an ancestor reachable by two routes
    // takes the descendant once.
    std::vector<int> seen(size_t(count), -1);
    std::vector<int> filled(size_t(count), 0);
    std::vector<int> stack;
    // The first pass counts and the second fills arrays of exactly that size. Both must walk the
    // same way, or the filling would run past the arrays.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            for (int a = 0; a < count; ++a)
                table[a].descendants = static_cast<object_class**>(
                    class_alloc(size_t(table[a].descendant_count), sizeof(object_class*), __LINE__));
        for (int c = 0; c < count; ++c) {
            object_class& cls = table[c];
            // Definition index 0 marks an abstract class; those are not listed as descendants, nor
            // are concrete classes without parents.
            if (cls.def_index == 0 || cls.parent_count == 0)
                continue;
            // Different for each class and pass, so seen needs no clearing: with 10 classes, class
            // 3 marks with 3 and then 13.
            const int mark = c + pass * count;
            stack.clear();
            for (int p = 0; p < cls.parent_count; ++p)
                stack.push_back(int(cls.parents[p] - table));
            while (!stack.empty()) {
                const int a = stack.back();
                stack.pop_back();
                if (seen[a] == mark)
                    continue;
                seen[a] = mark;
                object_class& anc = table[a];
                if (anc.def_index != 0)
                    continue;  // a concrete parent counts itself only
                if (pass == 0)
                    anc.descendant_count++;
                else
                    anc.descendants[filled[a]++] = &cls;
                // Climbs on from an abstract ancestor; a concrete one has already ended this
                // branch.
                for (int p = 0; p < anc.parent_count; ++p)
                    stack.push_back(int(anc.parents[p] - table));
            }
        }
    }
}

void log_descendants()
{
    // Reads the global table, so it has to run after objclass_parse has set it.
    if (!DebugLog || debug_level <= 3)
        return;
    for (int a = 0; a < object_class_count; ++a) {
        const object_class& c = object_class_table[a];
        if (c.def_index != 0)
            continue;
        if (c.descendant_count == 0) {
            fprintf(DebugLog, "abstract class %s (%d) has no concrete subclasses\n", name_or_blank(&c),
                    c.id);
            continue;
        }
        fprintf(DebugLog, "abstract class %s (%d) has %d concrete subclass%s:\n", name_or_blank(&c),
                c.id, c.descendant_count, c.descendant_count != 1 ? "es" : "");
        for (int i = 0; i < c.descendant_count; ++i)
            fprintf(DebugLog, "%s (id = %d)\n", name_or_blank(c.descendants[i]), c.descendants[i]->id);
    }
}

// The name a look-up compares: blanks read as '_'.
bool name_matches(const char* class_name, const char* wanted)
{
    if (!class_name)
        return false;
    for (;; ++class_name, ++wanted) {
        // Just the wanted name has its blanks replaced: "Space Station" matches a class called
        // "SPACE_STATION".
        char w = *wanted == ' ' ? '_' : *wanted;
        char c = *class_name;
        if (w >= 'A' && w <= 'Z')
            w = char(w - 'A' + 'a');
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        // Comparing before the end test stops the loop when one name is shorter, since its NUL
        // differs from the other's letter.
        if (w != c)
            return false;
        if (!c)
            return true;
    }
}

// Elements of a list or structure: a value of any other kind has none.
int value_elements(const class_value* v)
{
    // Answering 0 for null and for other kinds lets the callers' bounds check catch a wrong type
    // as well as a bad index.
    if (!v || (v->tag != CLASS_VALUE_LIST && v->tag != CLASS_VALUE_STRUCT))
        return 0;
    return v->count;
}

}  // namespace

// Returns 0 on success and 1 on failure. The old table is dropped first, so class pointers kept
// from an earlier load become invalid, and after a failure there are no classes.
int objclass_parse(const uint8_t* data, size_t size, std::string* error)
{
    object_classes_free();

    Parser ps{ByteReader(data, size), nullptr, 0, {}};
    uint16_t n;
    if (!ps.read_u16(n, "class count")) {
        if (error)
            *error = ps.error;
        return 1;
    }
    // Every class block takes at least 10 bytes (no name, no parents, no
    // variables).
    if (n > 0x7fff || size_t(n) * 10 > ps.r.remaining()) {
        if (error)
            *error = strf("objclass.dat: %u classes do not fit in the %zu bytes of the file", n, size);
        return 1;
    }
    ps.count = n;
    // A count of 0 gives a null table and is accepted, provided no bytes follow.
    ps.table = static_cast<object_class*>(class_alloc(n, sizeof(object_class), __LINE__));
    bool ok = true;
    for (int i = 0; i < n && ok; ++i)
        ok = ps.read_class(i);
    // Has to wait for the last class, since parents may be named before they are read. It also has
    // to pass before the table is published, because the recursive look-ups count on lines that
    // end.
    if (ok)
        ok = ps.check_lines();
    if (ok && !ps.r.at_end())
        ok = ps.fail(strf("%zu unexpected bytes after the last class at byte %zu", ps.r.remaining(),
                          ps.r.pos()));
    if (!ok) {
        // The table is not global yet, so it is freed directly; object_classes_free would not
        // reach it.
        classes_free(ps.table, ps.count);
        if (error)
            *error = ps.error;
        return 1;
    }
    build_descendants(ps.table, ps.count);
    // From here the globals own the table, and object_classes_free releases it.
    object_class_table = ps.table;
    object_class_count = ps.count;
    log_descendants();
    return 0;
}

// A missing member leaves the loaded table in place, while one that fails to parse has already
// cleared it.
int objclass_load(const char* file_name, std::string* error)
{
    ResMember* member = ResFindMember(FIRST_ARCHIVE, file_name);
    const uint8_t* data = member ? static_cast<const uint8_t*>(ResReadMember(FIRST_ARCHIVE, member))
                                 : nullptr;
    // A member that is listed but cannot be read counts as missing.
    if (!data || member->size < 0) {
        if (error)
            *error = strf("Failed to open %s", file_name);
        return 1;
    }
    // Everything is copied out of the shared archive buffer while parsing.
    std::string why;
    int rc = objclass_parse(data, size_t(member->size), &why);
    if (rc != 0) {
        if (DebugLog)
            fprintf(DebugLog, "%s\n", why.c_str());
        if (error)
            *error = why;
    }
    return rc;
}

// Kept apart from parsing because it needs the definition count, so run it once both the classes
// and the definitions are loaded.
int object_classes_verify(std::string* error)
{
    for (int i = 0; i < object_class_count; ++i) {
        const object_class& c = object_class_table[i];
        if (c.def_index >= object_def_count) {
            if (error)
                *error = strf("objclass.dat: class %d (%s) names definition %d, beyond the %d "
                              "definitions of objdefs.dat",
                              i + 1, name_or_blank(&c), c.def_index, object_def_count);
            return 1;
        }
    }
    return 0;
}

void object_classes_free()
{
    classes_free(object_class_table, object_class_count);
    // Resetting both makes a second call harmless and lets the look-ups find an empty table.
    object_class_table = nullptr;
    object_class_count = 0;
}

// Gives the first class in table order with this definition. It does not return null: a miss ends
// the program, with a message that tells a definition without a class from an index out of range.
object_class* object_class_for_def(int def_index)
{
    for (int i = 0; i < object_class_count; ++i)
        if (object_class_table[i].def_index == def_index)
            return &object_class_table[i];
    if (def_index >= 0 && def_index < object_def_count)
        class_fatal(strf("No class found for %d(%s)\n", def_index, objdef_model_file(def_index)), 1);
    class_fatal(strf("Out of range class index %d, (max %d)\n", def_index, object_def_count), 1);
}

object_class* object_class_match(const char* name, int first)
{
    if (!name)
        return nullptr;
    // To go on to the next match, pass the position of the last one plus 1; a negative start
    // counts as 0.
    for (int i = first < 0 ? 0 : first; i < object_class_count; ++i)
        if (name_matches(object_class_table[i].name, name))
            return &object_class_table[i];
    return nullptr;
}

// For names that must exist: a miss ends the program, where object_class_match returns null.
object_class* object_class_find(const char* name)
{
    object_class* c = object_class_match(name, 0);
    if (!c)
        class_fatal(strf("No class found for %s\n", name ? name : ""), 1);
    return c;
}

// Searches by the id stored in the file, which need not equal the position in the table; a miss is
// fatal.
object_class* object_class_by_id(int id)
{
    for (int i = 0; i < object_class_count; ++i)
        if (object_class_table[i].id == id)
            return &object_class_table[i];
    if (id < object_class_count)
        class_fatal(strf("No class found for %d\n", id), 1);
    class_fatal(strf("Out of range class index %d, (max %d)\n", id, object_class_count), 1);
}

int object_class_position(const object_class* cls)
{
    // A pointer outside the current table gives -1. Positions count from 0, one less than the
    // file's class numbers.
    if (!cls || cls < object_class_table || cls >= object_class_table + object_class_count)
        return -1;
    return int(cls - object_class_table);
}

// Looks at parents, so a class is not its own kind. A concrete parent matches itself but is not
// searched further: if A has concrete parent B, and B has abstract parent C, then A is a B and B
// is a C, but A is not a C. build_descendants follows the same rule, and the two must change
// together.
int object_class_is_a(const object_class* cls, const object_class* ancestor)
{
    if (!cls)
        return 0;
    for (int p = 0; p < cls->parent_count; ++p) {
        const object_class* parent = cls->parents[p];
        if (parent == ancestor)
            return 1;
        if (parent->def_index == 0 && object_class_is_a(parent, ancestor))
            return 1;
    }
    return 0;
}

// Takes a table position, not an id. A concrete class gives its own definition; an abstract one
// draws a descendant.
int object_class_pick_def(int position)
{
    if (position < 0 || position >= object_class_count)
        class_fatal(strf("Out of range class index %d, (max %d)\n", position, object_class_count), 1);
    const object_class& c = object_class_table[position];
    if (c.def_index != 0)
        return c.def_index;
    // Must come before the draw, since a remainder by zero is undefined.
    if (c.descendant_count == 0)
        class_fatal(strf("Create \"%s\" failed - no concreate sub-classes", name_or_blank(&c)), -1);
    // With 4 descendants a draw of 10 picks index 2. Descendants are concrete, so the result is
    // not 0.
    return c.descendants[crt_rand() % c.descendant_count]->def_index;
}

// A class's own variable hides an inherited one. Parents are searched in file order, the first
// one's whole line before the second, and unlike object_class_is_a the search also climbs through
// concrete parents.
class_var* object_class_find_var(const object_class* cls, int id)
{
    if (!cls)
        return nullptr;
    for (class_var* v = cls->vars; v; v = v->next)
        if (v->id == id)
            return v;
    for (int p = 0; p < cls->parent_count; ++p)
        if (class_var* v = object_class_find_var(cls->parents[p], id))
            return v;
    return nullptr;
}

// Null, a value that is not a list or structure, and a bad index all end the program, so callers
// need no check of their own.
class_value* class_list_at(const class_value* list, int i)
{
    if (i < 0 || i >= value_elements(list))
        class_fatal("Bounds overflow in Class list reference", -1);
    return list->elements[i];
}

class_value* class_struct_at(const class_value* structure, int i)
{
    if (i < 0 || i >= value_elements(structure))
        class_fatal("Element overflow in Class structure reference", -1);
    return structure->elements[i];
}

int16_t class_enum_at(const class_value* enums, int i)
{
    // Enum lists keep their numbers in a separate array, so value_elements does not count them and
    // the tag is tested here.
    const int n = enums && enums->tag == CLASS_VALUE_ENUM ? enums->count : 0;
    if (i < 0 || i >= n)
        class_fatal("overflow in enum list Class reference", -1);
    return enums->enums[i];
}
