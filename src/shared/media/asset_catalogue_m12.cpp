/*
 * Holds the fixed catalogue of five titles: their editions, identifying MD5 digests, candidate
 * file names and search folders, together with the lookups over them. Most lookups go through a
 * provider, a bundle of table pointers held in one atomic variable that starts at the built-in
 * tables and can be swapped for another bundle once it passes validation. Title ids, candidate
 * names, search folders, labels and slot names stay fixed whatever provider is installed. Two
 * independent paths identify data: the edition rows and digest slots hold digests as lower-case
 * text, while the fingerprint table holds them as 16 raw bytes and is searched by the classify
 * functions.
 */
#include "shared/media/asset_catalogue_m12.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// ------------------------------------------------------------ candidate names

const char *const g_tk1GraphicsNames[] = {"GRAPHICS.DAT", nullptr};
// The Apple IIGS rows sit in the same table as the other tk1 editions but need their own list,
// because their graphics file has a different extension. Like the other name lists here, this one
// ends with a null pointer instead of carrying a count.
const char *const g_tk1IigsGraphicsNames[] = {"GRAPHICS.GAME", nullptr};
// GRAPHICS.DAT is also a candidate for tk1 and tk2, so a file of that name says nothing about the
// title; only the digest in the edition row separates them.
const char *const g_rqzGraphicsNames[] = {"GRAPHICS.DAT", "RQZGRAPH.DAT", nullptr};
const char *const g_tk2GraphicsNames[] = {"GRAPHICS.DAT", "TK2GRAPHICS.DAT", "WENDMOORE.GFX", nullptr};
// Shared by several zorva rows, so a hit on one of these names does not pick an edition by itself.
const char *const g_zorvaArchiveNames[] = {"TK.BIN", "SEGADATA.BIN", "Tarkaneth-Zorva_SEGA-Saturn_JA.zip",
                                           nullptr};
// Used by both the fan translation row and the English CUE/BIN row; the French list below is
// shared in the same way.
const char *const g_zorvaEnglishIsoNames[] = {"Tarkaneth Zorva (English).iso", nullptr};
const char *const g_zorvaFrenchIsoNames[] = {"Tarkaneth Zorva (French).iso", nullptr};
// All six veskar rows point at this one list. The names that mention a region are therefore only
// search hints: a Japanese image found under a US name is still told apart by its digest.
const char *const g_veskarTrack02Names[] = {
    "track02.bin", "track02.iso", "Veskariad (Japan) (Track 02).bin",
    "Tarkaneth - Veskariad (Japan) (Track 02).bin", "Veskariad (US) (Track 02).bin",
    "Tarkaneth - Veskariad (USA) (Track 02).bin", "Veskariad (Japan) (Track 02).iso",
    "Veskariad (US) (Track 02).iso", "VKJP02.bin", "VKJP02.iso", "VKJP02-Track02.iso", "VKJP02End.iso",
    "VKUS02.bin", "VKUS02.iso", "VKUS02End.iso", "VESKARI.BIN", nullptr};

// ------------------------------------------------------------ editions

// The order of each table matters: a title's first matched edition is its
// matched row with the lowest index.
const M12AssetVersion g_tk1Versions[] = {
    {"tk1", "fmtowns-en", "FM Towns English", "FM Towns EN", g_tk1GraphicsNames, "c10c512f63461ebe79b5ac365115b61b", 4},
    {"tk1", "fmtowns-ja", "FM Towns Japanese", "FM Towns JP", g_tk1GraphicsNames, "edf47d7da5de8184604d6d80477ef01f", 4},
    {"tk1", "pc34-en", "PC 3.4 English", "PC 3.4 EN", g_tk1GraphicsNames, "fa6b1aa29e191418713bf2cda93d962e", 1},
    {"tk1", "pc34-multi", "PC 3.4 Multilanguage", "PC 3.4 ML", g_tk1GraphicsNames, "f934d97e43e1ba6e5159839acbcd0611", 1},
    {"tk1", "st10a-en", "Atari ST 1.0 English (December 8)", "ST 1.0a EN", g_tk1GraphicsNames, "b3cfd84e44cdf07ce2eeba47e87f772b", 3},
    {"tk1", "st10b-en", "Atari ST 1.0 English (December 11)", "ST 1.0b EN", g_tk1GraphicsNames, "7eee396993745e8af212f44d75ff6c1a", 3},
    {"tk1", "st11-en", "Atari ST 1.1 English", "ST 1.1 EN", g_tk1GraphicsNames, "5095a13692702235d2e74f6b2b1367a9", 3},
    {"tk1", "st12-en", "Atari ST 1.2 English", "ST 1.2 EN", g_tk1GraphicsNames, "9ce2eaf7a9e78620e3f17594437caffa", 3},
    {"tk1", "st12-de", "Atari ST 1.2 German", "ST 1.2 DE", g_tk1GraphicsNames, "2bdc5f431f84c0ece738f54dbd787c3b", 3},
    {"tk1", "st13-fr", "Atari ST 1.3 French", "ST 1.3 FR", g_tk1GraphicsNames, "0d7af44dd14f383464288abdcec76afc", 3},
    {"tk1", "amiga20-en", "Amiga 2.0 English", "Amiga 2.0 EN", g_tk1GraphicsNames, "6a2f135b53c2220f0251fa103e2a6e7e", 2},
    {"tk1", "amiga20-fr", "Amiga 2.0 French", "Amiga 2.0 FR", g_tk1GraphicsNames, "dd373954b3fb127db7387946131ea322", 2},
    {"tk1", "amiga20-de", "Amiga 2.0/2.2 German", "Amiga 2.x DE", g_tk1GraphicsNames, "0679e39da9dcc2e855cb33c6c64ddcb5", 2},
    {"tk1", "amiga21-en", "Amiga 2.1/2.2 English", "Amiga 2.x EN", g_tk1GraphicsNames, "b35931b55db649a1bd2d415b61b29801", 2},
    {"tk1", "amiga36-multi", "Amiga 3.6 Multilanguage", "Amiga 3.6 ML", g_tk1GraphicsNames, "7f9458e4a3972d06e649a6fa85a7f34b", 2},
    {"tk1", "amiga-demo-en", "Amiga Demo English", "Amiga Demo EN", g_tk1GraphicsNames, "491ca939f9abb33ceeb26619b841fe91", 2},
    // Both Apple IIGS rows carry one digest; the generic matching leaves
    // them to the Apple IIGS admission, which tells them apart.
    {"tk1", "iigs20-en", "Apple IIGS 2.0 English", "IIGS 2.0 EN", g_tk1IigsGraphicsNames, "1045a36952e64eb2bc7b4c7b2965b112", 10},
    {"tk1", "iigs21-en", "Apple IIGS 2.1 English", "IIGS 2.1 EN", g_tk1IigsGraphicsNames, "1045a36952e64eb2bc7b4c7b2965b112", 10},
};

// Version ids are unique only inside a title: fmtowns-en and fmtowns-ja occur here and in the tk1
// table too. A lookup therefore needs the title id and the version id together.
const M12AssetVersion g_rqzVersions[] = {
    {"rqz", "fmtowns-en", "FM Towns English", "FMT EN", g_rqzGraphicsNames, "405b757038eea3c263e60f240854d6de", 4},
    {"rqz", "fmtowns-ja", "FM Towns Japanese", "FMT JP", g_rqzGraphicsNames, "761d6fc588b31aeaaa9caf3725e111b9", 4},
    {"rqz", "amiga31-en", "Amiga 3.1 English", "Amiga 3.1 EN", g_rqzGraphicsNames, "21197b1d4994fd835c403d5a33dcac2b", 2},
    {"rqz", "amiga31-multi", "Amiga 3.1/3.3 Multilanguage", "Amiga 3.1/3.3 ML", g_rqzGraphicsNames, "61fbfd56887c94adc26888a9491c6611", 2},
    {"rqz", "st20-21-en", "Atari ST 2.0/2.1 English", "ST 2.1 EN", g_rqzGraphicsNames, "ebf6a57af3f27782e358c0490bfd2f2e", 3},
    {"rqz", "st20-21-hd-en", "Atari ST 2.x English hard-disk", "ST 2.x HD", g_rqzGraphicsNames, "e0ce7ac5160ca5540e90cf09ab9fad49", 3},
    {"rqz", "amiga35-en", "Amiga 3.5 English", "Amiga 3.5 EN", g_rqzGraphicsNames, "291e1bc6803e3dc4b974c60117ca5d68", 2},
    {"rqz", "amiga35-multi", "Amiga 3.5 Multilanguage", "Amiga 3.5 ML", g_rqzGraphicsNames, "cefaddfdf5651df2c91f61b5611a8362", 2},
};

// One row can stand for several languages when they share a graphics file, as pc-jewel does for
// German and English. The dungeon that belongs with each of these graphics digests is listed
// separately, in the pairs of the built-in digests.
const M12AssetVersion g_tk2Versions[] = {
    {"tk2", "fmtowns-ja", "FM Towns Japanese", "FM Towns JP", g_tk2GraphicsNames, "027ff3b8ddc2c4c4cdda7ada0b0bc46c", 4},
    {"tk2", "pc-en", "PC English", "PC EN", g_tk2GraphicsNames, "25247ede4dabb6a71e5dabdfbcd5907d", 1},
    {"tk2", "pc-fr", "PC French", "PC FR", g_tk2GraphicsNames, "b4d733576ea60c41737f79f212faf528", 1},
    {"tk2", "pc-jewel", "PC German/English JewelCase", "PC JewelCase", g_tk2GraphicsNames, "e52ab5e01715042b16a4dcff02052e5d", 1},
    {"tk2", "pc98-ja-demo", "PC-9801 Japanese Demo", "PC-98 Demo", g_tk2GraphicsNames, "a0277195099b2ace51d4e085f7eef835", 7},
    {"tk2", "amiga-en", "Amiga AGA English", "Amiga EN", g_tk2GraphicsNames, "1c940ea95703eaea0ecdf84d17e954b9", 2},
    {"tk2", "mac-en-retail", "Macintosh English retail", "Mac EN retail", g_tk2GraphicsNames, "5cab25f6b975957eae4a203174e7f2a6", 5},
};

