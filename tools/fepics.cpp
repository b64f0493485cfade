// fepics: draws one front-end picture of a picture list into a 24-bit BMP.
// The list names every picture with its size and background, and under it
// the boxes, frames, arrows and labelled items drawn on it. Black is the
// colour key of the keyed pictures, so backgrounds that must show through
// are 000000.
//
//   fepics LIST NAME OUT
//
// LIST lines ('#' starts a comment line):
//   NAME WIDTH HEIGHT RRGGBB                       a picture and its background
//     rect LEFT TOP RIGHT BOTTOM RRGGBB            a filled box (edges inside)
//     frame LEFT TOP RIGHT BOTTOM RRGGBB           an outline
//     arrow up|down|left|right LEFT TOP RIGHT BOTTOM RRGGBB
//     text LEFT TOP RRGGBB WORDS...                a label, its cell's top-left at (LEFT, TOP)
//     items LEFT TOP STEP RRGGBB A|B|...           labels STEP pixels apart, downwards
//     grid STEP RRGGBB                             lines every STEP pixels

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/tga_bmp_writer.h"
#include "tools/tool_labels.h"

namespace {

uint32_t colour_of(const std::string& text)
{
    return 0xFF000000u | (uint32_t(std::strtoul(text.c_str(), nullptr, 16)) & 0xFFFFFFu);
}

void put(ImagePixels& p, int x, int y, uint32_t c)
{
    if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.at(x, y) = c;
}

void rect(ImagePixels& p, int l, int t, int r, int b, uint32_t c)
{
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) put(p, x, y, c);
}

void frame(ImagePixels& p, int l, int t, int r, int b, uint32_t c)
{
    for (int x = l; x <= r; ++x) put(p, x, t, c), put(p, x, b, c);
    for (int y = t; y <= b; ++y) put(p, l, y, c), put(p, r, y, c);
}

// A filled triangle pointing in a direction inside the box.
void arrow(ImagePixels& p, const std::string& dir, int l, int t, int r, int b, uint32_t c)
{
    const int w = r - l + 1, h = b - t + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool in = false;
            if (dir == "up") in = std::abs(2 * x - (w - 1)) * h <= 2 * y * w;
            else if (dir == "down") in = std::abs(2 * x - (w - 1)) * h <= 2 * (h - 1 - y) * w;
            else if (dir == "left") in = std::abs(2 * y - (h - 1)) * w <= 2 * x * h;
            else if (dir == "right") in = std::abs(2 * y - (h - 1)) * w <= 2 * (w - 1 - x) * h;
            if (in) put(p, l + x, t + y, c);
        }
}

bool draw_line(ImagePixels& p, const ToolLabels& labels, const std::string& line, std::string& error)
{
    std::istringstream in(line);
    std::string op;
    in >> op;
    if (op == "rect" || op == "frame") {
        int l, t, r, b;
        std::string c;
        if (!(in >> l >> t >> r >> b >> c)) return error = "bad " + op, false;
        (op == "rect" ? rect : frame)(p, l, t, r, b, colour_of(c));
    } else if (op == "arrow") {
        std::string dir, c;
        int l, t, r, b;
        if (!(in >> dir >> l >> t >> r >> b >> c)) return error = "bad arrow", false;
        arrow(p, dir, l, t, r, b, colour_of(c));
    } else if (op == "text") {
        int l, t;
        std::string c, text;
        if (!(in >> l >> t >> c)) return error = "bad text", false;
        std::getline(in >> std::ws, text);
        labels.draw(p, l, t, colour_of(c), text);
    } else if (op == "items") {
        int l, t, step;
        std::string c, list;
        if (!(in >> l >> t >> step >> c)) return error = "bad items", false;
        std::getline(in >> std::ws, list);
        std::istringstream names(list);
        std::string name;
        for (int i = 0; std::getline(names, name, '|'); ++i) labels.draw(p, l, t + i * step, colour_of(c), name);
    } else if (op == "grid") {
        int step;
        std::string c;
        if (!(in >> step >> c) || step <= 0) return error = "bad grid", false;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (x % step == 0 || y % step == 0) p.at(x, y) = colour_of(c);
    } else {
        return error = "unknown element " + op, false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: fepics LIST NAME OUT\n");
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::perror(argv[1]);
        return 1;
    }
    const ToolLabels labels;   // small bold labels without grey edges
    if (!labels.ok()) {
        std::fprintf(stderr, "fepics: no font to draw the labels with\n");
        return 1;
    }
    ImagePixels picture;
    bool found = false;
    std::string line;
    for (int number = 1; std::getline(list, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const bool element = line[0] == ' ' || line[0] == '\t';
        if (!element) {
            if (found) break;
            std::istringstream in(line);
            std::string name, background;
            int w = 0, h = 0;
            if (!(in >> name >> w >> h >> background) || w <= 0 || h <= 0 || w > 4096 || h > 4096) {
                std::fprintf(stderr, "%s:%d: bad picture line\n", argv[1], number);
                return 1;
            }
            if (name != argv[2]) continue;
            found = true;
            picture = ImagePixels(w, h, colour_of(background));
            continue;
        }
        if (!found) continue;
        std::string error;
        if (!draw_line(picture, labels, line, error)) {
            std::fprintf(stderr, "%s:%d: %s\n", argv[1], number, error.c_str());
            return 1;
        }
    }
    if (!found) {
        std::fprintf(stderr, "fepics: %s is not in %s\n", argv[2], argv[1]);
        return 2;
    }
    if (!image_write_file(argv[3], bmp_encode_24(picture))) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
