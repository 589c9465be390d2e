// The first-person view's squares and objects at the party's position after
// a stairway to the synthetic disc's dungeon 1 level 1, and the level-1
// draw blocker when that level cannot be shown as proven.
#include "veskar_v1_runtime_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gk_fnv.h"
#include "testbuild/test_catalogue_file.h"
#include "veskar_disc_builder.h"
#include "veskar_disc_dungeons.h"
#include "veskar_evidence_run.h"
#include "veskar_track02_media.h"
#include "veskar_v1_runtime_media.h"
#include "veskar_v1_track02_full_load.h"

namespace vk = gktest::veskar;

namespace {

using Receipt = VeskarV1Track02EvidenceReceipt;

// Two records on level 0, one (kind 5) on level 1 at (1, 1).
VeskarV1Track02ObjectTable fixture_table() {
    const uint8_t bytes[] = {3,    0,                         //
                             0x21, 3,   2, 1, 0, 0x05, 0, 0,  //
                             0x22, 128, 3, 3, 0, 0x02, 4, 0,  //
                             0x23, 5,   1, 1, 1, 0x00, 2, 0};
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
    std::unique_ptr<VeskarV1World> holder{new VeskarV1World};
    VeskarV1World *w = holder.get();
    VeskarV1Track02LevelTransitionReceipt transition{};
    VeskarV1LevelConsumption consumption{};
    bool ok = false;

    Stairway(const Receipt &level0, const Receipt &level1, const VeskarV1Track02ObjectTable &table,
             int facing, const Patch &patch = nullptr) {
        if (vk::load_dungeon1(w) != 0) return;
        w->current_dungeon = 1;
        w->current_level = 0;
        veskar_v1_party_place(w, vk::d1::kEntrance.x, vk::d1::kEntrance.y, facing);
        VeskarV1Track02ObjectPublishReceipt source{};
        if (!veskar_v1_runtime_publish_track02_object_gameplay_state(w, 1, &level0, &table,
                                                                     &source))
            return;
        VeskarV1LevelState target = w->levels[0][1];
        floor_plan(target);
        if (patch) patch(target);
        w->transition_pending = 1;
        w->transition_kind = 1;
        w->transition_level = 1;
        const std::string text = vk::evidence_step_text(
            VS_LEVEL_TRANSITION_HANDOFF, level1,
            "target_level_byte_count=876\ntarget_level_raw_hash=0x5eed\n", nullptr, &source);
        Receipt handoff{};
        if (!veskar_v1_runtime_bind_track02_level_transition_handoff(&source, &level1, text.c_str(),
                                                                     &handoff) ||
            !veskar_v1_runtime_publish_track02_level_transition(w, &handoff, &target, &table,
                                                                &level1, &transition))
            return;

        VeskarV1SelectedBank &bank = w->runtime_media.selected_bank;
        bank.present = bank.valid = 1;
        bank.kind = 2;
        bank.dungeon = 1;
        bank.level = 1;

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
        c.bank_word = 0x1234;
        c.vector_word = 0x5678;
        c.consumption_hash = 0x9abc;
        c.proofs[0] = c.proofs[1] = c.proofs[2] = 1;
        ok = true;
    }
    int draw(VeskarV1DungeonDrawRoute *r) const {
        return veskar_v1_runtime_bind_track02_m11_dungeon_draw_route(&consumption, &transition, w,
                                                                     r);
    }
};

class VeskarRuntimeDraw : public ::testing::Test {
protected:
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

bool cleared(const VeskarV1DungeonDrawRoute &r) {
    static const VeskarV1DungeonDrawRoute zero{};
    return std::memcmp(&r, &zero, sizeof r) == 0;
}

}  // namespace

// The squares hash of a hand-made view: the party's square, then ahead,
// left, right and two ahead, each followed by the next square's number.
uint32_t view_hash(const int (&sq)[5][3]) {
    uint32_t h = GK_FNV32_BASIS;
    for (int i = 0; i < 5; ++i) {
        if (i == 0) h = gk_fnv1a32_word(h, 0);
        for (int k = 0; k < 3; ++k) h = gk_fnv1a32_word(h, (uint32_t)sq[i][k] & 0xFFFFu);
        if (i < 4) h = gk_fnv1a32_word(h, (uint32_t)i + 1);
    }
    return h;
}

TEST_F(VeskarRuntimeDraw, TheFiveSquaresFollowThePartysFacing) {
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
        EXPECT_EQ(r.objects_count, 1u);
        EXPECT_EQ(r.level_width, 6u);
        EXPECT_EQ(r.route_width, 16u);
        EXPECT_NE(r.draw_route_hash, 0u);
    }
}

