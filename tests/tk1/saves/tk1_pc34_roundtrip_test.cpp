/*
 * Builds PC34 saves in memory, sends them through the round-trip entry points, and checks the
 * receipt that compares the source save with the reloaded export. The main path runs from
 * builder_save through RoundTrip to the receipt's counts, sections and tail flags; the exported
 * bytes are then classified and compared with the source directly. Other tests pin the refusal
 * codes of the byte and file entries, and the helpers for header checksum, tail checksum, fixture
 * building and header comparison. Saves are built afresh in each test, but within one test the
 * output buffer and length are often reused, so the order of calls matters there.
 */
#include "tk1/saves/tk1_pc34_roundtrip.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/core/gk_fnv.h"
#include "support/owned_world.h"
#include "support/pc34_save_builder.h"
#include "support/test_support.h"
#include "tk1/saves/tk1_original_save_classify.h"
#include "tk1/saves/tk1_pc34_export.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/saves/tk1_pc34_save_format.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gktest::Pc34SaveBuilder;

// A save with one champion, one active group, a door's motion and a
// reaction of the group, and (when asked) the fixture's dungeon, with one
// launcher sensor more, as its tail.
Bytes builder_save(bool tail) {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    gktest::SensorFields launcher;
    launcher.type = 14;
    // The sensor has to be added before with_checksum() below, which produces the tail bytes. It
    // is the one launcher row that the tests later count.
    s.builder.add_sensor(launcher);
    Pc34SaveBuilder builder;
    builder.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    builder.leader = 0;
    // The group, events and timeline are added only after this return, as they stand on squares of
    // the dungeon. A save without a tail therefore gets just the champion and the leader.
    if (!tail) return builder.bytes();
    builder.tail = s.builder.with_checksum();
    builder.groups.push_back(gktest::pc34_standard_group0(s));
    // The first event stands on the door's square and the second on the group's. The receipt
    // counts them apart: one row under door_square_events and one under group_reactions.
    builder.events.push_back({600, 0, 1, 0, gktest::StandardDungeon::kDoorX, gktest::StandardDungeon::kDoorY, 0, 1});
    builder.events.push_back({610, 0, 38, 0x20, gktest::StandardDungeon::kGroup0X, gktest::StandardDungeon::kGroup0Y, 2, 0});
    // One entry for each of the two events pushed above, the 600 one ahead of the 610 one.
    builder.timeline = {0, 1};
    return builder.bytes();
}

// Runs one whole round trip in its constructor and keeps the results for the test to read. The
// member initialisers run before the constructor body, so the buffer already has its full capacity
// and the receipt exists when their pointers are passed.
struct RoundTrip {
    Bytes out = Bytes(TK1_PC34_EXPORT_CAPACITY);
    size_t written = 0;
    std::unique_ptr<Tk1Pc34RoundtripReceipt> receipt = std::make_unique<Tk1Pc34RoundtripReceipt>();
    // Starts at a value that no test here expects, so a code that was never set cannot pass for a
    // result.
    int code = -99;
    explicit RoundTrip(const Bytes &save) {
        code = tk1_v1_original_save_pc34_roundtrip_world_reload_bytes(save.data(), save.size(), 0x1234, out.data(),
                                                                      out.size(), &written, receipt.get());
        // Cuts the buffer to the bytes really written, or to nothing on failure, so that a test
        // can hand out.size() on as the file's length.
        out.resize(code == 0 ? written : 0);
    }
};

