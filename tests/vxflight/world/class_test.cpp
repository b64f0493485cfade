// Object classes: values read back from the compiler's images, the
// hierarchy searches, the fatal look-ups and damaged files.

#include "vxflight/world/class.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "host/win/crand.h"
#include "platform/resource.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/objcomp_helper.h"
#include "vxflight/world/bytes.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/shell/vxmain.h"

namespace {

class ClassTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The parsers fill global tables, so both are freed after each test to keep one test's
        // classes out of the next. The other fixtures of this kind inherit this.
        object_classes_free();
        objdefs_free();
    }

    // Compiles a source and loads both images.
    void load(const std::string& source)
    {
        // An ASSERT that fails in here leaves only this helper, and the calling test goes on with
        // whatever was loaded.
        ObjImages img = objcomp_run(source);
        ASSERT_EQ(img.exit_code, 0) << img.err;
        std::string err;
        // A successful objdefs_parse returns a definition index, which may be 0 or more, so
        // success is tested with >= 0. objclass_parse returns plain 0 on success.
        ASSERT_GE(objdefs_parse(image_bytes(img.defs), img.defs.size(), &err), 0) << err;
        ASSERT_EQ(objclass_parse(image_bytes(img.classes), img.classes.size(), &err), 0) << err;
        // Needs both tables, since it compares the classes' definition indices with the number of
        // definitions loaded.
        ASSERT_EQ(object_classes_verify(&err), 0) << err;
    }

    object_class* cls(const char* name)
    {
        // Uses the search that returns null. object_class_find would end the process on an unknown
        // name and take the other tests with it.
        object_class* c = object_class_match(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

TEST_F(ClassTest, EveryKindOfValueSurvivesTheCompilerAndTheLoader)
{
    load(R"(
        definition DUMMY.3D { }
        definition SHIP.3D { }
        class SHIP {
            id 700
            def ship.3d
            var 1 int -12
            var 2 list [ struct { class SHIP int 3 } struct { class #1 int 4 } ]
            var 3 enum [ 5 -6 32767 ]
            var 5 long -2000000000
            var 24 text "SIRIUS OUTPOST"
            var 9 text ""
            var 10 list [ ]
        }
        class "" { def 1 }
    )");
    // Checked with ASSERT because the entries are indexed directly below. The table keeps the
    // order of the source.
    ASSERT_EQ(object_class_count, 2);
    object_class* ship = &object_class_table[0];
    EXPECT_STREQ(ship->name, "SHIP");
    EXPECT_EQ(ship->id, 700);
    // DUMMY.3D takes index 0, the index a class without a definition also has, so the first real
    // model is 1. The source writes ship.3d in lower case and still finds SHIP.3D.
    EXPECT_EQ(ship->def_index, 1);
    EXPECT_EQ(object_class_table[1].name, nullptr) << "an empty name is no name";
    EXPECT_EQ(object_class_table[1].id, 2) << "the compiler's default id is the position";

    int order[7], n = 0;
    for (class_var* v = ship->vars; v; v = v->next)
        order[n++] = v->id;
    // Includes the variables with an empty text and an empty list: they exist, although their
    // values hold nothing.
    ASSERT_EQ(n, 7);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[6], 10) << "variables keep the file's order";

    class_value* i = object_class_find_var(ship, 1)->value;
    EXPECT_EQ(i->tag, CLASS_VALUE_INT);
    EXPECT_EQ(i->i16, -12);

    class_value* list = object_class_find_var(ship, 2)->value;
    ASSERT_EQ(list->tag, CLASS_VALUE_LIST);
    ASSERT_EQ(list->count, 2);
    class_value* second = class_list_at(list, 1);
    ASSERT_EQ(second->tag, CLASS_VALUE_STRUCT);
    EXPECT_EQ(class_struct_at(second, 0)->tag, CLASS_VALUE_CLASS);
    // A class reference in the file is a number counted from 1, and the loader turns it into a
    // pointer into the table. The name SHIP and the number #1 lead to the same entry, even from
    // inside that class's own variables.
    EXPECT_EQ(class_struct_at(second, 0)->cls, ship);
    EXPECT_EQ(class_struct_at(second, 1)->i16, 4);
    EXPECT_EQ(class_struct_at(class_list_at(list, 0), 0)->cls, ship);

    class_value* e = object_class_find_var(ship, 3)->value;
    ASSERT_EQ(e->tag, CLASS_VALUE_ENUM);
    ASSERT_EQ(e->count, 3);
    EXPECT_EQ(class_enum_at(e, 0), 5);
    EXPECT_EQ(class_enum_at(e, 1), -6);
    EXPECT_EQ(class_enum_at(e, 2), 32767);

    EXPECT_EQ(object_class_find_var(ship, 5)->value->i32, -2000000000);
    class_value* s = object_class_find_var(ship, 24)->value;
    ASSERT_EQ(s->tag, CLASS_VALUE_STRING);
    // The count is the text's length without its terminating zero: 6 + 1 + 7 = 14.
    EXPECT_EQ(s->count, 14);
    EXPECT_STREQ(s->text, "SIRIUS OUTPOST");
    // An empty text is loaded as a null pointer, not as an empty string, so users of text have to
    // test for null.
    EXPECT_EQ(object_class_find_var(ship, 9)->value->text, nullptr);
    EXPECT_EQ(object_class_find_var(ship, 10)->value->count, 0);
    // A missing variable gives null and does not end the program, unlike an index beyond a list or
    // structure.
    EXPECT_EQ(object_class_find_var(ship, 11), nullptr);
}

// SHIP and CRAFT abstract, FIGHTER concrete under CRAFT, MK2 concrete under
// FIGHTER, DRONE concrete under both CRAFT and SHIP (a diamond).
const char* kLine = R"(
    definition DUMMY.3D { }
    definition FIGHTER.3D { }
    definition MK2.3D { }
    definition DRONE.3D { }
    class SHIP { id 10 }
    class CRAFT { id 11 parent SHIP }
    class FIGHTER { id 12 def FIGHTER.3D parent CRAFT }
    class MK2 { id 13 def MK2.3D parent FIGHTER }
    class DRONE { id 14 def DRONE.3D parent CRAFT parent SHIP }
    class LONER { id 15 def MK2.3D }
    class EMPTY { id 16 }
)";

TEST_F(ClassTest, DescentRunsOnlyThroughAbstractParents)
{
    load(kLine);
    object_class *ship = cls("SHIP"), *craft = cls("CRAFT"), *fighter = cls("FIGHTER"),
                 *mk2 = cls("MK2"), *drone = cls("DRONE");
    EXPECT_EQ(object_class_is_a(mk2, fighter), 1) << "a concrete parent counts itself";
    // The climb compares each parent, but goes on to the parent's own parents only if that parent
    // is abstract. From MK2 it reaches FIGHTER, which is concrete, and stops there. From FIGHTER
    // it passes through the abstract CRAFT and reaches SHIP.
    EXPECT_EQ(object_class_is_a(mk2, craft), 0) << "but its own ancestors are not searched";
    EXPECT_EQ(object_class_is_a(mk2, ship), 0);
    EXPECT_EQ(object_class_is_a(fighter, craft), 1);
    EXPECT_EQ(object_class_is_a(fighter, ship), 1) << "every abstract ancestor on the way";
    EXPECT_EQ(object_class_is_a(craft, ship), 1);
    EXPECT_EQ(object_class_is_a(fighter, fighter), 0) << "not a descendant of itself";
    EXPECT_EQ(object_class_is_a(ship, craft), 0);

    // The lists hold concrete classes only, in table order, and follow the same rule as the
    // search. MK2 is missing because its way up ends at FIGHTER.
    ASSERT_EQ(craft->descendant_count, 2);
    EXPECT_EQ(craft->descendants[0], fighter);
    EXPECT_EQ(craft->descendants[1], drone);
    // DRONE reaches SHIP both directly and through CRAFT. Listing it twice would double its chance
    // when a descendant is picked at random.
    ASSERT_EQ(ship->descendant_count, 2) << "the diamond's DRONE is listed once";
    EXPECT_EQ(ship->descendants[0], fighter);
    EXPECT_EQ(ship->descendants[1], drone);
    EXPECT_EQ(fighter->descendant_count, 0) << "concrete classes keep no list";
    EXPECT_EQ(cls("EMPTY")->descendant_count, 0);
}

TEST_F(ClassTest, DescendantListsAreLoggedAboveLevelThree)
{
    ObjImages img = objcomp_run(kLine);
    ASSERT_EQ(img.exit_code, 0) << img.err;
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    std::FILE* saved_log = DebugLog;
    int saved_level = debug_level;
    DebugLog = log;
    debug_level = 4;
    // The class image parses without any definitions loaded; their indices are compared in the
    // separate verify step.
    int rc = objclass_parse(image_bytes(img.classes), img.classes.size(), nullptr);
    debug_level = 3;
    // The first result is dropped before the same image is parsed again at level 3, which must add
    // nothing to the log.
    object_classes_free();
    objclass_parse(image_bytes(img.classes), img.classes.size(), nullptr);  // silent at 3
    // The globals are restored before the ASSERT on rc, so that a failure cannot leave the log
    // pointing at this test's file.
    DebugLog = saved_log;
    debug_level = saved_level;
    ASSERT_EQ(rc, 0);

    std::rewind(log);
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), log));
    std::fclose(log);
    // Each abstract class appears once, in table order, so the parse at level 3 wrote nothing. The
    // concrete FIGHTER, MK2, DRONE and LONER have no entries of their own.
    EXPECT_EQ(text,
              "abstract class SHIP (10) has 2 concrete subclasses:\n"
              "FIGHTER (id = 12)\n"
              "DRONE (id = 14)\n"
              "abstract class CRAFT (11) has 2 concrete subclasses:\n"
              "FIGHTER (id = 12)\n"
              "DRONE (id = 14)\n"
              "abstract class EMPTY (16) has no concrete subclasses\n");
}

