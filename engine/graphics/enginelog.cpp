#include "engine/graphics/enginelog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
bool g_enabled = false;
void (*g_observer)(const char*) = nullptr;

void tell(const std::string& text)
{
    if (g_observer) g_observer(text.c_str());
}
}  // namespace

void EngineLog::Enable(bool on) { g_enabled = on; }
bool EngineLog::Enabled() { return g_enabled; }
void EngineLog::SetObserver(void (*observer)(const char*)) { g_observer = observer; }
void EngineLog::Write(const char* message)
{
    if (g_observer) tell(message ? message : "");
}
void EngineLog::WriteText(const char* message, const char* text)
{
    if (g_observer) tell(std::string(message ? message : "") + (text ? text : ""));
}
void EngineLog::WriteInt(const char* message, int number)
{
    if (g_observer) tell(std::string(message ? message : "") + std::to_string(number));
}
void EngineLog::Printf(const char* format, ...)
{
    if (!g_observer || !format) return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    tell(buffer);
}