TEST(Pc34Roundtrip, ABuilderSaveComesBackPartByPart) {
    const Bytes save = builder_save(true);
    RoundTrip t(save);
    // Stops the test here on failure, since the receipt and the output are only worth reading
    // after code 0.
    ASSERT_EQ(t.code, 0);
    const Tk1Pc34RoundtripReceipt &r = *t.receipt;
    EXPECT_EQ(r.identity, 1);
    // The receipt holds three counts of each kind, and all three must match what builder_save put
    // in: one champion, two events, one group.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.party_count[i], 1) << i;
        EXPECT_EQ(r.event_count[i], 2u) << i;
        EXPECT_EQ(r.group_count[i], 1u) << i;
    }
    EXPECT_EQ(r.header_present, 1);
    EXPECT_EQ(r.part_sizes_equal, 1);
    // Holds references into the receipt, with a name to print when a check fails.
    const struct {
        const char *what;
        const Tk1Pc34RoundtripSection &s;
    } sections[] = {
        {"events", r.events},
        {"timeline", r.timeline},
        {"active groups", r.active_groups},
        {"champion records", r.champion_records},
        {"party info", r.party_info},
        {"group reactions", r.group_reactions},
        {"door and square events", r.door_square_events},
        {"inventory", r.inventory},
        {"status", r.status},
        {"lifecycle", r.lifecycle},
        {"altar rebirths", r.rebirth_events},
        {"explosions", r.explosions},
        {"fluxcages", r.fluxcages},
        {"sensor launchers", r.sensor_launchers},
    };
    for (const auto &c : sections) {
        // Presence is checked apart from equality, so a section that was skipped on both sides
        // cannot count as a match.
        EXPECT_EQ(c.s.present, 1) << c.what;
        EXPECT_EQ(c.s.equal, 1) << c.what;
        EXPECT_EQ(c.s.fnv[0], c.s.fnv[1]) << c.what;
    }
    EXPECT_EQ(r.group_reactions.rows[0], 1u);
    EXPECT_EQ(r.inventory.rows[0], 1u);
    // An empty section is still a present one: the loop above already required present and equal
    // for the rebirths, which have no rows.
    EXPECT_EQ(r.rebirth_events.rows[0], 0u);
    EXPECT_EQ(r.emission_present, 0) << "no altar rebirth";
    EXPECT_EQ(r.input_valid, 0);
    // Counts the launchers straight from the source bytes, passing null for the rows to get just
    // the number. The receipt's figure is thus checked against a second reading as well as against
    // the sensor the builder added.
    uint32_t launchers = 0;
    ASSERT_EQ(original_pc34_collect_sensor_launcher_rows(save.data(), save.size(), nullptr, &launchers), 1);
    EXPECT_EQ(r.sensor_launchers.rows[0], launchers);
    EXPECT_EQ(launchers, 1u);
    EXPECT_EQ(r.door_square_events.rows[0], 1u);
    EXPECT_EQ(r.tail_present[0], 1);
    EXPECT_EQ(r.tail_facts_equal, 1);
    EXPECT_EQ(r.tail_checked, 1);
    EXPECT_EQ(r.tail_bytes_equal, 1);
    EXPECT_EQ(r.empty_checked, 1);
    // One champion in a party of at most four leaves three slots empty.
    EXPECT_EQ(r.empty_slots, 3);
    // The spliced file is a whole save: its header balances and all five
    // parts prove their checksums.
    Tk1OriginalSaveClassification c;
    ASSERT_EQ(tk1_v1_original_save_classify_bytes(t.out.data(), t.out.size(), &c), 1);
    EXPECT_EQ(c.kind, TK1_ORIGINAL_SAVE_KIND_PC34) << c.reason;
    EXPECT_EQ(c.header_checksum_valid, 1);
    EXPECT_EQ(c.parts_verified, 5);
    // The source's party part is carried over byte for byte.
    auto h0 = std::make_unique<Tk1OriginalPc34Handoff>();
    auto h1 = std::make_unique<Tk1OriginalPc34Handoff>();
    Bytes out(TK1_PC34_EXPORT_CAPACITY);
    size_t n = 0;
    ASSERT_EQ(tk1_v1_original_save_pc34_roundtrip_world_bytes(save.data(), save.size(), 0x1234, out.data(), out.size(),
                                                              &n, h0.get(), h1.get()),
              0);
    // Each side uses the offset from its own hand-off, so the check does not assume that the part
    // lies at the same place in both files.
    EXPECT_EQ(Bytes(out.begin() + h1->party_part_offset, out.begin() + h1->party_part_offset + 1404),
              Bytes(save.begin() + h0->party_part_offset, save.begin() + h0->party_part_offset + 1404));
    EXPECT_EQ(h1->party_part_key, h0->party_part_key);
}