// Rows with an empty digest have no single identifying file; title E's
// admission recognises them from the disc or the extracted resources.
const M12AssetVersion g_zorvaVersions[] = {
    {"zorva", "zorva-saturn-jp", "Zorva Sega Saturn JP (extracted)", "Saturn JP", g_zorvaArchiveNames, "", 9},
    {"zorva", "zorva", "Zorva original Sega Saturn JP", "zorva", g_zorvaArchiveNames, "96e511c8d36ccbe30a48ba36c59df194", 9},
    {"zorva", "zorva2", "Zorva V2 upscaled graphics", "zorva2", g_zorvaArchiveNames, "", 9},
    {"zorva", "zorva-saturn-en-fan-v2", "Zorva Sega Saturn English fan translation v2", "Saturn EN v2", g_zorvaEnglishIsoNames, "cf158b32f342c168fc570d36a0f1c637", 9},
    {"zorva", "zorva-saturn-fr-fan", "Zorva Sega Saturn French fan translation", "Saturn FR", g_zorvaFrenchIsoNames, "2efb0e8c41f01dea3faa41328ce87f46", 9},
    {"zorva", "zorva-saturn-en-extracted", "Zorva Sega Saturn English (extracted resources)", "Saturn EN extracted", g_zorvaArchiveNames, "", 9},
    {"zorva", "zorva-saturn-fr-extracted", "Zorva Sega Saturn French (extracted resources)", "Saturn FR extracted", g_zorvaArchiveNames, "", 9},
    {"zorva", "zorva-saturn-jp-cue", "Zorva Sega Saturn Japanese CUE/BIN", "Saturn JP CUE", g_zorvaArchiveNames, "", 9},
    {"zorva", "zorva-saturn-en-cue", "Zorva Sega Saturn English CUE/BIN", "Saturn EN CUE", g_zorvaEnglishIsoNames, "", 9},
    {"zorva", "zorva-saturn-fr-cue", "Zorva Sega Saturn French CUE/BIN", "Saturn FR CUE", g_zorvaFrenchIsoNames, "", 9},
};

// The digest decides the edition here, since title, candidate names and the closing architecture
// number 8 are the same in each row. Five of these digests are repeated in the list of large files
// that may be hashed whole, so a changed digest has to be changed there as well.
const M12AssetVersion g_veskarVersions[] = {
    {"veskar", "pce-en", "TurboGrafx-16 US (Track 02)", "TG16 US", g_veskarTrack02Names, "f23601102138f87c33025877767ebf76", 8},
    {"veskar", "pce-en-clonecd", "TurboGrafx-16 US (CloneCD Track 02)", "TG16 US CloneCD", g_veskarTrack02Names, "168bd6a63784e91885df8c47be62ab5a", 8},
    {"veskar", "pce-jp", "PC Engine JP (Track 02)", "PCE JP", g_veskarTrack02Names, "b7afb338ad31be1025b53f9aff12d73a", 8},
    {"veskar", "pce-en-iso", "TurboGrafx-16 US (Track 02 ISO)", "TG16 US ISO", g_veskarTrack02Names, "ceb02343868f80cec899e9b239aff2da", 8},
    {"veskar", "pce-jp-cue-iso", "PC Engine JP Rev 1 (Track 02 CUE ISO)", "PCE JP Rev1 ISO", g_veskarTrack02Names, "62a39bbf43415c9739c41c2481080a49", 8},
    {"veskar", "pce-jp-rev1-iso", "PC Engine JP Rev 1 (Track 02 ISO)", "PCE JP Rev1", g_veskarTrack02Names, "397039af02d50d15c70b74088eb8a1cb", 8},
};

// Takes the table by reference to an array, so the compiler deduces N from the table itself and a
// row added to a table is counted without further edits. A plain pointer does not compile here,
// which rules out passing a table that has lost its length.
template <size_t N>
constexpr uint64_t rows(const M12AssetVersion (&)[N]) {
    return N;
}

// The position in this array is the game index used throughout, so the order must match k_gameIds.
// provider_ok compares the ids position by position and refuses a provider whose titles are in
// another order.
const M12GameEntry g_games[M12_GAME_COUNT] = {
    {"tk1", g_tk1Versions, rows(g_tk1Versions)},
    {"rqz", g_rqzVersions, rows(g_rqzVersions)},
    {"tk2", g_tk2Versions, rows(g_tk2Versions)},
    {"zorva", g_zorvaVersions, rows(g_zorvaVersions)},
    {"veskar", g_veskarVersions, rows(g_veskarVersions)},
};
// tk1 is the longest built-in table and fills the limit exactly with its 18 rows, so one more tk1
// edition stops the build until the limit is raised. The other built-in tables hold 8, 7, 10 and 6
// rows. For a swapped-in provider the same limit is checked at run time by provider_ok.
static_assert(rows(g_tk1Versions) <= M12_MAX_GAME_VERSIONS, "the scan result holds 18 rows per title");

// ------------------------------------------------------------ required files

const M12RequiredFileSpec g_requiredFiles[] = {
    {"tk1", "graphics", "GRAPHICS.DAT", nullptr, 1},
    // The fifth and seventh digests are the FM Towns English and Japanese
    // dungeons.
    {"tk1", "dungeon", "DUNGEON.DAT",
     "766450c940651fc021c92fe5d0d0b3a6;050fb2cfded1b502ec2c53956b94c5bd;e0333c81c52e957dacd3b45739d077c9;"
     "30028fb6a301ecb20127ef0b3af32b05;3dc0a932d0e0adfe59878f07c51700c5;dfd82fb7d44e4b5cc81add257655c966;"
     "fe098f70ce83cfe3f2333565093daf35;cea11d6e9f7e1698fc95329fe3fb0899;ebccb5f99c4437adcb34d9228b57eb6a;"
     "c4a54af4284f40bc3d53fe2c7ef5195b;c0e1bf1b9c5578681879d624bb28e663;59e332cf47852d5c7c88a9538f0adcea;"
     "78848e1a2d3d5a11e5954deb8c7b772b",
     0},
    {"rqz", "graphics", "GRAPHICS.DAT", nullptr, 1},
    {"rqz", "dungeon", "DUNGEON.DAT",
     "6695d2acebce49f95db1d8f3a5c733de;83c56cf1b779e7460a55c9299ebeb04b;7ca51c17ef8bd542ca5f0273672ec1a5", 0},
    {"tk2", "graphics", "GRAPHICS.DAT", nullptr, 1},
    // Replaced at scan time for some editions.
    {"tk2", "dungeon", "DUNGEON.DAT", "6caccd7875009e82fe2e28e7f6d6adc0", 0},
    {"zorva", "data", "TK.BIN / Saturn data marker", nullptr, 1},
    {"veskar", "track02", "Track 02 data image (JP/US BIN/ISO)", "b7afb338ad31be1025b53f9aff12d73a", 1},
    {nullptr, nullptr, nullptr, nullptr, 0},
};

// Files of more than 32 MiB that a find may still hash whole: two files of
// title A's FM Towns package, title E's TK.BIN and Japanese disc, and the
// five Track 02 images of title D's catalogue rows.
const char *const g_knownLargeWholeFileMd5s[] = {
    "1fa2aaf81c1ed47ae6cf58d0bfda87f0", "1510d033f2e22686bf4b4e78e91390a5", "e88d60859f65f08fa622e1992b02280f",
    "96e511c8d36ccbe30a48ba36c59df194", "f23601102138f87c33025877767ebf76", "b7afb338ad31be1025b53f9aff12d73a",
    "ceb02343868f80cec899e9b239aff2da", "62a39bbf43415c9739c41c2481080a49", "397039af02d50d15c70b74088eb8a1cb",
    nullptr,
};

// ------------------------------------------------------------ media markers

const char *const g_originalCandidateNames[] = {
    "GRAPHICS.DAT", "DUNGEON.DAT", "TITLE", "TITLE.DAT", "SWOOSH", "SWOOSH.DAT", "DUNGEONF.DAT", "DUNGEONG.DAT",
    "DUNGEONB.DAT", "HRQZ.HTC", "HRQZF.HTC", "HRQZG.HTC", "HRQZ.DAT", "HINT.HMX", "ANIMATE.DAT", "ANIMATE.SCR",
    "ANIMATE.HMX", "VORRAG.HMX", "HMXCODE", "SWITCH.DAT", "MINI.DAT", "MINIF.DAT", "MINIG.DAT", "RQZGAME.DAT",
    "RQZGRAPH.DAT", "RQZ.DAT", "TK2GRAPHICS.DAT", "TK2DUNGEON.DAT", "WENDMOORE.GFX", "DUNGEON_MOD.DAT",
    "DUNGEON_BETA.dat", "DUNGEON_TEST.DAT", "DUNGEON_XMAP.dat", "DUNGEON_SHOP.DAT", "DUNGEON_1MONS.dat",
    "VKJP02End.iso", "VKUS02End.iso", "VKJP02.bin", "VKUS02.bin",
    // Title C's music.
    "00.hmp.mid", "01.hmp.mid", "02.hmp.mid", "03.hmp.mid", "04.hmp.mid", "05.hmp.mid",
    "06.hmp.mid", "07.hmp.mid", "08.hmp.mid", "09.hmp.mid", "0a.hmp.mid", "0b.hmp.mid",
    "0c.hmp.mid", "0d.hmp.mid", "0e.hmp.mid", "0f.hmp.mid", "10.hmp.mid", "11.hmp.mid",
    "12.hmp.mid", "13.hmp.mid", "14.hmp.mid", "15.hmp.mid", "16.hmp.mid", "17.hmp.mid",
    "18.hmp.mid", "19.hmp.mid", "1a.hmp.mid", "1b.hmp.mid", "1c.hmp.mid",
    "TK.BIN", "SEGADATA.BIN", "Tarkaneth-Zorva_SEGA-Saturn_JA.zip", "MENU.BPK",
    // The Track 02 names, less "VKJP02-Track02.iso".
    "track02.bin", "track02.iso", "Veskariad (Japan) (Track 02).bin",
    "Tarkaneth - Veskariad (Japan) (Track 02).bin", "Veskariad (US) (Track 02).bin",
    "Tarkaneth - Veskariad (USA) (Track 02).bin", "Veskariad (Japan) (Track 02).iso",
    "Veskariad (US) (Track 02).iso", "VKJP02.bin", "VKJP02.iso", "VKJP02End.iso", "VKUS02.bin", "VKUS02.iso",
    "VKUS02End.iso", "VESKARI.BIN",
    nullptr,
};

// One flat list for all titles, in contrast to the per-title lists below. The two are separate
// data: a folder added here is not picked up by m12_fast_candidate_subdirs_for_game, nor the other
// way round.
const char *const g_assetCandidateSubdirs[] = {
    "tk1", "", "rqz", "tk2", "zorva", "tk1-multilingual", "veskar-extras/japan", "veskar-extras/usa", "veskar",
    "veskar/jp", "veskar/us", nullptr,
};

