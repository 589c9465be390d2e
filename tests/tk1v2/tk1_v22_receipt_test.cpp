/*
 * Checks how a review receipt promotes a finished-art pack, by building packs in temporary
 * folders, damaging them one way at a time and asking the receipt code for its verdict. The
 * receipt must carry the manifest's hash and name the reviewed slots; the pictures themselves must
 * be finished too. Paths and the computed state are process-wide, so a test prepares its files
 * first, sets the path second and reads the state last. Further tests cover the receipt parser,
 * the hash helpers, the runtime gate built on top of the state, and path reads during concurrent
 * updates.
 */
#include "tk1v2/tk1_v22_receipt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "support/test_support.h"
#include "support/tk1_art_pack.h"
#include "tk1v2/tk1_v22_famg.h"
#include "tk1v2/tk1_v22_manifest.h"

namespace {

using gktest::Tk1ArtPack;

// Takes a prefix of the slot list, in the order of all_slots. Keep n within the list's length,
// because resize would otherwise pad it with empty names.
std::vector<std::string> first_slots(int n) {
    auto all = Tk1ArtPack::all_slots();
    all.resize((size_t)n);
    return all;
}

std::string upper(std::string s) {
    for (char &c : s) c = (char)std::toupper((unsigned char)c);
    return s;
}

// One way to alter a pack: prepare receives a pack just written without a receipt, so a case
// describes only its own difference from that.
struct StateCase {
    const char *name;
    std::function<void(Tk1ArtPack &)> prepare;
    int32_t state;
};

class Tk1V22Receipt : public ::testing::Test {
protected:
    // The paths outlive a test, so both are cleared to keep the next one from reading a pack in
    // this test's temporary folder.
    void TearDown() override {
        m11_v22_set_manifest_path("");
        tk1_v22_fpr_set_receipt_path("");
    }
};

}  // namespace

