/*
 * Keeps a magical light amount that a cast changes at once and timed events bring back step by
 * step. Each cast queues one event in a fixed array of slots; a tick fires the events that are
 * due, undoes one step of power and queues the next weaker event. The amount lives beside the
 * timeline, not in it, so the same pair must be passed to every call. Two holders keep such a
 * pair: the runtime adds counters, a fixed-size blob and a state hash, while the cast path adds a
 * mode and a compact save of variable size. Both are initialised first, and time passes only
 * through their tick or advance calls.
 */
#include "zorva/rules/zorva_light.h"

#include <cstring>
#include <initializer_list>

#include "deps/deps_inflate.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

// Title C's light rules use the same table.
constexpr int16_t k_power_to_amount[16] = {0, 5, 12, 24, 33, 40, 46, 51, 59, 68, 76, 82, 89, 94, 97, 100};
// The header is 32 bytes of fields and a 4-byte checksum. An event takes 7 bytes: one for the
// type, two for the power and four for the fire time.
constexpr size_t k_cast_path_header = 36;
constexpr size_t k_cast_path_event = 7;

// Accepts any magnitude: below 0 reads as entry 0, and from 16 upwards the answer stays at 100.
int amount_at(int magnitude) { return magnitude >= 16 ? 100 : k_power_to_amount[magnitude < 0 ? 0 : magnitude]; }

// The lowest slot is chosen so that placement is repeatable. The slot position is part of the blob
// and of the state hash, so another choice would change both.
int lowest_free_slot(const ZorvaLightTimeline *t) {
    for (int i = 0; i < ZORVA_LIGHT_SLOTS; ++i) {
        if (!t->slots[i].in_use) return i;
    }
    return -1;
}

// Places an event when fewer than 100 are pending; else counts it dropped.
bool place_event(ZorvaLightTimeline *t, int16_t power, uint32_t fire_time) {
    // Both the count and the slots must show room. Either failing leads to the same drop, which
    // place_event records itself, so callers do not count it again.
    const int slot = t->active < ZORVA_LIGHT_SLOTS ? lowest_free_slot(t) : -1;
    if (slot < 0) {
        t->dropped++;
        return false;
    }
    t->slots[slot] = ZorvaLightEvent{ZORVA_LIGHT_EVENT_TYPE, power, fire_time, 1};
    t->active++;
    return true;
}

void lower_active(ZorvaLightTimeline *t) {
    if (t->active > 0) t->active--;
}

void runtime_observe(ZorvaLightRuntime *r) {
    // The totals are copied from the timeline, not added up, so calling this repeatedly does not
    // count anything twice. It also replaces overflow_kind, which ends an earlier CAST_REJECTED
    // mark.
    r->decays_observed = r->timeline.decays;
    r->drops_observed = r->timeline.dropped;
    r->overflow_kind = zorva_v1_light_overflow_classify(&r->timeline, &r->amount);
    r->guard_state = zorva_v1_light_overflow_should_guard(&r->timeline, &r->amount);
}

// Leaves the runtime usable after a failed restore: amount and timeline go back to empty, while
// the guard mode, the initialised flag and the cast counters stay.
void runtime_empty(ZorvaLightRuntime *r) {
    r->amount = 0;
    zorva_v1_light_timeline_init(&r->timeline, r->guard_mode);
    r->overflow_kind = ZORVA_LIGHT_OVERFLOW_NONE;
    r->guard_state = 0;
}

void fnv32_word(uint32_t *h, uint32_t word) { *h = gk_fnv1a32_word(*h, word); }
void fnv32_byte(uint32_t *h, uint8_t byte) { *h = gk_fnv1a32_byte(*h, byte); }

uint32_t in_use_count(const ZorvaLightTimeline *t) {
    uint32_t n = 0;
    for (const ZorvaLightEvent &e : t->slots) n += e.in_use ? 1 : 0;
    return n;
}

}  // namespace

int zorva_v1_action_semantics_proven(void) { return 0; }

int16_t zorva_v1_light_power_to_amount(int power) { return (int16_t)amount_at(power); }

