// Title E's sound: the level load over the synthetic SNDLEV01 files (index,
// bank statistics, PCM records, decoded samples, level receipt), the index
// forms and PCM bank bounds as tables of small files, event dispatch, the
// CD track selection through the synthetic sheet, and the mixer.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_edition.h"
#include "zorva/formats/zorva_sound.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Turns the builder's string into unsigned bytes, the form that Sound::load and the index helpers
// work with.
Bytes bytes_of(const std::string &s) { return Bytes(s.begin(), s.end()); }

// Pairs init with shutdown for one test. The destructor body runs before the unique_ptr member is
// destroyed, so shutdown still sees a live object. The unique_ptr also makes the struct impossible
// to copy, so one state can't be shut down twice.
struct Sound {
    std::unique_ptr<ZorvaSound> s = std::make_unique<ZorvaSound>();
    Sound() { zorva_sound_init(s.get()); }
    ~Sound() { zorva_sound_shutdown(s.get()); }
    ZorvaSound *get() { return s.get(); }
    ZorvaSound *operator->() { return s.get(); }
    // A failed ASSERT returns from this helper, not from the test that called it, so the test goes
    // on and its own checks fail too. An empty map is passed on with size 0, which the load
    // accepts.
    void load(const Bytes &sal, const Bytes &map, int level = 1) {
        ASSERT_EQ(zorva_sound_load_canonical_level(s.get(), level, sal.data(), (int32_t)sal.size(), map.data(),
                                                   (int32_t)map.size(), 1, 1),
                  0);
    }
};

// Overwrites two bytes in place, high byte first, and drops everything above bit 15. The vector
// must already reach at + 1, since nothing grows here.
void be16(Bytes &b, size_t at, uint32_t v) {
    b[at] = (uint8_t)(v >> 8);
    b[at + 1] = (uint8_t)v;
}
// The high half goes first, so the four bytes are big-endian: 2,768 is stored as 00 00 0A D0.
void be32(Bytes &b, size_t at, uint32_t v) {
    be16(b, at, v >> 16);
    be16(b, at + 2, v & 0xFFFF);
}

// A form B index: 24 header bytes, the entries (selector, size, offset)
// and, when asked, the FF FF end.
Bytes form_b(const std::vector<std::array<uint32_t, 3>> &entries, bool end = true) {
    // The header's content is filler. With five entries the file is 24 + 5 * 8 + 2 = 66 bytes and
    // the end mark sits at 64.
    Bytes b(24, 0x01);
    for (const auto &e : entries) {
        // An entry is the selector in byte 0, a zero byte, the size in bytes 2 and 3 and the
        // offset in bytes 4 to 7. {6, 8, 24} becomes 06 00 00 08 00 00 00 18.
        Bytes r(8, 0);
        r[0] = (uint8_t)e[0];
        be16(r, 2, e[1]);
        be32(r, 4, e[2]);
        b.insert(b.end(), r.begin(), r.end());
    }
    // Without the mark a caller can append other bytes and test how a list with no end is read.
    if (end) {
        b.push_back(0xFF);
        b.push_back(0xFF);
    }
    return b;
}

// A SAL whose PCM bank (after blocks of 16 and 16 bytes and the 2,752-byte
// gap) is `bank`, with the index that points at the two blocks.
struct BankFile {
    Bytes sal, map;
};
BankFile bank_file(const Bytes &bank) {
    BankFile f;
    // The two blocks and the gap share one fill value, so the bank's place has to come from the
    // index and not from the content.
    f.sal.assign(16 + 2752 + 16, 0x11);
    f.sal.insert(f.sal.end(), bank.begin(), bank.end());
    // The second entry ends at 16 + 2,752 + 16 = 2,784, which is the byte where the bank was
    // appended. Changing a block's size here means changing the fill above as well.
    f.map = form_b({{{0, 16, 0}}, {{1, 16, 16 + 2752}}});
    return f;
}

