// The demo data holds every picture the front end asks for by a fixed name,
// in the first archive, where load_bitmap looks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/resource.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/vxflight.h"

namespace {

std::vector<std::string> fixed_picture_names()
{
    std::vector<std::string> names = {
        // shared by every computer screen
        "menu-tl.bmp", "menu-tr.bmp", "menu-bl.bmp", "menu-br.bmp", "thebox.bmp", "locbak.bmp",
        // the exit box
        "exit.bmp", "srb01.bmp", "srb11.bmp",
        // the screens and the profile pages
        "lx-on.bmp", "tac-on.bmp", "mis-back.bmp", "ros-on.bmp", "com-log.bmp", "con-on.bmp", "navitron.bmp",
        "tra-trad.bmp", "srs0.bmp", "srs1.bmp", "srs3.bmp",
        // the Miscon pages
        "mis-on.bmp", "ia-on.bmp", "ia-back.bmp"};
    // the Navitron's galaxy map
    names.push_back("galaxy.bmp");
    for (int row = 0; row < 6; ++row)
        for (int state = 0; state < 2; ++state) names.push_back("ar" + std::to_string(row) + std::to_string(state) + ".bmp");
    for (int i = 0; i < 12; ++i) names.push_back("imenu" + std::to_string(i) + ".bmp");
    // the saved-game slots: row frame, save dialog, page buttons
    names.insert(names.end(), {"blnkbut.bmp", "ros-sa.bmp"});
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) names.push_back("srb" + std::to_string(i) + std::to_string(j) + ".bmp");
    // the Logistix screen: frames, buttons, category and craft buttons, power gauge
    names.insert(names.end(), {"lx-on2.bmp", "lx-pow.bmp", "lxcrb0.bmp", "lxcrb1.bmp", "slider01.bmp", "slider02.bmp"});
    for (int i = 1; i <= 8; ++i)
        for (int j = 0; j < 2; ++j) names.push_back("lxbut" + std::to_string(i) + std::to_string(j) + ".bmp");
    for (int i = 1; i <= 16; ++i)
        for (int j = 0; j < 2; ++j)
            names.push_back("crabut" + std::string(i < 10 ? "0" : "") + std::to_string(i) + std::to_string(j) + ".bmp");
    // the craft-deck page: its screen, kind selector, deck and repair-panel buttons, charge gauge
    names.insert(names.end(), {"lx-cra.bmp", "lx-but.bmp", "slider05.bmp", "slider06.bmp"});
    for (int i = 1; i <= 4; ++i) names.push_back("lx-deck" + std::to_string(i) + ".bmp");
    // the cargo page and its transfer buttons
    names.push_back("lx-car.bmp");
    for (int i = 0; i <= 3; ++i) names.push_back("lxrb" + std::to_string(i) + ".bmp");
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j < 2; ++j) names.push_back("lxcbut" + std::to_string(i) + std::to_string(j) + ".bmp");
    // the career form: panel buttons, the pictures of every career of the
    // demo castes (the commander's by sex and race) and of every asset type
    names.insert(names.end(), {"srb50.bmp", "srb51.bmp", "srb60.bmp", "career_plt.bmp", "career_mim.bmp",
                               "career_sfm.bmp", "icmk2.bmp", "demo_fighter.bmp", "demo_shuttle.bmp", "demo_atv.bmp"});
    for (const char* race : {"TERRAN", "EMPIRIAN", "VESPERON", "CREDIAN", "KANDORIAN", "MANDORIAN", "ZELON", "VALKERIE",
                             "FALKERIE", "GAMMULAN", "SYRION", "DROIDAN"})
        for (const char* sex : {"m", "f"}) names.push_back(std::string("career_") + sex + "cmdr_" + race + ".bmp");
    // the Config screen's two pictures beside its frame
    names.insert(names.end(), {"con1.bmp", "con2.bmp"});
    // the Tactical crew page: its frame, the roster tabs, the portraits (the
    // commander's for every race the career form offers)
    names.push_back("tac-cre.bmp");
    for (int tab = 0; tab < 9; ++tab)
        for (int state = 0; state < 2; ++state) names.push_back("ros" + std::to_string(tab) + std::to_string(state) + ".bmp");
    for (const char* post : {"ce", "flo", "cmo", "no", "co", "mo", "re", "to"})
        names.push_back(std::string("officer_") + post + ".bmp");
    for (const char* pilot : {"scorpion", "nightwing", "hellraiser", "roamer", "lace", "rogue", "shadow", "starfire"})
        names.push_back(std::string("pilot_") + pilot + ".bmp");
    for (const char* race : {"TERRAN", "EMPIRIAN", "VESPERON", "CREDIAN", "KANDORIAN", "MANDORIAN", "ZELON", "VALKERIE",
                             "FALKERIE", "GAMMULAN", "SYRION", "DROIDAN"})
        for (const char* sex : {"m", "f"}) names.push_back(std::string(sex) + "cmdr_" + race + ".bmp");
    // the Tactical medibay page and its actions, launch control and its kind chooser
    names.insert(names.end(), {"tac-med.bmp", "tac-lau.bmp", "lamenu0.bmp", "lamenu1.bmp"});
    for (int action = 0; action < 4; ++action)
        for (int state = 0; state < 2; ++state)
            names.push_back("tmb" + std::to_string(action) + std::to_string(state) + ".bmp");
    // the Tactical loadout page: its frame, the strip's tabs, the pictures its sections share
    names.insert(names.end(), {"tac-loa.bmp", "none0.bmp", "none1.bmp", "uldall0.bmp", "uldall1.bmp", "jetall0.bmp",
                               "jetall1.bmp"});
    for (int tab = 0; tab <= 6; ++tab) names.push_back("tlob" + std::to_string(tab) + ".bmp");
    return names;
}

TEST(DemoPictures, EveryFixedPictureOfTheFrontEndIsInTheFirstArchive)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(testenv::built_data_folder().c_str()), 0);
    ResCloseAll();
    ResClearSetup();
    ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
    const int archive = ResOpenArchive(archive_file_name(0, 0).c_str());
    ASSERT_NE(archive, 0);
    for (const std::string& name : fixed_picture_names()) {
        ResMember* m = ResFindMember(archive, name.c_str());
        ASSERT_NE(m, nullptr) << name;
        EXPECT_GT(m->size, 54) << name << ": more than a bitmap header";
    }
    ResCloseAll();
    ResClearSetup();
    EXPECT_EQ(chdir(cwd), 0);
}

}  // namespace
