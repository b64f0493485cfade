// respack: builds a zip archive for the resource archives.
//
//   respack [-0] OUT.zip FOLDER [FILE...]
//
// Packs the named files (paths relative to FOLDER, '/' separated), or every
// file under FOLDER when none is named, in that order (sorted when the whole
// folder is packed). Members are deflated; -0 stores them. Each member keeps
// its file's modification time as its DOS date and time. The zip is written
// to a new file that is renamed into place.

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "host/win/files.h"
#include "host/zip/zip_writer.h"

namespace {

void collect(const std::string& folder, const std::string& prefix, std::vector<std::string>& out)
{
    std::vector<FilesEntry> entries;
    files_list((folder + "/" + prefix + "*").c_str(), entries);
    for (const FilesEntry& e : entries) {
        if (e.is_folder)
            collect(folder, prefix + e.name + "/", out);
        else
            out.push_back(prefix + e.name);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int arg = 1;
    ZipWriter::Method method = ZipWriter::Deflated;
    if (arg < argc && strcmp(argv[arg], "-0") == 0) {
        method = ZipWriter::Stored;
        ++arg;
    }
    if (argc - arg < 2) {
        fprintf(stderr, "usage: respack [-0] OUT.zip FOLDER [FILE...]\n");
        return 2;
    }
    std::string out = argv[arg++];
    std::string folder = argv[arg++];
    std::vector<std::string> files(argv + arg, argv + argc);
    if (files.empty()) {
        if (!files_is_folder(folder.c_str())) {
            fprintf(stderr, "respack: %s is not a folder\n", folder.c_str());
            return 1;
        }
        collect(folder, "", files);
    }
    ZipWriter zip;
    for (const std::string& rel : files) {
        std::string path = folder + "/" + rel;
        std::string data;
        if (!files_read_all(path.c_str(), data)) {
            fprintf(stderr, "respack: cannot read %s\n", path.c_str());
            return 1;
        }
        struct stat st;
        uint16_t date = ZipWriter::dos_date(1980, 1, 1), time = 0;
        if (stat(files_resolve(path.c_str()).c_str(), &st) == 0) {
            time_t t = st.st_mtime;
            struct tm tm;
            if (gmtime_r(&t, &tm) && tm.tm_year >= 80 && tm.tm_year < 80 + 128) {
                date = ZipWriter::dos_date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
                time = ZipWriter::dos_time(tm.tm_hour, tm.tm_min, tm.tm_sec);
            }
        }
        if (!zip.add(rel, data, method, date, time)) {
            fprintf(stderr, "respack: cannot pack %s\n", path.c_str());
            return 1;
        }
    }
    std::string bytes = zip.finish();
    if (!files_write_atomic(out.c_str(), bytes.data(), bytes.size())) {
        fprintf(stderr, "respack: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
