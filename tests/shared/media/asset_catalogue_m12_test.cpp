// The edition catalogue, the known-file fingerprints and the provider that
// lets a test put its own digests in place of the built-in tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"

namespace {

// Installs a provider for one test and puts the previous one back.
struct ScopedProvider {
    // Holds what M12_Catalogue_SetProvider returned: the provider active before this one, or null
    // when p was refused. A test that depends on its provider being active therefore checks this
    // field or M12_Catalogue_Get().
    const M12CatalogueProvider *previous;
    // The catalogue keeps the pointer itself, as M12_Catalogue_Get() later returns the same
    // address. The provider and all the tables it points to must outlive this object, so declare
    // them before it.
    explicit ScopedProvider(const M12CatalogueProvider *p) : previous(M12_Catalogue_SetProvider(p)) {}
    // Also runs when a failed ASSERT returns early from the test body, so a replaced catalogue
    // does not leak into the tests that follow.
    ~ScopedProvider() { M12_Catalogue_SetProvider(previous); }
};

TEST(AssetCatalogue, TitlesRowsAndIndexes) {
    struct {
        const char *id;
        int index;
        // The row counts add up to the edition total checked after the loop: 18 + 8 + 7 + 10 + 6 =
        // 49. Adding an edition means changing both numbers.
        int rows;
    } titles[] = {{"tk1", 0, 18}, {"rqz", 1, 8}, {"tk2", 2, 7}, {"zorva", 3, 10}, {"veskar", 4, 6}};
    for (const auto &t : titles) {
        EXPECT_EQ(M12_Catalogue_GameIndex(t.id), t.index) << t.id;
        EXPECT_STREQ(M12_Catalogue_GameId(t.index), t.id);
        EXPECT_EQ(M12_Catalogue_VersionCount(t.id), t.rows) << t.id;
        EXPECT_EQ(M12_Catalogue_GetGame(t.index)->version_count, (uint64_t)t.rows);
        // A fresh set for each title, so version ids have to be unique within a title but may
        // recur in another. The lookup by id below depends on this: with a repeated id, one index
        // would have to answer for two rows.
        std::set<std::string> ids;
        for (int32_t i = 0; i < t.rows; ++i) {
            const M12AssetVersion *row = M12_Catalogue_GetVersion(t.id, i);
            ASSERT_NE(row, nullptr);
            EXPECT_STREQ(row->game_id, t.id);
            EXPECT_TRUE(ids.insert(row->version_id).second) << "duplicate version id " << row->version_id;
            EXPECT_EQ(M12_Catalogue_FindVersionIndex(t.id, row->version_id), i);
            // Stops the test here because the next line reads the first entry. The list ends with
            // a null pointer, so a non-null first entry means at least one name.
            ASSERT_NE(row->candidate_names, nullptr);
            EXPECT_NE(row->candidate_names[0], nullptr);
            // Code 0 is the automatic choice and never names a row.
            EXPECT_GE(row->architecture, 1);
            EXPECT_LE(row->architecture, 10);
            // A digest text is either empty, for an edition without one, or exactly 32 lower-case
            // hex digits. strspn counts the leading characters from the allowed set, so it equals
            // the length only if no other character occurs.
            size_t n = std::strlen(row->md5);
            EXPECT_TRUE(n == 0 || n == 32) << row->version_id;
            EXPECT_EQ(std::strspn(row->md5, "0123456789abcdef"), n) << row->version_id;
        }
        // The first index past the end and a negative index both give null, so a caller can walk
        // the rows until null without knowing the count.
        EXPECT_EQ(M12_Catalogue_GetVersion(t.id, t.rows), nullptr);
        EXPECT_EQ(M12_Catalogue_GetVersion(t.id, -1), nullptr);
    }
    EXPECT_EQ(M12_Catalogue_EditionCount(), 49);
    // Ids are case-sensitive.
    for (const char *bad : {"TK1", "tk3", "", " tk1"}) EXPECT_EQ(M12_Catalogue_GameIndex(bad), -1) << bad;
    EXPECT_EQ(M12_Catalogue_GameIndex(nullptr), -1);
    EXPECT_EQ(M12_Catalogue_VersionCount("TK1"), 0);
    EXPECT_EQ(M12_Catalogue_GameId(5), nullptr);
    // Version ids are case-sensitive too: row 2 of this title is "pc34-en", and the same letters
    // in another case find nothing.
    EXPECT_EQ(M12_Catalogue_FindVersionIndex("tk1", "pc34-EN"), -1);
}

TEST(AssetCatalogue, RowsThatCarryNoDigestAndSharedDigests) {
    // Title E rows 0, 2 and 5 to 9 are recognised by admission rules only.
    std::vector<int> empty;
    // Gathers the row numbers and compares them as one list, so a failure prints every row that
    // lacks a digest. Of the ten rows, only 1, 3 and 4 have one.
    for (int32_t i = 0; i < M12_Catalogue_VersionCount("zorva"); ++i) {
        if (!M12_Catalogue_VersionHasKnownHash(M12_Catalogue_GetVersion("zorva", i))) empty.push_back(i);
    }
    EXPECT_EQ(empty, (std::vector<int>{0, 2, 5, 6, 7, 8, 9}));
    for (const char *id : {"tk1", "rqz", "tk2", "veskar"}) {
        for (int32_t i = 0; i < M12_Catalogue_VersionCount(id); ++i) {
            EXPECT_TRUE(M12_Catalogue_VersionHasKnownHash(M12_Catalogue_GetVersion(id, i))) << id << " " << i;
        }
    }
    // The two Apple IIGS rows share one digest and their own candidate name.
    const M12AssetVersion *a = M12_Catalogue_GetVersion("tk1", 16);
    const M12AssetVersion *b = M12_Catalogue_GetVersion("tk1", 17);
    EXPECT_STREQ(a->md5, b->md5);
    EXPECT_STREQ(a->candidate_names[0], "GRAPHICS.GAME");
    EXPECT_EQ(a->architecture, M12_ARCH_APPLE_IIGS);
    const M12AssetVersion *pc = M12_Catalogue_GetVersion("tk1", 2);
    EXPECT_STREQ(pc->version_id, "pc34-en");
    EXPECT_STREQ(pc->md5, "fa6b1aa29e191418713bf2cda93d962e");
    EXPECT_EQ(pc->architecture, M12_ARCH_PC);
    int track_names = 0;
    // The candidate list carries no count; walking to the closing null pointer is how its length
    // is found.
    for (const char *const *n = M12_Catalogue_GetVersion("veskar", 0)->candidate_names; *n; ++n) ++track_names;
    EXPECT_EQ(track_names, 16);
}

TEST(AssetCatalogue, ArchitectureLabels) {
    struct {
        // Unsigned, so the last case is a huge code, not -1. Code 10 is the last with a label of
        // its own, and 11 and everything tried beyond it must fall back to "Unknown".
        uint32_t code;
        const char *label;
        const char *short_label;
    } cases[] = {
        {0, "Auto", "Auto"},           {1, "PC", "PC"},
        {3, "Atari ST", "ST"},         {4, "FM Towns", "FMT"},
        {6, "X68000 (unsupported)", "X68k off"},
        {7, "PC-9801", "PC-9801"},     {10, "Apple IIGS", "IIGS"},
        {11, "Unknown", "?"},          {0xFFFFFFFFu, "Unknown", "?"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(M12_Catalogue_ArchitectureLabel(c.code), c.label) << c.code;
        EXPECT_STREQ(M12_Catalogue_ArchitectureShortLabel(c.code), c.short_label) << c.code;
    }
    // The names the rest of the program calls answer the same.
    EXPECT_STREQ(M12_Architecture_Label(6), "X68000 (unsupported)");
    EXPECT_STREQ(M12_Architecture_ShortLabel(11), "?");
    EXPECT_EQ(m12_game_index_from_id("tk2"), 2);
    EXPECT_EQ(m12_game_index_from_id("veskar"), 4);
    EXPECT_EQ(m12_game_index_from_id("TK1"), -1);
}

TEST(AssetCatalogue, ClassifyDigestTexts) {
    struct {
        const char *text;
        // When this is 0 the match must also carry a null file, so callers may test either one.
        // Upper-case digits are accepted here, in a text being looked up, although the provider's
        // own tables must be in lower case.
        int found;
        const char *description;
    } cases[] = {
        {"fa6b1aa29e191418713bf2cda93d962e", 1, "TK PC 3.4 English GRAPHICS.DAT"},
        {"FA6B1AA29E191418713BF2CDA93D962E", 1, "TK PC 3.4 English GRAPHICS.DAT"},
        // Records 67 and 69 share a digest: the lower index answers.
        {"761D6FC588B31AEAAA9CAF3725E111B9", 1, "RQZ FM-Towns Japanese GRAPHICS.DAT"},
        {"761d6fc588b31aeaaa9caf3725e111b9", 1, "RQZ FM-Towns Japanese GRAPHICS.DAT"},
        // Characters after the 32nd do not matter.
        {"a654ba19e9a6919f46818ecd23d7ea9d01234567", 1, "TKII Sega CD Japanese GRAPHICS.DAT"},
        {"6695d2acebce49f95db1d8f3a5c733de", 1, "RQZ Amiga 3.1 original and 3.3 Dungeon.DAT (English default)"},
        {"fa6b1aa29e191418713bf2cda93d962", 0, nullptr},   // 31 digits
        {"fa6b1aa29e191418713bf2cda93d96g2", 0, nullptr},  // a 'g'
        {"fa6b1aa29e191418713bf2cda93d962 ", 0, nullptr},
        {"not a digest at all, not at all!", 0, nullptr},
        {"00000000000000000000000000000000", 0, nullptr},  // the mark of an unknown digest
        {"ffffffffffffffffffffffffffffffff", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const auto &c : cases) {
        GlimmerakGameDataMatch m = glimmerak_game_data_classify_hex(c.text);
        EXPECT_EQ(m.found, c.found) << c.text;
        if (c.found) {
            // The description is read through this pointer on the next line, so a null has to end
            // the test first.
            ASSERT_NE(m.file, nullptr) << c.text;
            EXPECT_STREQ(m.file->description, c.description);
        } else {
            EXPECT_EQ(m.file, nullptr) << c.text;
        }
    }
    EXPECT_EQ(glimmerak_game_data_classify_hex(nullptr).found, 0);
    EXPECT_EQ(glimmerak_game_data_classify_md5(nullptr).found, 0);

    // The same digest as the first text case, one byte for each pair of digits: "fa" becomes 0xfa,
    // "6b" becomes 0x6b. Lookup by raw bytes and by text must reach the same record.
    const uint8_t raw[16] = {0xfa, 0x6b, 0x1a, 0xa2, 0x9e, 0x19, 0x14, 0x18,
                             0x71, 0x3b, 0xf2, 0xcd, 0xa9, 0x3d, 0x96, 0x2e};
    GlimmerakGameDataMatch m = glimmerak_game_data_classify_md5(raw);
    ASSERT_EQ(m.found, 1);
    EXPECT_EQ(m.file->game, GLIMMERAK_GAME_TK1);
    EXPECT_STREQ(glimmerak_platform_name(m.file->platform), "PC");
    EXPECT_STREQ(glimmerak_language_name(m.file->language), "English");
    EXPECT_STREQ(m.file->version, "3.4");
}

TEST(AssetCatalogue, FingerprintTable) {
    const M12CatalogueProvider *p = M12_Catalogue_BuiltIn();
    // Has to hold before the spot checks below, whose highest index is 112, the last of 113
    // records.
    ASSERT_EQ(p->known_file_count, 113u);
    struct {
        int index;
        // Game numbers here are one higher than the catalogue's title indexes: rqz is index 1
        // there and game 2 here, tk2 is index 2 there and game 3 here. Zero is left for "Unknown".
        uint32_t game, platform, language, kind;
        const char *version;
        const char *description;
    } rows[] = {
        {0, 2, 1, 5, 1, "3.1/3.3", "RQZ Amiga 3.1 and 3.3 Multilanguage GRAPHICS.DAT"},
        {34, 2, 2, 1, 21, "2.0", "RQZ Atari ST 2.0 PORTRAIT/ALEX.CMP"},
        {59, 2, 2, 1, 21, "2.0", "RQZ Atari ST 2.0 PORTRAIT/ZED.CMP"},
        {60, 2, 2, 1, 19, "2.x", "RQZ Atari ST 2.x campaign MINI.DAT"},
        {69, 2, 5, 4, 1, nullptr, "RQZ PC-98 Japanese GRAPHICS.DAT"},
        {101, 3, 3, 1, 8, "0.9beta", "TKII PC 0.9 Beta English TKCOORD.DAT"},
        {112, 3, 9, 4, 1, nullptr, "TKII Sega CD Japanese GRAPHICS.DAT"},
    };
    for (const auto &r : rows) {
        const M12KnownFile &k = p->known_files[r.index];
        EXPECT_EQ(k.game, r.game) << r.index;
        EXPECT_EQ(k.platform, r.platform) << r.index;
        EXPECT_EQ(k.language, r.language) << r.index;
        EXPECT_EQ(k.kind, r.kind) << r.index;
        // A null in the expected row means that the record must have a null version, which is not
        // the same as an empty text.
        if (r.version) {
            EXPECT_STREQ(k.version, r.version) << r.index;
        } else {
            EXPECT_EQ(k.version, nullptr) << r.index;
        }
        EXPECT_STREQ(k.description, r.description) << r.index;
    }
    // Every known digest is that of a catalogue edition, a dungeon
    // alternative, or one of the digests given for a record on its own.
    std::set<std::string> sources = {"a654ba19e9a6919f46818ecd23d7ea9d"};
    for (int g = 0; g < M12_GAME_COUNT; ++g) {
        const M12GameEntry *e = M12_Catalogue_GetGame(g);
        for (uint64_t i = 0; i < e->version_count; ++i) sources.insert(e->versions[i].md5);
    }
    for (const M12RequiredFileSpec *r = M12_Catalogue_RequiredFiles(); r->game_id; ++r) {
        // A required file may have no list of alternatives, and building a std::string from a null
        // pointer is undefined.
        if (!r->md5_alternatives) continue;
        std::string all = r->md5_alternatives;
        // Entries are 32 digits with one separator between them, hence the step of 33. Two entries
        // make 65 characters: the loop takes offsets 0 and 33, then stops at 66.
        for (size_t at = 0; at < all.size(); at += 33) sources.insert(all.substr(at, 32));
    }
    int with_digest = 0;
    for (uint64_t i = 0; i < p->known_file_count; ++i) {
        static const uint8_t zero[16] = {0};
        if (std::memcmp(p->known_files[i].md5, zero, 16) == 0) continue;
        ++with_digest;
        char hex[33];
        // Each call writes two digits and a terminator, and the next call overwrites that
        // terminator. The last one lands in hex[32], which is why the buffer holds 33 characters.
        for (int b = 0; b < 16; ++b) std::snprintf(hex + 2 * b, 3, "%02x", p->known_files[i].md5[b]);
        EXPECT_TRUE(sources.count(hex)) << "record " << i << " " << hex;
        // A lookup by its own digest finds this record or an earlier twin.
        GlimmerakGameDataMatch m = glimmerak_game_data_classify_hex(hex);
        ASSERT_EQ(m.found, 1);
        // Both pointers lie in the same array, so comparing them compares record indexes. Equality
        // would be too strict: the digest of record 69 is answered by record 67. This also needs
        // the built-in provider to be active, because the lookup searches the active one.
        EXPECT_LE(m.file, &p->known_files[i]);
    }
    // The other 77 of the 113 records have no digest and were passed over above.
    EXPECT_EQ(with_digest, 36);

    EXPECT_STREQ(glimmerak_game_name(3), "Tarkaneth II");
    EXPECT_STREQ(glimmerak_game_name(0), "Unknown");
    EXPECT_STREQ(glimmerak_platform_name(10), "IBM PS/V");
    EXPECT_STREQ(glimmerak_platform_name(11), "Unknown");
    EXPECT_STREQ(glimmerak_language_name(5), "Multilanguage");
    EXPECT_STREQ(glimmerak_language_name(6), "Unknown");
}

TEST(AssetCatalogue, RequiredFilesAndCandidateNames) {
    int rows = 0;
    std::vector<std::string> dungeon_alternatives;
    for (const M12RequiredFileSpec *r = M12_Catalogue_RequiredFiles(); r->game_id; ++r) {
        ++rows;
        EXPECT_GE(M12_Catalogue_GameIndex(r->game_id), 0);
        if (std::strcmp(r->game_id, "tk1") == 0 && std::strcmp(r->key, "dungeon") == 0) {
            std::string all = r->md5_alternatives;
            // Keeps the order of the text, since the checks below pick alternatives by position.
            for (size_t at = 0; at < all.size(); at += 33) dungeon_alternatives.push_back(all.substr(at, 32));
            EXPECT_EQ(r->satisfied_by_version, 0);
        }
    }
    EXPECT_EQ(rows, 8);
    // Must stop the test on a mismatch, as entries 4 and 6 are read next.
    ASSERT_EQ(dungeon_alternatives.size(), 13u);
    // The fifth and seventh are the FM Towns dungeons of the fingerprints.
    EXPECT_STREQ(glimmerak_game_data_classify_hex(dungeon_alternatives[4].c_str()).file->description,
                 "TK FM-Towns English DUNGEON.DAT");
    EXPECT_STREQ(glimmerak_game_data_classify_hex(dungeon_alternatives[6].c_str()).file->description,
                 "TK FM-Towns Japanese DUNGEON.DAT");

    auto count = [](const char *const *list) {
        int n = 0;
        while (list && list[n]) ++n;
        return n;
    };
    const char *const *names = M12_Catalogue_OriginalCandidateNames();
    EXPECT_EQ(count(names), 87);
    std::set<std::string> name_set(names, names + 87);
    EXPECT_TRUE(name_set.count("1c.hmp.mid"));
    EXPECT_FALSE(name_set.count("1d.hmp.mid"));
    EXPECT_FALSE(name_set.count("VKJP02-Track02.iso"));
    EXPECT_TRUE(name_set.count("VESKARI.BIN"));
    EXPECT_EQ(count(M12_Catalogue_AssetCandidateSubdirs()), 11);
    EXPECT_STREQ(M12_Catalogue_AssetCandidateSubdirs()[1], "");

    struct {
        const char *id;
        int n;
        const char *first;
    } fast[] = {{"tk1", 9, "tk1"}, {"rqz", 2, "rqz"}, {"tk2", 2, "tk2"}, {"zorva", 2, "zorva"},
                {"veskar", 6, "veskar-extras/japan"}};
    for (const auto &f : fast) {
        const char *const *list = m12_fast_candidate_subdirs_for_game(f.id);
        EXPECT_EQ(count(list), f.n) << f.id;
        EXPECT_STREQ(list[0], f.first);
        EXPECT_STREQ(list[f.n - 1], "") << "every title ends with the root itself";
    }
    // An unknown id gives a null list, not an empty one, so callers have to test for it before
    // walking.
    EXPECT_EQ(m12_fast_candidate_subdirs_for_game("TK1"), nullptr);
}

TEST(AssetCatalogue, ProviderOverrideIsScopedAndChecked) {
    const M12CatalogueProvider *builtin = M12_Catalogue_BuiltIn();
    // The replacements below are measured against the built-in tables, so a provider left behind
    // by another test has to be caught here.
    ASSERT_EQ(M12_Catalogue_Get(), builtin);

    // A copy of the built-in tables with one edition's digest replaced and
    // one fingerprint of the test's own.
    std::vector<M12AssetVersion> tk1(builtin->games[0].versions,
                                     builtin->games[0].versions + builtin->games[0].version_count);
    tk1[2].md5 = "0123456789abcdef0123456789abcdef";
    M12GameEntry games[M12_GAME_COUNT];
    for (int g = 0; g < M12_GAME_COUNT; ++g) games[g] = builtin->games[g];
    // Points into the vector's storage, so tk1 must not grow or be destroyed while this entry is
    // in use. Only the copied rows were changed; the built-in ones stay as they were.
    games[0].versions = tk1.data();
    M12KnownFile known{};
    // Produces 01 23 45 67 89 ab cd ef twice: i = 1 gives 0x01 + 0x22 = 0x23, and i = 7 gives 0x01
    // + 0xee = 0xef. That is the digest given to row 2 above, in raw bytes.
    for (int i = 0; i < 16; ++i) known.md5[i] = (uint8_t)(0x01 + 0x22 * (i % 8));
    known.game = 1;
    known.description = "test file";
    // A shallow copy: whatever is not replaced still points at the built-in tables. Starting from
    // an empty provider would not do, since one with a missing list is refused.
    M12CatalogueProvider mine = *builtin;
    mine.games = games;
    mine.known_files = &known;
    mine.known_file_count = 1;
    {
        ScopedProvider scope(&mine);
        EXPECT_EQ(M12_Catalogue_Get(), &mine);
        EXPECT_STREQ(M12_Catalogue_GetVersion("tk1", 2)->md5, "0123456789abcdef0123456789abcdef");
        char hex[33];
        for (int b = 0; b < 16; ++b) std::snprintf(hex + 2 * b, 3, "%02x", known.md5[b]);
        EXPECT_STREQ(glimmerak_game_data_classify_hex(hex).file->description, "test file");
        // The provider's fingerprints replace the built-in ones and are not added to them, so a
        // built-in digest is unknown while this provider is active.
        EXPECT_EQ(glimmerak_game_data_classify_hex("fa6b1aa29e191418713bf2cda93d962e").found, 0);
    }
    EXPECT_EQ(M12_Catalogue_Get(), builtin);
    EXPECT_STREQ(M12_Catalogue_GetVersion("tk1", 2)->md5, "fa6b1aa29e191418713bf2cda93d962e");

    // Providers that would break the title indexes or the digest texts are
    // refused and change nothing.
    M12GameEntry swapped[M12_GAME_COUNT];
    for (int g = 0; g < M12_GAME_COUNT; ++g) swapped[g] = builtin->games[g];
    // Puts rqz at index 0, where tk1 is expected. Title indexes are fixed numbers, so the order of
    // the entries is part of what a provider must keep.
    std::swap(swapped[0], swapped[1]);
    std::vector<M12AssetVersion> upper = tk1;
    // Differs from the digest accepted above only in letter case, so the case alone must cause the
    // refusal.
    upper[2].md5 = "0123456789ABCDEF0123456789ABCDEF";
    M12GameEntry bad_digest[M12_GAME_COUNT];
    for (int g = 0; g < M12_GAME_COUNT; ++g) bad_digest[g] = games[g];
    bad_digest[0].versions = upper.data();
    M12GameEntry too_many[M12_GAME_COUNT];
    for (int g = 0; g < M12_GAME_COUNT; ++g) too_many[g] = builtin->games[g];
    // One more than the 18 rows that exist. The refusal has to come from the count itself, since
    // reading a nineteenth row would run past the array.
    too_many[0].version_count = 19;
    const M12GameEntry *bad_games[] = {swapped, bad_digest, too_many};
    for (const M12GameEntry *g : bad_games) {
        M12CatalogueProvider bad = *builtin;
        bad.games = g;
        // Null means refused; an accepted provider gives back the one that was active before it.
        // The next check confirms that the refusal left the active provider in place.
        EXPECT_EQ(M12_Catalogue_SetProvider(&bad), nullptr);
        EXPECT_EQ(M12_Catalogue_Get(), builtin);
    }
    M12CatalogueProvider no_lists = *builtin;
    no_lists.known_large_whole_file_md5s = nullptr;
    EXPECT_EQ(M12_Catalogue_SetProvider(&no_lists), nullptr);
    // A null argument is not refused like a bad provider: the call still returns the provider that
    // was active.
    EXPECT_EQ(M12_Catalogue_SetProvider(nullptr), builtin);
}

TEST(AssetCatalogue, DigestBlock) {
    const M12CatalogueProvider *builtin = M12_Catalogue_BuiltIn();
    ASSERT_NE(builtin->digests, nullptr);
    EXPECT_EQ(M12_Catalogue_Digests(), builtin->digests);
    // The same digest is kept both in the block and in the edition table, and the two copies have
    // to agree.
    EXPECT_STREQ(builtin->digests->tk1_iigs_graphics_md5, builtin->games[0].versions[16].md5)
        << "the Apple IIGS rows' digest";
    EXPECT_STREQ(builtin->digests->tk1_iigs_start_md5, "3bcae225346ac24fb1975aa6d93f0fa6");
    EXPECT_EQ(builtin->digests->rqz_swsh_fnv1a64_known, 0u);

    M12CatalogueDigests mine = *builtin->digests;
    mine.tk1_fmtowns_tmenu_inf_md5 = "";  // not known: allowed
    M12CatalogueProvider good = *builtin;
    good.digests = &mine;
    {
        ScopedProvider scoped(&good);
        // Tells acceptance from refusal: a refused provider would have left null here.
        ASSERT_EQ(scoped.previous, builtin);
        EXPECT_EQ(M12_Catalogue_Digests(), &mine);
    }
    EXPECT_EQ(M12_Catalogue_Digests(), builtin->digests);

    // Malformed digest texts and a missing block are refused.
    struct Bad {
        const char *name;
        M12CatalogueDigests digests;
    };
    // Every entry starts as a valid copy of the built-in block and then has one thing spoiled, so
    // a wrongly accepted provider points straight to the missing check. The count must cover the
    // highest index used below, 10.
    std::vector<Bad> bad(11, Bad{"", *builtin->digests});
    bad[0].name = "upper-case MD5";
    bad[0].digests.tk1_iigs_dungeon_md5 = "E10959DE5CE74E48A17E2CC84D1C0B92";
    bad[1].name = "31 digits";
    bad[1].digests.tk1_fmtowns_english_program_md5 = "c27e7b984df9753912c3375dc121919";
    bad[2].name = "an MD5 where the SHA-256 goes";
    bad[2].digests.tk1_pc34_title_sha256 = "3bcae225346ac24fb1975aa6d93f0fa6";
    bad[3].name = "null text";
    // Null is refused although an empty text is allowed: "not known" is written as "", so readers
    // of these fields need no null check.
    bad[3].digests.tk1_iigs_program_20_md5 = nullptr;
    bad[4].name = "known flag 2";
    bad[4].digests.rqz_swsh_fnv1a64_known = 2;
    bad[5].name = "title D Track 19 digest cut short";
    bad[5].digests.veskar_track19_md5[M12_VESKAR_TRACK19_JP_RAW] = "27d54f58154662885bb67d5967e5111";
    bad[6].name = "title D End digest missing";
    bad[6].digests.veskar_split_end_md5[M12_VESKAR_SPLIT_US] = nullptr;
    bad[7].name = "no title E file table";
    bad[7].digests.zorva_known_files = nullptr;
    // The null pair ends the table. The one real row is complete apart from its letter case, so
    // only that can cause the refusal.
    static const M12ZorvaKnownFile upper[] = {{"TK.BIN", "E88D60859F65F08FA622E1992B02280F"}, {nullptr, nullptr}};
    bad[8].name = "a title E row in upper case";
    bad[8].digests.zorva_known_files = upper;
    bad[9].name = "utility disk list with a short entry";
    // Entries are separated by semicolons and each is checked: the first has 32 digits, the second
    // only 31.
    bad[9].digests.rqz_utility_disk_md5s = "4ea453b460ae38a756585bd2e8d8a0a1;23596a959e983beeb607c90c9bf27b1";
    bad[10].name = "title D system card digest missing";
    bad[10].digests.veskar_system_card_md5 = nullptr;
    for (Bad &b : bad) {
        M12CatalogueProvider p = *builtin;
        p.digests = &b.digests;
        EXPECT_EQ(M12_Catalogue_SetProvider(&p), nullptr) << b.name;
        EXPECT_EQ(M12_Catalogue_Get(), builtin) << b.name;
    }
    M12CatalogueProvider none = *builtin;
    none.digests = nullptr;
    EXPECT_EQ(M12_Catalogue_SetProvider(&none), nullptr);
}

}  // namespace
