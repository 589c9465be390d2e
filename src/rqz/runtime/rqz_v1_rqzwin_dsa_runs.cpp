/*
 * Runs scripted DSA actions for a dungeon actuator and commits their effects to the live game only
 * once the results check out. A location is first resolved through the actuator's record and the
 * level map to a DSA, then through the DSA's current state to one imported action, and a stack
 * runner is filled from the live runtime. The checked run executes that action on a scratch copy,
 * compares the copy with the effects the run recorded, builds a receipt and only then copies the
 * changes back. Saved timers, parameter messages and filters are different ways into that same
 * run. The receipt and the last-execution record in the runtime are shared state: later queries
 * trust them only while the game still holds the values they list.
 */
#include "rqz/runtime/rqz_v1_rqzwin_dsa_runs.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_dsa_accessors.h"
#include "rqz/dsa/rqz_v1_dsa_program.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_local_state.h"
#include "rqz/runtime/rqz_v1_rqzwin_expool_records.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"

namespace {

// A thing record counts as a DSA actuator only when its thing type is 3 and the low seven bits of
// its byte 2 hold 47.
constexpr int kSensor = 3;
constexpr int kDsaKind = 47;
// Marks "no thing" in an actuator field, so it is tested before a thing index is looked up.
constexpr uint16_t kNone16 = 0xFFFF;

// The machine keeps one static working area, so a run never starts inside
// another (a death the scratch copy causes does not ask the filter again).
bool s_running = false;

// Also serves as the null check: callers that test extended(rt) first may dereference rt
// afterwards.
bool extended(const RqzV1Runtime *rt) { return rt && rt->rqzwin.metadata.present; }

// Takes the same hash as the one kept beside the extended tail, so results can be compared with
// expool.hash directly.
uint32_t fnv(const uint8_t *b, size_t n) { return rqz_v1_rqzwin_fnv1a32(b, n); }

// Returns the record only if it holds at least the given number of bytes, so a caller must ask for
// as many as it will read. Any mismatch of type, size or kind gives null, which callers take as
// "no DSA here". With 4 or more requested, the size test also covers the read of byte 2.
const uint8_t *dsa_sensor(const RqzV1Dungeon *d, uint16_t thing, int bytes) {
    if (!d || thing == kNone16) return nullptr;
    int type = -1, size = 0;
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(d, thing, &type, nullptr, &size);
    if (!r || type != kSensor || size < bytes || (r[2] & 0x7F) != kDsaKind) return nullptr;
    return r;
}

// A DSA whose header is present can still own no imported action. The binding step uses this scan
// to refuse such a DSA before anything tries to pick a state or column.
bool dsa_has_action(const RqzV1DsaState &s, int index) {
    for (int i = 0; i < s.program_count; ++i)
        if ((int)s.programs[i].dsa_index == index) return true;
    return false;
}

// Turns an action pointer into its position in the programs array. The range test comes before the
// subtraction, because the difference is only meaningful for a pointer into that same array;
// anything else gives -1.
int action_index_of(const RqzV1DsaState &s, const RqzV1DsaImportedAction *a) {
    if (!a || !s.programs || a < s.programs || a >= s.programs + s.program_count) return -1;
    return (int)(a - s.programs);
}

// A deleted record can still carry its old position, so the live and deleted flags are tested
// along with the map and square.
bool timer_on(const RqzV1RqzwinTimer *t, const RqzV1DsaLocation *loc) {
    return t->live && !t->deleted && t->map == loc->map && t->x == loc->x && t->y == loc->y;
}

// A null dungeon means the runtime's own one. The runtime is read without a check in that case, so
// callers must have ruled out a null rt already.
const RqzV1Dungeon *dungeon_of(const RqzV1Runtime *rt, const RqzV1Dungeon *given) {
    return given ? given : rt->own_dungeon;
}

// Gives the script host a snapshot of the party. An inactive party, or a count outside 0 to 4, is
// shown as no champions at all. The current champion is the active one if it lies in range, else
// the leader, else -1: with 2 champions, active champion 3 and leader 1, the result is 1. The run
// calls this again, so a runner prepared earlier does not work on old health or flags.
void fill_champions(const RqzV1Runtime *rt, RqzV1DsaHost &h) {
    const int n = rt->party.champion_count;
    if (rt->party_active && n >= 0 && n <= 4) {
        h.champions_valid = 1;
        h.champion_count = n;
        h.current_champion = rt->active_champion >= 0 && rt->active_champion < n ? rt->active_champion
                             : rt->party.leader >= 0 && rt->party.leader < n    ? rt->party.leader
                                                                                 : -1;
        for (int k = 0; k < n; ++k) {
            const RqzV1Champion &ch = rt->party.champions[k];
            h.champion_flags[k] = ch.carried_4048;
            h.champion_keys[k] = ch.carried_4052;
            h.champion_masks[k] = ch.wounds;
            h.champion_values[k] = ch.health;
        }
    } else {
        h.champions_valid = 0;
        h.champion_count = 0;
        h.current_champion = -1;
    }
}

}  // namespace

// Filling with 0xFF bytes makes each 16-bit entry read 0xFFFF. The entries count starts from zero
// here, so that pattern has to be what the setter treats as RQZ_DSA_LEVEL_NONE.
void rqz_v1_dsa_level_map_clear(RqzV1DsaLevelMap *map) {
    if (!map) return;
    map->entries = 0;
    std::memset(map->index, 0xFF, sizeof map->index);
}

// Leaves the valid flag at 0 and puts out-of-use values in the rest: 0xFFFF for queue and pool
// index, 255 for the DSA and -1 for the action index.
void rqz_v1_dsa_last_execution_reset(RqzV1DsaLastExecution *last) {
    if (!last) return;
    *last = {0, kNone16, kNone16, 255, 0, 0, -1};
}

// Accepts a DSA number from 0 to 255, or RQZ_DSA_LEVEL_NONE to clear the slot, and returns 0
// without a change for anything else. The entries field must stay equal to the number of filled
// slots, since the binding step treats zero entries as "no map".
int rqz_v1_runtime_set_rqzwin_dsa_level_entry(RqzV1Runtime *rt, int level, int local, int dsa) {
    if (!rt || level < 0 || level >= RQZ_DSA_LEVELS || local < 0 || local >= RQZ_DSA_LEVEL_SLOTS || dsa < 0 ||
        (dsa > 255 && dsa != RQZ_DSA_LEVEL_NONE))
        return 0;
    uint16_t &e = rt->dsa_levels.index[level][local];
    // Both tests need the old value, so they run before the slot is overwritten. Replacing one DSA
    // by another passes neither and leaves the count as it was; clearing an empty slot does the
    // same.
    if (e == RQZ_DSA_LEVEL_NONE && dsa != RQZ_DSA_LEVEL_NONE) ++rt->dsa_levels.entries;
    if (e != RQZ_DSA_LEVEL_NONE && dsa == RQZ_DSA_LEVEL_NONE) --rt->dsa_levels.entries;
    e = (uint16_t)dsa;
    return 1;
}

// Returns -1 for a null runtime, 0 when there is no extended metadata, and otherwise the number of
// slots filled. The old map is cleared before the metadata test, so a game without the extended
// prefix cannot keep the map of the one before it. A table value the setter refuses leaves its
// slot empty and does not stop the loop.
int rqz_v1_runtime_bind_rqzwin_dsa_level_map(RqzV1Runtime *rt) {
    if (!rt) return -1;
    rqz_v1_dsa_level_map_clear(&rt->dsa_levels);
    if (!extended(rt)) return 0;
    // The extended prefix's per-level table (level, local index) -> DSA is
    // the only record of which script a level's actuators name; a resumed
    // game gets its map from it and from nowhere else.
    const RqzV1RqzwinExtendedMetadata &m = rt->rqzwin.metadata;
    for (int level = 0; level < RQZ_DSA_LEVELS; ++level)
        for (int local = 0; local < RQZ_DSA_LEVEL_SLOTS; ++local)
            if (m.skins[level][local] != RQZ_DSA_LEVEL_NONE)
                rqz_v1_runtime_set_rqzwin_dsa_level_entry(rt, level, local, m.skins[level][local]);
    return (int)rt->dsa_levels.entries;
}

// The hash is computed afresh from the bytes on each call, so a tail altered without updating its
// stored hash stops counting as verified. An empty tail fails too, as does one of which only a
// part was copied.
int rqz_v1_runtime_has_verified_rqzwin_extended_dsa_tail(const RqzV1Runtime *rt) {
    if (!rt) return 0;
    const RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
    return e.present && !e.too_long && e.copied > 0 && e.length == e.copied && e.copied <= RQZWIN_REMAINDER_MAX &&
                   fnv(e.bytes, (size_t)e.copied) == e.hash
               ? 1
               : 0;
}

// Goes from an actuator to the DSA it names. The output is cleared first, so after a failure its
// bound field reads 0. Success means the DSA's header is present and it owns at least one imported
// action; it says nothing yet about the current state or a particular column.
int rqz_v1_runtime_resolve_rqzwin_dsa_filter_binding(const RqzV1Runtime *rt, const RqzV1Dungeon *dungeon,
                                                     const RqzV1DsaLocation *loc, RqzV1DsaFilterBinding *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!rt || !loc || !out || !extended(rt) || !rqz_v1_runtime_has_verified_rqzwin_extended_dsa_tail(rt) ||
        !rt->dsa_levels.entries || loc->map < 0 || loc->map > 63 || loc->actuator == kNone16)
        return 0;
    const uint8_t *s = dsa_sensor(dungeon_of(rt, dungeon), loc->actuator, 4);
    if (!s) return 0;
    // The word at bytes 2 and 3 holds the kind in bits 0 to 6 and the level's local index in bits
    // 7 to 11. For example 0x01AF is 3 * 128 + 47: kind 47, local index 3.
    const int local = (gk_le16(s + 2) >> 7) & 31;
    // The local index means something only together with the level: the same number on two levels
    // may lead to two different DSAs.
    const int global = rt->dsa_levels.index[loc->map][local];
    // An empty slot reads 0xFFFF and so fails the first test, which must come before the value is
    // used as an index into the DSA table.
    if (global > 255 || !rt->dsa.dsas[global].present || !dsa_has_action(rt->dsa, global)) return 0;
    out->location = *loc;
    out->local_index = (uint8_t)local;
    out->global_index = (uint8_t)global;
    out->bound = 1;
    return 1;
}

