#pragma once
// Names mapped to 24-bit colours (red << 16 | green << 8 | blue), read from
// text lines "name red green blue" ("skybox.ini"). Names are case-sensitive.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class ColourTable {
public:
    static constexpr uint32_t NOT_FOUND = 0x1F1F1F;
    static constexpr size_t MAX_NAME = 255;

    ColourTable() = default;
    virtual ~ColourTable() = default;
    // Adds the lines of a text in memory (any line ends; no terminator
    // needed). A line that does not hold a name and three integers adds
    // nothing, nor does one whose name is longer than 255 characters; a
    // repeated name keeps the later colour. The integers are not limited to
    // 0-255: a larger one runs into the neighbouring colour byte.
    void Parse(const char* text, size_t length);
    // The stored colour, or 0x1F1F1F.
    uint32_t Lookup(const char* name) const;
    size_t Size() const { return colours.size(); }

    std::map<std::string, uint32_t> colours;
};
