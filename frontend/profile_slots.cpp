// The profile pages' saved-game slots: the slot files, the slot column with
// its save dialog, the profile column's rows, and applying the chosen
// profile. The pages' own flow and buttons are the profile module's.

#include "frontend/profile_slots.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/math/bytes.h"
#include "frontend/dispatcher.h"
#include "frontend/fehost.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/profile.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "host/win/files.h"
#include "platform/digest.h"
#include "platform/settings.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "platform/notices.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

// Keeps the saved-game slots and draws the two columns of the profile pages. Saving packs the
// player state, event log and world save into one sealed file; restoring checks that file into a
// new object and replaces the running game only at the end. Clicks on rows and slots change the
// shared selection, which the drawing code, the page buttons and the start and restore paths read.
// profile_apply finishes a choice by settling the restart option, the money and the rank. The
// pictures must be loaded before either column is drawn.
int profile_page_mode = PROFILE_PAGE_RESTORE;
int profile_selected_slot = -1;
int profile_current_row = -1;
int profile_at_entry = 99;
bool profile_changed = false;
// Written by profile_row_draw as each row is drawn, and read later by the row click, the start of
// a career and career_apply, so it is only as fresh as the last drawing.
int profile_row_state[PROFILE_COUNT] = {};

BitmapHandle row_frame_picture, row_frame_lit_picture;
BitmapHandle page_button_pictures[4][2];
BitmapHandle save_dialog_picture;
SaveSlotEntry save_slots[PROFILE_SLOT_COUNT];

namespace {

// The two columns of the profile pages: rows 30 pixels apart from the top.
constexpr int ROWS_TOP = 80, ROW_STEP = 30, ROW_TEXT_DOWN = 7;
constexpr int PROFILE_COLUMN_LEFT = 25, SLOT_COLUMN_LEFT = 330;
// The cleared area ends at 80 + 370 = 450, just above the notice at 455, so redrawing the slots
// does not wipe a message.
constexpr int SLOT_COLUMN_HEIGHT = 370, SLOT_COLUMN_WIDTH = 301;
constexpr int SLOT_LAYER = 3, DIALOG_LAYER = 4, PROFILE_LAYER = 2;
constexpr uint32_t TEXT_DISABLED = 0xFF000000u;
// Where a failed save or restore is told, under the slot column.
constexpr int NOTICE_TOP = 455, NOTICE_LEFT = 330;
const char* const DESCRIPTION_TEMPLATE = "XXXXXXXXXXXXXXXXXXXXXXXXX";

// Shared by both columns, so a profile and a slot with the same index stand level: index 3 gives
// 80 + 90 = 170.
int row_top(int index) { return ROWS_TOP + ROW_STEP * index; }

const char* new_profile_text() { return msg_lookup("ROSTER_NEWPROFILE"); }

bool world_save_default()
{
    return save_game();
}

void tell_player(const char* key)
{
    flash_text(NOTICE_TOP, NOTICE_LEFT, msg_lookup(key));
}

// Writes the content sealed through a new file renamed over the old one.
bool write_sealed(const std::string& path, const std::string& content)
{
    FilesAtomic w;
    // Up to the commit the old file stays in place. Each failure aborts the new one, so a slot is
    // never left half written.
    FILE* f = files_atomic_begin(path.c_str(), w);
    if (!f) return false;
    // The flush brings out write errors that buffering would hide, before the seal is put on the
    // content.
    if (std::fwrite(content.data(), 1, content.size(), f) != content.size() || std::fflush(f) != 0) {
        files_atomic_abort(w);
        return false;
    }
    // Empty by default; when set, it runs between the writing and the sealing.
    if (profile_slot_hooks.before_seal) profile_slot_hooks.before_seal();
    if (!DigestSignStream(f)) {
        files_atomic_abort(w);
        return false;
    }
    return files_atomic_commit(w);
}

// The payload of a sealed file, positioned after its digest line.
bool sealed_payload(const std::string& bytes, ByteReader& out)
{
    // The digest check takes the length as an int, so a longer file is refused rather than passed
    // with a cut length.
    if (bytes.size() > size_t(INT_MAX)) return false;
    // A negative offset means the seal failed. An offset equal to the size passes but leaves an
    // empty payload, which read_header then rejects.
    const int offset = DigestVerifyBuffer(bytes.data(), int(bytes.size()));
    if (offset < 0 || size_t(offset) > bytes.size()) return false;
    out = ByteReader(bytes.data() + offset, bytes.size() - size_t(offset));
    return true;
}

// The stamp and the description of a payload.
bool read_header(ByteReader& r, char (&description)[SLOT_DESCRIPTION_BYTES + 1])
{
    uint32_t stamp = 0;
    // The stamp must be equal, not merely similar: a slot written under another stamp is refused
    // before its state is read.
    if (!r.read(stamp) || stamp != savegame_stamp()) return false;
    // The buffer is one byte longer than what is read, so the description stays NUL-ended even
    // when the file fills every byte.
    std::memset(description, 0, sizeof description);
    return r.read_bytes(description, SLOT_DESCRIPTION_BYTES);
}

}  // namespace

