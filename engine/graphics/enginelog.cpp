/*
 * Turns messages and printf-style arguments into text for two receivers, an observer and the debug
 * log. Write, WriteText, WriteInt and Printf ask heard() first, so an unheard message costs almost
 * nothing, then pass through tell(). Warning skips that test and goes to notice_once whatever the
 * switch says. The switch and the observer are state shared by the whole file.
 */
#include "engine/graphics/enginelog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/notices.h"

namespace {
bool g_enabled = false;
void (*g_observer)(const char*) = nullptr;

std::string formatted(const char* format, va_list args)
{
    // Holds 1023 characters and the end mark; longer text is cut.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    return buffer;
}

// One line: a message's own line ends are dropped, one is added.
std::string one_line(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Whether a message goes anywhere: when not, it is not even formatted.
bool heard()
{
    return g_observer || (g_enabled && DebugLog);
}

void tell(const std::string& text)
{
    // The observer gets the text as written, line ends included; only the log line is flattened.
    if (g_observer) g_observer(text.c_str());
    if (g_enabled && DebugLog) std::fprintf(DebugLog, "%s\n", one_line(text).c_str());
}
}  // namespace

void EngineLog::Enable(bool on) { g_enabled = on; }
bool EngineLog::Enabled() { return g_enabled; }
void EngineLog::SetObserver(void (*observer)(const char*)) { g_observer = observer; }
void EngineLog::Write(const char* message)
{
    if (heard()) tell(message ? message : "");
}
void EngineLog::WriteText(const char* message, const char* text)
{
    if (heard()) tell(std::string(message ? message : "") + (text ? text : ""));
}
void EngineLog::WriteInt(const char* message, int number)
{
    if (heard()) tell(std::string(message ? message : "") + std::to_string(number));
}
void EngineLog::Printf(const char* format, ...)
{
    if (!format || !heard()) return;
    va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    tell(text);
}
void EngineLog::Warning(const char* format, ...)
{
    if (!format) return;
    va_list args;
    va_start(args, format);
    const std::string text = one_line(formatted(format, args));
    va_end(args);
    // The observer hears every repeat; the once-only rule applies to notice_once alone.
    if (g_observer) g_observer(text.c_str());
    notice_once(("engine " + text).c_str(), text.c_str());
}
