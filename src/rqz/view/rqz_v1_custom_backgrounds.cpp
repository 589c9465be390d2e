/*
 * Paints the background layers of up to sixteen rooms into an 8-bit view. The square hook forces
 * one room and calls the apply function, which otherwise walks the whole table when a skin source
 * is set. For each room the skin of the matching grid cell is chosen and decoded, the view is
 * packed into planar words, up to three masked layers are laid on it, and the selected pixels are
 * unpacked back. The viewport carries the state between these steps: the forced room, the bits of
 * rooms already painted, the last decoded skin and the entry memo. The remaining functions answer
 * questions from fixed tables.
 */
#include "rqz/view/rqz_v1_custom_backgrounds.h"

#include <bit>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"
#include "rqz/media/rqz_v1_rqzgraphics_skins.h"

namespace {

constexpr const char *kRoomCitation = "rqzwin custom backgrounds: room slots of the view squares";

// In the table's order; the room numbers follow the view's square order.
const RqzV1RoomSlotSpec kRooms[16] = {
    {0, "D3L2", 14, 3, -2, 1, kRoomCitation}, {2, "D3L", 12, 3, -1, 1, kRoomCitation},
    {1, "D3R2", 15, 3, 2, 1, kRoomCitation},  {3, "D3R", 13, 3, 1, 1, kRoomCitation},
    {4, "D3C", 11, 3, 0, 1, kRoomCitation},   {5, "D2L2", 9, 2, -2, 0, kRoomCitation},
    {7, "D2L", 7, 2, -1, 0, kRoomCitation},   {6, "D2R2", 10, 2, 2, 0, kRoomCitation},
    {8, "D2R", 8, 2, 1, 0, kRoomCitation},    {9, "D2C", 6, 2, 0, 0, kRoomCitation},
    {10, "D1L", 4, 1, -1, 0, kRoomCitation},  {11, "D1R", 5, 1, 1, 0, kRoomCitation},
    {12, "D1C", 3, 1, 0, 0, kRoomCitation},   {13, "D0L", 1, 0, -1, 0, kRoomCitation},
    {14, "D0R", 2, 0, 1, 0, kRoomCitation},   {15, "D0C", 0, 0, 0, 0, kRoomCitation},
};

// Indexed by facing: 0 moves to y - 1, 1 to x + 1, 2 to y + 1 and 3 to x - 1. The side vector
// equals the forward vector of the next facing, so a positive side lies to the viewer's right.
const int32_t kForwardDx[4] = {0, 1, 0, -1}, kForwardDy[4] = {-1, 0, 1, 0};
const int32_t kSideDx[4] = {1, 0, -1, 0}, kSideDy[4] = {0, 1, 0, -1};

// The room painted before a view square; -1 for the D4 squares and others.
int32_t room_of_square(int32_t square_id) {
    // The numbers repeat the room field of kRooms, D3L being 2 in both, so the two must change
    // together or a square gets another room's layers.
    switch (square_id) {
        case TK1_VSQ_D3C: return 4;
        case TK1_VSQ_D3L: return 2;
        case TK1_VSQ_D3R: return 3;
        case TK1_VSQ_D2C: return 9;
        case TK1_VSQ_D2L: return 7;
        case TK1_VSQ_D2R: return 8;
        case TK1_VSQ_D1C: return 12;
        case TK1_VSQ_D1L: return 10;
        case TK1_VSQ_D1R: return 11;
        case TK1_VSQ_D0C: return 15;
        case TK1_VSQ_D0L: return 13;
        case TK1_VSQ_D0R: return 14;
        case TK1_VSQ_D3L2: return 0;
        case TK1_VSQ_D3R2: return 1;
        case TK1_VSQ_D2L2: return 5;
        case TK1_VSQ_D2R2: return 6;
        default: return -1;
    }
}

// Either source is enough: a grid with positive sizes, or a level default above zero. With
// neither, paint_room has just the configured definition to work from.
bool has_skin_source(const RqzV1Viewport *v) {
    return (v->skin_grid && v->skin_grid_width > 0 && v->skin_grid_height > 0) || v->level_default_skin > 0;
}

// Paints one room; false when the packed view could not be had (the pass
// stops for the rest of the frame).
bool paint_room(RqzV1Viewport *v, int32_t room, int32_t facing, int32_t x, int32_t y) {
    // Starts as zeros, so a definition shorter than the array leaves zero words behind its count.
    uint16_t values[RQZ_CB_SKIN_VALUES] = {};
    uint32_t count = 0;
    if (v->configured_skin_definition && v->configured_skin_definition_count > 0) {
        const int64_t limit = RQZ_CB_SKIN_VALUES;
        // The count is cut to the array's size before the copy, so a longer definition loses its
        // tail instead of running past values.
        count = (uint32_t)(v->configured_skin_definition_count < limit ? v->configured_skin_definition_count : limit);
        std::memcpy(values, v->configured_skin_definition, count * sizeof(uint16_t));
    }
    // A skin picked for the square replaces the configured words, but only once it decodes; if
    // selection or decoding fails, the configured words stay in force.
    if (has_skin_source(v)) {
        RqzV1RoomSelection s;
        if (rqz_v1_viewport_custom_backgrounds_room_slot_select_pc34(v->skin_grid, v->skin_grid_width,
                                                                     v->skin_grid_height, v->skin_level, x, y,
                                                                     facing, room, v->level_default_skin, &s) &&
            s.chosen_skin != 0) {
            if (v->decoded_skin != s.chosen_skin) {
                // Cleared before decoding, because a failed decode may leave the value buffer half
                // changed. The zero then fails the comparison below, and the next room with this
                // skin decodes again.
                v->decoded_skin = 0;
                if (rqz_v1_rqzgraphics_runtime_plan_decode_custom_background_skin_def_for_skin(
                        v->custom_background_graphics, (uint32_t)s.chosen_skin, v->decoded_skin_values,
                        RQZ_CB_SKIN_VALUES, &v->decoded_skin_count) == 0)
                    v->decoded_skin = s.chosen_skin;
            }
            if (v->decoded_skin == s.chosen_skin) {
                std::memcpy(values, v->decoded_skin_values, sizeof values);
                count = v->decoded_skin_count;
            }
            // Recorded even when the decode failed, so this tells which skin was selected and not
            // which one was painted.
            v->last_skin_selection[0] = s.chosen_skin;
            v->last_skin_selection[1] = s.default_used;
        }
    }
    // Having no definition is not an error: the room is left alone and the pass goes on to the
    // next one.
    if (count == 0) return true;
    std::unique_ptr<uint32_t[]> own;
    // A supplied scratch buffer must hold two packed views, 2 * RQZ_CB_VIEW_WORDS words, since the
    // inverted copy lies directly behind the first.
    uint32_t *painted = v->background_scratch;
    if (!painted) {
        own.reset(new (std::nothrow) uint32_t[2 * (size_t)RQZ_CB_VIEW_WORDS]);
        if (!own) return false;
        painted = own.get();
    }
    const int32_t pitch = v->pitch < 1 ? 320 : v->pitch;
    // The inverted copy is needed only to tell which pixels of the light
    // colours 16-31 a layer selected; a view without them is unpacked by
    // what changed.
    uint32_t *inverse = nullptr;
    if (rqz_v1_viewport_custom_background_pack_view(v->target, pitch, painted, 0) > 0) {
        inverse = painted + RQZ_CB_VIEW_WORDS;
        // Must be packed before any layer is applied, so that both copies start from the same
        // target. A masked write stores the same source bits in both, while untouched bits stay
        // opposite, and the unpacking relies on that difference.
        rqz_v1_viewport_custom_background_pack_view(v->target, pitch, inverse, 1);
    }
    int32_t applied = 0;
    // Layers go on in ascending order, so where masks overlap a later layer covers an earlier one.
    for (uint32_t layer = 0; layer < 3; ++layer) {
        int r = -1;
        // The same layer has to reach both copies, or their comparison loses its meaning. The
        // layer calls report success as 0, unlike the functions here that return 1, and a failure
        // on the first copy skips the second.
        for (uint32_t *view : {painted, inverse}) {
            if (!view) continue;
            // A supplied mask is used only when it is present and native_only is off; otherwise
            // the call that finds its own mask is taken.
            if (v->layer_mask_present[layer] && !v->native_only)
                r = rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_memo(
                    v->custom_background_plan, v->custom_background_graphics, v->background_entries, (uint32_t)room, layer, values, count,
                    &v->layer_masks[layer], view, RQZ_CB_VIEW_WORDS, TK1_VIEWPORT_WIDTH);
            else
                r = rqz_v1_rqzgraphics_runtime_plan_apply_custom_background_room_layer_auto_mask_memo(
                    v->custom_background_plan, v->custom_background_graphics, v->background_entries, (uint32_t)room, layer, values, count,
                    view, RQZ_CB_VIEW_WORDS, TK1_VIEWPORT_WIDTH);
            if (r != 0) break;
        }
        if (r == 0) ++applied;
    }
    // If no layer took, the target keeps its pixels and the room's bit stays clear, so a later
    // call may try the room again.
    if (applied > 0) {
        v->last_room_slot = room;
        v->painted_room_slots |= 1u << room;
        rqz_v1_viewport_custom_background_unpack_selected(painted, inverse, v->target, pitch);
    }
    v->background_layer_draws += applied;
    return true;
}

}  // namespace

