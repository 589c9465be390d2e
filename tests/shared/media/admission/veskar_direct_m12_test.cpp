/*
 * Scans temporary collections for title D's Track 02 and checks which edition is matched, which
 * folder or sheet it launches from and whether a loader receipt is made. A test catalogue ties
 * editions to the MD5s of made-up images, so matches rest on content, and it has to be installed
 * before a scan. The result gathers in one status object, and a later scan of the same path may
 * reuse what that object holds. The receipt tests add a loader search hook, which is set before
 * the scan and taken out after it.
 */
#include "shared/media/admission/veskar_direct_m12.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"

namespace {

using gktest::md5_of;

// Two made-up Track 02 images named by a test catalogue as the Japanese and
// the English edition.
class VeskarDirect : public ::testing::Test {
protected:
    // The Japanese image is long enough for its 224 pregap sectors.
    const std::string jp = std::string(2352 * 226, 'J'), en = std::string(2352 * 3, 'E');
    // A third image, as long as the English one but with other bytes, so its digest is its own. It
    // stands for the CloneCD edition and is used as a slice in the middle of a larger file.
    const std::string clonecd = std::string(2352 * 3, 'C');

    void SetUp() override {
        const std::string text = "edition veskar pce-jp " + md5_of(jp) + "\nedition veskar pce-en " + md5_of(en) +
                                 "\nedition veskar pce-en-clonecd " + md5_of(clonecd) + "\n";
        std::string error;
        ASSERT_TRUE(catalogue.install(text, &error)) << error;
    }
    // Creates the parent folders and writes the file. mkdir -p accepts folders that already exist,
    // so a second call can replace a file, as the reuse test does. A failed ASSERT here returns
    // from this helper only; the calling test runs on.
    void put(const std::string &relative, const std::string &bytes) {
        const std::string path = dir.file(relative);
        ASSERT_EQ(gktest::run_program({"mkdir", "-p", path.substr(0, path.rfind('/'))}).exit_code, 0);
        ASSERT_TRUE(gktest::write_file(path, bytes));
    }
    // The dash stands for an edition without a match and cannot be mistaken for a path in the
    // temporary folder.
    std::string matched(const char *id) const {
        const M12AssetVersionStatus &v = status->versions[M12_GAME_VESKAR][M12_Catalogue_FindVersionIndex("veskar", id)];
        return v.matched ? v.matched_path : "-";
    }
    bool only_veskar() const {
        for (const char *game : {"tk1", "rqz", "tk2", "zorva"}) {
            if (M12_AssetStatus_GameAvailable(status.get(), game)) return false;
        }
        return M12_AssetStatus_GameAvailable(status.get(), "veskar") != 0;
    }

    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    // make_unique value-initialises the status, and the same object then serves all scans of a
    // test. The reuse test depends on that, because the earlier result is found in it.
    std::unique_ptr<M12AssetStatus> status = std::make_unique<M12AssetStatus>();
};

TEST_F(VeskarDirect, TheFoldersOfTitleDYieldItAloneLaunchedFromThatFolder) {
    // The rows vary how a folder can belong to title D: by name in another letter case, through a
    // parent called veskar, and through a parent whose name goes on after veskar. The scanned
    // folder itself becomes the runtime directory.
    const struct {
        const char *track, *scanned;
    } cases[] = {
        {"VesKar/track02.bin", "VesKar"},
        {"veskar/us/track02.bin", "veskar/us"},
        {"veskar-extras/japan/t.bin", "veskar-extras/japan"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scanned);
        put(c.track, jp);
        put("GRAPHICS.DAT", "another title's file");
        ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.file(c.scanned).c_str()), 1);
        EXPECT_TRUE(only_veskar());
        EXPECT_EQ(matched("pce-jp"), dir.file(c.track));
        EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_VESKAR]), dir.file(c.scanned));
        EXPECT_EQ(status->progress.complete, 1);
        // With this track gone, the next case has one copy of the Japanese image to find, its own.
        gktest::remove_tree(dir.file(c.track));
    }
    // A folder of another name is not title D's own.
    put("other/track02.bin", jp);
    // The image here is a catalogued one, so the 0 is due to the folder's name and not to its
    // content.
    EXPECT_EQ(m12_scan_direct_veskar_request(status.get(), dir.file("other").c_str(), nullptr), 0);
    EXPECT_EQ(m12_path_is_veskar_specific_dir(dir.file("other").c_str()), 0);
}

