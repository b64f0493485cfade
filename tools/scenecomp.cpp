// scenecomp: compiles a readable scene source into a region scene file
// ("%s.3DC"): a group with its points, its children (".3D" models or nested
// groups) and its static object records, written through the game's own
// scene writer and record-image codec.
//
//   scenecomp -o FILE SOURCE
//
// The file is written to a new file and renamed into place. Errors are
// reported as "file:line: message" with exit code 1.
//
// Source syntax ('#' starts a comment; words are separated by blanks; a word
// with blanks is written in double quotes; "" is an empty text). The source
// is the body of the top group:
//
//   name TEXT                 the name stored in the file (default "")
//   radius R                  the group's bounding radius (default 0)
//   flags N                   the group's flag word (default 0)
//   value18 X Y Z             the group's two vectors (default 0 0 0)
//   value46 X Y Z
//   point X Y Z               one point (any number)
//   child NAME                a model child: NAME contains ".3D"
//   child NAME { BODY }       a nested group of that name (no ".3D"), same body
//   record {                  one static object record
//       flags N               flag word (default 0x80000000: a header, its
//                             child index is replaced by the child)
//       position X Y Z        position and drawing position
//       radius R              (default 0)
//       child N               the model-group field: a child index
//       site N                the definition field: a site number
//       presence N            (default 0x80: in the world)
//       state N               (default 0xFF)
//       length N              record bytes in the file (default 195)
//   }
//
// Children are numbered 0, 1, ... in the order they are given.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tools/tool_io.h"
#include "tools/tool_tokens.h"
#include "vxflight/scripts/scene_file.h"

namespace {

std::string& error_text = tool_error_text;


class Parser : TokenCursor {
public:
    using TokenCursor::TokenCursor;

    bool parse(std::string& name, scene_group_source& top) { return body(top, &name, false); }

private:
    bool closing() const { return at("}"); }
    bool opening() const { return at("{"); }

    bool vec(vec3d& v) { return real(v.x) && real(v.y) && real(v.z); }

    bool real_f(float& out)
    {
        double d = 0;
        if (!real(d))
            return false;
        out = float(d);
        return true;
    }

    // Header records must name one of their group's children; the game
    // refuses a file whose records do not.
    static bool check(const scene_group_source& g, const std::vector<Token>& at)
    {
        for (size_t i = 0; i < g.records.size(); ++i) {
            const scene_record_source& r = g.records[i];
            if ((r.header.flags & OBJFLAG_HEADER) && (r.child < 0 || size_t(r.child) >= g.children.size()))
                return tool_fail(at[i], "the record names child " + std::to_string(r.child) + " of " +
                                       std::to_string(g.children.size()));
        }
        return true;
    }

    // A group body up to the end of the source (top) or its closing '}'.
    bool body(scene_group_source& g, std::string* name, bool nested)
    {
        std::vector<Token> record_at;
        for (;;) {
            if (nested && closing()) {
                ++pos_;
                return check(g, record_at);
            }
            if (!more())
                return nested ? tool_fail(last(), "a nested group has no closing '}'") : check(g, record_at);
            const Token& t = next();
            const std::string& k = t.text;
            long long v = 0;
            if (t.quoted) {
                return tool_fail(t, "expected a keyword, found \"" + k + "\"");
            } else if (k == "name" && name) {
                if (!word(*name))
                    return false;
            } else if (k == "radius") {
                if (!real_f(g.radius))
                    return false;
            } else if (k == "flags") {
                if (!number(v, -32768, 0xFFFF))
                    return false;
                g.flags = int16_t(v);
            } else if (k == "value18") {
                if (!vec(g.value_18))
                    return false;
            } else if (k == "value46") {
                if (!vec(g.value_46))
                    return false;
            } else if (k == "point") {
                vec3d p;
                if (!vec(p))
                    return false;
                g.points.push_back(p);
            } else if (k == "child") {
                scene_child_source c;
                if (!word(c.name))
                    return false;
                if (opening()) {
                    ++pos_;
                    if (scene_child_is_model(c.name.c_str()))
                        return tool_fail(t, "child '" + c.name + "' names a model (\".3D\") and cannot hold a group");
                    c.nested = std::make_unique<scene_group_source>();
                    if (!body(*c.nested, nullptr, true))
                        return false;
                } else if (!scene_child_is_model(c.name.c_str())) {
                    return tool_fail(t, "child '" + c.name + "' is no model (\".3D\"): give its group in { }");
                }
                g.children.push_back(std::move(c));
            } else if (k == "record") {
                if (!opening())
                    return tool_fail(t, "expected '{' after 'record'");
                ++pos_;
                scene_record_source r;
                r.header.flags = OBJFLAG_HEADER;
                r.header.presence = PRESENCE_IN_WORLD;
                r.header.value_118 = 0xFF;
                if (!record(r))
                    return false;
                g.records.push_back(r);
                record_at.push_back(t);
            } else {
                return tool_fail(t, "unknown word '" + k + "'");
            }
        }
    }

    bool record(scene_record_source& r)
    {
        for (;;) {
            if (closing()) {
                ++pos_;
                return true;
            }
            if (!more())
                return tool_fail(last(), "a record has no closing '}'");
            const Token& t = next();
            const std::string& k = t.text;
            long long v = 0;
            if (k == "flags") {
                if (!number(v, 0, 0xFFFFFFFFLL))
                    return false;
                r.header.flags = uint32_t(v);
            } else if (k == "position") {
                if (!vec(r.header.position))
                    return false;
                r.header.orientation.position = r.header.position;
            } else if (k == "radius") {
                if (!real_f(r.header.radius))
                    return false;
            } else if (k == "child") {
                if (!number(v, INT32_MIN, INT32_MAX))
                    return false;
                r.child = int32_t(v);
            } else if (k == "site") {
                if (!number(v, 0, 0xFFFF))
                    return false;
                r.header.def_index = uint16_t(v);
            } else if (k == "presence") {
                if (!number(v, 0, 255))
                    return false;
                r.header.presence = uint8_t(v);
            } else if (k == "state") {
                if (!number(v, 0, 255))
                    return false;
                r.header.value_118 = uint8_t(v);
            } else if (k == "length") {
                if (!number(v, (long long)SCENE_RECORD_MIN_BYTES, 0x7FFF))
                    return false;
                r.length = size_t(v);
            } else {
                return tool_fail(t, "unknown record word '" + k + "'");
            }
        }
    }

};

}  // namespace

int main(int argc, char** argv)
{
    std::string out, source;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-o" && i + 1 < argc)
            out = argv[++i];
        else
            source = a;
    }
    if (out.empty() || source.empty()) {
        std::fprintf(stderr, "usage: scenecomp -o FILE SOURCE\n");
        return 2;
    }
    std::vector<Token> tokens;
    if (!tool_tokenize(source, tokens, &error_text)) {
        std::fprintf(stderr, "%s\n", error_text.c_str());
        return 1;
    }
    std::string name;
    scene_group_source top;
    if (!Parser(std::move(tokens)).parse(name, top) ||
        !tool_write_file(out, scene_file_image(name, top), &error_text)) {
        std::fprintf(stderr, "%s\n", error_text.c_str());
        return 1;
    }
    return 0;
}
