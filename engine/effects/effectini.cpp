// The effect-definition tree: reading "zksfx.ini" line by line into the one
// static tree, the lookups the effects make and the typed setters that
// write values back in the file's own notation.
#include "engine/effects/effectini.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/math/vector4.h"

// Parses effect definitions into a tree of owner, kind, instance and key nodes, and turns values
// between text and typed fields. Read finds each header, has AddSection supply its node and lets
// read_keys pass the lines below it to SetValue, the one function that stores values. The typed
// setters format their argument and end in SetValue too, while the typed getters start from
// GetValue and convert its text. All of them share one static tree, and the section handles they
// pass around are plain pointers into it. The names in this table stand in the order of the
// EffectKind values, which index it.
const char* const effect_kind_names[EFFECT_KIND_COUNT] = {
    "Manual",   "Sparks",      "Smoke",       "FlareLight", "BitmapExplosion", "Bubbles",    "Snow",
    "ShockWave", "Laser",      "Light",       "Electricity", "ShockWave3D",    "Shield",     "SparkRing",
    "Blood",    "BloodSplat",  "Animation",   "Decal",      "Weather",         "Lightning",  "Spiral",
};

namespace {

// Handles and value nodes are raw addresses inside these nested lists. A std::list does not move
// its nodes when it grows, so a handle outlives later AddSection calls; a container that relocates
// its elements would break that.
std::list<EffectIniOwnerNode> tree;

// Longest piece of a line read while looking for a header, and within a section.
constexpr size_t header_piece = 255;
constexpr size_t key_piece = 254;
constexpr size_t max_text = 255;

// Only A to Z are folded, by adding 32, so the result does not depend on the locale and bytes
// above 127 must match exactly. The terminating NUL is compared like any other character, which
// makes "snow" and "snowy" differ at the fifth position. Neither pointer may be null.
bool same_ascii(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb) return false;
        if (!ca) return true;
    }
}

template <class Node>
Node* find_node(std::list<Node>& nodes, const char* name)
{
    for (Node& n : nodes)
        if (n.Matches(name)) return &n;
    return nullptr;
}

// Because an existing node is returned first, names that differ only in letter case share one
// node, which keeps the spelling it was created with.
template <class Node>
Node* find_or_add(std::list<Node>& nodes, const char* name)
{
    if (Node* n = find_node(nodes, name)) return n;
    nodes.emplace_back(name);
    return &nodes.back();
}

bool is_alnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_blank_or_unprintable(unsigned char c)
{
    return c <= ' ' || c >= 0x7F;
}

