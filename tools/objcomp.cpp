// objcomp: compiles the readable object source into "objclass.dat" (the
// class hierarchy) and "objdefs.dat" (the object definitions).
//
//   objcomp [-o DIR] [--classes FILE] [--defs FILE] SOURCE...
//
// The sources are read in order as one text. With -o both files are written
// into DIR (default: the working folder); with --classes or --defs only the
// files named. Each is written to a new file and renamed into place. Errors are reported as "file:line: message" with exit code 1.
//
// Source syntax ('#' starts a comment unless a digit follows it; words are separated by blanks; a
// word with blanks or special characters is written in double quotes):
//
//   definition MODEL_FILE {        one definition, in table order
//       name "Display name"
//       FIELD VALUE...             see def_field() for the field names
//   }
//   spent MODEL_FILE | INDEX       the spent-weapon definition (default 0)
//
//   class NAME {                   one class, in table order
//       id N                       default: its 1-based position
//       def MODEL_FILE | INDEX     its definition; none or absent = abstract
//       parent NAME | #N           one per parent, in order
//       var ID VALUE               one per class variable, in order
//   }
//
//   VALUE:  int N | long N | text WORD | class NAME | class #N
//           | enum [ N... ] | list [ VALUE... ] | struct { VALUE... }
//
// "#N" writes a raw 1-based class number (for test fixtures).

#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "vxflight/world/bytes.h"
#include "vxflight/world/class.h"
#include "vxflight/world/objdefs.h"

namespace {

// Compiles in three stages: tokenize() turns the sources into one list of tokens, Compiler::run()
// gathers definitions and classes from it, and classes_image() and defs_image() turn those into
// bytes. References stay as names until the image stage, so a class may refer to a definition or
// class that comes later in the text. Errors in the source throw CompileError, which main()
// catches, and the file and line kept with each token give the error its position. The quoted flag
// keeps quoted text from being read as a bracket, a table index or a "#N" number.
struct Token {
    std::string text;
    bool quoted = false;
    std::string file;
    int line = 0;
};

// Carries a finished message up to main(). Nothing in between catches it, so the first error ends
// the run and no output has been written by then.
struct CompileError {
    std::string text;
};

// Being noreturn, it lets def_index() and class_number() end on this call without a return value.
[[noreturn]] void error_at(const Token& t, const std::string& text)
{
    throw CompileError{t.file + ":" + std::to_string(t.line) + ": " + text};
}

bool is_punct(char c)
{
    return c == '{' || c == '}' || c == '[' || c == ']';
}

// Appends to out, so calling it once per source builds one stream. The line count restarts at 1
// for each source.
void tokenize(const std::string& file, const std::string& src, std::vector<Token>& out)
{
    int line = 1;
    size_t i = 0;
    while (i < src.size()) {
        char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#' && (i + 1 >= src.size() || !isdigit((unsigned char)src[i + 1]))) {
            // Stops at the newline, not past it, so that the first branch still counts the line. A
            // '#' inside a word does not come here: a#b stays one word.
            while (i < src.size() && src[i] != '\n')
                ++i;
        } else if (is_punct(c)) {
            // Brackets need no blanks around them: "[1 2]" gives the four tokens [, 1, 2 and ].
            out.push_back({std::string(1, c), false, file, line});
            ++i;
        } else if (c == '"') {
            // Takes the position of the opening quote, so a missing closing quote is reported
            // where the text began.
            Token t{"", true, file, line};
            ++i;
            for (;;) {
                // Quoted text may not run over a line end. This also keeps the line count right,
                // as this loop does not count newlines.
                if (i >= src.size() || src[i] == '\n')
                    error_at(t, "text without a closing quote");
                if (src[i] == '"')
                    break;
                // A backslash is dropped only before a quote or another backslash. Before any
                // other character it stays in the text, so a\b remains three characters.
                if (src[i] == '\\' && i + 1 < src.size() && (src[i + 1] == '"' || src[i + 1] == '\\'))
                    ++i;
                t.text += src[i++];
            }
            ++i;
            // Pushed even when empty: "" is a real token, used for example for a class without a
            // name.
            out.push_back(t);
        } else {
            Token t{"", false, file, line};
            while (i < src.size() && !isspace((unsigned char)src[i]) && !is_punct(src[i]) &&
                   src[i] != '"')
                t.text += src[i++];
            out.push_back(t);
        }
    }
}

