// The test build's catalogue file: what it accepts, what it refuses and with
// which line, and the provider it makes from the built-in tables.
#include <gtest/gtest.h>

#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "support/synthetic_edition.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// 32 lower-case hexadecimal digits, the shape of an MD5. Written twice it has the 64 digits of a
// SHA-256, which later cases use.
const std::string kDigest = "0123456789abcdef0123456789abcdef";

TEST(TestCatalogueFileTest, ParsesEveryStatement) {
    // The text mixes what the parser must put up with: a comment, an empty line, a CRLF ending,
    // leading blanks, a tab between words, and a blank at the end of a line.
    const std::string text = "# comment\n\n"
                             "edition tk1 pc34-en " + kDigest + "\r\n" +
                             "  required\ttk1 dungeon " + kDigest + ";" + std::string(32, 'f') + "\n" +
                             "known " + kDigest + " 1 3 1 11 - a dungeon  with blanks \n";
    gktest::TestCatalogue c;
    std::string error;
    ASSERT_TRUE(gktest::test_catalogue_parse(text, &c, &error)) << error;
    ASSERT_EQ(1u, c.editions.size());
    EXPECT_EQ("pc34-en", c.editions[0].version_id);
    ASSERT_EQ(1u, c.required.size());
    EXPECT_EQ(kDigest + ";" + std::string(32, 'f'), c.required[0].md5_list);
    ASSERT_EQ(1u, c.known.size());
    EXPECT_EQ(11u, c.known[0].kind);
    // A lone dash in the version column stands for no version and is stored as an empty string.
    EXPECT_EQ("", c.known[0].version);
    // The description is the rest of the line: its double blank inside is kept and the blank at
    // the end is dropped.
    EXPECT_EQ("a dungeon  with blanks", c.known[0].description);
    // The synthetic edition's own text parses.
    EXPECT_TRUE(gktest::test_catalogue_parse(gktest::synthetic_catalogue_text(), &c, &error)) << error;
}