TEST(Pc34Roundtrip, WithoutATailBothSidesHaveNone) {
    RoundTrip t(builder_save(false));
    ASSERT_EQ(t.code, 0);
    const Tk1Pc34RoundtripReceipt &r = *t.receipt;
    EXPECT_EQ(r.identity, 1);
    EXPECT_EQ(r.tail_present[0], 0);
    EXPECT_EQ(r.tail_present[1], 0);
    // Two missing tails count as equal. Only tail_checked, which stays 0, tells this from a tail
    // that was really compared.
    EXPECT_EQ(r.tail_facts_equal, 1);
    EXPECT_EQ(r.tail_bytes_equal, 1);
    EXPECT_EQ(r.tail_checked, 0);
    const Bytes save = builder_save(false);
    // Starts at 7 so that the 0 below shows the collector writes the count even when it finds no
    // tail and returns 0.
    uint32_t launchers = 7;
    EXPECT_EQ(original_pc34_collect_sensor_launcher_rows(save.data(), save.size(), nullptr, &launchers), 0);
    EXPECT_EQ(launchers, 0u);
    EXPECT_EQ(r.sensor_launchers.present, 0);
}

TEST(Pc34Roundtrip, RefusalsAndFiles) {
    const Bytes save = builder_save(true);
    Bytes out(TK1_PC34_EXPORT_CAPACITY);
    size_t n = 0;
    // Null data is refused even with a length given. The two null hand-off pointers are not the
    // cause: calls below leave them null too and get other codes.
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_world_bytes(nullptr, 10, 1, out.data(), out.size(), &n, nullptr,
                                                              nullptr),
              -1);
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_world_bytes(save.data(), save.size(), 1, out.data(), out.size(),
                                                              nullptr, nullptr, nullptr),
              -1);
    // An export that does not fit is refused.
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_world_bytes(save.data(), save.size(), 1, out.data(), 1000, &n,
                                                              nullptr, nullptr),
              -3);
    // Not a PC save: the hand-off's own code.
    const Bytes junk(900, 0x11);
    EXPECT_LT(tk1_v1_original_save_pc34_roundtrip_world_bytes(junk.data(), junk.size(), 1, out.data(), out.size(), &n,
                                                              nullptr, nullptr),
              0);

    gktest::TempDir dir;
    const std::string path = dir.file("TKSAVE.DAT");
    ASSERT_TRUE(gktest::write_bytes(path, save));
    auto receipt = std::make_unique<Tk1Pc34RoundtripReceipt>();
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_world_reload_file(path.c_str(), 1, out.data(), out.size(), &n,
                                                                    receipt.get()),
              0);
    EXPECT_EQ(receipt->identity, 1);
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_world_file(dir.file("none").c_str(), 1, out.data(), out.size(), &n,
                                                             nullptr, nullptr),
              -4);
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_world_file("", 1, out.data(), out.size(), &n, nullptr, nullptr), -4);
    // The program's own save (it carries the export manifest) is not an
    // original and is not round-tripped.
    const Bytes own(out.begin(), out.begin() + (long)n);
    const std::string own_path = dir.file("OWN.DAT");
    ASSERT_TRUE(gktest::write_bytes(own_path, own));
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_world_file(own_path.c_str(), 1, out.data(), out.size(), &n, nullptr,
                                                             nullptr),
              -2);
    // This file has no side file either, yet the code is -2 and not the -3 seen below, so the
    // check for the program's own save comes first.
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_provenanced_file(own_path.c_str(), 1, out.data(), out.size(), &n,
                                                                   receipt.get()),
              -2);
    // The provenanced round trip needs the save's side file, naming its
    // size and hash.
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_provenanced_file(path.c_str(), 1, out.data(), out.size(), &n,
                                                                   receipt.get()),
              -3);
    // The usual 32-bit FNV-1a start value. The hash runs over every byte of the save and is
    // written below as eight upper-case hex digits, so 0xAB12 would read 0000AB12.
    uint32_t fnv = 0x811C9DC5u;
    for (uint8_t b : save) fnv = gk_fnv1a32_byte(fnv, b);
    char text[400];
    std::snprintf(text, sizeof text,
                  "format=glimmerak-tk1-pc34-provenance-v1\norigin=original-pc34\nsource_url=https://example.org/s\n"
                  "byte_count=%zu\nfnv1a32=%08X\n",
                  save.size(), fnv);
    // The side file's name is the save's full path with .provenance added. It is all that changes
    // between the refusal above and the success below.
    ASSERT_TRUE(gktest::write_file(path + ".provenance", text));
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_provenanced_file(path.c_str(), 1, out.data(), out.size(), &n,
                                                                   receipt.get()),
              0);
    EXPECT_EQ(receipt->identity, 1);
    // With all else valid, a null receipt is still refused, unlike the optional hand-offs of the
    // plain entry.
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_provenanced_file(path.c_str(), 1, out.data(), out.size(), &n,
                                                                   nullptr),
              -1);
}

