// bitmaps: draws one of the demo 2-D pictures of the bitmap cache (icon
// sheets, masks, flares, the first-person map, its carets and the item
// pictures of the first-person HUD, the crew's faces) into a TGA or BMP file, in
// the TGA kinds the game reads (24- and 32-bit, plain and run-length, either
// row order) and 8-bit BMP.
//
//   bitmaps NAME OUT      NAME is the picture's file name, e.g. icons0.tga

#include "engine/graphics/tga_bmp_writer.h"
#include "tools/tool_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return a << 24 | (r & 255) << 16 | (g & 255) << 8 | (b & 255);
}

// A ring of the given radius and thickness (soft-edged) into a cell.
void ring(ImagePixels& p, double cx, double cy, double radius, double thick, uint32_t colour)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double d = std::fabs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius);
            if (d < thick)
                p.at(x, y) = colour;
        }
}

void box(ImagePixels& p, int l, int t, int r, int b, uint32_t colour)
{
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            if (x >= 0 && y >= 0 && x < p.width && y < p.height)
                p.at(x, y) = colour;
}

void line(ImagePixels& p, double x0, double y0, double x1, double y1, uint32_t colour)
{
    const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0) * 2) + 1;
    for (int i = 0; i <= steps; ++i) {
        const int x = static_cast<int>(x0 + (x1 - x0) * i / steps), y = static_cast<int>(y0 + (y1 - y0) * i / steps);
        if (x >= 0 && y >= 0 && x < p.width && y < p.height)
            p.at(x, y) = colour;
    }
}

// A sheet of 32 x 32 cells, each with its own symbol: a ring with as many
// spokes as the cell's number (mod 8) in one of eight colours.
ImagePixels icon_sheet(int seed, int cells)
{
    static const uint32_t COLOURS[8] = {0xFF40FF40, 0xFFFFD040, 0xFFFF4040, 0xFF40C0FF,
                                        0xFFFFFFFF, 0xFFFF80FF, 0xFF80FFFF, 0xFFC0C0C0};
    ImagePixels p(256, 256, 0);
    for (int c = 0; c < cells; ++c) {
        const int cx = (c % 8) * 32 + 16, cy = (c / 8) * 32 + 16;
        const uint32_t colour = COLOURS[(c + seed) % 8];
        ImagePixels cell(32, 32, 0);
        ring(cell, 16, 16, 11, 1.2, colour);
        const int spokes = (c + seed) % 8 + 1;
        for (int s = 0; s < spokes; ++s) {
            const double a = s * 6.283185307 / spokes;
            line(cell, 16, 16, 16 + 10 * std::cos(a), 16 + 10 * std::sin(a), colour);
        }
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                p.at(cx - 16 + x, cy - 16 + y) = cell.at(x, y);
    }
    return p;
}

// The system board's sheet: cells 0-29 each with a white symbol of its own
// in rows 8-21 (the rows the board draws, tinted by a system's condition):
// one of six shapes on the left (ring, cross, triangle, box, diamond,
// saltire) and one to five bars on the right.
ImagePixels system_icon_sheet()
{
    const uint32_t white = argb(255, 255, 255, 255);
    ImagePixels p(256, 256, 0);
    for (int c = 0; c < 30; ++c) {
        ImagePixels cell(32, 32, 0);
        switch (c % 6) {
        case 0: ring(cell, 10, 15, 5.5, 1.1, white); break;
        case 1:
            box(cell, 9, 9, 12, 21, white);
            box(cell, 4, 13, 17, 16, white);
            break;
        case 2:
            line(cell, 10, 9, 4, 20, white);
            line(cell, 10, 9, 16, 20, white);
            line(cell, 4, 20, 16, 20, white);
            break;
        case 3:
            box(cell, 4, 9, 17, 11, white);
            box(cell, 4, 19, 17, 21, white);
            box(cell, 4, 9, 6, 21, white);
            box(cell, 15, 9, 17, 21, white);
            break;
        case 4:
            line(cell, 10, 8.5, 4, 15, white);
            line(cell, 4, 15, 10, 21, white);
            line(cell, 10, 21, 16, 15, white);
            line(cell, 16, 15, 10, 8.5, white);
            break;
        default:
            line(cell, 4, 9, 16, 21, white);
            line(cell, 16, 9, 4, 21, white);
            break;
        }
        for (int b = 0; b <= c / 6; ++b) box(cell, 17 + 3 * b, 10, 19 + 3 * b, 20, white);
        const int x0 = (c % 8) * 32, y0 = (c / 8) * 32;
        for (int y = 8; y <= 21; ++y)
            for (int x = 0; x < 32; ++x) p.at(x0 + x, y0 + y) = cell.at(x, y);
    }
    return p;
}

