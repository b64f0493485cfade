// Node-name tags: parsing a hardpoint name into a ModelNodeTag and formatting
// a record back into its text.
#include "engine/models/model_tag.h"

#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/rendernode.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/win/files.h"

namespace {

// One row of the table that Parse searches to turn a name into a kind.
struct KindText {
    int32_t kind;
    const char* text;
    bool starts; // the name must begin with the text; else it may stand anywhere
};

// In the order the parser tests them: the first match wins.
const KindText kKinds[] = {
    {TAG_COCKPIT, "/COCKPIT", true},     {TAG_GUN, "/GUN", true},
    {TAG_POD, "/POD", true},             {TAG_MISSILE, "/MISSILE", true},
    {TAG_TURRET, "/TURRET", true},       {TAG_SHIP, "/SHIP", true},
    {TAG_PARTICLEFX, "/PARTICLEFX", true}, {TAG_CONTRAIL, "/CONTRAIL", false},
    {TAG_SPOTLIGHT, "/SPOTLIGHT", false}, {TAG_ANIMATE, "ANIMATE", false},
    {TAG_SINGLEFRAME, "SINGLEFRAME", false}, {TAG_IG, "IG", false},
    {TAG_WP, "/WP", false},              {TAG_STROBE, "/STROBE", false},
    {TAG_FLARE, "/FLARE", false},        {TAG_TEAM, "/TEAM", true},
    {TAG_WEAPON, "/WEAPON", false},      {TAG_ENGINE, "/ENGINE", false},
    {TAG_REACTOR, "/REACTOR", false},    {TAG_CLOAK, "/CLOAK", false},
    {TAG_LIFESUPPORT, "/LIFESUPPORT", false}, {TAG_RADAR, "/RADAR", false},
    {TAG_NAV, "/NAV", false},            {TAG_TRACTORBEAM, "/TRACTORBEAM", false},
    {TAG_AIRLOCK, "/AIRLOCK", false},    {TAG_LAUNCHBAY, "/LAUNCHBAY", false},
    {TAG_CARGOBAY, "/CARGOBAY", false},
};

// Copies at most cap - 1 characters and terminates.
void copy_text(char* out, size_t cap, const std::string& s)
{
    // cap must be at least 1, or cap - 1 wraps around. A cap of 32 keeps 31 characters.
    const size_t n = s.size() < cap - 1 ? s.size() : cap - 1;
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
}

// Copies the bytes, so the float can go into char or integer storage without regard to alignment
// or type.
void put_float(char* at, float f)
{
    std::memcpy(at, &f, sizeof f);
}

// A number of the text held to what the field can take: a tag may give any
// number, one past the range of an int or a float (or not a number) too.
float text_float(const char* text, double scale = 1.0)
{
    // Text that is no number gives 0, and reading stops at the first character that does not
    // belong to the number, so callers may pass the rest of a name.
    const double v = std::strtod(text, nullptr) * scale;
    // Only a NaN differs from itself.
    if (!(v == v)) return 0.0f;
    // Held to the range before the cast, because converting a double outside the range of float is
    // undefined.
    return float(std::fmax(-FLT_MAX, std::fmin(double(FLT_MAX), v)));
}

// Turns seconds into whole thousandths, cutting off what is left: "1.5" gives 1500. The same range
// and NaN rules hold as for text_float.
int32_t text_thousandths(const char* text)
{
    const double v = std::strtod(text, nullptr) * 1000.0;
    if (!(v == v)) return 0;
    return int32_t(std::fmax(double(INT32_MIN), std::fmin(double(INT32_MAX), v)));
}

} // namespace

// Each pointer is dealt with only when set; the effect goes through the global list, the node is
// taken off the scene before it is deleted.
ModelNodeTag::~ModelNodeTag()
{
    if (effect) {
        ParticleEffect* e = effect;
        effect = nullptr;
        EffectList::Global().Remove(e);
    }
    if (node) {
        RenderNode* n = node;
        EffectScene::Instance()->RemoveNode(n);
        delete n;
        node = nullptr;
    }
}

