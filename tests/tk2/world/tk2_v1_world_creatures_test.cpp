// The creature steps of a prepared new-game world on the synthetic edition:
// the prepared test, the static creatures' still frames, the moving
// creatures' wake-up table, their slots and think timers, and failures that
// leave the world as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_prepared_world.h"
#include "tk2/world/tk2_v1_new_game_world.h"

using gktest::Tk2PreparedWorld;

namespace {

// Everything a creature step may change, copied byte for byte.
struct State {
    // The three arrays are copied over their full capacity, unused entries included, so a step
    // that fails must also restore entries it touched and gave up again.
    std::vector<uint8_t> image, slots, timers, heap;
    Tk2HeapTimerQueue queue{};
    int32_t in_use = 0;
    uint32_t seed = 0;
    std::vector<uint8_t> sound;
    // The sound owner is copied as a plain record: its pointers are compared, not what they point
    // to. Done flags, step results and the local table are not captured, so the tests check those
    // separately.
    explicit State(const Tk2NewGameWorld *w)
        : image(w->dungeon.image, w->dungeon.image + w->dungeon.size),
          slots((const uint8_t *)w->caii_slots.slots,
                (const uint8_t *)(w->caii_slots.slots + w->caii_slots.capacity)),
          timers((const uint8_t *)w->timers, (const uint8_t *)(w->timers + w->timer_capacity)),
          heap((const uint8_t *)w->heap, (const uint8_t *)(w->heap + w->timer_capacity)),
          queue(w->queue),
          in_use(w->caii_slots.in_use),
          seed(w->drop_seed),
          sound((const uint8_t *)&w->sound, (const uint8_t *)(&w->sound + 1)) {}
    bool operator==(const State &o) const {
        return image == o.image && slots == o.slots && timers == o.timers && heap == o.heap &&
               std::memcmp(&queue, &o.queue, sizeof queue) == 0 && in_use == o.in_use &&
               seed == o.seed && sound == o.sound;
    }
};

// Gives the index of the first moving creature, or -1 if there is none. Callers index the
// candidates with it directly, so their world must have at least one.
int first_dynamic(const Tk2PreparedWorld &p) {
    for (int i = 0; i < p->candidate_count; ++i)
        if (!p->candidates[i].is_static) return i;
    return -1;
}

// The heap holds indexes into entries, and the parent of place i is (i - 1) / 2, so places 3 and 4
// both hang under 1. A parent may be due at the same tick as its child but not later. A queue of
// none or one passes.
bool heap_in_order(const Tk2HeapTimerQueue &q) {
    for (int i = 1; i < q.count; ++i)
        if (tk2_timer_tick(q.entries[q.heap[(i - 1) / 2]]) > tk2_timer_tick(q.entries[q.heap[i]]))
            return false;
    return true;
}

}  // namespace

TEST(Tk2WorldCreatures, PreparedTest) {
    // Each case breaks one condition on a fresh world that has just passed the test, so the
    // refusal can come only from that condition.
    struct Case {
        const char *what;
        void (*spoil)(Tk2NewGameWorld *);
    } cases[] = {
        {"not ready", [](Tk2NewGameWorld *w) { w->ready = 0; }},
        {"an error", [](Tk2NewGameWorld *w) { w->error = 1; }},
        {"no identity", [](Tk2NewGameWorld *w) { w->identity = 0; }},
        {"selections not made", [](Tk2NewGameWorld *w) { w->selection_count = 0; }},
        {"sound owner without samples", [](Tk2NewGameWorld *w) { w->sound.sample_count = 0; }},
        {"one map not validated", [](Tk2NewGameWorld *w) { --w->validated_maps; }},
        {"no validation check", [](Tk2NewGameWorld *w) { w->validation_check = 0; }},
        {"another magic", [](Tk2NewGameWorld *w) { w->magic = 0x474C574Eu; }},
    };
    for (const Case &c : cases) {
        Tk2PreparedWorld p;
        ASSERT_TRUE(p.ok);
        ASSERT_EQ(tk2_v1_game_load_world_owner_is_prepared(p.get()), 1);
        const uint32_t magic = p->magic;
        c.spoil(p.get());
        EXPECT_EQ(tk2_v1_game_load_world_owner_is_prepared(p.get()), 0) << c.what;
        // Taken after the spoiling, so the comparison shows only what the refused step did.
        const State before(p.get());
        EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_static_caii(p.get()), 0) << c.what;
        EXPECT_TRUE(State(p.get()) == before) << c.what;
        // Freeing a world without its magic only clears the record, as FreeingRecords shows, so
        // the magic is put back before p goes out of scope and its buffers need releasing.
        p->magic = magic;
    }
    EXPECT_EQ(tk2_v1_game_load_world_owner_is_prepared(nullptr), 0);
}