// Compares without regard to case. The duplicate checks and the lookups both use it, so two names
// that a lookup could not tell apart are refused when they are declared.
bool same_name(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// A class-variable value as written in the source.
struct Value {
    // One of the CLASS_VALUE_ constants. It decides which of the fields below count; the others
    // keep their defaults.
    int16_t tag = 0;
    int64_t number = 0;           // int, long
    std::vector<int64_t> enums;   // enum
    std::vector<Value> elements;  // list, struct
    std::string text;             // text, class name
    // Stays -1 when the class was given by name; write_value() then looks up text instead. A
    // number from the source is 0 or more, so the two cases cannot mix.
    int raw_class = -1;           // class #N
    Token where;
};

struct ClassSrc {
    std::string name;
    Token where;
    // -1 means no id was given, and the class's 1-based position is written instead.
    int id = -1;
    Token def;  // empty text: abstract
    // False both when there was no def line and for a bare none. A quoted "none" counts as a model
    // file name.
    bool has_def = false;
    // Kept as tokens and turned into numbers by classes_image(), when the whole class list is
    // known.
    std::vector<Token> parents;
    std::vector<std::pair<int, Value>> vars;
};

struct DefSrc {
    std::string model;
    std::string display;
    // Held outside def because it is not part of the fixed-size record: defs_image() writes it
    // after the two texts.
    int32_t env = 0;
    // Starts from the blank definition, so a field the source does not mention keeps the blank's
    // value.
    object_def def = object_def_blank();
};

// Holds the parsed tables between the stages. run() must finish before either image is asked for,
// since the images resolve names against the complete lists.
class Compiler {
public:
    explicit Compiler(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    void run()
    {
        while (!done()) {
            const Token& k = next();
            if (k.text == "definition")
                definition();
            else if (k.text == "class")
                klass();
            else if (k.text == "spent")
                spent_ = next();
            else
                error_at(k, "expected definition, class or spent, found \"" + k.text + "\"");
        }
    }

    std::vector<uint8_t> classes_image();
    std::vector<uint8_t> defs_image();

private:
    bool done() const { return pos_ >= t_.size(); }
    // Throws at the end of the tokens and blames the last one, so callers need no end check of
    // their own.
    const Token& peek()
    {
        if (done())
            error_at(t_.empty() ? Token{} : t_.back(), "unexpected end of the source");
        return t_[pos_];
    }
    // The reference points into t_, which is not changed after construction. It therefore stays
    // valid while further tokens are read, and callers can still report an earlier token.
    const Token& next()
    {
        const Token& t = peek();
        ++pos_;
        return t;
    }
    void expect(const char* what)
    {
        const Token& t = next();
        // A quoted "{" is text and does not match a bracket.
        if (t.quoted || t.text != what)
            error_at(t, std::string("expected \"") + what + "\", found \"" + t.text + "\"");
    }
    // False at the end of the tokens. A loop that runs until its closing bracket then goes on to
    // next(), which reports the missing bracket as an unexpected end instead of looping forever.
    bool at(const char* what) { return !done() && !peek().quoted && peek().text == what; }

    int64_t integer(const Token& t, int64_t lo, int64_t hi)
    {
        // strtoll() sets errno on overflow but does not clear it on success, so an old error would
        // otherwise be taken for one of this number.
        errno = 0;
        char* end = nullptr;
        // Base 0 lets the prefix choose the base: 16, 0x10 and 020 all give sixteen.
        long long v = strtoll(t.text.c_str(), &end, 0);
        // *end is non-zero when characters are left over, so "12x" is refused, not read as 12.
        if (t.text.empty() || *end || errno)
            error_at(t, "expected a whole number, found \"" + t.text + "\"");
        if (v < lo || v > hi)
            error_at(t, t.text + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return v;
    }
    // Reads one token into a field, with the limits taken from the field's own type. A value that
    // does not fit an integer field is an error and is not cut down: 256 for a uint8_t is reported
    // as outside 0..255.
    template <class T>
    void number(T& out)
    {
        const Token& t = next();
        if constexpr (std::is_floating_point_v<T>) {
            char* end = nullptr;
            double v = strtod(t.text.c_str(), &end);
            // strtod() also accepts words such as "inf" and "nan"; the isfinite() test refuses
            // them.
            if (t.text.empty() || *end || !std::isfinite(v))
                error_at(t, "expected a number, found \"" + t.text + "\"");
            out = T(v);
        } else {
            out = T(integer(t, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
        }
    }

    void definition();
    bool def_field(const std::string& key, DefSrc& d);
    void klass();
    Value value(int depth);
    int def_index(const Token& t);
    int class_number(const Token& t);
    void write_value(ByteWriter& w, const Value& v);

    std::vector<Token> t_;
    size_t pos_ = 0;
    std::vector<DefSrc> defs_;
    std::vector<ClassSrc> classes_;
    Token spent_;
};

// Reads the block after the word "definition", which run() has already taken. The place in defs_
// is the definition's 0-based index in the output, so the order of the source matters.
void Compiler::definition()
{
    DefSrc d;
    const Token& model = next();
    d.model = model.text;
    // def_index() returns the first match, so a second definition with the same model file could
    // not be reached by name.
    for (const DefSrc& other : defs_)
        if (same_name(other.model, d.model))
            error_at(model, "a second definition of \"" + d.model + "\"");
    expect("{");
    while (!at("}")) {
        const Token& key = next();
        if (key.text == "name")
            d.display = next().text;
        else if (!def_field(key.text, d))
            error_at(key, "unknown definition field \"" + key.text + "\"");
    }
    expect("}");
    // Added only once the closing bracket has been read, so defs_ holds complete definitions.
    defs_.push_back(d);
}

// The definition fields by name; each takes its value(s) after the name.
bool Compiler::def_field(const std::string& k, DefSrc& s)
{
    // Most fields live in the record itself; env goes to the DefSrc around it. An unknown name
    // returns false before any value is read, and definition() reports it. A field given twice
    // keeps its last value.
    object_def& d = s.def;
    if (k == "env") number(s.env);
    else if (k == "energy") number(d.energy);
    else if (k == "cockpit") { number(d.cockpit_point.x); number(d.cockpit_point.y); number(d.cockpit_point.z); }
    else if (k == "life") number(d.life_ms);
    else if (k == "shields") number(d.shields);
    else if (k == "hull") number(d.hull);
    else if (k == "kind") number(d.kind);
    else if (k == "flags") {
        // One or more masks, or'ed together.
        d.flags = 0;
        // The first mask is required. Further ones are taken while the next word is unquoted and
        // starts with a digit; no field name does, so the loop stops at the next field or at the
        // closing bracket. "flags 0x1 0x4" gives 5, and a second flags line replaces the first
        // because of the reset above.
        do {
            uint32_t f;
            number(f);
            d.flags |= f;
        } while (!done() && !peek().quoted && !peek().text.empty() &&
                 (isdigit((unsigned char)peek().text[0])));
    }
    else if (k == "value") number(d.value);
    else if (k == "rebuild") number(d.rebuild_minutes);
    else if (k == "base_height") number(d.base_height);
    else if (k == "min_altitude") number(d.min_altitude);
    else if (k == "ceiling") number(d.ceiling);
    else if (k == "close_distance") number(d.close_distance);
    else if (k == "acc") number(d.acc);
    else if (k == "dec") number(d.dec);
    else if (k == "vmax") number(d.vmax);
    else if (k == "vcrs") number(d.vcrs);
    else if (k == "vmin") number(d.vmin);
    else if (k == "jump_time") number(d.jump_time_base);
    else if (k == "jump_recharge") number(d.jump_recharge_ms);
    else if (k == "spin") { number(d.spin[0]); number(d.spin[1]); number(d.spin[2]); }
    else if (k == "yaw_rate") number(d.yaw_rate);
    else if (k == "roll_rate") number(d.roll_rate);
    else if (k == "pitch_rate") number(d.pitch_rate);
    else if (k == "bounce") number(d.bounce);
    else if (k == "service_time") number(d.service_time);
    else if (k == "gun_range") number(d.gun_range);
    else if (k == "gun_recharge") number(d.gun_recharge_ms);
    else if (k == "reload") number(d.reload_ms);
    else if (k == "acquire") number(d.acquire_ms);
    else if (k == "unused146") number(d.unused_146);
    else if (k == "min_range") number(d.min_range);
    else if (k == "max_range") number(d.max_range);
    else if (k == "subkind") number(d.weapon_subkind);
    else if (k == "turret_count") number(d.turret_tags.count);
    else if (k == "gun_count") number(d.gun_tags.count);
    else if (k == "missile_count") number(d.missile_tags.count);
    else if (k == "bay_count") number(d.bay_tags.count);
    else if (k == "launch_count") number(d.launch_tags.count);
    else if (k == "unused193") { for (uint8_t& b : d.unused_193) number(b); }
    else if (k == "beam_width") number(d.beam_width);
    else if (k == "var30") number(d.class_var30);
    else if (k == "var31") number(d.class_var31);
    else if (k == "var32") number(d.class_var32);
    else return false;
    return true;
}

// Reads one class block. Its place in classes_ plus one is the number by which other classes refer
// to it, whatever its id says.
void Compiler::klass()
{
    ClassSrc c;
    c.where = next();
    c.name = c.where.text;
    // Several classes may have an empty name. They cannot be found by name, only through "#N".
    if (!c.name.empty())
        for (const ClassSrc& other : classes_)
            if (same_name(other.name, c.name))
                error_at(c.where, "a second class named \"" + c.name + "\"");
    expect("{");
    while (!at("}")) {
        const Token& key = next();
        if (key.text == "id") {
            c.id = int(integer(next(), 0, 0xffff));
        } else if (key.text == "def") {
            c.def = next();
            c.has_def = !(c.def.text == "none" && !c.def.quoted);
        } else if (key.text == "parent") {
            c.parents.push_back(next());
        } else if (key.text == "var") {
            // Read in a statement of its own so that the id is taken from the stream before the
            // value that follows it.
            int id = int(integer(next(), 0, 0x7fff));
            c.vars.push_back({id, value(0)});
        } else {
            error_at(key, "unknown class field \"" + key.text + "\"");
        }
    }
    expect("}");
    classes_.push_back(c);
}

// Reads one value and calls itself for the elements of lists and structs. klass() starts it at
// depth 0.
Value Compiler::value(int depth)
{
    Value v;
    // The type word, not the value after it, gives the position for errors about the value as a
    // whole and for a class name that cannot be resolved later.
    v.where = next();
    const std::string& k = v.where.text;
    // Bounds the recursion, so deeply nested input ends in an error and not in an exhausted stack.
    // Depths 0 to 32 are accepted.
    if (depth > 32)
        error_at(v.where, "values nested too deep");
    if (k == "int") {
        v.tag = CLASS_VALUE_INT;
        v.number = integer(next(), INT16_MIN, INT16_MAX);
    } else if (k == "long") {
        v.tag = CLASS_VALUE_LONG;
        v.number = integer(next(), INT32_MIN, INT32_MAX);
    } else if (k == "text") {
        v.tag = CLASS_VALUE_STRING;
        v.text = next().text;
        if (v.text.size() > 0x7fff)
            error_at(v.where, "text too long");
    } else if (k == "class") {
        v.tag = CLASS_VALUE_CLASS;
        const Token& n = next();
        v.text = n.text;
        // The '#' is cut off and the rest read as a number: #5 gives raw_class 5. A quoted "#5",
        // or a lone '#', is kept as a name.
        if (!n.quoted && n.text.size() > 1 && n.text[0] == '#')
            v.raw_class = int(integer(Token{n.text.substr(1), false, n.file, n.line}, 0, 0xffff));
    } else if (k == "enum") {
        v.tag = CLASS_VALUE_ENUM;
        expect("[");
        while (!at("]"))
            v.enums.push_back(integer(next(), INT16_MIN, INT16_MAX));
        expect("]");
    } else if (k == "list" || k == "struct") {
        v.tag = k == "list" ? CLASS_VALUE_LIST : CLASS_VALUE_STRUCT;
        // Lists and structs are read alike and differ only in their brackets and tag.
        const char* close = k == "list" ? "]" : "}";
        expect(k == "list" ? "[" : "{");
        while (!at(close))
            v.elements.push_back(value(depth + 1));
        expect(close);
    } else {
        error_at(v.where, "expected a value (int, long, text, class, enum, list, struct), found \"" +
                              k + "\"");
    }
    // The elements test needs no tag, because that vector is empty for the other kinds.
    if ((v.tag == CLASS_VALUE_ENUM && v.enums.size() > 0x7fff) || v.elements.size() > 0x7fff)
        error_at(v.where, "too many elements");
    return v;
}

// Gives the 0-based table index for a reference. An unquoted word that starts with a digit is
// taken as an index, so a model file such as 3ship.3d has to be quoted here.
int Compiler::def_index(const Token& t)
{
    if (!t.quoted && !t.text.empty() && isdigit((unsigned char)t.text[0]))
        return int(integer(t, 0, 0x7fff));
    for (size_t i = 0; i < defs_.size(); ++i)
        if (same_name(defs_[i].model, t.text))
            return int(i);
    error_at(t, "no definition with the model file \"" + t.text + "\"");
}

// Gives the 1-based number for a class reference: the second class in the source is 2, even if its
// id is 40. A "#N" is passed on as written, without a look at the table.
int Compiler::class_number(const Token& t)
{
    if (!t.quoted && t.text.size() > 1 && t.text[0] == '#')
        return int(integer(Token{t.text.substr(1), false, t.file, t.line}, 0, 0xffff));
    for (size_t i = 0; i < classes_.size(); ++i)
        if (!classes_[i].name.empty() && same_name(classes_[i].name, t.text))
            return int(i) + 1;
    error_at(t, "no class named \"" + t.text + "\"");
}

// The length does not count the closing zero, and an empty text is the length alone: "ab" is 2, a,
// b, 0, while "" is just 0. The length is cast to 16 bits, so callers check the size first.
void write_text_u16(ByteWriter& w, const std::string& s)
{
    w.write<uint16_t>(uint16_t(s.size()));
    if (!s.empty()) {
        w.write_bytes(s.data(), s.size());
        w.write<uint8_t>(0);
    }
}

// Writes the tag and then the content. Elements of lists and structs come through here again and
// so carry their own tags; enum elements are bare 16-bit numbers.
void Compiler::write_value(ByteWriter& w, const Value& v)
{
    w.write<uint16_t>(uint16_t(v.tag));
    switch (v.tag) {
    case CLASS_VALUE_INT:
        w.write<int16_t>(int16_t(v.number));
        break;
    case CLASS_VALUE_LONG:
        w.write<int32_t>(int32_t(v.number));
        break;
    case CLASS_VALUE_STRING:
        write_text_u16(w, v.text);
        break;
    case CLASS_VALUE_CLASS:
        // The name is passed as quoted because value() has already dealt with the "#N" form.
        // Otherwise a class really named "#5" would be taken for number 5.
        w.write<uint16_t>(uint16_t(v.raw_class >= 0 ? v.raw_class
                                                    : class_number(Token{v.text, true, v.where.file,
                                                                         v.where.line})));
        break;
    case CLASS_VALUE_ENUM:
        w.write<uint16_t>(uint16_t(v.enums.size()));
        for (int64_t e : v.enums)
            w.write<int16_t>(int16_t(e));
        break;
    case CLASS_VALUE_LIST:
    case CLASS_VALUE_STRUCT:
        w.write<uint16_t>(uint16_t(v.elements.size()));
        for (const Value& e : v.elements)
            write_value(w, e);
        break;
    }
}

// Writes the class count, then for each class its name, id, parent count, definition index,
// parents and variables. The parent count comes before the definition index, but the parent
// numbers come after it.
std::vector<uint8_t> Compiler::classes_image()
{
    if (classes_.size() > 0x7fff)
        throw CompileError{"more than 32767 classes"};
    ByteWriter w;
    w.write<uint16_t>(uint16_t(classes_.size()));
    for (size_t i = 0; i < classes_.size(); ++i) {
        const ClassSrc& c = classes_[i];
        if (c.name.size() > 0xffff)
            error_at(c.where, "class name too long");
        write_text_u16(w, c.name);
        // Without an id, the third class gets 3.
        w.write<uint16_t>(uint16_t(c.id >= 0 ? c.id : int(i) + 1));
        w.write<uint16_t>(uint16_t(c.parents.size()));
        w.write<uint16_t>(uint16_t(c.has_def ? def_index(c.def) : 0));
        for (const Token& p : c.parents)
            w.write<uint16_t>(uint16_t(class_number(p)));
        for (const auto& [id, v] : c.vars) {
            w.write<uint16_t>(uint16_t(id));
            write_value(w, v);
        }
        // The variables have no count in front of them; this marker ends the list, and it is
        // written even when there are none.
        w.write<uint16_t>(CLASS_VARS_END);
    }
    return w.bytes();
}

// Unlike write_text_u16(), this writes the closing zero for an empty text too. The model name
// serves only the error message, as no token is at hand here.
void write_text_i16(ByteWriter& w, const std::string& s, const std::string& model)
{
    if (s.size() > 0x7fff)
        throw CompileError{"text of definition \"" + model + "\" too long"};
    w.write<int16_t>(int16_t(s.size()));
    w.write_bytes(s.data(), s.size());
    w.write<uint8_t>(0);
}

// Writes the table in two passes: first all the fixed-size records, then the texts and env of each
// definition in the same order. The two parts belong together by position alone.
std::vector<uint8_t> Compiler::defs_image()
{
    if (defs_.size() > 0xffff)
        throw CompileError{"more than 65535 definitions"};
    // An absent spent line means index 0, which has to exist.
    if (defs_.empty())
        throw CompileError{"no definitions: the table needs at least the spent-weapon definition"};
    ByteWriter w;
    w.write<uint16_t>(uint16_t(defs_.size()));
    w.write<uint16_t>(0);
    for (const DefSrc& d : defs_) {
        uint8_t rec[OBJECT_DEF_RECORD_SIZE];
        object_def_encode(d.def, rec);
        w.write_bytes(rec, sizeof rec);
    }
    for (const DefSrc& d : defs_) {
        write_text_i16(w, d.model, d.model);
        write_text_i16(w, d.display, d.model);
        w.write<int32_t>(d.env);
    }
    int spent = spent_.text.empty() ? 0 : def_index(spent_);
    // A model name always gives an index inside the table, but a number may not: with three
    // definitions, "spent 2" is accepted and "spent 3" is refused.
    if (spent >= int(defs_.size()))
        error_at(spent_, "the spent-weapon definition is outside the table");
    w.write<uint16_t>(uint16_t(spent));
    return w.bytes();
}

// Writes to a second file beside the target and renames it over the target at the end, so a failed
// write leaves the old file as it was.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string tmp = path + ".new";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Forces buffered bytes out so that a full disk shows up here, before the rename. The
        // block around the stream closes it first as well.
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    // The error_code form reports failure without throwing; main() catches only CompileError.
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

int usage()
{
    fprintf(stderr, "usage: objcomp [-o DIR] [--classes FILE] [--defs FILE] SOURCE...\n");
    // A wrong command line gives 2, while source and file errors give 1.
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string dir = ".", classes_out, defs_out;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that is the last argument has no value; it falls through to the next branch
        // and ends in the usage text.
        if ((a == "-o" || a == "--classes" || a == "--defs") && i + 1 < argc) {
            std::string v = argv[++i];
            (a == "-o" ? dir : a == "--classes" ? classes_out : defs_out) = v;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else {
            sources.push_back(a);
        }
    }
    if (sources.empty())
        return usage();
    // The folder counts only when neither file is named. With just one of them named, the other
    // path stays empty and that file is not written.
    if (classes_out.empty() && defs_out.empty()) {
        classes_out = dir + "/objclass.dat";
        defs_out = dir + "/objdefs.dat";
    }

    try {
        std::vector<Token> tokens;
        for (const std::string& s : sources) {
            std::ifstream in(s, std::ios::binary);
            if (!in) {
                fprintf(stderr, "objcomp: cannot read %s\n", s.c_str());
                return 1;
            }
            std::stringstream text;
            text << in.rdbuf();
            // Tokens of all the sources land in one list, so definitions and classes can refer to
            // each other across files.
            tokenize(s, text.str(), tokens);
        }
        Compiler c(std::move(tokens));
        c.run();
        // Both images are made (and checked) before either is written.
        std::vector<uint8_t> classes = c.classes_image();
        // Made even if only the class file was asked for, so an error in the definitions stops
        // that run too.
        std::vector<uint8_t> defs = c.defs_image();
        for (const auto& [path, image] : {std::pair{&classes_out, &classes}, std::pair{&defs_out, &defs}}) {
            if (!path->empty() && !write_file(*path, *image)) {
                fprintf(stderr, "objcomp: cannot write %s\n", path->c_str());
                return 1;
            }
        }
    } catch (const CompileError& e) {
        fprintf(stderr, "objcomp: %s\n", e.text.c_str());
        return 1;
    }
    return 0;
}
