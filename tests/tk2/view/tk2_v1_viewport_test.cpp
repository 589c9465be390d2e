// Title C's viewport record: init and the surface, the setters' clamping
// and changed flag, the money-box panel, the colour mapping every pass
// writes through and the gray overlay's checkerboard and clip.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

// The target is borrowed, so the caller's buffer has to outlive the viewport. Tests that look at
// stored state and draw nothing pass a null target.
std::unique_ptr<Tk2Viewport> make(uint8_t *target, int32_t stride) {
    auto v = std::make_unique<Tk2Viewport>();
    tk2_v1_viewport_init(v.get(), target, stride);
    return v;
}

TEST(Tk2Viewport, InitAndSurface) {
    std::vector<uint8_t> screen(320 * 200);
    // A stride of 0 or below can't describe a row, so init falls back to 320 for both the
    // viewport's stride and the surface's pitch.
    for (int32_t stride : {0, -5}) {
        auto v = make(screen.data(), stride);
        EXPECT_EQ(v->stride, 320) << stride;
        EXPECT_EQ(v->surface.pitch, 320) << stride;
    }
    // Without a target there is no surface to hand out, but the rest of the record is still set
    // up: squares are numbered by index, their light starts at 15, and click targets start with
    // link 0xFFFF and map_x -1.
    auto none = make(nullptr, 320);
    Tk2ViewportSurface snapshot{};
    EXPECT_EQ(tk2_v1_viewport_surface_snapshot(none.get(), &snapshot), 0);
    EXPECT_EQ(none->changed, 1);
    EXPECT_EQ(none->squares[11].square_number, 11);
    EXPECT_EQ(none->squares[4].light, 15);
    EXPECT_EQ(none->click_targets[12].object_link, 0xFFFF);
    EXPECT_EQ(none->click_targets[12].map_x, -1);
    EXPECT_EQ(tk2_v1_viewport_set_surface_dimensions(none.get(), 224, 136), 0);  // no target

    std::vector<uint8_t> back(224 * 136);
    auto v = make(back.data(), 224);
    EXPECT_EQ(v->surface.generation, 1u);
    // A width of 225 doesn't fit a stride of 224, and a height of 0 is no surface. Neither refusal
    // moves the generation on, which is why the valid call below yields 2.
    EXPECT_EQ(tk2_v1_viewport_set_surface_dimensions(v.get(), 225, 136), 0);
    EXPECT_EQ(tk2_v1_viewport_set_surface_dimensions(v.get(), 224, 0), 0);
    // Cleared first because init leaves it at 1; setting the dimensions must then leave it at 0,
    // though the generation moves on.
    v->changed = 0;
    ASSERT_EQ(tk2_v1_viewport_set_surface_dimensions(v.get(), 224, 136), 1);
    EXPECT_EQ(v->surface.generation, 2u);
    EXPECT_TRUE(v->surface.width == 224 && v->surface.height == 136);
    EXPECT_EQ(v->changed, 0);
    ASSERT_EQ(tk2_v1_viewport_surface_snapshot(v.get(), &snapshot), 1);
    EXPECT_EQ(snapshot.generation, 2u);
    // Back to the screen: only a full 320-wide row is taken.
    EXPECT_EQ(tk2_v1_viewport_bind_surface(v.get(), screen.data(), 319), 0);
    ASSERT_EQ(tk2_v1_viewport_bind_surface(v.get(), screen.data(), 320), 1);
    EXPECT_TRUE(v->target == screen.data() && v->surface.width == 320 && v->surface.height == 200);
    EXPECT_EQ(v->surface.generation, 3u);
    // The next number would be 0xFFFFFFFF, which is skipped along with 0, so the count goes from
    // 0xFFFFFFFE straight to 1.
    v->surface.generation = 0xFFFFFFFEu;
    ASSERT_EQ(tk2_v1_viewport_set_surface_dimensions(v.get(), 224, 136), 1);
    EXPECT_EQ(v->surface.generation, 1u);  // never 0 nor the all-ones value
}

