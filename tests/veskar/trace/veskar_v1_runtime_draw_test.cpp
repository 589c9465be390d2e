// The first-person view's squares and objects at the party's position after
// a stairway to the synthetic disc's dungeon 1 level 1, and the level-1
// draw blocker when that level cannot be shown as proven; the bitmap
// palette source and vector proven for that stairway, and the Soul Room and
// level banks consumed with them.
#include "veskar/trace/veskar_v1_runtime_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_dungeons.h"
#include "support/veskar_evidence_run.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/world/veskar_v1_runtime_media.h"
#include "veskar/startup/veskar_v1_startup_media_capture.h"
#include "veskar/formats/veskar_v1_track02_full_load.h"

namespace vk = gktest::veskar;

namespace {

using Receipt = VeskarV1Track02EvidenceReceipt;

// Two records on level 0, one (kind 5) on level 1 at (1, 1).
VeskarV1Track02ObjectTable fixture_table() {
    // The table opens with a two-byte count, low byte first, here 3. Eight-byte records follow, 26
    // bytes in all. In each record the second byte is the kind, the next two are the position and
    // the fifth is the level.
    const uint8_t bytes[] = {3,    0,                         //
                             0x21, 3,   2, 1, 0, 0x05, 0, 0,  //
                             0x22, 128, 3, 3, 0, 0x02, 4, 0,  //
                             0x23, 5,   1, 1, 1, 0x00, 2, 0};
    // The reader's result is not checked here, since a helper that returns a value cannot hold a
    // fatal assertion. SetUp asserts table.valid instead.
    VeskarV1Track02ObjectTable t{};
    veskar_v1_track02_read_object_table(bytes, sizeof bytes, &t);
    return t;
}

// Level 1 as a 6 x 6 floor around the party's square (2, 2):
//        x 0  1  2  3  4
//   y 0  .  .  7  .  .
//   y 1  .  .  1  .  .
//   y 2  1  4  P  0  1      P = 5
//   y 3  .  .  11 .  .
//   y 4  .  .  1  .  .
using Patch = std::function<void(VeskarV1LevelState &)>;
// Squares are indexed [y][x], so squares[0][2] is the 7 at the top of the map. The memset comes
// first to drop the real level's contents. The neighbours differ enough that each facing gives its
// own order of values, and so a turned or mirrored view shows up in the hash.
void floor_plan(VeskarV1LevelState &s) {
    std::memset(s.squares, 0, sizeof s.squares);
    s.width = s.height = 6;
    s.entrance_x = s.entrance_y = 2;
    s.squares[2][2] = 5;
    s.squares[1][2] = 1;
    s.squares[0][2] = 7;
    s.squares[2][3] = 0;
    s.squares[2][4] = 1;
    s.squares[3][2] = 11;
    s.squares[4][2] = 1;
    s.squares[2][1] = 4;
    s.squares[2][0] = 1;
}

// The world after the stairway from dungeon 1 level 0 to level 1, the
// party facing `facing` on the level's entrance, the level bank selected,
// and the level consumption the draw route starts from.
struct Stairway {
    // holder owns the world and w is a plain alias for it, so w must not outlive the Stairway. ok
    // stays false until the constructor reaches its end.
    std::unique_ptr<VeskarV1World> holder{new VeskarV1World};
    VeskarV1World *w = holder.get();
    VeskarV1Track02LevelTransitionReceipt transition{};
    VeskarV1LevelConsumption consumption{};
    bool ok = false;

    // A constructor has no return value, so each failed step simply returns early with ok still
    // false. Tests must assert ok before they use the transition or call draw(). The patch edits
    // the level before it is published; edits made after construction act on the world that
    // results.
    Stairway(const Receipt &level0, const Receipt &level1, const VeskarV1Track02ObjectTable &table,
             int facing, const Patch &patch = nullptr) {
        if (vk::load_dungeon1(w) != 0) return;
        // Dungeons are counted from 1 and levels from 0, while the arrays count both from 0.
        // Dungeon 1, level 1 is therefore levels[0][1].
        w->current_dungeon = 1;
        w->current_level = 0;
        veskar_v1_party_place(w, vk::d1::kEntrance.x, vk::d1::kEntrance.y, facing);
        // This receipt has to be filled first: the hand-off text is written from it, and the
        // hand-off is then bound against it.
        VeskarV1Track02ObjectPublishReceipt source{};
        if (!veskar_v1_runtime_publish_track02_object_gameplay_state(w, 1, &level0, &table,
                                                                     &source))
            return;
        // The level is edited as a copy, and the world's own level is left alone here. The edited
        // squares are handed to the transition step, so they arrive the way a new level would.
        VeskarV1LevelState target = w->levels[0][1];
        floor_plan(target);
        if (patch) patch(target);
        // The pending fields are set by hand in place of walking the party onto a stairway. They
        // must be in place before the transition is published.
        w->transition_pending = 1;
        w->transition_kind = 1;
        w->transition_level = 1;
        const std::string text = vk::evidence_step_text(
            VS_LEVEL_TRANSITION_HANDOFF, level1,
            "target_level_byte_count=876\ntarget_level_raw_hash=0x5eed\n", nullptr, &source);
        // The order in the condition matters: the publish step takes the hand-off that the bind
        // step fills, and the short circuit keeps it from running on an unbound one.
        Receipt handoff{};
        if (!veskar_v1_runtime_bind_track02_level_transition_handoff(&source, &level1, text.c_str(),
                                                                     &handoff) ||
            !veskar_v1_runtime_publish_track02_level_transition(w, &handoff, &target, &table,
                                                                &level1, &transition))
            return;

        // The bank is selected by hand so that the draw route can be tested without any media
        // bound. Its level must be the target level: setting it to 0 makes the route refuse.
        VeskarV1SelectedBank &bank = w->runtime_media.selected_bank;
        bank.present = bank.valid = 1;
        bank.kind = 2;
        bank.dungeon = 1;
        bank.level = 1;

        // A consumption built by hand. Its variant, MD5 and record are copied from the transition
        // because the two must name the same one; a record off by one is refused below.
        VeskarV1LevelConsumption &c = consumption;
        c.bound[0] = c.bound[1] = 1;
        c.variant = transition.variant;
        std::memcpy(c.track02_md5, transition.track02_md5, sizeof c.track02_md5);
        c.record = transition.record;
        c.dungeon = 1;
        c.source_level = 0;
        c.target_level = 1;
        c.route_kind = 2;
        c.route_count = 2;
        c.route_width = 16;
        c.route_height = 8;
        c.view_width = 320;
        c.view_height = 200;
        c.scale_x = c.scale_y = 1;
        // These three are fixed marks and not computed hashes. The blocker test reads 0x5678 and
        // 0x9abc back to see that they were carried over.
        c.bank_word = 0x1234;
        c.vector_word = 0x5678;
        c.consumption_hash = 0x9abc;
        c.proofs[0] = c.proofs[1] = c.proofs[2] = 1;
        // Set last, so that true means every step above succeeded.
        ok = true;
    }
    int draw(VeskarV1DungeonDrawRoute *r) const {
        return veskar_v1_runtime_bind_track02_m11_dungeon_draw_route(&consumption, &transition, w,
                                                                     r);
    }
};

class VeskarRuntimeDraw : public ::testing::Test {
protected:
    // The order counts. The catalogue is installed before the evidence run is first asked for in a
    // test, and the table is read and found valid before the receipts for levels 0 and 1 are made
    // from it.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        ASSERT_EQ(vk::evidence_run().error, "");
        table = fixture_table();
        ASSERT_EQ(table.valid, 1);
        ASSERT_TRUE(vk::semantics_for_table(table, 0, &level0));
        ASSERT_TRUE(vk::semantics_for_table(table, 1, &level1));
    }
    gktest::ScopedTestCatalogue catalogue;
    VeskarV1Track02ObjectTable table{};
    Receipt level0{}, level1{};
};

