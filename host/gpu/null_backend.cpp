// The null back end: draws nothing. The device keeps every resource's CPU
// copy and every state, records the calls, and does fills and copies on the
// CPU copies.

#include "host/gpu/backend.h"

namespace gpu {

namespace {
class NullBackend : public Backend {
public:
    Result initialise(Device&, SDL_Window*, PresentParams&) override { return ok; }
    Result reset(Device& d, PresentParams& p) override
    {
        if (p.back_buffer_width == 0) p.back_buffer_width = d.present_params().back_buffer_width;
        if (p.back_buffer_height == 0) p.back_buffer_height = d.present_params().back_buffer_height;
        if (p.back_buffer_format == fmt::unknown) p.back_buffer_format = fmt::x8r8g8b8;
        return ok;
    }
};
}  // namespace

std::unique_ptr<Backend> make_null_backend() { return std::make_unique<NullBackend>(); }

}  // namespace gpu