TEST(Tk2Viewport, SettersClampAndMarkChanged) {
    auto v = make(nullptr, 320);
    // Init leaves the flag set, so it has to be cleared before a setter's own effect on it can be
    // seen.
    v->changed = 0;
    tk2_v1_viewport_set_outdoor(v.get(), 0);
    EXPECT_EQ(v->changed, 0);  // the value it already had
    tk2_v1_viewport_set_outdoor(v.get(), 7);
    EXPECT_TRUE(v->outdoor == 1 && v->changed == 1);
    // Each pair is the time passed in and the time stored: values are held to 0 through 1. The
    // stored numbers are exact in binary, so comparing floats for equality is sound here.
    const float times[][2] = {{-0.5f, 0.0f}, {1.5f, 1.0f}, {0.25f, 0.25f}};
    for (const auto &t : times) {
        tk2_v1_viewport_set_time(v.get(), t[0]);
        EXPECT_EQ(v->time_of_day, t[1]) << t[0];
    }
    tk2_v1_viewport_set_gdat_scene_map_flip_seed(v.get(), 0x7F);
    EXPECT_EQ(v->flip_seed, 0x3F);
    // The facing wraps round instead of stopping at the last value: 6 becomes 2, not 3.
    tk2_v1_viewport_set_party(v.get(), 6, 3, 4);
    EXPECT_TRUE(v->facing == 2 && v->party_x == 3 && v->party_y == 4);
    v->changed = 0;
    // Any nonzero value is stored as 1, and unlike the outdoor setter this one leaves the changed
    // flag alone.
    tk2_v1_viewport_set_render_dungeon_backbuffer_only(v.get(), 5);
    EXPECT_TRUE(v->backbuffer_only == 1 && v->changed == 0);

    // Entries not listed are 0, so just the first two coins have a count, a kind and an image.
    const uint16_t order[10] = {3, 1, 0xFFFF}, counts[10] = {5, 2}, kinds[10] = {1, 2},
                   images[10] = {0x101, 0x102};
    tk2_v1_viewport_set_moneybox_panel(v.get(), 0x1234, 1, order, counts, kinds, images);
    EXPECT_TRUE(v->moneybox_present == 1 && v->moneybox_link == 0x1234 &&
                v->coin_images[1] == 0x102);
    v->changed = 0;
    // Given a value by hand so that the next call can be seen to reset it.
    v->moneybox_value = 9;
    // Owner 255 means no panel, even though the link and the tables are the same as before. The
    // link and first coin slot go back to 0xFFFF, count and value to 0, and the changed flag stays
    // clear.
    tk2_v1_viewport_set_moneybox_panel(v.get(), 0x1234, 255, order, counts, kinds, images);
    EXPECT_TRUE(v->moneybox_present == 0 && v->moneybox_link == 0xFFFF && v->moneybox_owner == 255);
    EXPECT_TRUE(v->coin_order[0] == 0xFFFF && v->coin_counts[0] == 0 && v->moneybox_value == 0);
    EXPECT_EQ(v->changed, 0);

    // All three outputs start at 9, which is none of the expected results, so each has to be
    // written by the call.
    uint8_t level = 9, ambient = 9;
    int active = 9;
    tk2_v1_viewport_scene_light_control(7, 12, &level, &ambient, &active);
    // The level is capped at 5 and the ambient value at 8, so 7 and 12 come back as 5 and 8.
    EXPECT_TRUE(level == 5 && ambient == 8 && active == 1);
    tk2_v1_viewport_scene_light_control(0, 0, &level, &ambient, &active);
    EXPECT_TRUE(level == 0 && ambient == 0 && active == 0);
    // Of these three pairs just 3 with 1 hides the ornament; changing either argument brings it
    // back.
    EXPECT_EQ(tk2_v1_viewport_wall_ornament_visible(3, 1), 0);
    EXPECT_EQ(tk2_v1_viewport_wall_ornament_visible(3, 0), 1);
    EXPECT_EQ(tk2_v1_viewport_wall_ornament_visible(2, 1), 1);
}

TEST(Tk2Viewport, HudPartyState) {
    auto v = make(nullptr, 320);
    struct Case {
        // The count is held to 0 through 4, and a leader that isn't below the stored count becomes
        // 0. So 7 champions are stored as 4 and keep leader 2, while 2 champions with leader 2 get
        // leader 0, as their indexes are 0 and 1.
        int32_t count, leader, stored_count, stored_leader;
    } cases[] = {{7, 2, 4, 2}, {2, 2, 2, 0}, {-1, 0, 0, 0}, {3, -1, 3, 0}, {4, 3, 4, 3}};
    for (const Case &c : cases) {
        Tk2HudPartyState state{};
        state.champion_count = c.count;
        state.leader = c.leader;
        // Six bytes take the terminator along with the five letters.
        std::memcpy(state.champions[1].name, "ALMER", 6);
        tk2_v1_viewport_set_hud_party(v.get(), &state);
        EXPECT_EQ(v->hud_party_valid, 1);
        EXPECT_EQ(v->hud_party.champion_count, c.stored_count) << c.count;
        EXPECT_EQ(v->hud_party.leader, c.stored_leader) << c.count << " " << c.leader;
        EXPECT_STREQ(v->hud_party.champions[1].name, "ALMER");
    }
    // A null state drops the party stored by the last case, not just its valid flag.
    tk2_v1_viewport_set_hud_party(v.get(), nullptr);
    EXPECT_TRUE(v->hud_party_valid == 0 && v->hud_party.champion_count == 0);
}

// A source that keeps every rule: champion c's hand h, the party facing
// north, the champion in position c.
Tk2HandActionSource hand_source(uint8_t champion, uint8_t hand, uint8_t state = 0) {
    Tk2HandActionSource s{};
    // The index is derived from the hand and state, so it agrees with them; a source with index 0
    // is refused.
    s.index = tk2_v1_viewport_hud_hand_action_graphic_index(hand, state);
    s.champion = champion;
    s.hand = hand;
    s.state = state;
    s.champion_position = champion;
    s.category = 1;
    s.image_class = 4;
    // Hand 0 uses images 2 and 3 for states 0 and 1, and hand 1 uses 4 and 5, so the number has to
    // fit both fields.
    s.image_number = (uint8_t)(2 + 2 * hand + state);
    // Hand 1 takes rectangles 70 to 73 and hand 0 takes 74 to 77, one for each champion. Champion
    // 1's hand 1 therefore needs 71, and 75 belongs to its other hand.
    s.rect_number = (uint8_t)((hand == 1 ? 70 : 74) + champion);
    s.map_token = s.scene_check = s.interface_palette_id = s.interface_rect_check = 5;
    s.src_width = s.src_height = 16;
    // The rectangle ends exactly at the screen's edges, 300 + 20 = 320 and 180 + 20 = 200, so
    // moving it by one pixel either way in the refusals puts it outside.
    s.dst_x = 300;
    s.dst_y = 180;
    s.dst_width = 20;
    s.dst_height = 20;
    return s;
}

