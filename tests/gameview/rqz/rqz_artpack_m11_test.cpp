// Title B's art pack unpacked into the per-user cache: the manifest and the
// slots' pictures land in "artpack-cache/rqz/<pack MD5>", and a pack whose
// manifest names a way out of that folder is refused and not used.
#include "gameview/rqz/rqz_artpack_m11.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shared/core/fsp_paths.h"
#include "shared/video/presentation_modes_m11.h"
#include "tk1v2/rqz_v22_manifest.h"
#include "support/test_support.h"
#include "support/zip_builder.h"

namespace {

// One line of the manifest: a slot and the file it names.
std::string slot(const char *id, const char *category, const std::string &file) {
    // The file name goes into the JSON as given, so a caller must pass it already escaped. Each
    // entry ends in a comma, which lets calls be joined with a plain plus.
    return std::string("    {\"id\": \"") + id + "\", \"category\": \"" + category +
           "\", \"generator\": \"original_rqz_pc34_graphics_dat\", \"source_file\": \"" + file +
           "\", \"width\": 64, \"height\": 64},\n";
}

std::string manifest(const std::string &slots) {
    // The closing entry, an id with no category or file, takes no comma after it. It keeps the
    // JSON well formed after any number of slots, none included.
    return "{\n  \"manifestVersion\": \"2.2\",\n  \"packId\": \"rqz\",\n  \"slots\": [\n" + slots +
           "    {\"id\": \"end\"}\n  ]\n}\n";
}

// The result ends in a slash, so callers append the MD5 or ".." directly.
std::string cache_root() {
    char data[FSP_PATH_MAX];
    EXPECT_EQ(FSP_GetUserDataDir(data, sizeof data), 1);
    return std::string(data) + "/artpack-cache/rqz/";
}

class RqzArtPack : public ::testing::Test {
protected:
    // The manifest path is held outside the fixture, and a successful unpacking leaves it set.
    // Clearing it keeps one test's path from reaching the next test's checks for an empty one.
    void TearDown() override { rqz_v22_set_manifest_file_path(""); }
    gktest::TempDir dir;
    // Each call overwrites the same pack.zip, so a path returned earlier then leads to the newer
    // pack.
    std::string write_pack(const std::vector<gktest::ZipMember> &members) {
        const std::string path = dir.file("pack.zip");
        EXPECT_TRUE(gktest::write_file(path, gktest::stored_zip(members)));
        return path;
    }
};

TEST_F(RqzArtPack, UnpacksTheManifestTheSlotsAndTheDoorShapes) {
    const std::string m = manifest(slot("wall_dungeon_d0_01", "wall_shapes", "wall0.png") +
                                   slot("floor_pit_01", "floor_shapes", "pit.png"));
    // No slot names the door picture, yet it is expected in the cache: door shapes are unpacked
    // without a manifest entry.
    const std::string pack = write_pack({{"modern_asset_manifest.json", m},
                                         {"wall_shapes/wall0.png", "WALL"},
                                         {"floor_shapes/pit.png", "PIT"},
                                         {"door_shapes/door_set_2_d3.png", "DOOR"}});
    char out[1024] = "x";
    ASSERT_EQ(m11_rqz_v22_materialize_artpack(pack.c_str(), out, sizeof out), 1);
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(pack, &bytes));
    // The folder's name is the MD5 of the whole zip as it lies on disk, so the pack is read back
    // to work it out.
    const std::string cache = cache_root() + gktest::md5_of(bytes);
    EXPECT_EQ(std::string(out), cache + "/modern_asset_manifest.json");
    EXPECT_STREQ(rqz_v22_get_manifest_path(), out);
    std::string got;
    ASSERT_TRUE(gktest::read_file(cache + "/modern_asset_manifest.json", &got));
    EXPECT_EQ(got, m);
    ASSERT_TRUE(gktest::read_file(cache + "/wall_shapes/wall0.png", &got));
    EXPECT_EQ(got, "WALL");
    ASSERT_TRUE(gktest::read_file(cache + "/floor_shapes/pit.png", &got));
    EXPECT_EQ(got, "PIT");
    ASSERT_TRUE(gktest::read_file(cache + "/door_shapes/door_set_2_d3.png", &got));
    EXPECT_EQ(got, "DOOR");
    // Two of 29 slots are not a finished pack.
    EXPECT_EQ(rqz_v22_get_installed(), 0);
}

