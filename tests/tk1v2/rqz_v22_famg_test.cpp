/*
 * Builds art packs in a temporary directory and checks how each of the 29 slots is classed and how
 * the gate sums them up. Tests alter slots_, call write_pack to put the pictures and the manifest
 * on disk, then query the library, which reads the manifest at the path given in SetUp. A slot is
 * real only if its manifest entry, picture and admitted provenance all agree, and the gate is
 * finished only when all 29 are real. The manifest path and the installed flag live in the
 * library, outside the fixture, so TearDown resets both.
 */
#include "tk1v2/rqz_v22_famg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/core/fsp_paths.h"
#include "tk1v2/rqz_v22_manifest.h"
#include "support/test_support.h"

namespace {

const char kReal[] = "original_rqz_pc34_graphics_dat";
// A hash in form only: 64 hex digits that are not computed from anything in the pack.
const std::string kHash(64, 'a');

// The defaults describe a slot that is classed as real, so a test changes a single field to see
// its effect. The picture file, the entry in the slot list and the provenance record can each be
// left out independently.
struct Slot {
    std::string id;
    std::string category;
    std::string generator = kReal;
    bool picture = true;
    bool in_manifest = true;
    std::string status = "admitted_exact";
    std::string provenance_category;  // empty: the slot's own
    bool provenance = true;
};

// A title B art pack: the slots one per line, then the route provenance
// with one multi-line object per slot.
class RqzV22Famg : public ::testing::Test {
protected:
    // One test also calls this by hand in a loop, so it has to start from nothing each time: a new
    // directory, and an emptied list that would otherwise grow from 29 to 58 slots.
    void SetUp() override {
        holder_ = std::make_unique<gktest::TempDir>();
        slots_.clear();
        modern_ = holder_->path() + "/pack";
        ASSERT_EQ(FSP_CreateDirectoryRecursive(modern_.c_str()), 1);
        for (int i = 0; i < RQZ_V22_FAMG_SLOT_COUNT; ++i) {
            Slot s;
            // Names and categories come from the library's own table, and slots are added in
            // order, so slots_[7] is the slot the library knows as number 7.
            s.id = rqz_v22_famg_slot_name(i);
            s.category = rqz_v22_famg_slot_category(i);
            slots_.push_back(s);
        }
        manifest_ = modern_ + "/modern_asset_manifest.json";
        // The manifest does not exist yet at this point; the setter takes the path anyway and
        // write_pack creates the file later.
        ASSERT_EQ(rqz_v22_set_manifest_file_path(manifest_.c_str()), 1);
    }
    void TearDown() override {
        rqz_v22_set_manifest_file_path("");
        rqz_v22_famg_set_installed(0);
    }

    // The prefix goes in front of the opening brace, so a non-empty one can spoil the manifest
    // while leaving the rest intact.
    std::string text(const std::string &prefix = "") const {
        std::string m = prefix + "{\n  \"manifestVersion\": \"2.2\",\n  \"packId\": \"rqz\",\n"
                                 "  \"slots\": [\n";
        for (const Slot &s : slots_) {
            if (!s.in_manifest) continue;
            m += "    {\"id\": \"" + s.id + "\", \"category\": \"" + s.category +
                 "\", \"generator\": \"" + s.generator + "\", \"source_file\": \"" + s.id +
                 ".png\", \"width\": 64, \"height\": 64},\n";
        }
        // The extra "end" entry follows the comma of the last slot line. It keeps the list valid
        // JSON however many slots are left out, even all of them; the provenance section closes
        // the same way.
        m += "    {\"id\": \"end\"}\n  ],\n  \"routeProvenance\": {\n";
        for (const Slot &s : slots_) {
            if (!s.provenance) continue;
            m += "    \"" + s.id + "\": {\n"
                 "      \"id\": \"" + s.id + "\",\n"
                 "      \"category\": \"" + (s.provenance_category.empty() ? s.category : s.provenance_category) + "\",\n"
                 "      \"f0128ProjectionStatus\": \"" + s.status + "\",\n"
                 "      \"sourceGraphicIndex\": 17,\n"
                 "      \"sourceRecordSha256\": \"" + kHash + "\",\n"
                 "      \"sourceDimensions\": [64, 64],\n"
                 "      \"outputDimensions\": [640, 640]\n"
                 "    },\n";
        }
        m += "    \"end\": {}\n  }\n}\n";
        return m;
    }