TEST_F(ClassTest, OneConcreteSubclassIsLoggedWithoutPlural)
{
    // D.3D occupies definition 0, so that A.3D gets index 1 and ONLY counts as concrete.
    ObjImages img = objcomp_run("definition D.3D { }\ndefinition A.3D { }\n"
                                "class TOP { id 1 }\nclass ONLY { id 2 def A.3D parent TOP }\n");
    ASSERT_EQ(img.exit_code, 0) << img.err;
    std::FILE* log = std::tmpfile();
    std::FILE* saved_log = DebugLog;
    int saved_level = debug_level;
    DebugLog = log;
    debug_level = 5;
    objclass_parse(image_bytes(img.classes), img.classes.size(), nullptr);
    DebugLog = saved_log;
    debug_level = saved_level;
    std::rewind(log);
    char text[256] = {};
    // One byte less than the buffer is read, so the zero from its initialiser ends the text.
    std::fread(text, 1, sizeof text - 1, log);
    std::fclose(log);
    EXPECT_STREQ(text, "abstract class TOP (1) has 1 concrete subclass:\nONLY (id = 2)\n");
}

TEST_F(ClassTest, VariablesAreFoundOnTheClassFirstThenDepthFirstByParent)
{
    load(R"(
        definition DUMMY.3D { }
        definition C.3D { }
        class GRAND { var 6 int 60 }
        class P1 { parent GRAND var 5 int 51 }
        class P2 { var 5 int 52 var 6 int 62 var 7 int 72 }
        class C { def C.3D parent P1 parent P2 var 5 int 50 var 5 int 55 }
    )");
    object_class* c = cls("C");
    // C has variable 5 twice and both parents have it as well. The class's own entries come first,
    // and of those the first in the list: 50, not 55, 51 or 52.
    EXPECT_EQ(object_class_find_var(c, 5)->value->i16, 50) << "own first, first in list order";
    // The search goes from C to P1 and on to GRAND, finding 60, before it looks at P2 with its 62.
    // Swapping the parents in the source would change the value.
    EXPECT_EQ(object_class_find_var(c, 6)->value->i16, 60)
        << "the first parent's whole line before the second parent";
    EXPECT_EQ(object_class_find_var(c, 7)->value->i16, 72);
    EXPECT_EQ(object_class_find_var(c, 8), nullptr);
    EXPECT_EQ(object_class_find_var(cls("P1"), 6)->value->i16, 60);
}

