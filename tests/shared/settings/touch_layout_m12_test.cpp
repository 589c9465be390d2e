/*
 * Checks touch layouts from text to pixels: presets, the reader, hit tests, clamping, the file
 * round trip and the pointer-driven editor. Text cases go through parsed(), which runs the reader
 * on one record and returns it for inspection. Tests on the TouchLayoutFiles fixture use the real
 * save and load calls inside the user config directory, which is emptied around each of them; the
 * others work in memory. Editor tests drive one record through a sequence of calls, so a check
 * there depends on the steps above it. Zone coordinates belong to a 1280x720 reference space.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "shared/core/fsp_paths.h"
#include "shared/settings/touch_layout_m12.h"
#include "support/test_support.h"

namespace {

std::string config_dir() {
    char dir[FSP_PATH_MAX];
    EXPECT_EQ(FSP_GetUserConfigDir(dir, sizeof dir), 1);
    return dir;
}

std::string layout_file() { return config_dir() + "/touch-layout.toml"; }

// Removes the whole user config directory, not just the layout file, before and after each test,
// so no file or leftover ".tmp" entry carries over. SetUp has to create the directory again after
// the removal, because tests put entries straight into it.
class TouchLayoutFiles : public ::testing::Test {
protected:
    void SetUp() override {
        gktest::remove_tree(config_dir());
        ASSERT_EQ(FSP_CreateDirectoryRecursive(config_dir().c_str()), 1);
    }
    void TearDown() override { gktest::remove_tree(config_dir()); }
};

// Loads the defaults before parsing, so the text is read over a record that is already filled. The
// parse has to replace that content: an empty text is expected to leave 0 zones and an empty
// preset name.
M12TouchLayout parsed(const std::string &text) {
    M12TouchLayout layout;
    M12_TouchLayout_SetDefaults(&layout);
    EXPECT_EQ(m12_touch_layout_parse(&layout, text.data(), text.size()), 1);
    return layout;
}

// The body must end in a newline when another zone or key follows, since the pieces are simply
// joined and the next "[[zone]]" would otherwise run into the last value.
std::string zone(const std::string &body) { return "[[zone]]\n" + body; }

}  // namespace

TEST(TouchLayout, PresetsHoldTheirZones) {
    M12TouchLayout l;
    M12_TouchLayout_LoadPreset(&l, 0);
    EXPECT_STREQ(l.preset_name, "Classic");
    ASSERT_EQ(l.zone_count, 12);
    EXPECT_STREQ(l.zones[0].label, "Action");
    EXPECT_EQ(l.zones[0].x, 1100);
    EXPECT_EQ(l.zones[0].action, 8);
    // Exact float comparison works here as long as the preset stores the very same float value; no
    // arithmetic may come between.
    EXPECT_EQ(l.zones[0].opacity, 0.42f);
    EXPECT_STREQ(l.zones[11].label, "Save");
    EXPECT_EQ(l.zones[11].action, 25);
    EXPECT_EQ(l.zones[11].opacity, 0.40f);
    for (int i = 0; i < l.zone_count; ++i) EXPECT_EQ(l.zones[i].visible, 1);

    M12_TouchLayout_LoadPreset(&l, 1);
    EXPECT_STREQ(l.preset_name, "Compact");
    ASSERT_EQ(l.zone_count, 9);
    EXPECT_STREQ(l.zones[2].label, "TL");
    EXPECT_EQ(l.zones[2].x, 0);
    EXPECT_EQ(l.zones[2].y, 530);
    EXPECT_EQ(l.zones[8].opacity, 0.35f);

    M12_TouchLayout_LoadPreset(&l, 2);
    EXPECT_STREQ(l.preset_name, "One-handed");
    ASSERT_EQ(l.zone_count, 9);
    EXPECT_STREQ(l.zones[8].label, "Map");
    EXPECT_EQ(l.zones[8].x, 1040);

    // An index out of range loads preset 0, but PresetName answers "Unknown" for one. The two
    // calls therefore disagree on purposeful input such as 9 or -1, and callers can't use the name
    // to tell what was loaded.
    M12_TouchLayout_LoadPreset(&l, 9);
    EXPECT_STREQ(l.preset_name, "Classic");
    EXPECT_STREQ(M12_TouchLayout_PresetName(2), "One-handed");
    EXPECT_STREQ(M12_TouchLayout_PresetName(3), "Unknown");
    EXPECT_STREQ(M12_TouchLayout_PresetName(-1), "Unknown");
    M12_TouchLayout_LoadPreset(nullptr, 0);
}

TEST(TouchLayout, ReaderTakesEachKeyAndFallsBackPerKey) {
    // One zone body and the zone it has to give. The first case has an empty body and so shows the
    // values of absent keys: zeros, visible 1, opacity 0.5 and no label.
    struct Case {
        const char *body;
        int x, y, w, h, action, visible;
        float opacity;
        const char *label;
    };
    // A malformed number is refused as a whole, and the fallback depends on the key: "12px" gives
    // x 0, not 12, while "abc" and "1e3" give a width and height of 80, although an absent size
    // stays 0. Bad opacity becomes 0.5, but 1.5 is kept, as the reader doesn't clamp. Labels lose
    // one outer pair of quotes, a lone quote stays, and 30 characters are cut to 23. A "[layout]"
    // line after a zone doesn't end that zone: the x = 3 behind it still lands there.
    const Case cases[] = {
        {"", 0, 0, 0, 0, 0, 1, 0.5f, ""},
        {"label = \"Go\"\naction = \"map_toggle\"\nx = 5\ny = -6\nw = 30\nh = 40\n"
         "opacity = 0.25\nvisible = 0\n",
         5, -6, 30, 40, 23, 0, 0.25f, "Go"},
        {"action = \"fly\"\n", 0, 0, 0, 0, 0, 1, 0.5f, ""},
        {"action = map_toggle\n", 0, 0, 0, 0, 23, 1, 0.5f, ""},
        {"x = 12px\ny = \nw = abc\nh = 1e3\n", 0, 0, 80, 80, 0, 1, 0.5f, ""},
        {"x = 99999999999\n", 0, 0, 0, 0, 0, 1, 0.5f, ""},
        {"opacity = 1.5\n", 0, 0, 0, 0, 0, 1, 1.5f, ""},
        {"opacity = abc\n", 0, 0, 0, 0, 0, 1, 0.5f, ""},
        {"opacity = nan\n", 0, 0, 0, 0, 0, 1, 0.5f, ""},
        {"opacity = inf\n", 0, 0, 0, 0, 0, 1, 0.5f, ""},
        {"opacity = 0x1p-1\n", 0, 0, 0, 0, 0, 1, 0.5f, ""},
        {"opacity = 1e99\n", 0, 0, 0, 0, 0, 1, 0.5f, ""},
        {"opacity = .75\n", 0, 0, 0, 0, 0, 1, 0.75f, ""},
        {"opacity = 2.5e-1\n", 0, 0, 0, 0, 0, 1, 0.25f, ""},
        {"visible = yes\n", 0, 0, 0, 0, 0, 1, 0.5f, ""},
        {"visible = 7\n", 0, 0, 0, 0, 0, 7, 0.5f, ""},
        {"label = \"abcdefghijklmnopqrstuvwxyz0123\"\n", 0, 0, 0, 0, 0, 1, 0.5f,
         "abcdefghijklmnopqrstuvw"},
        {"label = \"say \"hi\"\"\n", 0, 0, 0, 0, 0, 1, 0.5f, "say \"hi\""},
        {"label = \"\n", 0, 0, 0, 0, 0, 1, 0.5f, "\""},
        {"label = plain words \n", 0, 0, 0, 0, 0, 1, 0.5f, "plain words"},
        {"colour = red\n[layout]\nx = 3\n", 3, 0, 0, 0, 0, 1, 0.5f, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        M12TouchLayout l = parsed(zone(c.body));
        ASSERT_EQ(l.zone_count, 1);
        const M12TouchZone &z = l.zones[0];
        EXPECT_EQ(z.x, c.x);
        EXPECT_EQ(z.y, c.y);
        EXPECT_EQ(z.width, c.w);
        EXPECT_EQ(z.height, c.h);
        EXPECT_EQ(z.action, c.action);
        EXPECT_EQ(z.visible, c.visible);
        // The expected opacities (0.25, 0.5, 0.75, 1.5) are exact in binary, so plain equality is
        // enough. A NaN let through by the reader would fail too, since NaN equals nothing.
        EXPECT_EQ(z.opacity, c.opacity);
        EXPECT_STREQ(z.label, c.label);
    }
}

TEST(TouchLayout, HeaderKeysZoneLimitAndEmptyText) {
    // Only "preset" counts before the first zone; zone_count is derived.
    M12TouchLayout l = parsed("[layout]\npreset = \"My very own layout with a long name\"\n"
                              "zone_count = 9\nx = 40\n" +
                              zone("x = 1\n") + zone("x = 2\n"));
    // The name is cut after 31 characters, which leaves the blank before "name" at the end; the
    // cut text is not trimmed again.
    EXPECT_STREQ(l.preset_name, "My very own layout with a long ");
    ASSERT_EQ(l.zone_count, 2);
    EXPECT_EQ(l.zones[0].x, 1);
    EXPECT_EQ(l.zones[1].x, 2);

    // One zone more than the 32 that fit. The keys of the 33rd must vanish with it: if its x = 32
    // went to the last stored zone, zone 31 would no longer hold 31. The preset line comes after
    // the first zone and is therefore ignored.
    std::string many;
    for (int i = 0; i < 33; ++i) many += zone("x = " + std::to_string(i) + "\nlabel = \"z\"\n");
    many += "preset = \"late\"\n";
    l = parsed(many);
    ASSERT_EQ(l.zone_count, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(l.zones[i].x, i);
    EXPECT_STREQ(l.preset_name, "");

    // An empty file is a layout with nothing in it.
    l = parsed("");
    EXPECT_EQ(l.zone_count, 0);
    EXPECT_STREQ(l.preset_name, "");
    // This point lies inside the Action zone of the Classic preset (1100,480, size 100x100), so a
    // zone left over from that preset would give a hit instead of -1.
    EXPECT_EQ(M12_TouchLayout_HitTest(&l, 1100, 500), -1);
    EXPECT_EQ(m12_touch_layout_parse(nullptr, "", 0), 0);

    // The tail of an over-long line is not a line of its own.
    l = parsed(zone("# " + std::string(300, 'x') + "x = 77\n"));
    EXPECT_EQ(l.zones[0].x, 0);
}

TEST(TouchLayout, HitTestPrefersTheLaterVisibleZone) {
    M12TouchLayout l = parsed(zone("x = 0\ny = 0\nw = 100\nh = 100\n") +
                              zone("x = 50\ny = 50\nw = 100\nh = 100\n") +
                              zone("x = 60\ny = 60\nw = 10\nh = 10\nvisible = 0\n"));
    // Zones 0 and 1 overlap from 50 to 99, and there the higher index wins. The far edge is
    // exclusive: zone 1 starts at 50 and is 100 wide, so 149 is its last column and 150 is
    // outside.
    EXPECT_EQ(M12_TouchLayout_HitTest(&l, 10, 10), 0);
    EXPECT_EQ(M12_TouchLayout_HitTest(&l, 60, 60), 1);  // hidden zone 2 never wins
    EXPECT_EQ(M12_TouchLayout_HitTest(&l, 99, 99), 1);
    EXPECT_EQ(M12_TouchLayout_HitTest(&l, 149, 149), 1);
    EXPECT_EQ(M12_TouchLayout_HitTest(&l, 150, 100), -1);
    EXPECT_EQ(M12_TouchLayout_HitTest(&l, -1, 0), -1);
    EXPECT_EQ(M12_TouchLayout_HitTest(nullptr, 0, 0), -1);
    // Coordinates near the integer limits do not wrap into a hit.
    l = parsed(zone("x = 2147483600\ny = 0\nw = 1000\nh = 10\n"));
    // The first pointer is 47 units into the zone, although x + width exceeds the int range. For
    // the second, the true distance is -4294967247, which wrapped to 32 bits would be 49 and look
    // like a point inside the 1000 wide zone.
    EXPECT_EQ(M12_TouchLayout_HitTest(&l, 2147483647, 5), 0);
    EXPECT_EQ(M12_TouchLayout_HitTest(&l, -2147483647, 5), -1);
}

TEST(TouchLayout, CornerHandlesAndZoneClamp) {
    M12TouchLayout l = parsed(zone("x = 100\ny = 200\nw = 50\nh = 40\n"));
    // Each corner answers within a 16 unit square inside the zone: 1 top left, 2 top right, 3
    // bottom left, 4 bottom right, 0 for none. For x the left squares cover 100 to 115, and the
    // right ones 134 to 149, because 100 + 50 - 16 = 134; 116 and 150 are the first misses.
    const struct {
        int x, y, want;
    } handles[] = {{100, 200, 1}, {115, 215, 1}, {116, 200, 0}, {134, 200, 2}, {149, 215, 2},
                   {100, 224, 3}, {115, 239, 3}, {149, 239, 4}, {134, 224, 4}, {125, 220, 0},
                   {150, 239, 0}, {99, 200, 0}};
    for (const auto &h : handles) {
        EXPECT_EQ(M12_TouchLayout_HitTestHandle(&l, 0, h.x, h.y), h.want) << h.x << "," << h.y;
    }
    // The parsed layout has one zone, so index 1 is the first one past the count.
    EXPECT_EQ(M12_TouchLayout_HitTestHandle(&l, 1, 100, 200), 0);
    EXPECT_EQ(M12_TouchLayout_HitTestHandle(&l, -1, 100, 200), 0);
    EXPECT_EQ(M12_TouchLayout_HitTestHandle(nullptr, 0, 100, 200), 0);

    struct Clamp {
        int x, y, w, h;
        float opacity;
        int want_x, want_y, want_w, want_h;
        float want_opacity;
    };
    // Size is settled before position: in the first case the width grows from 10 to 24, and x then
    // moves from 1270 to 1280 - 24 = 1256. Done the other way round, the zone would stick out on
    // the right. A zone wider than the space keeps its width, and the right edge wins over the
    // left: 1280 - 2000 = -720. Opacity is held to 0 to 1.
    const Clamp clamps[] = {
        {1270, 10, 10, 30, 0.5f, 1256, 10, 24, 30, 0.5f},
        {-5, -9, 100, 100, 1.5f, 0, 0, 100, 100, 1.0f},
        {1200, 700, 100, 100, -0.5f, 1180, 620, 100, 100, 0.0f},
        {0, 0, 2000, 30, 0.3f, -720, 0, 2000, 30, 0.3f},
    };
    for (const Clamp &c : clamps) {
        M12TouchZone z = {};
        z.x = c.x;
        z.y = c.y;
        z.width = c.w;
        z.height = c.h;
        z.opacity = c.opacity;
        M12_TouchLayout_ClampZone(&z);
        EXPECT_EQ(z.x, c.want_x);
        EXPECT_EQ(z.y, c.want_y);
        EXPECT_EQ(z.width, c.want_w);
        EXPECT_EQ(z.height, c.want_h);
        EXPECT_EQ(z.opacity, c.want_opacity);
    }
    M12_TouchLayout_ClampZone(nullptr);
}

TEST_F(TouchLayoutFiles, MissingFileLeavesTheLayoutAndCreatesNothing) {
    M12TouchLayout l, want;
    M12_TouchLayout_LoadPreset(&l, 2);
    M12_TouchLayout_LoadPreset(&want, 2);
    EXPECT_EQ(M12_TouchLayout_Load(&l), 0);
    // Compares the complete record, so a load that finds no file may not touch even the bytes
    // behind a string's terminator.
    EXPECT_EQ(std::memcmp(&l, &want, sizeof l), 0);
    EXPECT_FALSE(gktest::file_exists(layout_file()));
    EXPECT_EQ(M12_TouchLayout_Load(nullptr), 0);
}

TEST_F(TouchLayoutFiles, SavedLayoutsReadBackEqual) {
    for (int preset = 0; preset < 3; ++preset) {
        SCOPED_TRACE(preset);
        M12TouchLayout l, back;
        M12_TouchLayout_LoadPreset(&l, preset);
        ASSERT_EQ(M12_TouchLayout_Save(&l), 1);
        ASSERT_EQ(M12_TouchLayout_Load(&back), 1);
        // Neither record is initialised here, yet all their bytes must match. LoadPreset and Load
        // therefore have to fill the whole record, including unused zones and the bytes after each
        // label's end; stale stack content there would make the comparison fail.
        EXPECT_EQ(std::memcmp(&l, &back, sizeof l), 0);
    }
    M12TouchLayout l, back;
    M12_TouchLayout_LoadPreset(&l, 0);
    // Values a clamp would alter, x = -30 and opacity 1.25, have to survive the trip, so neither
    // saving nor loading may clamp. The quotes inside the label survive because the reader strips
    // the outer pair alone.
    l.zones[3].visible = 0;
    l.zones[4].x = -30;
    l.zones[4].opacity = 1.25f;
    std::strcpy(l.zones[5].label, "say \"x\"");
    // Cleared first because "Mine" is shorter than "Classic": strcpy alone would leave "ic" behind
    // the terminator, and the memcmp below sees those bytes.
    std::memset(l.preset_name, 0, sizeof l.preset_name);
    std::strcpy(l.preset_name, "Mine");
    ASSERT_EQ(M12_TouchLayout_Save(&l), 1);
    ASSERT_EQ(M12_TouchLayout_Load(&back), 1);
    EXPECT_EQ(std::memcmp(&l, &back, sizeof l), 0);
    EXPECT_FALSE(gktest::file_exists(layout_file() + ".tmp"));

    std::string text;
    ASSERT_TRUE(gktest::read_file(layout_file(), &text));
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // It fixes the exact text of the header and the first zone and leaves the other zones to the
    // round trip above.
    EXPECT_EQ(text.rfind("# Glimmerak touch layout configuration\n"
                         "# Delete this file to reset to defaults.\n\n[layout]\n"
                         "preset = \"Mine\"\nzone_count = 12\n\n[[zone]]\nlabel = \"Action\"\n"
                         "action = \"action\"\nx = 1100\ny = 480\nw = 100\nh = 100\n"
                         "opacity = 0.42\nvisible = 1\n\n",
                         0),
              0u);
    // An action outside the table is written as "unknown" and reads as 0.
    l.zones[0].action = 40;
    ASSERT_EQ(M12_TouchLayout_Save(&l), 1);
    ASSERT_TRUE(gktest::read_file(layout_file(), &text));
    EXPECT_NE(text.find("action = \"unknown\"\n"), std::string::npos);
    ASSERT_EQ(M12_TouchLayout_Load(&back), 1);
    EXPECT_EQ(back.zones[0].action, 0);
    EXPECT_EQ(M12_TouchLayout_Save(nullptr), 0);
}

TEST_F(TouchLayoutFiles, AFailedSaveKeepsTheOldFile) {
    M12TouchLayout l;
    M12_TouchLayout_LoadPreset(&l, 1);
    ASSERT_EQ(M12_TouchLayout_Save(&l), 1);
    std::string before, after;
    ASSERT_TRUE(gktest::read_file(layout_file(), &before));
    // A directory in the place of the temporary file can't be opened for writing, so the save
    // fails before it could replace the real file.
    ASSERT_EQ(mkdir((layout_file() + ".tmp").c_str(), 0700), 0);
    // Switches to another preset so that the text to be saved differs from the old file; otherwise
    // equal contents would prove nothing.
    M12_TouchLayout_LoadPreset(&l, 2);
    EXPECT_EQ(M12_TouchLayout_Save(&l), 0);
    ASSERT_TRUE(gktest::read_file(layout_file(), &after));
    EXPECT_EQ(before, after);
}

TEST(TouchLayoutEditor, MovingResizingAndClamping) {
    M12TouchLayoutEditor e;
    M12_TouchLayoutEditor_Init(&e);
    EXPECT_EQ(e.selected_zone, -1);
    EXPECT_EQ(e.layout.zone_count, 12);
    EXPECT_EQ(e.changed, 0);

    // Grab "Map" (20,20 90x60) in its body and drag it.
    M12_TouchLayoutEditor_PointerDown(&e, 60, 50);
    ASSERT_EQ(e.selected_zone, 10);
    EXPECT_EQ(e.drag_mode, M12_TOUCH_DRAG_MOVING);
    M12_TouchLayoutEditor_PointerMove(&e, 300, 400);
    EXPECT_EQ(e.layout.zones[10].x, 260);
    EXPECT_EQ(e.layout.zones[10].y, 370);
    EXPECT_EQ(e.changed, 1);
    // Dragged past the corner it stays inside the reference space.
    M12_TouchLayoutEditor_PointerMove(&e, 5000, 5000);
    EXPECT_EQ(e.layout.zones[10].x, 1280 - 90);
    EXPECT_EQ(e.layout.zones[10].y, 720 - 60);
    M12_TouchLayoutEditor_PointerMove(&e, -5000, -5000);
    EXPECT_EQ(e.layout.zones[10].x, 0);
    EXPECT_EQ(e.layout.zones[10].y, 0);
    M12_TouchLayoutEditor_PointerUp(&e);
    EXPECT_EQ(e.drag_mode, M12_TOUCH_DRAG_NONE);
    EXPECT_EQ(e.selected_zone, 10);
    M12_TouchLayoutEditor_PointerMove(&e, 100, 100);  // no drag: nothing moves
    EXPECT_EQ(e.layout.zones[10].x, 0);

    // Resize "Map" (now 0,0 90x60) by its bottom-right handle.
    M12_TouchLayoutEditor_PointerDown(&e, 89, 59);
    EXPECT_EQ(e.drag_mode, M12_TOUCH_DRAG_RESIZING);
    EXPECT_EQ(e.active_handle, M12_TOUCH_HANDLE_BOTTOM_RIGHT);
    M12_TouchLayoutEditor_PointerMove(&e, 99, 69);
    EXPECT_EQ(e.layout.zones[10].width, 100);
    EXPECT_EQ(e.layout.zones[10].height, 70);
    M12_TouchLayoutEditor_PointerUp(&e);

    // Top-left handle dragged far past the opposite corner: minimum size,
    // still inside.
    M12_TouchLayoutEditor_PointerDown(&e, 1, 1);
    EXPECT_EQ(e.active_handle, M12_TOUCH_HANDLE_TOP_LEFT);
    M12_TouchLayoutEditor_PointerMove(&e, 2000, 2000);
    const M12TouchZone &z = e.layout.zones[10];
    EXPECT_EQ(z.width, 24);
    EXPECT_EQ(z.height, 24);
    EXPECT_EQ(z.x, 1280 - 24);
    EXPECT_EQ(z.y, 720 - 24);

    // A click on empty space drops the selection.
    M12_TouchLayoutEditor_PointerDown(&e, 500, 100);
    EXPECT_EQ(e.selected_zone, -1);
    M12_TouchLayoutEditor_PointerDown(nullptr, 0, 0);
    M12_TouchLayoutEditor_PointerMove(nullptr, 0, 0);
    M12_TouchLayoutEditor_PointerUp(nullptr);
}

TEST(TouchLayoutEditor, OpacityVisibilityDeletionAndPresets) {
    M12TouchLayoutEditor e;
    M12_TouchLayoutEditor_Init(&e);
    M12_TouchLayoutEditor_SetZoneOpacity(&e, 0, 3.0f);
    EXPECT_EQ(e.layout.zones[0].opacity, 1.0f);
    EXPECT_EQ(e.changed, 1);
    M12_TouchLayoutEditor_SetZoneOpacity(&e, 1, -1.0f);
    EXPECT_EQ(e.layout.zones[1].opacity, 0.0f);
    // NaN passes ordinary range comparisons unnoticed, so it needs its own handling in the setter.
    // Had it been stored, the next check would fail.
    M12_TouchLayoutEditor_SetZoneOpacity(&e, 1, std::nanf(""));
    EXPECT_EQ(e.layout.zones[1].opacity, 0.0f);
    // The setter reduces any nonzero value to 1, whereas the reader keeps a 7 from the file as it
    // is.
    M12_TouchLayoutEditor_SetZoneVisible(&e, 2, 9);
    EXPECT_EQ(e.layout.zones[2].visible, 1);
    M12_TouchLayoutEditor_SetZoneVisible(&e, 2, 0);
    EXPECT_EQ(e.layout.zones[2].visible, 0);
    M12_TouchLayoutEditor_SetZoneVisible(&e, 12, 0);  // outside the count: ignored
    M12_TouchLayoutEditor_SetZoneOpacity(&e, -1, 0.0f);

    // An opacity loaded above 1 is clamped on the next change of the zone.
    e.layout.zones[7].opacity = 1.5f;
    M12_TouchLayoutEditor_PointerDown(&e, 1170, 30);  // "Inv"
    ASSERT_EQ(e.selected_zone, 7);
    // A move of one unit is enough, because the clamp after a move covers the opacity as well as
    // the position.
    M12_TouchLayoutEditor_PointerMove(&e, 1171, 30);
    EXPECT_EQ(e.layout.zones[7].opacity, 1.0f);

    // Deleting before the selection shifts it; deleting it clears it.
    e.selected_zone = 7;
    // Zones behind the deleted one move down by one, and the selection has to follow its zone:
    // "Inv" goes from 7 to 6. "Save", the last zone, goes from 11 to 8 over the three deletions.
    M12_TouchLayoutEditor_DeleteZone(&e, 3);
    EXPECT_EQ(e.layout.zone_count, 11);
    EXPECT_EQ(e.selected_zone, 6);
    EXPECT_STREQ(e.layout.zones[3].label, "Pick up");
    EXPECT_STREQ(e.layout.zones[6].label, "Inv");
    M12_TouchLayoutEditor_DeleteZone(&e, 6);
    EXPECT_EQ(e.selected_zone, -1);
    M12_TouchLayoutEditor_DeleteZone(&e, 8);
    EXPECT_EQ(e.layout.zone_count, 9);
    EXPECT_STREQ(e.layout.zones[8].label, "Save");
    M12_TouchLayoutEditor_DeleteZone(&e, 9);  // outside: ignored
    EXPECT_EQ(e.layout.zone_count, 9);

    // Reset so that the check below shows SelectPreset itself marking the layout as changed.
    e.changed = 0;
    M12_TouchLayoutEditor_SelectPreset(&e, 2);
    EXPECT_EQ(e.preset_index, 2);
    EXPECT_STREQ(e.layout.preset_name, "One-handed");
    EXPECT_EQ(e.changed, 1);
    // The index is corrected before it is stored: the editor holds 0 afterwards, not 5, matching
    // the preset it loaded.
    M12_TouchLayoutEditor_SelectPreset(&e, 5);
    EXPECT_EQ(e.preset_index, 0);
    EXPECT_EQ(e.layout.zone_count, 12);
    M12_TouchLayoutEditor_Init(nullptr);
    M12_TouchLayoutEditor_SelectPreset(nullptr, 0);
    M12_TouchLayoutEditor_DeleteZone(nullptr, 0);
}

TEST(TouchLayoutEditor, DrawingGolden) {
    M12TouchLayoutEditor e;
    M12_TouchLayoutEditor_Init(&e);
    e.layout.zone_count = 2;
    e.layout.zones[0] = {};
    e.layout.zones[0].x = 1;
    e.layout.zones[0].y = 1;
    e.layout.zones[0].width = 4;
    e.layout.zones[0].height = 3;
    e.layout.zones[0].opacity = 0.5f;
    e.layout.zones[0].visible = 1;
    // The hidden copy is shifted to x = 0, so drawing it would colour the first column, which the
    // expected picture leaves untouched.
    e.layout.zones[1] = e.layout.zones[0];
    e.layout.zones[1].visible = 0;  // hidden: not drawn
    e.layout.zones[1].x = 0;
    e.selected_zone = -1;

    const int w = 6, h = 5;
    std::vector<uint8_t> px(w * h * 4, 0);
    M12_TouchLayoutEditor_Draw(&e, px.data(), w, h);
    // O outline (100,180,255,200), F fill (40,60,120,100), . untouched.
    const char *want[h] = {"......", ".OOOO.", ".OFFO.", ".OOOO.", "......"};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel in the order red, green, blue, alpha, with rows stored one
            // after another without padding.
            const uint8_t *p = &px[(y * w + x) * 4];
            std::vector<uint8_t> got(p, p + 4), exp;
            switch (want[y][x]) {
            case 'O': exp = {100, 180, 255, 200}; break;
            case 'F': exp = {40, 60, 120, 100}; break;
            default: exp = {0, 0, 0, 0}; break;
            }
            EXPECT_EQ(got, exp) << x << "," << y;
        }
    }

    // Selected, hanging off the top-left corner of a 24x20 picture, with
    // its handles clipped; opacity above 1 gives a saturated alpha.
    e.selected_zone = 0;
    e.layout.zones[0].x = -2;
    e.layout.zones[0].y = -1;
    e.layout.zones[0].width = 24;
    e.layout.zones[0].height = 20;
    e.layout.zones[0].opacity = 2.0f;
    const int w2 = 24, h2 = 20;
    std::vector<uint8_t> px2(w2 * h2 * 4, 0);
    M12_TouchLayoutEditor_Draw(&e, px2.data(), w2, h2);
    // Each drawn handle is an 8 pixel square, smaller than the 16 unit area that reacts to the
    // pointer. The zone starts at -2,-1, so its left handles show 6 columns and its top ones 7
    // rows. The one pixel outline runs around the visible part, which is why row 0 and column 0
    // carry it although the real edges lie outside. Handles cover the outline where they meet.
    std::vector<std::string> want2;
    want2.push_back("HHHHHHOOOOOOOOHHHHHHHH..");
    for (int i = 0; i < 6; ++i) want2.push_back("HHHHHHFFFFFFFFHHHHHHHH..");
    for (int i = 0; i < 4; ++i) want2.push_back("OFFFFFFFFFFFFFFFFFFFFO..");
    for (int i = 0; i < 7; ++i) want2.push_back("HHHHHHFFFFFFFFHHHHHHHH..");
    want2.push_back("HHHHHHOOOOOOOOHHHHHHHH..");
    want2.push_back("........................");
    for (int y = 0; y < h2; ++y) {
        for (int x = 0; x < w2; ++x) {
            const uint8_t *p = &px2[(y * w2 + x) * 4];
            std::vector<uint8_t> got(p, p + 4), exp;
            switch (want2[y][x]) {
            case 'O': exp = {255, 200, 0, 255}; break;
            case 'H': exp = {255, 255, 0, 255}; break;
            case 'F': exp = {80, 120, 200, 255}; break;
            default: exp = {0, 0, 0, 0}; break;
            }
            EXPECT_EQ(got, exp) << x << "," << y;
        }
    }
    M12_TouchLayoutEditor_Draw(&e, nullptr, w, h);
    M12_TouchLayoutEditor_Draw(nullptr, px.data(), w, h);
}
