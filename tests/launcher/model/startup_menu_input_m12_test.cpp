// The launcher's input: the repair of stored values, the views' tokens,
// activation, the game-options flow up to the launch confirmation, the
// language picker, the text fields, the pointer path's levels, and the same
// input driven through the real program.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/settings/config_m12.h"
#include "shared/core/gk_l10n.h"
#include "launcher/model/launcher_settings_m12.h"
#include "platform/platform_core.h"
#include "launcher/model/startup_menu_m12.h"
#include "support/test_support.h"

namespace {

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class LauncherInput : public ::testing::Test {
protected:
    void SetUp() override {
        M12StartupMenuInitOptions options{};
        options.skip_screenshot_scan = 1;
        M12_StartupMenu_InitWithOptions(&menu_, dir_.path().c_str(), nullptr, &options);
        menu_.view = M12_VIEW_MAIN;
        g_nav_level = 0;
    }
    // Marks the title found with one matched edition of the architecture;
    // the edition's index.
    int32_t make_available(const char *game_id, int32_t architecture) {
        const int game = m12_game_index_from_id(game_id);
        int32_t *flags[] = {&menu_.asset_status.available_tk1, &menu_.asset_status.available_rqz,
                            &menu_.asset_status.available_tk2, &menu_.asset_status.available_zorva,
                            &menu_.asset_status.available_veskar};
        *flags[game] = 1;
        for (int32_t i = 0; i < M12_AssetStatus_GetVersionCount(game_id); ++i) {
            if (M12_AssetStatus_GetVersionArchitecture(game_id, i) != architecture) continue;
            menu_.asset_status.versions[game][i].matched = 1;
            m12_refresh_entry_availability(&menu_);
            return i;
        }
        ADD_FAILURE() << game_id << " has no edition of architecture " << architecture;
        return -1;
    }
    void press(std::initializer_list<uint32_t> tokens) {
        for (uint32_t t : tokens) M12_StartupMenu_HandleInput(&menu_, t);
    }
    std::string settings_text() {
        std::string text;
        gktest::read_file(dir_.file("settings.toml"), &text);
        return text;
    }
    M12Config saved() {
        M12Config cfg;
        EXPECT_EQ(M12_Config_Load(&cfg, nullptr), 1);
        return cfg;
    }
    gktest::TempDir dir_;
    gktest::ScopedEnv config_{"GLIMMERAK_CONFIG_PATH", dir_.file("settings.toml").c_str()};
    std::unique_ptr<M12StartupMenu> owned_ = std::make_unique<M12StartupMenu>();
    M12StartupMenu &menu_ = *owned_;
};

TEST_F(LauncherInput, EveryCallFirstRepairsTheRecord) {
    const struct {
        const char *label;
        std::function<void(M12StartupMenu &)> set;
        std::function<bool(const M12StartupMenu &)> check;
    } cases[] = {
        {"selected past the cards", [](M12StartupMenu &m) { m.selected_entry = 12; },
         [](const M12StartupMenu &m) { return m.selected_entry == 8; }},
        {"quick-resume card without a quick resume", [](M12StartupMenu &m) { m.selected_entry = -1; },
         [](const M12StartupMenu &m) { return m.selected_entry == 0; }},
        {"quick-resume card with one",
         [](M12StartupMenu &m) {
             m.selected_entry = -1;
             m.quick_resume_available = 1;
         },
         [](const M12StartupMenu &m) { return m.selected_entry == -1; }},
        {"unknown view", [](M12StartupMenu &m) { m.view = 7; },
         [](const M12StartupMenu &m) { return m.view == M12_VIEW_MAIN; }},
        {"game options without an entry", [](M12StartupMenu &m) { m.view = M12_VIEW_GAME_OPTIONS; },
         [](const M12StartupMenu &m) { return m.view == M12_VIEW_MAIN; }},
        {"game options of an entry",
         [](M12StartupMenu &m) {
             m.view = M12_VIEW_GAME_OPTIONS;
             m.activated_entry = 0;
         },
         [](const M12StartupMenu &m) { return m.view == M12_VIEW_GAME_OPTIONS; }},
        {"activated entry out of range", [](M12StartupMenu &m) { m.activated_entry = 12; },
         [](const M12StartupMenu &m) { return m.activated_entry == -1; }},
        {"return to the message view",
         [](M12StartupMenu &m) {
             m.return_view = M12_VIEW_MESSAGE;
             m.return_nav_level = 7;
         },
         [](const M12StartupMenu &m) { return m.return_view == 0 && m.return_nav_level == 0; }},
        {"UI scale", [](M12StartupMenu &m) { m.ui_scale = 120; },
         [](const M12StartupMenu &m) { return m.ui_scale == 150; }},
        {"values out of range",
         [](M12StartupMenu &m) {
             m.master_volume = 300;
             m.font_scale = 0;
             m.language_index = 30;
             m.vsync = -4;
             m.ambient_volume = 101;
         },
         [](const M12StartupMenu &m) {
             return m.master_volume == 128 && m.font_scale == 1 && m.language_index == 20 && m.vsync == 0 &&
                    m.ambient_volume == 100;
         }},
        {"empty achievements server", [](M12StartupMenu &m) { m.retroachievements_endpoint[0] = '\0'; },
         [](const M12StartupMenu &m) {
             return std::strcmp(m.retroachievements_endpoint, M12_CONFIG_DEFAULT_RA_ENDPOINT) == 0;
         }},
    };
    for (const auto &c : cases) {
        SetUp();
        c.set(menu_);
        M12_StartupMenu_HandleInput(&menu_, 0);
        EXPECT_TRUE(c.check(menu_)) << c.label;
    }
    M12_StartupMenu_HandleInput(nullptr, 9);  // nothing to do
}

TEST_F(LauncherInput, ArrowsMoveOverTheHomePageTheWayTheyPoint) {
    // As drawn: the grid 0 1 2 over 3 4 8, beside the rail's quick-resume
    // card (-1) over its museum button (7). Edges hold; the previous and
    // next card keys step left and right.
    const struct {
        int32_t from;
        int resume;
        uint32_t token;
        int32_t to;
    } cases[] = {
        {0, 0, M12_INPUT_RIGHT, 1},  {1, 0, M12_INPUT_RIGHT, 2},  {2, 0, M12_INPUT_RIGHT, 2},
        {0, 0, M12_INPUT_DOWN, 3},   {1, 0, M12_INPUT_DOWN, 4},   {2, 0, M12_INPUT_DOWN, 8},
        {8, 0, M12_INPUT_DOWN, 8},   {8, 0, M12_INPUT_UP, 2},     {3, 0, M12_INPUT_UP, 0},
        {0, 0, M12_INPUT_UP, 0},     {8, 0, M12_INPUT_LEFT, 4},   {4, 0, M12_INPUT_LEFT, 3},
        {3, 0, M12_INPUT_LEFT, 7},   {0, 0, M12_INPUT_LEFT, 7},   {3, 1, M12_INPUT_LEFT, -1},
        {7, 0, M12_INPUT_UP, 7},     {7, 1, M12_INPUT_UP, -1},    {-1, 1, M12_INPUT_UP, -1},
        {-1, 1, M12_INPUT_DOWN, 7},  {7, 1, M12_INPUT_DOWN, 7},   {7, 0, M12_INPUT_RIGHT, 3},
        {-1, 1, M12_INPUT_RIGHT, 3}, {7, 0, M12_INPUT_LEFT, 7},   {0, 0, M12_INPUT_NEXT_CARD, 1},
        {1, 0, M12_INPUT_PREVIOUS_CARD, 0},
        // The utility disk and the hint oracle have no card: the keys start
        // from the first card rather than reach them.
        {5, 0, M12_INPUT_DOWN, 0},   {6, 0, M12_INPUT_RIGHT, 0},
    };
    for (const auto &c : cases) {
        SetUp();
        menu_.quick_resume_available = c.resume;
        menu_.selected_entry = c.from;
        press({c.token});
        EXPECT_EQ(menu_.selected_entry, c.to) << c.from << " token " << c.token << " resume " << c.resume;
        EXPECT_EQ(menu_.view, M12_VIEW_MAIN) << c.from << " token " << c.token;
    }
    // No arrow reaches an entry without a card, whatever the path.
    SetUp();
    menu_.quick_resume_available = 1;
    for (int i = 0; i < 40; ++i) {
        press({(uint32_t)(i % 4 + 1), (uint32_t)((i * 7) % 4 + 1)});
        EXPECT_NE(menu_.selected_entry, 5);
        EXPECT_NE(menu_.selected_entry, 6);
    }
}

TEST_F(LauncherInput, EscapeOnTheHomePageAsksBeforeQuitting) {
    const struct {
        uint32_t answer;
        int quits;
    } cases[] = {{M12_INPUT_BACK, 1}, {M12_INPUT_ACCEPT, 1}, {M12_INPUT_DOWN, 0}, {M12_INPUT_ACTION, 0}};
    for (const auto &c : cases) {
        SetUp();
        menu_.selected_entry = 3;
        press({M12_INPUT_BACK});
        EXPECT_EQ(menu_.quit_requested, 0) << c.answer;
        EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE) << c.answer;
        EXPECT_STREQ(menu_.message_lines[0], "QUIT GLIMMERAK");
        press({c.answer});
        EXPECT_EQ(menu_.quit_requested, c.quits) << c.answer;
        if (!c.quits) {
            EXPECT_EQ(menu_.view, M12_VIEW_MAIN) << c.answer;
            EXPECT_EQ(menu_.selected_entry, 3) << c.answer;
            press({M12_INPUT_ACCEPT});  // the question is gone: Enter opens the card
            EXPECT_EQ(menu_.quit_requested, 0) << c.answer;
            EXPECT_EQ(menu_.view, M12_VIEW_GAME_OPTIONS) << c.answer;
        }
    }
}

