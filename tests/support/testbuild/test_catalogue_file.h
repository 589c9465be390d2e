// The test build's catalogue file: digests that the test build of the
// program (glimmerak-testbuild) accepts in place of the built-in ones, so
// that files made for tests are recognised like an edition. The shipped
// program never reads such a file.
//
// Text, one statement a line; blank lines and lines starting with '#' are
// ignored; fields are separated by blanks:
//
//   edition <game-id> <version-id> <md5>
//       the identifying digest of a catalogue row ("tk1 pc34-en ...")
//   required <game-id> <key> <md5>[;<md5>...]
//       the digests a required file accepts ("tk1 dungeon ...")
//   gameview <slot> <md5>
//       a digest the game view's starts compare against, by the slot's name
//       ("tk1-pc34-checked.1", "builtin-dungeon.2"; asset_catalogue_m12.h)
//   digest <name> <md5>
//       a fixed digest the media rules check a file against, by name:
//       "tk1-pc34-dungeon" (the PC 3.4 editions' default dungeon),
//       "tk1-pc34-multi-swoosh" (the PC 3.4 multilanguage start-up swoosh),
//       "tk1-pc34-selector" (the PC 3.4 English SELECTOR program),
//       "tk1-iigs-graphics", "tk1-iigs-program-20", "tk1-iigs-program-21",
//       "tk1-iigs-start", "tk1-iigs-dungeon" (the Apple IIGS installation),
//       "tk1-fmtowns-autoexec", "tk1-fmtowns-english-program",
//       "tk1-fmtowns-japanese-program", "tk1-fmtowns-tmenu-exp",
//       "tk1-fmtowns-tmenu-icn", "tk1-fmtowns-tmenu-inf" (the FM Towns
//       launcher's files), "tk1-fmtowns-en-dungeon", "tk1-fmtowns-ja-dungeon"
//       (the FM Towns editions' dungeons), "tk1-fmtowns-package-1",
//       "tk1-fmtowns-package-2" (the FM Towns package archives),
//       "tk1-amiga36-video", "tk1-amiga36-dungeons", "tk1-amiga36-dungeon-fr",
//       "tk1-amiga36-dungeon-de" (the Amiga 3.6 video module, its default
//       dungeon and its language dungeons), "tk1-amiga20-en-swoosh",
//       "tk1-amiga21-en-swoosh", "zorva-tk-bin" (title E's TK.BIN), and
//       "zorva-<region>-<file>" with region "jp", "en" or "fr" and file
//       "rlowfix", "title", "menu" or "font" (title E's region files),
//       "rqz-fmtowns-en-dungeon", "rqz-fmtowns-ja-dungeon",
//       "rqz-fmtowns-en-mini", "rqz-fmtowns-ja-mini" (title B's FM Towns CD),
//       "tk2-fmtowns-dungeon" (title C's FM Towns dungeon),
//       "rqz-amiga-dungeon", "rqz-amiga35-en-appb", "rqz-amiga35-en-bjeload",
//       "rqz-amiga31-multi-appa", "rqz-amiga31-multi-anim",
//       "rqz-amiga31-multi-appb", "rqz-amiga31-multi-vrag-1",
//       "rqz-amiga31-multi-vrag-2", "rqz-amiga31-en-appb",
//       "rqz-amiga31-en-bjeload", "rqz-amiga31-title",
//       "rqz-amiga35-multi-vrag", "rqz-amiga35-multi-appb" (title B's Amiga
//       dungeon, companions, title file and the 3.5 multilanguage main and
//       language-screen programs),
//       "tk2-pair-<n>-graphics", "tk2-pair-<n>-dungeon" with n 1 to 8
//       (title C's known graphics and dungeon pairs),
//       "veskar-track19-us-iso", "veskar-track19-jp-iso",
//       "veskar-track19-us-raw", "veskar-track19-jp-raw" (title D's Track 19
//       images), "veskar-split-us-end", "veskar-split-jp-end" (the End files
//       of its split ISO sets), "veskar-system-card" (the system card image
//       its loader traces are checked against),
//       "tk2-songlist",
//       "tk2-fmtowns-cd-dat", "tk2-fmtowns-twanim", "tk2-fmtowns-wendm",
//       "tk2-fmtowns-swoosh", "tk2-fmtowns-title", "tk2-fmtowns-end",
//       "tk2-mac-md-dat", "tk2-amiga-cd-dat", "tk2-amiga-swsh",
//       "tk2-amiga-titl", "tk2-amiga-enda" (title C's further known files)
//   sha256 <name> <sha256>
//       a SHA-256 (64 lower-case hexadecimal digits) by name:
//       "tk2-dos-<file>" for each of title C's DOS files (M12_TK2_DOS_FILES,
//       "tk2-dos-tk2.bat", "tk2-dos-data/dungeon.dat", ...),
//       "veskar-track01-us-7z", "veskar-track01-jp-7z" (title D's raw
//       Track 01 of the 7z sets), "veskar-track01-us-ogg",
//       "veskar-track01-jp-ogg" (its Ogg Track 01 of the RAR packages)
//   large <md5>
//       a file that a find hashes whole although it is large, or although
//       an archive holds it as a numbered CD track (title D's Track 02),
//       beside the built-in ones
//   zorva-file <name> <md5>[;<md5>...]
//       the rows of title E's known-file table for a disc file ("TK.BIN",
//       "LEV01.DGN"; a name the built-in table holds), replaced by one row
//       per digest, in place of the name's first row
//   zorva-title-retail <jp|en> <16 lower-case hexadecimal digits>
//       the title E fingerprint of the Japanese or English retail TITLE.BIN
//   digest tk1-pc34-title <sha256>:<fnv1a32>
//       title A's PC 3.4 TITLE file: its SHA-256 (64 digits) and the
//       FNV-1a 32 hash lock of the whole file (8 digits)
//   veskar-capture <vram> <vce> <vdc-state> <sat> <vdc-io> <writes> <words>
//       a known title D capture bundle: the FNV-1a 32 of its five files (8
//       lower-case hexadecimal digits each), then the trace's VRAM data
//       writes and the distinct words they touch (decimal); at most 4
//   veskar-input <input> <transition> <vram> <vdc-io>
//       a known title D input bundle (FNV-1a 32 each); at most 2
//   veskar-pair <vram> <vce>
//       a known title D VRAM and VCE pair (FNV-1a 32 each); at most 16
//   rqz-fmtowns-identity <en|ja> <program size> <program fnv1a32>
//           <image size> <image fnv1a32> <spell table fnv1a32> <music map fnv1a32>
//       title B's FM Towns game program and start-up image of a language
//       (sizes decimal, hashes 8 lower-case hexadecimal digits)
//   veskar-stage2 <us|jp> <offset> <hex bytes>
//       bytes of title D's reference stage-two program of an edition (0x8800
//       bytes, zero where no line names them) from the hexadecimal offset
//   known <md5> <game> <platform> <language> <kind> <version or -> <description>
//       a fingerprint record (codes as the built-in table numbers them); the
//       description runs to the end of the line
//
// Digests are 32 lower-case hexadecimal digits. Anything else is refused
// with the line's number: an unknown statement, game, row or key, a digest
// of another form, a code out of range, more than 4,096 lines or a line of
// more than 1,024 characters.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"