std::string profile_save_file(const char* name)
{
    // With no game folder known the path is relative, as in "save\player.log"; otherwise the
    // folder is put in front.
    const std::string& folder = game_folder();
    return (folder.empty() ? std::string("save\\") : folder + "\\save\\") + name;
}

ProfileSlotHooks profile_slot_hooks_defaults()
{
    // Positional values again: they follow the member order of ProfileSlotHooks, and the last,
    // before_seal, stays null.
    return {world_save_default, papi_write_state, papi_read_state, nullptr};
}

ProfileSlotHooks profile_slot_hooks = profile_slot_hooks_defaults();

std::string profile_slot_path(int profile, int slot)
{
    char name[40];
    // Profile 2, slot 5 gives "player2.sg5". profile_delete_files finds slots by the pattern
    // "player2.*", so the beginning of the name must stay the same in both.
    std::snprintf(name, sizeof name, "player%d.sg%d", profile, slot);
    return profile_save_file(name);
}

// --- the slot files -------------------------------------------------------------------

std::string build_slot_content(PlayerAssets* p, const char* description, const std::string* log,
                               const std::string& world)
{
    // The order is stamp, description, player state, log entries, end mark, world save.
    // read_slot_file reads in the same order, so a change here needs the same change there.
    ByteWriter w;
    w.write<uint32_t>(savegame_stamp());
    // Trailing blanks and control characters go, from the last character
    // the dialog can take backwards.
    char text[SLOT_DESCRIPTION_BYTES + 1] = {};
    // The copy fills the rest of the field with zeros and the extra byte ends it, so a description
    // that is too long is cut and still ends properly.
    std::strncpy(text, description ? description : "", SLOT_DESCRIPTION_BYTES);
    trim_right(text, SLOT_DESCRIPTION_LENGTH - 1);
    w.write_bytes(text, SLOT_DESCRIPTION_BYTES);
    profile_slot_hooks.write_state(p, w);
    // The log's entries are its NUL-ended texts, carried whole; a last
    // text without its NUL gets one.
    if (log && !log->empty()) {
        // A log of "a", NUL, "b" gets a last NUL and is read back as the two entries "a" and "b".
        w.write_bytes(log->data(), log->size());
        if (log->back() != '\0') w.write<uint8_t>(0);
    }
    // The mark is written with its NUL and also when there is no log, because the reader takes
    // entries until it meets the mark.
    w.write_bytes(SLOT_LOG_END, std::strlen(SLOT_LOG_END) + 1);
    // The world has no length of its own: it is whatever remains after the mark, so nothing can be
    // added behind it.
    w.write_bytes(world.data(), world.size());
    return w.str();
}

bool slot_file_description(const std::string& bytes, char (&description)[SLOT_DESCRIPTION_BYTES + 1])
{
    ByteReader r(nullptr, 0);
    // Only the seal and the header are checked, not the player state, so a slot can show its
    // description and still fail to restore.
    return sealed_payload(bytes, r) && read_header(r, description);
}

// Returns null on success, otherwise the reason as text for the log. After a failure the object
// may be partly filled and the contents incomplete, so the caller must discard both.
const char* read_slot_file(const std::string& bytes, PlayerAssets* into, SlotContents& out)
{
    ByteReader r(nullptr, 0);
    if (!sealed_payload(bytes, r)) return "its seal does not hold";
    char description[SLOT_DESCRIPTION_BYTES + 1];
    if (!read_header(r, description)) return "it is not a saved game of this version";
    out.description = description;
    if (profile_slot_hooks.read_state(into, r) != 0 || !r.ok()) return "its player state cannot be read";
    out.log.clear();
    for (;;) {
        // The search is limited to the bytes left, so a payload without a closing NUL ends in an
        // error instead of being read past its end.
        const char* start = reinterpret_cast<const char*>(r.data() + r.pos());
        const void* end = std::memchr(start, '\0', r.remaining());
        if (!end) return "it ends before the end of its event log";
        const size_t length = size_t(static_cast<const char*>(end) - start);
        std::string entry(start, length);
        // The entry is skipped before it is compared, so that after the end mark the reader
        // already stands at the first byte of the world save.
        r.skip(length + 1);
        if (entry == SLOT_LOG_END) break;
        out.log.push_back(std::move(entry));
    }
    // A log without entries counts as no log, and restoring such a slot removes the working log.
    out.has_log = !out.log.empty();
    out.world.assign(reinterpret_cast<const char*>(r.data() + r.pos()), r.remaining());
    return nullptr;
}

