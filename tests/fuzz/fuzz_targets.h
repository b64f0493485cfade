// Fuzz targets: one function per reader of outside data. Each hands the bytes
// to the reader's parse function and returns 0; a reader must reject any
// input with an error result, never crash, hang, leak or exit. The same
// functions are linked into the libFuzzer programs (fuzz preset) and into the
// replay test, which runs every seed and regression input through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using FuzzTarget = int (*)(const uint8_t* data, size_t size);

struct FuzzTargetInfo {
    const char* name;   // the corpus folder name
    FuzzTarget run;
};

// Every target, in the order of their names.
const std::vector<FuzzTargetInfo>& fuzz_target_table();
// The target of that name, or null.
const FuzzTargetInfo* fuzz_target_named(const char* name);
// Adds a target to the table (FUZZ_TARGET does it); true.
bool fuzz_register(const char* name, FuzzTarget run);

// Defines the target NAME, `int fuzz_NAME(const uint8_t* data, size_t size)`,
// and puts it in the table:  FUZZ_TARGET(settings) { ...; return 0; }
#define FUZZ_TARGET(name)                                                                      \
    int fuzz_##name(const uint8_t* data, size_t size);                                          \
    [[maybe_unused]] static const bool fuzz_registered_##name = fuzz_register(#name, fuzz_##name); \
    int fuzz_##name(const uint8_t* data, size_t size)

// True in a libFuzzer program (set before its first input), false in the
// replay test: a target may then drop a guard that only slows the run.
extern bool fuzz_in_fuzzer;

// A temporary folder made once per process (in memory where possible) and made the working folder, for
// readers that read or write files by name.
const std::string& fuzz_work_folder();
// Writes the bytes to a file of that name in the work folder; false on failure.
bool fuzz_write_file(const char* name, const uint8_t* data, size_t size);
