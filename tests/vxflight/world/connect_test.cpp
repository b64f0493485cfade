// The region graph reader: the demo file, interned texts, entrance sites,
// site order, the null-space check and damaged files.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/testenv.h"
#include "vxflight/scripts/scene_file.h"
#include "vxflight/world/bytes.h"
#include "vxflight/world/connect.h"
#include "vxflight/world/region.h"

namespace {

// A small writer of region graph images.
struct GraphImage {
    // Tests also write through this member directly, for the leading region count, which no helper
    // writes, and for fields that text() or region() could not get wrong by themselves, such as a
    // negative length.
    ByteWriter w;

    // A text is a signed 16-bit length, the characters, then one zero byte that the length does
    // not count. "SOLZ" takes 7 bytes: 2 for the length 4, 4 letters and the zero.
    void text(const std::string& s)
    {
        w.write<int16_t>(int16_t(s.size()));
        w.write_bytes(s.data(), s.size());
        w.write<uint8_t>(0);
    }
    // Key and the four other names; kind and flag.
    void region(const std::string& key, uint8_t kind = 0, int parent = -1)
    {
        text(key);
        text(key + " display");
        text("third");
        text("fourth");
        text("quadrant");
        w.write<uint8_t>(kind);
        w.write<uint8_t>(0);
        // The parent and the three texts after it exist in the file only for a nonzero kind. With
        // the default kind 0 they must be left out, or every later field would be read from the
        // wrong offset.
        if (kind != 0) {
            // Parent is an index into the region table. The default of -1 would become 65535 here,
            // so a caller that passes a nonzero kind also has to pass a parent.
            w.write<uint16_t>(uint16_t(parent));
            text("e1");
            text("e2");
            text("palette");
        }
    }
    // Goes straight after region(), and a well-formed image then has exactly count site() calls.
    // Nothing here checks that, which lets the damaged cases announce more sites than they write.
    void sites(uint16_t first, uint16_t count)
    {
        w.write<uint16_t>(first);
        w.write<uint16_t>(count);
    }
    // A site up to its names; type-specific data follows with planet/field.
    void site(uint16_t id, uint16_t type, std::vector<uint16_t> links, const std::string& name = "site")
    {
        w.write<uint16_t>(id);
        w.write<uint16_t>(type);
        w.write<uint16_t>(7);
        // The x coordinate repeats the id, so a test can tell that a position ended up with its
        // own site: site 51 must read back x = 51.0.
        w.write<double>(1.0 * id);
        w.write<double>(2.0);
        w.write<double>(3.0);
        w.write<uint16_t>(uint16_t(links.size()));
        for (uint16_t l : links)
            w.write<uint16_t>(l);
        text(name);
        text(name + " label");
    }
    // Follows a site() whose type carries planet data, type 2 in this file's images. The numbers
    // all differ, so two swapped fields would show: they read back in order as value_70, value_20,
    // value_74, inner_band, outer_band and value_68.
    void planet()
    {
        w.write<int32_t>(1440);
        w.write<int32_t>(720);
        w.write<uint8_t>(9);
        w.write<uint16_t>(10);
        w.write<uint16_t>(20);
        w.write<uint16_t>(30);
        text("planet text");
    }
    // The shorter block that follows a field site, type 10 in three_regions(). It has no text and
    // no second 32-bit number, so the reader has to choose the layout by the site type.
    void field()
    {
        w.write<int32_t>(8);
        w.write<uint16_t>(20);
        w.write<uint16_t>(100);
        w.write<uint16_t>(0);
    }
    const std::vector<uint8_t>& bytes() const { return w.bytes(); }
};

// nulspace, a system with sites in reverse id order (a type-2 entrance to
// region 2 and a gate back to nulspace, and a field), and a surface region
// whose own kind byte is 0.
GraphImage three_regions()
{
    GraphImage g;
    // Must equal the number of region() calls below. The order of those calls also fixes the
    // indices that links use: nulspace 0, SOLZ 1, MOON 2.
    g.w.write<uint16_t>(3);
    g.region("nulspace");
    g.sites(1, 0);
    g.region("SOLZ");
    // Three sites from id 50 cover 50 to 52. They are written as 52, 51, 50, so a reader that
    // stored them in file order would fail the id checks.
    g.sites(50, 3);
    g.site(52, 10, {}, "belt");
    g.field();
    g.site(51, 4, {0}, "jump");
    // The site name repeats the key of region 2 on purpose: the interning test compares the two
    // pointers.
    g.site(50, 2, {2}, "MOON");
    g.planet();
    g.region("MOON");
    g.sites(60, 0);
    return g;
}

// connect_parse fills globals (region_table, region_count, nulspace_index) rather than returning a
// graph, so the tests share that state and each one has to end by releasing it.
class ConnectTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test body early, so no graph is carried into the next
    // test.
    void TearDown() override { connect_free(); }