    // Only adds or overwrites files. A picture from an earlier call stays on disk even if its slot
    // has since been switched off, so clear picture before the first write.
    void write_pack(const std::string &prefix = "") {
        for (const Slot &s : slots_) {
            if (!s.picture) continue;
            // The result is ignored because slots can share a category directory, and a directory
            // that could not be made shows up as a failed write on the next line.
            FSP_CreateDirectoryRecursive((modern_ + "/" + s.category).c_str());
            ASSERT_TRUE(gktest::write_file(modern_ + "/" + s.category + "/" + s.id + ".png", "png"));
        }
        ASSERT_TRUE(gktest::write_file(manifest_, text(prefix)));
    }

    std::unique_ptr<gktest::TempDir> holder_;
    std::string modern_;
    std::string manifest_;
    std::vector<Slot> slots_;
};

}  // namespace

TEST_F(RqzV22Famg, TwentyNineAdmittedSlotsFinishTheGate) {
    write_pack();
    EXPECT_EQ(rqz_v22_famg_validate_manifest(nullptr), 1);
    int32_t present = 0;
    // Two counts come back: the real slots as the result, the present ones through the pointer.
    EXPECT_EQ(rqz_v22_famg_real_count(&present), 29);
    EXPECT_EQ(present, 29);
    EXPECT_EQ(rqz_v22_famg_gate(), V22_FAMG_GATE_FINISHED_REAL);
    // The test never sets this flag; the 1 follows from evaluating the pack.
    EXPECT_EQ(rqz_v22_famg_get_installed(), 1);
    EXPECT_EQ(rqz_v22_famg_is_finished_real(), 1);
    EXPECT_EQ(rqz_v22_famg_is_synthetic_or_partial(), 0);
    EXPECT_EQ(rqz_v22_modern_assets_available(), 1);

    RqzV22SlotInfo info;
    ASSERT_EQ(rqz_v22_famg_get_slot_info(24, &info), 1);
    EXPECT_STREQ(info.id, "vorrag_rune_0_01");
    EXPECT_STREQ(info.category, "vorrag_runes");
    EXPECT_STREQ(info.generator, "original_rqz_pc34_graphics_dat");
    // The path is put together from the manifest's directory, the slot's category and its
    // source_file.
    EXPECT_EQ(std::string(info.resolved_path), modern_ + "/vorrag_runes/vorrag_rune_0_01.png");
    EXPECT_EQ(info.file_exists, 1);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.slot_class, V22_FAMG_CLASS_REAL);
}

// One bad slot leaves 28 of 29 real. That still counts as installed, but modern assets are
// reported as available only with the finished gate, hence 0 here and 1 in the test before.
TEST_F(RqzV22Famg, OnePlaceholderAmongRealSlotsIsPartialButInstalled) {
    slots_[7].generator = "placeholder";
    write_pack();
    EXPECT_EQ(rqz_v22_famg_classify_slot(7), V22_FAMG_CLASS_PLACEHOLDER);
    EXPECT_EQ(rqz_v22_famg_real_count(nullptr), 28);
    EXPECT_EQ(rqz_v22_famg_gate(), V22_FAMG_GATE_PARTIAL);
    EXPECT_EQ(rqz_v22_famg_get_installed(), 1);
    EXPECT_EQ(rqz_v22_famg_is_synthetic_or_partial(), 1);
    EXPECT_EQ(rqz_v22_modern_assets_available(), 0);
}

