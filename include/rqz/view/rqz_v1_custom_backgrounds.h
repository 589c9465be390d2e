// Title B's custom room backgrounds in the dungeon view: the sixteen room
// slots of the view and where they lie on the map, the skin chosen for a
// room, the view packed into the compositor's planar 4-bit form and back,
// and the painting of the rooms before their squares and after the frame.
#pragma once
#include <cstdint>

#include "rqz/view/rqz_v1_viewport.h"

enum : int32_t {
    RQZ_CB_VIEW_WORDS = 136 * 28,  // the packed 224 x 136 view in 32-bit words
    RQZ_CB_SKIN_VALUES = 32,
};

struct RqzV1RoomSlotSpec {
    int32_t room;
    const char *name;
    int32_t view_square_ordinal;
    int32_t forward, side;
    int32_t far;
    const char *citation;
};

int32_t rqz_v1_viewport_custom_backgrounds_room_slot_count_pc34();
// Rows in the table's order (D3L2, D3L, D3R2, D3R, D3C, D2L2, ...); null above 15.
const RqzV1RoomSlotSpec *rqz_v1_viewport_custom_backgrounds_room_slot_spec_pc34(int32_t row);
const RqzV1RoomSlotSpec *rqz_v1_viewport_custom_backgrounds_room_slot_spec_for_room_pc34(int32_t room);

struct RqzV1RoomSelection {
    int32_t skin;  // the grid's byte
    int32_t room;
    const char *name;
    int32_t view_square_ordinal;
    int32_t forward, side;
    int32_t target_x, target_y;
    int32_t chosen_skin;
    int32_t default_used;
    int32_t selected, empty;
    const char *citation;
};
// 1 when filled (room <= 15, facing <= 3, out given).
int rqz_v1_viewport_custom_backgrounds_room_slot_select_pc34(const uint8_t *skin_grid, int32_t width, int32_t height,
                                                             int32_t level, int32_t party_x, int32_t party_y,
                                                             int32_t facing, int32_t room, int32_t default_skin,
                                                             RqzV1RoomSelection *out);
// The map square of a room slot's row seen from (x, y, facing); 1 when translated.
int rqz_v1_viewport_custom_background_translate_cell(const RqzV1RoomSlotSpec *spec, int32_t x, int32_t y,
                                                     int32_t facing, int32_t *out_x, int32_t *out_y);

struct RqzV1CustomBackgroundSelection {
    const uint16_t *first_word, *second_word;
    int32_t bytes_per_row, rows;
    int32_t valid;
};
// A room's pair of skin-definition words with its layer size; all zero when
// the definition is too short, not version 1, the room above 15 or a word 0.
RqzV1CustomBackgroundSelection rqz_v1_viewport_custom_background_load_and_select_pc34(const uint16_t *words,
                                                                                      int64_t count, int32_t room);
// The room's layers {layer, first word, second word, byte size, value, 1};
// the number of layers (3 for rooms 0-4, 2 for the rest, 0 above 15).
int32_t rqz_v1_viewport_custom_background_layer_plan_pc34(int32_t room, int32_t (*out)[6], int32_t capacity);

// The 224 x 136 view (row stride `pitch`) into RQZ_CB_VIEW_WORDS planar
// words, keeping the low 4 bits of each pixel (inverted with `invert`); the
// number of pixels of 16 or more. And back, writing only the pixels the
// layers selected: a pixel is selected where `painted` and `inverse` agree
// (`inverse` is the packed view with every pixel inverted, composited with
// the same layers), so the other pixels keep all 8 bits. Without `inverse`
// (a view with no pixel of 16 or more) each pixel whose low 4 bits changed
// is written. The number of pixels written.
int32_t rqz_v1_viewport_custom_background_pack_view(const uint8_t *target, int32_t pitch, uint32_t *packed,
                                                    int32_t invert);
int32_t rqz_v1_viewport_custom_background_unpack_selected(const uint32_t *painted, const uint32_t *inverse,
                                                          uint8_t *target, int32_t pitch);

void rqz_v1_viewport_apply_custom_backgrounds_before_square(RqzV1ViewportFrameHook *hook, int32_t square_id);
void rqz_v1_viewport_apply_configured_custom_backgrounds(RqzV1Viewport *viewport, int32_t facing, int32_t x,
                                                         int32_t y);
const char *rqz_v1_viewport_custom_backgrounds_room_slot_source_evidence_pc34();

// Tables with no caller in the system, told for completeness: the slot of
// each room with its three layer sizes, and how each room applies a skin.
struct RqzV1CustomBackgroundSlotSpec {
    int32_t room, forward, side, slot;
    int32_t constants[3];     // 1, 3, 3
    int32_t layer_bytes[3];   // 7840, 3248, 4144
    const char *name, *citation;
};
struct RqzV1CustomBackgroundApplicationSpec {
    const char *name;
    int32_t room;
    int32_t constants[4];  // 1, 1, 1, 1
    int32_t skin_definition_entries;  // 18
    struct {
        int32_t background_word, mask_word, value, bytes;
    } layers[3];
    int32_t near_layer_room_limit;
    int32_t flags[5];
    const char *source, *citation;
};
int32_t rqz_v1_viewport_custom_background_slot_spec_count();
const RqzV1CustomBackgroundSlotSpec *rqz_v1_viewport_get_custom_background_slot_spec(int32_t index);
const RqzV1CustomBackgroundSlotSpec *rqz_v1_viewport_get_custom_background_slot_spec_for_room(int32_t room);
int32_t rqz_v1_viewport_custom_background_bitmap_application_spec_count();
const RqzV1CustomBackgroundApplicationSpec *rqz_v1_viewport_get_custom_background_bitmap_application_spec(int32_t index);
const RqzV1CustomBackgroundApplicationSpec *rqz_v1_viewport_get_custom_background_bitmap_application_spec_for_room(
    int32_t room);

struct RqzV1CustomBackgroundTotals {
    int32_t large, middle, near;
    int32_t missing_definition;
};
struct RqzV1CustomBackgroundBitmapStep {
    int32_t words[6];  // definition words 0, 1, 2, 4, 5, 6
    int32_t large, middle, near;
    int32_t placement_layer;  // 2 for rooms 0-4, else 0
};
// Counts the layers a selected room's definition (more than 6 words) holds
// into the totals; otherwise marks the definition missing. 1 with an out
// record and totals given, else 0.
int rqz_v1_viewport_custom_backgrounds_room_slot_apply_bitmap_pc34(const RqzV1RoomSelection *selection,
                                                                   const uint16_t *words, int64_t count,
                                                                   RqzV1CustomBackgroundTotals *totals,
                                                                   RqzV1CustomBackgroundBitmapStep *out);
