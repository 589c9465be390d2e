/*
 * Drives worlds from text streams of tick inputs and checks the loader, the summary writer and the
 * repeatability of a run. The loader turns lines of hexadecimal fields into a heap array that the
 * caller frees. The summary test compares the written text exactly. The last test feeds a stored
 * stream to two worlds with one seed and compares their records and hashes; it makes its checks on
 * copies first, because the runs change the worlds.
 */
#include "tk1/world/tk1_tick_stream_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/test_support.h"
#include "tk1/world/tk1_determinism.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/world/tk1_tick.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

constexpr uint32_t kSeed = 61861;

// Owns the array that the loader hands back. The pointer starts as null, so the destructor also
// works after a refused load. Pass it by pointer, since a copy would free the same array twice.
struct Inputs {
    Tk1TickInput *p = nullptr;
    int32_t n = 0;
    ~Inputs() { std::free(p); }
};

// Owns a world on the heap. The contents are released before the block itself, because the first
// call still needs the struct; the reverse order would read freed memory.
struct WorldPtr {
    Tk1World *w = F0880_WORLD_AllocDefault_Compat();
    ~WorldPtr() {
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
};

int load_text(const std::string &text, Inputs *in) {
    gktest::TempDir dir;
    const std::string path = dir.file("stream.txt");
    // EXPECT is used here because the ASSERT macros return without a value and do not compile in a
    // function that returns int.
    EXPECT_TRUE(gktest::write_bytes(path, std::vector<uint8_t>(text.begin(), text.end())));
    return F0894_DRIVER_LoadTickStream_Compat(path.c_str(), &in->p, &in->n);
}

TEST(TickStreamDriver, CommentsAndEmptyLinesAreSkipped) {
    Inputs in;
    ASSERT_EQ(load_text("  \t# a comment\n\n10 1 0 0\n", &in), 1);
    ASSERT_EQ(in.n, 1);
    // Fields are hexadecimal, so the text 10 means tick 16. Optional fields left off the line read
    // as 0.
    EXPECT_EQ(in.p[0].tick, 16u);
    EXPECT_EQ(in.p[0].command, 1);
    EXPECT_EQ(in.p[0].arg3, 0);
    EXPECT_EQ(in.p[0].random_advances, 0u);
    EXPECT_EQ(in.p[0].arg_word, 0u);
}

TEST(TickStreamDriver, OptionalFieldsAndLinesThatYieldNothing) {
    Inputs in;
    ASSERT_EQ(load_text("1 11 2 3 4 DEADBEEF 7\n"  // all seven fields
                        "2 5 0 0 9\n"              // argument 3 alone
                        "3 1 0\n"                  // three numbers
                        "4 100 0 0\n"              // a command too wide
                        "5 zz 0 0\n"
                        "6\t6\t1\t1\r\n",
                        &in),
              1);
    // Six lines give three inputs. The short line, the command 100, which is 256 and does not fit
    // in a byte, and the line with zz are passed over without failing the load.
    ASSERT_EQ(in.n, 3);
    EXPECT_EQ(in.p[0].command, 0x11);
    EXPECT_EQ(in.p[0].arg1, 2);
    EXPECT_EQ(in.p[0].arg2, 3);
    EXPECT_EQ(in.p[0].arg3, 4);
    EXPECT_EQ(in.p[0].arg_word, 0xDEADBEEFu);
    EXPECT_EQ(in.p[0].random_advances, 7u);
    EXPECT_EQ(in.p[1].arg3, 9);
    EXPECT_EQ(in.p[1].arg_word, 0u);
    // Tabs separate the fields as blanks do, and the carriage return before the line end does not
    // spoil the last number.
    EXPECT_EQ(in.p[2].tick, 6u);
    EXPECT_EQ(in.p[2].command, 6);
}

TEST(TickStreamDriver, TheRestOfALongLineIsNeverALine) {
    // 300 characters: an input, blanks, and what would read as a second input.
    std::string line = "1 1 0 0";
    // Pads the line so that the second group starts at character 260. A loader that read a long
    // line in pieces and treated each piece as a line could yield an extra input with tick 2.
    line += std::string(260 - line.size(), ' ');
    line += "2 2 0 0";
    line += std::string(300 - line.size(), ' ');
    Inputs in;
    ASSERT_EQ(load_text(line + "\n3 3 0 0\n", &in), 1);
    ASSERT_EQ(in.n, 2);
    EXPECT_EQ(in.p[0].tick, 1u);
    EXPECT_EQ(in.p[1].tick, 3u);
}

TEST(TickStreamDriver, TheArrayGrowsPast64) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += std::to_string(i) + " 0 0 0\n";
    Inputs in;
    ASSERT_EQ(load_text(text, &in), 1);
    ASSERT_EQ(in.n, 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(in.p[i].tick, std::stoul(std::to_string(i), nullptr, 16));
}

TEST(TickStreamDriver, RefusedLoads) {
    Inputs in;
    gktest::TempDir dir;
    EXPECT_EQ(F0894_DRIVER_LoadTickStream_Compat(dir.file("missing").c_str(), &in.p, &in.n), 0);
    // A failed load leaves the pointer null, so there is nothing for the destructor to free.
    EXPECT_EQ(in.p, nullptr);
    EXPECT_EQ(F0894_DRIVER_LoadTickStream_Compat(nullptr, &in.p, &in.n), 0);
    EXPECT_EQ(F0894_DRIVER_LoadTickStream_Compat(dir.file("x").c_str(), nullptr, &in.n), 0);
}

TEST(TickStreamDriver, SummaryLines) {
    const std::vector<uint8_t> memory = gktest::make_standard_dungeon().builder.with_checksum();
    WorldPtr w;
    ASSERT_EQ(F0882_WORLD_InitFromDungeonDatBuffer_Compat(memory.data(), memory.size(), kSeed, w.w),
              1);
    w.w->party.champions[0].present = 1;
    w.w->party.champions[0].health[0] = 5;
    w.w->party.champions[1].present = 1;  // present but dead
    w.w->dungeon_fingerprint = 0xCAFE1234;
    w.w->tick = 42;
    gktest::TempDir dir;
    const std::string path = dir.file("summary.txt");
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    F0896_DRIVER_WriteSummary_Compat(w.w, 0xABCDEF01u, 42, f);
    // Without a world nothing is written, and the expected text below therefore holds a single
    // summary.
    F0896_DRIVER_WriteSummary_Compat(nullptr, 0, 0, f);
    std::fclose(f);
    char rng[32];
    // The rng_seed line shows the generator state held in the world, so the expected value is
    // taken from there and not from kSeed.
    std::snprintf(rng, sizeof rng, "0x%08X", w.w->random_state);
    std::string text;
    ASSERT_TRUE(gktest::read_file(path, &text));
    EXPECT_EQ(text,
              "Corvex headless summary\n"
              "ticks_run: 42\n"
              "final_hash: 0xABCDEF01\n"
              "game_tick: 42\n"
              "champions_alive: 1\n"
              "party_map_index: 0\n"
              "party_x: 1\n"
              "party_y: 1\n"
              "party_dir: 1\n"
              "party_dead: 0\n"
              "game_won: 0\n"
              "rng_seed: " + std::string(rng) + "\n"
              "dungeon_fingerprint: 0xCAFE1234\n");
}

// Two worlds built apart from the fixture file and one seed, run on the
// stream kept in the test tree, give the same records and hashes; so do the
// two checks, which leave the world they copied as it was. The stream's
// party falls through the pit early on and never fights: map 1's group
// hunts its one champion down, and the run ends on the tick he falls.
TEST(TickStreamDriver, DeterminismOverTheStoredStream) {
    const std::string stream = std::string(GK_SOURCE_DIR) + "/tests/streams/tk1/fixture_2000.txt";
    Inputs in;
    ASSERT_EQ(F0894_DRIVER_LoadTickStream_Compat(stream.c_str(), &in.p, &in.n), 1);
    ASSERT_EQ(in.n, 2000);

    gktest::TempDir dir;
    const std::string path = dir.file("DUNGEON.DAT");
    ASSERT_TRUE(gktest::write_bytes(path, gktest::make_standard_dungeon().builder.body()));
    WorldPtr a, b;
    ASSERT_EQ(F0882_WORLD_InitFromDungeonDat_Compat(path.c_str(), kSeed, a.w), 1);
    ASSERT_EQ(F0882_WORLD_InitFromDungeonDat_Compat(path.c_str(), kSeed, b.w), 1);
    // Both worlds need exactly the same champion, since any difference between them would show in
    // the records compared at the end.
    for (Tk1World *w : {a.w, b.w}) {
        Tk1Champion &c = w->party.champions[0];
        c.present = 1;
        c.health[0] = c.health[1] = 900;
        w->party.champion_count = 1;
        w->party.leader = 0;
    }

    uint32_t before = 0;
    ASSERT_EQ(F0891_ORCH_WorldHash_Compat(a.w, &before), 1);
    // The squares hang off the world through pointers, so a check that worked on a shallow copy
    // would write into these very bytes. They are compared on their own, beside the hash.
    const std::vector<uint8_t> squares(a.w->dungeon_header->map_squares[0].bytes,
                                       a.w->dungeon_header->map_squares[0].bytes +
                                           a.w->dungeon_header->map_squares[0].size);
    // Both checks must come before the runs below, while the world is still in its starting state.
    EXPECT_EQ(F0892_ORCH_VerifyDeterminism_Compat(a.w, in.p, in.n), 1);
    EXPECT_EQ(F0893_ORCH_VerifyResumeEquivalence_Compat(a.w, in.p, in.n, 777), 1);
    uint32_t after = 0;
    ASSERT_EQ(F0891_ORCH_WorldHash_Compat(a.w, &after), 1);
    EXPECT_EQ(before, after);
    EXPECT_EQ(std::vector<uint8_t>(a.w->dungeon_header->map_squares[0].bytes,
                                   a.w->dungeon_header->map_squares[0].bytes +
                                       a.w->dungeon_header->map_squares[0].size),
              squares);

    // Room for all 2000 inputs, because the number of ticks played is known only after the run.
    std::vector<Tk1TickStreamRecord> ra(in.n), rb(in.n);
    uint32_t ha = 0, hb = 0;
    const int run_a = F0895_DRIVER_RunStream_Compat(a.w, in.p, in.n, ra.data(), &ha);
    const int run_b = F0895_DRIVER_RunStream_Compat(b.w, in.p, in.n, rb.data(), &hb);
    constexpr int kFallsOnTick = 525;
    EXPECT_EQ(run_a, kFallsOnTick);
    EXPECT_EQ(run_a, run_b);
    EXPECT_EQ(a.w->party_dead, 1u);
    EXPECT_EQ(ha, hb);
    // The run stops early, so only the first 525 records are filled. They are compared in their
    // 24-byte form, which leaves any padding in the structs out of the result.
    for (int i = 0; i < run_a; ++i) {
        uint8_t x[24], y[24];
        ASSERT_EQ(F0897c_TickStreamRecord_Serialize_Compat(&ra[i], x, sizeof x), 1);
        ASSERT_EQ(F0897c_TickStreamRecord_Serialize_Compat(&rb[i], y, sizeof y), 1);
        ASSERT_EQ(std::memcmp(x, y, 24), 0) << i;
    }
    EXPECT_EQ(a.w->tick, static_cast<uint32_t>(kFallsOnTick));
}

}  // namespace