TEST(Tk2Viewport, HandActionSources) {
    auto v = make(nullptr, 320);
    // The champion is the outer loop, so a pair lands in slot 2 * c + h. Champion 3's hand 0 is
    // slot 6, which the overwrite below relies on.
    for (uint8_t c = 0; c < 4; ++c) {
        for (uint8_t h = 0; h < 2; ++h) {
            const Tk2HandActionSource s = hand_source(c, h);
            tk2_v1_viewport_add_hud_hand_action_source(v.get(), &s);
        }
    }
    ASSERT_EQ(v->hand_action_count, 8);
    // A source for an existing pair overwrites its slot.
    const Tk2HandActionSource pressed = hand_source(3, 0, 1);
    tk2_v1_viewport_add_hud_hand_action_source(v.get(), &pressed);
    EXPECT_EQ(v->hand_action_count, 8);
    EXPECT_EQ(v->hand_actions[6].state, 1);
    // The latest source is kept separately from the slots, so it follows the overwrite too.
    EXPECT_EQ(v->hand_action.state, 1);
    // With all eight slots held by other pairs, a new pair is dropped but
    // is still the current source.
    for (Tk2HandActionSource &slot : v->hand_actions) slot.champion = 9;
    const Tk2HandActionSource ninth = hand_source(2, 1);
    tk2_v1_viewport_add_hud_hand_action_source(v.get(), &ninth);
    EXPECT_EQ(v->hand_action_count, 8);
    // The slots were renamed to champion 9 so that no pair matches; none of them may be replaced
    // to make room.
    for (const Tk2HandActionSource &slot : v->hand_actions) EXPECT_EQ(slot.champion, 9);
    EXPECT_TRUE(v->hand_action.champion == 2 && v->hand_action.hand == 1);

    struct Refusal {
        const char *name;
        void (*spoil)(Tk2HandActionSource *);
    } refusals[] = {
        {"no graphic index", [](Tk2HandActionSource *s) { s->index = 0; }},
        {"class 5", [](Tk2HandActionSource *s) { s->image_class = 5; }},
        {"image number of the other state", [](Tk2HandActionSource *s) { s->image_number = 3; }},
        {"rect number of the other hand", [](Tk2HandActionSource *s) { s->rect_number = 75; }},
        {"made for no palette", [](Tk2HandActionSource *s) { s->interface_palette_id = 0; }},
        {"empty source", [](Tk2HandActionSource *s) { s->src_width = 0; }},
        {"destination past the screen", [](Tk2HandActionSource *s) { s->dst_x = 301; }},
        {"destination past the bottom", [](Tk2HandActionSource *s) { s->dst_y = 181; }},
    };
    for (const Refusal &r : refusals) {
        auto w = make(nullptr, 320);
        // The base is champion 1, hand 1, state 0, which has image 4 and rectangle 71. Each
        // spoiler changes one field of it.
        Tk2HandActionSource s = hand_source(1, 1);
        r.spoil(&s);
        // A refused source still marks the viewport changed. It fills no slot, and the current
        // source is left with index 0.
        w->changed = 0;
        tk2_v1_viewport_add_hud_hand_action_source(w.get(), &s);
        EXPECT_EQ(w->hand_action_count, 0) << r.name;
        EXPECT_EQ(w->hand_action.index, 0) << r.name;
        EXPECT_EQ(w->changed, 1) << r.name;
    }
    // Passing null empties the whole list as well as the current source.
    tk2_v1_viewport_set_hud_hand_action_source(v.get(), nullptr);
    EXPECT_TRUE(v->hand_action_count == 0 && v->hand_action.index == 0 &&
                v->hand_actions[0].index == 0);
}