TEST(Pc34Roundtrip, HeaderChecksumHelpers) {
    uint8_t header[512];
    // The cast wraps at 256: index 7 gives 7 * 37 + 11 = 270, stored as 14.
    for (int i = 0; i < 512; ++i) header[i] = (uint8_t)(i * 37 + 11);
    // The header is not reset between targets, so each fix after the first starts from one already
    // fixed. The targets include both ends of the 16-bit range.
    for (uint16_t target : {0x0000, 0x1234, 0xFFFF}) {
        original_pc34_fix_header_noise_checksum(header, target);
        EXPECT_EQ(original_pc34_header_first_half_checksum(header), target);
    }
    // The last two bytes hold the sum of those before them, low byte first: 1 + 2 + 3 = 6, stored
    // as 6, 0. A wanted sum of 7 fails, and so does a length of 1, too short to hold the sum.
    const uint8_t tail[5] = {1, 2, 3, 6, 0};
    EXPECT_EQ(tk1_original_save_dungeon_tail_f0422_roundtrip_ok(tail, 5, 6), 1);
    EXPECT_EQ(tk1_original_save_dungeon_tail_f0422_roundtrip_ok(tail, 5, 7), 0);
    EXPECT_EQ(tk1_original_save_dungeon_tail_f0422_roundtrip_ok(tail, 1, 0), 0);
}

TEST(Pc34Roundtrip, FixtureBuilder) {
    Bytes out(16384);
    size_t n = 0;
    for (int champions : {0, 1, 3, 4}) {
        Tk1Pc34FixtureParameters p{};
        p.champion_count = champions;
        p.party_x = 2;
        p.party_y = 3;
        p.party_direction = 1;
        // An empty party has no leader, given as -1; otherwise the first champion leads.
        p.leader = champions > 0 ? 0 : -1;
        p.group_count = 2;
        p.event_count = 3;
        ASSERT_EQ(tk1_v1_original_save_pc34_build_handoff_fixture_bytes(&p, out.data(), out.size(), &n), 0);
        auto h = std::make_unique<Tk1OriginalPc34Handoff>();
        Tk1OriginalPc34HandoffTargets targets{};
        EXPECT_EQ(tk1_v1_original_save_pc34_handoff_bytes(out.data(), n, &targets, h.get()), 0) << champions;
        EXPECT_EQ(h->parts_read, 5u) << champions;
        EXPECT_EQ(h->groups_in_use, 2u);
        EXPECT_EQ(h->timeline_count, 3u);
        EXPECT_EQ(h->tail_present, 0u);
        Tk1OriginalSaveClassification c;
        ASSERT_EQ(tk1_v1_original_save_classify_bytes(out.data(), n, &c), 1);
        EXPECT_EQ(c.kind, TK1_ORIGINAL_SAVE_KIND_PC34) << c.reason;
        EXPECT_EQ(c.word374, 9);
        if (champions == 3) {
            // The same parameters give the same bytes.
            const Bytes first(out.begin(), out.begin() + (long)n);
            size_t again = 0;
            ASSERT_EQ(tk1_v1_original_save_pc34_build_handoff_fixture_bytes(&p, out.data(), out.size(), &again), 0);
            EXPECT_EQ(Bytes(out.begin(), out.begin() + (long)again), first);
            // One byte less than the fixture needs is refused. The code for a short buffer is -2
            // here, but -3 in the round trip.
            EXPECT_EQ(tk1_v1_original_save_pc34_build_handoff_fixture_bytes(&p, out.data(), n - 1, &again), -2);
        }
    }
    Tk1Pc34FixtureParameters bad{};
    bad.group_count = 0;
    bad.event_count = 1;
    bad.leader = -1;
    EXPECT_EQ(tk1_v1_original_save_pc34_build_handoff_fixture_bytes(&bad, out.data(), out.size(), &n), -1);
    // Clears the first cause of refusal, one event with no group, so that the next call is refused
    // for something else: a fifth champion.
    bad.group_count = 1;
    bad.champion_count = 5;
    EXPECT_EQ(tk1_v1_original_save_pc34_build_handoff_fixture_bytes(&bad, out.data(), out.size(), &n), -1);
    EXPECT_EQ(tk1_v1_original_save_pc34_build_handoff_fixture_bytes(nullptr, out.data(), out.size(), &n), -1);
}

