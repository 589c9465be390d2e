/*
 * Writes small art packs into a temporary folder and checks how the tk1_v22_famg functions grade
 * single slots, the whole pack and its receipt. SetUp fills slots_ with complete slots, a test
 * spoils what it needs, and write_pack turns the list into a manifest and picture files; a change
 * to slots_ counts only once write_pack runs after it. The manifest path and the installed flag
 * live in the tested module, outside the fixture, so TearDown has to clear them.
 */
#include "tk1v2/tk1_v22_famg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "shared/core/fsp_paths.h"
#include "support/test_support.h"

namespace {

const char kReal[] = "original_graphics_dat_10x_palette_expansion";

std::string be32(uint32_t v) {
    return std::string{(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
}
// BMP keeps its numbers low byte first. A negative height arrives here as its two's complement:
// -200 is 0xFFFFFF38 and is written 38 FF FF FF.
std::string le32(uint32_t v) {
    return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)};
}

// Gives the first 29 bytes of a PNG, width at offset 16 and height at offset 20, so a cut to 23
// bytes loses the last height byte. The explicit lengths matter for the closing zero bytes, which
// a plain C string would drop.
std::string png_header(uint32_t w, uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\x00\x00\x00", 5);
}

// Gives the 54 header bytes of a BMP, width at offset 18 and height at 22; the 28 zeros fill up
// the 40-byte info header. Cut to 25 bytes, the height is one byte short.
std::string bmp_header(int32_t w, int32_t h) {
    std::string head = "BM" + le32(70) + le32(0) + le32(54) + le32(40) + le32((uint32_t)w) +
                       le32((uint32_t)h) + std::string(28, '\0');
    return head;
}

// One slot object of the manifest; an unset field is left out.
struct Slot {
    std::string id;
    std::string category;
    std::optional<std::string> generator = std::string(kReal);
    std::optional<std::string> source_file;
    std::optional<int> width = 64;
    std::optional<int> height = 64;
    // Size stored in the picture itself, kept apart from the manifest's width and height so that a
    // test can make the two disagree.
    uint32_t png_w = 64, png_h = 64;
    bool picture = true;
    bool in_manifest = true;

    // The id is not optional and comes first, so each later field can bring its own leading comma.
    // Presence decides, not value: a width of 0 is still written. Text is not escaped, so a quote
    // in a field would break the JSON.
    std::string json() const {
        std::string s = "{\"id\": \"" + id + "\"";
        if (generator) s += ", \"generator\": \"" + *generator + "\"";
        if (source_file) s += ", \"source_file\": \"" + *source_file + "\"";
        if (width) s += ", \"width\": " + std::to_string(*width);
        if (height) s += ", \"height\": " + std::to_string(*height);
        return s + "}";
    }
};

class Tk1V22Famg : public ::testing::Test {
protected:
    void SetUp() override {
        // Cases that loop call this again: everything starts afresh.
        holder_ = std::make_unique<gktest::TempDir>();
        slots_.clear();
        // The module swaps the last two folders of the data path for assets/tk1/modern, hence the
        // two levels below the temporary folder.
        data_ = dir_().path() + "/library/tk1";
        mkdir((dir_().path() + "/library").c_str(), 0777);
        mkdir(data_.c_str(), 0777);
        ASSERT_EQ(tk1_v22_famg_set_manifest_path(data_.c_str()), 1);
        modern_ = dir_().path() + "/assets/tk1/modern";
        ASSERT_EQ(FSP_CreateDirectoryRecursive(modern_.c_str()), 1);
        for (int i = 0; i < TK1_V22_FAMG_SLOT_COUNT; ++i) {
            Slot s;
            s.id = tk1_v22_famg_slot_name(i);
            s.category = tk1_v22_famg_slot_category(i);
            s.source_file = s.id + ".png";
            slots_.push_back(s);
        }
    }
    // A looping test calls this after each case and gtest calls it once more at the end, so
    // everything here must bear repeating.
    void TearDown() override {
        tk1_v22_famg_set_manifest_path("");
        tk1_v22_famg_set_installed(0);
    }