TEST(TestCatalogueFileTest, RefusesWithTheLineNumber) {
    struct Case {
        // The reason is just the beginning of the expected message, line number included, so a
        // message may go on with more detail.
        std::string text, reason;
    };
    // Many cases sit one step past a limit. A line of 1025 characters is too long, 4097 newlines
    // make one line too many, and 4294967296 is one more than 32 bits hold. Two bytes at 87ff
    // would need offset 0x8800, just past the program's last byte. The text with a zero byte is
    // built with its length, 21, because a plain C string would end at the zero and lose it.
    const std::vector<Case> cases = {
        {"edition tk1 pc34-en\n", "line 1: edition needs"},
        {"# ok\nedition tk9 pc34-en " + kDigest, "line 2: unknown game tk9"},
        {"edition tk1 pc34-en " + std::string(32, 'A'), "line 1: not a digest"},
        {"edition tk1 pc34-en " + kDigest + "0", "line 1: not a digest"},
        {"required tk1 dungeon " + kDigest + ";", "line 1: not a digest list"},
        {"known " + kDigest + " 4 3 1 1 - x", "line 1: a code out of range"},
        {"known " + kDigest + " 1 3 1 23 - x", "line 1: a code out of range"},
        {"known " + kDigest + " 1 3 1 1 -", "line 1: known needs"},
        {"\n\nforget tk1", "line 3: unknown statement forget"},
        {std::string(1025, 'x'), "line 1: line longer"},
        {std::string(4097, '\n'), "line 4097: more than 4096 lines"},
        {std::string("edition tk1 pc34-en \0", 21) + kDigest, "line 1: a zero byte"},
        {"sha256 tk2-dos-tk2.bat " + kDigest, "line 1: not a SHA-256 digest"},
        {"sha256 tk2-dos-game.exe " + kDigest + kDigest, "line 1: unknown sha256 tk2-dos-game.exe"},
        {"digest tk2-dos-tk2.bat " + kDigest, "line 1: unknown digest tk2-dos-tk2.bat"},
        {"large " + kDigest + " " + kDigest, "line 1: large needs one digest"},
        {"large " + std::string(64, 'a'), "line 1: large needs one digest"},
        {"digest tk1-pc34-title " + kDigest, "line 1: tk1-pc34-title needs"},
        {"digest tk1-pc34-title " + std::string(64, 'a') + ":0123456", "line 1: tk1-pc34-title needs"},
        {"digest tk1-pc34-title " + std::string(64, 'a') + "-01234567", "line 1: tk1-pc34-title needs"},
        {"veskar-capture 0 1 2 3 4 5 6", "line 1: not an FNV-1a 32 value: 0"},
        {"veskar-capture 00000000 00000001 00000002 00000003 00000004 5", "line 1: veskar-capture needs 7 values"},
        {"veskar-capture 00000000 00000001 00000002 00000003 00000004 5 4294967296", "line 1: not a count"},
        {"veskar-input 0000000A 00000001 00000002 00000003", "line 1: not an FNV-1a 32 value"},
        {"veskar-pair 00000001 00000002\nveskar-input 00000001 00000002 00000003 00000004\n"
         "veskar-input 00000001 00000002 00000003 00000004\nveskar-input 00000001 00000002 00000003 00000004",
         "line 4: more than 2 veskar-input rows"},
        {"rqz-fmtowns-identity fr 1 00000001 2 00000002 00000003 00000004", "line 1: rqz-fmtowns-identity needs"},
        {"rqz-fmtowns-identity en 1 00000001 2 00000002 00000003", "line 1: rqz-fmtowns-identity needs"},
        {"rqz-fmtowns-identity en 1 0000000G 2 00000002 00000003 00000004", "line 1: not a size or an FNV-1a"},
        {"rqz-fmtowns-identity en 4294967296 00000001 2 00000002 00000003 00000004", "line 1: not a size or an"},
        {"rqz-fmtowns-identity en 1a 00000001 2 00000002 00000003 00000004", "line 1: not a size or an"},
        {"rqz-fmtowns-utility-identity en 1 00000001 00000002 00000003 00000004 00000005 00000006 00000007 00000008",
         "line 1: rqz-fmtowns-utility-identity needs"},
        {"rqz-fmtowns-utility-identity en 1 00000001 00000002 00000003 00000004 00000005 00000006 00000007 00000008 "
         "0000009",
         "line 1: not a size or an FNV-1a"},
        {"veskar-stage2 eu 0 00", "line 1: veskar-stage2 needs"},
        {"veskar-stage2 us 0 0", "line 1: not an offset and hexadecimal bytes"},
        {"veskar-stage2 us 0 0G", "line 1: not an offset and hexadecimal bytes"},
        {"veskar-stage2 us 87ff 0000", "line 1: bytes past the stage-two program"},
    };
    for (const Case &c : cases) {
        // A fresh catalogue for each case, so that rows taken in before a refusal can't affect the
        // next one.
        gktest::TestCatalogue out;
        std::string error;
        EXPECT_FALSE(gktest::test_catalogue_parse(c.text, &out, &error)) << c.reason;
        // rfind with position 0 can match only at the start, so a result of 0 means that the
        // message begins with the reason.
        EXPECT_EQ(0u, error.rfind(c.reason, 0)) << error;
    }
}

