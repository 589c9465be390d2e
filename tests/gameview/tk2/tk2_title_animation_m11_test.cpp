// Title C's FM Towns and Amiga start-up animations in a game view: a
// profile of the chosen edition holds the writer's streams, the view walks
// them on its idle clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/audio/audio_players_m11.h"
#include "gameview/game_view_m11.h"
#include "support/tk2_anim_stream_writer.h"
#include "gameview/tk2/tk2_title_animation_m11.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/sound/tk2_v1_sound.h"

namespace {

// The streams as the boot leaves them in the profile: the bytes and their
// parse. The profile is the test's; the view only borrows it.
struct Streams {
    std::vector<uint8_t> swoosh = gktest::anim_swoosh_stream();
    std::vector<uint8_t> title = gktest::anim_title_stream();
    std::vector<uint8_t> end = gktest::anim_end_stream();
};

class TitleView {
public:
    explicit TitleView(int32_t edition, const Streams &s) {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        view->started = 1;
        view->kind = M11_GAME_KIND_TK2;
        view->tk2.edition = edition;
        profile->edition = edition;
        std::vector<uint8_t> *const bytes[3] = {&copies[0], &copies[1], &copies[2]};
        copies[0] = s.swoosh;
        copies[1] = s.title;
        copies[2] = s.end;
        for (int i = 0; i < 3; ++i) {
            Tk2FmtownsAnimInfo info{};
            tk2_v1_fmtowns_anim_stream_parse(bytes[i]->data(), bytes[i]->size(), &info);
            if (edition == M11_TK2_EDITION_AMIGA) {
                profile->amiga_animations[i] = bytes[i]->data();
                profile->amiga_animation_size[i] = bytes[i]->size();
                profile->amiga_streams[i] = info;
            } else {
                profile->fmtowns_files[2 + i] = bytes[i]->data();
                profile->fmtowns_file_size[2 + i] = bytes[i]->size();
                profile->fmtowns_streams[i] = info;
            }
        }
        profile->amiga_animations_loaded = edition == M11_TK2_EDITION_AMIGA ? 1 : 0;
        profile->fmtowns_media_ready = edition == M11_TK2_EDITION_FMTOWNS ? 1 : 0;
        view->tk2.boot_profile = profile.get();
        M11_Audio_SetTk2FmtownsTitleIdentity(
            &view->audio, tk2_v1_sound_fmtowns_title_identity(s.title.data(), s.title.size(), 1));
    }
    ~TitleView() {
        view->tk2.boot_profile = nullptr;
        M11_GameView_Shutdown(view);
    }
    M11Tk2FmtownsTitle &title() { return view->tk2.fmtowns_title; }
    // Idle calls at the edition's own call length until `done` holds or
    // `limit` calls were made; the calls made.
    template <class Done>
    int run(Done done, int limit = 5000) {
        const uint32_t call = view->tk2.edition == M11_TK2_EDITION_AMIGA ? M11_TK2_TITLE_CALL_AMIGA_US
                                                                         : M11_TK2_TITLE_CALL_US;
        int calls = 0;
        while (!done() && calls < limit) {
            m11_tk2_advance_fmtowns_title(view, call);
            ++calls;
        }
        return calls;
    }

    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    std::unique_ptr<Tk2BootProfile> profile = std::make_unique<Tk2BootProfile>();
    std::vector<uint8_t> copies[3];
};

// The end stream with one frame (counted in stream order, 0 the first)
// made to run past the picture: the skip that opens its codes is widened to
// the largest the code can carry.
std::vector<uint8_t> end_with_broken_frame(int broken) {
    std::vector<uint8_t> s = gktest::anim_end_stream();
    int frame = 0;
    for (size_t at = 0; at + 6 <= s.size();) {
        const size_t length = (size_t)(s[at + 2] << 8 | s[at + 3]);
        const bool is_frame = (s[at] == 'E' || s[at] == 'D') && (s[at + 1] == 'N' || s[at + 1] == 'L');
        if (is_frame && frame++ == broken) {
            // After the chunk header: an optional FF 81, width, height.
            size_t code = at + 6 + (s[at + 6] == 0xFF && s[at + 7] == 0x81 ? 2 : 0) + 4;
            s[code] = 0xEF;
            s[code + 1] = 0xFF;
            s[code + 2] = 0xFF;
            break;
        }
        at += 6 + length;
    }
    return s;
}
std::vector<uint8_t> end_with_broken_first_frame() { return end_with_broken_frame(0); }

TEST(Tk2TitleAnimation, BindingTheFmtownsEnding) {
    Streams good;
    Streams broken;
    broken.end = end_with_broken_first_frame();
    std::vector<uint8_t> frame0(M11_TK2_FMTOWNS_WORK_SIZE);
    Tk2FmtownsAnimFrameReceipt r{};
    ASSERT_NE(tk2_v1_fmtowns_anim_stream_decode_frame(broken.end.data(), broken.end.size(), 0, frame0.data(),
                                                      frame0.size(), &r),
              1)
        << "the broken fixture must fail at frame 0";
    struct Case {
        const char *name;
        const Streams *streams;
        int32_t edition;
        bool media_ready;
        int bound;
    } cases[] = {
        {"the FM Towns ending", &good, M11_TK2_EDITION_FMTOWNS, true, 1},
        {"frame 0 does not decode", &broken, M11_TK2_EDITION_FMTOWNS, true, 0},
        {"the disc files are not ready", &good, M11_TK2_EDITION_FMTOWNS, false, 0},
        {"another edition", &good, M11_TK2_EDITION_MACINTOSH, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TitleView v(c.edition, *c.streams);
        v.profile->fmtowns_media_ready = c.media_ready ? 1 : 0;
        EXPECT_EQ(m11_tk2_bind_fmtowns_end(v.view), c.bound);
        EXPECT_EQ(v.title().active, c.bound);
        EXPECT_EQ(v.title().end_animation, c.bound);
        EXPECT_EQ(v.title().failed, 1 - c.bound);
        if (!c.bound) {
            EXPECT_EQ(v.title().picture, nullptr);
            continue;
        }
        // Played out on the idle tick, the ending finishes rather than the
        // title, and the next idle tick goes back to the launcher.
        const uint32_t frames = v.title().frame_count;
        EXPECT_GT(frames, 400u);
        v.view->tk2.startup_screens_active = 1;
        v.view->tk2.start_menu = 1;
        for (int calls = 0; calls < 20000 && !v.title().end_finished; ++calls)
            ASSERT_EQ(M11_GameView_AdvanceIdleTick(v.view), 1);
        EXPECT_EQ(v.title().end_finished, 1);
        EXPECT_EQ(v.title().finished, 0);
        EXPECT_EQ(v.title().active, 0);
        EXPECT_EQ(v.title().frame_index, frames);
        EXPECT_EQ(M11_GameView_AdvanceIdleTick(v.view), 2);
    }
}

TEST(Tk2TitleAnimation, EndFrameCount) {
    const std::vector<uint8_t> end = gktest::anim_end_stream();
    const std::vector<uint8_t> broken = end_with_broken_first_frame();
    uint32_t count = 99;
    EXPECT_EQ(m11_tk2_fmtowns_end_frame_count(end.data(), end.size(), &count), 1);
    const uint32_t whole = count;
    EXPECT_GT(whole, 400u);
    // A frame that fails ends the count: the frames before it count.
    const std::vector<uint8_t> late = end_with_broken_frame(40);
    EXPECT_EQ(m11_tk2_fmtowns_end_frame_count(late.data(), late.size(), &count), 1);
    EXPECT_EQ(count, 40u);
    EXPECT_LT(count, whole);
    EXPECT_EQ(m11_tk2_fmtowns_end_frame_count(broken.data(), broken.size(), &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(m11_tk2_fmtowns_end_frame_count(nullptr, 10, &count), 0);
}

// The FM Towns swoosh leads into the title; each of the title's five cues
// plays exactly once, on its own frame.
TEST(Tk2TitleAnimation, FmtownsTitleCuesPlayOnce) {
    Streams s;
    TitleView v(M11_TK2_EDITION_FMTOWNS, s);
    ASSERT_EQ(v.view->audio.initialised, 1) << "the title's sound needs an audio state";
    ASSERT_EQ(m11_tk2_bind_fmtowns_swoosh(v.view), 1);
    EXPECT_EQ(v.title().swoosh_phase, 1);
    v.run([&] { return v.title().swoosh_phase == 0; });
    ASSERT_EQ(v.title().active, 1);
    ASSERT_EQ(v.title().sound_present, 1);
    EXPECT_EQ(v.title().frame_index, 0u);
    const M11Tk2FmtownsTitlePlay &play = v.view->audio.tk2_fmtowns_title_play;
    const int before = play.plays;
    for (int cue : gktest::anim_title_cue_frames()) {
        SCOPED_TRACE(cue);
        v.run([&] { return v.title().frame_index + 1 >= (uint32_t)cue; });
        EXPECT_EQ(play.plays, before + (v.title().next_cue));
        const int plays_before_cue = play.plays;
        v.run([&] { return v.title().frame_index >= (uint32_t)cue; });
        EXPECT_EQ(play.plays, plays_before_cue + 1);
        // Held on that frame, the cue does not sound again.
        v.run([&] { return v.title().frame_index > (uint32_t)cue || !v.title().active; });
        EXPECT_EQ(play.plays, plays_before_cue + 1);
    }
    v.run([&] { return !v.title().active; });
    EXPECT_EQ(v.title().finished, 1);
    EXPECT_EQ(v.title().failed, 0);
    EXPECT_EQ(play.plays, before + 5);
}

// The Amiga idle call is exactly one period long: every call takes one
// period off the current frame's hold, and the next frame shows on the call
// that ends it. The FM Towns call is shorter than its period.
TEST(Tk2TitleAnimation, AmigaCallsAdvanceOnePeriodEach) {
    Streams s;
    TitleView v(M11_TK2_EDITION_AMIGA, s);
    ASSERT_EQ(m11_tk2_bind_amiga_stream(v.view, M11_TK2_AMIGA_SWOOSH), 1);
    EXPECT_EQ(v.title().swoosh_phase, 1);
    EXPECT_EQ(v.title().end_animation, 0);
    for (int call = 0; call < 12; ++call) {
        const uint32_t hold = v.title().hold, index = v.title().frame_index;
        m11_tk2_advance_fmtowns_title(v.view, M11_TK2_TITLE_CALL_AMIGA_US);
        EXPECT_EQ(v.title().accumulator_us, 0u);
        if (hold > 1) {
            EXPECT_EQ(v.title().hold, hold - 1) << call;
            EXPECT_EQ(v.title().frame_index, index) << call;
        } else {
            EXPECT_EQ(v.title().frame_index, index + 1) << call;
        }
    }
    // The swoosh gives way to the Amiga title stream, which then finishes.
    v.run([&] { return v.title().swoosh_phase == 0; });
    EXPECT_EQ(v.title().active, 1);
    EXPECT_EQ(v.title().frame_index, 0u);
    v.run([&] { return !v.title().active; });
    EXPECT_EQ(v.title().finished, 1);
    EXPECT_EQ(v.title().failed, 0);

    TitleView towns(M11_TK2_EDITION_FMTOWNS, s);
    ASSERT_EQ(m11_tk2_bind_fmtowns_swoosh(towns.view), 1);
    const uint32_t hold = towns.title().hold;
    m11_tk2_advance_fmtowns_title(towns.view, M11_TK2_TITLE_CALL_US);
    EXPECT_EQ(towns.title().hold, hold);
    EXPECT_EQ(towns.title().accumulator_us, (uint32_t)M11_TK2_TITLE_CALL_US);
}

TEST(Tk2TitleAnimation, AmigaStreamsThatDoNotBind) {
    Streams s;
    struct Case {
        const char *name;
        int32_t edition;
        int stream;
        void (*edit)(Tk2BootProfile &);
    } cases[] = {
        {"not the Amiga edition", M11_TK2_EDITION_FMTOWNS, 0, nullptr},
        {"no such stream", M11_TK2_EDITION_AMIGA, 3, nullptr},
        {"a negative stream", M11_TK2_EDITION_AMIGA, -1, nullptr},
        {"animations not loaded", M11_TK2_EDITION_AMIGA, 0,
         [](Tk2BootProfile &p) { p.amiga_animations_loaded = 0; }},
        {"an unparsed stream", M11_TK2_EDITION_AMIGA, 2, [](Tk2BootProfile &p) { p.amiga_streams[2].ok = 0; }},
        {"a stream cut before its first frame", M11_TK2_EDITION_AMIGA, 1,
         [](Tk2BootProfile &p) { p.amiga_animation_size[1] = 20; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TitleView v(c.edition, s);
        if (c.edit) c.edit(*v.profile);
        EXPECT_EQ(m11_tk2_bind_amiga_stream(v.view, c.stream), 0);
        EXPECT_EQ(v.title().active, 0);
        EXPECT_EQ(v.title().picture, nullptr);
    }
    // The end stream binds as the ending.
    TitleView v(M11_TK2_EDITION_AMIGA, s);
    ASSERT_EQ(m11_tk2_bind_amiga_stream(v.view, M11_TK2_AMIGA_END), 1);
    EXPECT_EQ(v.title().end_animation, 1);
    EXPECT_EQ(v.title().swoosh_phase, 0);
}

}  // namespace
