// The edition catalogue: every accepted edition of the five titles with the
// MD5 of its identifying file, the files a title needs before it can launch,
// the names and folders that mark original media, the known-file
// fingerprints that name single files in reports, and the architecture
// labels.
//
// Every digest and every edition row is reached through one provider. The
// default provider is the built-in tables; a test may install its own with
// M12_Catalogue_SetProvider (an explicit call only: no environment variable
// or setting reaches it), so that scans can be exercised on generated files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/asset_status_m12.h"  // M12AssetVersion, M12_GAME_COUNT, architecture codes

// One title: its game id and its rows, in table order (a title's first
// matched edition is always its matched row with the lowest index).
struct M12GameEntry {
    const char *game_id;
    const M12AssetVersion *versions;
    uint64_t version_count;  // at most M12_MAX_GAME_VERSIONS
};

// A file a title needs before it can launch.
struct M12RequiredFileSpec {
    const char *game_id;
    const char *key;
    const char *label;
    // 32-digit MD5s separated by ';', or null.
    const char *md5_alternatives;
    // 1: met by the file of the title's first matched edition;
    // 0: met by a file whose MD5 is one of the alternatives.
    int32_t satisfied_by_version;
};

// Fingerprint codes. The platform numbering is the fingerprint table's own
// and differs from the architecture codes.
enum : uint32_t {
    GLIMMERAK_GAME_TK1 = 1,
    GLIMMERAK_GAME_RQZ = 2,
    GLIMMERAK_GAME_TK2 = 3,
};

// One known original file.
struct M12KnownFile {
    // Raw digest bytes. All zero for a record whose digest is not known: such
    // a record never matches a lookup.
    uint8_t md5[16];
    uint32_t game;      // 1 to 3
    uint32_t platform;  // 1 to 10
    uint32_t language;  // 1 English, 2 French, 3 German, 4 Japanese, 5 Multilanguage
    uint32_t kind;      // 1 graphics file ... 22 VRAG.HMX
    const char *version;  // null where the record names no version
    const char *description;
};

// The fixed digests that title readers check a whole file against once they
// hold it (beyond the editions' identifying files). Digest texts are "" (not
// known: nothing matches) or lower-case hex: 32 digits for an MD5, 64 for a
// SHA-256.
// One row of title E's known-file table: a disc file's name and the MD5 of
// that file on one supported edition ("" where none is known). A name may
// stand in several rows, one per edition.
struct M12ZorvaKnownFile {
    const char *name;
    const char *md5;
};
// The built-in table in the title's order, ended by a row of two nulls.
extern const M12ZorvaKnownFile g_zorva_known_boot_files[];

// Title B's FM Towns game program and start-up save image of one language:
// sizes and FNV-1a 32 of the whole files, and of the program's spell table
// and music map.
struct M12RqzFmtownsIdentity {
    uint32_t program_size;
    uint32_t program_fnv1a;
    uint32_t image_size;
    uint32_t image_fnv1a;
    uint32_t spell_table_fnv1a;
    uint32_t music_map_fnv1a;
};

// Title B's FM Towns champion editor program of one language: its size and
// FNV-1a 32, and those of the spans the editor reads from it (pictures A
// and B, the menu pool, the four game-source texts and the font).
struct M12RqzFmtownsUtilityIdentity {
    uint32_t program_size;
    uint32_t program_fnv1a;
    uint32_t picture_a_fnv1a;
    uint32_t picture_b_fnv1a;
    uint32_t menu_pool_fnv1a;
    uint32_t game_source_fnv1a[4];
    uint32_t font_fnv1a;
};

