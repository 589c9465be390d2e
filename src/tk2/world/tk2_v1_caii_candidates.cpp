// The creature candidates of a new-game world: every creature record that
// stands on a map square when the world is prepared, with what the creature
// steps need to animate it in place or to give it a slot.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/runtime/tk2_v1_creature_anim.h"
#include "tk2/world/tk2_v1_new_game_world.h"

namespace {

uint32_t mix(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }

int creature_total(const Tk2Dungeon &d) { return d.record_count[4] + d.ext_count[4]; }

// The still frame of a static creature (its frame word counts the frames of
// its idle sequence): 1 with it; 1 leaving -1 for a type whose graphics data
// has no sequence table at all (nothing to animate, so it keeps the frame it
// was stored with); 0 when the table is there but cut or unreadable.
int still_frame(const Tk2NewGameWorld *w, const Tk2AiDefinition *row, const uint8_t *r,
                Tk2CaiiMapCandidate *c) {
    uint32_t seed = 0;
    uint16_t sequence = tk2_v1_dungeon_read_record_u16(&w->dungeon, r + 8);
    uint16_t frame = c->anim_word;
    const uint8_t *cursor = nullptr;
    Tk2AnimResult result{};
    const int rc = tk2_v1_creature_get_animation_frame_with_ai_spec(
        w->graphics, &seed, row, c->type, 17, &sequence, &frame, &cursor, c->second_word, &result);
    if (rc == 0 && seed == 0) return 1;
    if (rc != 1 || !cursor || seed != 0) return 0;
    c->static_frame = (int16_t)frame;
    return 1;
}

}  // namespace

int tk2_v1_game_load_owner_materialize_caii_map_candidates(Tk2NewGameWorld *w) {
    if (!w || w->magic != TK2_NEW_GAME_WORLD_MAGIC || !w->dungeon.image || !w->ai_source.valid ||
        !w->caii_capacity_done || w->candidates_built || w->candidates || !w->graphics ||
        !w->graphics->ready || w->dungeon.map_count <= 0 || s_tk2_db_record_size[4] <= 13)
        return 0;
    const Tk2Dungeon &d = w->dungeon;
    const int total = creature_total(d);
    if (total < 1 || total > 65535) return 0;
    const bool keep_missing = w->graphics->version == 4 || d.big_endian;
    std::vector<Tk2CaiiMapCandidate> list;
    std::vector<uint8_t> seen((size_t)total, 0);
    uint32_t h = 0x43414D50u;
    int statics = 0, active = 0;
    for (int m = 0; m < d.map_count; ++m)
        for (int x = 0; x < d.width[m]; ++x)
            for (int y = 0; y < d.height[m]; ++y) {
                const int tile = tk2_v1_dungeon_get_tile_raw(&d, m, x, y);
                if (tile < 0 || !(tile & 0x10)) continue;
                int link = tk2_v1_dungeon_get_first_thing(&d, m, x, y);
                // The walk is bounded by the creature count, so a looping
                // chain ends its square's walk. It follows each record's own
                // next word: the dungeon's next-thing query stops at a
                // square's first record in the dungeons whose squares name
                // their records directly, and would miss creatures behind it.
                for (int steps = 0; link >= 0 && link != TK2_LINK_END && link != TK2_LINK_FREE &&
                                    steps < total;
                     ++steps) {
                    int db = -1, index = -1, size = 0;
                    const uint8_t *r =
                        tk2_v1_dungeon_get_thing_record(&d, (uint16_t)link, &db, &index, &size);
                    if (!r) break;
                    if (db == 4 && index >= 0 && index < total && !seen[(size_t)index]) {
                        seen[(size_t)index] = 1;
                        const Tk2AiDefinition *row = nullptr;
                        if (!tk2_v1_caii_source_owner_ai_spec_def(&w->ai_source, r[4], &row) ||
                            !row)
                            return 0;
                        const uint16_t flags = gk_le16(row->bytes);
                        Tk2CaiiMapCandidate c{};
                        c.map = (uint16_t)m;
                        c.x = (uint8_t)x;
                        c.y = (uint8_t)y;
                        c.link = (uint16_t)(link & 0x3FFF);
                        c.type = r[4];
                        c.is_static = flags & 1;
                        c.anim_word = tk2_v1_dungeon_read_record_u16(&d, r + 10);
                        c.second_word = tk2_v1_dungeon_read_record_u16(&d, r + 12);
                        c.static_frame = -1;
                        if (c.is_static) {
                            if (!still_frame(w, row, r, &c) && !keep_missing) return 0;
                            ++statics;
                        } else {
                            ++active;
                        }
                        h = mix(mix(mix(mix(mix(mix(mix(h, c.map), c.x), c.y), c.link), c.type),
                                    flags),
                                (uint32_t)(int32_t)c.static_frame);
                        list.push_back(c);
                    }
                    link = tk2_v1_dungeon_read_record_u16(&d, r);
                }
            }
    if (list.empty() || list.size() > 65535) return 0;
    h = mix(mix(mix(mix(h, (uint32_t)d.map_count), (uint32_t)list.size()), (uint32_t)statics),
            (uint32_t)active);
    if (h == 0) return 0;
    auto *block = static_cast<Tk2CaiiMapCandidate *>(
        std::calloc((size_t)total, sizeof(Tk2CaiiMapCandidate)));
    if (!block) return 0;
    std::memcpy(block, list.data(), list.size() * sizeof list[0]);
    w->candidates = block;
    w->candidates_built = 1;
    w->candidate_count = (uint16_t)list.size();
    w->static_count = (uint16_t)statics;
    w->dynamic_count = (uint16_t)active;
    w->candidate_map_count = (uint16_t)d.map_count;
    w->candidate_check = h;
    return 1;
}