// The whole preparation on the synthetic world: every creature is counted,
// every moving one gets a slot and a think timer due one tick after the
// queue's tick on its own map, and no step runs twice.
TEST(Tk2WorldCreatures, SyntheticWorldStepsInOrder) {
    Tk2PreparedWorld p;
    ASSERT_TRUE(p.ok);
    const int statics = p->static_count, dynamics = p->dynamic_count;
    // With no creatures of one kind, the checks below would pass without testing anything or the
    // steps would refuse, so both kinds must be present.
    ASSERT_GT(statics, 0);
    ASSERT_GT(dynamics, 0);
    // Out of order: the dynamic step needs the static one and the table.
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_dynamic_caii(p.get(), nullptr), 0);
    ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_static_caii(p.get()), 1);
    EXPECT_EQ(p->static_entries, statics);
    // The record count covers the whole creature category, its extra records included, and not
    // just the static candidates counted in static_entries.
    EXPECT_EQ(p->static_records, p->dungeon.record_count[4] + p->dungeon.ext_count[4]);
    EXPECT_NE(p->static_check, 0u);
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_static_caii(p.get()), 0);

    ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_caii_local_context(p.get()), 1);
    EXPECT_EQ(p->local_count, dynamics);
    // The table has entries for moving creatures only, in candidate order, so n advances
    // separately from the loop. For candidates static, moving, moving, the entries are 0 and 1.
    int n = 0;
    for (const Tk2CaiiMapCandidate &c : p.candidates()) {
        if (c.is_static) continue;
        const Tk2CaiiLocalContext &e = p->local[n++];
        EXPECT_EQ(e.link, c.link);
        // The think type depends on the word at byte 8 of the creature's record: 0xFFFF gives 33,
        // any other value 34.
        EXPECT_EQ(e.think_type, gk_le16(p.record(c.link) + 8) == 0xFFFF ? 33 : 34);
        EXPECT_EQ(e.eight, 8);
        EXPECT_EQ(e.one, 1);
    }
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_caii_local_context(p.get()), 0);

    Tk2DynamicCaiiResult r{};
    ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_dynamic_caii(p.get(), &r), 1);
    EXPECT_EQ(r.ran, 1);
    EXPECT_EQ(r.failed, 0);
    // The link names the creature at which the step failed; -1 means there was none.
    EXPECT_EQ(r.link, -1);
    EXPECT_EQ(r.counted, dynamics);
    EXPECT_EQ(r.assigned, dynamics);
    EXPECT_EQ(r.scheduled, dynamics);
    EXPECT_NE(r.check, 0u);
    EXPECT_EQ(p->caii_slots.in_use, dynamics);
    // One timer for each moving creature is all the queue holds, so the static creatures received
    // none.
    EXPECT_EQ(p->queue.count, dynamics);
    EXPECT_TRUE(heap_in_order(p->queue));
    for (const Tk2CaiiMapCandidate &c : p.candidates()) {
        const uint8_t *rec = p.record(c.link);
        if (c.is_static) {
            // Byte 5 of a creature record is its slot number, and 255 means that it holds no slot.
            EXPECT_EQ(rec[5], 255);
            continue;
        }
        ASSERT_NE(rec[5], 255);
        // Byte 11 is the high byte of the animation word at byte 10. After the step bit 15 of that
        // word is set and bit 14 is clear.
        EXPECT_EQ(rec[11] & 0xC0, 0x80);
        const Tk2CaiiSlot &s = p->caii_slots.slots[rec[5]];
        // The slot keeps only the low ten bits of the link, the record's index without its
        // category.
        EXPECT_EQ(s.record, c.link & 0x3FF);
        // Five bits each for x and y, then the map. A creature at (3, 2) on map 1 has 3 + 64 +
        // 1024 = 1091.
        EXPECT_EQ(s.position, c.x | c.y << 5 | c.map << 10);
        // The ticket indexes the timer array and not the heap, so reordering the heap does not
        // change which timer the slot refers to.
        const Tk2Timer &t = p->timers[s.ticket];
        EXPECT_EQ(tk2_timer_tick(t), p->queue.now + 1);
        EXPECT_EQ(tk2_timer_map(t), c.map);
        EXPECT_EQ(t.actor, c.type);
        EXPECT_EQ(tk2_timer_x(t), c.x);
        EXPECT_EQ(tk2_timer_y(t), c.y);
        // The starting command follows the think type chosen in the table: 17 for type 33, 0 for
        // type 34.
        EXPECT_EQ(s.command, t.type == 33 ? 17 : 0);
    }
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_dynamic_caii(p.get(), nullptr), 0);
}