    // Returns the reader's code, 0 for a loaded graph and 1 for a rejected one. When why is given
    // it is overwritten either way, so it never keeps a message from an earlier call.
    int parse(const std::vector<uint8_t>& b, std::string* why = nullptr)
    {
        std::string e;
        const int rc = connect_parse(b.data(), b.size(), &e);
        if (why)
            *why = e;
        return rc;
    }
};

TEST_F(ConnectTest, ReadsRegionsAndSitesAtTheirIds)
{
    GraphImage g = three_regions();
    ASSERT_EQ(parse(g.bytes()), 0);
    ASSERT_EQ(region_count, 3);
    EXPECT_EQ(nulspace_index, 0);
    region& sol = region_table[1];
    EXPECT_STREQ(sol.key, "SOLZ");
    EXPECT_EQ(sol.index, 1);
    EXPECT_EQ(sol.first_site_id, 50);
    ASSERT_EQ(sol.site_count, 3);
    // Each site lands at element id - first id, whatever the file order.
    EXPECT_EQ(sol.sites[0].id, 50);
    EXPECT_EQ(sol.sites[0].type, 2);
    EXPECT_EQ(sol.sites[0].value_70, 1440);
    EXPECT_EQ(sol.sites[0].value_20, 720);
    EXPECT_EQ(sol.sites[0].value_74, 9);
    EXPECT_EQ(sol.sites[0].inner_band, 10);
    EXPECT_EQ(sol.sites[0].outer_band, 20);
    EXPECT_EQ(sol.sites[0].value_68, 30);
    EXPECT_STREQ(sol.sites[0].text_24, "planet text");
    EXPECT_EQ(sol.sites[1].type, 4);
    ASSERT_EQ(sol.sites[1].link_count, 1);
    // Links are indices in the file but pointers after loading: the stored 0 has become the
    // address of element 0.
    EXPECT_EQ(sol.sites[1].links[0], &region_table[0]);
    EXPECT_DOUBLE_EQ(sol.sites[1].position.x, 51.0);
    EXPECT_EQ(sol.sites[1].value_58, 7);
    EXPECT_EQ(sol.sites[2].type, 10);
    EXPECT_EQ(sol.sites[2].outer_band, 100);
    EXPECT_EQ(sol.sites[2].object, nullptr);
}

TEST_F(ConnectTest, EntranceSiteMakesItsRegionASurface)
{
    GraphImage g = three_regions();
    ASSERT_EQ(parse(g.bytes()), 0);
    region& moon = region_table[2];
    // Kind 0 in the file; the type-2 site leading to it gives kind 5.
    EXPECT_EQ(moon.kind, 5);
    EXPECT_EQ(moon.entrance, &region_table[1].sites[0]);
    EXPECT_TRUE(region_is_surface(&moon));
    // Holding the entrance does not make SOLZ a surface; only the region the site leads to changes
    // kind.
    EXPECT_FALSE(region_is_surface(&region_table[1]));
}

