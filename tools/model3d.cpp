// model3d: writes a .3D model file from its readable text description.
//
//   model3d SOURCE.txt -o OUT.3D
//
// The text form: optional "skinned", "version N", "nohardpoints", then one
// root "node NAME { ... }". Inside a node: "pivot" (12 numbers: three axis
// rows and the translation), "at x y z", the flags "packed", "indexed",
// "corner", "hidden", "keyframed" or "flags N", "bounds" (6 numbers),
// "material { colour A B C opacity F flags N twosided stage K NAME }",
// "v x y z", "n x y z", "ni INDEX", "t u v", "w" (4 bone and weight pairs),
// "f a b c ta tb tc material", "extra" (12 bytes), "box cx cy cz sx sy sz
// material", "bone NAME PARENT vx vy vz", "hp NAME [colour N] { x y z ... }"
// and nested "node" blocks. Positions are in the renderer's axes: nose +Z,
// up +Y, right +X.
#include <cstdio>
#include <string>

#include "engine/models/model_writer.h"
#include "host/win/files.h"

int main(int argc, char** argv)
{
    if (argc != 4 || std::string(argv[2]) != "-o") {
        std::fprintf(stderr, "usage: model3d SOURCE.txt -o OUT.3D\n");
        return 2;
    }
    std::string text;
    FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "model3d: cannot read %s\n", argv[1]);
        return 1;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        text.append(buf, n);
    std::fclose(in);
    ModelSpec model;
    std::string error;
    if (!model_parse_text(text, model, error)) {
        std::fprintf(stderr, "model3d: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::string bytes = model_write(model);
    FILE* out = std::fopen(argv[3], "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "model3d: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
