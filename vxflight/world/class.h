#pragma once
// The object class hierarchy of "objclass.dat".
//
// Every kind of object belongs to a class. A class has a name, an id, any
// number of parents, an optional object definition and typed class
// variables. A class without a definition (index 0) is abstract: creating
// one picks a concrete descendant at random. Variables are looked up by id,
// first on the class, then depth first through its parents.
//
// File format (little-endian):
//   u16 class count N, then N class blocks:
//     name: u16 length L; when L > 0, L bytes of text and a NUL
//     u16 id, u16 parent count P, u16 definition index (0 = abstract)
//     P x u16 parent class number (1-based position in the file)
//     variables: u16 words; a word with bit 0x8000 ends the list, any
//       other word is a variable id followed by a value
//   value: u16 tag, then by tag: 1 i16; 2 and 4 u16 count and that many
//     values; 3 u16 count and that many i16; 5 i32; 6 a text as for the
//     name; 7 u16 class number (1-based)

#include <cstddef>
#include <cstdint>
#include <string>

struct object_class;

enum : int16_t {
    CLASS_VALUE_INT = 1,       // i16
    CLASS_VALUE_LIST = 2,      // values
    CLASS_VALUE_ENUM = 3,      // i16 array
    CLASS_VALUE_STRUCT = 4,    // values
    CLASS_VALUE_LONG = 5,      // i32
    CLASS_VALUE_STRING = 6,    // text
    CLASS_VALUE_CLASS = 7,     // class reference
};

// Bit of a variable word that ends a class's variable list.
constexpr uint16_t CLASS_VARS_END = 0x8000;

struct class_value {
    int16_t tag;
    int16_t count;  // elements of a list, enum list or structure; length of a string
    union {
        int16_t i16;               // CLASS_VALUE_INT
        int32_t i32;               // CLASS_VALUE_LONG
        class_value** elements;    // CLASS_VALUE_LIST, CLASS_VALUE_STRUCT (owned)
        int16_t* enums;            // CLASS_VALUE_ENUM (owned)
        char* text;                // CLASS_VALUE_STRING (owned; null when empty)
        object_class* cls;         // CLASS_VALUE_CLASS (not owned)
    };
};

struct class_var {
    class_var* next;
    int16_t id;
    class_value* value;
};

struct object_class {
    char* name;               // null when the file gives an empty name
    int16_t id;
    int16_t def_index;        // object definition; 0 = abstract
    int16_t parent_count;
    int16_t descendant_count; // concrete descendants of an abstract class
    object_class** parents;   // in file order
    object_class** descendants;
    class_var* vars;          // in file order
};

extern object_class* object_class_table;
extern int object_class_count;

// Parses a whole "objclass.dat" image into the class table, replacing what it
// held, and builds the descendant lists. Returns 0, or 1 with a message in
// `error` (when given) for a damaged image; the table is then empty.
int objclass_parse(const uint8_t* data, size_t size, std::string* error);
// Reads `file_name` from the first resource archive and parses it. Returns 0,
// or 1 with a message in `error` ("Failed to open %s" for a missing member).
int objclass_load(const char* file_name, std::string* error);
// Checks the classes against the loaded object definitions: every
// definition index must lie inside the definition table. Returns 0, or 1
// with a message in `error`.
int object_classes_verify(std::string* error);
void object_classes_free();

// The first class, in table order, made from definition `def_index`. No
// match ends the program (exit code 1).
object_class* object_class_for_def(int def_index);
// The class whose name equals `name` with blanks read as '_', without regard
// to case. No match ends the program (exit code 1).
object_class* object_class_find(const char* name);
// As object_class_find from table position `first` on, but null when none
// matches.
object_class* object_class_match(const char* name, int first = 0);
// The first class with that id. No match ends the program (exit code 1).
object_class* object_class_by_id(int id);
// The position of a class in the table (0-based), -1 for a foreign pointer.
int object_class_position(const object_class* cls);

// 1 when `ancestor` is a parent of `cls`, or an ancestor of one of its
// abstract parents; the search does not go above a concrete parent.
int object_class_is_a(const object_class* cls, const object_class* ancestor);
// The definition index to create for the class at table position
// `position`: its own for a concrete class, a random concrete descendant's
// for an abstract one. An abstract class without descendants ends the
// program (exit code -1).
int object_class_pick_def(int position);
// The variable `id` of the class: its own first, then each parent's in
// order, depth first. Null when none has it.
class_var* object_class_find_var(const object_class* cls, int id);

// Elements of list, structure and enum values; an index at or beyond the
// count ends the program (exit code -1).
class_value* class_list_at(const class_value* list, int i);
class_value* class_struct_at(const class_value* structure, int i);
int16_t class_enum_at(const class_value* enums, int i);
