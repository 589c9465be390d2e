/*
 * Checks how a folder, a disk image or a path inside an image is resolved to a complete
 * installation. The fixture's base supplies a temporary folder, two sets of files and a catalogue
 * of their digests, and the tests write disk images from these and search for them. A result of 1
 * comes with a filled record, 0 means that nothing suitable was found, and -1 marks unusable
 * arguments. Later tests alter one file or digest at a time to show that a single mismatch rejects
 * an image.
 */
#include "shared/formats/tk1_iigs_installation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/catalogue_digests.h"
#include "support/iigs_installation_builder.h"
#include "support/iigs_installations_fixture.h"
#include "support/test_support.h"

namespace {

using gktest::IigsInstallationFiles;

// Two installations, 2.1 and 2.0, whose four files the catalogue names.
class IigsInstallation : public gktest::IigsInstallationsTest {
protected:
    // A version of 0 accepts either release, while 20 or 21 demands that one.
    int find(const std::string &root, uint32_t version = 0) {
        return tk1_v1_iigs_installation_find(root.c_str(), version, found.get());
    }

    // Shared by the searches within a test, so a failed search must clear what an earlier one left
    // behind.
    std::unique_ptr<Tk1IigsInstallation> found = std::make_unique<Tk1IigsInstallation>();
};

TEST_F(IigsInstallation, FoundInAFolder) {
    const std::string disk = image("disk.PO", v21);
    ASSERT_EQ(find(dir.path()), 1);
    EXPECT_EQ(std::string(found->graphics_path), disk + "::GRAPHICS.GAME");
    EXPECT_EQ(std::string(found->program_path), disk + "::TARKANETH");
    EXPECT_EQ(std::string(found->start_path), disk + "::SYSTEM/START");
    EXPECT_EQ(std::string(found->dungeon_path), disk + "::DUNGEON.GAME");
    EXPECT_EQ(found->metadata.version_code, 21u);
    EXPECT_EQ(found->dungeon.header_word, 10);
    EXPECT_EQ(found->dungeon.map_count, 1);
    EXPECT_EQ(found->dungeon.map0_width, 6);

    // This success fills the record again, which gives the check for a zeroed record after the
    // next call something to detect.
    EXPECT_EQ(find(dir.path(), 21), 1);
    EXPECT_EQ(find(dir.path(), 20), 0) << "the 2.1 program is not version 20";
    EXPECT_EQ(found->graphics_path[0], 0) << "the record is zeroed when nothing is found";
}

TEST_F(IigsInstallation, NamedImagesAndGraphicsPaths) {
    const std::string lower = image("disk.po", v20);
    const std::string dsk = image("disk.dsk", v20);
    EXPECT_EQ(find(lower), 1) << "a folder search from the image file itself";
    EXPECT_EQ(find(lower + "::GRAPHICS.GAME"), 1);
    EXPECT_EQ(found->metadata.version_code, 20u);
    EXPECT_EQ(find(lower + "::GRAPHICS.GAME", 21), 0) << "version 21 with the 232,158-byte program";
    EXPECT_EQ(find(lower + "::GRAPHICS.GAME", 20), 1);
    EXPECT_EQ(find(dsk + "::GRAPHICS.GAME"), 0) << "a .dsk image is no candidate";
    EXPECT_EQ(find(lower + "::graphics.game"), 0) << "the graphics name is exact";

    // A root naming an image inside an archive gains "::GRAPHICS.GAME".
    gktest::RunResult zip = gktest::run_program({"sh", "-c", "cd '" + dir.path() + "' && zip -q -0 archive.zip disk.po"});
    ASSERT_EQ(zip.exit_code, 0) << zip.err;
    // Paths nest with "::" at each level, so the owner paths must keep the archive part in front
    // of the image name.
    ASSERT_EQ(find(dir.file("archive.zip") + "::disk.po"), 1);
    EXPECT_EQ(std::string(found->graphics_path), dir.file("archive.zip") + "::disk.po::GRAPHICS.GAME");
    EXPECT_EQ(std::string(found->dungeon_path), dir.file("archive.zip") + "::disk.po::DUNGEON.GAME");

    // Image paths of 497 and 496 characters: the first is too long, the
    // second fits but leaves no room for the owner paths.
    const std::string long_image = "/" + std::string(497 - 14, 'x') + ".zip::disk.po";
    // Adding "::GRAPHICS.GAME" costs 15 characters: 497 becomes 512 and is an argument error,
    // while 496 becomes 511 and is merely not found. Dropping the leading slash is what shortens
    // the second path.
    ASSERT_EQ(long_image.size(), 497u);
    EXPECT_EQ(find(long_image), -1);
    EXPECT_EQ(find(long_image.substr(1)), 0);
    EXPECT_EQ(find(std::string(497, 'x') + "::GRAPHICS.GAME"), -1) << "512 characters";
}

TEST_F(IigsInstallation, TheFirstValidImageInCollectorOrderWins) {
    IigsInstallationFiles broken = v21;
    broken.dungeon = gktest::iigs_dungeon_game(11);  // another header word: its digest is not the known one
    image("a.po", broken);
    const std::string b = image("b.po", v20);
    // The unusable a.po is passed over and the search goes on to b.po instead of stopping with a
    // failure.
    ASSERT_EQ(find(dir.path()), 1);
    EXPECT_EQ(std::string(found->graphics_path), b + "::GRAPHICS.GAME");

    // Written last but found first, so the order of creation does not decide.
    const std::string first = image("0.po", v21);
    ASSERT_EQ(find(dir.path()), 1);
    EXPECT_EQ(std::string(found->graphics_path), first + "::GRAPHICS.GAME");
    // Asking for version 20 skips the valid 2.1 image in front, so the version takes part in
    // choosing the image.
    ASSERT_EQ(find(dir.path(), 20), 1);
    EXPECT_EQ(std::string(found->graphics_path), b + "::GRAPHICS.GAME");
}

TEST_F(IigsInstallation, EveryOwnerFileIsChecked) {
    IigsInstallationFiles no_start = v21;
    no_start.start.clear();
    IigsInstallationFiles other_start = v21;
    other_start.start[100] ^= 1;
    IigsInstallationFiles word_11 = v21;
    word_11.dungeon = gktest::iigs_dungeon_game(11);
    IigsInstallationFiles other_graphics = v21;
    other_graphics.graphics = gktest::iigs_graphics_game(1);
    struct Case {
        const char *name;
        IigsInstallationFiles files;
        // Set where the digest check has to pass for a later check to be reached.
        bool register_dungeon;
    } cases[] = {
        {"no start-up program", no_start, false},
        {"start-up program changed", other_start, false},
        {"dungeon header word 11", word_11, true},
        {"another graphics file", other_graphics, false},
    };
    for (const Case &c : cases) {
        // A separate folder per case keeps an image from another case from being found instead.
        gktest::TempDir folder;
        const std::string path = folder.file("disk.po");
        ASSERT_TRUE(gktest::write_file(path, gktest::iigs_disk_image(c.files)));
        // The changed dungeon's digest named too, so that its header word
        // is what refuses it.
        if (c.register_dungeon) cat.digests.tk1_iigs_dungeon_md5 = cat.md5(c.files.dungeon);
        EXPECT_EQ(tk1_v1_iigs_installation_find(folder.path().c_str(), 0, found.get()), 0) << c.name;
        // Puts the known digest back so that the following case is refused for its own fault and
        // not for a dungeon mismatch.
        cat.digests.tk1_iigs_dungeon_md5 = cat.md5(v21.dungeon);
    }
}

TEST_F(IigsInstallation, LooseFilesAndBadArguments) {
    ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.GAME"), std::string(v21.graphics.begin(), v21.graphics.end())));
    ASSERT_TRUE(gktest::write_file(dir.file("TARKANETH"), std::string(v21.program.begin(), v21.program.end())));
    // The contents are the catalogued ones, so it is their place outside a disk image that rules
    // them out.
    EXPECT_EQ(find(dir.path()), 0) << "a loose graphics file is never accepted";
    EXPECT_EQ(find(dir.file("GRAPHICS.GAME")), 0);

    // Errors in the call itself give -1, unlike the 0 for a search that ran and found nothing.
    // Version 19 counts as such an error.
    EXPECT_EQ(tk1_v1_iigs_installation_find(dir.path().c_str(), 0, nullptr), -1);
    EXPECT_EQ(find(""), -1);
    EXPECT_EQ(find(dir.path(), 19), -1);
    EXPECT_EQ(tk1_v1_iigs_installation_find(nullptr, 0, found.get()), -1);

    // Without the catalogue naming the files nothing is found.
    image("disk.po", v21);
    // Succeeds first, so the 0 after the catalogue change cannot come from the image.
    ASSERT_EQ(find(dir.path()), 1);
    cat.digests.tk1_iigs_graphics_md5 = "";
    EXPECT_EQ(find(dir.path()), 0);
}

}  // namespace