    // Writes the manifest and the pictures the slots name. A leading
    // non-slot object keeps the document's own braces from reading as a
    // slot.
    void write_pack(const std::string &prefix = "", const std::string &receipt = "") {
        std::string m = prefix + "{\n  \"manifestVersion\": \"2.2\",\n  \"packId\": \"fixture\",\n"
                                 "  \"ui_chrome\": [{\"id\": \"ui_frame_01\", \"source_file\": "
                                 "\"frame.png\", \"width\": 8, \"height\": 8}],\n";
        for (const Slot &s : slots_) {
            if (s.in_manifest) m += "  \"" + s.category + "\": [" + s.json() + "],\n";
            // The file is named by source_file, so a slot without that field gets no picture,
            // while one left out of the manifest still does. Pictures from an earlier call stay on
            // disk.
            if (s.picture && s.source_file) {
                FSP_CreateDirectoryRecursive((modern_ + "/" + s.category).c_str());
                ASSERT_TRUE(gktest::write_file(modern_ + "/" + s.category + "/" + *s.source_file,
                                               png_header(s.png_w, s.png_h)));
            }
        }
        if (!receipt.empty()) m += "  \"receipts\": [" + receipt + "],\n";
        // The members before this one end in a comma, so a last one without a comma has to close
        // the object.
        m += "  \"end\": true\n}\n";
        ASSERT_TRUE(gktest::write_file(modern_ + "/modern_asset_manifest.json", m));
    }

    // Returns the count that real_count hands out through its pointer, beside its return value; -1
    // means that nothing was written to it.
    int32_t present() {
        int32_t p = -1;
        tk1_v22_famg_real_count(&p);
        return p;
    }

    const gktest::TempDir &dir_() const { return *holder_; }
    std::unique_ptr<gktest::TempDir> holder_;
    std::string data_;
    std::string modern_;
    std::vector<Slot> slots_;
};

}  // namespace

TEST_F(Tk1V22Famg, SevenRealSlotsFinishTheGate) {
    write_pack();
    EXPECT_EQ(tk1_v22_famg_validate_manifest(nullptr), 1);
    for (int i = 0; i < TK1_V22_FAMG_SLOT_COUNT; ++i) {
        EXPECT_EQ(tk1_v22_famg_classify_slot(i), V22_FAMG_CLASS_REAL) << i;
        EXPECT_EQ(tk1_v22_famg_uses_placeholder(i), 0);
    }
    EXPECT_EQ(tk1_v22_famg_real_count(nullptr), 7);
    EXPECT_EQ(present(), 7);
    EXPECT_EQ(tk1_v22_famg_gate(), V22_FAMG_GATE_FINISHED_REAL);
    EXPECT_EQ(tk1_v22_famg_get_installed(), 1);
    // Lowering the flag first shows that is_finished_real grades the pack again and raises it by
    // itself; otherwise the earlier gate call could account for the 1.
    tk1_v22_famg_set_installed(0);
    EXPECT_EQ(tk1_v22_famg_is_finished_real(), 1);
    EXPECT_EQ(tk1_v22_famg_get_installed(), 1);
    EXPECT_EQ(tk1_v22_famg_is_synthetic_or_partial(), 0);

    Tk1V22SlotInfo info;
    ASSERT_EQ(tk1_v22_famg_get_slot_info(3, &info), 1);
    EXPECT_STREQ(info.id, "creature_demon_hero_01");
    EXPECT_STREQ(info.category, "creature_shapes");
    EXPECT_STREQ(info.generator, kReal);
    EXPECT_STREQ(info.source_file, "creature_demon_hero_01.png");
    EXPECT_EQ(std::string(info.resolved_path),
              modern_ + "/creature_shapes/creature_demon_hero_01.png");
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.file_exists, 1);
    EXPECT_EQ(info.png_header_matches, 1);
    EXPECT_EQ(info.png_width, 64);
    EXPECT_EQ(info.slot_class, V22_FAMG_CLASS_REAL);

    Tk1V22SlotEntry entry;
    // A null path stands for the manifest set in SetUp. extract_string takes no slot: it reads
    // from the entry this search found, so the search has to come first.
    ASSERT_EQ(tk1_v22_famg_find_slot_in_manifest(nullptr, "door_hero_01", &entry), 1);
    char text[64];
    EXPECT_EQ(tk1_v22_famg_extract_string("source_file", text, sizeof text), 1);
    EXPECT_STREQ(text, "door_hero_01.png");
    EXPECT_EQ(tk1_v22_famg_extract_string("frame_hash", text, sizeof text), 0);
}

