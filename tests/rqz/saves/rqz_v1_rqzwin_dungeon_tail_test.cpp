/*
 * Checks how the dungeon stored behind a legacy rqzwin save body, the tail, is parsed, converted
 * to the loader's layout and matched against the body. A tail goes through the prefix parser first
 * and then through the database parser, which needs the filled prefix; preparing a candidate
 * applies both and reports the first failure. The candidate owns the converted dungeon until it is
 * discarded or the dungeon is taken out. A resume joins a candidate with a verified body and the
 * same tail bytes, and a commit plan also depends on the module's current dungeon.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "shared/media/asset_vpath.h"
#include "support/byte_builders.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/saves/rqz_v1_rqzwin_dungeon_tail.h"
#include "support/rqz_synthetic_saves.h"
#include "support/rqzwin_save_writer.h"
#include "support/test_support.h"

namespace {

using gktest::RqzwinBytes;

// The synthetic edition's dungeon as the loader holds it.
RqzwinBytes loaded_synthetic_dungeon(RqzV1Dungeon *keep = nullptr) {
    const gktest::Bytes file = gktest::rqz_synthetic_dungeon_dat();
    RqzV1Dungeon d;
    EXPECT_EQ(rqz_v1_dungeon_load(&d, file.data(), file.size()), 0);
    // Copied out while d still owns its data, so the returned bytes stay valid after the dungeon
    // is freed.
    RqzwinBytes bytes(d.data, d.data + d.data_size);
    // The struct copy shares the data pointer, so only one side may free it. A caller that passes
    // keep takes over the dungeon and must call rqz_v1_dungeon_free on it.
    if (keep)
        *keep = d;
    else
        rqz_v1_dungeon_free(&d);
    return bytes;
}

// A big-endian tail of `maps` one-square maps and nothing else.
RqzwinBytes tiny_tail(int maps) {
    // 44 bytes of header, 16 for each map's record and one two-byte word for each map's single
    // column. Two maps give 44 + 32 + 4 = 80 bytes before the map data.
    RqzwinBytes t(44 + 16 * (size_t)maps + 2 * (size_t)maps, 0);
    gktest::put_be16(t, 2, (uint32_t)maps);  // map data: one square each
    t[4] = (uint8_t)maps;
    for (int m = 0; m < maps; ++m) {
        // A map takes one byte of map data, so map m begins at offset m.
        gktest::put_be16(t, 44 + 16 * (size_t)m, (uint32_t)m);
        gktest::put_be16(t, 44 + 16 * (size_t)m + 8, (uint32_t)m & 63);  // 1 x 1 at depth m
    }
    t.insert(t.end(), (size_t)maps, 0x20);  // corridors
    // Room for the closing two-byte sum, which must exist before it is computed. Later edits to
    // the tail need rqzwin_fix_tail_sum again, or the database parser refuses it with -7.
    t.resize(t.size() + 2);
    gktest::rqzwin_fix_tail_sum(t);
    return t;
}

// Discards the candidate when a test leaves its scope, also after a failed ASSERT. The pointer is
// still null where preparation refused the tail, and discard is called with that too.
struct Candidate {
    RqzV1RqzwinTailCandidate *c = nullptr;
    ~Candidate() { rqz_v1_rqzwin_dungeon_tail_discard_legacy_candidate(c); }
};

TEST(RqzwinDungeonTail, LegacyTailConvertsToTheDungeonAsLoaded) {
    RqzV1Dungeon original;
    const RqzwinBytes loaded = loaded_synthetic_dungeon(&original);
    const RqzwinBytes tail = gktest::rqzwin_legacy_tail(loaded);
    RqzV1RqzwinTailPrefix prefix;
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_parse_prefix(tail.data(), tail.size(), 0, &prefix), 0);
    EXPECT_EQ(prefix.map_count, 3);
    RqzV1RqzwinTailDatabases dbs;
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_parse_databases(tail.data(), tail.size(), &prefix, 64, 0, 0, &dbs), 0);
    // The two bytes left after the map data are the closing sum; nothing else may follow.
    EXPECT_EQ(dbs.map_data_end + 2, tail.size());

    Candidate c;
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_prepare_legacy_candidate(tail.data(), tail.size(), &c.c), 0);
    const RqzV1Dungeon *d = rqz_v1_rqzwin_dungeon_tail_candidate_dungeon(c.c);
    // The sizes must agree before the comparison, since the original's size decides how many bytes
    // are read from both.
    ASSERT_EQ(d->data_size, original.data_size);
    EXPECT_EQ(std::memcmp(d->data, original.data, (size_t)original.data_size), 0);
    EXPECT_EQ(d->map_count, original.map_count);
    EXPECT_EQ(std::memcmp(d->thing_count, original.thing_count, sizeof original.thing_count), 0);
    EXPECT_EQ(std::memcmp(d->square_offset, original.square_offset, sizeof original.square_offset), 0);
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_candidate_matches_source_tail(c.c, tail.data(), tail.size()), 1);
    RqzwinBytes other = tail;
    // Byte 50 lies in the first map record, bytes 44 to 59. A single flipped bit there is enough
    // for the candidate to disown the tail.
    other[50] ^= 1;
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_candidate_matches_source_tail(c.c, other.data(), other.size()), 0);

    RqzV1RqzwinTailIdentity id;
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_candidate_identity(c.c, &id), 1);
    EXPECT_EQ(id.map_count, 3);
    EXPECT_EQ(id.source_length, tail.size());
    // The low 32 bits hold the map count above the tail's closing sum. With three maps and a sum
    // of 0x1234 the word is 0x00031234; the remainder by 65536 keeps just the last two bytes of
    // the tail.
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_identity_word(&id) & 0xFFFFFFFFu,
              (3u << 16) | gktest::get_be32(tail, tail.size() - 4) % 65536);

    RqzV1Dungeon taken;
    // Taking the dungeon moves its ownership: the candidate is left without data, a second take
    // returns 0, and the caller frees what it took.
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_take_legacy_candidate_dungeon(c.c, &taken), 1);
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_candidate_dungeon(c.c)->data, nullptr);
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_take_legacy_candidate_dungeon(c.c, &taken), 0);
    rqz_v1_dungeon_free(&taken);
    rqz_v1_dungeon_free(&original);
}

TEST(RqzwinDungeonTail, LayoutsThatDoNotAddUpAreRefused) {
    const RqzwinBytes tail = gktest::rqzwin_legacy_tail(loaded_synthetic_dungeon());
    struct Case {
        const char *what;
        RqzwinBytes bytes;
        int prefix, databases;
    };
    RqzwinBytes longer = tail;
    // The extra byte goes in ahead of the sum, and the sum is computed again, so that the length
    // is the only thing wrong.
    longer.insert(longer.end() - 2, 0);
    gktest::rqzwin_fix_tail_sum(longer);
    RqzwinBytes shorter = tail;
    // Drops the last byte of map data and leaves the sum stale; the result is -2 and not -7, so
    // the missing length is noticed before the sum is compared.
    shorter.erase(shorter.end() - 3);
    RqzwinBytes bad_sum = tail;
    // The prefix parser accepts this tail, because only the database parser looks at the sum.
    bad_sum[100] ^= 0x10;
    RqzwinBytes maps65 = tail;
    maps65[4] = 65;
    RqzwinBytes maps0 = tail;
    maps0[4] = 0;
    // The numbers are the results expected from the prefix parser and the database parser. Where
    // the first fails, the second answers -5.
    Case cases[] = {
        {"as written", tail, 0, 0},
        {"one byte too many", longer, 0, -6},
        {"one byte too few", shorter, 0, -2},
        {"a wrong sum", bad_sum, 0, -7},
        {"65 maps", maps65, -3, -5},
        {"no maps", maps0, -3, -5},
        {"only the header", RqzwinBytes(tail.begin(), tail.begin() + 44), -2, -5},
        {"shorter than the header", RqzwinBytes(tail.begin(), tail.begin() + 43), -2, -5},
    };
    for (const Case &c : cases) {
        // Passed on to the database parser even after a failed parse, so the prefix parser must
        // leave it in a state that is recognised as unusable.
        RqzV1RqzwinTailPrefix p;
        RqzV1RqzwinTailDatabases d;
        EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_parse_prefix(c.bytes.data(), c.bytes.size(), 0, &p), c.prefix) << c.what;
        EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_parse_databases(c.bytes.data(), c.bytes.size(), &p, 64, 0, 0, &d),
                  c.databases)
            << c.what;
        Candidate cand;
        // The earlier failure wins: 65 maps give the prefix's -3 and not the -5 that follows from
        // it, while a wrong sum passes the prefix and gives -7.
        EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_prepare_legacy_candidate(c.bytes.data(), c.bytes.size(), &cand.c),
                  c.prefix ? c.prefix : c.databases)
            << c.what;
        EXPECT_EQ(cand.c != nullptr, c.prefix == 0 && c.databases == 0) << c.what;
    }

    // Parameters: A 65 keeps DB7 records at 4 bytes, 66 makes them 6; B's
    // bit 0x80 widens DB3 to 10; C replaces the header's map data size.
    RqzV1RqzwinTailPrefix p;
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_parse_prefix(tail.data(), tail.size(), 0, &p), 0);
    struct Param {
        uint8_t a, b;
        uint32_t c;
        uint32_t db3, db7, map_data;
    } params[] = {{64, 0, 0, 8, 4, p.map_data_size}, {65, 0, 0, 8, 4, p.map_data_size},
                  {66, 0, 0, 8, 6, p.map_data_size}, {64, 0x80, 0, 10, 4, p.map_data_size},
                  {64, 0, 7, 8, 4, 7}};
    for (const Param &q : params) {
        RqzV1RqzwinTailDatabases d;
        // The result is not compared here, since other record sizes or another map data size can
        // make the layout miss the tail's length. The sizes in d must be filled in regardless.
        rqz_v1_rqzwin_dungeon_tail_parse_databases(tail.data(), tail.size(), &p, q.a, q.b, q.c, &d);
        EXPECT_EQ(d.db[3].record_size, q.db3) << (int)q.a;
        EXPECT_EQ(d.db[7].record_size, q.db7) << (int)q.a;
        EXPECT_EQ(d.map_data_size, q.map_data) << (int)q.a;
    }

    // Four-byte text entries and an extra block with flag bit 3.
    RqzwinBytes ext = tiny_tail(2);
    // Announces one text entry. The bytes inserted at offset 80 are that entry in four bytes, a
    // big-endian count of 2 and two extra entries of two bytes, so the prefix ends at 80 + 4 + 4 +
    // 4 = 92.
    gktest::put_be16(ext, 6, 1);
    ext.insert(ext.begin() + 44 + 32 + 4, {0, 0, 0, 0, 0, 0, 0, 2, 0xAA, 0xBB, 0xCC, 0xDD});
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_parse_prefix(ext.data(), ext.size(), 0x08, &p), 0);
    EXPECT_EQ(p.extra_count, 2u);
    EXPECT_EQ(p.end, 44u + 32 + 4 + 4 + 4 + 4);
    // Overwrites the count of extra entries at offset 84. A count this large is refused with its
    // own code, -8, rather than as a tail that is too short.
    gktest::put_be32(ext, 44 + 32 + 4 + 4, 1000001);
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_parse_prefix(ext.data(), ext.size(), 0x08, &p), -8);
}

TEST(RqzwinDungeonTail, LegacyLoadLimits) {
    // Twelve maps load; thirteen parse but no dungeon holds them.
    for (int maps : {1, 12, 13}) {
        const RqzwinBytes t = tiny_tail(maps);
        RqzV1RqzwinTailPrefix p;
        RqzV1RqzwinTailDatabases d;
        ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_parse_prefix(t.data(), t.size(), 0, &p), 0) << maps;
        ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_parse_databases(t.data(), t.size(), &p, 64, 0, 0, &d), 0) << maps;
        RqzV1Dungeon dungeon;
        EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_load_legacy_source_dungeon(t.data(), t.size(), &p, &d, &dungeon),
                  maps <= 12 ? 0 : -6)
            << maps;
        // A refused load leaves the data pointer null, which is what the free below is then given.
        if (maps > 12) {
            EXPECT_EQ(dungeon.data, nullptr);
        }
        // Freed before the struct is handed to the next load.
        rqz_v1_dungeon_free(&dungeon);
        // Parameters other than the legacy ones are never converted.
        ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_parse_databases(t.data(), t.size(), &p, 65, 0, 0, &d), 0);
        EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_load_legacy_source_dungeon(t.data(), t.size(), &p, &d, &dungeon), -6);
    }

    // Record sizes the conversion cannot take.
    uint8_t copy[512] = {};
    // Each entry gives the database number, record count and record size first and the total bytes
    // last. Type 12 is taken at 2 bytes but not at 4, type 11 at 256 but not at 128; the last
    // entry needs 200 * 4 = 800 bytes and the buffer has 512.
    struct Entry {
        RqzV1RqzwinTailDatabase db;
        int ok;
    } entries[] = {
        {{12, 1, 2, 0, 2}, 1},  {{12, 1, 4, 0, 4}, 0},   {{13, 1, 3, 0, 3}, 0}, {{11, 1, 256, 0, 256}, 1},
        {{11, 1, 128, 0, 128}, 0}, {{4, 1, 12, 0, 12}, 0}, {{16, 1, 4, 0, 4}, 0}, {{0, 200, 4, 0, 800}, 0},
    };
    for (const Entry &e : entries)
        EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_swap_legacy_database(copy, sizeof copy, &e.db), e.ok)
            << e.db.number << " " << e.db.record_size;

    // A tail holding records of type 12 would misplace everything after
    // them in the loader's layout: refused rather than loaded wrong.
    RqzwinBytes t = tiny_tail(1);
    // The header's record counts start at byte 12, two bytes for each type, so the count for type
    // 12 is at byte 36.
    gktest::put_be16(t, 12 + 2 * 12, 1);
    t.insert(t.begin() + 44 + 16 + 2, {0x12, 0x34});
    // With the sum made right again, the refusal can only come from the type 12 record.
    gktest::rqzwin_fix_tail_sum(t);
    Candidate c;
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_prepare_legacy_candidate(t.data(), t.size(), &c.c), -6);
    EXPECT_EQ(c.c, nullptr);
}

// A legacy save of the synthetic dungeon: the party on map 0 at (2, 2),
// the three groups as item16 records, two timers queued.
gktest::RqzwinBodySpec legacy_save_spec(const RqzwinBytes &tail) {
    gktest::RqzwinBodySpec s;
    s.x = 2;
    s.y = 2;
    s.map = 0;
    // Words 0 and 2 name the first and last of the three groups; 0xFFFF names none.
    s.item16 = {0, 2, 0xFFFF};
    s.timers = {{.time = 40, .type = 1, .x = 1, .y = 1}, {.time = 30, .type = 5}, {.time = 0, .type = 0}};
    // The queue holds indexes into the timers, the earliest first: timer 1 is due at 30, timer 0
    // at 40. Timer 2 has type 0, is unused and must stay out of the queue.
    s.queue = {1, 0};
    s.remainder = tail;
    return s;
}

TEST(RqzwinDungeonTail, LegacyResumeChecksTheBodyAgainstTheTail) {
    const RqzwinBytes tail = gktest::rqzwin_legacy_tail(loaded_synthetic_dungeon());
    Candidate c;
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_prepare_legacy_candidate(tail.data(), tail.size(), &c.c), 0);

    struct Case {
        const char *what;
        // Changes one thing in an otherwise good save. Map 0 is 12 wide, so x may go to 11; the
        // maps and the groups are numbered 0 to 2 and the directions 0 to 3.
        void (*edit)(gktest::RqzwinBodySpec &);
        int result;
    } cases[] = {
        {"as written", [](gktest::RqzwinBodySpec &) {}, 0},
        {"big-endian, 10-byte timers", [](gktest::RqzwinBodySpec &s) { s.big_endian = true, s.timer_size = 10; }, 0},
        {"a queue naming one timer twice", [](gktest::RqzwinBodySpec &s) { s.queue = {1, 1}; }, -6},
        {"a queued timer of type 0", [](gktest::RqzwinBodySpec &s) { s.queue = {2}; }, -6},
        {"a queue entry beyond the timers", [](gktest::RqzwinBodySpec &s) { s.queue = {3}; }, -6},
        {"x on the map's edge", [](gktest::RqzwinBodySpec &s) { s.x = 12; }, -6},
        {"y of 32", [](gktest::RqzwinBodySpec &s) { s.y = 32; }, -6},
        {"a map the dungeon lacks", [](gktest::RqzwinBodySpec &s) { s.map = 3; }, -6},
        {"direction 4", [](gktest::RqzwinBodySpec &s) { s.direction = 4; }, -6},
        {"an item16 word beyond the groups", [](gktest::RqzwinBodySpec &s) { s.item16[1] = 3; }, -6},
        {"another tail", [](gktest::RqzwinBodySpec &s) { s.remainder[60] ^= 1; }, -6},
    };
    for (const Case &k : cases) {
        // Built anew for each case so that one edit does not carry over into the next.
        gktest::RqzwinBodySpec spec = legacy_save_spec(tail);
        k.edit(spec);
        const RqzwinBytes save = gktest::rqzwin_body(spec);
        auto body = std::make_unique<RqzV1RqzwinBody>();
        const RqzV1RqzwinVerifyResult v =
            rqz_v1_rqzwin_512_verify_save_body_legacy_layouts(save.data(), save.size(), body.get());
        // Each of these bodies verifies by itself, the bad ones included; what is wrong with them
        // shows only when they are held against the candidate.
        ASSERT_EQ(v.code, 0) << k.what;
        // Verification ends where the body ends, and the bytes from there on are the tail. They
        // must be the ones the candidate was made from, which is why flipping one bit in them is
        // refused.
        const size_t at = (size_t)(v.end - save.data());
        RqzV1RqzwinLegacyResume resume;
        // One candidate serves all the cases, so preparing a resume must not use it up.
        EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_prepare_legacy_resume(c.c, body.get(), save.data() + at,
                                                                   save.size() - at, &resume),
                  k.result)
            << k.what;
        EXPECT_EQ(resume.present, k.result == 0) << k.what;
        if (k.result == 0) {
            EXPECT_EQ(resume.map_x, 2);
            EXPECT_EQ(resume.timers_in_use, 2);
            // Counts the words of the list, the 0xFFFF one included, whereas the timers in use
            // leave out the unused third.
            EXPECT_EQ(resume.item16_count, 3);
            EXPECT_EQ(resume.identity.map_count, 3);
        }
    }

    // The shape check alone: the item16 word 0xFFFF passes whatever the
    // dungeon's group count.
    const uint16_t none[2] = {0xFFFF, 0xFFFF};
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_candidate_validate_resume_shape(c.c, 0, 2, 2, 1, none, 2), 0);
    // A position outside the map gives -6, a missing candidate -1.
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_candidate_validate_resume_shape(c.c, 0, -1, 2, 1, none, 2), -6);
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_candidate_validate_resume_shape(nullptr, 0, 2, 2, 1, none, 2), -1);
}

TEST(RqzwinDungeonTail, TheEditionsLegacySavePlaysItsSavedDungeon) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(dir.path(), &error)) << error;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    ASSERT_EQ(asset_read_virtual_path_alloc((dir.file("RQZ-B.ST") + "::RQZGAME2.DAT").c_str(), &bytes, &size), 1);
    // Copied into a vector so that the allocated buffer can be released at once, before a failing
    // ASSERT could leave the test.
    const RqzwinBytes save(bytes, bytes + size);
    std::free(bytes);
    RqzV1Dungeon original;
    ASSERT_EQ(rqz_v1_dungeon_load_from_file(&original, (dir.file("RQZ-B.ST") + "::DUNGEON.DAT").c_str()), 0);

    auto body = std::make_unique<RqzV1RqzwinBody>();
    const RqzV1RqzwinVerifyResult v = rqz_v1_rqzwin_512_verify_save_body_legacy_layouts(save.data(), save.size(),
                                                                                         body.get());
    ASSERT_EQ(v.code, 0);
    EXPECT_EQ(body->timer_record_size, 10);
    EXPECT_EQ(body->first_block.verdict, 2);
    EXPECT_EQ(body->first_block.byte_order, 2);
    EXPECT_EQ(rqz_v1_rqzwin_512_validate_appended_expool_tail(body.get()), 0) << "a tail, not a pool";
    // Points into save, which therefore has to outlive the uses of tail below.
    const uint8_t *tail = v.end;
    const size_t length = (size_t)(save.data() + save.size() - tail);
    Candidate c;
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_prepare_legacy_candidate(tail, length, &c.c), 0);
    const RqzV1Dungeon *d = rqz_v1_rqzwin_dungeon_tail_candidate_dungeon(c.c);
    ASSERT_EQ(d->data_size, original.data_size);
    // The dungeon converted from the save must equal the DUNGEON.DAT of the same disk as the
    // loader holds it, byte for byte.
    EXPECT_EQ(std::memcmp(d->data, original.data, (size_t)original.data_size), 0);
    RqzV1RqzwinLegacyResume resume;
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_prepare_legacy_resume(c.c, body.get(), tail, length, &resume), 0);
    EXPECT_EQ(resume.map_x, 2);
    EXPECT_EQ(resume.timers_in_use, 2);
    rqz_v1_dungeon_free(&original);
}

TEST(RqzwinDungeonTail, FileTransactionAndCommitPlan) {
    gktest::TempDir dir;
    const std::string legacy = dir.file("RQZGAME2.DAT"), extended = dir.file("RQZGAME3.DAT"),
                      pooled = dir.file("RQZGAME.DAT"), empty = dir.file("EMPTY.DAT");
    const RqzwinBytes l = gktest::rqz_synthetic_rqzgame2_dat(), e = gktest::rqz_synthetic_rqzgame3_dat();
    gktest::RqzwinBodySpec plain = gktest::rqz_synthetic_save_body();
    // The same kind of body, but followed by a pool where a legacy save has its dungeon.
    plain.remainder = gktest::rqzwin_pool({{0x0A000000u, {1}}});
    const RqzwinBytes p = gktest::rqzwin_save(plain);
    ASSERT_TRUE(gktest::write_file(legacy, std::string(l.begin(), l.end())));
    ASSERT_TRUE(gktest::write_file(extended, std::string(e.begin(), e.end())));
    ASSERT_TRUE(gktest::write_file(pooled, std::string(p.begin(), p.end())));
    ASSERT_TRUE(gktest::write_file(empty, ""));
    struct Case {
        const char *what;
        std::string path;
        // Zero does not mean a limit of no bytes: the legacy save passes with 0 and is refused
        // with 1000.
        size_t limit;
        int result;
    } cases[] = {
        {"the legacy save", legacy, 0, 0},
        {"an extended save", extended, 0, -6},
        {"a save whose remainder is a pool", pooled, 0, -6},
        {"an empty file", empty, 0, -2},
        {"a file above the limit", legacy, 1000, -2},
        {"no file", dir.file("NONE.DAT"), 0, -9},
        {"no path", "", 0, -1},
    };
    for (const Case &c : cases) {
        RqzV1RqzwinTailCandidate *cand = nullptr;
        RqzV1RqzwinLegacyResume resume;
        EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_prepare_legacy_resume_file(c.path.c_str(), c.limit, &cand, &resume),
                  c.result)
            << c.what;
        EXPECT_EQ(cand != nullptr, c.result == 0) << c.what;
        EXPECT_EQ(resume.present, c.result == 0) << c.what;
        // Called for the refused files too, where the candidate is still null.
        rqz_v1_rqzwin_dungeon_tail_discard_legacy_candidate(cand);
    }

    RqzV1RqzwinLegacyCommitPlan *plan = nullptr;
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_begin_legacy_resume_commit_plan_file(legacy.c_str(), 0, &plan), 0);
    RqzV1RqzwinTailIdentity id;
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_identity(plan, &id), 1);
    EXPECT_EQ(id.map_count, 3);
    // The plan remembers which dungeon was current when it was begun and compares it with the one
    // current now.
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_owner_unchanged(plan), 1);
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_preconditions_hold(plan), 1);
    // A candidate changed after the plan was made no longer qualifies.
    RqzV1Dungeon *cand = const_cast<RqzV1Dungeon *>(
        rqz_v1_rqzwin_dungeon_tail_candidate_dungeon(rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_dungeon(plan)));
    // Flips a bit in the plan's own dungeon and later flips it back. The preconditions fail and
    // then hold again, so they are worked out from the bytes at each call and not remembered.
    cand->data[cand->data_size - 1] ^= 1;
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_preconditions_hold(plan), 0);
    cand->data[cand->data_size - 1] ^= 1;
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_preconditions_hold(plan), 1);
    // Another current dungeon: the owner changed.
    RqzV1Dungeon other;
    const RqzwinBytes t = tiny_tail(1);
    RqzV1RqzwinTailPrefix pre;
    RqzV1RqzwinTailDatabases dbs;
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_parse_prefix(t.data(), t.size(), 0, &pre), 0);
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_parse_databases(t.data(), t.size(), &pre, 64, 0, 0, &dbs), 0);
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_load_legacy_source_dungeon(t.data(), t.size(), &pre, &dbs, &other), 0);
    const RqzV1Dungeon *before = rqz_v1_dungeon_get_current();
    rqz_v1_dungeon_set_current(&other);
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_owner_unchanged(plan), before == &other ? 1 : 0);
    // The candidate's bytes have been restored by now, so the changed current dungeon alone makes
    // the preconditions fail.
    EXPECT_EQ(rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_preconditions_hold(plan), 0);
    // other is a local that the module now holds as its current dungeon, so it is unloaded before
    // it goes out of scope.
    rqz_v1_dungeon_unload();
    // Takes the address of the pointer and sets it to null, unlike the discard of a candidate,
    // which takes the pointer itself.
    rqz_v1_rqzwin_dungeon_tail_discard_legacy_resume_commit_plan(&plan);
    EXPECT_EQ(plan, nullptr);
}

}  // namespace
