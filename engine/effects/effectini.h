#pragma once
// The effect definitions of "zksfx.ini": one tree in static storage of
// owner, kind and instance nodes, each level kept in the order its names
// first appeared, with the key lines of every section. Effects find their
// section by (owner, kind name, instance) and read typed values from it;
// every lookup ignores the letter case of the names but not their blanks.

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <variant>
#include <vector>

class Vector4;

// The kind of a particle effect; effect_kind_names gives its section name.
enum EffectKind : int {
    EFFECT_MANUAL = 0,
    EFFECT_SPARKS = 1,
    EFFECT_SMOKE = 2,
    EFFECT_FLARE_LIGHT = 3,
    EFFECT_BITMAP_EXPLOSION = 4,
    EFFECT_BUBBLES = 5,
    EFFECT_SNOW = 6,
    EFFECT_SHOCK_WAVE = 7,
    EFFECT_LASER = 8,
    EFFECT_LIGHT = 9,
    EFFECT_ELECTRICITY = 10,
    EFFECT_SHOCK_WAVE_3D = 11,
    EFFECT_SHIELD = 12,
    EFFECT_SPARK_RING = 13,
    EFFECT_BLOOD = 14,
    EFFECT_BLOOD_SPLAT = 15,
    EFFECT_ANIMATION = 16,
    EFFECT_DECAL = 17,
    EFFECT_WEATHER = 18,
    EFFECT_LIGHTNING = 19,
    EFFECT_SPIRAL = 20,
    EFFECT_KIND_COUNT = 21,
};
extern const char* const effect_kind_names[EFFECT_KIND_COUNT];

// A named node of the tree.
class EffectIniNode {
public:
    explicit EffectIniNode(std::string n) : name(std::move(n)) {}
    virtual ~EffectIniNode() = default;
    // Whether the node's name equals `other`, ignoring ASCII letter case.
    virtual bool Matches(const char* other) const;

    std::string name;
};

class EffectIniValueNode : public EffectIniNode {
public:
    EffectIniValueNode(std::string key, std::string v) : EffectIniNode(std::move(key)), value(std::move(v)) {}
    std::string value;
};

// One file section.
class EffectIniInstanceNode : public EffectIniNode {
public:
    using EffectIniNode::EffectIniNode;
    std::list<EffectIniValueNode> keys;
};

class EffectIniKindNode : public EffectIniNode {
public:
    using EffectIniNode::EffectIniNode;
    std::list<EffectIniInstanceNode> instances;
};

class EffectIniOwnerNode : public EffectIniNode {
public:
    using EffectIniNode::EffectIniNode;
    std::list<EffectIniKindNode> kinds;
};

// A section handle: valid until the tree is read again.
using EffectIniSection = EffectIniInstanceNode*;

// Every EffectIniTree value addresses the same static tree; it holds no data.
class EffectIniTree {
public:
    // Empties the tree and reads a text stream into it; 0.
    static int Read(FILE* in);
    // Writes every section as a header, its key lines and an empty line; -1
    // when the stream has already failed, else 0.
    static int Write(FILE* out);
    // Empties the tree.
    static void Clear();

    static EffectIniSection FindSection(const char* owner, const char* kind, const char* instance);
    static bool HasSection(const char* owner, const char* kind, const char* instance);
    // Finds the section, appending the missing levels; null when a name is null.
    static EffectIniSection AddSection(const char* owner, const char* kind, const char* instance);

    // The value of a key; null when the section or key is null or the key is absent.
    static const char* GetValue(EffectIniSection section, const char* key);
    // Typed getters: the out value changes only when the key exists.
    static void GetFloat(EffectIniSection section, const char* key, float& out);
    static void GetInt(EffectIniSection section, const char* key, int& out);
    static void GetUnsigned(EffectIniSection section, const char* key, uint32_t& out);
    static void GetBool(EffectIniSection section, const char* key, bool& out);
    static void GetVector(EffectIniSection section, const char* key, Vector4& out);

    // Stores a value as the reader would (key and value trimmed); -1 when the
    // section or key is null or the trimmed key or value is empty, else 0.
    static int SetValue(EffectIniSection section, const char* key, const char* value);
    static int SetFloat(EffectIniSection section, const char* key, float value);
    static int SetBool(EffectIniSection section, const char* key, bool value);
    static int SetInt(EffectIniSection section, const char* key, int value);
    static int SetVector(EffectIniSection section, const char* key, const Vector4& value);

    // The owners, in the order they were added.
    static const std::list<EffectIniOwnerNode>& Owners();
};

// One key of an effect's section and the parameter it is read into and
// written from: the reader and the writer of an effect go through one list.
struct EffectSetting {
    const char* key;
    std::variant<float*, int*, uint32_t*, bool*, Vector4*, std::string*> field;
};
// Reads every key the section holds into its field; a missing key leaves its
// field, except a text, which becomes empty.
void effect_settings_get(EffectIniSection section, const std::vector<EffectSetting>& settings);
// Writes every field under its key, in the list's order.
void effect_settings_set(EffectIniSection section, const std::vector<EffectSetting>& settings);

// The free-function lookups of the model-tag code.
EffectIniSection effect_ini_find_section(const char* owner, const char* kind, const char* instance);
const char* effect_ini_get_value(EffectIniSection section, const char* key);
void effect_ini_get_float(EffectIniSection section, const char* key, float& out);

// A float with four significant digits: fixed notation from 0.1 to below
// 10,000 with trailing zeros dropped and the point kept ("0.5", "1.",
// "100."), exponent notation otherwise ("1.235e+004", "5.e-002").
std::string effect_ini_format_float(float value);