// A bank of five records: four walked blocks and one 8-bit sample record
// holding the given sample bytes.
Bytes small_bank(const Bytes &samples) {
    // The bank is a table of five two-byte offsets (10 bytes), four blocks of 4 bytes and one
    // 36-byte record at 26. That adds up to 62 bytes before the samples.
    Bytes b(26 + 36, 0);
    // The first offset doubles as the table's length: 10 bytes mean five records.
    be16(b, 0, 10);
    // Offsets 14, 18, 22 and 26; the last one is the sample record.
    for (int j = 1; j < 5; ++j) be16(b, 2 * j, 10 + 4 * j);
    b[26 + 7] = 0x10;
    // Where the samples begin, counted from the bank's start: 26 + 36 = 62.
    be16(b, 26 + 8, 62);
    // The record stores the sample count less one, so four samples are written as 3. The list must
    // not be empty, or the stored word would become 0xFFFF.
    be16(b, 26 + 12, (uint32_t)samples.size() - 1);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

TEST(ZorvaSound, SyntheticLevelLoadsIndexBankAndSamples) {
    Sound z;
    const Bytes sal = bytes_of(gktest::zorva_sndlev_sal()), map = bytes_of(gktest::zorva_sndlev_map());
    // The expected numbers below hold for exactly these sizes, so a changed builder stops the test
    // here instead of failing in many places.
    ASSERT_EQ(sal.size(), 297082u);
    ASSERT_EQ(map.size(), 66u);
    z.load(sal, map);
    zorva_sound_set_driver_canonical_source_verified(z.get(), 1);
    EXPECT_EQ(z->index_valid, 1);
    EXPECT_EQ(z->entry_count, 5);
    // 24 header bytes and five entries of 8 put the FF FF at 64.
    EXPECT_EQ(z->analysis.terminator_offset, 64);
    EXPECT_EQ(z->analysis.min_selector, 0);
    EXPECT_EQ(z->analysis.max_selector, 18);
    // The span counts both ends, 18 - 0 + 1 = 19, though just five selectors in it are used.
    EXPECT_EQ(z->analysis.selector_span, 19);
    EXPECT_EQ(z->analysis.distinct_selectors, 5);
    EXPECT_EQ(z->analysis.invalid_entries, 0);
    EXPECT_EQ(z->analysis.first_offset, 0);
    EXPECT_EQ(z->analysis.first_size, 64);
    EXPECT_EQ(z->bank_stats.opaque_prefix_found, 1);
    EXPECT_EQ(z->bank_stats.payload_length, 297082 - 8);
    EXPECT_EQ(z->bank_stats.first_nonzero, 0);
    EXPECT_EQ(z->bank_stats.word_count, 297082 / 2);

    EXPECT_EQ(z->pcm.found, 1);
    // The first block's 64 bytes, the 2,752-byte gap and the second block's 1,024 bytes: the bank
    // begins at 3,840.
    EXPECT_EQ(z->pcm.offset, 64 + 2752 + 1024);
    EXPECT_EQ(z->pcm.record_count, 8);
    EXPECT_EQ(z->pcm.records_scanned, 8);
    EXPECT_EQ(z->pcm.records_8bit, 2);
    EXPECT_EQ(z->pcm.records_16bit, 2);
    // Usable and skipped together make up the four sample records, two of 8 bits and two of 16;
    // the other four records are not samples.
    EXPECT_EQ(z->pcm.usable, 3);
    EXPECT_EQ(z->pcm.skipped, 1);
    // The end here is that of the records, not of the sample data: a 16-byte table for eight
    // records, 64 bytes of blocks and four 36-byte records, so 4,064.
    EXPECT_EQ(z->pcm.end_offset, z->pcm.offset + 16 + 64 + 4 * 36);

    EXPECT_EQ(z->decoded, 1);
    EXPECT_EQ(z->decoded_record_count, 8);
    const int lengths[8] = {0, 0, 0, 0, 1000, 1500, 2000, 0};
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(z->sample_lengths[j], lengths[j]) << j;
        // Slots follow record numbers, so records without samples leave null pointers in between,
        // and a reader has to check the pointer or the length.
        EXPECT_EQ(z->samples[j] != nullptr, lengths[j] > 0) << j;
    }
    // The synthetic samples are ramps of (i * 3) & 0x3F bytes.
    EXPECT_EQ(z->samples[4][5], (int16_t)(15 << 8));
    // A 16-bit sample joins two bytes, high byte first. Sample 5 uses bytes 10 and 11, which are
    // 30 and 33, giving 30 * 256 + 33 = 7,713.
    EXPECT_EQ(z->samples[5][5], (int16_t)((((10 * 3) & 0x3F) << 8) | ((11 * 3) & 0x3F)));

    ZorvaSoundLevelReceipt r;
    // Decoded samples are not enough for playback: decoded is 1 above, yet the receipt stays
    // blocked with effects disabled.
    ASSERT_EQ(zorva_sound_level_runtime_receipt(z.get(), &r), 0);
    EXPECT_EQ(r.status, 3);
    EXPECT_STREQ(zorva_sound_sfx_runtime_status_name(r.status), "blocked-unsupported-decode");
    EXPECT_EQ(r.blocked, 1);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.cd_track, -1);
    EXPECT_EQ(r.sal_asset.klass, 2);
    EXPECT_EQ(r.map_asset.klass, 2);
    EXPECT_EQ(r.map_decode_supported, 1);
    EXPECT_EQ(r.pcm_decode_complete, 0);
    EXPECT_EQ(r.effects_enabled, 0);
    EXPECT_STREQ(r.driver_asset.name, "SDDRVS.TSK");

    // Without the index the receipt names the missing file.
    Sound bare;
    // The load itself still answers 0 with an empty index; the lack shows in the receipt's status
    // and in decoded.
    bare.load(sal, Bytes{});
    ASSERT_EQ(zorva_sound_level_runtime_receipt(bare.get(), &r), 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(bare->decoded, 0);
}