int32_t rqz_v1_viewport_custom_backgrounds_room_slot_count_pc34() { return 16; }

// The argument is a table row, not a room number: row 1 holds room 2, D3L. Use the lookup by room
// when a room number is at hand.
const RqzV1RoomSlotSpec *rqz_v1_viewport_custom_backgrounds_room_slot_spec_pc34(int32_t row) {
    return row >= 0 && row < 16 ? &kRooms[row] : nullptr;
}

const RqzV1RoomSlotSpec *rqz_v1_viewport_custom_backgrounds_room_slot_spec_for_room_pc34(int32_t room) {
    for (const RqzV1RoomSlotSpec &r : kRooms)
        if (r.room == room) return &r;
    return nullptr;
}

// Returns 1 whenever the arguments are usable, even if no skin was found; callers must read
// selected or chosen_skin for that. On a 0 result out has not been written.
int rqz_v1_viewport_custom_backgrounds_room_slot_select_pc34(const uint8_t *grid, int32_t width, int32_t height,
                                                             int32_t level, int32_t px, int32_t py, int32_t facing,
                                                             int32_t room, int32_t default_skin,
                                                             RqzV1RoomSelection *out) {
    (void)level;
    const RqzV1RoomSlotSpec *spec = rqz_v1_viewport_custom_backgrounds_room_slot_spec_for_room_pc34(room);
    if (!out || !spec || facing < 0 || facing > 3) return 0;
    *out = RqzV1RoomSelection{};
    out->room = room;
    out->name = spec->name;
    out->view_square_ordinal = spec->view_square_ordinal;
    out->forward = spec->forward;
    out->side = spec->side;
    out->citation = spec->citation;
    rqz_v1_viewport_custom_background_translate_cell(spec, px, py, facing, &out->target_x, &out->target_y);
    // A cell beyond the grid is not an error; its skin stays 0 and the default may step in below.
    // In a grid 10 wide, cell (3, 2) reads index 2 * 10 + 3 = 23.
    if (grid && width > 0 && height > 0 && out->target_x >= 0 && out->target_y >= 0 && out->target_x < width &&
        out->target_y < height)
        out->skin = grid[(size_t)out->target_y * (size_t)width + (size_t)out->target_x];
    out->chosen_skin = out->skin;
    // The default replaces only a zero skin, so a square's own skin wins. default_used is set
    // solely in this case.
    if (out->skin == 0 && default_skin > 0) {
        out->chosen_skin = default_skin;
        out->default_used = 1;
    }
    out->selected = out->chosen_skin != 0;
    out->empty = out->chosen_skin == 0;
    return 1;
}

