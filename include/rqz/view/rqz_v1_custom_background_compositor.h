// Title B's custom room backgrounds, view side: the room-slot contract the
// graphics file's skin lists are read against, and the masked compositor
// that lays a 4-bit background over the packed 224 x 136 view.
#pragma once
#include <cstdint>

struct RqzV1CustomBackgroundLayerPair {
    uint32_t background_value;  // position in the skin list of the background entry
    uint32_t mask_value;        // and of its mask entry
};

struct RqzV1CustomBackgroundRoomSlotContract {
    uint32_t version;
    uint32_t room_slot_count;
    uint32_t skin_definition_entries;  // the fewest values a skin list may have
    RqzV1CustomBackgroundLayerPair layers[3];  // large, middle, near
    uint32_t near_layer_room_limit;    // the near layer paints rooms below this only
};

// The compositor's rectangle and mask (one bit a pixel, one word per 16
// pixels, width/16 words a row).
struct RqzV1CustomBackgroundRect {
    int32_t source_x, source_y;
    int32_t target_x, target_y;
    int32_t width, height;
    const uint16_t *mask;
    uint64_t mask_words;
};

const RqzV1CustomBackgroundRoomSlotContract *rqz_v1_viewport_custom_backgrounds_room_slot_contract_pc34();

// The number of 16-bit units written, 0 when refused. The source is a
// 4-byte header (its first 16-bit value the width in pixels) and rows of
// width/8 words; both word counts count 32-bit words, the header included.
// Source and view are planar: per 16-pixel group four 16-bit plane words,
// plane 0 first, bit 15 the leftmost pixel, so one mask bit selects one
// whole pixel. Positions off the 16-pixel grid go to the general form.
int rqz_v1_viewport_custom_background_apply_aligned_mask_pc34(const RqzV1CustomBackgroundRect *layer,
                                                              const uint32_t *source, uint64_t source_words,
                                                              uint32_t *view, uint64_t view_words,
                                                              int32_t view_width);

// The general form: source and destination x at any pixel, destination x
// may be negative (groups left of the view are skipped, the width is cut at
// the view's). The same count, 0 when no destination group lies in the
// view or refused, -2 for a destination in the left half of its group with
// a realigning shift of 8 or more (the original cannot shift that way).
int rqz_v1_apply_background3_pc34(const RqzV1CustomBackgroundRect *layer, const uint32_t *source,
                                  uint64_t source_words, uint32_t *view, uint64_t view_words, int32_t view_width);
