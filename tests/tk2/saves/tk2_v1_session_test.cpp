/*
 * Builds session records and save payloads in memory and checks that the session code converts
 * each one, or refuses it and leaves the caller's record as it was. The record from party_of holds
 * recognisable values, serialised turns a record into bytes, and t2rs with section builds the
 * tagged import payload. The tables of bad input damage one property of an otherwise accepted
 * input. They then load it over a record whose values differ from that input, so a partial write
 * would show.
 */
#include "tk2/saves/tk2_v1_session.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/test_support.h"
#include "support/tk2_save_builder.h"
#include "tk2/startup/tk2_v1_boot_profile.h"

namespace {

// The memset zeroes the whole struct, so a field that is not assigned below reads as 0. With a
// count of 1 the result also serves as the record that a refused load must not touch.
std::unique_ptr<Tk2SessionRecord> party_of(int count) {
    auto r = std::make_unique<Tk2SessionRecord>();
    std::memset(r.get(), 0, sizeof *r);
    r->champion_count = (uint8_t)count;
    r->leader = 1;
    r->party_x = 12;
    r->party_y = 40;
    r->facing = 2;
    r->current_map = 3;
    r->clock = 1439;
    r->counter = 4000000000u;
    // The block is already zero, so the digit at index 4 is followed by a terminator: the names
    // read HERO0, HERO1 and so on. The nonzero first byte matters too, because a counted block
    // that starts with 0 is refused as a missing champion.
    for (int i = 0; i < count; ++i) std::memcpy(r->champion_blocks[i], "HERO", 4), r->champion_blocks[i][4] = (uint8_t)('0' + i);
    // Word 63 lands at 1145 + 63 x 2 = 1271 in the serialised bytes, low byte first, which is
    // where the round-trip test looks for 0xEF.
    r->global_words[63] = 0xBEEF;
    r->timer_count = 2;
    r->timers[1].words[4] = 0x1234;
    r->word1600 = 77;
    r->minion_count = 1;
    r->minions[0].words[1] = 0xCAFE;
    return r;
}

// The writer returns the number of bytes it wrote, so a short or refused write is reported here
// and not as a puzzling mismatch in the caller.
std::vector<uint8_t> serialised(const Tk2SessionRecord &r) {
    std::vector<uint8_t> b(TK2_SESSION_SERIALISED_SIZE);
    EXPECT_EQ(tk2_v1_session_serialize(&r, b.data(), b.size()), TK2_SESSION_SERIALISED_SIZE);
    return b;
}

void put32(std::vector<uint8_t> &b, uint32_t v) {
    b.resize(b.size() + 4);
    gk_put_le32(b.data() + b.size() - 4, v);
}

void append(std::vector<uint8_t> &b, const std::string &s) { b.insert(b.end(), s.begin(), s.end()); }

// A "T2RS" payload: the game state, then one chunk per hero name.
std::vector<uint8_t> t2rs(int count, int leader, const std::vector<std::string> &heroes) {
    // count is written as given and need not match the number of heroes, which lets a caller
    // announce three champions and supply two chunks.
    gktest::Tk2T2rsBuilder t;
    t.set_state_word(8, (uint16_t)count);
    t.set_state_word(10, 7);
    t.set_state_word(12, 9);
    // The import test reads this back as facing 1, which is 5 & 3.
    t.state[14] = 5;  // facing 1
    t.state[16] = 2;
    t.state[18] = (uint8_t)leader;
    for (const std::string &name : heroes) {
        // The 263-byte hero chunk is laid out differently from the session's champion block. The
        // import test finds byte 28 as the word at block offset 24, byte 54 at offset 28 and byte
        // 257 at offset 216.
        std::array<uint8_t, 263> &hero = t.add_hero(name);
        hero[28] = 3;   // direction
        hero[54] = 45;  // health
        hero[257] = 6;  // hero type
    }
    return t.payload();
}

// A section is a four-letter tag, a little-endian 32-bit data length and the data, so one with no
// data is eight bytes long.
void section(std::vector<uint8_t> &p, const char *tag, const std::vector<uint8_t> &data) {
    append(p, tag);
    put32(p, (uint32_t)data.size());
    p.insert(p.end(), data.begin(), data.end());
}

}  // namespace