TEST_F(ClassTest, AbstractClassesPickAConcreteDescendantWithTheGenerator)
{
    load(R"(
        definition DUMMY.3D { }
        definition A.3D { }
        definition B.3D { }
        definition C.3D { }
        class ANY { }
        class A { def A.3D parent ANY }
        class B { def B.3D parent ANY }
        class C { def C.3D parent ANY }
    )");
    const int any = object_class_position(cls("ANY"));
    ASSERT_EQ(any, 0);
    // The argument is a position in the class table and the result is a definition index. B stands
    // at position 2 and its model B.3D also has index 2.
    EXPECT_EQ(object_class_pick_def(object_class_position(cls("B"))), 2) << "concrete: its own";

    crt_srand(7);
    std::vector<int> expected;
    // ANY has three descendants with the definitions 1, 2 and 3, so one draw modulo 3 plus 1
    // predicts a pick.
    for (int i = 0; i < 60; ++i)
        expected.push_back(1 + crt_rand() % 3);
    crt_srand(7);
    std::vector<int> picked;
    for (int i = 0; i < 60; ++i)
        picked.push_back(object_class_pick_def(any));
    // Holds only if each pick takes exactly one number from the shared generator. An additional
    // draw would shift this sequence and everything that uses the generator afterwards.
    EXPECT_EQ(picked, expected);
    // Over these 60 picks each descendant turns up, so the first and the last of the list are both
    // within reach.
    EXPECT_EQ(std::set<int>(picked.begin(), picked.end()), (std::set<int>{1, 2, 3}));
}

TEST_F(ClassTest, NamesMatchWithBlanksAsUnderscoresInAnyCase)
{
    load(R"(
        definition DUMMY.3D { }
        definition ICMK2.3D { }
        class "" { def ICMK2.3D }
        class INTERCEPTOR_MK2 { id 5 def ICMK2.3D }
        class officer_mcmdr.3d { id 6 def ICMK2.3D }
    )");
    EXPECT_EQ(object_class_find("interceptor mk2"), &object_class_table[1]);
    EXPECT_EQ(object_class_find("Interceptor_Mk2"), &object_class_table[1]);
    EXPECT_EQ(object_class_find("OFFICER_MCMDR.3D"), &object_class_table[2]);
    // The first class has no name, and an empty search text must not be taken as equal to it.
    EXPECT_EQ(object_class_match(""), nullptr) << "a class without a name never matches";
    // A name that merely begins the same way does not match; the whole text has to agree.
    EXPECT_EQ(object_class_match("INTERCEPTOR MK"), nullptr);
    EXPECT_EQ(object_class_match("officer_mcmdr.3d", 3), nullptr);
    // The first class of a definition and of an id, in table order.
    EXPECT_EQ(object_class_for_def(1), &object_class_table[0]);
    EXPECT_EQ(object_class_by_id(6), &object_class_table[2]);
}

