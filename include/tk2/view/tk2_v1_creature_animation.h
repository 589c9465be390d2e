// A creature's animation tables in the graphics data (category 15, the
// creature type): the sequences (type 8, sub 251), the frames (type 7, sub
// 252, a second byte of 15 marking a frame with an image) and the frame
// images (type 7, sub 253, an image sub per view), and the FM Towns
// edition's static creature frames. Each query has a form over the table
// bytes themselves and one that reads them from a loader.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/view/tk2_v1_creature_material.h"

struct Tk2AiDefinition;
struct Tk2CaiiSlot;
struct Tk2GdatLoader;

// The frame whose image is shown from `start_frame` (0xFFFF counts as 0) of
// the first sequence keyed `key` or 0xFFFF; the image sub of view (view mod
// 4). 0 with the selection cleared when bit 0 of the AI word is set, a
// table is missing or malformed, or the frames run out.
int tk2_v1_creature_animation_select_from_tables(const uint8_t *sequences, size_t sequences_size,
                                                 const uint8_t *frames, size_t frames_size,
                                                 const uint8_t *images, size_t images_size,
                                                 int type, uint16_t key, uint16_t start_frame,
                                                 uint16_t ai_word, int view,
                                                 Tk2DynamicFrameSelection *out);
int tk2_v1_creature_animation_gdat_select_dynamic_v5(const Tk2GdatLoader *loader, int type,
                                                     uint16_t key, uint16_t start_frame,
                                                     uint16_t ai_word, int view,
                                                     Tk2DynamicFrameSelection *out);

// The image sub of view `view` (0-3) of frame image record `frame` (0xFFFF
// counts as 0); 1 when it is not 255 (the byte is reported either way).
int tk2_v1_creature_animation_image_field_from_table(const uint8_t *images, size_t size,
                                                     uint16_t frame, int view, uint8_t *out_sub);
int tk2_v1_creature_animation_gdat_image_field(const Tk2GdatLoader *loader, int type,
                                               uint16_t frame, int view, uint8_t *out_sub);

// The FM Towns static frame word of selector `selector` (at most 41) over
// the frame table (its last 88 bytes are 44 words, the first 84): the run
// length OR 0x9000 for variant 0, else OR 0x8000 + (variant mod 64) x 64.
// The word is -1 unless the answer is 1.
int tk2_v1_creature_static_frame_from_table(const uint8_t *table, size_t size, int selector,
                                            int variant, int32_t *out_frame);
// The selector is the word value (15, type, sub 0), else (15, type, sub 5);
// only a version-4 graphics file has these frames.
int tk2_v1_creature_animation_gdat_static_frame_fmtowns(const Tk2GdatLoader *loader, int type,
                                                        int variant, int32_t *out_frame);

// What the frame lookup found for a creature's animation.
struct Tk2CreatureAnimationReceipt {
    int32_t found;
    int32_t table_problem;  // the frame table is missing or not whole records
    // The frame index lies past the table; on a refused animation word,
    // the word reader's own result.
    int32_t out_of_range;
    uint8_t type, zero;
    uint16_t frame_base, word_before, word_after, frame_offset, zero_word;
    uint32_t frame_bytes;  // the frame's four bytes, the first lowest
    uint8_t top_bit;       // bit 7 of the frame's first byte
};
// The frame `frame_base` + the animation word's current frame at `time`
// (the word reader may rewrite `animation_word`) in the type's frame
// table (15, type, type 7, sub 252, four bytes a frame); 1 when it lies
// inside the table.
int tk2_v1_creature_animation_gdat_query_0958(const Tk2GdatLoader *loader, int type,
                                              uint16_t frame_base, uint16_t *animation_word,
                                              uint32_t time, Tk2CreatureAnimationReceipt *out);

struct Tk2CreatureAnimationRecordReceipt {
    Tk2CreatureAnimationReceipt lookup;
    int32_t looked_up, static_creature, missing_input, missing_slot;
    uint8_t slot;  // 255 for a static creature
    uint16_t frame_base, animation_word;
};
// The frame lookup for a creature record (at least 12 bytes: type at byte
// 4, AI slot at byte 5, frame base and animation word at bytes 8 and 10,
// low byte first). A static creature (bit 0 of its AI row's flags word)
// keeps them in the record, the others in their AI slot (`anim_sequence`,
// `anim_frame`), which must be below 255 and `slot_count`; a rewritten
// word goes back where it came from. The answer is the lookup's found
// flag; a missing record or row or a short record sets only
// `missing_input`, an unusable slot only `missing_slot`.
int tk2_v1_creature_animation_gdat_query_0958_record(const Tk2GdatLoader *loader, uint8_t *record,
                                                     size_t record_size, const Tk2AiDefinition *row,
                                                     Tk2CaiiSlot *slots, int slot_count,
                                                     uint32_t time,
                                                     Tk2CreatureAnimationRecordReceipt *out);