// memcmp looks at padding as well as fields. The static object is zero-initialised storage, so its
// padding is zero too, and a refused route has to be cleared byte for byte to match it.
bool cleared(const VeskarV1DungeonDrawRoute &r) {
    static const VeskarV1DungeonDrawRoute zero{};
    return std::memcmp(&r, &zero, sizeof r) == 0;
}

}  // namespace

// The squares hash of a hand-made view: the party's square, then ahead,
// left, right and two ahead, each followed by the next square's number.
uint32_t view_hash(const int (&sq)[5][3]) {
    // In effect each square is hashed as its index followed by x, y and value. For facing 0 the
    // words begin 0, 2, 2, 5, then 1, 2, 1, 1. Each word is cut to 16 bits, so a coordinate of -1
    // goes in as 0xFFFF.
    uint32_t h = GK_FNV32_BASIS;
    for (int i = 0; i < 5; ++i) {
        // The leading 0 is written once here, and the indices 1 to 4 come from the end of each
        // round. The check on i < 4 below keeps a sixth index out of the hash.
        if (i == 0) h = gk_fnv1a32_word(h, 0);
        for (int k = 0; k < 3; ++k) h = gk_fnv1a32_word(h, (uint32_t)sq[i][k] & 0xFFFFu);
        if (i < 4) h = gk_fnv1a32_word(h, (uint32_t)i + 1);
    }
    return h;
}

TEST_F(VeskarRuntimeDraw, TheFiveSquaresFollowThePartysFacing) {
    // Facing 0 looks towards smaller y, and each step up turns clockwise. The counts sort the five
    // values: 0 and 11 are open, 1 is a wall, the rest are features. For facing 1 the values are
    // 5, 0, 1, 11, 1, which gives two open, two walls and one feature.
    const struct {
        int facing;
        int squares[5][3];  // x, y, value: party, ahead, left, right, two ahead
        uint32_t open, walls, features;
    } cases[] = {
        {0, {{2, 2, 5}, {2, 1, 1}, {1, 2, 4}, {3, 2, 0}, {2, 0, 7}}, 1, 1, 3},
        {1, {{2, 2, 5}, {3, 2, 0}, {2, 1, 1}, {2, 3, 11}, {4, 2, 1}}, 2, 2, 1},
        {2, {{2, 2, 5}, {2, 3, 11}, {3, 2, 0}, {1, 2, 4}, {2, 4, 1}}, 2, 1, 2},
        {3, {{2, 2, 5}, {1, 2, 4}, {2, 3, 11}, {2, 1, 1}, {0, 2, 1}}, 1, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.facing);
        // The party's facing is given before the stairway is taken, so the check on r.facing also
        // shows that the transition keeps it.
        Stairway s(level0, level1, table, c.facing);
        ASSERT_TRUE(s.ok);
        VeskarV1DungeonDrawRoute r;
        ASSERT_EQ(s.draw(&r), 1);
        EXPECT_EQ(r.party_x, 2);
        EXPECT_EQ(r.party_y, 2);
        EXPECT_EQ(r.facing, c.facing);
        EXPECT_EQ(r.party_square, 5u);
        EXPECT_EQ(r.square_ahead, (uint32_t)c.squares[1][2]);
        EXPECT_EQ(r.squares, 5u);
        EXPECT_EQ(r.open_squares, c.open);
        EXPECT_EQ(r.wall_squares, c.walls);
        EXPECT_EQ(r.feature_squares, c.features);
        EXPECT_EQ(r.squares_hash, view_hash(c.squares));
        // The object table holds three records, but just one of them lies on level 1.
        EXPECT_EQ(r.objects_count, 1u);
        EXPECT_EQ(r.level_width, 6u);
        // Width 6 comes from the level and 16 from the consumption, so a route that mixed up its
        // two sources would fail here.
        EXPECT_EQ(r.route_width, 16u);
        EXPECT_NE(r.draw_route_hash, 0u);
    }
}

