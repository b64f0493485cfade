// Fuzz targets of the platform readers: the archive set-up file and index,
// sealed files, the settings file and key-binding texts.
#include "tests/fuzz/fuzz_targets.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/win/profile.h"
#include "platform/digest.h"
#include "platform/resource.h"
#include "platform/settings.h"

namespace {

// The set-up file adds every subfolder of a "/s" folder: one naming a folder
// outside the work folder (an absolute path, "..", a separator after a
// blank or a control byte) would walk the real file system, so such inputs
// are left out. A separator counts as inside when it follows a name's
// character or is a "/s" or "/z" flag. The text is taken as the reader
// takes its lines: carriage returns dropped, tabs as blanks.
bool leaves_the_work_folder(const uint8_t* data, size_t size)
{
    // The text without its carriage returns, copied a run at a time. Tabs
    // stay: before a separator a tab is refused as a blank is.
    const char* p = reinterpret_cast<const char*>(data);
    const char* const end = p + size;
    std::string text;
    text.reserve(size);
    while (p < end) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        const char* stop = cr ? cr : end;
        text.append(p, size_t(stop - p));
        p = cr ? cr + 1 : end;
    }
    auto lower_at = [&](size_t i) { return i < text.size() ? char(std::tolower(static_cast<unsigned char>(text[i]))) : '\0'; };
    bool subfolders = false;
    for (size_t i = text.find('/'); i != std::string::npos && !subfolders; i = text.find('/', i + 1))
        subfolders = lower_at(i + 1) == 's';
    if (!subfolders)
        return false;
    if (text.find("..") != std::string::npos)
        return true;
    for (size_t i = text.find_first_of("\\/"); i != std::string::npos; i = text.find_first_of("\\/", i + 1)) {
        const char next = lower_at(i + 1);
        if (text[i] == '/' && (next == 's' || next == 'z'))
            continue;
        const unsigned char before = i > 0 ? static_cast<unsigned char>(text[i - 1]) : 0;
        if (!(std::isalnum(before) || before == '_' || before == '-' || before == '.'))
            return true;
    }
    return false;
}

} // namespace

// The text is read from memory. Relative folders are made absolute against
// the work folder, which holds a set-up file as the game's folder does (the
// folder walks of the reader list it), written once.
FUZZ_TARGET(zksetup)
{
    static const bool folder_ready = fuzz_write_file("zksetup.ini", nullptr, 0);
    if (!folder_ready || leaves_the_work_folder(data, size))
        return 0;
    ResReadSetupText(reinterpret_cast<const char*>(data), size);
    size_t sources = 0;
    for (const ResArchiveDecl& a : ResDeclaredArchives())
        sources += a.sources.size();
    (void)sources;
    ResClearSetup();
    return 0;
}

// The input is a zip that one declared archive is made of: opening the
// archive indexes its members; every indexed member is then found and read.
FUZZ_TARGET(archive)
{
    static const bool setup_written = [] {
        static const char setup[] = "[RESOURCE]\narchive = fz\ndirectory = fz.zip\ninclude = *.*\n";
        return fuzz_write_file("fzsetup.ini", reinterpret_cast<const uint8_t*>(setup), sizeof setup - 1);
    }();
    if (!setup_written || !fuzz_write_file("fz.zip", data, size))
        return 0;
    ResReadSetupFile("fzsetup.ini");
    const int handle = ResOpenArchive("fz");
    if (handle > 0) {
        std::vector<std::string> names;
        for (const char* n = ResFindFirst(handle, "*"); n && names.size() < 4096; n = ResFindNext(handle))
            names.push_back(n);
        // A member claims its size and the shared buffer grows to it: the
        // large ones are found and measured, not read (a huge buffer per
        // input is most of a run's time and tells nothing more).
        for (const std::string& n : names) {
            const ResMember* m = ResFindMember(handle, n.c_str());
            if (m && m->size <= (1 << 20))
                ResFindAndRead(handle, n.c_str());
        }
    }
    ResCloseAll();
    ResClearSetup();
    return 0;
}

FUZZ_TARGET(digest)
{
    if (size > 0x7fffffff)
        return 0;
    DigestVerifyBuffer(data, int(size));
    return 0;
}

// Behind the digest: the input is sealed as the game seals a file, and the
// sealed bytes must verify with the payload where the seal put it.
FUZZ_TARGET(sealed)
{
    if (size > 0x7fffffff || !fuzz_write_file("sealed.dat", data, size))
        return 0;
    const std::string path = fuzz_work_folder() + "/sealed.dat";
    if (!DigestSignFile(path.c_str()))
        std::abort();
    std::vector<uint8_t> sealed;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            sealed.insert(sealed.end(), buf, buf + n);
        std::fclose(f);
    }
    if (sealed.size() != size + DIGEST_PAYLOAD_OFFSET ||
        DigestVerifyBuffer(sealed.data(), int(sealed.size())) != DIGEST_PAYLOAD_OFFSET)
        std::abort();
    return 0;
}

namespace {

// A settings object whose file's bytes are the input: they go to the parse
// the game makes of the bytes it reads from the file, with no file written
// and read back.
struct InputSettings : settings {
    std::string text;
    bool SettingsRead() override
    {
        ProfileFile file;
        file.load_text(path.c_str(), std::move(text));
        ReadFrom(file);
        return true;
    }
};

}  // namespace

FUZZ_TARGET(settings)
{
    InputSettings s;
    s.text.assign(reinterpret_cast<const char*>(data), size);
    s.SettingsOpen("zkconfig.ini", settings_binding_table, SETTINGS_BINDING_COUNT, settings_setting_table,
                   SETTINGS_SETTING_COUNT, true, 0);
    // Formatting scans the whole key table per action: a tenth of the
    // actions each time, a different tenth by the input's length.
    char out[256];
    for (int i = int(size % 10); i < SETTINGS_BINDING_COUNT; i += 10)
        s.FormatKeyBinding(settings_binding_table[i].action, out, sizeof out);
    return 0;
}

// The first byte picks the action, the rest is the binding text.
FUZZ_TARGET(keybinding)
{
    static settings* s = [] {
        static const uint8_t empty = 0;
        fuzz_write_file("keys.ini", &empty, 0);
        settings* made = new settings;
        made->SettingsOpen("keys.ini", settings_binding_table, SETTINGS_BINDING_COUNT, settings_setting_table,
                           SETTINGS_SETTING_COUNT, true, 0);
        return made;
    }();
    if (size == 0)
        return 0;
    const int32_t action = settings_binding_table[data[0] % SETTINGS_BINDING_COUNT].action;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    s->ParseKeyBinding(action, text.c_str());
    char out[256];
    s->FormatKeyBinding(action, out, sizeof out);
    return 0;
}
