// Title C's unwired creature xact handlers over random contexts: the input
// gives the context's fields and the answers of every scripted callback.
// A handler answers only -2, -3, -4, its context's continue code or 1, and
// only the handlers that may issue a command touch the command record.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_bytes.h"
#include "tk2_unwired_creature_xacts.h"

namespace {

struct Script {
    FuzzBytes in;
    uint8_t record[8];
    uint16_t flag_word;
    uint8_t table[14 * 4];
    int byte() { return in.byte(); }
    int word() { return in.word(); }
};
Script &of(void *u) { return *static_cast<Script *>(u); }

int small(void *u) { return (int8_t)of(u).byte(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 24) return 0;
    Script s{{data, size}, {}, 0, {}};
    const int which = s.byte() % 26;
    Tk2XactContext c{};
    c.x = (int16_t)(s.byte() % 32);
    c.y = (int16_t)(s.byte() % 32);
    c.creature_word = (uint16_t)s.word();
    c.creature = (uint16_t)s.word();
    c.tx = (int16_t)(s.byte() % 32);
    c.ty = (int16_t)(s.byte() % 32);
    c.argument1 = (int16_t)(int8_t)s.byte();
    c.argument2 = (int16_t)(int8_t)s.byte();
    c.flag_byte = (uint8_t)s.byte();
    c.alternative = (int16_t)(int8_t)s.byte();
    c.creature_flags = (uint16_t)s.byte();
    c.continue_code = (uint8_t)(s.byte() | 1);  // never one of the other answers
    if (c.continue_code == 0xFD || c.continue_code == 0xFF) c.continue_code = 5;
    c.counter = (uint16_t)s.byte();
    for (uint8_t &b : s.record) b = (uint8_t)s.byte();
    s.flag_word = (uint16_t)s.word();
    for (uint8_t &b : s.table) b = (uint8_t)s.byte();
    uint32_t seed = (uint32_t)s.word();
    c.user = &s;
    c.attack = [](void *u, int, int, int, int, Tk2CreatureCommand *cmd, int16_t *) {
        const int a = of(u).byte() & 1;
        if (a && cmd) cmd->command = 1;
        return a;
    };
    c.possession = [](void *u, int, uint16_t, int) { return of(u).byte() & 1 ? 1 : -2; };
    c.item_count = [](void *u, uint16_t, int, int) { return small(u); };
    c.attribute = [](void *u, uint16_t, int) { return of(u).byte() & 1; };
    c.square_action = [](void *u, int, int, int, int, int, Tk2CreatureCommand *cmd, int16_t *) {
        if (cmd) cmd->command = 2;
        return of(u).byte() & 1;
    };
    c.record_at = [](void *u, int, int, int, int) { return of(u).byte() & 1 ? 0x0C01 : 0xFFFF; };
    c.record_bytes = [](void *u, uint16_t, int *n) -> const uint8_t * {
        *n = of(u).byte() % 9;
        return of(u).record;
    };
    // A chain ends with the input.
    c.next = [](void *u, uint16_t) { return of(u).in.n ? (uint16_t)of(u).word() : (uint16_t)0xFFFE; };
    c.first_at = [](void *u, int, int) { return (uint16_t)of(u).word(); };
    c.take_out = [](void *, int, int, uint16_t) { return 1; };
    c.append_at = [](void *, int, int, uint16_t) { return 1; };
    c.front_test = [](void *u, uint16_t, int, int) { return of(u).byte() & 1; };
    c.item_kind = [](void *u, uint16_t) { return of(u).byte() % 70; };
    c.random_below = [](void *u, int n) { return n > 0 ? of(u).byte() % n : 0; };
    c.chance = [](void *u) { return of(u).byte() & 1; };
    c.capacity = [](void *u, int) { return of(u).byte(); };
    c.test = [](void *u, uint16_t) { return of(u).byte(); };
    c.value_of = [](void *u, const Tk2XactValueRequest *) { return (uint16_t)of(u).word(); };
    c.contents = [](void *u, uint16_t) { return (uint16_t)of(u).word(); };
    c.container_test = [](void *u, uint16_t) { return of(u).byte() & 1; };
    c.kind_test = [](void *u, uint16_t, int) { return of(u).byte() & 1; };
    Tk2XactCache cache{};
    for (auto &e : cache.entries) e = {(uint32_t)(s.byte() % 3), (uint8_t)(8 + s.byte() % 3), (int8_t)s.byte()};
    int32_t reset = s.byte() & 1;
    c.cache = &cache;
    c.cache_reset = &reset;
    c.cache_key = (uint32_t)(s.byte() % 3);
    c.cache_tag = (uint8_t)(8 + s.byte() % 3);
    c.option = (uint16_t)s.word();
    c.record_word = (uint16_t)s.word();
    c.direction_value = s.byte();
    c.given_x = (int16_t)(s.byte() % 32);
    c.given_y = (int16_t)(s.byte() % 32);
    c.record_m = (uint16_t)s.word();
    c.record_o = (uint16_t)s.word();
    c.direction_parameter = (uint8_t)s.byte();
    c.seed = &seed;
    Tk2CreatureCommand command{}, untouched{};
    int16_t word = 0;
    c.command = &command;
    c.command_word = &word;
    c.flag_word = &s.flag_word;
    c.flag_table = s.table;
    c.flag_table_count = 4;

    using Handler = int (*)(Tk2XactContext *, Tk2XactResult *);
    static const Handler handlers[26] = {
        tk2_v1_wmproject_proceed_xact_56,       tk2_v1_wmproject_proceed_xact_57,
        tk2_v1_wmproject_proceed_xact_59_76,    tk2_v1_wmproject_proceed_xact_62,
        tk2_v1_wmproject_proceed_xact_63,       tk2_v1_wmproject_proceed_xact_64,
        tk2_v1_wmproject_proceed_xact_66,       tk2_v1_wmproject_proceed_xact_67,
        tk2_v1_wmproject_proceed_xact_68,       tk2_v1_wmproject_proceed_xact_70,
        tk2_v1_wmproject_proceed_xact_71,       tk2_v1_wmproject_proceed_xact_72_87_88,
        tk2_v1_wmproject_proceed_xact_73,       tk2_v1_wmproject_proceed_xact_77,
        tk2_v1_wmproject_proceed_xact_80,       tk2_v1_wmproject_proceed_xact_83,
        tk2_v1_wmproject_proceed_xact_85,       tk2_v1_wmproject_proceed_xact_90,
        tk2_v1_wmproject_proceed_xact_91,       tk2_v1_wmproject_proceed_xact_65,
        tk2_v1_wmproject_proceed_xact_69,       tk2_v1_wmproject_proceed_xact_75,
        tk2_v1_wmproject_proceed_xact_79,       tk2_v1_wmproject_proceed_xact_82,
        tk2_v1_wmproject_proceed_xact_84,       tk2_v1_wmproject_proceed_xact_74,
    };
    // The handlers that may write a command: through the attack decision or
    // the square action, or their own (57's turn, 69's, 70's take, 79's,
    // 83's).
    static const bool commands[26] = {true,  true,  true,  true,  false, true,  false,
                                      false, false, true,  true,  false, false, false,
                                      false, true,  false, false, false, false, true,
                                      false, true,  false, false, true};
    Tk2XactResult r;
    const int a = handlers[which](&c, &r);
    if (a != -2 && a != -3 && a != -4 && a != 1 && a != c.continue_code) std::abort();
    if (r.ran && r.answer != a && a != 1) std::abort();
    if (!commands[which] && std::memcmp(&command, &untouched, sizeof command) != 0) std::abort();
    return 0;
}
