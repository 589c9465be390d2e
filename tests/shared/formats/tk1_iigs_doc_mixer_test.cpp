/*
 * Tests the way from packed sound items to mixed stereo output. Builders make sample items, a
 * graphics file that holds them and a sound table that points at them. A mixer created from the
 * file and the table is then triggered, rendered and inspected through snapshots. Other tests
 * cover the steps before the mixer: item decoding, table parsing, volume lookup and the merging of
 * pending sounds. Samples stay in wave memory between triggers, so the order of triggers decides
 * which voice is reused and which sample is evicted.
 */
#include "shared/formats/tk1_iigs_doc_mixer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Samples can use items 533 to 574, so graphics_file has room for at most 42 of them.
constexpr uint32_t k_items = 575;
constexpr uint32_t k_first_item = 533;

// A sample item: u16 BE length, the signed bytes, then padding.
Bytes sample_item(const Bytes &samples, size_t padding = 0) {
    Bytes b{(uint8_t)(samples.size() >> 8), (uint8_t)samples.size()};
    b.insert(b.end(), samples.begin(), samples.end());
    b.insert(b.end(), padding, 0);
    return b;
}

Bytes sample_of_length(size_t n, uint8_t value) { return sample_item(Bytes(n, value)); }

// A graphics file in the legacy layout holding the given items 533 onward.
Bytes graphics_file(const std::vector<Bytes> &samples) {
    std::vector<Bytes> items(k_items);
    for (size_t i = 0; i < samples.size(); ++i) items[k_first_item + i] = samples[i];
    Bytes b(2 + 4 * k_items, 0);
    b[0] = (uint8_t)k_items;
    b[1] = (uint8_t)(k_items >> 8);
    for (uint32_t i = 0; i < k_items; ++i) {
        const uint16_t n = (uint16_t)items[i].size();
        // The stored and expanded size tables get the same value. For item 533 the two entries lie
        // at 1068 and 2218.
        for (uint32_t twin : {2 + 2 * i, 2 + 2 * k_items + 2 * i}) {
            b[twin] = (uint8_t)n;
            b[twin + 1] = (uint8_t)(n >> 8);
        }
    }
    for (const Bytes &item : items) b.insert(b.end(), item.begin(), item.end());
    return b;
}

// Sound s plays item 533 + sample_of[s] at the given frequency step.
Tk1IigsSoundTable sound_table(const std::vector<int> &sample_of, uint8_t step) {
    Tk1IigsSoundTable t;
    std::memset(&t, 0, sizeof t);
    t.version_code = 21;
    for (int s = 0; s < 34; ++s) {
        // sample_of needs an entry for each of the 34 sounds. Sample 0 is item 533, stored low
        // byte first as 0x15, 0x02.
        const uint16_t item = (uint16_t)(k_first_item + sample_of[(size_t)s]);
        t.entries[s][0] = (uint8_t)item;
        t.entries[s][1] = (uint8_t)(item >> 8);
        t.entries[s][3] = step;
    }
    return t;
}

// unique_ptr does not call its deleter on null, so a refused creation can be held in a Mixer as
// well.
struct MixerDeleter {
    void operator()(Tk1IigsDocMixer *m) const { tk1_v1_iigs_doc_mixer_destroy(m); }
};
using Mixer = std::unique_ptr<Tk1IigsDocMixer, MixerDeleter>;

// Every sound on one sample.
Mixer mixer_with(const Bytes &item, uint8_t step, uint64_t clock = 7159090, uint32_t rate = 48000) {
    // The file and the table are locals that end with this function, so the returned mixer must
    // not depend on their storage.
    const Bytes g = graphics_file({item});
    const Tk1IigsSoundTable t = sound_table(std::vector<int>(34, 0), step);
    return Mixer(tk1_iigs_doc_mixer_create_from_table(&t, g.data(), g.size(), clock, 1, rate));
}

