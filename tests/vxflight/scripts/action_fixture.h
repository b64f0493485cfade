#pragma once
// The script world of the action tests: three objects in SPACE (self 2048, a
// craft; other 2049, a station; third 2050, a craft) and helpers that build
// an action's bytes field by field and run them as one block of self's
// script through script_run.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/vxflight/scripts/script_fixture.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/event.h"

// One instruction, operand by operand at the offsets of its table.
struct Ins {
    std::vector<uint8_t> bytes;
    explicit Ins(int op) { bytes.push_back(uint8_t(op)); }
    Ins& b(int v)
    {
        bytes.push_back(uint8_t(v));
        return *this;
    }
    Ins& h(int v)
    {
        sc::i16(bytes, v);
        return *this;
    }
    Ins& i(int32_t v)
    {
        for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(uint32_t(v) >> (8 * k)));
        return *this;
    }
    Ins& f(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return i(int32_t(u));
    }
    operator std::vector<uint8_t>() const { return bytes; }
};

// One row of an opcode table: the bytes, then what must hold afterwards.
struct ActionCase {
    const char* what;
    std::vector<uint8_t> bytes;
    std::function<void()> check;
};

class ActionWorld : public ScriptWorld {
protected:
    dynamic* self = nullptr;
    dynamic* other = nullptr;
    dynamic* third = nullptr;

    void SetUp() override
    {
        ScriptWorld::SetUp();
        self = add(space, DEF_CRAFT, {0, 0, 0});
        other = add(space, DEF_STATION, {5000, 0, 0});
        third = add(space, DEF_CRAFT, {0, 5000, 0});
        self->script_id = 2048;
        other->script_id = 2049;
        third->script_id = 2050;
        other->radius = 100.0f;
        event_queue_clear(EVENT_QUEUE_MINUTE);
        event_queue_clear(EVENT_QUEUE_MS);
        // Strings 1-3 of the mission: a text, a voice and a zone name.
        std::vector<MissionText> texts(4);
        const char* t[4] = {"", "Hold the line.", "VOICE1.WAV", "ZONE7"};
        for (int k = 1; k < 4; ++k) texts[size_t(k)] = {true, t[k]};
        script_strings_set(std::move(texts));
    }
    void TearDown() override
    {
        script_strings_free();
        event_queue_clear(EVENT_QUEUE_MINUTE);
        event_queue_clear(EVENT_QUEUE_MS);
        std::free(self->script);
        self->script = nullptr;
        ScriptWorld::TearDown();
    }
    // Runs the instructions as the restart block of self's script.
    void run(const std::vector<std::vector<uint8_t>>& body)
    {
        std::vector<uint8_t> code;
        for (const auto& ins : body) code.insert(code.end(), ins.begin(), ins.end());
        code.push_back(SOP_RETURN);
        give_script(self, sc::cat({sc::preamble(), sc::group(0, sc::block(SBLK_RESTART, {}, code))}));
        script_run(self, script_first_block(self));
    }
    // The three objects back to their state after SetUp (links, orders,
    // timers), for the next row of a table.
    void fresh()
    {
        for (dynamic* d : {self, other, third}) {
            d->order = ORDER_HOLD;
            d->tactical = 0;
            d->target = d->escorted = d->order_object = d->wing_leader = d->owner = d->home_station = nullptr;
            d->tractor_target = d->tractor_holder = d->tow_destination = nullptr;
            d->order_region = 0;
            d->order_param = 0;
            d->life_ms = 0;
            d->pod_count = 3;
            d->dock_time = 0;
            relation_list_free(d);
        }
        clear_log();
    }
    // Runs the rows of a table, each on fresh objects.
    void run_table(const std::vector<ActionCase>& rows)
    {
        for (const ActionCase& row : rows) {
            SCOPED_TRACE(row.what);
            fresh();
            run({row.bytes});
            row.check();
        }
    }
    bool logged(const std::string& text)
    {
        for (const std::string& l : log_lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