int zorva_v1_light_spellpower_for_ordinal(int ordinal) {
    // Ordinals 0 to 4 give 4, 8, 12, 16 and 20; anything else gives -1, which the cast refuses.
    return ordinal >= 0 && ordinal <= 4 ? 4 * ordinal + 4 : -1;
}

// These match the divisions in zorva_v1_light_timeline_cast and must change together with them.
// For a power of 20 they give 9 for light, 6 for torch and 5 for darkness.
int zorva_v1_light_initial_power_for_light(int power) { return power <= 0 ? 0 : power / 2 - 1; }
int zorva_v1_light_initial_power_for_torch(int power) { return power <= 0 ? 0 : power / 4 + 1; }
int zorva_v1_light_initial_power_for_darkness(int power) { return power > 0 ? power / 4 : 0; }

int zorva_v1_light_amount_for_power(int power) {
    // Large magnitudes leave here before the sign is turned, so the most negative int, which has
    // no positive counterpart, is never negated.
    if (power <= -16 || power >= 16) return 100;
    return amount_at(power < 0 ? -power : power);
}

void zorva_v1_light_state_init(int32_t *amount) {
    if (amount) *amount = 0;
}

void zorva_v1_light_timeline_init(ZorvaLightTimeline *timeline, int guard) {
    if (!timeline) return;
    std::memset(timeline, 0, sizeof *timeline);
    timeline->guard = guard != 0;
}

// Returns the power of the cast, or 0 when nothing was done. Example for light with ordinal 2: p
// is 12, the power 5, the amount rises by 40, and the first decay is due 512 * 12 + 5904 = 12048
// ticks later.
int zorva_v1_light_timeline_cast(ZorvaLightTimeline *timeline, int32_t *amount, int kind, int ordinal) {
    if (!timeline || !amount) return 0;
    const int p = zorva_v1_light_spellpower_for_ordinal(ordinal);
    if (p < 1) return 0;
    int power = 0;
    uint32_t duration = 0;
    int32_t change = 0;
    int16_t event_power = 0;
    switch (kind) {
    case ZORVA_LIGHT_KIND_LIGHT:
        power = p / 2 - 1;
        duration = 512u * (uint32_t)p + 5904u;
        change = amount_at(power);
        // The sign tells the tick which way to undo the cast. A negative event takes light away
        // again, and a positive one, as darkness queues, gives it back.
        event_power = (int16_t)-power;
        break;
    case ZORVA_LIGHT_KIND_TORCH:
        power = p / 4 + 1;
        duration = 128u * (uint32_t)p + 1616u;
        change = amount_at(power);
        event_power = (int16_t)-power;
        break;
    case ZORVA_LIGHT_KIND_DARKNESS:
        power = p / 4;
        duration = 98u;
        change = -amount_at(power);
        event_power = (int16_t)power;
        break;
    default:
        return 0;
    }
    if (power < 1) return 0;
    // Must come before the amount changes, or a guarded cast would alter the light with no event
    // to undo it. Without the guard a full timeline still lets the change through, and place_event
    // only counts the drop.
    if (timeline->guard && timeline->active >= ZORVA_LIGHT_SLOTS) return 0;
    *amount += change;
    place_event(timeline, event_power, timeline->current_time + duration);
    timeline->casts++;
    return power;
}

