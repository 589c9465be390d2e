/*
 * Checks the path of a song from its bytes to the MIDI output: inspecting it, queueing it, sending
 * the events that are due at a playhead, and opening, scaling and closing the output. Most of this
 * runs against a Recording, which replaces both output routes with functions that store each
 * message. Two tests use the platform's own routes and skip what the machine lacks, and the last
 * covers CD audio requests. Song, volume and routes are state shared inside the sound code, so
 * tests that change them put them back.
 */
#include "tk2/sound/tk2_v1_music.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "shared/core/fsp_paths.h"
#include "support/mac_fork_writers.h"
#include "support/test_support.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// Records every message the MIDI output sends, and can fail the n-th send.
struct Recorder {
    // Messages in the order they were sent, from either route. A send that was made to fail is not
    // stored.
    std::vector<std::vector<uint8_t>> sent;
    // By default the synthesiser route opens, the sequencer route does not, and no send fails,
    // since -1 never equals the number of messages sent.
    int synth_ok = 1, seq_ok = 0, fail_at = -1, closes = 0;
};
// The functions in the route table capture nothing and find their recorder through this pointer,
// so there can be one Recording at a time.
Recorder *g_rec = nullptr;

int rec_send(void *, const uint8_t *b, int n) {
    // A failing send does not lengthen the list, so the size stays at fail_at and further sends
    // fail too, until the test changes fail_at.
    if ((int)g_rec->sent.size() == g_rec->fail_at) return 0;
    g_rec->sent.emplace_back(b, b + n);
    return 1;
}
// The entries are a context pointer, then open, send and close for the synthesiser route, and the
// same three for the sequencer route. Both send through one function, so a test tells them apart
// by asking for the route number.
const Tk2MidiRouteOps k_recording{nullptr,
                                  [](void *) { return g_rec->synth_ok; },
                                  rec_send,
                                  [](void *) { g_rec->closes++; },
                                  [](void *) { return g_rec->seq_ok; },
                                  rec_send,
                                  [](void *) { g_rec->closes++; }};

struct Recording {
    Recorder rec;
    Recording() {
        // The pointer is set before the table is installed, because every function in the table
        // reads it.
        g_rec = &rec;
        tk2_v1_midi_set_route_ops(&k_recording);
        tk2_v1_sound_set_music_volume(128);
    }
    ~Recording() {
        // Stopping comes first: it sends all-notes-off through the recording functions, which
        // still need the pointer. Only when the table is out of use may the pointer be cleared.
        tk2_v1_sound_stop_music();
        tk2_v1_midi_set_route_ops(nullptr);
        g_rec = nullptr;
    }
    // The channel messages sent since the output opened (the 16 volume
    // messages of the open left out).
    std::vector<std::vector<uint8_t>> notes() const {
        // Leaves out controllers 7 and 123 on every channel. The second byte is looked at after
        // the status test, so a shorter message such as a program change is passed on without
        // trouble.
        std::vector<std::vector<uint8_t>> out;
        for (const auto &m : rec.sent)
            if (!((m[0] & 0xF0) == 0xB0 && (m[1] == 7 || m[1] == 123))) out.push_back(m);
        return out;
    }
};

// Writes a standard MIDI delta: groups of seven bits, highest first, with bit 7 on all but the
// last. The loop collects the groups from the low end and then emits them backwards, so 480 = 3 x
// 128 + 96 becomes 0x83 0x60. Four groups fit, so a value must stay below 2^28.
void vlq(std::vector<uint8_t> &o, uint32_t v) {
    uint8_t b[4];
    int n = 0;
    do {
        b[n++] = v & 0x7F;
        v >>= 7;
    } while (v);
    while (n--) o.push_back((uint8_t)(b[n] | (n ? 0x80 : 0)));
}

// A track chunk is its tag, a big-endian length and the events. The length does not include the
// eight bytes of tag and length.
std::vector<uint8_t> track(const std::vector<uint8_t> &events) {
    std::vector<uint8_t> t = {'M', 'T', 'r', 'k'};
    t.resize(8);
    gktest::put_be32(t, 4, (uint32_t)events.size());
    t.insert(t.end(), events.begin(), events.end());
    return t;
}

// The header chunk takes 14 bytes: tag, length 6, format 1, track count and division. The division
// is therefore at bytes 12 and 13 and the first track's tag starts at 14, which the damaged songs
// below rely on.
std::vector<uint8_t> smf(uint16_t division, const std::vector<std::vector<uint8_t>> &tracks) {
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    gktest::append_be16(f, (uint16_t)tracks.size());
    gktest::append_be16(f, division);
    for (const auto &t : tracks) {
        auto c = track(t);
        f.insert(f.end(), c.begin(), c.end());
    }
    return f;
}

