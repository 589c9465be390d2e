// Title C's creature xact handlers over the creature world of
// tk2_creature_world.h: a context for a creature standing on a square of
// the world, whose squares, chains, records and possessions are the
// dungeon's, with scripted answers for what the handlers only ask for (the
// attack decision and the square action, which are logged; item
// attributes, capacities, random draws, the chance flag, the caller's tests
// and the value callback).
//
// In this world a record's kind is its type (bits 0-6 of the word at byte
// 2), a record's possessions or contents start at its word at byte 2, an
// item's side is its link's bits 14-15, and the record at a square is its
// creature (type -1) or its first actuator of that type.
//
//   gktest::Tk2HandMap hand(8, 8);
//   const uint16_t sword = hand.writer.add_record(5, {16});
//   const uint16_t front = hand.writer.add_record(4, {sword, 0});
//   hand.writer.place(front, 0, 6, 5);
//   gktest::Tk2CreatureWorld world(hand.load());
//   gktest::Tk2XactWorld x(world, 5, 5, 1);   // at (5, 5) facing east
//   tk2_v1_wmproject_proceed_xact_63(&x.c, &result);
#pragma once
#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "support/tk2_creature_world.h"
#include "tk2/unwired/tk2_unwired_creature_xacts.h"

namespace gktest {

struct Tk2XactWorld {
    Tk2CreatureWorld &world;
    // Scripted answers.
    std::set<int> attack_ok;        // directions the attack decision takes
    std::set<uint16_t> marked;      // items the attribute test answers 1 for
    std::deque<int> randoms;        // random draws (modulo the bound); 0 when used up
    int chance = 0, capacity = 0, front_test = 0, test = 0;
    uint16_t helper = 0;            // the value callback's answer for (16, side, 0, 1)
    // What the handlers asked.
    std::vector<int> attack_asked;  // directions
    std::vector<std::vector<int>> square_actions;  // action, e, f, g, value
    std::vector<int> possession_sides;
    Tk2XactCache cache{};
    int32_t reset = 0;
    Tk2CreatureCommand command{};
    int16_t word = 0;
    uint32_t seed = 1;
    uint16_t flags = 0;
    Tk2XactContext c{};

    static Tk2XactWorld &of(void *u) { return *static_cast<Tk2XactWorld *>(u); }
    static int db(uint16_t link) { return link >> 10 & 15; }
    static bool item(uint16_t link) { return db(link) >= 5 && db(link) <= 13; }

    // Any record past the creatures has a kind, so that a missile or a
    // cloud can stand where an item is looked for.
    int kind(uint16_t link) const {
        int size = 0;
        const uint8_t *r = world.record(link, &size);
        return r && db(link) >= 5 && size >= 4 ? r[2] & 0x7F : -1;
    }
    // The first link a record holds (creatures and containers), 0xFFFE none.
    uint16_t held(uint16_t link) const {
        int size = 0;
        const uint8_t *r = world.record(link, &size);
        if (!r || size < 4 || !(db(link) == 4 || db(link) == 9)) return 0xFFFE;
        return (uint16_t)tk2_v1_dungeon_read_record_u16(world.dungeon, r + 2);
    }
    uint16_t next_of(uint16_t link) const {
        const int n = tk2_v1_dungeon_get_next_thing(world.dungeon, link);
        return n < 0 ? (uint16_t)0xFFFE : (uint16_t)n;
    }
    // The items of `kind` on `side` (outside 0-3: any) in the chain from link.
    std::vector<uint16_t> items(int kind_wanted, uint16_t link, int side) const {
        std::vector<uint16_t> found;
        for (int n = 0; n < 1024 && link < 0xFFFE; ++n, link = next_of(link))
            if (item(link) && kind(link) == kind_wanted && (side < 0 || side > 3 || link >> 14 == side))
                found.push_back(link);
        return found;
    }
    void set_next(uint16_t link, uint16_t next) {
        uint8_t *r = world.record(link);
        if (r) tk2_v1_dungeon_write_record_u16(world.dungeon, r, next);
    }