int save_profile_slot(int slot, const char* description)
{
    // Without a running game, or with a slot out of range, nothing is touched and the player is
    // not told; later failures are both logged and shown.
    if (!papi || slot < 0 || slot >= PROFILE_SLOT_COUNT) return 1;
    const int profile = settings_player_profile();
    const std::string path = profile_slot_path(profile, slot);
    // The world save comes first: a slot is written only over a world that
    // was saved whole.
    if (!profile_slot_hooks.world_save()) {
        papi_debug_log("Error saving profile");
        tell_player("ROSTER_SAVEFAILED");
        return 1;
    }
    char entry[48];
    std::snprintf(entry, sizeof entry, "Full Save Profile... %d", profile);
    // Appended before player.log is read below; keep this order if the slot's log is to include
    // its own save entry.
    papi_log_append(papi, "System", entry);

    std::string log, world;
    // A missing log is not an error: the slot is then written with the end mark alone.
    const bool has_log = files_read_all(profile_save_file("player.log").c_str(), log);
    if (!files_read_all(profile_save_file("player.sav").c_str(), world)) world.clear();
    const std::string content = build_slot_content(papi, description, has_log ? &log : nullptr, world);
    if (!write_sealed(path, content)) {
        papi_debug_log("Error saving profile");
        notice_save_failed(path.c_str(), files_write_error());
        tell_player("ROSTER_SAVEFAILED");
        return 1;
    }
    return 0;
}

int restore_profile_slot(int slot)
{
    if (slot < 0 || slot >= PROFILE_SLOT_COUNT) return 1;
    const std::string path = profile_slot_path(settings_player_profile(), slot);
    std::string bytes;
    // From here on "why" holds the first failure, and each later step runs only while it is null.
    // All failures thus meet in one clean-up below.
    const char* why = files_read_all(path.c_str(), bytes) ? nullptr : "it cannot be read";

    // The whole slot is checked into a new object before anything of the
    // running game changes.
    PlayerAssets* fresh = why ? nullptr : papi_reset();
    SlotContents contents;
    if (!why) why = read_slot_file(bytes, fresh, contents);

    const std::string log_path = profile_save_file("player.log"), world_path = profile_save_file("player.sav");
    FilesAtomic log_file, world_file;
    // Fewer than two bytes count as no world at all, so a world of 0 or 1 byte leads to the
    // working file being deleted.
    const bool keep_world = contents.world.size() >= 2;
    if (!why && contents.has_log) {
        // The log and the world are both written out in full before either is committed, so a
        // write error in one leaves both working files as they were.
        FILE* f = files_atomic_begin(log_path.c_str(), log_file);
        bool written = f != nullptr;
        // Each entry is written with its NUL, which is the form build_slot_content carries into
        // the next slot.
        for (const std::string& e : contents.log)
            written = written && std::fwrite(e.c_str(), 1, e.size() + 1, f) == e.size() + 1;
        if (!written) why = "the event log cannot be written";
    }
    if (!why && keep_world) {
        FILE* f = files_atomic_begin(world_path.c_str(), world_file);
        if (!f || std::fwrite(contents.world.data(), 1, contents.world.size(), f) != contents.world.size())
            why = "the world save cannot be written";
    }
    if (!why && contents.has_log && !files_atomic_commit(log_file)) why = "the event log cannot be written";
    if (!why && keep_world && !files_atomic_commit(world_file)) why = "the world save cannot be written";
    if (why) {
        // Only a file that was begun has a stream to abort; when the slot could not be read
        // neither was begun.
        if (log_file.file) files_atomic_abort(log_file);
        if (world_file.file) files_atomic_abort(world_file);
        // The new object belongs to this method until it becomes papi, so on failure it is deleted
        // here and the running game's object stays.
        if (fresh) papi_delete(fresh, 1);
        papi_debug_log(("Saved game " + path + " not restored: " + why).c_str());
        tell_player("ROSTER_RESTOREFAILED");
        return 1;
    }
    // A slot saved without a log or with no world leaves none, so that the
    // next restart builds a new world.
    if (!contents.has_log) files_delete(log_path.c_str());
    if (!keep_world) files_delete(world_path.c_str());
    // The old object goes only after every step that can fail. From here papi owns the new one,
    // and pointers into the old are dead.
    if (papi) papi_delete(papi, 1);
    papi = fresh;
    // The profile number is the same as before, so profile_apply would see no change without this
    // flag.
    profile_changed = true;
    return 0;
}