Tk1IigsDocSnapshot snapshot(const Tk1IigsDocMixer *m) {
    Tk1IigsDocSnapshot s;
    // A fatal assertion needs a function that returns void, so a failure is only recorded here and
    // the caller still gets a struct.
    EXPECT_EQ(tk1_v1_iigs_doc_mixer_snapshot(m, &s), 1);
    return s;
}

TEST(IigsAudioPcm, ChecksTheItemShape) {
    const Bytes ten(10, 1);
    struct Case {
        const char *what;
        Bytes item;
        int ok;
    };
    Bytes high_first = sample_item(ten);
    // This copy has to be made before the top bit is set below, or the case would contain two
    // faults.
    const Bytes truncated(high_first.begin(), high_first.end() - 1);
    high_first[0] |= 0x80;
    const Case cases[] = {
        {"no padding", sample_item(ten), 1},
        {"two bytes of padding", sample_item(ten, 2), 1},
        {"three bytes of padding", sample_item(ten, 3), 0},
        {"truncated samples", truncated, 0},
        {"first byte's top bit set", high_first, 0},
        {"empty sample", Bytes{0, 0, 0}, 0},
        {"too short", Bytes{0, 1}, 0},
        {"longest sample", sample_of_length(32767, 0), 1},
    };
    for (const Case &c : cases) {
        Tk1IigsPcmInfo info;
        std::memset(&info, 0xAA, sizeof info);
        EXPECT_EQ(tk1_v1_iigs_audio_pcm_query(c.item.data(), c.item.size(), &info), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_EQ(info.length, 0u) << c.what;
        }
    }

    struct Size {
        size_t n;
        uint8_t exponent;
    };
    // The exponent is the smallest one for which 256 << exponent holds the samples and their end
    // mark. 255 samples need 256 bytes and give 0, 256 need 257 and give 1, and 32767 need 32768
    // and give 7.
    for (const Size &s : {Size{1, 0}, Size{255, 0}, Size{256, 1}, Size{511, 1}, Size{512, 2}, Size{32767, 7}}) {
        const Bytes item = sample_of_length(s.n, 0);
        Tk1IigsPcmInfo info;
        ASSERT_EQ(tk1_v1_iigs_audio_pcm_query(item.data(), item.size(), &info), 1);
        EXPECT_EQ(info.length, s.n);
        EXPECT_EQ(info.stored_length, s.n + 1);
        EXPECT_EQ(info.exponent, s.exponent) << s.n;
        EXPECT_EQ(info.exponent_again, s.exponent);
        EXPECT_GE(256u << info.exponent, s.n + 1);
    }
}

TEST(IigsAudioPcm, DecodesToUnsignedWithAnEndMark) {
    const Bytes item = sample_item({0x80, 0x00, 0x7F, 0x81, 0xFF}, 1);
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof out);
    Tk1IigsPcmInfo info;
    ASSERT_EQ(tk1_v1_iigs_audio_pcm_decode(item.data(), item.size(), out, 6, &info), 1);
    // Decoding adds 128 to each signed byte, so 0x00 becomes 0x80 and 0xFF becomes 0x7F. 0x80
    // would become 0, which is reserved for the end mark, so it is raised to 1. The final 0xEE
    // shows that nothing is written after the mark.
    const uint8_t want[] = {0x01, 0x80, 0xFF, 0x01, 0x7F, 0x00, 0xEE};
    EXPECT_EQ(0, std::memcmp(out, want, sizeof want));
    EXPECT_EQ(info.stored_length, 6u);
    // The end mark needs its byte too.
    EXPECT_EQ(tk1_v1_iigs_audio_pcm_decode(item.data(), item.size(), out, 5, &info), 0);
    EXPECT_EQ(info.length, 0u);
}