// A still frame replaces the low bits of the animation word; a word of the
// form 0x8001 keeps its marker.
TEST(Tk2WorldCreatures, StaticFrames) {
    // The frame replaces bits 0-4: 0x0063 keeps 0x60 and takes 7, giving 0x0067. A word with bit
    // 15 set and 1 in its low five bits is left alone, so 0x8041 stays although bit 6 is set too.
    // 0x8002 has no such marker, so it loses bit 15 and becomes 9.
    struct Case {
        uint16_t old_word;
        int16_t frame;
        uint16_t expected;
    } cases[] = {
        {0x0000, 5, 0x0005}, {0x0063, 7, 0x0067},  // bits 5-6 stay
        {0x8001, 9, 0x8001}, {0x8041, 9, 0x8041}, {0x8002, 9, 0x0009},
    };
    for (const Case &c : cases) {
        Tk2PreparedWorld p;
        ASSERT_TRUE(p.ok);
        p.graphics.version = 4;  // the candidate's frame is taken as it is
        std::vector<Tk2CaiiMapCandidate> list = p.candidates();
        Tk2CaiiMapCandidate *target = nullptr;
        for (Tk2CaiiMapCandidate &k : list)
            if (k.is_static && !target) target = &k;
        ASSERT_NE(target, nullptr);
        // The record and the candidate must carry the same animation word, because the step
        // refuses a candidate that disagrees with its record.
        gk_put_le16(p.record(target->link) + 10, c.old_word);
        target->anim_word = c.old_word;
        target->static_frame = c.frame;
        p.set_candidates(list);
        ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_static_caii(p.get()), 1) << c.old_word;
        EXPECT_EQ(gk_le16(p.record(target->link) + 10), c.expected) << c.old_word;
    }
}

TEST(Tk2WorldCreatures, StaticStepRefusals) {
    // The first two cases change only the candidate, so it no longer matches its record. In the
    // third, 3 << 10 is a link of category 3, while creatures are category 4.
    struct Case {
        const char *what;
        void (*spoil)(Tk2PreparedWorld &, Tk2CaiiMapCandidate &);
    } cases[] = {
        {"the record's animation word differs",
         [](Tk2PreparedWorld &, Tk2CaiiMapCandidate &c) { c.anim_word ^= 0x10; }},
        {"the record's type differs", [](Tk2PreparedWorld &, Tk2CaiiMapCandidate &c) { ++c.type; }},
        {"a link outside the creatures",
         [](Tk2PreparedWorld &, Tk2CaiiMapCandidate &c) { c.link = 3 << 10; }},
        {"no static candidate",
         [](Tk2PreparedWorld &p, Tk2CaiiMapCandidate &) {
             std::vector<Tk2CaiiMapCandidate> only;
             for (const Tk2CaiiMapCandidate &k : p.candidates())
                 if (!k.is_static) only.push_back(k);
             p.set_candidates(only);
         }},
    };
    for (const Case &c : cases) {
        Tk2PreparedWorld p;
        ASSERT_TRUE(p.ok);
        std::vector<Tk2CaiiMapCandidate> list = p.candidates();
        // Every still frame is written; the last static candidate fails, so
        // the earlier ones must be put back.
        for (Tk2CaiiMapCandidate &k : list) k.static_frame = 3;
        // Searching from the end finds the last static candidate, so the step has handled the
        // earlier ones before it meets the spoiled one.
        for (int i = (int)list.size() - 1; i >= 0; --i)
            if (list[i].is_static) {
                list[i].static_frame = 3;
                c.spoil(p, list[i]);
                break;
            }
        // The last case has already replaced the world's candidates with moving ones only. Writing
        // list back would bring the static ones in again, so it is skipped when none are left.
        if (p->static_count > 0) p.set_candidates(list);
        p.graphics.version = 4;
        const State before(p.get());
        EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_static_caii(p.get()), 0) << c.what;
        EXPECT_TRUE(State(p.get()) == before) << c.what;
        // A failed step does not count as done.
        EXPECT_EQ(p->static_done, 0) << c.what;
    }
}