// Undoes one step per due event. A light of power 5 starts at 40 and loses 7, 9, 12, 7 and 5, one
// step every 4 ticks, which returns exactly to 0. The result counts the events handled, including
// those of zero power.
int zorva_v1_light_timeline_tick(ZorvaLightTimeline *timeline, int32_t *amount) {
    if (!timeline || !amount) return 0;
    int handled = 0;
    for (ZorvaLightEvent &e : timeline->slots) {
        if (!e.in_use || e.fire_time > timeline->current_time) continue;
        ++handled;
        // The decay below queues no event of power 0, but a restored state can hold one. It frees
        // its slot without touching the amount or the decay count.
        if (e.power == 0) {
            e.in_use = 0;
            e.fire_time = 0;
            lower_active(timeline);
            continue;
        }
        const int m = e.power < 0 ? -e.power : e.power;
        // Taking the difference of two table entries makes the steps add up to the amount that the
        // cast applied. The magnitude is at least 1 here, so m - 1 stays a valid index.
        const int step = amount_at(m) - amount_at(m - 1);
        *amount += e.power < 0 ? -step : step;
        const int16_t weaker = (int16_t)(e.power < 0 ? e.power + 1 : e.power - 1);
        bool replaced = false;
        if (weaker != 0) {
            // The new event takes another slot while this one is still held;
            // a light whose step cannot be placed keeps the rest of its
            // amount for good, as the original did.
            replaced = place_event(timeline, weaker, timeline->current_time + 4);
            // The old event still counts while its successor is placed, so 40 active become 41 and
            // then 40 again. If there is no successor, the lowering at the end of the loop applies
            // instead; each decayed event is taken off exactly once.
            if (replaced) lower_active(timeline);
        }
        timeline->decays++;
        e.power = 0;
        e.fire_time = 0;
        e.in_use = 0;
        if (!replaced) lower_active(timeline);
    }
    // The clock moves after the events have run, so an event due at time T fires in the call that
    // begins with current_time equal to T. The successors placed above are due 4 later and cannot
    // fire in the same pass.
    timeline->current_time++;
    return handled;
}

int zorva_v1_light_timeline_advance(ZorvaLightTimeline *timeline, int32_t *amount, uint32_t ticks) {
    int sum = 0;
    // Null pointers end the loop before the first tick, giving 0. The ticks run one by one because
    // a decay can queue an event that falls due within the same span.
    for (uint32_t i = 0; i < ticks && timeline && amount; ++i) sum += zorva_v1_light_timeline_tick(timeline, amount);
    return sum;
}

int zorva_v1_light_overflow_classify(const ZorvaLightTimeline *timeline, const int32_t *amount) {
    if (!timeline || !amount) return ZORVA_LIGHT_OVERFLOW_NONE;
    // A negative amount is tested first and hides a full timeline. The second test also reports
    // TIMELINE_FULL with slots to spare: an amount of 250 with 50 active, 60 casts and 10 decays
    // qualifies.
    if (*amount < 0) return ZORVA_LIGHT_OVERFLOW_BLEED_NEGATIVE;
    if ((timeline->dropped != 0 && timeline->active >= ZORVA_LIGHT_SLOTS) ||
        (*amount > 200 && timeline->active >= 50 && timeline->casts > timeline->decays))
        return ZORVA_LIGHT_OVERFLOW_TIMELINE_FULL;
    return ZORVA_LIGHT_OVERFLOW_NONE;
}

int zorva_v1_light_overflow_should_guard(const ZorvaLightTimeline *timeline, const int32_t *) {
    return timeline && timeline->guard && timeline->active > 99 ? 1 : 0;
}

void zorva_v1_light_runtime_init(ZorvaLightRuntime *runtime, int guard_mode) {
    if (!runtime) return;
    std::memset(runtime, 0, sizeof *runtime);
    runtime->guard_mode = guard_mode != 0;
    zorva_v1_light_state_init(&runtime->amount);
    zorva_v1_light_timeline_init(&runtime->timeline, runtime->guard_mode);
    runtime->initialised = 1;
    // Zero is a valid ordinal, so -1 stands for no cast yet.
    runtime->last_ordinal = -1;
}

void zorva_v1_light_runtime_shutdown(ZorvaLightRuntime *runtime) {
    // Clearing also drops the initialised flag, after which casts and ticks answer 0 until the
    // runtime is initialised again.
    if (runtime) std::memset(runtime, 0, sizeof *runtime);
}

int zorva_v1_light_runtime_apply_cast(ZorvaLightRuntime *runtime, int kind, int ordinal) {
    if (!runtime || !runtime->initialised) return 0;
    // The timeline would refuse this cast too, but the early return is what keeps CAST_REJECTED
    // visible: the normal path ends in runtime_observe, which would overwrite it.
    if (runtime->guard_mode && runtime->timeline.active >= ZORVA_LIGHT_SLOTS) {
        runtime->casts_rejected++;
        runtime->last_kind = kind;
        runtime->last_ordinal = ordinal;
        runtime->overflow_kind = ZORVA_LIGHT_OVERFLOW_CAST_REJECTED;
        runtime->guard_state = 1;
        return 0;
    }
    const int power = zorva_v1_light_timeline_cast(&runtime->timeline, &runtime->amount, kind, ordinal);
    if (power != 0) {
        runtime->casts_applied++;
    } else {
        // A power of 0 also comes from an unknown kind or an ordinal outside 0 to 4, so those
        // count as rejected as well.
        runtime->casts_rejected++;
    }
    runtime->last_kind = kind;
    runtime->last_ordinal = ordinal;
    runtime_observe(runtime);
    return power;
}