TEST_F(ConnectTest, EqualTextsShareOneCopy)
{
    GraphImage g = three_regions();
    ASSERT_EQ(parse(g.bytes()), 0);
    // "third" is the third name of every region.
    EXPECT_EQ(region_table[0].third, region_table[1].third);
    EXPECT_EQ(region_table[1].third, region_table[2].third);
    EXPECT_EQ(region_table[1].sites[0].name, region_table[2].key);   // "MOON"
    EXPECT_EQ(connect_intern("quadrant"), region_table[0].quadrant);
    // Taken after "quadrant" is already interned, so the lookup below must find the existing entry
    // and leave the count as it is.
    const int before = connect_intern_count();
    // A separate buffer has an address of its own, so a match can only come from comparing the
    // characters, not from the compiler merging equal literals.
    char copy[16];
    std::strcpy(copy, "quadrant");
    EXPECT_EQ(connect_intern(copy), region_table[2].quadrant);
    EXPECT_EQ(connect_intern_count(), before);
}

TEST_F(ConnectTest, NullSpaceInAnyCaseIsRequired)
{
    GraphImage ok;
    ok.w.write<uint16_t>(1);
    ok.region("NulSpace");
    ok.sites(1, 0);
    EXPECT_EQ(parse(ok.bytes()), 0);
    EXPECT_EQ(nulspace_index, 0);

    GraphImage none;
    none.w.write<uint16_t>(1);
    none.region("SOLZ");
    none.sites(1, 0);
    std::string why;
    EXPECT_EQ(parse(none.bytes(), &why), 1);
    EXPECT_EQ(why, "NULLSPACE region not found");
    // The first image loaded successfully, so these checks also show that a failed parse does not
    // leave the previous graph in place: the table is null, the count 0 and the null-space index
    // -1.
    EXPECT_EQ(region_table, nullptr);
    EXPECT_EQ(region_count, 0);
    EXPECT_EQ(nulspace_index, -1);
}

TEST_F(ConnectTest, DamagedFilesAreRejectedWithTheirFault)
{
    struct Case {
        const char* name;
        // Held by value, since each image is built in a block that ends before the cases are run.
        GraphImage image;
        const char* expect;   // part of the message
    };
    std::vector<Case> cases;
    {
        GraphImage g;   // a site id above first id + count - 1
        g.w.write<uint16_t>(1);
        g.region("nulspace");
        g.sites(10, 2);
        g.site(10, 8, {});
        // First id 10 and count 2 allow 10 + 2 - 1 = 11 at most, so 12 is the first id past the
        // end.
        g.site(12, 8, {});
        cases.push_back({"site id too high", g, "site id 12 outside 10..11"});
    }
    {
        GraphImage g;   // a site id below the first id
        g.w.write<uint16_t>(1);
        g.region("nulspace");
        g.sites(10, 1);
        // The element would be 9 - 10 = -1, so the lower bound needs its own check.
        g.site(9, 8, {});
        cases.push_back({"site id too low", g, "site id 9 outside 10..10"});
    }
    {
        GraphImage g;   // the same id twice
        g.w.write<uint16_t>(1);
        g.region("nulspace");
        g.sites(10, 2);
        g.site(10, 8, {});
        // Both sites map to element 0, which would leave element 1 without a site although the
        // count of 2 is met.
        g.site(10, 8, {});
        cases.push_back({"site id twice", g, "given twice"});
    }
    {
        GraphImage g;   // a link to a region outside the table
        g.w.write<uint16_t>(1);
        g.region("nulspace");
        g.sites(1, 1);
        // With one region the only valid index is 0, so 1 tests the exact edge of the table.
        g.site(1, 4, {1});
        cases.push_back({"link outside", g, "linked region 1 outside the table of 1"});
    }
    {
        GraphImage g;   // a parent outside the table
        g.w.write<uint16_t>(2);
        g.region("nulspace");
        g.sites(1, 0);
        // A nonzero kind is needed here, because only then is the parent index written at all.
        g.region("MOON", 7, 5);
        g.sites(1, 0);
        cases.push_back({"parent outside", g, "parent region 5 outside"});
    }
    {
        GraphImage g;   // a text of 256 characters
        g.w.write<uint16_t>(1);
        g.text(std::string(256, 'A'));
        // The zeros leave data after the text, so the rejection has to come from its length and
        // not from the image running out.
        g.w.write_zeros(40);
        cases.push_back({"long text", g, "256 characters"});
    }
    {
        GraphImage g;   // a negative text length
        g.w.write<uint16_t>(1);
        // Written by hand, since text() takes its length from a real string and cannot produce a
        // negative one.
        g.w.write<int16_t>(-3);
        g.w.write_zeros(40);
        cases.push_back({"negative length", g, "-3 characters"});
    }
    {
        GraphImage g;   // more regions than the bytes could hold
        // The count is far above what the bytes of one region can supply, and the expected message
        // is about the count itself rather than about a later read that ran out.
        g.w.write<uint16_t>(60000);
        g.region("nulspace");
        g.sites(1, 0);
        cases.push_back({"region count", g, "do not fit"});
    }
    {
        GraphImage g;   // more sites than the bytes could hold
        g.w.write<uint16_t>(1);
        g.region("nulspace");
        g.sites(1, 5000);
        cases.push_back({"site count", g, "do not fit"});
    }
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(parse(c.image.bytes(), &why), 1) << c.name;
        EXPECT_NE(why.find(c.expect), std::string::npos) << c.name << ": " << why;
        // The message names the file even though the data came from memory.
        EXPECT_NE(why.find("connect.dat"), std::string::npos) << c.name;
        EXPECT_EQ(region_table, nullptr) << c.name;
    }
}