TEST_F(LauncherInput, CardKeysStepRoundThePlatformAndPresentationCards) {
    // Up, left and the previous-card key go back a card, down, right and
    // the next-card key forward, round title A's five platform cards and
    // the three presentation cards.
    ASSERT_EQ(M12_StartupMenu_GetPlatformCardArchitectures("tk1", nullptr), 5);
    const struct {
        int32_t flow, from;
        uint32_t token;
        int32_t to;
    } cases[] = {
        {0, 1, M12_INPUT_RIGHT, 2}, {0, 2, M12_INPUT_DOWN, 3},  {0, 4, M12_INPUT_RIGHT, 0},
        {0, 4, M12_INPUT_DOWN, 0},  {0, 4, M12_INPUT_NEXT_CARD, 0}, {0, 0, M12_INPUT_LEFT, 4},
        {0, 0, M12_INPUT_UP, 4},    {0, 0, M12_INPUT_PREVIOUS_CARD, 4}, {0, 3, M12_INPUT_UP, 2},
        {1, 0, M12_INPUT_RIGHT, 1}, {1, 2, M12_INPUT_DOWN, 0},  {1, 2, M12_INPUT_NEXT_CARD, 0},
        {1, 0, M12_INPUT_UP, 2},    {1, 1, M12_INPUT_LEFT, 0},  {1, 0, M12_INPUT_VALUE_RIGHT, 0},
    };
    for (const auto &c : cases) {
        SetUp();
        menu_.activated_entry = 0;
        menu_.view = M12_VIEW_GAME_OPTIONS;
        menu_.options_flow = c.flow;
        menu_.options_card = c.from;
        press({c.token});
        EXPECT_EQ(menu_.options_card, c.to) << "flow " << c.flow << " from " << c.from << " token " << c.token;
        EXPECT_EQ(menu_.view, M12_VIEW_GAME_OPTIONS);
    }
}