struct M12CatalogueDigests {
    // Title A's Apple IIGS installation: the graphics file (the digest of
    // both Apple IIGS rows), the program of versions 2.1 and 2.0, the
    // start-up program and the dungeon.
    const char *tk1_iigs_graphics_md5;
    const char *tk1_iigs_program_21_md5;
    const char *tk1_iigs_program_20_md5;
    const char *tk1_iigs_start_md5;
    const char *tk1_iigs_dungeon_md5;
    // Title A's FM Towns launcher files and its two game programs.
    const char *tk1_fmtowns_autoexec_md5;
    const char *tk1_fmtowns_english_program_md5;
    const char *tk1_fmtowns_japanese_program_md5;
    const char *tk1_fmtowns_tmenu_exp_md5;
    const char *tk1_fmtowns_tmenu_icn_md5;
    const char *tk1_fmtowns_tmenu_inf_md5;
    // Title A's PC 3.4 "TITLE" program (SHA-256).
    const char *tk1_pc34_title_sha256;
    // Title B's Amiga swoosh program: 64-bit FNV-1a digests of its palette
    // steps, picture and sample, checked only when known is 1. The built-in
    // tables know none; the caller has identified the file by its MD5.
    uint32_t rqz_swsh_fnv1a64_known;
    uint64_t rqz_swsh_fnv1a64[3];
    // The hash lock of title A's PC 3.4 TITLE animation: FNV-1a 32 of the
    // whole file (0: no file is canonical).
    uint32_t tk1_pc34_title_fnv1a32;
    // Title A's default dungeons: of the Amiga 3.6 multilanguage edition
    // (";"-list: the default, French and German ones) and its French and
    // German ones alone, of the Amiga demo, of the PC 3.4 editions, of the
    // PC 3.4 multilanguage edition in French and German, and the two FM
    // Towns dungeons, which like the PC 3.4 one never pair with an Amiga or
    // Atari ST graphics file.
    const char *tk1_amiga36_dungeon_md5s;
    const char *tk1_amiga36_language_dungeon_md5[2];
    const char *tk1_amiga_demo_dungeon_md5;
    const char *tk1_pc34_dungeon_md5;
    const char *tk1_pc34_multi_language_dungeon_md5[2];
    const char *tk1_fmtowns_dungeon_md5[2];
    // Title A's start-up companions: the "swoosh" beside the graphics of
    // the Amiga demo, 2.0 English, 2.0 French, 2.0/2.2 German and 2.1/2.2
    // English editions (in that order), the Amiga 3.6 video module
    // "VDEO.HMX", the PC 3.4 multilanguage "SWOOSH" and the program "tk"
    // of the German Amiga graphics paired with the German 3.6 dungeon.
    const char *tk1_amiga_swoosh_md5[5];
    const char *tk1_amiga36_video_md5;
    const char *tk1_pc34_multi_swoosh_md5;
    const char *tk1_amiga_german_tk_md5;
    // Title A's two known FM Towns package archives, found by content
    // whatever their names.
    const char *tk1_fmtowns_package_md5[2];
    // Title E: the game tree's "TK.BIN", and per region (Japanese, English,
    // French) its "RLOWFIX.BIN", "TITLE.BIN", "MENU.BPK" and "FONT256.S2D".
    const char *zorva_tk_bin_md5;
    const char *zorva_region_md5[3][4];
    // Title B's FM Towns CD: the English and Japanese dungeons and "MINI.DAT".
    const char *rqz_fmtowns_dungeon_md5[2];
    const char *rqz_fmtowns_mini_md5[2];
    // Title C's FM Towns Japanese dungeon.
    const char *tk2_fmtowns_dungeon_md5;
    // Title B's Amiga editions: the dungeon of the Amiga and Atari ST
    // editions; the English 3.1 and 3.5 program packages' "APPB.HMX" and
    // "BJELoad_R"; the 3.1 multilanguage start-up's "APPA.HMX", "ANIM.HMX",
    // "APPB.HMX" and its two known "VRAG.HMX".
    const char *rqz_amiga_dungeon_md5;
    const char *rqz_amiga_english_md5[2][2];
    const char *rqz_amiga31_multi_md5[5];
    // Title B's Amiga 3.1 multilanguage title file "TITL.DAT".
    const char *rqz_amiga31_title_md5;
    // Title B's Amiga 3.5 multilanguage main program "VORRAG.HMX" and its
    // language-screen program "APPB.HMX".
    const char *rqz_amiga35_multi_vrag_md5;
    const char *rqz_amiga35_multi_appb_md5;
    // Title C's eight known graphics and dungeon pairs, in the order the
    // editions are told apart: PC English, French and jewel case, FM Towns
    // Japanese, two Macintosh English, Amiga English, Mega CD Japanese.
    const char *tk2_pairs[8][2];
    // Title D: the Track 19 images (M12_VESKAR_TRACK19_*) and the End files
    // of the US and Japanese split sets (the Japanese one is all zero bytes).
    const char *veskar_track19_md5[4];
    const char *veskar_split_end_md5[2];
    // Title C's further known files: the PC song list "songlist.dat"; the
    // FM Towns track table "CD.DAT", animation player "TWANIM.EXP", game
    // program "WENDM.EXP" and animations "SWOOSH", "TITLE" and "END"; the
    // Macintosh music map "md.dat"; the Amiga music map "CD.DAT" and
    // animations "SWSH.DAT", "TITL.DAT" and "ENDA.DAT".
    const char *tk2_songlist_md5;
    const char *tk2_fmtowns_cd_dat_md5;
    const char *tk2_fmtowns_twanim_md5;
    const char *tk2_fmtowns_wendm_md5;
    const char *tk2_fmtowns_animation_md5[3];
    const char *tk2_mac_md_dat_md5;
    const char *tk2_amiga_cd_dat_md5;
    const char *tk2_amiga_animation_md5[3];
    // The SHA-256 (64 lower-case hex digits) of each of the DOS edition's
    // 30 known files, in M12_TK2_DOS_FILES order; "" where the digest is
    // not known (nothing matches it).
    const char *tk2_dos_sha256[30];
    // Title E's known-file table (ended by a row of two nulls) and the
    // title E fingerprints of the two retail editions of TITLE.BIN
    // (Japanese, English); 0 where none is known.
    const M12ZorvaKnownFile *zorva_known_files;
    uint64_t zorva_title_retail_fnv64[2];
    // Title A's PC 3.4 English "SELECTOR" program, which carries the
    // selector's dungeon view.
    const char *tk1_pc34_selector_md5;
    // Title B's utility disk images that bring a title A party over
    // (";"-list of MD5s).
    const char *rqz_utility_disk_md5s;
    // Title B's Atari ST title animation on the utility disk: "ANIMATE.SCR"
    // and "ANIMATE.DAT".
    const char *rqz_atari_animate_md5[2];
    // The three further files found beside them as the animation's runtime
    // chain.
    const char *rqz_atari_animation_chain_md5[3];
    // Title D's known emulator captures, by the FNV-1a 32 of each file.
    // Capture bundles: VRAM, VCE, VDC state, SAT, VDC I/O trace, then the
    // trace's VRAM data writes and the distinct words they touch. Input
    // bundles: input, transition, VRAM, VDC I/O trace. Pairs: VRAM, VCE for
    // the plain two-file load. Only the first `*_count` rows are in force;
    // the program knows no capture of its own, so its counts are 0.
    uint32_t veskar_capture_bundle_count;
    uint32_t veskar_capture_bundle[4][7];
    uint32_t veskar_input_bundle_count;
    uint32_t veskar_input_bundle[2][4];
    uint32_t veskar_capture_pair_count;
    uint32_t veskar_capture_pair[16][2];
    // Title B's FM Towns programs and start-up images: 0 English, 1 Japanese.
    M12RqzFmtownsIdentity rqz_fmtowns_identity[2];
    // Title B's FM Towns champion editor programs: 0 English, 1 Japanese.
    M12RqzFmtownsUtilityIdentity rqz_fmtowns_utility_identity[2];
    // Title D's Track 01 as archived discs carry it (SHA-256, in
    // M12_VESKAR_TRACK01_* order): the raw track of the US and Japanese 7z
    // sets, the Ogg track of the US and Japanese RAR packages.
    const char *veskar_track01_sha256[4];
    // Title D: the system card image its loader traces are checked against.
    const char *veskar_system_card_md5;
    // Title D's reference stage-two programs (US, Japanese): the 0x8800 user
    // bytes of each reference disc's stage two, which the stage-two code
    // verifiers compare a disc against; null where none is known. The
    // program holds none.
    const uint8_t *veskar_stage2_reference[2];
};