TEST_F(Tk1V22Receipt, PromotionStatesOverAPack) {
    const auto full = Tk1ArtPack::all_slots();
    const StateCase cases[] = {
        {"no receipt", [](Tk1ArtPack &) {}, TK1_V22_FPR_NOT_INSTALLED},
        {"empty reviewed slots", [](Tk1ArtPack &p) { p.write_receipt({}); }, TK1_V22_FPR_MALFORMED},
        {"only unknown slot names",
         [](Tk1ArtPack &p) {
             // The second name is a real slot name plus one letter. A prefix match would count it
             // as reviewed and the receipt would no longer be MALFORMED.
             p.write_receipt({"wall_hero_99", "floor_plain_hero_01x"});
         },
         TK1_V22_FPR_MALFORMED},
        {"hash in upper case",
         [&](Tk1ArtPack &p) { p.write_receipt(full, upper(p.manifest_hash_text())); },
         TK1_V22_FPR_MATCH_FINISHED_REAL},
        {"hash after spaces",
         [&](Tk1ArtPack &p) { p.write_receipt(full, "   " + p.manifest_hash_text()); },
         TK1_V22_FPR_MATCH_FINISHED_REAL},
        {"hash with 0x",
         [&](Tk1ArtPack &p) { p.write_receipt(full, "0x" + p.manifest_hash_text()); },
         TK1_V22_FPR_STALE},
        {"hash with a ninth digit",
         [&](Tk1ArtPack &p) { p.write_receipt(full, "1" + p.manifest_hash_text()); },
         TK1_V22_FPR_STALE},
        {"nested hash ignored",
         [&](Tk1ArtPack &p) {
             // This receipt lists seven slots and holds the right hash, but only inside a nested
             // object. A parser that took the first manifestHashFnv1a it met would promote the
             // pack; the top-level 00000001 has to decide, hence STALE.
             const std::string slots =
                 "\"wall_d3_carved_hero_01\", \"floor_plain_hero_01\", \"floor_pit_hero_01\", "
                 "\"creature_demon_hero_01\", \"champion_warrior_hero_01\", \"door_hero_01\", "
                 "\"field_teleporter_hero_01\"";
             gktest::write_file(p.receipt_path(),
                                "{\"previous\": {\"manifestHashFnv1a\": \"" +
                                    p.manifest_hash_text() +
                                    "\"},\n \"manifestHashFnv1a\": \"00000001\",\n"
                                    " \"reviewedSlots\": [" +
                                    slots + "]}\n");
         },
         TK1_V22_FPR_STALE},
        {"receipt of 65,536 bytes",
         [&](Tk1ArtPack &p) {
             p.write_receipt(full);
             std::string text;
             gktest::read_file(p.receipt_path(), &text);
             // Trailing spaces bring the file to exactly the accepted limit without changing its
             // content. The receipt must be shorter than that beforehand, or the unsigned
             // subtraction would wrap.
             text.append(65536 - text.size(), ' ');
             gktest::write_file(p.receipt_path(), text);
         },
         TK1_V22_FPR_MATCH_FINISHED_REAL},
        {"receipt of 65,537 bytes",
         [&](Tk1ArtPack &p) {
             p.write_receipt(full);
             std::string text;
             gktest::read_file(p.receipt_path(), &text);
             // One byte more than the case above, with the same JSON, turns a full match into
             // MALFORMED: size alone decides here.
             text.append(65537 - text.size(), ' ');
             gktest::write_file(p.receipt_path(), text);
         },
         TK1_V22_FPR_MALFORMED},
        {"manifest edited after review",
         [&](Tk1ArtPack &p) {
             p.write_receipt(full);
             std::string m = p.manifest_text();
             // One letter changes while the length stays the same, so only the hash can notice.
             // The receipt is written before the edit and therefore keeps the old hash. The
             // manifest text must contain "fixture", since the result of find is used as an index
             // unchecked.
             m[m.find("fixture")] = 'F';
             gktest::write_file(p.manifest_path(), m);
         },
         TK1_V22_FPR_STALE},
        {"seven reviewed, one slot now partial",
         [&](Tk1ArtPack &p) {
             p.write_receipt(full);
             // Rewriting the pack after the review leaves a receipt that names seven slots over a
             // picture that is no longer finished. A complete review list cannot promote such a
             // pack.
             p.write(/*partial_slot=*/3);
         },
         TK1_V22_FPR_MATERIAL_NOT_REAL},
        {"six slots reviewed", [](Tk1ArtPack &p) { p.write_receipt(first_slots(6)); },
         TK1_V22_FPR_MATCH_PARTIAL},
        {"seven slots reviewed", [&](Tk1ArtPack &p) { p.write_receipt(full); },
         TK1_V22_FPR_MATCH_FINISHED_REAL},
    };
    for (const StateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's receipt from being found by the next.
        gktest::TempDir dir;
        Tk1ArtPack pack(dir.path());
        pack.write();
        c.prepare(pack);
        // Must follow prepare: the state is cached, and setting the path is what makes the next
        // query look at the files again.
        ASSERT_EQ(tk1_v22_fpr_set_receipt_path(pack.data_path().c_str()), 1);
        EXPECT_EQ(tk1_v22_fpr_state(), c.state);
        EXPECT_EQ(tk1_v22_fpr_is_promoted(), c.state == TK1_V22_FPR_MATCH_FINISHED_REAL ? 1 : 0);
    }
}

TEST_F(Tk1V22Receipt, StateIsCachedUntilThePathIsSetOrReset) {
    gktest::TempDir dir;
    Tk1ArtPack pack(dir.path());
    pack.write();
    pack.write_receipt(Tk1ArtPack::all_slots());
    ASSERT_EQ(tk1_v22_fpr_set_receipt_path(pack.data_path().c_str()), 1);
    EXPECT_EQ(tk1_v22_fpr_state(), TK1_V22_FPR_MATCH_FINISHED_REAL);
    // With the receipt deleted, the old answer must survive, which shows that repeated state
    // queries do not go back to the disk. Only the reset below brings out NOT_INSTALLED.
    std::remove(pack.receipt_path().c_str());
    EXPECT_EQ(tk1_v22_fpr_state(), TK1_V22_FPR_MATCH_FINISHED_REAL);
    tk1_v22_fpr_reset_state();
    EXPECT_EQ(tk1_v22_fpr_state(), TK1_V22_FPR_NOT_INSTALLED);
}