// Each case spoils slot 3 alone, and slot 4 is checked as a control. A slot that is listed but
// lacks something is partial; one absent from the slot list is missing, even though its picture
// and provenance record are still there.
TEST_F(RqzV22Famg, OnlyAnAdmittedRouteMakesASlotReal) {
    struct Case {
        const char *what;
        void (*change)(Slot &);
        int32_t slot_class;
    } cases[] = {
        {"admitted_ with any suffix", [](Slot &s) { s.status = "admitted_scaled"; },
         V22_FAMG_CLASS_REAL},
        {"admitted without underscore", [](Slot &s) { s.status = "admitted"; },
         V22_FAMG_CLASS_PARTIAL},
        {"rejected", [](Slot &s) { s.status = "rejected_size"; }, V22_FAMG_CLASS_PARTIAL},
        {"other category", [](Slot &s) { s.provenance_category = "floor_shapes"; },
         V22_FAMG_CLASS_PARTIAL},
        {"no provenance", [](Slot &s) { s.provenance = false; }, V22_FAMG_CLASS_PARTIAL},
        {"no picture", [](Slot &s) { s.picture = false; }, V22_FAMG_CLASS_PARTIAL},
        {"other generator", [](Slot &s) { s.generator = "upscaled"; }, V22_FAMG_CLASS_PARTIAL},
        {"not in the manifest", [](Slot &s) { s.in_manifest = false; }, V22_FAMG_CLASS_MISSING},
    };
    for (const Case &c : cases) {
        // Replaces the pack from the previous round, or the one the framework prepared, so changes
        // do not pile up from case to case.
        SetUp();
        c.change(slots_[3]);
        write_pack();
        EXPECT_EQ(rqz_v22_famg_classify_slot(3), c.slot_class) << c.what;
        EXPECT_EQ(rqz_v22_famg_classify_slot(4), V22_FAMG_CLASS_REAL) << c.what;
        const bool real = c.slot_class == V22_FAMG_CLASS_REAL;
        EXPECT_EQ(rqz_v22_famg_gate(), real ? V22_FAMG_GATE_FINISHED_REAL : V22_FAMG_GATE_PARTIAL)
            << c.what;
        TearDown();
    }
}

// The steps share one pack and build on each other: first all placeholders, then an unreadable
// manifest, then a readable one without the slots, and last no file at all.
TEST_F(RqzV22Famg, GateStatesWithoutRealSlots) {
    for (Slot &s : slots_) s.generator = "placeholder";
    write_pack();
    EXPECT_EQ(rqz_v22_famg_gate(), V22_FAMG_GATE_SYNTHETIC_PLACEHOLDER);
    EXPECT_EQ(rqz_v22_famg_get_installed(), 0);

    write_pack("# not json\n");
    // Set by hand first, so that the 0 read below is a result of the failed evaluation and not
    // just a leftover.
    rqz_v22_famg_set_installed(1);
    EXPECT_EQ(rqz_v22_famg_validate_manifest(nullptr), -1);
    EXPECT_EQ(rqz_v22_famg_gate(), V22_FAMG_GATE_NO_MANIFEST);
    EXPECT_EQ(rqz_v22_famg_get_installed(), 0);

    for (Slot &s : slots_) s.in_manifest = false;
    write_pack();
    // 0 means a manifest that can be read but does not pass, -1 one that cannot be read. Only the
    // second leads to the no-manifest gate.
    EXPECT_EQ(rqz_v22_famg_validate_manifest(nullptr), 0);
    EXPECT_EQ(rqz_v22_famg_gate(), V22_FAMG_GATE_SYNTHETIC_PLACEHOLDER);

    ASSERT_EQ(std::remove(manifest_.c_str()), 0);
    EXPECT_EQ(rqz_v22_famg_gate(), V22_FAMG_GATE_NO_MANIFEST);
    EXPECT_EQ(rqz_v22_famg_classify_slot(0), V22_FAMG_CLASS_MISSING);
    // Valid slots run from 0 to 28. Number 29 is unknown whatever the pack holds, while slot 0 is
    // merely missing.
    EXPECT_EQ(rqz_v22_famg_classify_slot(29), V22_FAMG_CLASS_UNKNOWN);
}