// Walks forward and sideways from the viewer's cell. For D3L2 (forward 3, side -2) seen from (5,
// 5) with facing 1, x becomes 5 + 3 = 8 and y becomes 5 - 2 = 3. The result may be negative or
// past the map, so the caller checks the bounds.
int rqz_v1_viewport_custom_background_translate_cell(const RqzV1RoomSlotSpec *spec, int32_t x, int32_t y,
                                                     int32_t facing, int32_t *out_x, int32_t *out_y) {
    if (!spec || !out_x || !out_y || facing < 0 || facing > 3) return 0;
    *out_x = x + spec->forward * kForwardDx[facing] + spec->side * kSideDx[facing];
    *out_y = y + spec->forward * kForwardDy[facing] + spec->side * kSideDy[facing];
    return 1;
}

// The returned pointers lead into words, so the caller must keep that array alive while using the
// selection.
RqzV1CustomBackgroundSelection rqz_v1_viewport_custom_background_load_and_select_pc34(const uint16_t *words,
                                                                                      int64_t count, int32_t room) {
    RqzV1CustomBackgroundSelection s{};
    // At least 18 words are needed and word 0 must be 1; anything else returns the zeroed
    // selection with valid 0 and null pointers.
    if (!words || count <= 17 || room < 0 || room > 15 || words[0] != 1) return s;
    int32_t a = 1, b = 5, bytes = 56, rows = 74;
    // Rooms 0-4 take words 0 and 4, rooms 5-9 words 2 and 6, rooms 10-15 words 1 and 5. Room 7
    // thus gets 56 bytes by 58 rows, or 3248, the size the layer plan lists for the same word
    // pair.
    if (room <= 4) a = 0, b = 4, bytes = 112, rows = 70;
    else if (room <= 9) a = 2, b = 6, bytes = 56, rows = 58;
    if (words[a] == 0 || words[b] == 0) return s;
    s.first_word = &words[a];
    s.second_word = &words[b];
    s.bytes_per_row = bytes;
    s.rows = rows;
    s.valid = 1;
    return s;
}