TEST_F(LauncherInput, UpAndDownStepRoundTheOptionsListAndTheSettingsRows) {
    // The options list's ten rows in order, 0 after 9; left and right
    // step the value there, so only up and down move.
    const struct {
        int32_t from;
        uint32_t token;
        int32_t to;
    } options[] = {
        {0, M12_INPUT_DOWN, 1}, {1, M12_INPUT_DOWN, 2}, {8, M12_INPUT_DOWN, 9}, {9, M12_INPUT_DOWN, 0},
        {0, M12_INPUT_UP, 9},   {9, M12_INPUT_UP, 8},   {3, M12_INPUT_UP, 2},
    };
    make_available("tk1", M12_ARCH_PC);
    for (const auto &c : options) {
        menu_.activated_entry = 0;
        menu_.view = M12_VIEW_GAME_OPTIONS;
        menu_.options_flow = 2;
        menu_.options_row = c.from;
        press({c.token});
        EXPECT_EQ(menu_.options_row, c.to) << "from " << c.from << " token " << c.token;
        EXPECT_EQ(menu_.view, M12_VIEW_GAME_OPTIONS);
    }
    // Settings: up and down step round the tab's rows in their order (the
    // game tab: 0 15 16 36 37 38 39 29 35 48 49), left and right go to the
    // neighbouring tab, round the six, on its first row.
    const struct {
        int32_t tab, from;
        uint32_t token;
        int32_t tab_after, to;
    } settings[] = {
        {0, 0, M12_INPUT_DOWN, 0, 15},  {0, 38, M12_INPUT_DOWN, 0, 39}, {0, 39, M12_INPUT_UP, 0, 38},
        {0, 49, M12_INPUT_DOWN, 0, 0},  {0, 0, M12_INPUT_UP, 0, 49},    {0, 36, M12_INPUT_RIGHT, 1, 1},
        {0, 48, M12_INPUT_LEFT, 5, 30}, {5, 31, M12_INPUT_RIGHT, 0, 0}, {5, 31, M12_INPUT_LEFT, 4, 23},
        {2, 10, M12_INPUT_DOWN, 2, 12}, {1, 14, M12_INPUT_UP, 1, 9},
    };
    for (const auto &c : settings) {
        SetUp();
        menu_.view = M12_VIEW_SETTINGS;
        menu_.settings_tab = c.tab;
        menu_.settings_row = c.from;
        press({c.token});
        EXPECT_EQ(menu_.settings_tab, c.tab_after) << "tab " << c.tab << " from " << c.from << " token " << c.token;
        EXPECT_EQ(menu_.settings_row, c.to) << "tab " << c.tab << " from " << c.from << " token " << c.token;
    }
}

