// destext: writes a scenario description ("*.DES") from its readable
// source: the same lines, each ended by CR LF (the game's reader stops at a
// line without it), TABs kept as the column breaks. A line longer than 255
// characters is refused, as the game would stop reading there.
//
//   destext SRC OUT

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/tool_io.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: destext SRC OUT\n");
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
        if (line.size() > 255) {
            std::fprintf(stderr, "%s:%d: a line of %zu characters (at most 255)\n", argv[1], number, line.size());
            return 1;
        }
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    std::string error;
    if (!tool_write_file(argv[2], bytes, &error)) {
        std::fprintf(stderr, "destext: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