TEST_F(Tk1V22Famg, OneFaultySlotGradesThatSlotAndLeavesTheGatePartial) {
    struct Case {
        const char *what;
        void (*fault)(Slot &);
        int32_t slot_class;
    } cases[] = {
        {"png 63x64", [](Slot &s) { s.png_w = 63; }, V22_FAMG_CLASS_PARTIAL},
        {"synthetic generator", [](Slot &s) { s.generator = "synthetic"; },
         V22_FAMG_CLASS_PLACEHOLDER},
        {"no picture", [](Slot &s) { s.picture = false; }, V22_FAMG_CLASS_PARTIAL},
        {"width 0", [](Slot &s) { s.width = 0; }, V22_FAMG_CLASS_PARTIAL},
        {"negative height", [](Slot &s) { s.height = -64; }, V22_FAMG_CLASS_PARTIAL},
        {"no generator", [](Slot &s) { s.generator.reset(); }, V22_FAMG_CLASS_PARTIAL},
        {"no source file", [](Slot &s) { s.source_file.reset(); }, V22_FAMG_CLASS_PARTIAL},
        {"not in the manifest", [](Slot &s) { s.in_manifest = false; }, V22_FAMG_CLASS_MISSING},
    };
    for (const Case &c : cases) {
        // Gives the case seven complete slots in a new folder, so the fault of the case before it
        // cannot carry over.
        SetUp();
        c.fault(slots_[4]);
        write_pack();
        EXPECT_EQ(tk1_v22_famg_classify_slot(4), c.slot_class) << c.what;
        EXPECT_EQ(tk1_v22_famg_classify_slot(3), V22_FAMG_CLASS_REAL) << c.what;
        EXPECT_EQ(tk1_v22_famg_real_count(nullptr), 6) << c.what;
        EXPECT_EQ(tk1_v22_famg_gate(), V22_FAMG_GATE_PARTIAL) << c.what;
        EXPECT_EQ(tk1_v22_famg_get_installed(), 1) << c.what;
        EXPECT_EQ(tk1_v22_famg_is_finished_real(), 0) << c.what;
        EXPECT_EQ(tk1_v22_famg_is_synthetic_or_partial(), 1) << c.what;
        // PARTIAL and MISSING slots fall back to the placeholder too, not just those graded
        // PLACEHOLDER.
        EXPECT_EQ(tk1_v22_famg_uses_placeholder(4), 1) << c.what;
        TearDown();
    }
}

TEST_F(Tk1V22Famg, AManifestThatIsNotAnObjectHasNoGate) {
    write_pack("x");  // every slot complete, but the text starts with "x"
    EXPECT_EQ(tk1_v22_famg_validate_manifest(nullptr), -1);
    // Slots are found by searching the text, which works without a valid outer object; the gate
    // does need that object.
    EXPECT_EQ(tk1_v22_famg_classify_slot(0), V22_FAMG_CLASS_REAL);
    tk1_v22_famg_set_installed(1);
    EXPECT_EQ(tk1_v22_famg_gate(), V22_FAMG_GATE_NO_MANIFEST);
    EXPECT_EQ(tk1_v22_famg_get_installed(), 0);
    EXPECT_EQ(tk1_v22_famg_is_finished_real(), 0);
    EXPECT_EQ(tk1_v22_famg_is_synthetic_or_partial(), 0);
}