TEST_F(VeskarRuntimeDraw, FacingWestOnTheLevelsEdgeSeesOutsideAsOpen) {
    // Party on (0, 2) facing west: ahead and two ahead lie outside the
    // level; the wall is on the right, at (0, 1).
    Stairway s(level0, level1, table, 3, [](VeskarV1LevelState &l) {
        // The entrance moves to x 0 while its y stays 2. Facing west, left is towards larger y, so
        // the 6 at (0, 3) is on the left and the wall at (0, 1) on the right.
        l.entrance_x = 0;
        l.squares[2][0] = 5;
        l.squares[1][0] = 1;
        l.squares[3][0] = 6;
    });
    ASSERT_TRUE(s.ok);
    VeskarV1DungeonDrawRoute r;
    ASSERT_EQ(s.draw(&r), 1);
    EXPECT_EQ(r.party_x, 0);
    EXPECT_EQ(r.square_ahead, 0u);
    // The two squares outside count as open with value 0. The party's 5 and the 6 on the left are
    // the two features, so all five squares are accounted for.
    EXPECT_EQ(r.open_squares, 2u);
    EXPECT_EQ(r.wall_squares, 1u);
    EXPECT_EQ(r.feature_squares, 2u);
    // The outside squares keep their negative coordinates in the hash: -1 and -2 go in as 0xFFFF
    // and 0xFFFE. Clamping them to the edge would change the hash.
    const int squares[5][3] = {{0, 2, 5}, {-1, 2, 0}, {0, 3, 6}, {0, 1, 1}, {-2, 2, 0}};
    EXPECT_EQ(r.squares_hash, view_hash(squares));
}