TEST(TestCatalogueFileTest, StageTwoReferencePrograms) {
    // Lines lay bytes into a zero program of 0x8800 bytes; an edition no line
    // names keeps no program.
    gktest::TestCatalogue c;
    std::string error;
    // Offsets and bytes are hexadecimal. The first line puts A0 at 0x10 and B1 at 0x11; the second
    // puts FF at 0x87FE and 01 at 0x87FF, the last byte of the program.
    ASSERT_TRUE(gktest::test_catalogue_parse("veskar-stage2 us 10 a0b1\nveskar-stage2 us 87fe ff01\n", &c, &error))
        << error;
    ASSERT_EQ(c.veskar_stage2[0].size(), 0x8800u);
    EXPECT_TRUE(c.veskar_stage2[1].empty());
    gktest::TestCatalogueProvider provider;
    ASSERT_TRUE(provider.build(c, &error)) << error;
    const uint8_t *us = provider.provider()->digests->veskar_stage2_reference[0];
    ASSERT_NE(us, nullptr);
    // The byte just before the first patch is still zero, which shows that the offset is not one
    // too low.
    EXPECT_EQ(us[0x0F], 0);
    EXPECT_EQ(us[0x10], 0xA0);
    EXPECT_EQ(us[0x11], 0xB1);
    EXPECT_EQ(us[0x87FF], 0x01);
    // An edition without a program comes out as a null pointer, not as a program of zeros, so code
    // using the slot can tell the two apart.
    EXPECT_EQ(provider.provider()->digests->veskar_stage2_reference[1], nullptr);
    // Building a provider must leave the built-in tables alone: their slot is still null
    // afterwards.
    EXPECT_EQ(M12_Catalogue_BuiltIn()->digests->veskar_stage2_reference[0], nullptr);
}

