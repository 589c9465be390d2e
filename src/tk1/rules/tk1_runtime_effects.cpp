/*
 * Computes the results of timed dungeon effects: group generators that spawn creatures and are
 * later re-enabled, light that fades step by step, and fluxcages that are found or removed.
 * Handlers fill result records, some with a follow-up timeline event that the caller has to
 * schedule. Their return value tells whether the request could be processed, while the outcome
 * itself is in the output. The last part converts contexts and results to and from little-endian
 * words.
 */
#include "tk1/rules/tk1_runtime_effects.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk1/rules/tk1_current_map.h"
#include "tk1/world/tk1_random.h"

namespace {

constexpr int32_t kCreatureTypeCount = 27;
constexpr int32_t kSensorGroupGenerator = 6;
constexpr int32_t kFluxcage = 50;
constexpr int kChainLimit = 64;

const int32_t kBaseHealth[kCreatureTypeCount] = {150, 110, 10, 40,  101, 60,  165, 50,  30,
                                                 120, 33,  80, 20,  39,  44,  70,  20,  8,
                                                 60,  33,  144, 77, 100, 180, 255, 180, 180};

// Without a generator state the result is 0 and nothing is counted, so the draw count reports only
// calls that were made.
int32_t draw(uint32_t *rng, int n, int32_t *draws) {
    if (!rng) return 0;
    ++*draws;
    return F0732_COMBAT_RngRandom_Compat(rng, n);
}

int32_t suppression_code(const Tk1GeneratorContext &c) {
    // The type is tested first, so a bad type is reported even when the group limit is reached
    // too. With a capacity of 60, generation stops from 55 groups in use.
    if (c.creature_type < 0 || c.creature_type >= kCreatureTypeCount)
        return kTk1GeneratorBadCreatureType;
    if (c.limit_active_groups && c.active_groups_in_use >= int64_t{c.active_group_capacity} - 5)
        return kTk1GeneratorTooManyGroups;
    return kTk1GeneratorNotSuppressed;
}

bool live_fluxcage(const Tk1Explosion &x) { return x.live && x.type == kFluxcage; }

}  // namespace

int32_t tk1_runtime_creature_base_health(int32_t creature_type) {
    if (creature_type < 0 || creature_type >= kCreatureTypeCount) return 0;
    return kBaseHealth[creature_type];
}

// The yes or no answer is the lowest bit of the code, so the numbering of the suppression
// constants matters here.
int F0861_RUNTIME_CheckGeneratorSuppression_Compat(const Tk1GeneratorContext *context,
                                                   int32_t *out_suppressed, int32_t *out_code) {
    if (!context || !out_suppressed || !out_code) return 0;
    *out_code = suppression_code(*context);
    *out_suppressed = *out_code & 1;
    return 1;
}

int F0862_RUNTIME_ComputeSpawnedGroupHealth_Compat(int32_t creature_type, int32_t multiplier,
                                                   int32_t highest_creature, uint32_t *rng,
                                                   int32_t out_health[4], int32_t *out_draws) {
    if (!out_health || !out_draws) return 0;
    for (int i = 0; i < 4; ++i) out_health[i] = 0;
    *out_draws = 0;
    const int32_t base = tk1_runtime_creature_base_health(creature_type);
    // An unknown type has base 0 and is treated as 1, so health never starts from zero.
    const int32_t e = base < 2 ? 1 : base;
    const int32_t range = (e >> 2) + 1;
    const int32_t highest = highest_creature < 0 ? 0 : highest_creature > 3 ? 3 : highest_creature;
    for (int32_t i = 0; i <= highest; ++i) {
        int32_t extra = 0;
        // Bases below 4 take no draw at all, which affects the random sequence. A base of 150 with
        // multiplier 2 gives 300 plus a draw of range 38. Slots above the highest creature stay 0.
        if (rng && base >= 4) extra = draw(rng, range, out_draws);
        out_health[i] = (int32_t)((int64_t)e * multiplier + extra);
    }
    return 1;
}

