/*
 * Checks how save files are judged before a loader is trusted with them, from the file's name and
 * from its bytes. The name gives a kind; the bytes give a shape, a contract entry and a decision
 * text, and the name can still turn an otherwise good save into a refusal. A second judgement, the
 * corpus receipt, asks more: a save name, a prefix with programs that have actions, and a body
 * that verifies. The file variants add a size limit and then judge the contents in the same way.
 * The helpers build the inputs in memory, and the last test takes real files off the synthetic
 * edition's disk.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_vpath.h"
#include "support/byte_builders.h"
#include "support/rqz_atari_edition.h"
#include "rqz/saves/rqz_v1_rqzwin_save_loader_boundary.h"
#include "support/rqzwin_save_writer.h"
#include "support/test_support.h"

namespace {

using gktest::RqzwinBytes;

// Returns the result on the heap and passes the status out separately, so a test can check that
// classifying worked apart from what was decided.
std::unique_ptr<RqzV1SaveClassification> classify(const char *name, const RqzwinBytes &bytes, int *status) {
    auto c = std::make_unique<RqzV1SaveClassification>();
    // An empty file read is an empty buffer, not a missing one.
    static const uint8_t nothing = 0;
    *status = rqz_v1_rqzwin_save_loader_boundary_classify(name, bytes.empty() ? &nothing : bytes.data(),
                                                          bytes.size(), c.get());
    return c;
}

// A save of the program's own earlier layouts: magic, version, champion
// count and a 160-byte record per champion after 256 bytes.
RqzwinBytes own_save(uint32_t version, uint8_t champions, size_t size = 0) {
    RqzwinBytes b(size ? size : 256 + 160 * (size_t)champions, 0);
    // Eight bytes are copied, the seven letters and the string's closing zero, so the magic ends
    // right where the version begins at byte 8.
    std::memcpy(b.data(), "RQZGAME", 8);
    gktest::put_le32(b, 8, version);
    b[12] = champions;
    return b;
}

// A buffer of spaces that starts with the tag, without a closing zero. The default 64 bytes are
// too few for a 512-byte first block, so such a file can be recognised by its tag alone.
RqzwinBytes tagged(const char *tag, size_t size = 64) {
    RqzwinBytes b(size, 0x20);
    std::memcpy(b.data(), tag, std::strlen(tag));
    return b;
}

// The smallest prefix here that counts as scripted: one program with two states and one entry. The
// entry matters, since a program without entries is refused further down for having no actions.
gktest::RqzwinPrefixSpec scripted_prefix() {
    gktest::RqzwinPrefixSpec p;
    p.programs = {{.index = 3, .states = 2, .entries = {{.state = 1, .sub_entries = {{4, 5}}}}}};
    p.text = "scripts";
    return p;
}

// The kind depends on the part after the last slash or backslash, compared without regard to case
// and as a whole: "MYRQZGAME.DAT" is not a match, and "RQZGAME.DAT/" has nothing left after its
// slash.
TEST(RqzSaveClassification, FileKindsByBaseName) {
    struct Case {
        const char *path;
        int kind;
        const char *name;
    } cases[] = {{"RQZGAME.DAT", 1, "rqzgame.dat"},       {"/saves/RqzGame.dat", 1, "rqzgame.dat"},
                 {"C:\\GAMES\\rqzgame.DAT", 1, "rqzgame.dat"}, {"a/b\\RQZGAME2.DAT", 2, "rqzgame2.dat"},
                 {"rqzgame3.dat", 3, "rqzgame3.dat"},     {"RQZGAME4.DAT", 4, "rqzgame4.dat"},
                 {"x/RQZGAME.BAK", 5, "rqzgame.bak"},     {"TKSAVE.DAT", 6, "tksave.dat"},
                 {"tksave.bak", 7, "tksave.bak"},         {"RQZGAME5.DAT", 0, "none"},
                 {"RQZGAME.DAT/", 0, "none"},             {"", 0, "none"},
                 {"MYRQZGAME.DAT", 0, "none"}};
    for (const Case &c : cases) {
        EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_file_kind(c.path), c.kind) << c.path;
        EXPECT_STREQ(rqz_v1_rqzwin_save_loader_boundary_file_kind_name(c.kind), c.name) << c.path;
    }
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_file_kind(nullptr), 0);
    // 7 is the highest kind, so 8 falls outside the table and gets the same name as kind 0.
    EXPECT_STREQ(rqz_v1_rqzwin_save_loader_boundary_file_kind_name(8), "none");
}

TEST(RqzSaveClassification, ShapesContractsAndDecisions) {
    gktest::RqzwinBodySpec tk_key;
    tk_key.key_word = 10;
    tk_key.big_endian = true;
    RqzwinBytes noise(600);
    // The bytes run 11, 48, 85, 122 and so on, which match no tag. At 600 bytes the buffer is long
    // enough for a first block, so it is refused as unknown and not as too short.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = (uint8_t)(i * 37 + 11);
    RqzwinBytes damaged_body = gktest::rqzwin_body({});
    // Byte 700 lies behind the 512-byte first block: the header still reads as valid and only the
    // body's check fails, which has a decision of its own.
    damaged_body[700] ^= 0xFF;

    // The sizes are chosen so that one reason applies: five champions get 2000 bytes, more than
    // the 1056 they need, so the count is what refuses them, while three need 736 and get 500, so
    // the length does. A backup name changes the shape of version 512, from 0 to 13, but not that
    // of 513.
    struct Case {
        const char *what;
        const char *name;
        RqzwinBytes bytes;
        int shape;
        int observed;
        int match;
        const char *decision;
    } cases[] = {
        {"version 512", "RQZGAME.DAT", own_save(512, 2), 0, -7, 0, "reject_loader_contract_mismatch"},
        {"version 513", "RQZGAME.DAT", own_save(513, 4), 1, -7, 0, "reject_loader_contract_mismatch"},
        {"version 512 under a backup name", "rqzgame.bak", own_save(512, 1), 13, -7, 0,
         "reject_loader_contract_mismatch"},
        {"version 513 under a backup name", "TKSAVE.BAK", own_save(513, 1), 1, -7, 0,
         "reject_loader_contract_mismatch"},
        {"title A container", "RQZGAME.DAT", tagged("KORVEL15"), 2, -7, 0, "reject_tk1_raw_needs_conversion"},
        {"CDSA", "RQZGAME.DAT",
         [] {
             // Bytes 12 to 15 are overwritten, and byte 12 is also the champion count. Read as a
             // count, the letter C would be 67 and refused as too many, so the tag has to be
             // looked at first.
             RqzwinBytes b = own_save(512, 1);
             std::memcpy(b.data() + 12, "CDSA", 4);
             return b;
         }(),
         3, -7, 0, "reject_cdsa_needs_dsa_section_decoder"},
        {"RQZ1 tag", "RQZGAME.DAT", tagged("RQZ1"), 4, -7, 0, "reject_rqzwin_512_needs_decoder"},
        {"TK01 tag", "RQZGAME.DAT", tagged("TK01"), 5, -7, 0, "reject_rqzwin_512_needs_decoder"},
        {"CEDT tag", "RQZGAME.DAT", tagged("CEDT"), 6, -7, 0, "reject_rqzwin_512_needs_decoder"},
        {"rqzwin, key at word 29", "RQZGAME.DAT", gktest::rqzwin_body({}), 4, -7, 0,
         "accept_rqzwin_512_runtime_handoff_ready"},
        {"rqzwin, key at word 10", "RQZGAME2.DAT", gktest::rqzwin_body(tk_key), 5, -7, 0,
         "accept_rqzwin_512_runtime_handoff_ready"},
        {"rqzwin with a damaged section", "RQZGAME.DAT", damaged_body, 4, -7, 0,
         "reject_rqzwin_512_header_valid_import_pending"},
        {"seven bytes", "RQZGAME.DAT", RqzwinBytes(7, 'R'), 7, -7, 0, "reject_truncated"},
        {"empty", "RQZGAME.DAT", RqzwinBytes{}, 7, -6, 1, "reject_truncated"},
        {"512 bytes of nothing known", "RQZGAME.DAT", noise, 8, -7, 0, "reject_bad_magic"},
        {"no champions", "RQZGAME.DAT", own_save(512, 0), 9, -7, 0, "reject_champion_count"},
        {"five champions", "RQZGAME.DAT", own_save(513, 5, 2000), 10, -7, 0, "reject_champion_count"},
        {"records cut short", "RQZGAME.DAT", own_save(512, 3, 500), 11, -7, 0, "reject_truncated"},
        {"under 256 bytes", "RQZGAME.DAT", own_save(512, 1, 200), 11, -7, 0, "reject_truncated"},
        {"another version", "RQZGAME.DAT", own_save(514, 1), 12, -7, 0, "reject_bad_version"},
        {"a name of no save", "NOTES.TXT", gktest::rqzwin_body({}), 4, -7, 0, "reject_non_rqzwin_save_filename"},
    };
    for (const Case &c : cases) {
        int status = 99;
        auto r = classify(c.name, c.bytes, &status);
        // Every file that was read classifies with status 0; what a loader
        // would say stays in the contract check.
        EXPECT_EQ(status, 0) << c.what;
        EXPECT_EQ(r->shape, c.shape) << c.what;
        EXPECT_EQ(r->contract.observed, c.observed) << c.what;
        EXPECT_EQ(r->contract.match, c.match) << c.what;
        EXPECT_STREQ(r->contract.name, rqz_v1_rqzwin_save_loader_boundary_shape_name(c.shape)) << c.what;
        // Stays 0 even for the rows whose decision begins with "accept": the decision and the
        // loader's readiness are separate answers.
        EXPECT_EQ(r->loader_ready, 0) << c.what;
        EXPECT_STREQ(rqz_v1_rqzwin_save_loader_boundary_decision_name(r.get()), c.decision) << c.what;
    }

    // A null buffer is an error, unlike the empty one above, which classifies normally. Shape 14
    // is one past the last real shape, 13, and marks that none was found.
    auto r = std::make_unique<RqzV1SaveClassification>();
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_classify("RQZGAME.DAT", nullptr, 0, r.get()), -1);
    EXPECT_EQ(r->shape, 14);
    EXPECT_STREQ(r->contract.name, "shape_count");
    EXPECT_STREQ(r->decision, "reject_no_bytes");
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_classify("RQZGAME.DAT", nullptr, 0, nullptr), -1);
    EXPECT_STREQ(rqz_v1_rqzwin_save_loader_boundary_decision_name(nullptr), "reject_null_result");

    int count = 0;
    const RqzV1SaveContract *table = rqz_v1_rqzwin_save_loader_boundary_contract(&count);
    // 14 entries for shapes 0 to 13, which the 3 accepted and 11 rejected ones below add up to.
    ASSERT_EQ(count, 14);
    EXPECT_EQ(table[13].accept, 1);
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_accept_count(), 3);
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_reject_count(), 11);
    EXPECT_STREQ(rqz_v1_rqzwin_save_loader_boundary_shape_name(14), "shape_count");
    EXPECT_STREQ(rqz_v1_rqzwin_save_loader_boundary_shape_name(15), "unknown");
    // 416 is 256 + 160, a whole save with one champion. The next line passes 255 bytes, one short
    // of the fixed part, and gets the "no shape" value 14, where the full classification reports a
    // short save as shape 11.
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_match(own_save(513, 1).data(), 416), 1);
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_match(own_save(512, 1).data(), 255), 14);
}

TEST(RqzSaveClassification, ExtendedSavesAreJudgedByTheBlockBehindTheirPrefix) {
    const gktest::RqzwinPrefixSpec prefix = scripted_prefix();
    gktest::RqzwinBodySpec body;
    body.remainder = gktest::rqzwin_pool({{RQZWIN_KIND_DSA_TRACES, std::vector<uint32_t>(8, 0)}});
    const RqzwinBytes file = gktest::rqzwin_save(body, &prefix);
    int status = 99;
    auto r = classify("RQZGAME3.DAT", file, &status);
    EXPECT_EQ(status, 0);
    // The same shape as a bare body with its key at word 29: the prefix is stepped over and does
    // not alter the shape.
    EXPECT_EQ(r->shape, 4);
    EXPECT_EQ(r->rqzwin_header_valid, 1);
    EXPECT_EQ(r->rqzwin_body_verified, 1);
    EXPECT_STREQ(r->decision, "accept_rqzwin_512_runtime_handoff_ready");

    // with_prefix is a field of its own because an empty prefix is not the same as none: the first
    // is refused for having no programs, the second for having no extended features.
    struct Case {
        const char *what;
        const char *name;
        gktest::RqzwinPrefixSpec prefix;
        bool with_prefix;
        int damage_at;  // from the body's start, -1 none
        int ready;
        const char *decision;
    } cases[] = {
        {"scripts and a verified body", "RQZGAME3.DAT", scripted_prefix(), true, -1, 1,
         "accept_dsa_save_runtime_corpus"},
        {"no save name", "SAVE.DAT", scripted_prefix(), true, -1, 0, "reject_dsa_corpus_non_rqzwin_filename"},
        {"no prefix", "RQZGAME.DAT", {}, false, -1, 0, "reject_dsa_corpus_no_extended_features"},
        {"a prefix without programs", "RQZGAME.DAT", {}, true, -1, 0, "reject_dsa_corpus_no_dsa_section"},
        {"programs without actions", "RQZGAME.DAT",
         [] {
             // One state but no entries: the program is found, yet there is nothing in it to run.
             gktest::RqzwinPrefixSpec p;
             p.programs = {{.index = 1, .states = 1}};
             return p;
         }(),
         true, -1, 0, "reject_dsa_corpus_no_runtime_actions"},
        {"a damaged first block", "RQZGAME.DAT", scripted_prefix(), true, 300, 0,
         "reject_dsa_corpus_missing_valid_gameblock1"},
        {"a damaged section", "RQZGAME.DAT", scripted_prefix(), true, 1000, 0,
         "reject_dsa_corpus_missing_verified_gameblock_body"},
    };
    for (const Case &c : cases) {
        RqzwinBytes bytes = gktest::rqzwin_save(body, c.with_prefix ? &c.prefix : nullptr);
        // damage_at counts from the body, so the prefix's length is added when there is one.
        // Offset 300 falls inside the 512-byte first block and offset 1000 behind it, which is
        // what separates the last two decisions.
        if (c.damage_at >= 0)
            bytes[(c.with_prefix ? gktest::rqzwin_prefix(c.prefix).size() : 0) + (size_t)c.damage_at] ^= 0xFF;
        auto receipt = std::make_unique<RqzV1DsaCorpusReceipt>();
        EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_receipt(c.name, bytes.data(), bytes.size(),
                                                                        receipt.get()),
                  c.ready)
            << c.what;
        EXPECT_EQ(receipt->ready, receipt->ready_again);
        EXPECT_STREQ(rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_decision_name(receipt.get()), c.decision)
            << c.what;
        // The file's hash is filled in for refused saves too; the body's hash is checked just for
        // the accepted one.
        EXPECT_NE(receipt->file_hash, 0u);
        if (c.ready) {
            // Despite its name, tail_length is the length of the prefix in front of the body.
            EXPECT_EQ(receipt->tail_length, gktest::rqzwin_prefix(c.prefix).size());
            EXPECT_EQ(receipt->body.party_x, 1);
            EXPECT_NE(receipt->body_hash, 0u);
        }
    }
    EXPECT_STREQ(rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_decision_name(nullptr),
                 "reject_null_dsa_corpus_receipt");
}

TEST(RqzSaveClassification, FilesAreReadWithinTheirLimit) {
    gktest::TempDir dir;
    const std::string save = dir.path() + "/RQZGAME.DAT";
    const RqzwinBytes body = gktest::rqzwin_body({});
    ASSERT_TRUE(gktest::write_file(save, std::string(body.begin(), body.end())));
    auto r = std::make_unique<RqzV1SaveClassification>();
    // A limit of 0 selects the default limit and does not mean that nothing may be read.
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_classify_file(save.c_str(), 0, r.get()), 0);
    EXPECT_STREQ(r->decision, "accept_rqzwin_512_runtime_handoff_ready");
    // One byte under the file's size is already too little. The kind is still set, since it comes
    // from the name and needs no contents.
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_classify_file(save.c_str(), body.size() - 1, r.get()), -6);
    EXPECT_EQ(r->file_kind, 1);
    EXPECT_STREQ(r->decision, "reject_no_bytes");

    // Above 4 MiB with the default limit: refused before a byte is read.
    const std::string huge = dir.path() + "/rqzgame2.dat";
    {
        FILE *f = std::fopen(huge.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Sets the length to 4194305 bytes, one more than 4 MiB, without writing that much data.
        ASSERT_EQ(ftruncate(fileno(f), (4 << 20) + 1), 0);
        std::fclose(f);
    }
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_classify_file(huge.c_str(), 0, r.get()), -6);
    EXPECT_EQ(r->shape, 14);

    const std::string empty = dir.path() + "/rqzgame4.dat";
    ASSERT_TRUE(gktest::write_file(empty, ""));
    // An empty file is read successfully, so the status is 0, and the -6 shows up only as the
    // contract's observed code. For the oversized file above, -6 is the status itself.
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_classify_file(empty.c_str(), 0, r.get()), 0);
    EXPECT_EQ(r->shape, 7);
    EXPECT_EQ(r->contract.observed, -6);
    EXPECT_EQ(r->contract.match, 1);

    // A missing file, a directory and an empty path give -1, which keeps them apart from the -6 of
    // a file that is there but over the limit.
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_classify_file((dir.path() + "/RQZGAME3.DAT").c_str(), 0, r.get()),
              -1);
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_classify_file(dir.path().c_str(), 0, r.get()), -1);
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_classify_file("", 0, r.get()), -1);

    auto receipt = std::make_unique<RqzV1DsaCorpusReceipt>();
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_receipt_file(huge.c_str(), 0, receipt.get()), -6);
    EXPECT_EQ(receipt->file_kind, 2);
    EXPECT_STREQ(receipt->decision, "reject_dsa_corpus_extended_tail_invalid");
    // 0 means judged and not ready, not a failure: the file was read, and its decision names the
    // prefix it lacks.
    EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_receipt_file(save.c_str(), 0, receipt.get()), 0);
    EXPECT_STREQ(receipt->decision, "reject_dsa_corpus_no_extended_features");
}

TEST(RqzSaveClassification, TheSyntheticEditionsSaves) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(dir.path(), &error)) << error;
    struct Case {
        const char *name;
        int shape;
        int receipt;
        const char *receipt_decision;
    } cases[] = {{"RQZGAME3.DAT", 4, 1, "accept_dsa_save_runtime_corpus"},
                 {"RQZGAME2.DAT", 5, 0, "reject_dsa_corpus_no_extended_features"}};
    // The two saves part ways at the receipt. Both verify and are accepted by the classification,
    // but RQZGAME2.DAT has no prefix and so cannot pass the stricter check.
    for (const Case &c : cases) {
        // Read off the edition's disk B as the launcher's scan finds it.
        uint8_t *bytes = nullptr;
        size_t size = 0;
        // The text before "::" is the disk image and the text after it the file inside. The reader
        // allocates the buffer, which is freed once its bytes have been copied.
        ASSERT_EQ(asset_read_virtual_path_alloc((dir.file("RQZ-B.ST") + "::" + c.name).c_str(), &bytes, &size), 1)
            << c.name;
        const RqzwinBytes file(bytes, bytes + size);
        std::free(bytes);
        // The copy keeps its name from the disk, because the name takes part in both judgements
        // and another one would be refused.
        const std::string host = dir.file(c.name);
        ASSERT_TRUE(gktest::write_file(host, std::string(file.begin(), file.end())));
        auto r = std::make_unique<RqzV1SaveClassification>();
        EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_classify_file(host.c_str(), 0, r.get()), 0) << c.name;
        EXPECT_EQ(r->shape, c.shape) << c.name;
        EXPECT_EQ(r->rqzwin_body_verified, 1) << c.name;
        EXPECT_STREQ(r->decision, "accept_rqzwin_512_runtime_handoff_ready") << c.name;
        // The observed code is -7 even though the decision accepts the save, so it must not be
        // taken as the verdict.
        EXPECT_EQ(r->contract.observed, -7) << c.name;
        auto receipt = std::make_unique<RqzV1DsaCorpusReceipt>();
        EXPECT_EQ(rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_receipt_file(host.c_str(), 0, receipt.get()),
                  c.receipt)
            << c.name;
        EXPECT_STREQ(receipt->decision, c.receipt_decision) << c.name;
    }
}

}  // namespace