TEST(TestCatalogueFileTest, ProviderChangesOnlyWhatTheFileNames) {
    gktest::TestCatalogue c;
    std::string error;
    ASSERT_TRUE(gktest::test_catalogue_parse("edition tk1 pc34-en " + kDigest + "\nrequired tk1 dungeon " + kDigest +
                                                 "\nknown " + kDigest + " 1 3 1 1 3.4 synthetic graphics\n",
                                             &c, &error));
    gktest::TestCatalogueProvider p;
    ASSERT_TRUE(p.build(c, &error)) << error;
    {
        // Puts the former provider back when this block ends. The check right after the block
        // depends on that, and so do later tests in the same process, because the active provider
        // is global.
        gktest::RestoreCatalogueProvider restore;
        ASSERT_NE(nullptr, M12_Catalogue_SetProvider(p.provider()));
        const int32_t row = M12_Catalogue_FindVersionIndex("tk1", "pc34-en");
        EXPECT_STREQ(kDigest.c_str(), M12_Catalogue_GetVersion("tk1", row)->md5);
        // The next row keeps its built-in digest, so the replacement touched the named row alone.
        // The equal row counts below show that the row was replaced and not added.
        EXPECT_STREQ("f934d97e43e1ba6e5159839acbcd0611", M12_Catalogue_GetVersion("tk1", row + 1)->md5);
        EXPECT_EQ(M12_Catalogue_BuiltIn()->games[1].version_count, M12_Catalogue_Get()->games[1].version_count);
        // Counts the rows of all games up to the closing row with a null game id. The total must
        // stay at 8, since a required line changes a row and adds none.
        int required = 0;
        for (const M12RequiredFileSpec *r = M12_Catalogue_RequiredFiles(); r->game_id; ++r, ++required) {
            if (std::strcmp(r->game_id, "tk1") == 0 && std::strcmp(r->key, "dungeon") == 0) {
                EXPECT_STREQ(kDigest.c_str(), r->md5_alternatives);
            }
        }
        EXPECT_EQ(8, required);
        // A known line makes its digest recognisable through the ordinary classifier, and the
        // description comes back as written.
        const GlimmerakGameDataMatch m = glimmerak_game_data_classify_hex(kDigest.c_str());
        ASSERT_EQ(1, m.found);
        EXPECT_STREQ("synthetic graphics", m.file->description);
        // A digest from the built-in table is still found, so known lines add to that table.
        EXPECT_EQ(1, glimmerak_game_data_classify_hex("fa6b1aa29e191418713bf2cda93d962e").found);
    }
    // With the former provider back, the digest from the text is unknown again.
    EXPECT_EQ(0, glimmerak_game_data_classify_hex(kDigest.c_str()).found);

    // The title's two digests land in the digest block.
    ASSERT_TRUE(gktest::test_catalogue_parse("digest tk1-pc34-title " + std::string(64, 'b') + ":00c0ffee", &c, &error))
        << error;
    gktest::TestCatalogueProvider t;
    ASSERT_TRUE(t.build(c, &error)) << error;
    EXPECT_EQ(std::string(64, 'b'), t.provider()->digests->tk1_pc34_title_sha256);
    // The second digest is read as hexadecimal with its leading zeros: 00c0ffee becomes
    // 0x00C0FFEE.
    EXPECT_EQ(0x00c0ffeeu, t.provider()->digests->tk1_pc34_title_fnv1a32);
    // Title B's FM Towns identity replaces its language's row only.
    ASSERT_TRUE(gktest::test_catalogue_parse("rqz-fmtowns-identity ja 12 0000abcd 34 00000002 00000003 ffffffff", &c,
                                             &error))
        << error;
    gktest::TestCatalogueProvider towns;
    ASSERT_TRUE(towns.build(c, &error)) << error;
    // Slot 1 is Japanese and slot 0 English. Sizes are decimal, so 12 and 34 come back as such,
    // while the hashes are hexadecimal, so 0000abcd is 0xABCD.
    const M12RqzFmtownsIdentity &ja = towns.provider()->digests->rqz_fmtowns_identity[1];
    EXPECT_EQ(12u, ja.program_size);
    EXPECT_EQ(0xABCDu, ja.program_fnv1a);
    EXPECT_EQ(34u, ja.image_size);
    // The largest 32-bit value must survive; a conversion through a signed or narrower type could
    // spoil it.
    EXPECT_EQ(0xFFFFFFFFu, ja.music_map_fnv1a);
    EXPECT_EQ(0x3DA136F6u, towns.provider()->digests->rqz_fmtowns_identity[0].program_fnv1a) << "English as built in";
    // So does the editor program's.
    ASSERT_TRUE(gktest::test_catalogue_parse("rqz-fmtowns-utility-identity en 152 00000001 00000002 00000003 "
                                             "00000004 00000005 00000006 00000007 00000008 0000abcd",
                                             &c, &error))
        << error;
    gktest::TestCatalogueProvider editor;
    ASSERT_TRUE(editor.build(c, &error)) << error;
    // The hashes 1 to 8 tell which field each column fills: the fourth is the menu pool, the
    // eighth is game_source_fnv1a[3], and the ninth, 0000abcd, is the font. Swapped columns would
    // show up here.
    const M12RqzFmtownsUtilityIdentity &en = editor.provider()->digests->rqz_fmtowns_utility_identity[0];
    EXPECT_EQ(152u, en.program_size);
    EXPECT_EQ(4u, en.menu_pool_fnv1a);
    EXPECT_EQ(8u, en.game_source_fnv1a[3]);
    EXPECT_EQ(0xABCDu, en.font_fnv1a);
    EXPECT_EQ(0xBB3B47C2u, editor.provider()->digests->rqz_fmtowns_utility_identity[1].program_fnv1a)
        << "Japanese as built in";

    // Title D's archived Track 01 digests land in their slots, and a large
    // file joins the built-in list without replacing it.
    ASSERT_TRUE(gktest::test_catalogue_parse("sha256 veskar-track01-jp-7z " + std::string(64, 'c') + "\nlarge " +
                                                 kDigest,
                                             &c, &error))
        << error;
    gktest::TestCatalogueProvider archived;
    ASSERT_TRUE(archived.build(c, &error)) << error;
    const M12CatalogueProvider *builtin = M12_Catalogue_BuiltIn();
    EXPECT_EQ(std::string(64, 'c'), archived.provider()->digests->veskar_track01_sha256[M12_VESKAR_TRACK01_JP_7Z]);
    // The US slot, which the text doesn't name, keeps the built-in digest.
    EXPECT_STREQ(builtin->digests->veskar_track01_sha256[M12_VESKAR_TRACK01_US_7Z],
                 archived.provider()->digests->veskar_track01_sha256[M12_VESKAR_TRACK01_US_7Z]);
    // The list has no stored length and ends with a null pointer, so its entries are counted
    // first; the count is then the index where the added digest must stand.
    size_t builtin_large = 0;
    while (builtin->known_large_whole_file_md5s[builtin_large]) ++builtin_large;
    const char *const *large = archived.provider()->known_large_whole_file_md5s;
    for (size_t i = 0; i < builtin_large; ++i) EXPECT_STREQ(builtin->known_large_whole_file_md5s[i], large[i]);
    EXPECT_STREQ(kDigest.c_str(), large[builtin_large]);
    // The closing null must move on behind the new entry, or code that walks the list would run
    // past its end.
    EXPECT_EQ(nullptr, large[builtin_large + 1]);

    // A second line for the same file adds its digests (a collection's file
    // made of two editions' files accepts both dungeons); the first still
    // replaces the built-in ones.
    const std::string other(32, 'e');
    // The catalogue variable is used again and already held a required line for the dungeon. The
    // exact list expected below, with each digest once, shows that a parse starts from nothing and
    // doesn't add to what was there.
    ASSERT_TRUE(gktest::test_catalogue_parse("required tk1 dungeon " + kDigest + "\nrequired tk1 dungeon " + other,
                                             &c, &error))
        << error;
    gktest::TestCatalogueProvider both;
    ASSERT_TRUE(both.build(c, &error)) << error;
    for (const M12RequiredFileSpec *r = both.provider()->required_files; r->game_id; ++r) {
        // One side is a std::string, so EXPECT_EQ compares the text. Where both sides are char
        // pointers the tests use EXPECT_STREQ, as EXPECT_EQ would compare addresses.
        if (std::strcmp(r->game_id, "tk1") == 0 && std::strcmp(r->key, "dungeon") == 0)
            EXPECT_EQ(kDigest + ";" + other, r->md5_alternatives);
    }

    // Names the built-in tables lack are refused.
    ASSERT_TRUE(gktest::test_catalogue_parse("edition tk1 pc99 " + kDigest, &c, &error));
    gktest::TestCatalogueProvider q;
    EXPECT_FALSE(q.build(c, &error));
    EXPECT_EQ("no row pc99 for tk1", error);
    // The same split holds for required files: the line parses and build refuses it, naming the
    // key and the game.
    ASSERT_TRUE(gktest::test_catalogue_parse("required rqz program " + kDigest, &c, &error));
    gktest::TestCatalogueProvider r;
    EXPECT_FALSE(r.build(c, &error));
    EXPECT_EQ("no required file program for rqz", error);
}

