/*
 * Checks that a dungeon buffer is accepted by its size and header fields, and that its edition is
 * decided separately by its MD5 digest. fmtowns_like builds the synthetic input for all the tests,
 * so the two questions can be varied apart: size and header bytes steer the probe, and an
 * installed catalogue steers the kind. The last test follows that kind one step further, into the
 * loader that depends on it.
 */
#include "shared/formats/tk1_fmtowns_dungeon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "deps/deps_md5.h"
#include "support/testbuild/test_catalogue_file.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

// The checked fields are written by hand: bytes 0 and 1 hold the little-endian word 99, and byte 4
// holds the map count 14. size must be at least 5 for these writes to stay inside the vector.
std::vector<uint8_t> fmtowns_like(size_t size) {
    std::vector<uint8_t> b(size, 0x11);
    b[0] = 99;
    b[1] = 0;
    b[4] = 14;
    return b;
}

TEST(FmtownsDungeon, HeaderAndSizeChecks) {
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        int probe;
    };
    std::vector<Case> cases = {
        {"English size", fmtowns_like(33423), 1},
        {"Japanese size", fmtowns_like(33931), 1},
        {"other size", fmtowns_like(33930), 0},
        {"short", fmtowns_like(63), 0},
    };
    auto bad_word = fmtowns_like(33931);
    // Read little-endian, the bytes 99 and 1 give 99 + 256 = 355, so a check of the low byte alone
    // would miss this case.
    bad_word[1] = 1;
    cases.push_back({"first word 355", bad_word, 0});
    auto bad_maps = fmtowns_like(33931);
    bad_maps[4] = 13;
    cases.push_back({"13 maps", bad_maps, 0});
    for (const Case &c : cases) {
        EXPECT_EQ(tk1_v1_fmtowns_dungeon_probe(c.bytes.data(), c.bytes.size()), c.probe) << c.name;
        Tk1FmtownsDungeonReceipt r;
        // Filling the receipt with 0x5A first means the zeros expected after a refusal must be
        // written by the call itself.
        std::memset(&r, 0x5A, sizeof r);
        int rc = tk1_v1_fmtowns_dungeon_receipt(c.bytes.data(), c.bytes.size(), &r);
        EXPECT_EQ(rc, c.probe ? 0 : -1) << c.name;
        if (c.probe) {
            EXPECT_EQ(r.valid, 1u);
            EXPECT_EQ(r.file_size, c.bytes.size());
            EXPECT_EQ(r.map_count, 14);
            // Neither known file: recognised as the format, not as an edition.
            EXPECT_EQ(r.kind, TK1_FMTOWNS_DUNGEON_UNKNOWN);
        } else {
            EXPECT_EQ(r.valid, 0u) << c.name;
            EXPECT_EQ(r.kind, 0u) << c.name;
        }
    }
    EXPECT_EQ(tk1_v1_fmtowns_dungeon_probe(nullptr, 33931), 0);
    auto ok = fmtowns_like(33931);
    EXPECT_EQ(tk1_v1_fmtowns_dungeon_receipt(ok.data(), ok.size(), nullptr), -1);
}

TEST(FmtownsDungeon, ReceiptCarriesTheMd5) {
    auto bytes = fmtowns_like(33423);
    Tk1FmtownsDungeonReceipt r;
    ASSERT_EQ(tk1_v1_fmtowns_dungeon_receipt(bytes.data(), bytes.size(), &r), 0);
    Tk1FmtownsDungeonReceipt again;
    // Byte 100 lies outside the header fields that decide acceptance, so the changed buffer is
    // still accepted while its digest changes.
    bytes[100] ^= 1;
    ASSERT_EQ(tk1_v1_fmtowns_dungeon_receipt(bytes.data(), bytes.size(), &again), 0);
    EXPECT_NE(0, std::memcmp(r.md5, again.md5, 16));
}

}  // namespace

namespace {

// The two files are told by the catalogue's digests; the Japanese body
// loader takes only a buffer the receipt calls the Japanese file.
TEST(FmtownsDungeon, TheCatalogueTellsTheTwoFilesAndGatesTheJapaneseLoader) {
    const auto bytes = fmtowns_like(33931);
    uint8_t digest[16];
    ASSERT_TRUE(deps_md5_buffer(bytes.data(), bytes.size(), digest));
    char hex[33];
    deps_md5_hex(digest, hex);
    const struct {
        const char *name;
        std::string catalogue;  // empty: the built-in one
        uint32_t kind;
    } cases[] = {
        {"neither file", "", TK1_FMTOWNS_DUNGEON_UNKNOWN},
        {"named the English file", std::string("gameview tk1-fmtowns-en-dungeon.1 ") + hex + "\n",
         TK1_FMTOWNS_DUNGEON_ENGLISH},
        {"named the Japanese file", std::string("gameview tk1-fmtowns-ja-dungeon.1 ") + hex + "\n",
         TK1_FMTOWNS_DUNGEON_JAPANESE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::ScopedTestCatalogue catalogue;
        std::string error;
        if (!c.catalogue.empty()) ASSERT_TRUE(catalogue.install(c.catalogue, &error)) << error;
        Tk1FmtownsDungeonReceipt r;
        ASSERT_EQ(tk1_v1_fmtowns_dungeon_receipt(bytes.data(), bytes.size(), &r), 0);
        // The buffer has the Japanese size in all three cases, yet the kind follows the catalogue
        // entry, even when that entry names the English file.
        EXPECT_EQ(r.kind, c.kind);
        if (c.kind == TK1_FMTOWNS_DUNGEON_JAPANESE) continue;  // past the gate the body itself is checked
        Tk1DungeonHeader header{};
        Tk1DungeonThings things{};
        EXPECT_EQ(F0504J_DUNGEON_LoadTailBufferFmTownsJp_Compat(bytes.data(), bytes.size(), &header, &things), 0);
    }
}

}  // namespace
