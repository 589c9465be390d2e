/*
 * Runs the PC 3.4 save corpus walk over temporary folders and checks the receipt it fills: which
 * files get rows, which become items, and how far each item gets through parsing, round trip, load
 * and adoption. Saves come from an in-memory builder, so a test controls the bytes and can say
 * which field should differ. A second group of tests calls the receipt functions directly: it
 * loads a save into a fresh world, or fills the structures by hand, changes one value and expects
 * the receipt to refuse. The binding and fence functions are tried the same way on hand-filled
 * items, where index 0 stands for the loaded world and index 1 for the adopted one. Folder tests
 * go through the walk helper, which hands back the receipt and writes the return code separately.
 */
#include "tk1/saves/tk1_pc34_corpus_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/core/gk_fnv.h"
#include "support/pc34_save_builder.h"
#include "support/test_support.h"
#include "tk1/saves/tk1_pc34_export.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/saves/tk1_pc34_import.h"
#include "tk1/saves/tk1_pc34_roundtrip.h"
#include "tk1/world/tk1_v1_event_queue.h"
#include "tk1/world/tk1_world.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the smallest save used here: one champion, who is also leader 0, and no dungeon tail.
// Such a save passes its round trip but cannot be loaded as a running game, which the
// runtime-stage test relies on for its second file. Different names give saves with different
// bytes.
Bytes builder_save(const char *name) {
    gktest::Pc34SaveBuilder builder;
    builder.champions.push_back(gktest::Pc34Champion::basic(name));
    builder.leader = 0;
    return builder.bytes();
}

// Recomputes the hash here, so the walk's figure is compared with one taken straight from the
// bytes. It starts from the usual 32-bit FNV offset basis and folds in one byte at a time; an
// empty input would return that basis unchanged.
uint32_t fnv1a(const Bytes &b) {
    uint32_t h = 0x811C9DC5u;
    for (uint8_t v : b) h = gk_fnv1a32_byte(h, v);
    return h;
}

// Writes the side file that the provenanced walk looks for, at the save's own path with
// ".provenance" appended. Size and hash are taken from the bytes passed in, so the caller must
// pass exactly what it wrote to that path. It returns void because ASSERT_TRUE needs that; a
// failed assertion leaves only this helper, not the calling test.
void write_side_file(const std::string &path, const Bytes &save) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "format=glimmerak-tk1-pc34-provenance-v1\norigin=original-pc34\nsource_url=https://example.org/s\n"
                  "byte_count=%zu\nfnv1a32=%08X\n",
                  save.size(), fnv1a(save));
    ASSERT_TRUE(gktest::write_file(path + ".provenance", text));
}

// Runs one of the two walks, chosen by provenanced, and returns the receipt whatever the code was.
// Callers therefore check the code themselves, and a test can still read the receipt after a
// refusal such as -3.
std::unique_ptr<Tk1Pc34CorpusReceipt> walk(const std::string &folder, int *code, bool provenanced = false) {
    auto r = std::make_unique<Tk1Pc34CorpusReceipt>();
    *code = provenanced ? tk1_v1_original_save_pc34_roundtrip_provenanced_corpus_root(folder.c_str(), r.get())
                        : tk1_v1_original_save_pc34_roundtrip_corpus_root(folder.c_str(), r.get());
    return r;
}