// A moving candidate whose type has a static AI row fails the table (the
// leak checker sees it freed); so does a world without moving creatures.
TEST(Tk2WorldCreatures, LocalContextRefusals) {
    {
        Tk2PreparedWorld p;
        ASSERT_TRUE(p.ok);
        std::vector<Tk2CaiiMapCandidate> list = p.candidates();
        const int i = first_dynamic(p);
        list[(size_t)i].type = 1;  // an odd type: row 0, static
        // Byte 4 of the record is the creature's type. It is changed along with the candidate so
        // that the two still agree and the AI row is what fails.
        p.record(list[(size_t)i].link)[4] = 1;
        p.set_candidates(list);
        EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_caii_local_context(p.get()), 0);
        // No partly filled table stays attached to the world after a refusal.
        EXPECT_EQ(p->local, nullptr);
        EXPECT_EQ(p->local_built, 0);
    }
    {
        Tk2PreparedWorld p;
        std::vector<Tk2CaiiMapCandidate> statics;
        for (const Tk2CaiiMapCandidate &k : p.candidates())
            if (k.is_static) statics.push_back(k);
        p.set_candidates(statics);
        EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_caii_local_context(p.get()), 0);
        EXPECT_EQ(p->local, nullptr);
    }
}

TEST(Tk2WorldCreatures, DynamicStepFailuresRestoreTheWorld) {
    struct Case {
        const char *what;
        void (*spoil)(Tk2PreparedWorld &);
        int counted;  // -1: every dynamic candidate
    } cases[] = {
        // Every slot taken by creatures that are not on the maps.
        {"no free slot",
         [](Tk2PreparedWorld &p) {
             // Record 1000 stands for a creature outside the candidates, so the step cannot take
             // such a slot for one of its own.
             for (int s = 0; s < p->caii_slots.capacity; ++s) p->caii_slots.slots[s].record = 1000;
             p->caii_slots.in_use = p->caii_slots.capacity;
         },
         1},
        // The first moving creature already awake: passed over, so one short.
        {"a creature already holding a slot",
         [](Tk2PreparedWorld &p) {
             // Anything but 255 in byte 5 says the creature is awake, here in slot 0. No single
             // creature fails in this case; the step refuses because its total falls short, which
             // is why no link is checked for it below.
             p.record(p->candidates[first_dynamic(p)].link)[5] = 0;
             p->caii_slots.slots[0].record = 1000;
             p->caii_slots.in_use = 1;
         },
         -2},
        {"a full timer queue",
         [](Tk2PreparedWorld &p) {
             Tk2Timer t{};
             t.type = 5;
             t.due_map = 5000;
             // Timers are added until the queue answers a negative number, so the step's first
             // timer finds no room.
             while (tk2_v1_timer_queue(&p->queue, &t) >= 0) {
             }
         },
         1},
    };
    for (const Case &c : cases) {
        Tk2PreparedWorld p;
        ASSERT_TRUE(p.ok);
        ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_static_caii(p.get()), 1);
        ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_caii_local_context(p.get()), 1);
        c.spoil(p);
        // Taken after both earlier steps and the spoiling, so the failed step must return to this
        // state and not to the freshly prepared one.
        const State before(p.get());
        Tk2DynamicCaiiResult r{};
        EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_dynamic_caii(p.get(), &r), 0) << c.what;
        EXPECT_TRUE(State(p.get()) == before) << c.what;
        EXPECT_EQ(r.failed, 1) << c.what;
        // A positive count includes the creature that failed, so 1 means the very first. A
        // negative one is relative to the total: with five moving creatures, -2 gives 5 - 2 + 1 =
        // 4.
        EXPECT_EQ(r.counted, c.counted < 0 ? p->dynamic_count + c.counted + 1 : c.counted)
            << c.what;
        // The caller's result reports the failure, while the world's own copy stays as if the step
        // had not run.
        EXPECT_EQ(p->dynamic.ran, 0) << c.what;
        if (c.counted > 0) {
            const Tk2CaiiMapCandidate &k = p->candidates[first_dynamic(p)];
            // The result's link is signed so that -1 can mean no creature; the candidate's link is
            // converted to match.
            EXPECT_EQ(r.link, (int16_t)k.link) << c.what;
            EXPECT_EQ(r.map, k.map) << c.what;
            EXPECT_EQ(r.x, k.x) << c.what;
        }
    }
}