enum : int32_t {
    M12_VESKAR_TRACK19_US_ISO = 0,
    M12_VESKAR_TRACK19_JP_ISO = 1,
    M12_VESKAR_TRACK19_US_RAW = 2,
    M12_VESKAR_TRACK19_JP_RAW = 3,
    M12_VESKAR_SPLIT_US = 0,
    M12_VESKAR_SPLIT_JP = 1,
    M12_VESKAR_TRACK01_US_7Z = 0,
    M12_VESKAR_TRACK01_JP_7Z = 1,
    M12_VESKAR_TRACK01_US_OGG = 2,
    M12_VESKAR_TRACK01_JP_OGG = 3,
};

// The DOS edition's 30 known files, in the order of tk2_dos_sha256.
inline constexpr const char *M12_TK2_DOS_FILES[30] = {
    "credits.pcx", "tk2.bat",     "dos4gw.exe",  "drum.bnk",         "end",
    "eregcard.exe", "eregcard.ini", "hmx",       "hmidet.386",       "hmidrv.386",
    "hmimdrv.386", "ibmiop.exe",  "intro",       "intrplay.pcx",     "melodic.bnk",
    "readme.txt",  "setup.exe",   "setup.ini",   "wendm.cfg",        "wendm.exe",
    "splash",      "test.hmp",    "test.raw",    "data/dungeon.dat", "data/graphics.dat",
    "data/wmsave0.dat", "data/wmsave1.dat", "data/wmsave2.dat", "data/wmsave3.dat", "data/songlist.dat"};