// A program image reaching the sound table, with valid entries.
Bytes program_image() {
    Bytes b(TK1_IIGS_SOUND_TABLE_END, 0);
    for (int s = 0; s < 34; ++s) {
        // The 34 entries of 8 bytes fill 59048 to 59319. The step s + 1 is never zero and byte 6
        // stays below byte 7, as the parser requires.
        uint8_t *e = &b[59048 + 8 * (size_t)s];
        e[0] = (uint8_t)(533 + s % 5);
        e[1] = (uint8_t)((533 + s % 5) >> 8);
        e[2] = (uint8_t)s;
        e[3] = (uint8_t)(s + 1);
        e[6] = 1;
        e[7] = 2;
    }
    for (int i = 0; i < 625; ++i) b[56021 + (size_t)i] = (uint8_t)i;
    return b;
}

TEST(IigsAudioSoundTable, CopiesEntriesAndVolumes) {
    const Bytes p = program_image();
    Tk1IigsSoundTable t;
    ASSERT_EQ(tk1_iigs_audio_parse_sound_table(p.data(), p.size(), 20, &t), 1);
    EXPECT_EQ(t.version_code, 20u);
    EXPECT_EQ(0, std::memcmp(t.entries, &p[59048], sizeof t.entries));
    EXPECT_EQ(0, std::memcmp(t.volumes, &p[56021], sizeof t.volumes));
}

TEST(IigsAudioSoundTable, RefusesBadEntries) {
    struct Case {
        const char *what;
        size_t at;
        uint8_t value;
    };
    const size_t e = 59048 + 8 * 33;  // the last entry
    const Case cases[] = {
        {"item 532", e, 532 - 512}, {"item 575", e, 575 - 512}, {"item 538", e, 538 - 512},
        {"item 548", e, 548 - 512}, {"zero step", e + 3, 0},      {"byte 6 above byte 7", e + 6, 3},
    };
    // A fresh image for each case keeps it to one fault. The high byte 2 stands for 512, so low
    // bytes 20 and 63 give items 532 and 575, just outside 533 to 574. Items 538 and 548 lie
    // within that range and are refused all the same.
    for (const Case &c : cases) {
        Bytes p = program_image();
        p[c.at] = c.value;
        if (c.at == e) p[e + 1] = 2;
        Tk1IigsSoundTable t;
        std::memset(&t, 0xAA, sizeof t);
        EXPECT_EQ(tk1_iigs_audio_parse_sound_table(p.data(), p.size(), 21, &t), 0) << c.what;
        EXPECT_EQ(t.version_code, 0u) << c.what;
    }
    const Bytes p = program_image();
    Tk1IigsSoundTable t;
    EXPECT_EQ(tk1_iigs_audio_parse_sound_table(p.data(), p.size() - 1, 21, &t), 0);
    EXPECT_EQ(tk1_iigs_audio_parse_sound_table(p.data(), p.size(), 19, &t), 0);
    // The gated reader wants a known program file.
    EXPECT_EQ(tk1_v1_iigs_audio_metadata_read(p.data(), p.size(), &t), 0);
}