TEST_F(Tk1V22Receipt, ReceiptQueries) {
    gktest::TempDir dir;
    Tk1ArtPack pack(dir.path());
    pack.write();
    ASSERT_EQ(tk1_v22_fpr_set_receipt_path(pack.data_path().c_str()), 1);
    EXPECT_EQ(std::string(tk1_v22_fpr_get_receipt_path()), pack.receipt_path());
    EXPECT_EQ(std::string(tk1_v22_fpr_get_manifest_path()), pack.manifest_path());
    // Setting the receipt path points the finished-art gate at the same pack.
    EXPECT_EQ(std::string(tk1_v22_famg_get_manifest_path()), pack.manifest_path());
    EXPECT_EQ(tk1_v22_fpr_receipt_present(), 0);
    // Three answers are possible: -1 when there is no receipt to compare, 0 for a different hash,
    // 1 for the same hash.
    EXPECT_EQ(tk1_v22_fpr_receipt_hash_matches(), -1);

    // Unlike the cached state, these queries follow the file at once: the receipt is written and
    // then replaced with no reset in between.
    pack.write_receipt(first_slots(5), "12345678");
    EXPECT_EQ(tk1_v22_fpr_receipt_present(), 1);
    EXPECT_EQ(tk1_v22_fpr_receipt_hash_matches(), 0);
    pack.write_receipt(first_slots(5));
    EXPECT_EQ(tk1_v22_fpr_receipt_hash_matches(), 1);

    tk1_v22_fpr_reset_state();
    EXPECT_EQ(tk1_v22_fpr_state(), TK1_V22_FPR_MATCH_PARTIAL);
    int32_t total = 0;
    EXPECT_EQ(tk1_v22_fpr_receipt_slot_count(&total), 5);
    EXPECT_EQ(total, 7);
    Tk1V22FinishReceipt r;
    tk1_v22_fpr_last_receipt(&r);
    EXPECT_STREQ(r.reviewer, "fixture reviewer");
    EXPECT_STREQ(r.gate_target, "FINISHED_REAL");
    EXPECT_EQ(r.has_reviewed_at_utc, 1);

    // Slot 1 reviewed, its picture replaced since: one stale review.
    EXPECT_EQ(tk1_v22_fpr_receipt_stale_review_count(), 0);
    pack.write(/*partial_slot=*/1);
    EXPECT_EQ(tk1_v22_fpr_receipt_stale_review_count(), 1);

    // An empty path returns 0 but still takes effect, clearing the receipt path and the manifest
    // path together.
    EXPECT_EQ(tk1_v22_fpr_set_receipt_path(""), 0);
    EXPECT_STREQ(tk1_v22_fpr_get_receipt_path(), "");
    EXPECT_STREQ(tk1_v22_fpr_get_manifest_path(), "");
}

TEST(Tk1V22ReceiptText, TopLevelStringsAreTrimmedAndEscapesKept) {
    // Traces the string rules on one value: outer blanks go, an escaped quote becomes a plain
    // quote, and the escape \t loses its backslash and leaves the letter t, not a tab. The nested
    // gateTarget must not replace the top-level one.
    const std::string text =
        "{ \"reviewer\" :\n \"  A \\\"quoted\\\" name\\t \",\n"
        "  \"inner\": {\"gateTarget\": \"nested\"},\n"
        "  \"gateTarget\": \"FINISHED_REAL\",\n"
        "  \"manifestHashFnv1a\": \"0123456789abcdef0123\",\n"
        "  \"reviewedSlots\": [\"door_hero_01\"]}";
    Tk1V22FinishReceipt r;
    ASSERT_EQ(tk1_v22_fpr_parse_receipt_text(text.data(), text.size(), &r), 1);
    EXPECT_STREQ(r.reviewer, "A \"quoted\" namet");
    EXPECT_STREQ(r.gate_target, "FINISHED_REAL");
    EXPECT_STREQ(r.manifest_hash_fnv1a, "0123456789abcde");  // 15 characters are read
    EXPECT_EQ(r.reviewed[5], 1);
    EXPECT_EQ(r.has_manifest_path, 0);

    // The first character after blanks has to open an object, so an array holding a proper object
    // is refused as well.
    for (const char *bad : {"", "   ", "[{\"manifestHashFnv1a\": \"1\"}]", "x{}"}) {
        EXPECT_EQ(tk1_v22_fpr_parse_receipt_text(bad, std::strlen(bad), &r), 0) << bad;
    }
}

