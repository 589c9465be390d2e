// Card previews (card art and the fallback pictures) and the box-art card
// of the legacy views.
#include <gtest/gtest.h>

#include "launcher/model/card_art_m12.h"
#include "launcher/classic/card_preview_m12.h"
#include "launcher/classic/classic_fixture.h"
#include "launcher/classic/classic_pieces_m12.h"
#include "launcher/model/launch_gate_m12.h"
#include "shared/core/fsp_paths.h"

namespace {

using classic_test::DrawState;
using classic_test::Picture;
using classic_test::shows_centered;
using classic_test::shows_text;

M12CardArtSlot slot_for(const char *id) {
    M12CardArtSlot slot{};
    M12_CardArt_Resolve(&slot, id, nullptr);
    return slot;
}

TEST(CardPreview, TitleAArtAndItsFallback) {
    DrawState state;
    const M12LauncherEntry tk1{"TK1", "tk1", M12_ENTRY_TITLE, 0, 1, 0};
    const M12CardArtSlot slot = slot_for("tk1");
    ASSERT_TRUE(M12_CardArt_HasImage(&slot));
    const int x = 10, y = 5;
    Picture art(160, 100, 0xEE);
    m12_draw_card_preview(art.data(), 160, 100, &tk1, &slot, x, y, 132, 82, 4, 14);
    // Stripes 4 wide: accent first, then black.
    EXPECT_EQ(art.at(x + 0, y + 1), 4);
    EXPECT_EQ(art.at(x + 3, y + 1), 4);
    EXPECT_EQ(art.at(x + 4, y + 1), 0);
    EXPECT_EQ(art.at(x + 7, y + 1), 0);
    EXPECT_EQ(art.at(x + 8, y + 1), 4);
    // The arch in the status colour, the opening black, the inverted T in 14.
    EXPECT_EQ(art.at(x + 11, y + 10), 14);
    EXPECT_EQ(art.at(x + 20, y + 40), 0);
    for (int row = y + 8; row <= y + 25; ++row) {
        EXPECT_EQ(art.at(x + 63, row), row >= y + 22 ? 14 : (row < y + 16 ? 14 : 0)) << row;
        for (int col = x + 64; col <= x + 67; ++col) EXPECT_EQ(art.at(col, row), 14);
    }
    EXPECT_EQ(art.at(x + 64, y + 26), 0);
    EXPECT_EQ(art.at(x + 59, y + 23), 0);  // cross-bar x + 60 ... x + 71
    EXPECT_EQ(art.at(x + 60, y + 23), 14);
    EXPECT_EQ(art.at(x + 71, y + 23), 14);

    Picture fallback(160, 100, 0xEE);
    m12_draw_card_preview(fallback.data(), 160, 100, &tk1, nullptr, x, y, 132, 82, 4, 14);
    EXPECT_EQ(fallback.at(x + 14, y + 10), 6);
    EXPECT_EQ(fallback.at(x + 21, y + 40), 0);
    EXPECT_EQ(fallback.at(x + 24, y + 40), 14);
    EXPECT_EQ(fallback.at(x + 132 - 25, y + 40), 14);
    EXPECT_EQ(fallback.at(x + 40, y + 26), 14);
    EXPECT_EQ(fallback.at(x + 2, y + 2), 0xEE);
}

// Which picture an entry and its slot get: the slot's own title decides
// the card art, the hint oracle never shows one, and a slot without a
// picture falls back by the entry's title.
TEST(CardPreview, ThePictureFollowsTheSlotThenTheEntry) {
    DrawState state;
    const M12LauncherEntry tk1{"TK1", "tk1", M12_ENTRY_TITLE, 0, 1, 0};
    const M12LauncherEntry rqz{"RQZ", "rqz", M12_ENTRY_TITLE, 0, 1, 0};
    const M12LauncherEntry tk2{"TK2", "tk2", M12_ENTRY_TITLE, 0, 1, 0};
    const M12LauncherEntry zorva{"ZORVA", "zorva", M12_ENTRY_TITLE, 0, 1, 0};
    const M12LauncherEntry oracle{"ORACLE", "rqz-hint-oracle", M12_ENTRY_HINT_ORACLE, 2, 1, 0};
    const M12CardArtSlot a = slot_for("tk1"), b = slot_for("rqz"), c = slot_for("tk2"), e = slot_for("zorva");
    M12CardArtSlot e_file = e;
    e_file.hasImage = e_file.hasExternalFile = 1;
    const struct {
        const char *what;
        const M12LauncherEntry *entry;
        const M12CardArtSlot *slot;
        int dx, dy;
        uint8_t colour;
    } cases[] = {
        {"title B art by the slot's id", &tk1, &b, 0, 0, 0},          // dark background
        {"title B art outline", &tk1, &b, 2, 2, 12},                   // status outline
        {"title C art", &tk2, &c, 1, 1, 4},                            // accent background
        {"title C top band", &tk2, &c, 6, 5, 14},                      // light
        {"title E without a file: generic", &zorva, &e, 12, 8, 15},   // white frame
        {"title E with a file: accent box", &zorva, &e_file, 5, 5, 4},
        {"title E with a file: status outline", &zorva, &e_file, 0, 0, 12},
        {"hint oracle: panel", &oracle, &a, 10, 6, 11},
        {"title B fallback frame", &rqz, nullptr, 12, 8, 11},
        {"title B fallback window", &rqz, nullptr, 66 - 4, 22, 11},
    };
    for (const auto &k : cases) {
        Picture p(160, 100, 0xEE);
        m12_draw_card_preview(p.data(), 160, 100, k.entry, k.slot, 10, 5, 132, 82, 4, 12);
        EXPECT_EQ(p.at(10 + k.dx, 5 + k.dy), k.colour) << k.what;
    }
}

TEST(CardPreview, HighContrastRecoloursOnlyTheFallbacks) {
    DrawState state(1, 1);
    const M12LauncherEntry tk1{"TK1", "tk1", M12_ENTRY_TITLE, 0, 1, 0};
    const M12CardArtSlot slot = slot_for("tk1");
    Picture art(160, 100), fallback(160, 100), panel(160, 100);
    m12_draw_card_preview(art.data(), 160, 100, &tk1, &slot, 0, 0, 132, 82, 4, 12);
    m12_draw_card_preview(fallback.data(), 160, 100, &tk1, nullptr, 0, 0, 132, 82, 4, 12);
    m12_draw_card_preview(panel.data(), 160, 100, nullptr, nullptr, 0, 0, 132, 82, 4, 12);
    EXPECT_EQ(art.at(0, 1), 4);
    EXPECT_EQ(art.at(11, 10), 12);
    EXPECT_EQ(fallback.at(14, 10), 0);    // 6 becomes 0
    EXPECT_EQ(fallback.at(24, 40), 15);   // 12 becomes 15
    EXPECT_EQ(panel.at(20, 23), 0);       // the grey bars vanish
    EXPECT_EQ(panel.at(20, 13), 15);
}

TEST(CardPreview, NarrowAndOddSizes) {
    DrawState state;
    // Panel 30 wide: only the middle bar, 6 wide from x + 16.
    Picture panel(60, 60, 0xEE);
    m12_draw_card_preview(panel.data(), 60, 60, nullptr, nullptr, 0, 0, 30, 50, 8, 12);
    EXPECT_EQ(panel.count(12), 0);
    EXPECT_TRUE(panel.row_is(22, 16, 21, 8));
    EXPECT_EQ(panel.at(22, 22), 0xEE);
    EXPECT_EQ(panel.at(19, 30), 11);  // the frame's right border x + 19
    // Title A art 20 wide: stripes, a 4-wide doorway, the T; no opening.
    const M12CardArtSlot a = slot_for("tk1");
    Picture narrow(40, 40, 0xEE);
    M12_CardArt_DrawPreview(&a, narrow.data(), 40, 40, 0, 0, 20, 30, 4, 0, 12, 14);
    EXPECT_EQ(narrow.count_in(8, 12, 4, 14, 12) + narrow.count_in(8, 12, 4, 14, 14), 4 * 14);
    // Title B's centre square for widths 15, 17, 19.
    const M12CardArtSlot b = slot_for("rqz");
    const struct {
        int w, offset;
    } squares[] = {{15, 4}, {17, 4}, {19, 5}};
    for (const auto &s : squares) {
        // 20 high: no panel, rims or base bar, only the outline and the square.
        Picture p(60, 80, 0xEE);
        M12_CardArt_DrawPreview(&b, p.data(), 60, 80, 10, 0, s.w, 20, 3, 0, 12, 14);
        int first = -1;
        for (int x = 13; x < 60 && first < 0; ++x)
            if (p.at(x, 8) == 12) first = x;
        EXPECT_EQ(first - 10, s.offset) << s.w;
    }
    // Outside the picture: only the visible part, nothing wraps.
    Picture edge(20, 20, 0xEE);
    m12_draw_card_preview(edge.data(), 20, 20, nullptr, nullptr, -30, -10, 80, 48, 8, 12);
    EXPECT_NE(edge.count(0xEE), 20 * 20);
}

class BoxArt : public classic_test::Launcher {};

TEST_F(BoxArt, SettingsAndNoEntry) {
    const M12LauncherEntry settings{"SETTINGS", nullptr, M12_ENTRY_SETTINGS, 2, 1, 0};
    Picture p(480, 270, 0);
    m12_draw_box_art(&menu_, p.data(), 480, 270, &settings, nullptr);
    EXPECT_EQ(p.at(18, 66), 14);
    EXPECT_EQ(p.at(20, 68), 8);
    EXPECT_EQ(p.at(24, 73), 14);  // the band
    EXPECT_EQ(p.at(34, 83), 8);   // chip fill
    EXPECT_TRUE(shows_text(p, 41, 84, "OPEN", 1, 15));
    EXPECT_TRUE(shows_centered(p, 134, "CONFIG", g_textMediumShadow));
    EXPECT_TRUE(shows_centered(p, 151, "PERSISTED", g_textSmallShadow));
    EXPECT_TRUE(shows_centered(p, 164, "SETTINGS", g_textSmallMuted));
    EXPECT_TRUE(shows_text(p, 28, 104, "CARD ART ACTIVE", 1, 7));

    Picture none(480, 270, 0);
    m12_draw_box_art(&menu_, none.data(), 480, 270, nullptr, nullptr);
    EXPECT_EQ(none.at(24, 73), 12);
    EXPECT_TRUE(shows_text(none, 41, 84, "OFFLINE", 1, 15));
    EXPECT_TRUE(shows_centered(none, 134, "CONFIG", g_textMediumShadow));
    EXPECT_TRUE(shows_centered(none, 164, "SETTINGS", g_textSmallMuted));
    EXPECT_EQ(none.count_in(88, 145, 14, 14, 10) + none.count_in(88, 145, 14, 14, 12), 0);
}

TEST_F(BoxArt, TitlesOracleAndMuseum) {
    const M12LauncherEntry veskar{"VESKARIAD", "veskar", M12_ENTRY_TITLE, 0, 0, 0};
    Picture v(480, 270, 0);
    m12_draw_box_art(&menu_, v.data(), 480, 270, &veskar, nullptr);
    EXPECT_EQ(v.at(20, 68), 8);
    // The tall middle dot reaches the version line, drawn later from row 151.
    EXPECT_TRUE(classic_test::shows_centered_above(v, 134, "PC Engine \xC2\xB7 1992", g_textMediumShadow, 151));

    const M12LauncherEntry oracle{"HINT ORACLE", "hint-oracle", M12_ENTRY_HINT_ORACLE, 2, 0, 0};
    Picture o(480, 270, 0);
    m12_draw_box_art(&menu_, o.data(), 480, 270, &oracle, nullptr);
    EXPECT_TRUE(shows_centered(o, 134, "RQZ UTILITY", g_textMediumShadow));
    EXPECT_TRUE(shows_centered(o, 151, "ATARI R1 HINT ORACLE", g_textSmallShadow));
    EXPECT_TRUE(shows_centered(o, 164, "SELECT TO VERIFY ORIGINAL DATA", g_textSmallMuted));
    EXPECT_TRUE(shows_text(o, 41, 84, "SCHEMA", 1, 15));
    EXPECT_EQ(o.at(34, 83), 1);

    const M12LauncherEntry museum{"MUSEUM", nullptr, M12_ENTRY_MUSEUM, 2, 1, 0};
    Picture m(480, 270, 0);
    m12_draw_box_art(&menu_, m.data(), 480, 270, &museum, nullptr);
    EXPECT_EQ(m.at(20, 68), 8);
    EXPECT_EQ(m.at(24, 73), 14);
    EXPECT_TRUE(shows_text(m, 41, 84, "READY", 1, 0));
    EXPECT_TRUE(shows_centered(m, 134, "GAME", g_textMediumShadow));
    EXPECT_TRUE(shows_centered(m, 151, "UNKNOWN", g_textSmallShadow));
    EXPECT_TRUE(shows_centered(m, 164, "MISSING OR MISMATCHED", g_textSmallMuted));

    // The available title A entry: red box, green chip, the gate's status.
    const int32_t i = m12_entry_index_for_game_id(&menu_, "tk1");
    Picture a(480, 270, 0);
    m12_draw_box_art(&menu_, a.data(), 480, 270, &menu_.entries[i], &menu_.card_art[i]);
    EXPECT_EQ(a.at(20, 68), 4);
    EXPECT_EQ(a.at(34, 83), 2);
    M12LaunchGate gate{};
    ASSERT_TRUE(M12_StartupMenu_GetLaunchGate(&menu_, i, &gate));
    EXPECT_TRUE(shows_centered(a, 164, gate.status ? gate.status : "OFFLINE",
                               gate.may_launch ? g_textSmallAccent : g_textSmallMuted));
    // The title label, drawn later, covers the middle of this line.
    EXPECT_TRUE(classic_test::shows(
        a, [](Picture &p) { m12_draw_centered_text(p.data(), p.w, p.h, 142, "CARD ART ACTIVE", &g_textSmallMuted); },
        [](Picture &m) { m12_draw_centered_text(m.data(), m.w, m.h, 134, "TK1", &g_textMediumShadow); }));
}

// The utility disk carries title B's id with a kind of its own: it is
// boxed as title B and answers with title B's launch gate.
TEST_F(BoxArt, TheUtilityDiskIsBoxedAsTitleB) {
    const M12LauncherEntry disk{"UTILITY DISK", "rqz", M12_ENTRY_UTILITY_DISK, 2, 0, 0};
    Picture p(480, 270, 0);
    m12_draw_box_art(&menu_, p.data(), 480, 270, &disk, nullptr);
    EXPECT_EQ(p.at(20, 68), 1);
    EXPECT_TRUE(shows_centered(p, 134, "RQZ", g_textMediumShadow));
    const int32_t b = m12_entry_index_for_game_id(&menu_, "rqz");
    ASSERT_GE(b, 0);
    M12LaunchGate gate{};
    ASSERT_TRUE(M12_StartupMenu_GetLaunchGate(&menu_, b, &gate));
    ASSERT_TRUE(gate.valid);
    EXPECT_TRUE(shows_centered(p, 164, gate.status ? gate.status : "OFFLINE",
                               gate.may_launch ? g_textSmallAccent : g_textSmallMuted));
}

// A card file the player put beside the data names itself on the card,
// and a title whose chosen edition is known shows its tick or cross.
TEST_F(BoxArt, APlayersCardFileAndTheEditionIcon) {
    const int32_t i = m12_entry_index_for_game_id(&menu_, "tk1");
    ASSERT_EQ(FSP_CreateDirectory(dir_.file("cards").c_str()), 1);
    ASSERT_TRUE(gktest::write_file(dir_.file("cards/tarkaneth.png"), "x"));
    M12CardArtSlot slot{};
    M12_CardArt_Resolve(&slot, "tk1", dir_.path().c_str());
    ASSERT_EQ(M12_CardArt_HasExternalFile(&slot), 1);
    Picture p(480, 270, 0);
    m12_draw_box_art(&menu_, p.data(), 480, 270, &menu_.entries[i], &slot);
    EXPECT_TRUE(shows_text(p, 28, 104, "ART SLOT READY", 1, 7));
    EXPECT_TRUE(shows_text(p, 28, 114, "TARKANETH.PNG", 1, 15));
    const int32_t options = M12_StartupMenu_GetGameOptionsSlot("tk1");
    const M12AssetVersionStatus *v = m12_selected_version_status(&menu_, options);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(classic_test::shows(p, [&](Picture &q) {
        m12_draw_status_icon(q.data(), q.w, q.h, 88, 146, v->matched);
    }));
}

TEST_F(BoxArt, HighContrastBandAndSmallPictures) {
    DrawState contrast(1, 1);
    const M12LauncherEntry missing{"TK2", "tk2", M12_ENTRY_TITLE, 0, 0, 0};
    Picture p(480, 270, 0);
    m12_draw_box_art(&menu_, p.data(), 480, 270, &missing, nullptr);
    EXPECT_EQ(p.at(24, 73), 15);
    Picture tiny(100, 140, 0xEE);
    m12_draw_box_art(&menu_, tiny.data(), 100, 140, &missing, nullptr);
    EXPECT_EQ(tiny.at(99, 73), 15);
    EXPECT_EQ(tiny.at(99, 130), 0);
}

}  // namespace