// The digests the game view's starts compare a launch against: title A's
// edition sets (the request's edition MD5), the dungeon files, the built-in
// dungeon table, the rules and food-clock editions, title B's variants and
// its hint file. One slot each, reached by its index; the sets are runs of
// slots. Every slot holds "" (nothing matches) or 32 lower-case hex digits.
enum : int32_t {
    M12_GVD_TK1_ATARI_ST = 0,                          // 7 Atari ST editions
    M12_GVD_TK1_AMIGA = M12_GVD_TK1_ATARI_ST + 7,      // 6 Amiga editions
    M12_GVD_TK1_PC34_CHECKED = M12_GVD_TK1_AMIGA + 6,  // PC 3.4, then its multi-language release
    M12_GVD_TK1_AMIGA36_MULTI = M12_GVD_TK1_PC34_CHECKED + 2,
    M12_GVD_TK1_AMIGA_DEMO = M12_GVD_TK1_AMIGA36_MULTI + 1,
    M12_GVD_TK1_AMIGA_KEEP_TAIL = M12_GVD_TK1_AMIGA_DEMO + 1,  // 2 editions
    M12_GVD_TK1_PC34_DUNGEON = M12_GVD_TK1_AMIGA_KEEP_TAIL + 2,
    M12_GVD_TK1_FMTOWNS_EN_DUNGEON = M12_GVD_TK1_PC34_DUNGEON + 1,
    M12_GVD_TK1_FMTOWNS_JA_DUNGEON = M12_GVD_TK1_FMTOWNS_EN_DUNGEON + 1,
    M12_GVD_BUILTIN_DUNGEON = M12_GVD_TK1_FMTOWNS_JA_DUNGEON + 1,  // 12 rows
    M12_GVD_TK1_PC34_RULES = M12_GVD_BUILTIN_DUNGEON + 12,         // 3 editions
    M12_GVD_TK1_FOOD_CLOCK = M12_GVD_TK1_PC34_RULES + 3,  // graphics, program, VGA driver
    M12_GVD_RQZ_VARIANT_10 = M12_GVD_TK1_FOOD_CLOCK + 3,
    M12_GVD_RQZ_VARIANT_9 = M12_GVD_RQZ_VARIANT_10 + 1,
    M12_GVD_RQZ_VARIANT_4 = M12_GVD_RQZ_VARIANT_9 + 1,  // 2 editions
    M12_GVD_RQZ_VARIANT_11 = M12_GVD_RQZ_VARIANT_4 + 2,
    M12_GVD_RQZ_VARIANT_12 = M12_GVD_RQZ_VARIANT_11 + 1,
    M12_GVD_RQZ_VARIANT_5 = M12_GVD_RQZ_VARIANT_12 + 1,
    M12_GVD_RQZ_HINT_ORACLE = M12_GVD_RQZ_VARIANT_5 + 1,
    // Title B's hint oracle files: the graphics files (4 rows), the hint
    // text files (5 rows).
    M12_GVD_RQZ_HINT_DAT = M12_GVD_RQZ_HINT_ORACLE + 1,
    M12_GVD_RQZ_HINT_HTC = M12_GVD_RQZ_HINT_DAT + 4,
    // Title A's start-up media: the Amiga swoosh programs in profile order,
    // the start programs the swoosh search knows, the PC 3.4 multilingual
    // start program, the PC 3.4 TITLE file.
    M12_GVD_TK1_AMIGA_SWOOSH = M12_GVD_RQZ_HINT_HTC + 5,          // 5 profiles
    M12_GVD_TK1_SWOOSH_KNOWN = M12_GVD_TK1_AMIGA_SWOOSH + 5,      // 7 programs
    M12_GVD_TK1_SWOOSH_PC34 = M12_GVD_TK1_SWOOSH_KNOWN + 7,
    M12_GVD_TK1_TITLE = M12_GVD_TK1_SWOOSH_PC34 + 1,
    M12_GVD_COUNT = M12_GVD_TK1_TITLE + 1,
};

struct M12GameViewDigests {
    const char *md5[M12_GVD_COUNT];
};