// Finds the action an event would start: binding first, then the DSA's current state, then the
// column for the action and position. The result carries the ordinal as well as the column,
// because preparing and running a runner identify an action by DSA, state and ordinal. Nothing is
// run or changed.
int rqz_v1_runtime_resolve_rqzwin_dsa_timer6_action(const RqzV1Runtime *rt, const RqzV1Dungeon *dungeon,
                                                    const RqzV1DsaLocation *loc, int action, int position,
                                                    RqzV1DsaTimerAction *out) {
    if (out) std::memset(out, 0, sizeof *out);
    // extended(rt) stands in for a null test on rt here. The limits on action and position keep
    // the column computed below between 0 and 11.
    if (!out || action < 0 || action > 2 || position < 0 || position > 3 || !extended(rt)) return 0;
    RqzV1DsaFilterBinding b;
    if (!rqz_v1_runtime_resolve_rqzwin_dsa_filter_binding(rt, dungeon, loc, &b)) return 0;
    const RqzV1DsaHeader &h = rt->dsa.dsas[b.global_index];
    // A DSA with no declared states has no state that could pass the range test, and mode 3 has no
    // place to read a state from in the switch below.
    if (!h.present || h.declared_states == 0 || h.state_mode == 3) return 0;
    const uint32_t code = rqz_v1_dsa_encode_location(loc->map, loc->x, loc->y, position);
    const uint8_t *s = dsa_sensor(dungeon_of(rt, dungeon), loc->actuator, 4);
    if (!s) return 0;
    int64_t state = -1;
    switch (h.state_mode) {
    // Mode 0 keeps the state in bits 12 to 15 of the actuator word, just above the local index, so
    // it can only be 0 to 15.
    case 0: state = s[3] >> 4; break;
    // Mode 1 keeps the state in the DSA's header, so actuators bound to the same DSA share it.
    case 1: state = h.fixed_state; break;
    case 2:
        // The pointer was obtained for a record of at least 4 bytes. Mode 2 reads bytes 6 and 7,
        // so the record is asked for again with 8 before they are touched.
        if (!dsa_sensor(dungeon_of(rt, dungeon), loc->actuator, 8)) return 0;
        // Fourteen bits: byte 6 is the low part and the low six bits of byte 7 the high part.
        // Bytes 0x34 and 0x41 give 0x134, which is 308; the top two bits of byte 7 are ignored.
        state = (int64_t)s[6] | (int64_t)(s[7] & 0x3F) << 8;
        break;
    default: return 0;
    }
    // The state comes from game data, so it is held in 64 bits and checked against the declared
    // count before it is narrowed to int for the lookup.
    if (state < 0 || state >= (int64_t)h.declared_states) return 0;
    // Each position owns three neighbouring columns, one for each action. Action 2 at position 1
    // gives 2 + 3 * 1 = 5.
    const int column = action + 3 * position;
    const RqzV1DsaImportedAction *a =
        rqz_v1_vorrag_find_imported_action_column(&rt->dsa, b.global_index, (int)state, column);
    if (!a) return 0;
    // The action was found by column; the ordinal is what later lookups use to reach the same
    // action again.
    const int ordinal = rqz_v1_vorrag_imported_action_ordinal(&rt->dsa, a);
    if (ordinal < 0) return 0;
    out->binding = b;
    out->location_code = code;
    out->state = (int32_t)state;
    out->column = column;
    out->ordinal = ordinal;
    return 1;
}

// Takes the action from the timer's byte9 and the position from its byte8. The timer must be live,
// stand on the given square and have the type the caller expects, otherwise the output stays
// cleared.
int rqz_v1_runtime_resolve_rqzwin_typed_dsa_timer_action(const RqzV1Runtime *rt, const RqzV1Dungeon *dungeon,
                                                         const RqzV1DsaLocation *loc, const RqzV1RqzwinTimer *t,
                                                         int type, RqzV1DsaTimerAction *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!rt || !loc || !t || !out || !timer_on(t, loc) || t->type != type || t->byte9 > 2 || t->byte8 > 3) return 0;
    return rqz_v1_runtime_resolve_rqzwin_dsa_timer6_action(rt, dungeon, loc, t->byte9, t->byte8, out);
}

// Fills a runner from the live game without running it. The binding, state and ordinal must name
// an existing action, or the runner stays cleared. Random state, champions, globals and accessors
// are taken again at the start of the checked run, but the party position and monster-info
// permissions stay as they were read here, so a runner should not be kept across a move of the
// party.
int rqz_v1_runtime_prepare_rqzwin_dsa_filter_stack_runner(RqzV1Runtime *rt, const RqzV1DsaFilterBinding *b,
                                                          int state, int ordinal, uint32_t code,
                                                          RqzV1DsaStackRunner *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!rt || !b || !out || ordinal < 0 || !extended(rt) ||
        !rqz_v1_vorrag_find_imported_action(&rt->dsa, b->global_index, state, ordinal))
        return 0;
    out->dsa = &rt->dsa;
    out->dsa_index = b->global_index;
    out->state = state;
    out->ordinal = ordinal;
    out->actuator = b->location.actuator;
    RqzV1DsaHost &h = out->host;
    h.parameter = (int32_t)code;
    h.party_location_valid = rt->party_active ? 1 : 0;
    h.party_level = (int32_t)rt->party_map;
    h.party_x = (int32_t)rt->party_x;
    h.party_y = (int32_t)rt->party_y;
    h.party_facing = (int32_t)(rt->party_direction & 3);
    // Only a runtime in rqzwin mode lets the script draw random numbers. The run commits a new
    // random state only if this permission was set.
    h.random_allowed = rt->rqzwin_mode ? 1 : 0;
    h.random_seed = rt->random_state;
    fill_champions(rt, h);
    // The monster-info permissions are the extended features' flag bits 1 and 2.
    h.monster_info_permission[0] = (rt->rqzwin.metadata.flag_word >> 1) & 1;
    h.monster_info_permission[1] = (rt->rqzwin.metadata.flag_word >> 2) & 1;
    rqz_v1_runtime_dsa_bind_accessors(&h.ops);
    // The context is the live runtime for now. The run points its own copy of the runner at the
    // scratch runtime, and the accessors then work on that.
    h.ctx = rt;
    // A count above RQZ_DSA_GLOBALS would overflow the runner's array. Here such globals are left
    // out and the count stays 0; the checked run refuses the program altogether in that case.
    if (rt->rqzwin.globals.present && rt->rqzwin.globals.count <= RQZ_DSA_GLOBALS) {
        out->global_count = (int32_t)rt->rqzwin.globals.count;
        std::memcpy(out->globals, rt->rqzwin.globals.words, sizeof(int32_t) * rt->rqzwin.globals.count);
    }
    return 1;
}

// Prepares a runner for a timer of the expected type and hands back the action to pass to the run.
// Both outputs are cleared first, so a caller that gets 0 holds neither a usable runner nor an old
// action pointer.
int rqz_v1_runtime_prepare_rqzwin_activate_dsa_timer_stack_runner(RqzV1Runtime *rt, const RqzV1Dungeon *dungeon,
                                                                  const RqzV1DsaLocation *loc,
                                                                  const RqzV1RqzwinTimer *t, int type,
                                                                  RqzV1DsaStackRunner *runner,
                                                                  const RqzV1DsaImportedAction **action) {
    if (runner) std::memset(runner, 0, sizeof *runner);
    if (action) *action = nullptr;
    if (!rt || !loc || !t || !runner || !action || !timer_on(t, loc) || t->type != type || t->byte9 > 2 ||
        t->byte8 > 3)
        return 0;
    RqzV1DsaTimerAction ta;
    if (!rqz_v1_runtime_resolve_rqzwin_dsa_timer6_action(rt, dungeon, loc, t->byte9, t->byte8, &ta)) return 0;
    const RqzV1DsaImportedAction *a =
        rqz_v1_vorrag_find_imported_action(&rt->dsa, ta.binding.global_index, ta.state, ta.ordinal);
    // The action was resolved by column and is looked up again by ordinal. Comparing the column
    // shows that both lookups reached the same place in the state's table.
    if (!a || a->column != ta.column) return 0;
    if (!rqz_v1_runtime_prepare_rqzwin_dsa_filter_stack_runner(rt, &ta.binding, ta.state, ta.ordinal,
                                                               ta.location_code, runner))
        return 0;
    runner->actuator = loc->actuator;
    *action = a;
    return 1;
}

// Checks the counters that bound later indexing: the heap count and the free mark must not exceed
// the capacity, nor the capacity the size of the array. A pool that is not live fails as well. The
// heap's entries themselves are not looked at, so code that follows one still checks it against
// the capacity.
int rqz_v1_runtime_rqzwin_timer_pool_counts_valid(const RqzV1Runtime *rt) {
    if (!rt) return 0;
    const RqzV1RqzwinTimerPool &p = rt->rqzwin_timers;
    return p.live && p.capacity == p.end_count && p.capacity <= RQZ_RQZWIN_TIMER_CAPACITY &&
                   p.heap_count <= p.capacity && p.free_mark <= p.capacity
               ? 1
               : 0;
}

// Shows that a timer handed in, perhaps as a copy, is still the one in the pool and is queued
// exactly once. The pool record at its own index must match in time, type, position, sequence and
// the rest, because an index may have been reused for another timer. The queue index is -1 unless
// the search succeeds.
int rqz_v1_runtime_find_saved_timer_queue_slot(const RqzV1Runtime *rt, const RqzV1RqzwinTimer *t, int *queue_index) {
    if (queue_index) *queue_index = -1;
    if (!rt || !t || !rqz_v1_runtime_rqzwin_timer_pool_counts_valid(rt)) return 0;
    const RqzV1RqzwinTimerPool &p = rt->rqzwin_timers;
    const int n = t->own_index;
    if (n >= (int)p.capacity) return 0;
    const RqzV1RqzwinTimer &r = p.records[n];
    // The record must also name its own place in the pool, or the index could not be relied on to
    // find it again.
    if (!r.live || r.deleted || r.own_index != n || r.time != t->time || r.type != t->type || r.byte5 != t->byte5 ||
        r.x != t->x || r.y != t->y || r.byte8 != t->byte8 || r.byte9 != t->byte9 || r.sequence != t->sequence ||
        r.map != t->map)
        return 0;
    int found = -1;
    // The scan goes on after the first hit on purpose: only a full pass can show that no second
    // heap entry points at the same record.
    for (uint32_t i = 0; i < p.heap_count; ++i) {
        if (p.heap[i] != n) continue;
        if (found >= 0) return 0;  // held twice
        found = (int)i;
    }
    if (found < 0) return 0;
    if (queue_index) *queue_index = found;
    return 1;
}

