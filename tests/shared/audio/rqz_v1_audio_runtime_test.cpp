/*
 * Tests the bookkeeping that decides which sound request is played, and the readers that turn the
 * sound data of several platforms into sample bytes. A request goes either to a single pending
 * place or to a table with one volume per sound; mode 0 plays at once, while modes 1 and 2 wait
 * for the flush that belongs to that path. Plays are numbered from 1 and kept in a ring, which the
 * tests query by number. The loading tests build whole graphics files in which item 671 holds
 * sound 0, and release each loaded payload with the free function of the same platform.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/audio_fixtures.h"
#include "shared/audio/rqz_v1_audio_runtime.h"
#include "support/test_support.h"

namespace {

// Takes plain integers and narrows them to the field types, so values must fit: a priority above
// 255 would wrap.
RqzV1SoundRequest req(int sound, int mode, int volume, int priority) {
    RqzV1SoundRequest r{};
    r.sound_index = (uint16_t)sound;
    r.mode = (uint16_t)mode;
    r.volume = (int16_t)volume;
    r.priority = (uint8_t)priority;
    return r;
}

// No initialiser is given here; starting values such as 0xFFFF for no pending sound are expected
// from the init call.
RqzV1AudioRuntime fresh() {
    RqzV1AudioRuntime s;
    rqz_v1_audio_runtime_init(&s);
    return s;
}

// Title B's FM Towns graphics file: 728 items, a 5,828-byte header and
// filler items that bring it into the expected size range.
std::string fmtowns_file(const std::string &item671) {
    const int n = 728;
    std::map<int, std::string> items;
    for (int i = 0; i < 7; ++i) items[i] = std::string(56000, 'f');
    items[671] = item671;
    // Two size tables of 728 two-byte entries follow the first four bytes: one at 4, the next at 4
    // + 1,456 = 1,460. They end at 2,916, and the remaining 2,912 bytes up to 5,828 stay zero.
    // Items without an entry keep size zero.
    std::string out(5828, '\0');
    gktest::put_le16(out, 0, 0x8001);
    gktest::put_le16(out, 2, (uint16_t)n);
    for (auto &[i, b] : items) {
        gktest::put_le16(out, 4 + 2 * (size_t)i, (uint16_t)b.size());
        gktest::put_le16(out, 1460 + 2 * (size_t)i, (uint16_t)b.size());
    }
    // The map iterates in index order, which the layout needs because the header stores sizes and
    // no offsets. Item 671 therefore starts right after the fillers, at 5,828 + 7 * 56,000 =
    // 397,828.
    for (auto &[i, b] : items) out += b;
    return out;
}

// Title B's Amiga graphics file: big-endian signed form with 720 items.
std::string amiga_file(const std::string &item671, bool compressed = false) {
    const int n = 720;
    std::map<int, std::string> items;
    for (int i = 0; i < 6; ++i) items[i] = std::string(60000, 'a');
    items[671] = item671;
    // The header takes 4 + 8 * 720 = 5,764 bytes. The second size table starts at 4 + 1,440 =
    // 1,444, and everything after it stays zero.
    std::string out((size_t)(4 + 8 * n), '\0');
    out[0] = (char)0x80;
    out[1] = 0x01;
    gktest::put_be16(out, 2, (uint16_t)n);
    for (auto &[i, b] : items) {
        gktest::put_be16(out, 4 + 2 * (size_t)i, (uint16_t)b.size());
        // Equal entries in both tables mean the item is stored uncompressed. For the compressed
        // case only this entry of item 671 grows by one; the item's bytes stay as they are.
        gktest::put_be16(out, 4 + 2 * (size_t)n + 2 * (size_t)i,
                         (uint16_t)(b.size() + (compressed && i == 671 ? 1 : 0)));
    }
    for (auto &[i, b] : items) out += b;
    return out;
}

}  // namespace

TEST(RqzAudioRuntime, OnePendingRequestWinsByVolumeThenPriority) {
    RqzV1AudioRuntime s = fresh();
    EXPECT_EQ(s.pending_sound, 0xFFFF);
    EXPECT_EQ(s.creature_attack_marker, -200);
    RqzV1SoundRequest a = req(4, 1, 2, 50), b = req(9, 1, 2, 50), c = req(11, 2, 3, 1);
    EXPECT_EQ(rqz_v1_audio_runtime_request(&s, &a), 1);
    // Equal volume and priority do not displace the waiting request, so sound 4 stays.
    EXPECT_EQ(rqz_v1_audio_runtime_request(&s, &b), 0);
    EXPECT_EQ(s.pending_sound, 4);
    // Volume is compared first: 3 beats 2 even though the priority is only 1 against 50.
    EXPECT_EQ(rqz_v1_audio_runtime_request(&s, &c), 1);
    EXPECT_EQ(s.pending_sound, 11);
    RqzV1SoundRequest now = req(7, 0, 1, 0);
    // An immediate request drops the pending one, although it is quieter than sound 11.
    EXPECT_EQ(rqz_v1_audio_runtime_request(&s, &now), 1);
    EXPECT_EQ(s.pending_sound, 0xFFFF);
    EXPECT_EQ(s.last_played, 7);
    EXPECT_EQ(s.immediate_plays, 1u);
    // The count includes the second request, which was valid but lost to the first.
    EXPECT_EQ(s.requests_taken, 4u);
    // In turn: a sound index past the last one, 34, a volume of zero, and an unknown mode.
    RqzV1SoundRequest bad[] = {req(35, 0, 1, 0), req(1, 0, 0, 0), req(1, 3, 1, 0)};
    for (const RqzV1SoundRequest &r : bad) EXPECT_EQ(rqz_v1_audio_runtime_request(&s, &r), 0);
    EXPECT_EQ(s.rejected_requests, 3u);
    EXPECT_EQ(rqz_v1_audio_runtime_flush_pending(&s), 0);
    EXPECT_EQ(rqz_v1_audio_runtime_request(&s, &a), 1);
    EXPECT_EQ(rqz_v1_audio_runtime_flush_pending(&s), 1);
    // The earlier flush found nothing pending and was not counted.
    EXPECT_EQ(s.flushes, 1u);
    uint16_t sound = 0;
    int16_t volume = 0;
    // Play 1 was the immediate sound 7, so the flushed sound 4 is play 2.
    ASSERT_EQ(rqz_v1_audio_runtime_completed_play_details_at(&s, 2, &sound, &volume), 1);
    EXPECT_EQ(sound, 4);
    EXPECT_EQ(volume, 2);
}

TEST(RqzAudioRuntime, TheRingHoldsTheLastSixtyFourPlays) {
    RqzV1AudioRuntime s = fresh();
    for (int i = 0; i < 65; ++i) {
        // The volume cycles through 1, 2 and 3, because a volume of zero would be rejected.
        RqzV1SoundRequest r = req(i % 35, 0, 1 + i % 3, 0);
        ASSERT_EQ(rqz_v1_audio_runtime_request(&s, &r), 1);
    }
    uint16_t sound = 99;
    // Play n is stored at (n - 1) % 64, so play 65 lands in entry 0 and overwrites play 1. Play 2
    // is then the oldest one left, and 0 and 66 were never played.
    EXPECT_EQ(rqz_v1_audio_runtime_completed_play_at(&s, 1, &sound), 0);
    ASSERT_EQ(rqz_v1_audio_runtime_completed_play_at(&s, 2, &sound), 1);
    EXPECT_EQ(sound, 1);
    ASSERT_EQ(rqz_v1_audio_runtime_completed_play_at(&s, 65, &sound), 1);
    EXPECT_EQ(sound, 64 % 35);
    EXPECT_EQ(rqz_v1_audio_runtime_completed_play_at(&s, 66, &sound), 0);
    EXPECT_EQ(rqz_v1_audio_runtime_completed_play_at(&s, 0, &sound), 0);
    EXPECT_EQ(s.ring[0].play_number, 65);
}

TEST(RqzAudioRuntime, FmtownsKeepsTheLoudestRequestPerSound) {
    RqzV1AudioRuntime s = fresh();
    RqzV1SoundRequest loud = req(12, 1, 128, 0), a = req(12, 1, 40, 0), b = req(12, 2, 30, 0),
                      other = req(3, 1, 5, 0), now = req(20, 0, 9, 0);
    // A volume of 128 is refused on this path and counted as rejected.
    EXPECT_EQ(rqz_v1_audio_runtime_request_fmtowns(&s, &loud), 0);
    EXPECT_EQ(s.rejected_requests, 1u);
    EXPECT_EQ(rqz_v1_audio_runtime_request_fmtowns(&s, &a), 1);
    // Only a louder request replaces the waiting one for the same sound; 30 does not beat 40.
    EXPECT_EQ(rqz_v1_audio_runtime_request_fmtowns(&s, &b), 0);
    EXPECT_EQ(s.fmtowns_pending_volume[12], 40);
    EXPECT_EQ(rqz_v1_audio_runtime_request_fmtowns(&s, &other), 1);
    EXPECT_EQ(rqz_v1_audio_runtime_request_fmtowns(&s, &now), 1);
    // An immediate play leaves no volume behind, so the flush will not play sound 20 again.
    EXPECT_EQ(s.fmtowns_pending_volume[20], 0);
    EXPECT_EQ(rqz_v1_audio_runtime_flush_pending_fmtowns(&s), 2);
    EXPECT_EQ(s.flushes, 1u);
    // The first flush emptied the table, and a flush with nothing to play leaves the counter
    // alone.
    EXPECT_EQ(rqz_v1_audio_runtime_flush_pending_fmtowns(&s), 0);
    EXPECT_EQ(s.flushes, 1u);
    uint16_t sound = 0;
    int16_t volume = 0;
    // The immediate play came first, then the flush in sound order.
    ASSERT_EQ(rqz_v1_audio_runtime_completed_play_details_at(&s, 2, &sound, &volume), 1);
    EXPECT_EQ(sound, 3);
    ASSERT_EQ(rqz_v1_audio_runtime_completed_play_details_at(&s, 3, &sound, &volume), 1);
    EXPECT_EQ(sound, 12);
    EXPECT_EQ(volume, 40);
    EXPECT_EQ(s.last_played, 12);
}

TEST(RqzAudioRuntime, SnapshotsCarryTheMarkerAndDropThePendingRequest) {
    RqzV1AudioRuntime s = fresh();
    RqzV1SoundRequest r = req(5, 1, 2, 9), now = req(6, 0, 2, 0);
    // The immediate request has to come first: made second, it would clear the pending sound 5 and
    // the test could no longer show that loading does so.
    rqz_v1_audio_runtime_request(&s, &now);
    rqz_v1_audio_runtime_request(&s, &r);
    rqz_v1_audio_runtime_record_creature_attack(&s, 42);
    int32_t v = 0;
    ASSERT_EQ(rqz_v1_audio_runtime_save_snapshot(&s, &v), 1);
    EXPECT_EQ(v, 42);
    // A value other than the 42 already recorded, so the check shows that loading really sets the
    // marker.
    v = 17;
    ASSERT_EQ(rqz_v1_audio_runtime_load_snapshot(&s, &v), 1);
    EXPECT_EQ(s.creature_attack_marker, 17);
    EXPECT_EQ(s.pending_sound, 0xFFFF);
    uint16_t sound = 0;
    // Play history is untouched by the load; only the pending request goes.
    EXPECT_EQ(rqz_v1_audio_runtime_completed_play_at(&s, 1, &sound), 1);
    EXPECT_NE(std::string(rqz_v1_audio_runtime_source_evidence()), "");
}

TEST(RqzAudioRuntime, AtariStSoundsDecodeRunsOfFourBitValues) {
    struct Case {
        const char *what;
        // A non-zero code writes its value once, and a 0 starts a run. Each run code adds three
        // bits, a code of 8 or more means another follows, and three is added to the total. So 3,
        // 0, 9, 0 writes one 3 and then 1 * 8 + 0 + 3 = 11 more, twelve in all.
        std::vector<int> codes;
        uint16_t n;
        int result;
        std::vector<int> values;
        // Bytes read, counting the two-byte length and rounding the codes up to whole bytes. In
        // the third case the last 0 is not needed, so four codes take 2 bytes and the total is 4.
        uint32_t used;
    } cases[] = {
        {"code 0 with a one-code run", {5, 0, 2, 0}, 6, 0, {5, 5, 5, 5, 5, 5}, 4},
        {"runs of several codes", {3, 0, 9, 0}, 12, 0, std::vector<int>(12, 3), 4},
        {"a new value ends the run", {4, 0, 0, 7, 0}, 5, 0, {4, 4, 4, 4, 7}, 4},
        {"the item ends early", {5}, 3, -2, {}, 0},
        {"empty", {}, 0, 0, {}, 2},
    };
    for (const Case &c : cases) {
        const std::string item = gktest::snd8_item(c.n, c.codes);
        // Four-bit values cannot produce 0xEE, so an unwritten byte shows up in the comparison.
        std::vector<uint8_t> out(64, 0xEE);
        uint32_t results[2] = {0, 0};
        const int rc = rqz_v1_audio_runtime_decode_st_sound(
            reinterpret_cast<const uint8_t *>(item.data()), item.size(), 0, out.data(), out.size(),
            results);
        EXPECT_EQ(rc, c.result) << c.what;
        if (rc != 0) continue;
        EXPECT_EQ(results[0], c.n) << c.what;
        EXPECT_EQ(results[1], c.used) << c.what;
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(out[i], c.values[i]) << c.what << i;
    }
    // A run longer than 61 bits, a small output and bad arguments.
    std::vector<int> long_run = {0};
    for (int i = 0; i < 22; ++i) long_run.push_back(15);
    long_run.push_back(1);
    const std::string item = gktest::snd8_item(4, long_run);
    std::vector<uint8_t> out(8);
    uint32_t results[2];
    const uint8_t *b = reinterpret_cast<const uint8_t *>(item.data());
    // The results tell the causes apart: -2 for a code stream that cannot be decoded, -3 for an
    // output smaller than the item's four samples, and -1 for unusable arguments, such as one byte
    // of input where the length alone takes two.
    EXPECT_EQ(rqz_v1_audio_runtime_decode_st_sound(b, item.size(), 0, out.data(), 8, results), -2);
    EXPECT_EQ(rqz_v1_audio_runtime_decode_st_sound(b, item.size(), 0, out.data(), 3, results), -3);
    EXPECT_EQ(rqz_v1_audio_runtime_decode_st_sound(b, item.size(), 16, out.data(), 8, results), -1);
    EXPECT_EQ(rqz_v1_audio_runtime_decode_st_sound(b, 1, 0, out.data(), 8, results), -1);
    EXPECT_EQ(rqz_v1_audio_runtime_decode_st_sound(nullptr, 4, 0, out.data(), 8, results), -1);
}

TEST(RqzAudioRuntime, ChannelTablesAndSoundTables) {
    // Three amplitudes are packed one per byte, lowest byte first. Only the low four bits of the
    // argument count, so 0x1F gives the same result as 15.
    EXPECT_EQ(rqz_v1_audio_runtime_channel_amplitudes(15), 14u | (14u << 8) | (14u << 16));
    EXPECT_EQ(rqz_v1_audio_runtime_channel_amplitudes(0x1F), 14u | (14u << 8) | (14u << 16));
    EXPECT_EQ(rqz_v1_audio_runtime_channel_amplitudes_soft(6), 10u | (2u << 8) | (2u << 16));
    EXPECT_EQ(rqz_v1_audio_runtime_pc34_sound_spec(3)->frequency, 145);
    EXPECT_EQ(rqz_v1_audio_runtime_amiga_sound_spec(3)->frequency, 79);
    EXPECT_EQ(rqz_v1_audio_runtime_amiga_sound_spec(3)->priority, 0);
    EXPECT_EQ(rqz_v1_audio_runtime_pc34_sound_spec(26)->frequency, 112);
    EXPECT_EQ(rqz_v1_audio_runtime_atari_st_sound_spec(20)->graphics_item, 537);
    // An index without an entry gives a null pointer, so callers must check before reading a
    // field. The tables differ in which indices they cover.
    EXPECT_EQ(rqz_v1_audio_runtime_atari_st_sound_spec(22), nullptr);
    EXPECT_EQ(rqz_v1_audio_runtime_pc34_sound_spec(35), nullptr);
}

TEST(RqzAudioRuntime, FmtownsPayloadsBecomeSignedSamples) {
    std::string item(2, '\0');
    // The sample count is big-endian, although the file around it is little-endian.
    gktest::put_be16(item, 0, 3);
    item += std::string("\x85\x05\x80", 3);
    const std::string file = fmtowns_file(item);
    RqzV1SoundPayload p;
    ASSERT_EQ(rqz_v1_audio_runtime_load_fmtowns_sound_payload_bytes(
                  reinterpret_cast<const uint8_t *>(file.data()), file.size(), 0, &p),
              1);
    ASSERT_EQ(p.length, 3);
    // With the top bit set, the low seven bits are the positive value, so 0x85 is 5 and 0x80 is 0.
    // With it clear the bits are inverted: 0x05 becomes 0xFA, which is -6.
    EXPECT_EQ((int8_t)p.bytes[0], 5);
    EXPECT_EQ((int8_t)p.bytes[1], -6);
    EXPECT_EQ((int8_t)p.bytes[2], 0);
    EXPECT_EQ(p.row.graphics_item, 671);
    rqz_v1_audio_runtime_fmtowns_sound_payload_free(&p);
    EXPECT_EQ(p.bytes, nullptr);

    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), file));
    ASSERT_EQ(rqz_v1_audio_runtime_load_fmtowns_sound_payload(dir.file("GRAPHICS.DAT").c_str(), 0, &p), 1);
    rqz_v1_audio_runtime_fmtowns_sound_payload_free(&p);

    std::string too_many(2, '\0');
    // This item is complete but has too many samples. The next one claims 10 samples and holds 3,
    // and the last input is long enough but has no valid header.
    gktest::put_be16(too_many, 0, 31937);
    too_many += std::string(31937, '\x81');
    std::string short_item(2, '\0');
    gktest::put_be16(short_item, 0, 10);
    short_item += "abc";
    for (const std::string &bad : {fmtowns_file(too_many), fmtowns_file(short_item),
                                   std::string(400000, '\0')}) {
        EXPECT_EQ(rqz_v1_audio_runtime_load_fmtowns_sound_payload_bytes(
                      reinterpret_cast<const uint8_t *>(bad.data()), bad.size(), 0, &p),
                  0);
        EXPECT_EQ(p.bytes, nullptr);
    }
    EXPECT_EQ(rqz_v1_audio_runtime_load_fmtowns_sound_payload_bytes(
                  reinterpret_cast<const uint8_t *>(file.data()), file.size(), 35, &p),
              0);
}

TEST(RqzAudioRuntime, AmigaPayloadsAreTheStoredSamplesAfterTheHeader) {
    gktest::TempDir dir;
    const std::string path = dir.file("graphics.dat");
    // The explicit length keeps the leading zero byte. The first two bytes are the big-endian
    // count 4, and the four samples after it come back unchanged.
    ASSERT_TRUE(gktest::write_file(path, amiga_file(std::string("\x00\x04\x01\x02\x03\x04", 6))));
    RqzV1SoundPayload p;
    ASSERT_EQ(rqz_v1_audio_runtime_load_amiga_sound_payload(path.c_str(), 0, &p), 1);
    ASSERT_EQ(p.length, 4);
    EXPECT_EQ(p.bytes[0], 1);
    EXPECT_EQ(p.bytes[3], 4);
    EXPECT_EQ(p.row.frequency, 112);
    rqz_v1_audio_runtime_amiga_sound_payload_free(&p);
    // A compressed item is not a sound.
    ASSERT_TRUE(gktest::write_file(path, amiga_file(std::string(6, '\x01'), true)));
    EXPECT_EQ(rqz_v1_audio_runtime_load_amiga_sound_payload(path.c_str(), 0, &p), 0);
    EXPECT_EQ(rqz_v1_audio_runtime_load_amiga_sound_payload("/no/file", 0, &p), 0);
    RqzV1SoundView view;
    const uint8_t raw[3] = {0, 1, 9};
    // The count 0x0001 leaves 9 as the single sample, and an input of one byte is too short to
    // hold the count.
    ASSERT_EQ(rqz_v1_audio_runtime_amiga_sound_payload_view(raw, 3, &view), 1);
    EXPECT_EQ(view.length, 1);
    EXPECT_EQ(view.bytes[0], 9);
    EXPECT_EQ(rqz_v1_audio_runtime_amiga_sound_payload_view(raw, 1, &view), 0);
}

TEST(RqzAudioRuntime, PcPayloadsNeedTheirExactItemSize) {
    gktest::TempDir dir;
    const std::string path = dir.file("GRAPHICS.DAT");
    // Two bytes follow the samples, so an item must be exactly its count plus 4 bytes long: 5
    // samples take 9.
    auto item = [](uint16_t n, size_t samples) {
        std::string s(2, '\0');
        gktest::put_be16(s, 0, n);
        return s + std::string(samples, '\x40') + std::string(2, '\0');
    };
    ASSERT_TRUE(gktest::write_file(path, gktest::graphics_dat_file({{671, item(5, 5)}})));
    RqzV1SoundPayload p;
    ASSERT_EQ(rqz_v1_audio_runtime_load_pc34_sound_payload(path.c_str(), 0, &p), 1);
    EXPECT_EQ(p.length, 5);
    EXPECT_EQ(p.bytes[4], 0x40);
    rqz_v1_audio_runtime_pc34_sound_payload_free(&p);
    // The count says 6, which needs 10 bytes, but the item still has 9 and is refused.
    ASSERT_TRUE(gktest::write_file(path, gktest::graphics_dat_file({{671, item(6, 5)}})));
    EXPECT_EQ(rqz_v1_audio_runtime_load_pc34_sound_payload(path.c_str(), 0, &p), 0);
    EXPECT_EQ(p.bytes, nullptr);
}
