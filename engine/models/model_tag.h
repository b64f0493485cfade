// Hardpoints: named lists of up to four points on a model node. A hardpoint's
// name is a tag ("/GUN:%d,%s", "ANIMATE-%s,%d,%d,%d,%d", ...) that says what
// the place is for; it is parsed into a ModelNodeTag and formatted back.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/math/vector4.h"

class ParticleEffect;
class RenderNode;

// Tag kinds.
enum ModelTagKind : int32_t {
    TAG_NONE = 0,
    TAG_ANIMATE = 1,
    TAG_POD = 2,
    TAG_MISSILE = 3,
    TAG_SHIP = 4,
    TAG_TEAM = 5,
    TAG_TURRET = 6,
    TAG_COCKPIT = 7,
    TAG_GUN = 8,
    TAG_PARTICLEFX = 9,
    TAG_SINGLEFRAME = 10,
    TAG_CONTRAIL = 11,
    TAG_IG = 12,
    TAG_WP = 13,
    TAG_STROBE = 14,
    TAG_FLARE = 15,
    TAG_SPOTLIGHT = 16,
    TAG_WEAPON = 17,
    TAG_ENGINE = 18,
    TAG_REACTOR = 19,
    TAG_CLOAK = 20,
    TAG_LIFESUPPORT = 21,
    TAG_RADAR = 22,
    TAG_NAV = 23,
    TAG_TRACTORBEAM = 24,
    TAG_AIRLOCK = 25,
    TAG_LAUNCHBAY = 26,
    TAG_CARGOBAY = 27,
};

struct ModelNodeTag {
    ModelNodeTag* next = nullptr;
    int32_t kind = 0;
    int32_t opaque = 0;
    uint32_t colour = 0;
    int32_t noBounds = 0;
    int32_t facing = 1;
    char text[32] = {};   // SPOTLIGHT: cone angle (f32), second value (f32), flag (u8)
    char owner[32] = {};
    int32_t effectKind = 0; // STROBE, FLARE: an f32 in these bytes
    uint8_t fired = 0;
    int32_t pointCount = 0;
    ParticleEffect* effect = nullptr; // owned; listed in the effect list
    RenderNode* node = nullptr;
    Vector4 points[4];
    char animName[40] = {}; // the kinds with one number keep it here (Number)
    int32_t repeatCount = 0;
    int32_t startSecond = 0;
    int32_t animFourth = 0;
    int32_t firstFrame = 0;
    int32_t currentFrame = 0;
    int32_t lastFrame = 0;
    int32_t shownFrame = -1;
    int32_t videoTexture = -1;
    int32_t textureState = -1;
    uint8_t finished = 0;

    ModelNodeTag() = default;
    ModelNodeTag(const ModelNodeTag&) = delete;
    ModelNodeTag& operator=(const ModelNodeTag&) = delete;
    // Deletes the attached particle effect (taken off the effect list) and
    // the render node (taken off the effects scene).
    ~ModelNodeTag();

    // Fills the record from a tag text; true when a kind was found.
    bool Parse(const char* name);
    // Writes the record's text into buffer (at least 128 bytes) and returns it.
    char* Format(char* buffer) const;
    // Copies every field, the attached effect and node references included.
    void CopyFrom(const ModelNodeTag& other);

    // The one number of POD, MISSILE, SHIP, TEAM, TURRET, GUN, PARTICLEFX,
    // WP, LAUNCHBAY, CARGOBAY (kept in the bytes of animName).
    int32_t Number() const
    {
        int32_t n;
        std::memcpy(&n, animName, sizeof n);
        return n;
    }
    void SetNumber(int32_t n) { std::memcpy(animName, &n, sizeof n); }
    float Float(const void* at) const
    {
        float f;
        std::memcpy(&f, at, sizeof f);
        return f;
    }
    // SPOTLIGHT's values in the bytes of text.
    float ConeAngle() const { return Float(text); }
    float SecondValue() const { return Float(text + 4); }
    uint8_t SpotFlag() const { return uint8_t(text[8]); }
    // STROBE and FLARE keep a float in effectKind.
    float EffectValue() const { return Float(&effectKind); }
};

// True when the file named like the model with ".tag" in place of the text
// from its last '.' can be opened from the disk; false without a '.'.
bool model_tag_file_exists(const char* modelFileName);
