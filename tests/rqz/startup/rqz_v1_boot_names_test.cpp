// Where a title B edition's action names are found, and the object names
// of the synthetic edition reaching the game through the bridge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "rqz/startup/rqz_v1_boot_names.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The 44 names, NUL-ended: "N", "BLOCK", "CHOP", "X", fillers, "FUSE";
// `x26` puts "X" at 26 too, `filler` sets the fillers' length.
Bytes table(bool x26 = true, size_t filler = 4) {
    // With the defaults the table is 212 bytes: 20 for the five fixed names, 2 for the second "X"
    // and 38 fillers of 5 each. A filler length of 8 makes it 22 + 38 * 9 = 364.
    Bytes b;
    for (int i = 0; i < 44; ++i) {
        std::string s = i == 0 ? "N" : i == 1 ? "BLOCK" : i == 2 ? "CHOP" : i == 3 ? "X" : i == 43 ? "FUSE"
                                 : (i == 26 && x26) ? "X" : std::string(filler, (char)('A' + i % 26));
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
    }
    return b;
}

// Lays the blocks end to end, so the expected start of a table is the summed size of the blocks
// before it.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(RqzActionNames, OnlyASingleQualifyingTableIsTaken) {
    // The 'N' here is followed by 'q' and not by NUL, a false start that the search has to pass
    // over.
    const Bytes pad = {'z', 'N', 'q', 0, 7};
    const Bytes one = table();
    Bytes broken = table();
    // Offset 2 is the 'B' after "N" and its NUL. One changed letter disqualifies the copy, so a
    // good table followed by this one still counts as a single table, while two good ones are
    // refused.
    broken[2] = 'b';  // "BLOCK" no more
    const struct {
        const char *name;
        Bytes item;
        int x26, ok;
        size_t start;
    } cases[] = {
        {"one table after padding", cat({pad, one, pad}), 0, 1, pad.size()},
        {"two tables", cat({one, pad, one}), 0, 0, 0},
        {"a broken second table", cat({one, pad, broken}), 0, 1, 0},
        {"string 26 must be X", cat({pad, table(false)}), 1, 0, 0},
        {"string 26 is X", cat({pad, table(true)}), 1, 1, pad.size()},
        {"strings past 300 bytes", table(true, 8), 0, 0, 0},
        {"cut before FUSE ends", Bytes(one.begin(), one.end() - 1), 0, 0, 0},
        {"empty", {}, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Neither 99 nor 0 is an expected pair of answers (start is 0 or 5, length 212), so a
        // passing case must have written the length, and the start too.
        size_t start = 99, length = 0;
        EXPECT_EQ(rqz_v1_boot_find_action_name_table_pc34(c.item.data(), c.item.size(), c.x26, &start, &length), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(length, one.size());
    }
}

TEST(RqzActionNames, TheFmTownsProgramsTableAtItsOffsetLoads44Names) {
    const size_t offset = 171856;
    Bytes program(offset, 0x90);
    const Bytes t = table();
    // The 0xCC bytes after the table check that the length stops at the NUL of "FUSE" and does not
    // run on to the end of the program.
    program.insert(program.end(), t.begin(), t.end());
    program.insert(program.end(), 64, 0xCC);
    size_t length = 0;
    ASSERT_EQ(rqz_v1_boot_fmtowns_action_name_table_pc34(program.data(), program.size(), offset, &length), 1);
    EXPECT_EQ(length, t.size());

    RqzV1Runtime *rt = static_cast<RqzV1Runtime *>(std::calloc(1, sizeof(RqzV1Runtime)));
    rqz_v1_runtime_init(rt, "");
    // The finder's length is handed straight to the loader, so both must agree on where the 44th
    // name ends. Index 43 is the last name.
    ASSERT_EQ(rqz_v1_runtime_load_action_names_c699(rt, program.data() + offset, length), 1);
    EXPECT_STREQ(rqz_v1_runtime_action_name_c699(rt, 43), "FUSE");
    EXPECT_STREQ(rqz_v1_runtime_action_name_c699(rt, 1), "BLOCK");
    rqz_v1_runtime_cleanup(rt);
    std::free(rt);

    // One empty string, a missing X, or a wrong offset: nothing.
    Bytes empty_name = program;
    // The fifth byte from the end is the 'F'. With a NUL there string 43 is empty, although "USE"
    // still follows it.
    empty_name[offset + t.size() - 5] = 0;  // "FUSE" becomes ""
    EXPECT_EQ(rqz_v1_boot_fmtowns_action_name_table_pc34(empty_name.data(), empty_name.size(), offset, &length), 0);
    const Bytes no_x = cat({Bytes(offset, 0x90), table(false)});
    EXPECT_EQ(rqz_v1_boot_fmtowns_action_name_table_pc34(no_x.data(), no_x.size(), offset, &length), 0);
    // One byte further on lies the NUL that ends "N", so the first string would be empty. In the
    // next call the size equals the offset, which leaves no byte to read.
    EXPECT_EQ(rqz_v1_boot_fmtowns_action_name_table_pc34(program.data(), program.size(), offset + 1, &length), 0);
    EXPECT_EQ(rqz_v1_boot_fmtowns_action_name_table_pc34(program.data(), offset, offset, &length), 0);
}

TEST(RqzObjectNames, TheSyntheticEditionsNamesReachTheBridge) {
    gktest::TempDir edition;
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(edition.path(), &error)) << error;
    ASSERT_TRUE(catalogue.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
    RqzV1BootStartupRequest r{};
    r.data_dir = edition.path().c_str();
    char reason[64] = "";
    RqzV1BootStartupLaunch *launch = rqz_v1_boot_startup_launch_alloc_with_variant_pc34(&r, reason, sizeof reason);
    ASSERT_NE(launch, nullptr) << reason;
    RqzV1BootProfile *p = launch->profile;
    // The two counts are independent: a launch succeeds with object names loaded and no action
    // names.
    EXPECT_EQ(p->runtime.object_names_loaded, 1u);
    // The synthetic action names are no qualifying table: none are loaded.
    EXPECT_EQ(p->runtime.action_names_loaded, 0u);

    // Some object of the dungeon is named through the bridge.
    const RqzV1Dungeon *d = p->runtime.own_dungeon;
    int named = 0;
    char name[32];
    for (int y = 0; y < d->height[0]; ++y) {
        for (int x = 0; x < d->width[0]; ++x) {
            int thing = rqz_v1_dungeon_get_first_thing(d, 0, x, y);
            // Walks the chain of things on one square of level 0. A negative value or one from
            // 0xFFFE up ends it, and the guard stops after 64 steps, so a chain that loops cannot
            // hang the test.
            for (int guard = 0; thing >= 0 && thing < 0xFFFE && guard < 64; ++guard) {
                if (rqz_v1_boot_runtime_object_name_pc34(p, (uint16_t)thing, name, sizeof name) > 0 &&
                    std::string(name).rfind("THING ", 0) == 0)
                    ++named;
                thing = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, (uint16_t)thing);
            }
        }
    }
    EXPECT_GT(named, 0);
    // The launch still owns the profile here, so p and d must not be used after this call.
    rqz_v1_boot_startup_launch_free(launch);
}

}  // namespace