TEST(Tk2Viewport, SceneControlAndStaticBindings) {
    auto v = make(nullptr, 320);
    const uint16_t words[10] = {3, 0x20, 0, 4, 0, 0, 0, 0, 0, 6};
    // The light is set by hand with the same hash as the scene check passed below. That match is
    // what lets it survive the call.
    v->light_plan_hash = 0xABC;
    v->light_match = 1;
    v->light_level = 3;
    v->light_input = 77;
    tk2_v1_viewport_set_gdat_scene_control(v.get(), 1, 2, 0xABC, words);
    // The ten words are stored one place up, so words[0] becomes scene_words[1] and words[9]
    // becomes scene_words[10].
    EXPECT_TRUE(v->scene_control_valid == 1 && v->graphics_set == 2 && v->scene_words[1] == 3 &&
                v->scene_words[10] == 6);
    EXPECT_TRUE(v->light_match == 1 && v->light_level == 3);  // the same scene keeps its light
    // The binders compare against this token, so it has to be set before any of them can succeed.
    tk2_v1_viewport_set_scene_map_load_token(v.get(), 41);
    ASSERT_EQ(tk2_v1_viewport_bind_static_graphicsset_scene_record(v.get(), 41, 0xABC), 1);
    // The bound record counts from 0 again: its words[3] is the 4 passed at index 3, and word10 is
    // the 6 passed at index 9.
    EXPECT_TRUE(v->static_scene.valid == 1 && v->static_scene.graphics_set == 2 &&
                v->static_scene.words[3] == 4 && v->static_scene.word10 == 6 &&
                v->static_scene.category == 8 && v->static_scene.entries[4] == 9);
    ASSERT_EQ(tk2_v1_viewport_bind_static_scene(v.get(), TK2_BIND_WALL, 41, 0xABC), 1);
    // Binding the wall as a whole marks twelve squares, bits 0 to 11.
    EXPECT_EQ(v->wall_square_mask, 0x0FFF);
    // The right check value with another token binds nothing and keeps
    // what was bound.
    EXPECT_EQ(tk2_v1_viewport_bind_static_scene(v.get(), TK2_BIND_WALL, 42, 0xABC), 0);
    EXPECT_TRUE(v->bindings[TK2_BIND_WALL].map_token == 41 &&
                v->bindings[TK2_BIND_WALL].bound == 1);
    EXPECT_EQ(tk2_v1_viewport_bind_static_scene(v.get(), TK2_BIND_FLOOR, 41, 0xABD), 0);
    // TK2_STATIC_BINDINGS is refused as a slot even with the current token and check value.
    EXPECT_EQ(tk2_v1_viewport_bind_static_scene(v.get(), TK2_STATIC_BINDINGS, 41, 0xABC), 0);
    // Each named binder binds its own slot, for the current token and check
    // value only.
    struct Named {
        // These binders share one signature, so one loop can put them all through the same
        // refusals. The single-wall binder also takes a square and is tested apart.
        int (*bind)(Tk2Viewport *, int32_t, uint32_t);
        int slot;
    } named[] = {
        {tk2_v1_viewport_bind_static_scene_light_control, TK2_BIND_LIGHT},
        {tk2_v1_viewport_bind_static_scene_ambient_light_control, TK2_BIND_AMBIENT_LIGHT},
        {tk2_v1_viewport_bind_static_scene_ambient_darkness_control, TK2_BIND_AMBIENT_DARKNESS},
        {tk2_v1_viewport_bind_static_scene_flags_control, TK2_BIND_FLAGS},
        {tk2_v1_viewport_bind_static_scene_colorkey_control, TK2_BIND_COLOUR_KEY},
        {tk2_v1_viewport_bind_static_scene_floor_material, TK2_BIND_FLOOR},
        {tk2_v1_viewport_bind_static_scene_ceiling_material, TK2_BIND_CEILING},
        {tk2_v1_viewport_bind_static_scene_all_wall_materials, TK2_BIND_WALL},
        {tk2_v1_viewport_bind_static_scene_door_frame_material, TK2_BIND_DOOR_FRAME},
        {tk2_v1_viewport_bind_static_scene_door_frame_d1c_material, TK2_BIND_DOOR_FRAME_D1C},
        {tk2_v1_viewport_bind_static_scene_door_frame_d2c_material, TK2_BIND_DOOR_FRAME_D2C},
    };
    for (const Named &n : named) {
        SCOPED_TRACE(n.slot);
        // The slot is emptied first, because an earlier bind, such as the wall's above, would
        // otherwise pass for this one's.
        v->bindings[n.slot] = Tk2StaticBinding{};
        EXPECT_EQ(n.bind(v.get(), 42, 0xABC), 0);
        EXPECT_EQ(n.bind(v.get(), 41, 0xABD), 0);
        EXPECT_EQ(n.bind(nullptr, 41, 0xABC), 0);
        EXPECT_EQ(v->bindings[n.slot].bound, 0);
        ASSERT_EQ(n.bind(v.get(), 41, 0xABC), 1);
        EXPECT_TRUE(v->bindings[n.slot].bound == 1 && v->bindings[n.slot].map_token == 41);
    }
    // The earlier wall binds set every square's bit, so the mask is cleared to show that binding
    // square 6 adds just bit 6, the value 64.
    v->wall_square_mask = 0;
    ASSERT_EQ(tk2_v1_viewport_bind_static_scene_wall_material(v.get(), 41, 0xABC, 6), 1);
    EXPECT_TRUE(v->wall_square_mask == 1u << 6 && v->last_wall_square == 6 &&
                v->last_wall_field == 37);
    // Squares run from 0 to 11, one for each bit of the full mask, so 12 is refused.
    EXPECT_EQ(tk2_v1_viewport_bind_static_scene_wall_material(v.get(), 41, 0xABC, 12), 0);

    // Graphics set 256: no valid control, words and set cleared, the light
    // match dropped (its input value kept), and nothing binds any more.
    tk2_v1_viewport_set_gdat_scene_control(v.get(), 1, 256, 0xABC, words);
    EXPECT_TRUE(v->scene_control_valid == 0 && v->graphics_set == 0 && v->scene_check == 0);
    EXPECT_TRUE(v->scene_words[1] == 0 && v->scene_words[10] == 0);
    EXPECT_TRUE(v->light_match == 0 && v->light_level == 0 && v->light_plan_hash == 0 &&
                v->light_input == 77);
    // Token and check value are the ones that worked before; it is the missing valid control that
    // stops the bind.
    EXPECT_EQ(tk2_v1_viewport_bind_static_graphicsset_scene_record(v.get(), 41, 0xABC), 0);
    // Enabled with a set in range but no check value: the check value is
    // stored, the control is not valid.
    tk2_v1_viewport_set_gdat_scene_control(v.get(), 1, 2, 0, words);
    EXPECT_TRUE(v->scene_control_valid == 0 && v->scene_words[1] == 0);
}