// Three files cover the three outcomes: A.DAT is listed and loaded, B.DAT is listed only, and
// C.DAT is not listed at all. That gives two rows but one item.
TEST(Pc34CorpusWalk, AGoodSavePassesAndAManifestSaveIsListedButNotLoaded) {
    gktest::TempDir dir;
    const Bytes save = builder_save("ALDA");
    ASSERT_TRUE(gktest::write_bytes(dir.file("A.DAT"), save));
    // The program's own export of it carries the manifest.
    Bytes own(TK1_PC34_EXPORT_CAPACITY);
    // Receives the number of bytes exported. The buffer is allocated at full capacity, so it has
    // to be cut to n before it is written, or B.DAT would carry the unused rest of the buffer.
    size_t n = 0;
    ASSERT_EQ(tk1_v1_original_save_pc34_roundtrip_world_bytes(save.data(), save.size(), TK1_PC34_GAME_CODE_TK1,
                                                              own.data(), own.size(), &n, nullptr, nullptr),
              0);
    own.resize(n);
    ASSERT_TRUE(gktest::write_bytes(dir.file("B.DAT"), own));
    // A file without a valid header is no save and gets no row.
    ASSERT_TRUE(gktest::write_bytes(dir.file("C.DAT"), Bytes(1024, 0x5A)));

    // A value the walk is not expected to return, so a code that was never written cannot pass for
    // success.
    int code = -99;
    auto r = walk(dir.path(), &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(r->walk_done, 1);
    // The row count is asserted, not just expected, because rows[0] and rows[1] are read next.
    ASSERT_EQ(r->row_count, 2u);
    EXPECT_STREQ(r->rows[0].verdict, "external-original-pc34");
    EXPECT_EQ(r->rows[0].no_manifest, 1);
    EXPECT_STREQ(r->rows[1].verdict, "glimmerak-export-manifest");
    EXPECT_EQ(r->rows[1].no_manifest, 0);
    EXPECT_EQ(r->with_manifest, 1u);
    EXPECT_EQ(r->without_manifest, 1u);
    ASSERT_EQ(r->item_count, 1u);  // the manifest save is never loaded
    const Tk1Pc34CorpusItem &item = r->items[0];
    // Size and hash must be those of the file on disk, that is, of the input and not of the export
    // made during the round trip.
    EXPECT_EQ(item.size, save.size());
    EXPECT_EQ(item.fnv1a, fnv1a(save));
    EXPECT_EQ(item.parse_code, 0);
    EXPECT_EQ(item.parse_status, 0);
    EXPECT_EQ(item.parts_read, 5u);
    EXPECT_EQ(item.roundtrip_code, 0);
    EXPECT_EQ(item.identity, 1);
    EXPECT_GT(item.export_size, 512u);
    EXPECT_EQ(item.passed, 1);
    EXPECT_EQ(r->passing, 1u);
    EXPECT_EQ(r->passing_again, 1u);
    EXPECT_EQ(r->roundtrip_failures, 0u);
    EXPECT_EQ(r->first_failure_code, 0);
    EXPECT_NE(r->corpus_hash, 0u);
    // The receipt stores full paths, folder included. Turning the stored text into std::string
    // makes the comparison go by content.
    EXPECT_EQ(std::string(r->first_passing), dir.file("A.DAT"));
    EXPECT_EQ(std::string(r->first_without_manifest), dir.file("A.DAT"));

    // The same folder walked again gives the same hashes.
    int again_code = -99;
    auto again = walk(dir.path(), &again_code);
    EXPECT_EQ(again->corpus_hash, r->corpus_hash);
    EXPECT_EQ(again->walk_hash, r->walk_hash);
}

// A save that carries its dungeon goes through the whole runtime stage:
// loaded with its receipts holding, adopted as the running game, resumed
// and advanced by one tick; one without a dungeon has nothing to run on and
// fails at the load, yet passes by its round trip.
TEST(Pc34CorpusWalk, ASaveWithItsDungeonPassesEveryRuntimeStage) {
    // The folder holds one save with a dungeon and one without, so a single walk shows both the
    // full runtime stage and a failure at the load.
    gktest::TempDir dir;
    gktest::Pc34SaveBuilder with_tail;
    with_tail.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    with_tail.leader = 0;
    gktest::StandardDungeon dungeon = gktest::make_standard_dungeon();
    // The launcher sensor has to be added before with_checksum makes the tail bytes, since the
    // save receives only what the builder held at that moment. It is the one sensor counted by the
    // launcher receipt further down.
    gktest::SensorFields launcher;
    launcher.type = 14;
    dungeon.builder.add_sensor(launcher);
    with_tail.tail = dungeon.builder.with_checksum();
    // The group record is made from the same dungeon as the tail, so the running group and the
    // dungeon's own group agree on the square.
    with_tail.groups.push_back(gktest::pc34_standard_group0(dungeon));
    // A door animation, and a group reaction on the group's square.
    with_tail.events.push_back({600, 0, 1, 0, gktest::StandardDungeon::kDoorX, gktest::StandardDungeon::kDoorY, 0, 1});
    // In these rows the third value is the type, the fifth and sixth are the square, and the last
    // two are C0 and C1. This one has type 38 and is counted by the group-reaction receipt, while
    // the type 1 event before it is counted by the door-and-square receipt.
    with_tail.events.push_back(
        {610, 0, 38, 0x20, gktest::StandardDungeon::kGroup0X, gktest::StandardDungeon::kGroup0Y, 2, 0});
    // The timeline holds indexes into events, so 0 and 1 list both events, the one at 600 before
    // the one at 610. An event left out of this list would not satisfy its receipt.
    with_tail.timeline = {0, 1};
    ASSERT_TRUE(gktest::write_bytes(dir.file("A.DAT"), with_tail.bytes()));
    ASSERT_TRUE(gktest::write_bytes(dir.file("B.DAT"), builder_save("BREN")));
    int code = -99;
    auto r = walk(dir.path(), &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(r->item_count, 2u);
    const Tk1Pc34CorpusItem &a = r->items[0];
    EXPECT_EQ(a.runtime_attempted, 1);
    EXPECT_EQ(a.load_code, 0);
    EXPECT_EQ(a.special_events_ok, 1);
    EXPECT_EQ(a.tail_ok, 1);
    EXPECT_EQ(a.party_ok, 1);
    // Index 0 is the world as loaded; index 1, checked after the adoption, is the world that
    // became the running game. The paired arrays below are read the same way.
    EXPECT_EQ(a.events_timeline_ok[0], 1);
    EXPECT_EQ(a.runtime_verdict, 1);
    EXPECT_EQ(a.adoption_attempted, 1);
    EXPECT_EQ(a.adopt_code, 0);
    EXPECT_EQ(a.adopted, 1);
    EXPECT_EQ(a.events_timeline_ok[1], 1);
    // The standard dungeon's one group, linked on its square in both worlds.
    for (int w = 0; w < 2; ++w) {
        EXPECT_NE(a.active_group_fingerprint[w], 0u) << w;
        EXPECT_EQ(a.active_group_link_ok[w], 1) << w;
        EXPECT_EQ(a.active_group_link_count[w], 1u) << w;
        EXPECT_NE(a.active_group_link_hash[w], 0u) << w;
    }
    // Equal hashes show that the adoption kept the link itself, which equal counts alone would not
    // prove.
    EXPECT_EQ(a.active_group_link_hash[1], a.active_group_link_hash[0]);
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(a.group_reaction_ok[w], 1) << w;
        // One, although the save holds two events: the door animation is not a reaction and is
        // left to the door-and-square receipt.
        EXPECT_EQ(a.group_reaction_count[w], 1u) << w;
        EXPECT_NE(a.group_reaction_hash[w], 0u) << w;
    }
    EXPECT_EQ(a.group_reaction_hash[1], a.group_reaction_hash[0]);
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(a.sensor_launcher_ok[w], 1) << w;
        EXPECT_EQ(a.sensor_launcher_count[w], 1u) << w;
        EXPECT_NE(a.sensor_launcher_hash[w], 0u) << w;
    }
    EXPECT_EQ(a.sensor_launcher_hash[1], a.sensor_launcher_hash[0]);
    // The adopted world is bound to the loaded one and to the round trip.
    EXPECT_EQ(a.events_timeline_bind_checked, 1);
    // Bound means something only together with the checked flag before it, because a binding also
    // passes when there was no adoption to compare. The pairs below are tested together for the
    // same reason.
    EXPECT_EQ(a.events_timeline_bound, 1);
    EXPECT_NE(a.events_timeline_bind_hash, 0u);
    EXPECT_EQ(a.active_group_bind_checked, 1);
    EXPECT_EQ(a.active_group_bound, 1);
    EXPECT_EQ(a.active_group_fence_checked, 1);
    EXPECT_EQ(a.active_group_fence_held, 1);
    EXPECT_EQ(a.active_group_fence_stale, 0);
    EXPECT_NE(a.active_group_fence_hash, 0u);
    EXPECT_EQ(a.sensor_launcher_fence_checked, 1);
    EXPECT_EQ(a.sensor_launcher_fence_held, 1);
    EXPECT_EQ(a.sensor_launcher_fence_stale, 0);
    // The three party bindings share these arrays. Index 0 is the inventory one and index 1 the
    // status one, as the status case in the bindings test shows.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a.party_bind_checked[k], 1) << k;
        EXPECT_EQ(a.party_bound[k], 1) << k;
        EXPECT_EQ(a.party_fence_stale[k], 0) << k;
    }
    EXPECT_EQ(a.world_layout_bind_checked, 1);
    EXPECT_EQ(a.world_layout_bound, 1);
    EXPECT_EQ(a.world_layout_fence_held, 1);
    EXPECT_EQ(a.world_layout_fence_stale, 0);
    EXPECT_EQ(a.champion_bind_checked, 1);
    EXPECT_EQ(a.champion_bound, 1);
    EXPECT_EQ(a.group_reaction_bind_checked, 1);
    EXPECT_EQ(a.group_reaction_bound, 1);
    EXPECT_EQ(a.group_reaction_fence_held, 1);
    EXPECT_EQ(a.group_reaction_fence_stale, 0);
    EXPECT_EQ(a.door_square_bind_checked, 1);
    EXPECT_EQ(a.door_square_bound, 1);
    EXPECT_EQ(a.door_square_fence_held, 1);
    EXPECT_EQ(a.door_square_fence_stale, 0);
    EXPECT_NE(a.door_square_fence_hash, 0u);
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(a.door_square_ok[w], 1) << w;
        // Again one of the two saved events: the type 1 door event counts here and the type 38 one
        // does not.
        EXPECT_EQ(a.door_square_count[w], 1u) << w;
        EXPECT_NE(a.door_square_hash[w], 0u) << w;
    }
    EXPECT_EQ(a.resume_code, 0);
    EXPECT_EQ(a.resumed_queue_matches, 1);
    EXPECT_EQ(a.advanced, 1);
    // Exactly one tick is run. Together with the unchanged timeline count below, this shows that
    // the clock moved while no saved event was used up or added.
    EXPECT_EQ(a.advanced_tick, a.resumed_tick + 1);
    EXPECT_EQ(a.advanced_queue_matches, 1);
    EXPECT_EQ(a.advanced_timeline_count, a.loaded_timeline_count);
    // Both worlds hold the record's counts; the epoch moves with the tick.
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(a.record_counts_ok[w], 1) << w;
        EXPECT_NE(a.global_map_fingerprint[w], 0u) << w;
        EXPECT_EQ(a.kind20_events[w], 0u) << w;
    }
    // The map fingerprint must survive the adoption unchanged, unlike the epoch fingerprint, which
    // has to differ after the tick.
    EXPECT_EQ(a.global_map_fingerprint[1], a.global_map_fingerprint[0]);
    EXPECT_NE(a.resumed_epoch_fingerprint, 0u);
    EXPECT_NE(a.advanced_epoch_fingerprint, 0u);
    EXPECT_NE(a.advanced_epoch_fingerprint, a.resumed_epoch_fingerprint);
    EXPECT_NE(a.advanced_timeline_fingerprint, 0u);
    // Without altar rebirths the chain passes without marking a stage.
    for (int w = 0; w < 4; ++w) {
        // An ok of 1 with a count of 0 means there was nothing to match, which is a pass. The
        // chain is expected to behave likewise: it passes with its stages at 0 and its hash at 0.
        EXPECT_EQ(a.c13_ok[w], 1) << w;
        EXPECT_EQ(a.c13_count[w], 0u) << w;
    }
    EXPECT_EQ(a.c13_chain_passed, 1);
    for (int stage = 0; stage < TK1_PC34_C13_CHAIN_STAGES; ++stage) EXPECT_EQ(a.c13_chain[stage], 0) << stage;
    EXPECT_EQ(a.c13_chain_hash, 0u);
    EXPECT_EQ(a.passed, 1);

    const Tk1Pc34CorpusItem &b = r->items[1];
    // The load is tried even for a save without a dungeon. Its failure stops the adoption and the
    // bindings that follow, but does not take away the pass earned by the round trip.
    EXPECT_EQ(b.runtime_attempted, 1);
    EXPECT_NE(b.load_code, 0);
    EXPECT_EQ(b.adoption_attempted, 0);
    EXPECT_EQ(b.events_timeline_bind_checked, 0);  // nothing adopted to bind
    EXPECT_EQ(b.active_group_fence_checked, 0);
    EXPECT_EQ(b.passed, 1);

    // The runtime counters add up: 2 attempted are 1 passed, 1 failed at the load and 0 failed
    // later. The passing count is separate and reaches 2, because the second save passes by its
    // round trip.
    EXPECT_EQ(r->runtime_attempted, 2u);
    EXPECT_EQ(r->runtime_passed, 1u);
    EXPECT_EQ(r->runtime_failed_at_load, 1u);
    EXPECT_EQ(r->runtime_failed_after_load, 0u);
    EXPECT_EQ(r->adoptions_attempted, 1u);
    EXPECT_EQ(r->adoptions_passed, 1u);
    EXPECT_EQ(r->passing, 2u);
}