TEST_F(LauncherInput, EntriesOpenTheirViewsAndRequests) {
    const struct {
        int32_t entry;
        int32_t view;
        int hint, utility;
    } cases[] = {{8, M12_VIEW_SETTINGS, 0, 0}, {7, M12_VIEW_MAIN, 0, 0}, {6, M12_VIEW_MAIN, 1, 0},
                 {5, M12_VIEW_MAIN, 0, 1},     {0, M12_VIEW_GAME_OPTIONS, 0, 0}};
    for (const auto &c : cases) {
        SetUp();
        menu_.selected_entry = c.entry;
        press({M12_INPUT_ACCEPT});
        EXPECT_EQ(menu_.view, c.view) << c.entry;
        EXPECT_EQ(menu_.hint_oracle_requested, c.hint) << c.entry;
        EXPECT_EQ(menu_.utility_disk_requested, c.utility) << c.entry;
    }
    // The utility disk asks the host, which opens it through title B's
    // FM Towns edition or says why not: the launcher raises the request
    // whichever editions were found, and leaves title B's choice to it.
    for (const bool fmtowns : {false, true}) {
        SetUp();
        const int32_t atari = make_available("rqz", M12_ARCH_ATARI_ST);
        if (fmtowns) make_available("rqz", M12_ARCH_FM_TOWNS);
        menu_.game_options[1].architecture = M12_ARCH_ATARI_ST;
        menu_.game_options[1].version_index = atari;
        const M12GameOptions before = menu_.game_options[1];
        menu_.selected_entry = 5;
        menu_.launch_requested = 1;
        press({M12_INPUT_ACCEPT});
        EXPECT_EQ(menu_.utility_disk_requested, 1) << fmtowns;
        EXPECT_EQ(menu_.activated_entry, 5) << fmtowns;
        EXPECT_EQ(menu_.launch_requested, 0) << fmtowns;
        EXPECT_EQ(menu_.view, M12_VIEW_MAIN) << fmtowns;
        EXPECT_EQ(std::memcmp(&before, &menu_.game_options[1], sizeof before), 0) << fmtowns;
    }
    // The museum entry opens the extras menu on its first row, which the
    // footer's keys drive; the cards behind it stay, and back closes it.
    SetUp();
    menu_.selected_entry = 7;
    press({M12_INPUT_ACCEPT});
    EXPECT_EQ(g_nav_level, 4);
    EXPECT_EQ(menu_.pointer_extras_row, 0);
    press({M12_INPUT_DOWN, M12_INPUT_DOWN, M12_INPUT_DOWN, M12_INPUT_UP, M12_INPUT_ACTION, M12_INPUT_RIGHT});
    EXPECT_EQ(menu_.pointer_extras_row, 2);
    EXPECT_EQ(menu_.selected_entry, 7);
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
    press({M12_INPUT_ACCEPT});
    EXPECT_EQ(menu_.view, M12_VIEW_BESTIARY);
    press({M12_INPUT_BACK});
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
    EXPECT_EQ(g_nav_level, 0);
    menu_.selected_entry = 7;
    press({M12_INPUT_ACCEPT, M12_INPUT_ACCEPT});
    EXPECT_EQ(menu_.view, M12_VIEW_MUSEUM);
    press({M12_INPUT_BACK});
    menu_.selected_entry = 7;
    press({M12_INPUT_ACCEPT, M12_INPUT_BACK});
    EXPECT_EQ(g_nav_level, 0);
    EXPECT_EQ(menu_.quit_requested, 0);
    // The changelog opens from the main view, and back leaves it.
    SetUp();
    press({M12_INPUT_CHANGELOG});
    EXPECT_EQ(menu_.view, M12_VIEW_CHANGELOG);
    press({M12_INPUT_BACK});
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
}