TEST(Tk2Viewport, LightReceiptAndSourceMaterials) {
    auto v = make(nullptr, 320);
    const uint16_t words[10] = {};
    tk2_v1_viewport_set_gdat_scene_control(v.get(), 1, 2, 0xABC, words);
    struct Case {
        const char *name;
        // Going by the cases, the first four values are the valid flag, the graphics set, the
        // light level and the scene check, and the sixth is the input value.
        Tk2MapLightReceipt receipt;
        int32_t match;
        uint8_t level;
    } cases[] = {
        {"its own scene", {1, 2, 4, 0xABC, 0, 9, 5, 1}, 1, 4},
        {"another scene plan", {1, 2, 4, 0xABD, 0, 9, 5, 1}, 0, 0},
        {"another graphics set", {1, 3, 4, 0xABC, 0, 9, 5, 1}, 0, 0},
        {"no input value", {1, 2, 4, 0xABC, 0, 0, 5, 1}, 0, 0},
        {"not valid", {0, 2, 4, 0xABC, 0, 9, 5, 1}, 0, 0},
    };
    // The matching receipt comes first, so the next case also shows that a receipt for another
    // scene removes the light already held.
    for (const Case &c : cases) {
        tk2_v1_viewport_set_c_light_receipt(v.get(), &c.receipt);
        EXPECT_EQ(v->light_match, c.match) << c.name;
        EXPECT_EQ(v->light_level, c.level) << c.name;
        // A refused receipt clears the input value too, unlike a change of scene control, which
        // keeps it.
        EXPECT_EQ(v->light_input, c.match ? 9u : 0u) << c.name;
    }
    EXPECT_EQ(v->squares[0].light, 15);  // not in source-material mode
    const Tk2MapLightReceipt own{1, 2, 4, 0xABC, 0, 9, 5, 1};
    tk2_v1_viewport_set_c_light_receipt(v.get(), &own);
    // Switching the mode on applies the receipt already stored, so the squares go from 15 to 4
    // without another receipt.
    tk2_v1_viewport_set_source_materials_required(v.get(), 1);
    for (const Tk2ViewSquare &square : v->squares) EXPECT_EQ(square.light, 4);
    // In this mode, losing the receipt darkens the squares to 0; they don't return to the 15 that
    // init gave them.
    tk2_v1_viewport_set_c_light_receipt(v.get(), nullptr);
    for (const Tk2ViewSquare &square : v->squares) EXPECT_EQ(square.light, 0);

    const uint8_t map[16] = {1, 2, 3};
    v->local_palette_active = 1;
    std::memset(v->local_palette, 7, sizeof v->local_palette);
    // Setting a null provider also switches off the local palette, which would otherwise go on
    // taking precedence in the colour mapping.
    tk2_v1_viewport_set_asset_palette_provider(v.get(), nullptr, nullptr);
    EXPECT_TRUE(v->local_palette_active == 0 && v->local_palette[7] == 7 &&
                v->local_palette[8] == 0);
    // Palette id 0 counts as none, even with the enable argument set and a map supplied.
    tk2_v1_viewport_set_gdat_interface_text_palette(v.get(), 1, 0, map);
    EXPECT_EQ(v->text_palette_valid, 0);
    tk2_v1_viewport_set_gdat_interface_text_palette(v.get(), 1, 3, map);
    EXPECT_TRUE(v->text_palette_valid == 1 && v->text_palette[2] == 3);
    // A size without a font is dropped, so the stored size can't describe data that isn't there.
    tk2_v1_viewport_set_gdat_interface_font(v.get(), nullptr, 40);
    EXPECT_EQ(v->font_size, 0);
    const Tk2Rect14Entry table[2] = {};
    // An entry size of 0 makes the table unusable, so the pointer and the count are dropped with
    // it.
    tk2_v1_viewport_set_gdat_interface_rect14(v.get(), table, 2, 0);
    EXPECT_TRUE(v->rect14 == nullptr && v->rect14_count == 0 && v->rect14_size == 0);
    tk2_v1_viewport_set_gdat_interface_rect14(v.get(), table, 2, 28);
    // The viewport keeps the caller's pointer and makes no copy, so the table has to stay alive
    // while it is set.
    EXPECT_TRUE(v->rect14 == table && v->rect14_count == 2 && v->rect14_size == 28);
}

TEST(Tk2Viewport, ColourMapping) {
    auto v = make(nullptr, 320);
    uint8_t reversed[16];
    // Reversing the colours makes a lookup visible: 3 comes back as 12.
    for (int c = 0; c < 16; ++c) reversed[c] = (uint8_t)(15 - c);
    int32_t counter = 0;
    // Colours from 16 up have no entry in a 16-colour map and pass through, but the pixel is still
    // counted.
    EXPECT_EQ(tk2_v1_material_palette_color(v.get(), 200, &counter), 200);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(tk2_v1_material_palette_color(v.get(), 3, nullptr), 3);  // no palette at all
    tk2_v1_viewport_set_gdat_interface_palette(v.get(), 1, 7, reversed);
    EXPECT_EQ(tk2_v1_material_palette_color(v.get(), 3, &counter), 12);
    // A local palette wins; an identity one is no lookup.
    v->local_palette_active = 1;
    for (int c = 0; c < 16; ++c) v->local_palette[c] = (uint8_t)c;
    // The result is 3, not the interface palette's 12, so the identity palette still takes
    // precedence although no lookup is counted.
    EXPECT_EQ(tk2_v1_material_palette_color(v.get(), 3, &counter), 3);
    EXPECT_EQ(v->local_palette_lookups, 0);
    // One differing entry is enough to make the local palette count as a lookup. Its results may
    // be above 15, as the 40 shows.
    v->local_palette[3] = 40;
    EXPECT_EQ(tk2_v1_material_palette_color(v.get(), 3, &counter), 40);
    EXPECT_EQ(v->local_palette_lookups, 1);
    // Four calls so far were given the counter: colour 200, the interface lookup, the identity
    // palette and the changed entry.
    EXPECT_EQ(counter, 4);
    // The scene light counts pixels below 16 while a light word is set.
    EXPECT_EQ(v->scene_light_pixels, 0);
    // The light is counted once the control is valid and word 10 isn't 0. Of the two pixels below,
    // 3 adds to the count and 30 doesn't.
    v->scene_control_valid = 1;
    v->scene_words[10] = 2;
    tk2_v1_material_palette_color(v.get(), 3, nullptr);
    tk2_v1_material_palette_color(v.get(), 30, nullptr);
    EXPECT_EQ(v->scene_light_pixels, 1);
    // With no viewport the colour comes back unchanged, and the counter is left alone even though
    // one was passed.
    EXPECT_EQ(tk2_v1_material_palette_color(nullptr, 5, &counter), 5);
    EXPECT_EQ(counter, 4);
}