TEST_F(VeskarRuntimeDraw, FacingWestOnTheLevelsEdgeSeesOutsideAsOpen) {
    // Party on (0, 2) facing west: ahead and two ahead lie outside the
    // level; the wall is on the right, at (0, 1).
    Stairway s(level0, level1, table, 3, [](VeskarV1LevelState &l) {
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
    EXPECT_EQ(r.open_squares, 2u);
    EXPECT_EQ(r.wall_squares, 1u);
    EXPECT_EQ(r.feature_squares, 2u);
    const int squares[5][3] = {{0, 2, 5}, {-1, 2, 0}, {0, 3, 6}, {0, 1, 1}, {-2, 2, 0}};
    EXPECT_EQ(r.squares_hash, view_hash(squares));
}

TEST_F(VeskarRuntimeDraw, TheRouteIsRefusedWhereTheViewCannotBeProven) {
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
             for (uint32_t i = 0; i < s.w->object_count; ++i)
                 if (s.w->objects[i].level == 1) s.w->objects[i].x = 6;
         }},
        {"one object more on the level than were placed", 0, nullptr,
         [](Stairway &s) {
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
        if (c.change) c.change(s);
        VeskarV1DungeonDrawRoute r;
        std::memset(&r, 0xA5, sizeof r);
        EXPECT_EQ(s.draw(&r), 0);
        EXPECT_TRUE(cleared(r));
    }
}

TEST_F(VeskarRuntimeDraw, Level1IsBlockedUnlessLoadedWithAgreeingObjects) {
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
        const VeskarV1DungeonDrawRoute no_route{};
        VeskarV1Level1DrawBlocker b;
        ASSERT_EQ(veskar_v1_runtime_bind_track02_level1_draw_blocker(&s.consumption, &s.transition,
                                                                     0x5678, s.w, &no_route, &b),
                  c.filled);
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
    s.w->level_loaded[0][1] = 0;
    VeskarV1DungeonDrawRoute drawn{};
    drawn.bound[0] = 1;
    VeskarV1Level1DrawBlocker b;
    EXPECT_EQ(veskar_v1_runtime_bind_track02_level1_draw_blocker(&s.consumption, &s.transition,
                                                                 0x5678, s.w, &drawn, &b),
              0);
}

namespace {

// The world's four runtime media surfaces from the US BIN (the level bank
// 16 x 8) and the vector proven for the level bank they hold.
bool bind_media(VeskarV1World *w, const VeskarV1Track02LevelTransitionReceipt &t,
                VeskarV1Track02BitmapPaletteVector *v) {
    static const uint8_t pixels[4096] = {1};
    uint8_t map[128];
    for (int i = 0; i < 128; ++i) map[i] = (uint8_t)(i * 7 + 1);
    for (int kind = 1; kind <= 4; ++kind)
        if (!veskar_v1_world_runtime_media_set_surface(w, kind, t.track02_md5, 1 << (kind - 1), 16,
                                                       8, 100 * kind, 100 * kind + 64, pixels,
                                                       pixels, pixels, 64 * kind, map, sizeof map))
            return false;
    const VeskarV1RuntimeIdentity identity{1, 2, 9, 0xABCD};
    if (!veskar_v1_world_runtime_media_set_identity(w, &identity)) return false;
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
    const uint32_t words[5] = {(uint32_t)bank.route_bit, (uint32_t)bank.span_offset,
                               (uint32_t)bank.span_end, bank.rows_digest,
                               (uint32_t)bank.data_length};
    std::memcpy(v->bank_words, words, sizeof words);
    v->vector_hash = 0x5678;
    v->proofs[0] = v->proofs[1] = v->proofs[2] = 1;
    return w->runtime_media.ready == 1;
}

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
    s.w->runtime_media.selected_bank = VeskarV1SelectedBank{};
    VeskarV1Track02BitmapPaletteVector v;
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
    EXPECT_EQ(c.bank_word, bank.rows_digest);
    EXPECT_EQ(c.vector_word, 0x5678u);
    EXPECT_NE(c.consumption_hash, 0u);

    s.consumption = c;
    VeskarV1DungeonDrawRoute r;
    ASSERT_EQ(s.draw(&r), 1);
    EXPECT_EQ(r.origin_x, 8u);
    EXPECT_EQ(r.route_height, 8u);
}

TEST_F(VeskarRuntimeDraw, TheViewMustHoldTheRouteAtScaleOne) {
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
        const std::vector<unsigned char> before = selection(s.w);
        VeskarV1LevelConsumption r;
        EXPECT_EQ(veskar_v1_runtime_bind_track02_m11_level_consumption(&v, &s.transition, s.w,
                                                                       &c.view, &r),
                  c.filled);
        if (!c.filled) {
            EXPECT_EQ(r.bound[0], 0u);
            EXPECT_EQ(selection(s.w), before) << "the world's bank selection changed";
        }
    }
}
