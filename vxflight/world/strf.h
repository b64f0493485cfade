#pragma once
// printf-style formatting into a std::string, for the loaders' messages.

#include <cstdarg>
#include <cstdio>
#include <string>

std::string strf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
inline std::string strf(const char* fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}