TEST(Tk2Viewport, GrayOverlay) {
    std::vector<uint8_t> screen(320 * 200, 0xAA);
    auto v = make(screen.data(), 320);
    // Entry 0 maps to 9 and the others to 0, so finding 9 on the screen shows that the overlay
    // writes colour 0 through the interface palette.
    uint8_t map[16] = {9};
    tk2_v1_apply_source_gray_overlay(v.get(), 10, 10, 4, 1);
    EXPECT_EQ(screen[10 * 320 + 10], 0xAA);  // no interface palette yet
    tk2_v1_viewport_set_gdat_interface_palette(v.get(), 1, 1, map);
    tk2_v1_apply_source_gray_overlay(v.get(), 10, 10, 4, 1);
    // The overlay covers x 10 to 13 in row 10 and writes where x + y is even, so 10 and 12 change.
    // The loop also looks two pixels to each side for stray writes.
    for (int x = 8; x < 16; ++x) {
        EXPECT_EQ(screen[10 * 320 + x], x == 10 || x == 12 ? 9 : 0xAA) << x;
    }
    EXPECT_EQ(v->interface_pixels, 1);
    // A rectangle past the back buffer's clip changes only what lies inside.
    std::vector<uint8_t> back(224 * 136 + 224, 0xAA);  // one spare row to see an overrun
    auto b = make(back.data(), 224);
    tk2_v1_viewport_set_render_dungeon_backbuffer_only(b.get(), 1);
    tk2_v1_viewport_set_gdat_interface_palette(b.get(), 1, 1, map);
    // The rectangle would reach x 229 and y 141. Clipping to 224 x 136 leaves 4 x 4 pixels, and
    // the checkerboard takes half of those 16, hence the 8 below.
    tk2_v1_apply_source_gray_overlay(b.get(), 220, 132, 10, 10);
    int changed = 0;
    for (size_t i = 0; i < back.size(); ++i) {
        if (back[i] == 0xAA) continue;
        ++changed;
        // Recovers the position from the byte's index. A write into the spare row would give y =
        // 136 and fail the bound.
        const int x = (int)(i % 224), y = (int)(i / 224);
        EXPECT_TRUE(x >= 220 && y >= 132 && y < 136 && ((x + y) & 1) == 0) << x << "," << y;
    }
    EXPECT_EQ(changed, 8);
    // Nothing is expected of these two calls except that they return: one has no width and starts
    // off the screen, the other has no viewport.
    tk2_v1_apply_source_gray_overlay(b.get(), -5, -5, 0, 10);
    tk2_v1_apply_source_gray_overlay(nullptr, 0, 0, 5, 5);
}

TEST(Tk2Viewport, DirectItemMaterial) {
    auto v = make(nullptr, 320);
    // 2 x 2 pixels in rows 3 apart; the byte between them is not hashed.
    const uint8_t pixels[] = {1, 2, 99, 3, 4};
    uint8_t colours[16];
    for (int k = 0; k < 16; ++k) colours[k] = (uint8_t)(15 - k);
    uint32_t good = 0x811C9DC5u;
    // The expected hash runs over the visible pixels row by row and leaves out the 99 between the
    // rows.
    for (uint8_t b : {1, 2, 3, 4}) good = gk_fnv1a32_byte(good, b);
    // Width goes in the low 32 bits and height in the high 32.
    const uint64_t size = 2u | (uint64_t)2 << 32;
    // The low word marks the hash as valid and the high word holds it, so a hash of 0 can be told
    // apart from one that wasn't marked.
    auto pair = [](uint32_t hash) { return 1u | (uint64_t)hash << 32; };

    ASSERT_EQ(tk2_v1_viewport_set_g1_scene_item_material_direct(
                  v.get(), 1, 17, 4, 0x1405, 3, 7, 8, pixels, size, 3, colours, pair(good)),
              1);
    // A reference, so the checks in the loop below see what each later call leaves in the
    // viewport.
    const Tk2SceneItemMaterial &m = v->scene_item_material;
    EXPECT_EQ(m.present, 1);
    // The material points at the caller's pixels, which must therefore outlive it.
    EXPECT_EQ(m.pixels, pixels);
    EXPECT_EQ(m.colour_map[0], 15);

    struct Case {
        const char *name;
        int category, cell;
        uint16_t link;
        int32_t stride;
        // The whole packed word is given, so one case can pass the right hash without its valid
        // mark. For an item even a marked hash of 0 is refused, whereas a creature's may be left
        // out that way.
        uint64_t expected;
    } refused[] = {
        {"a wrong hash", 17, 3, 0x1405, 3, pair(good + 1)},
        {"no expected hash", 17, 3, 0x1405, 3, pair(0)},
        {"an expected hash not marked valid", 17, 3, 0x1405, 3, (uint64_t)good << 32},
        {"category 22", 22, 3, 0x1405, 3, pair(good)},
        {"cell 0", 17, 0, 0x1405, 3, pair(good)},
        {"the end link", 17, 3, 0xFFFE, 3, pair(good)},
        {"a stride below the width", 17, 3, 0x1405, 1, pair(good)},
    };
    for (const Case &c : refused) {
        // The first refusal follows the accepted call above, so it shows that a refusal takes away
        // pixels that were already present.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tk2_v1_viewport_set_g1_scene_item_material_direct(
                      v.get(), 1, c.category, 4, c.link, c.cell, 7, 8, pixels, size, c.stride,
                      colours, c.expected),
                  0);
        // The description stays; the pixels, colours and hash do not.
        EXPECT_EQ(m.present, 0);
        EXPECT_EQ(m.pixels, nullptr);
        EXPECT_EQ(m.hash, 0u);
        EXPECT_EQ(m.colour_map[0], 0);
        EXPECT_EQ(m.category, (uint8_t)c.category);
        EXPECT_EQ(m.key_b, 8u);
        EXPECT_EQ(m.width, 2);
    }
}