// Division 480: a program change at 0, a note-on at tick 480 (500,000 us),
// its note-off at 1920 (2,000,000 us, the song's end), end of track.
std::vector<uint8_t> loop_song() {
    std::vector<uint8_t> e;
    vlq(e, 0); e.insert(e.end(), {0xC0, 5});
    vlq(e, 480); e.insert(e.end(), {0x90, 60, 100});
    // With no status byte of its own, the event reuses 0x90 from the one before. A note-on with
    // velocity 0 ends the note.
    vlq(e, 1440); e.insert(e.end(), {60, 0});  // running status
    vlq(e, 0); e.insert(e.end(), {0xFF, 0x2F, 0});
    return smf(480, {e});
}

// The version string picks the size of the header, 904 bytes for 013195 and 776 for anything else,
// and so the place of the first track. Six bytes are compared and copied, with no need for a
// terminator.
std::vector<uint8_t> hmp(const char version[6], std::vector<std::vector<uint8_t>> tracks) {
    const bool long_header = std::memcmp(version, "013195", 6) == 0;
    std::vector<uint8_t> f(long_header ? 904 : 776, 0);
    std::memcpy(f.data(), "HMIMIDIP", 8);
    std::memcpy(f.data() + 8, version, 6);
    gktest::put_le32(f, 48, (uint32_t)tracks.size());
    // The tempo in beats per minute, used in the duration that the tests expect.
    gktest::put_le32(f, 56, 120);
    for (auto &t : tracks) {
        std::vector<uint8_t> chunk(12, 0);
        // Unlike a standard MIDI chunk, this length counts the 12-byte chunk header as well.
        gktest::put_le32(chunk, 4, (uint32_t)(12 + t.size()));
        chunk.insert(chunk.end(), t.begin(), t.end());
        f.insert(f.end(), chunk.begin(), chunk.end());
    }
    return f;
}

// Songs reach the queue through a Macintosh resource fork with a "SONG"
// pointing at a "Midi" resource, the one queue that takes bytes directly.
int queue_bytes(const std::vector<uint8_t> &song, Tk2MusicQueueReceipt *r) {
    // The SONG resource is the big-endian number 0x01F4 = 500, the id of the Midi resource that
    // holds the song. Its string is given an explicit length of 2, as it is binary data.
    const std::string fork = gktest::mac_resource_fork(
        {{"SONG", 1000, std::string("\x01\xF4", 2)},
         {"Midi", 500, std::string(song.begin(), song.end())}});
    // A song whose output is live gives 1. A song that is queued but cannot be played, or that
    // finds no output, gives 0, so callers also look at the receipt.
    const int result = tk2_v1_sound_queue_mac_midi((const uint8_t *)fork.data(), fork.size(), 1000,
                                                   1, r);
    EXPECT_STREQ(r->source, "Tarkaneth II::SONG(1000)->Midi(500)");
    return result;
}

}  // namespace

