// ptetext: writes a terrain definition file ("ptetypes.ini", "ptedefs.ini",
// "pteObjects.ini", "pteScene.ini") from its readable source: the same
// lines, each ended by CR LF, since the engine drops the last character of
// every line as the CR. Lines, tokens and token counts past what the
// engine's reader takes are refused, so a source never loses text there.
//
//   ptetext SRC OUT

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/tool_io.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ptetext SRC OUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<uint8_t> bytes;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 509) {
            std::fprintf(stderr, "%s:%d: a line of %zu characters (at most 509)\n", argv[1], number, line.size());
            return 1;
        }
        if (line.empty() || line[0] != ';') {
            int tokens = 0;
            for (size_t i = 0; i < line.size();) {
                while (i < line.size() && std::strchr(" ,=:\t", line[i])) ++i;
                if (i >= line.size() || line[i] == ';') break;
                const size_t start = i;
                while (i < line.size() && !std::strchr(" ,=:\t", line[i])) ++i;
                if (i - start > 63) {
                    std::fprintf(stderr, "%s:%d: a token of %zu characters (at most 63)\n", argv[1], number, i - start);
                    return 1;
                }
                ++tokens;
            }
            if (tokens > 68) {
                std::fprintf(stderr, "%s:%d: %d tokens (at most 68)\n", argv[1], number, tokens);
                return 1;
            }
        }
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    std::string error;
    if (!tool_write_file(argv[2], bytes, &error)) {
        std::fprintf(stderr, "ptetext: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
