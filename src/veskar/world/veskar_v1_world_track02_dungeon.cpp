// Track 02 dungeon maps into the world: the dungeon's old entries leave
// every table, and each level is rebuilt from its header bytes and squares.
#include "veskar/world/veskar_v1_world_track02_dungeon.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "veskar/world/veskar_v1_level_load.h"

namespace {

// Keeps the entries of other dungeons in their order, zeroes the freed tail.
template <typename T>
void remove_dungeon(T *table, uint32_t &count, int dungeon) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (table[i].dungeon == dungeon) continue;
        if (kept != i) table[kept] = table[i];
        ++kept;
    }
    if (kept < count) std::memset(static_cast<void *>(&table[kept]), 0, sizeof(T) * (count - kept));
    count = kept;
}

}  // namespace

int veskar_v1_world_load_track02_dungeon(VeskarV1World *w, int dungeon, const VeskarV1Track02DungeonMap *map) {
    if (!w || !map || dungeon < 1 || dungeon > VESKAR_WORLD_DUNGEONS) return -1;
    const int n = map->level_count;
    if (n < 1 || n > VESKAR_WORLD_LEVELS) return -1;
    for (int f = 0; f < n; ++f)
        if (map->levels[f].header[0] >= VESKAR_LEVEL_SIDE || map->levels[f].header[1] >= VESKAR_LEVEL_SIDE) return -1;

    w->text_source_dungeon = 0;
    w->source_text_word_count = 0;
    w->source_text_token_count = 0;
    const int d = dungeon - 1;
    std::memset(w->levels[d], 0, sizeof w->levels[d]);
    std::memset(w->level_loaded[d], 0, sizeof w->level_loaded[d]);
    remove_dungeon(w->source_monsters, w->source_monster_count, dungeon);
    remove_dungeon(w->generators, w->generator_count, dungeon);
    remove_dungeon(w->source_objects, w->source_object_count, dungeon);
    remove_dungeon(w->source_actuator_events, w->source_actuator_event_count, dungeon);
    remove_dungeon(w->square_states, w->square_state_count, dungeon);
    remove_dungeon(w->object_states, w->object_state_count, dungeon);
    remove_dungeon(w->objects, w->object_count, dungeon);

    std::memcpy(w->map_tails[d].bytes, map->tail_bytes, 8);
    w->map_tails[d].word = map->tail_word;
    w->extra_word_counts[d] = (int16_t)map->extra_word_count;
    w->dungeon_loaded[d] = 1;

    for (int f = 0; f < n; ++f) {
        const VeskarV1Track02MapLevel &src = map->levels[f];
        // The eleven per-level header bytes: the nine arrays, then the two
        // extra bytes; the words below straddle them as the original reads.
        uint8_t h[11];
        std::memcpy(h, src.header, 9);
        h[9] = src.extra[0];
        h[10] = src.extra[1];
        VeskarV1LevelState &s = w->levels[d][f];
        std::memset(&s, 0, sizeof s);
        s.level = f;
        s.width = h[0] + 1;
        s.height = h[1] + 1;
        s.header_value = h[4];
        s.header_word_a = (int16_t)gk_le16(h + 2);
        s.header_word_b = (int16_t)gk_le16(h + 5);
        s.header_word_c = (int16_t)gk_le16(h + 8);
        s.level_word_a = (int16_t)map->level_word_a[f];
        s.level_word_b = (int16_t)map->level_word_b[f];
        s.header_flags = h[10];
        s.source_verified = 1;
        s.load_words[0] = 0;
        s.load_words[1] = 1;
        s.header_byte_7 = h[7];
        bool found = false;
        // Column by column, as the map is stored.
        for (int x = 0; x < s.width; ++x) {
            for (int y = 0; y < s.height; ++y) {
                const uint8_t raw = src.squares[x][y];
                s.raw_squares[y][x] = raw;
                s.squares[y][x] = veskar_v1_track02_square_code(raw);
                if (!found && (raw >> 5) == 1) {
                    found = true;
                    s.entrance_x = x;
                    s.entrance_y = y;
                }
            }
        }
        w->level_loaded[d][f] = 1;
    }
    return n;
}
