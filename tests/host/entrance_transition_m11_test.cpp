// Laying the FM Towns entrance view into the screen: only at an aperture
// inside the program's view area, and only a whole view. The title music
// of the entrance: which graphics paths lead to a song, and the intro
// waits' turn of the entrance's music hook.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/audio/audio_m11.h"
#include "host/entrance_transition_m11.h"
#include "host/intro_waits_m11.h"
#include "platform/platform_core.h"
#include "support/test_support.h"

namespace {

TEST(EntranceTransition, TheFmtownsViewIsLaidOnlyAtItsAperture) {
    std::vector<uint8_t> corridor(224 * 136);
    for (size_t i = 0; i < corridor.size(); ++i) corridor[i] = (uint8_t)(1 + i % 15);
    const struct {
        int32_t x, y, valid;
        uint32_t missing;
        int laid;
    } cases[] = {
        {0, 33, 1, 0, 1},   // the English view row
        {0, 31, 1, 0, 1},   // the Japanese one
        {96, 64, 1, 0, 1},  // the last place inside
        {97, 33, 1, 0, 0},
        {0, 65, 1, 0, 0},
        {-1, 33, 1, 0, 0},
        {0, 33, 0, 0, 0},   // not drawn
        {0, 33, 1, 4, 0},   // a piece missing
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " valid " << c.valid << " missing " << c.missing);
        std::vector<uint8_t> fb(320 * 200, 0xEE);
        M11Tk1FmtownsEntranceInfo info{};
        info.valid = c.valid;
        info.missing = c.missing;
        info.aperture_x = c.x;
        info.aperture_y = c.y;
        ASSERT_EQ(m11_entrance_paste_fmtowns_view(fb.data(), corridor.data(), &info), c.laid);
        if (!c.laid) {
            EXPECT_EQ(fb, std::vector<uint8_t>(320 * 200, 0xEE)) << "the screen is left as it was";
            continue;
        }
        for (int r = 0; r < 136; ++r) {
            ASSERT_EQ(0, std::memcmp(&fb[(size_t)(c.y + r) * 320 + c.x], &corridor[(size_t)r * 224], 224)) << r;
        }
        EXPECT_EQ(fb[(size_t)(c.y - 1) * 320 + c.x], 0xEE);
        if (c.x + 224 < 320) {
            EXPECT_EQ(fb[(size_t)c.y * 320 + c.x + 224], 0xEE);
        }
        if (c.y + 136 < 200) {
            EXPECT_EQ(fb[(size_t)(c.y + 136) * 320 + c.x], 0xEE);
        }
    }
    M11Tk1FmtownsEntranceInfo info{1, 0, 0, 0, 0, 0, 0, 33};
    std::vector<uint8_t> fb(320 * 200);
    EXPECT_EQ(m11_entrance_paste_fmtowns_view(nullptr, corridor.data(), &info), 0);
    EXPECT_EQ(m11_entrance_paste_fmtowns_view(fb.data(), nullptr, &info), 0);
    EXPECT_EQ(m11_entrance_paste_fmtowns_view(fb.data(), corridor.data(), nullptr), 0);
}

TEST(EntranceTransition, OnlyASongBesideAGraphicsFileNamedSoIsBound) {
    M11AudioState silent{};
    EXPECT_EQ(M11_BindIntroSongForSelectedGraphics(&silent, "/d/GRAPHICS.DAT"), 0) << "no audio";
    EXPECT_EQ(M11_BindIntroSongForSelectedGraphics(nullptr, "/d/GRAPHICS.DAT"), 0);

    M11AudioState audio{};
    M11_Audio_Init(&audio);
    ASSERT_EQ(audio.initialised, 1);
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), "graphics"));
    ASSERT_TRUE(gktest::write_file(dir.file("SONG.DAT"), "not the edition's song"));
    const std::string beside = dir.file("GRAPHICS.DAT");
    const std::string too_long = "/" + std::string(503, 'd') + "/GRAPHICS.DAT";  // 516 characters
    for (const char *path : {(const char *)nullptr, "", "GRAPHICS.DAT", "/d/graphics.dat", "/d/GRAPHICS.DATA",
                             too_long.c_str(), beside.c_str()}) {
        SCOPED_TRACE(path ? path : "(none)");
        EXPECT_EQ(M11_BindIntroSongForSelectedGraphics(&audio, path), 0);
        EXPECT_EQ(audio.song_available, 0);
    }
    M11_Audio_Shutdown(&audio);
}

