/*
 * Checks the rqzwin save reader against byte images that the support builders assemble from small
 * specs. A test fills a spec, turns it into bytes, runs one of the C entry points on them and
 * compares the return code and the summary with the values put in. Control follows the layout of a
 * save: the 512-byte first block with its key and byte order, five checksummed sections, then a
 * remainder that may hold a record pool. An extended save puts a prefix in front, read in the
 * order features, data map, programs, text and skins. The pool calls work on a body that a verify
 * call has filled, so verification comes first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"
#include "support/rqzwin_save_writer.h"

namespace {

using gktest::RqzwinBodySpec;
using gktest::RqzwinBytes;
using gktest::RqzwinPrefixSpec;

// make_unique value-initialises, so a plain struct starts out zeroed and a test does not read
// leftover memory in fields that a refused call never reached.
std::unique_ptr<RqzV1RqzwinBody> new_body() { return std::make_unique<RqzV1RqzwinBody>(); }

// The base save for most tests here. Callers change single fields of the copy they get, so the
// expected numbers elsewhere (2 champions, 3 item words, 3 timers) depend on these values and have
// to change with them.
RqzwinBodySpec two_champions() {
    RqzwinBodySpec s;
    s.champions.resize(2);
    s.champions[0].name = "ALDRIC";
    s.champions[1].name = "BRENNA";
    s.champions[1].title = "OF THE GATE";
    // 70000 does not fit in 16 bits: a reader that took the low word alone would report 4464, so
    // this value shows that experience is read at 32 bits.
    s.champions[1].experience[3] = 70000;
    s.champions[1].temporary[3] = 12;
    s.item16 = {0x1000, 0x1001, 0xFFFF};
    // Three records of which two are in use: the type 0 record still takes a place in the section
    // and in the summaries, but is not counted as in use. The top byte of the first time is 1,
    // which makes byte order visible and is also told apart from the separate map field.
    s.timers = {{.time = 0x01000010, .type = 1, .x = 3, .y = 4, .sequence = 9, .map = 1},
                {.time = 0x20, .type = 5, .byte5 = 7, .x = 1, .y = 2},
                {.time = 0x30, .type = 0}};
    // Two entries for three timers. The summaries still report three queue entries, or 6 bytes, so
    // the queue section is as long as the timer table and not as long as this list.
    s.queue = {1, 0};
    s.x = 5;
    s.y = 6;
    s.direction = 2;
    s.map = 1;
    return s;
}

TEST(RqzwinFirstBlock, KeyWordAndByteOrderGiveTheVerdict) {
    struct Case {
        bool big;
        int key;
        int verdict;
        const char *name;
    } cases[] = {{false, 29, 1, "RQZ"}, {true, 29, 1, "RQZ"}, {false, 10, 2, "TK"}, {true, 10, 2, "TK"}};
    for (const Case &c : cases) {
        RqzwinBodySpec s = two_champions();
        s.big_endian = c.big;
        s.key_word = c.key;
        const RqzwinBytes save = gktest::rqzwin_body(s);
        RqzV1RqzwinFirstBlock fb;
        ASSERT_EQ(rqz_v1_rqzwin_512_xor_pad_classify(save.data(), save.size(), &fb), 0);
        EXPECT_EQ(fb.verdict, c.verdict) << c.big << c.key;
        EXPECT_STREQ(rqz_v1_rqzwin_512_xor_pad_verdict_name(fb.verdict), c.name);
        EXPECT_EQ(fb.key_word, c.key);
        // 1 is little-endian and 2 is big-endian; the same 1 is handed to
        // rqz_v1_rqzwin_first_half_d6w further down.
        EXPECT_EQ(fb.byte_order, c.big ? 2 : 1);
        EXPECT_EQ(fb.d6w, fb.d6w_again);
        // The key-specific entry points find only their own key.
        RqzV1RqzwinFirstBlock only;
        rqz_v1_rqzwin_512_xor_pad_classify_rqz_key(save.data(), save.size(), &only);
        EXPECT_EQ(only.verdict, c.key == 29 ? 1 : 0);
        rqz_v1_rqzwin_512_xor_pad_classify_tk_key(save.data(), save.size(), &only);
        EXPECT_EQ(only.verdict, c.key == 10 ? 2 : 0);
        // And the whole body verifies in that order.
        auto body = new_body();
        EXPECT_EQ(rqz_v1_rqzwin_512_verify_save_body(save.data(), save.size(), 16, body.get()).code, 0);
        EXPECT_EQ(body->party_x, 5);
        EXPECT_EQ(body->map_index, 1);
        EXPECT_STREQ(body->champions[1].name, "BRENNA");
        EXPECT_EQ(body->champions[1].skills[3].experience, 70000u);
    }

    // A block whose second half does not sum to the check word in any way:
    // verdict 0, with D6W taken little-endian.
    RqzwinBytes save = gktest::rqzwin_body(two_champions());
    // Byte 300 lies in the second half of the block (256 to 511), so the first half, from which
    // D6W is computed, stays intact and can still be compared.
    save[300] ^= 0x40;
    RqzV1RqzwinFirstBlock fb;
    ASSERT_EQ(rqz_v1_rqzwin_512_xor_pad_classify(save.data(), save.size(), &fb), 0);
    EXPECT_EQ(fb.verdict, 0);
    EXPECT_EQ(fb.d6w, rqz_v1_rqzwin_first_half_d6w(save.data(), 1));
    auto body = new_body();
    // Without a verdict there are no keys to decode the sections with, so the body is refused as
    // bad-keys (-3) and not as a bad section checksum (-4).
    EXPECT_EQ(rqz_v1_rqzwin_512_verify_save_body(save.data(), save.size(), 16, body.get()).code, -3);

    // Classifying needs the full 512 bytes: one byte less is too-small, while a null pointer is an
    // argument error even with a sufficient size.
    EXPECT_EQ(rqz_v1_rqzwin_512_xor_pad_classify(save.data(), 511, &fb), -2);
    EXPECT_EQ(rqz_v1_rqzwin_512_xor_pad_classify(nullptr, 512, &fb), -1);
}

TEST(RqzwinBody, SummariesKeepWhatTheSectionsHold) {
    for (bool big : {false, true}) {
        RqzwinBodySpec s = two_champions();
        s.big_endian = big;
        s.leader_hand = 0x0C05;
        s.word10 = 1;
        const RqzwinBytes save = gktest::rqzwin_body(s);
        auto b = new_body();
        // A timer size of 0 names no size. The save is still read with 16-byte records, as the 48
        // copied bytes for three timers show below.
        const RqzV1RqzwinVerifyResult res = rqz_v1_rqzwin_512_verify_save_body(save.data(), save.size(), 0, b.get());
        ASSERT_EQ(res.code, 0) << big;
        EXPECT_EQ(res.end, save.data() + save.size());
        // Counts the sections that passed, in file order; the damage test relies on it to tell
        // where verification stopped.
        EXPECT_EQ(b->sections_verified, 5);
        EXPECT_EQ(b->game_clock, 1000u);
        EXPECT_EQ(b->random_seed, 0x12345678u);
        EXPECT_EQ(b->leader_hand_object, 0x0C05);
        EXPECT_EQ(b->champion_count, 2);
        EXPECT_EQ(b->party_direction, 2);
        EXPECT_EQ(b->word10, 1);
        // The type 0 timer is left out here but included in timers_kept, so the two counts differ
        // by one.
        EXPECT_EQ(b->timers_in_use, 2);
        EXPECT_EQ(b->item16_kept, 3);
        EXPECT_EQ(b->item16[1].word, 0x1001);
        EXPECT_EQ(b->item16[2].word, 0xFFFF);
        EXPECT_EQ(b->item16[0].bytes[0], 2);  // record byte 2
        EXPECT_STREQ(b->champions[1].title, "OF THE GATE");
        EXPECT_EQ(b->champions[1].skills[3].temporary_experience, 12);
        EXPECT_EQ(b->champions[0].inventory[0], 0xFFFF);
        // The expected value is the record offset times 7, cut to a byte: 336 * 7 = 2352, which
        // leaves 48. A summary copied from a neighbouring offset would give another number.
        EXPECT_EQ(b->champions[0].bytes336_799[0], (uint8_t)(336 * 7));
        EXPECT_EQ(b->party_tail.byte3202, 3);
        EXPECT_EQ(b->timers_kept, 3);
        EXPECT_EQ(b->timers[0].type, 1);
        EXPECT_EQ(b->timers[0].x, 3);
        EXPECT_EQ(b->timers[0].map, 1);
        EXPECT_EQ(b->timers[1].byte5, 7);
        EXPECT_EQ(b->timers[2].index, 2);
        // The time word is a raw copy: its bytes as the save holds them.
        EXPECT_EQ(b->timers[0].time_word, big ? 0x10000001u : 0x01000010u);
        EXPECT_EQ(b->queue_kept, 3);
        EXPECT_EQ(b->queue[0], 1);
        EXPECT_EQ(b->timer_copy_length, 48u);
        EXPECT_EQ(b->queue_copy_length, 6u);
        EXPECT_EQ(b->remainder_length, 0u);
    }
}

TEST(RqzwinBody, TimerSizesAndRemainders) {
    // Each timer size verifies through the legacy order (10, 12, 16).
    for (int r : {10, 12, 16}) {
        RqzwinBodySpec s = two_champions();
        // The record size is not passed to the legacy call, which has to find it by trying. A
        // wrong size gives a wrong section length: three 16-byte records fill 48 bytes, but read
        // at size 10 they would be taken as 30, and the checksum fails.
        s.timer_size = r;
        const RqzwinBytes save = gktest::rqzwin_body(s);
        auto b = new_body();
        ASSERT_EQ(rqz_v1_rqzwin_512_verify_save_body_legacy_layouts(save.data(), save.size(), b.get()).code, 0) << r;
        EXPECT_EQ(b->timer_record_size, r);
        // Shorter records lack the later fields, which then read as 0: the sequence needs at least
        // 12 bytes and the map needs 16. With 10 or 12 bytes the map stays 0 even though the top
        // byte of the time is 1.
        EXPECT_EQ(b->timers[0].sequence, r >= 12 ? 9 : 0);
        EXPECT_EQ(b->timers[0].map, r == 16 ? 1 : 0);
        // A size that does not match fails its timer checksum.
        if (r != 10) {
            EXPECT_EQ(rqz_v1_rqzwin_512_verify_save_body(save.data(), save.size(), 10, b.get()).code, -4) << r;
        }
    }

    // Whole pages and a valid pool are separate answers. 300 bytes are no multiple of 512 and fail
    // both; 512 bytes of 0x11 make one whole page but no pool; 0 bytes pass both.
    struct Case {
        size_t remainder;
        int valid_pool;
        int whole_pages;
    } cases[] = {{0, 1, 1}, {300, 0, 0}, {512, 0, 1}};
    for (const Case &c : cases) {
        RqzwinBodySpec s = two_champions();
        s.remainder.assign(c.remainder, 0x11);
        const RqzwinBytes save = gktest::rqzwin_body(s);
        auto b = new_body();
        ASSERT_EQ(rqz_v1_rqzwin_512_verify_save_body(save.data(), save.size(), 16, b.get()).code, 0);
        EXPECT_EQ(b->remainder_length, c.remainder);
        EXPECT_EQ(b->remainder_whole_pages, c.whole_pages) << c.remainder;
        // A pool whose first bucket names node 0x11111111 is no pool; an
        // empty remainder is one.
        EXPECT_EQ(rqz_v1_rqzwin_512_validate_appended_expool_tail(b.get()), c.valid_pool) << c.remainder;
        // Sections are numbered from 0 to 4, so index 5 gives the place just after the last one,
        // where the remainder begins.
        EXPECT_EQ(b->remainder_offset, gktest::rqzwin_section_offset(s, 5));
    }

    // 600 timers of 16 bytes: 512 summaries flagged as beyond 512, no copy
    // of the 9,600-byte section, the queue kept to 512 without its copy.
    RqzwinBodySpec s = two_champions();
    // resize keeps the three timers already there and appends 597 copies of the given one, so the
    // last summary kept, number 511, describes a filler timer.
    s.timers.resize(600, {.time = 1, .type = 2});
    const RqzwinBytes save = gktest::rqzwin_body(s);
    auto b = new_body();
    ASSERT_EQ(rqz_v1_rqzwin_512_verify_save_body(save.data(), save.size(), 16, b.get()).code, 0);
    EXPECT_EQ(b->timers_kept, 512);
    // The total keeps the real count, so a caller can tell that 88 timers have no summary.
    EXPECT_EQ(b->timers_total, 600);
    EXPECT_EQ(b->timers[511].beyond_512, 1u);
    EXPECT_EQ(b->timer_copy_length, 0u);
    EXPECT_EQ(b->timer_copy_hash, 0x811C9DC5u);
    EXPECT_EQ(b->queue_kept, 512);
    EXPECT_EQ(b->queue_copy_length, 0u);
}

TEST(RqzwinBody, DamageAndShortFilesAreRefused) {
    const RqzwinBodySpec s = two_champions();
    const RqzwinBytes save = gktest::rqzwin_body(s);
    auto b = new_body();
    for (int section = 0; section < 5; ++section) {
        // A whole byte inverted: the format's sum adds raw and plain words,
        // so a lone bit where the running key has a one cancels out.
        RqzwinBytes bad = save;
        // Where the key bit is 1, flipping the raw bit flips the plain bit the other way and the
        // sum stays the same: with key 1, raw 0 gives 0 + 1 and raw 1 gives 1 + 0. Flipping the
        // whole byte also reaches bits where the key is 0, and there both words move in the same
        // direction.
        bad[gktest::rqzwin_section_offset(s, section) + 1] ^= 0xFF;
        const RqzV1RqzwinVerifyResult res = rqz_v1_rqzwin_512_verify_save_body(bad.data(), bad.size(), 16, b.get());
        EXPECT_EQ(res.code, -4) << section;
        EXPECT_EQ(res.end, nullptr);
        // Sections are checked in order and the first bad one ends the run, so the count equals
        // the index of the damaged section.
        EXPECT_EQ(b->sections_verified, section) << section;
    }
    // Cut inside the queue, and a size nobody writes.
    EXPECT_EQ(rqz_v1_rqzwin_512_verify_save_body(save.data(), save.size() - 1, 16, b.get()).code, -2);
    EXPECT_EQ(rqz_v1_rqzwin_512_verify_save_body(save.data(), 600, 16, b.get()).code, -2);
    // 14 is none of the record sizes 10, 12 and 16, so it is refused as an argument before it can
    // show up as a checksum failure.
    EXPECT_EQ(rqz_v1_rqzwin_512_verify_save_body(save.data(), save.size(), 14, b.get()).code, -1);
    EXPECT_EQ(rqz_v1_rqzwin_512_verify_save_body_legacy_layouts(save.data(), 3000, b.get()).code, -2);
    // The 3,000 bytes do contain the whole 512-byte first block, yet after the refusal the flag
    // reads 0, although the same body went through the earlier calls.
    EXPECT_EQ(b->first_block_verified, 0);

    // A file cut inside its last section, with a full item16 section.
    RqzwinBodySpec huge = s;
    // The cut removes 2 bytes, one queue entry, so the longer item16 section has to be counted
    // correctly for the shortfall to be noticed.
    huge.item16.assign(64, 0x1000);
    const RqzwinBytes big = gktest::rqzwin_body(huge);
    EXPECT_EQ(rqz_v1_rqzwin_512_verify_save_body(big.data(), big.size() - 2, 16, b.get()).code, -2);
    std::string names;
    // -9 stands for a code without a name: the lookup answers "unknown" for it, and the string
    // built here would not work with a null result.
    for (int code : {0, -1, -2, -3, -4, -5, -9}) names += std::string(rqz_v1_rqzwin_512_xor_pad_result_name(code)) + ",";
    EXPECT_EQ(names, "OK,argument,too-small,bad-keys,bad-checksum,bad-expool,unknown,");
}

TEST(RqzwinSectionDecoding, RunningKeyAndChecksum) {
    // Two words with key 0x0100: the key grows by N - k (2, then 1).
    const uint8_t raw[4] = {0x34, 0x12, 0x78, 0x56};
    const uint16_t p0 = 0x1234 ^ 0x0100, p1 = 0x5678 ^ 0x0102;
    // The sum starts with the key and adds each word twice, raw and decoded, modulo 65536. Here p0
    // is 0x1334 and p1 is 0x577A, and the total comes to 0xD45A.
    const uint16_t sum = (uint16_t)(0x0100 + 0x1234 + p0 + 0x5678 + p1);
    uint8_t out[4];
    ASSERT_EQ(rqz_v1_rqzwin_512_decode_stream_section(raw, 4, 0x0100, sum, out, sizeof out), 0);
    EXPECT_EQ(gktest::get_le16(std::vector<uint8_t>(out, out + 4), 0), p0);
    EXPECT_EQ(gktest::get_le16(std::vector<uint8_t>(out, out + 4), 2), p1);
    EXPECT_EQ(rqz_v1_rqzwin_512_decode_stream_section(raw, 4, 0x0100, (uint16_t)(sum + 1), out, sizeof out), -4);
    // The buffer still held the two words from the successful call, so zeros here mean that a
    // failed checksum wipes the output and leaves no half-trustworthy plain text behind.
    EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0);
    // A section is made of 16-bit words, so an odd length is refused; so is an output buffer
    // shorter than the section, on the next line.
    EXPECT_EQ(rqz_v1_rqzwin_512_decode_stream_section(raw, 3, 0x0100, sum, out, sizeof out), -2);
    EXPECT_EQ(rqz_v1_rqzwin_512_decode_stream_section(raw, 4, 0x0100, sum, out, 2), -2);
    // 3 is neither of the two byte orders, which makes it an argument error.
    EXPECT_EQ(rqz_v1_rqzwin_512_decode_stream_section_ordered(raw, 4, 0x0100, sum, 3, out, 4), -1);
}

// A prefix that uses every part the inspectors read. The damage test starts each case from a fresh
// copy and changes one thing, so this one has to be accepted as it stands.
RqzwinPrefixSpec full_prefix() {
    RqzwinPrefixSpec p;
    p.flags = 0x01;
    p.map_bytes = {0x21, 0x43};
    p.map_words = {0x1234, 0xBEEF};
    // The programs are deliberately out of index order, 7 before 2, and include an entry without
    // sub-entries and a sub-entry without words, so empty lists are walked too.
    p.programs = {{.index = 7, .states = 4, .entries = {{.state = 1, .sub_entries = {{1, 2, 3}, {}}}, {.state = 3}}},
                  {.index = 2, .states = 1, .entries = {{.state = 0, .sub_entries = {{9}}}}}};
    p.text = "The gate stays shut.";
    p.skins = {{{0, 5, 3}}, {{2, 31, 1}}};
    return p;
}

TEST(RqzwinExtendedPrefix, ReadsTheFeaturesMapProgramsTextAndSkins) {
    const RqzwinPrefixSpec p = full_prefix();
    const RqzwinBytes file = gktest::rqzwin_save(two_champions(), &p);
    RqzV1RqzwinExtendedFeatures f;
    ASSERT_EQ(rqz_v1_rqzwin_512_inspect_extended_features(file.data(), file.size(), &f), 3);
    EXPECT_EQ(f.map_entries, 2u);
    EXPECT_EQ(f.program_count, 2);
    EXPECT_EQ(f.flag_word, 0x80u);
    EXPECT_EQ(f.parameter_a, 64);
    // The features block takes 512 bytes, and each of the two map entries takes one byte and one
    // 16-bit word: 512 + 2 * 3 = 518. The program section starts there.
    EXPECT_EQ(f.data_map_end, 518u);

    RqzV1RqzwinDataMapEntry map[4];
    size_t count = 0;
    ASSERT_EQ(rqz_v1_rqzwin_512_inspect_extended_data_map(file.data(), file.size(), map, 4, &count, nullptr), 3);
    ASSERT_EQ(count, 2u);
    // The map byte 0x43 is split into halves, the low four bits giving 3 and the high four giving
    // 4.
    EXPECT_EQ(map[1].low, 3);
    EXPECT_EQ(map[1].high, 4);
    EXPECT_EQ(map[1].word, 0xBEEF);
    // The file has two entries and the array has room for one: the call reports a limit error
    // instead of returning a shortened map.
    EXPECT_EQ(rqz_v1_rqzwin_512_inspect_extended_data_map(file.data(), file.size(), map, 1, &count, nullptr), -5);

    RqzV1RqzwinDsaSection dsa;
    ASSERT_EQ(rqz_v1_rqzwin_512_inspect_extended_dsa_section(file.data(), file.size(), &dsa, nullptr), 0);
    EXPECT_EQ(dsa.present, 1);
    // Program 7 has 2 entries, 2 sub-entries and 3 words; program 2 has 1 of each. That gives 3, 3
    // and 4.
    EXPECT_EQ(dsa.total_entries, 3u);
    EXPECT_EQ(dsa.total_sub_entries, 3u);
    EXPECT_EQ(dsa.total_words, 4u);

    auto tail = std::make_unique<RqzV1RqzwinExtendedTail>();
    ASSERT_EQ(rqz_v1_rqzwin_512_inspect_extended_tail(file.data(), file.size(), tail.get(), nullptr, nullptr), 0);
    EXPECT_EQ(tail->text_length, p.text.size());
    EXPECT_EQ(std::string((const char *)file.data() + tail->text_offset, tail->text_length), p.text);
    EXPECT_EQ(tail->skin_record_count, 2u);
    EXPECT_EQ(tail->skins[0][5], 3);
    EXPECT_EQ(tail->skins[2][31], 1);
    // Columns that no skin record names read 0xFFFF, which keeps them apart from a saved value of
    // 0.
    EXPECT_EQ(tail->skins[0][4], 0xFFFF);
    EXPECT_EQ(tail->body_offset, gktest::rqzwin_prefix(p).size());
    // The body behind the prefix verifies from there.
    auto b = new_body();
    EXPECT_EQ(rqz_v1_rqzwin_512_verify_save_body(file.data() + tail->body_offset,
                                                 file.size() - tail->body_offset, 16, b.get())
                  .code,
              0);

    // A plain save has no prefix.
    const RqzwinBytes plain = gktest::rqzwin_body(two_champions());
    // 1 means that there is no prefix, which is not an error; negative codes are kept for a prefix
    // that is damaged.
    EXPECT_EQ(rqz_v1_rqzwin_512_inspect_extended_tail(plain.data(), plain.size(), tail.get(), nullptr, nullptr), 1);
}

// Rewrites the features block's own hash after a deliberate change.
void rehash_block(RqzwinBytes &file) {
    // The hash is taken over the block with its own field at zero, so the old value must be
    // cleared first. Without a new hash an edited block would stop at -4 and never reach the check
    // that the case is about.
    gktest::put_le32(file, 32, 0);
    gktest::put_le32(file, 32, gktest::rqzwin_extended_hash_of(file.data(), 512, 0));
}

TEST(RqzwinExtendedPrefix, DamagedPrefixesAreRefused) {
    struct Case {
        const char *what;
        RqzwinPrefixSpec prefix;
        // Null where the damage is already in the spec: the builder then writes matching hashes
        // and the contents themselves are refused. An edit works on the finished bytes, so it
        // breaks a hash unless it calls rehash_block.
        void (*edit)(RqzwinBytes &);
        int features, dsa, tail;
    };
    std::vector<Case> cases;
    {
        RqzwinPrefixSpec p = full_prefix();
        p.flags |= 0x04;
        cases.push_back({"a feature not read here", p, nullptr, 2, 2, 2});
    }
    {
        RqzwinPrefixSpec p = full_prefix();
        // The features call does not look into the programs and still answers 3. The tail lies
        // behind them, so its call has to walk them and fails with the same -6.
        p.programs[1].index = 7;
        cases.push_back({"program 7 twice", p, nullptr, 3, -6, -6});
    }
    {
        RqzwinPrefixSpec p = full_prefix();
        p.programs[0].entries[1].state = 1;
        cases.push_back({"a state twice", p, nullptr, 3, -6, -6});
    }
    {
        RqzwinPrefixSpec p = full_prefix();
        // The program declares 4 states, so the valid ones are 0 to 3 and 4 is the first one
        // outside.
        p.programs[0].entries[1].state = 4;
        cases.push_back({"a state beyond the count", p, nullptr, 3, -6, -6});
    }
    {
        RqzwinPrefixSpec p = full_prefix();
        p.programs[0].entries[0].sub_entries.resize(13);
        cases.push_back({"thirteen sub-entries", p, nullptr, 3, -6, -6});
    }
    {
        RqzwinPrefixSpec p = full_prefix();
        p.programs[0].entries[0].sub_entries[0].assign(32769, 1);
        cases.push_back({"too many words", p, nullptr, 3, -6, -6});
    }
    {
        RqzwinPrefixSpec p = full_prefix();
        // Column 31 of set 2 is already filled by full_prefix, and a second record for it is
        // refused even though its value differs. The programs come earlier in the file, so their
        // call still succeeds.
        p.skins.push_back({{2, 31, 4}});
        cases.push_back({"a column twice", p, nullptr, 3, 0, -7});
    }
    {
        RqzwinPrefixSpec p = full_prefix();
        p.skins.push_back({{3, 32, 4}});
        cases.push_back({"column 32", p, nullptr, 3, 0, -7});
    }
    cases.push_back({"a changed block byte", full_prefix(), [](RqzwinBytes &f) { f[100] ^= 1; }, -4, -4, -4});
    cases.push_back({"a changed map byte", full_prefix(), [](RqzwinBytes &f) { f[512] ^= 1; }, -4, -4, -4});
    cases.push_back({"a changed program word", full_prefix(), [](RqzwinBytes &f) { f[518 + 4] ^= 1; }, 3, -4, -4});
    cases.push_back({"a map of 4,097 entries", full_prefix(),
                     [](RqzwinBytes &f) {
                         // Offset 20 of the block holds the map entry count. 4,097 is refused for
                         // the number itself (-5); 4,000 in the next case passes that limit but
                         // needs 12,000 bytes, which the file does not have (-2).
                         gktest::put_le32(f, 20, 4097);
                         rehash_block(f);
                     },
                     -5, -5, -5});
    cases.push_back({"a map beyond the file", full_prefix(),
                     [](RqzwinBytes &f) {
                         gktest::put_le32(f, 20, 4000);
                         rehash_block(f);
                     },
                     -2, -2, -2});
    cases.push_back({"300 programs", full_prefix(),
                     [](RqzwinBytes &f) {
                         gktest::put_le16(f, 38, 300);
                         rehash_block(f);
                     },
                     3, -5, -5});
    cases.push_back({"a text beyond the file", full_prefix(),
                     [](RqzwinBytes &f) {
                         // The length sits so close to the top of the signed 32-bit range that
                         // adding the text's offset, beyond 518, would overflow it. The call has
                         // to report too-small and not wrap around.
                         gktest::put_le32(f, 44, 0x7FFFFFF0);
                         rehash_block(f);
                     },
                     3, 0, -2});
    for (Case &c : cases) {
        RqzwinBytes file = gktest::rqzwin_save(two_champions(), &c.prefix);
        if (c.edit) c.edit(file);
        RqzV1RqzwinExtendedFeatures f;
        RqzV1RqzwinDsaSection d;
        auto t = std::make_unique<RqzV1RqzwinExtendedTail>();
        EXPECT_EQ(rqz_v1_rqzwin_512_inspect_extended_features(file.data(), file.size(), &f), c.features) << c.what;
        EXPECT_EQ(rqz_v1_rqzwin_512_inspect_extended_dsa_section(file.data(), file.size(), &d, &f), c.dsa) << c.what;
        EXPECT_EQ(rqz_v1_rqzwin_512_inspect_extended_tail(file.data(), file.size(), t.get(), &d, &f), c.tail)
            << c.what;
    }

    // Saved skins without their terminator run into the body: cut the file
    // at the last record so nothing ends them.
    RqzwinPrefixSpec p = full_prefix();
    p.skin_terminator = false;
    const RqzwinBytes prefix = gktest::rqzwin_prefix(p);
    auto t = std::make_unique<RqzV1RqzwinExtendedTail>();
    // The bytes passed here are the prefix alone, with no body behind it, so the search for the
    // terminator reaches the end of the data.
    EXPECT_EQ(rqz_v1_rqzwin_512_inspect_extended_tail(prefix.data(), prefix.size(), t.get(), nullptr, nullptr), -2);
    // Shorter than the magic, and the magic alone.
    EXPECT_EQ(rqz_v1_rqzwin_512_inspect_extended_tail(prefix.data(), 19, t.get(), nullptr, nullptr), -2);
    EXPECT_EQ(rqz_v1_rqzwin_512_inspect_extended_tail(prefix.data(), 100, t.get(), nullptr, nullptr), -2);
}

TEST(RqzwinExpool, RecordsAreFoundThroughBucketsAndSecondaryTables) {
    // The records cover different lengths: 8 words, 1, none and 29. The empty one must still be
    // found, with a size of 0.
    const std::vector<gktest::RqzwinPoolRecord> records = {
        {RQZWIN_KIND_DSA_TRACES, {0x1, 0x3, 0, 0, 0, 0, 0, 0x80000000u}},
        {0x09000000u + 0x0C05, {0xAAAA}},
        {0x0A010000u, {}},
        {0x0A010001u, std::vector<uint32_t>(29, 7)},
    };
    for (bool secondary : {false, true}) {
        RqzwinBodySpec s = two_champions();
        s.remainder = gktest::rqzwin_pool(records, secondary);
        const RqzwinBytes save = gktest::rqzwin_body(s);
        auto b = new_body();
        ASSERT_EQ(rqz_v1_rqzwin_512_verify_save_body(save.data(), save.size(), 16, b.get()).code, 0);
        // Validation walks the whole pool, while a lookup follows one path to one record. The
        // lookups do not depend on this call: the tests further down inspect pools that were
        // refused or never validated.
        ASSERT_EQ(rqz_v1_rqzwin_512_validate_appended_expool_tail(b.get()), 1) << secondary;
        for (const auto &rec : records) {
            const uint8_t *data = nullptr;
            size_t n = 0;
            ASSERT_EQ(rqz_v1_rqzwin_512_appended_expool_locate_record(b.get(), rec.kind, &data, &n), 1)
                << std::hex << rec.kind << " " << secondary;
            ASSERT_EQ(n, rec.data.size() * 4);
            for (size_t i = 0; i < rec.data.size(); ++i)
                EXPECT_EQ(gktest::get_le32(std::vector<uint8_t>(data, data + n), 4 * i), rec.data[i]);
        }
        EXPECT_EQ(rqz_v1_rqzwin_512_appended_expool_locate_record(b.get(), 0x0A010002u, nullptr, nullptr), 0);
        RqzV1RqzwinDsaTracing tr;
        ASSERT_EQ(rqz_v1_rqzwin_512_inspect_appended_dsa_tracing(b.get(), &tr), 0);
        EXPECT_EQ(tr.present, 1);
        // Set bits over all eight words: one in 0x1, two in 0x3 and one in 0x80000000.
        EXPECT_EQ(tr.bits_set, 4u);
        EXPECT_EQ(tr.words[7], 0x80000000u);
    }

    // Each edit changes one 32-bit word of a pool with a single record. Word 64 heads the page,
    // word 65 links the record's node to the next one and word 66 holds its kind. A bad link fails
    // validation but not the lookup, which has its match before it would follow the link.
    struct Broken {
        const char *what;
        void (*edit)(RqzwinBytes &pool);
        int valid;
        int found;  // the lookup stops at the first matching node
    } broken[] = {
        {"a chain that loops", [](RqzwinBytes &p) { gktest::put_le32(p, 4 * 65, 65); }, 0, 1},
        {"a node beyond the pool", [](RqzwinBytes &p) { gktest::put_le32(p, 4 * 65, 5000); }, 0, 1},
        {"a node of kind 0", [](RqzwinBytes &p) { gktest::put_le32(p, 4 * 66, 0); }, 0, 0},
        {"a page with node size 1", [](RqzwinBytes &p) { gktest::put_le32(p, 4 * 64, 1u << 16); }, 0, 0},
        {"a secondary table beyond the pool",
         [](RqzwinBytes &p) {
             // Replaces the bucket words in use with the secondary-table mark, the top bit, and
             // index 130, which is past the 128 words of one 512-byte page.
             for (int i = 32; i < 64; ++i)
                 if (gktest::get_le32(p, 4 * i)) gktest::put_le32(p, 4 * i, 0x80000000u | 130);
         },
         0, 0},
    };
    for (const Broken &c : broken) {
        RqzwinBytes pool = gktest::rqzwin_pool({{RQZWIN_KIND_DSA_TRACES, std::vector<uint32_t>(8, 1)}});
        c.edit(pool);
        RqzwinBodySpec s = two_champions();
        s.remainder = pool;
        const RqzwinBytes save = gktest::rqzwin_body(s);
        auto b = new_body();
        ASSERT_EQ(rqz_v1_rqzwin_512_verify_save_body(save.data(), save.size(), 16, b.get()).code, 0);
        EXPECT_EQ(rqz_v1_rqzwin_512_validate_appended_expool_tail(b.get()), c.valid) << c.what;
        RqzV1RqzwinDsaTracing tr;
        // A record that cannot be reached is reported as absent, with code 0, not as an error.
        EXPECT_EQ(rqz_v1_rqzwin_512_inspect_appended_dsa_tracing(b.get(), &tr), 0) << c.what;
        EXPECT_EQ(tr.present, c.found) << c.what;
    }

    // A tracing record of the wrong size, and a remainder that is no pool.
    RqzwinBodySpec s = two_champions();
    // The tracing record has to have eight words; with three it is found but refused as bad-expool
    // (-5).
    s.remainder = gktest::rqzwin_pool({{RQZWIN_KIND_DSA_TRACES, {1, 2, 3}}});
    RqzwinBytes save = gktest::rqzwin_body(s);
    auto b = new_body();
    ASSERT_EQ(rqz_v1_rqzwin_512_verify_save_body(save.data(), save.size(), 16, b.get()).code, 0);
    RqzV1RqzwinDsaTracing tr;
    EXPECT_EQ(rqz_v1_rqzwin_512_inspect_appended_dsa_tracing(b.get(), &tr), -5);
    // 300 bytes are no whole number of pages, so this remainder is an error, while the empty one
    // below simply has no record.
    s.remainder.assign(300, 0);
    save = gktest::rqzwin_body(s);
    ASSERT_EQ(rqz_v1_rqzwin_512_verify_save_body(save.data(), save.size(), 16, b.get()).code, 0);
    EXPECT_EQ(rqz_v1_rqzwin_512_inspect_appended_dsa_tracing(b.get(), &tr), -5);
    s.remainder.clear();
    save = gktest::rqzwin_body(s);
    ASSERT_EQ(rqz_v1_rqzwin_512_verify_save_body(save.data(), save.size(), 16, b.get()).code, 0);
    EXPECT_EQ(rqz_v1_rqzwin_512_inspect_appended_dsa_tracing(b.get(), &tr), 0);
    EXPECT_EQ(tr.present, 0);
    EXPECT_EQ(tr.inspected, 1);
}

}  // namespace
