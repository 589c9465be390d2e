// The weather of title C's outdoor maps: command texts, the weather set,
// layer plans and destinations, the renderer receipt, and the overlay pass
// that draws the layers only when every one of them checks out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_weather_gdat.h"
#include "tk2/runtime/tk2_v1_weather_state.h"
#include "support/tk2_weather_graphics.h"

namespace {

using gktest::Tk2WeatherGraphics;

// Fill value of a target before drawing. It differs from the colours 20 and 30 used by the
// hand-made layer, so a pixel that no longer holds it was drawn.
constexpr uint8_t k_untouched = 0xEE;

// Owns a copy of the file bytes next to the loader initialised over them, so the bytes last as
// long as the loader does. A failed init shows up only in ok, which each test asserts before it
// queries anything; the destructor frees the loader in either case.
struct Loaded {
    std::vector<uint8_t> file;
    std::unique_ptr<Tk2GdatLoader> loader{new Tk2GdatLoader()};
    bool ok = false;
    explicit Loaded(const Tk2WeatherGraphics &w) : file(w.bytes()) {
        ok = tk2_v1_asset_loader_init(loader.get(), file.data(), file.size()) == 0;
    }
    ~Loaded() { tk2_v1_asset_loader_free(loader.get()); }
    std::vector<uint8_t> rect_table() const {
        uint64_t size = 0;
        const uint8_t *t = tk2_v1_query_gdat_entry_data_ptr(loader.get(), 1, 0, 4, 0, &size);
        return t ? std::vector<uint8_t>(t, t + size) : std::vector<uint8_t>();
    }
};

// The return value and found answer different questions. A readable text without the key gives
// result 1 and found 0, while a text or key that is refused gives result 0. In both cases value is
// expected to be 0. The sizes passed to std::string count the literal's closing NUL: "cd=6001
// fw=2" has 12 characters, so 13 takes the NUL in, and the "no NUL" row leaves it out by giving no
// size.
TEST(Tk2WeatherCommands, CommandTextSearch) {
    struct Case {
        const char *name;
        std::string text;  // searched over its whole size, NULs included
        const char *key;
        int result, found;
        int32_t value;
    } cases[] = {
        {"rect", std::string("cd=6001 fw=2", 13), "cd", 1, 1, 6001},
        {"flip", std::string("cd=6001 fw=2", 13), "fw", 1, 1, 2},
        {"negative", std::string("cd=-5", 6), "cd", 1, 1, -5},
        {"no NUL", "cd=6001", "cd", 0, 0, 0},
        {"the last occurrence counts", std::string("cd=4 cd=7", 10), "cd", 1, 1, 7},
        {"negative then positive", std::string("cd=-4 cd=7", 11), "cd", 1, 1, 7},
        {"inside a longer word", std::string("xcd=9", 6), "cd", 1, 1, 9},
        {"absent", std::string("cd=1", 5), "fw", 1, 0, 0},
        {"after the NUL", std::string("cd=1\0fw=3", 10), "fw", 1, 0, 0},
        {"too large", std::string("cd=2147483648", 14), "cd", 0, 0, 0},
        {"largest", std::string("cd=2147483647", 14), "cd", 1, 1, 2147483647},
        {"name longer than the text", std::string("cd", 3), "cdcdcd", 1, 0, 0},
        {"empty name", std::string("cd=1", 5), "", 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Both outputs start at -1, a value no row expects, except that "cd=-5" and the like give
        // other negatives. A 0 read back was therefore written by the call, also when it refused.
        int found = -1;
        int32_t value = -1;
        EXPECT_EQ(tk2_v1_weather_cmdstr_query((const uint8_t *)c.text.data(), c.text.size(), c.key,
                                              &found, &value),
                  c.result)
            << c.name;
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    int found = 0;
    int32_t value = 0;
    EXPECT_EQ(tk2_v1_weather_cmdstr_query(nullptr, 4, "cd", &found, &value), 0);
}

// Reads a full set twice, first with the fixture's default texts and then with the first text
// stored plain, and checks that both ways lead to rect 6001.
TEST(Tk2WeatherCommands, SetReadsEveryKindScrambledOrPlain) {
    Tk2WeatherGraphics w;
    Loaded l(w);
    ASSERT_TRUE(l.ok);
    auto set = std::make_unique<Tk2WeatherSetReceipt>();
    ASSERT_EQ(tk2_v1_weather_gdat_receipt(l.loader.get(), w.set, set.get()), 1);
    // Nine bits for the nine kinds 100 to 108; bit n and commands[n] belong to kind 100 + n.
    EXPECT_EQ(set->command_mask, 0x1FF);
    EXPECT_EQ(set->ready_mask, 0x1FF);
    EXPECT_EQ(set->word105, 1);
    const Tk2WeatherCommand &first = set->commands[0];
    // Seven characters of "cd=6001" and the closing NUL make 8, which is also why the decoded
    // bytes can be read as a C string.
    ASSERT_EQ(first.decoded_size, 8u);
    EXPECT_EQ(std::string((const char *)first.decoded), "cd=6001");
    EXPECT_EQ(first.rect_number, 6001);
    const Tk2WeatherCommand &cloud = set->commands[5];
    // A decoded_size of 0 marks a text that was used as stored, so the rect and flip numbers below
    // were parsed without a decoded copy.
    EXPECT_EQ(cloud.decoded_size, 0u);
    EXPECT_EQ(cloud.rect_number, 6006);
    EXPECT_EQ(cloud.flip_code, 2);
    EXPECT_EQ(cloud.image_width, 64);
    EXPECT_EQ(cloud.pixel_count, 64u * 16u);
    EXPECT_EQ(cloud.palette_hash, tk2_v1_weather_environment_identity_palette_hash());
    EXPECT_NE(cloud.check, 0u);
    EXPECT_NE(cloud.material_value, 0u);

    // Without the flags bit the short text is read as stored and is not a
    // command any more.
    Tk2WeatherGraphics plain;
    plain.scrambled = false;
    plain.texts[0] = "cd=6001";
    Loaded p(plain);
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(tk2_v1_weather_gdat_receipt(p.loader.get(), plain.set, set.get()), 1);
    // The same receipt object is filled again, so 0 here has to replace the 8 left by the first
    // read.
    EXPECT_EQ(set->commands[0].decoded_size, 0u);
    EXPECT_EQ(set->commands[0].rect_number, 6001);
}

// A command that can be read but not used still gives a receipt: the call returns 1 and ready
// carries the verdict. The rows put the usable rect numbers at 1 to 65535 and the flip codes at up
// to 255, and a missing rect is as bad as one out of range.
TEST(Tk2WeatherCommands, BadCommandsAreNotReady) {
    struct Case {
        const char *name;
        std::string text;
        int ready;
    } cases[] = {
        {"negative rect", "cd=-5 " + std::string(130, '.'), 0},
        {"rect 0", "cd=0 " + std::string(130, '.'), 0},
        {"rect past 65535", "cd=65536 " + std::string(130, '.'), 0},
        {"flip past 255", "cd=6003 fw=256 " + std::string(130, '.'), 0},
        {"no rect", "fw=1 " + std::string(130, '.'), 0},
        {"good", "cd=6003 fw=255 " + std::string(130, '.'), 1},
    };
    for (const Case &c : cases) {
        Tk2WeatherGraphics w;
        // Entry 2 is the text of kind 102, the kind asked for below.
        w.texts[2] = c.text;
        Loaded l(w);
        ASSERT_TRUE(l.ok);
        auto command = std::make_unique<Tk2WeatherCommand>();
        EXPECT_EQ(tk2_v1_weather_gdat_command_receipt(l.loader.get(), w.set, 102, command.get()),
                  1)
            << c.name;
        EXPECT_EQ(command->ready, c.ready) << c.name;
        auto set = std::make_unique<Tk2WeatherSetReceipt>();
        ASSERT_EQ(tk2_v1_weather_gdat_receipt(l.loader.get(), w.set, set.get()), 1) << c.name;
        // One unusable command costs the set just its own bit: 0x1FF without bit 2 (value 4) is
        // 0x1FB. The set as a whole stays valid.
        EXPECT_EQ(set->ready_mask, c.ready ? 0x1FF : 0x1FB) << c.name;
    }
    // A kind without its text fails the whole set.
    Tk2WeatherGraphics w;
    // Entry 8 belongs to kind 108, the last one. An absent text is treated more harshly than a bad
    // one, since here the set call itself returns 0.
    w.texts[8].clear();
    Loaded l(w);
    ASSERT_TRUE(l.ok);
    auto set = std::make_unique<Tk2WeatherSetReceipt>();
    EXPECT_EQ(tk2_v1_weather_gdat_receipt(l.loader.get(), w.set, set.get()), 0);
    EXPECT_EQ(set->valid, 0);
    auto command = std::make_unique<Tk2WeatherCommand>();
    // 99 is one below the first kind.
    EXPECT_EQ(tk2_v1_weather_gdat_command_receipt(l.loader.get(), w.set, 99, command.get()), 0);
}

// Graphics, loader and set receipt in one object. The member order matters: l is built from w, and
// the constructor body then reads the set through l. The result of that read is not kept, so a
// test that wants to be sure looks at set->valid. command() takes a kind from 100 to 108; kind 104
// gives commands[4].
struct ReadySet {
    Tk2WeatherGraphics w;
    Loaded l{w};
    std::unique_ptr<Tk2WeatherSetReceipt> set{new Tk2WeatherSetReceipt()};
    ReadySet() { tk2_v1_weather_gdat_receipt(l.loader.get(), w.set, set.get()); }
    const Tk2WeatherCommand &command(int kind) const { return set->commands[kind - 100]; }
};

// Builds the layer that agrees with the fixture's own command for this kind, taking flip code and
// rect number from the same helpers. Scale 64 is full size. Position and scale are narrowed by the
// casts, so a scale has to stay within 0 to 255 to arrive unchanged.
Tk2WeatherLayerCommand layer_for(int kind, int x = 0, int y = 0, int scale = 64) {
    return Tk2WeatherLayerCommand{(uint8_t)kind, Tk2WeatherGraphics::flip_of(kind),
                                  Tk2WeatherGraphics::rect_of(kind), (int16_t)x, (int16_t)y,
                                  (uint8_t)scale, (uint8_t)scale};
}

TEST(Tk2WeatherPlans, LayerPlans) {
    ReadySet r;
    ASSERT_EQ(r.set->valid, 1);
    Tk2WeatherPosition plain{};
    Tk2WeatherPosition scaled{};
    // The three offsets differ from each other so that the expected positions show which of them
    // was added.
    scaled.scaled = 1;
    scaled.x_offset = 7;
    scaled.y_offset = 3;
    scaled.y_offset_part = -2;
    struct Case {
        // The scaled rows fit a factor of 52/64, rounded down: x 100 gives 81, y 20 gives 16,
        // scale 64 gives 52 and scale 32 gives 26. At full scale x_offset 7 and y_offset 3 are
        // then added, for 88 and 19. At part scale x stays 81 and y_offset_part takes 16 to 14.
        // The refused rows cover a second byte or rect number that disagrees with the command, and
        // scales outside 1 to 64.
        const char *name;
        Tk2WeatherLayerCommand layer;
        const Tk2WeatherPosition *position;
        int ok, x, y, scale_h, scale_v;
    } cases[] = {
        {"as given", layer_for(104, 100, 20), &plain, 1, 100, 20, 64, 64},
        {"second byte not the flip code", {104, 2, 6005, 0, 0, 64, 64}, &plain, 0, 0, 0, 0, 0},
        {"environment byte above 3", {101, 4, 6002, 0, 0, 64, 64}, &plain, 0, 0, 0, 0, 0},
        {"scaled, full width", layer_for(104, 100, 20), &scaled, 1, 81 + 7, 16 + 3, 52, 52},
        {"scaled, part width", layer_for(104, 100, 20, 32), &scaled, 1, 81, 16 - 2, 26, 26},
        {"scale 0", layer_for(104, 0, 0, 0), &plain, 0, 0, 0, 0, 0},
        {"scale 65", layer_for(104, 0, 0, 65), &plain, 0, 0, 0, 0, 0},
        {"another rect", {104, 0, 6001, 0, 0, 64, 64}, &plain, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Tk2WeatherLayerPlan plan;
        EXPECT_EQ(tk2_weather_gdat_draw_plan_from_raw(&r.command(c.layer.kind), &c.layer,
                                                      c.position, &plan),
                  c.ok)
            << c.name;
        EXPECT_EQ(plan.valid, c.ok) << c.name;
        // A refused plan has no position worth comparing; the zeros in those rows are fillers.
        if (!c.ok) continue;
        EXPECT_EQ(plan.x, c.x) << c.name;
        EXPECT_EQ(plan.y, c.y) << c.name;
        EXPECT_EQ(plan.scale_h, c.scale_h) << c.name;
        EXPECT_EQ(plan.scale_v, c.scale_v) << c.name;
        // The box keeps the image's 64 columns on the scaled rows too: it measures the source, and
        // the reduction is carried by scale_h and scale_v alone.
        EXPECT_EQ(plan.box[2] - plan.box[0], 64) << c.name;
    }
    // An environment whose bytes changed after its check value was taken
    // gives no plan.
    Tk2DistantEnvironment env;
    const Tk2WeatherLayerCommand layer = layer_for(101);
    ASSERT_EQ(tk2_v1_weather_distant_environment_receipt(r.set.get(), 101, 0, &layer, &env), 1);
    Tk2WeatherLayerPlan plan;
    EXPECT_EQ(tk2_v1_weather_gdat_draw_plan_from_distant_environment(&r.command(101), &env, &plain,
                                                                     &plan),
              1);
    // Changes one bit of the command bytes and leaves the stored check value as it was, so the two
    // no longer agree.
    env.command[4] ^= 1;
    EXPECT_EQ(tk2_v1_weather_gdat_draw_plan_from_distant_environment(&r.command(101), &env, &plain,
                                                                     &plan),
              0);
    EXPECT_EQ(tk2_v1_weather_distant_environment_receipt(r.set.get(), 101, 3, &layer, &env), 0);
}

// Each request reads its own flag bits, and these choose what decides the flip. For request 32,
// bits 2 and 4 together follow the tick, bit 2 alone the facing and bit 32 the fallback. Request 1
// does the same with bits 8 and 16, bit 8 alone, and bit 64. With no such bit set the fallback is
// ignored and the answer is 0. The two requests have opposite senses: tick 4, or facing 1, gives 0
// for request 32 but 1 for request 1. Request 0 follows the facing without any flag.
TEST(Tk2WeatherPlans, FlipFromPosition) {
    struct Case {
        int request;
        uint16_t flags, tick, fallback;
        uint8_t facing;
        int flip;
    } cases[] = {
        {32, 2 | 4, 0, 0, 0, 1},  {32, 2 | 4, 4, 0, 0, 0}, {32, 2, 0, 0, 1, 0},
        {32, 2, 0, 0, 2, 1},      {32, 32, 0, 1, 0, 1},    {32, 0, 0, 1, 0, 0},
        {1, 8 | 16, 4, 0, 0, 1},  {1, 8, 0, 0, 1, 1},      {1, 64, 0, 1, 0, 1},
        {1, 0, 0, 1, 0, 0},       {0, 0, 0, 0, 3, 1},
    };
    for (const Case &c : cases) {
        Tk2WeatherPosition p{};
        p.flags = c.flags;
        p.tick = c.tick;
        p.fallback = c.fallback;
        p.facing = c.facing;
        EXPECT_EQ(tk2_weather_flip_from_position(c.request, &p), c.flip)
            << c.request << " flags " << c.flags << " facing " << (int)c.facing;
    }
}

// Follows the rect rows from the number in the command to an area row, and checks where the walk
// ends and when it is given up.
TEST(Tk2WeatherPlans, Destinations) {
    ReadySet r;
    const Tk2WeatherCommand &c = r.command(104);
    using gktest::Tk2RectSpec;
    std::vector<Tk2RectSpec> good = Tk2WeatherGraphics::rect_rows();
    // The first row, `offsets` offset rows and the area row.
    auto chain = [&](int offsets, int16_t odd_type) {
        // Starts at 6005 because that is the rect number of kind 104, the command used here. Each
        // row names the next one, so the walk goes 6005, 7000, 7001 and so on.
        std::vector<Tk2RectSpec> rows = {{6005, 1, 7000, 4, 4}};
        for (int i = 0; i < offsets; ++i)
            rows.push_back({(uint16_t)(7000 + i), (int16_t)(i == 0 ? odd_type : 1),
                            (int16_t)(7001 + i), 1, 1});
        // The area row takes the number the last offset row points to. With the first row this
        // makes offsets + 2 records, so 14 offsets give the sixteen that are still accepted and 15
        // give one too many.
        rows.push_back({(uint16_t)(7000 + offsets), 9, 0, 20, 10});
        return gktest::tk2_rect_table_bytes(rows);
    };
    struct Case {
        const char *name;
        std::vector<uint8_t> table;
        int ok, x, y;
    } cases[] = {
        {"the set's table", gktest::tk2_rect_table_bytes(good), 1, Tk2WeatherGraphics::x_of(104),
         Tk2WeatherGraphics::y_of(104)},
        // The area row adds the point of the row read just before it.
        {"sixteen records", chain(14, 1), 1, 4 + 14 + 1, 4 + 14 + 1},
        {"seventeen records", chain(15, 1), 0, 0, 0},
        {"a row of another type", chain(3, 5), 0, 0, 0},
        {"big-endian", gktest::tk2_rect_table_bytes(good, true), 0, 0, 0},
    };
    for (const Case &k : cases) {
        Tk2WeatherDestination d;
        EXPECT_EQ(tk2_v1_weather_gdat_destination_clip(k.table.data(), k.table.size(), &c, &d),
                  k.ok)
            << k.name;
        EXPECT_EQ(d.ok, k.ok) << k.name;
        if (!k.ok) continue;
        EXPECT_EQ(d.x, k.x) << k.name;
        EXPECT_EQ(d.y, k.y) << k.name;
        EXPECT_GT(d.width, 0) << k.name;
    }
    Tk2WeatherDestination d;
    const std::vector<uint8_t> t = gktest::tk2_rect_table_bytes(good);
    // The table itself is good, but just three of its bytes are offered.
    EXPECT_EQ(tk2_v1_weather_gdat_destination_clip(t.data(), 3, &c, &d), 0);
}

// The rows sit on both sides of the steps at 16 and 64 and at the ends of the range 0 to 255.
// Clouds begin at 16 and rain at 64, so level 63 has a cloud and no rain. From 128 up the cloud
// stays at 105, while the rain still changes from 107 to 108 by level 200. Kind 0 means no
// command, which is also the answer outside the range.
TEST(Tk2WeatherPlans, CloudAndRainKindsByLevel) {
    struct Case {
        int level, cloud, rain;
    } cases[] = {{0, 0, 0},       {15, 0, 0},      {16, 103, 0},    {63, 103, 0},
                 {64, 104, 106},  {128, 105, 107}, {200, 105, 108}, {255, 105, 108},
                 {256, 0, 0},     {-1, 0, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(tk2_v1_weather_gdat_cloud_command_for_level(c.level), c.cloud) << c.level;
        EXPECT_EQ(tk2_v1_weather_gdat_rain_command_for_level(c.level), c.rain) << c.level;
    }
}

TEST(Tk2WeatherOverlay, OutdoorMapShowsItsThreeLayers) {
    gktest::Tk2WeatherOutdoorScene o;
    ASSERT_EQ(o.made, 1);
    ASSERT_EQ(o.receipt.layer_count, 3);
    // The viewport holds a pointer to the scene's receipt, not a copy, so the scene must outlive
    // the drawing, and a later change to the receipt is seen by the overlay pass.
    ASSERT_EQ(o.v->objects.weather_receipt, &o.receipt);
    tk2_v1_render_weather_overlay(o.v.get());
    EXPECT_EQ(o.v->objects.weather_layer_draws, 3);
    EXPECT_EQ(o.v->objects.weather_recorded_layers, 3);
    EXPECT_EQ(o.v->objects.weather_recorded_check, o.receipt.check);
    EXPECT_GT(o.v->objects.weather_pixels, 0);
    EXPECT_EQ(o.v->pass_miss_count, 0u);
    uint8_t rgb[768];
    // The products wrap at 256. Because 37 is odd, c * 37 gives a different red for every index
    // (index 7 gives 259, stored as 3), so two colour numbers cannot look alike in the golden
    // image.
    for (int c = 0; c < 256; ++c) {
        rgb[3 * c] = (uint8_t)(c * 37), rgb[3 * c + 1] = (uint8_t)(c * 91 + 40);
        rgb[3 * c + 2] = (uint8_t)(c * 53 + 90);
    }
    const gktest::Image image = gktest::Image::indexed(320, 200, o.target.data(), rgb, 256);
    EXPECT_TRUE(gktest::matches_golden("tk2/weather-outdoor-320x200", image));

    // The frame render's receipt over the same set and layers.
    Tk2WeatherTimerSchedule schedule;
    ASSERT_EQ(tk2_v1_weather_set_timer_weather_receipt(1, 182, &schedule), 1);
    Tk2WeatherOutdoorReceipt outdoor;
    EXPECT_EQ(tk2_v1_weather_gdat_outdoor_m11_receipt(o.set.get(), &o.receipt, &schedule,
                                                      &outdoor),
              1);
    // Bits 0, 5 and 7 make three layers, in step with layer_count.
    EXPECT_EQ(outdoor.layer_mask, (1 << 0) | (1 << 5) | (1 << 7));
    EXPECT_EQ(outdoor.layer_count, 3);

    // Without a restored state no receipt is made.
    Tk2WeatherRestoredState unset{};
    Tk2WeatherRendererReceipt none;
    Tk2WeatherPosition position{};
    // The set and the rect table are the scene's good ones; the zeroed state comes without any
    // environments.
    EXPECT_EQ(tk2_v1_weather_gdat_renderer_receipt(&unset, o.set.get(), nullptr, 0, &position,
                                                   o.table.data(), o.table.size(), &none),
              0);
}

TEST(Tk2WeatherOverlay, NothingIndoorsOrWhenALayerFails) {
    {
        gktest::Tk2WeatherOutdoorScene o;
        ASSERT_EQ(o.made, 1);
        tk2_v1_viewport_set_outdoor(o.v.get(), 0);
        // Plants an old check value, to show that the pass resets its record even when it draws
        // nothing.
        o.v->objects.weather_recorded_check = 5;
        tk2_v1_render_weather_overlay(o.v.get());
        EXPECT_EQ(o.touched(), 0);
        EXPECT_EQ(o.v->objects.weather_recorded_check, 0u);
        EXPECT_EQ(o.v->objects.weather_recorded_layers, 0);
    }
    for (bool source : {false, true}) {
        gktest::Tk2WeatherOutdoorScene o;
        ASSERT_EQ(o.made, 1);
        tk2_v1_viewport_set_source_materials_required(o.v.get(), source ? 1 : 0);
        // Damages the second of three layers. The first one is still good, yet no pixel may
        // change, so the plans have to be checked together before the first is drawn. Drawing
        // layer by layer would leave a partly finished picture.
        o.receipt.plans[1].pixel_hash ^= 1;
        tk2_v1_render_weather_overlay(o.v.get());
        EXPECT_EQ(o.touched(), 0);
        EXPECT_EQ(o.v->objects.weather_layer_draws, 0);
        EXPECT_EQ(o.v->objects.weather_recorded_layers, 0);
        // The failure is counted as a missed pass just when source materials are required;
        // otherwise the overlay is left out silently.
        EXPECT_EQ(o.v->pass_miss_mask, source ? TK2_PASS_WEATHER : 0u);
    }
}

// Cloud and rain levels pick their kinds separately, and the cloud comes first in the plan. Levels
// 100 and 150 give kinds 104 and 107, while 15 and 0 give an empty plan, which still counts as
// success.
TEST(Tk2WeatherPlans, OverlayPlanAndRainfall) {
    ReadySet r;
    struct Case {
        int cloud, rain, count;
        uint8_t first, second_kind, second_flag;
    } cases[] = {{15, 0, 0, 0, 0, 0},
                 {16, 0, 1, 103, 0, 0},
                 {0, 200, 1, 108, 0, 0},
                 {100, 150, 2, 104, 107, 1}};
    for (const Case &c : cases) {
        Tk2WeatherOverlayPlan plan;
        ASSERT_EQ(tk2_v1_weather_gdat_overlay_plan(r.set.get(), c.cloud, c.rain, &plan), 1);
        EXPECT_EQ(plan.count, c.count) << c.cloud << "/" << c.rain;
        // Layers past count are not compared, as the shorter rows have no expected values for
        // them.
        if (c.count >= 1) {
            EXPECT_EQ(plan.layers[0].kind, c.first);
            EXPECT_EQ(plan.layers[0].rect_number, Tk2WeatherGraphics::rect_of(c.first));
            EXPECT_EQ(plan.layers[0].scale_h, 64);
        }
        if (c.count == 2) {
            EXPECT_EQ(plan.layers[1].kind, c.second_kind);
            EXPECT_EQ(plan.layers[1].second, c.second_flag);
        }
    }
    // A set whose rain command is not ready gives the cloud alone.
    r.set->ready_mask &= (uint16_t)~(1u << 7);
    Tk2WeatherOverlayPlan plan;
    // Level 150 asks for kind 107, whose ready bit was just cleared. The plan drops that layer and
    // still returns 1.
    ASSERT_EQ(tk2_v1_weather_gdat_overlay_plan(r.set.get(), 100, 150, &plan), 1);
    EXPECT_EQ(plan.count, 1);
    EXPECT_EQ(tk2_weather_overlay_append(&plan, r.set.get(), 100, 0), 0);

    // The level alone does not settle the graphic: level 10 gives 110 in one row and 114 in the
    // next.
    struct Rain {
        int level, b, c, graphic;
    } rains[] = {{10, 1, 0, 110}, {10, 2, 0, 114}, {40, 3, 0, 109},
                 {100, 0, 1, 111}, {130, 1, 1, 116}};
    for (const Rain &k : rains) {
        Tk2RainfallParamReceipt receipt;
        ASSERT_EQ(tk2_v1_weather_query_rainfall_param_receipt(k.level, k.b, k.c, &receipt), 1);
        EXPECT_EQ(receipt.graphic, k.graphic) << k.level << " " << k.b << " " << k.c;
    }
}

// One hand-made layer over a 100 x 10 image: left half colour 20, right 30.
struct OneLayer {
    std::unique_ptr<Tk2Viewport> v{new Tk2Viewport()};
    std::vector<uint8_t> target = std::vector<uint8_t>((size_t)320 * 200, k_untouched);
    std::vector<uint8_t> pixels = std::vector<uint8_t>(1000);
    Tk2WeatherRendererReceipt receipt{};
    // Hands out a pointer into the object's own pixels. The constructor registers this as the user
    // pointer, so a OneLayer must stay where it was built.
    static int fetch(void *user, Tk2GraphicIndex index, const uint8_t **p, int32_t *w, int32_t *h,
                     int32_t *stride) {
        // The index combines the set number 4, passed to the viewport at the end of the
        // constructor, with kind 103 from the plan. Changing either there without changing it here
        // makes the fetch fail and nothing is drawn.
        if (index != -(0xD10000 + 256 * 4 + 103)) return -1;
        *p = static_cast<OneLayer *>(user)->pixels.data(), *w = 100, *h = 10, *stride = 100;
        return 0;
    }
    // Maps each of the 16 entries to itself and reports the matching hash, the same value the
    // constructor puts into colour_word.
    static int palette(void *, Tk2GraphicIndex, uint8_t map[16], uint32_t *check) {
        for (int i = 0; i < 16; ++i) map[i] = (uint8_t)i;
        *check = tk2_v1_weather_environment_identity_palette_hash();
        return 0;
    }
    // Fills in by hand what the overlay pass checks, so that scale, width and flip are the only
    // things that vary. The pixels have to be written before their hash is taken, and the hash,
    // pixel_count and box must all describe the same 100 x 10 image. Everything not set here is 0
    // from the receipt's initialiser, including the box's left and top edge.
    OneLayer(int scale, int width, int flip) {
        for (int i = 0; i < 1000; ++i) pixels[i] = i % 100 < 50 ? 20 : 30;
        tk2_v1_viewport_init(v.get(), target.data(), 320);
        tk2_v1_viewport_set_outdoor(v.get(), 1);
        tk2_v1_viewport_set_asset_provider(v.get(), fetch, this);
        tk2_v1_viewport_set_asset_palette_provider(v.get(), palette, this);
        receipt.ok = 1;
        receipt.layer_count = 1;
        receipt.check = 0x1234;
        Tk2WeatherLayerPlan &p = receipt.plans[0];
        p.valid = 1;
        p.kind = 103;
        p.flip = (uint8_t)flip;
        p.scale_h = (uint8_t)scale;
        p.scale_v = 64;
        p.box[2] = 100;
        p.box[3] = 10;
        p.pixel_count = 1000;
        p.pixel_hash = tk2_v1_weather_pixels_hash(pixels.data(), 100, 10, 100);
        p.colour_word = tk2_v1_weather_environment_identity_palette_hash();
        p.command_check = 1;
        Tk2WeatherDestination &d = receipt.destinations[0];
        d.ok = 1;
        d.x = 10;
        d.y = 20;
        d.width = (int16_t)width;
        d.height = 10;
        tk2_v1_viewport_set_gdat_weather_renderer_receipt(v.get(), 4, &receipt);
    }
    // Counts drawn pixels along row 20, the top row of the destination.
    int drawn_width() const {
        int n = 0;
        for (int x = 0; x < 320; ++x) n += target[20 * 320 + x] != k_untouched;
        return n;
    }
};

// The drawn width is width * scale / 64, rounded down: 100 * 32 / 64 is 50, 2 * 32 / 64 is 1, and
// 1 * 50 / 64 is 0. In that last case the layer is not recorded either.
TEST(Tk2WeatherOverlay, ScalesAndFlips) {
    struct Case {
        const char *name;
        int scale, width, flip, drawn;
        uint8_t first;
    } cases[] = {
        {"half width", 32, 100, 0, 50, 20},
        {"full width", 64, 100, 0, 100, 20},
        {"mirrored", 64, 100, 1, 100, 30},
        {"scale 1 of 50: less than a pixel", 1, 50, 0, 0, k_untouched},
        {"scale 2 of 32: one pixel", 2, 32, 0, 1, 20},
    };
    for (const Case &c : cases) {
        OneLayer o(c.scale, c.width, c.flip);
        tk2_v1_render_weather_overlay(o.v.get());
        EXPECT_EQ(o.drawn_width(), c.drawn) << c.name;
        // Column 10 is the destination's left edge. Unmirrored it shows the image's left half,
        // colour 20; mirrored it shows the right half, 30.
        EXPECT_EQ(o.target[20 * 320 + 10], c.first) << c.name;
        EXPECT_EQ(o.v->objects.weather_recorded_layers, c.drawn ? 1 : 0) << c.name;
    }
}

}  // namespace