// --- pictures ---------------------------------------------------------------------------

void profile_slot_pictures_load()
{
    load_bitmap("blnkbut.bmp", &row_frame_picture);
    // The lit frame takes its size from the plain one, which must therefore be loaded first.
    create_bitmap(&row_frame_lit_picture, &row_frame_picture, row_frame_picture.height, row_frame_picture.width);
    brighten_bitmap(&row_frame_lit_picture);
    char name[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) {
            // The name gives row and column: "srb21.bmp" goes to row 2, column 1, the live picture
            // of the delete button.
            std::snprintf(name, sizeof name, "srb%d%d.bmp", i, j);
            load_bitmap(name, &page_button_pictures[i][j]);
        }
    load_bitmap("ros-sa.bmp", &save_dialog_picture);
}

void profile_slot_pictures_free()
{
    free_bitmap(&row_frame_picture);
    free_bitmap(&row_frame_lit_picture);
    for (auto& row : page_button_pictures)
        for (BitmapHandle& h : row) free_bitmap(&h);
    free_bitmap(&save_dialog_picture);
}

// --- the slot column ------------------------------------------------------------------

void list_save_slots(bool all_enabled, int profile)
{
    // Old slot hotspots go first, since another profile may have different slots enabled. This
    // also removes a back button standing in the same layer.
    clear_hotspots(SLOT_LAYER, true);
    const char* fresh = new_profile_text();
    for (int i = 0; i < PROFILE_SLOT_COUNT; ++i) {
        SaveSlotEntry& s = save_slots[i];
        // The entry starts with the new-profile text, and a missing, empty or unreadable file
        // simply leaves it there.
        std::snprintf(s.description, sizeof s.description, "%s", fresh);
        s.enabled = all_enabled;
        std::string bytes;
        char description[SLOT_DESCRIPTION_BYTES + 1];
        if (files_read_all(profile_slot_path(profile, i).c_str(), bytes) && !bytes.empty() &&
            slot_file_description(bytes, description))
            std::memcpy(s.description, description, sizeof description);
        // For restoring, a slot is enabled only if it shows a real description; the save page
        // passes true instead, so empty slots can be written too.
        if (!all_enabled)
            s.enabled = std::strcmp(s.description, "<BLANK>") != 0 && std::strcmp(s.description, fresh) != 0;
    }
    restore_background(ROWS_TOP, SLOT_COLUMN_LEFT, SLOT_COLUMN_HEIGHT, SLOT_COLUMN_WIDTH);
    const int width = row_frame_picture.width;
    for (int i = 0; i < PROFILE_SLOT_COUNT; ++i) {
        const int top = row_top(i);
        select_screen_font(nullptr);
        // On the new-game page the slots are shown for information only: grey frames and hotspots
        // are left out even for enabled slots.
        if (save_slots[i].enabled && profile_page_mode != PROFILE_PAGE_NEW_GAME) {
            blit_bitmap(&row_frame_picture, top, SLOT_COLUMN_LEFT, true);
            Hotspot* h = add_area_hotspot(top, SLOT_COLUMN_LEFT, top + row_frame_picture.height,
                                          SLOT_COLUMN_LEFT + width, SLOT_LAYER, i, slot_click);
            if (h) h->flags |= HOTSPOT_RETURN;
            set_text_colour(TEXT_GREY);
        } else {
            set_text_colour(TEXT_DISABLED);
        }
        put_text_centred(save_slots[i].description, top + ROW_TEXT_DOWN, SLOT_COLUMN_LEFT + width / 2);
    }
}

