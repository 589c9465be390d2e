// Stage two's code verifiers on the synthetic disc's raw images, whose
// stage-two programs the test catalogue names as the reference programs,
// and on changed copies of them.
#include "veskar/trace/veskar_v1_stage2_code.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_loader.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_code_catalogs.h"

namespace vk = gktest::veskar;

namespace {

// The pointer looks into the string's own buffer, so the string must outlive the call and stay
// unchanged while the pointer is in use.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

using Verifier = int (*)(const uint8_t *, uint64_t, const char *, VeskarV1Stage2CodeReceipt *);

struct Named {
    // More than a label for messages: the tests look this name up in kBothEditions and in the sets
    // of expected failures, so renaming an entry means changing those strings as well.
    const char *name;
    Verifier fn;
};

// An entry's position here is also the position of its status in the vector that statuses()
// returns, and the tests go back from index to name through this table. An entry added without
// further changes is expected to pass on the US image and to give 0 on the Japanese and CloneCD
// ones.
const Named kVerifiers[] = {
    {"entry path", veskar_v1_track02_verify_stage2_entry_path},
    {"call graph", veskar_v1_track02_verify_stage2_call_graph},
    {"dispatch machine", veskar_v1_track02_verify_stage2_dispatch_machine},
    {"l8000 pair", veskar_v1_track02_verify_stage2_l8000_pair},
    {"jump-table handlers", veskar_v1_track02_verify_stage2_jump_table_handlers},
    {"l4696", veskar_v1_track02_verify_stage2_l4696},
    {"l4696 l3114", veskar_v1_track02_verify_stage2_l4696_l3114},
    {"jp l3114 flow", veskar_v1_track02_verify_stage2_jp_l3114_flow},
    {"l3114 callees", veskar_v1_track02_verify_stage2_l3114_callees},
    {"l3114 tier 2", veskar_v1_track02_verify_stage2_l3114_tier2_callees},
    {"l3114 tier 3", veskar_v1_track02_verify_stage2_l3114_tier3_callees},
    {"l3114 tier 4", veskar_v1_track02_verify_stage2_l3114_tier4_callees},
    {"l3114 tier 5", veskar_v1_track02_verify_stage2_l3114_tier5_callees},
    {"enclosing 45xx", veskar_v1_track02_verify_stage2_enclosing_45xx},
    {"enclosing 45xx callees", veskar_v1_track02_verify_stage2_enclosing_45xx_callees},
    {"45xx tier 2", veskar_v1_track02_verify_stage2_45xx_tier2_callees},
    {"45xx tier 3", veskar_v1_track02_verify_stage2_45xx_tier3_callees},
};

// The verifiers that accept the Japanese image as well as the US one.
const std::set<std::string> kBothEditions = {"entry path", "call graph", "dispatch machine", "l8000 pair",
                                             "l4696",      "45xx tier 2", "45xx tier 3"};

using gktest::veskar::all_zero;

// The catalogue text without the reference stage-two programs.
std::string without_references(const std::string &text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a newline runs to the end of the text; end + 1 then lies past the
        // size and ends the loop.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        // rfind with position 0 can match only at the start of the line, so a line that merely
        // contains the word further on is kept. Each kept line is written with a newline, which
        // lets install() append its extra lines directly.
        if (line.rfind("veskar-stage2 ", 0) != 0) out += line + "\n";
        at = end + 1;
    }
    return out;
}

// Each test starts with the full catalogue from SetUp() and may call install() again to name a
// changed image or to drop the reference programs. The tests that do so rely on the new text
// taking the place of the earlier one.
class VeskarStage2Code : public ::testing::Test {
protected:
    void SetUp() override { install(""); }
    void install(const std::string &extra, bool references = true) {
        std::string error;
        const std::string text = references ? vk::catalogue_text() : without_references(vk::catalogue_text());
        // ASSERT_TRUE returns from the function it stands in, which therefore has to return void.
        // When install() is called from a test body, a failure here is recorded but the test body
        // goes on.
        ASSERT_TRUE(catalogue.install(text + extra, &error)) << error;
    }
    // The variant numbers used in this file are 1 for the Japanese BIN, 2 for the US BIN and 3 for
    // the CloneCD image.
    static std::string md5(int variant) { return veskar_v1_track02_md5_for_variant(variant); }
    // Every verifier's status on an image.
    static std::vector<int> statuses(const std::string &image, const std::string &md5_text) {
        std::vector<int> out;
        for (const Named &v : kVerifiers) {
            // The receipt is deliberately given no initial value: a verifier has to write it on
            // failure too, or the check for all zeros below would read leftover stack bytes.
            VeskarV1Stage2CodeReceipt r;
            const int s = v.fn(bytes(image), image.size(), md5_text.c_str(), &r);
            // Status and receipt must agree in both directions: verified is 1 exactly when the
            // status is 1, so a caller may test either. Both 0 and -1 must leave the receipt
            // cleared.
            EXPECT_EQ(s == 1, r.verified == 1) << v.name;
            if (s != 1) EXPECT_TRUE(all_zero(r)) << v.name;
            out.push_back(s);
        }
        return out;
    }
    gktest::ScopedTestCatalogue catalogue;
};

}  // namespace