// Returns the full layer count whatever the capacity, so a null out can be used to ask for the
// count first. Rooms 0-4 have three layers and rooms 5-15 the first two; a room out of range gives
// 0.
int32_t rqz_v1_viewport_custom_background_layer_plan_pc34(int32_t room, int32_t (*out)[6], int32_t capacity) {
    static const int32_t kLayers[3][6] = {{0, 0, 4, 7840, 64, 1}, {1, 2, 6, 3248, 64, 1}, {2, 1, 5, 4144, 20, 1}};
    if (room < 0 || room > 15) return 0;
    const int32_t n = room <= 4 ? 3 : 2;
    for (int32_t i = 0; out && i < n && i < capacity; ++i) std::memcpy(out[i], kLayers[i], sizeof kLayers[i]);
    return n;
}

// Turns byte pixels into four bit planes, 28 words a row and two per 16 pixels. Only the low four
// colour bits are packed. The result counts the pixels above colour 15, so 0 also comes from an
// ordinary dark view.
int32_t rqz_v1_viewport_custom_background_pack_view(const uint8_t *target, int32_t pitch, uint32_t *packed,
                                                    int32_t invert) {
    if (!target || !packed) return 0;
    // Eight pixels at a time: one bit of each byte gathered by a multiply,
    // the leftmost pixel landing in the highest bit.
    constexpr uint64_t kLowBits = 0x0101010101010101ull, kGather = 0x8040201008040201ull;
    // Flips just the four bits that get packed: colour 5 becomes 10 in the inverted copy. The
    // upper bits, which the light count reads, are unaffected.
    const uint64_t flip = invert ? 0x0F0F0F0F0F0F0F0Full : 0;
    // Pixel 0 sits in bit 0 and meets the factor's bit 63, ending in bit 7 of the gathered byte;
    // pixel 7 sits in bit 56 and meets bit 0. The left eight pixels form the high byte of the
    // plane word.
    const auto plane = [](uint64_t left, uint64_t right, int p) {
        return (uint32_t)(((left >> p & kLowBits) * kGather) >> 56 << 8 | ((right >> p & kLowBits) * kGather) >> 56);
    };
    // Folds the four upper bits of each byte into one, so a light pixel counts once however many
    // of them are set: colour 31 adds 1, colour 15 adds 0.
    const auto light_pixels = [](uint64_t pixels) {
        const uint64_t high = pixels & 0xF0F0F0F0F0F0F0F0ull;
        return std::popcount((high | high >> 1 | high >> 2 | high >> 3) >> 4 & kLowBits);
    };
    int32_t light = 0;
    for (int32_t row = 0; row < TK1_VIEWPORT_HEIGHT; ++row) {
        const uint8_t *line = target + (size_t)row * (size_t)pitch;
        uint32_t *w = packed + (size_t)row * 28;
        for (int32_t g = 0; g < TK1_VIEWPORT_WIDTH / 16; ++g, line += 16, w += 2) {
            uint64_t left = gk_le64(line), right = gk_le64(line + 8);
            light += light_pixels(left) + light_pixels(right);
            left ^= flip;
            right ^= flip;
            // This layout must match what the compositor reads. A leftmost pixel of colour 5 sets
            // bit 15 of the first word for plane 0 and bit 15 of the second for plane 2.
            w[0] = plane(left, right, 0) | plane(left, right, 1) << 16;
            w[1] = plane(left, right, 2) | plane(left, right, 3) << 16;
        }
    }
    return light;
}

