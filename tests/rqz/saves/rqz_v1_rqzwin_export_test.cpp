// rqzwin saves written back out: the verified copy in memory with its
// refusals, and the copy of the file a game was resumed from, which must be
// unchanged since the resume and is written with the destination's old
// file kept as ".BAK".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rqz_atari_edition.h"
#include "rqz_synthetic_saves.h"
#include "rqz_v1_atari_save_file.h"
#include "rqz_v1_runtime.h"
#include "rqz_v1_rqzwin_export.h"
#include "rqz_v1_save_dispatch.h"
#include "rqzwin_save_writer.h"
#include "test_catalogue_file.h"
#include "test_support.h"
#include "tk1_own_save.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes read_all(const std::string &path) {
    uint8_t *b = nullptr;
    size_t n = 0;
    if (rqz_v1_runtime_read_original_atari_save_file(path.c_str(), &b, &n) != 1) return {};
    Bytes out(b, b + n);
    std::free(b);
    return out;
}

TEST(RqzwinExport, VerifiedCopy) {
    gktest::RqzwinBodySpec body;
    const Bytes save = gktest::rqzwin_save(body);
    gktest::RqzwinBodySpec tk_key = body;
    tk_key.key_word = 10;
    const Bytes other_key = gktest::rqzwin_save(tk_key);
    Bytes out(save.size() + 4);
    size_t n = 99;
    EXPECT_EQ(rqz_v1_rqzwin_512_export_verified_rqz_save(save.data(), save.size(), 16, out.data(), out.size(), &n), 0);
    EXPECT_EQ(n, save.size());
    EXPECT_TRUE(std::equal(save.begin(), save.end(), out.begin()));
    struct Case {
        const char *name;
        const Bytes *bytes;
        size_t capacity;
        int code;
    };
    Bytes damaged = save;
    damaged[600] ^= 0xFF;
    const Case cases[] = {
        {"capacity one byte short", &save, save.size() - 1, -2},
        {"key at word 10", &other_key, other_key.size(), -3},
        {"damaged section", &damaged, damaged.size(), -3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rqz_v1_rqzwin_512_export_verified_rqz_save(c.bytes->data(), c.bytes->size(), 16, out.data(),
                                                             c.capacity, &n),
                  c.code)
            << c.name;
        EXPECT_EQ(n, 0u) << c.name;
    }
    EXPECT_EQ(rqz_v1_rqzwin_512_export_verified_rqz_save(nullptr, 10, 16, out.data(), out.size(), &n), -1);
}

class RqzwinSourceCopy : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(media_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, media_.path().c_str());
        ASSERT_EQ(rqz_v1_runtime_boot(rt, media_.path().c_str(), nullptr), 0);
        source_ = saves_.file("RQZGAME3.DAT");
        save_ = gktest::rqz_synthetic_rqzgame3_dat();
        ASSERT_TRUE(gktest::write_file(source_, std::string(save_.begin(), save_.end())));
        ASSERT_EQ(rqz_v1_runtime_apply_rqzwin_resume_file(rt, source_.c_str(), 0), 0);
        std::filesystem::create_directories(saves_.file("out"));
        dest_ = saves_.file("out/RQZGAME.DAT");
    }
    void TearDown() override {
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
        rqz_v1_runtime_cleanup(rt);
    }
    std::set<std::string> out_names() const {
        std::set<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(saves_.file("out"))) names.insert(e.path().filename());
        return names;
    }

    gktest::TempDir media_, saves_;
    gktest::ScopedTestCatalogue catalogue_;
    std::string source_, dest_;
    Bytes save_;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
};

TEST_F(RqzwinSourceCopy, CopiesTheUnchangedSourceKeepingTheOldAsBak) {
    ASSERT_EQ(rqz_v1_runtime_export_rqzwin_source_save_to_path(rt, dest_.c_str()), 0);
    EXPECT_EQ(read_all(dest_), save_);
    const Bytes older(300, 7);
    ASSERT_TRUE(gktest::write_file(dest_, std::string(older.begin(), older.end())));
    ASSERT_EQ(rqz_v1_runtime_export_rqzwin_source_save_to_path(rt, dest_.c_str()), 0);
    EXPECT_EQ(read_all(saves_.file("out/RQZGAME.BAK")), older);
    EXPECT_TRUE(out_names() == (std::set<std::string>{"RQZGAME.DAT", "RQZGAME.BAK"}));
}

TEST_F(RqzwinSourceCopy, RefusesAChangedSourceAndLeavesNothingHalfWritten) {
    ASSERT_TRUE(gktest::write_file(dest_, "previous"));
    Bytes changed = save_;
    changed[changed.size() / 2] ^= 1;
    ASSERT_TRUE(gktest::write_file(source_, std::string(changed.begin(), changed.end())));
    EXPECT_EQ(rqz_v1_runtime_export_rqzwin_source_save_to_path(rt, dest_.c_str()), -1);
    ASSERT_TRUE(gktest::write_file(source_, std::string(save_.begin(), save_.end())));
    for (const int fault : {TK1_SAVE_FAULT_HALF_WRITE, TK1_SAVE_FAULT_SYNC, TK1_SAVE_FAULT_RENAME}) {
        tk1_save_writer_fail_at(fault);
        EXPECT_EQ(rqz_v1_runtime_export_rqzwin_source_save_to_path(rt, dest_.c_str()), -1) << fault;
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
    }
    EXPECT_EQ(read_all(dest_), Bytes({'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
    EXPECT_TRUE(out_names() == std::set<std::string>{"RQZGAME.DAT"});
    // A game that was not resumed from an rqzwin file has nothing to copy.
    rt->rqzwin.provenance.present = 0;
    EXPECT_EQ(rqz_v1_runtime_export_rqzwin_source_save_to_path(rt, dest_.c_str()), -1);
}

}  // namespace