TEST_F(VeskarStage2Code, EachEditionPassesItsOwnVerifiers) {
    const vk::Disc &d = vk::disc();
    const struct {
        const char *what;
        const std::string *image;
        int variant;
        // The raw sector where stage two starts, which is the edition's base plus record 999: 225
        // + 999 = 1224 for the US BIN, 224 + 999 = 1223 for the Japanese one, and 0 + 999 for the
        // CloneCD image, which starts at the data itself.
        uint64_t stage2_sector;
    } cases[] = {{"US BIN", &d.us_bin, 2, 1224}, {"Japanese BIN", &d.jp_bin, 1, 1223}, {"CloneCD", &d.clonecd, 3, 999}};
    for (const auto &c : cases) {
        const std::vector<int> got = statuses(*c.image, md5(c.variant));
        for (size_t i = 0; i < got.size(); ++i) {
            const std::string name = kVerifiers[i].name;
            // Of the 17 verifiers, the US image passes 16, the Japanese image the seven shared
            // ones and its own flow, and the CloneCD image the dispatch machine alone.
            int want = 0;
            if (c.variant == 2) want = name != "jp l3114 flow";
            if (c.variant == 1) want = kBothEditions.count(name) || name == "jp l3114 flow";
            if (c.variant == 3) want = name == "dispatch machine";
            EXPECT_EQ(got[i], want) << c.what << ": " << name;
        }
        VeskarV1Stage2CodeReceipt r;
        ASSERT_EQ(veskar_v1_track02_verify_stage2_dispatch_machine(bytes(*c.image), c.image->size(),
                                                                   md5(c.variant).c_str(), &r),
                  1);
        // The record stays 999 in all three images while the sector moves with the base, so the
        // two fields cannot stand in for each other.
        EXPECT_EQ(r.variant, (uint32_t)c.variant);
        EXPECT_EQ(r.record, 999u);
        EXPECT_EQ(r.stage2_sector, c.stage2_sector);
        // Every edition with a loader is catalogued, the CloneCD slice too.
        static VeskarV1Track02SyscardCallCatalog calls;
        // The catalogue object is static and still holds the previous edition's result on the
        // second and third pass; the variant check after the call shows that it was filled anew.
        EXPECT_EQ(veskar_v1_track02_catalog_syscard_calls(bytes(*c.image), c.image->size(), md5(c.variant).c_str(),
                                                          &calls),
                  1)
            << c.what;
        EXPECT_EQ(calls.variant, (uint32_t)c.variant);
        EXPECT_GE(calls.per_entry[5], 2u) << c.what;  // the loader's own reads through $E009
    }
}