// Reads the prefix character, finds the kind, then reads the fields that kind has. Returns false
// when no kind matches, though facing and the flags are set by then. A null name counts as an
// empty one.
bool ModelNodeTag::Parse(const char* name)
{
    const std::string s = name ? name : "";
    facing = 1;
    kind = TAG_NONE;
    std::memset(animName, 0, sizeof animName);
    if (!s.empty()) {
        switch (s[0]) {
        case '$': opaque = 1; break;
        case '#': facing = 0; break;
        case '_': facing = 2; break;
        case '@': noBounds = 1; break;
        default: break;
        }
    }
    for (const KindText& k : kKinds) {
        // The search is case-sensitive. Kinds that must begin the name match at position 0 only.
        const size_t at = s.find(k.text);
        if (k.starts ? at == 0 : at != std::string::npos) {
            kind = k.kind;
            break;
        }
    }

    if (kind == TAG_ANIMATE || kind == TAG_SINGLEFRAME) {
        // Defaults for the fields the name leaves out. "ANIMATE-fire,3,2,0,50" gives the name
        // fire, 3 repeats, start second 2, first frame 0, and 50 in both animFourth and
        // currentFrame.
        repeatCount = -1;
        startSecond = 0;
        firstFrame = 0;
        animFourth = 100;
        currentFrame = 0;
        lastFrame = 15;
        const size_t d = s.find('-');
        size_t c = s.find(',');
        const bool comma = c != std::string::npos;
        // Without a comma the name runs to the end of the text.
        if (d != std::string::npos && !comma)
            c = s.size();
        // The dash must stand before the first comma; otherwise the name stays empty and the
        // defaults hold.
        if (d != std::string::npos && d < c) {
            copy_text(animName, sizeof animName, s.substr(d + 1, c - d - 1));
            if (comma) {
                int32_t* fields[4] = {&repeatCount, &startSecond, &firstFrame, &animFourth};
                size_t from = c + 1;
                // Stops at the last comma, so missing fields keep their defaults, while an empty
                // one between two commas is read as 0. from may equal the size after a trailing
                // comma, which substr allows.
                for (int i = 0; i < 4 && from <= s.size(); ++i) {
                    const size_t next = s.find(',', from);
                    const std::string part = s.substr(from, next == std::string::npos ? std::string::npos : next - from);
                    *fields[i] = int32_t(std::strtol(part.c_str(), nullptr, 10));
                    if (i == 3)
                        currentFrame = animFourth;
                    if (next == std::string::npos)
                        break;
                    from = next + 1;
                }
            }
        }
        return true;
    }

    if (kind == TAG_STROBE || kind == TAG_FLARE || kind == TAG_CONTRAIL) {
        if (kind != TAG_CONTRAIL) {
            facing = 1;
            textureState = 0;
        }
        const size_t comma = s.find(',');
        const std::string head = s.substr(0, comma);
        // Looked for only before the first comma, so a colon in a later field is not taken for the
        // start of the label.
        const size_t colon = head.find(':');
        if (colon != std::string::npos)
            copy_text(text, sizeof text, head.substr(colon + 1));
        if (kind != TAG_CONTRAIL) {
            startSecond = 1000;
            animFourth = 0;
            firstFrame = 0;
            currentFrame = 0;
            // effectKind holds the bytes of a float here, not an integer; 1.0 stands when the name
            // gives no value.
            put_float(reinterpret_cast<char*>(&effectKind), 1.0f);
            if (comma != std::string::npos) {
                const std::string rest = s.substr(comma + 1);
                const size_t c2 = rest.find(',');
                // "/FLARE:x,0.5,2,1.5" gives animFourth 500, startSecond 2000 and 1.5 in
                // effectKind. A strobe reads the first two numbers only.
                animFourth = text_thousandths(rest.substr(0, c2).c_str());
                if (c2 != std::string::npos) {
                    const std::string rest2 = rest.substr(c2 + 1);
                    startSecond = text_thousandths(rest2.c_str());
                    const size_t c3 = rest2.find(',');
                    if (kind == TAG_FLARE && c3 != std::string::npos)
                        put_float(reinterpret_cast<char*>(&effectKind), text_float(rest2.c_str() + c3 + 1));
                }
            }
        }
        return true;
    }

    if (kind == TAG_SPOTLIGHT) {
        // The default cone is 60 degrees in radians. A number after the colon is in degrees and is
        // scaled, so 90 becomes about 1.5708.
        float angle = 1.0471976f;
        float second = 1.0f;
        uint8_t flag = 0;
        colour = 0xFFFFFF;
        const size_t colon = s.find(':');
        if (colon != std::string::npos)
            angle = text_float(s.c_str() + colon + 1, 0.017453292);
        size_t c = s.find(',');
        if (c != std::string::npos) {
            second = text_float(s.c_str() + c + 1);
            int rgb[3];
            int got = 0;
            // c moves from comma to comma, each colour number starting right after one.
            for (; got < 3; ++got) {
                c = s.find(',', c + 1);
                if (c == std::string::npos)
                    break;
                rgb[got] = int(std::strtol(s.c_str() + c + 1, nullptr, 10));
            }
            // The colour is taken only when all three parts are there; otherwise it stays white.
            // 255,128,0 gives 0xFFFF8000.
            if (got == 3) {
                colour = 0xFF000000u + uint32_t(rgb[0]) * 65536u + uint32_t(rgb[1]) * 256u + uint32_t(rgb[2]);
                c = s.find(',', c + 1);
                // The flag is set only by a 1 directly after the comma; a space in between leaves
                // it clear.
                if (c != std::string::npos)
                    flag = c + 1 < s.size() && s[c + 1] == '1';
            }
        }
        // A spotlight has no label, so text carries its numbers instead: the angle in bytes 0 to
        // 3, the second value in bytes 4 to 7 and the flag in byte 8. It must not be read as a
        // string for this kind.
        put_float(text, angle);
        put_float(text + 4, second);
        text[8] = char(flag);
        return true;
    }

    // These kinds are complete once the name is recognised. The range test depends on the numeric
    // order of the TAG_ constants, so a kind placed between these two is caught here too.
    if (kind == TAG_COCKPIT || kind == TAG_IG || (kind >= TAG_WEAPON && kind <= TAG_AIRLOCK))
        return true;

    const size_t colon = s.find(':');
    if (colon != std::string::npos) {
        char* end = nullptr;
        SetNumber(int32_t(std::strtol(s.c_str() + colon + 1, &end, 10)));
        if (kind == TAG_GUN || kind == TAG_TURRET) {
            text[0] = '\0';
            // Searches from where the number ended: "/GUN:2,Laser" gives number 2 and the text
            // Laser. Without a comma the text stays empty.
            const size_t c = s.find(',', size_t(end - s.c_str()));
            if (c != std::string::npos)
                copy_text(text, sizeof text, s.substr(c + 1));
        }
    }
    return kind != TAG_NONE;
}