// The HUD's icon sheet: a white plate inside every rectangle the HUD cuts
// out (radar lamps, status icons, display mode buttons), transparent
// elsewhere, so that the HUD's tints show and a wrong rectangle shows up.
// Each plate carries its own number of notches at its right end.
ImagePixels hud_icon_sheet()
{
    struct Cut {
        int top, bottom, left, right;
    };
    static const Cut CUTS[] = {
        // radar lamps
        {116, 128, 2, 29}, {104, 116, 194, 221}, {104, 116, 162, 189}, {104, 116, 130, 157},
        {148, 160, 130, 157}, {148, 160, 98, 125},
        // status icons
        {72, 84, 160, 192}, {72, 84, 128, 160}, {104, 116, 32, 64}, {72, 84, 224, 256},
        {72, 84, 192, 224}, {104, 116, 64, 96}, {104, 116, 96, 128},
        // mode buttons
        {136, 148, 98, 125}, {136, 148, 162, 189}, {136, 148, 130, 157}, {136, 148, 194, 221},
        {104, 116, 226, 253}, {136, 148, 2, 29}, {136, 148, 66, 93}, {136, 148, 34, 61},
        {168, 180, 162, 189}, {136, 148, 226, 253}, {168, 180, 130, 157}, {116, 128, 34, 61},
        {168, 180, 34, 61}, {168, 180, 66, 93}, {117, 128, 98, 125}, {168, 180, 98, 125},
    };
    const uint32_t white = argb(255, 255, 255, 255), clear = argb(0, 0, 0, 0);
    ImagePixels p(256, 256, 0);
    int n = 0;
    for (const Cut& c : CUTS) {
        box(p, c.left + 1, c.top + 1, c.right - 1, c.bottom - 1, white);
        const int notches = n++ % 6 + 1;
        for (int k = 0; k < notches; ++k) box(p, c.right - 3 - 2 * k, c.top + 1, c.right - 2 - 2 * k, c.top + 4, clear);
    }
    return p;
}


// The first-person HUD's item pictures: the 24 hand weapons (128 x 64) and
// the five items (48 x 48), each a silhouette with its short name.
struct ItemPicture {
    const char* file;
    const char* name;
    int shape;   // 0 rifle, 1 pistol, 2 heavy, 3 blade, 4 grenade, 5 mine, 6 armour, 7 jetpack, 8 backpack
};
const ItemPicture item_pictures[] = {
    {"wristlaserico.tga", "WRISTLASER", 1}, {"scat1ico.tga", "SCAT1", 1},  {"scat2ico.tga", "SCAT2", 1},
    {"m310ico.tga", "M310", 0},             {"sp911ico.tga", "SP911", 1},  {"zs10ico.tga", "ZS10", 0},
    {"zs12ico.tga", "ZS12", 0},             {"fg45ico.tga", "FG45", 0},    {"tl22ico.tga", "TL22", 0},
    {"xn32ico.tga", "XN32", 0},             {"gpmgico.tga", "GPMG", 2},    {"px42ico.tga", "PX42", 0},
    {"bmp9ico.tga", "BMP9", 1},             {"dtr4aico.tga", "DTR4A", 0},  {"pl12ico.tga", "PL12", 2},
    {"hd4sgico.tga", "HD4SG", 0},           {"rt41ico.tga", "RT41", 2},    {"hk900ico.tga", "HK900", 0},
    {"lr12ico.tga", "LR12", 2},             {"hornetico.tga", "HORNET", 2}, {"klmpico.tga", "KLMP", 2},
    {"gle22ico.tga", "GLE22", 2},           {"a9magico.tga", "A9MAG", 1},  {"sabreico.tga", "SABRE", 3},
    {"grenadeico.tga", "GREN", 4},          {"apmico.tga", "APM", 5},      {"armorico.tga", "ARM", 6},
    {"jetpackico.tga", "JET", 7},           {"backpackico.tga", "PACK", 8},
};

