// Title C's creature tables on arbitrary graphics data and dungeons: bytes
// 0-1 give the length of the graphics head, which is laid over a
// zero-filled graphics data file of the smallest accepted size; the rest is
// a dungeon image. The AI table is loaded from the graphics, every type's
// row, class, drops, attack rules and, for every command, its first frame,
// its frame lookup, frame walk and next think are asked for; an AI source is built from the
// dungeon. The first bytes also drive the combat and walk-delay rules.
// When byte 1 is odd the same dungeon is built again against the synthetic
// edition's graphics data, whose creature rows and animation tables are
// real, so an arbitrary dungeon reaches the think and frame paths.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "gk_bytes.h"
#include "tk2_v1_ai_source_owner.h"
#include "tk2_v1_caii_alloc.h"
#include "tk2_v1_combat.h"
#include "tk2_v1_creature_ai_table.h"
#include "tk2_v1_creature_anim.h"
#include "tk2_v1_creature_animation.h"
#include "tk2_v1_drops.h"
#include "tk2_v1_dungeon.h"
#include "tk2_synthetic_edition.h"
#include "tk2_v1_gdat.h"
#include "tk2_v1_wmproject.h"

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

// The dungeon's AI source and, for its first creatures, a slot and the next
// think for every command.
void dungeon(const Tk2GdatLoader &l, const uint8_t *data, size_t size) {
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
        dungeon(l, data + 15 + head, size - 15 - head);
    }
    tk2_v1_asset_loader_free(&l);
    tk2_v1_creature_reset_ai_table();
    std::memset(file.data(), 0, head);

    if (data[1] & 1) {
        static const std::vector<uint8_t> &synthetic = gktest::tk2_edition_files().dos_graphics;
        Tk2GdatLoader s;
        if (tk2_v1_asset_loader_init(&s, synthetic.data(), synthetic.size()) == 0) {
            if (tk2_v1_creature_load_ai_table_from_gdat(&s) != 256) std::abort();
            dungeon(s, data + 15 + head, size - 15 - head);
        }
        tk2_v1_asset_loader_free(&s);
        tk2_v1_creature_reset_ai_table();
    }
    return 0;
}
