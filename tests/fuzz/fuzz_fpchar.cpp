// Fuzz target of the first-person character's saved record: the input is the
// record as the world save holds it, loaded into a fresh character of the
// demo-shaped weapon table of the tests; an accepted record must play on,
// save again and load back.
#include "tests/fuzz/fuzz_targets.h"

#include <cstdlib>

#include "engine/math/bytes.h"
#include "tests/vxflight/people/fp_fixture.h"
#include "vxflight/people/dyn_fp.h"

FUZZ_TARGET(fpchar)
{
    static const bool table = (fptest::install_weapon_table(), true);
    (void)table;
    static int16_t stock[FP_ITEM_KINDS];
    for (int16_t& n : stock) n = 0;
    FpCharacter fp;
    fp.Init(stock, 1, 0, nullptr);
    ByteReader in(data, size);
    if (!fp.Load(in)) return 0;
    for (int i = 0; i < 4; ++i) fp.Update(0.05f);
    ByteWriter out;
    fp.Save(out);
    FpCharacter back;
    back.Init(stock, 1, 0, nullptr);
    ByteReader again(out.bytes().data(), out.size());
    if (!back.Load(again)) std::abort();
    return 0;
}