TEST(Tk2Music, InspectsStandardMidiFiles) {
    Tk2MusicInspection in;
    ASSERT_EQ(tk2_v1_sound_inspect_music_data(loop_song().data(), loop_song().size(), &in), 0);
    EXPECT_EQ(in.kind, 1);
    EXPECT_EQ(in.events, 4);
    EXPECT_EQ(in.channel_events, 3);
    EXPECT_EQ(in.meta_events, 1);
    EXPECT_EQ(in.length, 1920u);
    // 1920 ticks at 480 to a quarter are four quarters, at the default 500,000 us each.
    EXPECT_EQ(in.duration_us, 2000000u);
    EXPECT_EQ(in.end_of_track[0], 1);
    EXPECT_EQ(in.schedulable, 1);
    int count = 0;
    const Tk2MusicEvent *ev = tk2_v1_sound_music_events(&count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(ev[2].tick, 1920u);
    // The event was stored with running status, and the parsed form has the status filled in.
    EXPECT_EQ(ev[2].status, 0x90);
    // A program change has one data byte; the status is not counted in the length.
    EXPECT_EQ(ev[0].length, 1);
    EXPECT_EQ(ev[3].status, 0xFF);

    // 70 note-ons in one track: 64 stored, all counted.
    std::vector<uint8_t> many;
    // The event list is capped while the counters are not, so the number of events is not a safe
    // bound for indexing the list.
    for (int i = 0; i < 70; i++) {
        vlq(many, 10);
        many.insert(many.end(), {0x90, (uint8_t)i, 1});
    }
    auto big = smf(96, {many});
    ASSERT_EQ(tk2_v1_sound_inspect_music_data(big.data(), big.size(), &in), 0);
    tk2_v1_sound_music_events(&count);
    EXPECT_EQ(count, 64);
    EXPECT_EQ(in.events, 70);
    EXPECT_EQ(in.channel_events, 70);

    // A file without tracks is well formed, so it is accepted with ok set, yet there is nothing to
    // schedule.
    auto empty = smf(96, {});
    ASSERT_EQ(tk2_v1_sound_inspect_music_data(empty.data(), empty.size(), &in), 0);
    EXPECT_EQ(in.ok, 1);
    EXPECT_EQ(in.schedulable, 0);

    // Faults: header, chunk layout, track data.
    struct Bad {
        const char *name;
        std::vector<uint8_t> bytes;
        int result;
    };
    auto zero_div = loop_song();
    zero_div[12] = zero_div[13] = 0;
    auto past_end = loop_song();
    // The track's length field now promises one byte more than the file has.
    past_end.resize(past_end.size() - 1);
    auto bad_tag = loop_song();
    bad_tag[14] = 'X';
    // The first byte is the delta, so 0x10 stands where a status belongs and there is no earlier
    // status to reuse.
    std::vector<uint8_t> data_first = {0x40, 0x10};
    // Four bytes with bit 7 set ask for a fifth, one more than a delta may have.
    std::vector<uint8_t> long_delta = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x90, 1, 1};
    std::vector<uint8_t> sys_f1 = {0, 0xF1, 0};
    std::vector<uint8_t> short_note = {0, 0x90, 60};
    // Faults in the header or the chunk layout give -2, and faults inside a track's events give
    // -1.
    const Bad bad[] = {{"no signature", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -2},
                       {"division 0", zero_div, -2},
                       {"chunk past the end", past_end, -2},
                       {"chunk tag", bad_tag, -2},
                       {"data byte before a status", smf(96, {data_first}), -1},
                       {"five-byte delta", smf(96, {long_delta}), -1},
                       {"0xF1 in a MIDI file", smf(96, {sys_f1}), -1},
                       {"message past the track", smf(96, {short_note}), -1}};
    for (const Bad &b : bad)
        EXPECT_EQ(tk2_v1_sound_inspect_music_data(b.bytes.data(), b.bytes.size(), &in), b.result)
            << b.name;
    EXPECT_EQ(tk2_v1_sound_inspect_music_data(nullptr, 0, &in), -2);
    EXPECT_EQ(tk2_v1_sound_inspect_music_data(big.data(), big.size(), nullptr), -2);
}

TEST(Tk2Music, InspectsHmpButNeverSchedulesIt) {
    // HMP delta: least significant group first, bit 7 on the last byte.
    const std::vector<uint8_t> t = {0x80, 0x90, 60, 100, 0x00, 0x83, 0x90, 61, 100, 0x80,
                                    0xF2, 1, 2, 0x80, 0xFF, 0x2F, 0};
    // The second delta is two bytes, 0x00 and 0x83: the low group is 0 and the high group 3, so 3
    // x 128 = 384 ticks. The other deltas are 0x80, which is 0. The 0xF2 message with its two data
    // bytes is accepted here and not counted as a channel event.
    Tk2MusicInspection in;
    struct Case {
        const char *version;
        int result;
    };
    const char zero[6] = {0, 0, 0, 0, 0, 0};
    // A version of six zero bytes is as good as 013195. A version that differs in its last digit
    // is refused.
    for (const Case c : {Case{"013195", 0}, Case{zero, 0}, Case{"013196", -2}}) {
        auto f = hmp(c.version, {t});
        ASSERT_EQ(tk2_v1_sound_inspect_music_data(f.data(), f.size(), &in), c.result)
            << c.version;
        if (c.result) continue;
        EXPECT_EQ(in.kind, 2);
        EXPECT_EQ(in.length, 384u);  // 0x00 + 0x83 << 7
        // 384 / 60 = 6.4 quarters of 500,000 us each.
        EXPECT_EQ(in.duration_us, 3200000u);  // 384 ticks at 120 per minute, 60 a quarter
        EXPECT_EQ(in.end_of_track[0], 1);
        EXPECT_EQ(in.channel_events, 2);
        EXPECT_EQ(in.schedulable, 0);
        // Starts at -1 so that the 0 must come from the call.
        int count = -1;
        tk2_v1_sound_music_events(&count);
        EXPECT_EQ(count, 0);
    }
    // The version decides where the first track starts.
    auto f = hmp("013195", {t});
    // Removes the 128 bytes by which the long header exceeds the short one. With the version
    // zeroed to match, the track is again found where the parser looks for it.
    f.erase(f.begin() + 776, f.begin() + 904);
    std::memset(f.data() + 8, 0, 6);
    EXPECT_EQ(tk2_v1_sound_inspect_music_data(f.data(), f.size(), &in), 0);
    EXPECT_EQ(in.length, 384u);

    // Either header form is found and measured, and never queued to play.
    Recording r;
    for (const char *version : {"013195", zero}) {
        Tk2MusicQueueReceipt q;
        auto h = hmp(version, {t});
        EXPECT_EQ(queue_bytes(h, &q), 0);
        // The song is accepted and stored, but being unschedulable it must not open an output, so
        // no volume messages appear.
        EXPECT_EQ(q.queued, 1u);
        EXPECT_EQ(q.schedulable, 0u);
        EXPECT_EQ(r.rec.sent.size(), 0u);  // no output opened for it
    }
}