TEST_F(ClassTest, VerifyRefusesADefinitionBeyondTheTable)
{
    ObjImages img = objcomp_run("definition D.3D { }\nclass X { def 4 }\n");
    ASSERT_EQ(img.exit_code, 0) << img.err;
    ASSERT_EQ(objdefs_parse(image_bytes(img.defs), img.defs.size(), nullptr), 0);
    // The parser accepts definition 4 because it does not know how many definitions exist. The
    // mismatch comes to light when the two tables are compared, so verify has to follow both
    // loads.
    ASSERT_EQ(objclass_parse(image_bytes(img.classes), img.classes.size(), nullptr), 0);
    std::string err;
    EXPECT_EQ(object_classes_verify(&err), 1);
    EXPECT_NE(err.find("class 1 (X) names definition 4, beyond the 1 definitions"),
              std::string::npos)
        << err;
}

// The fatal look-ups report through the fatal-error reporter and end the
// process with their codes. The child runs in a folder of the test's own
// (death tests fork), so that the report file can be read back.
class ClassDeathTest : public ClassTest {
protected:
    void SetUp() override
    {
        // Three definitions, 0 to 2, of which LOST.3D has no class, and two classes at the
        // positions 0 and 1. FIGHTER's variables 1 to 4 are a list, a structure, an enum list and
        // a plain integer, each the subject of one of the fatal accesses.
        load(R"(
            definition DUMMY.3D { }
            definition FIGHTER.3D { }
            definition LOST.3D { }
            class NOBODY { id 3 }
            class FIGHTER { id 9 def FIGHTER.3D var 1 list [ int 1 int 2 ]
                            var 2 struct { int 1 } var 3 enum [ 4 ] var 4 int 5 }
        )");
    }

    std::string report() const
    {
        std::string text;
        testenv::read_file(dir_ / "zkFatalError.log", text);
        return text;
    }

    void in_dir() const
    {
        // Runs in the forked child, so the test process keeps its own working folder. 99 is not an
        // expected code of any case, so a failed chdir is reported as a wrong exit code.
        if (chdir(dir_.path().c_str()) != 0)
            _exit(99);
    }

    testenv::TempDir dir_{"ClassDeath"};
};

struct FatalCase {
    const char* what;
    // A plain function pointer; the lambdas in the table convert to it because they capture
    // nothing.
    void (*call)();
    int exit_code;
    const char* message;
};

TEST_F(ClassDeathTest, FailedLookUpsEndTheProgramWithTheirMessageAndCode)
{
    // Most cases sit right at a limit: definition 3 of 3, position 2 of 2, and list, structure and
    // enum indices equal to the count. Definition 2 is in range but has no class, which gives a
    // different message from an index out of range.
    static const FatalCase cases[] = {
        {"name without match", [] { object_class_find("no such class"); }, 1,
         "No class found for no such class\n"},
        {"definition without a class", [] { object_class_for_def(2); }, 1,
         "No class found for 2(LOST.3D)\n"},
        {"definition out of range", [] { object_class_for_def(3); }, 1,
         "Out of range class index 3, (max 3)\n"},
        {"id without match", [] { object_class_by_id(1); }, 1, "No class found for 1\n"},
        {"id out of range", [] { object_class_by_id(40); }, 1,
         "Out of range class index 40, (max 2)\n"},
        {"abstract without descendants", [] { object_class_pick_def(0); }, 255,
         "Create \"NOBODY\" failed - no concreate sub-classes"},
        {"class position out of range", [] { object_class_pick_def(2); }, 1,
         "Out of range class index 2, (max 2)\n"},
        {"list index at the count",
         [] { class_list_at(object_class_find_var(object_class_find("FIGHTER"), 1)->value, 2); },
         255, "Bounds overflow in Class list reference"},
        {"list access of a plain integer",
         [] { class_list_at(object_class_find_var(object_class_find("FIGHTER"), 4)->value, 0); },
         255, "Bounds overflow in Class list reference"},
        {"structure index at the count",
         [] { class_struct_at(object_class_find_var(object_class_find("FIGHTER"), 2)->value, 1); },
         255, "Element overflow in Class structure reference"},
        {"enum index at the count",
         [] { class_enum_at(object_class_find_var(object_class_find("FIGHTER"), 3)->value, 1); },
         255, "overflow in enum list Class reference"},
        {"negative enum index",
         [] { class_enum_at(object_class_find_var(object_class_find("FIGHTER"), 3)->value, -1); },
         255, "overflow in enum list Class reference"},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a case whose child wrote no report would be compared with the report of
        // the case before it.
        std::filesystem::remove(dir_ / "zkFatalError.log");
        // The empty pattern accepts whatever is on stderr. The message is checked through the
        // report file, which the child leaves behind in the test's folder.
        EXPECT_EXIT(
            {
                in_dir();
                c.call();
            },
            ::testing::ExitedWithCode(c.exit_code), "");
        // The reporter adds a first line and a closing newline. Messages that bring their own
        // newline therefore end with an empty line.
        EXPECT_EQ(report(), std::string("Game terminated due to FATAL error:\n") + c.message + "\n");
    }
}