namespace {

// The save dialog over the screen: the description entry, OK and cancel.
// 1 when the slot was saved.
int save_dialog(int slot)
{
    const BitmapHandle& dialog = save_dialog_picture;
    const int top = 240 - dialog.height / 2, left = 320 - dialog.width / 2;
    BitmapHandle under;
    // The screen is kept before the row is lit and the dialog drawn, so what is put back later
    // shows neither.
    grab_screen(&under, top, left, dialog.height, dialog.width);
    profile_row_highlight(slot, true, true);
    blit_bitmap(&dialog, top, left, false);
    // The pass callback is set aside while the dialog runs and put back before returning.
    void (*const pass)() = pass_callback;
    pass_callback = nullptr;
    select_screen_font(nullptr);
    clear_hotspots(DIALOG_LAYER, true);
    // The slot rows lie under the dialog and their layer would win the hit
    // test over its buttons: they are set aside while it is open.
    Hotspot* const rows = hotspot_layers[SLOT_LAYER];
    hotspot_layers[SLOT_LAYER] = nullptr;

    char text[SLOT_DESCRIPTION_LENGTH + 1] = {};
    // An empty slot starts with a blank entry, so the player does not have to erase the
    // placeholder text.
    if (std::strcmp(save_slots[slot].description, new_profile_text()) != 0)
        std::snprintf(text, sizeof text, "%.25s", save_slots[slot].description);
    add_text_entry(top + 50, left + 89, DESCRIPTION_TEMPLATE, text, DIALOG_LAYER, 1, nullptr);
    add_bitmap_button(&page_button_pictures[0][1], top + 77, left + 89, DIALOG_LAYER, 1, nullptr);
    add_bitmap_button(&page_button_pictures[1][1], top + 77, left + 165, DIALOG_LAYER, -1, nullptr);
    // The entry was given the local buffer "text", which must stay alive and in place until this
    // call returns.
    const int answer = run_screen();
    clear_hotspots(DIALOG_LAYER, true);
    hotspot_layers[SLOT_LAYER] = rows;
    blit_bitmap(&under, top, left, false);
    free_bitmap(&under);

    int result = 0;
    // Only OK saves. Cancel, or any other result, leaves the slot file as it was.
    if (answer == 1) {
        if (!text[0]) std::snprintf(text, sizeof text, "%s", SLOT_DEFAULT_DESCRIPTION);
        save_profile_slot(slot, text);
        result = 1;
    }
    pass_callback = pass;
    slot_back_button();
    return result;
}

}  // namespace

int slot_click(Hotspot copy)
{
    // The line input of the restore mark holds the keys; the prompt holds the page.
    if (line_input.active || profile_prompt_open) return 0;
    const int slot = copy.result;
    if (slot < 0 || slot >= PROFILE_SLOT_COUNT) return 0;
    if (profile_page_mode == PROFILE_PAGE_RESTORE) {
        // When no slot was chosen yet the index is -1, which profile_row_highlight ignores, so the
        // first click needs no special case.
        profile_row_highlight(profile_selected_slot, false, true);
        profile_selected_slot = slot;
        profile_row_highlight(slot, true, true);
        // Called after the selection has changed, because the buttons are drawn from it.
        profile_buttons();
        return 0;
    }
    return save_dialog(slot);
}

void slot_back_button()
{
    add_bitmap_button(&page_button_pictures[1][1], 430, 200, SLOT_LAYER, -1, nullptr);
}

// --- the profile column ---------------------------------------------------------------

