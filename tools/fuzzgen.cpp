// fuzzgen: writes the fuzz targets' dictionaries and seeds that the game's
// own tables and writers make.
//
//   fuzzgen --dict OUT_FOLDER     settings.dict and keybinding.dict: the words
//                                 of the settings file and of binding texts;
//                                 script.dict: every mission script
//                                 instruction (operands 0) and block type
//   fuzzgen --settings OUT.ini    a settings file naming every setting and
//                                 binding with its default
//   fuzzgen --bindings OUT_FOLDER one key-binding seed per binding: its number
//                                 in the table as the first byte, then its
//                                 default text
//   fuzzgen --images TGA_FOLDER BMP_FOLDER   small pictures of every TGA kind
//                                 (depth, run-length, row order, footer,
//                                 scan-line table) and of both BMP kinds
//   fuzzgen --fonts OUT_FOLDER    two small TrueType faces of one square
//                                 glyph ('A'): with and without an OS/2 table
//
// A dictionary line is one quoted word in libFuzzer's form: '"' and '\' and
// bytes outside printable ASCII escaped as \xNN.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/tga_bmp_writer.h"
#include "host/win/files.h"
#include "platform/settings.h"
#include "vxflight/scripts/script_code.h"

namespace {

std::string quoted(const std::string& word)
{
    std::string out = "\"";
    for (unsigned char c : word) {
        if (c == '"' || c == '\\' || c < 0x20 || c > 0x7e) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

bool write_words(const std::string& path, const std::set<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        if (!w.empty()) text += quoted(w) + "\n";
    if (!files_write_atomic(path.c_str(), text.data(), text.size())) {
        std::fprintf(stderr, "fuzzgen: cannot write %s: %s\n", path.c_str(), files_write_error());
        return false;
    }
    return true;
}

// Every instruction of the mission scripts as its opcode and zero operands
// (the length the walkers give it; each start kind apart), and the event
// block types: whole instructions to splice into a script.
std::set<std::string> script_words()
{
    std::set<std::string> words;
    for (int op = 0; op < 256; ++op) {
        for (int kind : {0, int(SSTART_NEAR), int(SSTART_ZONE), int(SSTART_ORBIT), int(SSTART_ANYWHERE),
                         int(SSTART_FORMATION)}) {
            uint8_t code[64] = {uint8_t(op)};
            code[5] = uint8_t(kind);
            const int length = instr_length(code, code + sizeof code);
            if (length > 0) words.insert(std::string(reinterpret_cast<const char*>(code), size_t(length)));
            if (op != SOP_START) break;
        }
        if (script_is_block_type(uint8_t(op))) words.insert(std::string(1, char(op)));
    }
    words.insert(std::string(1, char(SOP_END)));
    return words;
}

// The words a binding text is made of: key names, modifiers, joins.
std::set<std::string> binding_words()
{
    std::set<std::string> words = {"+", "SHIFT", "CTRL", "ALT", "Shift+", "Ctrl+", "Alt+", "SHIFT+CTRL+ALT+", " "};
    for (int code = 0; code < SETTINGS_SCAN_CODES; ++code) {
        const char* name = settings_key_name(code);
        if (name && *name) words.insert(name);
    }
    for (const KeyBindingDef& b : settings_binding_table)
        if (b.default_text) words.insert(b.default_text);
    return words;
}

std::set<std::string> settings_words()
{
    std::set<std::string> words = binding_words();
    for (const char* w : {"[", "]", "=", "\r\n", "\n", ";", "TRUE", "FALSE", "YES", "NO", "ON", "OFF", "1", "0", "-1",
                          "NONE", "LOW", "MEDIUM", "HIGH", "2147483648", "x"})
        words.insert(w);
    for (const SettingDef& s : settings_setting_table) {
        words.insert(std::string("[") + s.section + "]");
        words.insert(std::string(s.key) + "=");
        if (s.default_text && *s.default_text) words.insert(s.default_text);
    }
    for (const KeyBindingDef& b : settings_binding_table) {
        words.insert(std::string("[") + b.section + "]");
        words.insert(std::string(b.key) + "=");
    }
    return words;
}

// Every setting and binding under its section, with its default value.
std::string settings_file()
{
    std::string text, section;
    auto line = [&](const char* s, const char* key, const char* value) {
        if (section != s) {
            section = s;
            text += "[" + section + "]\r\n";
        }
        text += std::string(key) + "=" + (value ? value : "") + "\r\n";
    };
    for (const SettingDef& s : settings_setting_table) line(s.section, s.key, s.default_text);
    for (const KeyBindingDef& b : settings_binding_table) line(b.section, b.key, b.default_text);
    return text;
}

// A 5 x 3 picture with a run of one colour and single pixels, so that a
// run-length file holds both kinds of packet.
ImagePixels small_picture()
{
    ImagePixels p(5, 3, 0xff204080u);
    p.at(3, 0) = 0x80ff0000u;
    p.at(4, 1) = 0x0000ff00u;
    p.at(0, 2) = 0xffffffffu;
    p.at(1, 2) = 0x7f123456u;
    return p;
}

bool write_images(const std::string& tga_folder, const std::string& bmp_folder)
{
    files_make_folders(tga_folder.c_str());
    files_make_folders(bmp_folder.c_str());
    const ImagePixels picture = small_picture();
    bool ok = true;
    for (int depth : {8, 16, 24, 32})
        for (int kind = 0; kind < 8; ++kind) {
            TgaWriteOptions o;
            o.depth = depth;
            o.run_length = kind & 1;
            o.top_down = kind & 2;
            o.footer = kind & 4;
            o.scan_line_table = o.footer && o.run_length;
            if (kind == 4) o.id = "fuzz seed";
            char name[64];
            std::snprintf(name, sizeof name, "/d%d%s%s%s.tga", depth, o.run_length ? "_rle" : "",
                          o.top_down ? "_top" : "", o.footer ? "_footer" : "");
            ok = image_write_file(tga_folder + name, tga_encode(picture, o)) && ok;
        }
    std::vector<uint8_t> indices;
    for (int i = 0; i < 15; ++i) indices.push_back(uint8_t(i * 17));
    const std::vector<uint32_t> palette = {0x000000u, 0xff0000u, 0x00ff00u, 0x0000ffu, 0xffffffu};
    ok = image_write_file(bmp_folder + "/rgb.bmp", bmp_encode_24(picture)) && ok;
    ok = image_write_file(bmp_folder + "/rgb_top.bmp", bmp_encode_24(picture, true)) && ok;
    ok = image_write_file(bmp_folder + "/indexed.bmp", bmp_encode_8(5, 3, indices, palette)) && ok;
    ok = image_write_file(bmp_folder + "/indexed_top.bmp", bmp_encode_8(5, 3, indices, palette, true)) && ok;
    if (!ok) std::fprintf(stderr, "fuzzgen: cannot write the pictures\n");
    return ok;
}

// A TrueType face of two glyphs (an empty one and a square mapped from 'A'),
// with its tables in tag order; checksums are left 0 (no reader checks them).
std::string tiny_face(bool with_os2)
{
    auto u16 = [](std::string& o, unsigned v) { o += char(v >> 8 & 0xFF), o += char(v & 0xFF); };
    auto u32 = [&](std::string& o, uint32_t v) { u16(o, v >> 16), u16(o, v & 0xFFFF); };
    std::string os2(86, '\0');
    auto put = [&](size_t at, unsigned v) { os2[at] = char(v >> 8 & 0xFF), os2[at + 1] = char(v & 0xFF); };
    put(0, 1), put(2, 500), put(4, 400), put(6, 5), put(64, 0x41), put(66, 0x41);
    put(68, 800), put(70, unsigned(-200) & 0xFFFF), put(74, 800), put(76, 200);
    std::string cmap;
    u16(cmap, 0), u16(cmap, 1), u16(cmap, 3), u16(cmap, 1), u32(cmap, 12);
    for (unsigned v : {4u, 32u, 0u, 4u, 4u, 1u, 0u, 0x41u, 0xFFFFu, 0u, 0x41u, 0xFFFFu, (1u - 0x41u) & 0xFFFF, 1u,
                       0u, 0u})
        u16(cmap, v);
    std::string glyf;
    for (unsigned v : {1u, 0u, 0u, 512u, 700u, 3u, 0u}) u16(glyf, v);
    glyf += std::string(4, char(1));
    for (unsigned v : {0u, 512u, 0u, unsigned(-512) & 0xFFFF, 0u, 0u, 700u, 0u}) u16(glyf, v);
    glyf += std::string(2, '\0');
    std::string head;
    u32(head, 0x10000), u32(head, 0x10000), u32(head, 0), u32(head, 0x5F0F3CF5), u16(head, 0x000B), u16(head, 1024);
    head += std::string(16, '\0');
    for (unsigned v : {0u, 0u, 512u, 700u, 0u, 8u, 2u, 0u, 0u}) u16(head, v);
    std::string hhea;
    u32(hhea, 0x10000);
    for (unsigned v : {800u, unsigned(-200) & 0xFFFF, 0u, 600u, 0u, 0u, 512u, 1u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 2u})
        u16(hhea, v);
    std::string hmtx, loca, maxp;
    for (unsigned v : {600u, 0u, 600u, 0u}) u16(hmtx, v);
    for (unsigned v : {0u, 0u, unsigned(glyf.size() / 2)}) u16(loca, v);
    u32(maxp, 0x10000);
    for (unsigned v : {2u, 4u, 1u, 0u, 0u, 2u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u}) u16(maxp, v);
    std::vector<std::pair<const char*, std::string*>> tables = {{"cmap", &cmap}, {"glyf", &glyf}, {"head", &head},
                                                                {"hhea", &hhea}, {"hmtx", &hmtx}, {"loca", &loca},
                                                                {"maxp", &maxp}};
    if (with_os2) tables.insert(tables.begin(), {"OS/2", &os2});
    const unsigned n = unsigned(tables.size());
    std::string out;
    u32(out, 0x10000), u16(out, n), u16(out, 64), u16(out, 2), u16(out, n * 16 - 64);
    uint32_t at = 12 + 16 * n;
    std::string body;
    for (const auto& [tag, bytes] : tables) {
        out += tag;
        u32(out, 0), u32(out, at + uint32_t(body.size())), u32(out, uint32_t(bytes->size()));
        body += *bytes;
        body.resize((body.size() + 3) & ~size_t(3), '\0');
    }
    return out + body;
}

bool write_fonts(const std::string& folder)
{
    files_make_folders(folder.c_str());
    bool ok = true;
    for (bool os2 : {true, false}) {
        const std::string face = tiny_face(os2), path = folder + (os2 ? "/square.ttf" : "/square_no_os2.ttf");
        if (!files_write_atomic(path.c_str(), face.data(), face.size())) {
            std::fprintf(stderr, "fuzzgen: cannot write %s: %s\n", path.c_str(), files_write_error());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--dict") == 0) {
        const std::string folder = argv[2];
        files_make_folders(folder.c_str());
        const std::set<std::string> script = script_words();
        return write_words(folder + "/settings.dict", settings_words()) &&
                       write_words(folder + "/keybinding.dict", binding_words()) &&
                       write_words(folder + "/script.dict", script) && write_words(folder + "/mission.dict", script)
                   ? 0
                   : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--settings") == 0) {
        const std::string text = settings_file();
        if (!files_write_atomic(argv[2], text.data(), text.size())) {
            std::fprintf(stderr, "fuzzgen: cannot write %s: %s\n", argv[2], files_write_error());
            return 1;
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--bindings") == 0) {
        files_make_folders(argv[2]);
        for (int i = 0; i < SETTINGS_BINDING_COUNT; ++i) {
            const KeyBindingDef& b = settings_binding_table[i];
            const std::string seed = std::string(1, char(i)) + (b.default_text ? b.default_text : "");
            const std::string path = std::string(argv[2]) + "/" + b.section + "_" + b.key;
            if (!files_write_atomic(path.c_str(), seed.data(), seed.size())) {
                std::fprintf(stderr, "fuzzgen: cannot write %s: %s\n", path.c_str(), files_write_error());
                return 1;
            }
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--images") == 0) return write_images(argv[2], argv[3]) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "--fonts") == 0) return write_fonts(argv[2]) ? 0 : 1;
    std::fprintf(stderr, "usage: fuzzgen --dict OUT_FOLDER | --settings OUT.ini | --bindings OUT_FOLDER | --images TGA_FOLDER BMP_FOLDER | --fonts OUT_FOLDER\n");
    return 2;
}
