// clipgen: draws a clip from its description (content/src/video/*.clip) and
// encodes it as an AVI file: a star field flying towards the viewer, a scan
// bar, lines of text in the shipped font fading in and out over it; MPEG-4
// or uncompressed frames of 16, 24 or 32 bits; a sound track of fading
// notes when the description gives any.
//
//   clipgen SOURCE.clip OUT.avi

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/font/bitmap.h"
#include "host/font/font.h"
#include "host/video/clip_writer.h"
#include "tools/tool_tokens.h"

namespace {

// The face is a name passed to font_create as it stands, and y is the middle of the line's height,
// not its top. The colour holds RRGGBB with no alpha; blend sets the alpha byte when the text goes
// onto a frame.
struct TextLine {
    std::string text, face;
    int em = 0;
    uint32_t colour = 0;
    int y = 0;
};

// A note of the sound track: a sine of a pitch from a time on, fading out.
struct Tone {
    int hz = 0, at_ms = 0, length_ms = 0;
};

// The values here stand for every key the source leaves out. For stars, speed is in thousandths of
// the depth range per frame; fade is a number of frames at each end, and 0 keeps the text at full
// strength throughout.
struct ClipSource {
    int width = 640, height = 480, rate = 15, frames = 45, quality = 5;
    int stars = 0, seed = 1, speed = 10, fade = 0;
    int raw_bits = 0;          // 0: MPEG-4; 16, 24, 32: uncompressed frames
    bool bar = false;          // a scan bar moving down the frame
    uint32_t bar_colour = 0;
    std::vector<TextLine> lines;
    std::vector<Tone> tones;   // none: no sound track
};

// Takes the whole token as a decimal number within lo to hi, both included. The test of *end
// refuses trailing characters such as "12x", and the separate test for empty text is needed
// because strtol leaves *end at zero there too. On failure out keeps its old value.
bool to_int(const Token& t, int lo, int hi, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(t.text.c_str(), &end, 10);
    if (t.text.empty() || *end || v < lo || v > hi)
        return tool_fail(t, "'" + t.text + "' is not a number of " + std::to_string(lo) + " to " + std::to_string(hi));
    out = static_cast<int>(v);
    return true;
}

bool to_colour(const Token& t, uint32_t& out)
{
    char* end = nullptr;
    const unsigned long v = std::strtoul(t.text.c_str(), &end, 16);
    if (t.text.size() != 6 || *end) return tool_fail(t, "'" + t.text + "' is not a colour RRGGBB");
    out = static_cast<uint32_t>(v);
    return true;
}

// Reads one key per source line: the first token names it and the rest of that line are its
// values. A repeated key overwrites its earlier values, except text and tone, which add an entry
// each time. Stops at the first error, when c may already be partly filled.
bool parse(const std::vector<Token>& toks, ClipSource& c)
{
    size_t i = 0;
    while (i < toks.size()) {
        const Token& key = toks[i];
        size_t end = i + 1;
        while (end < toks.size() && toks[end].line == key.line) ++end;
        const std::vector<Token> args(toks.begin() + static_cast<long>(i) + 1, toks.begin() + static_cast<long>(end));
        i = end;
        // Has to come first in each && chain below: the chain stops when the count is wrong, so
        // args[n] is never read past its end.
        auto want = [&](size_t n) {
            return args.size() == n || tool_fail(key, "'" + key.text + "' takes " + std::to_string(n) + " values");
        };
        bool ok;
        if (key.text == "size")
            ok = want(2) && to_int(args[0], 2, 4096, c.width) && to_int(args[1], 2, 4096, c.height);
        else if (key.text == "rate")
            ok = want(1) && to_int(args[0], 1, 60, c.rate);
        else if (key.text == "frames")
            ok = want(1) && to_int(args[0], 1, 3600, c.frames);
        else if (key.text == "quality")
            ok = want(1) && to_int(args[0], 2, 31, c.quality);
        else if (key.text == "stars")
            ok = want(3) && to_int(args[0], 0, 10000, c.stars) && to_int(args[1], 0, 1 << 30, c.seed) &&
                 to_int(args[2], 1, 500, c.speed);
        else if (key.text == "fade")
            ok = want(1) && to_int(args[0], 0, 3600, c.fade);
        else if (key.text == "raw") {
            ok = want(1) && to_int(args[0], 16, 32, c.raw_bits);
            // The range check lets 16 to 32 through; the remainder test leaves just 16, 24 and 32
            // of these.
            if (ok && c.raw_bits % 8) ok = tool_fail(args[0], "uncompressed frames have 16, 24 or 32 bits");
        } else if (key.text == "bar")
            ok = want(1) && to_colour(args[0], c.bar_colour) && (c.bar = true);
        else if (key.text == "text") {
            TextLine t;
            ok = want(5) && to_int(args[2], 4, 400, t.em) && to_colour(args[3], t.colour) &&
                 to_int(args[4], 0, 4096, t.y);
            if (ok) {
                t.text = args[0].text;
                t.face = args[1].text;
                c.lines.push_back(t);
            }
        } else if (key.text == "tone") {
            Tone t;
            ok = want(3) && to_int(args[0], 20, 10000, t.hz) && to_int(args[1], 0, 3600000, t.at_ms) &&
                 to_int(args[2], 1, 60000, t.length_ms);
            if (ok) c.tones.push_back(t);
        } else
            ok = tool_fail(key, "unknown key '" + key.text + "'");
        if (!ok) return false;
    }
    // Tested after the loop because a later size line may replace an earlier one. The error is
    // reported at the first token, whichever line set the size.
    if (c.width % 2 || c.height % 2) return tool_fail(toks.empty() ? Token{} : toks[0], "frame sides must be even");
    return true;
}

// The notes mixed into `ms` of mono samples: each rises over 10 ms and
// falls away over its length, at a third of full scale.
void sound_track(const std::vector<Tone>& tones, uint32_t ms, std::vector<int16_t>& out)
{
    const int rate = hostvideo::CLIP_AUDIO_RATE;
    // Notes are summed as doubles so that overlapping ones can pass full scale for a while;
    // clamping happens once, after the last note is in.
    std::vector<double> mix(static_cast<size_t>(int64_t(ms) * rate / 1000), 0.0);
    for (const Tone& t : tones) {
        const int64_t first = int64_t(t.at_ms) * rate / 1000, count = int64_t(t.length_ms) * rate / 1000;
        // A note running past the end of the track is cut there, and one starting after it adds
        // nothing.
        for (int64_t i = 0; i < count && first + i < int64_t(mix.size()); ++i) {
            const double time = double(i) / rate;
            const double rise = time < 0.01 ? time / 0.01 : 1.0;
            // Squared below, so the note drops fast at first: halfway through, fall is 0.5 and the
            // level is a quarter of the peak, a twelfth of full scale.
            const double fall = 1.0 - double(i) / double(count);
            mix[size_t(first + i)] += std::sin(2 * M_PI * t.hz * time) * rise * fall * fall / 3;
        }
    }
    out.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32767));
}