TEST(ZorvaSound, PlayRecordsItsWindowAndStartsNoVoice) {
    Sound z;
    z.load(bytes_of(gktest::zorva_sndlev_sal()), bytes_of(gktest::zorva_sndlev_map()));
    // Ties host event 5 to selector 17, whose window the play call then looks up.
    zorva_sound_set_event_selector(z.get(), 5, 17);
    z->playback_admitted = 1;  // still blocked: the bank's decode is not a supported one
    zorva_sound_play(z.get(), 5);
    EXPECT_EQ(z->dispatch.last_host_event, 5);
    // Playing by host event leaves the raw selector at -1, even though the event is tied to 17;
    // zorva_sound_play_idx below does store it.
    EXPECT_EQ(z->dispatch.last_selector, -1);
    EXPECT_EQ(z->dispatch.window_recorded, 1);
    // 1,500 samples of two bytes, the record decoded into slot 5.
    EXPECT_EQ(z->dispatch.window_size, 3000);
    // The sample data starts where the records end, at 4,064, and the first sample's 1,000 bytes
    // come before this one: 5,064.
    EXPECT_EQ(z->dispatch.window_offset, 64 + 2752 + 1024 + 16 + 64 + 144 + 1000);
    EXPECT_GT(z->dispatch.window.nonzero, 0);
    EXPECT_EQ(z->active_voice_count, 0);
    for (const ZorvaSoundVoice &v : z->voices) EXPECT_EQ(v.active, 0);

    // With all eight voices busy a ninth event starts nothing either.
    for (ZorvaSoundVoice &v : z->voices) v = ZorvaSoundVoice{1, 4, 0};
    // The count is kept apart from the voices' own active flags, so a test that fills the voices
    // by hand has to set both.
    z->active_voice_count = 8;
    zorva_sound_play(z.get(), 5);
    EXPECT_EQ(z->active_voice_count, 8);

    // Events out of range, or with effects off, touch nothing.
    zorva_sound_play(z.get(), 32);
    // Events run from 0 to 31, so 32 is refused before anything is recorded.
    EXPECT_EQ(z->dispatch.last_host_event, 5);
    zorva_sound_set_sfx(z.get(), 0);
    zorva_sound_play(z.get(), 6);
    EXPECT_EQ(z->dispatch.last_host_event, 5);
    zorva_sound_set_sfx(z.get(), 1);

    // A raw selector has no host event behind it, so the last event is put back to 0 while the
    // selector is kept.
    zorva_sound_play_idx(z.get(), 16);
    EXPECT_EQ(z->dispatch.last_host_event, 0);
    EXPECT_EQ(z->dispatch.last_selector, 16);
    EXPECT_EQ(z->dispatch.window_size, 1000);
    zorva_sound_play_idx(z.get(), 300);
    // A selector that can't be found clears the recorded flag, so the window of the previous call
    // isn't taken for this one's.
    EXPECT_EQ(z->dispatch.window_recorded, 0);
    EXPECT_STREQ(zorva_sound_event_name(31), "HOST_EVENT");
    EXPECT_STREQ(zorva_sound_event_name(0), "UNKNOWN");
}

