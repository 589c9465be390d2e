/*
 * Answers questions about a door from its state number, its type's row in a four-row table and a
 * few flags, and checks that a door picture can be loaded whole. The state sits in the low three
 * bits of a tile: 0 is open, 4 is closed and 5 is destroyed. The state steps and tests change
 * nothing themselves, so a caller stores a new state through the setter. The material receipt
 * instead reads graphics data, and fills in its result after the last check has passed.
 */
#include "tk2/data/tk2_door_mechanics.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_gdat_query.h"

const Tk2DoorTypeInfo tk2_door_type_info[4] = {
    {TK2_DOOR_SEE_THROUGH | TK2_DOOR_PROJECTILES_PASS, 110},
    {0, 42},
    {0, 230},
    {TK2_DOOR_SEE_THROUGH | TK2_DOOR_ANIMATED, 255},
};

namespace {

constexpr uint32_t kFnvBasis = 2166136261u;
constexpr int kDoorCategory = 14, kWordType = 11, kDoorWordSub = 4;

uint32_t fold(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }

}  // namespace

int tk2_door_get_state(int tile) { return tile & 7; }

// Tile bits above 15 are dropped and the state is cut to three bits, so tile 0x85 with state 2
// becomes 0x82.
int tk2_door_set_state(int tile, int state) { return (tile & 0xFFF8) | (state & 7); }

int tk2_door_state_blocks_movement(int state, int threshold) {
    // A threshold below 1 counts as 1, so states 0 and 1 do not block whatever is passed. With
    // threshold 3, state 3 lets a mover through and state 4 blocks it.
    return state != TK2_DOOR_DESTROYED && state > (threshold > 1 ? threshold : 1) ? 1 : 0;
}

int tk2_door_is_passable_to_projectile(int state, int attributes) {
    return state == 0 || state == 1 || state == TK2_DOOR_DESTROYED ||
                   (attributes & TK2_DOOR_PROJECTILES_PASS)
               ? 1
               : 0;
}

// Gives the masked flag itself, so test the result for nonzero rather than for 1.
int tk2_door_creatures_can_see_through(int attributes) { return attributes & TK2_DOOR_SEE_THROUGH; }

int tk2_door_creature_is_blocked_by_closed_door(int state, int attributes, int exemption) {
    return exemption == 0 && (state == 3 || state == 4) && !(attributes & TK2_DOOR_SEE_THROUGH) ? 1
                                                                                                : 0;
}

int tk2_door_get_defense(int type) {
    return type >= 0 && type <= 3 ? tk2_door_type_info[type].defense : 0;
}

int tk2_door_get_attributes(int type) {
    return type >= 0 && type <= 3 ? tk2_door_type_info[type].attributes : 0;
}

// Returns 2 when the attack does not apply, 0 when the door holds and 1 when it breaks. Bit 0 of
// destructible admits non-magic attacks and bit 1 magic ones. Type 1 has defence 42, so strength
// 42 breaks it and 41 does not.
int tk2_door_check_destruction(int type, int state, int strength, int magic, int destructible) {
    if (state == TK2_DOOR_DESTROYED || type < 0 || type > 3) return 2;
    if (!(destructible & (magic ? 2 : 1))) return 2;
    return strength >= tk2_door_type_info[type].defense ? 1 : 0;
}

// Open and destroyed are end points: a step down from 5 would turn a destroyed door back into a
// closed one.
int tk2_door_advance_open(int state) {
    return state == TK2_DOOR_OPEN || state == TK2_DOOR_DESTROYED ? state : state - 1;
}

int tk2_door_advance_close(int state) {
    return state == TK2_DOOR_CLOSED || state == TK2_DOOR_DESTROYED ? state : state + 1;
}

int tk2_door_apply_toggle_step(int state, int closing) {
    if (state == TK2_DOOR_DESTROYED) return state;
    return closing ? tk2_door_advance_close(state) : tk2_door_advance_open(state);
}