// Prepares a queued type 101 timer, which brings parameters of its own. The words come from the
// appended record whose key is 0x1000000 plus the timer's pool index. When no such record is found
// the message still runs, with zero parameters. The count is stored last, so after a failure it
// reads 0 even if some parameters were already written.
int rqz_v1_runtime_prepare_rqzwin_parameter_message_dsa_timer_stack_runner(
    RqzV1Runtime *rt, const RqzV1Dungeon *dungeon, const RqzV1DsaLocation *loc, const RqzV1RqzwinTimer *t,
    RqzV1DsaStackRunner *runner, const RqzV1DsaImportedAction **action, int32_t *parameters, int *count,
    int *queue_index, uint32_t *hash) {
    if (count) *count = 0;
    // This is the FNV-1a result for no bytes at all, so a message without parameters gets the hash
    // of empty data.
    if (hash) *hash = 0x811C9DC5u;
    if (!rt || !loc || !t || !runner || !action || !parameters || !count || !queue_index || !timer_on(t, loc) ||
        t->type != 101)
        return 0;
    // Has to happen while the timer still has type 101, because the match against the pool
    // compares the type.
    if (!rqz_v1_runtime_find_saved_timer_queue_slot(rt, t, queue_index)) return 0;
    const uint8_t *data = nullptr;
    size_t size = 0;
    int n = 0;
    if (rqz_v1_runtime_locate_appended_expool_record_internal(rt, 0x1000000u + t->own_index, &data, &size) == 1) {
        // The record is a row of 32-bit little-endian words, so 12 bytes give 3 parameters. A size
        // that is no multiple of 4, or too long for the run's parameter array, refuses the
        // message.
        if (size % 4 || size > 4 * RQZ_DSA_RUN_PARAMETERS) return 0;
        n = (int)(size / 4);
        for (int i = 0; i < n; ++i) parameters[i] = (int32_t)gk_le32(data + 4 * i);
        if (hash) *hash = fnv(data, size);
    }
    const int square = rqz_v1_dungeon_get_square_type(dungeon_of(rt, dungeon), loc->map, loc->x, loc->y);
    // A negative square type means the location is not usable in this dungeon. It has to be sorted
    // out here, since the next step would treat it like any other nonzero type.
    if (square < 0) return 0;
    // The activation step works on timer types 5 and 6, so a copy is given one of them: 6 on a
    // square of type 0, 5 on any other. The pool's record keeps type 101, and action and position
    // still come from byte9 and byte8.
    RqzV1RqzwinTimer as = *t;
    as.type = square == 0 ? 6 : 5;
    if (!rqz_v1_runtime_prepare_rqzwin_activate_dsa_timer_stack_runner(rt, dungeon, loc, &as, as.type, runner, action))
        return 0;
    // The script reads these only while settings_present is set. The queued-timer entry point
    // gives the same three values, so both kinds of timer start from equal settings.
    runner->host.settings_present = 1;
    runner->host.settings[0] = 0, runner->host.settings[1] = 1, runner->host.settings[2] = 2;
    *count = n;
    return 1;
}

// Called after a successful run to note which timer caused it. The last-execution record is filled
// for any action found in the programs array, while the timer part of the receipt is added only if
// the timer is still in its slot and the receipt speaks of the same action.
void rqz_v1_runtime_record_saved_timer_dsa_execution(RqzV1Runtime *rt, int queue_index, int pool_index,
                                                     const RqzV1DsaImportedAction *action) {
    if (!rt) return;
    // If the game no longer holds what the receipt says, neither record can be relied on, so both
    // are wiped instead of getting a timer added.
    if (!rqz_v1_runtime_dsa_execution_receipt_current(rt)) {
        std::memset(&rt->dsa_receipt, 0, sizeof rt->dsa_receipt);
        rqz_v1_dsa_last_execution_reset(&rt->dsa_last);
        return;
    }
    const int index = action_index_of(rt->dsa, action);
    if (index < 0) return;
    RqzV1DsaLastExecution &l = rt->dsa_last;
    l = {1, (uint16_t)queue_index, (uint16_t)pool_index, (uint8_t)action->dsa_index, action->state, action->column,
         index};
    RqzV1DsaExecutionReceipt &r = rt->dsa_receipt;
    const RqzV1RqzwinTimerPool &p = rt->rqzwin_timers;
    // The run may have replaced the whole timer pool, for instance after a parameter message.
    // Queue and pool index are therefore tested again against the pool as it is now, and the heap
    // entry must still lead to the same record.
    if (r.valid && r.timer.present && queue_index >= 0 && queue_index < (int)p.heap_count && pool_index >= 0 &&
        pool_index < (int)p.capacity && p.heap[queue_index] == pool_index) {
        const RqzV1RqzwinTimer &t = p.records[pool_index];
        if (t.live && !t.deleted && t.own_index == pool_index && r.action.dsa_index == l.dsa_index &&
            r.action.state == l.state && r.action.column == l.column && r.action.action_index == l.action_index) {
            // This flag tells a receipt with timer facts from one without: the run sets present on
            // each receipt it makes, but recorded is set only here.
            r.timer.recorded = 1;
            r.timer.queue_index = (uint16_t)queue_index;
            r.timer.pool_index = (uint16_t)pool_index;
            r.timer.type = t.type;
            r.timer.byte9 = t.byte9;
            r.timer.byte8 = t.byte8;
            r.timer.time = t.time;
        }
    }
}

// Says whether the live game still shows the effects of the last run. Each section marked present
// is compared with the values stored in it, and one difference makes the whole receipt stale.
// Absent sections are skipped, so a run with few effects is held to few checks.
int rqz_v1_runtime_dsa_execution_receipt_current(const RqzV1Runtime *rt) {
    if (!rt || !rt->dsa_receipt.valid) return 0;
    const RqzV1DsaExecutionReceipt &r = rt->dsa_receipt;
    // Compares with the text after the run; the earlier text in the receipt plays no part in this
    // decision.
    if (r.text.present && std::strncmp(rt->text_message, r.text.after, sizeof r.text.after) != 0) return 0;
    // One further random draw changes the random state and so makes a receipt with a random
    // section stale.
    if (r.random.present && (!rt->rqzwin_mode || rt->random_state != r.random.random_state)) return 0;
    if (r.teleport.present) {
        const RqzV1DsaCode c = rqz_v1_dsa_decode_location(r.teleport.location);
        // For a party teleport the cell of the location code is the facing. The position is kept
        // in several places, party map, party level and the party's own coordinates, and they must
        // all agree with the code.
        if (!rt->own_dungeon || c.level >= rt->own_dungeon->map_count || (int)rt->party_map != c.level ||
            (int)rt->party_level != c.level || (int)rt->party_x != c.x || (int)rt->party_y != c.y ||
            (int)(rt->party_direction & 3) != c.cell || rt->party.map_x != c.x || rt->party.map_y != c.y)
            return 0;
    }
    if (r.poison.present) {
        const int k = r.poison.champion;
        if (!rt->party_active || k < 0 || k >= 4 || k >= rt->party.champion_count) return 0;
        const RqzV1Champion &ch = rt->party.champions[k];
        if (ch.health != r.poison.health || ch.poison_total != r.poison.poison_total || ch.poison != r.poison.poison_count)
            return 0;
        // 512 is the run's mark for a poisoning that queued no further event. Any other value must
        // be a slot from 0 to 511 whose event still has type 75, this champion as its priority,
        // and the same due time and amount.
        if (r.poison.slot != 512) {
            const int s = r.poison.slot;
            if (s < 0 || s > 511 || !rt->poison_pending[s] || rt->poison_amounts[s] != r.poison.slot_amount ||
                rt->timeline.events[s].type != 75 || rt->timeline.events[s].priority != k ||
                rt->timeline.events[s].map_time != r.poison.due)
                return 0;
        }
    }
    if (r.monster.present) {
        int32_t now[8];
        // The getters take a non-const runtime, hence the cast. The monster's eight words are read
        // afresh and compared as a block, so a change in any of them counts, not only in those the
        // mask names.
        if (!r.monster.mask ||
            rqz_v1_runtime_dsa_get_monster_info(const_cast<RqzV1Runtime *>(rt), r.monster.group, now) != 1 ||
            std::memcmp(now, r.monster.record, sizeof now) != 0)
            return 0;
    }
    if (r.property.present) {
        int32_t value = 0;
        if (r.property.property < 0 || r.property.property > 4 ||
            rqz_v1_runtime_dsa_get_object_property(const_cast<RqzV1Runtime *>(rt), r.property.thing,
                                                   r.property.property, &value) != 1 ||
            value != r.property.value)
            return 0;
    }
    // Both the skill and its base skill are compared, because one addition raises the two
    // together. The limits guard the experience array, which is indexed up to 19.
    if (r.experience.present) {
        const int k = r.experience.champion;
        if (!rt->party_active || k < 0 || k >= rt->party.champion_count || r.experience.skill > 19 ||
            r.experience.base > 19 || rt->party.champions[k].experience[r.experience.skill] != r.experience.skill_experience ||
            rt->party.champions[k].experience[r.experience.base] != r.experience.base_experience)
            return 0;
    }
    if (r.champions.present) {
        // The party may have grown since the run, but not shrunk: the stored champions must still
        // be there, and only those are compared.
        if (!rt->party_active || r.champions.count > 4 || r.champions.count > rt->party.champion_count) return 0;
        for (int k = 0; k < r.champions.count; ++k)
            if (rt->party.champions[k].carried_4052 != r.champions.keys[k] ||
                rt->party.champions[k].carried_4048 != r.champions.flags[k])
                return 0;
    }
    // The extended section: the cell flags' hash first, else the wing
    // talents'; with neither the section is not checked.
    if (r.excell.present || r.wing.present) {
        const uint32_t want = r.excell.present ? r.excell.tail_hash : r.wing.tail_hash;
        // Both sections describe the same tail after the same run, so two different hashes cannot
        // both be right and the receipt is refused.
        if (r.excell.present && r.wing.present && r.wing.tail_hash != want) return 0;
        const RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
        // The stored hash and a fresh hash of the bytes must both equal the wanted one, so neither
        // an updated tail nor a changed byte under an old hash gets through.
        if (!e.present || e.too_long || e.copied < 1 || e.copied > RQZWIN_REMAINDER_MAX || e.hash != want ||
            fnv(e.bytes, (size_t)e.copied) != want)
            return 0;
    }
    if (r.cell.present) {
        int32_t now[5];
        if (rqz_v1_runtime_dsa_get_cell_info(const_cast<RqzV1Runtime *>(rt), (int32_t)r.cell.location, now) < 0 ||
            std::memcmp(now, r.cell.record, sizeof now) != 0)
            return 0;
    }
    return 1;
}

