#pragma once
// The crew's messages to the player, the event triples that record which
// reports stand, and the career's event log "save\player.log". The main
// loop drains the messages into the crew message queue; the lists' saved
// forms are stream functions the asset manager's save calls.

#include <cstdint>
#include <string>

#include "player_assets/papilist.h"

class ByteReader;
class ByteWriter;
struct PlayerAssets;

constexpr int16_t MESSAGE_NONE = 9999;
constexpr uint8_t MESSAGE_NO_SPEAKER = 255;
// The longest string a saved message record holds.
constexpr size_t MESSAGE_SAVED_TEXT_MAX = 127;

// One message: its number in the message table, the crew slot of the
// speaker, the text and up to two voice files. An empty string is absent.
struct MessageRecord {
    int16_t number = MESSAGE_NONE;
    uint8_t speaker = MESSAGE_NO_SPEAKER;
    std::string text;
    std::string voice1;
    std::string voice2;

    MessageRecord() = default;
    MessageRecord(int number, int speaker, const char* text, const char* voice1, const char* voice2);
    // Frees the strings and marks the record empty.
    ~MessageRecord();
    MessageRecord(const MessageRecord&) = delete;
    MessageRecord& operator=(const MessageRecord&) = delete;
    // Empty (9999 or no speaker) or without text: not saved.
    bool IsEmpty() const;
};

// Three values; the passes use (n, 0, 0) for report n standing.
struct EventRecord {
    int16_t a = 0, b = 0, c = 0;
};

// Appends message n of the table: its text and voice, no second voice.
void papi_add_message(PlayerAssets* p, int speaker, int n);
// Appends a message numbered n whose text is entry f's text with its first
// "%s" replaced by entry n's text ("%%" gives "%", any other '%' stays);
// voices: entry n's, then entry f's.
void papi_add_message_formatted(PlayerAssets* p, int speaker, int n, int f);
// Cursor to the first message; the number of messages.
int papi_messages_rewind(PlayerAssets* p);
// Removes and frees the message at the cursor; the cursor moves on.
void papi_message_remove(PlayerAssets* p);
// The fields of the message at the cursor; 255 and null without one, null
// for an absent string.
int papi_message_speaker(PlayerAssets* p);
const char* papi_message_text(PlayerAssets* p);
const char* papi_message_voice1(PlayerAssets* p);
const char* papi_message_voice2(PlayerAssets* p);

// Whether an equal triple is in the event list; appending one (duplicates
// allowed); removing the first equal one.
bool papi_find_event(PlayerAssets* p, int a, int b, int c);
void papi_add_event(PlayerAssets* p, int a, int b, int c);
void papi_remove_event(PlayerAssets* p, int a, int b, int c);

// The message list: for each record not empty '~' and the record (number,
// speaker, then text and voices each as a length byte and its characters,
// cut to 127), then '#'. The event list: '~' and 6 bytes each, then '#'.
void papi_messages_save(const PapiList<MessageRecord>& list, ByteWriter& out);
void papi_events_save(const PapiList<EventRecord>& list, ByteWriter& out);
// Reads a list written by the savers, appending to `list` in file order. A
// byte where '~' or '#' is due is logged ("error loading COMLST", "error
// loading CHKLST") and skipped; a record past the end refuses the whole
// input: the list is left as it was and false returned.
bool papi_messages_load(ByteReader& in, PapiList<MessageRecord>& list);
bool papi_events_load(ByteReader& in, PapiList<EventRecord>& list);

// --- the event log "%s\save\player.log" (the game folder) ---------------------
// Its lines each end with a NUL byte. The log's path, in the game folder.
std::string papi_event_log_path();
// Appends bytes to the log (a missing log
// is created); the whole log is written to a new file and renamed into
// place. False when it cannot be written.
bool papi_event_log_append(const std::string& bytes);
// Appends the date line "[%s]" of the game clock and a line of one blank.
void papi_log_date_header();
// Appends "    clock - title", "    text" and a line of one blank, only when
// the log exists (the first entry of a career follows a date header).
void papi_log_append(PlayerAssets* p, const char* title, const char* text);