bool item_picture(const std::string& file, std::vector<uint8_t>& out)
{
    const ItemPicture* item = nullptr;
    for (const ItemPicture& i : item_pictures)
        if (file == i.file) item = &i;
    if (!item) return false;
    const bool weapon = item->shape <= 3;
    const int w = weapon ? 128 : 48, h = weapon ? 64 : 48;
    ImagePixels p(w, h, argb(0, 0, 0, 0));
    const uint32_t body = argb(230, 170, 190, 200), edge = argb(255, 235, 245, 255);
    switch (item->shape) {
    case 0: box(p, 10, 18, 110, 28, body); box(p, 60, 28, 72, 44, body); box(p, 16, 28, 34, 38, body); break;
    case 1: box(p, 30, 18, 84, 28, body); box(p, 36, 28, 48, 46, body); break;
    case 2: box(p, 6, 14, 118, 30, body); box(p, 50, 30, 66, 48, body); box(p, 84, 30, 96, 40, body); break;
    case 3: line(p, 16, 44, 112, 12, body); line(p, 16, 45, 112, 13, body); box(p, 14, 38, 30, 48, body); break;
    case 4: ring(p, 24, 26, 12, 4, body); box(p, 20, 8, 28, 14, body); break;
    case 5: box(p, 8, 22, 40, 32, body); box(p, 20, 14, 28, 22, body); break;
    case 6: box(p, 10, 6, 38, 34, body); box(p, 16, 34, 32, 40, body); break;
    case 7: box(p, 10, 6, 20, 34, body); box(p, 28, 6, 38, 34, body); box(p, 18, 10, 30, 20, body); break;
    default: box(p, 12, 6, 36, 34, body); box(p, 16, 10, 32, 14, edge); break;
    }
    const ToolLabels label(weapon ? 11 : 9);
    if (label.ok()) {
        int tw = 0, th = 0;
        label.measure(item->name, &tw, &th);
        label.draw(p, (w - tw) / 2, h - th - 1, edge, item->name);
    }
    TgaWriteOptions o;
    out = tga_encode(p, o);
    return true;
}

// The HUD map's carets in an 8-bit BMP: a chevron for the target and the
// navigation object in (62, 0)-(112, 29), a portal bar in (119, 0)-(167, 29)
// and a supply cross in (169, 0)-(251, 56), each pointing up (its top edge
// is the side the map turns toward its centre).
std::vector<uint8_t> caret_picture()
{
    std::vector<uint32_t> palette = {0, 0x00FFFFFF, 0x00FFD040, 0x0040FF40};
    ImagePixels p(252, 57, 0);
    for (int y = 0; y < 30; ++y) {
        const int half = 25 * (29 - y) / 29;
        for (int x = 87 - half; x <= 87 + half; ++x) p.at(x, y) = 1;
    }
    box(p, 121, 4, 166, 12, 2);
    box(p, 139, 12, 148, 29, 2);
    box(p, 171, 22, 250, 34, 3);
    box(p, 204, 1, 216, 56, 3);
    std::vector<uint8_t> idx(p.argb.begin(), p.argb.end());
    return bmp_encode_8(252, 57, idx, palette);
}

