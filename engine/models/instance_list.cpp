// Instance lists: the text reader, bounded by the bytes of the file, and the
// loaders that turn its records into models or texts.
#include "engine/models/instance_list.h"

#include <cctype>
#include <charconv>
#include <cstring>

#include "engine/graphics/enginelog.h"
#include "engine/graphics/texture_load.h"
#include "engine/models/model_instance.h"
#include "platform/resource.h"

namespace {

void skip_blanks(const char* t, size_t n, size_t& p)
{
    // The cast keeps bytes of 0x80 and above from reaching isspace as negative values, for which
    // its behaviour is undefined.
    while (p < n && std::isspace(static_cast<unsigned char>(t[p])))
        ++p;
}

// On failure out keeps its old value, and p has moved past the blanks only.
bool read_number(const char* t, size_t n, size_t& p, float& out)
{
    skip_blanks(t, n, p);
    if (p >= n)
        return false;
    const char* start = t + p;
    // from_chars takes a leading minus but no plus, so the plus is stepped over: "+1.5" reads as
    // 1.5.
    if (*start == '+' && p + 1 < n)
        ++start;
    const auto r = std::from_chars(start, t + n, out);
    if (r.ec != std::errc())
        return false;
    p = size_t(r.ptr - t);
    return true;
}

// Stops at the first character that is not a digit, so "12.5" gives 12 and leaves p at the point.
// Unlike read_number it refuses a leading plus.
bool read_int(const char* t, size_t n, size_t& p, long long& out)
{
    skip_blanks(t, n, p);
    if (p >= n)
        return false;
    const auto r = std::from_chars(t + p, t + n, out);
    if (r.ec != std::errc())
        return false;
    p = size_t(r.ptr - t);
    return true;
}

// The list file of the primary archive, copied out of the shared buffer.
bool read_list(const char* name, std::string& text)
{
    if (!name || renderer_primary_archive <= 0)
        return false;
    ResMember* m = ResFindMember(renderer_primary_archive, name);
    if (!m)
        return false;
    const unsigned char* bytes = ResReadMember(renderer_primary_archive, m);
    if (!bytes)
        return false;
    text.assign(reinterpret_cast<const char*>(bytes), size_t(m->size));
    return true;
}

ModelInstance** load_models(const char* name, int* count, float scale)
{
    *count = 0;
    std::string text;
    if (!read_list(name, text))
        return nullptr;
    const std::vector<InstanceRecord> records = InstanceList::Parse(text.data(), text.size());
    if (records.empty())
        return nullptr;
    ModelInstance** out = new ModelInstance*[records.size()];
    for (size_t i = 0; i < records.size(); ++i) {
        const InstanceRecord& r = records[i];
        // The slot is kept even when the model is not found, so entry i here belongs to the same
        // record as entry i of load_texts for the same list.
        out[i] = nullptr;
        if (renderer_primary_archive > 0 && ResFindMember(renderer_primary_archive, r.name.c_str())) {
            out[i] = new ModelInstance(r.name.c_str(), nullptr, 0);
            out[i]->SetPosition(Vector4(r.position.x * scale, r.position.y * scale, r.position.z * scale));
            out[i]->SetRotation(Vector4(r.rotation.x * scale, r.rotation.y * scale, r.rotation.z * scale));
        } else {
            EngineLog::WriteText("Can't load instance", r.name.c_str());
        }
    }
    *count = int(records.size());
    return out;
}

// Each text is its own new[] block inside a new[] array, the layout string_array_delete takes
// apart.
char** load_texts(const char* name, int* count, bool tags)
{
    *count = 0;
    std::string text;
    if (!read_list(name, text))
        return nullptr;
    const std::vector<InstanceRecord> records = InstanceList::Parse(text.data(), text.size());
    if (records.empty())
        return nullptr;
    char** out = new char*[records.size()];
    for (size_t i = 0; i < records.size(); ++i) {
        // For "ship:alpha" this picks "alpha" with tags set and "ship" without; "ship:" has an
        // empty tag and gives "ship" either way.
        const std::string& s = tags && !records[i].tag.empty() ? records[i].tag : records[i].name;
        out[i] = new char[s.size() + 1];
        std::memcpy(out[i], s.c_str(), s.size() + 1);
    }
    *count = int(records.size());
    return out;
}

} // namespace

// Works on a local position and writes *pos only on success, so a failed read leaves the caller's
// position alone, though record may already be partly filled.
bool InstanceList::ReadRecord(const char* t, size_t n, size_t* pos, InstanceRecord& record)
{
    size_t p = *pos;
    while (p < n && t[p] != '{')
        ++p;
    if (p >= n)
        return false;
    ++p;
    skip_blanks(t, n, p);
    const size_t wordStart = p;
    // Only white space ends the word, so a blank must stand between it and the first number.
    while (p < n && !std::isspace(static_cast<unsigned char>(t[p])))
        ++p;
    if (p == wordStart)
        return false;
    const std::string word(t + wordStart, p - wordStart);
    const size_t colon = word.find(':');
    // A tag with no model name before it names nothing to load.
    if (colon == 0)
        return false;
    // The split is at the first colon: "a:b:c" gives the name "a" and the tag "b:c". Without a
    // colon, substr with npos takes the whole word.
    record.name = word.substr(0, colon);
    record.tag = colon == std::string::npos ? std::string() : word.substr(colon + 1);
    float v[6];
    for (float& f : v)
        if (!read_number(t, n, p, f))
            return false;
    record.rotation = Vector4(v[0], v[1], v[2]);
    record.position = Vector4(v[3], v[4], v[5]);
    // Anything between the sixth number and the brace is passed over.
    while (p < n && t[p] != '}')
        ++p;
    if (p >= n)
        return false;
    *pos = p + 1;
    return true;
}

// The count is only an upper limit: a count of 5 before three whole records gives three. The
// vector grows record by record, so a huge count reserves no memory by itself. The first record
// that fails ends the reading, and those after it are dropped too.
std::vector<InstanceRecord> InstanceList::Parse(const char* text, size_t length)
{
    std::vector<InstanceRecord> out;
    if (!text)
        return out;
    size_t p = 0;
    long long count = 0;
    if (!read_int(text, length, p, count) || count <= 0)
        return out;
    for (long long i = 0; i < count; ++i) {
        InstanceRecord r;
        if (!ReadRecord(text, length, &p, r))
            break;
        out.push_back(std::move(r));
    }
    return out;
}

ModelInstance** LoadInstances(const char* name, int* count)
{
    return load_models(name, count, 1.0f);
}

ModelInstance** LoadInstanceList(const char* name, int* count)
{
    return load_models(name, count, 1000.0f);
}

char** LoadInstanceNames(const char* name, int* count)
{
    return load_texts(name, count, false);
}

char** LoadInstanceTags(const char* name, int* count)
{
    return load_texts(name, count, true);
}

// The count must be the one the loader stored, since it alone tells how many texts are freed
// before the array itself.
void string_array_delete(char** array, int count)
{
    if (!array)
        return;
    for (int i = 0; i < count; ++i)
        delete[] array[i];
    delete[] array;
}
