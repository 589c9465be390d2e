// Fuzzes title B's DSA programs: extended DSA sections through the import
// (whole files as they come, and fuzzed sections wrapped in a well-formed
// prefix with their check word, so the walk itself is reached), then the
// lookups, the verifier and the transfer resolution over every imported
// program, each program then run against a willing
// host with variables, globals and parameter from the input; and single
// fuzzed programs straight into a one-program state. Verified programs also
// run through the game's own accessors in a checked run over a scratch copy
// of a small runtime: a run that fails must leave that runtime as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "rqz/dsa/rqz_v1_dsa_machine.h"
#include "rqz/dsa/rqz_v1_dsa_program.h"
#include "rqz/dsa/rqz_v1_dsa_state.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_runs.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"

namespace {

// Turns each input into a set of programs held in one static state, then sends that state through
// two kinds of run. The first byte picks the route: a raw import, an import of a wrapped section,
// or a single program built by hand. The exercise pass runs each program against a made-up host
// and ignores the results, while the checked pass traps when a run breaks its promise. The state
// is initialised before the import and cleaned up after both passes, since both use its programs
// in place.
RqzV1DsaState g_state;  // large: kept out of the stack

int yes(void *) { return 1; }
int read_value(void *, int32_t a, int32_t *out) {
    // Wraps as the machine's own 32-bit arithmetic would: a signed overflow
    // here would stop the run before the machine is exercised.
    *out = static_cast<int32_t>(static_cast<uint32_t>(a) * 7u);
    // Gives the machine three kinds of answer, chosen by the argument: 5 returns 1, 4 returns 0
    // and 8 returns -1. The output is written in each case, even when the answer is not 1.
    return (a & 3) ? 1 : (a & 4) ? 0 : -1;
}

// Builds the callback table from lambdas without captures, which convert to plain function
// pointers. Many of them simply accept, while the readers vary their answer with an argument so
// that the machine's other branches are reached too.
RqzV1DsaHostOps willing_ops() {
    RqzV1DsaHostOps o{};
    o.request = [](void *c, int32_t, int32_t) { return yes(c); };
    o.switch_action = [](void *c, int32_t, int32_t, int32_t, int32_t) { return yes(c); };
    o.parameter_message = [](void *c, int32_t, int32_t, int32_t, int32_t, const int32_t *) { return yes(c); };
    o.say_text = [](void *c, int32_t, int32_t) { return yes(c); };
    o.get_skin = read_value;
    o.set_skin = [](void *c, int32_t, int32_t) { return yes(c); };
    o.get_wing_talents = read_value;
    o.set_wing_talents = [](void *c, int32_t, int32_t) { return yes(c); };
    o.copy_teleporter = [](void *c, int32_t, int32_t) { return yes(c); };
    o.get_object_property = [](void *c, uint16_t obj, int32_t, int32_t *v) { return read_value(c, obj, v); };
    o.set_object_property = [](void *c, uint16_t, int32_t, int32_t) { return yes(c); };
    o.normalize_object_property = [](void *c, uint16_t obj, int32_t, int32_t *) { return obj % 2 ? yes(c) : 0; };
    o.get_thing_type = read_value;
    o.fetch_object = [](void *c, int32_t a, int32_t, int32_t, int32_t, int32_t *v) { return read_value(c, a, v); };
    o.teleport_party = [](void *c, int32_t) { return yes(c); };
    o.mutate_monster_group = [](void *c, int32_t, int32_t, int32_t) { return yes(c); };
    o.delete_object = [](void *c, int32_t, int32_t) { return yes(c); };
    o.add_object = [](void *c, int32_t, int32_t, int32_t) { return yes(c); };
    o.play_sound = [](void *c, int32_t, int32_t, int32_t) { return yes(c); };
    o.cast_spell = [](void *c, const int32_t *, int32_t) { return yes(c); };
    o.throw_object = [](void *c, const int32_t *) { return yes(c); };
    o.move_object = [](void *c, const int32_t *) { return yes(c); };
    o.prepare_experience_plus = [](void *c, int32_t a, int32_t, int32_t) { return a % 2 ? yes(c) : 0; };
    o.add_experience_plus = [](void *c, int32_t, int32_t, int32_t) { return yes(c); };
    o.prepare_cause_poison = [](void *c, int32_t p, int32_t) { return p % 2 ? yes(c) : 0; };
    o.commit_cause_poison = [](void *c, int32_t, int32_t) { return yes(c); };
    o.get_level_multiplier = read_value;
    o.is_carried = [](void *c, int32_t a, int32_t, int32_t *v) { return read_value(c, a, v); };
    o.inspect_cells = [](void *c, int32_t a, int32_t, int32_t, int32_t, int32_t *v) { return read_value(c, a, v); };
    o.get_champion_possession = [](void *c, int32_t a, int32_t, int32_t *v) { return read_value(c, a, v); };
    o.get_monster_possession = [](void *c, int32_t a, int32_t, int32_t *v) { return read_value(c, a, v); };
    o.get_mastery = [](void *c, int32_t a, int32_t, int32_t, int32_t *v) { return read_value(c, a, v); };
    o.discard_text = yes;
    // The sum reduces to k % 3 - 1, because yes returns 1: k = 0, 1 and 2 give -1, 0 and 1. The
    // same form is used in several callbacks below.
    o.has_wing_character = [](void *c, int32_t k) { return k % 3 - 1 + yes(c) - 1; };
    o.get_excell_flags = [](void *c, int32_t id, uint32_t *masks) {
        // The product is unsigned, so a large or negative id wraps instead of overflowing.
        for (int k = 0; k < 8; ++k) masks[k] = (uint32_t)id * (uint32_t)k;
        return id % 3 - 1 + yes(c) - 1;
    };
    o.set_excell_flags = [](void *c, int32_t, int32_t) { return yes(c); };
    o.get_generator_delay = read_value;
    o.commit_generator_delay = [](void *c, int32_t, int32_t, int32_t) { return yes(c); };
    o.get_missile_info = [](void *c, uint16_t obj, int32_t *w) { return read_value(c, obj, w); };
    o.set_missile_info = [](void *c, uint16_t, const int32_t *) { return yes(c); };
    o.get_party_info = [](void *c, int32_t *w) { return read_value(c, 1, w); };
    o.read_text = [](void *c, int32_t id, char *slot, int32_t capacity) {
        std::memset(slot, 'a' + (id & 15), (size_t)capacity);  // no terminator: the machine adds it
        return yes(c);
    };
    // Measures the text with strlen, so it relies on the machine passing a terminated string;
    // 1,001 characters or more get -1.
    o.display_text = [](void *c, const char *text, int32_t) { return std::strlen(text) < 1001 ? yes(c) : -1; };
    o.get_actuator_payload = [](void *c, int32_t a, uint32_t *p, uint16_t *extra) {
        *p = (uint32_t)a;
        *extra = 0;
        return a % 3 - 1 + yes(c) - 1;
    };
    o.copy_actuator_payload = [](void *c, int32_t, int32_t, uint32_t) { return yes(c); };
    o.get_cell_info = [](void *c, int32_t loc, int32_t *r) {
        // Takes overlapping three-bit windows, which keeps each value in 0..7: loc = 9 gives 1, 4,
        // 2, 1, 0.
        for (int i = 0; i < 5; ++i) r[i] = (loc >> i) & 7;
        // Here the result can exceed 1: loc = 6 returns 5.
        return loc % 7 - 1 + yes(c) - 1;
    };
    o.resolve_cell_store = [](void *c, int32_t loc, int32_t, const int32_t *) { return loc % 3 - 1 + yes(c) - 1; };
    o.set_cell_info = [](void *c, int32_t, const int32_t *, int32_t) { return yes(c); };
    o.get_monster_info = [](void *c, int32_t id, int32_t *r) {
        for (int i = 0; i < 8; ++i) r[i] = id + i;
        return id % 3 - 1 + yes(c) - 1;
    };
    o.set_monster_info = [](void *c, int32_t, const int32_t *, int32_t) { return yes(c); };
    o.get_info = [](void *c, int32_t id, int32_t *v) {
        for (int i = 0; i < 4; ++i) v[i] = id + i;
        return yes(c);
    };
    return o;
}

// Variables, globals and the host's flags from the input's first bytes.
void run_program(const RqzV1DsaState *s, const RqzV1DsaImportedAction &a, int ordinal, const uint8_t *in,
                 size_t n) {
    int32_t variables[26] = {}, globals[100] = {};
    // Bytes are read as signed, so 0xFF becomes -977; variables past the end of the input stay 0.
    for (size_t i = 0; i < n && i < 26; ++i) variables[i] = (int32_t)(int8_t)in[i] * 977;
    // Repeats the input over the globals, and the test of n avoids a remainder by zero when there
    // is none.
    for (size_t i = 0; i < 100; ++i) globals[i] = (int32_t)(i * 31 + (n ? in[i % n] : 0));
    RqzV1DsaHost host{};
    const uint8_t f = n ? in[0] : 0;
    host.parameter = n > 1 ? (int32_t)in[1] << 8 : 0;
    host.variables = variables;
    host.variable_count = (int32_t)(f % 28);
    host.globals = globals;
    // Ranges from 0 to 100, so both an empty and a completely filled array of globals occur.
    host.global_count = n > 2 ? in[2] % 101 : 0;
    host.random_allowed = f & 1;
    host.random_seed = f * 2654435761u;
    // The shift binds before the mask, so each group of flags follows one bit of f. For f = 0xB5,
    // bits 0 and 2 are set and bits 1 and 3 clear, the champion count is 3, the current champion
    // is 2, and bit 7 installs the callbacks.
    host.verdict_present = host.four_bits_present = host.four_values_present = host.settings_present = f >> 1 & 1;
    host.request_present = host.value_a_present = host.value_b_present = host.value_c_present = f >> 2 & 1;
    host.party_location_valid = host.champions_valid = host.second_input_present = f >> 3 & 1;
    host.champion_count = f >> 4 & 7;
    host.current_champion = (f >> 4 & 3) - 1;
    // Without bit 7 the table keeps the zeros from host{}, so the machine also meets a host with
    // no callbacks.
    if (f & 0x80) host.ops = willing_ops();
    RqzV1DsaExecutionRecord record;
    (void)rqz_v1_rqzwin_dsa_execute_authenticated_stack_action(s, (int)a.dsa_index, a.state, ordinal, &host, &record);
}

void exercise(const RqzV1DsaState *s, const uint8_t *in, size_t n) {
    for (int i = 0; i < s->program_count; ++i) {
        const RqzV1DsaImportedAction &a = s->programs[i];
        RqzV1DsaProgramSummary summary;
        // The ordinal is worked out from the state and the program's own entry; the verifier and
        // the run take it, while the transfer calls below take the column.
        const int ordinal = rqz_v1_vorrag_imported_action_ordinal(s, &a);
        // The machine re-checks every word, so unverified programs run too.
        (void)rqz_v1_rqzwin_dsa_verify_authenticated_core_program(s, (int)a.dsa_index, a.state, ordinal, &summary);
        run_program(s, a, ordinal, in, n);
        RqzV1DsaTransferStep step;
        (void)rqz_v1_rqzwin_dsa_resolve_authenticated_jump_dispatch(s, (int)a.dsa_index, a.state, a.column, &step);
        (void)rqz_v1_rqzwin_dsa_resolve_authenticated_gosub_dispatch(s, (int)a.dsa_index, a.state, a.column, &step);
        // The limit passed for the chain is i % 65, so the first program gets 0 and the
        // sixty-fifth gets 64.
        RqzV1DsaTransferSummary chain;
        (void)rqz_v1_rqzwin_dsa_execute_authenticated_transfer_subset(s, (int)a.dsa_index, a.state, a.column,
                                                                      i % 65, &chain);
        // The state number is shifted up by 12 bits for this lookup, so state 3 is passed as
        // 0x3000.
        int st = 0, ord = 0;
        (void)rqz_v1_vorrag_resolve_imported_master_filter_action(s, (int)a.dsa_index, (uint32_t)a.state << 12,
                                                                  a.column, &st, &ord);
    }
}

// Traps instead of returning an error, so that the fuzzer records a broken rule as a crash.
void check(bool ok) {
    if (!ok) __builtin_trap();
}

// One 32 x 32 corridor map; its bytes are restored before every run.
struct SmallWorld {
    RqzV1Dungeon dungeon{};
    std::vector<uint8_t> pristine;
    RqzV1Runtime *rt = nullptr;
    std::vector<uint8_t> before;
    // Stays false when the dungeon load, the allocation or the runtime's initialisation fails, and
    // the checked runs are then skipped.
    bool ok = false;
    SmallWorld() {
        uint8_t bytes[44 + 16 + 64 + 1024] = {};
        bytes[3] = 0x04;  // map data size 1,024 (little-endian)
        bytes[4] = 1;
        // Packs 31 into two five-bit fields, giving 0xFFC0, which is stored low byte first as
        // 0xC0, 0xFF.
        const uint16_t shape = (31u << 6) | (31u << 11);
        bytes[44 + 8] = (uint8_t)shape;
        bytes[44 + 9] = (uint8_t)(shape >> 8);
        // Offset 124 is 44 + 16 + 64, where the last 1,024 bytes begin, one for each square of the
        // map.
        std::memset(bytes + 124, 0x20, 1024);
        ok = rqz_v1_dungeon_load(&dungeon, bytes, sizeof bytes) == 0;
        // Copied from the loaded record and not from the bytes above, so the later restore has
        // exactly the length of dungeon.data.
        if (ok) pristine.assign(dungeon.data, dungeon.data + dungeon.data_size);
        rt = static_cast<RqzV1Runtime *>(std::calloc(1, sizeof(RqzV1Runtime)));
        ok = ok && rt && rqz_v1_runtime_init(rt, "/nonexistent") == 1;
        before.resize(sizeof(RqzV1Runtime));
    }
};

// The state's programs run on a fresh copy of the small runtime, which
// shares (never frees) the state's programs.
void run_checked(const RqzV1DsaState *s, const uint8_t *in, size_t n) {
    // Built on the first call and kept for the life of the process, so state left by one input
    // must be reset before the next run.
    static SmallWorld world;
    if (!world.ok) return;
    RqzV1Runtime *rt = world.rt;
    const uint8_t f = n ? in[0] : 0;
    for (int i = 0; i < s->program_count && i < 8; ++i) {
        const RqzV1DsaImportedAction &a = s->programs[i];
        const int ordinal = rqz_v1_vorrag_imported_action_ordinal(s, &a);
        RqzV1DsaProgramSummary summary;
        if (rqz_v1_rqzwin_dsa_verify_authenticated_core_program(s, (int)a.dsa_index, a.state, ordinal, &summary) != 0)
            continue;
        // Starts each program from a new runtime, and comes before the assignments below so that
        // it cannot undo them.
        rqz_v1_runtime_init(rt, "/nonexistent");
        std::memcpy(world.dungeon.data, world.pristine.data(), world.pristine.size());
        rt->own_dungeon = &world.dungeon;
        // This is a shallow copy: the program array and its words are still those of s, so the
        // runtime must not release them.
        rt->dsa = *s;
        rt->rqzwin_mode = 1;
        rt->rqzwin.metadata.present = 1;
        rt->random_state = f * 2654435761u;
        rt->party_active = f & 1;
        rt->party.champion_count = rt->champion_count = f >> 1 & 3;
        // Health runs from 0 to 555 at most, so it fits 16 bits; champion 0 has none when the
        // third input byte is zero or absent.
        for (int k = 0; k < 4; ++k) rt->party.champions[k].health = (int16_t)(k * 100 + (n > 2 ? in[2] : 0));
        rt->rqzwin_timers.live = f >> 3 & 1;
        rt->rqzwin_timers.capacity = rt->rqzwin_timers.end_count = 16;
        RqzV1DsaFilterBinding binding{};
        binding.location = {0, 3, 3, 0, 0, 0, 0xFFFF};
        binding.global_index = (uint8_t)a.dsa_index;
        binding.bound = 1;
        RqzV1DsaStackRunner runner;
        if (!rqz_v1_runtime_prepare_rqzwin_dsa_filter_stack_runner(rt, &binding, a.state, ordinal, 3 | 3 << 5,
                                                                   &runner))
            continue;
        int32_t params[RQZ_DSA_RUN_PARAMETERS] = {};
        // The count runs from 0 to the full length of params. With no input f is 0, hence count is
        // 0 and the loop never reads in.
        const int count = (int)(f % (RQZ_DSA_RUN_PARAMETERS + 1));
        for (int k = 0; k < count; ++k) params[k] = (int32_t)(int8_t)in[(size_t)k % (n ? n : 1)] * 131;
        // Copies the raw bytes, padding included, because the comparison after the run covers the
        // whole structure. It must follow the runner's preparation so that changes made there are
        // not blamed on the run.
        std::memcpy(world.before.data(), static_cast<const void *>(rt), sizeof *rt);
        // The runtime holds the dungeon by pointer, so comparing the runtime alone would miss
        // changed map bytes.
        const std::vector<uint8_t> dungeon_before(world.dungeon.data, world.dungeon.data + world.dungeon.data_size);
        const int r = rqz_v1_runtime_run_rqzwin_dsa_filter_stack_action(rt, &runner, &a, params, count, nullptr);
        check(r == 0 || r == 1);
        if (r == 0) {
            // Only the receipt, cleared at the start, may differ.
            RqzV1Runtime *was = reinterpret_cast<RqzV1Runtime *>(world.before.data());
            // Clears the receipt in the saved image too, so a failed run must leave a zeroed
            // receipt and not the earlier one.
            std::memset(&was->dsa_receipt, 0, sizeof was->dsa_receipt);
            check(std::memcmp(was, rt, sizeof *rt) == 0);
            check(std::memcmp(dungeon_before.data(), world.dungeon.data, dungeon_before.size()) == 0);
        }
        // The state belongs to the caller; the runtime only borrowed it.
        std::memset(&rt->dsa, 0, sizeof rt->dsa);
        // Detaches the dungeon, which stays with the static world for the next program.
        rt->own_dungeon = nullptr;
    }
}

// A prefix without data-map entries whose section is `section`, closed by
// its check word.
std::vector<uint8_t> wrap(const uint8_t *section, size_t size, uint16_t dsa_count) {
    std::vector<uint8_t> p(512, 0);
    std::memcpy(p.data(), " Extended Features ", 19);
    // Fills bytes 40 to 103 with a pattern first, because the fields at 44, 48 and 64 are written
    // over it afterwards.
    for (int i = 40; i < 104; ++i) p[i] = (uint8_t)(i ^ 0x5A);
    p[36] = 64;
    gk_put_le16(p.data() + 38, dsa_count);
    gk_put_le32(p.data() + 44, 0);
    gk_put_le32(p.data() + 48, 0);
    gk_put_le32(p.data() + 64, 0x80);
    gk_put_le32(p.data() + 28, rqz_v1_rqzwin_extended_hash(p.data() + 512, 0, 0));
    // This hash covers the whole 512-byte prefix, including its own field, which is still zero
    // while it is computed. It must therefore be the last write to the prefix: changing a byte
    // later would make the stored value wrong.
    gk_put_le32(p.data() + 32, rqz_v1_rqzwin_extended_hash(p.data(), 512, 0));
    p.insert(p.end(), section, section + size);
    uint8_t check[4];
    // The section's check starts from 0xFFFF where the prefix hashes pass 0, and follows the
    // section directly, so the result is size + 516 bytes long.
    gk_put_le32(check, rqz_v1_rqzwin_extended_hash(section, size, 0xFFFF));
    p.insert(p.end(), check, check + 4);
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Two bytes leave at least one after the mode byte is removed, so data[0] can be read in the
    // wrapped route.
    if (size < 2) return 0;
    const uint8_t mode = data[0] % 3;
    data += 1;
    size -= 1;
    rqz_v1_vorrag_init(&g_state);
    if (mode == 0) {
        (void)rqz_v1_vorrag_import_extended_save_dsas(&g_state, data, size);
    } else if (mode == 1) {
        // The first remaining byte gives a program count of 0 to 3 and is left out of the section
        // itself.
        const std::vector<uint8_t> file = wrap(data + 1, size - 1, (uint16_t)(data[0] % 4));
        (void)rqz_v1_vorrag_import_extended_save_dsas(&g_state, file.data(), file.size());
    } else {
        // One program at (index, state, column) taken from the first bytes.
        if (size < 4) return 0;
        // Four bytes are set aside before the words, and an odd last byte is dropped: size 9 gives
        // two words.
        const size_t words = (size - 4) / 2;
        auto *program = static_cast<RqzV1DsaImportedAction *>(std::calloc(1, sizeof(RqzV1DsaImportedAction)));
        if (!program) return 0;
        program->dsa_index = data[0];
        program->state = data[1] % 8;
        program->column = data[2] % 4;
        program->word_count = (int32_t)words;
        if (words) {
            program->words = static_cast<uint16_t *>(std::malloc(2 * words));
            for (size_t w = 0; w < words && program->words; ++w) program->words[w] = gk_le16(data + 4 + 2 * w);
            // If the allocation failed, the count returns to 0 so that it never promises words
            // behind a null pointer.
            if (!program->words) program->word_count = 0;
        }
        // From here the state holds the program and its words, and the cleanup at the end receives
        // both.
        g_state.programs = program;
        g_state.program_count = 1;
    }
    // Both passes receive the same bytes the programs came from. In the single-program route the
    // first byte is thus both the program's index and the flag byte f.
    exercise(&g_state, data, size);
    run_checked(&g_state, data, size);
    rqz_v1_vorrag_cleanup(&g_state);
    return 0;
}