TEST(Tk1V22ReceiptNames, StateNamesAndHash) {
    // Listed in the order of the state numbers 0 to 6; a reordered enum would fail here.
    const char *names[] = {
        "NOT_INSTALLED",     "INSTALLED_UNVERIFIED", "MALFORMED",          "STALE",
        "MATERIAL_NOT_REAL", "MATCH_PARTIAL",        "MATCH_FINISHED_REAL"};
    for (int s = 0; s < 7; ++s) EXPECT_STREQ(tk1_v22_fpr_state_name(s), names[s]);
    EXPECT_STREQ(tk1_v22_fpr_state_name(7), "INVALID");
    EXPECT_STREQ(tk1_v22_fpr_state_name(-1), "INVALID");
    EXPECT_EQ(tk1_v22_fpr_fnv1a_buf("a", 1), 0xE40C292Cu);
    // Empty input gives the FNV-1a starting value, whereas a null buffer gives 0 even with a
    // length of 4.
    EXPECT_EQ(tk1_v22_fpr_fnv1a_buf("", 0), 0x811C9DC5u);
    EXPECT_EQ(tk1_v22_fpr_fnv1a_buf(nullptr, 4), 0u);

    gktest::TempDir dir;
    // One byte over 1 MiB. The file is readable, yet its hash is 0, the same answer as for a
    // missing file.
    gktest::write_file(dir.file("big"), std::string(1048577, 'x'));
    gktest::write_file(dir.file("a"), "a");
    EXPECT_EQ(tk1_v22_fpr_fnv1a_file(dir.file("a").c_str()), 0xE40C292Cu);
    EXPECT_EQ(tk1_v22_fpr_fnv1a_file(dir.file("big").c_str()), 0u);
    EXPECT_EQ(tk1_v22_fpr_fnv1a_file(dir.file("missing").c_str()), 0u);
}

TEST_F(Tk1V22Receipt, AdmissionNeedsAFinishedPromotedPackAtTheRoot) {
    struct Case {
        const char *name;
        int partial_slot;
        int reviewed;
        int admitted;
    };
    const Case cases[] = {
        {"finished and promoted", -1, 7, 1},
        {"finished, six reviewed", -1, 6, 0},
        {"one slot partial", 2, 7, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir dir;
        Tk1ArtPack pack(dir.path());
        pack.write(c.partial_slot);
        // Written after the pack, so the receipt belongs to the manifest on disk and the refusals
        // come from the slot count or the partial picture.
        pack.write_receipt(first_slots(c.reviewed));
        Tk1V22RealArtGate gate;
        EXPECT_EQ(tk1_v22_real_art_runtime_gate_refresh_pc34(pack.data_path().c_str(), &gate),
                  c.admitted);
        EXPECT_EQ(gate.admitted, c.admitted);
        EXPECT_EQ(gate.asset_root_present, 1);
        EXPECT_EQ(std::string(gate.asset_root), pack.modern_dir());
        EXPECT_EQ(gate.manifest_at_root, 1);
        // Depends on the pictures alone: with six slots reviewed it is 1 while promoted and
        // admitted are 0.
        EXPECT_EQ(gate.finished_real, c.partial_slot < 0 ? 1 : 0);
        EXPECT_EQ(gate.promoted, c.admitted);
        EXPECT_EQ(std::string(gate.receipt_path), pack.receipt_path());
        EXPECT_EQ(m11_v22_modern_assets_available(), c.admitted);
    }

    // No modern folder for the data path: nothing is admitted.
    Tk1V22RealArtGate gate;
    EXPECT_EQ(tk1_v22_real_art_runtime_gate_refresh_pc34("", &gate), 0);
    EXPECT_EQ(gate.asset_root_present, 0);
    EXPECT_EQ(gate.manifest_at_root, 0);
    EXPECT_EQ(m11_v22_modern_assets_available(), 0);
}

// The launcher's scan worker refreshes the paths while the main thread
// reads them: a reader must only ever see a whole path.
TEST_F(Tk1V22Receipt, PathsStayWholeAcrossThreads) {
    // Two packs give two valid values for each path, so a mixture of them can be recognised as
    // neither.
    gktest::TempDir a_dir, b_dir;
    Tk1ArtPack a(a_dir.path()), b(b_dir.path());
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000 && !stop; ++i) {
            m11_v22_set_manifest_path((i & 1 ? a : b).data_path().c_str());
            m11_v22_set_installed(i & 1);
        }
    });
    // Only the main thread touches this counter, so it needs no atomic. The loop uses no ASSERT,
    // because returning before join would destroy a running std::thread and end the process.
    int torn = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string seen = m11_v22_get_manifest_path();
        const std::string receipt = tk1_v22_fpr_get_receipt_path();
        // Empty is allowed because the reader may get here before the writer's first update.
        // Manifest and receipt are judged separately; coming from different packs does not count
        // as torn.
        if (!(seen.empty() || seen == a.manifest_path() || seen == b.manifest_path())) ++torn;
        if (!(receipt.empty() || receipt == a.receipt_path() || receipt == b.receipt_path()))
            ++torn;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(torn, 0);
}
