// Assembly programs (vs_1_1, vs_2_0 without flow control, ps_1_1 - ps_1_3,
// ps_1_4) translated into GLSL for the device's program slots. Each
// instruction becomes one statement on vec4 registers: sources swizzled and
// modified, the result scaled, saturated and written through the mask.
// Co-issued pixel instructions read their sources before either writes.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "host/gpu/d3dx_semantics.h"
#include "host/gpu/d3dx_shader.h"

namespace gpu {

namespace {

// Number of assemble_shader calls still to be refused before their source is looked at.
// assemble_shader_fail_next sets it and each refused call takes one off.
uint32_t forced_failures = 0;


std::string lower(std::string s)
{
    // The cast matters because std::tolower is undefined for a negative char, which a byte above
    // 127 can be where char is signed.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s)
{
    // If the text is all blanks, both searches return npos, so the test on a must come before b -
    // a + 1 is used. The result is then an empty string.
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Writes a number as a GLSL float literal. A whole value such as 2 prints as "2" and gets ".0"
// added, as GLSL would otherwise read it as an int; "0.5" and "1e+20" already read as floats and
// stay as they are.
std::string fnum(double v)
{
    std::ostringstream o;
    // Nine significant digits are enough for a 32-bit float to come back unchanged.
    o.precision(9);
    o << v;
    std::string s = o.str();
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

// Lines without comments, with their numbers.
std::vector<std::pair<int, std::string>> lines_of(const std::string& src)
{
    std::vector<std::pair<int, std::string>> out;
    std::string cleaned;
    bool block = false;
    for (size_t i = 0; i < src.size(); ++i) {
        if (block) {
            // Newlines inside a block comment are kept, so the lines after it keep the numbers
            // they have in the source. The other characters of the comment are dropped.
            if (src.compare(i, 2, "*/") == 0) block = false, ++i;
            else if (src[i] == '\n') cleaned += '\n';
            continue;
        }
        if (src.compare(i, 2, "/*") == 0) { block = true; ++i; continue; }
        // A semicolon starts a comment here just as // does. The inner loop stops on the newline,
        // which the outer ++i then steps over, so the newline is added by hand to keep the line
        // count right.
        if (src[i] == ';' || src.compare(i, 2, "//") == 0) {
            while (i < src.size() && src[i] != '\n') ++i;
            cleaned += '\n';
            continue;
        }
        cleaned += src[i];
    }
    std::istringstream in(cleaned);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted before they are dropped, so an error message names the line as
        // the source has it. The lines returned are trimmed and not empty, which Translator::line
        // relies on when it looks at the first character.
        ++n;
        line = trim(line);
        if (!line.empty()) out.push_back({n, line});
    }
    return out;
}

struct Version {
    bool pixel = false;
    int major = 0, minor = 0;
};

// Accepts six characters in either case with matching separators: "vs_1_1" and "PS.1.4" pass,
// "vs_1.1" does not. v may already be filled in when the version is refused, so use it only after
// a true result.
bool parse_version(const std::string& tok, Version& v)
{
    std::string t = lower(tok);
    if (t.size() != 6 || (t.compare(0, 2, "vs") != 0 && t.compare(0, 2, "ps") != 0)) return false;
    if ((t[2] != '_' && t[2] != '.') || t[4] != t[2] || !std::isdigit(uint8_t(t[3])) || !std::isdigit(uint8_t(t[5])))
        return false;
    v.pixel = t[0] == 'p';
    v.major = t[3] - '0';
    v.minor = t[5] - '0';
    if (v.pixel) return v.major == 1 && v.minor >= 1 && v.minor <= 4;
    return (v.major == 1 && v.minor == 1) || (v.major == 2 && v.minor == 0);
}

// A register reference as written.
struct Operand {
    std::string file;      // "r", "c", "v", "t", "a", "oPos", "oD", "oT", "oFog", "oPts"
    int index = 0;
    bool relative = false;  // c[a0.x + index]
    bool negate = false, invert = false, bias = false, bx2 = false, x2 = false;
    std::string swizzle;   // xyzw letters, empty = .xyzw
    std::string mask;      // destinations: xyzw letters, empty = all
};

// Turns a swizzle or mask into xyzw letters, with rgba as other names for the same four: "rgb"
// gives "xyz". An empty selection, more than four letters or any other letter clears okay, which
// is otherwise left as the caller set it.
std::string components(const std::string& s, bool& okay)
{
    std::string out;
    for (char c : lower(s)) {
        switch (c) {
        case 'x': case 'r': out += 'x'; break;
        case 'y': case 'g': out += 'y'; break;
        case 'z': case 'b': out += 'z'; break;
        case 'w': case 'a': out += 'w'; break;
        default: okay = false; return "";
        }
    }
    if (out.empty() || out.size() > 4) okay = false;
    return out;
}

// Translates one program, line by line. line() splits the text and passes it to declaration() or
// instruction(); operand() parses and range-checks a register, read() turns it into a source
// expression, and emit_write() stores the result. Lines must come in program order, because
// declarations, def values and held-back writes affect the lines after them. finish() is called
// once at the end, and its text is of use only if failure() is empty.
class Translator {
public:
    Translator(const Version& v) : v_(v) {}

    void line(int n, const std::string& text);
    std::string finish();

private:
    // Keeps the first error; the translation goes on harmlessly and is dropped.
    Operand error(const std::string& what)
    {
        // The operand returned is a plain r0, so callers can go on without a null case. A caller
        // that then objects to the register file reports a second error, which is dropped because
        // the first one is kept.
        if (error_.empty()) error_ = "line " + std::to_string(line_) + ": " + what;
        Operand o;
        o.file = "r";
        return o;
    }
public:
    const std::string& failure() const { return error_; }
private:
    Operand operand(std::string tok, bool dest);
    std::string read(const Operand& o);
    std::string reg_name(const Operand& o, bool dest);
    void instruction(const std::string& op, const std::vector<std::string>& args, bool coissue);
    void declaration(const std::string& op, const std::vector<std::string>& args);
    void emit_write(const Operand& d, const std::string& value, double scale, bool sat, bool round = false);

    Version v_;
    // Source line being translated, set by line() and used as the prefix of error messages.
    int line_ = 0;
    // GLSL statements of the function body so far. finish() puts the declarations before them and
    // the closing statements after.
    std::ostringstream body_;
    std::map<int, std::string> defs_;          // def'd constants
    std::map<int, std::string> inputs_;        // vs: v# -> attribute
    std::set<int> samplers_;                   // ps: stages sampled
    std::set<std::string> outputs_;            // vs: outputs written
    std::vector<std::string> pending_;         // writes of a co-issued pair
    // Counter for the names s0, s1, ... of the result variables. They share one GLSL scope, so a
    // number must not be used twice.
    int temps_ = 0;
    std::string error_;
};

// Parses one operand in the order sign or "1-", register name, number or bracketed index, then
// modifiers and components. dest says that the operand is written: letters after the dot then form
// a mask instead of a swizzle, source modifiers are refused and read-only registers are rejected.
Operand Translator::operand(std::string tok, bool dest)
{
    Operand o;
    tok = trim(tok);
    if (tok.empty()) return error("missing operand");
    if (!dest) {
        if (tok[0] == '-') o.negate = true, tok = trim(tok.substr(1));
        if (tok.size() > 2 && tok[0] == '1' && tok[1] == '-') o.invert = true, tok = trim(tok.substr(2));
    }
    // The register name and number.
    size_t i = 0;
    while (i < tok.size() && std::isalpha(uint8_t(tok[i]))) ++i;
    std::string name = tok.substr(0, i);
    std::string lname = lower(name);
    size_t digits = i;
    while (digits < tok.size() && std::isdigit(uint8_t(tok[digits]))) ++digits;
    // The number after the name and the one in brackets are added: c2[a0.x + 3] gives index 5 with
    // relative set, and c[7] gives index 7.
    if (digits > i) o.index = std::atoi(tok.substr(i, digits - i).c_str());
    bool has_number = digits > i;
    i = digits;
    if (i < tok.size() && tok[i] == '[') {
        size_t close = tok.find(']', i);
        if (close == std::string::npos) return error("missing ] in " + tok);
        std::string inner = lower(tok.substr(i + 1, close - i - 1));
        // With the spaces gone, "a0.x + 3" and "3 + a0.x" both leave only digits once a0.x and the
        // plus sign are cut out.
        inner.erase(std::remove(inner.begin(), inner.end(), ' '), inner.end());
        size_t a = inner.find("a0.x");
        if (a == std::string::npos) {
            if (inner.empty() || inner.find_first_not_of("0123456789") != std::string::npos) return error("bad index " + tok);
            o.index += std::atoi(inner.c_str());
        } else {
            o.relative = true;
            std::string rest = inner.substr(0, a) + inner.substr(a + 4);
            rest.erase(std::remove(rest.begin(), rest.end(), '+'), rest.end());
            if (!rest.empty()) {
                if (rest.find_first_not_of("0123456789") != std::string::npos) return error("bad index " + tok);
                o.index += std::atoi(rest.c_str());
            }
        }
        has_number = true;
        i = close + 1;
    }
    // Modifiers and the swizzle or mask, in either order.
    while (i < tok.size()) {
        if (tok[i] == '_') {
            // A modifier name may hold digits, as bx2 does, so letters and digits are taken here.
            // After a dot only letters count, which lets a modifier follow a swizzle directly.
            size_t e = i + 1;
            while (e < tok.size() && std::isalnum(uint8_t(tok[e]))) ++e;
            std::string m = lower(tok.substr(i + 1, e - i - 1));
            if (dest) return error("modifier _" + m + " on a destination");
            if (m == "bias") o.bias = true;
            else if (m == "bx2") o.bx2 = true;
            else if (m == "x2") o.x2 = true;
            else if (m == "dz" || m == "db" || m == "dw" || m == "da") { /* projective reads are not used */ }
            else return error("unknown source modifier _" + m);
            i = e;
        } else if (tok[i] == '.') {
            size_t e = i + 1;
            while (e < tok.size() && std::isalpha(uint8_t(tok[e]))) ++e;
            bool okay = true;
            std::string c = components(tok.substr(i + 1, e - i - 1), okay);
            if (!okay) return error("bad component selection in " + tok);
            (dest ? o.mask : o.swizzle) = c;
            i = e;
        } else {
            return error("cannot read operand " + tok);
        }
    }
    // Which register file.
    if (lname == "r" || lname == "c" || lname == "v" || lname == "t" || lname == "a") {
        if (!has_number) return error("register without a number: " + tok);
        o.file = lname;
    } else if (lname == "opos" || lname == "ofog" || lname == "opts") {
        o.file = lname == "opos" ? "oPos" : lname == "ofog" ? "oFog" : "oPts";
    } else if (lname == "od" || lname == "ot") {
        if (!has_number) return error("register without a number: " + tok);
        o.file = lname == "od" ? "oD" : "oT";
    } else {
        return error("unknown register " + tok);
    }
    // Register ranges of each version.
    int limit = 0;
    // limit is one past the highest index allowed. For ps_1_1 it is 2 for r, so r1 is accepted and
    // r2 is an error. The array sizes declared in finish() must cover these limits.
    const std::string& f = o.file;
    if (v_.pixel) {
        bool p14 = v_.minor == 4;
        if (f == "r") limit = p14 ? 6 : 2;
        else if (f == "c") limit = 8;
        else if (f == "v") limit = 2;
        else if (f == "t") limit = p14 ? 6 : 4;
        else return error("register " + tok + " is not a pixel program register");
    } else {
        if (f == "r") limit = v_.major == 2 ? 12 : 12;
        else if (f == "c") limit = int(vs_const_count);
        else if (f == "v") limit = 16;
        else if (f == "a") limit = 1;
        else if (f == "oD") limit = 2;
        else if (f == "oT") limit = 8;
        else if (f == "t") return error("register " + tok + " is not a vertex program register");
        else limit = 1;
    }
    // A relative index is known only when the shader runs, so it cannot be checked here; reg_name
    // puts a clamp into the GLSL instead.
    if (!o.relative && (o.index < 0 || o.index >= limit)) return error("register out of range: " + tok);
    if (o.relative && f != "c") return error("relative addressing of " + tok);
    // Constants and inputs can only be read, and so can the t registers of ps_1_4. This is why def
    // and dcl parse their register with dest false although they give it a value.
    if (dest && (f == "c" || f == "v" || (f == "t" && v_.pixel && v_.minor == 4)))
        return error("register " + tok + " cannot be written");
    return o;
}

// Gives the GLSL name of a register. For constants and vertex inputs the answer depends on the def
// and dcl lines seen so far, so those must come before the instructions that read them.
std::string Translator::reg_name(const Operand& o, bool dest)
{
    const std::string& f = o.file;
    std::string i = std::to_string(o.index);
    if (f == "r") return "r[" + i + "]";
    if (f == "c") {
        const char* file = v_.pixel ? "pc" : "vc";
        if (o.relative)
            return std::string(file) + "[clamp(a0 + " + i + ", 0, " + std::to_string(vs_const_count - 1) + ")]";
        // A constant set by def is replaced by its literal vec4, so a direct read does not touch
        // the uniform array.
        auto d = defs_.find(o.index);
        if (d != defs_.end()) return d->second;
        return std::string(file) + "[" + i + "]";
    }
    if (f == "v") {
        if (v_.pixel) return o.index == 0 ? "v_diffuse" : "v_specular";
        auto in = inputs_.find(o.index);
        // A vertex input without a dcl reads as zero, so the GLSL does not name an attribute that
        // is not there.
        return in == inputs_.end() ? "vec4(0.0)" : in->second;
    }
    if (f == "t") {
        // In ps_1_4 a t register is the interpolated coordinate itself. In the earlier versions it
        // is a local variable that tex or texcoord fills first.
        if (v_.pixel && v_.minor == 4) return "v_tex[" + i + "]";
        return "t[" + i + "]";
    }
    // a0 is an int in the GLSL, so a read widens it to a vec4 to fit the vector expressions around
    // it.
    if (f == "a") return dest ? "a0" : "vec4(float(a0))";
    if (f == "oD" || f == "oT") return f + "[" + i + "]";
    return f;
}

std::string Translator::read(const Operand& o)
{
    std::string e = reg_name(o, false);
    if (!o.swizzle.empty()) {
        // A short swizzle repeats its last letter up to four: ".x" becomes "xxxx" and ".xy"
        // becomes "xyyy". The expression therefore stays a vec4 whatever was selected.
        std::string s = o.swizzle;
        while (s.size() < 4) s += s.back();
        e = "(" + e + ")." + s;
    }
    // The order of these steps fixes the result, with negation last: -r0_bx2 with 0.75 in r0 gives
    // 2 * 0.75 - 1 = 0.5 and then -0.5. Each step adds parentheses, so the text can be put into a
    // larger expression as it is.
    if (o.invert) e = "(1.0 - " + e + ")";
    if (o.bias) e = "(" + e + " - 0.5)";
    if (o.bx2) e = "(2.0 * " + e + " - 1.0)";
    if (o.x2) e = "(2.0 * " + e + ")";
    if (o.negate) e = "(-" + e + ")";
    return e;
}

// Works out the value into a new variable at once, but only queues the assignment to the register.
// For mul_x2_sat r0.xyz, r1, r2 the body gets "vec4 s0 = clamp((r[1] * r[2]) * 2.0, 0.0, 1.0);"
// and pending_ gets "r[0].xyz = s0.xyz;". Both halves of a co-issued pair thus read the old
// register values.
void Translator::emit_write(const Operand& d, const std::string& value, double scale, bool sat, bool round)
{
    std::string t = "s" + std::to_string(temps_++);
    std::string v = value;
    // Scaling comes before saturation: 0.75 with _x2_sat gives 1.5 and then 1.0. The parentheses
    // around the value are needed because it may be a sum.
    if (scale != 1.0) v = "(" + v + ") * " + fnum(scale);
    if (sat) v = "clamp(" + v + ", 0.0, 1.0)";
    body_ << "  vec4 " << t << " = " << v << ";\n";
    std::string target = reg_name(d, true);
    std::string write;
    if (d.file == "a") {
        // The address register takes the first selected component: mov
        // rounds it down, mova to the nearest integer.
        write = "  a0 = int(floor(" + t + ".x" + (round ? " + 0.5" : "") + "));\n";
    } else if (d.mask.empty() || d.mask == "xyzw") {
        write = "  " + target + " = " + t + ";\n";
    } else {
        write = "  " + target + "." + d.mask + " = " + t + "." + d.mask + ";\n";
    }
    // finish() looks these names up, for instance "oT3", to decide which varyings to assign.
    if (d.file == "oPos" || d.file == "oD" || d.file == "oT" || d.file == "oFog")
        outputs_.insert(d.file + (d.file == "oD" || d.file == "oT" ? std::to_string(d.index) : ""));
    pending_.push_back(write);
}

void Translator::declaration(const std::string& op, const std::vector<std::string>& args)
{
    // dcl_position v0, dcl_texcoord1 v8, ...
    std::string usage = op.substr(4);
    for (char& c : usage) c = char(std::toupper(uint8_t(c)));
    // Splits the trailing digits from the usage: "TEXCOORD1" becomes TEXCOORD with index 1, and
    // "POSITION" has no digits and gets index 0.
    size_t d = usage.size();
    while (d > 0 && std::isdigit(uint8_t(usage[d - 1]))) --d;
    uint32_t index = d < usage.size() ? uint32_t(std::atoi(usage.c_str() + d)) : 0;
    usage.resize(d);
    if (v_.pixel) return;  // pixel declarations (ps 2.0) name what is read anyway
    if (args.size() != 1) return (void)error("dcl needs one register");
    Operand o = operand(args[0], false);
    if (o.file != "v") return (void)error("dcl of a register other than an input");
    std::string a = attribute_of(usage, index);
    if (a.empty()) return (void)error("input usage " + usage + " is not supported");
    inputs_[o.index] = a;
}

// Translates one instruction other than dcl. Modifiers are stripped first, then def and the
// texture instructions are handled on their own, and the rest goes through the operand count table
// and ends in emit_write.
void Translator::instruction(const std::string& opcode, const std::vector<std::string>& args, bool coissue)
{
    // Instruction modifiers.
    std::string op = lower(opcode);
    double scale = 1.0;
    // Suffixes are read from left to right and shifts multiply up, so mul_x2_sat gives base "mul",
    // scale 2 and sat set.
    bool sat = false;
    size_t us = op.find('_');
    std::string base = op.substr(0, us);
    while (us != std::string::npos) {
        size_t next = op.find('_', us + 1);
        std::string m = op.substr(us + 1, next == std::string::npos ? std::string::npos : next - us - 1);
        if (m == "sat") sat = true;
        else if (m == "x2") scale *= 2;
        else if (m == "x4") scale *= 4;
        else if (m == "x8") scale *= 8;
        else if (m == "d2") scale /= 2;
        else if (m == "d4") scale /= 4;
        else if (m == "d8") scale /= 8;
        else return (void)error("unknown instruction modifier _" + m);
        us = next;
    }
    auto need = [&](size_t n) {
        if (args.size() == n) return true;
        error(base + " takes " + std::to_string(n) + " operands");
        return false;
    };
    if (base == "nop" || base == "phase") return;
    // def adds no statement to the body; it only records the literal that reg_name puts in place
    // of the constant.
    if (base == "def") {
        if (!need(5)) return;
        Operand d = operand(args[0], false);
        if (d.file != "c") return (void)error("def of a register other than a constant");
        std::string v = "vec4(";
        for (int i = 1; i < 5; ++i) {
            char* end = nullptr;
            std::string s = trim(args[i]);
            double x = std::strtod(s.c_str(), &end);
            // strtod stops at the first character it cannot use, so anything left at end, as in
            // "1.0f", makes the number invalid.
            if (s.empty() || *end) return (void)error("def needs four numbers");
            v += (i > 1 ? ", " : "") + fnum(x);
        }
        defs_[d.index] = v + ")";
        return;
    }
    // An instruction without a plus sign ends the group before it, so the queued writes go out
    // first and it reads the new values. A co-issued one leaves them queued and still sees the
    // registers as they were before its partner.
    if (!coissue && !pending_.empty()) {
        for (const auto& w : pending_) body_ << w;
        pending_.clear();
    }
    if (v_.pixel && (base == "tex" || base == "texcoord" || base == "texkill")) {
        if (!need(1)) return;
        Operand d = operand(args[0], true);
        if (d.file != "t" && !(v_.minor == 4 && d.file == "r" && base == "texkill"))
            return (void)error(base + " needs a texture register");
        if (base == "texkill") {
            std::string r = v_.minor == 4 && d.file == "t" ? "v_tex[" + std::to_string(d.index) + "]" : reg_name(d, false);
            body_ << "  if (any(lessThan((" << r << ").xyz, vec3(0.0)))) discard;\n";
            return;
        }
        // The register number serves three purposes at once: tex t1 samples u_t1 at v_tex[1] and
        // puts the colour in t[1].
        std::string i = std::to_string(d.index);
        if (base == "tex") {
            samplers_.insert(d.index);
            body_ << "  t[" << i << "] = texture(u_t" << i << ", v_tex[" << i << "].xy);\n";
        } else {
            body_ << "  t[" << i << "] = clamp(v_tex[" << i << "], 0.0, 1.0);\n";
        }
        return;
    }
    if (v_.pixel && v_.minor == 4 && (base == "texld" || base == "texcrd")) {
        if (!need(2)) return;
        Operand d = operand(args[0], true);
        Operand s = operand(args[1], false);
        if (d.file != "r") return (void)error(base + " writes a temporary register");
        if (s.file != "t" && s.file != "r") return (void)error(base + " reads a texture or temporary register");
        std::string coord = s.file == "t" ? "v_tex[" + std::to_string(s.index) + "]" : reg_name(s, false);
        // A short swizzle is filled up with its last letter here too, because the .xy or .xyz
        // taken below needs that many components.
        if (!s.swizzle.empty()) coord = "(" + coord + ")." + s.swizzle + std::string(4 - std::min<size_t>(4, s.swizzle.size()), s.swizzle.back());
        if (base == "texld") {
            // The sampler follows the destination and the coordinates follow the source: texld r2,
            // t0 samples u_t2 at v_tex[0].
            samplers_.insert(d.index);
            emit_write(d, "texture(u_t" + std::to_string(d.index) + ", (" + coord + ").xy)", 1.0, false);
        } else {
            emit_write(d, "vec4((" + coord + ").xyz, 1.0)", 1.0, false);
        }
        // These instructions write their register at once and do not wait for a partner.
        for (const auto& w : pending_) body_ << w;
        pending_.clear();
        return;
    }
    if (v_.pixel && base.compare(0, 3, "tex") == 0) return (void)error("texture instruction " + base + " is not supported");

    struct Arity { const char* name; size_t srcs; };
    static const Arity ops[] = {
        {"mov", 1}, {"add", 2}, {"sub", 2}, {"mul", 2}, {"mad", 3}, {"lrp", 3}, {"dp3", 2}, {"dp4", 2},
        {"cnd", 3}, {"cmp", 3}, {"min", 2}, {"max", 2}, {"rcp", 1}, {"rsq", 1}, {"slt", 2}, {"sge", 2},
        {"exp", 1}, {"expp", 1}, {"log", 1}, {"logp", 1}, {"lit", 1}, {"dst", 2}, {"frc", 1}, {"m4x4", 2},
        {"m4x3", 2}, {"m3x3", 2}, {"m3x4", 2}, {"m3x2", 2}, {"mova", 1}, {"abs", 1}, {"sge", 2},
    };
    const Arity* a = nullptr;
    for (const Arity& x : ops)
        if (base == x.name) a = &x;
    if (!a) return (void)error("unknown instruction " + base);
    // The table counts sources only, so the destination adds one: mad needs four operands.
    if (!need(a->srcs + 1)) return;
    Operand d = operand(args[0], true);
    std::vector<Operand> src;
    std::vector<std::string> s;
    for (size_t i = 1; i < args.size(); ++i) {
        src.push_back(operand(args[i], false));
        s.push_back(read(src.back()));
    }
    if (d.file == "a" && base != "mov" && base != "mova") return (void)error("only mov and mova write the address register");
    auto scalar = [&](size_t i) {
        // Scalar sources use their first selected component, or w.
        return src[i].swizzle.empty() ? "(" + s[i] + ").w" : "(" + s[i] + ").x";
    };
    // Each expression must come out as a full vec4, because emit_write stores it in one and picks
    // the masked components afterwards. Scalar results are therefore spread with vec4(...).
    std::string e;
    // lrp turns its operands round for GLSL's mix: with factor 0.25 and sources 8 and 4 it gives
    // mix(4, 8, 0.25) = 5.
    if (base == "mov") e = s[0];
    else if (base == "mova") { e = s[0]; d.mask = "x"; }
    else if (base == "add") e = s[0] + " + " + s[1];
    else if (base == "sub") e = s[0] + " - " + s[1];
    else if (base == "mul") e = s[0] + " * " + s[1];
    else if (base == "mad") e = s[0] + " * " + s[1] + " + " + s[2];
    else if (base == "lrp") e = "mix(" + s[2] + ", " + s[1] + ", " + s[0] + ")";
    else if (base == "dp3") e = "vec4(dot((" + s[0] + ").xyz, (" + s[1] + ").xyz))";
    else if (base == "dp4") e = "vec4(dot(" + s[0] + ", " + s[1] + "))";
    else if (base == "cnd") {
        // Before ps_1_4 the w of the first source decides for all four components together.
        // Otherwise each component decides for itself: the comparison becomes a vector of zeros
        // and ones, and mix picks the second source where it is 1.
        if (v_.pixel && v_.minor < 4) e = "((" + s[0] + ").w > 0.5 ? " + s[1] + " : " + s[2] + ")";
        else e = "mix(" + s[2] + ", " + s[1] + ", vec4(greaterThan(" + s[0] + ", vec4(0.5))))";
    } else if (base == "cmp") e = "mix(" + s[2] + ", " + s[1] + ", vec4(greaterThanEqual(" + s[0] + ", vec4(0.0))))";
    else if (base == "min") e = "min(" + s[0] + ", " + s[1] + ")";
    else if (base == "max") e = "max(" + s[0] + ", " + s[1] + ")";
    else if (base == "abs") e = "abs(" + s[0] + ")";
    else if (base == "rcp") e = "vec4(1.0 / " + scalar(0) + ")";
    else if (base == "rsq") e = "vec4(inversesqrt(abs(" + scalar(0) + ")))";
    else if (base == "slt") e = "vec4(lessThan(" + s[0] + ", " + s[1] + "))";
    else if (base == "sge") e = "vec4(greaterThanEqual(" + s[0] + ", " + s[1] + "))";
    else if (base == "exp") e = "vec4(exp2(" + scalar(0) + "))";
    else if (base == "expp") {
        std::string x = scalar(0);
        // For an input of 2.5 this gives 4, 0.5, about 5.657 and 1: the power of the whole part,
        // the fraction, the full power and a constant.
        e = "vec4(exp2(floor(" + x + ")), fract(" + x + "), exp2(" + x + "), 1.0)";
    } else if (base == "log" || base == "logp") e = "vec4(log2(abs(" + scalar(0) + ")))";
    else if (base == "lit") {
        std::string x = "(" + s[0] + ")";
        // The test on x and y keeps pow from being used with a negative base, for which GLSL
        // leaves the result undefined. A source with x 0.5, y 0.5 and w 2 gives (1, 0.5, 0.25, 1).
        e = "vec4(1.0, max(" + x + ".x, 0.0), (" + x + ".x > 0.0 && " + x + ".y > 0.0) ? pow(" + x + ".y, clamp(" + x +
            ".w, -128.0, 128.0)) : 0.0, 1.0)";
    } else if (base == "dst") e = "vec4(1.0, (" + s[0] + ").y * (" + s[1] + ").y, (" + s[0] + ").z, (" + s[1] + ").w)";
    else if (base == "frc") e = "fract(" + s[0] + ")";
    else {
        // Matrix products: one dot product with each of the following constants.
        int rows = base == "m4x4" || base == "m3x4" ? 4 : base == "m3x2" ? 2 : 3;
        // The first digit of the name is the number of components in each dot product and the
        // second is the number of rows: m4x3 makes three four-component products, m3x2 two
        // three-component ones.
        bool four = base[1] == '4';
        std::vector<std::string> parts;
        for (int r = 0; r < rows; ++r) {
            // The second source names the first row and the others follow it: m4x4 with c4 reads
            // c4 to c7. operand() checked only the first, so the last constant is checked again
            // here as the index moves on.
            Operand m = src[1];
            m.index += r;
            if (!m.relative && m.file == "c" && m.index >= int(v_.pixel ? 8 : vs_const_count)) return (void)error("matrix past the last constant");
            std::string row = read(m);
            parts.push_back(four ? "dot(" + s[0] + ", " + row + ")" : "dot((" + s[0] + ").xyz, (" + row + ").xyz)");
        }
        while (parts.size() < 4) parts.push_back("0.0");
        e = "vec4(" + parts[0] + ", " + parts[1] + ", " + parts[2] + ", " + parts[3] + ")";
        // Without a mask only the rows computed are written, so the zeros that fill up the vec4 do
        // not overwrite the other components: after m4x3 r0, v0, c0 the w of r0 is as before.
        if (d.mask.empty()) d.mask = rows == 4 ? "" : rows == 3 ? "xyz" : "xy";
    }
    emit_write(d, e, scale, sat, base == "mova");
}

// Splits a trimmed, non-empty line into an instruction name and its operands. A leading plus sign
// marks the second half of a co-issued pair, which is allowed in pixel programs only.
void Translator::line(int n, const std::string& text)
{
    line_ = n;
    std::string t = text;
    bool coissue = false;
    if (t[0] == '+') coissue = true, t = trim(t.substr(1));
    size_t sp = t.find_first_of(" \t");
    std::string op = t.substr(0, sp);
    std::vector<std::string> args;
    if (sp != std::string::npos) {
        std::string rest = t.substr(sp + 1);
        std::string cur;
        // Only commas outside brackets separate operands.
        int depth = 0;
        for (char c : rest) {
            if (c == '[') ++depth;
            if (c == ']') --depth;
            if (c == ',' && depth == 0) args.push_back(trim(cur)), cur.clear();
            else cur += c;
        }
        // An operand left empty after a comma is kept, so "mov r0," has two operands and the
        // second is reported as missing. Blanks alone after the name give no operands.
        if (!trim(cur).empty() || !args.empty()) args.push_back(trim(cur));
    }
    std::string lop = lower(op);
    if (lop.compare(0, 4, "dcl_") == 0) return declaration(lop, args);
    if (coissue && !v_.pixel) return (void)error("co-issue in a vertex program");
    instruction(op, args, coissue);
}

// Puts the whole function together. The writes of the last instruction are still queued and must
// go into the body before it is copied.
std::string Translator::finish()
{
    for (const auto& w : pending_) body_ << w;
    pending_.clear();
    std::ostringstream o;
    if (v_.pixel) {
        // Only stages that the program samples get a uniform. The set keeps each stage once,
        // however often it is sampled, so none is declared twice.
        for (int s : samplers_) o << "uniform sampler2D u_t" << s << ";\n";
        // Six registers of each kind cover the largest range operand() allows, that of ps_1_4.
        // They are zeroed because GLSL locals start undefined and a program may read one it has
        // not written.
        o << "vec4 pixel_main()\n{\n  vec4 r[6];\n  vec4 t[6];\n";
        o << "  for (int i = 0; i < 6; ++i) { r[i] = vec4(0.0); t[i] = vec4(0.0); }\n";
        o << body_.str();
        // The colour of a pixel program is what it leaves in r0, limited to 0..1.
        o << "  return clamp(r[0], 0.0, 1.0);\n}\n";
    } else {
        // Outputs start with fixed values, so one the program leaves alone is still defined:
        // opaque white diffuse, black specular, fog factor 1 and position at the origin with w 1.
        o << "vec4 vertex_main()\n{\n  vec4 r[12];\n  for (int i = 0; i < 12; ++i) r[i] = vec4(0.0);\n  int a0 = 0;\n"
             "  vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);\n  vec4 oFog = vec4(1.0);\n  vec4 oPts = vec4(1.0);\n"
             "  vec4 oD[2];\n  oD[0] = vec4(1.0);\n  oD[1] = vec4(0.0);\n  vec4 oT[8];\n"
             "  for (int i = 0; i < 8; ++i) oT[i] = vec4(0.0, 0.0, 0.0, 1.0);\n";
        o << body_.str();
        o << "  v_diffuse = clamp(oD[0], 0.0, 1.0);\n  v_specular = clamp(oD[1], 0.0, 1.0);\n";
        // Only the texture coordinates that the program writes are passed on, even in part;
        // components left out by the mask keep the starting values 0, 0, 0, 1.
        for (int i = 0; i < 8; ++i)
            if (outputs_.count("oT" + std::to_string(i))) o << "  v_tex[" << i << "] = oT[" << i << "];\n";
        if (outputs_.count("oFog")) o << "  v_fog = oFog.x;\n";
        o << "  return oPos;\n}\n";
    }
    return o.str();
}

}  // namespace

// Sets the count instead of adding to it: after a call with 2 the next two assemblies fail and the
// third runs normally, while 0 cancels failures still due.
void assemble_shader_fail_next(uint32_t count) { forced_failures = count; }

// Assembles a whole program. out is written only on success, so a failed call leaves the caller's
// shader as it was. Both pointers may be null, and without out the call only tests whether the
// source assembles.
Result assemble_shader(const std::string& source, CompiledShader* out, std::string* errors)
{
    if (errors) errors->clear();
    if (forced_failures > 0) {
        --forced_failures;
        if (errors) *errors = "assembly failure forced by a test";
        return err_invalid_call;
    }
    auto lines = lines_of(source);
    Version v;
    // Blank and comment lines are already gone, so the version must be the first word of the first
    // line left.
    if (lines.empty() || !parse_version(lines[0].second.substr(0, lines[0].second.find_first_of(" \t")), v)) {
        if (errors) *errors = "line 1: the program does not start with a supported version (vs_1_1, vs_2_0, ps_1_1 - ps_1_4)";
        return err_invalid_call;
    }
    Translator t(v);
    std::string glsl;
    {
        // Text after the version on the same line is translated as an instruction, under that
        // line's number.
        std::string first = trim(lines[0].second.substr(lines[0].second.find_first_of(" \t") == std::string::npos
                                                            ? lines[0].second.size()
                                                            : lines[0].second.find_first_of(" \t")));
        if (!first.empty()) t.line(lines[0].first, first);
        for (size_t i = 1; i < lines.size(); ++i) t.line(lines[i].first, lines[i].second);
        glsl = t.finish();
    }
    // Errors do not stop the loop above, so the translation has to be judged here before its text
    // is used.
    if (!t.failure().empty()) {
        if (errors) *errors = t.failure();
        return err_invalid_call;
    }
    CompiledShader s;
    s.pixel = v.pixel;
    s.constants.pixel = v.pixel;
    s.text.glsl = glsl;
    s.text.description = std::string(v.pixel ? "ps" : "vs") + "_" + std::to_string(v.major) + "_" + std::to_string(v.minor) + " assembly";
    if (!check_program_text(s.text, v.pixel, errors)) return err_invalid_call;
    if (out) *out = std::move(s);
    return ok;
}

}  // namespace gpu
