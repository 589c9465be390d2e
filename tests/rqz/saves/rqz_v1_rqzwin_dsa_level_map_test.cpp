// Which dungeon script a level's actuators name, in a game resumed from an
// extended rqzwin save: the resume binds the save's per-level table, so an
// actuator on the party's level resolves to its program and the save's
// dungeon-script hand-off is made without any help; a new game, a save
// without a table and a table naming a script the save lacks make none, and
// a later resume never keeps the map of the game before.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_restored.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_runs.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

constexpr int kDsa = 4, kLocal = 6;
using Table = std::vector<std::array<uint8_t, 3>>;  // (level, local index, DSA)

gktest::RqzwinPrefixSpec prefix_with(const Table &table) {
    gktest::RqzwinPrefixSpec p = gktest::rqz_synthetic_save_prefix();
    p.programs = {{.index = kDsa, .states = 3, .entries = {{.state = 0, .sub_entries = {{0x0686, 7, 0x000D}}}}}};
    p.flags = table.empty() ? 0x00 : 0x01;
    p.skins = table;
    return p;
}

struct Runtime {
    std::unique_ptr<RqzV1Runtime> rt = std::make_unique<RqzV1Runtime>();
    ~Runtime() { rqz_v1_runtime_cleanup(rt.get()); }
    RqzV1Runtime *get() { return rt.get(); }
};

class RqzDsaLevelMap : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(media_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
    }
    void boot(Runtime &r) {
        rqz_v1_runtime_init(r.get(), media_.path().c_str());
        ASSERT_EQ(rqz_v1_runtime_boot(r.get(), media_.path().c_str(), nullptr), 0);
    }
    // Writes the save and resumes it through the save dispatch, as every
    // resume path of the program does.
    void resume(Runtime &r, const gktest::RqzwinBytes &save, const char *name) {
        path_ = saves_.file(name);
        bytes_ = save;
        ASSERT_TRUE(gktest::write_file(path_, std::string(save.begin(), save.end())));
        ASSERT_EQ(rqz_v1_runtime_load_game_from_path(r.get(), path_.c_str()), 0);
    }
    // Makes the first sensor of map 0 a DSA actuator naming local `local`.
    RqzV1DsaLocation actuator(RqzV1Runtime *rt, int local) {
        RqzV1DsaLocation loc{};
        loc.actuator = 0xFFFF;
        const RqzV1Dungeon *d = rt->own_dungeon;
        for (int x = 0; d && x < d->width[0] && loc.actuator == 0xFFFF; ++x)
            for (int y = 0; y < d->height[0] && loc.actuator == 0xFFFF; ++y) {
                const int first = rqz_v1_dungeon_get_first_thing(d, 0, x, y);
                for (uint16_t t = (uint16_t)first; first >= 0 && t <= 0xFFFD;
                     t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t)) {
                    int type = -1, size = 0;
                    uint8_t *rec = rqz_v1_dungeon_get_thing_record(d, t, &type, nullptr, &size);
                    if (!rec || type != 3 || size < 8) continue;
                    rec[2] = (uint8_t)((rec[2] & 0x80) | 47);
                    rec[3] = (uint8_t)(local >> 1);  // local index in bits 7-11, state nibble 0
                    loc.map = 0, loc.x = x, loc.y = y, loc.actuator = t;
                    break;
                }
            }
        EXPECT_NE(loc.actuator, 0xFFFF) << "map 0 holds a sensor";
        return loc;
    }
    // The hand-off the game view asks for on the resumed save; 1 only when
    // it was made and still describes the game.
    int handoff_made_and_current(RqzV1Runtime *rt) {
        RqzV1SaveCorpusCandidate c{};
        c.kind = 1;
        c.path = path_.c_str();
        c.bytes = bytes_.data();
        c.length = bytes_.size();
        const uint32_t h = rqz_v1_rqzwin_fnv1a32(bytes_.data(), bytes_.size());
        c.hash = h ? h : 1;
        std::snprintf(c.save_md5, sizeof c.save_md5, "%s",
                      gktest::md5_of(std::string(bytes_.begin(), bytes_.end())).c_str());
        std::snprintf(c.dungeon_md5, sizeof c.dungeon_md5, "%s", rt->dungeon_md5);
        RqzV1DsaHandoff handoff{};
        if (rqz_v1_rqzwin_dsa_save_runtime_handoff_pc34(rt, &c, &handoff) != 1) return 0;
        return rqz_v1_rqzwin_dsa_handoff_current(rt, &handoff, nullptr);
    }

    gktest::TempDir media_, saves_;
    gktest::ScopedTestCatalogue catalogue_;
    std::string path_;
    gktest::RqzwinBytes bytes_;
};

