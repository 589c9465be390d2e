#include <gtest/gtest.h>

#include <string>

#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "platform/platform_ttf.h"
#include "platform/platform_video.h"

TEST(PlatformCore, ClocksAdvanceAndDelayIsNotShort) {
    uint64_t a = PLAT_GetTicksNS();
    PLAT_DelayPrecise(3000000u);
    uint64_t b = PLAT_GetTicksNS();
    EXPECT_GE(b - a, 3000000u);
    // Read after b, so the millisecond clock can only be at or past it.
    EXPECT_GE(PLAT_GetTicks(), b / 1000000u);
}

TEST(PlatformCore, EnvironmentRoundTrip) {
    ASSERT_EQ(PLAT_setenv("GK_PLAT_TEST", "x", 1), 1);
    ASSERT_NE(PLAT_getenv("GK_PLAT_TEST"), nullptr);
    EXPECT_STREQ(PLAT_getenv("GK_PLAT_TEST"), "x");
    EXPECT_EQ(PLAT_setenv("GK_PLAT_TEST", "y", 0), 1);
    EXPECT_STREQ(PLAT_getenv("GK_PLAT_TEST"), "x");
    EXPECT_EQ(PLAT_unsetenv("GK_PLAT_TEST"), 1);
    EXPECT_EQ(PLAT_getenv("GK_PLAT_TEST"), nullptr);
    EXPECT_EQ(PLAT_setenv(nullptr, "v", 1), 0);
}

TEST(PlatformCore, LogicalCoresAgreeWithTheFacts) {
    PLAT_CpuFacts facts{};
    PLAT_GetCpuFacts(&facts);
    EXPECT_GE(PLAT_GetNumLogicalCPUCores(), 1);
    EXPECT_EQ(PLAT_GetNumLogicalCPUCores(), facts.logical_cpus > 0 ? facts.logical_cpus : 1);
}

TEST(PlatformCore, BasePathEndsWithSlash) {
    const char *base = PLAT_GetBasePath();
    ASSERT_NE(base, nullptr);
    std::string s(base);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back(), '/');
}

// The media and font libraries are opened on first use: where one cannot be
// opened, or is not the library it should be, every start fails with a
// reason that names it, and the questions that need no library still answer.
TEST(PlatformCore, LibrariesThatCannotBeOpenedFailWithAReason) {
    struct Case {
        const char *media;
        const char *font;
        bool media_opens;
        const char *reason;  // part of PLAT_GetError after the failed start
    };
    const Case cases[] = {
        {"libglimmerak-absent-media.so.0", nullptr, false, "media library not available"},
        // A library of another kind where the media library should be.
        {"libz.so.1", nullptr, false, "lacks SDL_Init"},
        {nullptr, "libglimmerak-absent-font.so.0", true, "font library not available"},
    };
    for (const Case &c : cases) {
        const std::string label =
            std::string(c.media ? c.media : "-") + "/" + (c.font ? c.font : "-");
        PLAT_SetLibraryFilesForTesting(c.media, c.font);
        EXPECT_EQ(PLAT_WasInit(PLAT_INIT_EVENTS), 0u) << label;
        EXPECT_EQ(PLAT_Init(PLAT_INIT_EVENTS), c.media_opens ? 1 : 0) << label;
        EXPECT_EQ(PLAT_TTF_Init(), 0) << label;
        ASSERT_NE(PLAT_GetError(), nullptr) << label;
        EXPECT_NE(std::string(PLAT_GetError()).find(c.reason), std::string::npos)
            << label << ": " << PLAT_GetError();
        EXPECT_EQ(PLAT_TTF_WasInit(), 0) << label;
        if (!c.media_opens) {
            EXPECT_EQ(PLAT_InitSubSystem(PLAT_INIT_VIDEO), 0) << label;
            EXPECT_EQ(PLAT_CreateWindow("x", 64, 64, PLAT_WINDOW_HIDDEN), nullptr) << label;
            EXPECT_STREQ(PLAT_GetScancodeName(4), "") << label;
            EXPECT_EQ(PLAT_GetCurrentVideoDriver(), nullptr) << label;
            PLAT_CpuFacts facts{};
            PLAT_GetCpuFacts(&facts);
            EXPECT_STREQ(facts.platform, "unknown") << label;
            EXPECT_GE(facts.logical_cpus, 1) << label;
        }
        // Neither the clocks nor the base path wait for a library.
        EXPECT_NE(PLAT_GetBasePath(), nullptr) << label;
        EXPECT_EQ(PLAT_GetPerformanceFrequency(), 1000000000u) << label;
        PLAT_Quit();
    }
    PLAT_SetLibraryFilesForTesting(nullptr, nullptr);
    EXPECT_EQ(PLAT_Init(PLAT_INIT_EVENTS), 1) << PLAT_GetError();
    EXPECT_EQ(PLAT_TTF_Init(), 1) << PLAT_GetError();
    EXPECT_STREQ(PLAT_GetScancodeName(4), "A");
    PLAT_TTF_Quit();
    PLAT_Quit();
}

