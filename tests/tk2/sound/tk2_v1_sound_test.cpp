/*
 * Tests sound output at three levels: the mixer, pulled by hand for exact output bytes; the
 * player, which decodes archive entries and starts them on a backend; and the player's link to a
 * runtime queue, for finding entries and assigning sample slots. The bound archive loader, backend
 * and queue are shared by the whole process, so a test that binds one has to unbind it before the
 * object behind it goes away. Later tests count on that, since several begin by expecting nothing
 * to be bound.
 */
#include "tk2/sound/tk2_v1_sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/intro/tk2_v1_mve_audio.h"

using gktest::Tk2GraphicsWriter;

namespace {

// A graphics archive with a few sound entries; raw items hold a 2-byte
// header and signed samples.
struct SoundArchive {
    // Held as a member so that the archive data outlives the loader, which the destructor frees
    // before any member is destroyed.
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    uint16_t ramp_item = 0;
    explicit SoundArchive() {
        Tk2GraphicsWriter g(5, false);
        // Seven bytes less the two header bytes leave five samples, chosen to cover zero, both
        // signs and both extremes of a signed byte.
        ramp_item = g.add({7, 1, 2, 0}, {0xAA, 0xBB, 0x00, 0x10, 0xF0, 0x7F, 0x80});
        g.add({7, 2, 2, 0}, {0, 0, 1});
        g.add({7, 3, 2, 0}, {0, 0});  // header only: no samples
        bytes = g.bytes();
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
        tk2_v1_sound_bind_gdat_loader(&l, 1);
    }
    ~SoundArchive() {
        // The backend goes first, because unbinding it silences the voices and releases their
        // samples. The player is then turned away from the loader before the loader is freed.
        tk2_v1_sound_bind_playback_backend(nullptr);
        tk2_v1_sound_bind_gdat_loader(nullptr, 0);
        tk2_v1_asset_loader_free(&l);
    }
};

// A backend that records what the player asks of it.
struct FakeBackend {
    // ready and stop_ok are set by the tests to steer what the backend answers; the other fields
    // record what was asked. Voices stay active until a test or a stop or close clears them, so
    // nothing ends by itself.
    int ready = 1, opens = 0, closes = 0, stop_ok = 1, stops = 0;
    int active[16] = {};
    const uint8_t *samples[16] = {};
    uint32_t counts[16] = {};
    uint8_t gains[16] = {};
    uint32_t sum_at_close = 0;
};
// The table holds plain function pointers, so its lambdas cannot capture; they reach the current
// fake through this pointer. It has to be set before the player makes its first call.
FakeBackend *g_fake = nullptr;

Tk2SoundBackend fake_table() {
    Tk2SoundBackend t{};
    // Counts the call and reports success, but leaves ready alone, so a test can have a backend
    // that opens and still is not ready.
    t.open = [](uint64_t) { return ++g_fake->opens, 1; };
    t.is_ready = [](uint64_t) { return g_fake->ready; };
    t.start_voice = [](uint64_t, int v, const uint8_t *s, uint32_t n, uint8_t gain) {
        // Only the pointer is kept, not a copy, so that close can tell whether the player's buffer
        // is still there.
        g_fake->samples[v] = s;
        g_fake->counts[v] = n;
        g_fake->gains[v] = gain;
        g_fake->active[v] = 1;
        return 1;
    };
    t.voice_active = [](uint64_t, int v) { return g_fake->active[v]; };
    t.stop_all = [](uint64_t) {
        ++g_fake->stops;
        // A failed stop leaves the voices active, which is what lets close add up their samples.
        if (g_fake->stop_ok) std::memset(g_fake->active, 0, sizeof g_fake->active);
        return g_fake->stop_ok;
    };
    t.close = [](uint64_t) {
        // Reads every sample still handed out: a freed buffer shows under ASan.
        for (int v = 0; v < 16; v++)
            if (g_fake->active[v])
                for (uint32_t i = 0; i < g_fake->counts[v]; i++) g_fake->sum_at_close += g_fake->samples[v][i];
        std::memset(g_fake->active, 0, sizeof g_fake->active);
        ++g_fake->closes;
    };
    return t;
}

// Opens the mixer's device for the length of one scope. Closing in the destructor gives the next
// run idle voices and counters that start from zero.
struct MixerRun {
    Tk2SoundBackend table{};
    MixerRun() {
        tk2_v1_sound_sdl_backend_describe(&table);
        EXPECT_EQ(tk2_v1_sdl_backend_open(0), 1);
        // The platform's thread must not pull while a test mixes by hand.
        EXPECT_EQ(tk2_v1_sound_sdl_backend_set_host_paused(1), 1);
    }
    ~MixerRun() { tk2_v1_sound_sdl_backend_close(); }
    std::vector<uint8_t> mix(int frames) {
        // One byte per frame: unsigned 8-bit mono, with 128 as silence.
        std::vector<uint8_t> out((size_t)frames);
        PLAT_AudioStream *s = nullptr;
        (void)s;
        tk2_v1_sdl_mix_chunk(out.data(), frames);
        return out;
    }
};

}  // namespace

