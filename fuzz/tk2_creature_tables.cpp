// Title C's creature tables on arbitrary graphics data and dungeons: bytes
// 0-1 give the length of the graphics head, which is laid over a
// zero-filled graphics data file of the smallest accepted size; the rest is
// a dungeon image. The AI table is loaded from the graphics, every type's
// row, class, drops, attack rules and, for every command, its first frame,
// its frame lookup, frame walk and next think are asked for; an AI source is built from the
// dungeon. The first bytes also drive the combat and walk-delay rules.
// When byte 1 is odd the same dungeon is built again against the synthetic
// edition's graphics data, whose creature rows and animation tables are
// real, so an arbitrary dungeon reaches the think and frame paths. The
// first eight bytes also steer the command loop's executor and goals.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "tk2/runtime/tk2_v1_ai_source_owner.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/creatures/tk2_v1_ccm.h"
#include "tk2/rules/tk2_v1_combat.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/runtime/tk2_v1_creature_anim.h"
#include "tk2/view/tk2_v1_creature_animation.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/rules/tk2_v1_wmproject.h"

namespace {

void rules(const uint8_t *data) {
    int32_t delay = 0;
    tk2_v1_wmproject_calc_player_walk_delay((int8_t)data[0] * 300, (int8_t)data[1] * 300, data[2],
                                            (int8_t)data[3], 0, &delay);
    if (delay < 1) std::abort();
    int32_t strength = -1;
    const uint32_t packed = (uint32_t)data[4] | (uint32_t)data[5] << 8 | (uint32_t)data[6] << 16 |
                            (uint32_t)data[7] << 24;
    tk2_v1_wmproject_compute_player_attack_or_throw_strength(0, 100, 0, 0, 0, nullptr, packed,
                                                             &strength, nullptr);
    if (strength < 0 || strength > 100) std::abort();
    uint32_t seed = data[8];
    if (tk2_v1_caii_calc_vector_dir(data[9], data[10], data[11], data[12], &seed) > 3) std::abort();
}

void table(const Tk2GdatLoader &l, uint8_t pick) {
    if (tk2_v1_creature_load_ai_table_from_gdat(&l) != 256) std::abort();
    uint32_t drop_seed = 1;
    for (int t = 0; t < 256; ++t) {
        int16_t row = -1;
        if (!tk2_v1_creature_ai_row(t, &row) || row < 0 || row > 62) std::abort();
        if (!tk2_v1_creature_ai_spec(t)) std::abort();
        for (int d = 0; d < 8; ++d) tk2_v1_creature_attacks_party(t, d);
        uint16_t words[TK2_DROP_SLOTS];
        for (int i = 0; i < TK2_DROP_SLOTS; ++i) words[i] = tk2_v1_creature_drop_slot_word(t, i);
        Tk2DropSlot slots[TK2_DROP_SLOTS];
        int32_t total = 0;
        const int used = tk2_v1_drops_resolve_source_slots(words, &drop_seed, slots, &total);
        if (used < 0 || used > TK2_DROP_SLOTS || total < used || total > 23 * TK2_DROP_SLOTS)
            std::abort();
        // The animation of every command, where the type has tables.
        if (!tk2_v1_creature_frame_table(&l, t, nullptr)) continue;
        uint32_t seed = (uint32_t)t;
        for (int command = 0; command < TK2_CREATURE_COMMANDS; ++command) {
            uint16_t sequence = 0, frame = 0xFFFF;
            const uint8_t *cursor = nullptr;
            if (tk2_v1_creature_get_animation_frame(&l, &seed, t, command, &sequence, &frame,
                                                    &cursor, 0, nullptr) < 0)
                continue;
            // The frame lookup of the command's first frame word: a frame
            // found lies inside the table.
            size_t table_size = 0;
            tk2_v1_creature_frame_table(&l, t, &table_size);
            uint16_t word = frame;
            Tk2CreatureAnimationReceipt lookup;
            const int found =
                tk2_v1_creature_animation_gdat_query_0958(&l, t, sequence, &word, seed, &lookup);
            if (found != lookup.found ||
                (found && (uint32_t)sequence + lookup.frame_offset >= table_size / 4))
                std::abort();
            for (int step = 0; step < 4; ++step) {
                if (tk2_v1_creature_anim_4fcc(&l, &seed, t, sequence, &frame, &cursor, nullptr) < 0)
                    break;
                Tk2AnimFrameResolveReceipt r;
                tk2_v1_creature_animation_frame_resolve(&l, t, sequence, &frame, &cursor, &r);
            }
        }
    }
    Tk2DropSummary s;
    tk2_v1_drops_resolve_gdat_creature_drops(&l, pick, &drop_seed, nullptr, &s);
}

int flags_of(int type, uint16_t *out) { return tk2_v1_creature_ai_spec_flags(type, out); }

// An executor whose answers the input picks: command bits, nothing, or
// taking the timer.
struct Recording {
    const uint8_t *control;
    int calls = 0;
};
uint32_t execute(void *c, int command, int, Tk2CaiiSlot *slot, uint16_t, uint16_t, uint32_t) {
    Recording &r = *static_cast<Recording *>(c);
    if (command < 0 || command > 255 || !slot) std::abort();
    const uint8_t b = r.control[r.calls++ & 7];
    return b < 32 ? TK2_CCM_TOOK_TIMER : (uint32_t)(b & 3);
}
int goal(void *c, Tk2CaiiSlot *slot, int, uint32_t) {
    Recording &r = *static_cast<Recording *>(c);
    slot->command = r.control[(r.calls + 3) & 7] % 90;
    return slot->command & 1;
}
int validate(void *c, Tk2CaiiSlot *, int) { return static_cast<Recording *>(c)->control[5] & 1; }

// A few thinks of the creature through the command loop, each from the
// timer the last one queued (or a fresh one of the type the input picks).
void message_loop(const Tk2GdatLoader &l, Tk2Dungeon *d, Tk2CaiiSlots *slots, Tk2TimerQueue *q,
                  uint16_t link, int map, const uint8_t *control) {
    Recording rec{control};
    uint16_t anim[2] = {0, 0xFFFF};
    const uint8_t *cursor = nullptr;
    int32_t cls = -1;
    uint32_t seed = control[6];
    uint32_t tick = 200;
    for (int think = 0; think < 6; ++think) {
        uint8_t *r = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, nullptr);
        Tk2CaiiSlot *slot = r && r[5] != 255 ? tk2_v1_caii_slot(slots, r[5]) : nullptr;
        if (!slot) return;
        Tk2Timer timer{};
        if (!tk2_v1_source_timer_peek_ticket(q, slot->ticket, &timer)) {
            timer.type = (control[think & 7] & 1) ? 33 : 34;
            timer.due_map = tick | (uint32_t)map << 24;
        } else {
            tk2_v1_source_timer_cancel(q, slot->ticket);
        }
        slot->next_command = control[(think + 1) & 7] % 100;
        slot->target = (control[think & 7] & 2) ? 255 : 1;
        Tk2CcmLoopInput in{};
        in.dungeon = d;
        in.slots = slots;
        in.timers = q;
        in.loader = &l;
        in.seed = &seed;
        in.link = link;
        in.timer = &timer;
        in.anim_words = anim;
        in.cursor = &cursor;
        in.class_cache = &cls;
        in.timer_map = map;
        in.postpone = control[7] & 1;
        in.map_a = map;
        in.tick = tick;
        in.goal = goal;
        in.goal_context = &rec;
        in.validate = (control[4] & 1) ? validate : nullptr;
        in.validate_context = &rec;
        in.executor = execute;
        in.executor_context = &rec;
        Tk2CcmLoopResult result{};
        const int ok = tk2_v1_ccm_message_loop(&in, &result);
        if (ok != 0 && ok != 1) std::abort();
        if (q->count > TK2_TIMER_QUEUE_SLOTS) std::abort();
        // A queued next think is the one the slot names.
        if (ok && !result.handled && !result.postponed && !result.waited) {
            Tk2Timer next{};
            if (!tk2_v1_source_timer_peek_ticket(q, slot->ticket, &next)) std::abort();
            if (next.type != 33 && next.type != 34) std::abort();
        }
        tick += 3;
    }
}