int zorva_v1_light_runtime_tick(ZorvaLightRuntime *runtime, uint32_t elapsed) {
    if (!runtime || !runtime->initialised) return 0;
    const int fired = zorva_v1_light_timeline_advance(&runtime->timeline, &runtime->amount, elapsed);
    runtime_observe(runtime);
    return fired;
}

int zorva_v1_light_runtime_classify(const ZorvaLightRuntime *runtime) {
    // Judges the present state afresh and does not read overflow_kind, so it never reports
    // CAST_REJECTED.
    return runtime && runtime->initialised ? zorva_v1_light_overflow_classify(&runtime->timeline, &runtime->amount)
                                           : 0;
}

int zorva_v1_light_runtime_should_guard(const ZorvaLightRuntime *runtime) {
    return runtime && runtime->initialised
               ? zorva_v1_light_overflow_should_guard(&runtime->timeline, &runtime->amount)
               : 0;
}

uint64_t zorva_v1_light_runtime_total_casts_applied(const ZorvaLightRuntime *r) { return r ? r->casts_applied : 0; }
uint64_t zorva_v1_light_runtime_total_casts_rejected(const ZorvaLightRuntime *r) { return r ? r->casts_rejected : 0; }
uint64_t zorva_v1_light_runtime_total_decays_observed(const ZorvaLightRuntime *r) {
    return r ? r->decays_observed : 0;
}
uint64_t zorva_v1_light_runtime_total_drops_observed(const ZorvaLightRuntime *r) { return r ? r->drops_observed : 0; }
int32_t zorva_v1_light_runtime_magical_light_amount(const ZorvaLightRuntime *r) { return r ? r->amount : 0; }

const char *zorva_v1_light_runtime_kind_name(int kind) {
    switch (kind) {
    case ZORVA_LIGHT_KIND_LIGHT: return "LIGHT";
    case ZORVA_LIGHT_KIND_TORCH: return "TORCH";
    case ZORVA_LIGHT_KIND_DARKNESS: return "DARKNESS";
    default: return "?";
    }
}

const char *zorva_v1_light_runtime_overflow_kind_name(int kind) {
    switch (kind) {
    case ZORVA_LIGHT_OVERFLOW_NONE: return "NONE";
    case ZORVA_LIGHT_OVERFLOW_TIMELINE_FULL: return "TIMELINE_FULL_PERMANENT_LIGHT";
    case ZORVA_LIGHT_OVERFLOW_BLEED_NEGATIVE: return "LIGHT_BLEED_NEGATIVE";
    case ZORVA_LIGHT_OVERFLOW_CAST_REJECTED: return "CAST_REJECTED";
    default: return "?";
    }
}

size_t zorva_v1_light_runtime_blob_size(void) { return ZORVA_LIGHT_RUNTIME_BLOB_SIZE; }

