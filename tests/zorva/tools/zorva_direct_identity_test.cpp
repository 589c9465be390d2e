// Direct identity of title E's level files: the provenance parses of the
// sample banks and maps on small fixtures, the identities of files in a
// data folder (missing, of another MD5, changed after discovery), the level
// and sound-level corpora over a folder of our own files (an archive
// member, twin levels), and the binding of the engine's loaded level.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zip_builder.h"
#include "zorva/tools/zorva_direct_identity.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

// The pointer aliases the string's own buffer, so the string must outlive the call and stay
// unchanged. The cast is needed because the parsers take unsigned bytes while the fixtures are
// built as std::string.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }
// Stands for the digest a caller already holds for the file. The parses take it next to the bytes,
// so the tests can pass a right or a wrong one.
uint64_t digest_of(const std::string &s) { return zorva_v1_tools_fnv1a64(u8(s), s.size()); }

// A form-A map: rows of 8 bytes (the first starting 0x20) and FF FF.
std::string map_with_rows(int rows) {
    // Row r is filled with the value r + 1 and its first byte is then set to 0x20 + r, so no two
    // rows are equal and a digest taken over the wrong row shows. The result is 8 * rows + 2 bytes
    // long: one row gives 20 01 01 01 01 01 01 01 FF FF, sixteen rows give 130 bytes.
    std::string b;
    for (int r = 0; r < rows; ++r) {
        std::string row(8, (char)(r + 1));
        row[0] = (char)(0x20 + r);
        b += row;
    }
    return b + "\xFF\xFF";
}

// The terminator has to stand on a row boundary, close the file and follow one to sixteen rows.
// Each refused case breaks the form in one way. The one without a terminator is 18 bytes long, the
// size of a proper two-row map, so its length alone would not give it away.
TEST(ZorvaDirectIdentity, MapParseTakesUpToSixteenRowsEndedByTheTerminator) {
    struct Case {
        const char *what;
        std::string bytes;
        int ok;
        uint32_t rows;
    } cases[] = {
        {"one row in 10 bytes", map_with_rows(1), 1, 1},
        {"sixteen rows", map_with_rows(16), 1, 16},
        {"one byte after the terminator", map_with_rows(1) + "x", 0, 0},
        {"the terminator after 17 rows", map_with_rows(17), 0, 0},
        {"a first byte other than 0x20", "\x21" + map_with_rows(1).substr(1), 0, 0},
        {"no terminator", map_with_rows(2).substr(0, 16) + "ab", 0, 0},
        {"the terminator alone", std::string("\x20\xFF\xFF", 3), 0, 0},
    };
    // The row count is compared for refused files as well, where the table expects 0. A refusal
    // must therefore reset the output and may not leave a count from a half-finished parse.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZorvaV1SndlevMapProvenance p;
        // The fill makes stale fields visible: a parse that returned early without writing its
        // output would leave 0x5A5A5A5A in the row count and in the valid flag, and both checks
        // would fail.
        std::memset(&p, 0x5A, sizeof p);
        const uint64_t d = digest_of(c.bytes);
        EXPECT_EQ(zorva_v1_sndlev_map_provenance_parse(u8(c.bytes), c.bytes.size(), d, &p), c.ok);
        EXPECT_EQ(p.row_count, c.rows);
        if (!c.ok) {
            EXPECT_EQ(p.valid, 0u);
            continue;
        }
        EXPECT_EQ(p.file_fnv1a64, d);
        EXPECT_EQ(p.length, c.bytes.size());
        // The terminator starts where the rows end, so its offset and the byte size of the rows
        // are the same number. For sixteen rows both are 128 and the file length is 130.
        EXPECT_EQ(p.terminator_offset, 8u * c.rows);
        EXPECT_EQ(p.rows_byte_size, 8u * c.rows);
        // The digest of the rows leaves out the two terminator bytes, unlike the file digest
        // checked above, which covers the whole length.
        EXPECT_EQ(p.rows_fnv1a64, zorva_v1_tools_fnv1a64(u8(c.bytes), 8 * c.rows));
        EXPECT_EQ(p.fnv_start, ZORVA_TOOLS_FNV64_START);
        // The file must be the one the caller's identity names.
        EXPECT_EQ(zorva_v1_sndlev_map_provenance_parse(u8(c.bytes), c.bytes.size(), d ^ 1, &p), 0);
        // Zero does not mean "no digest known, skip the check": it is compared like any other
        // value and refused.
        EXPECT_EQ(zorva_v1_sndlev_map_provenance_parse(u8(c.bytes), c.bytes.size(), 0, &p), 0);
    }

    // Three rows put row 2 at bytes 16 to 23 and the terminator at 24. Row 2 is the last one, so
    // an offset that is wrong by a row would reach the terminator or the row before.
    const std::string map = map_with_rows(3);
    ZorvaV1SndlevMapRowProvenance row;
    ASSERT_EQ(zorva_v1_sndlev_map_row_provenance_parse(u8(map), map.size(), digest_of(map), 2, &row),
              1);
    EXPECT_EQ(row.row_offset, 16u);
    EXPECT_EQ(row.row_size, 8u);
    EXPECT_EQ(row.row_fnv1a64, zorva_v1_tools_fnv1a64(u8(map) + 16, 8));
    // The row record also carries the digest of the whole row area, here 24 bytes, which ties the
    // single row to the map it came from.
    EXPECT_EQ(row.rows_fnv1a64, zorva_v1_tools_fnv1a64(u8(map), 24));
    // Rows count from 0, so 3 is the first index past the end, and the bytes found there would be
    // the terminator. The index is signed, which is why -1 has to be refused as well.
    for (int bad : {3, -1})
        EXPECT_EQ(zorva_v1_sndlev_map_row_provenance_parse(u8(map), map.size(), digest_of(map), bad,
                                                           &row),
                  0)
            << bad;
}

