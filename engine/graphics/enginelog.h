#pragma once
// The graphics engine's message log. It keeps nothing: every message is
// discarded. The debug levels above 1 switch it on, which changes nothing.

class EngineLog {
public:
    static void Enable(bool on);
    static bool Enabled();
    static void Write(const char* message);
    static void WriteText(const char* message, const char* text);
    static void WriteInt(const char* message, int number);
    static void Printf(const char* format, ...);
    // Tests watch the messages: each one, formatted, goes to the observer
    // (null: none) before it is discarded.
    static void SetObserver(void (*observer)(const char* message));
};