// ---- The checked run --------------------------------------------------------------

namespace {

// The scratch copy of one run. While the program runs, the live dungeon
// record lends itself to the scratch runtime with its bytes swapped for the
// scratch bytes: the rules' shared helpers act on the module's current
// dungeon record, and so reach the copy too. The live bytes are always put
// back before any check reads them.
struct Scratch {
    // A plain byte copy of the runtime in malloc memory, released with free. Pointers inside it
    // still lead to live data unless make_scratch gives the copy its own.
    RqzV1Runtime *rt = nullptr;
    RqzV1Dungeon dungeon{};  // the scratch bytes under their own record, for the checks
    // The live dungeon record, borrowed and not freed here. Null when the live game has no dungeon
    // bytes, in which case lending and giving back do nothing.
    RqzV1Dungeon *lent = nullptr;
    uint8_t *live_bytes = nullptr;
    uint8_t *section = nullptr;
    // Between this call and give_back the live record shows the scratch bytes. Nothing may read
    // the live dungeon in that time and expect the old contents.
    void lend() {
        if (!lent) return;
        live_bytes = lent->data;
        lent->data = dungeon.data;
        rt->own_dungeon = lent;
    }
    // Clearing live_bytes makes a second call harmless, so the destructor can call this again
    // after the run has already done so. Afterwards the scratch runtime sees its bytes through the
    // scratch record, which lets the checks compare both dungeons side by side.
    void give_back() {
        if (!lent || !live_bytes) return;
        lent->data = live_bytes;
        live_bytes = nullptr;
        rt->own_dungeon = &dungeon;
    }
    // The live record gets its own bytes back before the scratch bytes are freed; in the other
    // order it could be left pointing at freed memory. Runs on every early return of the run, and
    // free accepts the null pointers of a half-built copy.
    ~Scratch() {
        give_back();
        if (rt) std::free(rt);
        std::free(dungeon.data);
        std::free(section);
    }
};

// Builds the copy in steps and returns false as soon as an allocation fails. What was allocated up
// to then stays in the Scratch and is freed by its destructor.
bool make_scratch(RqzV1Runtime *live, Scratch &s) {
    s.rt = static_cast<RqzV1Runtime *>(std::malloc(sizeof(RqzV1Runtime)));
    if (!s.rt) return false;
    std::memcpy(static_cast<void *>(s.rt), live, sizeof *live);
    // The byte copy brought the live dungeon pointer along. It is cleared until the scratch has
    // bytes of its own, so the copy cannot write to the live dungeon through it.
    s.rt->own_dungeon = nullptr;
    if (live->own_dungeon && live->own_dungeon->data && live->own_dungeon->data_size > 0) {
        // This assignment also copies the live data pointer. The next statement replaces it at
        // once, with null if the allocation fails, so the destructor does not free the live bytes.
        s.dungeon = *live->own_dungeon;
        s.dungeon.data = static_cast<uint8_t *>(std::malloc((size_t)live->own_dungeon->data_size));
        if (!s.dungeon.data) return false;
        std::memcpy(s.dungeon.data, live->own_dungeon->data, (size_t)live->own_dungeon->data_size);
        s.rt->own_dungeon = &s.dungeon;
        s.lent = live->own_dungeon;
    }
    // Mode-1 states are written into the kept section: the scratch gets its own.
    const RqzV1RqzwinExtendedMetadata &m = live->rqzwin.metadata;
    if (m.dsa_section && m.dsa_section_length) {
        s.section = static_cast<uint8_t *>(std::malloc(m.dsa_section_length));
        if (!s.section) return false;
        std::memcpy(s.section, m.dsa_section, m.dsa_section_length);
        s.rt->rqzwin.metadata.dsa_section = s.section;
    }
    // The tail text is only read; a run never owns or frees it.
    return true;
}

// Sums up a runner for the state rules. Called once before the run and once after, both times with
// the same old state, so the pair differs only in what the program did: its counts, result,
// relative change and resolved state.
RqzV1DsaRunnerOutcome outcome_of(const RqzV1DsaStackRunner &r, int32_t old_state, uint16_t actuator) {
    RqzV1DsaRunnerOutcome o{};
    o.bound = 1;
    o.dsa_index = r.dsa_index;
    o.state = old_state;
    o.ordinal = r.ordinal;
    o.actuator = actuator;
    o.run_count = r.run_count;
    o.transfer_count = r.transfer_count;
    o.result = r.record.result;
    o.relative_change = r.record.next_field;
    o.resolved_state = r.transfer.resolved_state;
    return o;
}

// The hash and length are cheap and settle most real changes; the bytes are compared as well, so
// equal hashes alone never pass for equal contents.
bool section_differs(const RqzV1RqzwinExpoolBlock &a, const RqzV1RqzwinExpoolBlock &b) {
    return a.hash != b.hash || a.copied != b.copied || std::memcmp(a.bytes, b.bytes, sizeof a.bytes) != 0;
}

}  // namespace