struct HookCalls {
    int calls = 0;
    int32_t stage = -1;
    static void record(void *user, int32_t stage, uint32_t, M11AudioState *) {
        auto *self = static_cast<HookCalls *>(user);
        ++self->calls;
        self->stage = stage;
    }
};

TEST(EntranceTransition, TheWaitsTurnTheMusicHookOnceItHasAStage) {
    HookCalls calls;
    M11AudioState audio{};
    M11EntranceMusicHook hook{&audio, HookCalls::record, &calls, 0, 0, 1, M11_ENTRANCE_STAGE_NOT_YET, 0};
    M11EntranceMusicHook *const saved = g_m11_selector_music;
    g_m11_selector_music = &hook;

    // Before the entrance shows, nothing.
    EXPECT_EQ(m11_intro_wait_for_focus(), 0);
    EXPECT_EQ(calls.calls, 0);
    EXPECT_EQ(hook.started, 0);

    // Waiting: the hook starts its clock and calls back; the music waits
    // for its moment.
    hook.stage = M11_ENTRANCE_STAGE_WAITING;
    EXPECT_EQ(m11_intro_wait_for_focus(), 0);
    EXPECT_EQ(calls.calls, 1);
    EXPECT_EQ(calls.stage, M11_ENTRANCE_STAGE_WAITING);
    EXPECT_EQ(hook.started, 1);
    EXPECT_EQ(hook.title_music_started, 0);

    // More than 857 ms after the hook started the title music starts. The
    // hook is made to have started at intro time 0, which lies that far
    // back once the clock has passed 858 ms.
    while (m11_intro_time_ms() <= 858) PLAT_Delay(10);
    hook.start_ms = 0;
    m11_entrance_music_hook_step();
    EXPECT_EQ(hook.title_music_started, 1);

    // Entered: no music is started any more.
    hook.title_music_started = 0;
    hook.stage = M11_ENTRANCE_STAGE_ENTERED;
    m11_entrance_music_hook_step();
    EXPECT_EQ(hook.title_music_started, 0);
    EXPECT_EQ(calls.stage, M11_ENTRANCE_STAGE_ENTERED);

    // Without a bound song the music never starts.
    hook.stage = M11_ENTRANCE_STAGE_WAITING;
    hook.song_bound = 0;
    m11_entrance_music_hook_step();
    EXPECT_EQ(hook.title_music_started, 0);
    g_m11_selector_music = saved;
}

TEST(EntranceTransition, AnIntrosAudioTakesTheLaunchersVolumes) {
    M11AudioState silent{};
    EXPECT_EQ(M11_ApplyIntroAudioPreferences(&silent, nullptr), 0) << "not initialised";
    EXPECT_EQ(M11_ApplyIntroAudioPreferences(nullptr, nullptr), 0);

    M11AudioState audio{};
    M11_Audio_Init(&audio);
    ASSERT_EQ(audio.initialised, 1);
    int master = 0, effects = 0, music = 0, fourth = 0;
    EXPECT_EQ(M11_ApplyIntroAudioPreferences(&audio, nullptr), 1);
    M11_Audio_GetVolumes(&audio, &master, &effects, &music, &fourth);
    EXPECT_EQ(master, 128) << "without a launcher the volumes stay";

    auto menu = std::make_unique<M12StartupMenu>();
    menu->master_volume = 96;
    menu->sfx_volume = 64;
    menu->music_volume = 32;
    EXPECT_EQ(M11_ApplyIntroAudioPreferences(&audio, menu.get()), 1);
    M11_Audio_GetVolumes(&audio, &master, &effects, &music, &fourth);
    EXPECT_EQ(master, 96);
    EXPECT_EQ(effects, 64);
    EXPECT_EQ(music, 32);
    EXPECT_EQ(fourth, 64);

    menu->muted = 1;
    EXPECT_EQ(M11_ApplyIntroAudioPreferences(&audio, menu.get()), 1);
    M11_Audio_GetVolumes(&audio, &master, &effects, &music, &fourth);
    EXPECT_EQ(master + effects + music + fourth, 0);
    M11_Audio_Shutdown(&audio);
}

}  // namespace
