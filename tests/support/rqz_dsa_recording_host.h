// A DSA host whose every operation is a fake: each call is logged as text
// ("sound 1 2 3") and answered from a table (1 unless told otherwise); the
// reads report values from a table keyed by their arguments.
#pragma once
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "rqz/dsa/rqz_v1_dsa_machine.h"

namespace gktest {

// Fakes share this object through host.ctx, which holds its own address: a copy's host would still
// log into the object it was copied from, so pass it by reference. The operations stay empty until
// fill_all runs, and a test may replace or clear single ones after that.
struct RecordingDsaHost {
    RqzV1DsaHost host{};
    std::vector<std::string> log;
    // Keyed by the name that is logged, not by the operation's field: "switch" for switch_action,
    // "teleporter" for copy_teleporter, "say" for say_text.
    std::map<std::string, int> answers;  // operation name -> answer
    std::map<std::tuple<uint16_t, int32_t>, int32_t> properties;  // (object, kind) -> value
    std::map<int32_t, int32_t> skins, talents, thing_types;
    std::map<int32_t, std::vector<int32_t>> cells;  // location -> type and words
    int32_t fetched = 0;

    RecordingDsaHost() {
        host.ctx = this;
    }
    // Looks up without inserting, so a name nobody set answers 1 and the table stays as the test
    // wrote it.
    int answer(const std::string &name) const {
        auto it = answers.find(name);
        return it == answers.end() ? 1 : it->second;
    }
    static RecordingDsaHost &of(void *ctx) { return *static_cast<RecordingDsaHost *>(ctx); }
    // The line is logged before the answer is looked up, so a call that the table refuses with 0
    // still shows in the log.
    static int note(void *ctx, const std::string &name, std::initializer_list<int32_t> args) {
        RecordingDsaHost &h = of(ctx);
        std::string line = name;
        for (int32_t a : args) line += " " + std::to_string(a);
        h.log.push_back(line);
        return h.answer(name);
    }
    // Every operation filled; `clear` leaves one out.
    void fill_all() {
        // The lambdas capture nothing and reach the recorder through their first argument, so a
        // caller has to hand on host.ctx there.
        RqzV1DsaHostOps &o = host.ops;
        o.request = [](void *c, int32_t p, int32_t v) { return note(c, "request", {p, v}); };
        o.switch_action = [](void *c, int32_t t, int32_t a, int32_t v, int32_t k) {
            return note(c, "switch", {t, a, v, k});
        };
        // Writes its line by hand because the number of variables is known only at the call. With
        // y 3, x 4, w 0 and two variables 7 and 9 it logs "message 3 4 0 2 v7 v9".
        o.parameter_message = [](void *c, int32_t y, int32_t x, int32_t w, int32_t n, const int32_t *vars) {
            std::string line = "message";
            for (int32_t a : {y, x, w, n}) line += " " + std::to_string(a);
            for (int i = 0; i < n; ++i) line += " v" + std::to_string(vars[i]);
            of(c).log.push_back(line);
            return of(c).answer("message");
        };
        o.say_text = [](void *c, int32_t a, int32_t b) { return note(c, "say", {a, b}); };
        // An id without an entry reads as 0 and gains one. The value is written even when the
        // answer is 0, so a caller that ignores the answer still sees it.
        o.get_skin = [](void *c, int32_t id, int32_t *b) {
            *b = of(c).skins[id];
            return note(c, "get_skin", {id});
        };
        // Stores into the table get_skin reads, so a later read sees the new value; this happens
        // whatever the answer is.
        o.set_skin = [](void *c, int32_t id, int32_t b) {
            of(c).skins[id] = b;
            return note(c, "set_skin", {id, b});
        };
        o.get_wing_talents = [](void *c, int32_t ch, int32_t *v) {
            *v = of(c).talents[ch];
            return note(c, "get_talents", {ch});
        };
        // Stores under the low 16 bits of ch but logs it whole: ch 0x10002 goes to entry 2 and
        // shows as 65538.
        o.set_wing_talents = [](void *c, int32_t ch, int32_t v) {
            of(c).talents[ch & 0xFFFF] = v;
            return note(c, "set_talents", {ch, v});
        };
        o.copy_teleporter = [](void *c, int32_t a, int32_t b) { return note(c, "teleporter", {a, b}); };
        o.get_object_property = [](void *c, uint16_t obj, int32_t k, int32_t *v) {
            *v = of(c).properties[{obj, k}];
            return note(c, "get_property", {obj, k});
        };
        // Shares its table with get_object_property; object and kind together make the key, so one
        // object's kinds do not overwrite each other.
        o.set_object_property = [](void *c, uint16_t obj, int32_t k, int32_t v) {
            of(c).properties[{obj, k}] = v;
            return note(c, "set_property", {obj, k, v});
        };
        // Logs the value that comes in and leaves it unchanged, so normalizing has no effect here.
        o.normalize_object_property = [](void *c, uint16_t obj, int32_t k, int32_t *v) {
            return note(c, "normalize", {obj, k, *v});
        };
        o.get_thing_type = [](void *c, int32_t x, int32_t *t) {
            *t = of(c).thing_types[x];
            return note(c, "thing_type", {x});
        };
        // Gives the one value in `fetched` whatever the arguments are; those show in the log.
        o.fetch_object = [](void *c, int32_t a, int32_t b, int32_t cc, int32_t d, int32_t *v) {
            *v = of(c).fetched;
            return note(c, "fetch", {a, b, cc, d});
        };
        o.teleport_party = [](void *c, int32_t a) { return note(c, "teleport", {a}); };
        o.mutate_monster_group = [](void *c, int32_t a, int32_t b, int32_t f) { return note(c, "mutate", {a, b, f}); };
        o.delete_object = [](void *c, int32_t a, int32_t b) { return note(c, "delete", {a, b}); };
        o.add_object = [](void *c, int32_t x, int32_t y, int32_t cell) { return note(c, "add", {x, y, cell}); };
        o.play_sound = [](void *c, int32_t a, int32_t b, int32_t cc) { return note(c, "sound", {a, b, cc}); };
        // Logs two of the words, the first and the one at index 13, so the array must hold at
        // least 14.
        o.cast_spell = [](void *c, const int32_t *v, int32_t flag) {
            return note(c, "spell", {v[0], v[13], flag});
        };
        o.throw_object = [](void *c, const int32_t *v) {
            return note(c, "throw", {v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
        };
        o.move_object = [](void *c, const int32_t *v) {
            return note(c, "move", {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
        };
        // The prepare step has a name apart from the step that follows it, so a test can refuse
        // one and let the other pass; the poison pair below works the same way.
        o.prepare_experience_plus = [](void *c, int32_t a, int32_t b, int32_t cc) {
            return note(c, "prepare_experience", {a, b, cc});
        };
        o.add_experience_plus = [](void *c, int32_t a, int32_t b, int32_t cc) {
            return note(c, "experience", {a, b, cc});
        };
        o.prepare_cause_poison = [](void *c, int32_t p, int32_t a) { return note(c, "prepare_poison", {p, a}); };
        o.commit_cause_poison = [](void *c, int32_t p, int32_t a) { return note(c, "poison", {p, a}); };
        o.get_level_multiplier = [](void *c, int32_t x, int32_t *v) {
            *v = 3;
            return note(c, "multiplier", {x});
        };
        o.is_carried = [](void *c, int32_t a, int32_t b, int32_t *v) {
            *v = 1;
            return note(c, "carried", {a, b});
        };
        // The result depends on both numbers, so swapping them goes unseen in the value (2 and 5
        // give 7 either way) but shows in the log.
        o.inspect_cells = [](void *c, int32_t a, int32_t b, int32_t first, int32_t n, int32_t *v) {
            *v = first + n;
            return note(c, "inspect", {a, b, first, n});
        };
        // Slots count from 100 here and from 200 for monsters below, so the value tells which of
        // the two was asked: slot 5 gives 105, a monster's index 5 gives 205.
        o.get_champion_possession = [](void *c, int32_t ch, int32_t slot, int32_t *v) {
            *v = 100 + slot;
            return note(c, "possession", {ch, slot});
        };
        o.get_monster_possession = [](void *c, int32_t g, int32_t i, int32_t *v) {
            *v = 200 + i;
            return note(c, "monster_possession", {g, i});
        };
        o.get_mastery = [](void *c, int32_t a, int32_t b, int32_t cc, int32_t *v) {
            *v = 6;
            return note(c, "mastery", {a, b, cc});
        };
        o.discard_text = [](void *c) { return note(c, "discard", {}); };
        o.has_wing_character = [](void *c, int32_t k) { return note(c, "wing_character", {k}); };
        // Even masks are empty and odd ones full, so a read from a neighbouring index gives the
        // opposite result.
        o.get_excell_flags = [](void *c, int32_t id, uint32_t *masks) {
            for (int k = 0; k < 8; ++k) masks[k] = (k % 2) ? 0xFFFFFFFFu : 0;
            return note(c, "get_excell", {id});
        };
        o.set_excell_flags = [](void *c, int32_t id, int32_t f) { return note(c, "set_excell", {id, f}); };
        // Stays at 12 even after set_delay, which is logged but not stored.
        o.get_generator_delay = [](void *c, int32_t id, int32_t *v) {
            *v = 12;
            return note(c, "get_delay", {id});
        };
        o.set_generator_delay = [](void *c, int32_t id, int32_t v) { return note(c, "set_delay", {id, v}); };
        o.commit_generator_delay = [](void *c, int32_t id, int32_t old, int32_t v) {
            return note(c, "commit_delay", {id, old, v});
        };
        // Four consecutive values from 50, so a word that ends up in the wrong place shows in the
        // set_missile line.
        o.get_missile_info = [](void *c, uint16_t obj, int32_t *w) {
            for (int i = 0; i < 4; ++i) w[i] = 50 + i;
            return note(c, "get_missile", {obj});
        };
        o.set_missile_info = [](void *c, uint16_t obj, const int32_t *w) {
            return note(c, "set_missile", {obj, w[0], w[1], w[2], w[3]});
        };
        o.get_party_info = [](void *c, int32_t *w) {
            for (int i = 0; i < 12; ++i) w[i] = 70 + i;
            return note(c, "party_info", {});
        };
        // The text is cut to fit the capacity with its ending zero: id 7 gives "text 7", or "text"
        // when the capacity is 5.
        o.read_text = [](void *c, int32_t id, char *slot, int32_t capacity) {
            std::snprintf(slot, (size_t)capacity, "text %d", id);
            return note(c, "read_text", {id});
        };
        // Writes its own line because note takes numbers and not text.
        o.display_text = [](void *c, const char *text, int32_t v) {
            of(c).log.push_back(std::string("display ") + text + " " + std::to_string(v));
            return of(c).answer("display");
        };
        o.get_actuator_payload = [](void *c, int32_t a, uint32_t *payload, uint16_t *extra) {
            *payload = 0x100u + (uint32_t)a;
            *extra = 1;
            return note(c, "get_payload", {a});
        };
        // The payload is logged as a signed number, so 0xFFFFFFFF shows as -1.
        o.set_actuator_payload = [](void *c, int32_t a, uint32_t p) { return note(c, "set_payload", {a, (int32_t)p}); };
        // Returns the number of words listed for the cell and not an entry of `answers`. A
        // location nobody set returns 0 and leaves r untouched.
        o.get_cell_info = [](void *c, int32_t loc, int32_t *r) {
            const std::vector<int32_t> &cell = of(c).cells[loc];
            for (size_t i = 0; i < cell.size() && i < 5; ++i) r[i] = cell[i];
            note(c, "get_cell", {loc});
            return (int)cell.size();
        };
        o.resolve_cell_store = [](void *c, int32_t loc, int32_t t, const int32_t *) {
            return note(c, "resolve_cell", {loc, t});
        };
        // Logs five words and the mask but does not change `cells`, so a later get_cell_info still
        // reports what the test put there.
        o.set_cell_info = [](void *c, int32_t loc, const int32_t *r, int32_t mask) {
            return note(c, "set_cell", {loc, r[0], r[1], r[2], r[3], r[4], mask});
        };
        // The tens come from the id and the units from the field: monster 3 gives 30 to 37.
        o.get_monster_info = [](void *c, int32_t id, int32_t *r) {
            for (int i = 0; i < 8; ++i) r[i] = id * 10 + i;
            return note(c, "get_monster", {id});
        };
        // Logs words 2, 3, 6 and 7 and the mask; a change to one of the other words does not show.
        o.set_monster_info = [](void *c, int32_t id, const int32_t *r, int32_t mask) {
            return note(c, "set_monster", {id, r[2], r[3], r[6], r[7], mask});
        };
        o.get_info = [](void *c, int32_t id, int32_t *v) {
            for (int i = 0; i < 4; ++i) v[i] = id + i;
            return note(c, "info", {id});
        };
    }
};

}  // namespace gktest