size_t zorva_v1_light_runtime_serialize(const ZorvaLightRuntime *runtime, uint8_t *buffer, size_t capacity) {
    if (!runtime || !buffer || capacity < ZORVA_LIGHT_RUNTIME_BLOB_SIZE || !runtime->initialised) return 0;
    // Clearing first fixes the gaps in each 16-byte slot record. The reader takes type and in-use
    // flag as whole 32-bit words, so leftover bytes there would spoil them.
    std::memset(buffer, 0, ZORVA_LIGHT_RUNTIME_BLOB_SIZE);
    const ZorvaLightTimeline &t = runtime->timeline;
    std::memcpy(buffer, "ZVLT", 4);
    // The nine words fill offsets 4 to 39 in this order, and zorva_v1_light_runtime_deserialize
    // reads them by fixed offset. Moving one means changing both sides and the slot count check at
    // offset 36.
    const uint32_t words[] = {1u, runtime->guard_mode ? 1u : 0u, t.casts, t.decays, t.dropped, t.current_time,
                              (uint32_t)runtime->amount, (uint32_t)t.active, (uint32_t)ZORVA_LIGHT_SLOTS};
    for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i) gk_put_le32(buffer + 4 + 4 * i, words[i]);
    for (int i = 0; i < ZORVA_LIGHT_SLOTS; ++i) {
        uint8_t *s = buffer + 40 + 16 * i;
        const ZorvaLightEvent &e = t.slots[i];
        s[0] = e.type;
        // The sign is extended to 32 bits, so -5 is stored as 0xFFFFFFFB. The reader keeps the low
        // 16 bits and gets -5 back.
        gk_put_le32(s + 4, (uint32_t)(int32_t)e.power);
        gk_put_le32(s + 8, e.fire_time);
        s[12] = e.in_use;
    }
    return ZORVA_LIGHT_RUNTIME_BLOB_SIZE;
}

int zorva_v1_light_runtime_blob_recognised(const uint8_t *bytes, size_t size) {
    // Tests size, mark and slot count but not the version word, so a recognised blob can still be
    // refused by the restore.
    return bytes && size >= ZORVA_LIGHT_RUNTIME_BLOB_SIZE && std::memcmp(bytes, "ZVLT", 4) == 0 &&
                   gk_le32(bytes + 36) == (uint32_t)ZORVA_LIGHT_SLOTS
               ? 1
               : 0;
}

int zorva_v1_light_runtime_deserialize(ZorvaLightRuntime *runtime, const uint8_t *bytes, size_t size) {
    if (!runtime || !bytes || size < ZORVA_LIGHT_RUNTIME_BLOB_SIZE || !runtime->initialised) return 0;
    // Up to this point a refusal leaves the runtime as it was. Failures found later have already
    // begun to replace the state and end in runtime_empty.
    if (std::memcmp(bytes, "ZVLT", 4) != 0 || gk_le32(bytes + 4) != 1) return 0;
    bool ok = gk_le32(bytes + 36) == (uint32_t)ZORVA_LIGHT_SLOTS;
    if (ok) {
        runtime->amount = (int32_t)gk_le32(bytes + 28);
        zorva_v1_light_timeline_init(&runtime->timeline, runtime->guard_mode);
        ZorvaLightTimeline &t = runtime->timeline;
        t.casts = gk_le32(bytes + 12);
        t.decays = gk_le32(bytes + 16);
        t.dropped = gk_le32(bytes + 20);
        t.current_time = gk_le32(bytes + 24);
        const uint32_t stored_active = gk_le32(bytes + 32);
        uint32_t taken = 0;
        for (int i = 0; i < ZORVA_LIGHT_SLOTS && ok; ++i) {
            const uint8_t *s = bytes + 40 + 16 * i;
            // Used slots return to their old positions, which keeps the state hash the same across
            // a save. Free ones stay as the init above cleared them.
            if (gk_le32(s + 12) == 0) continue;
            if (++taken > stored_active) {
                ok = false;
                break;
            }
            t.slots[i] = ZorvaLightEvent{(uint8_t)gk_le32(s), (int16_t)(uint16_t)gk_le32(s + 4), gk_le32(s + 8), 1};
        }
        t.active = taken;
        const uint32_t stored_guard = gk_le32(bytes + 8);
        // The number of used slots must equal the stored count, and the guard setting must match
        // the runtime's own. A blob written with the guard on is therefore refused by a runtime
        // that has it off.
        ok = ok && taken == stored_active && (stored_guard != 0) == (runtime->guard_mode != 0) && stored_guard <= 1;
    }
    if (!ok) {
        runtime_empty(runtime);
        return 0;
    }
    runtime_observe(runtime);
    return 1;
}