TEST_F(RqzV22Famg, SlotSearchSkipsObjectsWithoutASourceFile) {
    // The first object has the wanted id but no source_file, so the search must go on to the
    // second. There the padded file name comes back trimmed.
    ASSERT_TRUE(gktest::write_file(
        manifest_, "{\"a\": {\"id\" : \"door_d0_01\", \"note\": \"mention\"},\n"
                   " \"b\": {\"id\":\"door_d0_01\", \"generator\": \"g\", \"source_file\": "
                   "\"  spaced.png  \", \"width\": 12, \"height\": -4}}"));
    RqzV22SlotEntry e;
    ASSERT_EQ(rqz_v22_famg_find_slot_in_manifest(nullptr, "door_d0_01", &e), 1);
    EXPECT_STREQ(e.source_file, "spaced.png");
    EXPECT_EQ(e.width, 12);
    // Presence and value are kept apart: the height of -4 is seen as given, yet stored as 0.
    EXPECT_EQ(e.has_height, 1);
    EXPECT_EQ(e.height, 0);
    char g[8];
    // No slot is passed in, because this reads from the object the last successful search found.
    // It has to be called before another search.
    EXPECT_EQ(rqz_v22_famg_extract_string("generator", g, sizeof g), 1);
    EXPECT_STREQ(g, "g");
    EXPECT_EQ(rqz_v22_famg_find_slot_in_manifest(nullptr, "door_d1_01", &e), 0);

    // A million "id" keys for the slot without braces around them.
    std::string hostile = "{";
    for (int i = 0; i < 40000; ++i) hostile += "\"id\": \"door_d0_01\", ";
    ASSERT_TRUE(gktest::write_file(manifest_, hostile));
    // The opening brace is never closed, so none of the hits belongs to a complete object and the
    // answer is not found.
    EXPECT_EQ(rqz_v22_famg_find_slot_in_manifest(nullptr, "door_d0_01", &e), 0);
}

// In these cases the depth alone picks the slot while lateral stays within -1 to 1: depth 2,
// lateral 1 gives slot 2. Cells outside give 29, one past the last slot, which is why classifying
// cell (3, 0) below yields unknown.
TEST_F(RqzV22Famg, CellsMapToTheWallSlots) {
    struct Case {
        int32_t depth, lateral, slot;
    } cases[] = {{0, 0, 0}, {1, -1, 1}, {2, 1, 2}, {3, 0, 29}, {0, 2, 29}, {-1, 0, 29}, {2, -2, 29}};
    for (const Case &c : cases) {
        EXPECT_EQ(rqz_v22_famg_slot_for_cell(c.depth, c.lateral), c.slot) << c.depth << "," << c.lateral;
    }
    write_pack();
    EXPECT_EQ(rqz_v22_famg_classify_cell(2, 1), V22_FAMG_CLASS_REAL);
    EXPECT_EQ(rqz_v22_famg_classify_cell(3, 0), V22_FAMG_CLASS_UNKNOWN);
}

// Numbers out of range still give a printable name. Note that slot 18, a ceiling, is filed under
// wall_shapes, so its picture is looked for in that directory.
TEST_F(RqzV22Famg, Names) {
    EXPECT_STREQ(rqz_v22_famg_slot_name(28), "dsa_scroll_01");
    EXPECT_STREQ(rqz_v22_famg_slot_category(28), "dsa_scrolls");
    EXPECT_STREQ(rqz_v22_famg_slot_manifest_id(18), "ceiling_01");
    EXPECT_STREQ(rqz_v22_famg_slot_category(18), "wall_shapes");
    EXPECT_STREQ(rqz_v22_famg_slot_name(29), "UNKNOWN");
    EXPECT_STREQ(rqz_v22_famg_class_name(4), "REAL");
    EXPECT_STREQ(rqz_v22_famg_class_name(5), "INVALID");
    EXPECT_STREQ(rqz_v22_famg_gate_name(2), "SYNTHETIC_PLACEHOLDER");
    EXPECT_STREQ(rqz_v22_famg_gate_name(9), "INVALID");
}