TEST_F(VeskarRuntimeDraw, TheRouteIsRefusedWhereTheViewCannotBeProven) {
    // The party's own square may not be 11, although a neighbour of that value counts as open. The
    // case without a wall faces 2, where the values are 5, 11, 0, 4 and 1; turning that last 1
    // into 9 leaves none of the five as a wall.
    const struct {
        const char *name;
        int facing;
        Patch level;
        std::function<void(Stairway &)> change;
    } cases[] = {
        {"the party on a square of value 11", 0,
         [](VeskarV1LevelState &l) { l.squares[2][2] = 11; }, nullptr},
        {"the party on an empty square", 0, [](VeskarV1LevelState &l) { l.squares[2][2] = 0; },
         nullptr},
        {"no wall among the five squares", 2, [](VeskarV1LevelState &l) { l.squares[4][2] = 9; },
         nullptr},
        {"an object of the level outside it", 0, nullptr,
         [](Stairway &s) {
             // The level is 6 wide, so x runs from 0 to 5 and 6 is the first column outside.
             for (uint32_t i = 0; i < s.w->object_count; ++i)
                 if (s.w->objects[i].level == 1) s.w->objects[i].x = 6;
         }},
        {"one object more on the level than were placed", 0, nullptr,
         [](Stairway &s) {
             // The transition placed one object on level 1, so this one makes two in the world
             // against one on record. A return of 0 from the placing call means success. The
             // assertion returns from the lambda and not from the test, though the failure is
             // still recorded.
             VeskarV1Object o{};
             o.kind = 5;
             o.x = o.y = 3;
             o.level = 1;
             o.dungeon = 1;
             ASSERT_EQ(veskar_v1_object_place(s.w, &o), 0);
         }},
        {"the party turned since the transition", 0, nullptr,
         [](Stairway &s) { s.w->party.facing = 1; }},
        {"the bank selected for another level", 0, nullptr,
         [](Stairway &s) { s.w->runtime_media.selected_bank.level = 0; }},
        {"the level not loaded", 0, nullptr, [](Stairway &s) { s.w->level_loaded[0][1] = 0; }},
        {"a consumption for another record", 0, nullptr,
         [](Stairway &s) { s.consumption.record += 1; }},
        {"a consumption with a blocker", 0, nullptr,
         [](Stairway &s) { s.consumption.blockers[0] = 1; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Stairway s(level0, level1, table, c.facing, c.level);
        ASSERT_TRUE(s.ok);
        // Most entries leave one of the two hooks null, and calling an empty std::function would
        // throw.
        if (c.change) c.change(s);
        VeskarV1DungeonDrawRoute r;
        // The route is filled with a pattern first, so cleared() holds just when the refusal
        // itself wrote zeros over all of it.
        std::memset(&r, 0xA5, sizeof r);
        EXPECT_EQ(s.draw(&r), 0);
        EXPECT_TRUE(cleared(r));
    }
}

TEST_F(VeskarRuntimeDraw, Level1IsBlockedUnlessLoadedWithAgreeingObjects) {
    // A filled value of 0 means no blocker, because the level is loaded and its objects agree; the
    // other numbers of that row are not read. The second row shows that the two conditions are
    // separate: the objects agree at one each, yet the level is blocked for not being loaded.
    const struct {
        const char *name;
        std::function<void(Stairway &)> change;
        int filled;
        uint32_t loaded, world_objects, agree;
    } cases[] = {
        {"loaded, objects agree", nullptr, 0, 0, 0, 0},
        {"not loaded", [](Stairway &s) { s.w->level_loaded[0][1] = 0; }, 1, 0, 1, 1},
        {"one world object more",
         [](Stairway &s) {
             // x and y are left at 0, since it is the number of objects on the level that matters
             // here and not where they stand.
             VeskarV1Object o{};
             o.kind = 5;
             o.level = 1;
             o.dungeon = 1;
             ASSERT_EQ(veskar_v1_object_place(s.w, &o), 0);
         },
         1, 1, 2, 0},
        {"the level's count differs",
         [](Stairway &s) { s.w->levels[0][1].placed_object_count = 2; }, 1, 1, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Stairway s(level0, level1, table, 0);
        ASSERT_TRUE(s.ok);
        if (c.change) c.change(s);
        // A zeroed route stands for a level that has not been given its draw route; bound[0] set
        // to 1 stands for one that has.
        const VeskarV1DungeonDrawRoute no_route{};
        VeskarV1Track02BitmapPaletteVector vector{};
        // This is the same mark that the Stairway's consumption carries as its vector_word.
        vector.vector_hash = 0x5678;
        VeskarV1Level1DrawBlocker b;
        ASSERT_EQ(veskar_v1_runtime_bind_track02_level1_draw_blocker(&s.consumption, &s.transition,
                                                                     &vector, s.w, &no_route, &b),
                  c.filled);
        // With no blocker expected there is nothing to compare, so the remaining checks are
        // skipped.
        if (!c.filled) continue;
        EXPECT_EQ(b.level, 1u);
        EXPECT_EQ(b.level1_loaded, c.loaded);
        EXPECT_EQ(b.objects_placed, 1u);
        EXPECT_EQ(b.world_objects, c.world_objects);
        EXPECT_EQ(b.objects_agree, c.agree);
        EXPECT_EQ(b.consumption_word, 0x9abcu);
        EXPECT_EQ(b.vector_word, 0x5678u);
    }
    // A level already given its draw route is not blocked.
    Stairway s(level0, level1, table, 0);
    ASSERT_TRUE(s.ok);
    // An unloaded level was blocked in the table above. Using that state here means the 0 below
    // must come from the bound route, and in the next call from the null vector.
    s.w->level_loaded[0][1] = 0;
    VeskarV1DungeonDrawRoute drawn{};
    drawn.bound[0] = 1;
    VeskarV1Track02BitmapPaletteVector vector{};
    vector.vector_hash = 0x5678;
    VeskarV1Level1DrawBlocker b;
    EXPECT_EQ(veskar_v1_runtime_bind_track02_level1_draw_blocker(&s.consumption, &s.transition,
                                                                 &vector, s.w, &drawn, &b),
              0);
    // Nor is one without its vector.
    const VeskarV1DungeonDrawRoute no_route{};
    EXPECT_EQ(veskar_v1_runtime_bind_track02_level1_draw_blocker(&s.consumption, &s.transition, nullptr,
                                                                 s.w, &no_route, &b),
              0);
}

namespace {

// The world's four runtime media surfaces from the US BIN (the level bank
// 16 x 8) and the vector proven for the level bank they hold.
bool bind_media(VeskarV1World *w, const VeskarV1Track02LevelTransitionReceipt &t,
                VeskarV1Track02BitmapPaletteVector *v) {
    // The pixel array is shared by every surface and is larger than the 64 * kind passed with it,
    // which reaches 256 for kind 4.
    static const uint8_t pixels[4096] = {1};
    uint8_t map[128];
    // The map has one byte for each of the 16 x 8 cells. The cast wraps modulo 256: i = 36 gives
    // 253 and i = 37 gives 260, stored as 4.
    for (int i = 0; i < 128; ++i) map[i] = (uint8_t)(i * 7 + 1);
    for (int kind = 1; kind <= 4; ++kind)
        if (!veskar_v1_world_runtime_media_set_surface(w, kind, t.track02_md5, 1 << (kind - 1), 16,
                                                       8, 100 * kind, 100 * kind + 64, pixels,
                                                       pixels, pixels, 64 * kind, map, sizeof map))
            return false;
    // The identity is set after the surfaces, and the function reports success just if the media
    // then count as ready. Without an identity the consumption steps refuse.
    const VeskarV1RuntimeIdentity identity{1, 2, 9, 0xABCD};
    if (!veskar_v1_world_runtime_media_set_identity(w, &identity)) return false;
    // Surfaces are stored by kind minus one, so index 1 is kind 2, the level bank, with route bit
    // 1 << 1 = 2 and a span from 200 to 264.
    const VeskarV1RuntimeMediaSurface &bank = w->runtime_media.surfaces[1];
    *v = VeskarV1Track02BitmapPaletteVector{};
    v->bound[0] = v->bound[1] = v->bound[2] = 1;
    v->variant = t.variant;
    std::memcpy(v->track02_md5, t.track02_md5, sizeof v->track02_md5);
    v->record = t.record;
    v->dungeon = t.dungeon;
    v->source_level = t.source_level;
    v->target_level = t.target_level;
    v->route_count = 4;
    v->span_words[0] = v->span_words[1] = v->span_words[2] = 1;
    v->route_kind = 2;
    v->route_width = 16;
    v->route_height = 8;
    // The order of these five words is part of the contract: the vector has to repeat the bank's
    // words in the same places, and one changed bit in the digest, word 3, is enough for a
    // refusal.
    const uint32_t words[5] = {(uint32_t)bank.route_bit, (uint32_t)bank.span_offset,
                               (uint32_t)bank.span_end, bank.rows_digest,
                               (uint32_t)bank.data_length};
    std::memcpy(v->bank_words, words, sizeof words);
    v->vector_hash = 0x5678;
    v->proofs[0] = v->proofs[1] = v->proofs[2] = 1;
    return w->runtime_media.ready == 1;
}

// Copies the selected bank and the generation as raw bytes. Taking the generation too means that a
// step which selected another bank and then put the old one back would still be noticed if it
// moved the generation.
std::vector<unsigned char> selection(const VeskarV1World *w) {
    const auto *b = reinterpret_cast<const unsigned char *>(&w->runtime_media.selected_bank);
    std::vector<unsigned char> out(b, b + sizeof w->runtime_media.selected_bank);
    const auto *g = reinterpret_cast<const unsigned char *>(&w->runtime_media.generation);
    out.insert(out.end(), g, g + sizeof w->runtime_media.generation);
    return out;
}

}  // namespace

TEST_F(VeskarRuntimeDraw, TheLevelConsumptionSelectsTheTargetLevelsBankForTheDrawRoute) {
    Stairway s(level0, level1, table, 0);
    ASSERT_TRUE(s.ok);
    // The Stairway selected a bank by hand. Clearing it means that the selection checked below was
    // made by the consumption step.
    s.w->runtime_media.selected_bank = VeskarV1SelectedBank{};
    VeskarV1Track02BitmapPaletteVector v;
    // The media are bound after the stairway, because the vector copies its variant, MD5, record
    // and levels from the finished transition.
    ASSERT_TRUE(bind_media(s.w, s.transition, &v));
    const VeskarV1ViewPresentation view{320, 200, 8, 4, 1, 1};
    VeskarV1LevelConsumption c;
    ASSERT_EQ(
        veskar_v1_runtime_bind_track02_m11_level_consumption(&v, &s.transition, s.w, &view, &c), 1);
    const VeskarV1SelectedBank &bank = s.w->runtime_media.selected_bank;
    EXPECT_EQ(bank.kind, 2);
    EXPECT_EQ(bank.dungeon, 1);
    EXPECT_EQ(bank.level, 1);
    EXPECT_EQ(bank.route_bit, 2);
    // The consumption names its bank by the digest of the bank's rows, which ties it to the
    // contents and not just to the level number.
    EXPECT_EQ(c.bank_word, bank.rows_digest);
    EXPECT_EQ(c.vector_word, 0x5678u);
    EXPECT_NE(c.consumption_hash, 0u);

    // From here the computed consumption replaces the hand-built one, so the draw route is tested
    // on what the step before it really produces. The origin 8 was given in the view and has to
    // come through both steps.
    s.consumption = c;
    VeskarV1DungeonDrawRoute r;
    ASSERT_EQ(s.draw(&r), 1);
    EXPECT_EQ(r.origin_x, 8u);
    EXPECT_EQ(r.route_height, 8u);
}

TEST_F(VeskarRuntimeDraw, TheViewMustHoldTheRouteAtScaleOne) {
    // The route is 16 x 8 and the origin is (8, 4), so the smallest view that holds it is 24 x 12.
    // Scale 2 is refused even at 320 x 200, where the doubled route would fit, so it is the scale
    // itself that is turned down.
    const struct {
        VeskarV1ViewPresentation view;
        int filled;
    } cases[] = {
        {{24, 12, 8, 4, 1, 1}, 1},  // exactly origin + route
        {{23, 12, 8, 4, 1, 1}, 0},  // one pixel narrow
        {{24, 11, 8, 4, 1, 1}, 0},  // one pixel short
        {{320, 200, 0, 0, 2, 1}, 0},  {{320, 200, 0, 0, 1, 2}, 0},
        {{320, 200, -1, 0, 1, 1}, 0}, {{0, 200, 0, 0, 1, 1}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.view.view_width << "x" << c.view.view_height
                                        << " scale " << c.view.scale_x << "," << c.view.scale_y);
        Stairway s(level0, level1, table, 0);
        ASSERT_TRUE(s.ok);
        VeskarV1Track02BitmapPaletteVector v;
        ASSERT_TRUE(bind_media(s.w, s.transition, &v));
        // The snapshot is taken after bind_media, so that changes made while binding are not
        // mistaken for changes made by the refused step.
        const std::vector<unsigned char> before = selection(s.w);
        VeskarV1LevelConsumption r;
        EXPECT_EQ(veskar_v1_runtime_bind_track02_m11_level_consumption(&v, &s.transition, s.w,
                                                                       &c.view, &r),
                  c.filled);
        if (!c.filled) {
            // A refused receipt is told by its first bound word being 0. The second check matters
            // as much: the step writes to the world as well, and a refusal must leave that side
            // alone.
            EXPECT_EQ(r.bound[0], 0u);
            EXPECT_EQ(selection(s.w), before) << "the world's bank selection changed";
        }
    }
}

namespace {

const uint8_t *bytes_of(const std::string &s) {
    return reinterpret_cast<const uint8_t *>(s.data());
}

// The world's runtime media bound from the disc's own start-up receipt, as
// the Soul Room hand-off binds them.
bool bind_disc_media(VeskarV1World *w) {
    // The receipt is initialised before the capture fills it, and the world is bound from it last.
    // The caller gets one answer for the whole sequence, taken from the bind.
    const std::string &image = vk::disc().us_bin;
    auto r = std::make_unique<VeskarV1StartupMediaReceipt>();
    veskar_v1_startup_media_state_receipt_init(r.get());
    veskar_v1_startup_media_capture_track02_state_receipt(
        bytes_of(image), image.size(), veskar_v1_track02_md5_for_variant(2), r.get());
    return veskar_v1_startup_media_bind_runtime_receipt(w, r.get()) == 1;
}

// The source of the writer's text for the stairway, and the vector decoded
// from `image` with it.
bool prove_vector(const VeskarV1Track02LevelTransitionReceipt &t, const std::string &image,
                  VeskarV1Track02BitmapPaletteVector *v) {
    // The text is written and the vector decoded from the same image, so the two can agree. The &&
    // keeps the decoder from being given a source that was not bound.
    VeskarV1Track02BitmapPaletteSource source;
    const std::string text = vk::bitmap_palette_source_text(t, std::string(), &image);
    return veskar_v1_runtime_bind_track02_bitmap_palette_source(&t, text.c_str(), &source) &&
           veskar_v1_runtime_decode_track02_bitmap_palette_vector(
               &source, bytes_of(image), image.size(), veskar_v1_track02_md5_for_variant(2), v);
}

// The atlas is built from the samples, so the cataloguing has to come first; the || stops before
// the build if it fails. A null result stands for a failure of either step, and callers assert it.
std::unique_ptr<VeskarV1Track02BitmapAtlas> disc_atlas(const std::string &image) {
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    auto samples = std::make_unique<VeskarV1Track02BitmapSamples>();
    auto atlas = std::make_unique<VeskarV1Track02BitmapAtlas>();
    if (veskar_v1_track02_catalog_startup_bitmap_samples(bytes_of(image), image.size(), md5,
                                                         samples.get()) != 1 ||
        veskar_v1_track02_build_startup_bitmap_atlas_wide(samples.get(), atlas.get()) != 1)
        return nullptr;
    return atlas;
}

// The longest key used, bitmap_palette_source_hash, makes a line of 38 characters, well inside the
// buffer. The digits are padded to eight, and the newline lets the entry be put in front of a
// whole text.
std::string hex_entry(const char *key, uint32_t v) {
    char s[96];
    std::snprintf(s, sizeof s, "%s=0x%08x\n", key, v);
    return s;
}

}  // namespace

TEST_F(VeskarRuntimeDraw, ThePaletteSourceBindsTheWritersTextAndNothingElse) {
    Stairway s(level0, level1, table, 0);
    ASSERT_TRUE(s.ok);
    const std::string text = vk::bitmap_palette_source_text(s.transition);
    ASSERT_FALSE(text.empty());
    VeskarV1Track02BitmapPaletteSource source;
    ASSERT_EQ(
        veskar_v1_runtime_bind_track02_bitmap_palette_source(&s.transition, text.c_str(), &source),
        1);
    EXPECT_EQ(source.record, s.transition.record);
    EXPECT_EQ(source.dungeon, 1u);
    EXPECT_EQ(source.source_level, 0u);
    EXPECT_EQ(source.target_level, 1u);
    EXPECT_EQ(source.palette_raw_offset, vk::chain_palette_raw_offset());
    EXPECT_EQ(source.route_count, 4u);
    // Four routes give a mask of 0xF, one bit for each.
    EXPECT_EQ(source.route_mask, 0xFu);
    // The hash is read back from the text, so the comparison shows that the source carries the
    // writer's value.
    uint32_t written = 0;
    ASSERT_EQ(
        veskar_v1_runtime_trace_read_u32(text.c_str(), "bitmap_palette_source_hash", &written), 1);
    EXPECT_EQ(source.source_hash, written);
    // The first two markers must be set and the six after them clear. Later cases clear markers[1]
    // and set markers[5], and each is refused.
    const uint32_t markers[8] = {1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(source.markers, markers, sizeof markers), 0);

    // Replaces the first match. If the phrase is not found the text comes back unchanged and would
    // still bind, so the case expecting a refusal fails instead of passing unnoticed.
    const auto replaced = [&](const char *from, const char *to) {
        std::string t = text;
        const size_t at = t.find(from);
        if (at != std::string::npos) t.replace(at, std::strlen(from), to);
        return t;
    };
    VeskarV1Track02LevelTransitionReceipt other_record = s.transition;
    other_record.record += 1;
    VeskarV1Track02LevelTransitionReceipt still_pending = s.transition;
    still_pending.loaded = 0;
    // Checks that the field is 0 to begin with, so that setting it to 1 in the copy below is a
    // real change.
    ASSERT_EQ(s.transition.pending_after, 0u);
    VeskarV1Track02LevelTransitionReceipt pending_after = s.transition;
    pending_after.pending_after = 1;
    // Changed keys are put in front of the good text, since the first one found is read. Flipping
    // the lowest and the highest bit of the hash shows that the whole 32-bit value is compared,
    // and the changed atlas checksum shows that the hash covers the fields.
    const struct {
        const char *name;
        std::string text;
        const VeskarV1Track02LevelTransitionReceipt *transition;
    } refused[] = {
        // A key given first is the one read.
        {"the hash off in its lowest bit",
         hex_entry("bitmap_palette_source_hash", written ^ 1u) + text, &s.transition},
        {"the hash off in its highest bit",
         hex_entry("bitmap_palette_source_hash", written ^ 0x80000000u) + text, &s.transition},
        {"the atlas checksum off by one bit (the hash kept)",
         hex_entry("bitmap_atlas_checksum", source.atlas_checksum ^ 4u) + text, &s.transition},
        {"a read key of 0", "bitmap_route_mask=0\n" + text, &s.transition},
        {"a permission marker set", replaced("m11_render_allowed=0", "m11_render_allowed=1"),
         &s.transition},
        {"no same-capture marker",
         replaced("same_capture_as_level_transition=1", "same_capture_as_level_transition=0"),
         &s.transition},
        {"a transition of another record", text, &other_record},
        {"a transition not loaded", text, &still_pending},
        {"a transition still pending once carried out", text, &pending_after},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        VeskarV1Track02BitmapPaletteSource r;
        // The pattern lets the checks on bound[0] and source_hash tell a cleared receipt from one
        // that was left as it was.
        std::memset(&r, 0x5A, sizeof r);
        EXPECT_EQ(
            veskar_v1_runtime_bind_track02_bitmap_palette_source(c.transition, c.text.c_str(), &r),
            0);
        EXPECT_EQ(r.bound[0], 0u);
        EXPECT_EQ(r.source_hash, 0u);
    }
}

TEST_F(VeskarRuntimeDraw, TheVectorIsTheAtlassKind2RouteAsTheWorldBindsIt) {
    Stairway s(level0, level1, table, 0);
    ASSERT_TRUE(s.ok);
    ASSERT_TRUE(bind_disc_media(s.w));
    const std::string &image = vk::disc().us_bin;
    VeskarV1Track02BitmapPaletteVector v;
    ASSERT_TRUE(prove_vector(s.transition, image, &v));

    const auto atlas = disc_atlas(image);
    ASSERT_TRUE(atlas);
    const VeskarV1Track02AtlasRoute *route = nullptr;
    // The loop stops at the first route of kind 2. route points into the atlas, which therefore
    // has to stay alive until the last comparison.
    for (uint64_t i = 0; i < atlas->route_count && !route; ++i)
        if (atlas->routes[i].kind == 2) route = &atlas->routes[i];
    ASSERT_NE(route, nullptr);
    // The vector is the first eight bytes of the route's first row, and its hash is taken over
    // those same eight bytes.
    EXPECT_EQ(std::memcmp(v.palette_vector, route->rows[0], 8), 0);
    EXPECT_EQ(v.vector_hash, gk_fnv1a32(route->rows[0], 8));
    EXPECT_EQ(v.route_width, route->width);
    EXPECT_EQ(v.atlas_checksum, atlas->hash);
    // The route's words are the world's dungeon-level bank's.
    const VeskarV1RuntimeMediaSurface &bank = s.w->runtime_media.surfaces[1];
    // The vector was decoded from the image and the bank was bound through the start-up receipt.
    // The equal words show that the two separate roads reach the same level bank.
    const uint32_t words[5] = {(uint32_t)bank.route_bit, (uint32_t)bank.span_offset,
                               (uint32_t)bank.span_end, bank.rows_digest,
                               (uint32_t)bank.data_length};
    EXPECT_EQ(std::memcmp(v.bank_words, words, sizeof words), 0);
    EXPECT_EQ(v.bank_words[0], 2u);
}

TEST_F(VeskarRuntimeDraw, TheVectorRefusesWhatIsNotTheSourcesWindowAndAtlas) {
    Stairway s(level0, level1, table, 0);
    ASSERT_TRUE(s.ok);
    const std::string &image = vk::disc().us_bin;
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    VeskarV1Track02BitmapPaletteSource source;
    const std::string text = vk::bitmap_palette_source_text(s.transition);
    ASSERT_EQ(
        veskar_v1_runtime_bind_track02_bitmap_palette_source(&s.transition, text.c_str(), &source),
        1);

    // The window and atlas as the decoder takes them from the image.
    const auto atlas = disc_atlas(image);
    ASSERT_TRUE(atlas);
    VeskarV1Track02PaletteWindow window;
    // The window is read at the offset the source names, so it is the one the decoder has to find.
    // A source moved by 2 bytes is refused further down.
    ASSERT_EQ(veskar_v1_track02_inspect_4bpp_palette_window(bytes_of(image), image.size(), md5,
                                                            source.palette_raw_offset, &window),
              1);
    // The evidence words are set by hand here, because this test calls the lower step directly
    // instead of going through the decoder. Clearing evidence[1] is one of the refused cases.
    window.evidence[0] = window.evidence[1] = 1;
    VeskarV1Track02BitmapPaletteVector v;
    // The unaltered inputs must be accepted first. Otherwise the refusals below could have a cause
    // other than the one change each of them makes.
    ASSERT_EQ(veskar_v1_runtime_bitmap_palette_vector_from_atlas(&source, &window, atlas.get(), &v),
              1);
    const struct {
        const char *name;
        std::function<void(VeskarV1Track02BitmapAtlas &, VeskarV1Track02PaletteWindow &)> change;
    } altered[] = {
        // The route mask stays the source's: only the route is missing.
        {"an atlas without a kind-2 route",
         [](auto &a, auto &) {
             // The loop covers the whole array and not just the counted routes, so no entry of
             // kind 2 is left behind to be found.
             for (auto &r : a.routes)
                 if (r.kind == 2) r.kind = 16;
         }},
        {"an atlas of another checksum", [](auto &a, auto &) { a.hash ^= 1; }},
        {"an atlas of three routes", [](auto &a, auto &) { a.route_count = 3; }},
        {"a kind-2 route without tiles",
         [](auto &a, auto &) {
             for (auto &r : a.routes)
                 if (r.kind == 2) r.tile_count = 0;
         }},
        {"a window of other colours", [](auto &, auto &w) { w.palette.hash ^= 1; }},
        {"a window without its evidence", [](auto &, auto &w) { w.evidence[1] = 0; }},
    };
    // A source whose text let a permission through is no source.
    VeskarV1Track02BitmapPaletteSource permitted = source;
    // v still holds the vector accepted above, so bound[0] being 0 after the refusal shows that
    // the old result was wiped.
    permitted.markers[5] = 1;
    EXPECT_EQ(veskar_v1_runtime_bitmap_palette_vector_from_atlas(&permitted, &window, atlas.get(), &v), 0);
    EXPECT_EQ(v.bound[0], 0u);
    for (const auto &c : altered) {
        SCOPED_TRACE(c.name);
        // The atlas and the window are copied for each entry, so the changes do not add up and the
        // originals stay good.
        auto a = std::make_unique<VeskarV1Track02BitmapAtlas>(*atlas);
        VeskarV1Track02PaletteWindow w = window;
        c.change(*a, w);
        std::memset(&v, 0x5A, sizeof v);
        EXPECT_EQ(veskar_v1_runtime_bitmap_palette_vector_from_atlas(&source, &w, a.get(), &v), 0);
        EXPECT_EQ(v.bound[0], 0u);
        EXPECT_EQ(v.vector_hash, 0u);
    }

    VeskarV1Track02BitmapPaletteSource moved = source;
    moved.palette_raw_offset += 2;
    VeskarV1Track02BitmapPaletteSource unbound = source;
    unbound.markers[1] = 0;
    // These three go through the full decoder, which takes its own window and atlas from the
    // image. The last one passes the right image with the MD5 of another variant, so the claimed
    // identity alone is enough for a refusal.
    const struct {
        const char *name;
        const VeskarV1Track02BitmapPaletteSource *source;
        const char *md5;
    } sources[] = {
        {"a palette window elsewhere", &moved, md5},
        {"a source without its route marker", &unbound, md5},
        {"another edition's MD5", &source, veskar_v1_track02_md5_for_variant(1)},
    };
    for (const auto &c : sources) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(veskar_v1_runtime_decode_track02_bitmap_palette_vector(c.source, bytes_of(image),
                                                                         image.size(), c.md5, &v),
                  0);
        EXPECT_EQ(v.bound[0], 0u);
    }
}

// The road at the stairway with the disc's own media: the Soul Room's bank,
// then the target level's, then the view drawn from it.
TEST_F(VeskarRuntimeDraw, TheSoulRoomAndTheLevelAreConsumedWithTheDiscsMedia) {
    Stairway s(level0, level1, table, 0);
    ASSERT_TRUE(s.ok);
    ASSERT_TRUE(bind_disc_media(s.w));
    VeskarV1Track02BitmapPaletteVector v;
    ASSERT_TRUE(prove_vector(s.transition, vk::disc().us_bin, &v));
    const VeskarV1ViewPresentation view{320, 200, 0, 0, 1, 1};

    // The Soul Room step comes first and the level step second, both on the same world and vector.
    // Each selects its own bank, so the selection has to be checked between them, before the
    // second replaces it.
    VeskarV1SoulRoomConsumption soul;
    ASSERT_EQ(veskar_v1_runtime_bind_track02_m11_soul_room_consumption(&v, s.w, &view, &soul), 1);
    // Index 2 is kind 3, whose route bit is 1 << 2 = 4, the value expected of the selection below.
    const VeskarV1RuntimeMediaSurface &soul_bank = s.w->runtime_media.surfaces[2];
    EXPECT_EQ(soul.route_count, 4u);
    EXPECT_EQ(soul.route_width, soul_bank.map_width);
    EXPECT_EQ(soul.bank_words[3], soul_bank.rows_digest);
    // The Soul Room's own bank goes into bank_words, while vector_words repeats the words of the
    // level bank that the vector was proven for. The two sets are kept apart.
    EXPECT_EQ(std::memcmp(soul.vector_words, v.bank_words, sizeof v.bank_words), 0);
    // The hash takes the view's size, its origin, the map's size and the digest of the rows, in
    // this order. The scale is not among the words.
    const uint32_t hashed[7] = {
        320, 200, 0, 0, soul_bank.map_width, soul_bank.map_height, soul_bank.rows_digest};
    EXPECT_EQ(soul.consumption_hash, veskar_v1_runtime_word_hash(hashed, 7));
    EXPECT_EQ(s.w->runtime_media.selected_bank.level, 0);
    EXPECT_EQ(s.w->runtime_media.selected_bank.route_bit, 4);

    VeskarV1LevelConsumption level;
    ASSERT_EQ(
        veskar_v1_runtime_bind_track02_m11_level_consumption(&v, &s.transition, s.w, &view, &level),
        1);
    const VeskarV1SelectedBank &bank = s.w->runtime_media.selected_bank;
    // The level step has replaced the Soul Room's selection: the level goes from 0 to 1 and the
    // route bit from 4 to 2. The draw route needs this one.
    EXPECT_EQ(bank.level, 1);
    EXPECT_EQ(bank.route_bit, 2);
    EXPECT_EQ(level.vector_word, v.vector_hash);
    s.consumption = level;
    VeskarV1DungeonDrawRoute r;
    EXPECT_EQ(s.draw(&r), 1);
}

// Both consumptions refuse a scaled view, or a vector that is not the
// world's, and leave the selection made before them byte-identical.
TEST_F(VeskarRuntimeDraw, ARefusedConsumptionKeepsTheWorldsSelection) {
    // Each entry must be refused by both steps, so the changes touch what they share: the view,
    // the vector's bank words and source level, and the world's media identity.
    const struct {
        const char *name;
        VeskarV1ViewPresentation view;
        std::function<void(VeskarV1Track02BitmapPaletteVector &, VeskarV1World &)> change;
    } cases[] = {
        {"scale x 2", {320, 200, 0, 0, 2, 1}, nullptr},
        {"scale y 2", {320, 200, 0, 0, 1, 2}, nullptr},
        {"a vector of another route",
         {320, 200, 0, 0, 1, 1},
         [](auto &v, auto &) { v.bank_words[3] ^= 1; }},
        {"a vector from another source level",
         {320, 200, 0, 0, 1, 1},
         [](auto &v, auto &) { v.source_level = 2; }},
        {"no runtime media identity",
         {320, 200, 0, 0, 1, 1},
         [](auto &, VeskarV1World &w) { w.runtime_media.identity.present = 0; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Stairway s(level0, level1, table, 0);
        ASSERT_TRUE(s.ok);
        ASSERT_TRUE(bind_disc_media(s.w));
        VeskarV1Track02BitmapPaletteVector v;
        ASSERT_TRUE(prove_vector(s.transition, vk::disc().us_bin, &v));
        // A selection made earlier, which neither step may disturb.
        ASSERT_EQ(veskar_v1_world_runtime_media_select_level_bank(s.w, 1, 1, 3), 1);
        // The change comes after the vector has been proven and a bank selected, since both need
        // intact media. The snapshot follows it, so whatever the change did to the world is
        // already part of the state to be kept.
        if (c.change) c.change(v, *s.w);
        const std::vector<unsigned char> before = selection(s.w);
        VeskarV1SoulRoomConsumption soul;
        EXPECT_EQ(veskar_v1_runtime_bind_track02_m11_soul_room_consumption(&v, s.w, &c.view, &soul),
                  0);
        EXPECT_EQ(soul.bound[0], 0u);
        EXPECT_EQ(selection(s.w), before) << "the Soul Room step changed the selection";
        VeskarV1LevelConsumption level;
        // The level step runs on the world that the refused Soul Room step left behind and is
        // compared with the same snapshot, so a trace left by either one would show.
        EXPECT_EQ(veskar_v1_runtime_bind_track02_m11_level_consumption(&v, &s.transition, s.w,
                                                                       &c.view, &level),
                  0);
        EXPECT_EQ(level.bound[0], 0u);
        EXPECT_EQ(selection(s.w), before) << "the level step changed the selection";
    }
}