TEST_F(Tk1V22Famg, AnIncompleteFirstSlotOnlyFailsTheShapeCheck) {
    slots_[0].width.reset();
    write_pack();
    // 0 means readable but lacking in shape, -1 unusable. The gate does not give up on 0, so this
    // pack is still graded and comes out PARTIAL.
    EXPECT_EQ(tk1_v22_famg_validate_manifest(nullptr), 0);
    EXPECT_EQ(tk1_v22_famg_classify_slot(0), V22_FAMG_CLASS_PARTIAL);
    EXPECT_EQ(tk1_v22_famg_gate(), V22_FAMG_GATE_PARTIAL);
    EXPECT_EQ(tk1_v22_famg_get_installed(), 1);
}

TEST_F(Tk1V22Famg, NoSlotsAtAllIsSyntheticAndNoManifestIsNoManifest) {
    for (Slot &s : slots_) s.in_manifest = false;
    write_pack();
    EXPECT_EQ(present(), 0);
    EXPECT_EQ(tk1_v22_famg_gate(), V22_FAMG_GATE_SYNTHETIC_PLACEHOLDER);
    EXPECT_EQ(tk1_v22_famg_get_installed(), 0);
    EXPECT_EQ(tk1_v22_famg_is_synthetic_or_partial(), 1);

    ASSERT_EQ(std::remove((modern_ + "/modern_asset_manifest.json").c_str()), 0);
    EXPECT_EQ(tk1_v22_famg_gate(), V22_FAMG_GATE_NO_MANIFEST);
    EXPECT_EQ(tk1_v22_famg_classify_slot(2), V22_FAMG_CLASS_MISSING);
    Tk1V22SlotInfo info;
    // The call returns 0 but still fills the struct, which is not initialised here; the class
    // check below relies on that.
    EXPECT_EQ(tk1_v22_famg_get_slot_info(2, &info), 0);
    EXPECT_EQ(info.slot_class, V22_FAMG_CLASS_MISSING);
    tk1_v22_famg_set_manifest_path("");
    EXPECT_EQ(tk1_v22_famg_gate(), V22_FAMG_GATE_NO_MANIFEST);
    EXPECT_EQ(tk1_v22_famg_validate_manifest(nullptr), -1);
}

TEST_F(Tk1V22Famg, OversizedManifestCountsAsMissing) {
    write_pack();
    std::string text;
    ASSERT_TRUE(gktest::read_file(modern_ + "/modern_asset_manifest.json", &text));
    // Pads with spaces to 1048577 bytes, one more than 1 MiB. The JSON stays valid, so the size
    // alone decides.
    text += std::string(1048577 - text.size(), ' ');
    ASSERT_TRUE(gktest::write_file(modern_ + "/modern_asset_manifest.json", text));
    EXPECT_EQ(tk1_v22_famg_classify_slot(0), V22_FAMG_CLASS_MISSING);
    EXPECT_EQ(tk1_v22_famg_gate(), V22_FAMG_GATE_NO_MANIFEST);
}

TEST_F(Tk1V22Famg, HostileBracesEndTheSearchCleanly) {
    // An unmatched brace ends the search; a million nested ones must not
    // take quadratic time either.
    const std::string opens(1000000, '{');
    ASSERT_TRUE(gktest::write_file(modern_ + "/modern_asset_manifest.json", opens));
    Tk1V22SlotEntry e;
    EXPECT_EQ(tk1_v22_famg_find_slot_in_manifest(nullptr, "door_hero_01", &e), 0);
    // The text has 1,000,020 bytes, below the 1 MiB limit, so it really is searched; much deeper
    // nesting would be refused for its size instead.
    const std::string nested = std::string(500000, '{') + "\"id\": \"door_hero_01\"" +
                               std::string(500000, '}');
    ASSERT_TRUE(gktest::write_file(modern_ + "/modern_asset_manifest.json", nested));
    EXPECT_EQ(tk1_v22_famg_find_slot_in_manifest(nullptr, "door_hero_01", &e), 1);
    // The innermost braces hold just the id, so the slot is found but incomplete: PARTIAL, not
    // MISSING.
    EXPECT_EQ(e.has_generator, 0);
    EXPECT_EQ(tk1_v22_famg_classify_slot(5), V22_FAMG_CLASS_PARTIAL);
}

