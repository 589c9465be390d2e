// The intro movie presenter on a clock the test sets: when frames reach the
// callback, which audio goes with them, its failure codes, the silent case,
// the final frame's duration and the host pause of the movie's audio.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/platform_audio.h"
#include "gameview/tk2/tk2_mve_presenter_m11.h"
#include "support/tk2_mve_writer.h"

using gktest::MveBytes;
using gktest::MveFrameVideo;
using gktest::MveWriter;

namespace {

struct Shown {
    std::vector<uint32_t> index;
    std::vector<uint64_t> start;
    std::vector<int32_t> blocks_then;
    M11Tk2MvePresenter *p = nullptr;
    int refuse_at = -1;
};

int on_frame(void *user, const uint8_t *pixels, const uint8_t *palette, uint32_t index, uint64_t start) {
    Shown *s = static_cast<Shown *>(user);
    if (!pixels || !palette || (int)index == s->refuse_at) return 0;
    s->index.push_back(index);
    s->start.push_back(start);
    s->blocks_then.push_back(s->p->audio.blocks_queued);
    return 1;
}

struct Presenter {
    std::unique_ptr<M11Tk2MvePresenter> p{new M11Tk2MvePresenter()};
    Shown shown;
    MveBytes movie;
    explicit Presenter(MveBytes m, uint64_t start = 1000) : movie(std::move(m)) {
        shown.p = p.get();
        EXPECT_EQ(m11_tk2_mve_presenter_open(p.get(), movie.data(), movie.size(), start, on_frame, &shown), 1);
    }
    ~Presenter() { m11_tk2_mve_presenter_close(p.get()); }
    int at(uint64_t t) { return m11_tk2_mve_presenter_advance(p.get(), t); }
};

MveFrameVideo plain(uint8_t colour, int bad_block = -1) {
    MveFrameVideo v;
    for (int b = 0; b < 1000; ++b) {
        if (b == bad_block) v.set(b, 6, {});
        else v.set(b, 14, {colour});
    }
    return v;
}

// Three frames of 4 ms; audio 0 before frame 0, 1 with frame 0, 2 with
// frame 2, then 3 and 4 after the last frame.
MveBytes three_frames(int bad_frame = -1) {
    MveWriter w;
    w.chunk(0).timer(1000, 4).init_audio().init_video();
    w.chunk(1).audio(0, gktest::mve_samples(100, 0));
    w.chunk(1).audio(1, gktest::mve_samples(100, 1)).frame(plain(1, bad_frame == 0 ? 5 : -1));
    w.chunk(1).frame(plain(2, bad_frame == 1 ? 5 : -1));
    w.chunk(1).audio(2, gktest::mve_samples(100, 2)).frame(plain(3, bad_frame == 2 ? 5 : -1));
    w.chunk(1).audio(3, gktest::mve_samples(100, 3)).audio(4, gktest::mve_samples(100, 4));
    return w.end().finish();
}

TEST(Tk2MvePresenter, FramesOnTheClockWithTheirAudio) {
    Presenter pr(three_frames());
    EXPECT_EQ(pr.at(1000), 1);  // frame 0 due at the start
    EXPECT_EQ(pr.at(4999), 0);
    EXPECT_EQ(pr.at(9000), 1);  // frames 1 and 2 both due: one per call
    EXPECT_EQ(pr.shown.index.size(), 2u);
    EXPECT_EQ(pr.at(9000), 1);
    EXPECT_EQ(pr.shown.index, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(pr.shown.start, (std::vector<uint64_t>{0, 4000, 8000}));
    // Audio before the first frame goes with frame 0; audio after the last never.
    EXPECT_EQ(pr.shown.blocks_then, (std::vector<int32_t>{2, 2, 3}));
    EXPECT_EQ(pr.p->ended, 1);
    EXPECT_EQ(pr.at(20000), 0);
    EXPECT_EQ(pr.p->audio.blocks_queued, 3);
    EXPECT_EQ(pr.p->audio.bytes_queued, 600u);
    // The last frame has had its duration exactly one frame after it was shown.
    EXPECT_EQ(m11_tk2_mve_presenter_final_frame_elapsed(pr.p.get(), 9000 + 3999), 0);
    EXPECT_EQ(m11_tk2_mve_presenter_final_frame_elapsed(pr.p.get(), 9000 + 4000), 1);
}

TEST(Tk2MvePresenter, FailureCodes) {
    {
        Presenter pr(three_frames());
        EXPECT_EQ(pr.at(1000), 1);
        EXPECT_EQ(pr.at(999), -1);
        EXPECT_EQ(pr.p->failure, M11_TK2_MVE_FAIL_TIME);
        EXPECT_EQ(pr.at(50000), -1);  // stays failed
    }
    {
        Presenter pr(three_frames(1));
        EXPECT_EQ(pr.at(1000), 1);
        EXPECT_EQ(pr.at(5000), -1);
        EXPECT_EQ(pr.p->failure, M11_TK2_MVE_FAIL_DECODE);
        EXPECT_EQ(pr.shown.index.size(), 1u);
    }
    {
        Presenter pr(three_frames());
        pr.shown.refuse_at = 1;
        EXPECT_EQ(pr.at(1000), 1);
        EXPECT_EQ(pr.at(5000), -1);
        EXPECT_EQ(pr.p->failure, M11_TK2_MVE_FAIL_FRAME);
    }
    // No movie, no callback: open refuses and leaves the presenter cleared.
    std::unique_ptr<M11Tk2MvePresenter> p(new M11Tk2MvePresenter());
    const MveBytes m = three_frames();
    EXPECT_EQ(m11_tk2_mve_presenter_open(p.get(), m.data(), m.size(), 0, nullptr, nullptr), 0);
    EXPECT_EQ(m11_tk2_mve_presenter_open(p.get(), m.data(), 40, 0, on_frame, nullptr), 0);
    EXPECT_EQ(p->open, 0);
    EXPECT_EQ(m11_tk2_mve_presenter_advance(p.get(), 0), -1);
}

TEST(Tk2MvePresenter, SilentWithoutADevice) {
    Presenter pr(three_frames());
    // As the owner stands after an open that found no device.
    PLAT_DestroyAudioStream(pr.p->audio.stream);
    pr.p->audio.stream = nullptr;
    pr.p->audio.no_device = 1;
    for (uint64_t t : {1000, 5000, 9000}) EXPECT_EQ(pr.at(t), 1) << t;
    EXPECT_EQ(pr.p->ended, 1);
    EXPECT_EQ(pr.p->audio.blocks_queued, 3);
    EXPECT_EQ(pr.p->audio.sample_frames_queued, 300u);
    EXPECT_EQ(tk2_v1_mve_audio_sdl_owner_set_host_paused(&pr.p->audio, 1), 1);
    EXPECT_EQ(pr.p->audio.host_paused, 1u);
}

TEST(Tk2MvePresenter, HostPauseKeepsADevicePausedBefore) {
    Tk2MveAudioSdlOwner o;
    ASSERT_EQ(tk2_v1_mve_audio_sdl_owner_open(&o), 1);
    if (!o.stream) GTEST_SKIP() << "no audio stream in this environment";
    const PLAT_AudioDeviceID dev = PLAT_GetAudioStreamDevice(o.stream);
    EXPECT_EQ(PLAT_AudioDevicePaused(dev), 0);
    EXPECT_EQ(o.master_volume, 128u);
    struct Case {
        bool paused_before;
    } cases[] = {{false}, {true}};
    for (const Case &c : cases) {
        if (c.paused_before) PLAT_PauseAudioDevice(dev);
        EXPECT_EQ(tk2_v1_mve_audio_sdl_owner_set_host_paused(&o, 1), 1);
        EXPECT_EQ(PLAT_AudioDevicePaused(dev), 1);
        EXPECT_EQ(tk2_v1_mve_audio_sdl_owner_set_host_paused(&o, 0), 1);
        EXPECT_EQ(PLAT_AudioDevicePaused(dev), c.paused_before ? 1 : 0) << c.paused_before;
    }
    EXPECT_EQ(tk2_v1_mve_audio_sdl_owner_set_master_volume(&o, 64), 1);
    EXPECT_FLOAT_EQ(PLAT_GetAudioStreamGain(o.stream), 0.5f);
    // A block out of sequence is refused once the sequence is known.
    const MveBytes s = gktest::mve_samples(4, 0);
    Tk2MvePcmBlock b = {1, s.data(), 8, 4, 5, 1};
    EXPECT_EQ(tk2_v1_mve_audio_sdl_owner_queue(&o, &b), 1);
    b.sequence = 7;
    EXPECT_EQ(tk2_v1_mve_audio_sdl_owner_queue(&o, &b), 0);
    b.sequence = 6;
    b.bytes = 7;
    EXPECT_EQ(tk2_v1_mve_audio_sdl_owner_queue(&o, &b), 0);
    tk2_v1_mve_audio_sdl_owner_close(&o);
    EXPECT_EQ(o.open, 0u);
    EXPECT_EQ(tk2_v1_mve_audio_sdl_owner_set_master_volume(&o, 64), 0);
}

}  // namespace
