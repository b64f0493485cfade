/*
 * Queues crew messages and shows them as text lines and faces, carrying each through its voice,
 * display time and removal. people_say builds a message, queue_of picks its queue and enqueue
 * links it in; the queue then owns it until step_queue frees it and hands its text to the message
 * log. people_draw_messages may be called several times in a pass, but only the first call after
 * people_frame_begin moves the queues. people_init must run before use, and people_clear releases
 * what is left.
 */
#include "vxflight/people/people_msg.h"
#include "vxflight/people/people.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "player_assets/crewmember.h"
#include "player_assets/messages.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/commlink_settings.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/orders.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dynamic.h"

PeopleQueue people_queues[PEOPLE_QUEUES];
char* people_message_log[PEOPLE_LOG_SIZE];
uint8_t people_message_box_hover = 0;

namespace {
int g_said = 0;
std::string g_last_text, g_last_voice;
int g_last_priority = 0;
bool g_step_pending = true;    // the next draw call of this pass steps the queues
bool g_portrait_drawn = false; // a crew portrait panel was drawn this frame

constexpr int VOICE_NAME_LIMIT = 40;

char* copy_text(const char* text, int line)
{
    size_t n = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (!copy) {
        alloc_failed("People", line);
        return nullptr;
    }
    size_t k = 0;
    // Control characters are dropped, so "a", a line break and "b" become "ab". The unsigned cast
    // keeps bytes of 128 and above, which would be negative as plain char.
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(text[i]) >= 32) copy[k++] = text[i];
    copy[k] = 0;
    return copy;
}

// The voice file under its ".WAV" name (from the first "." on, or added);
// null for null names and names of 40 characters or more.
char* copy_voice(const char* name)
{
    if (!name) return nullptr;
    size_t n = std::strlen(name);
    if (n >= VOICE_NAME_LIMIT) return nullptr;
    const char* dot = std::strchr(name, '.');
    size_t stem = dot ? size_t(dot - name) : n;
    // Room for the stem, the four characters of ".WAV" and the terminator, which the copy of 5
    // bytes brings along: "HELLO.MP3" has a stem of 5 and needs 10 bytes.
    char* copy = static_cast<char*>(std::malloc(stem + 5));
    if (!copy) {
        alloc_failed("People", __LINE__);
        return nullptr;
    }
    std::memcpy(copy, name, stem);
    std::memcpy(copy + stem, ".WAV", 5);
    return copy;
}

// The strings come from malloc and the message from new, so each goes back its own way. Strings
// that were never set are null, which free accepts.
void free_message(CrewMessage* m)
{
    std::free(m->name);
    std::free(m->voice[0]);
    std::free(m->voice[1]);
    std::free(m->text);
    delete m;
}

// An out-of-range setting takes the fallback, not the nearest limit: a delay of 12 becomes 5, not
// 9.
int clamp_setting(int value, int low, int high, int fallback)
{
    return value < low || value > high ? fallback : value;
}
int text_lines() { return clamp_setting(commlink_lines, 2, 8, 8); }
int face_positions() { return clamp_setting(commlink_icons, 1, 8, 8); }
int message_delay() { return clamp_setting(commlink_delay, 0, 9, 5); }

// The queue of a speaker: officers their own, a pilot the first fighter it
// sits in as pilot or co-pilot, everyone else queue 0.
int queue_of(int speaker)
{
    if (speaker >= 1 && speaker <= 8) return speaker;
    if (speaker >= 9 && speaker <= 16 && papi) {
        // Speaker 9 is pilot 0. If speaker 10 sits in fighter 2, its queue is the first fighter
        // queue plus 2; a pilot aboard no fighter shares queue 0.
        int pilot = speaker - 9;
        AssetClass* cls = papi_asset_class(papi);
        int fighters = cls ? asset_class_fighter_count(cls) : 0;
        for (int n = 0; n < fighters && n < 16; ++n)
            if (papi_pilot_aboard_fighter(papi, n) == pilot || papi_copilot_aboard_fighter(papi, n) == pilot)
                return PEOPLE_FIRST_FIGHTER_QUEUE + n;
    }
    return 0;
}

void enqueue(int q, CrewMessage* m)
{
    PeopleQueue& queue = people_queues[q];
    if (!queue.head) {
        queue.head = m;
    } else if (q == 0 && m->time == 0 && m->query != 0) {
        // A question goes behind the head and the run of the same speaker's
        // messages directly behind it.
        CrewMessage* at = queue.head;
        while (at->next && at->next->speaker == m->speaker) at = at->next;
        m->next = at->next;
        at->next = m;
    } else {
        CrewMessage* tail = queue.head;
        while (tail->next) tail = tail->next;
        tail->next = m;
    }
    // Only an idle queue gets a new current message, so one already being shown is not disturbed.
    if (!queue.current) queue.current = queue.head;
}

// Searches waiting messages in all queues, not just the shown ones, since the faces and lines on
// screen are common to them all.
bool position_taken(int16_t CrewMessage::*field, int position)
{
    for (const PeopleQueue& q : people_queues)
        for (const CrewMessage* m = q.head; m; m = m->next)
            if (m->*field == position) return true;
    return false;
}