TEST_F(Tk1V22Famg, MaterialReceiptGate) {
    auto receipt = [](const std::string &generator, const std::string &gate, int w, int h) {
        return "{\"id\": \"tk1_v22_real_screenshot_material_receipt_01\", \"generator\": \"" +
               generator + "\", \"source_file\": \"shot.bmp\", \"frame_hash\": \"fnv1a:1234\", "
                           "\"material_gate\": \"" + gate + "\", \"width\": " + std::to_string(w) +
               ", \"height\": " + std::to_string(h) + "}";
    };
    FSP_CreateDirectoryRecursive((modern_ + "/receipts").c_str());
    // Stored top-down: the header's height is negative.
    ASSERT_TRUE(gktest::write_file(modern_ + "/receipts/shot.bmp", bmp_header(320, -200)));

    write_pack("", receipt("capture", "FINISHED_REAL", 320, 200));
    EXPECT_EQ(tk1_v22_famg_receipt_gate(), V22_FAMG_GATE_FINISHED_REAL);
    EXPECT_EQ(tk1_v22_famg_has_finished_real_receipt(), 1);
    Tk1V22ReceiptInfo info;
    ASSERT_EQ(tk1_v22_famg_get_receipt_info(&info), 1);
    EXPECT_STREQ(info.receipt_id, "tk1_v22_real_screenshot_material_receipt_01");
    EXPECT_STREQ(info.frame_hash, "fnv1a:1234");
    EXPECT_EQ(info.bmp_header_matches, 1);
    // The sign only gives the row order, so -200 in the file matches 200 in the manifest.
    EXPECT_EQ(info.bmp_height, 200);
    EXPECT_EQ(info.receipt_gate, V22_FAMG_GATE_FINISHED_REAL);

    // shot.bmp keeps its 320 by 200 size in all cases. A synthetic or placeholder generator
    // outweighs a stated FINISHED_REAL; a height of 240 disagrees with the file, and a width of 0
    // cannot match it. An empty receipt leaves the array out of the manifest.
    struct Case {
        std::string receipt;
        int32_t gate;
    } cases[] = {
        {receipt("synthetic_test", "FINISHED_REAL", 320, 200), V22_FAMG_GATE_SYNTHETIC_PLACEHOLDER},
        {receipt("placeholder", "FINISHED_REAL", 320, 200), V22_FAMG_GATE_SYNTHETIC_PLACEHOLDER},
        {receipt("capture", "PARTIAL", 320, 200), V22_FAMG_GATE_PARTIAL},
        {receipt("capture", "FINISHED_REAL", 320, 240), V22_FAMG_GATE_PARTIAL},
        {receipt("capture", "FINISHED_REAL", 0, 200), V22_FAMG_GATE_PARTIAL},
        {"", V22_FAMG_GATE_NO_MANIFEST},
    };
    for (const Case &c : cases) {
        write_pack("", c.receipt);
        EXPECT_EQ(tk1_v22_famg_receipt_gate(), c.gate) << c.receipt;
    }
    EXPECT_EQ(tk1_v22_famg_has_synthetic_receipt(), 0);

    // A finished receipt needs the finished art gate too.
    slots_[6].png_h = 65;
    // The picture's 65 rows against the manifest's 64 make slot 6 PARTIAL, which pulls down the
    // same receipt that passed at the start.
    write_pack("", receipt("capture", "FINISHED_REAL", 320, 200));
    EXPECT_EQ(tk1_v22_famg_receipt_gate(), V22_FAMG_GATE_PARTIAL);
}

