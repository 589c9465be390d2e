// How a title C creature's animation is paced: which frame sequence a
// command plays (the type's command table, graphics-data category 15 item 8
// sub 251), how the animation walks from frame to frame with random
// branches (frame table, item 7 sub 252, 4-byte entries), and the delay
// before the creature thinks again.
//
// Frame entry: byte 1 bits 4-7 the continuation step (16 or more: the
// sequence goes on), bits 0-3 the branch probability (15 always); byte 2
// bits 0-5 the step to the next frame (0 last), bit 6 go on, bit 7 command
// frame; byte 3 bit 0 new position offsets, bit 1 new random flag, bits 2-3
// a random extra delay range, bits 4-7 the base delay. Entry index =
// (sequence + frame) mod 0x20000; frame word 0xFFFF is before the first.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/rules/tk2_v1_caii.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"

struct Tk2AnimResult {
    int32_t valid;
    int32_t no_command_table, no_entry, no_frame_table, table_short, out_of_range, no_ai_row,
        no_slot, no_seed, class_out_of_range, zero_frame;
    int32_t draws;
    int32_t rule;  // next-think rule 1-7, 0 none
    uint32_t delay;
    // A creature's own sound asked for on its first think, and the sound's
    // entry byte. This game's next-think rules never ask for one; the
    // callers that would queue it read these.
    int32_t sound_requested;
    uint8_t sound;
};

// The frame table of a type (null when it has none or fewer than 4 bytes).
const uint8_t *tk2_v1_creature_frame_table(const Tk2GdatLoader *loader, int type, size_t *size);

// From frame `frame_word` of `sequence`: 1 when the chosen frame has a delay,
// 0 when not, -1 when an entry lies beyond the table. `cursor` points at the
// chosen entry; `draws` (optional) counts the draws.
int tk2_v1_anim_4fcc_walk(const uint8_t *table, size_t size, uint32_t sequence, uint32_t *seed,
                          uint16_t frame_word, uint16_t *out_frame, const uint8_t **cursor,
                          Tk2AnimResult *result, int32_t *draws);
int tk2_v1_creature_anim_4fcc(const Tk2GdatLoader *loader, uint32_t *seed, int type,
                              uint16_t sequence, uint16_t *frame_word, const uint8_t **cursor,
                              Tk2AnimResult *result);
// The command's sequence: 1 when its first frame has a delay, 0 when not,
// also 0 (success, nothing changed) for a type without a command table; -1
// with a failure flag. A static creature's frame word counts its frames:
// h | 0x9000 with start tag 0, else h | (tag & 0x3F) << 6 | 0x8000.
int tk2_v1_creature_get_animation_frame_with_ai_spec(const Tk2GdatLoader *loader, uint32_t *seed,
                                                     const Tk2AiDefinition *row, int type,
                                                     int command, uint16_t *out_sequence,
                                                     uint16_t *out_frame, const uint8_t **cursor,
                                                     uint16_t start_tag, Tk2AnimResult *result);
// The same with the process-wide AI table's row of the type.
int tk2_v1_creature_get_animation_frame(const Tk2GdatLoader *loader, uint32_t *seed, int type,
                                        int command, uint16_t *out_sequence, uint16_t *out_frame,
                                        const uint8_t **cursor, uint16_t start_tag,
                                        Tk2AnimResult *result);

// What a creature's next-think rule needs besides its slot.
struct Tk2ThinkTiming {
    int32_t map_a, map_b;  // the creature's map and the party's
    int32_t sleeping, postpone;
    int32_t creature_class;  // 0-46
    uint32_t tick;
};
// The tick of the creature's next think (0 on failure): the frame under the
// cursor (the command's first frame when the cursor is empty) may re-draw
// the slot's variation, then the delay rules apply. `sequence` and `frame`
// are the slot's animation words, updated in place.
uint32_t tk2_v1_creature_something_1c9a_0a48_with_ai_spec(
    Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, const Tk2GdatLoader *loader,
    const Tk2AiDefinition *row, uint32_t *seed, uint16_t link, uint16_t *sequence, uint16_t *frame,
    const uint8_t **cursor, const Tk2ThinkTiming *timing, Tk2AnimResult *result);
uint32_t tk2_v1_creature_something_1c9a_0a48(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots,
                                             const Tk2GdatLoader *loader, uint32_t *seed,
                                             uint16_t link, uint16_t *sequence, uint16_t *frame,
                                             const uint8_t **cursor, const Tk2ThinkTiming *timing,
                                             Tk2AnimResult *result);

struct Tk2AnimFrameResolveReceipt {
    int32_t valid, answer;
    uint16_t sequence, frame_before, frame_after;
    int32_t entry;
    uint8_t bytes[4];
};
void tk2_v1_anim_frame_resolve_receipt_init(Tk2AnimFrameResolveReceipt *receipt);
// One frame advance: 2 when the sequence ended, 1 when the new frame has a
// continuation, 0 when not, -1 beyond the table.
int tk2_v1_creature_animation_frame_resolve(const Tk2GdatLoader *loader, int type,
                                            uint16_t sequence, uint16_t *frame_word,
                                            const uint8_t **cursor,
                                            Tk2AnimFrameResolveReceipt *receipt);
// 1 + the consecutive entries from `start` whose byte 1 is 16 or more,
// bounded by the table; 0 when start lies outside it.
int tk2_v1_creature_count_animation_frames(const uint8_t *table, size_t size, uint32_t start);