TEST(Tk2Music, SchedulesAgainstThePlayhead) {
    Recording r;
    Tk2MusicQueueReceipt q;
    ASSERT_EQ(queue_bytes(loop_song(), &q), 1);
    EXPECT_EQ(q.output_live, 1u);
    EXPECT_EQ(q.duration_us, 2000000u);
    EXPECT_EQ(tk2_v1_midi_backend_route(), 2);
    // 16 channel volumes of 127 at volume 128.
    ASSERT_EQ(r.rec.sent.size(), 16u);
    EXPECT_EQ(r.rec.sent[15], (std::vector<uint8_t>{0xBF, 7, 127}));

    using Msgs = std::vector<std::vector<uint8_t>>;
    const std::vector<uint8_t> prog = {0xC0, 5}, on = {0x90, 60, 100}, off = {0x90, 60, 0};
    struct Step {
        uint32_t playhead;
        Msgs sent;
        uint16_t loop;
    };
    // The steps share one scheduler, which remembers the last playhead, so their order matters.
    // The song lasts 2,000,000 us: 2,100,000 is loop 1 at 100,000, where the program change at 0
    // is due again and the note at 500,000 is not yet.
    const Step steps[] = {
        {0, {prog}, 0},
        {499999, {}, 0},
        {500000, {on}, 0},      // tick 480 at division 480
        {500000, {}, 0},        // the same playhead twice
        {1900000, {}, 0},
        {2100000, {prog}, 1},   // wrap: up to 100,000 only, not 1,900,000-2,000,000
        {2500000, {on}, 1},     // loop 1 at 500,000: the note once more
        {4000000, {prog, on, off}, 2},  // exactly the end: loop 2 at 2,000,000, every event
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.playhead);
        // Messages pile up in one list, so the count before the call marks where this step's own
        // messages begin.
        const size_t before = r.notes().size();
        Tk2MusicScheduleReceipt sr;
        ASSERT_EQ(tk2_v1_sound_schedule_music(s.playhead, &sr), 1);
        const Msgs all = r.notes();
        const Msgs now(all.begin() + (long)before, all.end());
        EXPECT_EQ(now, s.sent);
        EXPECT_EQ(sr.loop_count, s.loop);
        EXPECT_EQ(sr.sent, (int16_t)s.sent.size());
        EXPECT_EQ(sr.output_live, 1u);
    }
    // Without a receipt to fill, the call does nothing and returns 0.
    EXPECT_EQ(tk2_v1_sound_schedule_music(0, nullptr), 0);

    // Exactly the song's length is loop 1 at 2,000,000: every event again.
    ASSERT_EQ(queue_bytes(loop_song(), &q), 1);
    Tk2MusicScheduleReceipt first;
    ASSERT_EQ(tk2_v1_sound_schedule_music(1900000, &first), 1);
    EXPECT_EQ(first.sent, 2);
    const size_t before = r.notes().size();
    ASSERT_EQ(tk2_v1_sound_schedule_music(2000000, &first), 1);
    EXPECT_EQ(first.loop_count, 1);
    EXPECT_EQ(r.notes().size() - before, 3u);

    // A failed send marks the output failed and stops the scan.
    r.rec.fail_at = (int)r.rec.sent.size();
    Tk2MusicScheduleReceipt sr;
    // Both the program change and the note-on are due, but the first fails, so nothing is counted
    // as sent. The call still returns 1, and the failure shows in the receipt.
    ASSERT_EQ(tk2_v1_sound_schedule_music(6500000, &sr), 1);  // loop 3 at 500,000
    EXPECT_EQ(sr.send_failed, 1u);
    EXPECT_EQ(sr.sent, 0);
    EXPECT_EQ(sr.output_live, 0u);
    EXPECT_EQ(tk2_v1_midi_backend_state(), 2);
    // Sends would work again from here, yet the output stays failed: events come due and none is
    // sent. Scheduling alone does not reopen it.
    r.rec.fail_at = -1;
    ASSERT_EQ(tk2_v1_sound_schedule_music(8000000, &sr), 1);
    EXPECT_EQ(sr.sent, 0);
    EXPECT_GT(sr.due, 0);
}