TEST(Tk2Session, SerialisedFormRoundTripsAndShortForms) {
    auto r = party_of(2);
    const std::vector<uint8_t> b = serialised(*r);
    // The writer stores 1 as the format byte; the table below shows that 0 is refused.
    EXPECT_EQ(b[28], 1);
    EXPECT_EQ(b[1145 + 126], 0xEF);
    auto back = std::make_unique<Tk2SessionRecord>();
    ASSERT_EQ(tk2_v1_session_deserialize(back.get(), b.data(), b.size()), 0);
    // Compares serialised bytes and not the two structs, whose padding need not be equal.
    EXPECT_EQ(std::memcmp(serialised(*back).data(), b.data(), b.size()), 0);
    EXPECT_EQ(back->minions[0].words[1], 0xCAFEu);

    // 1,073 bytes are 29 bytes of header and four champion blocks of 261, the shortest form
    // accepted. The record still holds the full load from above, so the zeros below show that a
    // short form clears what it does not carry.
    ASSERT_EQ(tk2_v1_session_deserialize(back.get(), b.data(), 1073), 0);
    EXPECT_EQ(back->timer_count, 0);
    EXPECT_EQ(back->global_words[63], 0);
    EXPECT_EQ(back->minion_count, 0);
    EXPECT_EQ(back->party_y, 40);

    struct Bad {
        const char *name;
        size_t at;
        uint8_t value;
        size_t length;
    };
    // Each row patches one byte of the good form and gives the length the loader is told. The
    // first row's fault is its length, one byte under the minimum. Offset 29 + 261 is the first
    // byte of the second champion block; zeroing it while the count says 2 makes that champion
    // missing. 33 timers is one more than the 32 the writer clamps to.
    const Bad bad[] = {
        {"1,072 bytes", 0, 0, 1072},          {"format byte 0", 28, 0, 1733},
        {"33 timers", 1279, 33, 1733},         {"17 minions", 1604, 17, 1733},
        {"five champions", 8, 5, 1733},        {"a missing champion", 29 + 261, 0, 1733},
        {"x 64", 11, 64, 1733},                {"facing 4", 15, 4, 1733},
    };
    for (const Bad &c : bad) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> d = b;
        d[c.at] = c.value;
        // The good form carries two champions, so a count that is still 1 afterwards shows the
        // refused load did not store its own.
        auto kept = party_of(1);
        EXPECT_EQ(tk2_v1_session_deserialize(kept.get(), d.data(), c.length), -1);
        EXPECT_EQ(kept->champion_count, 1);  // untouched
    }
    // The writer clamps a timer count and does not fail on it: 40 is stored as 32. A buffer one
    // byte short of the full 1,733 does fail.
    r->timer_count = 40;
    EXPECT_EQ(serialised(*r)[1279], 32);
    EXPECT_EQ(tk2_v1_session_serialize(r.get(), std::vector<uint8_t>(1732).data(), 1732), -1);
}