// Writes pixels back by one of two rules: with an inverse, those a layer selected; without one,
// those whose colour changed. Returns the number of bytes written.
int32_t rqz_v1_viewport_custom_background_unpack_selected(const uint32_t *painted, const uint32_t *inverse,
                                                          uint8_t *target, int32_t pitch) {
    if (!painted || !target) return 0;
    int32_t written = 0;
    for (int32_t row = 0; row < TK1_VIEWPORT_HEIGHT; ++row) {
        uint8_t *line = target + (size_t)row * (size_t)pitch;
        for (int32_t g = 0; g < TK1_VIEWPORT_WIDTH / 16; ++g) {
            const size_t at = (size_t)row * 28 + 2 * (size_t)g;
            uint32_t chosen = 0xFFFFu;
            if (inverse) {
                // Bits where the two composites agree were written by a layer.
                const uint32_t same0 = ~(painted[at] ^ inverse[at]), same1 = ~(painted[at + 1] ^ inverse[at + 1]);
                // A pixel counts as selected only if all four planes agree. An untouched colour 5
                // reads 5 and 10, differing in every plane; a layer pixel of colour 9 reads 9 in
                // both.
                chosen = same0 & same0 >> 16 & same1 & same1 >> 16 & 0xFFFFu;
                if (!chosen) continue;
            }
            for (int32_t i = 0; i < 16; ++i) {
                const int bit = 15 - i;
                if (!(chosen >> bit & 1)) continue;
                const uint8_t c = (uint8_t)((painted[at] >> bit & 1) | (painted[at] >> (bit + 16) & 1) << 1 |
                                            (painted[at + 1] >> bit & 1) << 2 | (painted[at + 1] >> (bit + 16) & 1) << 3);
                // Equal pixels may be skipped only without an inverse. With light colours, a 21
                // packs to the same 5 that a layer may paint there, so the write must still happen
                // to turn 21 into 5.
                if (!inverse && line[16 * g + i] == c) continue;
                line[16 * g + i] = c;
                ++written;
            }
        }
    }
    return written;
}