// The text lines drawn once, white on black: a pixel's blue is the cover.
bool draw_text(const ClipSource& c, std::vector<uint8_t>& cover, std::vector<uint32_t>& colour)
{
    cover.assign(static_cast<size_t>(c.width) * c.height, 0);
    colour.assign(cover.size(), 0);
    HostBitmap* bitmap = bitmap_create(c.width, c.height, BitmapOrder::TopDown);
    if (!bitmap) return false;
    for (const TextLine& line : c.lines) {
        HostFont* font = font_create(line.face.c_str(), -line.em, FONT_WEIGHT_BOLD, false);
        if (!font) {
            std::fprintf(stderr, "clipgen: no font for '%s'\n", line.face.c_str());
            bitmap_delete(bitmap);
            return false;
        }
        // Each line starts from black again, otherwise the pixels of earlier lines would be
        // counted as cover of this one and take its colour.
        bitmap_fill(bitmap, 0, 0, c.width, c.height, 0);
        TextCanvas canvas(bitmap);
        canvas.SelectFont(font);
        canvas.SetTextColour(0xFFFFFF);
        TextExtent extent;
        canvas.GetTextExtent(line.text.c_str(), -1, extent);
        // Centred across the frame: a text 200 pixels wide in a frame of 640 starts at x = 220.
        canvas.DrawText((c.width - extent.cx) / 2, line.y - extent.cy / 2, line.text.c_str());
        for (int y = 0; y < c.height; ++y) {
            const uint32_t* row = bitmap_row(bitmap, y);
            for (int x = 0; x < c.width; ++x) {
                const uint8_t a = static_cast<uint8_t>(row[x] & 0xFF);
                const size_t at = static_cast<size_t>(y) * c.width + x;
                // Where lines overlap, the stronger cover wins along with its colour; on a tie the
                // earlier line keeps the pixel.
                if (a > cover[at]) {
                    cover[at] = a;
                    colour[at] = line.colour;
                }
            }
        }
        font_delete(font);
    }
    bitmap_delete(bitmap);
    return true;
}