TEST_F(Tk1V22Famg, PictureHeaderChecks) {
    struct Case {
        std::string bytes;
        bool png;
        int32_t w, h;
        int result;
        // The size read from the file is reported even when it does not match: 63x64 against 64x64
        // gives 0 with 63 and 64. Where the header is cut, has a wrong signature or holds a size
        // out of range (0, 32769, a negative width), both come back as 0.
        int32_t out_w, out_h;
    } cases[] = {
        {png_header(64, 64), true, 64, 64, 1, 64, 64},
        {png_header(63, 64), true, 64, 64, 0, 63, 64},
        {png_header(0, 64), true, 0, 64, 0, 0, 0},
        {png_header(32769, 4), true, 32769, 4, 0, 0, 0},
        {png_header(64, 64).substr(0, 23), true, 64, 64, 0, 0, 0},
        {"\x89PNX" + png_header(64, 64).substr(4), true, 64, 64, 0, 0, 0},
        {bmp_header(320, 200), false, 320, 200, 1, 320, 200},
        {bmp_header(320, -200), false, 320, 200, 1, 320, 200},
        {bmp_header(320, 0), false, 320, 0, 0, 0, 0},
        {bmp_header(-320, 200), false, 320, 200, 0, 0, 0},
        {bmp_header(320, -32769), false, 320, 32769, 0, 0, 0},
        {"BA" + bmp_header(320, 200).substr(2), false, 320, 200, 0, 0, 0},
        {bmp_header(320, 200).substr(0, 25), false, 320, 200, 0, 0, 0},
    };
    for (const Case &c : cases) {
        std::string path = dir_().file("picture");
        ASSERT_TRUE(gktest::write_file(path, c.bytes));
        // Starting at -1 shows that a failed check writes its zeros and does not leave the outputs
        // alone.
        int32_t w = -1, h = -1;
        const int r = c.png ? tk1_v22_famg_png_header_matches(path.c_str(), c.w, c.h, &w, &h)
                            : tk1_v22_famg_bmp_header_matches(path.c_str(), c.w, c.h, &w, &h);
        EXPECT_EQ(r, c.result) << c.png << " " << c.w << "x" << c.h;
        EXPECT_EQ(w, c.out_w);
        EXPECT_EQ(h, c.out_h);
    }
    EXPECT_EQ(tk1_v22_famg_png_header_matches(dir_().file("none").c_str(), 1, 1, nullptr, nullptr), 0);
}

TEST_F(Tk1V22Famg, NamesOfSlotsClassesAndStates) {
    EXPECT_STREQ(tk1_v22_famg_slot_name(0), "wall_d3_carved_hero_01");
    EXPECT_STREQ(tk1_v22_famg_slot_name(6), "field_teleporter_hero_01");
    EXPECT_STREQ(tk1_v22_famg_slot_category(4), "champion_portraits");
    EXPECT_STREQ(tk1_v22_famg_slot_manifest_id(2), "floor_pit_hero_01");
    EXPECT_STREQ(tk1_v22_famg_slot_name(7), "UNKNOWN");
    EXPECT_STREQ(tk1_v22_famg_slot_name(-1), "UNKNOWN");
    EXPECT_STREQ(tk1_v22_famg_slot_category(7), "");
    EXPECT_EQ(tk1_v22_famg_classify_slot(7), V22_FAMG_CLASS_UNKNOWN);
    // The position is the numeric value, so a new enum value in the middle shifts these lists; 5
    // lies past the last value and gives INVALID.
    const char *classes[] = {"UNKNOWN", "MISSING", "PLACEHOLDER", "PARTIAL", "REAL", "INVALID"};
    const char *gates[] = {"NOT_PROBED", "NO_MANIFEST", "SYNTHETIC_PLACEHOLDER", "PARTIAL",
                           "FINISHED_REAL", "INVALID"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(tk1_v22_famg_class_name(i), classes[i]);
        EXPECT_STREQ(tk1_v22_famg_gate_name(i), gates[i]);
    }
    // Receipts share the gate values but have their own name for 1: NO_RECEIPT, not NO_MANIFEST.
    EXPECT_STREQ(tk1_v22_famg_receipt_gate_name(1), "NO_RECEIPT");
    EXPECT_STREQ(tk1_v22_famg_receipt_gate_name(4), "FINISHED_REAL");
    EXPECT_STREQ(tk1_v22_famg_receipt_gate_name(5), "INVALID");
    EXPECT_STREQ(tk1_v22_famg_class_name(-1), "INVALID");
    EXPECT_STREQ(tk1_v22_famg_receipt_manifest_id(), "tk1_v22_real_screenshot_material_receipt_01");
    EXPECT_NE(std::string(tk1_v22_famg_source_evidence()).find("tk1_v22_famg"), std::string::npos);
}
