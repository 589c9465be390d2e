// Title C's unwired creature xact handlers over random contexts: the input
// gives the context's fields and the answers of every scripted callback.
// A handler answers only -2, -3, -4, its context's continue code or 1, and
// only the handlers that may issue a command touch the command record.
// One selector runs instead the AI branch classifiers over tables of the
// input's own length: each answers 0 or 1 with its report filled exactly
// when it answers 1, a walk reads nothing outside its table (the sanitizers
// catch a stray read) and the expiry rewrite never grows its count.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "tk2/unwired/tk2_unwired_creature_classifiers.h"
#include "tk2/unwired/tk2_unwired_creature_xacts.h"

namespace {

// One input stream serves both the context's fields and the callbacks, which get this struct as
// their user pointer. What a callback answers therefore depends on how many bytes were read before
// it, and a change in the order of calls changes what a stored input does.
struct Script {
    FuzzBytes in;
    // Callbacks that hand this out report a size of byte % 9, so 0 to 8 and never more than it
    // holds.
    uint8_t record[8];
    uint16_t flag_word;
    // The 56 bytes are read in two ways: as the four 14-byte entries of the context's flag table,
    // and as eight 7-byte entries in one of the classifier callbacks.
    uint8_t table[14 * 4];
    int byte() { return in.byte(); }
    int word() { return in.word(); }
};
Script &of(void *u) { return *static_cast<Script *>(u); }

// A signed answer from -128 to 127, so that negative answers turn up as well: a byte of 0xFE
// answers -2.
int small(void *u) { return (int8_t)of(u).byte(); }

// Aborts by itself instead of using assert, so the checks also hold in a build with NDEBUG.
void check(bool ok) {
    if (!ok) std::abort();
}

// A classifier's answer and its report agree.
void agreed(int answer, const Tk2BranchReport &r) {
    check(answer == 0 || answer == 1);
    // The callers reuse one report for all classifiers. One that answers 0 without clearing the
    // report fails here if the call before it answered 1.
    check(r.classified == (uint32_t)answer);
}

// A table of `size`-byte entries, its count from the input.
std::vector<uint8_t> table(FuzzBytes &in, int size, int *count) {
    *count = in.byte() % 12;
    // Sized to exactly count times size bytes, so a read one byte past the last entry leaves the
    // allocation and the address sanitizer sees it. A count of 0 gives an empty table, whose
    // pointer may be null.
    std::vector<uint8_t> t((size_t)(*count * size));
    for (uint8_t &b : t) b = in.byte();
    return t;
}

// Runs every classifier once over the same few tables and values. Reading the tables first fixes
// their lengths; the bytes after them become the scalar arguments and then the callback answers.
void classifiers(Script &s) {
    FuzzBytes &in = s.in;
    Tk2BranchReport r;
    int n14 = 0, n7 = 0, n4 = 0, n22 = 0, rows = 0;
    const std::vector<uint8_t> t14 = table(in, 14, &n14), t7 = table(in, 7, &n7), t4 = table(in, 4, &n4);
    std::vector<uint8_t> t22 = table(in, 22, &n22);
    const std::vector<uint8_t> r7 = table(in, 7, &rows);
    uint8_t record[20];
    for (uint8_t &b : record) b = in.byte();
    // a and b are signed bytes, c is a signed 16-bit word and g is 0 to 7. The calls below mask
    // them where a smaller range is wanted.
    const int a = (int8_t)in.byte(), b = (int8_t)in.byte(), c = (int16_t)in.word(), g = in.byte() % 8;

    Tk2EntryWalkOps walk{};
    // An entry with an odd first byte answers -2 without using any input; the others take a signed
    // byte.
    walk.first = [](void *u, const uint8_t *e) { return e[0] & 1 ? -2 : small(u); };
    walk.test = [](void *u, const uint8_t *) { return of(u).byte() & 1; };
    // The walk must pass 0xFFFF as its last argument and a copy whose first eight bytes equal
    // those of the entry it stands on.
    walk.action = [](void *, const uint8_t *e, const uint8_t *copy, int, int, int none) {
        check(none == 0xFFFF && std::memcmp(e, copy, 8) == 0);
    };
    agreed(tk2_v1_wmproject_14cd_1d6c_classify(t14.data(), n14, g, (uint8_t)a, &walk, &s, &r), r);
    agreed(tk2_v1_wmproject_14cd_1eec_classify(t14.data(), n14, g, (uint8_t)b, &walk, &s, &r), r);
    agreed(tk2_v1_wmproject_14cd_1a78_classify(record, t14.data(), n14, g, &r), r);
    agreed(tk2_v1_wmproject_14cd_18f2_classify((int8_t)a, t14.data(), n14, &r), r);

    Tk2KindWalkInput kinds{t7.data(), n7, a & 15, b, in.byte() & 1, c, r7.data(), rows,
                           [](void *u, int) { return of(u).byte() & 1; }, nullptr};
    // Neither of the two values may come out below -1.
    kinds.call = [](void *, int byte5, int byte6, int, uint32_t) { check(byte5 >= -1 && byte6 >= -1); };
    agreed(tk2_v1_wmproject_0550_classify(&kinds, &s, &r), r);
    agreed(tk2_v1_wmproject_14cd_0389_classify(a, b, c, record,
                                               [](void *u, int, int *count) -> const uint8_t * {
                                                   // The parity of the bytes left decides between the
                                                   // table and null, and no byte is used up for it. The
                                                   // count is 8 in both cases, so the classifier has to
                                                   // look at the pointer and not only at the count.
                                                   const Script &w = of(u);
                                                   *count = (int)sizeof w.table / 7;
                                                   return w.in.n & 1 ? w.table : nullptr;
                                               },
                                               &s, &r),
           r);
    agreed(tk2_v1_wmproject_08f5_classify(a & 7, b & 7, c, r7.data(), rows, &r), r);
    agreed(tk2_v1_wmproject_50cb_classify(a, b, t4.data(), n4, &r), r);
    agreed(tk2_v1_wmproject_4ea8_classify(t4.data(), n4, b, &r), r);
    Tk2CleanupOps cleanup{[](void *u, int) { return small(u); }, [](void *u, int) { return small(u); }, nullptr};
    agreed(tk2_v1_wmproject_0684_classify(t4.data(), n4, b, &cleanup, &s, &r), r);
    // This one takes the table's length in bytes, not in entries: five entries are passed as 20.
    agreed(tk2_v1_wmproject_select_creature_37fc_classify(
               a, record, t4.data(), (int)t4.size(), [](void *u, int, int, const uint8_t *) { return small(u); }, &s,
               &r),
           r);
    // The length runs from 0 to 20, the full size of the local record.
    agreed(tk2_v1_wmproject_0276_classify(record, in.byte() % 21, [](void *u, int) -> int { return (int16_t)of(u).word(); },
                                          &s, &r),
           r);
    agreed(tk2_v1_wmproject_14cd_1cec_classify(
               a,
               [](void *u, int, int *size) -> const uint8_t * {
                   *size = of(u).byte() % 9;
                   // This is the script's eight-byte record, not the 20-byte one above, and the
                   // size just set stays within it.
                   return of(u).record;
               },
               [](void *u, uint16_t, int *size) -> const uint8_t * {
                   *size = of(u).byte() % 9;
                   return of(u).record;
               },
               &s, &r),
           r);
    Tk2MapStyleOps style{[](void *u, int) { return (int)of(u).word(); },
                         [](void *u, int, int, int, int) { return (int)of(u).word(); },
                         [](void *u, int) { return small(u); }};
    agreed(tk2_v1_wmproject_3dc4c_classify(a, &style, &s, &r), r);
    agreed(tk2_v1_wmproject_14cd_1e6e_classify(b, (uint8_t)a, c, &style, &s, &r), r);
    agreed(tk2_v1_wmproject_14cd_19c2_classify(record, a & 1, b & 1, c & 1, (int16_t)c, a, &r), r);
    agreed(tk2_v1_wmproject_14cd_1bac_classify(record, (uint16_t)c, a & 1, b & 1, (int16_t)c, b, &r), r);

    Tk2CommandSelectInput select{};
    select.command = (uint16_t)in.word();
    select.a = a, select.b = b, select.c = c;
    select.byte18 = (int8_t)record[18];
    select.entries = t4.data();  // 6-byte entries over the 4-byte table's bytes
    // Rounds down so that no entry is cut off by the table's end. Eleven 4-byte entries are 44
    // bytes and give seven entries with two bytes over; a single one gives none.
    select.entry_count = (int)t4.size() / 6;
    select.answer = [](void *u) { return small(u); };
    select.special = [](void *u, int) { return of(u).byte() & 1; };
    agreed(tk2_v1_wmproject_0067_classify(&select, &s, &r), r);

    // The rewrite changes both the table and the count in place, so the count is kept here to
    // compare with afterwards.
    const int32_t before = n22;
    int32_t count = n22;
    Tk2ExpiryOps expiry{[](void *u, int, int) { return small(u); }, nullptr};
    // Half of the inputs pass no callbacks at all, so the rewrite is also run with a null pointer
    // for them.
    agreed(tk2_v1_wmproject_0457_classify(t22.data(), &count, a, in.byte() & 1 ? &expiry : nullptr, &s, &r), r);
    check(count >= 0 && count <= before);
}

}  // namespace