TEST_F(RqzDsaLevelMap, TheResumedSavesTableBindsItsActuatorsAndMakesTheHandoff) {
    struct Case {
        const char *name;
        bool resumed;
        Table table;
        uint32_t entries;
        int bound;  // the map-0 actuator naming kLocal resolves to kDsa
        int handoff;
    };
    const Case cases[] = {
        {"a new game has no saved scripts", false, {}, 0, 0, 0},
        {"the table names the save's program at the actuator's index", true, {{0, kLocal, kDsa}}, 1, 1, 1},
        {"a save without a table binds nothing", true, {}, 0, 0, 0},
        {"a script the save does not carry is not bound", true, {{0, kLocal, 9}}, 1, 0, 0},
        {"another level's entry leaves map 0 unbound", true, {{1, kLocal, kDsa}}, 1, 0, 1},
        {"every row of the table is kept", true, {{0, kLocal, kDsa}, {0, 31, kDsa}, {63, 0, 9}}, 3, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Runtime r;
        boot(r);
        if (c.resumed) resume(r, gktest::rqz_synthetic_rqzgame3_dat(prefix_with(c.table)), "RQZGAME3.DAT");
        RqzV1Runtime *rt = r.get();
        EXPECT_EQ(rt->dsa_levels.entries, c.entries);
        for (const auto &row : c.table) EXPECT_EQ(rt->dsa_levels.index[row[0]][row[1]], row[2]);
        const RqzV1DsaLocation loc = actuator(rt, kLocal);
        RqzV1DsaFilterBinding b{};
        EXPECT_EQ(rqz_v1_runtime_resolve_rqzwin_dsa_filter_binding(rt, nullptr, &loc, &b), c.bound);
        if (c.bound) {
            EXPECT_EQ(b.global_index, kDsa);
        }
        if (c.resumed) {
            EXPECT_EQ(handoff_made_and_current(rt), c.handoff);
        }
    }
}

TEST_F(RqzDsaLevelMap, AResumeNeverKeepsTheMapOfTheGameBefore) {
    Runtime r;
    boot(r);
    RqzV1Runtime *rt = r.get();
    resume(r, gktest::rqz_synthetic_rqzgame3_dat(prefix_with({{0, kLocal, kDsa}, {2, 1, kDsa}})), "RQZGAME3.DAT");
    ASSERT_EQ(rt->dsa_levels.entries, 2u);
    // Another extended save: only its own rows.
    resume(r, gktest::rqz_synthetic_rqzgame3_dat(prefix_with({{0, 3, kDsa}})), "RQZGAME4.DAT");
    EXPECT_EQ(rt->dsa_levels.entries, 1u);
    EXPECT_EQ(rt->dsa_levels.index[0][3], kDsa);
    EXPECT_EQ(rt->dsa_levels.index[0][kLocal], RQZ_DSA_LEVEL_NONE);
    EXPECT_EQ(rt->dsa_levels.index[2][1], RQZ_DSA_LEVEL_NONE);
    // A save without the extended prefix carries no scripts at all.
    resume(r, gktest::rqzwin_save(gktest::rqz_synthetic_save_body()), "RQZGAME2.DAT");
    EXPECT_EQ(rt->dsa_levels.entries, 0u);
    EXPECT_EQ(rt->dsa_levels.index[0][3], RQZ_DSA_LEVEL_NONE);
}

}  // namespace