TEST(TestCatalogueFileTest, InstallingAFile) {
    gktest::TempDir dir;
    std::string error;
    // A file that can't be read gives a message without a line number, unlike a file that is read
    // and then refused.
    EXPECT_FALSE(gktest::test_catalogue_install_file(dir.file("absent"), &error));
    EXPECT_EQ("cannot be read", error);
    ASSERT_TRUE(gktest::write_file(dir.file("bad"), "edition tk1\n"));
    EXPECT_FALSE(gktest::test_catalogue_install_file(dir.file("bad"), &error));
    EXPECT_EQ(0u, error.rfind("line 1:", 0)) << error;
    // Compares the provider pointers themselves: after two failed installs the built-in provider
    // is still the active one, so a bad file changes nothing.
    EXPECT_EQ(M12_Catalogue_BuiltIn(), M12_Catalogue_Get());

    ASSERT_TRUE(gktest::write_synthetic_catalogue(dir.file("good")));
    // Declared before the install, so that the provider is put back even if a later assertion
    // leaves the test early.
    gktest::RestoreCatalogueProvider restore;
    ASSERT_TRUE(gktest::test_catalogue_install_file(dir.file("good"), &error)) << error;
    const int32_t row = M12_Catalogue_FindVersionIndex("tk1", gktest::kSyntheticEditionId);
    // The digest in the installed row must be that of the graphics bytes the edition really
    // contains; this ties the catalogue text to the generated file.
    EXPECT_EQ(gktest::md5_hex(gktest::synthetic_edition_files().graphics), M12_Catalogue_GetVersion("tk1", row)->md5);
}