TEST_F(ConnectTest, EveryTruncationOfAGoodFileFailsCleanly)
{
    GraphImage g = three_regions();
    const std::vector<uint8_t>& full = g.bytes();
    // Covers each cut from 0 to size - 1 bytes. At 0 the vector is empty and its data() may be
    // null, so the reader must look at the size before it reads.
    for (size_t n = 0; n < full.size(); ++n) {
        // A copy of exactly n bytes, so that the sanitizers see any read past it.
        std::vector<uint8_t> part(full.begin(), full.begin() + std::ptrdiff_t(n));
        std::string why;
        EXPECT_EQ(connect_parse(part.data(), part.size(), &why), 1) << n;
        // Which message appears depends on the cut: a field may be broken off, or a count may be
        // whole while too few bytes follow it.
        EXPECT_TRUE(why.find("ends inside") != std::string::npos || why.find("do not fit") != std::string::npos)
            << n << ": " << why;
    }
    // Shows that the failures came from the missing bytes alone, and that the reader still loads a
    // good image after a long run of rejected ones.
    EXPECT_EQ(parse(full), 0);
}

TEST_F(ConnectTest, DemoGraphHasTheStartRegionGatesAndSurface)
{
    testenv::TempDir dir;
    const std::string out = dir / "connect.dat";
    const testenv::ProcessResult r = testenv::run_process(
        {testenv::tools_dir() + "/regcomp", "-o", out, testenv::source_dir() + "/content/src/regions/universe.reg"},
        dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string bytes;
    ASSERT_TRUE(testenv::read_file(out, bytes));
    // A null error string is accepted; the caller then gets only the return code.
    ASSERT_EQ(connect_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr), 0);

    region* nul = &region_table[nulspace_index];
    EXPECT_STREQ(nul->key, "nulspace");
    int systems = 0;
    for (int i = 0; i < region_count; ++i) {
        const std::string key = region_table[i].key;
        // Counts a region as a system when its key ends in Z and it is not a surface. The empty
        // test comes first because back() on an empty string is undefined.
        if (!key.empty() && key.back() == 'Z' && !region_is_surface(&region_table[i]))
            ++systems;
    }
    EXPECT_GE(systems, 3);
    region* earthz = nullptr;
    for (int i = 0; i < region_count; ++i)
        if (std::string(region_table[i].key) == "EARTHZ")
            earthz = &region_table[i];
    ASSERT_NE(earthz, nullptr);
    bool gate = false, headquarters = false;
    region* surface = nullptr;
    for (int s = 0; s < earthz->site_count; ++s) {
        const region_site& site = earthz->sites[s];
        // A gate is counted only if it leads to another non-surface region. The link count is
        // tested before links[0] is read.
        if (site.type == 4 && site.link_count == 1 && !region_is_surface(site.links[0]))
            gate = true;
        if (site.type == 8)
            headquarters = true;
        if (site.type == 1)
            surface = site.links[0];
    }
    EXPECT_TRUE(gate);
    EXPECT_TRUE(headquarters);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->kind, 7);
    EXPECT_EQ(surface->parent, earthz);
    // Some system has a wormhole (type 6).
    bool wormhole = false;
    for (int i = 0; i < region_count; ++i)
        for (int s = 0; s < region_table[i].site_count; ++s)
            wormhole |= region_table[i].sites[s].type == 6;
    EXPECT_TRUE(wormhole);
}

}  // namespace