// The tag is the eight characters dsp01.EX. In the fixture dsp01.EXB the B is already the first
// body byte, which is why nine bytes pass and eight do not.
TEST(ZorvaDirectIdentity, SalContainerNeedsItsTagAndABody) {
    struct Case {
        const char *what;
        std::string bytes;
        int ok;
    } cases[] = {
        {"the tag alone", "dsp01.EX", 0},
        {"the tag and one byte", "dsp01.EXB", 1},
        {"another tag", "dsp02.EXB", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The record is left uninitialised on purpose of no value: its valid flag is read after
        // refusals too, so the parse has to write it on both outcomes.
        ZorvaV1SalContainerProvenance p;
        EXPECT_EQ(zorva_v1_sal_container_provenance_parse(u8(c.bytes), c.bytes.size(),
                                                          digest_of(c.bytes), &p),
                  c.ok);
        EXPECT_EQ(p.valid, (uint32_t)c.ok);
    }
    // These 14 bytes split into the 8-byte tag and a body of 6 bytes, "B bank". The body digest
    // must cover those 6 and not the tag.
    const std::string sal = "dsp01.EXB bank";
    ZorvaV1SalContainerProvenance p;
    ASSERT_EQ(zorva_v1_sal_container_provenance_parse(u8(sal), sal.size(), digest_of(sal), &p), 1);
    // The length is passed explicitly, so the comparison does not depend on a terminating zero
    // after the eight tag characters.
    EXPECT_EQ(std::string(p.tag, 8), "dsp01.EX");
    EXPECT_EQ(p.body_offset, 8u);
    EXPECT_EQ(p.body_size, sal.size() - 8);
    EXPECT_EQ(p.body_fnv1a64, digest_of(sal.substr(8)));
    EXPECT_EQ(zorva_v1_sal_container_provenance_parse(u8(sal), sal.size(), digest_of(sal) + 1, &p),
              0);
}

// A data folder of our own sound-level files and level files.
class ZorvaDirectIdentityFolder : public ::testing::Test {
protected:
    // The two-digit number keeps the names at nine characters, LEV00.DGN to LEV15.DGN, which fits
    // the 16-byte buffer with its terminating zero.
    static std::string level_name(int i) {
        char n[16];
        std::snprintf(n, sizeof n, "LEV%02d.DGN", i);
        return n;
    }
    // The catalogue's finder hashes no file under 16 bytes.
    static std::string level_bytes(int i) {
        // The number in the text makes the contents differ from level to level, which the corpus
        // needs because it refuses twins. The dots bring the size to 45 bytes for levels 0 to 9
        // and 46 for levels 10 to 15.
        return "level file " + std::to_string(i) + std::string(32, '.') + "\n";
    }
    // A failed ASSERT in a helper leaves only the helper. The test that called it is marked as
    // failed but goes on with its next statement.
    void write(const std::string &name, const std::string &bytes) {
        ASSERT_TRUE(gktest::write_file(dir_.file(name), bytes));
    }
    void write_levels() {
        for (int i = 0; i < ZORVA_DIRECT_LEVELS; ++i) write(level_name(i), level_bytes(i));
    }
    // The MD5s come from the generated contents, not from files on disk, so the list can be built
    // before the files exist or after one was replaced. Changing level_bytes changes the files and
    // this list together.
    std::vector<ZorvaV1LevExpectedRow> level_rows() const {
        std::vector<ZorvaV1LevExpectedRow> rows(ZORVA_DIRECT_LEVELS);
        for (int i = 0; i < ZORVA_DIRECT_LEVELS; ++i) {
            rows[i].level_index = (uint32_t)i;
            std::snprintf(rows[i].md5, sizeof rows[i].md5, "%s",
                          gktest::md5_of(level_bytes(i)).c_str());
        }
        return rows;
    }
    // The three files of each level, all distinct, and the driver.
    void write_sound_levels(std::vector<std::array<ZorvaV1NamedMd5, 3>> *rows) {
        // Starting from fresh zeroed rows lets a test call this more than once with the same
        // vector, as the failure cases below do after each rebuild of the folder.
        rows->assign(ZORVA_DIRECT_LEVELS, {});
        // The order script, bank, map is the order in which the discovery reads the three entries
        // of a row, and it is also the order in which the corpus digest takes them. Reordering the
        // forms would mislabel the files.
        static const char *const forms[3] = {"SLEV%02d.BIN", "SNDLEV%02d.SAL", "SNDLEV%02d.MAP"};
        for (int i = 0; i < ZORVA_DIRECT_LEVELS; ++i) {
            for (int k = 0; k < 3; ++k) {
                ZorvaV1NamedMd5 &r = (*rows)[i][k];
                std::snprintf(r.name, sizeof r.name, forms[k], i);
                // The contents carry the level number so that no two files of a kind are equal.
                // For maps the number goes into the row count, 1 + i % 16: level 3 gets four rows
                // and level 15 the full sixteen.
                const std::string bytes = k == 1   ? "dsp01.EXB " + std::to_string(i)
                                          : k == 2 ? map_with_rows(1 + i % 16)
                                                   : "script " + std::to_string(i);
                write(r.name, bytes);
                std::snprintf(r.md5, sizeof r.md5, "%s", gktest::md5_of(bytes).c_str());
            }
        }
        // The driver is one file for all levels and is not part of the rows. Its six bytes must
        // stay the text that discover_sound hashes for the expected MD5.
        write("SDDRVS.TSK", "driver");
    }
    int discover_sound(const std::vector<std::array<ZorvaV1NamedMd5, 3>> &rows,
                       ZorvaV1SlevSalDirectCorpus *corpus) {
        // The discovery wants a plain array of three entries per level. The vector stores its
        // std::array rows one after another, so the cast views the same memory as such rows. The
        // vector must not be empty, because its first row is dereferenced.
        const std::string driver_md5 = gktest::md5_of("driver");
        return zorva_v1_slev_sal_assets_discover_direct_expected(
            dir_.path().c_str(),
            reinterpret_cast<const ZorvaV1NamedMd5(*)[3]>(rows.data()->data()), (int)rows.size(),
            "SDDRVS.TSK", driver_md5.c_str(), corpus);
    }
    // The framework builds a new fixture object for each test, so files one test replaces or
    // deletes do not reach the next.
    gktest::TempDir dir_;
};

// The corpus digest and total are recomputed here from the identities, while each identity is
// checked against the generated contents. An error in either step therefore shows up separately.
TEST_F(ZorvaDirectIdentityFolder, LevelCorpusChainsTheSixteenFiles) {
    write_levels();
    auto corpus = std::make_unique<ZorvaV1LevDirectCorpus>();
    const std::vector<ZorvaV1LevExpectedRow> rows = level_rows();
    ASSERT_EQ(zorva_v1_lev_corpus_discover_direct_expected(dir_.path().c_str(), rows.data(), 16,
                                                           corpus.get()),
              1);
    uint64_t chain = ZORVA_TOOLS_FNV64_START, total = 0;
    for (int i = 0; i < 16; ++i) {
        const ZorvaV1LevDirectIdentity &id = corpus->levels[i];
        EXPECT_EQ(id.path, dir_.file(level_name(i)));
        EXPECT_EQ(id.byte_count, level_bytes(i).size());
        EXPECT_EQ(id.fnv1a64, digest_of(level_bytes(i)));
        EXPECT_STREQ(id.md5, rows[i].md5);
        // Each file digest is folded into the running value in level order, so the same sixteen
        // files in another order would give another corpus digest.
        chain = fnv1a64_u64le(chain, id.fnv1a64);
        // With the generated contents the sum is 10 * 45 + 6 * 46 = 726 bytes.
        total += id.byte_count;
    }
    EXPECT_EQ(corpus->corpus_fnv1a64, chain);
    EXPECT_EQ(corpus->total_bytes, total);
    EXPECT_EQ(corpus->always_one, 1u);
    EXPECT_EQ(zorva_v1_lev_corpus_direct_identity_still_matches(&corpus->levels[5]), 1);

    // LEV05 replaced after discovery by other bytes of the same size.
    std::string changed = level_bytes(5);
    // The text starts with a small l, so this alters one byte and keeps the size at 45. A re-check
    // that compared only sizes would still pass; the contents have to be read again.
    changed[0] = 'L';
    write(level_name(5), changed);
    EXPECT_EQ(zorva_v1_lev_corpus_direct_identity_still_matches(&corpus->levels[5]), 0);
    EXPECT_EQ(zorva_v1_lev_corpus_direct_identity_still_matches(&corpus->levels[6]), 1);
}

// After each refusal the folder or the list is put back in order before the next fault is made, so
// that each refusal has a single cause.
TEST_F(ZorvaDirectIdentityFolder, LevelCorpusRefusals) {
    auto corpus = std::make_unique<ZorvaV1LevDirectCorpus>();
    std::vector<ZorvaV1LevExpectedRow> rows = level_rows();
    // An empty folder, and one that is not there.
    EXPECT_EQ(zorva_v1_lev_corpus_discover_direct_expected(dir_.path().c_str(), rows.data(), 16,
                                                           corpus.get()),
              0);
    // All sixteen files are absent, yet the field reads 1: it says that something is missing and
    // is not a count of the missing files.
    EXPECT_EQ(corpus->missing, 1u);
    EXPECT_EQ(zorva_v1_lev_corpus_discover_direct_expected(dir_.file("none").c_str(), rows.data(),
                                                           16, corpus.get()),
              0);
    EXPECT_EQ(corpus->missing, 1u);

    // LEV07 only inside a zip archive of the folder.
    write_levels();
    // The plain file has to go first. The zip member then is the only place where the bytes of
    // LEV07 can be found.
    ASSERT_EQ(unlink(dir_.file(level_name(7)).c_str()), 0);
    write("levels.zip", gktest::stored_zip({{level_name(7), level_bytes(7)}}));
    EXPECT_EQ(zorva_v1_lev_corpus_discover_direct_expected(dir_.path().c_str(), rows.data(), 16,
                                                           corpus.get()),
              0);
    EXPECT_EQ(corpus->found, 0u);
    EXPECT_EQ(corpus->missing, 0u);  // found, but not as a plain file
    // With the plain file back and the archive gone the same call succeeds, which shows that the
    // place of LEV07 was the reason for the refusal above.
    write(level_name(7), level_bytes(7));
    ASSERT_EQ(unlink(dir_.file("levels.zip").c_str()), 0);
    ASSERT_EQ(zorva_v1_lev_corpus_discover_direct_expected(dir_.path().c_str(), rows.data(), 16,
                                                           corpus.get()),
              1);

    // Two levels of the same bytes under their two names.
    write(level_name(9), level_bytes(8));
    // The copy brings over the MD5 but also level index 8. The index is set back to 9 on the next
    // line, otherwise the row would be refused for its order and the twin contents would not be
    // tested.
    rows[9] = rows[8];
    rows[9].level_index = 9;
    EXPECT_EQ(zorva_v1_lev_corpus_discover_direct_expected(dir_.path().c_str(), rows.data(), 16,
                                                           corpus.get()),
              0);
    EXPECT_EQ(corpus->found, 0u);
    // Both files are there and both match their MD5, so nothing counts as missing. The refusal
    // rests on the two levels being equal.
    EXPECT_EQ(corpus->missing, 0u);

    // The list must hold sixteen rows in level order.
    rows = level_rows();
    // LEV09 gets its own contents back along with the fresh list, so the short list and the
    // swapped rows below meet a folder that would otherwise be accepted.
    write(level_name(9), level_bytes(9));
    EXPECT_EQ(zorva_v1_lev_corpus_discover_direct_expected(dir_.path().c_str(), rows.data(), 15,
                                                           corpus.get()),
              0);
    // Only the index fields are exchanged. Rows 2 and 3 keep their MD5s but now claim levels 3 and
    // 2, and the list is refused without being sorted.
    std::swap(rows[2].level_index, rows[3].level_index);
    EXPECT_EQ(zorva_v1_lev_corpus_discover_direct_expected(dir_.path().c_str(), rows.data(), 16,
                                                           corpus.get()),
              0);
}

TEST_F(ZorvaDirectIdentityFolder, SoundLevelCorpusAndItsIdentities) {
    std::vector<std::array<ZorvaV1NamedMd5, 3>> rows;
    write_sound_levels(&rows);
    auto corpus = std::make_unique<ZorvaV1SlevSalDirectCorpus>();
    ASSERT_EQ(discover_sound(rows, corpus.get()), 1);
    // The chain runs over 49 digests: script, bank and map for each of sixteen levels, then the
    // driver once at the end.
    uint64_t chain = ZORVA_TOOLS_FNV64_START;
    for (int i = 0; i < 16; ++i)
        for (const ZorvaV1DirectFileIdentity *id :
             {&corpus->levels[i].slev, &corpus->levels[i].sal, &corpus->levels[i].map})
            chain = fnv1a64_u64le(chain, id->fnv1a64);
    chain = fnv1a64_u64le(chain, corpus->driver.fnv1a64);
    EXPECT_EQ(corpus->corpus_fnv1a64, chain);
    EXPECT_STREQ(corpus->levels[3].map.name, "SNDLEV03.MAP");
    EXPECT_EQ(corpus->levels[3].map.path, dir_.file("SNDLEV03.MAP"));
    EXPECT_EQ(zorva_v1_slev_sal_level_identities_still_match(corpus.get(), 3), 1);

    // The provenance of the identities' own files.
    ZorvaV1SalContainerProvenance sal;
    // These forms take an identity in place of bytes and open the file named by it themselves, so
    // they can notice that the file has changed since discovery.
    EXPECT_EQ(zorva_v1_sal_container_provenance_from_direct_identity(&corpus->levels[3].sal, &sal), 1);
    EXPECT_EQ(sal.file_fnv1a64, corpus->levels[3].sal.fnv1a64);
    ZorvaV1SndlevMapProvenance map;
    ASSERT_EQ(zorva_v1_sndlev_map_provenance_from_direct_identity(&corpus->levels[3].map, &map), 1);
    // Level 3 was written with 1 + 3 % 16 = 4 rows, which makes 3 the last valid row index and 4
    // the first refused one below.
    EXPECT_EQ(map.row_count, 4u);
    ZorvaV1SndlevMapRowProvenance row;
    EXPECT_EQ(zorva_v1_sndlev_map_row_provenance_from_direct_identity(&corpus->levels[3].map, 3, &row),
              1);
    EXPECT_EQ(zorva_v1_sndlev_map_row_provenance_from_direct_identity(&corpus->levels[3].map, 4, &row),
              0);

    // A map file over 130 bytes is refused by its identity form before it
    // is read as a map.
    ZorvaV1DirectFileIdentity big;
    // Sixteen rows and the terminator fill the 130 bytes, and eight more make 138. The general
    // identity accepts the file, since its MD5 fits, and only the map form turns it down.
    write("BIG.MAP", map_with_rows(16) + std::string(8, 'x'));
    // Both outputs start at 9 so that the zeros checked after the call must have been written by
    // it.
    uint32_t missing = 9, mismatch = 9;
    ASSERT_EQ(direct_identity(dir_.path().c_str(), "BIG.MAP",
                              gktest::md5_of(map_with_rows(16) + std::string(8, 'x')).c_str(), &big,
                              &missing, &mismatch),
              1);
    EXPECT_EQ(missing | mismatch, 0u);
    EXPECT_EQ(zorva_v1_sndlev_map_provenance_from_direct_identity(&big, &map), 0);

    // A sample bank of several read blocks is streamed: its provenance is
    // the one the whole bytes give. The tag alone is no bank.
    std::string long_bank = "dsp01.EX";
    // The cast keeps the low eight bits. Multiples of 7 alone would repeat after 256 bytes, and
    // the slow term i / 251 breaks that: position 0 holds 0 and position 256 holds 1. A block that
    // was skipped, repeated or read out of order would therefore change the digest.
    for (int i = 0; i < 10000; ++i) long_bank += (char)(i * 7 + i / 251);
    struct Bank {
        const char *name;
        std::string bytes;
        int result;
    } banks[] = {{"LONG.SAL", long_bank, 1}, {"TAG.SAL", "dsp01.EX", 0}};
    for (const Bank &b : banks) {
        SCOPED_TRACE(b.name);
        write(b.name, b.bytes);
        ZorvaV1DirectFileIdentity id;
        ASSERT_EQ(direct_identity(dir_.path().c_str(), b.name, gktest::md5_of(b.bytes).c_str(), &id,
                                  &missing, &mismatch),
                  1);
        ZorvaV1SalContainerProvenance streamed, whole;
        EXPECT_EQ(zorva_v1_sal_container_provenance_from_direct_identity(&id, &streamed), b.result);
        EXPECT_EQ(zorva_v1_sal_container_provenance_parse(
                      reinterpret_cast<const uint8_t *>(b.bytes.data()), b.bytes.size(),
                      id.fnv1a64, &whole),
                  b.result);
        // The comparison covers the whole record, padding included, and neither record was
        // initialised here. It holds only if both routes fill every byte in the same way, also
        // when they refuse.
        EXPECT_EQ(std::memcmp(&streamed, &whole, sizeof whole), 0);
    }

    // Changed after discovery: the level's re-check fails, and so does
    // every provenance taken from that identity.
    write("SNDLEV03.SAL", "dsp01.EXB 9");
    EXPECT_EQ(zorva_v1_slev_sal_level_identities_still_match(corpus.get(), 3), 0);
    EXPECT_EQ(zorva_v1_slev_sal_level_identities_still_match(corpus.get(), 4), 1);
    EXPECT_EQ(zorva_v1_sal_container_provenance_from_direct_identity(&corpus->levels[3].sal, &sal), 0);
    // The driver belongs to every level.
    write("SDDRVS.TSK", "DRIVER");
    // Level 4 passed a few lines above and its own three files have not changed since. The driver
    // alone makes it fail, although its new text has the same length.
    EXPECT_EQ(zorva_v1_slev_sal_level_identities_still_match(corpus.get(), 4), 0);
}

// The two fields tell a file that is not there from a file with other contents. Each case damages
// one file of an otherwise complete folder.
TEST_F(ZorvaDirectIdentityFolder, SoundLevelCorpusSaysWhichFileFailed) {
    std::vector<std::array<ZorvaV1NamedMd5, 3>> rows;
    auto corpus = std::make_unique<ZorvaV1SlevSalDirectCorpus>();
    write_sound_levels(&rows);
    EXPECT_EQ(zorva_v1_slev_sal_assets_discover_direct_expected(
                  "", reinterpret_cast<const ZorvaV1NamedMd5(*)[3]>(rows.data()->data()), 16,
                  "SDDRVS.TSK", gktest::md5_of("driver").c_str(), corpus.get()),
              0);
    EXPECT_EQ(corpus->missing, 1u);
    struct Case {
        const char *what;
        // The changes are lambdas without captures, so they fit a plain function pointer. They get
        // the folder as an argument because they cannot reach the fixture.
        void (*change)(const std::string &dir);
        uint32_t missing, mismatch;
    } cases[] = {
        {"a map missing", [](const std::string &d) { unlink((d + "/SNDLEV12.MAP").c_str()); }, 1, 0},
        {"a folder in a script's place",
         [](const std::string &d) {
             unlink((d + "/SLEV02.BIN").c_str());
             mkdir((d + "/SLEV02.BIN").c_str(), 0755);
         },
         1, 0},
        {"a bank of other bytes",
         [](const std::string &d) { gktest::write_file(d + "/SNDLEV00.SAL", "dsp01.EXB x"); }, 0,
         1},
        {"the driver missing", [](const std::string &d) { unlink((d + "/SDDRVS.TSK").c_str()); }, 1,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is rebuilt from nothing for each case. Writing the files again would not be
        // enough: one case leaves a directory named SLEV02.BIN, and a file cannot be written over
        // it.
        gktest::remove_tree(dir_.path());
        ASSERT_EQ(mkdir(dir_.path().c_str(), 0755), 0);
        write_sound_levels(&rows);
        c.change(dir_.path());
        EXPECT_EQ(discover_sound(rows, corpus.get()), 0);
        // One bad file out of 49 is enough to leave the whole corpus unfound; there is no partial
        // result to use.
        EXPECT_EQ(corpus->found, 0u);
        EXPECT_EQ(corpus->missing, c.missing);
        EXPECT_EQ(corpus->md5_mismatch, c.mismatch);
    }
}

// The engine's loaded level 1 and the extracted folder's file of it.
class ZorvaDirectIdentityEngine : public ::testing::Test {
protected:
    // The edition is written once and shared by the tests of this suite, so a test must treat its
    // files as read-only. Engine and catalogue are set up anew for each test.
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
        // The engine calls report success with 0, while the identity calls in these tests report
        // it with 1. Mixing the two up would turn a check around.
        ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.extracted.c_str()), 0);
        engine_->game.started = 1;
        ASSERT_EQ(zorva_v1_load_level(engine_.get(), 1), 0);
    }
    // The framework calls this even when an ASSERT in SetUp has failed, so the shutdown can also
    // meet an engine that was zeroed by make_unique but not fully set up.
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    // Members are destroyed in reverse order, so the engine goes before the catalogue it was
    // initialised under.
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};

