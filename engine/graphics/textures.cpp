// The renderer's texture table: textures by id, loaded by file name from the
// archives and shared by name with reference counts, blank textures and
// surfaces, locks, lazy reloading and the five-minute purge, and the
// "TextureDB.ini" material values.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/graphics/texture_load.h"
#include "host/font/bitmap.h"
#include "host/gpu/d3dx_texture.h"
#include "host/win/clock.h"
#include "platform/resource.h"

using namespace gpu;

// Keeps the records in one table per device, where a record owns a single reference on its device
// object and counts its users separately. A load goes from LoadTexture through FindTexture to
// LoadTextureFile and RegisterTexture, and FreeTexture undoes it. File-backed objects may be
// dropped while their record stays, and EnsureResident brings them back from the archive. Around a
// device reset ReleaseTextureSurfaces must run first and RestoreTextureSurfaces afterwards. This
// counter serves every device, so an id means the same texture in each table and ShareTexture can
// copy a record without renumbering it.
int D3DDisplayDevice::next_texture_id = 0;

namespace {

std::string lower(std::string s)
{
    // tolower is undefined for negative values, so a char of 0x80 or above must go through
    // unsigned char first.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Cuts at the last backslash, so "gfx\wall.bmp" gives "wall.bmp"; a forward slash stays part of
// the name. The name must not be null.
std::string base_name(const char* name)
{
    const char* slash = std::strrchr(name, '\\');
    return slash ? slash + 1 : name;
}

// The accepted-format substitution rows.
struct FormatRow {
    uint32_t wanted;
    // Candidates stand in order of preference. Shorter rows are filled up with zeros, and the
    // search stops at the first zero.
    uint32_t candidates[7];
};
// SurfaceFromPixels takes the first candidate that the device's texture_formats holds. With r8g8b8
// wanted and only r5g6b5 and a8r8g8b8 accepted, a8r8g8b8 wins because it stands earlier in the
// row.
const FormatRow kFormatRows[] = {
    {fmt::a4r4g4b4, {fmt::a4r4g4b4, fmt::a8r8g8b8, fmt::a1r5g5b5}},
    {fmt::a1r5g5b5, {fmt::a1r5g5b5, fmt::a8r8g8b8, fmt::a4r4g4b4}},
    {fmt::x1r5g5b5,
     {fmt::x1r5g5b5, fmt::a1r5g5b5, fmt::r5g6b5, fmt::r8g8b8, fmt::x8r8g8b8, fmt::a8r8g8b8, fmt::a4r4g4b4}},
    {fmt::r5g6b5,
     {fmt::r5g6b5, fmt::x1r5g5b5, fmt::a1r5g5b5, fmt::r8g8b8, fmt::x8r8g8b8, fmt::a8r8g8b8, fmt::a4r4g4b4}},
    {fmt::r8g8b8,
     {fmt::r8g8b8, fmt::x8r8g8b8, fmt::a8r8g8b8, fmt::r5g6b5, fmt::x1r5g5b5, fmt::a1r5g5b5, fmt::a4r4g4b4}},
    {fmt::x8r8g8b8,
     {fmt::x8r8g8b8, fmt::r8g8b8, fmt::a8r8g8b8, fmt::r5g6b5, fmt::x1r5g5b5, fmt::a1r5g5b5, fmt::a4r4g4b4}},
    {fmt::a8r8g8b8, {fmt::a8r8g8b8, fmt::a1r5g5b5, fmt::a4r4g4b4, fmt::r5g6b5}},
};

// Gives null for a format without a text, which tells the caller to log the number instead.
const char* format_text(uint32_t f)
{
    switch (f) {
    case fmt::r8g8b8: return "Format : 888";
    case fmt::a8r8g8b8: return "Format : 8888";
    case fmt::r5g6b5: return "Format : 565";
    case fmt::x1r5g5b5: return "Format : 555";
    case fmt::a1r5g5b5: return "Format : 1555";
    case fmt::a4r4g4b4: return "Format : 4444";
    default: return nullptr;
    }
}

// Takes the pointer by reference so that the record's own field becomes null; a second call on the
// same field then does nothing.
void release(Resource*& o)
{
    if (o) o->release();
    o = nullptr;
}

}  // namespace

// ---- records ---------------------------------------------------------------------

void TextureRecord::SetName(const std::string& n)
{
    full_name = n;
    // snprintf cuts to the array and still ends it with a zero, so long names that differ late
    // look alike here; lookups must compare full_name.
    std::snprintf(name, sizeof name, "%s", n.c_str());
}

Surface* TextureRecord::Level0() const
{
    if (!object) return nullptr;
    if (surface) {
        // get_surface_level below hands out a new reference, so this path adds one too and the
        // caller can release the result in both cases.
        object->add_ref();
        return static_cast<Surface*>(object);
    }
    // A volume texture has no 2-D level to hand out, and the cast below would be wrong for it.
    if (object->resource_type() != rtype::texture) return nullptr;
    Surface* s = nullptr;
    if (failed(static_cast<Texture*>(object)->get_surface_level(0, &s))) return nullptr;
    return s;
}

// The pointer leads into the table itself, so it must not be used after FreeTexture or
// FreeAllTextures has removed the record.
TextureRecord* D3DDisplayDevice::FindRecord(int id)
{
    // The loaders return -1 on failure, so their result can be passed on unchecked and ends here
    // as "no record".
    if (id < 0) return nullptr;
    auto it = textures.find(id);
    return it == textures.end() ? nullptr : &it->second;
}

// ---- TextureDB.ini ---------------------------------------------------------------

TextureDbDamage ParseTextureDb(const char* text, size_t length, std::map<std::string, TextureDbEntry>& out)
{
    TextureDbDamage damage;
    auto damaged = [&damage](int line, const char* fault) {
        // Each damaged line is counted, but only the first one leaves its number and fault.
        if (damage.lines++ == 0) {
            damage.first_line = line;
            damage.first_fault = fault;
        }
    };
    size_t pos = 0;
    int line_number = 0;
    while (pos < length) {
        ++line_number;
        size_t end = pos;
        while (end < length && text[end] != '\n') ++end;
        // The line without its line feed and the carriage return before it.
        size_t line_end = end;
        // The carriage return is dropped only when a line feed follows. On an unended last line it
        // stays and counts towards the length, and the token loop treats it as a blank.
        if (end < length && line_end > pos && text[line_end - 1] == '\r') --line_end;
        const size_t n = line_end - pos;
        const char* line = text + pos;
        // Moves on before the checks below, since they leave by continue and would otherwise read
        // the same line forever. After an unended last line pos is length + 1, which ends the
        // loop.
        pos = end + 1;
        // The length leaves out the line end: 254 characters pass, 255 do not. This and the next
        // check come before the test for '#', so a damaged comment line is counted as well.
        if (n > 254) {
            EngineLog::Write("TextureDB.ini: line too long, skipped");
            damaged(line_number, "longer than 254 characters");
            continue;
        }
        const bool binary = std::any_of(line, line + n, [](char c) {
            // The unsigned value keeps bytes of 0x80 and above out of the "below 0x20" test, so
            // names with accented letters pass.
            const unsigned char u = static_cast<unsigned char>(c);
            return (u < 0x20 && u != '\t' && u != '\r') || u == 0x7F;
        });
        if (binary) {
            damaged(line_number, "holds bytes that are not text");
            continue;
        }
        // A comment needs its '#' in the first column; after leading blanks the '#' becomes part
        // of a name.
        if (n == 0 || line[0] == '#') continue;
        // Lowering the whole line makes "TRUE" and "true" equal for the flag tests and gives the
        // key the form LoadTexture looks up.
        std::string l = lower(std::string(line, n));
        std::vector<std::string> tokens;
        size_t i = 0;
        while (i < l.size() && tokens.size() < 5) {
            while (i < l.size() && (l[i] == ' ' || l[i] == '\t' || l[i] == '\r')) ++i;
            size_t j = i;
            while (j < l.size() && l[j] != ' ' && l[j] != '\t' && l[j] != '\r') ++j;
            if (j > i) tokens.push_back(l.substr(i, j - i));
            i = j;
        }
        if (tokens.empty()) continue;
        // Missing columns become empty strings, which read as false and 0. "Glass.bmp T f" gives
        // the name "glass.bmp" with alpha_test set, the other flags clear and the number 0.
        tokens.resize(5);
        TextureDbEntry e;
        e.name = tokens[0];
        e.alpha_test = !tokens[1].empty() && tokens[1][0] == 't';
        e.alpha_blend = !tokens[2].empty() && tokens[2][0] == 't';
        e.glow = !tokens[3].empty() && tokens[3][0] == 't';
        int32_t number = 0;
        for (char c : tokens[4]) {
            // The limit is tested before multiplying, so the largest result is 200000000 * 10 + 9
            // = 2000000009, which fits in 32 bits. The first character that is no digit ends the
            // number: "12x" gives 12 and "-5" gives 0.
            if (c < '0' || c > '9' || number > 200000000) break;
            number = number * 10 + (c - '0');
        }
        e.number = number;
        out[e.name] = e;
    }
    return damage;
}

void D3DDisplayDevice::LoadTextureDb()
{
    texture_db.clear();
    // The first archive with a readable member supplies the whole table; the two are not merged. A
    // member that cannot be read lets the second archive have its turn.
    for (int handle : {renderer_primary_archive, renderer_secondary_archive}) {
        if (handle <= 0) continue;
        ResMember* m = ResFindMember(handle, "TextureDB.ini");
        if (!m) continue;
        const unsigned char* data = ResReadMember(handle, m);
        if (!data) continue;
        const TextureDbDamage damage = ParseTextureDb(reinterpret_cast<const char*>(data), size_t(m->size), texture_db);
        if (damage.lines > 0)
            EngineLog::Warning("TextureDB.ini is damaged: %d line%s skipped (the first, line %d, %s)", damage.lines,
                               damage.lines == 1 ? "" : "s", damage.first_line, damage.first_fault);
        return;
    }
}

// ---- loading ---------------------------------------------------------------------

Resource* D3DDisplayDevice::LoadTextureFile(const char* file, int format, uint32_t flags, int w, int h)
{
    // Returns an object whose reference belongs to the caller, or null after any failure. No
    // record is touched, so first loads, reloads and restores can all use it.
    if (!device || !file) return nullptr;
    const std::string name = base_name(file);
    int handles[2] = {0, 0};
    // An archive flag limits the search to that one archive without falling back to the renderer's
    // two, and first_archive wins if both are set. A handle of 0 is skipped below.
    if (flags & texflag::first_archive) handles[0] = texture_archive_first;
    else if (flags & texflag::second_archive) handles[0] = texture_archive_second;
    else {
        handles[0] = renderer_primary_archive;
        handles[1] = renderer_secondary_archive;
    }
    const unsigned char* data = nullptr;
    size_t size = 0;
    bool found = false;
    for (int handle : handles) {
        if (handle <= 0) continue;
        ResMember* m = ResFindMember(handle, name.c_str());
        if (!m) continue;
        found = true;
        data = ResReadMember(handle, m);
        if (data) {
            size = size_t(m->size);
            break;
        }
    }
    if (!data) {
        // A member that is there but unreadable is said by the archives.
        if (!found) EngineLog::Warning("Texture %s is missing from the archives", name.c_str());
        return nullptr;
    }
    // One level for one_level and plain_surface; 0 asks Direct3D for the full mip chain down to
    // 1x1.
    const uint32_t levels = (flags & (texflag::one_level | texflag::plain_surface)) ? 1u : 0u;
    Resource* out = nullptr;
    Result r = ok;
    if (!(flags & texflag::plain_surface) || (flags & texflag::volume)) {
        TextureLoad p;
        // A size asked for scales the image to it (the main menu's picture
        // to the window); none keeps the file's.
        if (w > 0 && h > 0) {
            p.width = uint32_t(w);
            p.height = uint32_t(h);
        }
        p.mip_levels = levels;
        // Managed objects survive a device reset, which is why the reset functions at the end
        // handle only records marked as surfaces.
        p.pool = pool::managed;
        p.filter = filter::box;
        p.mip_filter = filter::box;
        // The loader turns pixels of this colour, opaque black, into transparent ones; 0 switches
        // the key off.
        p.color_key = (flags & texflag::colour_key) ? 0xFF000000u : 0u;
        if (flags & texflag::volume) {
            p.format = fmt::r5g6b5;
            VolumeTexture* v = nullptr;
            r = create_volume_texture_from_memory_ex(*device, data, size, p, nullptr, &v);
            out = v;
        } else {
            // The format argument has no effect on a 2-D or volume texture here; it matters only
            // for plain surfaces.
            p.format = fmt::a8r8g8b8;
            Texture* t = nullptr;
            r = create_texture_from_memory_ex(*device, data, size, p, nullptr, &t);
            out = t;
        }
    } else {
        uint32_t f = uint32_t(format);
        // Without keep_format the surface takes the current render target's format; the argument
        // stays in force if the target cannot be had.
        if (!(flags & texflag::keep_format)) {
            Surface* rt = nullptr;
            if (succeeded(device->get_render_target(0, &rt))) {
                f = rt->desc().format;
                rt->release();
            }
        }
        if (w == 0 || h == 0) {
            Surface* probe = nullptr;
            ImageInfo info;
            // The file's size is needed before the real surface can be created. Loading into a 1x1
            // scratch surface fills info with the image's own width and height.
            r = device->create_offscreen_plain_surface(1, 1, fmt::a8r8g8b8, pool::system_mem, &probe);
            if (succeeded(r)) r = load_surface_from_file_in_memory(probe, nullptr, data, size, nullptr, filter::none,
                                                                   0, &info);
            if (probe) probe->release();
            if (succeeded(r)) {
                w = int(info.width);
                h = int(info.height);
            }
        }
        Surface* s = nullptr;
        if (succeeded(r) && w > 0 && h > 0)
            r = device->create_offscreen_plain_surface(uint32_t(w), uint32_t(h), f, pool::default_, &s);
        else if (succeeded(r))
            r = err_invalid_call;
        if (succeeded(r)) {
            device->color_fill(s, nullptr, 0xFF000000u);
            r = load_surface_from_file_in_memory(s, nullptr, data, size, nullptr, filter::triangle, 0, nullptr);
        }
        // Stored even after a failed load, so that the common error path below releases the
        // surface.
        out = s;
    }
    if (failed(r)) {
        Check(r);
        release(out);
        EngineLog::WriteText("Failed to load texture from file: ", name.c_str());
        const char* why = last_image_error();
        EngineLog::Warning("Texture %s cannot be read: %s", name.c_str(), *why ? why : result_name(r).c_str());
        return nullptr;
    }
    return out;
}

// Takes over the caller's reference on the object; the caller must not release it afterwards. The
// record starts with one user and as neither file-backed nor resident, which LoadTexture and
// CreateTexture then change.
int D3DDisplayDevice::RegisterTexture(Resource* object, uint32_t flags)
{
    TextureRecord rec;
    rec.id = next_texture_id++;
    rec.object = object;
    // This flag decides which type the object pointer is cast to, here and in the other methods,
    // so it must agree with what the loader created.
    rec.surface = (flags & (texflag::plain_surface | texflag::render_target)) != 0;
    rec.flags = flags;
    rec.references = 1;
    rec.bits_per_pixel = 32;
    rec.owner = this;
    if (object) {
        if (rec.surface) {
            const SurfaceDesc& d = static_cast<Surface*>(object)->desc();
            rec.width = int32_t(d.width);
            rec.height = int32_t(d.height);
        } else {
            const BaseTexture* t = static_cast<BaseTexture*>(object);
            rec.width = int32_t(t->width());
            rec.height = int32_t(t->height());
        }
        rec.format = int32_t(object->format());
    }
    char text[32];
    std::snprintf(text, sizeof text, "Bitmap %d", rec.id);
    rec.SetName(text);
    const int id = rec.id;
    // Copies the bare pointer without adding a reference, and the local record does not release it
    // when it ends, so ownership passes to the table.
    textures[id] = rec;
    return id;
}

// Each successful call adds a user and needs its own FreeTexture: loading the same file twice
// gives the same id with two references.
int D3DDisplayDevice::LoadTexture(const char* file, int format, uint32_t flags, int w, int h)
{
    if (!file) return -1;
    WaitForDevice();
    // Zero asks for the device's default format.
    if (format == 0) format = texture_format;
    const std::string name = base_name(file);
    const int found = FindTexture(name.c_str(), false, w, h, int(flags));
    if (TextureRecord* r = FindRecord(found)) {
        EnsureResident(*r);
        ++r->references;
        return found;
    }
    Resource* object = LoadTextureFile(name.c_str(), format, flags, w, h);
    if (!object) return -1;
    const int id = RegisterTexture(object, flags);
    TextureRecord& r = textures[id];
    r.SetName(name);
    r.from_file = true;
    r.resident = true;
    // FindTexture compares the owner by this same rule. If the two differed, no loaded texture
    // would be found again and each load would make a new one.
    r.owner = g_renderer ? g_renderer : this;
    r.last_use = mm_time_ms();
    auto db = texture_db.find(lower(name));
    if (db != texture_db.end()) {
        r.alpha_test = db->second.alpha_test;
        r.alpha_blend = db->second.alpha_blend;
        r.glow = db->second.glow;
        r.number = db->second.number;
    }
    // The load above has already supplied the size and format and shown that the file can be read.
    // Only the object is dropped; EnsureResident loads it again when asked with need_object.
    if (preload && !compressed_textures) {
        release(r.object);
        r.resident = false;
    }
    return id;
}

// A width or height of 0 and negative flags match anything. Names compare without regard to case,
// and the ignored bits drop out: flags 0x21 and 0x01 match, 0x01 and 0x00 do not.
int D3DDisplayDevice::FindTexture(const char* name, bool this_only, int w, int h, int flags)
{
    if (!name) return -1;
    D3DDisplayDevice* owner = g_renderer ? g_renderer : this;
    for (auto& [id, r] : textures) {
        // Putting in the record's own value for an open size makes the comparison below succeed
        // for that side.
        const int ww = w ? w : r.width, hh = h ? h : r.height;
        const uint32_t f = flags < 0 ? r.flags : uint32_t(flags);
        if (strcasecmp(r.full_name.c_str(), name) != 0) continue;
        if ((f & ~texflag::ignored_by_find) != (r.flags & ~texflag::ignored_by_find)) continue;
        if (r.width != ww || r.height != hh || r.owner != owner) continue;
        return id;
    }
    // Ends the nested call made below. Without it two devices that both lack the texture would
    // search each other without end.
    if (this_only) return -1;
    for (D3DDisplayDevice* other = chain_head; other; other = other->next_renderer) {
        if (other == this) continue;
        const int id = other->FindTexture(name, true, w, h, flags);
        if (id >= 0) {
            // The id is usable in this device's methods only once its own table holds a record for
            // it.
            ShareTexture(other, id);
            return id;
        }
    }
    return -1;
}

void D3DDisplayDevice::ShareTexture(D3DDisplayDevice* other, int id)
{
    TextureRecord* src = other->FindRecord(id);
    if (!src) return;
    TextureRecord copy = *src;
    copy.references = 1;
    // The struct copy brought the source's pointer without a reference of its own. Left in place,
    // both records would release the same object.
    copy.object = nullptr;
    // Only a resident 2-D texture has its pixels copied, and only level 0, into a texture with a
    // single level.
    if (src->resident && src->object && device && !src->surface &&
        src->object->resource_type() == rtype::texture) {
        Texture* t = nullptr;
        if (succeeded(Check(device->create_texture(uint32_t(src->width), uint32_t(src->height), 1, 0,
                                                   uint32_t(src->format), pool::managed, &t)))) {
            Texture* from = static_cast<Texture*>(src->object);
            LockedRect a, b;
            if (succeeded(from->lock_rect(0, &a, nullptr, lock::read_only))) {
                if (succeeded(t->lock_rect(0, &b, nullptr, 0))) {
                    // Row by row: the two pitches may differ.
                    const int row = std::min(a.pitch, b.pitch);
                    for (int y = 0; y < src->height; ++y)
                        std::memcpy(static_cast<uint8_t*>(b.bits) + size_t(y) * size_t(b.pitch),
                                    static_cast<const uint8_t*>(a.bits) + size_t(y) * size_t(a.pitch), size_t(row));
                    t->unlock_rect(0);
                }
                from->unlock_rect(0);
            }
            copy.object = t;
        }
    }
    // A file-backed copy without pixels is marked not resident, so that EnsureResident loads it
    // from the archive. Other copies have no file to return to and keep the source's state.
    copy.resident = copy.object != nullptr || !copy.from_file ? src->resident : false;
    textures[id] = copy;
}

// Surfaces take just the size from the arguments and ignore the pixels; textures have the pixels
// converted and scaled into level 0. The format goes in as the wish and comes back as the one
// chosen.
Resource* D3DDisplayDevice::SurfaceFromPixels(int w, int h, const void* pixels, int pitch, int* format,
                                              uint32_t flags)
{
    if (!device) return nullptr;
    if (w <= 0 || h <= 0) {
        EngineLog::Write("Zero bitmap width or height!");
        return nullptr;
    }
    uint32_t f = uint32_t(*format);
    if (flags & (texflag::plain_surface | texflag::render_target)) {
        Surface* rt = nullptr;
        if (succeeded(device->get_render_target(0, &rt))) {
            f = rt->desc().format;
            rt->release();
        }
        *format = int(f);
        Surface* s = nullptr;
        Result r = (flags & texflag::render_target)
                       ? device->create_render_target(uint32_t(w), uint32_t(h), f, ms::none, 0, true, &s)
                       : device->create_offscreen_plain_surface(uint32_t(w), uint32_t(h), f, pool::default_, &s);
        if (failed(Check(r))) return nullptr;
        if (!(flags & texflag::render_target)) device->color_fill(s, nullptr, 0xFF000000u);
        return s;
    }
    // f is overwritten by the substitution, so the wanted format is kept for the failure message.
    const uint32_t asked = f;
    if (!(flags & texflag::keep_format)) {
        uint32_t chosen = 0;
        for (const FormatRow& row : kFormatRows) {
            if (row.wanted != f) continue;
            for (uint32_t c : row.candidates) {
                if (!c) break;
                if (std::find(texture_formats.begin(), texture_formats.end(), c) != texture_formats.end()) {
                    chosen = c;
                    break;
                }
            }
        }
        if (!chosen) EngineLog::Write("Can't find texture format!");
        f = chosen;
        *format = int(f);
    }
    Texture* t = nullptr;
    Result r = Check(device->create_texture(uint32_t(w), uint32_t(h), (flags & texflag::one_level) ? 1 : 0, 0, f,
                                            pool::managed, &t));
    if (failed(r)) {
        EngineLog::WriteText("LoadBMPSurface: can't create surface: ", result_name(r).c_str());
        if (const char* text = format_text(asked)) EngineLog::Write(text);
        else EngineLog::WriteInt("Format : Unknown - see for yourself : ", int(asked));
        return nullptr;
    }
    // Declared outside the branch because pixels points into it until the load below has run. Its
    // zeros are transparent black at four bytes a pixel, hence the pitch of w * 4.
    std::vector<uint32_t> blank;
    if (!pixels) {
        blank.assign(size_t(w) * size_t(h), 0u);
        pixels = blank.data();
        pitch = w * 4;
    }
    Surface* level0 = nullptr;
    if (succeeded(t->get_surface_level(0, &level0))) {
        Rect src{0, 0, w, h};
        Check(load_surface_from_memory(level0, nullptr, pixels, fmt::a8r8g8b8, uint32_t(pitch), &src,
                                       filter::triangle, 0));
        level0->release();
    }
    // The lower levels are computed from level 0, so this must follow the load. A texture made
    // with one_level has nothing to compute.
    if (t->level_count() > 1) filter_texture(t, 0, filter::triangle);
    return t;
}

Resource* D3DDisplayDevice::LoadBMPSurface(const HostBitmap* bitmap, int* format, uint32_t flags)
{
    if (!bitmap || !bitmap->bits) {
        EngineLog::Write("Zero surface!");
        return nullptr;
    }
    // The rows are read in memory order, as the bitmap stores them.
    return SurfaceFromPixels(bitmap->width, bitmap->height, bitmap->bits, bitmap->row_bytes, format, flags);
}

int D3DDisplayDevice::LoadBMPTexture(void* bitmap, int format, uint32_t flags)
{
    WaitForDevice();
    if (format == 0) format = texture_format;
    // Changes only the local copy of the format; the record takes its format from the finished
    // object.
    Resource* object = LoadBMPSurface(static_cast<const HostBitmap*>(bitmap), &format, flags);
    if (!object) return -1;
    return RegisterTexture(object, flags);
}

int D3DDisplayDevice::CreateTexture(int w, int h, const char* name, int format, uint32_t flags)
{
    WaitForDevice();
    if (w <= 0 || h <= 0) {
        EngineLog::Write("Zero bitmap width or height!");
        return -1;
    }
    // The bitmap can be deleted straight after the call because its pixels have been copied into
    // the texture by then.
    HostBitmap* blank = bitmap_create(w, h);
    const int id = LoadBMPTexture(blank, format, flags);
    bitmap_delete(blank);
    TextureRecord* r = FindRecord(id);
    if (!r) return -1;
    if (name) r->SetName(name);
    // from_file stays false, so the purge and ReloadAllTextures pass this texture by, and its name
    // is not used to load a file.
    r->resident = true;
    return id;
}

int D3DDisplayDevice::CloneTexture(int id)
{
    WaitForDevice();
    TextureRecord* src = FindRecord(id);
    if (!src) return -1;
    const std::string name = src->full_name;
    // With keep_format cleared, the source's format goes through the substitution table again and
    // the copy may end up in another accepted format.
    const int made = CreateTexture(src->width, src->height, name.c_str(), src->format,
                                   src->flags & ~texflag::keep_format);
    if (made < 0) return -1;
    BlitTextureToTexture(made, id, 0, 0, 0, 0, -1, -1, 0);
    TextureRecord* copy = FindRecord(made);
    if (copy && !copy->surface && copy->object) {
        if (failed(Check(filter_texture(static_cast<BaseTexture*>(copy->object), 0, filter::triangle)))) return -1;
    }
    return made;
}

bool D3DDisplayDevice::EnsureResident(TextureRecord& r, bool need_object)
{
    // A resident record may lack its object, for example a surface between release and restore;
    // that is enough unless the caller needs the object itself.
    if (r.resident && (r.object || !need_object)) return true;
    // Without a file there is nothing to load, so the answer depends on what is already there.
    if (!r.from_file) return r.object != nullptr || !need_object;
    if (!need_object && preload && !compressed_textures) return true;
    release(r.object);
    // The stored size goes along, so an image that was scaled on its first load comes back at the
    // same size.
    r.object = LoadTextureFile(r.full_name.c_str(), r.format, r.flags, r.width, r.height);
    if (!r.object) {
        r.resident = false;
        EngineLog::WriteText("Can't create surface during re-loading routine: ", r.full_name.c_str());
        return false;
    }
    r.resident = true;
    // Starts the idle time afresh; with the old value the next purge could drop the object again
    // at once.
    r.last_use = frame_clock_ms;
    return true;
}

// ---- use ------------------------------------------------------------------------

void D3DDisplayDevice::FreeTexture(int id)
{
    TextureRecord* r = FindRecord(id);
    if (!r) return;
    // A permanent record remains in the table at 0 references, so a further free must not take the
    // count below zero.
    if (r->references > 0) --r->references;
    if (r->references > 0) return;
    release(r->object);
    r->resident = false;
    // A permanent record keeps its id and name without an object, and a file-backed one is loaded
    // again on its next use. The object is released above because erasing a record does not do
    // that.
    if (!(r->flags & texflag::permanent)) textures.erase(id);
}

void D3DDisplayDevice::TouchTexture(int id)
{
    // Adds a user, to be balanced by a FreeTexture; the idle time in last_use does not change.
    if (TextureRecord* r = FindRecord(id)) ++r->references;
}

void D3DDisplayDevice::SetTexture(int id, int stage)
{
    if (id < 0) {
        if (!device) return;
        // A negative id unbinds stages 0 to 3 whatever stage was passed, while the colour
        // operation is switched off for the given stage only.
        for (uint32_t s = 0; s < 4; ++s) device->set_texture(s, nullptr);
        device->set_texture_stage_state(uint32_t(stage), tss::color_op, top::disable);
        return;
    }
    TextureRecord* r = FindRecord(id);
    if (!r) {
        // An id missing here may belong to another device; its record is copied into this table,
        // and the loop ends once that succeeds.
        for (D3DDisplayDevice* other = chain_head; other && !r; other = other->next_renderer) {
            if (other == this || !other->FindRecord(id)) continue;
            ShareTexture(other, id);
            r = FindRecord(id);
        }
        if (!r) return;
    }
    if (!r->resident) EnsureResident(*r);
    r->last_use = frame_clock_ms;
    if (!device) return;
    device->set_texture_stage_state(uint32_t(stage), tss::color_op, top::modulate);
    device->set_texture_stage_state(uint32_t(stage), tss::alpha_op, top::select_arg1);
    // A surface cannot be bound to a texture stage, so for one, or for a record without an object,
    // null is bound.
    BaseTexture* t = (r->object && !r->surface) ? static_cast<BaseTexture*>(r->object) : nullptr;
    device->set_texture(uint32_t(stage), t);
}

// Gives the address of level 0 and leaves the lock open until UnlockTexture. Format and pitch are
// written only on success.
void* D3DDisplayDevice::LockTexture(int id, int* format, int* pitch)
{
    TextureRecord* r = FindRecord(id);
    if (!r) return nullptr;
    if (!EnsureResident(*r, true)) return nullptr;
    r->last_use = frame_clock_ms;
    Surface* s = r->Level0();
    if (!s) return nullptr;
    LockedRect lr;
    const Result res = Check(s->lock_rect(&lr, nullptr, 0));
    // Gives back just the reference from Level0. The record's object keeps the surface alive, and
    // UnlockTexture reaches it again the same way.
    s->release();
    if (failed(res)) return nullptr;
    if (format) *format = r->format;
    if (pitch) *pitch = lr.pitch;
    return lr.bits;
}

int D3DDisplayDevice::UnlockTexture(int id, void*)
{
    TextureRecord* r = FindRecord(id);
    if (!r) return 0;
    if (Surface* s = r->Level0()) {
        s->unlock_rect();
        s->release();
    }
    return 0;
}

void D3DDisplayDevice::ReloadAllTextures()
{
    for (auto& [id, r] : textures) {
        // Blank textures and those made from bitmaps have no file and keep their contents. For the
        // others the object is replaced, while ids and reference counts stay.
        if (r.full_name.empty() || !r.from_file) continue;
        release(r.object);
        r.object = LoadTextureFile(r.full_name.c_str(), r.format, r.flags, r.width, r.height);
        if (!r.object) {
            // Not resident: the next use loads it again or fails cleanly.
            r.resident = false;
            EngineLog::WriteText("Texture reload failed: ", r.full_name.c_str());
            // Stops at the first failure; the records after it keep the objects they had.
            return;
        }
        r.resident = true;
        EngineLog::WriteText("Texture reloaded: ", r.full_name.c_str());
    }
}

void D3DDisplayDevice::PurgeTextures()
{
    for (auto& [id, r] : textures) {
        // Only objects that can be loaded again from a file may go. Surfaces stay, and so does
        // anything drawn at run time.
        if (!r.from_file || !r.resident || !r.object || r.surface) continue;
        // 299999 ms idle still stays, 300000 ms goes. The record and its users remain, so their
        // ids stay valid.
        if (frame_clock_ms - r.last_use > 299999u) {
            release(r.object);
            r.resident = false;
        }
    }
}

// ---- getters ----------------------------------------------------------------------

void* D3DDisplayDevice::GetTextureRecord(int id) { return FindRecord(id); }

int D3DDisplayDevice::GetTextureWidth(int id)
{
    TextureRecord* r = FindRecord(id);
    return r ? r->width : 0;
}

int D3DDisplayDevice::GetTextureHeight(int id)
{
    TextureRecord* r = FindRecord(id);
    return r ? r->height : 0;
}

int D3DDisplayDevice::GetTextureSize(int id)
{
    TextureRecord* r = FindRecord(id);
    // Counts the top level only: 256x128 at 32 bits gives 131072 bytes. RegisterTexture sets 32
    // bits whatever the real format is.
    return r ? r->width * r->height * r->bits_per_pixel / 8 : 0;
}

int D3DDisplayDevice::GetTextureFormat(int id)
{
    TextureRecord* r = FindRecord(id);
    // Here an unknown id gives -1, while the size getters give 0.
    return r ? r->format : -1;
}

bool D3DDisplayDevice::GetTextureAlphaTest(int id)
{
    TextureRecord* r = FindRecord(id);
    return r && r->alpha_test;
}

bool D3DDisplayDevice::GetTextureAlphaBlend(int id)
{
    TextureRecord* r = FindRecord(id);
    return r && r->alpha_blend;
}

bool D3DDisplayDevice::GetTextureGlowFlag(int id)
{
    TextureRecord* r = FindRecord(id);
    return r && r->glow;
}

int D3DDisplayDevice::GetTextureNumber(int id)
{
    TextureRecord* r = FindRecord(id);
    return r ? r->number : 0;
}

// The pointer is borrowed: no reference is added, so the caller must not release it. Nothing is
// loaded on demand, and a purged texture gives null.
Texture* D3DDisplayDevice::GetTextureObject(int id)
{
    TextureRecord* r = FindRecord(id);
    if (!r || !r->object || r->surface || r->object->resource_type() != rtype::texture) return nullptr;
    return static_cast<Texture*>(r->object);
}

// ---- device cycle ---------------------------------------------------------------

void D3DDisplayDevice::ReleaseTextureSurfaces()
{
    // Direct3D refuses to reset while default-pool objects exist, so the surfaces have to go
    // first. The records stay, with a null object as the mark for the restore.
    for (auto& [id, r] : textures)
        if (r.surface) release(r.object);
}

void D3DDisplayDevice::RestoreTextureSurfaces()
{
    for (auto& [id, r] : textures) {
        // Skips surfaces that still have an object, so a second call does not create them twice.
        if (!r.surface || r.object) continue;
        if (r.from_file) {
            r.object = LoadTextureFile(r.full_name.c_str(), r.format, r.flags, r.width, r.height);
        } else {
            // LoadBMPSurface writes the chosen format back, and the local copy keeps the record's
            // value unchanged. A surface without a file returns blank; what was drawn on it is
            // lost.
            int f = r.format;
            HostBitmap* blank = bitmap_create(r.width, r.height);
            r.object = LoadBMPSurface(blank, &f, r.flags);
            bitmap_delete(blank);
        }
    }
}

void D3DDisplayDevice::FreeAllTextures()
{
    bool logged = false;
    for (auto& [id, r] : textures) {
        // The heading appears once, and only if textures are left over.
        if (!logged) {
            EngineLog::Write("Following textures were freed only at driver deinitialization:\n");
            logged = true;
        }
        EngineLog::Printf("%s : (%dx%d)", r.name, r.width, r.height);
        // Releases whatever the reference count says; a later FreeTexture with such an id finds no
        // record and does nothing.
        release(r.object);
    }
    textures.clear();
}