bool assign_position(CrewMessage* m, int16_t CrewMessage::*field, int n)
{
    // A message that found every position taken asks again each frame.
    if (m->*field < 0 || m->*field >= n) {
        int position = 0;
        while (position < n && position_taken(field, position)) ++position;
        m->*field = int16_t(position);
    }
    return m->*field < n;
}

bool comms_working()
{
    // Without a player object communications count as working.
    return !player_object || info_power_available(player_object, 5, 2);
}

int v_units(int n) { return n * screen_height / 480; }
int h_units(int n) { return n * screen_width / 640; }

struct Box {
    int left, right, top, bottom;
    bool has_width() const { return right > left; }
};

void step_queue(int q, bool flight, const Box& box, bool step, bool draw)
{
    PeopleQueue& queue = people_queues[q];
    CrewMessage* p = queue.current;
    bool comms = comms_working();

    // Faces, or the failure notice.
    if (flight && draw) {
        if (!comms && !pending_question) {
            if (box.has_width())
                g2d_text(msg_lookup("MALFUNCTION"), (box.left + box.right) / 2, (box.top + box.bottom) / 2, 9, 1, 4,
                         1);
        } else if (p && (p->time || comms || pending_question)) {
            if (people_assign_face_slot(p)) {
                const char* portrait = crew_portrait_name(p->speaker);
                if (portrait) people_draw_face(bitmap_load(portrait, BITMAP_TYPE_BMP, 8888, 0), p->face * 63);
            }
        }
    }
    if (!p) return;

    if (step) {
        // The state drops by one per step: at 4 the voice starts, at 0 it rests while the display
        // time runs, and from -1 it counts on down to -6, where the message is removed.
        if (p->state != 0) {
            if (p->state == 4 && p->voice[0])
                sound_play(p->voice[0], p->voice[1], nullptr, 0.0f, q <= 8 ? 0.935f : 0.925f, 0.0f);
            if (p->state < -5) {
                if (papi) papi_log_append(papi, p->name, p->text);
                // The debug log keeps what reached the message line, for the
                // checks of the texts the player is shown.
                if (DebugLog && p->text) std::fprintf(DebugLog, "Crew message: %s: %s\n", p->name ? p->name : "", p->text);
                queue.head = queue.current = p->next;
                people_log_push(p->text);
                // The log now owns the text, so it is cleared here to keep free_message from
                // releasing it. The two log writes above need the text and therefore come first.
                p->text = nullptr;
                free_message(p);
                return;
            }
            --p->state;
        } else if (p->time > 0) {
            p->time -= frame_ms;
            // A time of exactly 0 marks a message that never had one, so a countdown landing on 0
            // moves to -1. With 32 ms left and 16 ms frames it goes 16, then -1.
            if (p->time == 0) p->time = -1;
        } else if (p->time < 0) {
            p->state = -1;
        } else {
            // An untimed question stays here and keeps pending_question set on each step; an
            // untimed message without a question is sent on its way out.
            if (q == 0) pending_question = p->query;
            if (p->query == 0) p->time = -1;
        }
    }

    if (!flight || !draw) return;
    // A message whose display is over (or never had a time) is not shown.
    if ((p->time <= 0 || !comms) && !pending_question) return;
    // Bit 0x100 of the colour makes the text blink while it is on display; the low byte is the
    // palette colour.
    if ((p->colour & 0x100) && !blink_bit && p->state == 0) return;
    if (!box.has_width() || !people_assign_text_line(p)) return;
    int y = (box.top + box.bottom) / 2 + p->line * 12 * screen_height / 480;
    g2d_text(p->text, (box.left + box.right) / 2, y, p->query ? 0x109 : 9, 0, p->colour & 0xFF, 1);
}
}  // namespace

void people_draw_face(BitmapNode* bitmap, int x)
{
    if (g_portrait_drawn || !bitmap || hud_target_info_timer > 0) return;
    int left = h_units(x + 1), right = h_units(x + 59);
    int top = v_units(40), bottom = v_units(98);
    G2dClip saved = g2d_clip;
    // Faces sit at fixed screen places, so the clip is opened to the whole screen and the caller's
    // restored afterwards.
    g2d_set_clip(0, 0, screen_width - 1, screen_height - 1);
    g2d_fill_rect(left, right, top, bottom, 0xB0101018u);
    if (g_renderer) g_renderer->PushState(5, 1);
    g2d_draw_bitmap(top, bottom, left, right, bitmap, 1, 0xFFFFFF);
    if (g_renderer) g_renderer->PopState(5);
    g2d_clip = saved;
    // The crew page keeps its own portrait away while this one is shown.
    crew_portrait_timer = 4000;
}

bool people_assign_face_slot(CrewMessage* m) { return assign_position(m, &CrewMessage::face, face_positions()); }
bool people_assign_text_line(CrewMessage* m) { return assign_position(m, &CrewMessage::line, text_lines()); }

