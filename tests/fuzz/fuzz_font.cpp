// Fuzz target of the face files in fonts/: the input is the face the game's
// plain font is made from; its cell is measured and a few characters are
// drawn with it, sharp and antialiased, upright and slanted. FreeType itself
// is not instrumented here (as libav is not for the clips).
#include "tests/fuzz/fuzz_targets.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/font/bitmap.h"
#include "host/font/font.h"

namespace {
bool fonts_folder_made()
{
    static const bool made = mkdir((fuzz_work_folder() + "/fonts").c_str(), 0755) == 0 || errno == EEXIST;
    return made;
}
}  // namespace

FUZZ_TARGET(font)
{
    if (!fonts_folder_made() || !fuzz_write_file("fonts/DejaVuSans.ttf", data, size))
        return 0;
    // Heights in pixels per em (negative) and in cell pixels (positive), one
    // by the input's length; the largest glyphs only slow the run.
    static const int heights[] = {-12, 16, -40, 0, 9};
    static HostBitmap* canvas_bitmap = bitmap_create(64, 32, BitmapOrder::TopDown);
    for (int pass = 0; pass < 2; ++pass) {
        font_forget_files();
        FontDescription d;
        d.height = heights[(size + size_t(pass)) % 5];
        d.width = pass ? 7 : 0;
        d.italic = uint8_t(pass);
        d.quality = pass ? FONT_QUALITY_ANTIALIASED : FONT_QUALITY_NONANTIALIASED;
        std::strcpy(d.face_name, "Arial");
        HostFont* font = font_create_from(d);
        if (!font)
            continue;
        FontMetrics m;
        font_metrics(font, m);
        TextExtent extent;
        font_text_extent(font, "Aa \x80\xE9W", -1, extent);
        TextCanvas canvas(canvas_bitmap);
        canvas.SelectFont(font);
        canvas.SetOpaque(pass == 1);
        canvas.DrawText(-3, 2, "AgW\xE9", -1);
        canvas.SelectFont(nullptr);
        font_delete(font);
    }
    font_forget_files();
    return 0;
}