TEST(Tk2Music, VolumesAndTheNewSongsNoteOff) {
    Recording r;
    // The volume is set before queueing, because opening the output sends it to all 16 channels.
    tk2_v1_sound_set_music_volume(64);
    Tk2MusicQueueReceipt q;
    ASSERT_EQ(queue_bytes(loop_song(), &q), 1);
    // 127 x 64 / 128 is 63.5, and the result is 64, so the scaling does not simply cut off the
    // fraction.
    EXPECT_EQ(r.rec.sent[0], (std::vector<uint8_t>{0xB0, 7, 64}));  // 127 at 64
    // A channel volume from the song is scaled on its way out, so 100 at volume 64 is sent as 50,
    // and at 128 unchanged.
    const Tk2MusicEvent cc{0, 0xB3, 7, 100, 2};
    ASSERT_EQ(tk2_v1_midi_backend_send(&cc), 1);
    EXPECT_EQ(r.rec.sent.back(), (std::vector<uint8_t>{0xB3, 7, 50}));
    tk2_v1_sound_set_music_volume(128);
    ASSERT_EQ(tk2_v1_midi_backend_send(&cc), 1);
    EXPECT_EQ(r.rec.sent.back(), (std::vector<uint8_t>{0xB3, 7, 100}));
    EXPECT_EQ(tk2_v1_sound_scale_midi_channel_volume(100, 64), 50);
    // A meta event is not a message for the output, and a length of 3 data bytes is more than a
    // channel message has. Both are refused without marking the output failed: the next queueing
    // finds it still open.
    const Tk2MusicEvent meta{0, 0xFF, 0x2F, 0, 0}, three{0, 0x90, 1, 1, 3};
    EXPECT_EQ(tk2_v1_midi_backend_send(&meta), 0);
    EXPECT_EQ(tk2_v1_midi_backend_send(&three), 0);

    // Queueing a new song while the output is open silences the old one on
    // all 16 channels before anything else.
    r.rec.sent.clear();
    ASSERT_EQ(queue_bytes(loop_song(), &q), 1);
    ASSERT_GE(r.rec.sent.size(), 16u);
    for (int ch = 0; ch < 16; ch++)
        EXPECT_EQ(r.rec.sent[(size_t)ch], (std::vector<uint8_t>{(uint8_t)(0xB0 | ch), 123, 0}));
    EXPECT_EQ(r.rec.sent.size(), 16u);  // still open: no second volume pass

    // Stop closes with all-notes-off on every channel.
    r.rec.sent.clear();
    tk2_v1_sound_stop_music();
    EXPECT_EQ(r.rec.sent.size(), 16u);
    EXPECT_EQ(tk2_v1_midi_backend_state(), 0);
    Tk2MusicScheduleReceipt sr;
    // Stopping also drops the song, so there is nothing left to schedule.
    EXPECT_EQ(tk2_v1_sound_schedule_music(0, &sr), 0);
}

TEST(Tk2Music, RoutesInOrderAndNoDestination) {
    Recording r;
    r.rec.synth_ok = 0;
    r.rec.seq_ok = 1;
    // With the synthesiser refusing to open, the sequencer is tried and becomes route 1.
    EXPECT_EQ(tk2_v1_midi_backend_open(), 1);
    EXPECT_EQ(tk2_v1_midi_backend_route(), 1);
    // Closed so that the next open has to try the routes again.
    tk2_v1_midi_backend_close();
    r.rec.seq_ok = 0;
    EXPECT_EQ(tk2_v1_midi_backend_open(), 0);
    Tk2MusicQueueReceipt q;
    EXPECT_EQ(queue_bytes(loop_song(), &q), 0);
    EXPECT_EQ(q.output_live, 0u);
    // The opening volume message failing leaves state 2.
    r.rec.synth_ok = 1;
    // Three of the sixteen volume messages get through and the fourth fails.
    r.rec.fail_at = (int)r.rec.sent.size() + 3;
    EXPECT_EQ(tk2_v1_midi_backend_open(), 2);
}