// Bytes 9 and 10 are further codes for types 1 and 2. Other values above 3 give -1, which the
// table lookups above answer with 0.
int tk2_door_get_type_from_thing_record(const uint8_t *byte) {
    if (!byte) return -1;
    if (*byte == 9) return 1;
    if (*byte == 10) return 2;
    return *byte <= 3 ? *byte : -1;
}

int tk2_door_is_immune_to_melee(int type) { return type == 1 ? 0 : 1; }

int tk2_door_wounds_champion_on_close(int occupants, int state) {
    return state >= 1 && state <= 4 && occupants > 0 ? 1 : 0;
}

const char *tk2_door_state_label(int) { return nullptr; }
const char *tk2_door_type_label(int) { return nullptr; }

const char *tk2_door_mechanics_source_evidence(void) {
    return "door states: tile bits 0-2, 0 open to 4 closed, 5 destroyed\n"
           "door information table: four types, attributes and defence\n"
           "door destruction: destructible flag bit by attack kind, strength against defence\n"
           "door event: one step towards open or closed per timer, destroyed doors stay\n"
           "door blocking: movement above the threshold, projectiles and sight by attribute\n"
           "door wounding: a closing door on an occupied square\n";
}

int tk2_v1_door_gdat_material_receipt(const Tk2GdatLoader *l, int door, int picture,
                                      Tk2DoorMaterialReceipt *out) {
    if (!out) return 0;
    // Cleared before the checks, so a failed call leaves a zeroed receipt with complete at 0.
    std::memset(out, 0, sizeof *out);
    if (!l || !l->ready || !l->records || l->record_count == 0 || door < 0 || door > 255 ||
        picture < 0 || picture > 255)
        return 0;
    Tk2GdatEntryDescriptor e{};
    if (!tk2_v1_query_gdat_entry(l, kDoorCategory, door, kWordType, kDoorWordSub, &e) || !e.found ||
        !e.data_word)
        return 0;
    int16_t word = 0;
    // The cast turns a negative word into 32768 or more, so this one test refuses negative and
    // oversized values alike.
    if (!tk2_v1_asset_load_word_value(l, kDoorCategory, door, kDoorWordSub, &word) ||
        (uint16_t)word > 255)
        return 0;
    Tk2ImageMetadata meta{};
    uint8_t map[16] = {};
    uint32_t map_check = 0;
    if (!tk2_v1_asset_load_image_metadata(l, kDoorCategory, door, picture, &meta) ||
        meta.format != 4 ||
        !tk2_v1_asset_load_image_local_palette(l, kDoorCategory, door, picture, map, &map_check) ||
        !map_check)
        return 0;
    int w = 0, h = 0, format = 0;
    uint8_t *px = tk2_v1_asset_load_image_field(l, kDoorCategory, door, picture, &w, &h, &format);
    if (!px) return 0;
    uint32_t hash = kFnvBasis;
    // The decoded size must agree with the metadata before the pixels are hashed. The outcome is
    // kept in a flag so that the pixels are freed whether or not it holds.
    const bool fits = w >= 1 && h >= 1 && w == meta.width && h == meta.height &&
                      (format == 3 || format == 4);
    if (fits)
        for (int64_t i = 0; i < (int64_t)w * h; ++i) hash = fold(hash, px[i]);
    tk2_v1_asset_free_pixels(px);
    if (!fits || hash == 0) return 0;
    // The hash goes on from the pixels through the other parts, and the order of folding affects
    // the result.
    uint32_t check = hash;
    for (uint32_t v : {meta.check, map_check, (uint32_t)(uint16_t)word, (uint32_t)door})
        check = fold(check, v);
    if (check == (uint32_t)picture) return 0;
    out->complete = 1;
    out->door = (uint8_t)door;
    out->picture = (uint8_t)picture;
    out->word = (uint16_t)word;
    out->metadata = meta;
    std::memcpy(out->colour_map, map, sizeof map);
    out->colour_map_check = map_check;
    out->width = (uint16_t)w;
    out->height = (uint16_t)h;
    out->format = (uint32_t)format;
    out->pixels = (uint32_t)(w * h);
    out->pixel_hash = hash;
    out->check = fold(check, (uint32_t)picture);
    return 1;
}
