#include "host/gpu/backend.h"
namespace gpu {
std::unique_ptr<Backend> make_gl_backend() { return make_null_backend(); }
}