// Within an extracted package the DATA folder is listed ahead of the folder that contains it. The
// dos_extract paths appear both with and without the leading tk1, which covers a search that
// starts above the title's folder as well as one that starts inside it.
const char *const k_tk1FastSubdirs[] = {
    "tk1",
    "tk1/dos_extract/Tarkaneth_DOS_EN_Version-34/DATA",
    "tk1/dos_extract/Tarkaneth_DOS_EN_Version-34",
    "tk1/DATA",
    "dos_extract/Tarkaneth_DOS_EN_Version-34/DATA",
    "dos_extract/Tarkaneth_DOS_EN_Version-34",
    "DATA",
    "tk1-multilingual",
    "",
    nullptr,
};
const char *const k_rqzFastSubdirs[] = {"rqz", "", nullptr};
const char *const k_tk2FastSubdirs[] = {"tk2", "", nullptr};
const char *const k_zorvaFastSubdirs[] = {"zorva", "", nullptr};
// Unlike the other titles, veskar has separate folders per region, and the veskar-extras folders
// come ahead of the title's own folder.
const char *const k_veskarFastSubdirs[] = {
    "veskar-extras/japan", "veskar-extras/usa", "veskar", "veskar/jp", "veskar/us", "", nullptr,
};
// Indexed by the game index, so the order has to follow k_gameIds. The static type only fixes the
// number of entries; swapping two of them would compile and quietly give a title the folders of
// another.
const char *const *const k_fastSubdirs[M12_GAME_COUNT] = {
    k_tk1FastSubdirs, k_rqzFastSubdirs, k_tk2FastSubdirs, k_zorvaFastSubdirs, k_veskarFastSubdirs,
};

// ------------------------------------------------------------ fingerprints

constexpr uint8_t hex_value(char c) {
    // Meant for the digest literals of the fingerprint table: 'f' gives 15, and any character
    // outside 0-9 and a-f, upper-case letters included, gives 0 without an error. Text from
    // callers goes through hex_digit instead, which reports bad characters.
    return (uint8_t)(c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0);
}

// A record from its digest text; "" leaves the digest all zero (unknown).
constexpr M12KnownFile known(const char *md5, uint32_t game, uint32_t platform, uint32_t language, uint32_t kind,
                             const char *version, const char *description) {
    // Value initialisation zeroes the whole record first, and that is what leaves the digest at
    // all zeros when the text is empty.
    M12KnownFile k{};
    if (md5[0]) {
        // Two characters make one byte, high half first: a digest that starts with "61" gives 6 <<
        // 4 | 1, or 0x61, in md5[0]. The loop reads 32 characters without checking the length, so
        // a non-empty literal has to hold at least that many; inside a constant evaluation a
        // shorter one is rejected by the compiler.
        for (int i = 0; i < 16; ++i) k.md5[i] = (uint8_t)((hex_value(md5[2 * i]) << 4) | hex_value(md5[2 * i + 1]));
    }
    // These four numbers use the fingerprint numbering, which starts at 1 and is looked up in the
    // k_fingerprint name tables. It is not the architecture numbering of the edition rows:
    // platform 1 is Amiga here, while architecture 1 is PC.
    k.game = game;
    k.platform = platform;
    k.language = language;
    k.kind = kind;
    k.version = version;
    k.description = description;
    return k;
}