    // The creature `creature` at (x, y) facing `facing`.
    Tk2XactWorld(Tk2CreatureWorld &w, int x, int y, int facing, uint16_t creature = 0x1001) : world(w) {
        c.x = (int16_t)x, c.y = (int16_t)y;
        c.creature_word = (uint16_t)(facing << 8);
        c.creature = creature;
        c.argument1 = c.argument2 = -1;
        c.alternative = -1;
        c.continue_code = 77;
        c.map = (int16_t)w.map;
        c.user = this;
        c.attack = [](void *u, int action, int e, int, int g, Tk2CreatureCommand *cmd, int16_t *) {
            Tk2XactWorld &x = of(u);
            x.attack_asked.push_back(g);
            if (action != 128 || e != -1 || !x.attack_ok.count(g)) return 0;
            if (cmd) cmd->command = 1;
            return 1;
        };
        // On a creature: among its possessions; otherwise along the chain.
        c.possession = [](void *u, int kind, uint16_t link, int side) {
            Tk2XactWorld &x = of(u);
            x.possession_sides.push_back(side);
            const uint16_t from = db(link) == 4 ? x.held(link) : link;
            const std::vector<uint16_t> found = x.items(kind, from, side);
            return found.empty() ? -2 : (int)found[0];
        };
        c.item_count = [](void *u, uint16_t record, int kind, int side) {
            Tk2XactWorld &x = of(u);
            const size_t n = x.items(kind, x.held(record), side).size();
            return n ? (int)n : -1;
        };
        c.attribute = [](void *u, uint16_t link, int) { return of(u).marked.count(link) ? 1 : 0; };
        c.square_action = [](void *u, int action, int e, int f, int g, int value, Tk2CreatureCommand *,
                             int16_t *) {
            of(u).square_actions.push_back({action, e, f, g, value});
            return 1;
        };
        c.record_at = [](void *u, int x, int y, int type, int) {
            Tk2XactWorld &w = of(u);
            if (type == -1) {
                const int creature = tk2_creature_world_creature_at(&w.world, x, y);
                return creature < 0 || creature >= 0xFFFE ? 0xFFFF : creature;
            }
            uint16_t link = (uint16_t)tk2_creature_world_first_link(&w.world, x, y);
            for (int n = 0; n < 1024 && link < 0xFFFE; ++n, link = w.next_of(link)) {
                int size = 0;
                const uint8_t *r = w.world.record(link, &size);
                if (db(link) == 3 && r && size >= 4 &&
                    (tk2_v1_dungeon_read_record_u16(w.world.dungeon, r + 2) & 0x7F) == type)
                    return (int)(link & 0x3FFF);
            }
            return -1;
        };
        c.record_bytes = [](void *u, uint16_t link, int *size) -> const uint8_t * {
            return tk2_creature_world_record(&of(u).world, link, size);
        };
        c.next = [](void *u, uint16_t link) { return of(u).next_of(link); };
        c.first_at = [](void *u, int x, int y) {
            return (uint16_t)tk2_creature_world_first_link(&of(u).world, x, y);
        };
        c.take_out = [](void *u, int x, int y, uint16_t link) {
            Tk2XactWorld &w = of(u);
            Tk2Dungeon *d = w.world.dungeon;
            uint16_t at = (uint16_t)tk2_creature_world_first_link(&w.world, x, y);
            if ((at & 0x3FFF) == (link & 0x3FFF))
                return tk2_v1_dungeon_set_first_thing(d, w.world.map, x, y, w.next_of(at)) == 0 ? 1 : 0;
            for (int n = 0; n < 1024 && at < 0xFFFE; ++n) {
                const uint16_t next = w.next_of(at);
                if ((next & 0x3FFF) == (link & 0x3FFF)) {
                    w.set_next(at, w.next_of(next));
                    return 1;
                }
                at = next;
            }
            return 0;
        };
        c.append_at = [](void *u, int x, int y, uint16_t link) {
            Tk2XactWorld &w = of(u);
            w.set_next(link, 0xFFFE);
            uint16_t at = (uint16_t)tk2_creature_world_first_link(&w.world, x, y);
            if (at >= 0xFFFE)
                return tk2_v1_dungeon_set_first_thing(w.world.dungeon, w.world.map, x, y, link) == 0 ? 1 : 0;
            for (int n = 0; n < 1024 && w.next_of(at) < 0xFFFE; ++n) at = w.next_of(at);
            w.set_next(at, link);
            return 1;
        };
        c.front_test = [](void *u, uint16_t, int, int) { return of(u).front_test; };
        c.item_kind = [](void *u, uint16_t link) { return of(u).kind(link); };
        c.contents = [](void *u, uint16_t link) { return of(u).held(link); };
        c.container_test = [](void *, uint16_t link) { return db(link) == 9 ? 1 : 0; };
        c.kind_test = [](void *u, uint16_t link, int kind) { return of(u).kind(link) == kind ? 1 : 0; };
        c.test = [](void *u, uint16_t) { return of(u).test; };
        c.value_of = [](void *u, const Tk2XactValueRequest *q) {
            return q->kind == 16 && q->a == 0 && q->b == 1 ? of(u).helper : (uint16_t)0;
        };
        c.random_below = [](void *u, int n) {
            Tk2XactWorld &x = of(u);
            if (x.randoms.empty()) return 0;
            const int v = x.randoms.front();
            x.randoms.pop_front();
            return n > 0 ? v % n : 0;
        };
        c.chance = [](void *u) { return of(u).chance; };
        c.capacity = [](void *u, int) { return of(u).capacity; };
        c.cache = &cache;
        c.cache_reset = &reset;
        c.seed = &seed;
        c.command = &command;
        c.command_word = &word;
        c.flag_word = &flags;
    }
    Tk2XactWorld(const Tk2XactWorld &) = delete;
    Tk2XactWorld &operator=(const Tk2XactWorld &) = delete;
};

}  // namespace gktest