// A load begun ahead on the worker ends as one begun on first use: its
// failure is the next start's, with the reason, and a hint given before it
// is obeyed.
TEST(PlatformCore, LibraryLoadBegunAheadActsAsALoadOnFirstUse) {
    const std::string driver = PLAT_getenv("SDL_VIDEODRIVER") ? PLAT_getenv("SDL_VIDEODRIVER") : "";
    ASSERT_EQ(PLAT_unsetenv("SDL_VIDEODRIVER"), 1);
    struct Case {
        const char *media;
        int starts;
        const char *reason;  // part of PLAT_GetError after a failed start
    };
    const Case cases[] = {
        {"libglimmerak-absent-media.so.0", 0, "media library not available"},
        {"libz.so.1", 0, "lacks SDL_Init"},
        {nullptr, 1, ""},
    };
    for (const Case &c : cases) {
        const std::string label = c.media ? c.media : "-";
        PLAT_SetLibraryFilesForTesting(c.media, nullptr);
        EXPECT_EQ(PLAT_SetHint("SDL_VIDEODRIVER", "offscreen"), 1) << label;
        PLAT_BeginLibraryLoad();
        PLAT_BeginLibraryLoad();  // a second call while the first runs changes nothing
        EXPECT_EQ(PLAT_Init(PLAT_INIT_VIDEO), c.starts) << label << ": " << PLAT_GetError();
        if (!c.starts) {
            ASSERT_NE(PLAT_GetError(), nullptr) << label;
            EXPECT_NE(std::string(PLAT_GetError()).find(c.reason), std::string::npos)
                << label << ": " << PLAT_GetError();
        } else {
            ASSERT_NE(PLAT_GetCurrentVideoDriver(), nullptr) << label;
            EXPECT_STREQ(PLAT_GetCurrentVideoDriver(), "offscreen") << label;
        }
        PLAT_Quit();
    }
    PLAT_SetLibraryFilesForTesting(nullptr, nullptr);
    if (!driver.empty()) PLAT_setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
}

// A hint given before the library is open is handed to it at the open, so
// the start that follows obeys it.
TEST(PlatformCore, HintsGivenBeforeTheLibraryOpensAreKept) {
    const std::string driver = PLAT_getenv("SDL_VIDEODRIVER") ? PLAT_getenv("SDL_VIDEODRIVER") : "";
    // The environment outranks a hint in the library.
    ASSERT_EQ(PLAT_unsetenv("SDL_VIDEODRIVER"), 1);
    PLAT_SetLibraryFilesForTesting(nullptr, nullptr);
    EXPECT_EQ(PLAT_SetHint("SDL_VIDEODRIVER", "offscreen"), 1);
    EXPECT_EQ(PLAT_Init(PLAT_INIT_VIDEO), 1) << PLAT_GetError();
    ASSERT_NE(PLAT_GetCurrentVideoDriver(), nullptr);
    EXPECT_STREQ(PLAT_GetCurrentVideoDriver(), "offscreen");
    PLAT_Quit();
    if (!driver.empty()) PLAT_setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
}