int F0863_RUNTIME_BuildGeneratorReEnableEvent_Compat(const Tk1GeneratorContext *context,
                                                     uint32_t tick, Tk1TimelineEvent *out) {
    if (!context || !out) return 0;
    const int32_t delay = context->reenable_delay;
    std::memset(out, 0, sizeof *out);
    out->kind = 12;
    // Long delays are stored in units of 64 ticks above 127.
    const int64_t ticks = delay < 128 ? int64_t{delay} : int64_t{delay} * 64 - 8064;
    out->fire_tick = tick + (uint32_t)ticks;  // wraps like the tick itself
    out->map = context->map;
    out->x = context->x;
    out->y = context->y;
    out->w5 = 0;
    out->w6 = 1;
    out->w7 = context->sensor_index;
    return 1;
}

// The order of the draws is part of the result: count, facing, first cell, then one health draw
// per creature. Moving or dropping a draw changes what the same random state produces. A
// suppressed generator returns 1 with the reason recorded, before anything is drawn.
int F0860_RUNTIME_HandleGroupGenerator_Compat(const Tk1GeneratorContext *context, uint32_t *rng,
                                              uint32_t tick, Tk1GeneratorResult *out) {
    if (!context || !out) return 0;
    const Tk1GeneratorContext &c = *context;
    Tk1GeneratorResult &r = *out;
    std::memset(&r, 0, sizeof r);
    // A kind of -1 marks that there is no event; zero would look like an ordinary kind.
    r.reenable_event.kind = -1;
    r.suppression = suppression_code(c);
    if (r.suppression != kTk1GeneratorNotSuppressed) return 1;

    int32_t draws = 0;
    const int32_t n = c.count_word & 7;
    int32_t highest = 0;
    if (c.randomise_count && rng && n != 0) {
        highest = draw(rng, n, &draws);
    } else {
        // The value is the index of the last creature, not the number of them, so a count of 4
        // gives 3. The three-bit count can reach 7, hence the clamp to 3 below.
        highest = n ? n - 1 : 0;
    }
    highest = highest < 0 ? 0 : highest > 3 ? 3 : highest;
    int32_t multiplier = c.health_multiplier ? c.health_multiplier : c.fallback_multiplier;
    if (multiplier < 1) multiplier = 1;
    const int32_t facing = draw(rng, 4, &draws);
    // A lone creature keeps 255 and takes no cell draw.
    int32_t cells = 255;
    if (highest > 0) {
        const int32_t h = draw(rng, 4, &draws);
        const int32_t type = c.creature_type;
        const int32_t step = (type == 4 || type == 5 || type == 15) ? 2 : 1;
        cells = 0;
        for (int32_t k = 0; k <= highest; ++k) {
            const int32_t creature = highest - k;
            // Each creature has two bits, with creature 0 in the lowest. With h = 1, step 1 and
            // highest 2, creatures 2, 1 and 0 get cells 1, 2 and 3: 16 + 8 + 3 = 27. With step 2
            // the cells alternate between two values.
            cells |= ((h + k * step) & 3) << (2 * creature);
        }
    }
    int32_t health_draws = 0;
    F0862_RUNTIME_ComputeSpawnedGroupHealth_Compat(c.creature_type, multiplier, highest, rng,
                                                   r.health, &health_draws);
    r.create = 1;
    r.creature_type = c.creature_type;
    r.highest_creature = highest;
    r.facing = facing;
    r.multiplier = multiplier;
    r.cells = cells;
    r.audible = c.audible;
    r.draws = draws + health_draws;
    // A one-time generator is disabled with no event to bring it back. A positive delay disables
    // it and builds the re-enabling event; otherwise it stays enabled.
    if (c.once) {
        r.sensor_disabled = 1;
    } else if (c.reenable_delay > 0) {
        r.sensor_disabled = 1;
        r.reenable = 1;
        if (!F0863_RUNTIME_BuildGeneratorReEnableEvent_Compat(&c, tick, &r.reenable_event))
            return 0;
        r.reenable_tick = r.reenable_event.fire_tick;
    }
    return 1;
}

int F0865_RUNTIME_ComputeLightDecayDelta_Compat(int32_t power, int32_t *out_delta) {
    if (!out_delta || power < -15 || power > 15) return 0;
    const int32_t a = power < 0 ? -power : power;
    // The change is the difference between two neighbouring light amounts, not the whole amount.
    // Over powers 3, 2 and 1 the deltas add up to amount(3) - amount(0). Negative powers mirror
    // this with the opposite sign, and zero is handled apart because it has no lower step.
    const int32_t delta = a == 0 ? 0
                                 : tk1_v1_light_power_to_light_amount_pc34(a) -
                                       tk1_v1_light_power_to_light_amount_pc34(a - 1);
    *out_delta = power < 0 ? -delta : delta;
    return 1;
}