// A crew face of the message box and the portrait panels: 64 x 64, 24-bit.
// The ship's computer is a lit ring; everyone else a head and shoulders in
// the uniform colour of the post, on a backdrop tinted by the name.
bool face_picture(const std::string& name, std::vector<uint8_t>& out)
{
    static const char* const faces[] = {
        "MOTHER.BMP",          "OFFICER_CE.BMP",     "OFFICER_FLO.BMP",    "OFFICER_CMO.BMP",  "OFFICER_NO.BMP",
        "OFFICER_CO.BMP",      "OFFICER_MO.BMP",     "OFFICER_RE.BMP",     "OFFICER_TO.BMP",   "PILOT_SCORPION.BMP",
        "PILOT_NIGHTWING.BMP", "MCMDR.BMP",          "FCMDR.BMP",          "MARINE_INFANTRY.BMP",
        "MARINE_EFORCE.BMP",   "MARINE_SFORCE.BMP",  "MARINE_AFORCE.BMP",  "MARINE_RFORCE.BMP",
        "MARINE_ECORPS.BMP",   "MARINE_MCORPS.BMP",  "SENGINEER.BMP",      "FENGINEER.BMP",    "MEDIC.BMP"};
    if (std::find(std::begin(faces), std::end(faces), name) == std::end(faces)) return false;
    unsigned hash = 2166136261u;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    ImagePixels p(64, 64, argb(255, 20 + hash % 40, 24 + (hash >> 8) % 40, 40 + (hash >> 16) % 50));
    if (name == "MOTHER.BMP") {
        ring(p, 32, 32, 22, 3, argb(255, 255, 150, 40));
        ring(p, 32, 32, 10, 4, argb(255, 255, 220, 120));
    } else {
        uint32_t uniform = argb(255, 70, 90, 150);   // officers
        if (name.compare(0, 6, "PILOT_") == 0) uniform = argb(255, 150, 120, 60);
        else if (name.compare(0, 7, "MARINE_") == 0) uniform = argb(255, 70, 110, 60);
        else if (name.find("ENGINEER") != std::string::npos) uniform = argb(255, 170, 110, 40);
        else if (name == "MEDIC.BMP") uniform = argb(255, 200, 200, 210);
        else if (name.find("CMDR") != std::string::npos) uniform = argb(255, 40, 40, 60);
        const uint32_t skin = argb(255, 200 - hash % 60, 150 - hash % 50, 120 - hash % 40);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const double hx = (x + 0.5 - 32) / 13, hy = (y + 0.5 - 26) / 16;
                if (hx * hx + hy * hy < 1) p.at(x, y) = skin;
                const double sx = (x + 0.5 - 32) / 28, sy = (y + 0.5 - 70) / 24;
                if (sx * sx + sy * sy < 1) p.at(x, y) = uniform;
            }
        box(p, 25, 23, 29, 26, argb(255, 20, 20, 30));   // eyes
        box(p, 35, 23, 39, 26, argb(255, 20, 20, 30));
        if (name == "FCMDR.BMP") box(p, 18, 14, 22, 42, argb(255, 90, 50, 30));   // hair at the sides
        if (name == "FCMDR.BMP") box(p, 42, 14, 46, 42, argb(255, 90, 50, 30));
    }
    out = bmp_encode_24(p);
    return true;
}

