// Finding title B's Atari ST title animation on the synthetic utility disk:
// inside its image inside the edition's 7z archive (by the v2.1 and the v2.0
// image name), through a folder holding the archive, or loose in one folder;
// a session over it with its sounds and frames, and the sessions refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/png_image.h"
#include "support/rqz_atari_edition.h"
#include "rqz/media/rqz_v1_atari_animation_sources.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string text(const Bytes &b) { return std::string(b.begin(), b.end()); }

class RqzAtariAnimationSources : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(media_.path(), &error)) << error;
        if (gktest::rqz_utility_archive().empty()) GTEST_SKIP() << "7zz is not installed";
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        archive_ = media_.file(gktest::kRqzUtilityArchive);
    }
    // An archive of the utility disk under another image name.
    std::string archive_with(const std::string &image_name, const Bytes &image) {
        const std::string stage = other_.file("stage"), member = stage + "/" + image_name;
        std::filesystem::create_directories(std::filesystem::path(member).parent_path());
        EXPECT_TRUE(gktest::write_file(member, text(image)));
        const std::string out = other_.file("v20/Game,Rekzaal,Atari_ST,Software.7z");
        std::filesystem::create_directories(other_.file("v20"));
        const gktest::RunResult r =
            gktest::run_program({"sh", "-c", "cd '" + stage + "' && 7zz a -t7z -mx=0 '" + out + "' '" + image_name +
                                                 "' >/dev/null"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return out;
    }

    gktest::TempDir media_, other_;
    gktest::ScopedTestCatalogue catalogue_;
    std::string archive_;
};

TEST_F(RqzAtariAnimationSources, FoundWhereverThePairLies) {
    RqzV1AtariStAnimationSource s;
    ASSERT_EQ(rqz_v1_atari_st_animation_discover(archive_.c_str(), &s), 1);
    EXPECT_EQ(s.nested, 1u);
    EXPECT_EQ(std::string(s.container), archive_);
    EXPECT_EQ(std::string(s.script_path),
              archive_ + "::Floppy Disks STX/Rekzaal for Atari ST Utility Disk v2.1 (English).stx::ANIMATE.SCR");
    // The folder holding the archive.
    ASSERT_EQ(rqz_v1_atari_st_animation_discover(media_.path().c_str(), &s), 1);
    EXPECT_EQ(std::string(s.container), archive_);
    // An archive with the v2.0 image name only.
    const std::string v20 = archive_with("Floppy Disks STX/Rekzaal for Atari ST Utility Disk v2.0 (English).stx",
                                         gktest::rqz_utility_disk_stx());
    ASSERT_EQ(rqz_v1_atari_st_animation_discover(v20.c_str(), &s), 1);
    EXPECT_NE(std::string(s.graphics_path).find("v2.0"), std::string::npos);

    // Loose in one folder; in two folders nothing; one byte changed nothing.
    gktest::TempDir loose, split_a, changed;
    ASSERT_TRUE(gktest::write_file(loose.file("ANIMATE.SCR"), text(gktest::rqz_atari_animate_scr())));
    ASSERT_TRUE(gktest::write_file(loose.file("ANIMATE.DAT"), text(gktest::rqz_atari_animate_dat())));
    ASSERT_EQ(rqz_v1_atari_st_animation_discover(loose.path().c_str(), &s), 1);
    EXPECT_EQ(s.nested, 0u);
    EXPECT_EQ(std::string(s.container), loose.path());
    char script[512], graphics[512];
    EXPECT_EQ(rqz_v1_atari_st_animation_materialize(&s, nullptr, script, graphics), 1);
    EXPECT_EQ(std::string(graphics), loose.file("ANIMATE.DAT"));

    std::filesystem::create_directories(split_a.file("sub1"));
    std::filesystem::create_directories(split_a.file("sub2"));
    ASSERT_TRUE(gktest::write_file(split_a.file("sub1/ANIMATE.SCR"), text(gktest::rqz_atari_animate_scr())));
    ASSERT_TRUE(gktest::write_file(split_a.file("sub2/ANIMATE.DAT"), text(gktest::rqz_atari_animate_dat())));
    EXPECT_EQ(rqz_v1_atari_st_animation_discover(split_a.path().c_str(), &s), 0);
    Bytes dat = gktest::rqz_atari_animate_dat();
    dat[dat.size() / 2] ^= 1;
    ASSERT_TRUE(gktest::write_file(changed.file("ANIMATE.SCR"), text(gktest::rqz_atari_animate_scr())));
    ASSERT_TRUE(gktest::write_file(changed.file("ANIMATE.DAT"), text(dat)));
    EXPECT_EQ(rqz_v1_atari_st_animation_discover(changed.path().c_str(), &s), 0);
    // The loose pair changed after it was found is refused when used.
    RqzV1AtariStAnimationSource found;
    ASSERT_EQ(rqz_v1_atari_st_animation_discover(loose.path().c_str(), &found), 1);
    ASSERT_TRUE(gktest::write_file(loose.file("ANIMATE.DAT"), text(dat)));
    EXPECT_EQ(rqz_v1_atari_st_animation_materialize(&found, nullptr, script, graphics), 0);
    EXPECT_EQ(rqz_v1_atari_st_animation_discover("", &s), 0);
}

TEST_F(RqzAtariAnimationSources, SessionWithItsSoundsAndFrames) {
    RqzV1AtariStAnimationSession *session = nullptr;
    RqzV1AtariStAnimationTrace t;
    std::vector<uint8_t> sounds(4 * RQZ_ANIMATION_SOUND_BYTES);
    uint64_t lengths[4];
    ASSERT_EQ(rqz_v1_atari_st_animation_session_open(archive_.c_str(), &session, &t, sounds.data(), lengths), 1);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(t.sounds, 2);
    EXPECT_EQ(lengths[0], 40u);
    EXPECT_EQ(lengths[1], 24u);
    EXPECT_EQ(sounds[RQZ_ANIMATION_SOUND_BYTES], 0x22);
    EXPECT_EQ(t.clock, 71u);

    // The frames at blank 0 and at the end, with their palettes.
    Bytes frame(64000), palette(48);
    for (const auto &[blank, name] : {std::pair<uint32_t, const char *>{0, "rqz/atari-animation-blank0"},
                                      std::pair<uint32_t, const char *>{71, "rqz/atari-animation-final"}}) {
        ASSERT_EQ(rqz_v1_atari_st_animation_session_decode_frame_at_vbl_indexed(session, blank, frame.data(),
                                                                               palette.data()),
                  1)
            << blank;
        EXPECT_TRUE(gktest::matches_golden(name, gktest::Image::indexed(320, 200, frame.data(), palette.data(), 16)))
            << blank;
    }
    EXPECT_EQ(rqz_v1_atari_st_animation_session_decode_frame_at_vbl_indexed(session, 72, frame.data(), palette.data()),
              0);
    rqz_v1_atari_st_animation_session_close(session);

    RqzV1AtariStAnimationTrace from_root;
    ASSERT_EQ(rqz_v1_atari_st_animation_trace_from_root(media_.path().c_str(), nullptr, &from_root), 1);
    EXPECT_EQ(from_root.clock, 71u);

    // One played sound copied from the root: the session's bytes with the
    // parameter and the blank the script plays it at.
    std::vector<uint8_t> one(RQZ_ANIMATION_SOUND_BYTES);
    size_t length = 0;
    uint16_t parameter = 0;
    int32_t clock = -1;
    ASSERT_EQ(rqz_v1_atari_st_animation_copy_played_sound_from_root(media_.path().c_str(), nullptr, 1, one.data(),
                                                                    one.size(), &length, &parameter, &clock,
                                                                    &from_root),
              1);
    EXPECT_EQ(length, 24u);
    EXPECT_EQ(0, std::memcmp(one.data(), sounds.data() + RQZ_ANIMATION_SOUND_BYTES, 24));
    EXPECT_EQ(parameter, t.sound_parameters[1]);
    EXPECT_EQ(clock, (int32_t)t.sound_clocks[1]);
    EXPECT_EQ(from_root.sounds, 2);
    // Past the script's two sounds, past the four a script may play, or a
    // buffer too small for the sound.
    for (const auto &[index, capacity] : {std::pair<int, size_t>{2, one.size()}, {4, one.size()}, {-1, one.size()},
                                          {1, 23}}) {
        clock = -1;
        EXPECT_EQ(rqz_v1_atari_st_animation_copy_played_sound_from_root(media_.path().c_str(), nullptr, index,
                                                                        one.data(), capacity, &length, &parameter,
                                                                        &clock, &from_root),
                  0)
            << index << " " << capacity;
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(clock, 0);
        EXPECT_EQ(from_root.sounds, 0);
    }
}

TEST_F(RqzAtariAnimationSources, SessionsRefusedForTheirSounds) {
    // Scripts of five sounds, or a sound whose parameter is 10, in a loose
    // pair the catalogue names.
    auto be = [](std::vector<std::vector<uint16_t>> cmds) {
        Bytes b;
        for (const auto &c : cmds)
            for (uint16_t w : c) {
                b.push_back((uint8_t)(w >> 8));
                b.push_back((uint8_t)w);
            }
        return b;
    };
    const Bytes five = be({{3, 85, 5, 2}, {12, 5, 11}, {12, 5, 11}, {12, 5, 11}, {12, 5, 11}, {12, 5, 11}, {1}});
    const Bytes ten = be({{3, 85, 5, 2}, {12, 5, 10}, {1}});
    for (const Bytes *scr : {&five, &ten}) {
        gktest::TempDir dir;
        ASSERT_TRUE(gktest::write_file(dir.file("ANIMATE.SCR"), text(*scr)));
        ASSERT_TRUE(gktest::write_file(dir.file("ANIMATE.DAT"), text(gktest::rqz_atari_animate_dat())));
        gktest::ScopedTestCatalogue catalogue;
        std::string error;
        ASSERT_TRUE(catalogue.install(gktest::rqz_atari_catalogue_text() + "digest rqz-atari-animate-scr " +
                                          gktest::md5_of(text(*scr)) + "\n",
                                      &error))
            << error;
        RqzV1AtariStAnimationSession *session = nullptr;
        std::vector<uint8_t> sounds(4 * RQZ_ANIMATION_SOUND_BYTES);
        uint64_t lengths[4] = {9, 9, 9, 9};
        EXPECT_EQ(rqz_v1_atari_st_animation_session_open(dir.path().c_str(), &session, nullptr, sounds.data(), lengths),
                  0);
        EXPECT_EQ(session, nullptr);
        EXPECT_EQ(lengths[0], 0u);
    }
}

}  // namespace

