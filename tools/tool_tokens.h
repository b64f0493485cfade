#pragma once
// The words of the content tools' readable sources: '#' starts a comment,
// words are separated by blanks, a word with blanks is written in double
// quotes ("" is an empty text). Each word keeps its file and line for the
// "file:line: message" errors.

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

struct Token {
    std::string text;
    bool quoted = false;
    std::string file;
    int line = 0;
};

// Appends the words of a file; false with the reason in `error`.
inline bool tool_tokenize(const std::string& file, std::vector<Token>& out, std::string* error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = file + ": cannot open";
        return false;
    }
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                const size_t end = line.find('"', i + 1);
                if (end == std::string::npos) {
                    *error = file + ":" + std::to_string(n) + ": unterminated text";
                    return false;
                }
                out.push_back({line.substr(i + 1, end - i - 1), true, file, n});
                i = end + 1;
            } else {
                size_t end = i;
                while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
                    ++end;
                out.push_back({line.substr(i, end - i), false, file, n});
                i = end;
            }
        }
    }
    return true;
}

// The first error of a tool's run, as "file:line: message".
inline std::string tool_error_text;

// Keeps the first error at the word's place; false, for `return tool_fail(…)`.
inline bool tool_fail(const Token& t, const std::string& why)
{
    if (tool_error_text.empty())
        tool_error_text = t.file + ":" + std::to_string(t.line) + ": " + why;
    return false;
}

// A walk over the words of a source, the base of the tools' parsers.
class TokenCursor {
public:
    explicit TokenCursor(std::vector<Token> t) : toks_(std::move(t)) {}

protected:
    bool more() const { return pos_ < toks_.size(); }
    const Token& next() { return toks_[pos_++]; }
    // The word just taken (the first, or an empty one, before any).
    const Token& last() const
    {
        static const Token none;
        return toks_.empty() ? none : toks_[pos_ ? pos_ - 1 : 0];
    }
    bool word(std::string& out)
    {
        if (!more())
            return tool_fail(last(), "unexpected end of the source");
        out = next().text;
        return true;
    }
    // The next word is this one, not quoted (it stays to be taken).
    bool at(const char* w) const { return more() && toks_[pos_].text == w && !toks_[pos_].quoted; }
    // Takes the next word when it is this one.
    bool take(const char* w)
    {
        if (!at(w))
            return false;
        ++pos_;
        return true;
    }
    bool expect(const char* w)
    {
        if (!more())
            return tool_fail(last(), std::string("expected '") + w + "'");
        const Token& t = next();
        if (t.text != w || t.quoted)
            return tool_fail(t, std::string("expected '") + w + "', found '" + t.text + "'");
        return true;
    }
    // A whole number (decimal, 0x hexadecimal or 0 octal), within lo..hi.
    bool number(long long& out, long long lo = LLONG_MIN, long long hi = LLONG_MAX)
    {
        std::string w;
        if (!word(w))
            return false;
        char* end = nullptr;
        errno = 0;
        out = std::strtoll(w.c_str(), &end, 0);
        if (w.empty() || *end || errno)
            return tool_fail(last(), "expected a whole number, found '" + w + "'");
        if (out < lo || out > hi)
            return tool_fail(last(), w + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return true;
    }
    bool real(double& out)
    {
        std::string w;
        if (!word(w))
            return false;
        char* end = nullptr;
        out = std::strtod(w.c_str(), &end);
        if (w.empty() || *end)
            return tool_fail(last(), "expected a number, found '" + w + "'");
        return true;
    }

    std::vector<Token> toks_;
    size_t pos_ = 0;
};