// The dungeon's AI source and, for its first creatures, a slot and the next
// think for every command and a few turns of the command loop.
void dungeon(const Tk2GdatLoader &l, const uint8_t *data, size_t size, const uint8_t *control) {
    auto d = std::make_unique<Tk2Dungeon>();
    if (tk2_v1_dungeon_load(d.get(), data, size) == 0 || d->image) {
        Tk2AiSourceOwner o, c;
        if (tk2_v1_caii_source_owner_init(&o, &l, d.get())) {
            if (o.check == 0 || !tk2_v1_caii_source_owner_clone(&c, &o) || c.check != o.check)
                std::abort();
            tk2_v1_caii_source_owner_free(&c);
        }
        tk2_v1_caii_source_owner_free(&o);
        tk2_v1_caii_set_ai_spec_flags_fn(flags_of);
        Tk2CaiiSlots slots;
        auto q = std::make_unique<Tk2TimerQueue>();
        tk2_v1_source_timer_queue_init(q.get());
        if (tk2_v1_caii_array_init(&slots, 8)) {
            const int creatures = std::min(d->record_count[4] + d->ext_count[4], 8);
            for (int i = 0; i < creatures; ++i) {
                const uint16_t link = (uint16_t)(4 << 10 | i);
                uint8_t *rec =
                    tk2_v1_dungeon_get_thing_record(d.get(), link, nullptr, nullptr, nullptr);
                if (!rec) continue;
                rec[5] = 255;
                const int map = d->map_count > 0 ? i % d->map_count : 0;
                tk2_v1_caii_alloc_to_creature(d.get(), &slots, q.get(), map, 10, link, i & 31, 0);
                if (rec[5] == 255) continue;
                uint32_t seed = (uint32_t)i;
                for (int command = 0; command < TK2_CREATURE_COMMANDS; ++command) {
                    tk2_v1_caii_slot(&slots, rec[5])->command = (uint8_t)command;
                    uint16_t sequence = 0, frame = 0xFFFF;
                    const uint8_t *cursor = nullptr;
                    const Tk2ThinkTiming t{map, 0, command & 1, command & 2, command % 48, 100};
                    tk2_v1_creature_something_1c9a_0a48(d.get(), &slots, &l, &seed, link, &sequence,
                                                        &frame, &cursor, &t, nullptr);
                }
                message_loop(l, d.get(), &slots, q.get(), link, map, control);
            }
            tk2_v1_caii_array_free(&slots);
        }
        tk2_v1_caii_set_ai_spec_flags_fn(nullptr);
    }
    tk2_v1_dungeon_free(d.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 16) return 0;
    rules(data);
    const size_t head = std::min<size_t>(gk_le16(data + 13), size - 15);
    static std::vector<uint8_t> file(1048576, 0);
    std::memcpy(file.data(), data + 15, head);
    Tk2GdatLoader l;
    if (tk2_v1_asset_loader_init(&l, file.data(), file.size()) == 0) {
        table(l, data[0]);
        dungeon(l, data + 15 + head, size - 15 - head, data);
    }
    tk2_v1_asset_loader_free(&l);
    tk2_v1_creature_reset_ai_table();
    std::memset(file.data(), 0, head);

    if (data[1] & 1) {
        static const std::vector<uint8_t> &synthetic = gktest::tk2_edition_files().dos_graphics;
        Tk2GdatLoader s;
        if (tk2_v1_asset_loader_init(&s, synthetic.data(), synthetic.size()) == 0) {
            if (tk2_v1_creature_load_ai_table_from_gdat(&s) != 256) std::abort();
            dungeon(s, data + 15 + head, size - 15 - head, data);
        }
        tk2_v1_asset_loader_free(&s);
        tk2_v1_creature_reset_ai_table();
    }
    return 0;
}
