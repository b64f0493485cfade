#pragma once
// The crew message queue: every spoken or written report of the flight goes
// through one of 25 queues (0 the computer, commander, crew and outside
// speakers; 1-8 the bridge officers; 9-24 the fighters 1-16), is shown in the
// message box at the top of the screen with the speaker's face, and is then
// written into the event log and the 15-entry message log.

#include <cstdint>

struct CrewMessage {
    CrewMessage* next = nullptr;
    char* voice[2] = {};      // heap copies ending in ".WAV", either may be null
    int32_t time = 0;         // ms left; 0 not counting; negative display over
    int32_t speaker = 0;      // crew slot 0-236 or outside speaker -1..-33
    char* name = nullptr;     // the speaker's name when queued
    char* text = nullptr;     // the text without control characters
    int16_t state = 4;        // 4..0 before the timed phase, -1..-6 after it
    int16_t colour = 0;       // palette index; 0x100 blinks
    int16_t query = 0;        // 0 plain; else emphasised, with time 0 a question
    int16_t line = -1;        // text line of the box, -1 until given
    int16_t face = -1;        // face position, -1 until given
};

constexpr int PEOPLE_QUEUES = 25;
constexpr int PEOPLE_LOG_SIZE = 15;
constexpr int PEOPLE_FIRST_FIGHTER_QUEUE = 9;

struct PeopleQueue {
    CrewMessage* head = nullptr;
    CrewMessage* current = nullptr;   // the message being shown: the head
};
extern PeopleQueue people_queues[PEOPLE_QUEUES];
// Oldest first; each entry owns its text (malloc), null when empty.
extern char* people_message_log[PEOPLE_LOG_SIZE];

// Keeps a text (taking ownership of the malloc'd copy) in the message log:
// the first empty entry, or, when all are full, the oldest is freed, the rest
// move up and the text becomes the last.
void people_log_push(char* text);
// Queue 0's current message (the one the Y/N answer ends), null when none.
CrewMessage* people_shown_message();
// Starts a main-loop pass: its first people_draw_messages call steps the
// queues, later calls of the pass only draw.
void people_frame_begin();
// Gives a message the lowest free face position (text line) of all queues,
// or n when all n are taken; true when the position is below n.
bool people_assign_face_slot(CrewMessage* m);
bool people_assign_text_line(CrewMessage* m);
struct BitmapNode;
// The speaker's face square at x (640-wide units), rows 40-98: not drawn
// while the target text panel's display time runs, after a crew portrait
// panel this frame, or without a bitmap.
void people_draw_face(BitmapNode* bitmap, int x);