void rqz_v1_viewport_apply_configured_custom_backgrounds(RqzV1Viewport *v, int32_t facing, int32_t x, int32_t y) {
    if (!v) return;
    if (!v->target || !v->custom_background_plan || !v->custom_background_graphics) {
        v->background_layer_draws = 0;
        v->last_room_slot = -1;
        return;
    }
    int32_t rooms[16];
    int32_t n = 0;
    // A forced room is tried even without a skin source, since the configured definition may serve
    // it. Unforced, the table is walked only when a skin source exists; otherwise no room is
    // painted.
    if (v->forced_room_slot >= 0) {
        rooms[n++] = v->forced_room_slot;
    } else if (has_skin_source(v)) {
        for (const RqzV1RoomSlotSpec &r : kRooms) rooms[n++] = r.room;
    }
    // Outside a frame the entries and the skin list are kept for this
    // call's rooms only: the file may have changed since the last call.
    RqzV1RqzgraphicsEntryMemo *const frame_entries = v->background_entries;
    std::unique_ptr<RqzV1RqzgraphicsEntryMemo> own;
    if (!frame_entries) v->decoded_skin = 0;
    // A memo pays off only when several rooms share it. For a single room, or if the allocation
    // fails, background_entries stays null and painting goes on.
    if (!frame_entries && n > 1) {
        own.reset(new (std::nothrow) RqzV1RqzgraphicsEntryMemo);
        if (own) rqz_v1_rqzgraphics_entry_memo_init(own.get());
        v->background_entries = own.get();
    }
    for (int32_t i = 0; i < n; ++i) {
        const int32_t room = rooms[i];
        if (room < 0 || room > 15) continue;
        // paint_room sets this bit and nothing here clears it, so repeated calls paint a room once
        // until the bits are reset elsewhere.
        if (v->painted_room_slots >> room & 1) continue;
        if (!paint_room(v, room, facing, x, y)) break;
    }
    // Put back before the local memo is freed, also after an early break, so the viewport does not
    // keep a pointer to freed memory.
    v->background_entries = frame_entries;
    if (own) rqz_v1_rqzgraphics_entry_memo_free(own.get());
}

void rqz_v1_viewport_apply_custom_backgrounds_before_square(RqzV1ViewportFrameHook *hook, int32_t square_id) {
    if (!hook || !hook->viewport) return;
    RqzV1Viewport *v = hook->viewport;
    const int32_t room = room_of_square(square_id);
    if (room < 0) return;
    // A room forced by the caller acts as a filter here: the other squares paint nothing.
    if (v->forced_room_slot >= 0 && v->forced_room_slot != room) return;
    const int32_t previous = v->forced_room_slot;
    // Borrows the forced slot to limit the pass to this square's room; the earlier value must be
    // restored afterwards or later squares would be filtered out.
    v->forced_room_slot = room;
    rqz_v1_viewport_apply_configured_custom_backgrounds(v, hook->facing, hook->x, hook->y);
    v->forced_room_slot = previous;
}

const char *rqz_v1_viewport_custom_backgrounds_room_slot_source_evidence_pc34() {
    return "rqzwin custom backgrounds: sixteen room slots D3L2 to D0C, skin per square with the level default, "
           "large/middle/near layers through masked composites, near layer for rooms 0-4 only";
}