// Executes one prepared action as a transaction. It returns 1 only after the effects have been
// committed and the receipt stored; on 0 the live game, the caller's runner and the parameter
// array are as before, apart from the cleared receipt. Results for the caller come back through
// the parameter array.
int rqz_v1_runtime_run_rqzwin_dsa_filter_stack_action(RqzV1Runtime *rt, RqzV1DsaStackRunner *runner,
                                                      const RqzV1DsaImportedAction *action, int32_t *parameters,
                                                      int parameter_count, void *extra) {
    // The runner must have been prepared for this same runtime, since it reads programs through
    // its own DSA pointer. A run asked for during another run is refused here.
    if (!rt || !runner || !action || parameter_count < 0 || parameter_count > RQZ_DSA_RUN_PARAMETERS ||
        (parameter_count && !parameters) || runner->dsa != &rt->dsa || !extended(rt) || s_running)
        return 0;
    // The action is passed separately from the runner, so it must be the very entry the runner's
    // DSA, state and ordinal lead to. Otherwise the state logic below would belong to a different
    // program.
    if (rqz_v1_vorrag_find_imported_action(&rt->dsa, runner->dsa_index, runner->state, runner->ordinal) != action)
        return 0;
    // From here on a failure leaves no valid receipt behind. The refusals above leave the previous
    // one in place, which is why the timer entry points clear it themselves beforehand.
    std::memset(&rt->dsa_receipt, 0, sizeof rt->dsa_receipt);
    RqzV1DsaProgramSummary summary;
    // This check returns 0 for success, unlike the functions of this runtime that return 1. Only a
    // program it accepts gets as far as the scratch copy.
    if (rqz_v1_rqzwin_dsa_verify_authenticated_core_program(&rt->dsa, runner->dsa_index, runner->state,
                                                            runner->ordinal, &summary) != 0)
        return 0;
    if (rt->rqzwin.globals.present && rt->rqzwin.globals.count > RQZ_DSA_GLOBALS) return 0;
    Scratch s;
    if (!make_scratch(rt, s)) return 0;
    RqzV1Runtime &sc = *s.rt;

    // The run changes this copy, and the caller's runner is replaced only at the very end, so a
    // failed run can be tried again with the same runner.
    RqzV1DsaStackRunner work = *runner;
    const uint16_t actuator = runner->actuator;
    const int32_t old_state = runner->state;
    // Globals, random state and champions are taken again from the live game, because other
    // scripts may have run between preparing this runner and using it.
    work.global_count = 0;
    if (rt->rqzwin.globals.present) {
        work.global_count = (int32_t)rt->rqzwin.globals.count;
        std::memcpy(work.globals, rt->rqzwin.globals.words, sizeof(int32_t) * rt->rqzwin.globals.count);
    }
    work.host.random_allowed = rt->rqzwin_mode ? 1 : 0;
    work.host.random_seed = rt->random_state;
    fill_champions(rt, work.host);
    rqz_v1_runtime_dsa_bind_accessors(&work.host.ops);
    // The accessors act on the runtime given as context, so this line is what sends the script's
    // writes to the copy instead of the live game.
    work.host.ctx = &sc;
    // An old sound in the copied runtime would look like one made by this script and would be
    // played again at the commit.
    std::memset(&sc.dsa_sound, 0, sizeof sc.dsa_sound);
    const RqzV1DsaRunnerOutcome before = outcome_of(work, old_state, actuator);

    // The full array is passed with zeros after the given values, so a script that reads past the
    // count finds 0 and not stray memory. The caller's array stays untouched until the commit.
    int32_t params[RQZ_DSA_RUN_PARAMETERS] = {};
    if (parameter_count) std::memcpy(params, parameters, sizeof(int32_t) * (size_t)parameter_count);
    s_running = true;
    s.lend();
    const int ran =
        rqz_v1_rqzwin_dsa_run_authenticated_filter_stack_action(action, params, parameter_count, extra != nullptr, &work);
    // Both the bytes and the running flag are restored before the result is looked at. A return
    // placed earlier would leave the flag set, and every later run would be refused.
    s.give_back();
    s_running = false;
    if (!ran) return 0;
    const RqzV1DsaExecutionRecord &rec = work.record;

    // Transfers: at most one, and the counters must agree with the record.
    const int transfers = work.transfer_count - runner->transfer_count;
    if (transfers < 0 || transfers > 1 || (transfers == 1 && work.transfer.resolved_state < 0)) return 0;
    // The runner may have served earlier runs, so its counters are compared with their values
    // before this one. Exactly one more run must have been counted.
    if (work.run_count != runner->run_count + 1) return 0;

    // A poisoning must have cost the champion health, and queue the next
    // event with amount - 1 unless it was the last point or killed.
    RqzV1DsaExecutionReceipt receipt{};
    // In the record, applied holds how often an effect of a given number took place, and last
    // holds the arguments of its latest use. For effect 10 these are the champion and the amount.
    const int poisonings = rec.applied[10];
    if (poisonings > 1) return 0;
    if (poisonings == 1) {
        const int k = rec.last[10][0], amount = rec.last[10][1];
        if (k < 0 || k >= 4 || k >= rt->party.champion_count || amount < 1 || amount > 65535) return 0;
        // The live champion is still the state before the run, so was and now show exactly what
        // the script did.
        const RqzV1Champion &was = rt->party.champions[k], &now = sc.party.champions[k];
        if (was.health <= 0 || rqz_v1_champion_is_dead(&was) || now.health >= was.health) return 0;
        const bool died = now.health <= 0 || rqz_v1_champion_is_dead(&now);
        int slot = 512;
        uint32_t due = 0;
        // No further event is expected here, so the champion's count of poisons must be unchanged
        // and the slot stays at 512. With an amount of 5 and a survivor, the count must instead
        // rise by one and an event for 4 must be found.
        if (amount == 1 || died) {
            if (now.poison != was.poison) return 0;
        } else if (now.poison != was.poison + 1 ||
                   !rqz_v1_runtime_find_cause_poison_event(&sc, k, amount - 1, &slot, &due)) {
            return 0;
        }
        receipt.made_poison = 1;
        receipt.poison = {1, k, amount, now.health, now.poison_total, now.poison, slot,
                          (uint16_t)(slot < 512 ? sc.poison_amounts[slot] : 0), due};
    }

    // Global variables go back into the scratch pool's records.
    bool globals_changed = false;
    // Written only when a value really differs, so a script that merely reads globals leaves the
    // extended section and its hash unchanged.
    if (rt->rqzwin.globals.present && work.global_count > 0 &&
        std::memcmp(work.globals, rt->rqzwin.globals.words, sizeof(int32_t) * (size_t)work.global_count) != 0) {
        std::memcpy(sc.rqzwin.globals.words, work.globals, sizeof(int32_t) * (size_t)work.global_count);
        if (rqz_v1_runtime_write_rqzwin_global_variables(&sc) != 0) return 0;
        globals_changed = true;
    }
    bool random_changed = false;
    if (work.host.random_allowed && work.host.random_seed != rt->random_state) {
        sc.random_state = work.host.random_seed;
        random_changed = true;
    }
    const bool text_changed = std::memcmp(sc.text_message, rt->text_message, sizeof sc.text_message) != 0 ||
                              sc.text_message_active != rt->text_message_active;
    // Of the values handed to the script by fill_champions only the flags are taken back from the
    // host. Health and the like reach the copy through the accessors instead.
    for (int k = 0; k < work.host.champion_count && k < 4; ++k)
        sc.party.champions[k].carried_4048 = work.host.champion_flags[k];

    // The DSA's new state, kept where its mode keeps it.
    const RqzV1DsaRunnerOutcome after = outcome_of(work, old_state, actuator);
    const RqzV1DsaHeader &header = rt->dsa.dsas[runner->dsa_index & 255];
    // The new state is worked out from the two summaries. With no transfer and no relative change
    // the rule can give back the old state, which the cases below treat as nothing to store.
    const int64_t next_state = rqz_v1_dsa_new_state(&before, &after);
    const bool state_changed = next_state != old_state;
    bool header_committed = false;
    if (header.present) {
        switch (header.state_mode) {
        case 0:
            // Mode 0 stores its state on every run, changed or not, while modes 1 and 2 do so only
            // for a real change. All three write to the scratch copy, so a failure in storing
            // still leaves the live game alone.
            if (!rqz_v1_runtime_persist_rqzwin_localstate0_dsa(&sc, &before, &after)) return 0;
            header_committed = true;
            receipt.persistence.old_state = old_state;
            receipt.persistence.new_state = (int32_t)next_state;
            break;
        case 1:
            if (state_changed) {
                if (!rqz_v1_runtime_persist_rqzwin_localstate1_dsa(&sc, &before, &after)) return 0;
                header_committed = true;
                receipt.persistence = {1, 0, old_state, (int32_t)next_state};
            }
            break;
        case 2:
            if (state_changed) {
                // The tail's hash must still match its contents before a mode 2 state is stored,
                // and this is tested on the copy, after any globals have been written to it.
                if (!rqz_v1_runtime_has_verified_rqzwin_extended_dsa_tail(&sc) ||
                    !rqz_v1_runtime_persist_rqzwin_localstate2_dsa(&sc, &before, &after))
                    return 0;
                receipt.persistence = {0, 2, old_state, (int32_t)next_state};
            }
            break;
        default: return 0;
        }
    }

    // Taken after the globals and the state have been stored, since either of them may have
    // altered the tail. Taken earlier, the commit could miss those changes.
    const bool section_changed = section_differs(sc.rqzwin.expool, rt->rqzwin.expool);
    // Parameter messages: the scratch pool must still be sound and the
    // message found again in it, all before anything is committed.
    const int messages = rec.applied[29];
    if (messages > 0) {
        if (!rqz_v1_runtime_rqzwin_timer_pool_counts_valid(&sc) || !section_changed) return 0;
        bool found = false;
        // The timeline heap holds event slots, and slot_map leads from such a slot to the saved
        // timers. A type 101 event counts only if its mapped index lies inside the queued part of
        // the saved pool, so that both queues know the message.
        for (uint32_t i = 0; i < sc.timeline.count && !found; ++i) {
            const Tk1V1Event &e = sc.timeline.events[sc.timeline.heap[i]];
            const uint16_t at = sc.rqzwin_timers.slot_map[sc.timeline.heap[i]];
            found = e.type == 101 && at < sc.rqzwin_timers.heap_count;
        }
        if (!found) return 0;
    }
    // A creature added or removed: one at most, and the timers it shifted
    // must leave a sound pool.
    const int mutations = rec.applied[13];
    if (mutations > 1 || (mutations == 1 && sc.rqzwin_timers.live && !rqz_v1_runtime_rqzwin_timer_pool_counts_valid(&sc)))
        return 0;
    if (rec.applied[6] > 0 && !rqz_v1_runtime_rqzwin_timer_pool_counts_valid(&sc)) return 0;
    // Whole structures are compared byte by byte, so a change made by any rule is noticed, even
    // one that has no entry in the record.
    const bool timeline_changed = std::memcmp(&sc.timeline, &rt->timeline, sizeof sc.timeline) != 0;
    const bool projectiles_changed = std::memcmp(&sc.projectiles, &rt->projectiles, sizeof sc.projectiles) != 0;
    // A party teleport lands where the code says, on a square that exists.
    const int teleports = rec.applied[12];
    if (teleports > 0) {
        const RqzV1DsaCode c = rqz_v1_dsa_decode_location((uint32_t)rec.last[12][0]);
        if (!sc.own_dungeon || c.level >= sc.own_dungeon->map_count ||
            rqz_v1_dungeon_get_square_type(sc.own_dungeon, c.level, c.x, c.y) < 0 || (int)sc.party_map != c.level ||
            (int)sc.party_level != c.level || (int)sc.party_x != c.x || (int)sc.party_y != c.y ||
            (int)(sc.party_direction & 3) != c.cell || sc.party.map_x != c.x || sc.party.map_y != c.y)
            return 0;
        receipt.made_teleport = 1;
        receipt.teleport = {1, (uint32_t)rec.last[12][0]};
    }
    // Experience: what the live game predicts for the last addition must be
    // what the scratch copy holds.
    if (rec.applied[8] == 1) {
        const int k = rec.last[8][0], skill = rec.last[8][1], amount = rec.last[8][2];
        if (k < 0 || k > 3 || k >= rt->party.champion_count || skill < 0 || skill > 19 ||
            rqz_v1_runtime_dsa_prepare_experience_plus(rt, k, skill, amount) != 1)
            return 0;
        // Skills 0 to 3 are their own base. The sixteen above them belong to the bases in groups
        // of four: skill 9 gives (9 - 4) / 4 = 1, and 16 to 19 give 3.
        const int base = skill < 4 ? skill : (skill - 4) / 4;
        // Adds the low 16 bits of the amount and stops at 0x10000000. The sum is made in 64 bits,
        // so it cannot wrap before the cap is applied: 0x0FFFFFFF plus 5 gives 0x10000000.
        auto grow = [&](uint32_t old) {
            const uint64_t v = (uint64_t)old + ((uint32_t)amount & 0xFFFF);
            return (uint32_t)(v > 0x10000000u ? 0x10000000u : v);
        };
        const RqzV1Champion &was = rt->party.champions[k], &now = sc.party.champions[k];
        const uint32_t skill_new = grow(was.experience[skill]);
        // When skill and base are the same entry it grows once, not twice, so the value already
        // computed is used again.
        const uint32_t base_new = base == skill ? skill_new : grow(was.experience[base]);
        if (now.experience[skill] != skill_new || now.experience[base] != base_new) return 0;
        receipt.experience = {1, k, skill, base, skill_new, base_new};
    }
    // A wing-talent change is made at once: the live talents must still be
    // the old ones and the copy's the new ones, in a changed section.
    if (rec.wing_change_count) {
        uint32_t live_talents = 0, scratch_talents = 0;
        if (!section_differs(sc.rqzwin.expool, rt->rqzwin.expool) ||
            rqz_v1_runtime_read_rqzwin_wing_talents(rt, rec.wing_change_selector, &live_talents) != 1 ||
            rqz_v1_runtime_read_rqzwin_wing_talents(&sc, rec.wing_change_selector, &scratch_talents) != 1 ||
            (int32_t)live_talents != rec.wing_change_old || (int32_t)scratch_talents != rec.wing_change_new)
            return 0;
        receipt.wing = {1, rec.wing_change_selector, rec.wing_change_old, rec.wing_change_new, sc.rqzwin.expool.hash};
    }
    if (rec.applied[3] > 0) {
        receipt.monster.present = 1;
        receipt.monster.group = rec.last[3][0];
        receipt.monster.mask = (uint32_t)rec.last[3][1];
        // Read from the copy, which holds the values the live game will have after the commit. The
        // currency check later compares the live game with this record. The same goes for the
        // property and cell records.
        rqz_v1_runtime_dsa_get_monster_info(&sc, rec.last[3][0], receipt.monster.record);
    }
    if (rec.applied[5] > 0) {
        int32_t value = 0;
        if (rqz_v1_runtime_dsa_get_object_property(&sc, rec.last[5][0], rec.last[5][1], &value) != 1) return 0;
        receipt.property = {1, rec.last[5][0], rec.last[5][1], value};
    }
    if (rec.applied[1] > 0) receipt.excell = {1, (uint32_t)rec.last[1][0], sc.rqzwin.expool.hash};
    // Stored on each run with an active party, even if the script left the champions alone, so a
    // later change of a key or flag makes the receipt stale in any case.
    if (sc.party_active && sc.party.champion_count <= 4) {
        receipt.champions.present = 1;
        receipt.champions.count = sc.party.champion_count;
        for (int k = 0; k < sc.party.champion_count; ++k) {
            receipt.champions.keys[k] = sc.party.champions[k].carried_4052;
            receipt.champions.flags[k] = sc.party.champions[k].carried_4048;
        }
    }
    // Relies on give_back having run: the two records now hold different byte arrays. While the
    // bytes were lent, both sides of this comparison would have been the same array.
    const bool dungeon_changed =
        rt->own_dungeon && sc.own_dungeon &&
        std::memcmp(rt->own_dungeon->data, sc.own_dungeon->data, (size_t)rt->own_dungeon->data_size) != 0;

    // Everything the receipt needs is gathered here, before the commit, so
    // that a run which changed the game is never reported as failed.
    receipt.valid = 1;
    receipt.made_text = text_changed;
    receipt.made_sound = sc.dsa_sound.active;
    receipt.made_message = messages > 0;
    receipt.made_square = rec.applied[4] > 0;
    receipt.made_switch = rec.applied[28] > 0;
    receipt.made_globals = globals_changed;
    receipt.switch_count = rec.applied[28];
    receipt.message_count = rec.applied[29];
    receipt.text_count = rec.applied[24];
    receipt.sound_count = rec.applied[20];
    receipt.last_sound[0] = sc.dsa_sound.sound;
    receipt.last_sound[1] = sc.dsa_sound.value;
    receipt.last_sound[2] = sc.dsa_sound.third;
    if (rec.applied[4] > 0) {
        receipt.cell.present = 1;
        receipt.cell.location = (uint32_t)rec.last[4][0];
        receipt.cell.mask = (uint32_t)rec.last[4][1];
        rqz_v1_runtime_dsa_get_cell_info(&sc, rec.last[4][0], receipt.cell.record);
    }
    receipt.action = {(uint8_t)action->dsa_index, action->state, action->column, action_index_of(rt->dsa, action)};
    // Uses the hash of the scratch tail after the globals were written, which becomes the live
    // hash once the section is copied over.
    if (globals_changed) receipt.globals = {1, sc.rqzwin.expool.hash};
    if (random_changed) receipt.random = {1, sc.random_state};
    if (text_changed) {
        receipt.text.present = 1;
        std::memcpy(receipt.text.before, rt->text_message, sizeof receipt.text.before);
        std::memcpy(receipt.text.after, sc.text_message, sizeof receipt.text.after);
    }
    receipt.timer.present = 1;
    if (transfers) receipt.transfer = {1, work.transfer.resolved_state, action->column, 0};
    // These three are plain facts for the reader of the receipt; the currency check does not test
    // them.
    receipt.section_changed = section_changed;
    receipt.header_committed = header_committed;
    receipt.dungeon_changed = dungeon_changed;

    // Commit, in a fixed order.
    if (globals_changed) rt->rqzwin.globals = sc.rqzwin.globals;
    if (random_changed) rt->random_state = sc.random_state;
    if (text_changed) {
        rt->text_message_active = sc.text_message_active;
        rt->text_message_thing = sc.text_message_thing;
        rt->text_message_tick = sc.text_message_tick;
        std::memcpy(rt->text_message, sc.text_message, sizeof rt->text_message);
    }
    // The party is copied on every run, because health, flags, poison and experience may have been
    // changed through several effects. The position outside the party structure moves only with a
    // teleport.
    rt->party = sc.party;
    rt->active_champion = sc.active_champion;
    rt->party_dead = sc.party_dead;
    if (teleports > 0) {
        rt->party_map = sc.party_map;
        rt->party_level = sc.party_level;
        rt->party_x = sc.party_x;
        rt->party_y = sc.party_y;
        rt->party_direction = sc.party_direction;
        // A teleport may bring the party to another level, so the active groups of the copy are
        // taken along with the new position.
        rt->active_group_count = sc.active_group_count;
        std::memcpy(rt->active_groups, sc.active_groups, sizeof rt->active_groups);
        // The current level belongs to the dungeon module and not to the runtime, so the copy of
        // the runtime does not carry it. It is set only if the module is working on this runtime's
        // dungeon.
        if (rqz_v1_dungeon_get_current() == rt->own_dungeon) rqz_v1_dungeon_set_current_level((int)sc.party_map);
    }
    // The poison arrays are indexed by timeline slot. Timeline and arrays must therefore move
    // together, or a poison event would find the amount of another one.
    if (timeline_changed || poisonings) {
        rt->timeline = sc.timeline;
        std::memcpy(rt->poison_amounts, sc.poison_amounts, sizeof rt->poison_amounts);
        std::memcpy(rt->poison_pending, sc.poison_pending, sizeof rt->poison_pending);
    }
    if (messages > 0) {
        rt->rqzwin_timers = sc.rqzwin_timers;
        rt->rqzwin.facts = sc.rqzwin.facts;
    }
    if (rec.applied[6] > 0) rt->rqzwin_timers = sc.rqzwin_timers;  // a missile's direction
    // A creature added or removed can shift timers and groups, so pool, group facts and active
    // groups are taken over as one set.
    if (mutations > 0) {
        rt->rqzwin_timers = sc.rqzwin_timers;
        rt->rqzwin.item16_groups = sc.rqzwin.item16_groups;
        rt->active_group_count = sc.active_group_count;
        std::memcpy(rt->active_groups, sc.active_groups, sizeof rt->active_groups);
    }
    if (projectiles_changed) rt->projectiles = sc.projectiles;
    if (section_changed) {
        rt->rqzwin.expool = sc.rqzwin.expool;
        // The skin cache travels with the key that says which tail it was built from, so a changed
        // tail does not meet a cache with an outdated key.
        rt->skins = sc.skins;
        rt->skins_key_valid = sc.skins_key_valid;
        rt->skins_key_pool = sc.skins_key_pool;
        rt->skins_key_length = sc.skins_key_length;
        rt->skins_key_hash = sc.skins_key_hash;
    } else if (std::memcmp(&rt->skins, &sc.skins, sizeof rt->skins) != 0) {
        // A skin set without an appended pool lives in the cache alone.
        rt->skins = sc.skins;
    }
    if (header_committed) {
        rt->dsa.dsas[runner->dsa_index & 255].fixed_state = sc.dsa.dsas[runner->dsa_index & 255].fixed_state;
        RqzV1RqzwinExtendedMetadata &m = rt->rqzwin.metadata;
        // The section is written in place into the live buffer, so its owner and address stay the
        // same. Equal lengths are required because the copy would otherwise run past one of the
        // buffers.
        if (m.dsa_section && s.section && m.dsa_section_length == sc.rqzwin.metadata.dsa_section_length)
            std::memcpy(m.dsa_section, s.section, m.dsa_section_length);
    }
    // Only the bytes are copied back and the live array stays where it is, so pointers into the
    // dungeon data remain usable.
    if (dungeon_changed)
        std::memcpy(rt->own_dungeon->data, sc.own_dungeon->data, (size_t)rt->own_dungeon->data_size);
    // A script's sound is played, not only recorded.
    rt->dsa_sound = sc.dsa_sound;
    if (sc.dsa_sound.active) {
        RqzV1SoundRequest req{};
        req.sound_index = (uint16_t)sc.dsa_sound.sound;
        // The party's coordinates are read after the commit, so a script that moves the party and
        // makes a sound is heard at the new square.
        req.x = (uint16_t)rt->party_x;
        req.y = (uint16_t)rt->party_y;
        req.mode = 0;
        // Values above 127 are cut to 127 before being narrowed to 16 bits; a value of 300 is
        // played at 127.
        req.volume = (int16_t)(sc.dsa_sound.value > 127 ? 127 : sc.dsa_sound.value);
        rqz_v1_audio_runtime_request(&rt->audio, &req);
    }

    rt->dsa_receipt = receipt;
    // Filters give their answer by changing parameters, so this copy is the way back to the
    // caller. It happens only for a committed run.
    if (parameter_count) std::memcpy(parameters, params, sizeof(int32_t) * (size_t)parameter_count);
    *runner = work;
    // The copied runner still points at the scratch runtime, which is freed when this function
    // returns. Without this line the caller's runner would keep a dangling context.
    runner->host.ctx = rt;
    return 1;
}