namespace {

struct RegcompResult {
    // Stays -1 when the source could not be written and the tool never ran, which differs from
    // both codes the tests expect, 0 and 1.
    int exit_code = -1;
    std::string err;
    std::string bytes;
};

// Compiles one source text in a directory of its own and returns everything as copies, so the
// result does not depend on the directory after the function returns.
RegcompResult regcomp_run(const std::string& source)
{
    testenv::TempDir dir;
    RegcompResult out;
    if (!testenv::write_file(dir / "src.reg", source))
        return out;
    const testenv::ProcessResult r =
        testenv::run_process({testenv::tools_dir() + "/regcomp", "-o", dir / "connect.dat", dir / "src.reg"}, dir.path());
    out.exit_code = r.exit_code;
    out.err = r.err;
    // For a refused source the tests expect bytes to stay empty, so a missing output file is a
    // normal outcome here.
    testenv::read_file(dir / "connect.dat", out.bytes);
    return out;
}

// Put in front of the other regions because a graph without this region is refused. It also takes
// index 0, which is why the tests below find SOLZ at region_table[1].
const char* kNul = "region nulspace { names N N N N }\n";

// The field at 70 written as a real is the site's float value (its object's
// radius / 1,000,000); a whole number stays a whole number.
TEST_F(ConnectTest, RegcompWritesARealSiteValueAsItsFloat)
{
    // The three sites cover the ways to write the number: 6.4 is real by its point, 5e-1 by its
    // exponent alone, and 0x10 is a whole number in hex, read back as 16. Site 1 also links to
    // MOON before that region is defined.
    const RegcompResult r = regcomp_run(std::string(kNul) +
                                        "region SOLZ { names S S S S first_site 1\n"
                                        "  site 1 1 { links MOON names p p planet 6.4 1440 0 0 0 0 t }\n"
                                        "  site 2 10 { names b b field 5e-1 20 100 8 }\n"
                                        "  site 3 12 { names c c field 0x10 1 2 3 }\n"
                                        "}\n"
                                        "region MOON { names M M M M kind 7 parent SOLZ surface a b p }\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(connect_parse(reinterpret_cast<const uint8_t*>(r.bytes.data()), r.bytes.size(), nullptr), 0);
    const region& sol = region_table[1];
    EXPECT_FLOAT_EQ(site_float_value(&sol.sites[0]), 6.4f);
    EXPECT_EQ(sol.sites[0].value_20, 1440);
    EXPECT_FLOAT_EQ(site_float_value(&sol.sites[1]), 0.5f);
    EXPECT_EQ(sol.sites[1].value_68, 8);
    EXPECT_EQ(sol.sites[2].value_70, 16);
}

TEST_F(ConnectTest, RegcompWritesWhatTheReaderReads)
{
    // The source gives site 21 before site 20 and names the parent as "solz" in lower case, so it
    // also tests placing by id and matching keys without regard to case.
    const RegcompResult r = regcomp_run(std::string(kNul) +
                                        "region SOLZ { names \"SOL SYSTEM\" sky \"\" Q first_site 20\n"
                                        "  site 21 12 { value 3 position 1 -2 3.5 names belt \"THE BELT\" field 6 7 8 9 }\n"
                                        "  site 20 3 { links MOON names moon luna planet -5 6 7 8 9 10 txt }\n"
                                        "}\n"
                                        "region MOON { names M M M M kind 2 parent solz surface a b pal }\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(connect_parse(reinterpret_cast<const uint8_t*>(r.bytes.data()), r.bytes.size(), nullptr), 0);
    ASSERT_EQ(region_count, 3);
    const region& sol = region_table[1];
    EXPECT_STREQ(sol.display, "SOL SYSTEM");
    EXPECT_STREQ(sol.fourth, "");
    ASSERT_EQ(sol.site_count, 2);
    // Element 21 - 20 = 1, although this site comes first in the source.
    const region_site& belt = sol.sites[1];
    EXPECT_EQ(belt.id, 21);
    EXPECT_EQ(belt.value_58, 3);
    EXPECT_DOUBLE_EQ(belt.position.z, 3.5);
    EXPECT_STREQ(belt.name2, "THE BELT");
    EXPECT_EQ(belt.value_70, 6);
    EXPECT_EQ(belt.inner_band, 7);
    EXPECT_EQ(belt.outer_band, 8);
    EXPECT_EQ(belt.value_68, 9);
    const region_site& moon = sol.sites[0];
    EXPECT_EQ(moon.value_70, -5);
    EXPECT_EQ(moon.value_20, 6);
    EXPECT_EQ(moon.value_74, 7);
    EXPECT_STREQ(moon.text_24, "txt");
    // Type 3 gives kind 6 whatever the file said.
    EXPECT_EQ(region_table[2].kind, 6);
    // The parent written as "solz" has been resolved to the region whose key is SOLZ.
    EXPECT_EQ(region_table[2].parent, &region_table[1]);
    EXPECT_STREQ(region_table[2].palette, "pal");
}

TEST_F(ConnectTest, RegcompRefusesSourcesTheGameWouldReject)
{
    // Each message is a fragment that must appear in the tool's error output, so the test ties a
    // refusal to its own cause rather than to just any failure. The long text has 256 characters,
    // one above the limit of 255 that its message mentions.
    const struct {
        const char* name;
        std::string source;
        const char* message;
    } cases[] = {
        {"no null space", "region SOLZ { names A B C D }\n", "nulspace"},
        {"unknown link", std::string(kNul) + "region SOLZ { site 1 4 { links NOWHERE names a b } }\n", "NOWHERE"},
        {"site id outside", std::string(kNul) + "region SOLZ { first_site 5 site 7 8 { names a b } }\n", "outside"},
        {"long text", std::string(kNul) + "region SOLZ { names " + std::string(256, 'x') + " B C D }\n", "255"},
        {"planet data missing", std::string(kNul) + "region SOLZ { site 1 1 { names a b } }\n", "planet"},
        {"surface without parent", std::string(kNul) + "region MOON { kind 7 }\n", "parent"},
        {"key twice", std::string(kNul) + "region nulspace { }\n", "twice"},
        {"unknown field", std::string(kNul) + "region SOLZ { colour red }\n", "unknown region field"},
    };
    for (const auto& c : cases) {
        const RegcompResult r = regcomp_run(c.source);
        EXPECT_EQ(r.exit_code, 1) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        // A refused source must leave no output bytes, so a partly written graph cannot be taken
        // for a finished one.
        EXPECT_TRUE(r.bytes.empty()) << c.name;
    }
}

}  // namespace
