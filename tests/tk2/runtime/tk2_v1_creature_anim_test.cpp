/*
 * Checks how a creature's animation is chosen, stepped and timed, down to the tick of its next
 * think. A command is looked up in a type's sequence table, which gives a first frame; the walk
 * then steps through four-byte frame entries, drawing random nibbles at branches, and the delay
 * call turns the current entry into a tick. Hand-made tables and a one-creature dungeon pin down
 * single rules, and the last test runs the same chain over a synthetic edition. Seed, frame word
 * and cursor are passed along from call to call.
 */
#include "tk2/runtime/tk2_v1_creature_anim.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/rules/tk2_v1_random.h"

using gktest::Tk2GraphicsWriter;

namespace {

// A seed whose next draw's low nibble is (or is not) above `p`.
uint32_t seed_with_nibble(bool above, int p) {
    // The draw is tried on a copy, so the seed returned is still the one before that draw. With
    // above set, p must be below 15: a nibble never exceeds 15 and the search would not end.
    for (uint32_t s = 1;; ++s) {
        uint32_t t = s;
        if (((int)(tk2_v1_rand(&t) & 15) > p) == above) return s;
    }
}

// Frames: 0 branches with p = 3 and continues, 1 always taken with a delay,
// 2 the last; 3-5 a static sequence of three frames.
const std::vector<uint8_t> kFrames = {
    1, 0x23, 1, 0x10,  //
    2, 0x1F, 1, 0x40,  //
    3, 0x05, 0, 0x00,  //
    4, 0x10, 1, 0x00,  //
    5, 0x12, 1, 0x00,  //
    6, 0x0F, 0, 0x00,
};

std::vector<uint8_t> le_words(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> out;
    for (uint16_t w : words) {
        out.push_back((uint8_t)w);
        out.push_back((uint8_t)(w >> 8));
    }
    return out;
}

// The tables of types 3, 4 and 5 differ so that each kind of lookup has a type to show it. The
// entry at 8, 251 holds pairs of a command and its first frame, with 0xFFFF matching any command;
// the entry at 7, 252 holds the frames.
struct Graphics {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    Graphics() {
        Tk2GraphicsWriter g(5, false);
        // Type 3: command 5 plays from frame 0, any other from frame 3.
        g.add({15, 3, 8, 251}, le_words({5, 0, 0xFFFF, 3}));
        g.add({15, 3, 7, 252}, kFrames);
        // Type 4: the first key answers every command.
        g.add({15, 4, 8, 251}, le_words({0xFFFF, 1, 5, 0}));
        g.add({15, 4, 7, 252}, kFrames);
        // Type 5: command 2 only, and a frame table that ends early.
        g.add({15, 5, 8, 251}, le_words({2, 1}));
        g.add({15, 5, 7, 252}, {1, 0x1F, 1, 0});
        bytes = g.bytes();
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    }
    ~Graphics() { tk2_v1_asset_loader_free(&l); }
};

// Bytes 0 and 1 hold the flags, low byte first, and flag bit 0 marks a static creature; byte 9
// holds the variation.
Tk2AiDefinition row_with(uint16_t flags, uint8_t variation = 0) {
    Tk2AiDefinition r{};
    r.bytes[0] = (uint8_t)flags;
    r.bytes[1] = (uint8_t)(flags >> 8);
    r.bytes[9] = variation;
    return r;
}

}  // namespace