TEST_F(VeskarStage2Code, ReceiptsRecordWhatWasProved) {
    const vk::Disc &d = vk::disc();
    const std::string us = md5(2);
    VeskarV1Stage2CodeReceipt r;
    ASSERT_EQ(veskar_v1_track02_verify_stage2_dispatch_machine(bytes(d.us_bin), d.us_bin.size(), us.c_str(), &r), 1);
    // Building the vector from value_count makes this one comparison cover the number of values as
    // well as their order and contents.
    EXPECT_EQ(std::vector<uint64_t>(r.values, r.values + r.value_count),
              (std::vector<uint64_t>{2, 28, 20, 10, 9, 8, 67, 289}));
    EXPECT_EQ(r.proof_count, 6u);

    // The system card chain's binders read proof words 5, 8, 31, 32, 33 and
    // 35 of this receipt: its order is pinned here.
    ASSERT_EQ(veskar_v1_track02_verify_stage2_enclosing_45xx_callees(bytes(d.us_bin), d.us_bin.size(), us.c_str(), &r),
              1);
    EXPECT_EQ(r.variant, 2u);
    ASSERT_EQ(r.value_count, 25u);
    EXPECT_EQ(r.values[5], 17u);  // $4932 before $491F
    EXPECT_EQ(r.values[6], 19u);
    EXPECT_EQ(r.values[24], 2487u);
    ASSERT_EQ(r.address_count, 24u);
    EXPECT_EQ(r.addresses[0], 0x424B);
    EXPECT_EQ(r.addresses[23], 0x5CE4);
    ASSERT_EQ(r.proof_count, 54u);
    // Proof words are numbered from 1, so word n sits in proofs[n - 1]. Words 15, 19 and 25 stay 0
    // in a receipt that is nevertheless verified, so a reader must not take a zero word as a
    // failed proof, nor require all 54 to be set.
    for (uint32_t word = 1; word <= 54; ++word) {
        const bool unset = word == 15 || word == 19 || word == 25;
        EXPECT_EQ(r.proofs[word - 1], unset ? 0u : 1u) << "proof word " << word;
    }
    // The loop above already covers these six; checking them again by name makes a failure point
    // straight at a word the binders depend on.
    for (uint32_t word : {5u, 8u, 31u, 32u, 33u, 35u}) EXPECT_EQ(r.proofs[word - 1], 1u) << word;

    ASSERT_EQ(veskar_v1_track02_verify_stage2_45xx_tier2_callees(bytes(d.us_bin), d.us_bin.size(), us.c_str(), &r), 1);
    // Here too a verified receipt has a zero word, the first one.
    EXPECT_EQ(std::vector<uint32_t>(r.proofs, r.proofs + r.proof_count), (std::vector<uint32_t>{0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(std::vector<uint16_t>(r.addresses, r.addresses + r.address_count),
              (std::vector<uint16_t>{0x43A1, 0x42BF}));
}

TEST_F(VeskarStage2Code, OneChangedByteFailsOnlyTheVerifiersThatReadIt) {
    const vk::Disc &d = vk::disc();
    // (image, stage-two offset, verifiers that fail): a verifier whose
    // prerequisite reads the byte fails with it.
    const struct {
        bool jp;
        size_t offset;
        // The set is exact: a verifier not named here must still pass if it accepts the edition.
        // The byte at 0x4001, for example, must fail "l8000 pair" and "l4696" but leave "l4696
        // l3114" at 1.
        std::set<std::string> fail;
    } cases[] = {
        {false, 0x0005, {"entry path"}},
        {false, 0x0B2E, {"call graph"}},
        {false, 0x00F2, {"dispatch machine"}},
        {false, 0x4001, {"l8000 pair", "l4696"}},
        {false, 0x01C6, {"jump-table handlers"}},
        {false, 0x4697, {"l4696", "l4696 l3114"}},
        {false, 0x1130, {"l4696 l3114"}},
        {true, 0x1178, {"jp l3114 flow"}},
        {true, 0x1252, {"jp l3114 flow"}},  // a US routine the Japanese program holds elsewhere
        {false, 0x1173, {"l3114 callees"}},
        {false, 0x45CC, {"l3114 callees", "enclosing 45xx"}},  // the second call site of $4696
        {false, 0x1BF6, {"l3114 tier 2"}},
        {false, 0x1C22, {"l3114 tier 3"}},  // one of the five zero bytes
        {false, 0x13C5, {"l3114 tier 4", "enclosing 45xx callees"}},
        {false, 0x14B0, {"l3114 tier 4", "enclosing 45xx callees"}},  // a Japanese routine the US program holds elsewhere
        {false, 0x12A3, {"l3114 tier 5"}},
        {false, 0x45B2, {"enclosing 45xx"}},
        {false, 0x4944, {"enclosing 45xx callees"}},
        {false, 0x43A2, {"45xx tier 2"}},
        {false, 0x4418, {"45xx tier 3"}},
    };
    for (const auto &c : cases) {
        std::string image = c.jp ? d.jp_bin : d.us_bin;
        const size_t base = c.jp ? 1223 : 1224;
        // Stage two is a run of 2048-byte pieces, each stored after the 16 leading bytes of a
        // 2352-byte raw sector, so a program offset has to be split. Offset 0x1173 is 4467, which
        // is sector 2, byte 371; in the US image that gives (1224 + 2) * 2352 + 16 + 371 =
        // 2883939.
        const size_t at = (base + c.offset / 2048) * 2352 + 16 + c.offset % 2048;
        // XOR with a value other than zero changes the byte whatever it held before, including the
        // zero byte at 0x1C22.
        image[at] = (char)(image[at] ^ 0x5A);
        // The digest must be taken after the change. The altered image is then entered in the
        // catalogue under its new digest, so that a failure comes from the changed byte and not
        // from an unknown image.
        const std::string m = gktest::md5_of(image);
        install(std::string("edition veskar ") + (c.jp ? "pce-jp " : "pce-en ") + m + "\n");
        const std::vector<int> got = statuses(image, m);
        for (size_t i = 0; i < got.size(); ++i) {
            const std::string name = kVerifiers[i].name;
            // The conditional operator binds more loosely than ||, so both tests before the colon
            // belong to the Japanese case. A verifier that does not accept the edition at all is
            // expected to give 0 whether or not the case lists it.
            const bool accepts = c.jp ? kBothEditions.count(name) || name == "jp l3114 flow" : name != "jp l3114 flow";
            EXPECT_EQ(got[i], accepts && !c.fail.count(name) ? 1 : 0) << std::hex << c.offset << ": " << name;
        }
    }
}

TEST_F(VeskarStage2Code, JumpTableEntriesMustPointIntoTheLoader) {
    // The dispatch machine reads each entry's high byte from the image as
    // well: 0x3F or 0xC8 fails even where the reference agrees.
    const vk::Disc &d = vk::disc();
    // Two values just outside the accepted range and the two at its ends: 0x3F and 0xC8 must fail,
    // 0x40 and 0xC7 must pass.
    for (uint8_t high : {(uint8_t)0x3F, (uint8_t)0xC8, (uint8_t)0x40, (uint8_t)0xC7}) {
        std::string image = d.us_bin;
        // Image and reference get the same new byte, so comparing the two cannot be what rejects
        // the entry; only the range check is left to do it.
        std::string reference = vk::stage2_program(vk::Edition::Us);
        const size_t at = 0x0110;
        // Offset 0x0110 lies in the first 2048 bytes of the program, so no step to a later sector
        // is needed here.
        image[1224 * 2352 + 16 + at] = (char)high;
        reference[at] = (char)high;
        std::string text;
        static const char kHex[] = "0123456789abcdef";
        // These 32 bytes include the changed one at 0x110 and match the offset 100, in
        // hexadecimal, given on the catalogue line below.
        for (size_t i = 0x100; i < 0x120; ++i) {
            // The cast comes before the shift because char may be signed: 0xC8 would otherwise be
            // negative and index outside kHex.
            text += kHex[(uint8_t)reference[i] >> 4];
            text += kHex[(uint8_t)reference[i] & 15];
        }
        const std::string m = gktest::md5_of(image);
        // The line follows the full catalogue text, and the two passing cases depend on its bytes
        // taking effect over the reference bytes given there.
        install("edition veskar pce-en " + m + "\nveskar-stage2 us 100 " + text + "\n");
        VeskarV1Stage2CodeReceipt r;
        const int want = high >= 0x40 && high <= 0xC7 ? 1 : 0;
        EXPECT_EQ(veskar_v1_track02_verify_stage2_dispatch_machine(bytes(image), image.size(), m.c_str(), &r), want)
            << std::hex << (int)high;
    }
}

TEST_F(VeskarStage2Code, WithoutReferenceProgramsNothingVerifies) {
    install("", false);
    const vk::Disc &d = vk::disc();
    for (int v : {1, 2, 3}) {
        const std::string &image = v == 1 ? d.jp_bin : v == 2 ? d.us_bin : d.clonecd;
        // The expected status is 0, not -1: the images are well formed, but there is nothing to
        // compare them with.
        for (int s : statuses(image, md5(v))) EXPECT_EQ(s, 0) << v;
    }
    VeskarV1Track02CmdSemantics sem;
    EXPECT_EQ(veskar_v1_track02_classify_cmd_semantics(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(), &sem), 0);
    // The struct was not initialised, so the zero shows that the failing call cleared it.
    EXPECT_EQ(sem.found, 0u);
}

TEST_F(VeskarStage2Code, BadLengthsAndCutImagesAreRefusedWithoutReadingPastThem) {
    const vk::Disc &d = vk::disc();
    const std::string us = md5(2);
    // One byte short of whole sectors: every operation gives -1.
    const std::string ragged = d.us_bin.substr(0, d.us_bin.size() - 1);
    for (int s : statuses(ragged, us)) EXPECT_EQ(s, -1);
    VeskarV1Track02CmdSemantics sem;
    EXPECT_EQ(veskar_v1_track02_classify_cmd_semantics(bytes(ragged), ragged.size(), us.c_str(), &sem), -1);
    VeskarV1Track02PceIoCatalog io;
    EXPECT_EQ(veskar_v1_track02_catalog_pce_io(bytes(ragged), ragged.size(), us.c_str(), &io), -1);
    VeskarV1Track02JoypadActions joy;
    EXPECT_EQ(veskar_v1_track02_extract_joypad_actions(bytes(ragged), ragged.size(), us.c_str(), &joy), -1);
    // Missing inputs.
    VeskarV1Stage2CodeReceipt r;
    // The length is one whole sector, so the null pointer is the only thing wrong with this call.
    // The next two do the same for the digest and the receipt.
    EXPECT_EQ(veskar_v1_track02_verify_stage2_entry_path(nullptr, 2352, us.c_str(), &r), -1);
    EXPECT_EQ(veskar_v1_track02_verify_stage2_entry_path(bytes(d.us_bin), d.us_bin.size(), nullptr, &r), -1);
    EXPECT_EQ(veskar_v1_track02_verify_stage2_entry_path(bytes(d.us_bin), d.us_bin.size(), us.c_str(), nullptr), -1);

    // Cut inside stage two, in a buffer of exactly that size, so that a
    // read past its end shows under the address sanitizer.
    for (size_t sectors : {(size_t)1225, (size_t)1232, (size_t)1240}) {
        // A vector is used because a std::string has a readable terminator after its last byte,
        // which would hide a read that goes one byte too far.
        const std::vector<uint8_t> cut(d.us_bin.begin(), d.us_bin.begin() + (long)(sectors * 2352));
        const std::string m = gktest::md5_of(std::string(cut.begin(), cut.end()));
        install("edition veskar pce-en " + m + "\n");
        for (const Named &v : kVerifiers) {
            EXPECT_EQ(v.fn(cut.data(), cut.size(), m.c_str(), &r), 0) << sectors << " " << v.name;
        }
    }
}

TEST_F(VeskarStage2Code, CommandSemanticsFollowTheJumpTable) {
    const vk::Disc &d = vk::disc();
    VeskarV1Track02CmdSemantics sem;
    ASSERT_EQ(veskar_v1_track02_classify_cmd_semantics(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(), &sem), 1);
    EXPECT_EQ(sem.found, 1u);
    EXPECT_EQ(sem.variant, 2u);
    EXPECT_EQ(sem.command_count, 10u);
    const uint16_t handlers[10] = {0x41C5, 0x41CB, 0x41D8, 0x41DE, 0x41E6, 0x41EC, 0x41F0, 0x41F4, 0x4214, 0x4253};
    for (uint32_t i = 0; i < 10; ++i) {
        // Commands count from 1 and entries from 0, so entry i describes command i + 1.
        EXPECT_EQ(sem.entries[i].command, i + 1);
        EXPECT_EQ(sem.entries[i].handler, handlers[i]);
    }
    // Entry 1 is command 2, entry 8 is command 9 and entry 5 is command 6, which the role names at
    // the end of this test call "conditional-eq-action", "render-dispatch" and
    // "two-operand-dispatch-a".
    EXPECT_EQ(sem.entries[1].conditional, 1u);
    EXPECT_EQ(sem.entries[1].action, 1u);
    EXPECT_EQ(sem.entries[8].render, 1u);
    EXPECT_EQ(sem.entries[5].bytes[0], 3);
    EXPECT_EQ(sem.entries[5].bytes[1], 2);
    EXPECT_EQ(sem.tail_count, 33u);
    EXPECT_EQ(sem.tail_word, 0x2780);

    // The Japanese image has no US jump-table handlers, so no semantics.
    EXPECT_EQ(veskar_v1_track02_classify_cmd_semantics(bytes(d.jp_bin), d.jp_bin.size(), md5(1).c_str(), &sem), 0);
    // sem still held the US result before this call, so zeros in it show that a failure wipes
    // earlier contents.
    EXPECT_EQ(sem.found, 0u);
    EXPECT_EQ(sem.entries[0].handler, 0);

    const char *roles[12] = {"unknown",
                             "unconditional-action",
                             "conditional-eq-action",
                             "conditional-eq-branch",
                             "conditional-gt-branch",
                             "conditional-lt-branch",
                             "two-operand-dispatch-a",
                             "two-operand-dispatch-b",
                             "two-operand-dispatch-c",
                             "render-dispatch",
                             "stream-end",
                             "unknown"};
    // Commands 1 to 10 have a role; 0 and 11 test the values just outside both ends.
    for (uint32_t c = 0; c <= 11; ++c) EXPECT_STREQ(veskar_v1_track02_cmd_role_name(c), roles[c]) << c;
}
