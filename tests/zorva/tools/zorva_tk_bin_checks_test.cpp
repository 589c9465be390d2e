// TK.BIN's program-code checks on the synthetic disc's files and on
// variants made from them: the PRS3 header catalogue, the cross-check with
// MENU.BPK's streams, the word-by-word check of the expansion routine, and
// the engine start that runs all three and keeps their receipts.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_startup_assets.h"
#include "zorva/tools/zorva_tk_bin_checks.h"
#include "support/zorva_tk_bin_program_code.h"
#include "shared/media/containers/zorva_bpk.h"

namespace {

// The returned pointer is good while the string is alive and unchanged, so the tests pass named
// strings or use it within one call.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Stores the high byte first, as the SH-2 reads its code: put16(b, 0x14E8C, 0x0200) writes 02,
// then 00. The index is not checked, so at + 1 must lie inside the string.
void put16(std::string &b, size_t at, uint16_t v) {
    b[at] = (char)(v >> 8);
    b[at + 1] = (char)v;
}

// Upper half first, so the value 2 becomes the bytes 00 00 00 02.
void put32(std::string &b, size_t at, uint32_t v) {
    put16(b, at, (uint16_t)(v >> 16));
    put16(b, at + 2, (uint16_t)v);
}

// Builds an image around one variant of the expansion routine. The assignment replaces the whole
// patch list, so a caller who needs a further patch has to append it after this step.
std::string tk_bin(const gktest::ZorvaTkBinProgramCode &code = {}) {
    gktest::ZorvaTkBinOptions options;
    options.patches = gktest::zorva_tk_bin_program_code(code);
    return gktest::zorva_tk_bin(options);
}

// Compares raw bytes with a value-initialised T, so it suits plain records that are cleared as a
// whole. One byte left over from a 0xFF fill is enough to make it false.
template <typename T>
bool all_zero(const T &record) {
    const T zero{};
    return std::memcmp(&record, &zero, sizeof record) == 0;
}

// Returns 1 when the routine verifies and 0 otherwise. The 1 passed after the size is the flag
// that RefusedArguments sets to 0 to be turned away.
int execution(const std::string &tk, ZorvaV1Prs3ExecutionReceipt *r) {
    return zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(u8(tk), tk.size(), 1, r);
}

TEST(ZorvaTkBinChecks, SearchedWordsGiveTheTailDigest) {
    // The free words kept as fixture constants, re-hashed: a wrong constant
    // would fail every check that follows, far from its cause.
    const gktest::ZorvaTkBinProgramCode variants[] = {
        {0x89, false}, {0x8B, false}, {0x8D, false}, {0x8F, false}, {0x89, true},
    };
    for (const auto &v : variants) {
        const std::string tk = tk_bin(v);
        // Hashes the 64 bytes from 0x14DE4 up to 0x14E24. The variants hold different words yet
        // must share this digest, which their free words bring about; a new variant needs free
        // words of its own.
        EXPECT_EQ(zorva_v1_tools_fnv1a64(u8(tk) + 0x14DE4, 64), 0xE0CC325E85A0E63Full)
            << std::hex << (int)v.exit_branch_high << " " << v.store_word_in_run;
    }
}

TEST(ZorvaTkBinChecks, SyntheticRoutineVerifies) {
    const std::string tk = gktest::zorva_tk_bin();
    ZorvaV1Prs3ExecutionReceipt r;
    ASSERT_EQ(execution(tk, &r), 1);
    EXPECT_EQ(r.computed[0], 1u);
    EXPECT_EQ(r.entry_offset, 0x14D80u);
    // An SH-2 BRA goes to its own address + 4 + twice a signed 12-bit displacement. The word
    // 0xAFE8 at 0x14DE0 carries 0xFE8 = -24, so it lands on 0x14DE4 - 48 = 0x14DB4, the loop head.
    EXPECT_EQ(r.loop_branch_target, 0x14DB4u);
    EXPECT_EQ(r.loop_target, 0x14DB4u);
    EXPECT_EQ(r.words[3], 0xAFE8u);
    EXPECT_NE(r.digest_run_fnv1a64, 0u);
    EXPECT_EQ(r.control_branch_target, 0x14DE4u);
    EXPECT_EQ(r.sentinel, 0x0100u);
    for (uint32_t t : r.exit_targets) EXPECT_EQ(t, 0x14E26u);
    // On the SH-2 0xE000 is MOV #0,R0, so the routine leaves with 0 in R0.
    EXPECT_EQ(r.return_value_word, 0xE000u);
    EXPECT_EQ(r.ring_start, 0x0F00u);
    // A ring of 0x1000 bytes: ANDing with the mask wraps the index, 0x0FFF + 1 giving 0. Writing
    // starts at 0x0F00, 256 bytes before that wrap.
    EXPECT_EQ(r.ring_mask, 0x0FFFu);
    EXPECT_EQ(r.copy_loop_head, 0x14E08u);
    EXPECT_EQ(r.copy_back_target, 0x14DB4u);
    EXPECT_EQ(r.tail_start, 0x14DE4u);
    // The end is exclusive: 0x14E24 - 0x14DE4 = 0x40 = 64 bytes. The last word hashed is the copy
    // loop's closing BRA at 0x14E22; its delay slot at 0x14E24 stays outside.
    EXPECT_EQ(r.tail_end, 0x14E24u);
    EXPECT_EQ(r.tail_length, 64u);
    EXPECT_EQ(r.tail_fnv1a64, 0xE0CC325E85A0E63Full);
    EXPECT_EQ(r.tail_0d24_words, 0u);
    EXPECT_EQ(r.tail, 1u);
    // Stricter than tail, which can be 1 while this is 0: the region must also hold no 0x0D24
    // word.
    EXPECT_EQ(r.clean_tail, 1u);
}

// The cases pin how far the receipt was filled as well as the verdict. The value that failed a
// step is kept where there is one, and the fields of later steps stay 0, so a receipt tells at
// which step the check stopped.
TEST(ZorvaTkBinChecks, RoutineVariants) {
    // The trailer's 16 bytes run from 0x388F4 up to 0x38904, so an image of 0x38903 bytes lacks
    // the last of them.
    const std::string base = gktest::zorva_tk_bin();
    struct Case {
        const char *name;
        // Builds the image when the case runs. The edits are made to a copy of base, so no case
        // sees the change of another.
        std::function<std::string()> make;
        int verdict;
        std::function<void(const ZorvaV1Prs3ExecutionReceipt &)> check;
    } cases[] = {
        {"one byte short of the trailer's end", [&] { return base.substr(0, 0x38903); }, 0,
         [](const auto &r) { EXPECT_TRUE(all_zero(r)); }},
        {"trailer format word 2",
         [&] {
             std::string b = base;
             // The format word follows the tag at 0x388F4. Without a valid trailer the routine is
             // not looked at, hence the empty receipt.
             put32(b, 0x388F8, 2);
             return b;
         },
         0, [](const auto &r) { EXPECT_TRUE(all_zero(r)); }},
        {"trailer tag missing",
         [&] {
             std::string b = base;
             b[0x388F4] = 'Q';
             return b;
         },
         0, [](const auto &r) { EXPECT_TRUE(all_zero(r)); }},
        {"control-byte sentinel 0x0200",
         [&] {
             std::string b = base;
             put16(b, 0x14E8C, 0x0200);
             return b;
         },
         0,
         [](const auto &r) {
             // The wrong constant is reported together with the offset it was read from; the zeros
             // below belong to steps that were not reached.
             EXPECT_EQ(r.sentinel, 0x0200u);
             EXPECT_EQ(r.sentinel_offset, 0x14E8Cu);
             EXPECT_EQ(r.control_branch_target, 0u);
             EXPECT_EQ(r.flag_bit, 0u);
             EXPECT_EQ(r.literal_first, 0u);
             EXPECT_EQ(r.literal_second, 0u);
             EXPECT_EQ(r.counter, 0u);
         }},
        {"store word in the tail run", [] { return tk_bin({0x89, true}); }, 0,
         [](const auto &r) {
             // The digest still matches, because this variant's free words make up for the store
             // word. The count of 0x0D24 words is what tells it apart and denies the verdict.
             EXPECT_EQ(r.tail, 1u);
             EXPECT_EQ(r.tail_0d24_words, 1u);
             EXPECT_EQ(r.clean_tail, 0u);
         }},
        {"loop word not a BRA",
         [&] {
             std::string b = base;
             // 0x0009 is the SH-2's NOP, so there is no displacement to work a target out of.
             // loop_branch_target stays 0, while loop_target still names the expected head.
             put16(b, 0x14DE0, 0x0009);
             return b;
         },
         0,
         [](const auto &r) {
             EXPECT_EQ(r.loop_branch_target, 0u);
             EXPECT_EQ(r.loop_target, 0x14DB4u);
             EXPECT_EQ(r.sentinel_offset, 0u);
             EXPECT_EQ(r.loop_word, 0u);
         }},
        {"a BRA elsewhere at the loop word",
         [&] {
             std::string b = base;
             // One step more than 0xAFE8: 0xFE9 is -23, and 0x14DE4 - 46 = 0x14DB6, one word past
             // the loop head.
             put16(b, 0x14DE0, 0xAFE9);
             return b;
         },
         0, [](const auto &r) { EXPECT_EQ(r.loop_branch_target, 0x14DB6u); }},
        {"flag branch lands past the tail",
         [&] {
             std::string b = base;
             // 0x897F is a BT with displacement 127, which goes to 0x14DCC + 4 + 254 = 0x14ECE.
             // That is beyond the tail's end at 0x14E24, so no length can be formed and nothing is
             // hashed.
             put16(b, 0x14DCC, 0x897F);
             return b;
         },
         0,
         [](const auto &r) {
             EXPECT_EQ(r.tail_length, 0u);
             EXPECT_EQ(r.tail_fnv1a64, 0u);
             EXPECT_EQ(r.flag_bit, 0u);
         }},
        {"ring mask constant 0x07FF",
         [&] {
             std::string b = base;
             // The mask constant is the word just before the sentinel at 0x14E8C. 0x07FF would
             // wrap the ring at half its size, so the check ends before it judges the match path.
             put16(b, 0x14E8A, 0x07FF);
             return b;
         },
         0,
         [](const auto &r) {
             EXPECT_EQ(r.ring_mask, 0x07FFu);
             EXPECT_EQ(r.match_source, 0u);
             EXPECT_EQ(r.match_decode_reached, 0u);
         }},
        {"copy loop's closing BRA elsewhere",
         [&] {
             std::string b = base;
             // 0xFC8 is -56, so the branch goes to 0x14E22 + 4 - 112 = 0x14DB6 instead of 0x14DB4.
             put16(b, 0x14E22, 0xAFC8);
             return b;
         },
         0,
         [](const auto &r) {
             EXPECT_EQ(r.copy_back_target, 0x14DB6u);
             EXPECT_EQ(r.copy_loop[0], 0u);
         }},
    };
    for (const Case &c : cases) {
        const std::string tk = c.make();
        ZorvaV1Prs3ExecutionReceipt r;
        // With every byte set beforehand, a zero found afterwards was written by the check and is
        // no accident of the stack.
        std::memset(&r, 0xFF, sizeof r);
        EXPECT_EQ(execution(tk, &r), c.verdict) << c.name;
        // Names the case for the expectations inside the check lambda, which does not know c.name.
        SCOPED_TRACE(c.name);
        c.check(r);
    }
    // Any of the four conditional branches may close the match path.
    for (uint8_t high : {0x89, 0x8B, 0x8D, 0x8F}) {
        ZorvaV1Prs3ExecutionReceipt r;
        // On the SH-2 the high byte picks BT, BF, BT/S or BF/S and the low byte holds the
        // displacement, so the target is the same for the four.
        EXPECT_EQ(execution(tk_bin({high, false}), &r), 1) << std::hex << (int)high;
        EXPECT_EQ(r.exit_targets[2], 0x14E26u);
    }
}

// The two receipt calls refuse with 0, the catalogue with -1, because its 0 means that the scan
// ran to its end.
TEST(ZorvaTkBinChecks, RefusedArguments) {
    const std::string tk = gktest::zorva_tk_bin();
    const std::string bpk = gktest::zorva_menu_bpk();
    ZorvaV1Prs3ExecutionReceipt r;
    EXPECT_EQ(zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(u8(tk), tk.size(), 0, &r), 0);
    // r had no initial value, so this also shows that a refusal clears the receipt.
    EXPECT_TRUE(all_zero(r));
    EXPECT_EQ(zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(nullptr, tk.size(), 1, &r), 0);
    EXPECT_EQ(zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(u8(tk), tk.size(), 1, nullptr),
              0);
    ZorvaV1Prs3Catalog c;
    EXPECT_EQ(zorva_v1_prs3_tk_bin_catalog_verified(u8(tk), tk.size(), 1, nullptr), -1);
    // A tag takes four bytes. Sizes below that are refused, while the Catalogue test shows that an
    // input of exactly four is scanned.
    for (size_t size : {0, 3}) {
        std::memset(&c, 0xFF, sizeof c);
        EXPECT_EQ(zorva_v1_prs3_tk_bin_catalog_verified(u8(tk), size, 1, &c), -1);
        EXPECT_TRUE(all_zero(c));
    }
    EXPECT_EQ(zorva_v1_prs3_tk_bin_catalog_verified(u8(tk), tk.size(), 0, &c), -1);
    ZorvaV1Prs3CrossAssetReceipt x;
    EXPECT_EQ(zorva_v1_prs3_cross_asset_frame_receipt_verified(u8(tk), tk.size(), 1, u8(bpk),
                                                               bpk.size(), 0, &x),
              0);
    EXPECT_TRUE(all_zero(x));
    EXPECT_EQ(zorva_v1_prs3_cross_asset_frame_receipt_verified(u8(tk), tk.size(), 1, nullptr,
                                                               bpk.size(), 1, &x),
              0);
}

TEST(ZorvaTkBinChecks, Catalogue) {
    const std::string tk = gktest::zorva_tk_bin();
    ZorvaV1Prs3Catalog c;
    ASSERT_EQ(zorva_v1_prs3_tk_bin_catalog_verified(u8(tk), tk.size(), 1, &c), 0);
    // Three sized headers, one of another format, and the trailer.
    EXPECT_EQ(c.header_count, 5u);
    // The trailer counts among the sized headers: 4 sized + 1 plain = 5.
    EXPECT_EQ(c.sized_count, 4u);
    EXPECT_EQ(c.plain_count, 1u);
    EXPECT_EQ(c.truncated_count, 0u);
    EXPECT_EQ(c.ok, 1u);
    EXPECT_EQ(c.entries[0].tag_offset, 0x1000u);
    EXPECT_EQ(c.entries[0].declared_size, 64u * 40);
    EXPECT_EQ(c.entries[3].kind, 1u);
    EXPECT_EQ(c.entries[4].tag_offset, 0x388F4u);
    EXPECT_EQ(c.entries[4].third_word, 0x3E5u);

    struct Case {
        const char *name;
        std::string bytes;
        int result;
        uint32_t headers, truncated, ok;
    };
    // Tags 16 bytes apart in 272 bytes, so even the last header, at 256, is complete. The
    // catalogue has room for 16: the seventeenth turns the result into -1 and the count stays at
    // 16.
    std::string seventeen(17 * 16, '\0');
    for (int i = 0; i < 17; ++i) seventeen.replace((size_t)i * 16, 4, "PRS3");
    std::string tail = tk;
    // A header needs 16 bytes from its tag and here 15 are left. It is counted as the sixth header
    // and as truncated, which clears ok but does not fail the call.
    tail.replace(tail.size() - 15, 4, "PRS3");
    const Case cases[] = {
        {"seventeen tags", seventeen, -1, 16, 0, 0},
        {"tag in the last 15 bytes", tail, 0, 6, 1, 0},
        // Overlapping positions count: "PRS3" inside a header's own words.
        {"overlapping", std::string("PRS3PRS3") + std::string(20, '\0'), 0, 2, 0, 1},
        {"no tag", std::string(64, 'P'), 0, 0, 0, 0},
        {"exactly four bytes", "PRS3", 0, 1, 1, 0},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(zorva_v1_prs3_tk_bin_catalog_verified(u8(k.bytes), k.bytes.size(), 1, &c),
                  k.result)
            << k.name;
        EXPECT_EQ(c.header_count, k.headers) << k.name;
        EXPECT_EQ(c.truncated_count, k.truncated) << k.name;
        // ok is separate from the result: it needs at least one header and no truncated one, so an
        // image without tags returns 0 with ok 0.
        EXPECT_EQ(c.ok, k.ok) << k.name;
        EXPECT_EQ(c.evaluated, 1u) << k.name;
    }
    // Reads what the loop's final call left in c, so the four-byte case must stay last in the
    // table.
    EXPECT_EQ(c.entries[0].kind, 0u);  // the truncated tag of the last case
    EXPECT_EQ(c.entries[0].filled, 0u);
}

TEST(ZorvaTkBinChecks, CrossAsset) {
    const std::string tk = gktest::zorva_tk_bin();
    const std::string bpk = gktest::zorva_menu_bpk();
    std::string no_match = tk;
    // The word at + 8 is the declared size. The value 7 fits no stream, so the matches go while
    // the headers stay well formed; the verdict holds without matches.
    for (size_t at : gktest::kZorvaTkSizedHeaders) put32(no_match, at + 8, 7);
    std::string truncated = tk;
    truncated.replace(truncated.size() - 15, 4, "PRS3");
    std::vector<gktest::ZorvaBpkSurface> stored;
    for (const auto &s : gktest::zorva_menu_bpk_surfaces())
        if (!s.compressed) stored.push_back(s);
    // With the compressed surfaces left out there is no stream to plan, and an empty set does not
    // pass.
    const std::string no_prs3 = gktest::zorva_bpk(stored, true, 7);
    struct Case {
        const char *name;
        const std::string &tk, &bpk;
        int verdict;
        uint32_t prs3, planned, matched;
    } cases[] = {
        {"synthetic files", tk, bpk, 1, 5, 5, gktest::zorva_tk_bin_matched_streams()},
        {"no sized header of a stream's size", no_match, bpk, 1, 5, 5, 0},
        {"archive without PRS3 entries", tk, no_prs3, 0, 0, 0, 0},
        {"truncated tag in TK.BIN", truncated, bpk, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ZorvaV1Prs3CrossAssetReceipt r;
        EXPECT_EQ(zorva_v1_prs3_cross_asset_frame_receipt_verified(u8(c.tk), c.tk.size(), 1,
                                                                   u8(c.bpk), c.bpk.size(), 1, &r),
                  c.verdict)
            << c.name;
        EXPECT_EQ(r.verdict, (uint32_t)c.verdict) << c.name;
        EXPECT_EQ(r.archive_prs3_count, c.prs3) << c.name;
        EXPECT_EQ(r.planned, c.planned) << c.name;
        // Also 0 in the refused cases, so failed == 0 alone is no sign of success; the verdict has
        // to be read with it.
        EXPECT_EQ(r.failed, 0u) << c.name;
        EXPECT_EQ(r.matched, c.matched) << c.name;
    }
    // A compressed entry whose stream does not plan fails the set.
    std::string broken = bpk;
    ZorvaBpkEntry e;
    ASSERT_EQ(zorva_v1_bpk_archive_get_entry(u8(bpk), bpk.size(), 4, &e), 0);
    // The tag stands at e.offset + 20, the format word at + 24, the size at + 28 and the stream
    // from + 32.
    put32(broken, e.offset + 24, 2);  // format word of its PRS3 header
    ZorvaV1Prs3CrossAssetReceipt r;
    EXPECT_EQ(zorva_v1_prs3_cross_asset_frame_receipt_verified(u8(tk), tk.size(), 1, u8(broken),
                                                               broken.size(), 1, &r),
              0);
    EXPECT_EQ(r.failed, 1u);
    // The bad entry does not wipe out the rest: 4 planned + 1 failed = the 5 streams of the
    // archive.
    EXPECT_EQ(r.planned, 4u);
    // So does one whose stream opens with a zero word, though it plans and
    // inspects.
    std::string empty_stream = bpk;
    // Starts from the intact archive again, so the zero word is the sole change.
    put32(empty_stream, e.offset + 32, 0);
    ZorvaBpkPrs3StreamPlan plan;
    // Holds the premise: the archive's own planner accepts this entry, so the failure below comes
    // from the cross-check's added demand.
    ASSERT_EQ(zorva_v1_bpk_archive_prs3_stream_plan(u8(empty_stream), empty_stream.size(), 4, &plan), 0);
    EXPECT_EQ(zorva_v1_prs3_cross_asset_frame_receipt_verified(u8(tk), tk.size(), 1,
                                                               u8(empty_stream),
                                                               empty_stream.size(), 1, &r),
              0);
    EXPECT_EQ(r.failed, 1u);
    EXPECT_EQ(r.planned, 4u);
}

TEST(ZorvaTkBinChecks, TablesRefuseAClashingPatch) {
    gktest::ZorvaTkBinOptions options;
    // The four bytes would cover + 30 to + 33 of the catalogue table, which the builder needs
    // itself. It answers with an empty image; the same patch at + 36 to + 39 is accepted.
    options.patches = {{gktest::ZorvaDiscLayout::tk_shop_catalogue + 30, "PRS3"}};
    EXPECT_TRUE(gktest::zorva_tk_bin(options).empty());
    options.patches = {{gktest::ZorvaDiscLayout::tk_shop_catalogue + 36, "PRS3"}};
    EXPECT_FALSE(gktest::zorva_tk_bin(options).empty());
}

// The disc files are written once and shared by the tests of the suite, which must leave them
// unchanged. The catalogue and the engine are new for every test.
class ZorvaTkBinEngineStart : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
    }
    // GoogleTest also calls this when SetUp failed, so the engine may arrive here
    // value-initialised and not started.
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};
gktest::TempDir *ZorvaTkBinEngineStart::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaTkBinEngineStart::paths_;