TEST(IigsAudioVolume, TurnsWithTheFacing) {
    Tk1IigsSoundTable t;
    std::memset(&t, 0, sizeof t);
    t.version_code = 21;
    for (int f = 0; f < 25; ++f) {
        for (int l = 0; l < 25; ++l) t.volumes[f][l] = (uint8_t)(f * 25 + l);
    }
    // The grid covers -12 to 12 on both axes, so 12 is added to each. cell(5, 3) is 17 x 25 + 15 =
    // 440, which a byte keeps as 184.
    auto cell = [](int forward, int lateral) { return (uint8_t)((forward + 12) * 25 + lateral + 12); };
    // Party at (20, 20); source 3 east and 5 south.
    struct Case {
        int facing, forward, lateral;
    };
    // Each turn of the facing takes (forward, lateral) to (-lateral, forward). The low byte comes
    // from the cell with the lateral sign flipped, so facing 0 gives 178 and 184, packed as
    // 0xB8B2.
    for (const Case &c : {Case{0, 5, 3}, Case{1, -3, 5}, Case{2, -5, -3}, Case{3, 3, -5}}) {
        uint16_t packed = 0;
        ASSERT_EQ(tk1_v1_iigs_audio_volume(&t, 20, 20, c.facing, 23, 25, &packed), 1) << c.facing;
        EXPECT_EQ(packed & 0xFF, cell(c.forward, -c.lateral)) << c.facing;
        EXPECT_EQ(packed >> 8, cell(c.forward, c.lateral)) << c.facing;
    }
    uint16_t packed = 1;
    // Square 32 is 12 away from 20, the last that the grid covers. 33 is 13 away, as is 7 on the
    // other axis, and the refusal clears the volume this call stored.
    EXPECT_EQ(tk1_v1_iigs_audio_volume(&t, 20, 20, 0, 32, 20, &packed), 1);
    EXPECT_EQ(tk1_v1_iigs_audio_volume(&t, 20, 20, 0, 33, 20, &packed), 0);
    EXPECT_EQ(packed, 0);
    EXPECT_EQ(tk1_v1_iigs_audio_volume(&t, 20, 20, 0, 20, 7, &packed), 0);
    EXPECT_EQ(tk1_v1_iigs_audio_volume(&t, 20, 20, 4, 20, 20, &packed), 0);
    t.version_code = 0;
    EXPECT_EQ(tk1_v1_iigs_audio_volume(&t, 20, 20, 0, 20, 20, &packed), 0);
}

TEST(IigsAudioVolume, QuantizesAndMapsPcSounds) {
    uint8_t out[2];
    // Each byte is divided by 15 without remainder and then multiplied by the master volume. The
    // low byte 29 gives 1 x 15 = 15 and the high byte 255 gives 17 x 15 = 255.
    ASSERT_EQ(tk1_v1_iigs_audio_quantize_volume(0xFF1D, 15, out), 1);
    EXPECT_EQ(out[0], 15);  // 29 / 15 = 1
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(tk1_v1_iigs_audio_quantize_volume(0xFFFF, 16, out), 0);
    EXPECT_EQ(out[1], 0);

    EXPECT_EQ(tk1_v1_iigs_audio_sound_index_from_pc34(6), 20);
    EXPECT_EQ(tk1_v1_iigs_audio_sound_index_from_pc34(23), 3);
    EXPECT_EQ(tk1_v1_iigs_audio_sound_index_from_pc34(34), 33);
    for (int none : {3, 35, -1}) EXPECT_EQ(tk1_v1_iigs_audio_sound_index_from_pc34(none), -1) << none;
    // Every IIGS sound is reached by exactly one PC sound.
    std::vector<int> hits(34, 0);
    for (int pc = 0; pc <= 34; ++pc) {
        const int s = tk1_v1_iigs_audio_sound_index_from_pc34(pc);
        if (s >= 0) ++hits[(size_t)s];
    }
    EXPECT_EQ(hits, std::vector<int>(34, 1));
}

