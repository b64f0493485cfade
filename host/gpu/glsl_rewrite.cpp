/*
 * Turns shader text into the form the layer needs, using hand-written scans. glsl_fit sends the
 * whole text through a chain of replace_all passes, each working on the result of the one before,
 * so their order matters. Each pass supplies a matcher that looks at one position and gives the
 * end of its match or npos. hlsl_explicit_registers only reads its source and collects names and
 * numbers in a map. The small helpers take a text and an index and check the bounds themselves,
 * and nothing is kept between calls.
 */
#include "host/gpu/glsl_rewrite.h"

#include <string_view>

namespace gpu {

namespace {

constexpr size_t npos = std::string::npos;

// The C locale's classes, as the patterns' \s, \w and \d.
bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool word(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// The size check comes first because substr throws for a start past the end. A start exactly at
// the end gives an empty view, which simply fails to match.
bool at(std::string_view s, size_t i, std::string_view text)
{
    return i <= s.size() && s.substr(i).starts_with(text);
}

size_t skip_spaces(std::string_view s, size_t i)
{
    while (i < s.size() && space(s[i]))
        ++i;
    return i;
}

size_t skip_blanks(std::string_view s, size_t i)
{
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return i;
}

// A word boundary before i, where s[i] is a word character.
bool starts_word(std::string_view s, size_t i)
{
    return i == 0 || !word(s[i - 1]);
}

// A word boundary after the word character before i.
bool ends_word(std::string_view s, size_t i)
{
    return i == s.size() || !word(s[i]);
}

// "layout(" up to the first ")": the place after it, or npos.
size_t layout_at(std::string_view s, size_t i)
{
    if (!at(s, i, "layout("))
        return npos;
    // The 7 is the length of "layout(". For "layout(std140) uniform" the bracket is found at 13
    // and the result is 14. The search also runs across line ends.
    const size_t close = s.find(')', i + 7);
    return close == npos ? npos : close + 1;
}

// Every match left to right, as regex_replace: `match(s, i, out)` gives the
// end of the match that starts at i (npos: none) and adds its replacement to
// out. None of the patterns matches an empty text.
template <typename Match>
std::string replace_all(const std::string& text, Match&& match)
{
    // The view points into `text`, and the result is built apart from it, so a matcher sees the
    // unchanged input throughout a pass.
    const std::string_view s = text;
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t mark = out.size();
        const size_t end = match(s, i, out);
        if (end == npos) {
            // Whatever a matcher added before it gave up is cut off again, and the character at i
            // is copied instead.
            out.resize(mark);
            out += s[i++];
        } else {
            // The scan goes on after the match, so replacement text is not looked at again in the
            // same pass. A matcher must return an end beyond i, or the loop would stand still.
            i = end;
        }
    }
    return out;
}

// "#<directive>[^\n]*\n" -> ""
std::string drop_lines(const std::string& text, std::string_view directive)
{
    if (text.find(directive) == npos)
        return text;
    return replace_all(text, [&](std::string_view s, size_t i, std::string&) {
        if (!at(s, i, directive))
            return npos;
        // The newline goes with the directive: "#version 450\nvoid" leaves "void". A directive on
        // a last line with no newline does not match and stays.
        const size_t nl = s.find('\n', i + directive.size());
        return nl == npos ? npos : nl + 1;
    });
}

// "(in|out)\s+(\w+)\s+(x[io]_\d+);" and the qualifiers before it, from j:
// the end, with "$5 $6;" added to out.
size_t varying_rest(std::string_view s, size_t j, std::string& out)
{
    for (;;) {
        size_t q = npos;
        for (std::string_view k : {"flat", "noperspective", "centroid", "smooth"})
            if (at(s, j, k)) {
                q = j + k.size();
                break;
            }
        // A qualifier counts only with white space behind it. Otherwise j stays where it was, and
        // the text there has to be "in" or "out".
        if (q == npos || q >= s.size() || !space(s[q]))
            break;
        j = skip_spaces(s, q);
    }
    if (at(s, j, "in"))
        j += 2;
    else if (at(s, j, "out"))
        j += 3;
    else
        return npos;
    // This also turns away words that merely begin with the direction, such as "int", where a "t"
    // follows instead of a space.
    if (j >= s.size() || !space(s[j]))
        return npos;
    j = skip_spaces(s, j);
    const size_t type = j;
    while (j < s.size() && word(s[j]))
        ++j;
    if (j == type || j >= s.size() || !space(s[j]))
        return npos;
    const size_t type_end = j;
    j = skip_spaces(s, j);
    const size_t name = j;
    // The bound j + 3 covers all four characters read here, so a name needs at least one digit:
    // "xi_0" passes, "xi_" does not.
    if (!(j + 3 < s.size() && s[j] == 'x' && (s[j + 1] == 'i' || s[j + 1] == 'o') && s[j + 2] == '_' &&
          digit(s[j + 3])))
        return npos;
    j += 3;
    while (j < s.size() && digit(s[j]))
        ++j;
    if (j >= s.size() || s[j] != ';')
        return npos;
    // Written only once everything has matched. "flat in vec2 xi_3;" becomes "vec2 xi_3;", a plain
    // global without direction or qualifiers.
    out.append(s.substr(type, type_end - type)).append(" ").append(s.substr(name, j - name)).append(";");
    return j + 1;
}

}  // namespace

std::string glsl_fit(const std::string& glsl, size_t blocks)
{
    std::string s = drop_lines(drop_lines(glsl, "#version"), "#extension");
    for (size_t b = 0; b < blocks; ++b) {
        const std::string var = b == 0 ? "xg" : "xg" + std::to_string(b);
        const std::string uniform = "uniform " + var + "_t";
        const std::string plain = "struct " + var + "_t";
        s = replace_all(s, [&](std::string_view t, size_t i, std::string& out) {
            size_t e = layout_at(t, i);
            if (e == npos)
                return npos;
            e = skip_spaces(t, e);
            // The word check keeps a longer name such as "xg_tail" from being taken for "xg_t".
            if (!at(t, e, uniform) || !ends_word(t, e + uniform.size()))
                return npos;
            out += plain;
            return e + uniform.size();
        });
        // Handles blocks that had no layout. It has to follow the pass above: run first, it would
        // turn the "uniform" into "struct" and leave the layout standing in front of it.
        s = replace_all(s, [&](std::string_view t, size_t i, std::string& out) {
            if (!at(t, i, uniform) || !starts_word(t, i) || !ends_word(t, i + uniform.size()))
                return npos;
            out += plain;
            return i + uniform.size();
        });
        // A block's closing "} xg;" becomes "};\nxg_t xg;": the struct ends and a variable of the
        // same name follows, so uses like "xg.member" still resolve.
        const std::string closing = var + ";";
        const std::string members = "};\n" + var + "_t " + var + ";";
        s = replace_all(s, [&](std::string_view t, size_t i, std::string& out) {
            if (t[i] != '}')
                return npos;
            const size_t e = skip_spaces(t, i + 1);
            if (!at(t, e, closing))
                return npos;
            out += members;
            return e + closing.size();
        });
    }
    // Member layouts (row_major, offset) mean nothing in a plain struct.
    s = replace_all(s, [](std::string_view t, size_t i, std::string& out) {
        if (t[i] != '\n')
            return npos;
        const size_t blanks = skip_blanks(t, i + 1);
        // At least one blank is required, so a layout in the first column is left for the varying
        // pass below. The newline and the indent are kept: "\n    layout(offset = 0) vec4 a;"
        // becomes "\n    vec4 a;".
        if (blanks == i + 1)
            return npos;
        const size_t e = layout_at(t, blanks);
        if (e == npos)
            return npos;
        out.append(t.substr(i, blanks - i));
        return skip_blanks(t, e);
    });
    // An indented varying has already lost its layout in the pass above, while one in the first
    // column still has it. Both forms are therefore accepted.
    s = replace_all(s, [](std::string_view t, size_t i, std::string& out) {
        if (at(t, i, "layout(")) {
            // With the layout, or not at all: nothing else starts with "l".
            const size_t e = layout_at(t, i);
            return e == npos ? npos : varying_rest(t, skip_spaces(t, e), out);
        }
        return varying_rest(t, i, out);
    });
    s = replace_all(s, [](std::string_view t, size_t i, std::string& out) {
        if (!at(t, i, "void main()") || !starts_word(t, i))
            return npos;
        out += "void xmain()";
        // 11 is the length of "void main()". Only this exact spelling is renamed.
        return i + 11;
    });
    return s;
}

// For "float4 tint[2] : register(c5);" the word "float4" fails, as no colon follows it, and "tint"
// then matches past its array size and gives tint = 5.
std::map<std::string, uint32_t> hlsl_explicit_registers(const std::string& source)
{
    std::map<std::string, uint32_t> out;
    const std::string_view s = source;
    // A match starts at a word and takes the whole of it; one that fails at
    // a word's first character fails at every later one of it as well.
    const auto match = [&](size_t i, size_t* end, std::string_view* name, std::string_view* reg) {
        size_t j = i;
        while (j < s.size() && word(s[j]))
            ++j;
        *name = s.substr(i, j - i);
        *end = j;
        j = skip_spaces(s, j);
        // An array size is optional, but once a bracket opens it must hold plain digits and close.
        // A size given as a name makes the match fail.
        if (j < s.size() && s[j] == '[') {
            size_t k = skip_spaces(s, j + 1);
            const size_t d = k;
            while (k < s.size() && digit(s[k]))
                ++k;
            if (k == d)
                return false;
            k = skip_spaces(s, k);
            if (k >= s.size() || s[k] != ']')
                return false;
            j = skip_spaces(s, k + 1);
        }
        if (j >= s.size() || s[j] != ':')
            return false;
        j = skip_spaces(s, j + 1);
        if (!at(s, j, "register"))
            return false;
        j = skip_spaces(s, j + 8);
        if (j >= s.size() || s[j] != '(')
            return false;
        j = skip_spaces(s, j + 1);
        // Only constant registers count, in either case. A register of another kind, such as
        // "register(s0)", fails here.
        if (j >= s.size() || (s[j] != 'c' && s[j] != 'C'))
            return false;
        const size_t d = ++j;
        while (j < s.size() && digit(s[j]))
            ++j;
        if (j == d)
            return false;
        *reg = s.substr(d, j - d);
        j = skip_spaces(s, j);
        if (j >= s.size() || s[j] != ')')
            return false;
        *end = j + 1;
        return true;
    };
    for (size_t i = 0; i < s.size();) {
        if (!word(s[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        std::string_view name, reg;
        if (match(i, &end, &name, &reg))
            out[std::string(name)] = uint32_t(std::stoul(std::string(reg)));
        // On failure `end` is the end of the word, on success the place after the closing bracket.
        // Both lie beyond i, so the scan moves on either way.
        i = end;
    }
    return out;
}

}  // namespace gpu