namespace {

// The runtime chain: three files known by their digests, found loose in one
// folder (any depth below the root) and given back by the materialiser;
// a missing file, files of two folders or a file changed since it was found
// are no chain.
TEST(RqzAtariAnimationChain, ThreeFilesOfOneFolderByTheirDigests) {
    const std::string bodies[3] = {"chain file one", "chain file two", "chain file three"};
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    std::string names;
    for (int i = 0; i < 3; ++i)
        names += "digest rqz-atari-animation-chain-" + std::to_string(i + 1) + " " + gktest::md5_of(bodies[i]) + "\n";
    ASSERT_TRUE(catalogue.install(gktest::rqz_atari_catalogue_text() + names, &error)) << error;

    gktest::TempDir dir;
    std::filesystem::create_directories(dir.file("disk"));
    std::filesystem::create_directories(dir.file("other"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(gktest::write_file(dir.file("disk/A" + std::to_string(i) + ".BIN"), bodies[i]));
    }
    RqzV1AtariStAnimationChain chain;
    ASSERT_EQ(rqz_v1_atari_st_animation_discover_runtime_chain(dir.path().c_str(), &chain), 1);
    EXPECT_EQ(chain.found, 1u);
    EXPECT_EQ(chain.nested, 0u);
    EXPECT_EQ(std::string(chain.container), dir.file("disk"));
    char p[3][512];
    ASSERT_EQ(rqz_v1_atari_st_animation_materialize_runtime_chain(&chain, nullptr, p[0], p[1], p[2]), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::string(p[i]), dir.file("disk/A" + std::to_string(i) + ".BIN"));

    // Changed after it was found: the materialiser checks again.
    ASSERT_TRUE(gktest::write_file(dir.file("disk/A1.BIN"), "another body"));
    EXPECT_EQ(rqz_v1_atari_st_animation_materialize_runtime_chain(&chain, nullptr, p[0], p[1], p[2]), 0);
    EXPECT_EQ(p[0][0], 0);
    // One file missing.
    EXPECT_EQ(rqz_v1_atari_st_animation_discover_runtime_chain(dir.path().c_str(), &chain), 0);
    EXPECT_EQ(chain.found, 0u);
    // The three, but one in another folder.
    ASSERT_TRUE(gktest::write_file(dir.file("other/A1.BIN"), bodies[1]));
    EXPECT_EQ(rqz_v1_atari_st_animation_discover_runtime_chain(dir.path().c_str(), &chain), 0);
    EXPECT_EQ(rqz_v1_atari_st_animation_discover_runtime_chain("", &chain), 0);
    EXPECT_EQ(rqz_v1_atari_st_animation_materialize_runtime_chain(nullptr, nullptr, p[0], p[1], p[2]), 0);
}

}  // namespace