TEST(IigsAudioPending, KeepsTheLouderAndPlaysBothSided) {
    Tk1IigsPendingSounds p;
    std::memset(&p, 0, sizeof p);
    // Loudness is the sum of the two bytes. 0x0204 and 0x0303 both come to 6, so the first one
    // stays.
    EXPECT_EQ(tk1_v1_iigs_audio_pending_merge(&p, 4, 0x0204), 1);
    EXPECT_EQ(tk1_v1_iigs_audio_pending_merge(&p, 4, 0x0303), 0);  // equal sum loses
    EXPECT_EQ(tk1_v1_iigs_audio_pending_merge(&p, 9, 0x0500), 1);
    EXPECT_EQ(tk1_v1_iigs_audio_pending_merge(&p, 2, 0x0101), 1);
    EXPECT_EQ(tk1_v1_iigs_audio_pending_merge(&p, 34, 0x0909), 0);
    EXPECT_EQ(tk1_v1_iigs_audio_pending_merge(&p, -1, 0x0909), 0);

    std::vector<std::pair<int, uint16_t>> played;
    auto play = [](int sound, uint16_t volume, void *context) {
        static_cast<std::vector<std::pair<int, uint16_t>> *>(context)->emplace_back(sound, volume);
    };
    // The flush goes by sound number and not by order of merging, so 2 plays before 4. Sound 9 has
    // a zero low byte, so it is passed over and kept.
    EXPECT_EQ(tk1_v1_iigs_audio_pending_flush(&p, play, &played), 2);
    const std::vector<std::pair<int, uint16_t>> want = {{2, 0x0101}, {4, 0x0204}};
    EXPECT_EQ(played, want);
    EXPECT_EQ(p.volumes[4], 0);
    EXPECT_EQ(p.volumes[9], 0x0500);  // one silent side stays pending
}

TEST(IigsDocMixer, CreationRefusesBadRatesAndFiles) {
    const Bytes g = graphics_file({sample_of_length(100, 1)});
    const Tk1IigsSoundTable t = sound_table(std::vector<int>(34, 0), 64);
    struct Case {
        const char *what;
        uint64_t clock, divisor;
        uint32_t rate;
        int ok;
    };
    // Divisor x rate x 272 must fit in 64 bits. 52224000 is 192000 x 272, so UINT64_MAX / 52224000
    // is the largest divisor that fits at the top rate. The clock is 10000000 times the divisor,
    // which keeps the chip at 10 MHz, inside its limits, so only the overflow can cause the
    // refusal.
    const Case cases[] = {
        {"host values", 7159090, 1, 48000, 1},
        {"zero divisor", 7159090, 0, 48000, 0},
        {"rate below 8 kHz", 7159090, 1, 7999, 0},
        {"rate above 192 kHz", 7159090, 1, 192001, 0},
        {"chip clock below 1 MHz", 1999999, 2, 48000, 0},
        {"chip clock above 20 MHz", 20000001, 1, 48000, 0},
        {"threshold overflows", (UINT64_MAX / 52224000 + 1) * 10000000, UINT64_MAX / 52224000 + 1, 192000, 0},
        {"threshold just fits", (UINT64_MAX / 52224000) * 10000000, UINT64_MAX / 52224000, 192000, 1},
    };
    for (const Case &c : cases) {
        Mixer m(tk1_iigs_doc_mixer_create_from_table(&t, g.data(), g.size(), c.clock, c.divisor, c.rate));
        EXPECT_EQ(m != nullptr, c.ok == 1) << c.what;
    }
    // A sound whose item is missing or malformed fails the whole mixer.
    const Tk1IigsSoundTable missing = sound_table(std::vector<int>(34, 1), 64);
    EXPECT_EQ(tk1_iigs_doc_mixer_create_from_table(&missing, g.data(), g.size(), 7159090, 1, 48000), nullptr);
    const Bytes bad = graphics_file({sample_item(Bytes(10, 1), 3)});
    EXPECT_EQ(tk1_iigs_doc_mixer_create_from_table(&t, bad.data(), bad.size(), 7159090, 1, 48000), nullptr);
    const Bytes truncated(g.begin(), g.end() - 1);
    EXPECT_EQ(tk1_iigs_doc_mixer_create_from_table(&t, truncated.data(), truncated.size(), 7159090, 1, 48000),
              nullptr);
    // The gated creation wants the known graphics file.
    const Bytes p = program_image();
    EXPECT_EQ(tk1_v1_iigs_doc_mixer_create(p.data(), (int64_t)p.size(), g.data(), (int64_t)g.size(), 7159090, 1,
                                           48000),
              nullptr);
}

