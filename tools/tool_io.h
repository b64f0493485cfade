#pragma once
// File output shared by the content tools: a file is written to a new file
// beside it and renamed into place, so that a failed run never leaves a
// half-written data file behind.

#include <filesystem>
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