// Where a record is the identifying file of a catalogue edition (or one of
// the dungeon alternatives) it carries that digest; the other digests are
// not known here and stay empty.
const M12KnownFile glimmerak_fingerprint_table[] = {
    known("61fbfd56887c94adc26888a9491c6611", 2, 1, 5, 1, "3.1/3.3",
          "RQZ Amiga 3.1 and 3.3 Multilanguage GRAPHICS.DAT"),  // 0
    known("291e1bc6803e3dc4b974c60117ca5d68", 2, 1, 1, 1, "3.5",
          "RQZ Amiga 3.5 English GRAPHICS.DAT"),  // 1
    known("cefaddfdf5651df2c91f61b5611a8362", 2, 1, 5, 1, "3.5",
          "RQZ Amiga 3.5 Multilanguage GRAPHICS.DAT"),  // 2
    known("21197b1d4994fd835c403d5a33dcac2b", 2, 1, 1, 1, "X.X/3.1",
          "RQZ Amiga X.X and 3.1 English GRAPHICS.DAT"),  // 3
    known("", 2, 1, 1, 7, nullptr,
          "RQZ Amiga Utility Disk DRAGON.AMG"),  // 4
    known("", 2, 1, 1, 7, nullptr,
          "RQZ Amiga Utility Disk English NAKED.AMG"),  // 5
    known("", 2, 1, 1, 3, "R1/RX/ST2.0",
          "RQZ Amiga Utility Disk English Release 1 Release X and Atari ST 2.0 EN HRQZ.DAT"),  // 6
    known("", 2, 1, 1, 3, "R2/R3",
          "RQZ Amiga Utility Disk English Release 2 and 3 HRQZ.DAT"),  // 7
    known("", 2, 1, 1, 4, "R2/R3",
          "RQZ Amiga Utility Disk English Release 2 Release 3 CEDTLS.DAT"),  // 8
    known("", 2, 1, 1, 7, nullptr,
          "RQZ Amiga Utility Disk EXPLOS1.AMG"),  // 9
    known("", 2, 1, 2, 7, nullptr,
          "RQZ Amiga Utility Disk French and German NAKED.AMG"),  // 10
    known("", 2, 1, 2, 4, nullptr,
          "RQZ Amiga Utility Disk French CEDTLS.DAT"),  // 11
    known("", 2, 1, 2, 3, nullptr,
          "RQZ Amiga Utility Disk French Release HRQZ.DAT"),  // 12
    known("", 2, 1, 3, 4, nullptr,
          "RQZ Amiga Utility Disk German CEDTLS.DAT"),  // 13
    known("", 2, 1, 3, 3, nullptr,
          "RQZ Amiga Utility Disk German Release HRQZ.DAT"),  // 14
    known("", 2, 1, 1, 7, nullptr,
          "RQZ Amiga Utility Disk MAGEXPLO.AMG"),  // 15
    known("", 2, 1, 1, 7, nullptr,
          "RQZ Amiga Utility Disk SWIPE.AMG"),  // 16
    known("", 2, 1, 1, 7, nullptr,
          "RQZ Amiga Utility Disk TELE2.AMG"),  // 17
    known("6695d2acebce49f95db1d8f3a5c733de", 2, 1, 1, 11, "3.1/3.3",
          "RQZ Amiga 3.1 original and 3.3 Dungeon.DAT (English default)"),  // 18
    known("", 2, 1, 2, 11, "3.1/3.3",
          "RQZ Amiga 3.1 original and 3.3 French DungeonF.DAT"),  // 19
    known("", 2, 1, 3, 11, "3.1/3.3",
          "RQZ Amiga 3.1 original and 3.3 German DungeonG.DAT"),  // 20
    known("", 2, 1, 5, 12, "3.1/3.3",
          "RQZ Amiga 3.1 original and 3.3 TITL.DAT"),  // 21
    known("", 2, 1, 5, 13, "3.1/3.3",
          "RQZ Amiga 3.1 original and 3.3 ENDA.DAT"),  // 22
    known("", 2, 1, 5, 22, "3.1",
          "RQZ Amiga 3.1 original VRAG.HMX"),  // 23
    known("", 2, 1, 5, 22, "3.3",
          "RQZ Amiga 3.3 original VRAG.HMX"),  // 24
    known("", 2, 1, 5, 14, "3.1/3.3",
          "RQZ Amiga 3.1 original and 3.3 SWSH.HMX"),  // 25
    known("ebf6a57af3f27782e358c0490bfd2f2e", 2, 2, 1, 1, "2.0/2.1",
          "RQZ Atari ST 2.0 and 2.1 English GRAPHICS.DAT"),  // 26
    known("", 2, 2, 1, 5, nullptr,
          "RQZ Atari ST Utility Disk English ANIMATE.DAT"),  // 27
    known("", 2, 2, 1, 16, "2.0",
          "RQZ Atari ST 2.0 ANIMATE.SCR"),  // 28
    known("", 2, 2, 1, 17, "2.x",
          "RQZ Atari ST 2.x Hint Oracle HINT.HMX"),  // 29
    known("", 2, 2, 1, 18, "2.x",
          "RQZ Atari ST 2.x Utility Disk SWITCH.DAT"),  // 30
    known("", 2, 2, 1, 20, "2.0",
          "RQZ Atari ST 2.0 ANIMATE.HMX startup module"),  // 31
    known("", 2, 2, 1, 20, "2.0",
          "RQZ Atari ST 2.0 VORRAG.HMX startup module"),  // 32
    known("", 2, 2, 1, 20, "2.0",
          "RQZ Atari ST 2.0 HMXCODE runtime module"),  // 33
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/ALEX.CMP"),  // 34
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/AZIZI.CMP"),  // 35
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/AZIZI_2.CMP"),  // 36
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/BORIS.CMP"),  // 37
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/CHANI.CMP"),  // 38
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/DAROOU.CMP"),  // 39
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/ELIJA.CMP"),  // 40
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/GANDO.CMP"),  // 41
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/GOTHMOG.CMP"),  // 42
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/HALK.CMP"),  // 43
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/HAWK.CMP"),  // 44
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/HISSSSA.CMP"),  // 45
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/IAIDO.CMP"),  // 46
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/LEIF.CMP"),  // 47
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/LEYLA.CMP"),  // 48
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/LINFLAS.CMP"),  // 49
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/MOPHUS.CMP"),  // 50
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/NABI.CMP"),  // 51
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/SONJA.CMP"),  // 52
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/SONJA_2.CMP"),  // 53
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/STAMM.CMP"),  // 54
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/SYRA.CMP"),  // 55
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/TIGGY.CMP"),  // 56
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/WUTSE.CMP"),  // 57
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/WUUF.CMP"),  // 58
    known("", 2, 2, 1, 21, "2.0",
          "RQZ Atari ST 2.0 PORTRAIT/ZED.CMP"),  // 59
    known("", 2, 2, 1, 19, "2.x",
          "RQZ Atari ST 2.x campaign MINI.DAT"),  // 60
    known("", 2, 2, 1, 15, "R1",
          "RQZ Atari ST 2.x Hint Oracle HRQZ.HTC"),  // 61
    known("", 2, 1, 1, 15, "R2",
          "RQZ Amiga Hint Oracle English R2 HRQZ.HTC"),  // 62
    known("", 2, 1, 1, 15, "R3",
          "RQZ Amiga Hint Oracle English R3 HRQZ.HTC"),  // 63
    known("", 2, 1, 2, 15, "R1",
          "RQZ Amiga Hint Oracle French R1 HRQZF.HTC"),  // 64
    known("", 2, 1, 3, 15, "R1/R2",
          "RQZ Amiga Hint Oracle German R1/R2 HRQZG.HTC"),  // 65
    known("405b757038eea3c263e60f240854d6de", 2, 4, 1, 1, nullptr,
          "RQZ FM-Towns English GRAPHICS.DAT"),  // 66
    known("761d6fc588b31aeaaa9caf3725e111b9", 2, 4, 4, 1, nullptr,
          "RQZ FM-Towns Japanese GRAPHICS.DAT"),  // 67
    known("", 2, 5, 4, 6, nullptr,
          "RQZ PC-98 ENTER.SNG"),  // 68
    known("761d6fc588b31aeaaa9caf3725e111b9", 2, 5, 4, 1, nullptr,
          "RQZ PC-98 Japanese GRAPHICS.DAT"),  // 69
    known("", 2, 6, 4, 6, nullptr,
          "RQZ X68000 Japanese ENTER.SNG"),  // 70
    known("", 2, 6, 4, 1, nullptr,
          "RQZ X68000 Japanese GRAPHICS.DAT"),  // 71
    known("0679e39da9dcc2e855cb33c6c64ddcb5", 1, 1, 3, 1, "2.0/2.2",
          "TK Amiga 2.0 and 2.2 German GRAPHICS.DAT"),  // 72
    known("6a2f135b53c2220f0251fa103e2a6e7e", 1, 1, 1, 1, "2.0",
          "TK Amiga 2.0 English GRAPHICS.DAT"),  // 73
    known("dd373954b3fb127db7387946131ea322", 1, 1, 2, 1, "2.0",
          "TK Amiga 2.0 French GRAPHICS.DAT"),  // 74
    known("b35931b55db649a1bd2d415b61b29801", 1, 1, 1, 1, "2.1/2.2",
          "TK Amiga 2.1 and 2.2 English GRAPHICS.DAT"),  // 75
    known("7f9458e4a3972d06e649a6fa85a7f34b", 1, 1, 5, 1, "3.6",
          "TK Amiga 3.6 Multilanguage GRAPHICS.DAT"),  // 76
    known("491ca939f9abb33ceeb26619b841fe91", 1, 1, 1, 1, "Demo",
          "TK Amiga Demo English GRAPHICS.DAT"),  // 77
    known("", 1, 7, 1, 9, nullptr,
          "TK Apple IIGS English DEMOIIGS.DAT"),  // 78
    known("1045a36952e64eb2bc7b4c7b2965b112", 1, 7, 1, 10, nullptr,
          "TK Apple IIGS English GRAPHICS.GAME"),  // 79
    known("b3cfd84e44cdf07ce2eeba47e87f772b", 1, 2, 1, 1, "1.0-1208",
          "TK Atari ST 1.0 (1987-12-08) English GRAPHICS.DAT"),  // 80
    known("7eee396993745e8af212f44d75ff6c1a", 1, 2, 1, 1, "1.0-1211",
          "TK Atari ST 1.0 (1987-12-11) English GRAPHICS.DAT"),  // 81
    known("5095a13692702235d2e74f6b2b1367a9", 1, 2, 1, 1, "1.1",
          "TK Atari ST 1.1 English GRAPHICS.DAT"),  // 82
    known("9ce2eaf7a9e78620e3f17594437caffa", 1, 2, 1, 1, "1.2",
          "TK Atari ST 1.2 English GRAPHICS.DAT"),  // 83
    known("2bdc5f431f84c0ece738f54dbd787c3b", 1, 2, 3, 1, "1.2",
          "TK Atari ST 1.2 German GRAPHICS.DAT"),  // 84
    known("0d7af44dd14f383464288abdcec76afc", 1, 2, 2, 1, "1.3",
          "TK Atari ST 1.3 French GRAPHICS.DAT"),  // 85
    known("c10c512f63461ebe79b5ac365115b61b", 1, 4, 1, 1, nullptr,
          "TK FM-Towns English GRAPHICS.DAT"),  // 86
    known("edf47d7da5de8184604d6d80477ef01f", 1, 4, 4, 1, nullptr,
          "TK FM-Towns Japanese GRAPHICS.DAT"),  // 87
    known("3dc0a932d0e0adfe59878f07c51700c5", 1, 4, 1, 11, nullptr,
          "TK FM-Towns English DUNGEON.DAT"),  // 88
    known("fe098f70ce83cfe3f2333565093daf35", 1, 4, 4, 11, nullptr,
          "TK FM-Towns Japanese DUNGEON.DAT"),  // 89
    known("fa6b1aa29e191418713bf2cda93d962e", 1, 3, 1, 1, "3.4",
          "TK PC 3.4 English GRAPHICS.DAT"),  // 90
    known("f934d97e43e1ba6e5159839acbcd0611", 1, 3, 5, 1, "3.4",
          "TK PC 3.4 Multilanguage GRAPHICS.DAT"),  // 91
    known("", 1, 3, 1, 2, nullptr,
          "TK PC SONG.DAT"),  // 92
    known("", 1, 5, 4, 1, "2.0a",
          "TK PC-98 2.0a Japanese GRAPHICS.DAT"),  // 93
    known("", 1, 5, 4, 1, "2.0b",
          "TK PC-98 2.0b Japanese GRAPHICS.DAT"),  // 94
    known("", 1, 6, 4, 1, nullptr,
          "TK X68000 Japanese GRAPHICS.DAT"),  // 95
    known("1c940ea95703eaea0ecdf84d17e954b9", 3, 1, 1, 1, nullptr,
          "TKII Amiga GRAPHICS.DAT"),  // 96
    known("027ff3b8ddc2c4c4cdda7ada0b0bc46c", 3, 4, 4, 1, nullptr,
          "TKII FM-Towns Japanese GRAPHICS.DAT"),  // 97
    known("", 3, 10, 4, 1, nullptr,
          "TKII IBM PSV Japanese GRAPHICS.DAT"),  // 98
    known("5cab25f6b975957eae4a203174e7f2a6", 3, 8, 1, 1, nullptr,
          "TKII Macintosh English GRAPHICS.DAT"),  // 99
    known("", 3, 8, 4, 1, nullptr,
          "TKII Macintosh Japanese GRAPHICS.DAT"),  // 100
    known("", 3, 3, 1, 8, "0.9beta",
          "TKII PC 0.9 Beta English TKCOORD.DAT"),  // 101
    known("", 3, 3, 1, 1, "0.9beta",
          "TKII PC 0.9 Beta English GRAPHICS.DAT"),  // 102
    known("", 3, 3, 1, 1, "Demo-19950112",
          "TKII PC English Demo 19950112 GRAPHICS.DAT"),  // 103
    known("", 3, 3, 1, 1, "Demo-19950509",
          "TKII PC English Demo 19950509 GRAPHICS.DAT"),  // 104
    known("", 3, 3, 1, 1, "Demo-19950713",
          "TKII PC English Demo 19950713 GRAPHICS.DAT"),  // 105
    known("25247ede4dabb6a71e5dabdfbcd5907d", 3, 3, 1, 1, nullptr,
          "TKII PC English GRAPHICS.DAT"),  // 106
    known("b4d733576ea60c41737f79f212faf528", 3, 3, 2, 1, nullptr,
          "TKII PC French GRAPHICS.DAT"),  // 107
    known("e52ab5e01715042b16a4dcff02052e5d", 3, 3, 3, 1, nullptr,
          "TKII PC German and EnglishJewelCase GRAPHICS.DAT"),  // 108
    known("a0277195099b2ace51d4e085f7eef835", 3, 5, 4, 1, "Demo",
          "TKII PC-9801 Japanese Demo GRAPHICS.DAT"),  // 109
    known("", 3, 5, 4, 1, nullptr,
          "TKII PC-9801 Japanese GRAPHICS.DAT"),  // 110
    known("", 3, 9, 1, 1, nullptr,
          "TKII Sega CD English GRAPHICS.DAT"),  // 111
    known("a654ba19e9a6919f46818ecd23d7ea9d", 3, 9, 4, 1, nullptr,
          "TKII Sega CD Japanese GRAPHICS.DAT"),  // 112
};
// The records are numbered 0 to 112 by their trailing comments, and this check catches a record
// that was added or dropped by accident. A deliberate change needs the new count here, and an
// insertion in the middle shifts the numbers of all records after it.
static_assert(sizeof glimmerak_fingerprint_table / sizeof glimmerak_fingerprint_table[0] == 113,
              "the fingerprint table has 113 records");

// Entry 0 belongs to game number 1. The fingerprint table covers just the first three titles, so
// zorva and veskar have no game number and no name here.
const char *const k_fingerprintGameNames[] = {"Tarkaneth", "Rekzaal", "Tarkaneth II"};
// Ordered by the platform number of the fingerprint records, with number 1 first. FM Towns and
// X68000 happen to have the same number, 4 and 6, in the architecture labels below, but the other
// platforms do not, so the two tables cannot stand in for each other.
const char *const k_fingerprintPlatformNames[] = {"Amiga",     "Atari ST", "PC",          "FM Towns", "PC-98",
                                                  "X68000",    "Apple IIGS", "Macintosh", "Sega CD",  "IBM PS/V"};
const char *const k_fingerprintLanguageNames[] = {"English", "French", "German", "Japanese", "Multilanguage"};

// Indexed directly by the architecture number that closes each edition row, with 0 for "Auto". For
// example the FM Towns rows end in 4, which selects "FM Towns", and the Apple IIGS rows end in 10,
// the last entry.
const char *const k_archLabels[] = {"Auto",     "PC",        "Amiga",  "Atari ST",  "FM Towns",  "Macintosh",
                                    "X68000 (unsupported)", "PC-9801", "PC Engine", "Saturn", "Apple IIGS"};
// Runs parallel to k_archLabels, entry for entry; an architecture added to one table needs an
// entry in the other and a higher bound in both label functions.
const char *const k_archShortLabels[] = {"Auto", "PC",      "Amiga", "ST",     "FMT", "Mac",
                                         "X68k off", "PC-9801", "PCE", "Saturn", "IIGS"};

// The single source for the order of titles. M12_Catalogue_GameIndex turns an id into a position
// in this array, and that position then indexes the provider's games and the fast folder lists.
const char *const k_gameIds[M12_GAME_COUNT] = {"tk1", "rqz", "tk2", "zorva", "veskar"};

// ------------------------------------------------------------ digests