TEST(IigsDocMixer, TriggerRefusalsChangeNothing) {
    Mixer m = mixer_with(sample_of_length(100, 1), 64);
    ASSERT_TRUE(m);
    const Tk1IigsDocSnapshot before = snapshot(m.get());
    struct Case {
        int sound, master;
    };
    for (const Case &c : {Case{34, 15}, Case{-1, 15}, Case{0, 16}, Case{0, -1}}) {
        EXPECT_EQ(tk1_v1_iigs_doc_mixer_trigger(m.get(), c.sound, 0xFFFF, c.master), 0) << c.sound << c.master;
    }
    EXPECT_EQ(tk1_v1_iigs_doc_mixer_trigger(nullptr, 0, 0xFFFF, 15), 0);
    const Tk1IigsDocSnapshot after = snapshot(m.get());
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
    EXPECT_EQ(tk1_v1_iigs_doc_mixer_trigger(m.get(), 33, 0xFFFF, 15), 1);
}

TEST(IigsDocMixer, VoicesRotateAndTakeOver) {
    Mixer m = mixer_with(sample_of_length(1000, 1), 1);  // long enough to keep playing
    ASSERT_TRUE(m);
    // Nothing is rendered between the triggers, so no voice can end, and the fifteenth trigger
    // brings next_voice back to 0.
    for (int i = 0; i < 15; ++i) ASSERT_EQ(tk1_v1_iigs_doc_mixer_trigger(m.get(), i, 0x1E2D, 10), 1);
    Tk1IigsDocSnapshot s = snapshot(m.get());
    EXPECT_EQ(s.active_voices, 15u);
    EXPECT_EQ(s.next_voice, 0u);
    EXPECT_EQ(s.voices_taken_over, 0u);
    EXPECT_EQ(s.voice_left[3], 30);   // 45 / 15 x 10
    EXPECT_EQ(s.voice_right[3], 20);  // 30 / 15 x 10
    EXPECT_EQ(s.sound_voice[0], 0);

    // All fifteen voices are busy, so the sixteenth trigger takes voice 0, the next in turn, and
    // cuts off sound 0.
    ASSERT_EQ(tk1_v1_iigs_doc_mixer_trigger(m.get(), 20, 0x1E2D, 10), 1);
    s = snapshot(m.get());
    EXPECT_EQ(s.voices_taken_over, 1u);
    EXPECT_EQ(s.voice_sound[0], 20);
    EXPECT_EQ(s.sound_voice[20], 0);
    EXPECT_EQ(s.sound_voice[0], -1);  // unlinked from the voice it lost
    EXPECT_EQ(s.next_voice, 1u);
    EXPECT_EQ(s.sounds_triggered, 16u);
}

TEST(IigsDocMixer, RetriggeringAResidentSoundStartsANewVoice) {
    Mixer m = mixer_with(sample_of_length(1000, 1), 1);
    ASSERT_TRUE(m);
    ASSERT_EQ(tk1_v1_iigs_doc_mixer_trigger(m.get(), 7, 0xFFFF, 15), 1);
    ASSERT_EQ(tk1_v1_iigs_doc_mixer_trigger(m.get(), 7, 0xFFFF, 15), 1);
    const Tk1IigsDocSnapshot s = snapshot(m.get());
    EXPECT_EQ(s.active_voices, 2u);
    EXPECT_EQ(s.voice_sound[0], 7);
    EXPECT_EQ(s.voice_sound[1], 7);
    // The sound is linked to its newest voice while the older one plays on. Both share one copy of
    // the sample, whose 1,001 bytes round up to four pages of 256.
    EXPECT_EQ(s.sound_voice[7], 1);
    EXPECT_EQ(s.sound_first_page[7], 0);
    EXPECT_EQ(s.sound_pages[7], 4);  // 1,001 bytes
    EXPECT_EQ(s.sound_stamp[7], 2u);
    int used = 0;
    // The value 255 marks a free page. A page owned by another sound would add 100, so a total of
    // 4 also rules out stray pages.
    for (uint8_t owner : s.page_map) used += owner == 7 ? 1 : (owner == 255 ? 0 : 100);
    EXPECT_EQ(used, 4);
}