TEST_F(LauncherInput, ActionOnTitleBsCardsOpensTheSaveBrowser) {
    menu_.selected_entry = 5;  // the utility disk carries title B's id
    press({M12_INPUT_ACTION});
    EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
    EXPECT_STREQ(menu_.message_lines[0], "NO SAVES FOUND");
    EXPECT_EQ(menu_.save_browser_return_view, 0);
    press({M12_INPUT_BACK});
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
    // Title B's own card without its game data.
    menu_.selected_entry = 1;
    press({M12_INPUT_ACTION});
    EXPECT_STREQ(menu_.message_lines[0], "Rekzaal GAME DATA NOT FOUND");
    EXPECT_EQ(menu_.message_card_art, 1);
    EXPECT_EQ(menu_.activated_entry, 1);
    // Any other card: action works as accept.
    press({M12_INPUT_BACK});
    menu_.selected_entry = 8;
    press({M12_INPUT_ACTION});
    EXPECT_EQ(menu_.view, M12_VIEW_SETTINGS);
}

TEST_F(LauncherInput, TheUpscaledCardSavesItsDisplayAndAsksForTheLaunch) {
    const int32_t edition = make_available("rqz", M12_ARCH_ATARI_ST);
    menu_.selected_entry = 1;
    press({M12_INPUT_ACCEPT});
    ASSERT_EQ(menu_.view, M12_VIEW_GAME_OPTIONS);
    int32_t cards[11];
    const int32_t count = M12_StartupMenu_GetPlatformCardArchitectures("rqz", cards);
    ASSERT_GT(count, 0);
    EXPECT_EQ(cards[menu_.options_card], M12_ARCH_ATARI_ST);  // the matched edition's platform
    press({M12_INPUT_ACCEPT});
    EXPECT_EQ(menu_.options_flow, 1);
    EXPECT_EQ(menu_.game_options[1].architecture, M12_ARCH_ATARI_ST);
    EXPECT_EQ(menu_.game_options[1].version_index, edition);
    press({M12_INPUT_RIGHT, M12_INPUT_ACCEPT});
    EXPECT_EQ(menu_.scale_mode, 5);
    EXPECT_EQ(menu_.display_aspect, 2);
    EXPECT_EQ(menu_.integer_scaling, 0);
    EXPECT_EQ(menu_.scale_filter, 1);
    EXPECT_EQ(menu_.presentation_mode, 2);
    EXPECT_EQ(menu_.game_options[1].presentation_mode, 2);
    const M12Config cfg = saved();
    EXPECT_EQ(cfg.scale_mode_index, 5);
    EXPECT_EQ(cfg.scaling_filter_index, 1);
    EXPECT_EQ(cfg.integer_scaling, 0);
    EXPECT_EQ(cfg.game_architecture_index[1], M12_ARCH_ATARI_ST);
    // The confirmation ran at once and the launch gate let the matched
    // edition through.
    EXPECT_EQ(menu_.options_flow, 2);
    EXPECT_EQ(menu_.options_row, 9);
    EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
    EXPECT_STREQ(menu_.message_lines[0], "READY TO LAUNCH");
    EXPECT_EQ(menu_.launch_requested, 1);
    press({M12_INPUT_BACK});
    EXPECT_EQ(menu_.view, M12_VIEW_GAME_OPTIONS);
    // Back through the stages to the main view.
    menu_.options_flow = 1;
    press({M12_INPUT_BACK});
    EXPECT_EQ(menu_.options_flow, 0);
    EXPECT_EQ(cards[menu_.options_card], M12_ARCH_ATARI_ST);
    press({M12_INPUT_BACK});
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
}

TEST_F(LauncherInput, AnUnavailableTitleReportsItsMissingData) {
    menu_.selected_entry = 2;
    press({M12_INPUT_ACCEPT});
    ASSERT_EQ(menu_.view, M12_VIEW_GAME_OPTIONS);
    press({M12_INPUT_ACCEPT});  // choose a platform
    EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
    EXPECT_STREQ(menu_.message_lines[0], "Tarkaneth II: The Legend of Wendmoore GAME DATA NOT FOUND");
    EXPECT_EQ(menu_.return_view, M12_VIEW_GAME_OPTIONS);
    // The launch row asks the gate, which finds no data either.
    press({M12_INPUT_BACK});
    menu_.options_flow = 2;
    menu_.options_row = 9;
    menu_.message_lines[0] = "";
    press({M12_INPUT_ACCEPT});
    EXPECT_STREQ(menu_.message_lines[0], "Tarkaneth II: The Legend of Wendmoore GAME DATA NOT FOUND");
    EXPECT_EQ(menu_.launch_requested, 0);
}