struct Star {
    double x, y, z;
};

// The game's own kind of generator: 15 bits a draw, one sequence per seed.
struct Random {
    uint32_t state;
    // The state wraps at 32 bits, and bits 16 to 30 are the draw. Seed 1 gives state 2745024 and
    // so 41.
    int next() { return static_cast<int>(((state = state * 214013u + 2531011u) >> 16) & 0x7FFF); }
    double unit() { return next() / 32767.0; }
};

// Mixes each channel by alpha from 0 (under) to 255 (exactly over). From 200 towards 100 at alpha
// 128 the change is -100 * 128 / 255 = -50, giving 150. The result stays between the two values,
// so no channel spills into its neighbour.
uint32_t blend(uint32_t under, uint32_t over, int alpha)
{
    auto ch = [&](int shift) {
        const int a = static_cast<int>((under >> shift) & 0xFF), b = static_cast<int>((over >> shift) & 0xFF);
        return static_cast<uint32_t>(a + (b - a) * alpha / 255) << shift;
    };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: clipgen SOURCE.clip OUT.avi\n");
        return 2;
    }
    std::vector<Token> toks;
    std::string error;
    ClipSource c;
    if (!tool_tokenize(argv[1], toks, &error)) {
        std::fprintf(stderr, "clipgen: %s\n", error.c_str());
        return 1;
    }
    if (!parse(toks, c)) {
        std::fprintf(stderr, "clipgen: %s\n", tool_error_text.c_str());
        return 1;
    }
    std::vector<uint8_t> cover;
    std::vector<uint32_t> text_colour;
    // Runs before the writer is created, so a missing font ends the program before the output is
    // begun.
    if (!draw_text(c, cover, text_colour)) return 1;

    hostvideo::ClipWriterOptions options;
    if (!c.tones.empty()) {
        // The track lasts as long as the frames; the notes are mixed into it.
        options.audio_ms = static_cast<uint32_t>(int64_t(c.frames) * 1000 / c.rate);
        sound_track(c.tones, options.audio_ms, options.audio_samples);
    }
    options.width = c.width;
    options.height = c.height;
    options.rate = c.rate;
    options.quality = c.quality;
    options.raw_bits = c.raw_bits;
    std::unique_ptr<hostvideo::ClipWriter> writer;
    if (hostvideo::ClipWriter::create(argv[2], options, writer, &error) != 0) {
        std::fprintf(stderr, "clipgen: %s: %s\n", argv[2], error.c_str());
        return 1;
    }

    Random rng{static_cast<uint32_t>(c.seed)};
    std::vector<Star> stars(static_cast<size_t>(c.stars));
    // The braces evaluate the draws from left to right, so a seed gives the same stars each time.
    // Reordering or adding draws changes the picture of existing clips.
    for (Star& s : stars) s = {rng.unit() * 2 - 1, rng.unit() * 2 - 1, 0.05 + rng.unit() * 0.95};
    const double step = c.speed / 1000.0;
    const double half_w = c.width / 2.0, half_h = c.height / 2.0;
    std::vector<uint32_t> frame(static_cast<size_t>(c.width) * c.height);
    for (int n = 0; n < c.frames; ++n) {
        frame.assign(frame.size(), 0xFF000000u);
        for (Star& s : stars) {
            s.z -= step;
            // A star that comes too near starts again at the far end in a new place. This also
            // keeps z above 0.05, so the divisions below stay bounded.
            if (s.z <= 0.05) s = {rng.unit() * 2 - 1, rng.unit() * 2 - 1, 1.0};
            // Perspective: dividing by depth pushes a star outwards as it nears. In a frame 640
            // wide, x = 0.5 lands at 416 when z is 1 and at 512 when z is 0.5.
            const int px = static_cast<int>(half_w + s.x / s.z * half_w * 0.6);
            const int py = static_cast<int>(half_h + s.y / s.z * half_h * 0.6);
            // Brightness rises from 40 at the far end to 167 at z = 0.5, and is held at 255 for
            // the nearest stars so that it fits its byte.
            const int v = static_cast<int>(255 * (1.0 - s.z) + 40) > 255 ? 255 : static_cast<int>(255 * (1.0 - s.z) + 40);
            const int size = s.z < 0.3 ? 2 : 1;
            for (int dy = 0; dy < size; ++dy)
                for (int dx = 0; dx < size; ++dx) {
                    const int x = px + dx, y = py + dy;
                    if (x >= 0 && y >= 0 && x < c.width && y < c.height)
                        frame[static_cast<size_t>(y) * c.width + x] = 0xFF000000u | v << 16 | v << 8 | v;
                }
        }
        if (c.bar) {
            // Three rows, one row further down each frame.
            for (int dy = 0; dy < 3; ++dy) {
                // The remainder wraps the bar round: in a frame 480 high, frame 479 has it on rows
                // 479, 0 and 1.
                const int y = (n + dy) % c.height;
                for (int x = 0; x < c.width; ++x) frame[static_cast<size_t>(y) * c.width + x] = 0xFF000000u | c.bar_colour;
            }
        }
        // The text fades in over the first frames and out over the last.
        int fade = 255;
        if (c.fade > 0) {
            // The distance to the nearer end of the clip, 0 on the first and last frame. With a
            // fade of 4 the strength goes 51, 102, 153, 204, then 255. A clip shorter than twice
            // the fade plus one never reaches full strength.
            const int edge = n < c.frames - 1 - n ? n : c.frames - 1 - n;
            if (edge < c.fade) fade = 255 * (edge + 1) / (c.fade + 1);
        }
        // Text goes on last, over stars and bar. Cover scaled by the fade is the alpha: 128 at
        // strength 51 gives 25.
        for (size_t i = 0; i < frame.size(); ++i)
            if (cover[i]) frame[i] = blend(frame[i], text_colour[i], cover[i] * fade / 255);
        if (writer->write_frame(frame.data()) != 0) {
            std::fprintf(stderr, "clipgen: %s: %s\n", argv[2], writer->error().c_str());
            return 1;
        }
    }
    // Called once after the last frame; a failure here also fails the run, even though every frame
    // was accepted.
    if (writer->finish() != 0) {
        std::fprintf(stderr, "clipgen: %s: %s\n", argv[2], writer->error().c_str());
        return 1;
    }
    return 0;
}