// The game id of a built-in dungeon table row (0-11), null outside.
const char *M12_Catalogue_BuiltinDungeonGame(int32_t row);
// A slot's name as the test build's catalogue file writes it: the set's
// name and the 1-based place in it ("tk1-pc34-checked.1",
// "builtin-dungeon.2"); null outside the slots.
const char *M12_Catalogue_GameViewDigestName(int32_t slot);
// The slot whose name this is, -1 when none.
int32_t M12_Catalogue_FindGameViewDigest(const char *name);
// The digest of a slot in force ("" outside the slots).
const char *M12_Catalogue_GameViewDigest(int32_t slot);
// 1 when `md5` equals a non-empty digest among `count` slots from `first`.
int M12_Catalogue_GameViewDigestIn(int32_t first, int32_t count, const char *md5);

// Everything the catalogue knows that names a digest or an edition.
struct M12CatalogueProvider {
    const M12GameEntry *games;  // M12_GAME_COUNT entries, in title-index order
    // Ends with a row whose game id is null.
    const M12RequiredFileSpec *required_files;
    const M12KnownFile *known_files;
    uint64_t known_file_count;
    // Files over 32 MiB that may still be hashed whole; null-terminated.
    const char *const *known_large_whole_file_md5s;
    const M12CatalogueDigests *digests;
    const M12GameViewDigests *game_view;
};

// The provider in force (never null) and the built-in one.
const M12CatalogueProvider *M12_Catalogue_Get(void);
const M12CatalogueProvider *M12_Catalogue_BuiltIn(void);
// Installs a provider (null restores the built-in tables) and returns the
// one it replaces, so a caller can put it back. A provider is refused (null
// returned, nothing changed) unless its five titles carry the five game ids
// in title-index order with at most 18 rows each, every row names its title
// and holds an MD5 of "" or 32 lower-case hex digits, its lists exist and
// its digest blocks hold only well-formed digest texts.
// The provider and everything it points to must outlive its installation.
const M12CatalogueProvider *M12_Catalogue_SetProvider(const M12CatalogueProvider *provider);

// Title index 0-4 of a game id ("tk1", "rqz", "tk2", "zorva", "veskar";
// case matters); -1 for anything else or null.
int M12_Catalogue_GameIndex(const char *game_id);
// The game id of a title index, or null.
const char *M12_Catalogue_GameId(int game_index);
const M12GameEntry *M12_Catalogue_GetGame(int game_index);
// Rows of a title (0 for an unknown id).
int32_t M12_Catalogue_VersionCount(const char *game_id);
// All rows of all titles.
int32_t M12_Catalogue_EditionCount(void);
// A row, or null outside the title's rows.
const M12AssetVersion *M12_Catalogue_GetVersion(const char *game_id, int32_t index);
// Index of the row with this version id, -1 when none.
int32_t M12_Catalogue_FindVersionIndex(const char *game_id, const char *version_id);
// 1 when the row carries a digest (some editions are recognised by their
// title's admission rules instead).
int M12_Catalogue_VersionHasKnownHash(const M12AssetVersion *row);

// "Auto", "PC", ..., "Apple IIGS"; "Unknown" above 10.
const char *M12_Catalogue_ArchitectureLabel(uint32_t architecture);
// "Auto", "PC", ..., "IIGS"; "?" above 10.
const char *M12_Catalogue_ArchitectureShortLabel(uint32_t architecture);

// The digest block of the provider in force (never null).
const M12CatalogueDigests *M12_Catalogue_Digests(void);

// The required-file rows, ending with an all-null row.
const M12RequiredFileSpec *M12_Catalogue_RequiredFiles(void);

// Null-terminated name lists.
// File names whose presence marks a folder as holding original media.
const char *const *M12_Catalogue_OriginalCandidateNames(void);
// Folders probed below each search root ("" is the root itself).
const char *const *M12_Catalogue_AssetCandidateSubdirs(void);
// A title's fast-candidate folders, in probing order ("" is the root
// itself); null for an unknown id.
const char *const *m12_fast_candidate_subdirs_for_game(const char *game_id);

// Fingerprint lookups: the first record (in table order) with an equal
// digest.
struct GlimmerakGameDataMatch {
    int found;
    const M12KnownFile *file;  // null when not found
};
// 16 raw digest bytes; (0, null) for a null pointer or no match.
GlimmerakGameDataMatch glimmerak_game_data_classify_md5(const uint8_t *md5);
// The first 32 characters as hex digits of either case (anything after them
// is ignored); (0, null) for a null text, a shorter text, a non-hex
// character among the 32, or no match.
GlimmerakGameDataMatch glimmerak_game_data_classify_hex(const char *md5_hex);

// Names of fingerprint codes; "Unknown" outside their ranges.
const char *glimmerak_game_name(uint32_t game);
const char *glimmerak_platform_name(uint32_t platform);
const char *glimmerak_language_name(uint32_t language);