uint32_t zorva_v1_light_runtime_state_hash(const ZorvaLightRuntime *runtime) {
    if (!runtime) return 0;
    const ZorvaLightTimeline &t = runtime->timeline;
    // The usual 32-bit FNV-1a starting value. Free slots are hashed too, but the runtime's own
    // cast counters are not.
    uint32_t h = 0x811C9DC5u;
    for (uint32_t w : {runtime->initialised ? 1u : 0u, runtime->guard_mode ? 1u : 0u, (uint32_t)runtime->amount,
                       (uint32_t)t.active, t.casts, t.decays, t.dropped, t.current_time})
        fnv32_word(&h, w);
    for (const ZorvaLightEvent &e : t.slots) {
        // The record is built byte by byte, so neither structure padding nor the byte order of the
        // machine reaches the hash.
        uint8_t s[12] = {e.type, 0};
        gk_put_le16(s + 2, (uint16_t)e.power);
        gk_put_le32(s + 4, e.fire_time);
        s[8] = e.in_use;
        for (uint8_t b : s) fnv32_byte(&h, b);
    }
    return h;
}

uint32_t gzvl_crc32(const uint8_t *bytes, size_t size) { return bytes && size ? deps_crc32(0, bytes, size) : 0; }

void zorva_v1_light_cast_path_init(ZorvaLightCastPath *path, int mode) {
    if (!path) return;
    std::memset(path, 0, sizeof *path);
    path->mode = mode;
    // Only mode 1 turns the guard on; other modes are kept as given but run unguarded.
    zorva_v1_light_timeline_init(&path->timeline, mode == 1);
}

void zorva_v1_light_cast_path_reset(ZorvaLightCastPath *path) {
    // The mode is passed by value, so it survives the clearing inside the init.
    if (path) zorva_v1_light_cast_path_init(path, path->mode);
}

void zorva_v1_light_cast_path_set_mode(ZorvaLightCastPath *path, int mode) {
    if (!path) return;
    path->mode = mode;
    // Changes only how later casts are handled; pending events and the amount stay.
    path->timeline.guard = mode == 1;
}

int zorva_v1_light_cast_path_get_mode(const ZorvaLightCastPath *path) { return path ? path->mode : 0; }

ZorvaLightCastResult zorva_v1_light_cast_path_cast(ZorvaLightCastPath *path, int kind, int ordinal) {
    if (!path) return ZorvaLightCastResult{0, 0, 1, 0};
    // The guard is derived from the mode again before each cast, so the mode decides even if the
    // timeline's own flag was changed.
    path->timeline.guard = path->mode == 1;
    const int32_t before = path->amount;
    const int power = zorva_v1_light_timeline_cast(&path->timeline, &path->amount, kind, ordinal);
    ZorvaLightCastResult r{};
    r.overflow_kind = zorva_v1_light_overflow_classify(&path->timeline, &path->amount);
    r.power = power;
    // Both conditions count: a cast that returned no power yet moved the amount would not be
    // reported as without effect.
    r.no_effect = power == 0 && path->amount == before;
    r.amount = path->amount;
    return r;
}

int zorva_v1_light_cast_path_tick(ZorvaLightCastPath *path) {
    return path ? zorva_v1_light_timeline_tick(&path->timeline, &path->amount) : 0;
}

int zorva_v1_light_cast_path_advance(ZorvaLightCastPath *path, uint32_t ticks) {
    return path ? zorva_v1_light_timeline_advance(&path->timeline, &path->amount, ticks) : 0;
}

int zorva_v1_light_cast_path_classify(const ZorvaLightCastPath *path) {
    return path ? zorva_v1_light_overflow_classify(&path->timeline, &path->amount) : 0;
}

int zorva_v1_light_cast_path_should_guard(const ZorvaLightCastPath *path) {
    return path && path->mode == 1 && zorva_v1_light_overflow_should_guard(&path->timeline, &path->amount) ? 1 : 0;
}

int32_t zorva_v1_light_cast_path_light_amount(const ZorvaLightCastPath *p) { return p ? p->amount : 0; }
uint32_t zorva_v1_light_cast_path_cast_count(const ZorvaLightCastPath *p) { return p ? p->timeline.casts : 0; }
uint32_t zorva_v1_light_cast_path_decay_count(const ZorvaLightCastPath *p) { return p ? p->timeline.decays : 0; }
uint32_t zorva_v1_light_cast_path_dropped_count(const ZorvaLightCastPath *p) { return p ? p->timeline.dropped : 0; }
uint64_t zorva_v1_light_cast_path_active_count(const ZorvaLightCastPath *p) { return p ? p->timeline.active : 0; }