TEST_F(LauncherInput, TheOptionsListSavesItsStepsButHasNoValueTokens) {
    make_available("rqz", M12_ARCH_ATARI_ST);
    menu_.activated_entry = 1;
    menu_.view = M12_VIEW_GAME_OPTIONS;
    menu_.options_flow = 2;
    menu_.options_row = 3;  // patch: no step of its own
    menu_.session_timer_index = 3;  // not yet in the file
    const M12GameOptions before = menu_.game_options[1];
    press({M12_INPUT_LEFT});
    EXPECT_EQ(std::memcmp(&before, &menu_.game_options[1], sizeof before), 0);
    EXPECT_EQ(saved().session_timer_index, 3);
    const std::string file = settings_text();
    menu_.session_timer_index = 1;
    press({M12_INPUT_VALUE_LEFT, M12_INPUT_VALUE_RIGHT});
    EXPECT_EQ(settings_text(), file);
    press({M12_INPUT_UP});
    EXPECT_EQ(menu_.options_row, 2);
    press({M12_INPUT_BACK});
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
}

TEST_F(LauncherInput, SettingsTabsRowsAndValueTokens) {
    menu_.view = M12_VIEW_SETTINGS;
    menu_.settings_row = 36;
    press({M12_INPUT_VALUE_LEFT});
    EXPECT_EQ(menu_.session_timer_index, 4);
    EXPECT_EQ(saved().session_timer_index, 4);
    press({M12_INPUT_RIGHT});
    EXPECT_EQ(menu_.settings_tab, 1);
    EXPECT_EQ(menu_.settings_row, 1);
    press({M12_INPUT_LEFT, M12_INPUT_LEFT});
    EXPECT_EQ(menu_.settings_tab, 5);
    EXPECT_EQ(menu_.settings_row, 30);
    g_nav_level = 3;
    press({M12_INPUT_BACK});
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
    EXPECT_EQ(g_nav_level, 0);
}

TEST_F(LauncherInput, ThePickedLanguageActsAtOnceButIsSavedWithTheNextChange) {
    menu_.view = M12_VIEW_SETTINGS;
    menu_.settings_row = 0;
    const std::string file = settings_text();
    press({M12_INPUT_ACCEPT});
    ASSERT_EQ(menu_.language_picker_open, 1);
    EXPECT_EQ(menu_.language_picker_cursor, menu_.language_explicit ? menu_.language_index : 20);
    menu_.language_picker_cursor = 0;
    press({M12_INPUT_DOWN, M12_INPUT_RIGHT, M12_INPUT_ACCEPT});  // 0 + 2 + 1 = 3, German
    EXPECT_EQ(menu_.language_picker_open, 0);
    EXPECT_EQ(menu_.language_index, 3);
    EXPECT_EQ(menu_.language_explicit, 1);
    for (const M12GameOptions &slot : menu_.game_options) EXPECT_EQ(slot.language, 3);
    EXPECT_EQ(gk_l10n_get_language(), 2);  // German in the host's numbering
    EXPECT_EQ(settings_text(), file);
    // Title A's German dungeon was not scanned: the folder is scanned again
    // for it, and the launcher returns to the settings afterwards.
    ASSERT_NE(menu_.data_dir_scan_job, nullptr);
    EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
    while (menu_.data_dir_scan_job) M12_StartupMenu_Update(&menu_);
    EXPECT_EQ(menu_.view, M12_VIEW_SETTINGS);
    EXPECT_EQ(menu_.asset_status.tk1_dungeon_language, 2);
    menu_.settings_row = 36;
    press({M12_INPUT_ACCEPT});
    EXPECT_EQ(saved().language_index, 3);
    // The 21 choices stand in two columns in reading order: up and down
    // step a line (two choices), left and right one, all round the 21.
    menu_.settings_row = 0;
    press({M12_INPUT_ACCEPT});
    const struct {
        int32_t from;
        uint32_t token;
        int32_t to;
    } moves[] = {{3, M12_INPUT_UP, 1},          {1, M12_INPUT_UP, 20},         {0, M12_INPUT_UP, 19},
                 {18, M12_INPUT_DOWN, 20},      {19, M12_INPUT_DOWN, 0},       {20, M12_INPUT_DOWN, 1},
                 {0, M12_INPUT_LEFT, 20},       {1, M12_INPUT_RIGHT, 2},       {20, M12_INPUT_RIGHT, 0},
                 {0, M12_INPUT_VALUE_LEFT, 20}, {20, M12_INPUT_VALUE_RIGHT, 0}, {5, M12_INPUT_ACTION, 5}};
    for (const auto &m : moves) {
        menu_.language_picker_cursor = m.from;
        press({m.token});
        EXPECT_EQ(menu_.language_picker_cursor, m.to) << m.from << " token " << m.token;
    }
    press({M12_INPUT_BACK});
    EXPECT_EQ(menu_.language_picker_open, 0);
    EXPECT_EQ(menu_.view, M12_VIEW_SETTINGS);
}

