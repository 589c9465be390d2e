// Title D's door, teleporter and actuator records and the rules the world
// asks of them. Bit fields follow the original's packing.
#include "veskar/formats/veskar_v1_track02_actuators.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

// All three decoders return -1 on a null argument without touching the output, and otherwise clear
// it before filling it. They take no length, so the caller must supply the bytes: four are read
// here.
int veskar_v1_track02_door_decode(const uint8_t *r, VeskarV1Track02Door *out) {
    if (!r || !out) return -1;
    *out = {};
    out->next_thing = gk_le16(r);
    out->flag_a = r[2] & 1;
    out->value = (r[2] >> 1) & 0x0F;
    out->flag_b = (r[2] >> 5) & 1;
    out->flag_c = (r[2] >> 6) & 1;
    out->flag_d = (r[2] >> 7) & 1;
    out->flag_e = r[3] & 1;
    return 0;
}

int veskar_v1_track02_teleporter_decode(const uint8_t *r, VeskarV1Track02Teleporter *out) {
    if (!r || !out) return -1;
    *out = {};
    out->next_thing = gk_le16(r);
    out->target_x = r[2] & 0x1F;
    // The row straddles bytes 2 and 3, so it is cut from the joined word. Bytes 0x43 0x01 give
    // 0x0143: x is 3 and y is 10.
    out->target_y = (gk_le16(r + 2) >> 5) & 0x1F;
    out->mode = (r[3] >> 2) & 3;
    out->flag_a = (r[3] >> 4) & 1;
    out->rotation = (r[3] >> 5) & 3;
    out->flag_b = (r[3] >> 7) & 1;
    // This reaches byte 5, so a teleporter record needs six readable bytes; byte 4 is not read.
    out->target_level = r[5] & 0x3F;
    return 0;
}

int veskar_v1_track02_actuator_decode(const uint8_t *r, VeskarV1Track02Actuator *out) {
    if (!r || !out) return -1;
    *out = {};
    out->next_thing = gk_le16(r);
    out->type = r[2] & 0x7F;
    // Type takes the low seven bits of this word and value the upper nine. A word of 0x0283 gives
    // type 3 and value 5.
    out->value = gk_le16(r + 2) >> 7;
    out->once = (r[4] >> 2) & 1;
    out->effect = (r[4] >> 3) & 3;
    out->invert = (r[4] >> 5) & 1;
    out->aux_flag = (r[4] >> 6) & 1;
    // The delay is made of bit 7 of byte 4 and bits 0 to 2 of byte 5.
    out->delay = (gk_le16(r + 4) >> 7) & 0x0F;
    out->local = (r[5] >> 3) & 1;
    out->high_nibble = r[5] >> 4;
    const uint16_t word6 = gk_le16(r + 6);
    out->target_x = (word6 >> 6) & 0x1F;
    out->target_y = (word6 >> 11) & 0x1F;
    out->target_cell = (r[6] >> 4) & 3;
    // This is a second reading of the word split above: it shares bits 4 to 11 with the cell, the
    // column and the lowest bit of the row, so the fields are not independent.
    out->local_word = word6 & 0x0FFF;
    // Type 6 reuses the delay bits as its code and the last two bytes as raw data. For other types
    // these fields stay zero from the clear.
    if (out->type == 6) {
        out->is_generator = 1;
        out->generator_code = out->delay;
        out->generator_bytes[0] = r[6];
        out->generator_bytes[1] = r[7];
    }
    return 0;
}

// The loader passes off_level as true when the square's top three bits are 0 or the level is out
// of range.
int veskar_v1_track02_actuator_needs_value_fix(int type, int off_level) {
    if (off_level) return type == 2 || type == 3 || type == 4 || type == 11;
    return type == 8;
}

int veskar_v1_track02_actuator_generator_plan(const VeskarV1Track02Actuator *a, VeskarV1Track02GeneratorPlan *out) {
    if (!out) return 0;
    *out = {};
    if (!a || a->type != 6 || !a->is_generator) return 0;
    const uint8_t code = a->generator_code;
    // Bit 3 chooses between a count and a single index. Code 11 gives count 3 with multiple set,
    // code 3 gives single_index 2, and codes 0, 5, 6, 7 and 8 give no plan.
    if (code & 8) {
        out->count = code & 7;
        if (out->count == 0) return 0;
        out->multiple = 1;
    } else if (code >= 1 && code <= 4) {
        out->single_index = (uint8_t)(code - 1);
    } else {
        return 0;
    }
    out->creature_value = a->value;
    out->word = gk_le16(a->generator_bytes);
    return 1;
}

