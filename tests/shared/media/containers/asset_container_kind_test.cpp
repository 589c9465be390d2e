// Container kinds read from an open file: the signatures at the edges of
// the file's length, agreement with the kind by path and with the kind from
// the file's first bytes read beforehand, and a descriptor left where it was.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "shared/media/containers/asset_container_kind.h"
#include "support/test_support.h"

namespace {

// size bytes of filler with magic at offset.
std::string with_magic_at(size_t size, size_t offset, const std::string &magic) {
    std::string s(size, 'x');
    if (offset + magic.size() <= size) s.replace(offset, magic.size(), magic);
    return s;
}

TEST(ContainerKindOpenFile, SignaturesAtTheEdgesOfTheFile) {
    gktest::TempDir dir;
    struct Case {
        const char *name;
        std::string content;
        int kind;
    } cases[] = {
        {"tar.dat", with_magic_at(262, 257, "ustar"), ASSET_CONTAINER_TAR},
        {"tar-cut.dat", with_magic_at(262, 257, "ustar").substr(0, 261), ASSET_CONTAINER_NONE},
        {"disc.dat", with_magic_at(32774, 32769, "CD001"), ASSET_CONTAINER_DISC_IMAGE},
        {"disc-cut.dat", with_magic_at(32774, 32769, "CD001").substr(0, 32773), ASSET_CONTAINER_NONE},
        {"disc2.dat", with_magic_at(37654, 37649, "CD001"), ASSET_CONTAINER_DISC_IMAGE},
        {"disc2-cut.dat", with_magic_at(37654, 37649, "CD001").substr(0, 37653), ASSET_CONTAINER_NONE},
        // The head wins over a signature further in.
        {"zip.dat", "PK\x03\x04" + with_magic_at(40000, 32765, "CD001"), ASSET_CONTAINER_ZIP},
        {"tiny.dat", "PK\x03\x04", ASSET_CONTAINER_ZIP},
        {"empty.dat", "", ASSET_CONTAINER_NONE},
        // A bzip2 stream is "BZh" and its block size; a text that begins so is none.
        {"stream.dat", "BZh91AY&SY" + std::string(40, 'z'), ASSET_CONTAINER_EXTERNAL},
        {"stream1.dat", "BZh1", ASSET_CONTAINER_EXTERNAL},
        {"notes.txt", "BZhello, this is a note\n", ASSET_CONTAINER_NONE},
        {"zero.dat", "BZh0" + std::string(40, 'z'), ASSET_CONTAINER_NONE},
        {"bzh.dat", "BZh", ASSET_CONTAINER_NONE},
        // So with the formats named by four letters and a binary byte after.
        {"lzip.dat", std::string("LZIP\x01\x0c", 6) + std::string(40, 'z'), ASSET_CONTAINER_EXTERNAL},
        {"lrzip.dat", std::string("LRZI\x00\x06", 6) + std::string(40, 'z'), ASSET_CONTAINER_EXTERNAL},
        {"cabinet.dat", std::string("MSCF\0\0\0\0", 8) + std::string(40, 'z'), ASSET_CONTAINER_EXTERNAL},
        {"letters.dat", "LRZIDE]MWh`ZhbAT\\MSb^][chPQQTMPZ", ASSET_CONTAINER_NONE},
        {"lzip.txt", "LZIPPED files are listed below\n", ASSET_CONTAINER_NONE},
        {"four.dat", "LZIP", ASSET_CONTAINER_NONE},
        // No signature: the extension's kind.
        {"plain.iso", std::string(40000, 'y'), ASSET_CONTAINER_DISC_IMAGE},
        {"plain.dat", std::string(40000, 'y'), ASSET_CONTAINER_NONE},
    };
    for (const Case &c : cases) {
        const std::string p = dir.file(c.name);
        ASSERT_TRUE(gktest::write_file(p, c.content)) << c.name;
        EXPECT_EQ(asset_container_kind_for_path(p.c_str()), c.kind) << c.name;
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << c.name;
        const off_t at = c.content.empty() ? 0 : 1;
        ASSERT_EQ(::lseek(fd, at, SEEK_SET), at);
        EXPECT_EQ(asset_container_kind_for_fd(p.c_str(), fd), c.kind) << c.name;
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), at) << c.name << ": the descriptor moved";
        // With the file's first bytes in hand, cut anywhere around the
        // signatures: what they do not reach is read from the file, and a
        // start that is the whole file ends where the file does.
        for (const size_t cut : {(size_t)0, (size_t)100, (size_t)261, (size_t)262, (size_t)32773, (size_t)37653,
                                 (size_t)37654, c.content.size()}) {
            const std::string start = c.content.substr(0, std::min(cut, c.content.size()));
            const int whole = start.size() == c.content.size() ? 1 : 0;
            EXPECT_EQ(asset_container_kind_for_start(p.c_str(), fd, reinterpret_cast<const unsigned char *>(start.data()),
                                                     start.size(), whole),
                      c.kind)
                << c.name << " with its first " << start.size() << " bytes";
        }
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), at) << c.name << ": the descriptor moved";
        ::close(fd);
    }
}

TEST(ContainerKindOpenFile, WithoutAnOpenFileTheExtensionDecides) {
    EXPECT_EQ(asset_container_kind_for_fd("x.iso", -1), ASSET_CONTAINER_DISC_IMAGE);
    EXPECT_EQ(asset_container_kind_for_fd("x.zip", -1), ASSET_CONTAINER_ZIP);
    EXPECT_EQ(asset_container_kind_for_fd("x.dat", -1), ASSET_CONTAINER_NONE);
    EXPECT_EQ(asset_container_kind_for_fd(nullptr, 0), ASSET_CONTAINER_NONE);
    // CUE sheets and gzip-compressed tars go by their names alone.
    gktest::TempDir dir;
    const std::string cue = dir.file("game.cue");
    ASSERT_TRUE(gktest::write_file(cue, "PK\x03\x04 not a zip"));
    const int fd = ::open(cue.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(asset_container_kind_for_fd(cue.c_str(), fd), ASSET_CONTAINER_CUE);
    ::close(fd);
}

}  // namespace