TEST(Tk2Music, PlatformRoutes) {
    // Without the soundfont and without a sequencer: no destination.
    tk2_v1_midi_set_route_ops(nullptr);
    // A path that does not exist makes the synthesiser route fail on any machine, which leaves the
    // sequencer as the one route to try.
    tk2_v1_midi_set_soundfont_path("/nonexistent/none.sf2");
    const bool have_seq = FSP_FileExists("/dev/snd/seq") || access("/dev/snd/seq", F_OK) == 0;
    if (!have_seq) {
        // Quietly: no destination is an ordinary answer, not an error line.
        testing::internal::CaptureStderr();
        EXPECT_EQ(tk2_v1_midi_backend_open(), 0);
        Tk2MusicQueueReceipt q;
        EXPECT_EQ(queue_bytes(loop_song(), &q), 0);
        // Fetching the captured text also ends the capture, so it is done before the rest of the
        // test.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    tk2_v1_sound_stop_music();
    // A null path undoes the one set above. The rest needs a readable soundfont and is skipped
    // without one.
    tk2_v1_midi_set_soundfont_path(nullptr);
    const char *sf = "/usr/share/sounds/sf2/default-GM.sf2";
    if (access(sf, R_OK) != 0) GTEST_SKIP() << "no General MIDI soundfont installed";
    // The song's program change and, at 500,000 us, its note-on sound.
    Tk2MusicQueueReceipt q;
    ASSERT_EQ(queue_bytes(loop_song(), &q), 1);
    EXPECT_EQ(tk2_v1_midi_backend_route(), 2);
    Tk2MusicScheduleReceipt sr;
    ASSERT_EQ(tk2_v1_sound_schedule_music(0, &sr), 1);
    // Static so that the lambda passed to wait_until can read it without a capture.
    static uint64_t before;
    // Taken after the program change and before the note, so any increase comes once the note-on
    // has been scheduled.
    before = tk2_v1_midi_synth_non_silent_frames();
    ASSERT_EQ(tk2_v1_sound_schedule_music(500000, &sr), 1);
    EXPECT_EQ(sr.sent, 1);
    // Rendering does not happen within the scheduling call, so the test waits for the counter to
    // rise.
    EXPECT_TRUE(gktest::wait_until([] { return tk2_v1_midi_synth_non_silent_frames() > before; }));
    tk2_v1_sound_stop_music();
}

namespace {

// A sequencer client of the test's own with one General MIDI port, as a
// synthesiser would offer it; the library is opened by name as the program
// does, so the test needs no link to it.
struct SeqListener {
    void *lib = nullptr;
    snd_seq_t *seq = nullptr;
    int client = -1;
// One list used twice, so that the declarations and the lookups cannot drift apart: a function
// added here gets both a member and its dlsym call.
#define LISTENER_FUNCTIONS(X)                                                                      \
    X(snd_seq_open) X(snd_seq_close) X(snd_seq_set_client_name) X(snd_seq_client_id)               \
    X(snd_seq_create_simple_port) X(snd_seq_nonblock) X(snd_seq_event_input)                       \
    X(snd_seq_client_info_sizeof) X(snd_seq_port_info_sizeof) X(snd_seq_client_info_set_client)    \
    X(snd_seq_query_next_client) X(snd_seq_client_info_get_client) X(snd_seq_port_info_set_client) \
    X(snd_seq_port_info_set_port) X(snd_seq_query_next_port) X(snd_seq_port_info_get_capability)   \
    X(snd_seq_port_info_get_type)
// Each member has the name and the type of the library function it stands for. Inside the struct
// the member hides the global function, so an ordinary-looking call goes through the pointer.
#define LISTENER_MEMBER(name) decltype(&::name) name = nullptr;
    LISTENER_FUNCTIONS(LISTENER_MEMBER)
    std::string why_not;

    // Each way out before the end sets why_not and leaves client at -1, which is what the test
    // looks at to decide whether to skip.
    SeqListener() {
        lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            why_not = "the sequencer library is not installed";
            return;
        }
        bool found = true;
// Each lookup adds to the same flag, so one missing function is enough to give up before any of
// them is called.
#define LISTENER_FIND(name)                                                                        \
    name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));                                \
    found = found && name;
        LISTENER_FUNCTIONS(LISTENER_FIND)
        if (!found || snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
            seq = nullptr;
            why_not = "the sequencer does not open here";
            return;
        }
        // Must run before the listener makes its own port. The search covers all clients, this one
        // included, and would otherwise find that port.
        if (synthesiser_present()) {
            why_not = "another client offers a synthesiser port, which the route takes first";
            return;
        }
        snd_seq_set_client_name(seq, "Glimmerak test synthesiser");
        if (snd_seq_create_simple_port(seq, "General MIDI in",
                                       SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                       SND_SEQ_PORT_TYPE_MIDI_GM | SND_SEQ_PORT_TYPE_APPLICATION) <
            0) {
            why_not = "no port could be made";
            return;
        }
        // Without this, reading events would wait when the queue is empty, and the loop in drain
        // would not return.
        snd_seq_nonblock(seq, 1);
        client = snd_seq_client_id(seq);
    }
    // Runs after an early return from the constructor too, hence the two tests. The sequencer is
    // closed first because the close function lives in the library.
    ~SeqListener() {
        if (seq) snd_seq_close(seq);
        if (lib) dlclose(lib);
    }
    bool synthesiser_present() {
        // The header does not give the size of these two structures, so the library is asked for
        // it and the vectors supply zeroed storage.
        std::vector<char> ci_bytes(snd_seq_client_info_sizeof()), pi_bytes(snd_seq_port_info_sizeof());
        auto *ci = reinterpret_cast<snd_seq_client_info_t *>(ci_bytes.data());
        auto *pi = reinterpret_cast<snd_seq_port_info_t *>(pi_bytes.data());
        // A query moves on to the next number after the one set, so -1 starts at the first client,
        // and the same goes for the ports below. A negative result ends each list.
        snd_seq_client_info_set_client(ci, -1);
        while (snd_seq_query_next_client(seq, ci) >= 0) {
            snd_seq_port_info_set_client(pi, snd_seq_client_info_get_client(ci));
            snd_seq_port_info_set_port(pi, -1);
            while (snd_seq_query_next_port(seq, pi) >= 0) {
                const unsigned caps = snd_seq_port_info_get_capability(pi);
                // A port counts if it can be written to and is of one of the three synthesiser
                // types; an ordinary application port is passed over.
                if ((caps & SND_SEQ_PORT_CAP_WRITE) &&
                    (snd_seq_port_info_get_type(pi) &
                     (SND_SEQ_PORT_TYPE_SYNTHESIZER | SND_SEQ_PORT_TYPE_SAMPLE |
                      SND_SEQ_PORT_TYPE_MIDI_GM)))
                    return true;
            }
        }
        return false;
    }
    // The channel messages received so far, as bytes.
    void drain(std::vector<std::vector<uint8_t>> *out) {
        snd_seq_event_t *ev = nullptr;
        // Appends until the queue is empty, so repeated calls collect one running list in order of
        // arrival. Each event is turned back into the bytes of its MIDI message.
        while (snd_seq_event_input(seq, &ev) >= 0 && ev) {
            switch (ev->type) {
            case SND_SEQ_EVENT_CONTROLLER:
                out->push_back({(uint8_t)(0xB0 | ev->data.control.channel),
                                (uint8_t)ev->data.control.param, (uint8_t)ev->data.control.value});
                break;
            case SND_SEQ_EVENT_NOTEON:
                out->push_back({(uint8_t)(0x90 | ev->data.note.channel), ev->data.note.note,
                                ev->data.note.velocity});
                break;
            case SND_SEQ_EVENT_PGMCHANGE:
                out->push_back({(uint8_t)(0xC0 | ev->data.control.channel),
                                (uint8_t)ev->data.control.value});
                break;
            default: break;  // subscriptions and the like
            }
            ev = nullptr;
        }
    }
};

}  // namespace

