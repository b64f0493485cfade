// The explosion definitions reader.
#include "engine/models/explosion_defs.h"

#include <strings.h>

TextFileReader explosion_defs_file;

bool TextFileReader::Open(const char*, int)
{
    // The model subsystem's archive access is not built yet: nothing to read.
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
