// Default options of the sanitizers for every executable of a sanitized build.
// The leak suppressions cover system libraries only: SDL's video back ends
// leak inside libdbus, the Mesa drivers and the X libraries.
extern "C" {

// The dynamic thread-local blocks of loaded libraries are not tracked: this
// compiler's leak checker misreads the C library's table of them (a block
// "at" 0x3cf0 of 96 GiB) and its thread stop crashed at exit, depending on
// where the program's memory happened to lie.
const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:strict_string_checks=0:intercept_tls_get_addr=0";
}

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libX11-xcb.so\n"
           "leak:libxcb.so\n"
           "leak:libfontconfig.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libSDL2-2.0.so\n";
}
}
