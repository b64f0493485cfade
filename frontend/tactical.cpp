// The Tactical screen: the frame, the destroyed computer in space, the tab
// row and the loop over its pages.

#include "frontend/tactical.h"

#include "frontend/crew_page.h"
#include "frontend/dispatcher.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/papi.h"
#include "vxflight/shell/mainloop.h"

int tactical_font = -1;

namespace {

struct Tab {
    int left, right, page;
};
// The tabs share one top and bottom edge and abut sideways: the crew tab ends at column 108, where
// the launch tab begins.
constexpr int TAB_TOP = 429, TAB_BOTTOM = 459;
constexpr Tab TABS[4] = {{52, 108, TACTICAL_PAGE_CREW},
                         {108, 164, TACTICAL_PAGE_LAUNCH},
                         {164, 220, TACTICAL_PAGE_LOADOUT},
                         {220, 275, TACTICAL_PAGE_MEDIBAY}};

// Ship systems whose loss stops the computer away from a base.
constexpr int SYSTEM_MAIN_COMPUTER = 3, SYSTEM_TACTICAL_COMPUTER = 12;

bool destroyed(int system)
{
    // A system without a record counts as intact.
    const CompartmentRecord* c = CompartmentAt(papi, system);
    return c && c->IsDestroyed();
}

bool computer_destroyed()
{
    // At a dock the pages stay open even with both computers lost, so the dock name is tested
    // before the systems.
    if (!papi || !papi->dock_location.empty()) return false;
    return destroyed(SYSTEM_TACTICAL_COMPUTER) || destroyed(SYSTEM_MAIN_COMPUTER);
}

// The page codes run without a gap from 1 to 4, so a range test tells them from screen ids.
bool is_page(int code) { return code >= TACTICAL_PAGE_LOADOUT && code <= TACTICAL_PAGE_MEDIBAY; }

int run_page(int code)
{
    switch (code) {
    case TACTICAL_PAGE_CREW: return crew_page();
    case TACTICAL_PAGE_LAUNCH: return launch_page();
    case TACTICAL_PAGE_MEDIBAY: return medibay_page();
    // tactical_screen calls this after is_page has passed the code, so the default can only be the
    // loadout page.
    default: return loadout_page();
    }
}

int tab_hover(Hotspot h) { return hover_frame(&h); }

}  // namespace

bool tactical_has_launch_tab()
{
    // Without a player there is no asset class, and the launch tab stays hidden.
    const AssetClass* c = papi ? papi_asset_class(papi) : nullptr;
    return c && c->CrewQuota(1).count != 0;
}

void tactical_register_tabs()
{
    Hotspot* passive = add_hotspot(&hotspot_layers[1], 0, 0, -1, -1, -1, nullptr, tab_hover);
    passive->flags = HOTSPOT_PASSIVE;
    for (const Tab& tab : TABS) {
        if (tab.page == TACTICAL_PAGE_LAUNCH && !tactical_has_launch_tab()) continue;
        Hotspot* h = add_hotspot(&hotspot_layers[1], TAB_TOP, tab.left, TAB_BOTTOM, tab.right, tab.page, nullptr,
                                 tab_hover);
        h->flags = HOTSPOT_HOVER | HOTSPOT_RETURN;
    }
}

int tactical_screen()
{
    open_screen_frame("tac-on.bmp");
    clear_hotspots(1, true);
    hover_frame(nullptr);
    create_screen_font(&tactical_font);
    int code = 0;
    if (computer_destroyed()) {
        show_alert("Tactical computer is destroyed");
        code = run_screen();
    } else {
        tactical_register_tabs();
        // A tab's page code starts the loop below; each page then returns the code of the next,
        // until a screen id ends it.
        code = run_screen();
        while (is_page(code)) code = run_page(code);
    }
    clear_hotspots(1, true);
    delete_screen_font(&tactical_font);
    // Goes back to the default font, so that later text does not draw with the deleted one.
    select_screen_font(nullptr);
    return_screen = active_screen;
    return code;
}
