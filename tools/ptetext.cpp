// ptetext: writes a terrain definition file ("ptetypes.ini", "ptedefs.ini",
// "pteObjects.ini", "pteScene.ini") from its readable source: the same lines,
// each ended by CR LF, since the engine drops the last character of every
// line as the CR. Lines, tokens and token counts past what the engine's
// reader takes are refused, so a source never loses text there.
//
//   ptetext SRC OUT

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tool_io.h"

namespace {

// What the engine's reader would not take whole, or "".
std::string refused(const std::string& line)
{
    if (line.size() > 509) return "a line of " + std::to_string(line.size()) + " characters (at most 509)";
    if (!line.empty() && line[0] == ';') return "";
    int tokens = 0;
    for (size_t i = 0; i < line.size();) {
        while (i < line.size() && std::strchr(" ,=:\t", line[i])) ++i;
        if (i >= line.size() || line[i] == ';') break;
        const size_t start = i;
        while (i < line.size() && !std::strchr(" ,=:\t", line[i])) ++i;
        if (i - start > 63) return "a token of " + std::to_string(i - start) + " characters (at most 63)";
        ++tokens;
    }
    return tokens > 68 ? std::to_string(tokens) + " tokens (at most 68)" : "";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ptetext SRC OUT\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tool_crlf_lines(argv[1], refused, &bytes, &error) || !tool_write_file(argv[2], bytes, &error)) {
        std::fprintf(stderr, "ptetext: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