void people_init()
{
    // Pointers are overwritten without being freed, so this is for start-up only; people_clear is
    // the one that releases memory.
    g_said = 0;
    for (char*& entry : people_message_log) entry = nullptr;
    for (PeopleQueue& q : people_queues) q = PeopleQueue{};
}

void people_clear()
{
    for (char*& entry : people_message_log) {
        std::free(entry);
        entry = nullptr;
    }
    for (PeopleQueue& q : people_queues) {
        for (CrewMessage* m = q.head; m;) {
            // Read before the message is freed, as the link goes with it.
            CrewMessage* next = m->next;
            free_message(m);
            m = next;
        }
        q = PeopleQueue{};
    }
    pending_question = 0;
}

// Takes ownership of the text. Once the log is full the oldest line is freed and the rest move
// down one place, leaving the last entry for the new one.
void people_log_push(char* text)
{
    for (char*& entry : people_message_log)
        if (!entry) {
            entry = text;
            return;
        }
    std::free(people_message_log[0]);
    std::memmove(people_message_log, people_message_log + 1, sizeof(char*) * (PEOPLE_LOG_SIZE - 1));
    people_message_log[PEOPLE_LOG_SIZE - 1] = text;
}

CrewMessage* people_shown_message() { return people_queues[0].current; }

void people_frame_begin() { g_step_pending = true; }

int people_say(int speaker, const char* text, const char* const* voices, int display_ms, int colour, int query)
{
    // Recorded before any check, so a message that is turned down below still counts and shows up
    // in the inspection functions.
    ++g_said;
    g_last_text = text ? text : "";
    g_last_voice = voices && voices[0] ? voices[0] : "";
    g_last_priority = query;
    if (!text) return -1;

    bool officer = speaker >= 1 && speaker <= 8;
    if (officer && (!info_crew_active(speaker) || !info_crew_on_station(speaker) || (papi && papi->career != 0)))
        return -1;
    const char* name = crew_post_name(speaker);
    if (!name) name = "";
    if (officer) {
        CrewMember* member = crew_member(speaker);
        bool gagged = member && member->IsGagged();
        // The officer passes the duty checks but cannot be heard here, so the words go to the
        // event log alone.
        if (gagged || !player_object || !dynamic_is_command_craft(player_object)) {
            if (papi) papi_log_append(papi, name, text);
            return -1;
        }
    }

    CrewMessage* m = new (std::nothrow) CrewMessage;
    if (!m) {
        alloc_failed("People", __LINE__);
        return -1;
    }
    m->name = copy_text(name, __LINE__);
    m->text = copy_text(text, __LINE__);
    if (!m->name || !m->text) {
        free_message(m);
        return -1;
    }
    if (voices) {
        m->voice[0] = copy_voice(voices[0]);
        // The second entry is read only if the first is not null, because a null ends the list.
        m->voice[1] = voices[0] ? copy_voice(voices[1]) : nullptr;
    }
    // With a display time of 2000 and a delay of 5 this gives 2125 * 6 = 12750 ms. Zero stays
    // zero, which enqueue and step_queue take as untimed.
    m->time = display_ms ? (display_ms + 125) * (message_delay() + 1) : 0;
    m->speaker = speaker;
    m->colour = int16_t(colour);
    m->query = int16_t(query);
    int q = queue_of(speaker);
    enqueue(q, m);
    return q;
}

const char* people_last_text() { return g_last_text.c_str(); }
const char* people_last_voice() { return g_last_voice.c_str(); }
int people_last_priority() { return g_last_priority; }
int people_said_count() { return g_said; }

void people_draw_messages(int left, int right, int top, int bottom)
{
    // Nothing moves while the craft passes between regions (the planetfall
    // step excepted).
    if (camera_sequence_state != 0 && camera_sequence_state != 6) return;
    // The early return above leaves the flag set, so a step is not used up while drawing is held
    // off.
    bool step = g_step_pending;
    g_step_pending = false;
    Box box{left, right, top, bottom};
    if (active_screen != SCREEN_FLIGHT) {
        if (step)
            for (int q = 1; q < PEOPLE_QUEUES; ++q) step_queue(q, false, box, true, false);
        return;
    }
    G2dClip saved = g2d_clip;
    g2d_set_clip(0, 0, screen_width - 1, screen_height - 1);
    // The box shows while the pointer is over it, except in the external
    // view with the HUD on.
    if (people_message_box_hover && !(view_state == 31 && !hud_hidden)) {
        const uint32_t c = g2d_text_palette_colour(1);
        // Swaps the first and third colour bytes and sets the top byte to 0x80: 0x112233 becomes
        // 0x80332211.
        g2d_fill_box(left, top, right, bottom, 0x80000000u | (c & 0xFF) << 16 | (c >> 8 & 0xFF) << 8 | (c >> 16 & 0xFF),
                     1);
    }
    people_message_box_hover = 0;
    for (int q = 0; q < PEOPLE_QUEUES; ++q) step_queue(q, true, box, step, true);
    g2d_clip = saved;
    // Cleared only after the queues have drawn, so a portrait panel drawn earlier has kept the
    // faces hidden for this call.
    g_portrait_drawn = false;
}

void people_portrait_drawn() { g_portrait_drawn = true; }
