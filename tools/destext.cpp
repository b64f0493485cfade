// destext: writes a scenario description ("*.DES") from its readable
// source: the same lines, each ended by CR LF (the game's reader stops at a
// line without it), TABs kept as the column breaks. A line longer than 255
// characters is refused, as the game would stop reading there.
//
//   destext SRC OUT

#include <cstdio>
#include <string>
#include <vector>

#include "tools/tool_io.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: destext SRC OUT\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    const auto check = [](const std::string& line) {
        return line.size() > 255 ? "a line of " + std::to_string(line.size()) + " characters (at most 255)"
                                 : std::string();
    };
    if (!tool_crlf_lines(argv[1], check, &bytes, &error) || !tool_write_file(argv[2], bytes, &error)) {
        std::fprintf(stderr, "destext: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