namespace {

// table_of calls this with rooms 0 to 15, each of which has a row in kRooms, so the lookup result
// is used directly.
RqzV1CustomBackgroundSlotSpec slot_spec(int32_t room) {
    const RqzV1RoomSlotSpec *r = rqz_v1_viewport_custom_backgrounds_room_slot_spec_for_room_pc34(room);
    return {room, r->forward, r->side, room, {1, 3, 3}, {7840, 3248, 4144}, "CustomBackgrounds", kRoomCitation};
}

// The layer rows carry the same word pairs and sizes as kLayers, with the last two numbers in the
// opposite order; change both together.
RqzV1CustomBackgroundApplicationSpec application_spec(int32_t room) {
    return {rqz_v1_viewport_custom_backgrounds_room_slot_spec_for_room_pc34(room)->name,
            room,
            {1, 1, 1, 1},
            18,
            {{0, 4, 64, 7840}, {2, 6, 64, 3248}, {1, 5, 20, 4144}},
            5,
            {1, 0, 1, 1, 0},
            "rqzwin skin definition applied to a room",
            kRoomCitation};
}

// Builds the table on the first call and keeps it for the life of the program. The static belongs
// to the pair of template types, so a second maker with the same T and F would be handed the first
// one's rows.
template <typename T, typename F>
const T *table_of(F make) {
    static const T *rows = [&] {
        static T all[16];
        for (int32_t room = 0; room < 16; ++room) all[room] = make(room);
        return all;
    }();
    return rows;
}

const RqzV1CustomBackgroundSlotSpec *slot_specs() { return table_of<RqzV1CustomBackgroundSlotSpec>(slot_spec); }
const RqzV1CustomBackgroundApplicationSpec *application_specs() {
    return table_of<RqzV1CustomBackgroundApplicationSpec>(application_spec);
}

}  // namespace

int32_t rqz_v1_viewport_custom_background_slot_spec_count() { return 16; }

const RqzV1CustomBackgroundSlotSpec *rqz_v1_viewport_get_custom_background_slot_spec(int32_t index) {
    return index >= 0 && index < 16 ? &slot_specs()[index] : nullptr;
}

// These tables are filled by room number, so index and room are the same here, unlike the rows of
// kRooms.
const RqzV1CustomBackgroundSlotSpec *rqz_v1_viewport_get_custom_background_slot_spec_for_room(int32_t room) {
    return rqz_v1_viewport_get_custom_background_slot_spec(room);
}

int32_t rqz_v1_viewport_custom_background_bitmap_application_spec_count() { return 16; }

const RqzV1CustomBackgroundApplicationSpec *rqz_v1_viewport_get_custom_background_bitmap_application_spec(int32_t index) {
    return index >= 0 && index < 16 ? &application_specs()[index] : nullptr;
}

const RqzV1CustomBackgroundApplicationSpec *rqz_v1_viewport_get_custom_background_bitmap_application_spec_for_room(
    int32_t room) {
    return rqz_v1_viewport_get_custom_background_bitmap_application_spec(room);
}

int rqz_v1_viewport_custom_backgrounds_room_slot_apply_bitmap_pc34(const RqzV1RoomSelection *selection,
                                                                   const uint16_t *words, int64_t count,
                                                                   RqzV1CustomBackgroundTotals *totals,
                                                                   RqzV1CustomBackgroundBitmapStep *out) {
    if (!totals || !out) return 0;
    *out = RqzV1CustomBackgroundBitmapStep{};
    // Word 6 is the highest one read, hence at least seven words. A missing definition still
    // returns 1 and is reported through totals, whose flag is not cleared here.
    if (!selection || !selection->selected || !words || count <= 6) {
        totals->missing_definition = 1;
        return 1;
    }
    static const int kWords[6] = {0, 1, 2, 4, 5, 6};
    for (int i = 0; i < 6; ++i) out->words[i] = words[kWords[i]];
    const bool near_room = selection->room >= 0 && selection->room < 5;
    // A layer counts only when both words of its pair are nonzero. The near pair is considered for
    // rooms 0-4 alone, and the totals add up over calls.
    out->large = words[4] && words[0];
    out->middle = words[6] && words[2];
    out->near = near_room && words[1] && words[5];
    out->placement_layer = near_room ? 2 : 0;
    totals->large += out->large;
    totals->middle += out->middle;
    totals->near += out->near;
    return 1;
}