// Strips characters from both ends until one is found that `drop` rejects; characters inside the
// text stay. The cut to max_text comes after the stripping, so leading blanks do not count towards
// the limit. A text made only of dropped characters gives an empty string.
template <class Drop>
std::string trim(const std::string& s, Drop drop)
{
    size_t b = 0, e = s.size();
    while (b < e && drop(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && drop(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, std::min(e - b, max_text));
}

// Strips everything but letters and digits from the ends, so "  size_x\t" becomes "size_x" but
// "_size_" becomes "size".
std::string trim_key(const std::string& s)
{
    return trim(s, [](unsigned char c) { return !is_alnum(c); });
}

// Values keep their punctuation and lose only blanks, control characters and bytes from 0x7F up at
// the ends. This also removes the carriage return left when a file with CR LF line ends is read in
// binary mode.
std::string trim_value(const std::string& s)
{
    return trim(s, is_blank_or_unprintable);
}

void skip_line_ends(FILE* in)
{
    int c;
    // The first character that is not a line end has to go back, since it begins the next line.
    while ((c = std::getc(in)) == '\n') {
    }
    if (c != EOF) std::ungetc(c, in);
}

// Reads up to `limit` characters of the current line, leaving its line end
// in the stream; false when nothing was left to read. The text stops at a
// NUL byte, as a C string would.
bool read_piece(FILE* in, size_t limit, std::string& out)
{
    out.clear();
    bool any = false;
    while (out.size() < limit) {
        const int c = std::getc(in);
        if (c == EOF) break;
        if (c == '\n') {
            // The line end stays in the stream, so a second call without skip_line_ends in between
            // would read nothing and return false. A line longer than the limit is handed out in
            // pieces: with a limit of 254, one of 300 characters gives 254 and then 46.
            std::ungetc(c, in);
            break;
        }
        any = true;
        out.push_back(static_cast<char>(c));
    }
    const size_t nul = out.find('\0');
    if (nul != std::string::npos) out.resize(nul);
    return any;
}

// Splits "[owner.kind.instance]..." into its three names.
bool split_header(const std::string& line, std::string& owner, std::string& kind, std::string& instance)
{
    // For "[torch.Smoke.flame]" the dots are at 6 and 12 and the bracket at 18, giving "torch",
    // "Smoke" and "flame". Only the first two dots separate, so "[a.b.c.d]" has the instance
    // "c.d". The names are not trimmed, and text after the bracket is ignored.
    const size_t dot1 = line.find('.', 1);
    if (dot1 == std::string::npos) return false;
    const size_t dot2 = line.find('.', dot1 + 1);
    if (dot2 == std::string::npos) return false;
    const size_t close = line.find(']', dot2 + 1);
    if (close == std::string::npos) return false;
    owner = line.substr(1, dot1 - 1);
    kind = line.substr(dot1 + 1, dot2 - dot1 - 1);
    instance = line.substr(dot2 + 1, close - dot2 - 1);
    return true;
}

// Reads the key lines of a section up to the next header; false at the end of the file.
bool read_keys(FILE* in, EffectIniSection section)
{
    std::string line;
    while (!std::ferror(in)) {
        skip_line_ends(in);
        // Looks one character ahead without consuming it: a '[' must still be in the stream when
        // Read goes on to parse the next header.
        const int c = std::getc(in);
        if (c == EOF) return false;
        std::ungetc(c, in);
        if (c == '[') return true;
        if (!read_piece(in, key_piece, line)) return false;
        if (!line.empty() && line[0] == ';') continue;
        // The first '=' separates, so "a=b=c" stores "b=c" under "a". A line without one is
        // skipped, and a repeated key overwrites the earlier value through SetValue.
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            EffectIniTree::SetValue(section, line.substr(0, eq).c_str(), line.c_str() + eq + 1);
    }
    return false;
}

}  // namespace

bool EffectIniNode::Matches(const char* other) const
{
    return other && same_ascii(name.c_str(), other);
}

void EffectIniTree::Clear()
{
    tree.clear();
}

const std::list<EffectIniOwnerNode>& EffectIniTree::Owners()
{
    return tree;
}

int EffectIniTree::Read(FILE* in)
{
    // Clearing comes before the null check, so a null stream leaves an empty tree. Section handles
    // obtained earlier dangle from here on.
    Clear();
    if (!in) return 0;
    std::string line, owner, kind, instance;
    while (!std::feof(in) && !std::ferror(in)) {
        // Blank lines must be passed first, because read_piece returns false at a line end and
        // that would stop the loop early.
        skip_line_ends(in);
        if (!read_piece(in, header_piece, line)) break;
        if (line.empty() || line[0] != '[') continue;
        // After a malformed header the loop simply goes on, and the key lines below it are dropped
        // because they do not start with '['.
        if (!split_header(line, owner, kind, instance)) continue;
        // A section that appears twice resolves to the same node, so its keys are merged and the
        // later value of a shared key wins.
        EffectIniSection section = AddSection(owner.c_str(), kind.c_str(), instance.c_str());
        if (!read_keys(in, section)) break;
    }
    return 0;
}

int EffectIniTree::Write(FILE* out)
{
    if (!out || std::ferror(out)) return -1;
    for (const EffectIniOwnerNode& o : tree)
        for (const EffectIniKindNode& k : o.kinds)
            for (const EffectIniInstanceNode& i : k.instances) {
                std::fprintf(out, "[%s.%s.%s]\n", o.name.c_str(), k.name.c_str(), i.name.c_str());
                for (const EffectIniValueNode& v : i.keys) std::fprintf(out, "%s=%s\n", v.name.c_str(), v.value.c_str());
                std::fputc('\n', out);
            }
    return 0;
}

EffectIniSection EffectIniTree::FindSection(const char* owner, const char* kind, const char* instance)
{
    if (!owner || !kind || !instance) return nullptr;
    // Each level is searched only if the one above was found, so a lookup adds no nodes, unlike
    // AddSection.
    EffectIniOwnerNode* o = find_node(tree, owner);
    EffectIniKindNode* k = o ? find_node(o->kinds, kind) : nullptr;
    return k ? find_node(k->instances, instance) : nullptr;
}

bool EffectIniTree::HasSection(const char* owner, const char* kind, const char* instance)
{
    return FindSection(owner, kind, instance) != nullptr;
}

EffectIniSection EffectIniTree::AddSection(const char* owner, const char* kind, const char* instance)
{
    if (!owner || !kind || !instance) return nullptr;
    EffectIniOwnerNode* o = find_or_add(tree, owner);
    EffectIniKindNode* k = find_or_add(o->kinds, kind);
    return find_or_add(k->instances, instance);
}

// The returned text belongs to the node: it is valid only until that key is set again or the tree
// is cleared, so copy it to keep it.
const char* EffectIniTree::GetValue(EffectIniSection section, const char* key)
{
    if (!section || !key) return nullptr;
    EffectIniValueNode* v = find_node(section->keys, key);
    return v ? v->value.c_str() : nullptr;
}

void EffectIniTree::GetFloat(EffectIniSection section, const char* key, float& out)
{
    // atof stops at the first character that does not fit a number and gives 0 when there is none,
    // so an existing key with unreadable text sets `out` to 0 rather than leaving it.
    if (const char* v = GetValue(section, key)) out = static_cast<float>(std::atof(v));
}

void EffectIniTree::GetInt(EffectIniSection section, const char* key, int& out)
{
    if (const char* v = GetValue(section, key)) out = std::atoi(v);
}

void EffectIniTree::GetUnsigned(EffectIniSection section, const char* key, uint32_t& out)
{
    // Reading through a signed integer matches how effect_settings_set writes: 4294967295 is
    // stored as "-1" and converts back to 4294967295 here.
    if (const char* v = GetValue(section, key)) out = static_cast<uint32_t>(std::atoi(v));
}

// An existing key with any other text, "1" included, sets `out` to false.
void EffectIniTree::GetBool(EffectIniSection section, const char* key, bool& out)
{
    if (const char* v = GetValue(section, key))
        out = same_ascii(v, "yes") || same_ascii(v, "on") || same_ascii(v, "true");
}

void EffectIniTree::GetVector(EffectIniSection section, const char* key, Vector4& out)
{
    if (const char* v = GetValue(section, key)) std::sscanf(v, "%f, %f, %f", &out.x, &out.y, &out.z);
}

int EffectIniTree::SetValue(EffectIniSection section, const char* key, const char* value)
{
    if (!section || !key || !value) return -1;
    const std::string k = trim_key(key), v = trim_value(value);
    // A rejected value changes nothing, so a key that already exists keeps its previous text.
    if (k.empty() || v.empty()) return -1;
    if (EffectIniValueNode* node = find_node(section->keys, k.c_str()))
        node->value = v;
    else
        section->keys.emplace_back(k, v);
    return 0;
}

std::string effect_ini_format_float(float value)
{
    const double d = value;
    // Negative zero compares equal as well and loses its sign here.
    if (d == 0.0) return "0.";
    if (!std::isfinite(d)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", d);
        return buf;
    }
    // Round to four significant digits first: the exponent after rounding
    // decides the notation (9999.7 becomes 1.000e+004).
    char sci[48];
    std::snprintf(sci, sizeof sci, "%.3e", d);
    const char* e = std::strchr(sci, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    std::string digits;
    // With 3 - exponent decimals, the fixed form also shows four significant digits: 0.5 has
    // exponent -1 and prints "0.5000", 100 has exponent 2 and prints "100.0".
    if (exponent >= -1 && exponent < 4) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.*f", 3 - exponent, d);
        digits = buf;
    } else {
        digits.assign(sci, e ? size_t(e - sci) : std::strlen(sci));
    }
    // Zeros are dropped only behind a point, so 1000, printed with no decimals, becomes "1000."
    // and keeps its zeros. In the other case the loop stops at the point at the latest: "100.0"
    // becomes "100.".
    if (digits.find('.') == std::string::npos)
        digits.push_back('.');
    else
        while (digits.back() == '0') digits.pop_back();
    if (exponent >= -1 && exponent < 4) return digits;
    char tail[16];
    // The exponent is written by hand to get three digits whatever the C library prints: 0.05
    // gives "5.000e-02", then "5." and finally "5.e-002".
    std::snprintf(tail, sizeof tail, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return digits + tail;
}

int EffectIniTree::SetFloat(EffectIniSection section, const char* key, float value)
{
    return SetValue(section, key, effect_ini_format_float(value).c_str());
}

int EffectIniTree::SetBool(EffectIniSection section, const char* key, bool value)
{
    return SetValue(section, key, value ? "yes" : "no");
}

int EffectIniTree::SetInt(EffectIniSection section, const char* key, int value)
{
    return SetValue(section, key, std::to_string(value).c_str());
}

int EffectIniTree::SetVector(EffectIniSection section, const char* key, const Vector4& value)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", double(value.x), double(value.y), double(value.z));
    return SetValue(section, key, buf);
}

EffectIniSection effect_ini_find_section(const char* owner, const char* kind, const char* instance)
{
    return EffectIniTree::FindSection(owner, kind, instance);
}

const char* effect_ini_get_value(EffectIniSection section, const char* key)
{
    return EffectIniTree::GetValue(section, key);
}

void effect_ini_get_float(EffectIniSection section, const char* key, float& out)
{
    EffectIniTree::GetFloat(section, key, out);
}

// With a null section GetValue finds nothing, so numbers, flags and vectors keep their defaults
// and texts are emptied. The field pointers themselves must not be null.
void effect_settings_get(EffectIniSection section, const std::vector<EffectSetting>& settings)
{
    for (const EffectSetting& s : settings) {
        // get_if returns a pointer to the stored pointer, hence the double dereference.
        if (float* const* f = std::get_if<float*>(&s.field)) EffectIniTree::GetFloat(section, s.key, **f);
        else if (int* const* i = std::get_if<int*>(&s.field)) EffectIniTree::GetInt(section, s.key, **i);
        else if (uint32_t* const* u = std::get_if<uint32_t*>(&s.field)) EffectIniTree::GetUnsigned(section, s.key, **u);
        else if (bool* const* b = std::get_if<bool*>(&s.field)) EffectIniTree::GetBool(section, s.key, **b);
        else if (Vector4* const* v = std::get_if<Vector4*>(&s.field)) EffectIniTree::GetVector(section, s.key, **v);
        else if (std::string* const* t = std::get_if<std::string*>(&s.field)) {
            const char* text = EffectIniTree::GetValue(section, s.key);
            **t = text ? text : "";
        }
    }
}

// The results of the setters are ignored; with a null section nothing is written.
void effect_settings_set(EffectIniSection section, const std::vector<EffectSetting>& settings)
{
    for (const EffectSetting& s : settings) {
        if (float* const* f = std::get_if<float*>(&s.field)) EffectIniTree::SetFloat(section, s.key, **f);
        else if (int* const* i = std::get_if<int*>(&s.field)) EffectIniTree::SetInt(section, s.key, **i);
        else if (uint32_t* const* u = std::get_if<uint32_t*>(&s.field)) EffectIniTree::SetInt(section, s.key, int(**u));
        else if (bool* const* b = std::get_if<bool*>(&s.field)) EffectIniTree::SetBool(section, s.key, **b);
        else if (Vector4* const* v = std::get_if<Vector4*>(&s.field)) EffectIniTree::SetVector(section, s.key, **v);
        else if (std::string* const* t = std::get_if<std::string*>(&s.field))
            EffectIniTree::SetValue(section, s.key, (*t)->c_str());
    }
}