const M12CatalogueDigests k_builtInDigests = {
    "1045a36952e64eb2bc7b4c7b2965b112",  // Apple IIGS GRAPHICS.GAME
    "eccc49e7b29ee233cfb10615e8ec86f3",  // TARKANETH 2.1 (231,865 bytes)
    "51b9d22c7418651ee49ad77f37c80a3c",  // TARKANETH 2.0 (232,158 bytes)
    "3bcae225346ac24fb1975aa6d93f0fa6",  // SYSTEM/START
    "e10959de5ce74e48a17e2cc84d1c0b92",  // DUNGEON.GAME
    "64b9a0a317f387c270b485f242e27159",  // FM Towns AUTOEXEC.BAT
    "c27e7b984df9753912c3375dc121919f",  // ETK.EXP
    "acfbcfa5d65032a4bcabc8d5ea062dcc",  // JTK.EXP
    "a0ff723135c1e40f6dd471ce78f28040",  // TMENU.EXP
    "cd45c65b8ba45b43b81b6d544fe2c792",  // TMENU.ICN
    "f06d543bb7ded911ab9b1c02c48b7150",  // TMENU.INF
    "adc7f1916eeef343849f23c047977d307495b29793b796a54aa427ba71dd3745",  // PC 3.4 TITLE
    0,
    {0, 0, 0},
    0xBCA252D5u,  // PC 3.4 TITLE, FNV-1a 32
    "30028fb6a301ecb20127ef0b3af32b05;c0e1bf1b9c5578681879d624bb28e663;59e332cf47852d5c7c88a9538f0adcea",
    {"c0e1bf1b9c5578681879d624bb28e663", "59e332cf47852d5c7c88a9538f0adcea"},
    "78848e1a2d3d5a11e5954deb8c7b772b",
    "766450c940651fc021c92fe5d0d0b3a6",
    {"82c7802122e9cfb2dc117bc9d197f457", "b9487db563ff9e89605c77ee44d17d14"},
    {"3dc0a932d0e0adfe59878f07c51700c5", "fe098f70ce83cfe3f2333565093daf35"},
    {"28d406007e99b0ae8da0c6f7fc7f183b", "a0ffbcc7ae8cecac03128ddb32887ef4", "1038138978975415571a878bb08f54be",
     "916cb3cd462e7582d2a39c73e40b3339", "658db79c6bb87f3ab09eb7005cd91313"},
    "d86f045085481448f6ae3db8d3d640d2",  // VDEO.HMX
    "a66b607f3850e604b6703e90bbfb5189",  // PC 3.4 multilanguage SWOOSH
    "e8fc5da52d69aa61b8b5ac7b2e294ebd",  // tk
    {"1fa2aaf81c1ed47ae6cf58d0bfda87f0", "1510d033f2e22686bf4b4e78e91390a5"},  // FM Towns packages
    "e88d60859f65f08fa622e1992b02280f",  // title E's TK.BIN
    {{"bb650a4e6f7b6374ba8aa86a61f8f523", "693e0f451da462072ff39dfec553c544", "c2776768ff25287c79013a1452253ca0",
      "427735a9997e4324815867105788bf49"},
     {"14c3a7e6fed2dc9e53a727640d4c9348", "0b293be24d06eb550b27442ac9e8924c", "a6f2272a4f6cb3c6b3b33012bc5b15ed",
      "7bea3db1ccfe7cd8f32e364685cb0937"},
     {"ecbecff383d6ee8330e68e38417be9c8", "5c917a7db5bb0409d5d84086886c9aa6", "fcf8a00fbb92593ed9ae908f8e285cda",
      "fc1de196b359ae2f56a1c1fee94a6dbf"}},
    {"83c56cf1b779e7460a55c9299ebeb04b", "7ca51c17ef8bd542ca5f0273672ec1a5"},  // title B FM Towns dungeons
    {"a5a82d0bda4c6ac7d55f63a7b4ca3862", "dcac9931a5a1f1fd5fbb99ebb89e68d0"},  // title B FM Towns MINI.DAT
    "74c7549f174574201988bf936385841a",  // title C FM Towns dungeon
    "6695d2acebce49f95db1d8f3a5c733de",  // title B Amiga and Atari ST dungeon
    {{"af50ff33c61c22e20784d74266d81d1e", "2788ef63f246b4d3c74c64dff9dcdbde"},
     {"11d8d059cd8f241d6f68ec09c5c8b66d", "6aec320606f014a149548e664719cf5b"}},
    {"8d68df400f71672df4d0339c806c6a25", "60ffbbe31830f2fe262cb8dee862b7fc", "35987d3f0278c6036fcc24786d4a75d7",
     "dbb79832c9cc3db82886ba8d3f72748a", "dc2f97e177843046a969ebc2d7b74778"},
    "5b590ea3a6f5eed513b5678b01468ee4",  // title B Amiga 3.1 TITL.DAT
    "229d3253968d6e616f8b5171efdf04a5",  // title B Amiga 3.5 multilanguage VORRAG.HMX
    "1533410beaeea4fa614ae0f0142e0861",  // title B Amiga 3.5 multilanguage APPB.HMX
    {{"25247ede4dabb6a71e5dabdfbcd5907d", "6caccd7875009e82fe2e28e7f6d6adc0"},
     {"b4d733576ea60c41737f79f212faf528", "6caccd7875009e82fe2e28e7f6d6adc0"},
     {"e52ab5e01715042b16a4dcff02052e5d", "6caccd7875009e82fe2e28e7f6d6adc0"},
     {"027ff3b8ddc2c4c4cdda7ada0b0bc46c", "74c7549f174574201988bf936385841a"},
     {"5cab25f6b975957eae4a203174e7f2a6", "719ae78bc124027806c65491a256827d"},
     {"4bf28b3d84e6799d7686c6aaf96cbf23", "c9c909cb8cc2ed68def20211b8c1caf6"},
     {"1c940ea95703eaea0ecdf84d17e954b9", "719ae78bc124027806c65491a256827d"},
     {"a654ba19e9a6919f46818ecd23d7ea9d", "92f83c251fec69e01c594bc01ce5cd51"}},
    // Title D's Track 19: US ISO, Japanese ISO, US raw, Japanese raw.
    {"51b40a17b92a30339957ba564aa0015c", "f9f069a5e489b91207f3156059b756f1", "fd45d13690a214b17b48a6b7c05b93b4",
     "27d54f58154662885bb67d5967e5111e"},
    // Title D's split-set End files: US, Japanese.
    {"3d8b78571dcd0e6eb8eb4b01eeb7fbba", "397039af02d50d15c70b74088eb8a1cb"},
    "bd11f8ded337c4aea978d1304b91b8eb",  // title C songlist.dat
    "f09f14379326d7d4544b266790e2f84e",  // title C FM Towns CD.DAT
    "07a5629466e0c941bdc27c78cf8b9941",  // TWANIM.EXP
    "0f4b44d286cbee35924a95e7d75ad7e5",  // WENDM.EXP
    {"ecec4d7ac081b099056531043191b55a", "d795bab0b392b61534f64163fbbedc38",
     "b4a6a38657ac3c1857872952a25964d4"},  // SWOOSH, TITLE, END
    "a1692c182344952b6bffcb82e2e2f06e",  // title C Macintosh md.dat
    "941f7d5450d9a6d448b69f1d8f9b59c8",  // title C Amiga CD.DAT
    {"abca5430912a5c2d3d35dd8142740c72", "f023fd370ab1594eeca5b139a244b063",
     "7f7fc31c4a1f41b8b2afa81953823ff1"},  // SWSH.DAT, TITL.DAT, ENDA.DAT
    // The DOS files' SHA-256 come from the files themselves, which this
    // build has not seen: none is known.
    {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
    g_zorva_known_boot_files,
    {0, 0},  // no retail TITLE.BIN fingerprint is known
    "165ae5438ce2686ae62f2fbb61f3e831",  // PC 3.4 English SELECTOR
    // Title B's utility disks.
    "4ea453b460ae38a756585bd2e8d8a0a1;23596a959e983beeb607c90c9bf27b1f;85091454b3885a216f6bdbbe5c47cc75;"
    "c415b842d81ba120b9ef2126a209e891;d954871dbb2f4e74966234117f2c50b0;29bdaaf3c41e4e785603f3250f0e5b6c;"
    "c63674df22825072cdfaa2e9a4454c43",
    {"4174d6de5384323072b185640ed31723", "9f8feb269c959c9fe722ac08f99d9c35"},  // ANIMATE.SCR, ANIMATE.DAT
    // The Atari ST title animation's runtime chain.
    {"e7dedcff055c069e22d083b8015b48e0", "b170b74cfcca429dd54b07bbdc795484", "18abdf771f37e8953bf95ba2f462469d"},
    // Title D: no emulator capture is known, so none is accepted.
    0, {},
    0, {},
    0, {},
    // Title B's FM Towns VRTWE.EXP with CDATA/MINI.DAT, VRTWJ.EXP with
    // CJDATA/MINI.DAT; both programs carry the same spell table and music map.
    {{283936, 0x3DA136F6u, 42776, 0x494999C9u, 0x9FD916C2u, 0x3FAFFB70u},
     {284416, 0xF937DB45u, 43208, 0x284799D1u, 0x9FD916C2u, 0x3FAFFB70u}},
    // Title B's FM Towns UTILE.EXP and UTILJ.EXP: the two carry the same
    // pictures and font.
    {{152387, 0xFF240E0Cu, 0xF8A19BA4u, 0xE2226054u, 0xFD9986BFu,
      {0x7A56B380u, 0x289297B9u, 0xE89D74ECu, 0xF60DF1FDu}, 0x8C36F65Bu},
     {152499, 0xBB3B47C2u, 0xF8A19BA4u, 0xE2226054u, 0xDCEEFC60u,
      {0xFF18BA3Fu, 0xFEFE61BEu, 0x4BA0CFECu, 0x973D52A6u}, 0x8C36F65Bu}},
    // Title D's archived Track 01: the US and Japanese 7z sets' raw tracks,
    // the US and Japanese RAR packages' Ogg tracks.
    {"8c5603906ff0428f62046e47add6b6f9f9fd0c4bd787ede1fd67cff42bd99e48",
     "b30dc3c2355a4213424a2d06e224ef8c0a421ff2c070f5db71c49dd3fd7fed59",
     "c2b296a82898a749503b10edab2523cbb5e7e165ef8c95abafe348fe36bc9c3e",
     "bfac627f0e1ee7debd5bb356065d11f1b3542402e8831b1634d1eab3e119a619"},
    "ff1a674273fe3540ccef576376407d1d",  // title D's system card image
    {nullptr, nullptr},  // title D's reference stage-two programs: none shipped
};

// The game view's digests, slot by slot (see M12_GVD_*).
const M12GameViewDigests k_builtInGameViewDigests = {{
    // Atari ST editions.
    "b3cfd84e44cdf07ce2eeba47e87f772b", "7eee396993745e8af212f44d75ff6c1a",
    "5095a13692702235d2e74f6b2b1367a9", "9ce2eaf7a9e78620e3f17594437caffa",
    "2bdc5f431f84c0ece738f54dbd787c3b", "0d7af44dd14f383464288abdcec76afc",
    "7adc4a6ca70292db277528ca1bbcbb96",
    // Amiga editions.
    "6a2f135b53c2220f0251fa103e2a6e7e", "dd373954b3fb127db7387946131ea322",
    "0679e39da9dcc2e855cb33c6c64ddcb5", "b35931b55db649a1bd2d415b61b29801",
    "7f9458e4a3972d06e649a6fa85a7f34b", "491ca939f9abb33ceeb26619b841fe91",
    // PC 3.4 editions whose dungeon is checked.
    "fa6b1aa29e191418713bf2cda93d962e", "f934d97e43e1ba6e5159839acbcd0611",
    // Amiga multi-language release, Amiga demo.
    "7f9458e4a3972d06e649a6fa85a7f34b", "491ca939f9abb33ceeb26619b841fe91",
    // Amiga editions that keep the dungeon's last two bytes.
    "dd373954b3fb127db7387946131ea322", "0679e39da9dcc2e855cb33c6c64ddcb5",
    // Dungeon files: PC 3.4, FM Towns English, FM Towns Japanese.
    "766450c940651fc021c92fe5d0d0b3a6", "3dc0a932d0e0adfe59878f07c51700c5",
    "fe098f70ce83cfe3f2333565093daf35",
    // Built-in dungeon table (games in k_builtinDungeonGames).
    "ebccb5f99c4437adcb34d9228b57eb6a", "766450c940651fc021c92fe5d0d0b3a6",
    "59e332cf47852d5c7c88a9538f0adcea", "78848e1a2d3d5a11e5954deb8c7b772b",
    "050fb2cfded1b502ec2c53956b94c5bd", "c4a54af4284f40bc3d53fe2c7ef5195b",
    "e0333c81c52e957dacd3b45739d077c9", "6695d2acebce49f95db1d8f3a5c733de",
    "6caccd7875009e82fe2e28e7f6d6adc0", "e88d60859f65f08fa622e1992b02280f",
    "b7afb338ad31be1025b53f9aff12d73a", "f23601102138f87c33025877767ebf76",
    // Editions that follow the PC 3.4 rules.
    "fa6b1aa29e191418713bf2cda93d962e", "f934d97e43e1ba6e5159839acbcd0611",
    "7f9458e4a3972d06e649a6fa85a7f34b",
    // PC VGA food clock: graphics, program, VGA driver.
    "fa6b1aa29e191418713bf2cda93d962e", "a7d61d6127cca1b5068110f531b988b8",
    "218895d977eaa86b25b803bf21c49f62",
    // Title B variants 10, 9, 4 (two), 11, 12, 5; the hint file.
    "761d6fc588b31aeaaa9caf3725e111b9", "405b757038eea3c263e60f240854d6de",
    "ebf6a57af3f27782e358c0490bfd2f2e", "e0ce7ac5160ca5540e90cf09ab9fad49",
    "21197b1d4994fd835c403d5a33dcac2b", "61fbfd56887c94adc26888a9491c6611",
    "291e1bc6803e3dc4b974c60117ca5d68", "531ea104a2fbc2011ea73d11f274c57d",
    // The hint oracle's graphics files, then its hint text files.
    "708e113c869ab922633e885aa72a3c77", "7496b3b8b9ff6e2368eac9a16be8230b",
    "bbf3ada2da9722577feea4fa213b32f1", "9e0da6c5a569859c6191201dcc6e6aae",
    "8ce69b54cf255a15e98e909bb45b9742", "334fc18cb98d1280a4c55a16566d5ef9",
    "c06862298f193b1fe479eaeff6acd57e", "803ede61136ccfc2bff8e266d8dc3935",
    "5a7ab2c8387215c7b2abe772e2ddc689",
    // Title A's Amiga swoosh programs, one per profile.
    "28d406007e99b0ae8da0c6f7fc7f183b", "a0ffbcc7ae8cecac03128ddb32887ef4",
    "1038138978975415571a878bb08f54be", "916cb3cd462e7582d2a39c73e40b3339",
    "658db79c6bb87f3ab09eb7005cd91313",
    // Start programs that hold the swoosh logo.
    "28d406007e99b0ae8da0c6f7fc7f183b", "a66b607f3850e604b6703e90bbfb5189",
    "a0ffbcc7ae8cecac03128ddb32887ef4", "658db79c6bb87f3ab09eb7005cd91313",
    "04adf67816f9794cc8352b41b1cb96a2", "4717e0f74fd326627a78ffcf3ab80127",
    "1038138978975415571a878bb08f54be",
    // The PC 3.4 multilingual start program; the PC 3.4 TITLE file.
    "a66b607f3850e604b6703e90bbfb5189", "05c2ab94ce4dffe51b63985f7b0d1822",
}};

// Runs parallel to the twelve slots that start at M12_GVD_BUILTIN_DUNGEON: entry n names the title
// of slot start + n. Entry 7, rqz, therefore goes with the eighth digest of that block. Reordering
// the digests means reordering this array too.
const char *const k_builtinDungeonGames[12] = {"tk1", "tk1", "tk1", "tk1", "tk1", "tk1",
                                               "tk1", "rqz", "tk2", "zorva", "veskar", "veskar"};

// Set names of the slots, with their first slot and size.
struct GameViewDigestSet {
    // The part of a slot name before the dot; the number after the dot is added when the names are
    // built.
    const char *name;
    // Slot number of the first member, an index into the md5 array of the game view digests. The
    // members of a set occupy consecutive slots from here.
    int32_t first;
    int32_t count;
};
// The slot constants, the counts here and the order of the digests in k_builtInGameViewDigests
// describe one layout three times over. Changing the size of a set means adjusting all of them,
// because a wrong count makes one set write over the names of the next, or leaves slots unnamed.
// The counts given here add up to 71.
const GameViewDigestSet k_gameViewDigestSets[] = {
    {"tk1-atari-st", M12_GVD_TK1_ATARI_ST, 7},
    {"tk1-amiga", M12_GVD_TK1_AMIGA, 6},
    {"tk1-pc34-checked", M12_GVD_TK1_PC34_CHECKED, 2},
    {"tk1-amiga36-multi", M12_GVD_TK1_AMIGA36_MULTI, 1},
    {"tk1-amiga-demo", M12_GVD_TK1_AMIGA_DEMO, 1},
    {"tk1-amiga-keep-tail", M12_GVD_TK1_AMIGA_KEEP_TAIL, 2},
    {"tk1-pc34-dungeon", M12_GVD_TK1_PC34_DUNGEON, 1},
    {"tk1-fmtowns-en-dungeon", M12_GVD_TK1_FMTOWNS_EN_DUNGEON, 1},
    {"tk1-fmtowns-ja-dungeon", M12_GVD_TK1_FMTOWNS_JA_DUNGEON, 1},
    {"builtin-dungeon", M12_GVD_BUILTIN_DUNGEON, 12},
    {"tk1-pc34-rules", M12_GVD_TK1_PC34_RULES, 3},
    {"tk1-food-clock", M12_GVD_TK1_FOOD_CLOCK, 3},
    {"rqz-variant-10", M12_GVD_RQZ_VARIANT_10, 1},
    {"rqz-variant-9", M12_GVD_RQZ_VARIANT_9, 1},
    {"rqz-variant-4", M12_GVD_RQZ_VARIANT_4, 2},
    {"rqz-variant-11", M12_GVD_RQZ_VARIANT_11, 1},
    {"rqz-variant-12", M12_GVD_RQZ_VARIANT_12, 1},
    {"rqz-variant-5", M12_GVD_RQZ_VARIANT_5, 1},
    {"rqz-hint-oracle", M12_GVD_RQZ_HINT_ORACLE, 1},
    {"rqz-hint-dat", M12_GVD_RQZ_HINT_DAT, 4},
    {"rqz-hint-htc", M12_GVD_RQZ_HINT_HTC, 5},
    {"tk1-amiga-swoosh", M12_GVD_TK1_AMIGA_SWOOSH, 5},
    {"tk1-swoosh-known", M12_GVD_TK1_SWOOSH_KNOWN, 7},
    {"tk1-swoosh-pc34", M12_GVD_TK1_SWOOSH_PC34, 1},
    {"tk1-title", M12_GVD_TK1_TITLE, 1},
};

// "<set>.<n>" for every slot, built once.
struct GameViewDigestNames {
    // One fixed buffer per slot. The longest set name, "tk1-fmtowns-en-dungeon", takes 25 bytes
    // with its ".1" and terminator, so 40 leaves some room; a name that did not fit would be cut
    // short by snprintf and could then collide with another.
    char names[M12_GVD_COUNT][40];
    GameViewDigestNames() {
        for (const GameViewDigestSet &set : k_gameViewDigestSets) {
            for (int32_t i = 0; i < set.count; ++i) {
                // Numbers start at 1 within each set, so the two slots of rqz-variant-4 become
                // "rqz-variant-4.1" and "rqz-variant-4.2", and the last dungeon slot is
                // "builtin-dungeon.12".
                std::snprintf(names[set.first + i], sizeof names[0], "%s.%d", set.name, (int)(i + 1));
            }
        }
    }
};
// Building the names in a function-local static puts the work off until the first request, and the
// language guarantees that threads arriving together see it done exactly once. After that the
// names are read-only and the returned pointers stay valid.
const GameViewDigestNames &game_view_digest_names() {
    static const GameViewDigestNames names;
    return names;
}

// ------------------------------------------------------------ provider

const M12CatalogueProvider k_builtInProvider = {
    g_games,
    g_requiredFiles,
    glimmerak_fingerprint_table,
    sizeof glimmerak_fingerprint_table / sizeof glimmerak_fingerprint_table[0],
    g_knownLargeWholeFileMd5s,
    &k_builtInDigests,
    &k_builtInGameViewDigests,
};

// Scans may run on a worker thread while a test swaps providers, so the
// pointer itself is atomic.
std::atomic<const M12CatalogueProvider *> s_provider{&k_builtInProvider};

// "" or exactly `digits` lower-case hex digits.
bool hex_text_ok(const char *text, int digits) {
    // Null is refused while empty text passes: an empty digest is the agreed way of saying that
    // the digest is not known, but readers of an accepted provider may dereference each text
    // without a null test.
    if (!text) return false;
    if (!text[0]) return true;
    // Text that is too short fails inside the loop, because its terminator is not a hex digit, so
    // nothing beyond the end is read. Upper-case digits fail as well; digest texts are compared
    // with strcmp, where "AB" and "ab" would differ.
    for (int i = 0; i < digits; ++i) {
        char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    // Catches text that is too long: with 32 digits wanted, a 33rd character sits where the
    // terminator has to be.
    return text[digits] == '\0';
}

bool md5_text_ok(const char *md5) { return hex_text_ok(md5, 32); }

// "" or 32-digit digests separated by ";".
bool md5_list_ok(const char *list) {
    if (!list) return false;
    if (!list[0]) return true;
    // Each step covers 32 digits and one separator. For two digests, 65 characters in all, p
    // starts at 0, finds ';' at offset 32, moves to 33 and finds the terminator 32 characters
    // further on.
    for (const char *p = list;; p += 33) {
        char one[33];
        // Has to come before the copy, which takes 32 characters unconditionally. It also refuses
        // a list with a trailing semicolon: after the step p points at the terminator and the
        // remaining length is 0.
        if (std::strlen(p) < 32) return false;
        // The copy cuts one digest out of the list, since hex_text_ok expects the terminator right
        // after the last digit and would reject the semicolon found there.
        std::memcpy(one, p, 32);
        one[32] = '\0';
        if (!hex_text_ok(one, 32) || !one[0]) return false;
        if (p[32] == '\0') return true;
        if (p[32] != ';') return false;
    }
}

// Checks the form of the digests, not their values: each text must be empty or have the right
// number of lower-case hex digits. One bad entry refuses the whole set. A new digest field has to
// be added to one of the groups below by hand, or it goes unchecked.
bool digests_ok(const M12CatalogueDigests *d) {
    if (!d) return false;
    const char *const md5s[] = {
        d->tk1_iigs_graphics_md5,        d->tk1_iigs_program_21_md5,         d->tk1_iigs_program_20_md5,
        d->tk1_iigs_start_md5,           d->tk1_iigs_dungeon_md5,            d->tk1_fmtowns_autoexec_md5,
        d->tk1_fmtowns_english_program_md5, d->tk1_fmtowns_japanese_program_md5, d->tk1_fmtowns_tmenu_exp_md5,
        d->tk1_fmtowns_tmenu_icn_md5,    d->tk1_fmtowns_tmenu_inf_md5,
    };
    for (const char *md5 : md5s) {
        if (!hex_text_ok(md5, 32)) return false;
    }
    // Multi-element fields are spelled out element by element, so an array that grows needs its
    // new elements listed here.
    const char *const dungeons[] = {
        d->tk1_amiga36_language_dungeon_md5[0], d->tk1_amiga36_language_dungeon_md5[1],
        d->tk1_amiga_demo_dungeon_md5,          d->tk1_pc34_dungeon_md5,
        d->tk1_pc34_multi_language_dungeon_md5[0], d->tk1_pc34_multi_language_dungeon_md5[1],
        d->tk1_fmtowns_dungeon_md5[0],          d->tk1_fmtowns_dungeon_md5[1],
        d->tk1_amiga_swoosh_md5[0],             d->tk1_amiga_swoosh_md5[1],
        d->tk1_amiga_swoosh_md5[2],             d->tk1_amiga_swoosh_md5[3],
        d->tk1_amiga_swoosh_md5[4],             d->tk1_amiga36_video_md5,
        d->tk1_pc34_multi_swoosh_md5,           d->tk1_amiga_german_tk_md5,
        d->tk1_fmtowns_package_md5[0],          d->tk1_fmtowns_package_md5[1],
        d->zorva_tk_bin_md5,
        d->rqz_fmtowns_dungeon_md5[0],          d->rqz_fmtowns_dungeon_md5[1],
        d->rqz_fmtowns_mini_md5[0],             d->rqz_fmtowns_mini_md5[1],
        d->tk2_fmtowns_dungeon_md5,             d->rqz_amiga_dungeon_md5,
        d->rqz_amiga_english_md5[0][0],         d->rqz_amiga_english_md5[0][1],
        d->rqz_amiga_english_md5[1][0],         d->rqz_amiga_english_md5[1][1],
        d->rqz_amiga31_multi_md5[0],            d->rqz_amiga31_multi_md5[1],
        d->rqz_amiga31_multi_md5[2],            d->rqz_amiga31_multi_md5[3],
        d->rqz_amiga31_multi_md5[4],            d->rqz_amiga31_title_md5,
        d->rqz_amiga35_multi_vrag_md5,         d->rqz_amiga35_multi_appb_md5,
    };
    for (const char *md5 : dungeons) {
        if (!hex_text_ok(md5, 32)) return false;
    }
    // In the built-in data each pair holds a tk2 graphics digest followed by the dungeon digest
    // that goes with it, for instance the pc-en graphics with the dungeon digest that is also in
    // the required files table. Both halves are checked because either may be read as text.
    for (const auto &pair : d->tk2_pairs) {
        if (!hex_text_ok(pair[0], 32) || !hex_text_ok(pair[1], 32)) return false;
    }
    for (const char *md5 : d->veskar_track19_md5) {
        if (!hex_text_ok(md5, 32)) return false;
    }
    for (const char *md5 : d->veskar_split_end_md5) {
        if (!hex_text_ok(md5, 32)) return false;
    }
    const char *const tk2_files[] = {
        d->tk2_songlist_md5,          d->tk2_fmtowns_cd_dat_md5,    d->tk2_fmtowns_twanim_md5,
        d->tk2_fmtowns_wendm_md5,     d->tk2_fmtowns_animation_md5[0], d->tk2_fmtowns_animation_md5[1],
        d->tk2_fmtowns_animation_md5[2], d->tk2_mac_md_dat_md5,     d->tk2_amiga_cd_dat_md5,
        d->tk2_amiga_animation_md5[0], d->tk2_amiga_animation_md5[1], d->tk2_amiga_animation_md5[2],
    };
    for (const char *md5 : tk2_files) {
        if (!hex_text_ok(md5, 32)) return false;
    }
    // SHA-256 digests are 64 hex digits long, so they cannot share the loops for the 32-digit MD5
    // texts. Iterating over the field itself covers each element without a list to maintain.
    for (const char *sha : d->tk2_dos_sha256) {
        if (!hex_text_ok(sha, 64)) return false;
    }
    for (const char *sha : d->veskar_track01_sha256) {
        if (!hex_text_ok(sha, 64)) return false;
    }
    if (!hex_text_ok(d->veskar_system_card_md5, 32)) return false;
    for (const auto &region : d->zorva_region_md5) {
        for (const char *md5 : region) {
            if (!hex_text_ok(md5, 32)) return false;
        }
    }
    if (!d->zorva_known_files) return false;
    // The list ends at the row where name and digest are both null. Testing with "or" keeps the
    // loop going on a row that has just one of them, so the next line can refuse it instead of
    // taking it for the end.
    for (const M12ZorvaKnownFile *f = d->zorva_known_files; f->name || f->md5; ++f) {
        // A known file must have a name, but its digest may be empty, which marks it as known by
        // name with no digest on record.
        if (!f->name || !f->md5 || (f->md5[0] && !hex_text_ok(f->md5, 32))) return false;
    }
    // The two list fields go through md5_list_ok because they hold several digests in one string.
    // The final terms bound numbers rather than text: the flag may be at most 1, and the capture
    // bundles, input bundles and capture pairs at most 4, 2 and 16.
    return md5_list_ok(d->tk1_amiga36_dungeon_md5s) && hex_text_ok(d->tk1_pc34_title_sha256, 64) &&
           hex_text_ok(d->tk1_pc34_selector_md5, 32) && md5_list_ok(d->rqz_utility_disk_md5s) &&
           hex_text_ok(d->rqz_atari_animate_md5[0], 32) && hex_text_ok(d->rqz_atari_animate_md5[1], 32) &&
           hex_text_ok(d->rqz_atari_animation_chain_md5[0], 32) &&
           hex_text_ok(d->rqz_atari_animation_chain_md5[1], 32) &&
           hex_text_ok(d->rqz_atari_animation_chain_md5[2], 32) &&
           d->rqz_swsh_fnv1a64_known <= 1 && d->veskar_capture_bundle_count <= 4 &&
           d->veskar_input_bundle_count <= 2 && d->veskar_capture_pair_count <= 16;
}

// Checks each slot of the array, so an accepted provider has no null slot.
// M12_Catalogue_GameViewDigestIn relies on this when it looks at the first character of a digest
// without a null test.
bool game_view_digests_ok(const M12GameViewDigests *d) {
    if (!d) return false;
    for (const char *md5 : d->md5) {
        if (!md5_text_ok(md5)) return false;
    }
    return true;
}

// The gate for M12_Catalogue_SetProvider: whatever the lookups later dereference without asking is
// tested here once. The caller must pass a non-null provider whose games array has M12_GAME_COUNT
// entries, since a length cannot be checked through a pointer.
bool provider_ok(const M12CatalogueProvider *p) {
    // For the required files and the large-file digests this tests only that the lists exist. Both
    // carry their own end marker, and supplying it is up to whoever builds the provider.
    if (!p->games || !p->required_files || !p->known_large_whole_file_md5s) return false;
    if (!digests_ok(p->digests) || !game_view_digests_ok(p->game_view)) return false;
    // A null table is acceptable as long as the count is 0; the classify loop then runs zero times
    // and does not touch the pointer.
    if (p->known_file_count > 0 && !p->known_files) return false;
    for (int g = 0; g < M12_GAME_COUNT; ++g) {
        const M12GameEntry &e = p->games[g];
        // The id must be the expected one for this position, not just any known title, because
        // lookups turn an id into an index and then trust that the entry there belongs to it.
        if (!e.game_id || std::strcmp(e.game_id, k_gameIds[g]) != 0) return false;
        // Besides protecting consumers that hold a fixed number of rows per title, this bound is
        // what makes the later casts of the count to int32_t lossless.
        if (e.version_count > (uint64_t)M12_MAX_GAME_VERSIONS) return false;
        if (e.version_count > 0 && !e.versions) return false;
        for (uint64_t i = 0; i < e.version_count; ++i) {
            const M12AssetVersion &row = e.versions[i];
            // Each row repeats its title id, so a table attached to the wrong title is caught on
            // its first row.
            if (!row.game_id || std::strcmp(row.game_id, k_gameIds[g]) != 0) return false;
            if (!row.version_id || !row.label || !row.short_label || !md5_text_ok(row.md5)) return false;
        }
    }
    return true;
}

// Goes from id to entry in two steps: the fixed id list gives the index, the installed provider
// gives the entry. An unknown or null id yields null, which the callers turn into 0, -1 or null.
const M12GameEntry *game_entry(const char *game_id) {
    int g = M12_Catalogue_GameIndex(game_id);
    return g < 0 ? nullptr : &M12_Catalogue_Get()->games[g];
}

// The runtime counterpart of hex_value: it accepts both letter cases and returns -1 for anything
// else, the terminator included, so that a caller can stop at the end of short text.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The acquire load pairs with the exchange in M12_Catalogue_SetProvider: a thread that sees the
// new pointer also sees everything written to the provider before it was installed. The result is
// not null, because the variable starts at the built-in provider and only checked, non-null
// pointers replace it.
const M12CatalogueProvider *M12_Catalogue_Get(void) { return s_provider.load(std::memory_order_acquire); }

// Independent of what is installed, so it can serve as the starting point for a provider that
// differs in a few tables.
const M12CatalogueProvider *M12_Catalogue_BuiltIn(void) { return &k_builtInProvider; }

// Only the pointer is stored, so the provider and all tables it refers to must outlive their use,
// including use by threads that fetched the pointer before a later swap. The return value is the
// provider that was installed before, which a caller can pass back to restore it, or null if the
// new one was refused.
const M12CatalogueProvider *M12_Catalogue_SetProvider(const M12CatalogueProvider *provider) {
    // Null is a request for the built-in tables, not an error.
    if (!provider) provider = &k_builtInProvider;
    // The check comes before the exchange, so a refused provider leaves the current one in place.
    // Since an installed provider is not null, a null result can only mean refusal.
    if (!provider_ok(provider)) return nullptr;
    // Swapping and fetching the old pointer is one atomic step, so two threads installing
    // providers at once each get back the one they really replaced. The release half publishes the
    // new tables; the acquire half makes the returned ones readable.
    return s_provider.exchange(provider, std::memory_order_acq_rel);
}

// Compares whole strings with regard to case, so "TK1" is not found. Returns 0 to 4 for the five
// ids in their fixed order, and -1 for null or an unknown id.
int M12_Catalogue_GameIndex(const char *game_id) {
    if (!game_id) return -1;
    for (int i = 0; i < M12_GAME_COUNT; ++i) {
        if (std::strcmp(game_id, k_gameIds[i]) == 0) return i;
    }
    return -1;
}

// The inverse of M12_Catalogue_GameIndex. The string comes from the fixed id list, so the pointer
// stays valid across provider swaps.
const char *M12_Catalogue_GameId(int game_index) {
    return game_index >= 0 && game_index < M12_GAME_COUNT ? k_gameIds[game_index] : nullptr;
}

// The entry belongs to the provider installed at the time of the call; after a swap the pointer
// still refers to the old tables.
const M12GameEntry *M12_Catalogue_GetGame(int game_index) {
    return game_index >= 0 && game_index < M12_GAME_COUNT ? &M12_Catalogue_Get()->games[game_index] : nullptr;
}

// An unknown title gives 0, the same as a title without editions; M12_Catalogue_GameIndex tells
// the two apart.
int32_t M12_Catalogue_VersionCount(const char *game_id) {
    const M12GameEntry *g = game_entry(game_id);
    return g ? (int32_t)g->version_count : 0;
}

// With the built-in tables the sum is 18 + 8 + 7 + 10 + 6, or 49.
int32_t M12_Catalogue_EditionCount(void) {
    int32_t total = 0;
    for (int g = 0; g < M12_GAME_COUNT; ++g) total += (int32_t)M12_Catalogue_Get()->games[g].version_count;
    return total;
}

const M12AssetVersion *M12_Catalogue_GetVersion(const char *game_id, int32_t index) {
    const M12GameEntry *g = game_entry(game_id);
    // The sign is tested first so that the cast to the unsigned type of the count only sees values
    // of 0 or more. An index equal to the count is already out of range.
    if (!g || index < 0 || (uint64_t)index >= g->version_count) return nullptr;
    return &g->versions[index];
}

// Returns the position of the row within its title, usable with M12_Catalogue_GetVersion as long
// as the same provider is installed. If a provider repeats a version id, the lowest index wins.
int32_t M12_Catalogue_FindVersionIndex(const char *game_id, const char *version_id) {
    const M12GameEntry *g = game_entry(game_id);
    if (!g || !version_id) return -1;
    for (uint64_t i = 0; i < g->version_count; ++i) {
        if (std::strcmp(g->versions[i].version_id, version_id) == 0) return (int32_t)i;
    }
    return -1;
}

// Returns 0 for a row with empty digest text, which has to be recognised by other means than one
// file's digest. It also tolerates a null row or a null digest, so the result of
// M12_Catalogue_GetVersion can be passed straight in.
int M12_Catalogue_VersionHasKnownHash(const M12AssetVersion *row) {
    return row && row->md5 && row->md5[0] ? 1 : 0;
}

// The bound 10 is the last index of the label table. The parameter is unsigned, so one comparison
// is enough, and a number such as 11 gives a printable text instead of null.
const char *M12_Catalogue_ArchitectureLabel(uint32_t architecture) {
    return architecture <= 10 ? k_archLabels[architecture] : "Unknown";
}

const char *M12_Catalogue_ArchitectureShortLabel(uint32_t architecture) {
    return architecture <= 10 ? k_archShortLabels[architecture] : "?";
}

// The caller walks the result until the row of null pointers. It belongs to the installed
// provider, so a swap changes what the next call returns but not a pointer already held.
const M12RequiredFileSpec *M12_Catalogue_RequiredFiles(void) { return M12_Catalogue_Get()->required_files; }

const M12CatalogueDigests *M12_Catalogue_Digests(void) { return M12_Catalogue_Get()->digests; }

// Takes a row within the dungeon block, 0 to 11, not a slot number; callers that hold a slot
// subtract M12_GVD_BUILTIN_DUNGEON first. Row 8 gives tk2, and a row out of range gives null.
const char *M12_Catalogue_BuiltinDungeonGame(int32_t row) {
    return row >= 0 && row < 12 ? k_builtinDungeonGames[row] : nullptr;
}

// Names depend only on the slot layout, so they are the same for any provider and can label a
// digest in text that is read back with M12_Catalogue_FindGameViewDigest.
const char *M12_Catalogue_GameViewDigestName(int32_t slot) {
    return slot >= 0 && slot < M12_GVD_COUNT ? game_view_digest_names().names[slot] : nullptr;
}

// The inverse of M12_Catalogue_GameViewDigestName: "builtin-dungeon.1" gives the slot
// M12_GVD_BUILTIN_DUNGEON. The number must be included, as a bare set name matches no slot; null
// and unknown names give -1.
int32_t M12_Catalogue_FindGameViewDigest(const char *name) {
    if (!name) return -1;
    for (int32_t i = 0; i < M12_GVD_COUNT; ++i) {
        if (std::strcmp(name, game_view_digest_names().names[i]) == 0) return i;
    }
    return -1;
}

// A slot out of range gives an empty string, not null as the name lookup does. It reads the same
// as a digest that is not known, so callers need only one test on the first character.
const char *M12_Catalogue_GameViewDigest(int32_t slot) {
    return slot >= 0 && slot < M12_GVD_COUNT ? M12_Catalogue_Get()->game_view->md5[slot] : "";
}

// Tells whether a digest is among the count slots from first, typically one whole set. The
// comparison is exact text, so md5 must be in lower case like the stored digests.
int M12_Catalogue_GameViewDigestIn(int32_t first, int32_t count, const char *md5) {
    // Without a digest there is nothing to match, so a file that was not hashed belongs to no set.
    if (!md5 || !md5[0]) return 0;
    for (int32_t i = first; i < first + count; ++i) {
        const char *d = M12_Catalogue_GameViewDigest(i);
        // Slots with empty text are passed over; they stand for a digest that is not known and may
        // not match. The same test skips any part of the range that lies beyond the last slot,
        // because the lookup returns empty text there.
        if (d[0] && std::strcmp(d, md5) == 0) return 1;
    }
    return 0;
}

// This list is not part of the provider, so swapping providers leaves it unchanged. Four names
// occur in it twice, VKJP02.bin, VKUS02.bin and the two End.iso names, so code that gathers hits
// has to cope with finding one file more than once. The end is marked by a null pointer.
const char *const *M12_Catalogue_OriginalCandidateNames(void) { return g_originalCandidateNames; }

const char *const *M12_Catalogue_AssetCandidateSubdirs(void) { return g_assetCandidateSubdirs; }

// Two levels of null are in play: a null result means the title is unknown, while a null entry
// within a returned list marks its end.
const char *const *m12_fast_candidate_subdirs_for_game(const char *game_id) {
    int g = M12_Catalogue_GameIndex(game_id);
    return g < 0 ? nullptr : k_fastSubdirs[g];
}

// Looks for the 16 raw bytes in the provider's fingerprint records. A hit returns 1 and a pointer
// to the record inside the provider's table, not a copy, so it is valid only as long as that
// table. No hit returns 0 and null.
GlimmerakGameDataMatch glimmerak_game_data_classify_md5(const uint8_t *md5) {
    GlimmerakGameDataMatch none = {0, nullptr};
    if (!md5) return none;
    static const uint8_t k_unknown[16] = {0};
    // An all-zero digest marks a record whose digest is not known; it must
    // never answer for anything.
    if (std::memcmp(md5, k_unknown, 16) == 0) return none;
    // The provider is fetched once, so the count and the table used in the loop come from the same
    // provider even if another thread swaps it meanwhile.
    const M12CatalogueProvider *p = M12_Catalogue_Get();
    for (uint64_t i = 0; i < p->known_file_count; ++i) {
        // Table order decides between records that share a digest.
        if (std::memcmp(p->known_files[i].md5, md5, 16) == 0) return {1, &p->known_files[i]};
    }
    return none;
}

// Accepts both letter cases and reads only the first 32 characters, so text that follows the
// digest, such as a file name after a space, is ignored. Null or malformed text gives the same
// empty match as an unknown digest.
GlimmerakGameDataMatch glimmerak_game_data_classify_hex(const char *md5_hex) {
    GlimmerakGameDataMatch none = {0, nullptr};
    if (!md5_hex) return none;
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i) {
        // A terminating zero inside the 32 characters fails here too.
        int hi = hex_digit(md5_hex[2 * i]);
        // Leaving here before the second character is read matters for short text: if this
        // character is the terminator, the next one already lies outside the string.
        if (hi < 0) return none;
        int lo = hex_digit(md5_hex[2 * i + 1]);
        if (lo < 0) return none;
        bytes[i] = (uint8_t)((hi << 4) | lo);
    }
    // Handing over the raw bytes keeps the rules for unknown digests and for shared digests in one
    // place, so text and binary input give the same answer. For example, the digest shared by the
    // rqz FM Towns and PC-98 Japanese graphics is reported as FM Towns, whose record comes first.
    return glimmerak_game_data_classify_md5(bytes);
}

// Game numbers start at 1, so 2 selects entry 1, "Rekzaal". The value 0 and anything above 3 give
// "Unknown", never null.
const char *glimmerak_game_name(uint32_t game) {
    return game >= 1 && game <= 3 ? k_fingerprintGameNames[game - 1] : "Unknown";
}

// Takes the platform number of a fingerprint record: 4 selects "FM Towns". An architecture number
// from an edition row has to go to M12_Catalogue_ArchitectureLabel instead, as 2 is Atari ST here
// and Amiga there.
const char *glimmerak_platform_name(uint32_t platform) {
    return platform >= 1 && platform <= 10 ? k_fingerprintPlatformNames[platform - 1] : "Unknown";
}

// Number 5 is "Multilanguage", a value of its own rather than a combination of languages, so it
// does not say which languages a file holds.
const char *glimmerak_language_name(uint32_t language) {
    return language >= 1 && language <= 5 ? k_fingerprintLanguageNames[language - 1] : "Unknown";
}