// ---- Entry points of the tick ----------------------------------------------------

int rqz_v1_runtime_execute_rqzwin_saved_queued_timer_dsa_stack_action(RqzV1Runtime *rt, const RqzV1Dungeon *dungeon,
                                                                      const RqzV1DsaLocation *loc, int queue_index) {
    if (!rt) return 0;
    std::memset(&rt->dsa_receipt, 0, sizeof rt->dsa_receipt);
    rqz_v1_dsa_last_execution_reset(&rt->dsa_last);
    const RqzV1RqzwinTimerPool &p = rt->rqzwin_timers;
    if (!dungeon || !loc || !rqz_v1_runtime_rqzwin_timer_pool_counts_valid(rt) || queue_index < 0 ||
        queue_index >= (int)p.heap_count)
        return 0;
    const int pool_index = p.heap[queue_index];
    if (pool_index >= (int)p.capacity) return 0;
    // A copy is taken because a run can replace the live pool, and the timer's fields should not
    // change while they are in use.
    const RqzV1RqzwinTimer t = p.records[pool_index];
    if (!timer_on(&t, loc) || t.own_index != pool_index) return 0;
    int slot = -1;
    // The lookup finds the heap position from the record, so getting the same index back shows
    // that this entry is the only one for the timer.
    if (!rqz_v1_runtime_find_saved_timer_queue_slot(rt, &t, &slot) || slot != queue_index) return 0;
    // Accepts types 5 to 10 and 102. Type 101 needs its parameters read first and has an entry
    // point of its own.
    if (t.type < 5 || (t.type > 10 && t.type != 102)) return 0;
    RqzV1DsaStackRunner runner;
    const RqzV1DsaImportedAction *action = nullptr;
    if (!rqz_v1_runtime_prepare_rqzwin_activate_dsa_timer_stack_runner(rt, dungeon, loc, &t, t.type, &runner, &action))
        return 0;
    runner.host.settings_present = 1;
    runner.host.settings[0] = 0, runner.host.settings[1] = 1, runner.host.settings[2] = 2;
    if (!rqz_v1_runtime_run_rqzwin_dsa_filter_stack_action(rt, &runner, action, nullptr, 0, nullptr)) return 0;
    // Only after a committed run is there a receipt to which the timer can be added.
    rqz_v1_runtime_record_saved_timer_dsa_execution(rt, queue_index, pool_index, action);
    return 1;
}