TEST_F(VeskarDirect, ATrackGivenDirectlyInsideVeskarJpLaunchesFromTheCollection) {
    put("veskar/jp/track02.bin", jp);
    const std::string track = dir.file("veskar/jp/track02.bin");
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), track.c_str()), 1);
    EXPECT_TRUE(only_veskar());
    EXPECT_EQ(matched("pce-jp"), track);
    EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_VESKAR]), dir.path());
    // The root a Track 02 file is launched from.
    const struct {
        std::string file, root;
    } roots[] = {
        {dir.file("veskar/jp/t.bin"), dir.path()},
        {dir.file("veskar/t.bin"), dir.path()},
        {dir.file("jp/t.bin"), dir.file("jp")},
        {dir.file("pack.zip") + "::t.bin", dir.path()},
        {"::t.bin", ""},
    };
    // None of these t.bin files exists, so the root follows from the path text. Under veskar/jp
    // both folders are climbed, under veskar the one; a jp folder without veskar above it is
    // itself the root. For an archive member it is the folder holding the zip. When nothing stands
    // before "::", the call returns 0 and must still write an empty string, since out starts
    // uninitialised.
    for (const auto &r : roots) {
        char out[M12_ASSET_PATH_SIZE];
        EXPECT_EQ(m12_derive_veskar_runtime_root_for_file(r.file.c_str(), out), r.root.empty() ? 0 : 1) << r.file;
        EXPECT_EQ(std::string(out), r.root) << r.file;
    }
}

TEST_F(VeskarDirect, ASecondScanReusesTheVerifiedResultWhileTheTrackIsThere) {
    put("veskar/jp/track02.bin", jp);
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.path().c_str()), 1);
    ASSERT_TRUE(M12_AssetStatus_GameAvailable(status.get(), "veskar"));
    const M12AssetStatus first = *status;
    // Something new in the collection goes unseen while the result is reused.
    put("veskar/us/track02.bin", en);
    EXPECT_EQ(m12_reuse_verified_veskar_refresh(status.get(), dir.path().c_str()), 1);
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.path().c_str()), 1);
    EXPECT_EQ(matched("pce-en"), "-");
    // The version rows must be byte for byte those of the first scan, so reuse may not rewrite
    // even the parts that no getter shows.
    EXPECT_EQ(std::memcmp(status->versions, first.versions, sizeof first.versions), 0);
    EXPECT_EQ(m12_reuse_verified_veskar_refresh(status.get(), dir.file("veskar").c_str()), 0) << "another path";
    // A replaced Track 02 is no longer the verified one; a missing one ends
    // the reuse too.
    put("veskar/jp/track02.bin", en);
    EXPECT_EQ(m12_reuse_verified_veskar_refresh(status.get(), dir.path().c_str()), 0);
    ASSERT_EQ(::unlink(dir.file("veskar/jp/track02.bin").c_str()), 0);
    EXPECT_EQ(m12_reuse_verified_veskar_refresh(status.get(), dir.path().c_str()), 0);
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.path().c_str()), 1);
    EXPECT_EQ(matched("pce-jp"), "-");
    // The English copy that had replaced the Japanese track is deleted by now, so the one under
    // veskar/us is the only file that this full scan can match.
    EXPECT_EQ(matched("pce-en"), dir.file("veskar/us/track02.bin"));
}