TEST(IigsDocMixer, FullMemoryEvictsTheOldestSample) {
    // Five samples of 64 pages each (aligned to 64): four fill wave memory.
    std::vector<Bytes> items;
    // With the end mark a sample is 16,384 bytes, or 64 pages of 256. Sounds 0 to 3 therefore
    // start at pages 0, 64, 128 and 192.
    for (int i = 0; i < 5; ++i) items.push_back(sample_of_length(16383, (uint8_t)(i + 1)));
    const Bytes g = graphics_file(items);
    std::vector<int> sample_of(34, 0);
    for (int s = 0; s < 5; ++s) sample_of[(size_t)s] = s;
    const Tk1IigsSoundTable t = sound_table(sample_of, 1);
    Mixer m(tk1_iigs_doc_mixer_create_from_table(&t, g.data(), g.size(), 7159090, 1, 48000));
    ASSERT_TRUE(m);
    for (int s = 0; s < 4; ++s) ASSERT_EQ(tk1_v1_iigs_doc_mixer_trigger(m.get(), s, 0xFFFF, 15), 1);
    ASSERT_EQ(tk1_v1_iigs_doc_mixer_trigger(m.get(), 0, 0xFFFF, 15), 1);  // sound 1 is now the oldest
    // Eviction goes by the latest trigger, so sound 1 gives up pages 64 to 127. Voice 1 was
    // playing from them and has to stop, because they now hold another sample. The repeat of sound
    // 0 used voice 4, so this sound gets voice 5.
    ASSERT_EQ(tk1_v1_iigs_doc_mixer_trigger(m.get(), 4, 0xFFFF, 15), 1);
    const Tk1IigsDocSnapshot s = snapshot(m.get());
    EXPECT_EQ(s.samples_evicted, 1u);
    EXPECT_EQ(s.sound_first_page[1], -1);
    EXPECT_EQ(s.sound_first_page[4], 64);
    EXPECT_EQ(s.voice_active[1], 0);  // was playing sound 1
    EXPECT_EQ(s.voice_active[0], 1);
    EXPECT_EQ(s.voice_active[5], 1);
    for (int p = 64; p < 128; ++p) EXPECT_EQ(s.page_map[p], 4) << p;
    EXPECT_EQ(s.page_map[0], 0);

    // The evicted sample comes back, pushing out the next oldest (sound 2).
    ASSERT_EQ(tk1_v1_iigs_doc_mixer_trigger(m.get(), 1, 0xFFFF, 15), 1);
    const Tk1IigsDocSnapshot again = snapshot(m.get());
    EXPECT_EQ(again.sound_first_page[1], 128);
    EXPECT_EQ(again.sound_first_page[2], -1);
    EXPECT_EQ(again.samples_evicted, 2u);

    // Reset drops the voices, the loaded samples and the counters, but keeps the clock the mixer
    // was created with.
    tk1_v1_iigs_doc_mixer_reset(m.get());
    const Tk1IigsDocSnapshot reset = snapshot(m.get());
    EXPECT_EQ(reset.samples_evicted, 0u);
    EXPECT_EQ(reset.active_voices, 0u);
    EXPECT_EQ(reset.voice_sound[0], -1);
    EXPECT_EQ(reset.sound_first_page[1], -1);
    EXPECT_EQ(reset.page_map[0], 255);
    EXPECT_EQ(reset.clock, 7159090u);
}