namespace gktest {

struct TestCatalogueEdition {
    std::string game_id, version_id, md5;
};
struct TestCatalogueRequired {
    std::string game_id, key, md5_list;
};
struct TestCatalogueKnown {
    std::string md5;
    uint32_t game, platform, language, kind;
    std::string version;  // empty for "-"
    std::string description;
};

struct TestCatalogueGameView {
    int32_t slot;
    std::string md5;
};

struct TestCatalogueDigest {
    std::string name, md5;
};

struct TestCatalogueZorvaFile {
    std::string name, md5_list;
};

struct TestCatalogue {
    std::vector<TestCatalogueEdition> editions;
    std::vector<TestCatalogueGameView> game_view;
    std::vector<TestCatalogueDigest> digests;
    std::vector<TestCatalogueDigest> sha256s;  // the digest text holds 64 digits
    std::vector<TestCatalogueRequired> required;
    std::vector<TestCatalogueKnown> known;
    std::vector<TestCatalogueZorvaFile> zorva_files;
    std::vector<std::string> large;  // "large": added to the built-in list
    uint64_t zorva_title_retail[2] = {0, 0};
    bool zorva_title_retail_set[2] = {false, false};
    // "digest tk1-pc34-title <sha256>:<fnv1a32>": title A's PC 3.4 TITLE.
    std::string title_sha256;
    uint32_t title_fnv1a32 = 0;
    // Title D's known captures, rows as M12CatalogueDigests holds them.
    std::vector<std::vector<uint32_t>> veskar_captures, veskar_inputs, veskar_pairs;
    // "rqz-fmtowns-identity": title B's FM Towns program and start-up image.
    M12RqzFmtownsIdentity rqz_fmtowns_identity[2] = {};
    bool rqz_fmtowns_identity_set[2] = {false, false};
    // "rqz-fmtowns-utility-identity": title B's FM Towns editor program.
    M12RqzFmtownsUtilityIdentity rqz_fmtowns_utility_identity[2] = {};
    bool rqz_fmtowns_utility_identity_set[2] = {false, false};
    // "veskar-stage2": title D's reference stage-two programs (US,
    // Japanese), empty unless a line names one, else 0x8800 bytes.
    std::string veskar_stage2[2];
};

// Parses the text. False with "line N: reason" in `error` on the first fault.
bool test_catalogue_parse(const std::string &text, TestCatalogue *out, std::string *error);

// The built-in tables with the file's statements applied: a provider for
// M12_Catalogue_SetProvider that owns everything it points to.
class TestCatalogueProvider {
public:
    TestCatalogueProvider();
    ~TestCatalogueProvider();
    TestCatalogueProvider(const TestCatalogueProvider &) = delete;
    TestCatalogueProvider &operator=(const TestCatalogueProvider &) = delete;
    // False with a reason when a statement names something the built-in
    // tables lack. Each build starts from the built-in tables again, so a
    // provider that is installed must not be built again.
    bool build(const TestCatalogue &catalogue, std::string *error);
    const M12CatalogueProvider *provider() const;

private:
    struct Tables;
    Tables *tables_;
};

// A catalogue text installed for one scope, with the provider before it put
// back at the end of the scope.
class ScopedTestCatalogue {
public:
    ScopedTestCatalogue() = default;
    ~ScopedTestCatalogue();
    ScopedTestCatalogue(const ScopedTestCatalogue &) = delete;
    ScopedTestCatalogue &operator=(const ScopedTestCatalogue &) = delete;
    // False with a reason (a parse fault, a name the built-in tables lack, a
    // provider the catalogue refuses). A second install replaces the first.
    bool install(const std::string &text, std::string *error);

private:
    TestCatalogueProvider provider_;
    const M12CatalogueProvider *previous_ = nullptr;
};

// Puts back, at the end of its scope, the provider that was in force when it
// was made: for a test that installs a provider itself (its own tables, a
// file) and must leave the catalogue as it found it however the test ends,
// an ASSERT's early return included, since all the tests of a program share
// the catalogue. Declare it after the provider it guards, so that the
// provider is put back before that one is destroyed.
class RestoreCatalogueProvider {
public:
    RestoreCatalogueProvider() : previous_(M12_Catalogue_Get()) {}
    ~RestoreCatalogueProvider() { M12_Catalogue_SetProvider(previous_); }
    RestoreCatalogueProvider(const RestoreCatalogueProvider &) = delete;
    RestoreCatalogueProvider &operator=(const RestoreCatalogueProvider &) = delete;

private:
    const M12CatalogueProvider *previous_;
};

// Reads, parses and installs the file for the rest of the process. False
// with a reason (the file cannot be read, a parse fault, a provider the
// catalogue refuses).
bool test_catalogue_install_file(const std::string &path, std::string *error);

// The variable that names the file for the test build.
inline constexpr const char *kTestCatalogueVariable = "GLIMMERAK_TEST_CATALOGUE";

}  // namespace gktest
