#pragma once
// The mission file "%s.MIS" and its parsers: the scripted objects of each
// region, the node tables and debris fields, the timed user events and the
// ACM table. Each parser reads a file image in memory, checks every offset,
// count and index against the image and the world's tables, and either
// returns the whole result or an error text; nothing of a bad file is kept.
// The loaders in scripts.h read the file from the archives and apply it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vxflight/world/region.h"

class ByteReader;

// Header words of the mission file.
constexpr size_t MISSION_NODES_WORD = 0;
constexpr size_t MISSION_EVENTS_WORD = 4;
constexpr size_t MISSION_ACM_WORD = 8;
constexpr size_t MISSION_REGION_WORDS = 12;

// Copies size × count bytes from the reader into dest; false (the reader
// failed, dest untouched) when they are not there.
bool mem_read(void* dest, size_t size, size_t count, ByteReader& in);
// A counted text: int16 n, then n + 1 bytes. Returns a new malloc'd text,
// or null for n = 0 (one byte follows) and for a bad or short text, which
// also fails the reader.
char* mem_read_string(ByteReader& in);

// One object record of a region's list, as read. A text of the file's
// length 0 has has_text false.
struct MissionText {
    bool present = false;
    std::string text;
};
struct MissionObjectRecord {
    int16_t script_id = 0;
    int32_t class_number = 0;   // > 0: class table entry class_number - 1
    MissionText text_a;
    MissionText portrait;
    MissionText display_name;
    MissionText text_b;
    MissionText text_c;
    int8_t shield_percent = 0;
    int8_t hull_percent = 0;
    int8_t subsystems[4] = {};
    int8_t cloaked = 0;
    uint16_t def_index = 0;
    int8_t race = 0;
    int8_t caste = 0;
    int8_t reserved = 0;           // read and ignored
    std::vector<uint8_t> script;   // L bytes and the end byte 0xDD
    size_t offset = 0;             // of the record in the file
};

// The object list of region `region_number`: empty when its header word is
// 0. The definition, class and script of each record are checked against
// the loaded tables.
bool mission_parse_objects(const uint8_t* data, size_t size, int region_number,
                           std::vector<MissionObjectRecord>* out, std::string* error);

// The node-and-debris section.
struct MissionNodeTable {
    int16_t region_number = 0;
    std::vector<region_node> nodes;   // node count = nodes.size()
};
struct MissionDebrisField {
    int16_t site_id = 0;
    int16_t region_number = 0;
    std::vector<debris_entry> entries;
};
// The timed user events.
struct MissionTimedEvent {
    int16_t key = 0;
    int32_t due = 0;      // game minute
    int32_t period = 0;   // game minutes; 0 one-off
};
struct MissionNodes {
    std::vector<MissionNodeTable> tables;
    std::vector<MissionDebrisField> debris;
    std::vector<MissionTimedEvent> events;
};
// Region numbers and site ids are checked against the region table.
bool mission_parse_nodes(const uint8_t* data, size_t size, MissionNodes* out, std::string* error);

// One record of the ACM table.
struct AcmRecord {
    int32_t acm_id = 0;
    int32_t region = 0;
    int32_t phase_key[3] = {};
    int32_t repeat_key = 0;
    int32_t phase_minutes[3] = {};
    int32_t string_count = 0;
    int16_t* strings = nullptr;   // string_count mission string ids (new[])
    size_t offset = 0;            // of the record in the file
};
constexpr int ACM_RECORD_FIELDS = 10;
// The ACM table into a new[] array of `*count` records (null for none).
bool mission_parse_acm(const uint8_t* data, size_t size, AcmRecord** table, int* count, std::string* error);
// Frees a table of parse_acm.
void acm_table_free(AcmRecord* table, int count);

// The string table "%s.DAT": N entries, entry 0 and rows without text null.
bool mission_parse_strings(const uint8_t* data, size_t size, std::vector<MissionText>* out, std::string* error);
// Makes the texts the loaded string table (a table built in memory: tests
// and the fuzz world); script_strings_free drops it as a loaded one.
void script_strings_set(std::vector<MissionText> texts);
