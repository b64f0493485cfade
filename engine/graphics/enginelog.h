#pragma once
// The graphics engine's message log. Its messages are traces: they go to the
// debug log while the engine log is on (the debug levels above 1). Its
// warnings name what failed (a file missing or damaged, a device that cannot
// be made): each goes once to stderr and to the debug log when one is open,
// whatever the level, so that a damaged installation is never silent.

class EngineLog {
public:
    static void Enable(bool on);
    static bool Enabled();
    static void Write(const char* message);
    static void WriteText(const char* message, const char* text);
    static void WriteInt(const char* message, int number);
    static void Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // A warning, said once for each text however often it is asked for.
    static void Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Tests watch the messages: each one, formatted, goes to the observer
    // (null: none) as well.
    static void SetObserver(void (*observer)(const char* message));
};