// The header section on its own: values compared only when both headers
// check and both sides read five parts; part sizes compared always.
TEST(Pc34Roundtrip, HeaderPartShapeMember) {
    Tk1OriginalSaveClassification a{}, b{};
    for (Tk1OriginalSaveClassification *c : {&a, &b}) {
        c->header_checksum_valid = 1;
        c->parts_verified = 5;
        c->format_byte = 9;
        c->word374 = 0x1234;
        c->word376 = 0x5678;
        c->game_id = 0xCAFE;
    }
    const uint32_t sizes[5] = {0, 16, 1404, 110, 40};
    uint32_t other[5] = {0, 16, 1404, 110, 40};
    struct Case {
        const char *what;
        // A plain function pointer, so the lambdas in the table must not capture anything. The
        // change is made to the reload side only.
        void (*change)(Tk1OriginalSaveClassification &b, uint32_t *sizes);
        int present, values_equal, sizes_equal;
    };
    const Case cases[] = {
        {"the same", [](Tk1OriginalSaveClassification &, uint32_t *) {}, 1, 1, 1},
        {"another game id", [](Tk1OriginalSaveClassification &c, uint32_t *) { c.game_id ^= 1; }, 1,
         0, 1},
        {"another word 376", [](Tk1OriginalSaveClassification &c, uint32_t *) { c.word376 ^= 1; },
         1, 0, 1},
        {"a longer event part", [](Tk1OriginalSaveClassification &, uint32_t *s) { s[3] += 10; }, 1,
         1, 0},
        {"a header that does not check",
         [](Tk1OriginalSaveClassification &c, uint32_t *) { c.header_checksum_valid = 0; }, 0, 0,
         1},
        {"four parts read",
         [](Tk1OriginalSaveClassification &c, uint32_t *) { c.parts_verified = 4; }, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both the classification and the sizes start afresh for each case, so no change carries
        // over into the next. b itself stays unchanged for the last call of the test.
        Tk1OriginalSaveClassification reload = b;
        std::copy(std::begin(sizes), std::end(sizes), std::begin(other));
        c.change(reload, other);
        auto r = std::make_unique<Tk1Pc34RoundtripReceipt>();
        // The return value is 1 for mismatched headers too; it says that the comparison was made,
        // while the receipt's flags say how it came out.
        ASSERT_EQ(tk1_original_save_header_part_shape_match(&a, &reload, sizes, other, r.get()), 1);
        EXPECT_EQ(r->header_present, c.present);
        EXPECT_EQ(r->header_values_equal, c.values_equal);
        EXPECT_EQ(r->part_sizes_equal, c.sizes_equal);
        // The reload side's own figures are recorded even when they differ: the longer event part
        // shows 110 + 10 = 120 here.
        EXPECT_EQ(r->part_sizes[1][3], other[3]);
        EXPECT_EQ(r->game_id[1], reload.game_id);
    }
    auto r = std::make_unique<Tk1Pc34RoundtripReceipt>();
    // Sets the flags beforehand so that the zeros below prove that a refused call clears them,
    // rather than leaving an earlier result in place.
    r->header_present = r->part_sizes_equal = 1;
    EXPECT_EQ(tk1_original_save_header_part_shape_match(&a, nullptr, sizes, other, r.get()), 0);
    EXPECT_EQ(r->header_present, 0);
    EXPECT_EQ(r->part_sizes_equal, 0);
    EXPECT_EQ(tk1_original_save_header_part_shape_match(&a, &b, sizes, other, nullptr), 0);
}

}  // namespace
