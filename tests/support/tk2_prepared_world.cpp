/*
 * Builds a new-game world in memory by calling the game's own loading steps and setting directly
 * the other fields the world needs. The constructor loads graphics and dungeon, sets up timers,
 * creature storage and sound, then scans the maps through record() and hands the creatures found
 * to set_candidates. It stops at the first step that fails and leaves ok false, so a test must
 * check ok before using the world.
 */
#include "support/tk2_prepared_world.h"

#include <cstdlib>
#include <cstring>

#include "support/tk2_synthetic_edition.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_anim.h"
#include "tk2/data/tk2_v1_gdat_query.h"

namespace gktest {

Tk2PreparedWorld::Tk2PreparedWorld(const std::vector<uint8_t> &image) {
    const Tk2EditionFiles &files = tk2_edition_files();
    const std::vector<uint8_t> &dungeon = image.empty() ? files.dos_dungeon : image;
    Tk2NewGameWorld *g = w.get();
    tk2_v1_game_load_world_owner_begin(g);
    // The two loaders return 0 for success, while the capacity and storage steps after them return
    // non-zero for it.
    if (tk2_v1_asset_loader_init(&graphics, files.dos_graphics.data(), files.dos_graphics.size()) !=
        0)
        return;
    if (tk2_v1_dungeon_load(&g->dungeon, dungeon.data(), dungeon.size()) != 0) return;
    g->graphics = &graphics;
    g->new_game = 1;
    if (!tk2_v1_game_load_owner_prepare_timer_capacity(g) ||
        !tk2_v1_game_load_owner_materialize_caii_capacity(g))
        return;
    if (!tk2_v1_game_load_owner_materialize_caii_storage(g)) return;
    g->drop_ready = 1;
    // The edition marks its moving creature types by graphics word 1 (bit 0
    // clear) and names no AI row for them; they take base row 23, a moving
    // one, so the source agrees with the edition.
    for (int t = 0; t < TK2_CREATURE_TYPES; ++t) {
        // Must come before the creature scan, which looks up rows in this same ai_source and takes
        // is_static from them.
        int16_t flags = 0;
        if (g->ai_source.type_mapped[t] &&
            tk2_v1_asset_load_word_value(&graphics, 15, t, 1, &flags) == 1 && !(flags & 1))
            g->ai_source.type_row[t] = 23;
    }
    g->drop_seed = 0x1234;
    // One sound entry with its sample: enough for a usable owner.
    Tk2GameLoadSoundOwner &s = g->sound;
    s.entries = static_cast<Tk2SoundQueueEntry *>(std::calloc(1, sizeof(Tk2SoundQueueEntry)));
    s.samples = static_cast<Tk2GameLoadSample *>(std::calloc(1, sizeof(Tk2GameLoadSample)));
    if (!s.entries || !s.samples) return;
    s.entry_capacity = s.entry_count = 1;
    s.sample_capacity = s.sample_count = 1;
    s.valid = s.second_valid = s.third_valid = 1;
    s.enable[0] = 1;
    s.enable[1] = 7;
    g->ready = 1;
    g->identity = 0x5EED;
    g->selections_done = 1;
    g->selection_count = 16;
    g->validated_maps = (uint16_t)g->dungeon.map_count;
    g->validation_check = 0xC0FFEE;
    g->start_map = 0;
    g->queue.now = 1000;
    std::vector<Tk2CaiiMapCandidate> list;
    for (int m = 0; m < g->dungeon.map_count; ++m)
        for (int x = 0; x < g->dungeon.width[m] && x < 32; ++x)
            for (int y = 0; y < g->dungeon.height[m] && y < 32; ++y) {
                const int link = tk2_v1_get_creature_at(&g->dungeon, m, x, y);
                uint8_t *r = link >= 0 ? record((uint16_t)link) : nullptr;
                if (!r) continue;
                // Written into the record itself and before the row lookup, so creatures that get
                // no candidate are set too.
                r[5] = 255;
                const Tk2AiDefinition *row = nullptr;
                if (!tk2_v1_caii_source_owner_ai_spec_def(&g->ai_source, r[4], &row) || !row)
                    continue;
                Tk2CaiiMapCandidate c{};
                c.map = (uint16_t)m;
                c.x = (uint8_t)x;
                c.y = (uint8_t)y;
                c.link = (uint16_t)(link & 0x3FFF);
                c.type = r[4];
                c.is_static = row->bytes[0] & 1;
                c.anim_word = tk2_v1_dungeon_read_record_u16(&g->dungeon, r + 10);
                c.second_word = tk2_v1_dungeon_read_record_u16(&g->dungeon, r + 12);
                c.static_frame = -1;
                if (c.is_static) {
                    // The still frame the animation gives without drawing.
                    uint32_t seed = 0;
                    // Sequence, frame and seed are local copies, so the call cannot change the
                    // record through them. The frame counts only if the call returns 1, sets
                    // cursor and leaves seed at 0; otherwise static_frame stays -1.
                    uint16_t sequence = tk2_v1_dungeon_read_record_u16(&g->dungeon, r + 8);
                    uint16_t frame = c.anim_word;
                    const uint8_t *cursor = nullptr;
                    Tk2AnimResult ar{};
                    if (tk2_v1_creature_get_animation_frame_with_ai_spec(
                            &graphics, &seed, row, c.type, 17, &sequence, &frame, &cursor,
                            c.second_word, &ar) == 1 &&
                        cursor && seed == 0)
                        c.static_frame = (int16_t)frame;
                }
                list.push_back(c);
            }
    set_candidates(list);
    // An image lacking either static or moving creatures leaves ok false, though the world is
    // otherwise filled in.
    ok = g->static_count > 0 && g->dynamic_count > 0;
}

Tk2PreparedWorld::~Tk2PreparedWorld() {
    // The world goes first, as its graphics pointer refers to the loader freed next. This also
    // runs after an early return from the constructor.
    tk2_v1_game_load_world_owner_free(w.get());
    tk2_v1_asset_loader_free(&graphics);
}

void Tk2PreparedWorld::set_candidates(const std::vector<Tk2CaiiMapCandidate> &list) {
    std::free(w->candidates);
    // Asks for at least one entry even when the list is empty, since calloc of zero items may
    // return null.
    w->candidates = static_cast<Tk2CaiiMapCandidate *>(
        std::calloc(list.empty() ? 1 : list.size(), sizeof(Tk2CaiiMapCandidate)));
    if (!list.empty()) std::memcpy(w->candidates, list.data(), list.size() * sizeof list[0]);
    w->candidates_built = 1;
    // A 16-bit count, so the list must stay below 65536 entries.
    w->candidate_count = (uint16_t)list.size();
    w->static_count = w->dynamic_count = 0;
    for (const Tk2CaiiMapCandidate &c : list) ++(c.is_static ? w->static_count : w->dynamic_count);
}

std::vector<Tk2CaiiMapCandidate> Tk2PreparedWorld::candidates() const {
    return std::vector<Tk2CaiiMapCandidate>(w->candidates, w->candidates + w->candidate_count);
}

uint8_t *Tk2PreparedWorld::record(uint16_t link) const {
    int db = -1, index = -1, size = 0;
    uint8_t *r =
        tk2_v1_dungeon_get_thing_record(&w->dungeon, (uint16_t)(link & 0x3FFF), &db, &index, &size);
    // Null unless the link resolves to database 4, so links to other kinds of thing are refused.
    // The pointer is writable, even from this const method.
    return r && db == 4 ? r : nullptr;
}

}  // namespace gktest
