// The explosion definitions reader.
#include "engine/models/explosion_defs.h"

#include <strings.h>

#include "platform/resource.h"

TextFileReader explosion_defs_file;

bool TextFileReader::Open(const char* name, int)
{
    Close();
    if (!name)
        return false;
    // Every open archive in the order they were opened: the data archive
    // first in the game.
    for (int handle = 1; handle <= RES_MAX_ARCHIVES; ++handle) {
        if (!ResArchiveSlot(handle))
            continue;
        ResMember* member = ResFindMember(handle, name);
        if (!member)
            continue;
        const unsigned char* bytes = ResReadMember(handle, member);
        if (!bytes)
            continue;
        // The archive's buffer is shared: the text is copied at once.
        OpenText(std::string(reinterpret_cast<const char*>(bytes), size_t(member->size)));
        return true;
    }
    return false;
}

void TextFileReader::OpenText(const std::string& text)
{
    stream_.clear();
    stream_.str(text);
    open_ = true;
}

bool TextFileReader::FindSection(const std::string& section)
{
    stream_.clear();
    stream_.seekg(0);
    std::string line;
    while (std::getline(stream_, line)) {
        if (line.empty() || line[0] != '[')
            continue;
        const size_t close = line.find(']');
        if (close == std::string::npos)
            continue;
        if (strcasecmp(line.substr(1, close - 1).c_str(), section.c_str()) == 0)
            return true;
    }
    stream_.clear();
    return false;
}