int veskar_v1_track02_actuator_evaluate_party_event(const VeskarV1Track02Actuator *a, int present, int not_entering,
                                                    int party_count, int facing, uint8_t out[3]) {
    if (!a || !out || party_count < 0 || facing > 3) return -1;
    out[0] = 0;
    out[1] = a->effect;
    out[2] = 0;
    if (party_count == 0 || a->type != 3) return 0;
    bool condition;
    if (a->value != 0) {
        // The value holds the facing plus one, which leaves 0 free to mean that facing does not
        // matter. Facing 2 matches value 3.
        condition = present && a->value == facing + 1;
    } else {
        // A square plate reacts to the party stepping on or off it, never
        // to a turn made while standing there.
        if (not_entering) return 0;
        condition = present != 0;
    }
    const bool g = condition != (a->invert != 0);
    // Effect 3 reports in both cases and turns the condition into effect 0 when met and 1 when
    // not. Other effects report only when the condition holds.
    if (a->effect == 3) {
        out[0] = 1;
        out[1] = g ? 0 : 1;
    } else if (g) {
        out[0] = 1;
    } else {
        return 0;
    }
    out[2] = a->once ? 1 : 0;
    return 0;
}

namespace {

const VeskarV1Track02SpawnZone kZones[5] = {
    {{47, 44}, {3, 5, 14, 2}}, {{27, 24}, {2, 4, 16, 2}}, {{23, 20}, {2, 4, 16, 2}},
    {{23, 20}, {2, 4, 16, 2}}, {{0, 24}, {8, 10, 18, 2}},
};
const VeskarV1Track02SpawnFormula kFormulas[4] = {{{0, 0, 4, 0}}, {{1, 21, 0, 0}}, {{2, 25, 0, 1}}, {{3, 0, 5, 1}}};
const uint16_t kPointers[8][4] = {
    {370, 10122, 88, 363},  {370, 10122, 215, 363}, {408, 10122, 258, 363}, {370, 10122, 297, 363},
    {430, 10122, 336, 363}, {450, 10122, 0, 0},     {463, 10122, 0, 0},     {476, 10122, 0, 0},
};

uint16_t at_most(uint16_t v, uint16_t limit) { return v < limit ? v : limit; }

}  // namespace

int veskar_v1_track02_spawn_zone_count() { return 5; }

// The pointer refers to a constant table that lives as long as the program, so the caller must not
// free it. An index outside the table gives null.
const VeskarV1Track02SpawnZone *veskar_v1_track02_spawn_zone(int index) {
    return index >= 0 && index < 5 ? &kZones[index] : nullptr;
}

const VeskarV1Track02SpawnFormula *veskar_v1_track02_spawn_formula(int index) {
    return index >= 0 && index < 4 ? &kFormulas[index] : nullptr;
}

const uint16_t *veskar_v1_track02_creature_pointer(int index) {
    return index >= 0 && index < 8 ? kPointers[index] : nullptr;
}

int veskar_v1_track02_apply_spawn_consumer_witness(const VeskarV1SpawnWitness *w, VeskarV1SpawnWitnessResult *out) {
    if (!out) return 0;
    *out = {};
    // A group count of at least 1 is required because the index below is clamped to group_count -
    // 1.
    if (!w || !w->valid || w->zone_formula > 3 || w->group_count < 1) return 0;
    const uint16_t m = w->word_a, l = w->word_b, h = w->base_hit_points;
    const uint8_t low = w->index_byte & 3;
    // The two low bits are clamped to the last group: an index_byte of 7 gives 3, or 1 when there
    // are two groups.
    const uint16_t i = low < w->group_count ? low : (uint16_t)(w->group_count - 1);
    out->byte_o = (uint8_t)m;
    out->byte_r = (uint8_t)(m >> 8);
    out->hit_points = h;
    switch (w->zone_formula) {
        case 0:
            out->byte_t = (uint8_t)l;
            break;
        case 1:
            out->byte_t = (uint8_t)(2 * (uint8_t)w->word_c);
            out->copied_word = w->word_d;
            break;
        case 2: {
            const uint16_t v = w->word_c;
            // Adds half of the word, rounded up, and keeps the low byte: 5 gives 5 + 3 = 8.
            out->byte_t = (uint8_t)((uint8_t)v + (v + 1) / 2);
            out->copied_word = (uint8_t)w->word_d;
            // The sum wraps in 16 bits before the limit, as the original does.
            out->hit_points = at_most((uint16_t)(h + v + i), 900);
            break;
        }
        default:
            out->byte_t = (uint8_t)((uint8_t)l + l / 2);
            // Replaces the two bytes set before the switch with the word shifted right by five. A
            // word_a of 0x2140 becomes 0x010A, so byte_o is 0x0A and byte_r is 1.
            out->byte_o = (uint8_t)(m >> 5);
            out->byte_r = (uint8_t)(m >> 13);
            out->copied_word = (uint8_t)w->word_d;
            // The limit applies after each addition: 880 with byte_t 15 and index 3 gives 895,
            // then 898.
            out->hit_points = at_most((uint16_t)(at_most((uint16_t)(h + out->byte_t), 900) + i), 900);
            break;
    }
    out->value_e = at_most((uint16_t)(w->base_e + w->addend_e), 999);
    out->value_f = at_most((uint16_t)(w->base_f + w->addend_f), 9999);
    out->applied = 1;
    return 1;
}