// Builds the whole context before it looks at the selector, so the classifiers start at the same
// input position as a handler's callbacks would.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 24) return 0;
    Script s{{data, size}, {}, 0, {}};
    // 0 to 29 pick a handler and 30 the classifiers. A new handler needs this modulo, the
    // comparison with 30 and both tables below changed together.
    const int which = s.byte() % 31;
    Tk2XactContext c{};
    // Squares are kept to 0 to 31 in both directions, here and for the other coordinates.
    c.x = (int16_t)(s.byte() % 32);
    c.y = (int16_t)(s.byte() % 32);
    c.creature_word = (uint16_t)s.word();
    c.creature = (uint16_t)s.word();
    c.tx = (int16_t)(s.byte() % 32);
    c.ty = (int16_t)(s.byte() % 32);
    // Widened through int8_t to keep the sign, so a byte of 0xFF becomes -1 and not 255.
    c.argument1 = (int16_t)(int8_t)s.byte();
    c.argument2 = (int16_t)(int8_t)s.byte();
    c.flag_byte = (uint8_t)s.byte();
    c.alternative = (int16_t)(int8_t)s.byte();
    c.creature_flags = (uint16_t)s.byte();
    c.continue_code = (uint8_t)(s.byte() | 1);  // never one of the other answers
    // As signed bytes these two are -3 and -1. The low bit set above already rules out 0xFC and
    // 0xFE, which would be -4 and -2.
    if (c.continue_code == 0xFD || c.continue_code == 0xFF) c.continue_code = 5;
    c.counter = (uint16_t)s.byte();
    for (uint8_t &b : s.record) b = (uint8_t)s.byte();
    s.flag_word = (uint16_t)s.word();
    for (uint8_t &b : s.table) b = (uint8_t)s.byte();
    uint32_t seed = (uint32_t)s.word();
    c.user = &s;
    // Writes the command only when it answers 1. The square action below writes it whatever it
    // answers, so a handler that reaches either one has to be marked in the commands table.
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
    // Gives a pointer even when the size is 0, so a handler must go by the size.
    c.record_bytes = [](void *u, uint16_t, int *n) -> const uint8_t * {
        *n = of(u).byte() % 9;
        return of(u).record;
    };
    // A chain ends with the input.
    c.next = [](void *u, uint16_t) { return of(u).in.n ? (uint16_t)of(u).word() : (uint16_t)0xFFFE; };
    c.first_at = [](void *u, int, int) { return (uint16_t)of(u).word(); };
    // Taking out and appending always succeed and change nothing, so the chains a handler walks
    // come from the input alone.
    c.take_out = [](void *, int, int, uint16_t) { return 1; };
    c.append_at = [](void *, int, int, uint16_t) { return 1; };
    c.front_test = [](void *u, uint16_t, int, int) { return of(u).byte() & 1; };
    c.item_kind = [](void *u, uint16_t) { return of(u).byte() % 70; };
    // The test on n avoids a division by zero; a bound of zero or less answers 0.
    c.random_below = [](void *u, int n) { return n > 0 ? of(u).byte() % n : 0; };
    c.chance = [](void *u) { return of(u).byte() & 1; };
    c.capacity = [](void *u, int) { return of(u).byte(); };
    c.test = [](void *u, uint16_t) { return of(u).byte(); };
    c.value_of = [](void *u, const Tk2XactValueRequest *) { return (uint16_t)of(u).word(); };
    c.contents = [](void *u, uint16_t) { return (uint16_t)of(u).word(); };
    c.container_test = [](void *u, uint16_t) { return of(u).byte() & 1; };
    c.kind_test = [](void *u, uint16_t, int) { return of(u).byte() & 1; };
    Tk2XactCache cache{};
    // Three keys and three tags, the same ranges as the context's own key and tag below. With only
    // nine pairs, both a hit and a miss in the cache come up often.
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
    // Passed by pointer, so a handler may move the seed on during the call.
    c.seed = &seed;
    Tk2CreatureCommand command{}, untouched{};
    int16_t word = 0;
    c.command = &command;
    c.command_word = &word;
    c.flag_word = &s.flag_word;
    c.flag_table = s.table;
    // The number of 14-byte entries in the script's table; the two must change together.
    c.flag_table_count = 4;

    if (which == 30) {
        classifiers(s);
        return 0;
    }
    using Handler = int (*)(Tk2XactContext *, Tk2XactResult *);
    // Not in numeric order: 65, for one, comes after 91. The commands table goes by the same
    // positions, so a handler moved here must have its flag moved as well; position 9 is 70 here
    // and true there.
    static const Handler handlers[30] = {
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
        tk2_v1_wmproject_proceed_xact_78,       tk2_v1_wmproject_proceed_xact_81,
        tk2_v1_wmproject_proceed_xact_86,       tk2_v1_wmproject_proceed_xact_89,
    };
    // The handlers that may write a command: through the attack decision or
    // the square action, or their own (57's turn, 69's, 70's take, 79's,
    // 83's).
    static const bool commands[30] = {true,  true,  true,  true,  false, true,  false, false,
                                      false, true,  true,  false, false, false, false, true,
                                      false, false, false, false, true,  false, true,  false,
                                      false, true,  false, false, false, false};
    Tk2XactResult r;
    const int a = handlers[which](&c, &r);
    // The continue code is compared as 0 to 255, so it cannot be mistaken for one of the negative
    // answers.
    if (a != -2 && a != -3 && a != -4 && a != 1 && a != c.continue_code) std::abort();
    // When the handler reports that it ran, the result must repeat the returned answer. A return
    // of 1 is exempt: -3 with a stored 5 aborts, 1 with a stored 5 does not.
    if (r.ran && r.answer != a && a != 1) std::abort();
    // Compares with a second record that started out the same and was never handed out. A handler
    // marked true may still leave the command alone; only a write by one marked false aborts.
    if (!commands[which] && std::memcmp(&command, &untouched, sizeof command) != 0) std::abort();
    return 0;
}