size_t zorva_v1_light_cast_path_save_size(const ZorvaLightCastPath *path) {
    // The events written are the slots in use, which the active count
    // always equals; counting the slots keeps the size and the bytes agreed.
    return path ? k_cast_path_header + k_cast_path_event * in_use_count(&path->timeline) : 0;
}

size_t zorva_v1_light_cast_path_save(const ZorvaLightCastPath *path, uint8_t *buffer, size_t capacity) {
    const size_t size = zorva_v1_light_cast_path_save_size(path);
    // A null path has a save size of 0, which any capacity satisfies, so the pointer needs its own
    // test. Two pending events need 36 + 2 * 7 = 50 bytes.
    if (!path || !buffer || capacity < size) return 0;
    const ZorvaLightTimeline &t = path->timeline;
    std::memcpy(buffer, "GZVL", 4);
    gk_put_le16(buffer + 4, 1);
    gk_put_le16(buffer + 6, (uint16_t)path->mode);
    const uint32_t words[] = {(uint32_t)path->amount, t.current_time, t.casts, t.decays, t.dropped,
                              in_use_count(&t)};
    for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i) gk_put_le32(buffer + 8 + 4 * i, words[i]);
    // Has to follow the header fields, since it covers the first 32 bytes. The events come after
    // it and are not part of the sum.
    gk_put_le32(buffer + 32, gzvl_crc32(buffer, 32));
    uint8_t *p = buffer + k_cast_path_header;
    for (const ZorvaLightEvent &e : t.slots) {
        if (!e.in_use) continue;
        p[0] = e.type;
        gk_put_le16(p + 1, (uint16_t)e.power);
        gk_put_le32(p + 3, e.fire_time);
        p += k_cast_path_event;
    }
    return size;
}

int zorva_v1_light_cast_path_load(ZorvaLightCastPath *path, const uint8_t *bytes, size_t size) {
    if (!path || !bytes) return -1;
    // The old state is dropped before the bytes are examined, so a refused load does not bring it
    // back. Only a null argument, answered with -1, leaves the path untouched.
    zorva_v1_light_cast_path_init(path, 0);
    if (size < k_cast_path_header) return -6;
    if (std::memcmp(bytes, "GZVL", 4) != 0) return -3;
    if (gk_le16(bytes + 4) != 1) return -4;
    if (gk_le32(bytes + 32) != gzvl_crc32(bytes, 32)) return -5;
    ZorvaLightTimeline &t = path->timeline;
    path->amount = (int32_t)gk_le32(bytes + 8);
    t.current_time = gk_le32(bytes + 12);
    t.casts = gk_le32(bytes + 16);
    t.decays = gk_le32(bytes + 20);
    t.dropped = gk_le32(bytes + 24);
    const uint32_t n = gk_le32(bytes + 28);
    if (n > (uint32_t)ZORVA_LIGHT_SLOTS) return -6;
    std::memset(t.slots, 0, sizeof t.slots);
    // Dividing the remaining size avoids a product that could overflow. A size of 50 leaves 14
    // bytes, enough for 2 events; extra bytes at the end are accepted.
    if ((size - k_cast_path_header) / k_cast_path_event < n) {
        zorva_v1_light_cast_path_init(path, 0);
        return -6;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t *p = bytes + k_cast_path_header + k_cast_path_event * i;
        // Events are packed from slot 0 upwards, so positions can differ from those before the
        // save, while their relative order is kept.
        t.slots[i] = ZorvaLightEvent{p[0], (int16_t)gk_le16(p + 1), gk_le32(p + 3), 1};
    }
    t.active = n;
    // Modes other than 1 come back as 0, so a path saved in mode 2 is loaded in mode 0.
    path->mode = gk_le16(bytes + 6) == 1 ? 1 : 0;
    t.guard = path->mode == 1;
    return 0;
}

int zorva_v1_light_cast_path_probe(const uint8_t *bytes, size_t size) {
    // Looks at the four-byte mark alone; zorva_v1_light_cast_path_load can still refuse the data
    // for its version, checksum or size.
    return bytes && size >= 4 && std::memcmp(bytes, "GZVL", 4) == 0 ? 1 : 0;
}