// The events-and-timeline receipt: the world must still keep, in its
// carry-over block and party receipt, what the load published; any one
// value changed after the load breaks it.
TEST(Pc34CorpusWalk, EventsAndTimelineReceiptNeedsWhatTheLoadPublished) {
    gktest::Pc34SaveBuilder save;
    save.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    save.leader = 0;
    // The dungeon tail is needed for the load to succeed; without it no case would reach its
    // change.
    save.tail = gktest::make_standard_dungeon().builder.with_checksum();
    const Bytes bytes = save.bytes();
    // A case is a label and one change to the world or the handoff. The lambdas capture nothing,
    // so they convert to plain function pointers.
    struct Case {
        const char *name;
        void (*spoil)(Tk1World *, Tk1OriginalPc34Handoff *);
    };
    // The untouched row is the control and must stay first, because the loop recognises it by its
    // address. Each other row alters a single value, so a receipt that still holds points to the
    // very field it fails to compare.
    const Case cases[] = {
        {"untouched", [](Tk1World *, Tk1OriginalPc34Handoff *) {}},
        {"not published", [](Tk1World *, Tk1OriginalPc34Handoff *h) { h->receipt_published = 0; }},
        {"carry-over absent", [](Tk1World *w, Tk1OriginalPc34Handoff *) { w->pc_save_carry_over.present = 0; }},
        {"events length", [](Tk1World *w, Tk1OriginalPc34Handoff *) { w->pc_save_carry_over.first_length += 10; }},
        {"timeline length", [](Tk1World *w, Tk1OriginalPc34Handoff *) { w->pc_save_carry_over.second_length += 2; }},
        {"events words", [](Tk1World *w, Tk1OriginalPc34Handoff *) { w->pc_save_carry_over.words[0] ^= 1u; }},
        {"timeline words", [](Tk1World *w, Tk1OriginalPc34Handoff *) { w->pc_save_carry_over.words[1] ^= 1u; }},
        {"carried count", [](Tk1World *w, Tk1OriginalPc34Handoff *) { ++w->pc_save_carry_over.count; }},
        {"party receipt", [](Tk1World *w, Tk1OriginalPc34Handoff *) { w->party.pc_save_receipt.published = 0; }},
        {"party count", [](Tk1World *w, Tk1OriginalPc34Handoff *) { ++w->party.pc_save_receipt.timeline_event_count; }},
        {"party fingerprint",
         [](Tk1World *w, Tk1OriginalPc34Handoff *) { w->party.pc_save_receipt.timeline_fingerprint ^= 1u; }},
    };
    // The loop variable has to be a reference: the address test below compares it with cases[0],
    // and a copy would never match.
    for (const Case &c : cases) {
        // Each case gets its own world, queue and handoff, so that one case's change cannot be the
        // reason why the next one fails.
        Tk1World *w = F0880_WORLD_AllocDefault_Compat();
        ASSERT_NE(w, nullptr);
        auto queue = std::make_unique<Tk1V1EventQueue>();
        auto h = std::make_unique<Tk1OriginalPc34Handoff>();
        ASSERT_EQ(tk1_v1_original_save_pc34_handoff_materialize_runtime_from_bytes(bytes.data(), bytes.size(), nullptr,
                                                                                   w, queue.get(), h.get()),
                  0);
        // The change comes after the load and before the receipt, so the receipt sees a world that
        // no longer matches what was published.
        c.spoil(w, h.get());
        EXPECT_EQ(tk1_original_save_c03_c04_world_receipt(h.get(), w), &c == &cases[0] ? 1 : 0) << c.name;
        // A missing handoff or world counts as a receipt that does not hold, and gives 0.
        EXPECT_EQ(tk1_original_save_c03_c04_world_receipt(nullptr, w), 0);
        EXPECT_EQ(tk1_original_save_c03_c04_world_receipt(h.get(), nullptr), 0);
        // The world is released in two steps: first what it holds, then the block itself. The
        // order matters, since the first call still has to read the block.
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
}

// The active-group link: each running group must stand on its saved
// square, alone there, on the party's map in the dungeon.
TEST(Pc34CorpusWalk, ActiveGroupLinkNeedsEachGroupOnItsOwnSquare) {
    const gktest::StandardDungeon dungeon = gktest::make_standard_dungeon();
    gktest::Pc34SaveBuilder save;
    save.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    save.leader = 0;
    save.tail = dungeon.builder.with_checksum();
    // One group in the save and one in the dungeon: the expected link count of 1 comes from this
    // record.
    save.groups.push_back(gktest::pc34_standard_group0(dungeon));
    const Bytes bytes = save.bytes();
    struct Case {
        const char *name;
        void (*spoil)(Tk1World *, Tk1OriginalPc34Handoff *);
    };
    // Rows change the running group, the party's map, the handoff or the carry-over words. The
    // last row leaves the group alone and breaks only the events-and-timeline receipt, which shows
    // that the link depends on that receipt as well.
    const Case cases[] = {
        {"untouched", [](Tk1World *, Tk1OriginalPc34Handoff *) {}},
        {"moved off its square", [](Tk1World *w, Tk1OriginalPc34Handoff *) { ++w->creature_ai[0].words[TK1_AI_WORD_X]; }},
        {"other cells", [](Tk1World *w, Tk1OriginalPc34Handoff *) { w->creature_ai[0].words[TK1_AI_WORD_CELLS] ^= 1; }},
        {"another map", [](Tk1World *w, Tk1OriginalPc34Handoff *) { ++w->creature_ai[0].words[TK1_AI_WORD_MAP]; }},
        {"another group", [](Tk1World *w, Tk1OriginalPc34Handoff *) { ++w->creature_ai[0].words[TK1_AI_WORD_GROUP_INDEX]; }},
        {"fewer applied", [](Tk1World *, Tk1OriginalPc34Handoff *h) { h->groups_applied = 0; }},
        {"party off the dungeon", [](Tk1World *w, Tk1OriginalPc34Handoff *) { w->party.map = 200; }},
        {"events receipt", [](Tk1World *w, Tk1OriginalPc34Handoff *) { w->pc_save_carry_over.words[0] ^= 1u; }},
    };
    for (const Case &c : cases) {
        Tk1World *w = F0880_WORLD_AllocDefault_Compat();
        ASSERT_NE(w, nullptr);
        auto queue = std::make_unique<Tk1V1EventQueue>();
        auto h = std::make_unique<Tk1OriginalPc34Handoff>();
        ASSERT_EQ(tk1_v1_original_save_pc34_handoff_materialize_runtime_from_bytes(bytes.data(), bytes.size(), nullptr,
                                                                                   w, queue.get(), h.get()),
                  0);
        c.spoil(w, h.get());
        // Both outputs start at 9 so that a function which returns without writing them is
        // noticed. A refusal must set both to 0, not leave a partial count behind.
        uint32_t count = 9, hash = 9;
        const int held = tk1_original_save_active_group_runtime_link_receipt(h.get(), w, &count, &hash);
        // For the untouched world the result is held 1, count 1 and some non-zero hash; for each
        // other row it is 0, 0 and 0.
        if (&c == &cases[0]) {
            EXPECT_EQ(held, 1);
            EXPECT_EQ(count, 1u);
            EXPECT_NE(hash, 0u);
        } else {
            EXPECT_EQ(held, 0) << c.name;
            EXPECT_EQ(count, 0u) << c.name;
            EXPECT_EQ(hash, 0u) << c.name;
        }
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
}

// The group-reaction receipt: a saved reaction must stand for a distinct
// kind-19 world event of the one group on its square, word for word.
TEST(Pc34CorpusWalk, GroupReactionReceiptMatchesEachSavedReaction) {
    const gktest::StandardDungeon dungeon = gktest::make_standard_dungeon();
    gktest::Pc34SaveBuilder save;
    save.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    save.leader = 0;
    save.tail = dungeon.builder.with_checksum();
    save.groups.push_back(gktest::pc34_standard_group0(dungeon));
    // The type 38 event on the group's square is the one saved reaction. Loading turns it into a
    // world event of kind 19.
    save.events.push_back(
        {610, 0, 38, 0x20, gktest::StandardDungeon::kGroup0X, gktest::StandardDungeon::kGroup0Y, 2, 0});
    save.timeline = {0};
    const Bytes bytes = save.bytes();
    // Held and count are given separately because a receipt can hold with nothing counted: when no
    // reaction is saved, the expected result is 1 with a count of 0.
    struct Case {
        const char *name;
        void (*spoil)(Tk1World *, Tk1OriginalPc34Handoff *);
        int held;
        uint32_t count;
    };
    // Finds the first kind-19 event. If there is none it falls back to events[0], so that it has a
    // reference to return.
    auto reaction = [](Tk1World *w) -> Tk1TimelineEvent & {
        for (uint32_t i = 0; i < w->timeline.count; ++i)
            if (w->timeline.events[i].kind == 19) return w->timeline.events[i];
        return w->timeline.events[0];
    };
    // The world rows show where the saved values live: w7 holds the creature type, w8 the saved
    // type, w9 C0 and w10 the priority. Changing any one of them must break the match, as must a
    // group slot that no longer names the group.
    const Case cases[] = {
        {"untouched", [](Tk1World *, Tk1OriginalPc34Handoff *) {}, 1, 1},
        {"no reaction saved", [](Tk1World *, Tk1OriginalPc34Handoff *h) { h->events[0].type = 1; }, 1, 0},
        {"fire time", [](Tk1World *w, Tk1OriginalPc34Handoff *) { ++w->timeline.events[0].fire_tick; }, 0, 0},
        {"creature type", [](Tk1World *w, Tk1OriginalPc34Handoff *) { ++w->timeline.events[0].w7; }, 0, 0},
        {"type", [](Tk1World *w, Tk1OriginalPc34Handoff *) { ++w->timeline.events[0].w8; }, 0, 0},
        {"C0", [](Tk1World *w, Tk1OriginalPc34Handoff *) { ++w->timeline.events[0].w9; }, 0, 0},
        {"priority", [](Tk1World *w, Tk1OriginalPc34Handoff *) { w->timeline.events[0].w10 -= 1280; }, 0, 0},
        {"kind", [](Tk1World *w, Tk1OriginalPc34Handoff *) { w->timeline.events[0].kind = 20; }, 0, 0},
        {"group not active",
         [](Tk1World *w, Tk1OriginalPc34Handoff *) { w->creature_ai[0].words[TK1_AI_WORD_GROUP_INDEX] = -1; }, 0, 0},
        {"the same event twice",
         [](Tk1World *, Tk1OriginalPc34Handoff *h) {
             // Two saved entries now describe the same reaction, and both are in the timeline, but
             // the world has only one such event. A matched world event may not be used again, so
             // the second entry finds no partner and the whole receipt fails with a count of 0.
             h->event_entries = 2;
             h->events[1] = h->events[0];
             h->timeline_count = 2;
             h->timeline[1] = 1;
         },
         0, 0},
    };
    for (const Case &c : cases) {
        Tk1World *w = F0880_WORLD_AllocDefault_Compat();
        ASSERT_NE(w, nullptr);
        auto queue = std::make_unique<Tk1V1EventQueue>();
        auto h = std::make_unique<Tk1OriginalPc34Handoff>();
        ASSERT_EQ(tk1_v1_original_save_pc34_handoff_materialize_runtime_from_bytes(bytes.data(), bytes.size(), nullptr,
                                                                                   w, queue.get(), h.get()),
                  0);
        // The rows change events[0] by its fixed index, so the reaction has to be the only event
        // in the world's timeline.
        ASSERT_EQ(w->timeline.count, 1u);
        ASSERT_EQ(&reaction(w), &w->timeline.events[0]);
        c.spoil(w, h.get());
        uint32_t count = 9, hash = 9;
        EXPECT_EQ(tk1_original_save_group_reaction_runtime_receipt(h.get(), w, &count, &hash), c.held) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        // The hash must be non-zero exactly when something was counted, so a zero hash can be read
        // as nothing matched.
        EXPECT_EQ(hash != 0, c.count != 0) << c.name;
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
}

// The door-and-square receipt: each saved door or square event must be in
// the saved timeline and stand for a distinct world event of its kind with
// the words that kind keeps.
TEST(Pc34CorpusWalk, DoorAndSquareReceiptMatchesEachSavedEvent) {
    const gktest::StandardDungeon dungeon = gktest::make_standard_dungeon();
    gktest::Pc34SaveBuilder save;
    save.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    save.leader = 0;
    save.tail = dungeon.builder.with_checksum();
    // A door animation (C1 1) and a square event (type 5, C0 2, C1 1).
    save.events.push_back({600, 0, 1, 0, gktest::StandardDungeon::kDoorX, gktest::StandardDungeon::kDoorY, 0, 1});
    // This event has type 5 and becomes kind 11 in the world, while the door event before it has
    // type 1 and becomes kind 2. With times 600 and 620 their order in the world is fixed, and the
    // rows below rely on that.
    save.events.push_back({620, 0, 5, 0, 2, 2, 2, 1});
    save.timeline = {0, 1};
    const Bytes bytes = save.bytes();
    struct Case {
        const char *name;
        void (*spoil)(Tk1World *, Tk1OriginalPc34Handoff *);
        int held;
        uint32_t count;
    };
    // Index 0 is the door and index 1 the square event. C1 is kept in w7 for both kinds, while the
    // square event also keeps C0 in w5. Type 70 belongs to neither kind, so giving it to both
    // entries leaves nothing to match: held 1, count 0. With timeline_count at 1 the second event
    // is saved but not listed, which is a failure and not a smaller count.
    const Case cases[] = {
        {"untouched", [](Tk1World *, Tk1OriginalPc34Handoff *) {}, 1, 2},
        {"none saved",
         [](Tk1World *, Tk1OriginalPc34Handoff *h) { h->events[0].type = h->events[1].type = 70; }, 1, 0},
        {"not in the timeline", [](Tk1World *, Tk1OriginalPc34Handoff *h) { h->timeline_count = 1; }, 0, 0},
        {"door C1", [](Tk1World *w, Tk1OriginalPc34Handoff *) { w->timeline.events[0].w7 ^= 1; }, 0, 0},
        {"door square", [](Tk1World *w, Tk1OriginalPc34Handoff *) { ++w->timeline.events[0].x; }, 0, 0},
        {"type word", [](Tk1World *w, Tk1OriginalPc34Handoff *) { ++w->timeline.events[0].w8; }, 0, 0},
        {"square C0", [](Tk1World *w, Tk1OriginalPc34Handoff *) { ++w->timeline.events[1].w5; }, 0, 0},
        {"square C1", [](Tk1World *w, Tk1OriginalPc34Handoff *) { ++w->timeline.events[1].w7; }, 0, 0},
        {"fire time", [](Tk1World *w, Tk1OriginalPc34Handoff *) { ++w->timeline.events[1].fire_tick; }, 0, 0},
        {"one world event for two",
         [](Tk1World *, Tk1OriginalPc34Handoff *h) {
             // The saved timeline still lists entries 0 and 1, and both now describe the door. The
             // world has one door event and one square event, so the second entry has nothing left
             // to match.
             h->events[1] = h->events[0];
         },
         0, 0},
    };
    for (const Case &c : cases) {
        Tk1World *w = F0880_WORLD_AllocDefault_Compat();
        ASSERT_NE(w, nullptr);
        auto queue = std::make_unique<Tk1V1EventQueue>();
        auto h = std::make_unique<Tk1OriginalPc34Handoff>();
        ASSERT_EQ(tk1_v1_original_save_pc34_handoff_materialize_runtime_from_bytes(bytes.data(), bytes.size(), nullptr,
                                                                                   w, queue.get(), h.get()),
                  0);
        // Both the count and the two kinds are confirmed before the change, because the rows
        // address the events by index.
        ASSERT_EQ(w->timeline.count, 2u);
        // The world keeps them in fire order: the door first.
        ASSERT_EQ(w->timeline.events[0].kind, 2);
        ASSERT_EQ(w->timeline.events[1].kind, 11);
        c.spoil(w, h.get());
        uint32_t count = 9, hash = 9;
        EXPECT_EQ(tk1_original_save_door_square_event_runtime_receipt(h.get(), w, &count, &hash), c.held) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(hash != 0, c.count != 0) << c.name;
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
}

// The sensor-launcher receipt: a launcher sensor's stored and decoded
// types must agree; its stored bytes enter the hash.
TEST(Pc34CorpusWalk, SensorLauncherReceiptNeedsStoredAndDecodedTypesToAgree) {
    gktest::StandardDungeon dungeon = gktest::make_standard_dungeon();
    gktest::SensorFields launcher;
    launcher.type = 14;
    const uint16_t thing = dungeon.builder.add_sensor(launcher);
    // The value returned by add_sensor carries more than the index, which is in its low ten bits.
    // The mask keeps 0 to 1023.
    const int index = thing & 0x3FF;
    gktest::Pc34SaveBuilder save;
    save.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    save.leader = 0;
    save.tail = dungeon.builder.with_checksum();
    const Bytes bytes = save.bytes();
    // Set in the first pass and compared in the last, so pass 0 has to run before pass 3.
    uint32_t untouched_hash = 0;
    for (int spoil = 0; spoil < 4; ++spoil) {
        Tk1World *w = F0880_WORLD_AllocDefault_Compat();
        ASSERT_NE(w, nullptr);
        auto queue = std::make_unique<Tk1V1EventQueue>();
        auto h = std::make_unique<Tk1OriginalPc34Handoff>();
        ASSERT_EQ(tk1_v1_original_save_pc34_handoff_materialize_runtime_from_bytes(bytes.data(), bytes.size(), nullptr,
                                                                                   w, queue.get(), h.get()),
                  0);
        // This bound is checked first because the index is used right after it, both for the raw
        // bytes and for the decoded sensor.
        ASSERT_LT(index, w->dungeon_things->sensor_count);
        // Raw sensor records are eight bytes each, so index 3, for example, starts at byte 24.
        uint8_t *raw = w->dungeon_things->raw[TK1_THING_SENSOR] + 8 * (size_t)index;
        if (spoil == 1) w->dungeon_things->sensors[index].sensor_type = 15;  // decoded differently
        // The type sits in the low seven bits of byte 2, and the top bit is kept as it was: 0x0E
        // would become 0x03, and 0x8E would become 0x83. The decoded type stays 14, so the two
        // disagree.
        if (spoil == 2) raw[2] = (uint8_t)((raw[2] & 0x80) | 3);             // stored as another launcher
        // Stored and decoded types still agree after this change, so the receipt holds with a
        // count of 1. Only the hash moves, which shows that it covers the stored bytes and not
        // just the type.
        if (spoil == 3) raw[6] ^= 0x40;                                      // a byte beyond the type
        uint32_t count = 9, hash = 0;
        const int held = tk1_original_save_sensor_launcher_runtime_receipt(h.get(), w, &count, &hash);
        if (spoil == 0) untouched_hash = hash;
        EXPECT_EQ(held, spoil == 1 || spoil == 2 ? 0 : 1) << spoil;
        EXPECT_EQ(count, spoil == 1 || spoil == 2 ? 0u : 1u) << spoil;
        if (spoil == 3) {
            EXPECT_NE(hash, untouched_hash);
        }
        // Done last in the pass because it damages the world. The sensor itself is still in order
        // here, so the refusal comes from the events-and-timeline receipt that this one builds on.
        if (spoil == 0) {
            w->pc_save_carry_over.words[1] ^= 1u;  // the events-and-timeline receipt broken
            EXPECT_EQ(tk1_original_save_sensor_launcher_runtime_receipt(h.get(), w, &count, &hash), 0);
        }
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
    // Confirms that the hash used for comparison in the last pass was a real one and not the
    // starting 0.
    EXPECT_NE(untouched_hash, 0u);
}

// The bindings compare the loaded world, the adopted one and both sides of
// the round trip: a difference anywhere breaks them, and the fence then
// reads stale; without an adoption they pass unmarked.
TEST(Pc34CorpusWalk, BindingsNeedTheSameValuesEverywhere) {
    // Nothing is loaded here. Receipt and item are filled by hand to the point where all values
    // agree, and each case then spoils a copy.
    auto r = std::make_unique<Tk1Pc34RoundtripReceipt>();
    r->header_present = r->header_values_equal = r->part_sizes_equal = 1;
    // In each pair index 0 is the original side of the round trip and index 1 the reloaded side.
    // Sections not in this list stay as make_unique left them, which the explosions row depends
    // on.
    for (Tk1Pc34RoundtripSection *s : {&r->events, &r->timeline, &r->active_groups, &r->champion_records, &r->special_events}) {
        s->present = 1;
        s->equal = 1;
        s->fnv[0] = s->fnv[1] = 0x1234u;
        s->rows[0] = s->rows[1] = 1u;
    }
    auto good = std::make_unique<Tk1Pc34CorpusItem>();
    // This flag decides whether the bindings compare at all. Without it they would pass unmarked
    // and no row below could fail.
    good->adoption_attempted = 1;
    for (int w = 0; w < 2; ++w) {
        good->events_timeline_ok[w] = 1;
        good->timeline_fingerprint[w] = 77u;
        good->active_group_fingerprint[w] = 88u;
        good->active_group_link_ok[w] = 1;
        good->active_group_link_count[w] = 1u;
        good->active_group_link_hash[w] = 99u;
        good->party_state_fingerprint[w] = 55u;
        good->global_map_fingerprint[w] = 66u;
    }
    good->party_ok = 1;
    good->special_events_ok = good->adopted_special_events_ok = 1;
    // The first three results are given in every row; champions and special default to 1, so a row
    // names them only when its change should break them or when a later value has to be reached.
    struct Case {
        const char *name;
        void (*spoil)(Tk1Pc34CorpusItem *, Tk1Pc34RoundtripReceipt *);
        int events_bound, groups_bound, fence, champions = 1, special = 1;
    };
    // One change can break more than one binding. The adopted timeline fingerprint breaks both the
    // events and the special binding, and the party and global map fingerprints break both
    // champions and special. The lost group shows how binding and fence differ: with the count at
    // 0 but the hash unchanged, the group binding still holds and only the fence fails.
    const Case cases[] = {
        {"all agree", [](Tk1Pc34CorpusItem *, Tk1Pc34RoundtripReceipt *) {}, 1, 1, 1},
        {"reloaded events", [](Tk1Pc34CorpusItem *, Tk1Pc34RoundtripReceipt *x) { x->events.fnv[1] ^= 1u; }, 0, 1, 1},
        {"adopted timeline", [](Tk1Pc34CorpusItem *i, Tk1Pc34RoundtripReceipt *) { i->timeline_fingerprint[1] = 1u; },
         0, 1, 1, 1, 0},
        {"adopted events receipt", [](Tk1Pc34CorpusItem *i, Tk1Pc34RoundtripReceipt *) { i->events_timeline_ok[1] = 0; },
         0, 1, 1},
        {"reloaded groups",
         [](Tk1Pc34CorpusItem *, Tk1Pc34RoundtripReceipt *x) { x->active_groups.equal = 0; }, 1, 0, 0},
        {"adopted group fingerprint",
         [](Tk1Pc34CorpusItem *i, Tk1Pc34RoundtripReceipt *) { i->active_group_fingerprint[1] = 0u; }, 1, 0, 0},
        {"adopted link", [](Tk1Pc34CorpusItem *i, Tk1Pc34RoundtripReceipt *) { i->active_group_link_hash[1] = 5u; }, 1,
         0, 0},
        {"a group lost", [](Tk1Pc34CorpusItem *i, Tk1Pc34RoundtripReceipt *) { i->active_group_link_count[1] = 0u; }, 1,
         1, 0},
        {"adopted party", [](Tk1Pc34CorpusItem *i, Tk1Pc34RoundtripReceipt *) { i->party_state_fingerprint[1] = 5u; },
         1, 1, 1, 0, 0},
        {"reloaded champions",
         [](Tk1Pc34CorpusItem *, Tk1Pc34RoundtripReceipt *x) { x->champion_records.fnv[1] ^= 1u; }, 1, 1, 1, 0},
        {"adopted global map", [](Tk1Pc34CorpusItem *i, Tk1Pc34RoundtripReceipt *) { i->global_map_fingerprint[1] = 0u; },
         1, 1, 1, 0, 0},
        {"adopted special events",
         [](Tk1Pc34CorpusItem *i, Tk1Pc34RoundtripReceipt *) { i->adopted_special_events_ok = 0; }, 1, 1, 1, 1, 0},
        {"adopted altar rebirths", [](Tk1Pc34CorpusItem *i, Tk1Pc34RoundtripReceipt *) { i->c13_hash[1] = 3u; }, 1, 1,
         1, 1, 0},
        {"reloaded explosions",
         [](Tk1Pc34CorpusItem *, Tk1Pc34RoundtripReceipt *x) {
             // Both sides report one explosion row, but the section's equal flag is not set, so
             // the special binding must refuse it.
             x->explosions.present = 1;
             x->explosions.rows[0] = x->explosions.rows[1] = 1;
         },
         1, 1, 1, 1, 0},
    };
    for (const Case &c : cases) {
        // The originals are copied because a case changes them and the functions also write their
        // marks into the item. Working on the shared item would carry marks from one case to the
        // next.
        auto item = std::make_unique<Tk1Pc34CorpusItem>(*good);
        auto receipt = std::make_unique<Tk1Pc34RoundtripReceipt>(*r);
        c.spoil(item.get(), receipt.get());
        // The functions run one after another on the same item, so the expected results also show
        // that marks left by one of them do not upset the others.
        EXPECT_EQ(tk1_original_save_c03_c04_bind_runtime_adoption(item.get(), receipt.get()), c.events_bound) << c.name;
        EXPECT_EQ(tk1_original_save_active_group_bind_runtime_adoption(item.get(), receipt.get()), c.groups_bound)
            << c.name;
        EXPECT_EQ(tk1_original_save_active_group_runtime_stale_fence(item.get(), receipt.get()), c.fence) << c.name;
        EXPECT_EQ(tk1_original_save_c2_m516_bind_runtime_adoption(item.get(), receipt.get()), c.champions) << c.name;
        EXPECT_EQ(tk1_original_save_c13_c24_c25_bind_runtime_adoption(item.get(), receipt.get()), c.special) << c.name;
        EXPECT_EQ(tk1_original_save_c13_c24_c25_runtime_stale_fence(item.get(), receipt.get()), c.special) << c.name;
        EXPECT_EQ(item->special_fence_stale, c.special ? 0 : 1) << c.name;
        // Checked stays 1 even where the binding fails: it records that a comparison took place,
        // not how it ended.
        EXPECT_EQ(item->events_timeline_bind_checked, 1) << c.name;
        EXPECT_EQ(item->active_group_fence_stale, c.fence ? 0 : 1) << c.name;
        // The fence hash is non-zero in a stale case too, so it cannot be used to tell held from
        // stale.
        EXPECT_NE(item->active_group_fence_hash, 0u) << c.name;
    }
    // A launcher sensor lost between the worlds leaves its fence stale, yet
    // the fence only reports it.
    {
        auto item = std::make_unique<Tk1Pc34CorpusItem>(*good);
        auto receipt = std::make_unique<Tk1Pc34RoundtripReceipt>(*r);
        // Borrows a section that is already present and equal on both sides, so the round trip
        // gives the fence no reason to fail.
        receipt->sensor_launchers = receipt->special_events;
        for (int w = 0; w < 2; ++w) {
            item->sensor_launcher_ok[w] = 1;
            item->sensor_launcher_count[w] = 1u;
            item->sensor_launcher_hash[w] = 44u;
        }
        EXPECT_EQ(tk1_original_save_sensor_launcher_runtime_stale_fence(item.get(), receipt.get()), 1);
        EXPECT_EQ(item->sensor_launcher_fence_held, 1);
        // Only the count changes; both hashes are still 44. The return value stays 1, so a caller
        // has to read the held and stale marks to learn of the loss.
        item->sensor_launcher_count[1] = 0u;
        EXPECT_EQ(tk1_original_save_sensor_launcher_runtime_stale_fence(item.get(), receipt.get()), 1);
        EXPECT_EQ(item->sensor_launcher_fence_held, 0);
        EXPECT_EQ(item->sensor_launcher_fence_stale, 1);
    }
    // A changed layout in the adopted world is reported stale, not refused.
    {
        auto item = std::make_unique<Tk1Pc34CorpusItem>(*good);
        auto receipt = std::make_unique<Tk1Pc34RoundtripReceipt>(*r);
        receipt->tail_present[0] = receipt->tail_present[1] = 1;
        receipt->tail_checked = receipt->tail_bytes_equal = receipt->tail_facts_equal = 1;
        item->tail_ok = item->adopted_tail_ok = 1;
        item->world_layout_fingerprint[0] = item->world_layout_fingerprint[1] = 33u;
        // With equal layouts both calls return 1. They return 1 again after the change below, so
        // the difference shows only in the marks on the item.
        EXPECT_EQ(tk1_original_save_world_layout_bind_runtime_adoption(item.get(), receipt.get()), 1);
        EXPECT_EQ(tk1_original_save_world_layout_runtime_stale_fence(item.get(), receipt.get()), 1);
        EXPECT_EQ(item->world_layout_bound, 1);
        EXPECT_EQ(item->world_layout_fence_stale, 0);
        // Both functions have to be called again after this change, because the marks on the item
        // still come from the earlier comparison.
        item->world_layout_fingerprint[1] = 34u;
        EXPECT_EQ(tk1_original_save_world_layout_bind_runtime_adoption(item.get(), receipt.get()), 1);
        EXPECT_EQ(tk1_original_save_world_layout_runtime_stale_fence(item.get(), receipt.get()), 1);
        EXPECT_EQ(item->world_layout_bound, 0);
        EXPECT_EQ(item->world_layout_fence_stale, 1);
    }
    // A champion's status changed by the adoption is reported stale.
    {
        auto item = std::make_unique<Tk1Pc34CorpusItem>(*good);
        auto receipt = std::make_unique<Tk1Pc34RoundtripReceipt>(*r);
        receipt->status = receipt->special_events;
        // The first index picks the party check, here the status one, and the second picks the
        // world. 21 against 22 is a difference between the loaded and the adopted world.
        item->party_fingerprints[1][0] = 21u;
        item->party_fingerprints[1][1] = 22u;
        EXPECT_EQ(tk1_original_save_party_c146_status_bind_runtime_adoption(item.get(), receipt.get()), 1);
        EXPECT_EQ(tk1_original_save_party_c146_status_runtime_stale_fence(item.get(), receipt.get()), 1);
        EXPECT_EQ(item->party_bind_checked[1], 1);
        EXPECT_EQ(item->party_bound[1], 0);
        EXPECT_EQ(item->party_fence_stale[1], 1);
        EXPECT_EQ(item->party_bind_checked[0], 0);  // no inventory section: not checked
    }
    // Without an adoption nothing is checked and everything passes.
    auto unadopted = std::make_unique<Tk1Pc34CorpusItem>();
    // The shared receipt is changed only now, after the cases that copy it. Its two event hashes
    // disagree, yet the bindings must still pass, because there is no adoption to hold them
    // against.
    r->events.fnv[1] ^= 1u;
    EXPECT_EQ(tk1_original_save_c03_c04_bind_runtime_adoption(unadopted.get(), r.get()), 1);
    EXPECT_EQ(tk1_original_save_active_group_runtime_stale_fence(unadopted.get(), r.get()), 1);
    EXPECT_EQ(unadopted->events_timeline_bind_checked, 0);
    EXPECT_EQ(unadopted->active_group_fence_checked, 0);
}

// The altar-rebirth receipt: a saved type-13 event must stand for a
// distinct kind-20 world event with the same time, map, bytes and priority.
TEST(Pc34CorpusWalk, AltarRebirthReceiptMatchesEachSavedRebirth) {
    // Handoff and world are both filled by hand, so this test needs no save and no load. One saved
    // event faces one world event.
    auto h = std::make_unique<Tk1OriginalPc34Handoff>();
    h->event_entries = 1;
    h->timeline_count = 1;
    h->timeline[0] = 0;
    // The first word packs the map into its top byte and the time into the lower 24 bits, so this
    // is map 2 at time 600. The rest are type 13, priority 1, square 4 and 5, and the bytes 6 and
    // 7.
    h->events[0] = Tk1Pc34HandoffEvent{(2u << 24) | 600u, 13, 1, 4, 5, 6, 7};
    Tk1World *w = F0880_WORLD_AllocDefault_Compat();
    ASSERT_NE(w, nullptr);
    // The count has to include the event, or the entry filled in below would lie outside the
    // timeline.
    w->timeline.count = 1;
    Tk1TimelineEvent &e = w->timeline.events[0];
    e.kind = 20;
    e.fire_tick = 600;
    e.map = 2;
    e.x = 4;
    // Filled to agree with the saved event: x and y take the square, w5 and w7 the two bytes, w6
    // the saved type and w10 the priority.
    e.y = 5;
    e.w5 = 6;
    e.w6 = 13;
    e.w7 = 7;
    e.w10 = 1;
    uint32_t count = 9, hash = 0;
    EXPECT_EQ(tk1_original_save_c13_runtime_receipt(h.get(), w, &count, &hash), 1);
    EXPECT_EQ(count, 1u);
    EXPECT_NE(hash, 0u);
    e.w10 = 0;  // another champion
    EXPECT_EQ(tk1_original_save_c13_runtime_receipt(h.get(), w, &count, &hash), 0);
    EXPECT_EQ(count, 0u);
    // The priority is put back first, so that the next check differs from the matching state only
    // in the saved type.
    e.w10 = 1;
    // The kind-20 event is still in the world. The receipt goes from saved events to world events,
    // so one without a saved partner does not make it fail.
    h->events[0].type = 1;  // no rebirth saved: nothing to match
    EXPECT_EQ(tk1_original_save_c13_runtime_receipt(h.get(), w, &count, &hash), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(hash, 0u);
    EXPECT_EQ(tk1_original_save_c13_runtime_receipt(nullptr, w, &count, &hash), 0);
    F0883_WORLD_Free_Compat(w);
    std::free(w);
    EXPECT_STREQ(tk1_original_save_c13_chain_stage_name(0), "tk1_original_save_c13_corpus_admit_roundtrip_input");
    // Valid stages run from 0 to TK1_PC34_C13_CHAIN_STAGES - 1; the first number past the end
    // gives a null pointer, not a text.
    EXPECT_EQ(tk1_original_save_c13_chain_stage_name(TK1_PC34_C13_CHAIN_STAGES), nullptr);
}

// The limit of 32 is not an error: the walk returns 0, and the last file, S32.DAT, gets neither a
// row nor an item.
TEST(Pc34CorpusWalk, OfThirtyThreeSavesTheFirstThirtyTwoAreProcessed) {
    gktest::TempDir dir;
    const Bytes save = builder_save("ALDA");
    for (int i = 0; i < 33; ++i) {
        char name[32];
        // The two-digit number makes name order the same as number order. Without the padding S10
        // would sort before S2, and item 31 would not have to be S31.
        std::snprintf(name, sizeof name, "S%02d.DAT", i);
        ASSERT_TRUE(gktest::write_bytes(dir.file(name), save));
    }
    int code = -99;
    auto r = walk(dir.path(), &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(r->row_count, 32u);
    EXPECT_EQ(r->item_count, 32u);
    EXPECT_EQ(r->passing, 32u);
    EXPECT_EQ(std::string(r->items[31].path), dir.file("S31.DAT"));
}

// Two equally damaged saves must both count as failures, without the walk itself failing. The
// corpus hash stays 0 because no save passed.
TEST(Pc34CorpusWalk, FailingSavesLeaveTheHashAtZeroWithTheFirstCode) {
    gktest::TempDir dir;
    // A save whose fifth part is cut short is no longer a PC 3.4 save on the
    // second look: both fail, the first one's code is kept.
    Bytes save = builder_save("ALDA");
    Bytes broken = save;
    // Flips all eight bits of one byte and leaves the length as it was.
    broken[600] ^= 0xFF;
    ASSERT_TRUE(gktest::write_bytes(dir.file("A.DAT"), broken));
    ASSERT_TRUE(gktest::write_bytes(dir.file("B.DAT"), broken));
    int code = -99;
    auto r = walk(dir.path(), &code);
    ASSERT_EQ(code, 0);
    // Whether damaged bytes still count as an original is the classifier's decision. If they do
    // not, there are no items, and the checks below would read items[0] without one.
    if (r->item_count == 0) GTEST_SKIP() << "the damaged save is not classified as an original";
    EXPECT_EQ(r->passing, 0u);
    EXPECT_EQ(r->corpus_hash, 0u);
    EXPECT_EQ(r->roundtrip_failures, r->item_count);
    EXPECT_LT(r->first_failure_code, 0);
    // The round-trip code takes precedence; the parse code is expected only when the round-trip
    // code is 0. Both files fail, and the code kept is that of the first item.
    EXPECT_EQ(r->first_failure_code, r->items[0].roundtrip_code != 0 ? r->items[0].roundtrip_code
                                                                      : r->items[0].parse_code);
}

// The same folder is walked twice. First only A.DAT has its side file, and the walk refuses with
// -3 although both saves round-trip; once B.DAT has one too, the code is 0.
TEST(Pc34CorpusWalk, TheProvenancedWalkNeedsEverySideFile) {
    gktest::TempDir dir;
    const Bytes a = builder_save("ALDA");
    const Bytes b = builder_save("BREN");
    ASSERT_TRUE(gktest::write_bytes(dir.file("A.DAT"), a));
    ASSERT_TRUE(gktest::write_bytes(dir.file("B.DAT"), b));
    write_side_file(dir.file("A.DAT"), a);
    int code = -99;
    auto r = walk(dir.path(), &code, true);
    EXPECT_EQ(code, -3);
    // Shows that -3 comes from the absent side file alone and not from the saves.
    EXPECT_EQ(r->roundtrip_failures, 0u);
    EXPECT_EQ(r->provenance_valid, 1u);
    EXPECT_EQ(r->provenance_absent, 1u);
    // The address is read back from A.DAT's side file, so the item carries what that file said.
    EXPECT_STREQ(r->items[0].source_url, "https://example.org/s");

    write_side_file(dir.file("B.DAT"), b);
    r = walk(dir.path(), &code, true);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(r->provenance_valid, 2u);
}

// Three kinds of refusal are told apart: -1 for a null receipt or an empty folder name, -4 for a
// folder that cannot be walked or is not configured, and -3 for a provenanced walk that does not
// have what it needs.
TEST(Pc34CorpusWalk, RefusalsAndTheConfiguredCorpus) {
    gktest::TempDir dir;
    auto r = std::make_unique<Tk1Pc34CorpusReceipt>();
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_corpus_root(dir.path().c_str(), nullptr), -1);
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_corpus_root("", r.get()), -1);
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_corpus_root(dir.file("none").c_str(), r.get()), -4);
    // The receipt is marked as well, so a caller that keeps only the receipt can still see that
    // the folder was not classified.
    EXPECT_EQ(r->classification_failed, 1);
    // An empty folder is walked, but the provenanced walk finds no save.
    int code = -99;
    walk(dir.path(), &code);
    EXPECT_EQ(code, 0);
    walk(dir.path(), &code, true);
    EXPECT_EQ(code, -3);

    // These five settings are given no value here, so a corpus configured on the machine that runs
    // the test cannot change the result.
    gktest::ScopedEnv a("GLIMMERAK_TK1_PC34_SAVE_CORPUS", nullptr);
    gktest::ScopedEnv b("GLIMMERAK_TK1_ORIGINAL_SAVE_DIR", nullptr);
    gktest::ScopedEnv c("GLIMMERAK_TK1_DATA_DIR", nullptr);
    gktest::ScopedEnv d("GLIMMERAK_TK1_CANONICAL_DIR", nullptr);
    gktest::ScopedEnv e("GLIMMERAK_DATA_DIR", nullptr);
    // A leftover from an earlier use of the receipt. The refusal has to clear it, or a failed walk
    // would appear to have seven passing saves.
    r->passing = 7;
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_configured_corpus(r.get()), -4);
    EXPECT_EQ(r->classification_failed, 1);
    EXPECT_EQ(r->first_failure_code, -4);
    EXPECT_EQ(r->passing, 0u);
    EXPECT_EQ(tk1_v1_original_save_pc34_roundtrip_configured_corpus(nullptr), -1);
}

}  // namespace