TEST_F(ZorvaTkBinEngineStart, EvidenceOnTheSheet) {
    testing::internal::CaptureStdout();
    const int rc = zorva_v1_init_with_debug(engine_.get(), paths_.cue.c_str(), 1);
    // Ends the capture before the assertion can leave the test; GoogleTest allows one stdout
    // capture at a time, so one left open would break the next.
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(engine_->menu_bpk.prs3_execution, 1u);
    ZorvaMenuBpkProgramEvidence ev;
    ASSERT_EQ(zorva_v1_menu_bpk_prs3_execution_evidence_receipt(engine_.get(), &ev), 0);
    EXPECT_EQ(ev.cross_verified, 1u);
    EXPECT_EQ(ev.execution_verified, 1u);
    EXPECT_EQ(ev.cross.header_count, 5u);
    EXPECT_EQ(ev.cross.sized_count, 4u);
    EXPECT_EQ(ev.cross.archive_prs3_count, ev.cross.planned);
    EXPECT_EQ(ev.cross.failed, 0u);
    // Taken from the builder and not written as a number, so a change to the synthetic files moves
    // both sides.
    EXPECT_EQ(ev.cross.matched, gktest::zorva_tk_bin_matched_streams());
    EXPECT_EQ(ev.cross.verdict, 1u);
    EXPECT_EQ(ev.execution.loop_branch_target, 0x14DB4u);
    EXPECT_EQ(ev.execution.tail_length, 64u);
    EXPECT_EQ(ev.execution.tail_fnv1a64, 0xE0CC325E85A0E63Full);
    EXPECT_EQ(ev.execution.tail_0d24_words, 0u);
}

