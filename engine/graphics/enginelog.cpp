#include "engine/graphics/enginelog.h"

namespace {
bool g_enabled = false;
}

void EngineLog::Enable(bool on) { g_enabled = on; }
bool EngineLog::Enabled() { return g_enabled; }
void EngineLog::Write(const char*) {}
void EngineLog::WriteText(const char*, const char*) {}
void EngineLog::WriteInt(const char*, int) {}
void EngineLog::Printf(const char*, ...) {}