// For callers that hold a timer but not its queue position. It takes only types 8 to 10 and 102,
// fewer than the queued form it hands over to. A refusal in this function itself leaves the old
// receipt standing, since the clearing happens in the queued form.
int rqz_v1_runtime_execute_rqzwin_saved_timer_dsa_stack_action(RqzV1Runtime *rt, const RqzV1Dungeon *dungeon,
                                                               const RqzV1DsaLocation *loc,
                                                               const RqzV1RqzwinTimer *t) {
    if (!rt || !t || ((t->type < 8 || t->type > 10) && t->type != 102)) return 0;
    int queue_index = -1;
    if (!rqz_v1_runtime_find_saved_timer_queue_slot(rt, t, &queue_index)) return 0;
    return rqz_v1_runtime_execute_rqzwin_saved_queued_timer_dsa_stack_action(rt, dungeon, loc, queue_index);
}

// Hands out the receipt only while it matches the game; the output is not touched otherwise.
int rqz_v1_runtime_get_last_rqzwin_dsa_execution_receipt(const RqzV1Runtime *rt, RqzV1DsaExecutionReceipt *out) {
    if (!rt || !out || !rqz_v1_runtime_dsa_execution_receipt_current(rt)) return 0;
    *out = rt->dsa_receipt;
    return 1;
}

// Runs a parameter message: the preparing step proves that the timer is queued and reads its
// words, and the run then gets them as parameters. Changed parameters stay in the local array and
// are not written back to the message. Both records are cleared first, as for the other timers.
int rqz_v1_runtime_execute_rqzwin_saved_parameter_message_dsa_stack_action(RqzV1Runtime *rt,
                                                                           const RqzV1Dungeon *dungeon,
                                                                           const RqzV1DsaLocation *loc,
                                                                           const RqzV1RqzwinTimer *t) {
    if (!rt) return 0;
    std::memset(&rt->dsa_receipt, 0, sizeof rt->dsa_receipt);
    rqz_v1_dsa_last_execution_reset(&rt->dsa_last);
    if (!t) return 0;
    RqzV1DsaStackRunner runner;
    const RqzV1DsaImportedAction *action = nullptr;
    int32_t params[RQZ_DSA_RUN_PARAMETERS] = {};
    int count = 0, queue_index = -1;
    uint32_t hash = 0;
    if (!rqz_v1_runtime_prepare_rqzwin_parameter_message_dsa_timer_stack_runner(rt, dungeon, loc, t, &runner, &action,
                                                                                params, &count, &queue_index, &hash))
        return 0;
    if (!rqz_v1_runtime_run_rqzwin_dsa_filter_stack_action(rt, &runner, action, params, count, nullptr)) return 0;
    rqz_v1_runtime_record_saved_timer_dsa_execution(rt, queue_index, t->own_index, action);
    return 1;
}

// ---- Filters ---------------------------------------------------------------------

int rqz_v1_runtime_execute_rqzwin_special_filter_action(RqzV1Runtime *rt, int kind, int action, int32_t *parameters,
                                                        int count) {
    if (!rt || !rt->own_dungeon || !extended(rt) || s_running) return 0;
    RqzV1DsaLocation loc{};
    if (rqz_v1_dungeon_resolve_dsa_special_location(rt->own_dungeon, (uint32_t)kind, &loc) != 1 ||
        loc.actuator == kNone16)
        return 0;
    RqzV1DsaTimerAction ta;
    if (!rqz_v1_runtime_resolve_rqzwin_dsa_timer6_action(rt, rt->own_dungeon, &loc, action, 0, &ta)) return 0;
    RqzV1DsaStackRunner runner;
    if (!rqz_v1_runtime_prepare_rqzwin_dsa_filter_stack_runner(rt, &ta.binding, ta.state, ta.ordinal,
                                                               ta.location_code, &runner))
        return 0;
    runner.actuator = loc.actuator;
    const RqzV1DsaImportedAction *a =
        rqz_v1_vorrag_find_imported_action(&rt->dsa, ta.binding.global_index, ta.state, ta.ordinal);
    if (!a) return 0;
    return rqz_v1_runtime_run_rqzwin_dsa_filter_stack_action(rt, &runner, a, parameters, count, nullptr);
}

// Passes the champion's index after a leading 1. When a script's own effect kills a champion, the
// running flag makes the common path return 0 without starting a second script.
int rqz_v1_runtime_execute_rqzwin_character_death_filter(RqzV1Runtime *rt, int champion) {
    if (!rt || champion < 0 || champion > 3 || champion >= rt->party.champion_count) return 0;
    int32_t words[2] = {1, champion};
    return rqz_v1_runtime_execute_rqzwin_special_filter_action(rt, RQZ_DSA_FILTER_DEATH, 0, words, 2);
}

// An exchange asks twice: action 1 for the object taken out, then action 0 for the one put in. If
// the first fails, the second is not asked, though a committed first run stays in effect. 0xFFFF
// means no object, and with no object on either side the result is 1 without any script.
int rqz_v1_runtime_execute_rqzwin_equip_filter(RqzV1Runtime *rt, int champion, int slot, uint16_t taken_out,
                                               uint16_t put_in) {
    if (!rt || champion < 0 || champion > 3 || champion >= rt->party.champion_count || slot < 0 || slot > 29) return 0;
    if (taken_out != 0xFFFF) {
        int32_t words[5] = {4, champion, slot, taken_out, 0};
        if (!rqz_v1_runtime_execute_rqzwin_special_filter_action(rt, RQZ_DSA_FILTER_EQUIP, 1, words, 5)) return 0;
    }
    if (put_in != 0xFFFF) {
        int32_t words[5] = {4, champion, slot, put_in, 0};
        if (!rqz_v1_runtime_execute_rqzwin_special_filter_action(rt, RQZ_DSA_FILTER_EQUIP, 0, words, 5)) return 0;
    }
    return 1;
}

// Lets a script alter a champion's damage. The output is written only on success, so a caller can
// keep its own figure when the result is 0.
int rqz_v1_runtime_execute_rqzwin_damage_character_filter(RqzV1Runtime *rt, int champion, int damage, int wounds,
                                                          int attack, int *out_damage) {
    if (!rt || !out_damage || champion < 0 || champion > 3 || champion >= rt->party.champion_count || damage < 0 ||
        damage >= 32768)
        return 0;
    // The damage is passed twice: word 2 is the original for reference and word 3 the one read
    // back. A script that leaves word 3 alone therefore gives back the damage unchanged.
    int32_t words[7] = {champion, rt->party.champions[champion].carried_4052, damage, damage, wounds, attack, 0};
    if (!rqz_v1_runtime_execute_rqzwin_special_filter_action(rt, RQZ_DSA_FILTER_DAMAGE, 0, words, 7)) return 0;
    // Only the low 16 bits count, read as a signed number. 0x10005 gives 5, while -1 stays
    // negative and is refused. Input damage is kept below 32768, so an unchanged value always
    // survives this step.
    const int16_t filtered = (int16_t)(uint16_t)words[3];
    if (filtered < 0) return 0;
    *out_damage = filtered;
    return 1;
}

// Uses the same filter as the resume form below and differs in word 1, which is 1 here and 9
// there. An object of 0xFFFF, an empty hand, is passed on as it is.
int rqz_v1_runtime_execute_rqzwin_cursor_read_game_filter(RqzV1Runtime *rt, uint16_t object) {
    int32_t words[6] = {object, 1, 0, 0, 0, 0};
    return rqz_v1_runtime_execute_rqzwin_special_filter_action(rt, RQZ_DSA_FILTER_CURSOR, 0, words, 6);
}

// Unlike the read form, this one has nothing to report for an empty hand and returns 0 without
// looking for a filter.
int rqz_v1_runtime_execute_rqzwin_cursor_resume_saved_game_filter(RqzV1Runtime *rt, uint16_t object) {
    if (object == 0xFFFF) return 0;
    int32_t words[6] = {object, 9, 0, 0, 0, 0};
    return rqz_v1_runtime_execute_rqzwin_special_filter_action(rt, RQZ_DSA_FILTER_CURSOR, 0, words, 6);
}

// Returns how many of the two filters ran, from 0 to 2. 0xFFFE is turned into 0xFFFF first, so it
// counts as an empty hand: the read filter is still asked, the resume filter is not.
int rqz_v1_runtime_rqzwin_leader_hand_filters(RqzV1Runtime *rt, uint16_t object) {
    if (!rt || !rt->rqzwin_mode) return 0;
    const uint16_t handed = object == 0xFFFE ? 0xFFFF : object;
    int ok = rqz_v1_runtime_execute_rqzwin_cursor_read_game_filter(rt, handed);
    if (handed != 0xFFFF) ok += rqz_v1_runtime_execute_rqzwin_cursor_resume_saved_game_filter(rt, handed);
    return ok;
}