TEST_F(VeskarDirect, CuePackagesOfKnownTracksAreMatchedFirstFoundFirst) {
    // INDEX 01 at 00:02:74 is 2 * 75 + 74 = 224 sectors into the track, which the Japanese image
    // of 226 sectors just covers.
    const std::string sheet = "FILE \"track02.bin\" BINARY\n  TRACK 02 MODE1/2352\n    INDEX 01 00:02:74\n";
    put("a/game.cue", sheet);
    put("a/track02.bin", jp);
    put("b/game.cue", sheet);
    put("b/track02.bin", jp);
    put("c/game.cue", sheet);
    put("c/track02.bin", std::string(2352 * 3, 'U'));  // unknown
    // The package scan is called directly here, without M12_AssetStatus_Scan, so the test clears
    // the status and sets up the version rows and required files itself.
    std::memset(status.get(), 0, sizeof *status);
    m12_init_version_metadata(status.get());
    m12_init_required_file_skeleton(status.get());
    char roots[1][M12_ASSET_PATH_SIZE];
    std::snprintf(roots[0], sizeof roots[0], "%s", dir.path().c_str());
    m12_scan_veskar_cue_packages(status.get(), roots, 1);
    const std::string first = matched("pce-jp");
    // Folders a and b hold the same image and may be visited in either order, so both answers are
    // right. The checks after this hold the track path and its sheet to whichever came first.
    EXPECT_TRUE(first == dir.file("a/track02.bin") || first == dir.file("b/track02.bin")) << first;
    const M12RequiredFileStatus *track = M12_AssetStatus_GetRequiredFile(status.get(), "veskar", 0);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(std::string(track->path), first);
    EXPECT_EQ(std::string(track->detail_path), first.substr(0, first.rfind('/')) + "/game.cue");
    EXPECT_EQ(status->available_veskar, 1);
    for (int i = 0; i < 6; ++i) {
        const M12AssetVersionStatus &v = status->versions[M12_GAME_VESKAR][i];
        if (v.matched) {
            EXPECT_EQ(std::string(v.matched_path), first) << "the unknown track matches nothing";
        }
    }
}

// A Track 02 paired with its sheet launches from the sheet: as a track
// file of its own, and as a slice of a one-file image that only the sheet
// names. A track without a sheet launches from itself.
TEST_F(VeskarDirect, AnEditionFoundThroughACuePairLaunchesFromTheSheet) {
    const std::string audio(2352 * 2, 'A');
    const std::string split = "FILE \"track01.ogg\" OGG\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                              "FILE \"track02.bin\" BINARY\n  TRACK 02 MODE1/2352\n    INDEX 01 00:02:74\n";
    // Track 02 starts at frame 2 and track 03 at frame 5, so the slice begins at 2 * 2352 = 4704
    // and is 3 * 2352 = 7056 bytes long. The test image has the same shape: two audio sectors,
    // three CloneCD sectors, two audio sectors.
    const std::string one_file = "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                 "  TRACK 02 MODE1/2352\n    INDEX 01 00:00:02\n"
                                 "  TRACK 03 AUDIO\n    INDEX 01 00:00:05\n";
    // A slice of a one-file image is the CloneCD image: the only Track 02
    // that starts at its INDEX 01.
    const struct {
        const char *name;
        std::vector<std::pair<std::string, std::string>> files;
        const char *row;
        std::string track, launch;  // relative to the collection
    } cases[] = {
        {"track files", {{"disc/vk.cue", split}, {"disc/track01.ogg", "ogg"}, {"disc/track02.bin", jp}}, "pce-jp",
         "disc/track02.bin", "disc/vk.cue"},
        {"one image", {{"disc/vk.cue", one_file}, {"disc/disc.bin", audio + clonecd + audio}}, "pce-en-clonecd",
         "disc/disc.bin::slice@4704:7056", "disc/vk.cue"},
        {"no sheet", {{"disc/track02.bin", jp}}, "pce-jp", "disc/track02.bin", "disc/track02.bin"},
    };
    const int jp_index = M12_Catalogue_FindVersionIndex("veskar", "pce-jp");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The whole folder goes, sheet included; a vk.cue left from an earlier case would spoil
        // the one without a sheet.
        gktest::remove_tree(dir.file("disc"));
        for (const auto &f : c.files) put(f.first, f.second);
        ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.path().c_str()), 1);
        ASSERT_TRUE(M12_AssetStatus_GameAvailable(status.get(), "veskar"));
        EXPECT_EQ(matched(c.row), dir.file(c.track));
        const char *launch =
            M12_AssetStatus_GetVeskarLaunchMediaPathForVersion(status.get(), M12_Catalogue_FindVersionIndex("veskar", c.row));
        ASSERT_NE(launch, nullptr);
        EXPECT_EQ(std::string(launch), dir.file(c.launch));
        // One catalogued image is on disk in each case, so the call that takes no version must
        // settle on the same launch path.
        EXPECT_STREQ(M12_AssetStatus_GetVeskarLaunchMediaPath(status.get()), launch);
    }
    const int en_index = M12_Catalogue_FindVersionIndex("veskar", "pce-en");
    EXPECT_EQ(M12_AssetStatus_GetVeskarLaunchMediaPathForVersion(status.get(), en_index), nullptr) << "not matched";
    // The version rows run from 0 to 5, so 6 is the first index past them; it gets a null answer
    // like an unmatched edition or a null status.
    EXPECT_EQ(M12_AssetStatus_GetVeskarLaunchMediaPathForVersion(status.get(), 6), nullptr);
    EXPECT_EQ(M12_AssetStatus_GetVeskarLaunchMediaPathForVersion(nullptr, jp_index), nullptr);
    EXPECT_EQ(M12_AssetStatus_GetVeskarLaunchMediaPath(nullptr), nullptr);
}