TEST(Tk2SoundMixer, MixesVoicesAsTheOriginal) {
    struct Voice {
        std::vector<uint8_t> samples;
        uint8_t gain;
    };
    struct Case {
        const char *name;
        std::vector<Voice> voices;
        std::vector<uint8_t> out;
        uint64_t non_silent;
    };
    // Samples are taken relative to 128, scaled by gain, summed, clamped and moved back. Scaling
    // rounds toward zero: 127 is -1, and at gain 254 it becomes 0, so the output is 128, where
    // rounding down would give 127. Two voices at 255 sum to 127 + 127 = 254, which is clamped to
    // 127 and comes out as 255. The last number counts frames other than 128, so the first row has
    // 4 of 5.
    const std::vector<Case> cases = {
        {"gain 255 reproduces", {{{0, 100, 128, 200, 255}, 255}}, {0, 100, 128, 200, 255}, 4},
        {"gain 0 is silence", {{{0, 255, 7}, 0}}, {128, 128, 128}, 0},
        {"-1 at 254 adds 0", {{{127}, 254}}, {128}, 0},
        {"-128 at 255 adds -128", {{{0}, 255}}, {0}, 1},
        {"two loud voices clamp", {{{255}, 255}, {{255}, 255}}, {255}, 1},
        {"no voice", {}, {128, 128}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that each case gets fresh counters, and closed while the
        // sample vectors in cases still exist.
        MixerRun run;
        for (size_t v = 0; v < c.voices.size(); v++)
            ASSERT_EQ(tk2_v1_sdl_backend_start_voice(0, (int)v, c.voices[v].samples.data(),
                                                     (uint32_t)c.voices[v].samples.size(),
                                                     c.voices[v].gain),
                      1);
        EXPECT_EQ(run.mix((int)c.out.size()), c.out);
        EXPECT_EQ(tk2_v1_sound_sdl_backend_non_silent_frames(), c.non_silent);
        EXPECT_EQ(tk2_v1_sound_sdl_backend_mixed_frames(), c.out.size());
        // The output is as long as the longest voice, so each voice has to be finished by the end
        // of the mix.
        for (size_t v = 0; v < c.voices.size(); v++)
            EXPECT_EQ(tk2_v1_sdl_backend_voice_active(0, (int)v), 0) << "voice " << v;
    }
}

TEST(Tk2SoundMixer, VoiceEndsInTheFrameOfItsLastSample) {
    MixerRun run;
    const uint8_t s[3] = {130, 131, 132};
    ASSERT_EQ(tk2_v1_sdl_backend_start_voice(0, 0, s, 3, 255), 1);
    EXPECT_EQ(tk2_v1_sdl_backend_start_voice(0, 0, s, 3, 255), 0);  // still active
    run.mix(2);
    EXPECT_EQ(tk2_v1_sdl_backend_voice_active(0, 0), 1);
    // The third sample ends the voice within this same call; the voice does not need another pull
    // to be seen as finished.
    run.mix(1);
    EXPECT_EQ(tk2_v1_sdl_backend_voice_active(0, 0), 0);
    EXPECT_EQ(tk2_v1_sdl_backend_start_voice(0, 0, s, 3, 255), 1);
    // The refused start above is not counted, only the two that succeeded.
    EXPECT_EQ(tk2_v1_sound_sdl_backend_started_voice_count(), 2u);
    // Voices run from 0 to 15, and a voice without samples is refused as well.
    EXPECT_EQ(tk2_v1_sdl_backend_start_voice(0, 16, s, 3, 255), 0);
    EXPECT_EQ(tk2_v1_sdl_backend_start_voice(0, 1, s, 0, 255), 0);
}

TEST(Tk2SoundMixer, VolumesAndHostPause) {
    struct Case {
        int master, effects;
        float gain;
    };
    // The gain is the product of both volumes, each limited to 0-128 and divided by 128: 64 and
    // 128 give 0.5, -5 counts as 0 and 300 as 128.
    for (const Case c : {Case{64, 128, 0.5f}, Case{-5, 128, 0.0f}, Case{128, 300, 1.0f}}) {
        EXPECT_EQ(tk2_v1_sound_sdl_backend_set_volumes(c.master, c.effects), 1);
        EXPECT_FLOAT_EQ(tk2_v1_sound_sdl_backend_get_gain(), c.gain);
    }
    // The volumes can be set with no device open and are not tied to one, so full volume is put
    // back for whatever runs next.
    tk2_v1_sound_sdl_backend_set_volumes(128, 128);

    // A device that was paused before the host pause stays paused after it,
    // for the effects backend and the intro movie's audio alike.
    static Tk2MveAudioSdlOwner movie;
    struct Subject {
        const char *name;
        bool (*open)();
        PLAT_AudioDeviceID (*device)();
        int (*set_paused)(int);
        void (*close)();
    };
    const Subject subjects[] = {
        {"effects", [] { return tk2_v1_sdl_backend_open(0) == 1; },
         [] { return tk2_v1_sound_sdl_backend_playback_device(); },
         [](int p) { return tk2_v1_sound_sdl_backend_set_host_paused(p); },
         [] { tk2_v1_sound_sdl_backend_close(); }},
        {"movie", [] { return tk2_v1_mve_audio_sdl_owner_open(&movie) == 1 && movie.stream; },
         [] { return PLAT_GetAudioStreamDevice(movie.stream); },
         [](int p) { return tk2_v1_mve_audio_sdl_owner_set_host_paused(&movie, p); },
         [] { tk2_v1_mve_audio_sdl_owner_close(&movie); }},
    };
    // The host pause has to remember the state it found. If it merely resumed the device
    // afterwards, the second case would read 0 instead of 1.
    struct PauseCase {
        bool paused_before;
        int paused_after_resume;
    };
    for (const Subject &sub : subjects) {
        for (const PauseCase c : {PauseCase{false, 0}, PauseCase{true, 1}}) {
            SCOPED_TRACE(std::string(sub.name) + (c.paused_before ? " paused before" : ""));
            ASSERT_TRUE(sub.open());
            const PLAT_AudioDeviceID dev = sub.device();
            ASSERT_NE(dev, 0u);
            // Both arms set the state outright, so a case does not depend on how open leaves the
            // device.
            if (c.paused_before)
                ASSERT_EQ(PLAT_PauseAudioDevice(dev), 1);
            else
                ASSERT_EQ(PLAT_ResumeAudioDevice(dev), 1);
            EXPECT_EQ(sub.set_paused(1), 1);
            EXPECT_EQ(PLAT_AudioDevicePaused(dev), 1);
            EXPECT_EQ(sub.set_paused(0), 1);
            EXPECT_EQ(PLAT_AudioDevicePaused(dev), c.paused_after_resume);
            sub.close();
        }
    }
}

TEST(Tk2SoundPlayer, DecodesSoundEntries) {
    SoundArchive a;
    EXPECT_EQ(tk2_v1_sound_gdat_pcm_sample_count(7, 1, 0), 5u);
    EXPECT_EQ(tk2_v1_sound_gdat_pcm_sample_count(7, 9, 0), 0u);
    uint8_t buf[5];
    std::memset(buf, 0xEE, sizeof buf);
    Tk2SoundPcmReceipt r;
    // The buffer is one byte short. The size is checked before any output, so the 0xEE fill has to
    // survive in full.
    EXPECT_EQ(tk2_v1_sound_decode_gdat_pcm(7, 1, 0, buf, 4, &r), 0);
    EXPECT_EQ(r.buffer_too_small, 1);
    for (uint8_t b : buf) EXPECT_EQ(b, 0xEE);  // nothing written
    ASSERT_EQ(tk2_v1_sound_decode_gdat_pcm(7, 1, 0, buf, 5, &r), 1);
    // Decoding turns signed samples into unsigned ones by adding 128 modulo 256: 0x10 becomes
    // 0x90, 0xF0 becomes 0x70 and 0x80 becomes 0x00.
    const uint8_t want[5] = {0x80, 0x90, 0x70, 0xFF, 0x00};
    EXPECT_EQ(std::memcmp(buf, want, 5), 0);
    EXPECT_EQ(r.sample_rate, 6000u);
    EXPECT_EQ(r.item, a.ramp_item);
    // The receipt's check is 32-bit FNV-1a over the decoded bytes, not over the raw signed ones or
    // the header.
    uint32_t h = 2166136261u;
    for (uint8_t b : want) h = gk_fnv1a32_byte(h, b);
    EXPECT_EQ(r.check, h);
    // An entry with only a header counts as missing, just like a key that is not there.
    EXPECT_EQ(tk2_v1_sound_decode_gdat_pcm(7, 3, 0, nullptr, 0, &r), 0);
    EXPECT_EQ(r.missing, 1);
    // Binding with 0 also drops the binding made by the fixture, so an entry that decoded a moment
    // ago is now out of reach.
    tk2_v1_sound_bind_gdat_loader(&a.l, 0);  // not verified: not bound
    EXPECT_EQ(tk2_v1_sound_decode_gdat_pcm(7, 1, 0, nullptr, 0, &r), 0);
    EXPECT_EQ(r.archive_not_bound, 1);
}

TEST(Tk2SoundPlayer, PlaysOnSixteenVoicesWithLoudness) {
    SoundArchive a;
    FakeBackend fake;
    g_fake = &fake;
    Tk2SoundPlayReceipt r;
    EXPECT_EQ(tk2_v1_sound_play_gdat_entry(7, 1, 0, 255, &r), 0);
    EXPECT_EQ(r.no_backend, 1);
    const Tk2SoundBackend table = fake_table();
    tk2_v1_sound_bind_playback_backend(&table);

    struct Case {
        int volume, dx, dy;
        uint8_t volume_kept, gain;
    };
    // Gain is volume * 256 / (dx^2 + dy^2 + 8), then divided by 32, with the volume first limited
    // to 0-255. At (0, 0) that is 65280 / 8 = 8160 and 8160 / 32 = 255; at (3, 4) it is 65280 / 33
    // = 1978 and 1978 / 32 = 61.
    const Case cases[] = {{255, 0, 0, 255, 255}, {255, 1, 0, 255, 226}, {255, 0, 2, 255, 170},
                          {300, 0, 0, 255, 255}, {-4, 0, 0, 0, 0},
                          // 200 squares count as 127: 255*256/(127^2+8) = 4, /32 = 0
                          {255, 200, 0, 255, 0}, {255, 3, 4, 255, 61}};
    int voice = 0;
    for (const Case &c : cases) {
        ASSERT_EQ(tk2_v1_sound_play_gdat_entry_positional(7, 1, 0, c.volume, c.dx, c.dy, &r), 1);
        EXPECT_EQ(r.started, 1);
        // With no voice ending, plays take the lowest free voice, so the numbers follow the order
        // of the cases.
        EXPECT_EQ(r.voice, voice);
        EXPECT_EQ(r.volume, c.volume_kept);
        EXPECT_EQ(r.gain, c.gain) << c.volume << " " << c.dx << " " << c.dy;
        EXPECT_EQ(fake.gains[voice], c.gain);
        voice++;
    }
    // Fills the voices the cases left over, so the next play finds all 16 busy.
    for (; voice < 16; voice++) ASSERT_EQ(tk2_v1_sound_play_gdat_entry(7, 2, 0, 100, &r), 1);
    EXPECT_EQ(tk2_v1_sound_play_gdat_entry(7, 1, 0, 255, &r), 0);
    EXPECT_EQ(r.no_free_voice, 1);
    // The sample count and item are filled in even though no voice was free, so the entry is
    // decoded before a voice is looked for.
    EXPECT_EQ(r.sample_count, 5u);
    EXPECT_EQ(r.item, a.ramp_item);
    // A voice the backend reports ended is reclaimed at the next play.
    fake.active[3] = 0;
    ASSERT_EQ(tk2_v1_sound_play_gdat_entry(7, 1, 0, 255, &r), 1);
    EXPECT_EQ(r.voice, 3);
    EXPECT_EQ(fake.opens, 0);  // it was ready all along

    // All voices are busy again here, yet the reason given is the empty entry: samples are checked
    // before voices.
    EXPECT_EQ(tk2_v1_sound_play_gdat_entry(7, 3, 0, 255, &r), 0);
    EXPECT_EQ(r.no_samples, 1);
    EXPECT_EQ(tk2_v1_sound_play(a.ramp_item, 255), -1);  // no free voice
    fake.active[5] = 0;
    // The short form returns the item number on success and -1 on failure, without a receipt.
    EXPECT_EQ(tk2_v1_sound_play(a.ramp_item, 255), a.ramp_item);
    EXPECT_EQ(tk2_v1_sound_play_raw_positional(9999, 255, 0, 0, &r), 0);
    EXPECT_EQ(r.no_samples, 1);
    EXPECT_EQ(r.item, 9999);
    // fake is destroyed before the archive fixture, whose destructor unbinds the backend too.
    // Unbinding here keeps that later call from reaching a fake that is gone.
    tk2_v1_sound_bind_playback_backend(nullptr);
    g_fake = nullptr;
}

TEST(Tk2SoundPlayer, OpensOnceAndReportsANotReadyBackend) {
    SoundArchive a;
    FakeBackend fake;
    fake.ready = 0;
    g_fake = &fake;
    const Tk2SoundBackend table = fake_table();
    tk2_v1_sound_bind_playback_backend(&table);
    Tk2SoundPlayReceipt r;
    EXPECT_EQ(tk2_v1_sound_play_gdat_entry(7, 1, 0, 255, &r), 0);
    EXPECT_EQ(r.backend_not_ready, 1);
    // The second play must not open the backend again, although it is still not ready; opens stays
    // at 1.
    EXPECT_EQ(tk2_v1_sound_play_gdat_entry(7, 1, 0, 255, &r), 0);
    EXPECT_EQ(fake.opens, 1);
    Tk2SoundBackend refusing = table;
    // A table without start_voice is reported as not ready. The gain and sample count are already
    // in the receipt, as both are worked out before the voice is started.
    refusing.start_voice = nullptr;
    fake.ready = 1;
    tk2_v1_sound_bind_playback_backend(&refusing);
    EXPECT_EQ(tk2_v1_sound_play_gdat_entry(7, 1, 0, 255, &r), 0);
    EXPECT_EQ(r.backend_not_ready, 1);
    EXPECT_EQ(r.gain, 255);
    EXPECT_EQ(r.sample_count, 5u);
    tk2_v1_sound_bind_playback_backend(nullptr);
    g_fake = nullptr;
}

// Re-binding must not free samples the mixer still reads.
TEST(Tk2SoundPlayer, RebindingSilencesTheMixerBeforeFreeing) {
    SoundArchive a;
    {
        Tk2SoundBackend table{};
        tk2_v1_sound_sdl_backend_describe(&table);
        tk2_v1_sound_bind_playback_backend(&table);
        ASSERT_EQ(tk2_v1_sdl_backend_open(0), 1);
        // With the device's own thread held off, the voice cannot run out by itself, so finding it
        // inactive below shows that the rebind stopped it.
        ASSERT_EQ(tk2_v1_sound_sdl_backend_set_host_paused(1), 1);
        Tk2SoundPlayReceipt r;
        ASSERT_EQ(tk2_v1_sound_play_gdat_entry(7, 1, 0, 255, &r), 1);
        // Binding frees the decoded samples, so the mixer's voices have to be stopped first, even
        // when the table is the one already bound.
        tk2_v1_sound_bind_playback_backend(&table);  // the same table again
        EXPECT_EQ(tk2_v1_sdl_backend_voice_active(0, 0), 0);
        uint8_t out[8];
        tk2_v1_sdl_mix_chunk(out, 8);  // reads nothing freed
        EXPECT_EQ(out[0], 128);
        EXPECT_EQ(tk2_v1_sound_sdl_backend_is_ready(), 1);  // still open
        tk2_v1_sound_bind_playback_backend(nullptr);
        // Unbinding closes the device, whereas binding a table again leaves it open.
        EXPECT_EQ(tk2_v1_sound_sdl_backend_is_ready(), 0);
    }
    // A stop that cannot take the lock: the device is closed before the
    // samples go (the fake's close reads them).
    FakeBackend fake;
    fake.stop_ok = 0;
    g_fake = &fake;
    const Tk2SoundBackend table = fake_table();
    tk2_v1_sound_bind_playback_backend(&table);
    ASSERT_EQ(tk2_v1_sound_play_gdat_entry(7, 1, 0, 255, nullptr), 1);
    tk2_v1_sound_bind_playback_backend(&table);
    EXPECT_EQ(fake.stops, 1);
    EXPECT_EQ(fake.closes, 1);
    // The sum, 639, is reached only if all five decoded samples were still readable during close.
    EXPECT_EQ(fake.sum_at_close, 0x80u + 0x90 + 0x70 + 0xFF + 0x00);
    tk2_v1_sound_bind_playback_backend(nullptr);
    g_fake = nullptr;
}

namespace {
// A stand-in for the runtime's queue (the player only passes it through):
// an entry table of keys.
struct StandInQueue {
    std::vector<uint32_t> keys;
    size_t capacity = 2;
    std::vector<Tk2SoundQueueEntry> entries;
    int16_t next_free = 0;
};
StandInQueue *stand_in(Tk2SoundQueue *q) { return reinterpret_cast<StandInQueue *>(q); }
// Packs the three parts into one number, so (7, 2, 0) is 0x070200. The keys stay distinct as long
// as i and s are below 256.
uint32_t key(int c, int i, int s) { return (uint32_t)(c << 16 | i << 8 | s); }
int stand_in_query(Tk2SoundQueue *queue, int c, int i, int s) {
    StandInQueue *q = stand_in(queue);
    // Returns a one-based position, with 0 for absent, as the runtime queue's own lookup does.
    for (size_t n = 0; n < q->keys.size(); n++)
        if (q->keys[n] == key(c, i, s)) return (int)n + 1;
    return 0;
}
int stand_in_sound9(Tk2SoundQueue *queue, int c, int i, int s, int, int *out) {
    StandInQueue *q = stand_in(queue);
    // Refuses a key that is present as well as a full table, so a caller has to query first to
    // tell the two apart.
    if (stand_in_query(queue, c, i, s) || q->keys.size() >= q->capacity) return 0;
    q->keys.push_back(key(c, i, s));
    *out = (int)q->keys.size();
    return 1;
}
int stand_in_entries(Tk2SoundQueue *queue, Tk2SoundQueueTable *out) {
    // The array address is taken anew on each call, so entries may be added between calls.
    // next_free goes out by address, so slots handed out by the resolver are remembered here.
    StandInQueue *q = stand_in(queue);
    *out = Tk2SoundQueueTable{q->entries.data(), (uint16_t)q->entries.size(),
                              (uint16_t)q->entries.size(), &q->next_free};
    return 1;
}
const Tk2SoundQueueOps k_queue_ops{stand_in_query, stand_in_sound9, stand_in_entries};
}  // namespace

TEST(Tk2SoundPlayer, QueryEntryFindsOrAppends) {
    EXPECT_EQ(tk2_v1_sound_query_entry(7, 1, 0), -1);  // no queue
    StandInQueue queue;
    Tk2SoundQueue *q = reinterpret_cast<Tk2SoundQueue *>(&queue);
    tk2_v1_sound_bind_runtime_queue(q, &k_queue_ops);
    // Holds only if earlier tests have unbound their archive. That nothing was appended shows
    // below, where the first key added gets index 1.
    EXPECT_EQ(tk2_v1_sound_query_entry(7, 1, 0), -1);  // archive not bound: no append
    {
        SoundArchive a;
        EXPECT_EQ(tk2_v1_sound_query_entry(7, 1, 0), 1);
        EXPECT_EQ(tk2_v1_sound_query_entry(7, 2, 0), 2);
        EXPECT_EQ(tk2_v1_sound_query_entry(7, 1, 0), 1);
        EXPECT_EQ(tk2_v1_sound_query_entry(7, 3, 0), -1);  // full
        int out = 0;
        // These two calls go straight to the queue's functions: adding a present key is refused,
        // and its index is still found.
        EXPECT_EQ(tk2_v1_sound9(q, 7, 2, 0, 99, &out), 0);
        EXPECT_EQ(tk2_v1_query_snd_entry_index(q, 7, 2, 0), 2);
    }
    tk2_v1_sound_bind_runtime_queue(nullptr, nullptr);
    EXPECT_EQ(tk2_v1_sound_query_entry(7, 1, 0), -1);
}

TEST(Tk2SoundPlayer, ResolvesSampleSlotsFromABank) {
    std::vector<uint8_t> bytes;
    Tk2GraphicsWriter g(5, false);
    const uint16_t a = g.add({7, 1, 2, 0}, {0, 0, 1, 2, 3});
    const uint16_t b = g.add({7, 2, 2, 0}, {0, 0, 4, 5});
    const uint16_t c = g.add({7, 3, 2, 0}, {0, 0, 6, 7});
    // Two keys now lead to item a, so their entries should end up sharing one slot.
    g.add_record({7, 4, 2, 0}, a);  // another key for the same raw item
    bytes = g.bytes();
    Tk2GdatLoader l{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    // Bank items: a (length 3), b (length 2), c claiming more than is there.
    const uint8_t data[] = {3, 0, 0, 0, 1, 2, 3, 2, 0, 0, 0, 4, 5, 9, 0, 0, 0, 6};
    const int16_t numbers[] = {(int16_t)a, (int16_t)b, (int16_t)c};
    const uint32_t offsets[] = {0, 7, 13};
    const Tk2SoundSampleBank bank{1, 3, sizeof data, data, numbers, offsets};
    const uint16_t none = 0xFFFF;
    StandInQueue queue;
    // The entries stand for, in order: item a, item a again through the other key, b, c, and a key
    // that is in no record. A sample_item of 0xFFFF marks an entry as not yet resolved.
    queue.entries = {{0, 7, 1, 0, 0, none}, {0, 7, 4, 0, 0, none}, {0, 7, 2, 0, 0, none},
                     {0, 7, 3, 0, 0, none}, {0, 7, 9, 0, 0, none}};
    queue.next_free = 1;
    Tk2SoundQueue *q = reinterpret_cast<Tk2SoundQueue *>(&queue);
    tk2_v1_sound_bind_runtime_queue(q, &k_queue_ops);
    Tk2SoundResolveReceipt r;
    // The first free slot is 1, so a limit of 0 is refused before any entry is examined.
    EXPECT_EQ(tk2_v1_sound_resolve_dyn4_samples(q, &l, &bank, 0, &r), 0);  // limit below next
    EXPECT_EQ(r.ok, 0);
    // The limit is exclusive: with 3, slots 1 and 2 can be given out. Items a and b take them, the
    // second key for a shares slot 1, and the next free slot becomes 3.
    ASSERT_EQ(tk2_v1_sound_resolve_dyn4_samples(q, &l, &bank, 3, &r), 1);
    EXPECT_EQ(r.examined, 5);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.shared, 1);
    EXPECT_EQ(r.unresolved, 2);  // c fails the bank check, (7,9,0) is not in the archive
    EXPECT_EQ(r.next_free_slot, 3);
    EXPECT_EQ(queue.entries[0].sample_slot, 1);
    EXPECT_EQ(queue.entries[1].sample_slot, 1);
    EXPECT_EQ(queue.entries[1].sample_item, a);
    EXPECT_EQ(queue.entries[2].sample_slot, 2);
    EXPECT_EQ(queue.entries[3].sample_item, none);
    // No slot left for a new item.
    queue.entries.push_back({0, 7, 2, 0, 0, none});
    // Clearing this entry leaves b with no resolved holder, so it needs a new slot, and slot 3 is
    // not below the limit. The walk stops at this third entry and does not reach the one just
    // added. The call still returns 1; out_of_slots carries the outcome.
    queue.entries[2].sample_item = none;
    ASSERT_EQ(tk2_v1_sound_resolve_dyn4_samples(q, &l, &bank, 3, &r), 1);
    EXPECT_EQ(r.out_of_slots, 1);
    EXPECT_EQ(r.examined, 3);
    // The player lets go of the queue before it leaves scope.
    tk2_v1_sound_bind_runtime_queue(nullptr, nullptr);
    tk2_v1_asset_loader_free(&l);
}