int F0866_RUNTIME_BuildLightDecayFollowupEvent_Compat(int32_t new_power, uint32_t tick,
                                                      int32_t map_word, Tk1TimelineEvent *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->kind = 7;
    out->fire_tick = tick + 4;
    out->map = map_word;
    // The event carries the power that is left, so the next decay step can continue from it four
    // ticks later.
    out->w6 = new_power;
    return 1;
}

// Performs one fading step and moves the power one closer to zero from either side, so -3 leads to
// a follow-up with -2. A power of 1 or -1 still gives its light change but finishes without an
// event. Powers beyond 15 in size return 0.
int F0864_RUNTIME_HandleLightDecay_Compat(int32_t power, uint32_t tick, int32_t map_word,
                                          Tk1LightDecayResult *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->event.kind = -1;
    if (power == 0) {
        out->finished = 1;
        return 1;
    }
    if (!F0865_RUNTIME_ComputeLightDecayDelta_Compat(power, &out->light_change)) return 0;
    // Computed from the signed power, because the follow-up event has to keep the direction of the
    // light.
    const int32_t remaining = power < 0 ? power + 1 : power - 1;
    if (remaining == 0) {
        out->finished = 1;
        return 1;
    }
    out->followup = 1;
    return F0866_RUNTIME_BuildLightDecayFollowupEvent_Compat(remaining, tick, map_word,
                                                             &out->event);
}

int F0867_RUNTIME_ComputeTotalLightAmount_Compat(int32_t a, int32_t b, int32_t *out_sum) {
    // The sum is formed in 64 bits and then narrowed, which avoids signed overflow in the
    // addition.
    if (!out_sum) return 0;
    *out_sum = (int32_t)((int64_t)a + b);
    return 1;
}

int F0869_RUNTIME_IsFluxcageSlotLive_Compat(const Tk1ExplosionList *list, int32_t slot,
                                            int32_t *out_flag) {
    if (!list || !out_flag || slot < 0 || slot >= kTk1ExplosionCapacity) return 0;
    *out_flag = live_fluxcage(list->slots[slot]) ? 1 : 0;
    return 1;
}

int F0871_RUNTIME_CountFluxcagesOnSquare_Compat(const Tk1ExplosionList *list, int32_t map,
                                                int32_t x, int32_t y, int32_t *out_count) {
    if (!list || !out_count) return 0;
    int32_t n = 0;
    for (const Tk1Explosion &e : list->slots) {
        if (live_fluxcage(e) && e.map == map && e.x == x && e.y == y) ++n;
    }
    *out_count = n;
    return 1;
}

// A slot that is out of range or holds no live fluxcage is not an error: it returns 1 with a
// zeroed result. On removal the reported position comes from the request, not from the explosion
// entry.
int F0868_RUNTIME_HandleRemoveFluxcage_Compat(const Tk1FluxcageRemovalRequest *request,
                                              Tk1ExplosionList *list, Tk1FluxcageRemoval *out) {
    if (!request || !list || !out) return 0;
    std::memset(out, 0, sizeof *out);
    const int32_t slot = request->slot;
    if (slot < 0 || slot >= kTk1ExplosionCapacity || !live_fluxcage(list->slots[slot])) return 1;
    F0824_EXPLOSION_Despawn_Compat(list, slot);
    *out = {1, request->map, request->x, request->y, 1};
    return 1;
}

int F0870_RUNTIME_FluxcageRemoveByAbsorption_Compat(Tk1ExplosionList *list, int32_t slot,
                                                    Tk1FluxcageRemoval *out) {
    if (!list || !out || slot < 0 || slot >= kTk1ExplosionCapacity) return 0;
    std::memset(out, 0, sizeof *out);
    // Copied by value before the despawn, so the position can be reported without reading the slot
    // afterwards. Unlike the requested removal, an out-of-range slot returns 0 here.
    const Tk1Explosion e = list->slots[slot];
    if (!live_fluxcage(e)) return 1;
    F0824_EXPLOSION_Despawn_Compat(list, slot);
    *out = {1, e.map, e.x, e.y, 1};
    return 1;
}