// Translates DSA, state and ordinal into an index into the programs array. The filter callbacks
// take this index as their action number, so the two must keep the same meaning; -1 means there is
// no such action.
int rqz_v1_runtime_rqzwin_dsa_find_filter_action(const RqzV1DsaState *state, const int32_t keys[3]) {
    if (!state || !keys) return -1;
    const RqzV1DsaImportedAction *a = rqz_v1_vorrag_find_imported_action(state, keys[0], keys[1], keys[2]);
    return a ? (int)(a - state->programs) : -1;
}

// Joins a runner and its runtime, so that a callback with a single user pointer can start the run.
// The runtime is set last: while it is null the callback refuses the adapter, so one whose
// preparation failed cannot be run.
int rqz_v1_runtime_prepare_rqzwin_dsa_filter_stack_adapter(RqzV1Runtime *rt, const RqzV1DsaFilterBinding *binding,
                                                          int state, int ordinal, uint32_t code,
                                                          RqzV1DsaFilterAdapter *out) {
    if (!out) return 0;
    out->runtime = nullptr;
    if (!rqz_v1_runtime_prepare_rqzwin_dsa_filter_stack_runner(rt, binding, state, ordinal, code, &out->runner))
        return 0;
    out->runtime = rt;
    return 1;
}

// The index is checked and turned back into a program entry. An index for an action other than the
// one the adapter was prepared for is refused by the run itself, which compares it with the
// runner.
int rqz_v1_runtime_rqzwin_dsa_filter_stack_runner_callback(int action, int32_t *parameters, int count, void *extra,
                                                           void *adapter) {
    RqzV1DsaFilterAdapter *a = static_cast<RqzV1DsaFilterAdapter *>(adapter);
    if (!a || !a->runtime) return 0;
    RqzV1Runtime *rt = a->runtime;
    if (action < 0 || action >= rt->dsa.program_count) return 0;
    return rqz_v1_runtime_run_rqzwin_dsa_filter_stack_action(rt, &a->runner, &rt->dsa.programs[action], parameters,
                                                             count, extra);
}

// Finds the attack filter in the runtime's own dungeon and resolves its action 0 at position 0.
// The four outputs are written only on success, ready to be given to the binding function below.
int rqz_v1_runtime_resolve_rqzwin_attack_filter_stack_action(RqzV1Runtime *rt, RqzV1DsaFilterBinding *binding,
                                                             int *state, int *ordinal, uint32_t *code) {
    if (!rt || !rt->own_dungeon || !binding || !state || !ordinal || !code) return 0;
    RqzV1DsaLocation loc{};
    if (rqz_v1_dungeon_resolve_dsa_filter_location(rt->own_dungeon, 0, 0, &loc) != 1) return 0;
    RqzV1DsaTimerAction ta;
    if (!rqz_v1_runtime_resolve_rqzwin_dsa_timer6_action(rt, rt->own_dungeon, &loc, 0, 0, &ta)) return 0;
    *binding = ta.binding;
    *state = ta.state;
    *ordinal = ta.ordinal;
    *code = ta.location_code;
    return 1;
}

// Connects an attack filter to the generic lookup and callback. The binding stores a pointer to
// the adapter, so the adapter must live, and stay at its address, for as long as the binding is in
// use. A null binding or runtime is refused inside the adapter step, before the keys are read.
int rqz_v1_runtime_bind_rqzwin_attack_filter_stack_runtime(RqzV1Runtime *rt, const RqzV1DsaFilterBinding *binding,
                                                           int state, int ordinal, uint32_t code, int level_word,
                                                           RqzV1AttackFilterBinding *out,
                                                           RqzV1DsaFilterAdapter *adapter) {
    if (!out || level_word < 0 ||
        !rqz_v1_runtime_prepare_rqzwin_dsa_filter_stack_adapter(rt, binding, state, ordinal, code, adapter))
        return 0;
    out->state = &rt->dsa;
    out->find_action = rqz_v1_runtime_rqzwin_dsa_find_filter_action;
    out->callback = rqz_v1_runtime_rqzwin_dsa_filter_stack_runner_callback;
    out->user = adapter;
    out->preserved = (uint32_t)level_word;
    // The order DSA, state, ordinal is the one the lookup function expects; it reads them by
    // position.
    out->keys[0] = binding->global_index;
    out->keys[1] = state;
    out->keys[2] = ordinal;
    return 1;
}

// Movement filters are kept by level: each of the three key rows has 12 places, and the map number
// of the binding picks the column. This form fills a single level, using the same adapter and
// callback as the attack filter, and the adapter must likewise outlive the binding.
int rqz_v1_runtime_bind_rqzwin_movement_filter_stack_runtime(RqzV1Runtime *rt, const RqzV1DsaFilterBinding *binding,
                                                             int state, int ordinal, uint32_t code, int level_word,
                                                             RqzV1MovementFilterBinding *out,
                                                             RqzV1DsaFilterAdapter *adapter) {
    if (!rt || !binding || !out || !binding->bound || level_word < 0) return 0;
    const int slot = binding->location.map;
    if (slot < 0 || slot >= 12) return 0;
    if (!rqz_v1_runtime_prepare_rqzwin_dsa_filter_stack_adapter(rt, binding, state, ordinal, code, adapter)) return 0;
    out->state = &rt->dsa;
    out->find_action = rqz_v1_runtime_rqzwin_dsa_find_filter_action;
    out->callback = rqz_v1_runtime_rqzwin_dsa_filter_stack_runner_callback;
    out->user = adapter;
    out->preserved = (uint32_t)level_word;
    // With -1 as the DSA number, a level without a filter is told apart from one bound to DSA 0.
    for (int i = 0; i < 12; ++i) out->keys[0][i] = out->keys[1][i] = out->keys[2][i] = -1;
    out->keys[0][slot] = binding->global_index;
    out->keys[1][slot] = state;
    out->keys[2][slot] = ordinal;
    return 1;
}

// Binds up to 12 movement filters, at most one to a level, each with its own runner. The binding
// is built in a local variable and stored at the end, so a failure leaves the caller's binding
// unchanged. The runner set is cleared at the start and keeps a null runtime until all entries are
// ready, so the callback refuses a half-filled one.
int rqz_v1_runtime_bind_rqzwin_movement_filter_stack_runtime_multi(RqzV1Runtime *rt,
                                                                   const RqzV1DsaFilterBinding *bindings,
                                                                   const int32_t *states, const int32_t *ordinals,
                                                                   int count, int level_word,
                                                                   RqzV1MovementFilterBinding *out,
                                                                   RqzV1DsaMultiRunner *multi) {
    if (!rt || !bindings || !states || !ordinals || !out || !multi || count < 1 || count > 12 || level_word < 0)
        return 0;
    std::memset(multi, 0, sizeof *multi);
    RqzV1MovementFilterBinding b{};
    for (int i = 0; i < 12; ++i) b.keys[0][i] = b.keys[1][i] = b.keys[2][i] = -1;
    const RqzV1DsaImportedAction *seen[12] = {};
    for (int k = 0; k < count; ++k) {
        const RqzV1DsaFilterBinding &one = bindings[k];
        const int slot = one.location.map;
        // A key of 0 or more shows that an earlier entry has already taken this level; two filters
        // for one level refuse the whole set.
        if (!one.bound || slot < 0 || slot >= 12 || b.keys[0][slot] >= 0) return 0;
        const RqzV1DsaImportedAction *a =
            rqz_v1_vorrag_find_imported_action(&rt->dsa, one.global_index, states[k], ordinals[k]);
        // The callback picks a runner by its action alone. If two levels led to the same action,
        // the second level's runner could never be reached, so such a set is refused.
        for (int j = 0; j < k; ++j)
            if (a && seen[j] == a) return 0;
        seen[k] = a;
        // The code is made from the binding's own square with position 0, the same position the
        // filters are resolved at.
        const uint32_t code = rqz_v1_dsa_encode_location(one.location.map, one.location.x, one.location.y, 0);
        if (!rqz_v1_runtime_prepare_rqzwin_dsa_filter_stack_runner(rt, &one, states[k], ordinals[k], code,
                                                                   &multi->runners[k]))
            return 0;
        multi->slot_of_runner[k] = slot;
        b.keys[0][slot] = one.global_index;
        b.keys[1][slot] = states[k];
        b.keys[2][slot] = ordinals[k];
    }
    multi->runtime = rt;
    multi->state = &rt->dsa;
    multi->count = count;
    b.state = &rt->dsa;
    b.find_action = rqz_v1_runtime_rqzwin_dsa_find_filter_action;
    b.callback = rqz_v1_runtime_rqzwin_movement_filter_stack_runner_callback;
    b.user = multi;
    b.preserved = (uint32_t)level_word;
    *out = b;
    return 1;
}

// Receives only an action index, so it searches for the runner whose DSA, state and ordinal lead
// to that action. The binding step has made sure that no two runners do. The runner is passed by
// reference and keeps its updated counters for the next call; without a match the answer is 0 and
// nothing is run.
int rqz_v1_runtime_rqzwin_movement_filter_stack_runner_callback(int action, int32_t *parameters, int count,
                                                                void *extra, void *user) {
    RqzV1DsaMultiRunner *m = static_cast<RqzV1DsaMultiRunner *>(user);
    if (!m || !m->runtime || m->count < 1 || m->count > 12) return 0;
    RqzV1Runtime *rt = m->runtime;
    if (action < 0 || action >= rt->dsa.program_count) return 0;
    const RqzV1DsaImportedAction *wanted = &rt->dsa.programs[action];
    for (int k = 0; k < m->count; ++k) {
        RqzV1DsaStackRunner &r = m->runners[k];
        if (rqz_v1_vorrag_find_imported_action(&rt->dsa, r.dsa_index, r.state, r.ordinal) == wanted)
            return rqz_v1_runtime_run_rqzwin_dsa_filter_stack_action(rt, &r, wanted, parameters, count, extra);
    }
    return 0;
}
