// The explosion definitions "zkxpl.ini": one text-file reader, opened on
// first use and kept open for the rest of the run.
#pragma once

#include <sstream>
#include <string>

class TextFileReader {
public:
    bool IsOpen() const { return open_; }
    // Opens a text file of the resource archives (mode 1: text). False when it
    // cannot be read; the reader then stays closed.
    bool Open(const char* name, int mode);
    // Holds the given text as the file's contents.
    void OpenText(const std::string& text);
    // Rewinds and looks for the header "[section]" (letter case ignored);
    // true with the stream just past it.
    bool FindSection(const std::string& section);
    std::istream& Stream() { return stream_; }
    // Drops the contents; the reader is closed until opened again.
    void Close()
    {
        stream_.str(std::string());
        stream_.clear();
        open_ = false;
    }

private:
    std::istringstream stream_;
    bool open_ = false;
};

extern TextFileReader explosion_defs_file;