TEST_F(RqzArtPack, ANameLeadingOutOfTheCacheStopsTheUnpackingAndThePackIsNotUsed) {
    // The name as the manifest's JSON writes it, and as it is read.
    const std::pair<const char *, const char *> names[] = {
        {"../../../escaped.png", "../../../escaped.png"},
        {"..", ".."},
        {"sub/inner.png", "sub/inner.png"},
        {"back\\\\slash.png", "back\\slash.png"},
    };
    for (const auto &[json, name] : names) {
        SCOPED_TRACE(name);
        // The first slot is sound and its picture is present, so one bad name among good ones must
        // refuse the whole pack.
        const std::string m = manifest(slot("wall_dungeon_d0_01", "wall_shapes", "wall0.png") +
                                       slot("door_d0_01", "door_shapes", json));
        // The pack does carry a member under the bad name, so the refusal cannot be put down to a
        // missing picture.
        const std::string pack = write_pack({{"modern_asset_manifest.json", m},
                                             {"wall_shapes/wall0.png", "WALL"},
                                             {std::string("door_shapes/") + name, "EVIL"}});
        // The buffer starts non-empty, so finding it empty below shows that the refused call
        // cleared it.
        char out[1024] = "x";
        testing::internal::CaptureStderr();
        EXPECT_EQ(m11_rqz_v22_materialize_artpack(pack.c_str(), out, sizeof out), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("glimmerak: rqz art pack refused"), std::string::npos) << err;
        EXPECT_STREQ(out, "");
        EXPECT_STREQ(rqz_v22_get_manifest_path(), "");
        EXPECT_EQ(rqz_v22_get_installed(), 0);
        char data[FSP_PATH_MAX];
        ASSERT_EQ(FSP_GetUserDataDir(data, sizeof data), 1);
        // From <MD5>/door_shapes, "../../../escaped.png" climbs past the MD5 folder and rqz to
        // land in artpack-cache, which is cache_root() + "..". The other places cover the data
        // folder, the rqz folder, the pack's own folder and its parent.
        for (const std::string &where : {std::string(data), cache_root(), cache_root() + "..",
                                         dir.path(), dir.path() + "/.."}) {
            EXPECT_FALSE(gktest::file_exists(where + "/escaped.png")) << where;
        }
    }
}

TEST_F(RqzArtPack, AMissingPictureOrManifestStops) {
    const std::string m = manifest(slot("wall_dungeon_d0_01", "wall_shapes", "wall0.png"));
    char out[1024];
    // The manifest names wall0.png but the pack lacks it. The temporary path string lives until
    // the full expression ends, so its c_str() stays valid during the call.
    EXPECT_EQ(m11_rqz_v22_materialize_artpack(write_pack({{"modern_asset_manifest.json", m}}).c_str(), out,
                                              sizeof out),
              0);
    EXPECT_STREQ(rqz_v22_get_manifest_path(), "");
    // Here the picture is present and the manifest is missing.
    EXPECT_EQ(m11_rqz_v22_materialize_artpack(write_pack({{"wall_shapes/wall0.png", "W"}}).c_str(), out,
                                              sizeof out),
              0);
    EXPECT_EQ(m11_rqz_v22_materialize_artpack(dir.file("absent.zip").c_str(), out, sizeof out), 0);
    EXPECT_EQ(m11_rqz_v22_materialize_artpack("", out, sizeof out), 0);
}

}  // namespace