// Hand-built class images for the damaged-file table.
struct ClassImage {
    ByteWriter w;
    // Starts with the number of classes the image claims, which may differ from the number written
    // after it. For each class the calls then follow the file's order: name, head, one u16 per
    // parent, the variables, end.
    ClassImage(uint16_t count) { w.write<uint16_t>(count); }
    ClassImage& name(const char* s)
    {
        // The stored length leaves out the terminating zero, which is written all the same: "ABC"
        // takes 2 + 4 bytes. An empty name is just the length 0, with no text and no zero.
        w.write<uint16_t>(uint16_t(strlen(s)));
        if (*s)
            w.write_bytes(s, strlen(s) + 1);
        return *this;
    }
    // id, parent count, definition index
    ClassImage& head(uint16_t id, uint16_t parents, uint16_t def)
    {
        w.write<uint16_t>(id);
        w.write<uint16_t>(parents);
        w.write<uint16_t>(def);
        return *this;
    }
    ClassImage& u16(uint16_t v)
    {
        // Stands for whatever 16-bit field comes next: a parent's number, a variable's id, a
        // value's tag, a count or an integer. The builder checks nothing, which is what lets the
        // cases write wrong values.
        w.write<uint16_t>(v);
        return *this;
    }
    ClassImage& end() { return u16(CLASS_VARS_END); }
    std::string str() const { return w.str(); }
};

struct ClassDamage {
    const char* what;
    std::string image;
    // A fragment that must occur in the error text, not the whole of it.
    const char* message;
};