// A creature's second think timer replaces its first; the queue stays in
// order and holds one timer for it.
TEST(Tk2WorldCreatures, ThinkTimerReplaced) {
    Tk2PreparedWorld p;
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_static_caii(p.get()), 1);
    ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_caii_local_context(p.get()), 1);
    ASSERT_EQ(tk2_v1_game_load_world_owner_materialize_dynamic_caii(p.get(), nullptr), 1);
    const Tk2CaiiMapCandidate c = p->candidates[first_dynamic(p)];
    const int queued = p->queue.count;
    // Moving the queue's tick makes the new timer recognisable: it is due at 4001, while the first
    // was due one tick after the old tick.
    p->queue.now = 4000;
    Tk2CaiiThinkScheduleResult r{};
    ASSERT_EQ(
        tk2_v1_game_load_world_owner_schedule_caii_think(p.get(), c.link, c.map, c.x, c.y, &r), 1);
    EXPECT_EQ(r.replaced, 1);
    EXPECT_EQ(r.due, 4001u);
    EXPECT_EQ(r.slot, p.record(c.link)[5]);
    // The slot must follow the new timer, or it would still point to the one taken out of the
    // queue.
    EXPECT_EQ(p->caii_slots.slots[r.slot].ticket, (uint16_t)r.timer);
    EXPECT_EQ(p->queue.count, queued);
    EXPECT_TRUE(heap_in_order(p->queue));

    // Each refusal changes one argument of a call that has just succeeded. The first names a valid
    // square where the creature does not stand; at x = 31 it uses 0, since 32 would be refused for
    // its range instead.
    struct Refusal {
        const char *what;
        uint16_t link;
        int map, x, y;
    } refusals[] = {
        {"another square", c.link, c.map, c.x + 1 < 32 ? c.x + 1 : 0, c.y},
        {"x beyond 31", c.link, c.map, 32, c.y},
        {"map beyond 255", c.link, 256, c.x, c.y},
        {"not a creature link", (uint16_t)(3 << 10), c.map, c.x, c.y},
    };
    for (const Refusal &f : refusals) {
        const State before(p.get());
        Tk2CaiiThinkScheduleResult fr{};
        EXPECT_EQ(
            tk2_v1_game_load_world_owner_schedule_caii_think(p.get(), f.link, f.map, f.x, f.y, &fr),
            0)
            << f.what;
        // A refusal reports -1 for both slot and timer, because 0 is a valid index for either.
        EXPECT_EQ(fr.slot, -1) << f.what;
        EXPECT_EQ(fr.timer, -1) << f.what;
        EXPECT_TRUE(State(p.get()) == before) << f.what;
    }
    // A static creature holds no slot.
    for (const Tk2CaiiMapCandidate &k : p.candidates())
        if (k.is_static) {
            EXPECT_EQ(tk2_v1_game_load_world_owner_schedule_caii_think(p.get(), k.link, k.map, k.x,
                                                                       k.y, nullptr),
                      0);
            break;
        }
}

TEST(Tk2WorldCreatures, FreeingRecords) {
    // Without the magic the record is only cleared: its pointers are not ours.
    Tk2NewGameWorld stray{};
    // This array lies on the stack, so passing its address to the heap's release function would be
    // undefined behaviour. The record must be cleared without releasing the pointer.
    uint8_t not_heap[4];
    stray.candidates = reinterpret_cast<Tk2CaiiMapCandidate *>(not_heap);
    stray.ready = 1;
    tk2_v1_game_load_world_owner_free(&stray);
    EXPECT_EQ(stray.candidates, nullptr);
    EXPECT_EQ(stray.ready, 0);
    tk2_v1_game_load_world_owner_free(nullptr);

    Tk2LightVisibility v{};
    // Both arrays come from malloc because the function under test takes ownership and releases
    // them; afterwards the pointer and count are reset, so the record no longer refers to freed
    // memory.
    v.squares = static_cast<uint8_t *>(std::malloc(8));
    v.levels = static_cast<uint16_t *>(std::malloc(8));
    v.count = 4;
    tk2_v1_game_load_owner_light_visibility_free(&v);
    EXPECT_EQ(v.squares, nullptr);
    EXPECT_EQ(v.count, 0);
    tk2_v1_game_load_owner_light_visibility_free(nullptr);
}
