// A model panel's screen, as every draw copies it: VideoTexture::CopyFrame
// of a 256 x 256 frame, decoding included, into a texture on the OpenGL
// device, for uncompressed clips of 16, 24 and 32 bits (the frame steps on
// by one each time, as a looping panel's does).

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/videotexture.h"
#include "host/gpu/device.h"
#include "host/video/clip_writer.h"
#include "host/win/files.h"

namespace {

// Writes a short clip to a temporary folder, opens it on a hidden GL device and times the copying
// of its frames into a texture. Screen owns everything a run needs: make builds it step by step,
// and the destructor takes it down, also when make stopped halfway. copy_frames makes one Screen
// per benchmark, so the clip's writing and the device's start are not timed.
constexpr int kSide = 256;
constexpr int kFrames = 30;

struct Screen {
    SDL_Window* window = nullptr;
    std::unique_ptr<D3DDisplayDevice> renderer;
    std::string folder;
    VideoTexture video;
    int texture = -1;

    bool make(int bits, std::string& why)
    {
        char tmpl[] = "/tmp/videotexbenchXXXXXX";
        // mkdtemp fills in the name in place, so folder is taken from tmpl only afterwards.
        // Assigning a literal text gives a string that is not empty, so the expression stores the
        // reason and returns false at once.
        if (!mkdtemp(tmpl)) return (why = "no temporary folder").empty();
        folder = tmpl;
        files_make_folders((folder + "/gfx/avi").c_str());
        hostvideo::ClipWriterOptions o;
        o.width = kSide;
        o.height = kSide;
        o.raw_bits = bits;
        std::unique_ptr<hostvideo::ClipWriter> w;
        if (hostvideo::ClipWriter::create((folder + "/gfx/avi/screen.avi").c_str(), o, w, &why) != 0) return false;
        std::vector<uint32_t> px(size_t(kSide) * kSide);
        for (int n = 0; n < kFrames; ++n) {
            // The xor binds tighter than the or, so the alpha byte stays 0xFF. The frame number,
            // at most 29, alters only the low five bits, which makes every frame different: pixel
            // 1 is 0xFF9E3779 in frame 0 and 0xFF9E3778 in frame 1.
            for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8) ^ uint32_t(n);
            if (w->write_frame(px.data()) != 0) return (why = w->error()).empty();
        }
        // The clip has to be finished before video.Open reads it below.
        if (w->finish() != 0) return (why = w->error()).empty();

        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return (why = "no video").empty();
        window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        gpu::Object* object = window ? gpu::create_object() : nullptr;
        if (!object || !AdapterList::Build(std::make_unique<D3DObject>(object))) return (why = "no GL device").empty();
        renderer = std::make_unique<D3DDisplayDevice>(0);
        if (renderer->InitDevice(nullptr, window) != 1) return (why = "no GL device").empty();
        g_renderer = renderer.get();
        VideoTexture::SetGameFolder(folder);
        if (video.Open("screen") != 0) return (why = "the clip does not open").empty();
        // Size and format come from the opened clip, so this must follow Open.
        texture = renderer->CreateTexture(video.width, video.height, nullptr, video.format, 1);
        return texture >= 0 || !(why = "no texture").empty();
    }
    ~Screen()
    {
        // The clip closes first and the renderer goes before its window. The folder is removed
        // last, and only if one was made.
        video.Close();
        VideoTexture::SetGameFolder("");
        g_renderer = nullptr;
        renderer.reset();
        AdapterList::Clear();
        if (window) SDL_DestroyWindow(window);
        if (!folder.empty()) std::system(("rm -rf '" + folder + "'").c_str());
    }
};

void copy_frames(benchmark::State& state, int bits)
{
    Screen s;
    std::string why;
    if (!s.make(bits, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        if (s.video.CopyFrame(s.texture, frame, true) != 0) {
            state.SkipWithError("CopyFrame failed");
            return;
        }
        // Wraps from frame 29 to frame 0.
        frame = (frame + 1) % kFrames;
    }
    // One item is one frame, so the reported rate is frames per second.
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_CopyFrame16(benchmark::State& s) { copy_frames(s, 16); }
void BM_CopyFrame24(benchmark::State& s) { copy_frames(s, 24); }
void BM_CopyFrame32(benchmark::State& s) { copy_frames(s, 32); }

}  // namespace

BENCHMARK(BM_CopyFrame16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyFrame24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyFrame32)->Unit(benchmark::kMicrosecond);