TEST_F(ClassTest, DamagedFilesAreRejectedWithTheirMessage)
{
    std::string nested = ClassImage(1).name("DEEP").head(1, 0, 1).u16(1).str();
    // The four bytes are the list tag and the count 1, low byte first. The length is given
    // explicitly because the text contains zero bytes. Forty levels exceed the limit of 32.
    for (int i = 0; i < 40; ++i)
        nested += std::string("\x02\x00\x01\x00", 4);  // a list of one list of ...
    // 300 classes in one line, listed from the bottom up and from the top down.
    ClassImage tall(300), tall_down(300);
    for (int i = 0; i < 300; ++i) {
        // Every class has definition 0 and is abstract, so a climb through its parents does not
        // stop early. All but the last have one parent.
        tall.name("T").head(uint16_t(i), i < 299 ? 1 : 0, 0);
        if (i < 299)
            tall.u16(uint16_t(i + 2));
        // Parent numbers count from 1: the class at index i is number i + 1, and its parent is the
        // one after it, i + 2.
        tall.end();
        tall_down.name("T").head(uint16_t(i), i > 0 ? 1 : 0, 0);
        if (i > 0)
            tall_down.u16(uint16_t(i));
        tall_down.end();
    }
    // The numbers in the messages follow from the layout. Cutting at 12 bytes leaves count 2,
    // length 2, "ABC" with its zero 4, id 2 and parent count 2, so the definition index is the
    // first field missing. A text error names the byte where the length field starts. In the two
    // long lines the class reported has 257 ancestors: number 43 has 44 to 300 above it, number
    // 258 has 1 to 257.
    const ClassDamage cases[] = {
        {"empty file", "", "class count: the file ends at byte 0"},
        {"count larger than the file", ClassImage(40).name("A").head(1, 0, 1).end().str(),
         "40 classes do not fit"},
        {"count beyond 16 bits signed", ClassImage(0x8000).str(), "32768 classes do not fit"},
        {"truncated class block", ClassImage(1).name("ABC").head(1, 0, 1).str().substr(0, 12),
         "definition index of class 1 (ABC): the file ends"},
        {"text without an end",
         ClassImage(1).name("ABC").head(1, 0, 1).end().str().replace(2 + 2 + 3, 1, "X"),
         "name of class 1: text at byte 2 has no end"},
        {"name longer than the file", ClassImage(1).u16(500).head(1, 0, 1).end().str(),
         "runs past the end of the file"},
        {"parent number 0", ClassImage(1).name("A").head(1, 1, 1).u16(0).end().str(),
         "parent of class 1 (A): class number 0 is not a class of the file (1..1)"},
        {"parent beyond the table",
         ClassImage(2).name("A").head(1, 0, 1).end().name("B").head(2, 1, 1).u16(3).end().str(),
         "parent of class 2 (B): class number 3 is not a class of the file (1..2)"},
        {"unknown class reference",
         ClassImage(1).name("A").head(1, 0, 1).u16(4).u16(CLASS_VALUE_CLASS).u16(9).end().str(),
         "class reference of A(4): class number 9 is not a class of the file (1..1)"},
        {"invalid value tag", ClassImage(1).name("A").head(1, 0, 1).u16(4).u16(8).u16(0).end().str(),
         "Invalid class variable tag 8 in A(4)\n"},
        {"list count larger than the file",
         ClassImage(1).name("A").head(1, 0, 1).u16(2).u16(CLASS_VALUE_LIST).u16(300).end().str(),
         "list of A(2): 300 elements do not fit"},
        {"enum list cut short",
         ClassImage(1).name("A").head(1, 0, 1).u16(3).u16(CLASS_VALUE_ENUM).u16(3).u16(1).str(),
         "enum list of A(3): 3 elements do not fit"},
        {"string without an end",
         ClassImage(1).name("A").head(1, 0, 1).u16(6).u16(CLASS_VALUE_STRING).u16(3).u16(0x4242)
             .u16(CLASS_VARS_END).str(),
         "text of A(6): text at byte 16 has no end"},
        {"variables without an end", ClassImage(1).name("A").head(1, 0, 1).u16(1).u16(1).u16(7).str(),
         "variables of class 1 (A): the file ends"},
        {"values nested too deep", nested, "values of DEEP(1) nest deeper than 32 levels"},
        {"own ancestor",
         ClassImage(2).name("A").head(1, 1, 0).u16(2).end().name("B").head(2, 1, 0).u16(1).end().str(),
         "is its own ancestor"},
        {"line of ancestors too long", tall.str(), "class 43 (T) has a line of more than 256 ancestors"},
        {"line of ancestors too long, top first", tall_down.str(),
         "class 258 (T) has a line of more than 256 ancestors"},
        {"own parent", ClassImage(1).name("A").head(1, 1, 1).u16(1).end().str(),
         "class 1 (A) is its own ancestor"},
        {"definition index beyond 16 bits signed", ClassImage(1).name("A").head(1, 0, 0x8000).end().str(),
         "definition index 32768 is out of range"},
        {"bytes after the last class", ClassImage(1).name("A").head(1, 0, 1).end().str() + "x",
         "1 unexpected bytes"},
    };
    for (const ClassDamage& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy of exactly the image's size, so that the sanitizer sees any read past it.
        std::vector<uint8_t> bytes(c.image.begin(), c.image.end());
        std::string err;
        EXPECT_EQ(objclass_parse(bytes.data(), bytes.size(), &err), 1);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // A rejected file leaves no table behind, not even the classes read before the damage, so
        // nothing can use half-resolved parents.
        EXPECT_EQ(object_class_count, 0);
        EXPECT_EQ(object_class_table, nullptr);
    }
}

TEST_F(ClassTest, EveryCutOfAGoodFileIsRejected)
{
    ObjImages img = objcomp_run(R"(
        definition DUMMY.3D { }
        definition A.3D { }
        class TOP { }
        class A { def A.3D parent TOP var 1 list [ struct { class TOP text "x" long 5 } ]
                  var 2 enum [ 1 2 ] var 3 int 4 }
    )");
    ASSERT_EQ(img.exit_code, 0) << img.err;
    // The whole image must load first; otherwise the rejections below would prove nothing about
    // the cuts.
    ASSERT_EQ(objclass_parse(image_bytes(img.classes), img.classes.size(), nullptr), 0);
    // Runs from the empty file to one byte short of the whole. The nested list, the text and the
    // enum make the cuts fall inside many kinds of field.
    for (size_t n = 0; n < img.classes.size(); ++n) {
        // Copied so that the buffer ends where the cut is, with no remaining bytes of the good
        // image behind it.
        std::vector<uint8_t> cut(img.classes.begin(), img.classes.begin() + long(n));
        ASSERT_EQ(objclass_parse(cut.data(), cut.size(), nullptr), 1) << n << " bytes";
    }
}

TEST(ObjcompTest, SourceErrorsNameTheirLine)
{
    struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"definition A.3D {\n  bogus 1\n}\n", "objects.txt:2: unknown definition field \"bogus\""},
        {"definition A.3D { }\nclass X {\n def B.3D\n}\n",
         "objects.txt:3: no definition with the model file \"B.3D\""},
        {"definition A.3D { }\nclass X { parent Y }\n", "objects.txt:2: no class named \"Y\""},
        {"definition A.3D { kind 40000 }\n", "40000 is outside -32768..32767"},
        {"definition A.3D { }\nclass X { }\nclass x { }\n", "a second class named \"x\""},
        {"class X { var 1 int 1 }\n", "no definitions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ObjImages img = objcomp_run(c.source);
        EXPECT_EQ(img.exit_code, 1);
        EXPECT_NE(img.err.find(c.message), std::string::npos) << img.err;
    }
}