TEST(Tk2Music, SequencerRouteDeliversInOrder) {
    if (access("/dev/snd/seq", F_OK) != 0)
        GTEST_SKIP() << "no sequencer device here: the sequencer route is not tried";
    // The listener's port has to exist before the output is opened, since it is the destination
    // the route is meant to find.
    SeqListener listener;
    if (listener.client < 0) GTEST_SKIP() << listener.why_not;
    // No soundfont: the synthesiser route fails and the sequencer is next.
    tk2_v1_midi_set_route_ops(nullptr);
    tk2_v1_midi_set_soundfont_path("/nonexistent/none.sf2");
    tk2_v1_sound_set_music_volume(64);
    ASSERT_EQ(tk2_v1_midi_backend_open(), 1);
    EXPECT_EQ(tk2_v1_midi_backend_route(), 1);
    const Tk2MusicEvent program{0, 0xC3, 5, 0, 1}, on{0, 0x93, 60, 110, 2};
    ASSERT_EQ(tk2_v1_midi_backend_send(&program), 1);
    ASSERT_EQ(tk2_v1_midi_backend_send(&on), 1);
    // Sends all-notes-off on every channel before closing; these are the last 16 messages
    // expected.
    tk2_v1_sound_stop_music();
    tk2_v1_midi_set_soundfont_path(nullptr);
    tk2_v1_sound_set_music_volume(128);

    // In order: 16 channel volumes from the open, the program change, the note-on and 16
    // all-notes-off, 34 messages in total.
    std::vector<std::vector<uint8_t>> want;
    for (int ch = 0; ch < 16; ch++) want.push_back({(uint8_t)(0xB0 | ch), 7, 64});  // 127 at 64
    want.push_back({0xC3, 5});
    want.push_back({0x93, 60, 110});
    for (int ch = 0; ch < 16; ch++) want.push_back({(uint8_t)(0xB0 | ch), 123, 0});
    std::vector<std::vector<uint8_t>> got;
    // Delivery is not immediate, so each poll adds what has arrived until enough is there. The
    // comparison afterwards also catches extra messages and a wrong order.
    EXPECT_TRUE(gktest::wait_until([&] {
        listener.drain(&got);
        return got.size() >= want.size();
    }));
    EXPECT_EQ(got, want);
}

