// The creature candidates a new-game world lists from its maps, on the
// synthetic edition: what is listed, that the creature steps accept the list,
// and the chains that must not make the walk list a creature twice or hang.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include "support/tk2_prepared_world.h"
#include "tk2/world/tk2_v1_new_game_world.h"

using gktest::Tk2PreparedWorld;

namespace {

// Takes away the list the fixture builds, so the step builds its own.
void forget_candidates(Tk2NewGameWorld *w) {
    std::free(w->candidates);
    w->candidates = nullptr;
    w->candidates_built = 0;
    w->candidate_count = w->static_count = w->dynamic_count = 0;
}

using Key = std::tuple<int, int, int, int>;  // map, x, y, link

std::set<Key> keys(const Tk2NewGameWorld *w) {
    std::set<Key> out;
    for (int i = 0; i < w->candidate_count; ++i) {
        const Tk2CaiiMapCandidate &c = w->candidates[i];
        out.insert({c.map, c.x, c.y, c.link});
    }
    return out;
}

}  // namespace

// The fixture lists the first creature of each square; the step finds each of
// them with the same type, words and still frame, and nothing twice.
TEST(Tk2CaiiCandidates, SyntheticEditionListsEveryCreatureOnce) {
    Tk2PreparedWorld p;
    ASSERT_TRUE(p.ok);
    const std::vector<Tk2CaiiMapCandidate> fixture = p.candidates();
    forget_candidates(p.get());
    ASSERT_EQ(tk2_v1_game_load_owner_materialize_caii_map_candidates(p.get()), 1);
    EXPECT_EQ(p->candidate_count, p->static_count + p->dynamic_count);
    EXPECT_GT(p->static_count, 0);
    EXPECT_GT(p->dynamic_count, 0);
    EXPECT_EQ(p->candidate_map_count, p->dungeon.map_count);
    EXPECT_NE(p->candidate_check, 0u);
    const std::set<Key> listed = keys(p.get());
    EXPECT_EQ(listed.size(), (size_t)p->candidate_count) << "a creature listed twice";
    std::set<int> links;
    for (int i = 0; i < p->candidate_count; ++i)
        EXPECT_TRUE(links.insert(p->candidates[i].link).second);
    for (const Tk2CaiiMapCandidate &f : fixture) {
        bool found = false;
        for (int i = 0; i < p->candidate_count; ++i) {
            const Tk2CaiiMapCandidate &c = p->candidates[i];
            if (c.link != f.link) continue;
            found = true;
            EXPECT_EQ(std::make_tuple(c.map, c.x, c.y, c.type, c.is_static, c.anim_word,
                                      c.second_word, c.static_frame),
                      std::make_tuple(f.map, f.x, f.y, f.type, f.is_static, f.anim_word,
                                      f.second_word, f.static_frame))
                << "link " << f.link;
        }
        EXPECT_TRUE(found) << "link " << f.link;
    }
    // Built once; the creature steps take the list as it is.
    EXPECT_EQ(tk2_v1_game_load_owner_materialize_caii_map_candidates(p.get()), 0);
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_static_caii(p.get()), 1);
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_caii_local_context(p.get()), 1);
    EXPECT_EQ(tk2_v1_game_load_world_owner_materialize_dynamic_caii(p.get(), nullptr), 1);
}

TEST(Tk2CaiiCandidates, SameWorldSameCheck) {
    Tk2PreparedWorld a, b;
    ASSERT_TRUE(a.ok && b.ok);
    forget_candidates(a.get());
    forget_candidates(b.get());
    ASSERT_EQ(tk2_v1_game_load_owner_materialize_caii_map_candidates(a.get()), 1);
    ASSERT_EQ(tk2_v1_game_load_owner_materialize_caii_map_candidates(b.get()), 1);
    EXPECT_EQ(a->candidate_check, b->candidate_check);
    EXPECT_EQ(a->candidate_count, b->candidate_count);
}