bool make(const std::string& name, std::vector<uint8_t>& out)
{
    if (face_picture(name, out)) return true;
    if (item_picture(name, out)) return true;
    if (name == "caret.bmp") {
        out = caret_picture();
        return true;
    }
    TgaWriteOptions o;
    if (name == "icons0.tga") {
        o.run_length = true;
        out = tga_encode(icon_sheet(0, 64), o);
    } else if (name == "icons1.tga") {
        out = tga_encode(hud_icon_sheet(), o);
    } else if (name == "icons2.tga") {
        // The system symbols in cells 0-29, then the two gun-aim reticles in
        // rows 192-255: columns 0-63 the plain one, 64-127 the one of the
        // readied ordnance (amber, with an inner ring).
        ImagePixels p = system_icon_sheet();
        const auto reticle = [&p](int cx, uint32_t colour) {
            const int cy = 224;
            ring(p, cx, cy, 28, 1.5, colour);
            line(p, cx - 31, cy, cx - 10, cy, colour);
            line(p, cx + 10, cy, cx + 31, cy, colour);
            line(p, cx, cy - 31, cx, cy - 10, colour);
            line(p, cx, cy + 10, cx, cy + 31, colour);
        };
        reticle(32, 0xFF40FF40);
        reticle(96, 0xFFFFB020);
        ring(p, 96, 224, 14, 1.2, 0xFFFFB020);
        o.run_length = true;
        o.top_down = true;
        out = tga_encode(p, o);
    } else if (name == "icons3.tga") {
        o.depth = 24;
        o.run_length = true;
        out = tga_encode(icon_sheet(6, 64), o);
    } else if (name == "mask01.tga") {
        // A quarter circle: opaque black outside the radius, clear inside.
        // The first pixel lies at the screen's outer corner, the circle's
        // centre at the last.
        ImagePixels p(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const double d = std::hypot(127.5 - x, 127.5 - y) - 120;
                const double a = d < -2 ? 0 : d > 2 ? 255 : (d + 2) * 63.75;
                p.at(x, y) = argb(static_cast<unsigned>(a), 0, 0, 0);
            }
        o.footer = true;
        out = tga_encode(p, o);
    } else if (name == "mask03.tga" || name == "mask04.tga") {
        // The view monitors' quarter masks, their first pixel at the screen's
        // outer corner: mask03 opaque black outside a rounded square with
        // faint scan lines inside; mask04 a soft vignette.
        const bool monitor = name == "mask03.tga";
        ImagePixels p(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const double cx = 127.5 - x, cy = 127.5 - y;   // from the screen's centre
                double a;
                if (monitor) {
                    const double d = std::hypot(std::max(0.0, cx - 96), std::max(0.0, cy - 96)) - 24;
                    a = d > 0 || cx > 124 || cy > 124 ? 255 : y % 4 == 0 ? 48 : 0;
                } else {
                    const double d = std::hypot(cx, cy) / 128.0;
                    a = d >= 1 ? 255 : 255 * d * d;
                }
                p.at(x, y) = argb(static_cast<unsigned>(a), 0, 0, 0);
            }
        o.footer = true;
        out = tga_encode(p, o);
    } else if (name == "trail.tga") {
        // A ribbon brightest along its middle.
        ImagePixels p(64, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x) {
                const double v = std::exp(-std::pow((y - 7.5) / 3.5, 2));
                p.at(x, y) = argb(255, static_cast<unsigned>(255 * v), static_cast<unsigned>(200 * v),
                                  static_cast<unsigned>(120 * v));
            }
        o.depth = 24;
        o.run_length = true;
        out = tga_encode(p, o);
    } else if (name == "flare4.bmp") {
        // A round flare in 8-bit grey (index 0 transparent).
        std::vector<uint32_t> palette(256);
        for (unsigned i = 0; i < 256; ++i)
            palette[i] = i << 16 | i << 8 | i;
        std::vector<uint8_t> idx(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const double d = std::hypot(x - 31.5, y - 31.5) / 32;
                idx[static_cast<size_t>(y) * 64 + x] = static_cast<uint8_t>(d >= 1 ? 0 : 255 * (1 - d) * (1 - d));
            }
        out = bmp_encode_8(64, 64, idx, palette);
    } else if (name == "flare3.bmp") {
        // The lens flares' round spot: white fading to black at the rim (the
        // flares add it, so the black adds nothing), in 24 bits.
        ImagePixels p(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const double d = std::hypot(x - 31.5, y - 31.5) / 32;
                const auto v = static_cast<unsigned>(d >= 1 ? 0 : 255 * (1 - d * d));
                p.at(x, y) = argb(255, v, v, v);
            }
        out = bmp_encode_24(p);
    } else if (name == "flare6.bmp") {
        // The sun's glare: a warm white core fading out, with four faint rays.
        std::vector<uint32_t> palette(256);
        for (unsigned i = 0; i < 256; ++i)
            palette[i] = i << 16 | (i * 15 / 16) << 8 | (i * 3 / 4);
        std::vector<uint8_t> idx(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const double dx = std::fabs(x - 31.5), dy = std::fabs(y - 31.5);
                const double d = std::hypot(dx, dy) / 32;
                double v = d >= 1 ? 0 : (1 - d) * (1 - d);
                const double ray = std::min(dx, dy) < 1.5 && d < 1 ? 0.35 * (1 - d) : 0;
                v = std::min(1.0, v + ray);
                idx[static_cast<size_t>(y) * 64 + x] = static_cast<uint8_t>(255 * v);
            }
        out = bmp_encode_8(64, 64, idx, palette);
    } else if (name == "fphudmap.bmp") {
        // A compass map: rings and the four points in green on black.
        std::vector<uint32_t> palette = {0, 0x00104010, 0x0040FF40, 0x00FFD040};
        ImagePixels p(128, 128, 0);
        ring(p, 64, 64, 60, 1, 2);
        ring(p, 64, 64, 40, 0.7, 1);
        ring(p, 64, 64, 20, 0.7, 1);
        line(p, 64, 4, 64, 124, 1);
        line(p, 4, 64, 124, 64, 1);
        box(p, 62, 0, 66, 10, 3);   // north
        std::vector<uint8_t> idx(p.argb.begin(), p.argb.end());
        out = bmp_encode_8(128, 128, idx, palette);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bitmaps NAME OUT\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!make(argv[1], bytes)) {
        std::fprintf(stderr, "bitmaps: no picture named %s\n", argv[1]);
        return 2;
    }
    if (!image_write_file(argv[2], bytes)) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