TEST(Tk2Music, CdAudioAndTheFmTownsMap) {
    Tk2MusicQueueReceipt q;
    // One second of CD audio: 44,100 frames of two 16-bit samples are 176,400 bytes.
    const std::vector<uint8_t> six(6, 1), second(176400, 2);
    EXPECT_EQ(tk2_v1_sound_queue_cdda(six.data(), six.size(), 3, 1, 1, &q), -3);
    EXPECT_EQ(tk2_v1_sound_queue_cdda(second.data(), second.size(), 3, 1, 0, &q), -1);
    Tk2CddaRequest req;
    // Neither refused call above may have left a request behind.
    EXPECT_EQ(tk2_v1_sound_flush_cdda(&req), 0);
    ASSERT_EQ(tk2_v1_sound_queue_cdda(second.data(), second.size(), 3, 1, 1, &q), 1);
    EXPECT_EQ(q.duration_us, 1000000u);
    EXPECT_STREQ(q.source, "CDDA::track03 (FM Towns)");
    ASSERT_EQ(tk2_v1_sound_flush_cdda(&req), 1);
    EXPECT_EQ(req.size, 176400u);
    EXPECT_EQ(req.track, 3u);
    ASSERT_NE(req.pcm, nullptr);
    EXPECT_NE(req.pcm, second.data());  // a copy
    // The last byte, which shows that the copy is complete. It is read before the release below.
    EXPECT_EQ(req.pcm[176399], 2);
    EXPECT_EQ(tk2_v1_sound_flush_cdda(&req), 0);  // handed over once
    tk2_v1_sound_release_cdda();

    // The table is 29 bytes at offset 15,788, so 15,817 bytes are just enough to hold it.
    std::vector<uint8_t> program(15817, 0);
    for (int i = 0; i < 29; i++) program[15788 + (size_t)i] = (uint8_t)(i % 10);
    // An entry of 9 is accepted and 10 is not. This one bad entry fails the whole map, although
    // the entries are still filled in.
    program[15788 + 10] = 10;
    Tk2FmtownsCddaMap map;
    EXPECT_EQ(tk2_v1_fmtowns_cdda_music_parse(program.data(), program.size(), &map), 0);
    EXPECT_EQ(map.ok, 0u);
    EXPECT_EQ(map.entries[9], 9);
    EXPECT_EQ(map.entries[10], 10);
    EXPECT_EQ(map.entries[28], 8);
    // Covers every index and one beyond each end: a map that is not ok answers 0 throughout.
    for (int n = -1; n <= 29; n++) EXPECT_EQ(tk2_v1_fmtowns_hmp_to_cdda(&map, n), 0) << n;
    EXPECT_EQ(tk2_v1_fmtowns_cdda_map_table(&map), nullptr);
    program[15788 + 10] = 9;
    ASSERT_EQ(tk2_v1_fmtowns_cdda_music_parse(program.data(), program.size(), &map), 1);
    EXPECT_EQ(map.entry_count, 29u);
    EXPECT_EQ(tk2_v1_fmtowns_hmp_to_cdda(&map, 10), 9);
    EXPECT_EQ(tk2_v1_fmtowns_hmp_to_cdda(&map, 28), 8);
    // One byte short of the table's end. The map held good entries from the call before, so the
    // zero shows they were cleared.
    EXPECT_EQ(tk2_v1_fmtowns_cdda_music_parse(program.data(), 15816, &map), 0);
    EXPECT_EQ(map.entries[10], 0);  // too short: cleared
}