// A chain that loops back on its creature, and a creature reached from a
// second square, still list it once, at the square the walk met it first.
TEST(Tk2CaiiCandidates, LoopsAndSharedRecordsCountOnce) {
    struct Case {
        const char *what;
        bool loop;
    } cases[] = {{"record naming itself as next", true}, {"record on two squares", false}};
    for (const Case &k : cases) {
        Tk2PreparedWorld p;
        ASSERT_TRUE(p.ok);
        const Tk2CaiiMapCandidate first = p.candidates().front();
        const int count = p->candidate_count;
        forget_candidates(p.get());
        Tk2Dungeon &d = p->dungeon;
        uint8_t *r = p.record(first.link);
        ASSERT_NE(r, nullptr);
        if (k.loop) {
            tk2_v1_dungeon_write_record_u16(&d, r, first.link);
        } else {
            // Another square of the same map that holds records starts its
            // chain at the same creature (its own chain is dropped).
            bool done = false;
            for (int x = 0; x < d.width[first.map] && !done; ++x)
                for (int y = 0; y < d.height[first.map] && !done; ++y) {
                    if (x == first.x && y == first.y) continue;
                    const int tile = tk2_v1_dungeon_get_tile_raw(&d, first.map, x, y);
                    if (tile < 0 || !(tile & 0x10)) continue;
                    done = tk2_v1_dungeon_set_first_thing(&d, first.map, x, y, first.link) == 0;
                }
            ASSERT_TRUE(done) << k.what;
        }
        ASSERT_EQ(tk2_v1_game_load_owner_materialize_caii_map_candidates(p.get()), 1) << k.what;
        int seen = 0;
        for (int i = 0; i < p->candidate_count; ++i) seen += p->candidates[i].link == first.link;
        EXPECT_EQ(seen, 1) << k.what;
        if (k.loop) {
            EXPECT_GE(p->candidate_count, count) << k.what;
        }
    }
}

TEST(Tk2CaiiCandidates, RefusalsLeaveTheWorldUnchanged) {
    struct Case {
        const char *what;
        void (*spoil)(Tk2NewGameWorld *);
    } cases[] = {
        {"no CAII capacity", [](Tk2NewGameWorld *w) { w->caii_capacity_done = 0; }},
        {"no AI source", [](Tk2NewGameWorld *w) { w->ai_source.valid = 0; }},
        {"no graphics", [](Tk2NewGameWorld *w) { w->graphics = nullptr; }},
        {"no maps", [](Tk2NewGameWorld *w) { w->dungeon.map_count = 0; }},
        {"another magic", [](Tk2NewGameWorld *w) { w->magic = 0x474C574Eu; }},
    };
    for (const Case &c : cases) {
        Tk2PreparedWorld p;
        ASSERT_TRUE(p.ok);
        forget_candidates(p.get());
        Tk2NewGameWorld saved = *p.get();
        c.spoil(p.get());
        Tk2NewGameWorld spoiled = *p.get();
        EXPECT_EQ(tk2_v1_game_load_owner_materialize_caii_map_candidates(p.get()), 0) << c.what;
        EXPECT_EQ(std::memcmp(&spoiled, p.get(), sizeof spoiled), 0) << c.what;
        *p.get() = saved;  // the fixture frees what it owns
    }
    EXPECT_EQ(tk2_v1_game_load_owner_materialize_caii_map_candidates(nullptr), 0);
}

// The walk follows each record's own next word: in the DOS dungeon, whose
// squares the dungeon's own queries walk only to their first record, a
// creature behind another creature is still listed, at the square of the
// chain that holds it, and one behind nothing at all is not.
TEST(Tk2CaiiCandidates, CreatureBehindTheFirstRecordIsListed) {
    Tk2PreparedWorld p;
    ASSERT_TRUE(p.ok);
    ASSERT_NE(p->dungeon.direct_roots, 0);
    const std::vector<Tk2CaiiMapCandidate> fixture = p.candidates();
    ASSERT_GE(fixture.size(), 2u);
    const Tk2CaiiMapCandidate &head = fixture[0];
    const Tk2CaiiMapCandidate *moved = nullptr;
    for (const Tk2CaiiMapCandidate &c : fixture)
        if (c.map != head.map || c.x != head.x || c.y != head.y) {
            moved = &c;
            break;
        }
    ASSERT_NE(moved, nullptr);
    Tk2Dungeon &d = p->dungeon;
    uint8_t *head_record = p.record(head.link), *moved_record = p.record(moved->link);
    ASSERT_TRUE(head_record && moved_record);
    // The moved creature leaves its square and follows the head creature.
    tk2_v1_dungeon_write_record_u16(&d, moved_record, tk2_v1_dungeon_read_record_u16(&d, head_record));
    tk2_v1_dungeon_write_record_u16(&d, head_record, moved->link);
    ASSERT_EQ(tk2_v1_dungeon_set_first_thing(&d, moved->map, moved->x, moved->y, 0xFFFE), 0);
    forget_candidates(p.get());
    ASSERT_EQ(tk2_v1_game_load_owner_materialize_caii_map_candidates(p.get()), 1);
    int seen = 0;
    for (int i = 0; i < p->candidate_count; ++i) {
        const Tk2CaiiMapCandidate &c = p->candidates[i];
        if (c.link != moved->link) continue;
        ++seen;
        EXPECT_EQ(std::make_tuple(c.map, c.x, c.y), std::make_tuple(head.map, head.x, head.y));
    }
    EXPECT_EQ(seen, 1);
}
