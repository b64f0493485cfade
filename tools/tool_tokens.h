#pragma once
// The words of the content tools' readable sources: '#' starts a comment,
// words are separated by blanks, a word with blanks is written in double
// quotes ("" is an empty text). Each word keeps its file and line for the
// "file:line: message" errors.

#include <fstream>
#include <string>
#include <vector>

struct Token {
    std::string text;
    bool quoted = false;
    std::string file;
    int line = 0;
};

// Appends the words of a file; false with the reason in `error`.
inline bool tool_tokenize(const std::string& file, std::vector<Token>& out, std::string* error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = file + ": cannot open";
        return false;
    }
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                const size_t end = line.find('"', i + 1);
                if (end == std::string::npos) {
                    *error = file + ":" + std::to_string(n) + ": unterminated text";
                    return false;
                }
                out.push_back({line.substr(i + 1, end - i - 1), true, file, n});
                i = end + 1;
            } else {
                size_t end = i;
                while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
                    ++end;
                out.push_back({line.substr(i, end - i), false, file, n});
                i = end;
            }
        }
    }
    return true;
}