TEST(Tk2CreatureAnim, WalkingTheFrames) {
    // Frame 0 has p = 3 in the low nibble of 0x23, so a draw of 4 or more passes it and 3 or less
    // takes it. Passing it leads to frame 1, whose 0x1F gives p = 15; no nibble exceeds that, and
    // only the one draw of frame 0 is counted.
    const uint32_t skip = seed_with_nibble(true, 3), stay = seed_with_nibble(false, 3);
    struct Case {
        const char *name;
        uint32_t sequence;
        uint16_t from;
        uint32_t seed;
        int answer;
        uint16_t frame;
        int draws;
    } cases[] = {
        {"a branch skipped on a nibble above p", 0, 0xFFFF, skip, 1, 1, 1},
        {"a branch taken", 0, 0xFFFF, stay, 1, 0, 1},
        {"the continuation step", 0, 1, 7, 0, 2, 0},
        {"a frame of byte 1 at most 15 stays", 0, 2, 7, 0, 2, 0},
        {"beyond the table", 10, 0xFFFF, 7, -1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t seed = c.seed;
        uint16_t frame = 0;
        const uint8_t *cursor = nullptr;
        int32_t draws = 0;
        Tk2AnimResult r{};
        EXPECT_EQ(tk2_v1_anim_4fcc_walk(kFrames.data(), kFrames.size(), c.sequence, &seed, c.from,
                                        &frame, &cursor, &r, &draws),
                  c.answer);
        EXPECT_EQ(draws, c.draws);
        if (c.answer >= 0) {
            EXPECT_EQ(frame, c.frame);
            // An entry is four bytes and the frame word counts from the start of the sequence:
            // sequence 0 with frame 2 puts the cursor at byte 8.
            EXPECT_EQ(cursor, kFrames.data() + 4 * (c.sequence + c.frame));
        } else {
            EXPECT_EQ(r.out_of_range, 1);
        }
    }
    // The count includes the frame that ends the sequence, the first with byte 1 at most 15. From
    // 3 it passes 0x10 and 0x12 and ends on 0x0F, which makes 3; frame 2 ends at once with 0x05,
    // and 6 is just past the table.
    EXPECT_EQ(tk2_v1_creature_count_animation_frames(kFrames.data(), kFrames.size(), 3), 3);
    EXPECT_EQ(tk2_v1_creature_count_animation_frames(kFrames.data(), kFrames.size(), 2), 1);
    EXPECT_EQ(tk2_v1_creature_count_animation_frames(kFrames.data(), kFrames.size(), 6), 0);
}

// Frames 3-5 all stop with answer 0 wherever the draws lead.
constexpr uint16_t kAnyFrame = 0xFFFE;

TEST(Tk2CreatureAnim, FindingACommandsSequence) {
    Graphics g;
    const Tk2AiDefinition moving = row_with(0), still = row_with(1);
    // A static creature gets a packed word and not a frame: the low bits hold the count, 3, and
    // the top bit is set. With tag 0x45 that is 3 + 0x140 + 0x8000 = 0x8143.
    struct Case {
        const char *name;
        int type, command;
        const Tk2AiDefinition *row;
        uint16_t tag;
        int answer;
        uint16_t sequence, frame;
    } cases[] = {
        {"the command's own entry", 3, 5, &moving, 0, 1, 0, 0},
        {"the any-command entry", 3, 9, &moving, 0, 0, 3, kAnyFrame},
        {"a first any-command key wins", 4, 5, &moving, 0, 1, 1, 0},
        {"a static creature counts its frames", 3, 9, &still, 0, 1, 3, 0x9003},
        {"with a start tag", 3, 9, &still, 0x45, 1, 3, 3 | 5 << 6 | 0x8000},
        {"no entry for the command", 5, 3, &moving, 0, -1, 0, 0},
        {"no AI row", 3, 5, nullptr, 0, -1, 0, 0},
        {"a type without tables", 9, 5, &moving, 0, 0, 77, 77},
        {"a sequence past the frame table", 5, 2, &still, 0, -1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The branch of frame 0 must be taken here, or command 5 of type 3 would land on frame 1.
        uint32_t seed = seed_with_nibble(false, 3);
        // 77 is a value that none of the lookups produces: for type 9, which has no tables, the
        // answer is 0 and both outputs must still hold it.
        uint16_t sequence = 77, frame = 77;
        const uint8_t *cursor = nullptr;
        Tk2AnimResult r{};
        const int answer = tk2_v1_creature_get_animation_frame_with_ai_spec(
            &g.l, &seed, c.row, c.type, c.command, &sequence, &frame, &cursor, c.tag, &r);
        EXPECT_EQ(answer, c.answer);
        if (answer >= 0) {
            EXPECT_EQ(sequence, c.sequence);
            if (c.frame != kAnyFrame) {
                EXPECT_EQ(frame, c.frame);
            }
        }
    }
}

namespace {

// A creature of type 3 with a slot on map 0 of a small dungeon.
struct Creature {
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    Tk2CaiiSlots s{};
    std::unique_ptr<Tk2TimerQueue> q = std::make_unique<Tk2TimerQueue>();
    uint16_t link = 0;
    Creature() {
        gktest::Tk2DungeonWriter w;
        gktest::Tk2MapSpec spec;
        spec.width = 4;
        spec.height = 4;
        w.add_map(spec);
        w.set_square(0, 1, 1, 1);
        w.set_party(1, 1, 0);
        // The bytes given start at byte 2 of the record, so type 3 lands in byte 4 and 255,
        // meaning no slot yet, in byte 5.
        link = w.place(w.add_record_bytes(4, {0xFE, 0xFF, 3, 255, 50, 0, 0, 0}), 0, 1, 1);
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        tk2_v1_source_timer_queue_init(q.get());
        tk2_v1_caii_array_init(&s, 2);
        // Dungeon, slots and queue must be ready by now, as the allocation takes all three. The
        // creature is the first to ask, so the tests find it in slot 0.
        tk2_v1_caii_alloc_to_creature(loaded->get(), &s, q.get(), 0, 0, link, 1, 1);
    }
    ~Creature() { tk2_v1_caii_array_free(&s); }
    void set_flags(uint16_t flags) {
        uint8_t *r =
            tk2_v1_dungeon_get_thing_record(loaded->get(), link, nullptr, nullptr, nullptr);
        r[10] = (uint8_t)flags;
        r[11] = (uint8_t)(flags >> 8);
    }
};

}  // namespace

TEST(Tk2CreatureAnim, DelayBeforeTheNextThink) {
    const Tk2AiDefinition moving = row_with(0), urgent = row_with(0x1000);
    // The high nibble of the frame's byte 3 is the base delay, and the rule scales it. For 0x40
    // that is 4: roused gives 4 * 3 / 4 = 3, asleep 8 on the same map and 16 elsewhere. For 0x10,
    // 1 * 3 / 4 would round down to 0, and the answer is raised to 1; under the bit 6 rule a delay
    // of 0 stands.
    struct Case {
        const char *name;
        uint8_t byte3;
        uint16_t flags;
        int map_b, sleeping, postpone, command, creature_class;
        const Tk2AiDefinition *row;
        uint32_t delay;
        int rule;
    } cases[] = {
        {"wandering thinks at the base delay", 0x40, 0, 0, 0, 0, 0, 1, &moving, 4, 4},
        {"roused: three quarters", 0x40, 8, 0, 0, 0, 0, 1, &moving, 3, 6},
        {"roused, a short frame: 1", 0x10, 8, 0, 0, 0, 0, 1, &moving, 1, 6},
        {"roused and hasty, 2", 0x20, 0x4008, 0, 0, 0, 0, 1, &moving, 2, 5},
        {"flag bit 6 with a delay", 0x10, 0x40, 0, 0, 0, 0, 1, &moving, 1, 7},
        {"flag bit 6 without", 0x00, 0x40, 0, 0, 0, 0, 1, &moving, 0, 7},
        {"asleep, same map", 0x40, 0, 0, 1, 0, 0, 1, &moving, 8, 3},
        {"asleep, elsewhere", 0x40, 0, 2, 1, 0, 0, 1, &moving, 16, 3},
        {"being removed while postponed", 0x40, 0, 0, 0, 1, 19, 1, &moving, 12, 1},
        {"removal of a type that thinks anyway", 0x40, 0, 0, 0, 1, 19, 1, &urgent, 4, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Creature k;
        k.set_flags(c.flags);
        tk2_v1_caii_slot(&k.s, 0)->command = (uint8_t)c.command;
        const uint8_t frame[4] = {0, 0, 0, c.byte3};
        const uint8_t *cursor = frame;
        uint16_t sequence = 0, fw = 0;
        uint32_t seed = 5;
        Tk2ThinkTiming t{0, c.map_b, c.sleeping, c.postpone, c.creature_class, 1000};
        Tk2AnimResult r{};
        EXPECT_EQ(tk2_v1_creature_something_1c9a_0a48_with_ai_spec(k.loaded->get(), &k.s, nullptr,
                                                                   c.row, &seed, k.link, &sequence,
                                                                   &fw, &cursor, &t, &r),
                  1000 + c.delay);
        EXPECT_EQ(r.rule, c.rule);
        // The low nibble of byte 3 is 0 in these frames, so no new offsets are drawn and the seed
        // has no part in the delay.
        EXPECT_EQ(r.draws, 0);
        EXPECT_EQ(cursor, frame);
    }
    // Away from the party's map, a wandering creature of a slow class waits
    // four times as long and a random tick more.
    Creature k;
    k.set_flags(0x8000);
    const uint8_t frame[4] = {0, 0, 0, 0x40};
    const uint8_t *cursor = frame;
    uint16_t sequence = 0, fw = 0;
    uint32_t seed = 5;
    Tk2ThinkTiming t{0, 1, 0, 0, 0, 1000};
    Tk2AnimResult r{};
    const uint32_t next = tk2_v1_creature_something_1c9a_0a48_with_ai_spec(
        k.loaded->get(), &k.s, nullptr, &moving, &seed, k.link, &sequence, &fw, &cursor, &t, &r);
    // Base delay 4 times 4 is 16, plus a drawn 0 or 1, on top of tick 1000.
    EXPECT_TRUE(next == 1016 || next == 1017);
    EXPECT_EQ(r.rule, 2);
    t.creature_class = 47;
    EXPECT_EQ(tk2_v1_creature_something_1c9a_0a48_with_ai_spec(k.loaded->get(), &k.s, nullptr,
                                                               &moving, &seed, k.link, &sequence,
                                                               &fw, &cursor, &t, &r),
              0u);
    EXPECT_EQ(r.class_out_of_range, 1);
    EXPECT_EQ(tk2_v1_creature_something_1c9a_0a48_with_ai_spec(k.loaded->get(), &k.s, nullptr,
                                                               &moving, nullptr, k.link, &sequence,
                                                               &fw, &cursor, &t, &r),
              0u);
}

// With an empty cursor the slot's command picks the sequence; a re-draw of
// the variation stays within the row's ranges.
TEST(Tk2CreatureAnim, FirstFrameAndVariation) {
    Graphics g;
    Creature k;
    const Tk2AiDefinition varied = row_with(0, 0x0F);
    tk2_v1_caii_slot(&k.s, 0)->command = 5;
    for (uint32_t start = 1; start < 40; ++start) {
        SCOPED_TRACE(start);
        uint32_t seed = start;
        const uint8_t *cursor = nullptr;
        uint16_t sequence = 9, fw = 9;
        Tk2ThinkTiming t{0, 0, 0, 0, 1, 100};
        const uint32_t next = tk2_v1_creature_something_1c9a_0a48_with_ai_spec(
            k.loaded->get(), &k.s, &g.l, &varied, &seed, k.link, &sequence, &fw, &cursor, &t,
            nullptr);
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(sequence, 0);
        EXPECT_TRUE(fw == 0 || fw == 1);
        // Frame 0 has 0x10 in byte 3 and frame 1 has 0x40, so the delays are 1 and 4. Which of the
        // two comes up depends on the start seed; command 5 of type 3 reaches no other frame, as
        // frame 1 is taken whatever is drawn.
        EXPECT_EQ(next, 100u + (fw == 0 ? 1 : 4));
        const Tk2CaiiSlot *slot = tk2_v1_caii_slot(&k.s, 0);
        EXPECT_EQ(slot->anim_frame, fw);
    }
    // A frame that asks for new offsets: each within -2..2 of the 3-bit fields.
    const uint8_t frame[4] = {0, 0, 0, 0x13};
    for (uint32_t start = 1; start < 40; ++start) {
        uint32_t seed = start;
        const uint8_t *cursor = frame;
        uint16_t sequence = 0, fw = 0;
        Tk2ThinkTiming t{0, 0, 0, 0, 1, 100};
        tk2_v1_creature_something_1c9a_0a48_with_ai_spec(k.loaded->get(), &k.s, &g.l, &varied,
                                                         &seed, k.link, &sequence, &fw, &cursor, &t,
                                                         nullptr);
        const uint8_t state = tk2_v1_caii_slot(&k.s, 0)->anim_state;
        for (int field : {state & 7, (state >> 3) & 7}) {
            // The fields are 3-bit two's complement, so 6 and 7 stand for -2 and -1, while 5 would
            // be -3 and fail.
            const int v = field >= 4 ? field - 8 : field;
            EXPECT_LE(v < 0 ? -v : v, 2);
        }
    }
}

TEST(Tk2CreatureAnim, OneFrameAdvance) {
    Graphics g;
    // Unlike the walk, this step takes no seed, so from frame 0 it goes on to 1 without a draw.
    // Answer 1 means that the new frame is not the last, 0 that the last was just reached, and 2
    // that it was already there and stays; -1 is a sequence past the six frames.
    struct Case {
        uint16_t sequence, from;
        int answer;
        uint16_t to;
    } cases[] = {{0, 0xFFFF, 1, 0}, {0, 0, 1, 1}, {0, 1, 0, 2}, {0, 2, 2, 2},
                 {3, 0, 1, 1},      {3, 1, 0, 2}, {3, 2, 2, 2}, {9, 0, -1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        uint16_t f = c.from;
        const uint8_t *cursor = nullptr;
        Tk2AnimFrameResolveReceipt r;
        tk2_v1_anim_frame_resolve_receipt_init(&r);
        EXPECT_EQ(tk2_v1_creature_animation_frame_resolve(&g.l, 3, c.sequence, &f, &cursor, &r),
                  c.answer);
        if (c.answer >= 0) {
            EXPECT_EQ(f, c.to);
            EXPECT_EQ(r.entry, c.sequence + c.to);
        }
    }
}

// Every creature of the synthetic edition's first map with creatures: its first frame
// and next think for every command, and the walk for each frame word,
// stay inside its frame table (the address sanitizer watches the reads).
TEST(Tk2CreatureAnim, SyntheticEditionCreaturesForEveryCommand) {
    const auto &f = gktest::tk2_edition_files();
    std::vector<uint8_t> gbytes = f.dos_graphics;
    Tk2GdatLoader l{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&l, gbytes.data(), gbytes.size()), 0);
    // The think call further down is given no AI row and has to find it by type, so the shared
    // table must be filled first.
    ASSERT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&l), 256);
    gktest::Tk2Loaded d(f.dos_dungeon);
    ASSERT_TRUE(d.ok);
    Tk2CaiiSlots s;
    ASSERT_NE(tk2_v1_caii_array_init(&s, 128), nullptr);
    auto q = std::make_unique<Tk2TimerQueue>();
    tk2_v1_source_timer_queue_init(q.get());
    int creatures = 0;
    // Only the outer loop stops on the count, so the map where the first creature turns up is
    // still searched to its end.
    for (int m = 0; m < d->map_count && creatures == 0; ++m)
        for (int x = 0; x < d->width[m] && x < 32; ++x)
            for (int y = 0; y < d->height[m] && y < 32; ++y) {
                const int link = tk2_v1_get_creature_at(d.get(), m, x, y);
                if (link < 0) continue;
                uint8_t *rec = tk2_v1_dungeon_get_thing_record(d.get(), (uint16_t)link, nullptr,
                                                               nullptr, nullptr);
                // 255 clears whatever slot number the dungeon data holds, so that the allocation
                // gives the creature a slot; rec[5] is then that slot's number, used in the
                // command loop.
                rec[5] = 255;
                ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d.get(), &s, q.get(), m, 10, (uint16_t)link,
                                                        x, y),
                          1);
                ++creatures;
                for (int command = 0; command < TK2_CREATURE_COMMANDS; ++command) {
                    tk2_v1_caii_slot(&s, rec[5])->command = (uint8_t)command;
                    uint32_t seed = (uint32_t)command;
                    uint16_t sequence = 0, frame = 0xFFFF;
                    const uint8_t *cursor = nullptr;
                    Tk2ThinkTiming t{m, m, 0, 0, 0, 10};
                    const uint32_t next = tk2_v1_creature_something_1c9a_0a48(
                        d.get(), &s, &l, &seed, (uint16_t)link, &sequence, &frame, &cursor, &t,
                        nullptr);
                    EXPECT_GE(next, 10u);
                    for (int step = 0; step < 8; ++step)
                        if (tk2_v1_creature_anim_4fcc(&l, &seed, rec[4], sequence, &frame, &cursor,
                                                      nullptr) < 0)
                            break;
                }
            }
    EXPECT_GT(creatures, 0);
    EXPECT_EQ(q->count, (uint64_t)creatures);
    tk2_v1_caii_array_free(&s);
    tk2_v1_asset_loader_free(&l);
    tk2_v1_creature_reset_ai_table();
}