TEST(ZorvaSound, IndexFormsAndLookups) {
    const Bytes sal(4096, 0x5A);
    // Form A has no header: the first 8-byte entry starts at byte 0, and the end mark follows at
    // 8.
    Bytes form_a10 = {0x20, 0, 0, 0x10, 0, 0, 0, 0x20, 0xFF, 0xFF};
    Bytes five = form_b({{{3, 8, 0}}, {{4, 8, 8}}, {{5, 8, 16}}, {{6, 8, 24}}, {{7, 8, 32}}});
    std::vector<std::array<uint32_t, 3>> sixteen;
    for (uint32_t k = 0; k < 16; ++k) sixteen.push_back({{k, 4, 4 * k}});
    // 24 + 16 * 8 = 152 bytes of header and entries, then two bytes that are not FF FF. The
    // sixteen entries are still counted, but the index is not valid and a lookup answers -1.
    Bytes no_end = form_b(sixteen, false);
    no_end.push_back(0x12);
    no_end.push_back(0x34);
    // Two windows for one selector keep the index valid, but the lookup refuses to choose between
    // them.
    const Bytes dup = form_b({{{3, 8, 0}}, {{3, 8, 8}}});
    Bytes bank1 = {0x20, 0, 0, 0, 0, 0, 0, 8, 0x13, 0, 0, 8, 0, 0, 0, 8, 0xFF, 0xFF};
    const struct {
        const char *what;
        Bytes map;
        int valid, count, terminator;
        int selector, lookup;  // a lookup and its answer
    } cases[] = {
        {"FF FF alone", {0xFF, 0xFF}, 0, 0, -1, 0xFF, -1},
        {"form A of ten bytes", form_a10, 1, 1, 8, 0x20, -1},  // bank 2
        {"form B of 66 bytes", five, 1, 5, 64, 5, 0},
        {"sixteen entries, no end", no_end, 0, 16, -1, 3, -1},
        {"a duplicate selector", dup, 1, 2, 40, 3, -1},
        {"selector 0x13 of bank 1", bank1, 1, 2, 16, 0x13, -1},
        {"twenty-five bytes of form B", Bytes(25, 1), 0, 0, -1, 1, -1},
    };
    ASSERT_EQ(five.size(), 66u);
    for (const auto &c : cases) {
        // A fresh state for each case, so no index or count is left over from the one before.
        Sound z;
        z.load(sal, c.map);
        EXPECT_EQ(z->index_valid, c.valid) << c.what;
        EXPECT_EQ(z->entry_count, c.count) << c.what;
        EXPECT_EQ(z->analysis.terminator_offset, c.terminator) << c.what;
        ZorvaSoundMapEntry e;
        EXPECT_EQ(zorva_sound_map_lookup_raw_selector(z.get(), c.selector, &e), c.lookup) << c.what;
    }
    Sound z;
    z.load(sal, five);
    ZorvaSoundMapEntry e;
    // Entry {6, 8, 24} comes back whole.
    ASSERT_EQ(zorva_sound_map_lookup_raw_selector(z.get(), 6, &e), 0);
    EXPECT_EQ(e.offset, 24);
    EXPECT_EQ(e.size, 8);
    // Selectors are one byte, so 256 can't match; it must not be cut down to 0.
    EXPECT_EQ(zorva_sound_map_lookup_raw_selector(z.get(), 256, &e), -1);
    EXPECT_EQ(zorva_sound_map_lookup_raw_selector(z.get(), 6, nullptr), -1);
    EXPECT_EQ(z->analysis.duplicate_flag, 0);
    // The last entry is the farthest: 32 + 8 = 40.
    EXPECT_EQ(z->analysis.largest_end, 40);
}