// The loader search of title D's engine, as a test installs it: it records
// what it was given and finds a loader in any bytes.
struct LoaderSearchSeen {
    // The hook has no parameter for caller data, so what it saw is kept in a global, which
    // outlives a case and has to be reset before each scan.
    int calls = 0;
    size_t size = 0;
    std::string md5;
} g_search;

int search_any(const uint8_t *, size_t size, const char *md5, VeskarV1Track02IplLoader *out) {
    ++g_search.calls;
    g_search.size = size;
    g_search.md5 = md5;
    *out = VeskarV1Track02IplLoader{};
    out->found = 1;
    // 931 is just a recognisable number: the receipt must hold it at the end, which shows that the
    // hook's output was carried over.
    out->ipl_loader_record = 931;
    return 1;
}

// The receipt is made from a raw Track 02 paired with its sheet, reading
// only as many bytes as its edition's loader search looks at.
TEST(VeskarLoaderReceipt, OnlyARawPairedTrackLongEnoughForItsEditionGetsAReceipt) {
    // The search reads 1240 * 2352 = 2916480 bytes for the Japanese BIN. A track of exactly that
    // length is enough, and one byte less rules the receipt out.
    constexpr size_t jp_reach = 1240 * 2352;
    const std::string sheet = "FILE \"track01.ogg\" OGG\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                              "FILE \"track02.bin\" BINARY\n  TRACK 02 MODE1/2352\n    INDEX 01 00:02:74\n";
    const struct {
        // The first row meets all conditions and has 60 sectors to spare. Each other row breaks
        // one of them: length, edition, sheet or search hook.
        const char *name, *edition;
        size_t track_bytes;
        bool with_sheet, with_search, receipt;
    } cases[] = {
        {"Japanese BIN, longer than the search reads", "pce-jp", jp_reach + 60 * 2352, true, true, true},
        {"Japanese BIN one byte short", "pce-jp", jp_reach - 1, true, true, false},
        {"English ISO edition", "pce-en-iso", jp_reach, true, true, false},
        {"no sheet", "pce-jp", jp_reach, false, true, false},
        {"no loader search", "pce-jp", jp_reach, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string track(c.track_bytes, '\0');
        // Adding the sector number keeps sectors from repeating: the first byte is 0 in sector 0
        // and, as 2352 * 7 + 1 = 16465 wraps to a byte, 81 in sector 1. Bytes taken from a wrong
        // sector would change the digest.
        for (size_t i = 0; i < track.size(); ++i) track[i] = (char)(i * 7 + i / 2352);
        gktest::TempDir dir;
        ASSERT_EQ(::mkdir(dir.file("veskar").c_str(), 0755), 0);
        ASSERT_TRUE(gktest::write_file(dir.file("veskar/track02.bin"), track));
        if (c.with_sheet) {
            ASSERT_TRUE(gktest::write_file(dir.file("veskar/vk.cue"), sheet));
            ASSERT_TRUE(gktest::write_file(dir.file("veskar/track01.ogg"), "ogg"));
        }
        auto status = std::make_unique<M12AssetStatus>();
        {
            // The catalogue is confined to this block, so the checks after it read what the scan
            // stored in the status.
            gktest::ScopedTestCatalogue catalogue;
            std::string error;
            ASSERT_TRUE(catalogue.install(std::string("edition veskar ") + c.edition + " " + md5_of(track) + "\n", &error))
                << error;
            const M12VeskarLoaderOps ops{search_any};
            M12_AssetStatus_SetVeskarLoaderOps(c.with_search ? &ops : nullptr);
            g_search = LoaderSearchSeen{};
            // EXPECT and not ASSERT, so that a failed scan still reaches the next line, which
            // takes the hook out again. The hook is not tied to a status, and one left behind
            // would reach later scans.
            EXPECT_EQ(M12_AssetStatus_Scan(status.get(), dir.path().c_str()), 1);
            M12_AssetStatus_SetVeskarLoaderOps(nullptr);
        }
        // The edition is available in all five cases; a refused receipt does not take the match
        // away.
        EXPECT_EQ(M12_AssetStatus_GameAvailable(status.get(), "veskar"), 1);
        const VeskarV1Track02LoaderReceipt *receipt = M12_AssetStatus_GetVeskarTrack02LoaderReceipt(status.get());
        ASSERT_NE(receipt, nullptr);
        if (!c.receipt) {
            // Without a receipt the getter still returns a record, but an empty one, so a caller
            // has to look at the flags and not just test for null. The search must not have been
            // called at all.
            for (uint32_t flag : receipt->flags) EXPECT_EQ(flag, 0u);
            EXPECT_EQ(receipt->cue_path[0] | receipt->track02_path[0] | receipt->md5[0], 0);
            EXPECT_EQ(receipt->ipl_loader.found, 0u);
            EXPECT_EQ(g_search.calls, 0);
            continue;
        }
        EXPECT_EQ(g_search.calls, 1);
        // The hook is given the first 2916480 bytes, although the file has 3057600. The digest
        // beside them is still that of the whole track, so it cannot be checked against the bytes
        // passed in.
        EXPECT_EQ(g_search.size, jp_reach);
        EXPECT_EQ(g_search.md5, md5_of(track));
        for (uint32_t flag : receipt->flags) EXPECT_EQ(flag, 1u);
        EXPECT_EQ(std::string(receipt->cue_path), dir.file("veskar/vk.cue"));
        EXPECT_EQ(std::string(receipt->track02_path), dir.file("veskar/track02.bin"));
        EXPECT_EQ(std::string(receipt->md5), md5_of(track));
        EXPECT_EQ(receipt->ipl_loader.ipl_loader_record, 931u);
    }
    EXPECT_EQ(M12_AssetStatus_GetVeskarTrack02LoaderReceipt(nullptr), nullptr);
}

// No test catalogue is installed here, so the digests are looked up in the catalogue that holds
// without one. The two known digests give the first and the last of the six version rows; an
// unknown digest and a null pointer both give -1, which must not be used as an index.
TEST(VeskarDirectRules, TheEditionOfATrackDigest) {
    EXPECT_EQ(m12_veskar_version_index_for_md5("f23601102138f87c33025877767ebf76"), 0);
    EXPECT_EQ(m12_veskar_version_index_for_md5("397039af02d50d15c70b74088eb8a1cb"), 5);
    EXPECT_EQ(m12_veskar_version_index_for_md5("00000000000000000000000000000000"), -1);
    EXPECT_EQ(m12_veskar_version_index_for_md5(nullptr), -1);
}

}  // namespace