// Builds the prefix characters, then the body for the kind, and returns buffer, which must have
// room for 128 bytes; longer text is cut to 127 characters.
char* ModelNodeTag::Format(char* buffer) const
{
    std::string out;
    if (opaque)
        out += '$';
    if (noBounds)
        out += '@';
    if (facing == 0)
        out += '#';
    else if (facing == 2)
        out += '_';
    char body[160];
    char frame[40];
    // strnlen bounds the read, so a field filled to its last byte without a terminator does no
    // harm.
    copy_text(frame, sizeof frame, std::string(animName, strnlen(animName, sizeof animName)));
    char label[32];
    copy_text(label, sizeof label, std::string(text, strnlen(text, sizeof text)));
    switch (kind) {
    case TAG_ANIMATE:
        std::snprintf(body, sizeof body, "ANIMATE-%s,%d,%d,%d,%d", frame, repeatCount, startSecond, firstFrame,
                      animFourth);
        break;
    case TAG_POD: std::snprintf(body, sizeof body, "/POD:%d", Number()); break;
    case TAG_MISSILE: std::snprintf(body, sizeof body, "/MISSILE:%d", Number()); break;
    case TAG_SHIP: std::snprintf(body, sizeof body, "/SHIP:%d", Number()); break;
    case TAG_TEAM: std::snprintf(body, sizeof body, "/TEAM:%d", Number()); break;
    case TAG_TURRET: std::snprintf(body, sizeof body, "/TURRET:%d,%s", Number(), label); break;
    case TAG_COCKPIT: std::snprintf(body, sizeof body, "/COCKPIT"); break;
    case TAG_GUN: std::snprintf(body, sizeof body, "/GUN:%d,%s", Number(), label); break;
    case TAG_PARTICLEFX: std::snprintf(body, sizeof body, "/PARTICLEFX:%d", Number()); break;
    case TAG_SINGLEFRAME: std::snprintf(body, sizeof body, "SINGLEFRAME-%s", frame); break;
    case TAG_CONTRAIL: std::snprintf(body, sizeof body, "/CONTRAIL:%s", label); break;
    case TAG_IG: std::snprintf(body, sizeof body, "/IG"); break;
    case TAG_WP: std::snprintf(body, sizeof body, "/WP:%d", Number()); break;
    case TAG_STROBE:
        // Thousandths go back to seconds with two decimals, so 500 is written as 0.50 and 1234 as
        // 1.23: the last digit does not survive a round trip.
        std::snprintf(body, sizeof body, "/STROBE:%s,%.2f,%.2f", label, animFourth * 0.001, startSecond * 0.001);
        break;
    case TAG_FLARE:
        std::snprintf(body, sizeof body, "/FLARE:%s,%.2f,%.2f,%.2f", label, animFourth * 0.001, startSecond * 0.001,
                      double(EffectValue()));
        break;
    case TAG_SPOTLIGHT:
        // The angle goes back to whole degrees and the flag is written only when set. The default
        // values give "/SPOTLIGHT:60,1.0,255,255,255".
        std::snprintf(body, sizeof body, "/SPOTLIGHT:%.0f,%.1f,%d,%d,%d%s", ConeAngle() * 180.0 / 3.14159265358979,
                      double(SecondValue()), int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF),
                      int(colour & 0xFF), SpotFlag() ? ",1" : "");
        break;
    case TAG_WEAPON: std::snprintf(body, sizeof body, "/WEAPON"); break;
    case TAG_ENGINE: std::snprintf(body, sizeof body, "/ENGINE"); break;
    case TAG_REACTOR: std::snprintf(body, sizeof body, "/REACTOR"); break;
    case TAG_CLOAK: std::snprintf(body, sizeof body, "/CLOAK"); break;
    case TAG_LIFESUPPORT: std::snprintf(body, sizeof body, "/LIFESUPPORT"); break;
    case TAG_RADAR: std::snprintf(body, sizeof body, "/RADAR"); break;
    case TAG_NAV: std::snprintf(body, sizeof body, "/NAV"); break;
    case TAG_TRACTORBEAM: std::snprintf(body, sizeof body, "/TRACTORBEAM"); break;
    case TAG_AIRLOCK: std::snprintf(body, sizeof body, "/AIRLOCK:%d", Number()); break;
    case TAG_LAUNCHBAY: std::snprintf(body, sizeof body, "/LAUNCHBAY:%d", Number()); break;
    case TAG_CARGOBAY: std::snprintf(body, sizeof body, "/CARGOBAY"); break;
    // Parse finds no kind in this text, so it reads back as TAG_NONE.
    default: std::snprintf(body, sizeof body, "UNKNOWN"); break;
    }
    out += body;
    copy_text(buffer, 128, out);
    return buffer;
}