// The return value says whether the square could be examined and the flag whether a fluxcage is
// there. Walls and stairs return 1 with the flag at 0, without looking at their things.
int F0221_GROUP_IsFluxcageOnSquare_Compat(const Tk1DungeonHeader *header,
                                          const Tk1DungeonThings *things, int32_t map, int32_t x,
                                          int32_t y, int32_t *out_flag) {
    if (!out_flag) return 0;
    *out_flag = 0;
    if (!header || !header->header_loaded || !header->squares_loaded || !header->maps ||
        !header->map_squares || !things || !things->loaded)
        return 0;
    if (map < 0 || map >= header->map_count || x < 0 || y < 0 || x >= header->maps[map].width ||
        y >= header->maps[map].height)
        return 0;
    const Tk1MapSquares &squares = header->map_squares[map];
    // Squares are stored column by column: with height 10, x 2 and y 3 give 23. The top three bits
    // of the square byte are its element.
    const int32_t at = x * header->maps[map].height + y;
    if (!squares.bytes || at >= squares.size) return 0;
    const int element = squares.bytes[at] >> 5;
    if (element == TK1_ELEMENT_WALL || element == TK1_ELEMENT_STAIRS) return 1;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header, things, map, x, y);
    for (int n = 0; thing < TK1_THING_END_OF_LIST; ++n) {
        // Bounds the walk, so a chain that loops back on itself ends with 0 instead of running for
        // ever.
        if (n >= kChainLimit) return 0;
        // The index is checked against the explosion count before use, so a thing that points past
        // the table is passed over and the walk goes on.
        if (tk1_thing_type(thing) == TK1_THING_EXPLOSION && things->explosions &&
            tk1_thing_index(thing) < things->explosion_count &&
            things->explosions[tk1_thing_index(thing)].type == kFluxcage) {
            *out_flag = 1;
            return 1;
        }
        thing = F0512_DUNGEON_GetThingNext_Compat(things, thing);
    }
    return 1;
}

// Type 0 marks a disabled sensor. Finding none is still a success, with the index at -1; a null
// array is accepted only when count is not positive.
int F0873_RUNTIME_FindDisabledSensorOnSquare_Compat(const Tk1ThingSensor *sensors, int32_t count,
                                                    int32_t *out_index) {
    if (!out_index) return 0;
    *out_index = -1;
    if (!sensors && count > 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        if (sensors[i].sensor_type == 0) {
            *out_index = i;
            break;
        }
    }
    return 1;
}

int F0874_RUNTIME_ReEnableSensor_Compat(Tk1ThingSensor *sensor, int32_t new_type) {
    if (!sensor || new_type < 0 || new_type > 127) return 0;
    sensor->sensor_type = (uint8_t)new_type;
    return 1;
}

int F0872_RUNTIME_HandleGeneratorReEnable_Compat(int32_t flag, Tk1ThingSensor *sensors,
                                                 int32_t count, Tk1GeneratorReEnableResult *out) {
    if (!out) return 0;
    *out = {0, -1};
    if (!flag) return 1;
    int32_t index = -1;
    if (!F0873_RUNTIME_FindDisabledSensorOnSquare_Compat(sensors, count, &index)) return 0;
    // No disabled sensor leaves the result at {0, -1} and still succeeds. Otherwise only the first
    // one is changed, and it becomes a group generator.
    if (index < 0) return 1;
    F0874_RUNTIME_ReEnableSensor_Compat(&sensors[index], kSensorGroupGenerator);
    *out = {1, index};
    return 1;
}

// --- Saved forms ---------------------------------------------------------------