TEST(TestCatalogueFileTest, TitleCsFurtherFilesAndDosDigestsByName) {
    using D = const M12CatalogueDigests *;
    const std::string sha = kDigest + kDigest;
    // Each row pairs the beginning of a statement, with its closing blank, with a function that
    // reads the field it should fill. The lambdas capture nothing, so they convert to plain
    // function pointers.
    const struct {
        const char *statement;
        const char *(*field)(D);
    } rows[] = {
        {"digest tk2-songlist ", [](D d) { return d->tk2_songlist_md5; }},
        {"digest tk2-fmtowns-cd-dat ", [](D d) { return d->tk2_fmtowns_cd_dat_md5; }},
        {"digest tk2-fmtowns-twanim ", [](D d) { return d->tk2_fmtowns_twanim_md5; }},
        {"digest tk2-fmtowns-wendm ", [](D d) { return d->tk2_fmtowns_wendm_md5; }},
        {"digest tk2-fmtowns-swoosh ", [](D d) { return d->tk2_fmtowns_animation_md5[0]; }},
        {"digest tk2-fmtowns-title ", [](D d) { return d->tk2_fmtowns_animation_md5[1]; }},
        {"digest tk2-fmtowns-end ", [](D d) { return d->tk2_fmtowns_animation_md5[2]; }},
        {"digest tk2-mac-md-dat ", [](D d) { return d->tk2_mac_md_dat_md5; }},
        {"digest tk2-amiga-cd-dat ", [](D d) { return d->tk2_amiga_cd_dat_md5; }},
        {"digest tk2-amiga-swsh ", [](D d) { return d->tk2_amiga_animation_md5[0]; }},
        {"digest tk2-amiga-titl ", [](D d) { return d->tk2_amiga_animation_md5[1]; }},
        {"digest tk2-amiga-enda ", [](D d) { return d->tk2_amiga_animation_md5[2]; }},
    };
    // The built-in table knows the MD5s and none of the DOS SHA-256s.
    const M12CatalogueDigests *builtin = M12_Catalogue_BuiltIn()->digests;
    // A full 32-digit digest is present beforehand, so finding kDigest in the field later proves
    // that it was replaced and not merely filled in.
    for (const auto &r : rows) EXPECT_EQ(std::strlen(r.field(builtin)), 32u) << r.statement;
    for (const char *d : builtin->tk2_dos_sha256) EXPECT_STREQ(d, "");
    for (const auto &r : rows) {
        SCOPED_TRACE(r.statement);
        // Made anew for each row, so that a digest installed for one name can't make the check for
        // the next one pass.
        gktest::ScopedTestCatalogue scoped;
        std::string error;
        // The digest statement varies from row to row, while the two sha256 lines stay the same
        // and show that both kinds work in one text.
        ASSERT_TRUE(scoped.install(r.statement + kDigest + "\nsha256 tk2-dos-data/dungeon.dat " + sha +
                                       "\nsha256 tk2-dos-tk2.bat " + sha,
                                   &error))
            << error;
        const M12CatalogueDigests *d = M12_Catalogue_Digests();
        EXPECT_STREQ(r.field(d), kDigest.c_str());
        // Slots 23 and 1 belong to the two files named in the text. Both get the same digest, so
        // this shows that both slots are filled but not which line filled which.
        EXPECT_STREQ(d->tk2_dos_sha256[23], sha.c_str());
        EXPECT_STREQ(d->tk2_dos_sha256[1], sha.c_str());
        // A slot that no line names stays as empty as it is in the built-in table.
        EXPECT_STREQ(d->tk2_dos_sha256[0], "");
    }
}

}  // namespace