TEST_F(ZorvaTkBinEngineStart, AFailedCheckNeverFailsTheStart) {
    // The same disc files with the routine's control-byte sentinel altered,
    // under a catalogue that names that TK.BIN's digest: the start goes on
    // as before, only the evidence is missing.
    std::string base;
    ASSERT_TRUE(gktest::read_file(paths_.extracted + "/TK.BIN", &base));
    std::string altered = base;
    put16(altered, 0x14E8C, 0x0200);
    struct Start {
        int rc;
        uint32_t evidence_ready, cross_verified, sentinel, shops_bound, menu_decoded;
    } starts[2];
    // The unaltered file goes through the same copying and catalogue edit, so the two starts
    // differ in the sentinel alone.
    const std::string *tk_bins[2] = {&base, &altered};
    for (int i = 0; i < 2; ++i) {
        gktest::TempDir folder;
        DIR *d = opendir(paths_.extracted.c_str());
        ASSERT_NE(d, nullptr);
        while (const dirent *e = readdir(d)) {
            std::string bytes;
            if (e->d_name[0] == '.' ||
                !gktest::read_file(paths_.extracted + "/" + e->d_name, &bytes))
                continue;
            ASSERT_TRUE(gktest::write_file(folder.file(e->d_name), bytes));
        }
        closedir(d);
        // Comes after the copy loop, which has already put the edition's own TK.BIN into the
        // folder.
        ASSERT_TRUE(gktest::write_file(folder.file("TK.BIN"), *tk_bins[i]));
        std::string text = gktest::synthetic_zorva_catalogue_text();
        const std::string md5 = gktest::md5_of(base), now = gktest::md5_of(*tk_bins[i]);
        // Going on at + 32 steps over the digest just written. In the first pass the new digest
        // equals the old one, and a search from the same position would not end.
        for (size_t at = text.find(md5); at != std::string::npos; at = text.find(md5, at + 32))
            text.replace(at, 32, now);
        std::string error;
        ASSERT_TRUE(catalogue_.install(text, &error)) << error;
        testing::internal::CaptureStdout();
        const int rc = zorva_v1_init_with_debug(engine_.get(), folder.path().c_str(), 1);
        testing::internal::GetCapturedStdout();
        const ZorvaEngine &e = *engine_;
        // Copied out because the engine is shut down at the end of the pass and used again for the
        // next.
        starts[i] = {rc,
                     e.menu_bpk.prs3_execution,
                     e.menu_bpk.evidence.cross_verified,
                     e.menu_bpk.evidence.execution.sentinel,
                     (uint32_t)e.shops.catalogue_bound,
                     e.menu_bpk.decode_ready};
        // TK.BIN is recognised in both passes, so the lost evidence is due to the routine's check
        // and not to an unknown file.
        EXPECT_EQ(e.menu_bpk.evidence.tk_bin.verified, 1u) << i;
        zorva_v1_shutdown(engine_.get());
    }
    EXPECT_EQ(starts[0].rc, 0);
    EXPECT_EQ(starts[1].rc, 0);
    EXPECT_EQ(starts[0].evidence_ready, 1u);
    EXPECT_EQ(starts[1].evidence_ready, 0u);
    EXPECT_EQ(starts[1].cross_verified, 0u);
    // The receipt of the failed check is kept on the sheet and shows the value that stopped it.
    EXPECT_EQ(starts[1].sentinel, 0x0200u);
    EXPECT_EQ(starts[1].shops_bound, starts[0].shops_bound);
    EXPECT_EQ(starts[1].menu_decoded, starts[0].menu_decoded);
    // Without this the equalities above could hold with no shop catalogue bound in either start.
    EXPECT_EQ(starts[0].shops_bound, 1u);
}

}  // namespace
