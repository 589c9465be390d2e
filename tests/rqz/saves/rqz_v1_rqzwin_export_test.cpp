// rqzwin saves written back out: the core save of a running game, which the
// save reader verifies and a fresh runtime resumes; the verified copy in
// memory with its refusals; and the copy of the file a game was resumed
// from, which must be unchanged since the resume and is written with the
// destination's old file kept as ".BAK".
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/saves/rqz_v1_atari_save_file.h"
#include "rqz/runtime/rqz_v1_party_install.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_rqzwin_extended_state.h"
#include "rqz/saves/rqz_v1_rqzwin_export.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "support/rqzwin_save_writer.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "tk1/saves/tk1_own_save.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A failed read comes back as an empty vector, so a missing or unreadable file shows up as a
// mismatch against the non-empty bytes the tests expect. The reader hands over a buffer that the
// caller must free, which is why the bytes are copied into the vector first.
Bytes read_all(const std::string &path) {
    uint8_t *b = nullptr;
    size_t n = 0;
    if (rqz_v1_runtime_read_original_atari_save_file(path.c_str(), &b, &n) != 1) return {};
    Bytes out(b, b + n);
    std::free(b);
    return out;
}

// Ties the return code to the reported size: a copy gives 0 and the save's full length, while the
// refusals in the table give a negative code and a length of 0.
TEST(RqzwinExport, VerifiedCopy) {
    gktest::RqzwinBodySpec body;
    const Bytes save = gktest::rqzwin_save(body);
    gktest::RqzwinBodySpec tk_key = body;
    tk_key.key_word = 10;
    const Bytes other_key = gktest::rqzwin_save(tk_key);
    // The buffer is four bytes larger than the save and n starts at 99, so a count equal to
    // save.size() can come neither from the capacity nor from a variable left untouched.
    Bytes out(save.size() + 4);
    size_t n = 99;
    EXPECT_EQ(rqz_v1_rqzwin_512_export_verified_rqz_save(save.data(), save.size(), 16, out.data(), out.size(), &n), 0);
    EXPECT_EQ(n, save.size());
    EXPECT_TRUE(std::equal(save.begin(), save.end(), out.begin()));
    struct Case {
        const char *name;
        const Bytes *bytes;
        size_t capacity;
        int code;
    };
    Bytes damaged = save;
    // Without a prefix the body starts at byte 0, so byte 600 lies behind the 512-byte first
    // block. The key can still be found there, and the refusal has to come from checking the
    // sections.
    damaged[600] ^= 0xFF;
    const Case cases[] = {
        {"capacity one byte short", &save, save.size() - 1, -2},
        {"key at word 10", &other_key, other_key.size(), -3},
        {"damaged section", &damaged, damaged.size(), -3},
    };
    // When the first case runs, n still holds save.size() from the good copy, so the zero expected
    // below shows that a refusal writes the count and does not merely leave it alone.
    for (const Case &c : cases) {
        EXPECT_EQ(rqz_v1_rqzwin_512_export_verified_rqz_save(c.bytes->data(), c.bytes->size(), 16, out.data(),
                                                             c.capacity, &n),
                  c.code)
            << c.name;
        EXPECT_EQ(n, 0u) << c.name;
    }
    EXPECT_EQ(rqz_v1_rqzwin_512_export_verified_rqz_save(nullptr, 10, 16, out.data(), out.size(), &n), -1);
}

// Gives each test a runtime that has already resumed from a save file on disk. Exports go to a
// subdirectory of their own, so a listing of it shows exactly what an export left behind.
class RqzwinSourceCopy : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The edition has to be on disk and the catalogue installed before the runtime is pointed
        // at that directory and booted; the ASSERTs end the setup at the first step that fails.
        ASSERT_TRUE(gktest::write_rqz_atari_edition(media_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, media_.path().c_str());
        ASSERT_EQ(rqz_v1_runtime_boot(rt, media_.path().c_str(), nullptr), 0);
        source_ = saves_.file("RQZGAME3.DAT");
        // The bytes stay in memory as well as on disk, so a test can alter the source file, put it
        // back, and compare exports with what was resumed.
        save_ = gktest::rqz_synthetic_rqzgame3_dat();
        ASSERT_TRUE(gktest::write_file(source_, std::string(save_.begin(), save_.end())));
        // The resume also fills rqzwin.provenance, which the later tests read. The source export
        // is given just a destination, so it depends on what the runtime noted here.
        ASSERT_EQ(rqz_v1_runtime_apply_rqzwin_resume_file(rt, source_.c_str(), 0), 0);
        std::filesystem::create_directories(saves_.file("out"));
        dest_ = saves_.file("out/RQZGAME.DAT");
    }
    void TearDown() override {
        // The injected fault is set without naming a runtime, so it is not bound to this fixture's
        // game. Clearing it here keeps a test that stopped early from making the next one's writes
        // fail.
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
        rqz_v1_runtime_cleanup(rt);
    }
    // Comparing the whole set of names, and not just looking for one file, also catches a
    // temporary file left under a name the test does not know.
    std::set<std::string> out_names() const {
        std::set<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(saves_.file("out"))) names.insert(e.path().filename());
        return names;
    }

    gktest::TempDir media_, saves_;
    gktest::ScopedTestCatalogue catalogue_;
    std::string source_, dest_;
    Bytes save_;
    // holder_ owns the runtime and rt only borrows it. rt is initialised from holder_, so it must
    // stay declared after it. TearDown cleans the runtime up before holder_ frees the memory.
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
};