gktest::TempDir *ZorvaDirectIdentityEngine::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaDirectIdentityEngine::paths_;

TEST_F(ZorvaDirectIdentityEngine, ExtractedFolderHoldsBothCorpora) {
    auto levels = std::make_unique<ZorvaV1LevDirectCorpus>();
    ASSERT_EQ(zorva_v1_lev_corpus_discover_direct(paths_.extracted.c_str(), levels.get()), 1);
    uint64_t chain = ZORVA_TOOLS_FNV64_START, total = 0;
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        std::string bytes;
        // The path is put together again from the extracted folder and the part of the stored path
        // behind that prefix. The read works only if the identity really points into this folder.
        ASSERT_TRUE(gktest::read_file(paths_.extracted + "/" + std::string(levels->levels[i].path).substr(
                                                                   paths_.extracted.size() + 1),
                                      &bytes));
        EXPECT_EQ(levels->levels[i].fnv1a64, digest_of(bytes));
        chain = fnv1a64_u64le(chain, digest_of(bytes));
        total += bytes.size();
    }
    EXPECT_EQ(levels->total_bytes, total);
    EXPECT_EQ(levels->corpus_fnv1a64, chain);

    auto sound = std::make_unique<ZorvaV1SlevSalDirectCorpus>();
    ASSERT_EQ(zorva_v1_slev_sal_assets_discover_direct(paths_.extracted.c_str(), sound.get()), 1);
    EXPECT_STREQ(sound->driver.name, "SDDRVS.TSK");
    // Equal banks are accepted here, in contrast to the level corpus, where two levels with the
    // same bytes are refused.
    EXPECT_EQ(sound->levels[0].sal.fnv1a64, sound->levels[1].sal.fnv1a64);  // one shared bank
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(zorva_v1_slev_sal_level_identities_still_match(sound.get(), i), 1);
        ZorvaV1SndlevMapProvenance map;
        EXPECT_EQ(zorva_v1_sndlev_map_provenance_from_direct_identity(&sound->levels[i].map, &map), 1);
        ZorvaV1SalContainerProvenance sal;
        EXPECT_EQ(zorva_v1_sal_container_provenance_from_direct_identity(&sound->levels[i].sal, &sal), 1);
    }
    // The disc image is not a data folder of plain files.
    EXPECT_EQ(zorva_v1_slev_sal_assets_discover_direct(paths_.iso_dir.c_str(), sound.get()), 0);
    EXPECT_EQ(sound->missing, 1u);
}