// Reading through the first resource archive.
class ClassArchiveTest : public ClassTest {
protected:
    void SetUp() override
    {
        // The resource setup is global, so whatever an earlier test left open is closed and
        // cleared before this setup file is read.
        ResCloseAll();
        ResClearSetup();
        std::filesystem::create_directories(dir_ / "res");
        testenv::write_file(dir_ / "zksetup.ini", "[RESOURCE]\narchive = reslib1\ndirectory = " +
                                                      dir_.path() + "/res/\ninclude = *.*\n");
        ASSERT_TRUE(ResReadSetupFile((dir_ / "zksetup.ini").c_str()));
    }
    void TearDown() override
    {
        ResCloseAll();
        ResClearSetup();
        // The override has to call the base version, or the loaded classes would outlive the test.
        ClassTest::TearDown();
    }
    testenv::TempDir dir_{"ClassArc"};
};

TEST_F(ClassArchiveTest, LoadsFromTheFirstArchiveAndReportsAMissingFile)
{
    ASSERT_EQ(ResOpenArchive("RESLIB1A.RES"), 1);
    std::string err;
    // The folder is still empty, so the archive opens but the file is missing. This comes back as
    // an error code with a message and does not end the program.
    EXPECT_EQ(objclass_load("objclass.dat", &err), 1);
    EXPECT_EQ(err, "Failed to open objclass.dat");

    ObjImages img = objcomp_run(kLine);
    ASSERT_EQ(img.exit_code, 0) << img.err;
    // Closed before the file is added and opened again afterwards, so the second load works on a
    // fresh opening. The file is stored in upper case and asked for in lower case.
    ResCloseAll();
    ASSERT_TRUE(testenv::write_file(dir_ / "res/OBJCLASS.DAT", img.classes));
    ASSERT_EQ(ResOpenArchive("RESLIB1A.RES"), 1);
    EXPECT_EQ(objclass_load("objclass.dat", &err), 0) << err;
    EXPECT_EQ(object_class_count, 7);
}

// The demo universe as the build made it: what the game looks up by name and
// by position is there.
class DemoObjectsTest : public ClassTest {
protected:
    void SetUp() override
    {
        std::string classes, defs, err;
        ASSERT_TRUE(testenv::read_file(testenv::data_dir() + "/res/reslib1a/objclass.dat", classes));
        ASSERT_TRUE(testenv::read_file(testenv::data_dir() + "/res/reslib1a/objdefs.dat", defs));
        // The return value is kept because it is itself an index into the definitions; the first
        // test looks up the model it stands for.
        spent_ = objdefs_parse(image_bytes(defs), defs.size(), &err);
        ASSERT_GE(spent_, 0) << err;
        ASSERT_EQ(objclass_parse(image_bytes(classes), classes.size(), &err), 0) << err;
        ASSERT_EQ(object_classes_verify(&err), 0) << err;
    }
    // Negative until the definitions have been parsed, the same range that marks a failed parse.
    int spent_ = -1;
};

TEST_F(DemoObjectsTest, HoldsWhatTheGameLooksUp)
{
    EXPECT_STREQ(objdef_model_file(spent_), "SPENT.3D");
    // The spellings are mixed on purpose: blanks or underscores, upper or lower case, as the name
    // matching allows.
    for (const char* name : {"CARGO1", "CARGO2", "MARINE_SFORCE", "INTERCEPTOR MK2", "DEMO FIGHTER",
                             "DEMO SHUTTLE", "DEMO ROVER", "officer_mcmdr.3d", "officer_fcmdr.3d",
                             "EJECTPOD", "HQ_STATION", "TRADE_STATION", "RAIDER_BASE"})
        EXPECT_NE(object_class_match(name), nullptr) << name;
    for (int i = 0; i <= 6; ++i)
        EXPECT_NE(object_class_match(("FRAG" + std::to_string(i)).c_str()), nullptr) << i;
    for (int i = 13; i <= 18; ++i)
        EXPECT_NE(object_class_match(("ASTEROID" + std::to_string(i)).c_str()), nullptr) << i;

    const int ship = objdef_find_model("icmk2.3d");
    // Index 0 belongs to the dummy definition, so a real model has to lie above it.
    ASSERT_GT(ship, 0);
    EXPECT_EQ(object_def_table[ship].kind, OBJKIND_CARRIER);
    EXPECT_TRUE(object_def_table[ship].flags & OBJDEF_FREE_FLYING);
    EXPECT_EQ(object_class_match("INTERCEPTOR_MK2")->def_index, ship);

    // Every definition but the dummy has a class of its own.
    EXPECT_EQ(object_class_match("no such class"), nullptr);
    // Starts at 1 to leave out the dummy. A definition without a class would make
    // object_class_for_def end the program.
    for (int d = 1; d < object_def_count; ++d) {
        bool found = false;
        for (int c = 0; c < object_class_count; ++c)
            found = found || object_class_table[c].def_index == d;
        EXPECT_TRUE(found) << objdef_model_file(d);
    }
}