TEST_F(RqzwinSourceCopy, CopiesTheUnchangedSourceKeepingTheOldAsBak) {
    ASSERT_EQ(rqz_v1_runtime_export_rqzwin_source_save_to_path(rt, dest_.c_str()), 0);
    EXPECT_EQ(read_all(dest_), save_);
    // The old file is 300 bytes of the value 7, which is no save at all: the backup keeps whatever
    // stood at the destination, byte for byte, without judging it.
    const Bytes older(300, 7);
    ASSERT_TRUE(gktest::write_file(dest_, std::string(older.begin(), older.end())));
    ASSERT_EQ(rqz_v1_runtime_export_rqzwin_source_save_to_path(rt, dest_.c_str()), 0);
    EXPECT_EQ(read_all(saves_.file("out/RQZGAME.BAK")), older);
    // The backup's extension replaces ".DAT" and is not appended to it, and the second export
    // leaves exactly these two names.
    EXPECT_TRUE(out_names() == (std::set<std::string>{"RQZGAME.DAT", "RQZGAME.BAK"}));
}

TEST_F(RqzwinSourceCopy, RefusesAChangedSourceAndLeavesNothingHalfWritten) {
    ASSERT_TRUE(gktest::write_file(dest_, "previous"));
    Bytes changed = save_;
    // One flipped bit in the middle leaves the file's length as it was, so the change can only be
    // noticed from the contents.
    changed[changed.size() / 2] ^= 1;
    ASSERT_TRUE(gktest::write_file(source_, std::string(changed.begin(), changed.end())));
    EXPECT_EQ(rqz_v1_runtime_export_rqzwin_source_save_to_path(rt, dest_.c_str()), -1);
    // With the right bytes back in place, the refusals that follow can only come from the injected
    // faults.
    ASSERT_TRUE(gktest::write_file(source_, std::string(save_.begin(), save_.end())));
    for (const int fault : {TK1_SAVE_FAULT_HALF_WRITE, TK1_SAVE_FAULT_SYNC, TK1_SAVE_FAULT_RENAME}) {
        tk1_save_writer_fail_at(fault);
        EXPECT_EQ(rqz_v1_runtime_export_rqzwin_source_save_to_path(rt, dest_.c_str()), -1) << fault;
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
    }
    EXPECT_EQ(read_all(dest_), Bytes({'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
    // Not even a ".BAK" remains after the failed attempts, including the one that fails at the
    // rename: the old file is still under its own name and nothing else is there.
    EXPECT_TRUE(out_names() == std::set<std::string>{"RQZGAME.DAT"});
    // A game that was not resumed from an rqzwin file has nothing to copy.
    rt->rqzwin.provenance.present = 0;
    // The source is intact again and no fault is armed, so the cleared present flag is the one
    // reason left to refuse.
    EXPECT_EQ(rqz_v1_runtime_export_rqzwin_source_save_to_path(rt, dest_.c_str()), -1);
}

// The core save of the game resumed from the edition's RQZGAME3.DAT reads
// back as that save's body: the same party, clock, pose, item16 records,
// timers, queue and remainder.
TEST_F(RqzwinSourceCopy, CoreSaveOfAResumedGameVerifies) {
    auto source = std::make_unique<RqzV1RqzwinBody>();
    // The resumed file may carry a prefix, while the verifier expects its input to begin with the
    // first block. body_offset, noted at the resume, skips to it.
    const Bytes source_body(save_.begin() + (long)rt->rqzwin.provenance.body_offset, save_.end());
    ASSERT_EQ(rqz_v1_rqzwin_512_verify_save_body(source_body.data(), source_body.size(), 16, source.get()).code, 0);

    Bytes out(RQZWIN_CORE_SAVE_MAX);
    size_t n = 0;
    ASSERT_EQ(rqz_v1_runtime_export_rqzwin_core_save_to_memory(rt, out.data(), out.size(), &n), 0);
    auto back = std::make_unique<RqzV1RqzwinBody>();
    // The exported bytes are verified from offset 0: a core save starts directly with its first
    // block and has no prefix, even when the source had one.
    ASSERT_EQ(rqz_v1_rqzwin_512_verify_save_body(out.data(), n, 16, back.get()).code, 0);
    const RqzV1RqzwinBody &a = *source, &b = *back;
    EXPECT_EQ(b.first_block.verdict, 1);
    EXPECT_EQ(b.first_block.byte_order, 1);
    EXPECT_EQ(b.sections_verified, 5);
    EXPECT_EQ(b.game_clock, a.game_clock);
    EXPECT_EQ(b.champion_count, a.champion_count);
    EXPECT_EQ(b.party_x, a.party_x);
    EXPECT_EQ(b.party_y, a.party_y);
    EXPECT_EQ(b.party_direction, a.party_direction);
    EXPECT_EQ(b.map_index, a.map_index);
    EXPECT_EQ(b.leader_hand_object, a.leader_hand_object);
    EXPECT_EQ(b.timer_capacity, a.timer_capacity);
    EXPECT_EQ(b.timers_in_use, a.timers_in_use);
    EXPECT_EQ(b.item16_total, a.item16_total);
    for (int i = 0; i < a.item16_kept; ++i) {
        EXPECT_EQ(b.item16[i].word, a.item16[i].word) << i;
        EXPECT_EQ(0, std::memcmp(b.item16[i].bytes, a.item16[i].bytes, 14)) << i;
    }
    // An ASSERT, because the loop below indexes both timer arrays with a's count and would compare
    // unrelated entries if the counts differed.
    ASSERT_EQ(b.timers_kept, a.timers_kept);
    for (int i = 0; i < a.timers_kept; ++i) {
        EXPECT_EQ(b.timers[i].time_word, a.timers[i].time_word) << i;
        EXPECT_EQ(b.timers[i].type, a.timers[i].type) << i;
        EXPECT_EQ(b.timers[i].x, a.timers[i].x) << i;
    }
    // Compares the whole array, so slots beyond the timers in use have to match too.
    EXPECT_EQ(0, std::memcmp(b.queue, a.queue, sizeof a.queue));
    EXPECT_EQ(b.remainder_length, a.remainder_length);
    EXPECT_EQ(b.remainder_hash, a.remainder_hash);
    for (int c = 0; c < a.champion_count; ++c) {
        EXPECT_STREQ(b.champions[c].name, a.champions[c].name) << c;
        EXPECT_EQ(0, std::memcmp(b.champions[c].inventory, a.champions[c].inventory, sizeof a.champions[c].inventory));
    }
    // The first block carries the save slot and the ticks fired.
    EXPECT_EQ(b.first_block.words33_34, rt->fired_ticks);
    // The slot is cut to 16 bits without sign, so slot 5 reads back as 5 and -1 would read back as
    // 0xFFFF. Slot 0 is not written as 0 but as 0x1234.
    EXPECT_EQ(b.first_block.words26_27, rt->save_slot ? (uint32_t)(uint16_t)rt->save_slot : 0x1234u);

    // A capacity one byte short is refused; so is a game whose live timers
    // no longer are the ones it was resumed with, and a game without party.
    EXPECT_EQ(rqz_v1_runtime_export_rqzwin_core_save_to_memory(rt, out.data(), n - 1, &n), -2);
    EXPECT_EQ(n, 0u);
    // heap[0] only names an event while the timeline holds at least one.
    ASSERT_GT(rt->timeline.count, 0u);
    rt->timeline.events[rt->timeline.heap[0]].x ^= 1;
    EXPECT_EQ(rqz_v1_runtime_export_rqzwin_core_save_to_memory(rt, out.data(), out.size(), &n), -1);
    // The second XOR with 1 undoes the first, so the timers match again and the next refusal is
    // due to the missing party alone.
    rt->timeline.events[rt->timeline.heap[0]].x ^= 1;
    rt->party_active = 0;
    EXPECT_EQ(rqz_v1_runtime_export_rqzwin_core_save_to_memory(rt, out.data(), out.size(), &n), -1);
    EXPECT_EQ(rqz_v1_runtime_export_rqzwin_core_save_to_path(rt, dest_.c_str()), -1);
    EXPECT_TRUE(out_names().empty());
}

// Written to a file, the core save resumes in a fresh runtime booted from
// the edition; a failed write leaves the player's file and no temporary.
TEST_F(RqzwinSourceCopy, CoreSaveFileResumesAndFailsCleanly) {
    ASSERT_EQ(rqz_v1_runtime_export_rqzwin_core_save_to_path(rt, dest_.c_str()), 0);
    // No file stood at the destination before, so the first export makes no ".BAK".
    EXPECT_TRUE(out_names() == std::set<std::string>{"RQZGAME.DAT"});
    // A second runtime shares no memory with the one that wrote the save, so the values compared
    // below can only have travelled through the file.
    std::unique_ptr<RqzV1Runtime> fresh(new RqzV1Runtime());
    rqz_v1_runtime_init(fresh.get(), media_.path().c_str());
    ASSERT_EQ(rqz_v1_runtime_boot(fresh.get(), media_.path().c_str(), nullptr), 0);
    ASSERT_EQ(rqz_v1_runtime_apply_rqzwin_resume_file(fresh.get(), dest_.c_str(), 0), 0);
    EXPECT_EQ(fresh->party.champion_count, rt->party.champion_count);
    EXPECT_EQ(std::string(fresh->party.champions[0].name), std::string(rt->party.champions[0].name));
    EXPECT_EQ(fresh->game_tick, rt->game_tick);
    EXPECT_EQ(fresh->party_x, rt->party_x);
    EXPECT_EQ(fresh->timeline.count, rt->timeline.count);
    rqz_v1_runtime_cleanup(fresh.get());

    const Bytes written = read_all(dest_);
    for (const int fault : {TK1_SAVE_FAULT_HALF_WRITE, TK1_SAVE_FAULT_SYNC, TK1_SAVE_FAULT_RENAME}) {
        tk1_save_writer_fail_at(fault);
        // The tick moves on for each fault, so a write that slipped through would change the file
        // and fail the comparison with the bytes read before the loop.
        rt->game_tick += 1;  // a different save than the one on disk
        EXPECT_EQ(rqz_v1_runtime_export_rqzwin_core_save_to_path(rt, dest_.c_str()), -1) << fault;
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
        EXPECT_EQ(read_all(dest_), written) << fault;
        EXPECT_TRUE(out_names() == std::set<std::string>{"RQZGAME.DAT"}) << fault;
    }
    // A missing destination directory makes the export fail; it is not created on the way.
    EXPECT_EQ(rqz_v1_runtime_export_rqzwin_core_save_to_path(rt, saves_.file("none/RQZGAME.DAT").c_str()), -1);
    EXPECT_FALSE(std::filesystem::exists(saves_.file("none")));
}

// A game that was never an rqzwin save describes its live timeline: one
// timer a queued event, in the heap's order.
TEST_F(RqzwinSourceCopy, CoreSaveOfAFreshGame) {
    std::unique_ptr<RqzV1Runtime> game(new RqzV1Runtime());
    rqz_v1_runtime_init(game.get(), media_.path().c_str());
    ASSERT_EQ(rqz_v1_runtime_boot(game.get(), media_.path().c_str(), nullptr), 0);
    Bytes out(RQZWIN_CORE_SAVE_MAX);
    size_t n = 0;
    EXPECT_EQ(rqz_v1_runtime_export_rqzwin_core_save_to_memory(game.get(), out.data(), out.size(), &n), -1)
        << "no party installed";
    // A freshly booted game has no party, and without one the export refuses. The party is copied
    // from the fixture's resumed game, while the timeline stays the fresh game's own.
    RqzV1PartyState party = rt->party;
    ASSERT_EQ(rqz_v1_runtime_set_party_state(game.get(), &party), 0);
    ASSERT_EQ(rqz_v1_runtime_export_rqzwin_core_save_to_memory(game.get(), out.data(), out.size(), &n), 0);
    auto back = std::make_unique<RqzV1RqzwinBody>();
    ASSERT_EQ(rqz_v1_rqzwin_512_verify_save_body(out.data(), n, 16, back.get()).code, 0);
    const Tk1V1EventQueue &q = game->timeline;
    ASSERT_EQ(back->timers_kept, (int32_t)q.count);
    EXPECT_EQ(back->timers_in_use, q.count);
    for (uint32_t i = 0; i < q.count; ++i) {
        // heap[i] is an index into events. If the heap held 4, 0, 2, timers 0, 1, 2 would describe
        // events 4, 0, 2. As the timers are already written in heap order, the saved queue is
        // simply 0, 1, 2.
        const Tk1V1Event &e = q.events[q.heap[i]];
        EXPECT_EQ(back->timers[i].time_word, e.map_time) << i;
        EXPECT_EQ(back->timers[i].type, e.type) << i;
        // The map number is the top byte of map_time: 0x02000064 stands for map 2.
        EXPECT_EQ(back->timers[i].map, (uint8_t)(e.map_time >> 24)) << i;
        EXPECT_EQ(back->queue[i], i);
    }
    // A fresh game has no resumed file from which a remainder could be carried over, so its save
    // ends without one.
    EXPECT_EQ(back->remainder_length, 0u);
    EXPECT_EQ(back->champion_count, (uint16_t)party.champion_count);
    EXPECT_EQ(back->game_clock, game->game_tick);
    rqz_v1_runtime_cleanup(game.get());
}

TEST(RqzwinExport, BuildersRefuseInconsistentBodies) {
    auto body = std::make_unique<RqzV1RqzwinBody>();
    auto sections = std::make_unique<RqzV1RqzwinWritableSections>();
    // Starting from a zeroed body, these two fields are enough for the builders to accept it: no
    // champions, no item16 records, no timers and no remainder is a consistent state.
    body->timer_record_size = 16;
    body->first_block.verdict = 1;
    EXPECT_EQ(rqz_v1_rqzwin_512_build_writable_champion_sections(body.get(), sections.get()), 0);
    EXPECT_EQ(rqz_v1_rqzwin_512_build_writable_runtime_sections(body.get(), sections.get()), 0);
    Bytes out(RQZWIN_CORE_SAVE_MAX);
    size_t n = 0;
    ASSERT_EQ(rqz_v1_rqzwin_512_build_writable_core_save(body.get(), out.data(), out.size(), &n), 0);
    // The smallest core save: the 512-byte first block, 128 more bytes and the party section.
    // Empty item16, timer and remainder parts add nothing to the length.
    EXPECT_EQ(n, 512u + 128u + RQZWIN_PARTY_SIZE);
    auto back = std::make_unique<RqzV1RqzwinBody>();
    EXPECT_EQ(rqz_v1_rqzwin_512_verify_save_body(out.data(), n, 16, back.get()).code, 0);
    struct Case {
        const char *name;
        void (*damage)(RqzV1RqzwinBody *);
        int code;
    };
    // Most cases set a single count against an otherwise empty body, for example item16_total 1
    // with no record kept, or a remainder of 10 bytes with none copied. Directions run from 0 to
    // 3, so 4 is the first one refused.
    const Case cases[] = {
        {"five champions", [](RqzV1RqzwinBody *b) { b->champion_count = 5; }, -1},
        {"direction 4", [](RqzV1RqzwinBody *b) { b->party_direction = 4; }, -1},
        {"timer size 14", [](RqzV1RqzwinBody *b) { b->timer_record_size = 14; }, -1},
        {"item16 kept and total differ", [](RqzV1RqzwinBody *b) { b->item16_total = 1; }, -1},
        {"item16 capacity against the records", [](RqzV1RqzwinBody *b) { b->item16_capacity = 1; }, -1},
        {"T against the timers", [](RqzV1RqzwinBody *b) { b->timer_capacity = 2; }, -1},
        {"remainder not copied whole", [](RqzV1RqzwinBody *b) { b->remainder_length = 10; }, -1},
    };
    for (const Case &c : cases) {
        // Each case damages its own copy of the good body, so one case's damage cannot be the
        // reason another is refused.
        auto damaged = std::make_unique<RqzV1RqzwinBody>(*body);
        c.damage(damaged.get());
        EXPECT_EQ(rqz_v1_rqzwin_512_build_writable_core_save(damaged.get(), out.data(), out.size(), &n), c.code)
            << c.name;
        EXPECT_EQ(n, 0u) << c.name;
    }
    RqzV1RqzwinFirstBlock facts{};
    facts.key_word = 11;
    uint8_t block[512];
    EXPECT_EQ(rqz_v1_rqzwin_512_build_writable_header(&facts, block), -1);
    // Only the key word changes between the refused and the accepted header, so 11 itself is what
    // was refused. word60 is then read back through the key search to show that the header keeps
    // it.
    facts.key_word = 10;
    facts.word60 = 0xBEEF;
    ASSERT_EQ(rqz_v1_rqzwin_512_build_writable_header(&facts, block), 0);
    RqzV1RqzwinFirstBlock read{};
    ASSERT_EQ(rqz_v1_rqzwin_try_key(block, 10, 1, &read), 1);
    EXPECT_EQ(read.word60, 0xBEEF);
}

}  // namespace