namespace {

// Works for records made only of 32-bit words, at most 32 of them, since w is a fixed array.
// Writing each word through gk_put_le32 makes the saved bytes independent of the host's byte
// order.
template <typename T>
int write_words(const T *r, size_t words, uint8_t *buffer) {
    int32_t w[32];
    std::memcpy(w, r, words * 4);
    for (size_t i = 0; i < words; ++i) gk_put_le32(buffer + 4 * i, (uint32_t)w[i]);
    return 1;
}

template <typename T>
void read_words(T *r, size_t words, const uint8_t *buffer) {
    int32_t w[32];
    for (size_t i = 0; i < words; ++i) w[i] = (int32_t)gk_le32(buffer + 4 * i);
    std::memcpy(r, w, words * 4);
}

template <typename T>
int write_plain(const T *r, uint8_t *buffer, size_t size) {
    if (!r || !buffer || size < sizeof(T)) return 0;
    return write_words(r, sizeof(T) / 4, buffer);
}

template <typename T>
int read_plain(T *r, const uint8_t *buffer, size_t size) {
    // Both sizes are checked before the record is touched, so a short buffer leaves it unchanged.
    // A larger buffer is accepted and its remaining bytes are ignored.
    if (!r || !buffer || size < sizeof(T)) return 0;
    read_words(r, sizeof(T) / 4, buffer);
    return 1;
}

// Records that end in a timeline event: their words, then the event.
template <typename T>
int write_with_event(const T *r, const Tk1TimelineEvent &event, uint8_t *buffer, size_t size) {
    if (!r || !buffer || size < sizeof(T)) return 0;
    // The event has to be the last member of T, because everything before it is written as plain
    // words and the event goes through its own serializer.
    constexpr size_t head = sizeof(T) - sizeof(Tk1TimelineEvent);
    write_words(r, head / 4, buffer);
    return F0725_TIMELINE_EventSerialize_Compat(&event, buffer + head, size - head) ? 1 : 0;
}

template <typename T>
int read_with_event(T *r, Tk1TimelineEvent T::*event, const uint8_t *buffer, size_t size) {
    if (!r || !buffer || size < sizeof(T)) return 0;
    constexpr size_t head = sizeof(T) - sizeof(Tk1TimelineEvent);
    // Reading goes into a copy, so a failed event leaves the caller's record as it was and not
    // half overwritten.
    T copy = *r;
    read_words(&copy, head / 4, buffer);
    if (!F0726_TIMELINE_EventDeserialize_Compat(buffer + head, &(copy.*event), size - head))
        return 0;
    *r = copy;
    return 1;
}

}  // namespace

int F0875_RUNTIME_GeneratorContextSerialize_Compat(const Tk1GeneratorContext *r, uint8_t *buffer,
                                                   size_t size) {
    return write_plain(r, buffer, size);
}
int F0875_RUNTIME_GeneratorContextDeserialize_Compat(Tk1GeneratorContext *r,
                                                     const uint8_t *buffer, size_t size) {
    return read_plain(r, buffer, size);
}
int F0876_RUNTIME_GeneratorResultSerialize_Compat(const Tk1GeneratorResult *r, uint8_t *buffer,
                                                  size_t size) {
    // The null test has to be here, because forming the event argument already dereferences r. The
    // matching reader passes a member pointer instead and can leave the test to the template.
    return r ? write_with_event(r, r->reenable_event, buffer, size) : 0;
}
int F0876_RUNTIME_GeneratorResultDeserialize_Compat(Tk1GeneratorResult *r, const uint8_t *buffer,
                                                    size_t size) {
    return read_with_event(r, &Tk1GeneratorResult::reenable_event, buffer, size);
}
int F0877_RUNTIME_LightDecayResultSerialize_Compat(const Tk1LightDecayResult *r, uint8_t *buffer,
                                                   size_t size) {
    return r ? write_with_event(r, r->event, buffer, size) : 0;
}
int F0877_RUNTIME_LightDecayResultDeserialize_Compat(Tk1LightDecayResult *r,
                                                     const uint8_t *buffer, size_t size) {
    return read_with_event(r, &Tk1LightDecayResult::event, buffer, size);
}
int F0878_RUNTIME_FluxcageRemoveResultSerialize_Compat(const Tk1FluxcageRemoval *r,
                                                       uint8_t *buffer, size_t size) {
    return write_plain(r, buffer, size);
}
int F0878_RUNTIME_FluxcageRemoveResultDeserialize_Compat(Tk1FluxcageRemoval *r,
                                                         const uint8_t *buffer, size_t size) {
    return read_plain(r, buffer, size);
}
int F0879_RUNTIME_GeneratorReEnableResultSerialize_Compat(const Tk1GeneratorReEnableResult *r,
                                                          uint8_t *buffer, size_t size) {
    return write_plain(r, buffer, size);
}
int F0879_RUNTIME_GeneratorReEnableResultDeserialize_Compat(Tk1GeneratorReEnableResult *r,
                                                            const uint8_t *buffer, size_t size) {
    return read_plain(r, buffer, size);
}
