#pragma once
// Runs the object compiler on a source text and hands back the two images.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/testenv.h"

struct ObjImages {
    std::string classes;  // objclass.dat
    std::string defs;     // objdefs.dat
    std::string err;      // the compiler's messages
    int exit_code = -1;
};

inline ObjImages objcomp_run(const std::string& source)
{
    testenv::TempDir dir("ObjComp");
    ObjImages out;
    if (!testenv::write_file(dir / "objects.txt", source))
        return out;
    testenv::ProcessResult r = testenv::run_process(
        {testenv::tools_dir() + "/objcomp", "-o", dir.path(), dir / "objects.txt"}, dir.path());
    out.exit_code = r.exit_code;
    out.err = r.err;
    if (r.exit_code == 0) {
        testenv::read_file(dir / "objclass.dat", out.classes);
        testenv::read_file(dir / "objdefs.dat", out.defs);
    }
    return out;
}

inline const uint8_t* image_bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}