TEST(Tk2Session, T2rsImport) {
    auto r = std::make_unique<Tk2SessionRecord>();
    {
        SCOPED_TRACE("three announced, two chunks, leader 3");
        const std::vector<uint8_t> p = t2rs(3, 3, {"ALDA", "BRAM"});
        ASSERT_EQ(tk2_v1_session_import_original_payload(r.get(), p.data(), p.size()), 0);
        // The chunks that are present decide the count, so three announced with two supplied gives
        // 2. Leader 3 then names no champion and becomes 0.
        EXPECT_EQ(r->champion_count, 2);
        EXPECT_EQ(r->leader, 0);
        EXPECT_EQ(r->facing, 1);
        EXPECT_EQ(r->party_x, 7);
        EXPECT_EQ(r->current_map, 2);
        EXPECT_EQ(r->champion_refresh, 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(r->champion_blocks[1])), "BRAM");
        EXPECT_EQ(gk_le16(r->champion_blocks[0] + 24), 3);  // direction widened
        EXPECT_EQ(r->champion_blocks[0][28], 45);
        EXPECT_EQ(r->champion_blocks[0][216], 6);
    }
    {
        SCOPED_TRACE("sections");
        std::vector<uint8_t> p = t2rs(1, 0, {"ALDA"});
        section(p, "GBYT", std::vector<uint8_t>(64, 9));
        std::vector<uint8_t> timers;
        // The timer section starts with a count of 1 and a record size of 10, then the record
        // itself. Its bytes run from 0 to 9, so word 4 is made of bytes 8 and 9, giving 0x0908.
        put32(timers, 1);
        put32(timers, 10);
        for (int i = 0; i < 10; ++i) timers.push_back((uint8_t)i);
        section(p, "TMR0", timers);
        std::vector<uint8_t> minions;
        // Minion records follow the count directly, with no record size between them: two 32-bit
        // words, 5 and 6.
        put32(minions, 1);
        put32(minions, 5);
        put32(minions, 6);
        section(p, "MIN0", minions);
        ASSERT_EQ(tk2_v1_session_import_original_payload(r.get(), p.data(), p.size()), 0);
        EXPECT_EQ(r->global_bytes[63], 9);
        EXPECT_EQ(r->timer_count, 1);
        EXPECT_EQ(r->timers[0].words[4], 0x0908);
        EXPECT_EQ(r->minion_count, 1);
        EXPECT_EQ(r->minions[0].words[1], 6u);
    }
    struct Bad {
        const char *name;
        std::vector<uint8_t> payload;
    };
    std::vector<Bad> bad;
    {
        std::vector<uint8_t> p = t2rs(1, 0, {"ALDA"});
        section(p, "GFLG", std::vector<uint8_t>(9, 1));
        bad.push_back({"GFLG of 9", p});
    }
    {
        std::vector<uint8_t> p = t2rs(1, 0, {"ALDA"});
        section(p, "ZZZZ", {});
        bad.push_back({"unknown section", p});
    }
    {
        std::vector<uint8_t> p = t2rs(1, 0, {"ALDA"});
        // A single byte cannot hold a section's tag and length, and such a remainder is refused,
        // not ignored.
        p.push_back(0);
        bad.push_back({"a stray byte", p});
    }
    // An announced count of 0 is refused although a hero chunk follows. The next case is the
    // reverse: one champion announced and no chunk.
    bad.push_back({"no champions", t2rs(0, 0, {"ALDA"})});
    bad.push_back({"nothing after the state", t2rs(1, 0, {})});
    {
        std::vector<uint8_t> p = t2rs(1, 0, {"ALDA"});
        p[0] = 'X';
        bad.push_back({"tag", p});
    }
    for (const Bad &c : bad) {
        SCOPED_TRACE(c.name);
        auto kept = party_of(1);
        EXPECT_EQ(tk2_v1_session_import_original_payload(kept.get(), c.payload.data(), c.payload.size()), -1);
        // The payloads carry x 7, so 12 can only be the value party_of put there.
        EXPECT_EQ(kept->party_x, 12);
    }
}

TEST(Tk2Session, SaveCandidates) {
    auto c = std::make_unique<Tk2SaveCandidate>();
    const std::vector<uint8_t> session = serialised(*party_of(3));
    ASSERT_EQ(tk2_v1_session_parse_save_candidate(c.get(), session.data(), session.size()), 0);
    EXPECT_EQ(c->kind, TK2_CANDIDATE_SESSION);
    EXPECT_EQ(c->session.champion_count, 3);
    const std::vector<uint8_t> payload = t2rs(2, 1, {"ALDA", "BRAM"});
    ASSERT_EQ(tk2_v1_session_parse_save_candidate(c.get(), payload.data(), payload.size()), 0);
    EXPECT_EQ(c->kind, TK2_CANDIDATE_T2RS);
    EXPECT_EQ(c->session.leader, 1);
    // Longer than a full session, so the junk is not turned down merely for being too short. The
    // candidate keeps the kind of the last successful parse.
    const std::vector<uint8_t> junk(2000, 0x41);
    EXPECT_EQ(tk2_v1_session_parse_save_candidate(c.get(), junk.data(), junk.size()), -1);
    EXPECT_EQ(c->kind, TK2_CANDIDATE_T2RS);
}