TEST(ZorvaSound, PcmBankBoundsAndEightBitSamples) {
    // A bank that is all zeros after its first word, so the outcome turns on that word alone.
    auto table_bank = [](uint32_t w) {
        Bytes b(4096, 0);
        be16(b, 0, w);
        return b;
    };
    // The first word is the table's size, two bytes a record. A size of 8 would mean four records
    // and is refused, while 10 gives five and is taken; 130 gives 65, a bank that is found but has
    // nothing to decode. An odd size can't be a table of two-byte words.
    const struct {
        const char *what;
        Bytes bank;
        int found, records, decoded;
    } cases[] = {
        {"w = 8", table_bank(8), 0, 0, 0},
        {"w = 2,050", table_bank(2050), 0, 0, 0},
        {"w odd", table_bank(11), 0, 0, 0},
        {"w = 130", table_bank(130), 1, 65, 0},
        {"five records", small_bank({0x80, 0x7F, 0x00, 0x01}), 1, 5, 1},
    };
    for (const auto &c : cases) {
        const BankFile f = bank_file(c.bank);
        Sound z;
        z.load(f.sal, f.map);
        EXPECT_EQ(z->pcm.found, c.found) << c.what;
        EXPECT_EQ(z->pcm.record_count, c.records) << c.what;
        EXPECT_EQ(z->decoded, c.decoded) << c.what;
    }
    const BankFile f = bank_file(small_bank({0x80, 0x7F, 0x00, 0x01}));
    Sound z;
    z.load(f.sal, f.map);
    // Stops here if the slot is empty, because the next lines read through its pointer.
    ASSERT_EQ(z->sample_lengths[4], 4);
    // A byte is signed and becomes the high byte of the sample: 0x80 is -128 * 256 = -32,768, and
    // 0x7F is 127 * 256 = 32,512.
    EXPECT_EQ(z->samples[4][0], -32768);
    EXPECT_EQ(z->samples[4][1], 32512);
    EXPECT_EQ(z->samples[4][2], 0);
    EXPECT_EQ(z->samples[4][3], 256);

    // Leading blocks that put the bank past the SAL's end find no bank.
    BankFile huge = f;
    huge.map = form_b({{{0, 0xFFFF, 0}}, {{1, 0xFFFF, 0}}});
    Sound h;
    h.load(huge.sal, huge.map);
    EXPECT_EQ(h->pcm.found, 0);
    // A sample that runs past the bank: nothing is decoded at all.
    Bytes cut = small_bank({0x80, 0x7F});
    // The word now claims 41 samples where two are present.
    be16(cut, 26 + 12, 40);
    const BankFile g = bank_file(cut);
    Sound c;
    c.load(g.sal, g.map);
    EXPECT_EQ(c->decoded, 0);
    // Decoding is all or nothing: one bad record leaves every slot null.
    for (int j = 0; j < 8; ++j) EXPECT_EQ(c->samples[j], nullptr);
}