TEST_F(LauncherInput, AchievementFieldsAreTypedCommittedOrDropped) {
    menu_.view = M12_VIEW_SETTINGS;
    menu_.settings_tab = 5;
    menu_.settings_row = 32;
    press({M12_INPUT_ACCEPT});
    ASSERT_EQ(M12_StartupMenu_TextEditActive(&menu_), 1);
    M12TextInputHostReceipt r{};
    ASSERT_EQ(M12_StartupMenu_TextInputHostReceipt(&menu_, 0, &r), 1);
    EXPECT_EQ(r.filled, 1);
    EXPECT_EQ(r.start_text_input, 1);
    EXPECT_EQ(r.stop_text_input, 0);
    EXPECT_EQ(M12_StartupMenu_ConsumeTextInput(&menu_, ("pl\xC3\xA4yer" + std::string(80, 'x')).c_str()), 1);
    EXPECT_EQ(std::strlen(menu_.text_edit), 63u);  // the user name holds 63
    EXPECT_EQ(std::strncmp(menu_.text_edit, "plyerxx", 7), 0);
    press({M12_INPUT_DOWN});  // other tokens wait while a field is edited
    EXPECT_EQ(menu_.settings_row, 32);
    press({M12_INPUT_ACCEPT});
    EXPECT_EQ(M12_StartupMenu_TextEditActive(&menu_), 0);
    EXPECT_EQ(std::strncmp(saved().retroachievements_username, "plyerxx", 7), 0);
    ASSERT_EQ(M12_StartupMenu_TextInputHostReceipt(&menu_, 1, &r), 1);
    EXPECT_EQ(r.stop_text_input, 1);
    EXPECT_EQ(r.wanted, 0);

    menu_.settings_row = 33;
    press({M12_INPUT_ACCEPT});
    M12_StartupMenu_ConsumeTextInput(&menu_, "abcdefghijkl");
    EXPECT_STREQ(M12_StartupMenu_GetSettingsValue(&menu_, 33), "EDITING (12)");
    EXPECT_EQ(M12_StartupMenu_TextEditBackspace(&menu_), 1);
    EXPECT_STREQ(M12_StartupMenu_GetSettingsValue(&menu_, 33), "EDITING (11)");
    press({M12_INPUT_BACK});
    EXPECT_EQ(menu_.retroachievements_token[0], '\0');
    EXPECT_EQ(M12_StartupMenu_TextEditCommit(&menu_), 0);
    EXPECT_EQ(M12_StartupMenu_ConsumeTextInput(&menu_, "x"), 0);
    EXPECT_EQ(M12_StartupMenu_TextInputHostReceipt(&menu_, 0, nullptr), 0);
}

TEST_F(LauncherInput, TitleDWaitsForTheStartUpScan) {
    menu_.startup_scan_pending = 1;
    menu_.selected_entry = 4;
    press({M12_INPUT_ACCEPT});
    EXPECT_EQ(menu_.launch_veskar_when_scanned, 1);
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
    press({M12_INPUT_UP});  // moving on forgets it
    EXPECT_EQ(menu_.launch_veskar_when_scanned, 0);
    // Once scanned, title D opens on its launch row and confirms at once.
    menu_.startup_scan_pending = 0;
    menu_.startup_scan_completed = 31;
    menu_.selected_entry = 4;
    menu_.game_options[4].presentation_mode = 3;
    press({M12_INPUT_ACCEPT});
    EXPECT_EQ(menu_.game_options[4].presentation_mode, 2);
    EXPECT_EQ(menu_.options_row, 9);
    EXPECT_EQ(menu_.view, M12_VIEW_MESSAGE);
    EXPECT_STREQ(menu_.message_lines[0], "Veskariad GAME DATA NOT FOUND");
    EXPECT_STREQ(menu_.message_lines[1], "MISSING: TRACK 02 JP/US .BIN/.ISO - DATA DIR BELOW");
}