// The slot loaders fill the caller's record only from a file that parses;
// a file that does not, or none at all, leaves it as it was.
TEST(Tk2Session, SlotLoadersFillTheRecordFromAValidFile) {
    gktest::TempDir dir;
    // A slot file is this 42-byte header followed by the serialised session.
    std::string header(42, '\0');
    header[0] = 1;
    header.replace(2, 4, "GOOD");
    const std::vector<uint8_t> session = serialised(*party_of(2));
    const std::string good = header + std::string(session.begin(), session.end());
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave01.dat"), good));
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave.dat"), good));
    // The header is the one the good files use, so the -1 expected for slot 3 comes from the
    // payload. Slot 2 is never written and gives -2.
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave03.dat"), header + std::string(2000, 'A')));
    struct Case {
        const char *name;
        int slot;  // -1: the last session
        int result;
        int champions;
    };
    const Case cases[] = {
        {"slot file", 1, 0, 2},
        {"last session", -1, 0, 2},
        {"junk payload", 3, -1, 1},
        {"no file", 2, -2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto kept = party_of(1);
        const int r = c.slot < 0 ? tk2_v1_session_load_last_session(dir.path().c_str(), kept.get())
                                 : tk2_v1_session_load_slot(dir.path().c_str(), c.slot, kept.get());
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(kept->champion_count, c.champions);
    }
    auto kept = party_of(1);
    EXPECT_EQ(tk2_v1_session_load_last_session(nullptr, kept.get()), -1);
    // Slot 1 still holds a valid file here, so the -1 is due to the null record. Deleting the slot
    // has to come last for the same reason.
    EXPECT_EQ(tk2_v1_session_load_slot(dir.path().c_str(), 1, nullptr), -1);
    EXPECT_EQ(tk2_v1_session_save_slot(dir.path().c_str(), 1, kept.get()), -5);
    EXPECT_EQ(tk2_v1_session_delete_slot(dir.path().c_str(), 1), 0);
    EXPECT_FALSE(gktest::file_exists(dir.file("WMSave01.dat")));
}

// The refused writer and the start menu's two flows: each only tells why
// nothing happened, and nothing is written.
TEST(Tk2Session, WriterAndFlowsOnlyRefuse) {
    gktest::TempDir dir;
    Tk2SaveWriteResult w;
    // Filled with a nonzero pattern so that the zeros checked below must have been written by the
    // call.
    std::memset(&w, 0xAB, sizeof w);
    EXPECT_EQ(tk2_v1_save_game_write(dir.path().c_str(), 1, party_of(1).get(), &w), -1);
    EXPECT_EQ(w.refused, 1);
    EXPECT_EQ(w.written, 0);
    EXPECT_EQ(w.bytes, 0u);
    EXPECT_FALSE(gktest::file_exists(dir.file("WMSave01.dat")));

    // Stand-ins the flows only test for presence.
    alignas(16) static unsigned char storage[3][16];
    Tk2BootProfile ready{};
    ready.media_loaded = 1;
    ready.dungeon = reinterpret_cast<Tk2Dungeon *>(storage[0]);
    ready.graphics = reinterpret_cast<Tk2GdatLoader *>(storage[1]);
    ready.position = reinterpret_cast<Tk2PartyPosition *>(storage[2]);
    Tk2BootProfile committed = ready, no_position = ready, not_loaded = ready;
    committed.committed = 1;
    no_position.position = nullptr;
    not_loaded.media_loaded = 0;
    // An uncommitted profile stops the new-game flow at -1, while the load flow gets past it to
    // -6. Slots 0 and 9 pass the load flow's range check; -1 and 10 give -4. The new-game flow
    // takes no slot, so its results do not depend on that column.
    struct Case {
        int requested;
        const Tk2BootProfile *profile;
        int slot, new_game, load_game;
    } cases[] = {
        {0, &committed, 1, -3, -3},  {1, nullptr, 1, -1, -1},     {1, &no_position, 1, -1, -1},
        {1, &not_loaded, 1, -1, -1}, {1, &ready, 9, -1, -6},      {1, &committed, 0, -6, -6},
        {1, &committed, 10, -6, -4}, {1, &committed, -1, -6, -4},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tk2_v1_new_game_flow(c.requested, c.profile), c.new_game) << c.slot;
        EXPECT_EQ(tk2_v1_load_game_flow(c.requested, c.profile, c.slot), c.load_game) << c.slot;
    }
}