TEST(Tk2Viewport, DirectCreatureMaterialHashIsOptional) {
    auto v = make(nullptr, 320);
    const uint8_t pixels[] = {5, 6, 7, 8};
    uint32_t good = 0x811C9DC5u;
    for (uint8_t b : pixels) good = gk_fnv1a32_byte(good, b);
    const uint64_t rows_stride = 2u | (uint64_t)2 << 32;
    struct Case {
        const char *name;
        int type;
        uint16_t frame_word;
        // A plain 1 is the valid mark with a hash of 0, which here means there is no hash to
        // compare. The mark itself is still required, even when the hash is right.
        uint64_t valid_hash;
        int kept;
    } cases[] = {
        {"no expected hash", 3, 0x0101, 1, 1},
        {"the expected hash", 3, 0x0101, 1u | (uint64_t)good << 32, 1},
        {"another hash", 3, 0x0101, 1u | (uint64_t)(good ^ 1) << 32, 0},
        {"not marked valid", 3, 0x0101, (uint64_t)good << 32, 0},
        {"type 256", 256, 0x0101, 1, 0},
        {"no frame word", 3, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        v->changed = 0;
        EXPECT_EQ(tk2_v1_viewport_set_g1_scene_creature_material_direct(
                      v.get(), 1, 1, 2, c.type, c.frame_word, pixels, 2, rows_stride, nullptr,
                      c.valid_hash),
                  c.kept);
        EXPECT_EQ(v->scene_creature_material.present, c.kept);
        EXPECT_EQ(v->scene_creature_material.pixels, c.kept ? pixels : nullptr);
        // The frame word is stored and the viewport marked changed on a refusal too, so the record
        // describes the latest request while present tells whether it has pixels.
        EXPECT_EQ(v->scene_creature_material.frame_word, c.frame_word);
        EXPECT_EQ(v->changed, 1);
    }
    // Described without pixels: never present, whatever it describes.
    EXPECT_EQ(tk2_v1_viewport_set_g1_scene_creature_material(v.get(), 1, 1, 2, 3, 0x0101, 2, 2,
                                                             2u | (uint64_t)1 << 32),
              1);
    // A result of 1 means the description was accepted, not that there is something to draw.
    EXPECT_EQ(v->scene_creature_material.present, 0);
    EXPECT_EQ(v->scene_creature_material.pixels, nullptr);
    EXPECT_EQ(v->scene_creature_material.width, 2);
    // The same description with the upper half of its last word at 0 is refused.
    EXPECT_EQ(tk2_v1_viewport_set_g1_scene_creature_material(v.get(), 1, 1, 2, 3, 0x0101, 2, 2, 2u),
              0);
    EXPECT_EQ(tk2_v1_viewport_set_g1_scene_creature_material(v.get(), 1, 1, 2, 3, 0x0101, 3, 2,
                                                             2u | (uint64_t)1 << 32),
              0);
}

TEST(Tk2Viewport, DirectWallButtonMaterialNeedsBothHashes) {
    auto v = make(nullptr, 320);
    const uint8_t pixels[] = {9, 8, 7};
    const uint8_t second[] = {1, 2, 3, 4, 5};
    uint32_t image = 0x811C9DC5u, bytes = 0x811C9DC5u;
    // Image and second bytes are hashed separately, each from the same start value, so damage to
    // one can't be hidden by the other.
    for (uint8_t b : pixels) image = gk_fnv1a32_byte(image, b);
    for (uint8_t b : second) bytes = gk_fnv1a32_byte(bytes, b);
    const uint64_t size = 3u | (uint64_t)1 << 32;
    auto pair = [](uint32_t hash) { return 1u | (uint64_t)hash << 32; };
    struct Case {
        const char *name;
        int kind;
        uint16_t link;
        // Each case names both hashes and the length handed over. The cut-short one passes 4 bytes
        // with the hash of all 5, so the comparison fails.
        uint32_t image_hash, second_hash, second_length;
        int kept;
    } cases[] = {
        {"both hashes", 1, 0x0C01, image, bytes, 5, 1},
        {"the image's hash wrong", 1, 0x0C01, image ^ 1, bytes, 5, 0},
        {"the second bytes' hash wrong", 1, 0x0C01, image, bytes ^ 1, 5, 0},
        {"the second bytes cut short", 1, 0x0C01, image, bytes, 4, 0},
        {"kind 2", 2, 0x0C01, image, bytes, 5, 0},
        {"the end link", 1, 0xFFFE, image, bytes, 5, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        v->changed = 0;
        EXPECT_EQ(tk2_v1_viewport_set_g1_scene_wall_button_material_direct(
                      v.get(), 1, 77, 9, c.kind, 1, 2, c.link, pixels, size, 3, nullptr,
                      pair(c.image_hash), 5, second, c.second_length, pair(c.second_hash)),
                  c.kept);
        const Tk2SceneWallButtonMaterial &m = v->scene_wall_button_material;
        EXPECT_EQ(m.present, c.kept);
        EXPECT_EQ(m.second, c.kept ? second : nullptr);
        // The key is stored even when the material is refused.
        EXPECT_EQ(m.key, 77u);
        // A refused wall button leaves the changed flag clear, while a refused creature sets it.
        EXPECT_EQ(v->changed, c.kept);
    }
}

TEST(Tk2Viewport, CreatureV5MaterialLookup) {
    Tk2CreatureV5MaterialList list{};
    list.valid = 1;
    list.count = 8;
    // The entries differ in their first field alone, 0x1000 to 0x1007, so finding the last one
    // means the search went through to the eighth.
    for (int k = 0; k < 8; ++k) list.e[k] = {(uint16_t)(0x1000 + k), 1, 2, 3, 4, 5, 6, 7, 8};
    Tk2CreatureV5Material last = list.e[7], other = list.e[7];
    // No entry holds 9 in any field after the first, so this copy matches nothing although its
    // first field equals that of entry 7.
    other.expected_size = 9;
    struct Case {
        const char *name;
        int valid, count;
        const Tk2CreatureV5Material *wanted;
        int found;
    } cases[] = {
        {"the eighth entry", 1, 8, &last, 1},
        {"a count past 8 looks at 8", 1, 40, &last, 1},
        {"a count of 7 stops before it", 1, 7, &last, 0},
        {"one field differs", 1, 8, &other, 0},
        {"an invalid list", 0, 8, &last, 0},
        {"an empty list", 1, 0, &last, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both fields are set for each case because the list is shared and would otherwise keep
        // the previous case's values.
        list.valid = c.valid;
        list.count = c.count;
        EXPECT_EQ(tk2_v1_g1_creature_v5_material_matches(&list, c.wanted), c.found);
    }
}

TEST(Tk2Viewport, FloorGraphicsOwnership) {
    auto v = make(nullptr, 320);
    // The second word, 0x20, has bit 5 set, which the receipt reports as word2_bit5. The 5 and the
    // 6 come back as word3 and word10.
    const uint16_t words[10] = {3, 0x20, 5, 4, 0, 0, 0, 0, 0, 6};
    tk2_v1_viewport_set_gdat_scene_control(v.get(), 1, 2, 0xABC, words);
    tk2_v1_viewport_set_scene_map_load_token(v.get(), 41);
    Tk2FloorGfxReceipt receipt;
    // The last value packs the category, 10, in its low byte and the owner, 3, in the next one,
    // which makes 778.
    const Tk2FloorGfxOwnership owned = {1, 900, 41, 10 | 3 << 8};
    // Without the graphics-set scene record there is nothing to own.
    ASSERT_EQ(tk2_v1_viewport_set_floor_gfx_viewport_ownership(v.get(), &owned), 1);
    // Ownership can be stored before the scene record is bound, but the receipt needs both. A
    // refused receipt is cleared, so its token reads 0.
    EXPECT_EQ(tk2_v1_viewport_floor_gfx_render_plan_receipt(v.get(), &receipt), 0);
    EXPECT_EQ(receipt.map_token, 0);
    ASSERT_EQ(tk2_v1_viewport_bind_static_graphicsset_scene_record(v.get(), 41, 0xABC), 1);
    ASSERT_EQ(tk2_v1_viewport_floor_gfx_render_plan_receipt(v.get(), &receipt), 1);
    EXPECT_EQ(receipt.status[11], 1);
    EXPECT_EQ(receipt.owner, 3);
    EXPECT_EQ(receipt.ownership_word, 900);
    EXPECT_EQ(receipt.word2_bit5, 1);
    // The 2 is the graphics set passed with the scene control.
    EXPECT_EQ(receipt.triples[4][1], 2);
    EXPECT_EQ(receipt.triples[4][2], 9);
    EXPECT_EQ(receipt.word3, 5);
    EXPECT_EQ(receipt.word10, 6);

    struct Case {
        const char *name;
        Tk2FloorGfxOwnership ownership;
    } refused[] = {
        {"not valid", {0, 900, 41, 10}},
        {"no ownership token", {1, 0, 41, 10}},
        {"another map's token", {1, 900, 42, 10}},
        {"category 9", {1, 900, 41, 9}},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        // These run after a good owner was stored, so each refusal can be checked to leave that
        // owner in place.
        EXPECT_EQ(tk2_v1_viewport_set_floor_gfx_viewport_ownership(v.get(), &c.ownership), 0);
        EXPECT_EQ(v->floor_ownership_word, 900);  // the owner before stays
    }
    // A new map: the ownership and the scene record belong to the old one.
    tk2_v1_viewport_set_scene_map_load_token(v.get(), 42);
    // Nothing was unbound by hand; the new token alone is enough to make the receipt fail.
    EXPECT_EQ(tk2_v1_viewport_floor_gfx_render_plan_receipt(v.get(), &receipt), 0);
}

}  // namespace