TEST_F(LauncherInput, ExtrasViews) {
    menu_.view = M12_VIEW_MUSEUM;
    press({M12_INPUT_UP});
    EXPECT_EQ(menu_.museum_category, 4);
    press({M12_INPUT_RIGHT, M12_INPUT_RIGHT, M12_INPUT_ACCEPT});
    EXPECT_EQ(menu_.museum_page, 0);  // 2 wraps to 0
    press({M12_INPUT_LEFT});
    EXPECT_EQ(menu_.museum_page, 2);
    press({M12_INPUT_DOWN});
    EXPECT_EQ(menu_.museum_category, 0);
    EXPECT_EQ(menu_.museum_page, 0);
    press({M12_INPUT_BACK});
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);

    menu_.view = M12_VIEW_ITEMS;
    press({M12_INPUT_DOWN, M12_INPUT_LEFT});
    EXPECT_EQ(menu_.item_selected, 0);  // nothing listed yet
    EXPECT_EQ(menu_.item_category, 6);
    press({M12_INPUT_RIGHT});
    EXPECT_EQ(menu_.item_category, 0);
    menu_.view = M12_VIEW_SCREENSHOTS;
    press({M12_INPUT_ACCEPT});
    EXPECT_EQ(menu_.view, M12_VIEW_SCREENSHOTS);
    press({M12_INPUT_BACK});
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
}

TEST_F(LauncherInput, PointerLevels) {
    g_nav_level = 0;
    menu_.pointer_main_row = 0;
    m12_redesigned_handle_input(&menu_, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(menu_.pointer_main_row, 0);
    m12_redesigned_handle_input(&menu_, 0, 1, 0, 0, 1, 0);  // row 1: settings
    EXPECT_EQ(g_nav_level, 3);
    EXPECT_EQ(menu_.view, M12_VIEW_SETTINGS);
    m12_redesigned_handle_input(&menu_, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(g_nav_level, 0);
    EXPECT_EQ(menu_.view, M12_VIEW_MAIN);
    // Title select: an unavailable title shows its message and returns
    // there; back in the same call leaves the level.
    menu_.pointer_main_row = 0;
    m12_redesigned_handle_input(&menu_, 0, 0, 0, 0, 1, 0);
    ASSERT_EQ(g_nav_level, 1);
    m12_redesigned_handle_input(&menu_, 0, 1, 0, 0, 1, 1);
    EXPECT_STREQ(menu_.message_lines[0], "Rekzaal GAME DATA NOT FOUND");
    EXPECT_EQ(menu_.return_nav_level, 1);
    EXPECT_EQ(g_nav_level, 0);
    // Extras rows without a source show a message.
    menu_.view = M12_VIEW_MAIN;
    g_nav_level = 4;
    menu_.pointer_extras_row = 3;
    m12_redesigned_handle_input(&menu_, 0, 0, 0, 0, 1, 0);
    EXPECT_STREQ(menu_.message_lines[0], "Spell Reference");
    EXPECT_STREQ(menu_.message_lines[1], "NO DATA SOURCE YET");
    EXPECT_EQ(m12_get_nav_level(), 4);
}

// Through the program, without media: the launcher opens on its message
// that no game data was found.
TEST(LauncherProgram, KeysMoveThroughTheViewsAndLogEachStep) {
    gktest::TempDir home;
    // The run ends once its script is spent; the duration only bounds it.
    const std::vector<std::string> env = {"HOME=" + home.path(), "GLIMMERAK_SKIP_INTRO=1",
                                          "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"};
    gktest::RunResult r = gktest::run_glimmerak(
        {"--duration", "120000", "--debug", "--script",
         "wait-scan-complete,esc,down,right,right,enter,up,up,up,enter,esc"},
        env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string tail = " flow=0->0 card=0->0 entry=-1->-1 game=none available=0 launch=0\n";
    EXPECT_TRUE(contains(r.err, "glimmerak: menu-action input=back(10) view=2->0" + tail)) << r.err;
    // Tokens without a name of their own (the card keys among them) are
    // logged as "other".
    EXPECT_TRUE(contains(r.err, "glimmerak: menu-action input=down(2) view=0->0" + tail)) << r.err;
    EXPECT_TRUE(contains(r.err, "glimmerak: menu-action input=other(8) view=0->0" + tail)) << r.err;
    EXPECT_TRUE(contains(r.err, "glimmerak: menu-action input=accept(9) view=0->1" + tail)) << r.err;
    // Up from the first row goes round to the tab's last rows: row 35
    // opens the save browser, which lists nothing.
    EXPECT_TRUE(contains(r.err, "glimmerak: menu-action input=accept(9) view=1->2" + tail)) << r.err;
    EXPECT_TRUE(contains(r.err, "glimmerak: menu-action input=back(10) view=2->1" + tail)) << r.err;

    r = gktest::run_glimmerak(
        {"--duration", "120000", "--debug", "--script", "wait-scan-complete,esc,down,right,right,enter,down,down,down,enter"},
        env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string settings;
    ASSERT_TRUE(gktest::read_file(home.path() + "/.config/Glimmerak/startup-menu.toml", &settings));
    EXPECT_TRUE(contains(settings, "\nsession_timer_index = 1\n")) << settings;
}

}  // namespace
