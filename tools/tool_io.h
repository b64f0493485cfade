#pragma once
// File output shared by the content tools: a file is written to a new file
// beside it and renamed into place, so that a failed run never leaves a
// half-written data file behind.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

// False with a message in `error` when the file could not be written.
inline bool tool_write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    const std::string tmp = path + ".new";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            *error = tmp + ": cannot create";
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.flush();
        if (!out) {
            *error = tmp + ": write failed";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        *error = path + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

// The lines of a readable text source, each ended by CR LF (a CR already
// there is not doubled), for the game files whose readers drop the last
// character of every line. `check` sees each line with its number and
// answers a message to refuse it ("" to take it). False with the message
// (prefixed by the file and line) in `error`.
inline bool tool_crlf_lines(const char* source, const std::function<std::string(const std::string&)>& check,
                            std::vector<uint8_t>* bytes, std::string* error)
{
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        *error = std::string(source) + ": cannot open";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string refused = check(line);
        if (!refused.empty()) {
            *error = std::string(source) + ":" + std::to_string(number) + ": " + refused;
            return false;
        }
        bytes->insert(bytes->end(), line.begin(), line.end());
        bytes->push_back('\r');
        bytes->push_back('\n');
    }
    return true;
}