TEST(ZorvaSound, VoicePlaysFifteenHundredSamplesOverTwoBlocks) {
    Sound z;
    z.load(bytes_of(gktest::zorva_sndlev_sal()), bytes_of(gktest::zorva_sndlev_map()));
    // The fields are the active flag, the sample slot and the position. Starting a voice by hand
    // gets round the blocked play path, which starts none.
    z->voices[0] = ZorvaSoundVoice{1, 5, 0};
    z->active_voice_count = 1;
    std::vector<int16_t> out(1024);
    ASSERT_EQ(zorva_sound_mix_playing(z.get(), out.data(), 1024), 1024);
    EXPECT_EQ(z->voices[0].position, 1024);
    EXPECT_EQ(out[5], z->samples[5][5]);
    ASSERT_EQ(zorva_sound_mix_playing(z.get(), out.data(), 1024), 1024);
    // The first block used 1,024 samples, so 476 are left: out[475] is the last one, 1,499, and
    // the rest of the block is silence.
    EXPECT_EQ(out[475], z->samples[5][1499]);
    EXPECT_EQ(out[476], 0);
    EXPECT_EQ(z->voices[0].active, 0);
    EXPECT_EQ(z->active_voice_count, 0);
    // With no voice active this call answers 0, unlike zorva_sound_mix, which fills the block with
    // silence and returns its full length.
    EXPECT_EQ(zorva_sound_mix_playing(z.get(), out.data(), 1024), 0);
}

int g_played = 0, g_stopped = 0;
// The comma operator counts the call first and then returns 0.
int count_play(const char *, void *) { return ++g_played, 0; }
int count_stop(void *) { return ++g_stopped, 0; }

TEST(ZorvaSound, CdTrackThroughTheSyntheticSheetIsSelectionOnly) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("disc.cue"), gktest::zorva_edition_cue_text()));
    // Each track file is one raw 2,352-byte CD sector of zeros, so that the names in the sheet
    // lead to real files.
    for (int t = 1; t <= 9; ++t)
        ASSERT_TRUE(gktest::write_file(dir.file(gktest::zorva_edition_track_name(t)), std::string(2352, '\0')));
    Sound z;
    zorva_sound_set_cd_callbacks(z.get(), count_play, count_stop, nullptr);
    EXPECT_EQ(zorva_sound_cd_track(z.get(), 1), -1);
    EXPECT_EQ(zorva_sound_cd_track(z.get(), 10), -1);
    ASSERT_EQ(zorva_sound_cd_track(z.get(), 2), 0);
    // Choosing a track succeeds without a sheet; just the file behind it stays unresolved. Setting
    // the sheet's path later calls for a second selection, as done below.
    EXPECT_EQ(z->track_found, 0);  // no sheet yet
    zorva_sound_set_cue_path(z.get(), dir.file("disc.cue").c_str());
    ASSERT_EQ(zorva_sound_cd_track(z.get(), 2), 0);
    EXPECT_EQ(z->cd_track, 2);
    EXPECT_EQ(z->track_found, 1);
    EXPECT_EQ(std::string(z->resolved_track_path), dir.file(gktest::zorva_edition_track_name(2)));
    EXPECT_EQ(z->cd_playing, 0);  // no admitted play path: a selection only
    EXPECT_EQ(g_played, 0);

    // Pause while not playing and resume without a pause do nothing.
    zorva_sound_cd_pause(z.get());
    EXPECT_EQ(z->cd_paused, 0);
    EXPECT_EQ(g_stopped, 0);
    zorva_sound_cd_resume(z.get());
    EXPECT_EQ(g_played, 0);
    EXPECT_EQ(zorva_sound_cd_stop(z.get()), 0);
    // Stop reaches the callback even though nothing was playing, unlike pause and resume above.
    EXPECT_EQ(g_stopped, 1);
    EXPECT_EQ(zorva_sound_cd_stop(nullptr), -1);
}

}  // namespace