// Takes over the fields listed but not next, so a record that is already linked into a list keeps
// its place there.
void ModelNodeTag::CopyFrom(const ModelNodeTag& o)
{
    ModelNodeTag* keepNext = next;
    kind = o.kind;
    opaque = o.opaque;
    colour = o.colour;
    noBounds = o.noBounds;
    facing = o.facing;
    std::memcpy(text, o.text, sizeof text);
    std::memcpy(owner, o.owner, sizeof owner);
    effectKind = o.effectKind;
    fired = o.fired;
    pointCount = o.pointCount;
    effect = o.effect;
    node = o.node;
    for (int i = 0; i < 4; ++i)
        points[i] = o.points[i];
    std::memcpy(animName, o.animName, sizeof animName);
    repeatCount = o.repeatCount;
    startSecond = o.startSecond;
    animFourth = o.animFourth;
    firstFrame = o.firstFrame;
    currentFrame = o.currentFrame;
    lastFrame = o.lastFrame;
    shownFrame = o.shownFrame;
    videoTexture = o.videoTexture;
    textureState = o.textureState;
    finished = o.finished;
    next = keepNext;
}

// Swaps everything from the last dot for .tag, so ship.mdl looks for ship.tag. A null name or one
// without a dot gives false.
bool model_tag_file_exists(const char* modelFileName)
{
    if (!modelFileName)
        return false;
    const char* dot = std::strrchr(modelFileName, '.');
    if (!dot)
        return false;
    const std::string tag = std::string(modelFileName, size_t(dot - modelFileName)) + ".tag";
    // Opened only to learn whether it is there; nothing is read, and the handle is closed at once.
    FILE* f = files_open(tag.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}