void profile_row_draw(int row, const PlayerAssets* loaded, bool damaged)
{
    if (row < 0 || row >= PROFILE_COUNT) return;
    const int top = row_top(row);
    const int centre = PROFILE_COLUMN_LEFT + row_frame_picture.width / 2;
    set_text_colour(TEXT_GREY);
    select_screen_font(nullptr);
    blit_bitmap(&row_frame_picture, top, PROFILE_COLUMN_LEFT, true);
    const char* fresh = new_profile_text();
    // A profile whose saved game is damaged is kept apart from a free one:
    // a new career there asks first.
    damaged = damaged && !loaded;
    // A profile is also free when a record exists but still carries the new-profile text as its
    // player name.
    const bool free_row = !damaged && (!loaded || loaded->player_name == fresh);
    // On the restore and save pages free and damaged rows return before a hotspot is added, so
    // they can be seen but not chosen.
    if ((free_row || damaged) && profile_page_mode != PROFILE_PAGE_NEW_GAME) {
        profile_row_state[row] = damaged ? PROFILE_ROW_DAMAGED : PROFILE_ROW_NONE;
        if (damaged) put_text_centred(msg_lookup("ROSTER_DAMAGED"), top + ROW_TEXT_DOWN, centre);
        else if (profile_page_mode == PROFILE_PAGE_SAVE)
            put_text_centred(loaded ? loaded->player_name.c_str() : fresh, top + ROW_TEXT_DOWN, centre);
        return;
    }
    if (damaged) {
        profile_row_state[row] = PROFILE_ROW_DAMAGED;
        put_text_centred(msg_lookup("ROSTER_DAMAGED"), top + ROW_TEXT_DOWN, centre);
        // The hotspot carries the row number as its result, which profile_row_click reads back to
        // know what was clicked.
        Hotspot* h = add_area_hotspot(top, PROFILE_COLUMN_LEFT, top + row_frame_picture.height,
                                      PROFILE_COLUMN_LEFT + row_frame_picture.width, PROFILE_LAYER, row,
                                      profile_row_click);
        if (h) h->flags |= HOTSPOT_RETURN;
        return;
    }
    profile_row_state[row] = free_row ? PROFILE_ROW_FREE : PROFILE_ROW_SAVED;
    std::string text = fresh;
    if (!free_row)
        text = loaded->player_name + " [ " + format_game_time(uint32_t(papi_game_minutes(loaded))) + " ]";
    put_text_centred(text.c_str(), top + ROW_TEXT_DOWN, centre);
    Hotspot* h = add_area_hotspot(top, PROFILE_COLUMN_LEFT, top + row_frame_picture.height,
                                  PROFILE_COLUMN_LEFT + row_frame_picture.width, PROFILE_LAYER, row, profile_row_click);
    if (h) h->flags |= HOTSPOT_RETURN;
}

int profile_row_click(Hotspot copy)
{
    if (line_input.active || profile_prompt_open) return 0;
    const int row = copy.result;
    if (row < 0 || row >= PROFILE_COUNT) return 0;
    // The old highlights are taken away while the globals still name them; changing the selection
    // first would leave them lit.
    profile_row_highlight(profile_selected_slot, false, true);
    profile_row_highlight(profile_current_row, false, false);
    // The chosen slot belonged to the previous profile, so it is dropped before the slots of the
    // new row are listed.
    profile_selected_slot = -1;
    profile_current_row = row;
    profile_row_highlight(row, true, false);
    list_save_slots(false, row);
    profile_buttons();
    if (profile_page_mode != PROFILE_PAGE_NEW_GAME) return 0;
    if (profile_row_state[row] == PROFILE_ROW_DAMAGED) tell_player("ROSTER_DAMAGED_REPLACE");
    // The 2 equals RESULT_START of profile.cpp, so a click on such a row on the new-game page
    // starts a career directly; a damaged row is then asked about first.
    return profile_row_state[row] >= PROFILE_ROW_DAMAGED ? 2 : 0;
}

void profile_row_highlight(int index, bool on, bool slot_column)
{
    // Profile 99 (none chosen) has no row either.
    if (index < 0 || index >= PROFILE_COUNT) return;
    const int left = slot_column ? SLOT_COLUMN_LEFT : PROFILE_COLUMN_LEFT;
    blit_bitmap(on ? &row_frame_lit_picture : &row_frame_picture, row_top(index), left, true);
    fe_host.present();
}

// --- applying the choice ----------------------------------------------------------------

uint64_t starting_money(int caste, int32_t salary)
{
    switch (caste) {
    case 3:
    case 11:
    case 15: return 75000;
    case 5: return 150000;
    case 7: return 25000;
    case 8:
    case 10: return 50000;
    case 9:
    case 13: return 100000;
    // Other castes start with their salary: 3000 gives 3000. A negative salary gives 0, since the
    // cast to unsigned would turn it into an enormous sum.
    default: return salary < 0 ? 0 : uint64_t(salary);
    }
}

int profile_apply(int keep_money)
{
    // Either a different profile or a replaced object asks for a restart; restoring a slot of the
    // same profile is caught by the flag alone.
    const bool changed = profile_at_entry != settings_player_profile() || profile_changed;
    settings_set_exit_option(changed ? EXIT_OPTION_RESTART : 0);
    game_settings().SettingsWrite();
    if (papi) {
        // Only a new career, which passes 0, gets starting money; a restore passes 1 and keeps
        // what was saved.
        if (keep_money == 0) papi->money = starting_money(papi->caste, papi->salary);
        papi_update_rank(papi);
    }
    active_screen = SCREEN_ROSTER;
    return 1;
}