TEST(IigsDocMixer, RendersASampleAtTheChipRate) {
    // Clock = divisor x rate x 272: one chip step per output frame. A step
    // of 128 advances a quarter byte, so each sample byte lasts four frames.
    const Bytes samples = {0x10, 0xF0, 0x80, 0x7F};
    Mixer m = mixer_with(sample_item(samples), 128, 8000u * 272u, 8000);
    ASSERT_TRUE(m);
    float none = 0;
    EXPECT_EQ(tk1_v1_iigs_doc_mixer_render_f32_stereo(m.get(), &none, 0), 1);
    EXPECT_EQ(snapshot(m.get()).chip_steps, 0u);  // no first step for nothing

    ASSERT_EQ(tk1_v1_iigs_doc_mixer_trigger(m.get(), 5, 0xFF3C, 15), 1);  // left 60, right 255
    std::vector<float> out(2 * 20, 99.0f);
    ASSERT_EQ(tk1_v1_iigs_doc_mixer_render_f32_stereo(m.get(), out.data(), 20), 1);
    const int centred[] = {0x10, -0x10, 1 - 128, 0x7F};  // 0x80 plays as 1
    for (int f = 0; f < 20; ++f) {
        // Four bytes at four frames each give 16 frames of sound, and then the end mark silences
        // the voice. Frame 0 on the left is 16 x 60 / 489600, about 0.00196. As 489600 is 15 x 128
        // x 255, fifteen voices at full level stay within -1 to 1.
        const int c = f < 16 ? centred[f / 4] : 0;
        EXPECT_FLOAT_EQ(out[2 * (size_t)f], (float)(c * 60 / 489600.0)) << f;
        EXPECT_FLOAT_EQ(out[2 * (size_t)f + 1], (float)(c * 255 / 489600.0)) << f;
    }
    const Tk1IigsDocSnapshot s = snapshot(m.get());
    EXPECT_EQ(s.frames_rendered, 20u);
    EXPECT_EQ(s.chip_steps, 21u);
    EXPECT_EQ(s.voices_ended, 1u);
    EXPECT_EQ(s.active_voices, 0u);
}

TEST(IigsDocMixer, HostRateStepsAndRenderRefusals) {
    Mixer m = mixer_with(sample_of_length(100, 1), 64);
    ASSERT_TRUE(m);
    std::vector<float> out(2 * 48000);
    // Rendering one second in 96 pieces checks that the clock remainder carries over between
    // calls. The second holds 7159090 / 272 = 26320.2 steps, or about 274.17 per piece, so
    // dropping the fraction each time would lose 16 steps.
    for (int chunk = 0; chunk < 48000 / 500; ++chunk) {
        ASSERT_EQ(tk1_v1_iigs_doc_mixer_render_f32_stereo(m.get(), out.data() + 1000 * chunk, 500), 1);
    }
    Tk1IigsDocSnapshot s = snapshot(m.get());
    EXPECT_EQ(s.frames_rendered, 48000u);
    EXPECT_EQ(s.chip_steps, 26321u);  // the first step, then one every 272 cycles
    EXPECT_EQ(s.output_rate, 48000u);
    EXPECT_EQ(s.divisor, 1u);

    EXPECT_EQ(tk1_v1_iigs_doc_mixer_render_f32_stereo(m.get(), nullptr, 1), 0);
    // At two floats of 4 bytes per frame, 2^61 frames need 2^64 bytes, which wraps to 0 in 64
    // bits. The count must be refused before any buffer size is worked out from it.
    EXPECT_EQ(tk1_v1_iigs_doc_mixer_render_f32_stereo(m.get(), out.data(), 1ull << 61), 0);
    EXPECT_EQ(tk1_v1_iigs_doc_mixer_render_f32_stereo(nullptr, out.data(), 1), 0);
    Tk1IigsDocSnapshot cleared;
    std::memset(&cleared, 0xAA, sizeof cleared);
    // The 0xAA fill shows that a refused snapshot clears its output and does not leave old bytes
    // for the caller to read.
    EXPECT_EQ(tk1_v1_iigs_doc_mixer_snapshot(nullptr, &cleared), 0);
    EXPECT_EQ(cleared.frames_rendered, 0u);
    EXPECT_EQ(snapshot(m.get()).frames_rendered, 48000u);
}

}  // namespace