TEST_F(ZorvaDirectIdentityEngine, BindsTheLoadedLevelToItsFile) {
    ZorvaEngine *e = engine_.get();
    // A corpus holding the folder's level 1 as its identity.
    auto corpus = std::make_unique<ZorvaV1LevDirectCorpus>();
    // The corpus is filled by hand for level 1 only. The other fifteen entries stay zero from
    // make_unique, so they hold no valid identity to bind.
    corpus->found = corpus->always_one = 1;
    ZorvaV1LevDirectIdentity &id = corpus->levels[1];
    id.valid = 1;
    id.level_index = 1;
    std::snprintf(id.path, sizeof id.path, "%s/LEV01.DGN", paths_.extracted.c_str());
    ASSERT_EQ(direct_file_identity(id.path, &id.byte_count, &id.fnv1a64), 1);
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(id.path, &bytes));
    std::snprintf(id.md5, sizeof id.md5, "%s", gktest::md5_of(bytes).c_str());
    // The loaded level must be as long as its file, since the bind below compares the engine's
    // length with the one in the identity.
    ASSERT_EQ(id.byte_count, e->level_size);

    ASSERT_EQ(zorva_v1_lev_corpus_bind_active_level_no_draw(e, corpus.get(), 1, e->level_bytes,
                                                            e->level_size),
              1);
    const ZorvaDirectLevIdentityRecord &r = e->direct_lev_identity;
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.length, e->level_size);
    EXPECT_EQ(r.digest, id.fnv1a64);
    // The bitwise AND is 1 only when all four flags have their low bit set, so one check covers
    // them together.
    EXPECT_EQ(r.set[0] & r.set[1] & r.set_again[0] & r.set_again[1], 1u);

    // Any other bytes, length or level clear the record.
    const std::vector<uint8_t> copy(e->level_bytes, e->level_bytes + e->level_size);
    struct Case {
        const char *what;
        int level;
        const uint8_t *bytes;
        size_t length;
    } cases[] = {
        {"a copy of the bytes", 1, copy.data(), copy.size()},
        {"a shorter length", 1, e->level_bytes, e->level_size - 1},
        {"another level", 0, e->level_bytes, e->level_size},
        {"a level past 15", 16, e->level_bytes, e->level_size},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a bound record. Without this step the -1 left by the case before
        // would satisfy the check even if the refusal cleared nothing.
        ASSERT_EQ(zorva_v1_lev_corpus_bind_active_level_no_draw(e, corpus.get(), 1, e->level_bytes,
                                                                e->level_size),
                  1);
        EXPECT_EQ(zorva_v1_lev_corpus_bind_active_level_no_draw(e, corpus.get(), c.level, c.bytes,
                                                                c.length),
                  0);
        // The cleared record uses -1 because 0 is a real level number.
        EXPECT_EQ(e->direct_lev_identity.level, -1);
        EXPECT_EQ(e->direct_lev_identity.set[0], 0u);
    }

    // The header provenance of the level file, in the form the engine's
    // direct level record reads.
    ZorvaV1LevHeaderDescriptorProvenance p;
    ASSERT_EQ(zorva_v1_lev_corpus_build_header_descriptor_provenance(&id, e->level_bytes,
                                                                     e->level_size, &p),
              1);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.descriptor_size, 20u);
    // The descriptor is the first 20 bytes of the level, and its digest is separate from that of
    // the region, which is found through the offset and size in the record.
    EXPECT_EQ(p.header_digest, zorva_v1_tools_fnv1a64(e->level_bytes, 20));
    EXPECT_EQ(p.region_digest,
              zorva_v1_tools_fnv1a64(e->level_bytes + p.region_offset, p.region_size));
    EXPECT_EQ(p.level_digest, id.fnv1a64);
    EXPECT_EQ(p.trailer.words[0], 1u);
    EXPECT_EQ(p.trailer.words[1], 0u);
    EXPECT_EQ(p.trailer.words[2], 1u);
    EXPECT_EQ(zorva_v1_lev_corpus_build_header_descriptor_provenance(&id, copy.data(),
                                                                     copy.size() - 1, &p),
              0);
    // The record was complete from the call above, so the 0 shows that a refusal withdraws an
    // earlier result.
    EXPECT_EQ(p.ready, 0u);

    // The admission binds the level, then asks the engine's direct level
    // record, which keeps none without the host's face adjacency receipt,
    // nor for a serial of 0.
    EXPECT_EQ(zorva_v1_lev_corpus_admit_m11_dungeon_no_draw(e, corpus.get(), 1, 1, nullptr), 0);
    // The admission as a whole returned 0, but its first step stays in force: the level remains
    // bound while no direct level record is set.
    EXPECT_EQ(e->direct_lev_identity.level, 1);
    EXPECT_EQ(e->direct_lev_set, 0u);
    auto adjacency = std::make_unique<ZorvaV1FaceAdjacencyReceipt>();
    int kept = 0;
    // Not every object yields an adjacency receipt, so the loop skips those that do not and stops
    // at the first one the admission keeps.
    for (int i = 0; i < e->level->object_count && !kept; ++i) {
        if (zorva_v1_engine_build_structure1f2_face_adjacency_transform_receipt(
                e, i, adjacency.get()) != 1)
            continue;
        // Receipt and level are the same as in the call that follows; only the serial differs, 0
        // here and 1 there.
        EXPECT_EQ(zorva_v1_lev_corpus_admit_m11_dungeon_no_draw(e, corpus.get(), 0, 1,
                                                                adjacency.get()),
                  0);
        kept = zorva_v1_lev_corpus_admit_m11_dungeon_no_draw(e, corpus.get(), 1, 1,
                                                             adjacency.get());
    }
    // This also guards the loop itself: if no object gave a receipt, its checks would not have run
    // and the test would otherwise pass with nothing tried.
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(e->direct_lev_set, 1u);

    // An archive member is no direct file.
    uint64_t n = 0, h = 0;
    // Archive and member are joined by a double colon. The identity call must not look inside the
    // archive for it, since an identity stands for a plain file.
    const std::string member = paths_.zip + "::LEV01.DGN";
    EXPECT_EQ(direct_file_identity(member.c_str(), &n, &h), 0);
}

}  // namespace