TEST(ZorvaSoundMix, VoicesAddWithSaturationAndStopAtTheirEnd) {
    // Built by hand without init, and not passed to shutdown: the sample pointers belong to the
    // vectors below.
    ZorvaSound z{};
    std::vector<int16_t> loud(100, 30000), quiet(10, -30000);
    z.decoded = 1;
    z.decoded_record_count = 2;
    z.samples[0] = loud.data();
    z.sample_lengths[0] = 100;
    z.samples[1] = quiet.data();
    z.sample_lengths[1] = 10;
    // Eight voices at 30,000 add up to 240,000, far beyond 16 bits, so the sum has to be held
    // wider and clamped at the end.
    for (int v = 0; v < 8; ++v) z.voices[v] = ZorvaSoundVoice{1, 0, 0};
    z.active_voice_count = 8;
    std::vector<int16_t> out(64, 123);
    ASSERT_EQ(zorva_sound_mix(&z, out.data(), 64), 64);
    for (int16_t s : out) EXPECT_EQ(s, 32767);
    // 64 of 100 samples are used, so the voices stay active at this position.
    for (int v = 0; v < 8; ++v) EXPECT_EQ(z.voices[v].position, 64);

    // All eight reach the end in the next block and stop; a second voice on
    // a short negative sample saturates the other way.
    for (int v = 0; v < 8; ++v) z.voices[v] = ZorvaSoundVoice{1, 1, 0};
    ASSERT_EQ(zorva_sound_mix(&z, out.data(), 64), 64);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[(size_t)i], -32768);
    // The buffer still held 32,767 from the first block, so zeros here show that the mixer
    // overwrites it and doesn't add to it.
    for (int i = 10; i < 64; ++i) EXPECT_EQ(out[(size_t)i], 0);
    for (int v = 0; v < 8; ++v) EXPECT_EQ(z.voices[v].active, 0);
    EXPECT_EQ(z.active_voice_count, 0);
}

TEST(ZorvaSoundMix, VoicesWithNothingToPlayStopSilently) {
    ZorvaSound z{};
    std::vector<int16_t> s(4, 1000);
    z.decoded = 1;
    z.decoded_record_count = 1;
    z.samples[0] = s.data();
    z.sample_lengths[0] = 4;
    z.voices[0] = ZorvaSoundVoice{1, 5, 0};   // slot beyond the decoded records
    z.voices[1] = ZorvaSoundVoice{1, 0, 4};   // already at the end
    z.voices[2] = ZorvaSoundVoice{1, -1, 0};  // no slot
    z.active_voice_count = 3;
    std::vector<int16_t> out(8, 7);
    // The whole block counts as mixed even though no voice gave a sample.
    ASSERT_EQ(zorva_sound_mix(&z, out.data(), 8), 8);
    for (int16_t v : out) EXPECT_EQ(v, 0);
    // Each voice that can't play is taken off the count, whether its slot is too high, its slot is
    // negative or its position is at the end.
    EXPECT_EQ(z.active_voice_count, 0);
}

TEST(ZorvaSoundMix, WithoutABankTheBlockIsSilentAndBadCallsAnswerZero) {
    ZorvaSound z{};
    std::vector<int16_t> out(8, 7);
    // A state with no decoded bank still yields a full block of silence; 0 is the answer for a
    // null state, a null buffer or no frames.
    EXPECT_EQ(zorva_sound_mix(&z, out.data(), 8), 8);
    for (int16_t v : out) EXPECT_EQ(v, 0);
    EXPECT_EQ(zorva_sound_mix(nullptr, out.data(), 8), 0);
    EXPECT_EQ(zorva_sound_mix(&z, nullptr, 8), 0);
    EXPECT_EQ(zorva_sound_mix(&z, out.data(), 0), 0);
}
