// Fuzz targets of the host layers: zip files, profile files, image files,
// shader sources and sound files.
#include "tests/fuzz/fuzz_targets.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/gpu/d3dx_image.h"
#include "host/gpu/d3dx_shader.h"
#include "host/sound/decode.h"
#include "host/win/profile.h"
#include "host/zip/zip_reader.h"

FUZZ_TARGET(zip)
{
    if (!fuzz_write_file("f.zip", data, size))
        return 0;
    try {
        ZipArchive zip(fuzz_work_folder() + "/f.zip");
        std::vector<uint8_t> buffer;
        for (const ZipEntry& e : zip.entries()) {
            zip.find(e.path);
            // A member claims its size; the buffer is the caller's and bounded.
            if (e.size > (1u << 24))
                continue;
            buffer.resize(e.size);
            try {
                zip.read(e, buffer.data(), buffer.size());
            } catch (const ZipError&) {
            }
        }
    } catch (const ZipError&) {
    }
    return 0;
}

FUZZ_TARGET(profile)
{
    if (!fuzz_write_file("p.ini", data, size))
        return 0;
    ProfileFile p;
    if (!p.load("p.ini"))
        return 0;
    char out[256];
    p.get("RESOURCE", "archive", "", out, sizeof out);
    p.get("a", "b", nullptr, out, sizeof out);
    p.get(nullptr, nullptr, "", out, sizeof out);
    p.get("a", nullptr, "", out, sizeof out);
    p.set("a", "b", "c");
    p.set("RESOURCE", nullptr, nullptr);
    (void)p.text();
    return 0;
}

FUZZ_TARGET(image)
{
    gpu::PixelImage image;
    gpu::ImageInfo info;
    std::string error;
    gpu::image_info_from_memory(data, size, &info, &error);
    gpu::decode_image_from_memory(data, size, &image, &info, &error);
    // The stored levels of a DDS file, as compressed textures are filled
    // from them: every level of every face the header claims and one past
    // them; the first and the last byte of each level are read.
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) {
        uint32_t sum = 0;
        for (uint32_t face = 0; face < 7; ++face)
            for (uint32_t level = 0; level <= info.mip_levels && level < 16; ++level) {
                const uint8_t* bits = nullptr;
                size_t bytes = 0;
                if (gpu::dds_level_data(data, size, face, level, &bits, &bytes) && bytes > 0)
                    sum += bits[0] + bits[bytes - 1];
            }
        (void)sum;
    }
    return 0;
}

namespace {

// The first byte picks the profile (HLSL) or nothing (assembly); the rest is the source.
const char* const hlsl_profiles[] = {"vs_1_1", "vs_2_0", "ps_1_1", "ps_1_4", "ps_2_0"};

} // namespace

FUZZ_TARGET(hlsl)
{
    if (size == 0)
        return 0;
    // Under the fuzzer the front end runs in this process: a crash in it is a
    // finding, not a refused program. The replay keeps the game's guard.
    gpu::hlsl_check_in_process(fuzz_in_fuzzer);
    const char* profile = hlsl_profiles[data[0] % 5];
    const std::string source(reinterpret_cast<const char*>(data + 1), size - 1);
    gpu::CompiledShader out;
    std::string errors;
    gpu::compile_hlsl(source, "main", profile, &out, &errors);
    // Each input compiled afresh, and the remembered programs kept bounded.
    gpu::hlsl_forget_checked();
    return 0;
}

FUZZ_TARGET(shader_asm)
{
    const std::string source(reinterpret_cast<const char*>(data), size);
    gpu::CompiledShader out;
    std::string errors;
    gpu::assemble_shader(source, &out, &errors);
    return 0;
}

FUZZ_TARGET(wav)
{
    hostsound::DecodedSample sample;
    hostsound::decode_sample(data, size, sample);
    return 0;
}

FUZZ_TARGET(mp3)
{
    if (!fuzz_write_file("f.mp3", data, size))
        return 0;
    std::unique_ptr<hostsound::StreamDecoder> stream;
    if (hostsound::open_stream((fuzz_work_folder() + "/f.mp3").c_str(), stream) != 0 || !stream)
        return 0;
    int16_t frames[1152 * 2];
    // Bounded: the first frames (well under a second), then a rewind.
    for (int i = 0; i < 12 && stream->read(frames, 1152) > 0; ++i) {
    }
    stream->rewind();
    stream->read(frames, 1152);
    return 0;
}