TEST_F(DemoObjectsTest, KeepsTheTableOrderTheGameCountsOn)
{
    // The fighters in one run, the escape pod directly before the others.
    const int pod = objdef_find_model("EJECTPOD.3D");
    ASSERT_GT(pod, 0);
    // Extends the run from the pod for as long as the next definition is a fighter, which gives
    // the last index of the block.
    int last = pod;
    while (last + 1 < object_def_count && object_def_table[last + 1].kind == OBJKIND_FIGHTER)
        ++last;
    for (int d = 0; d < object_def_count; ++d)
        if (object_def_table[d].kind == OBJKIND_FIGHTER) {
            // A fighter before the pod or after the run would split the block, so new fighter
            // definitions have to be added inside it.
            EXPECT_TRUE(d >= pod && d <= last) << objdef_model_file(d);
        }
    // At least two more fighters follow the pod.
    EXPECT_GE(last - pod, 2);

    // 24 asteroids in a row from ASTEROID1.3D.
    const int first = objdef_find_model("ASTEROID1.3D");
    ASSERT_GT(first, 0);
    // Position and number are tied together: first + i must be the model ASTEROID(i + 1).3D, so
    // the models may be neither reordered nor interleaved with others.
    for (int i = 0; i < 24; ++i) {
        ASSERT_LT(first + i, object_def_count);
        EXPECT_EQ(object_def_table[first + i].kind, OBJKIND_ASTEROID);
        EXPECT_STREQ(objdef_model_file(first + i), ("ASTEROID" + std::to_string(i + 1) + ".3D").c_str());
    }

    // The caches and tag counts start empty.
    for (int d = 0; d < object_def_count; ++d) {
        const object_def& def = object_def_table[d];
        // An empty cache or count is marked by a negative value, so 0 would already read as filled
        // in.
        EXPECT_LT(def.class_var30, 0) << d;
        EXPECT_LT(def.gun_tags.count, 0) << d;
    }
}

TEST_F(DemoObjectsTest, ClassVariablesNameConcreteClasses)
{
    // Guns, turrets and escape units are lists of classes; missile stock and
    // bay craft lists of { count, class }.
    for (int c = 0; c < object_class_count; ++c) {
        const object_class* cls = &object_class_table[c];
        for (int id : {1, 2, 8}) {
            // The search also covers parents, so inherited lists are checked for each class that
            // uses them. A class without the variable is skipped.
            class_var* v = object_class_find_var(cls, id);
            if (!v)
                continue;
            ASSERT_EQ(v->value->tag, CLASS_VALUE_LIST) << cls->name;
            for (int i = 0; i < v->value->count; ++i) {
                const class_value* e = class_list_at(v->value, i);
                ASSERT_EQ(e->tag, CLASS_VALUE_CLASS) << cls->name;
                // Definition 0 marks an abstract class, which has no model of its own to be built
                // from.
                EXPECT_NE(e->cls->def_index, 0) << cls->name;
            }
        }
        for (int id : {3, 4}) {
            class_var* v = object_class_find_var(cls, id);
            if (!v)
                continue;
            ASSERT_EQ(v->value->tag, CLASS_VALUE_LIST) << cls->name;
            for (int i = 0; i < v->value->count; ++i) {
                const class_value* e = class_list_at(v->value, i);
                ASSERT_EQ(e->tag, CLASS_VALUE_STRUCT) << cls->name;
                // The order within the structure matters: element 0 is the count and element 1 the
                // class.
                EXPECT_GT(class_struct_at(e, 0)->i16, 0) << cls->name;
                EXPECT_EQ(class_struct_at(e, 1)->tag, CLASS_VALUE_CLASS) << cls->name;
            }
        }
    }
    // The carrier's bays: 2 fighters, 1 shuttle, 1 rover.
    const class_value* bays = object_class_find_var(object_class_find("INTERCEPTOR_MK2"), 4)->value;
    // The entries are kinds of craft, not single craft: three entries stand for 2 + 1 + 1 = 4
    // craft.
    ASSERT_EQ(bays->count, 3);
    EXPECT_STREQ(class_struct_at(class_list_at(bays, 0), 1)->cls->name, "DEMO_FIGHTER");
    EXPECT_EQ(class_struct_at(class_list_at(bays, 0), 0)->i16, 2);
    EXPECT_STREQ(class_struct_at(class_list_at(bays, 2), 1)->cls->name, "DEMO_ROVER");
    const class_value* dock = object_class_find_var(object_class_find("TRADE_STATION"), 24)->value;
    EXPECT_STREQ(dock->text, "SIRIUS OUTPOST");
}

}  // namespace
