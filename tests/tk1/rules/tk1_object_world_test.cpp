/*
 * Exercises the object world record: loading 199 object names from either of two text forms,
 * bounded reads of names and of fixed-size tables, repeated cleanup, and the check that admits a
 * graphics surface. The helpers build name texts as bytes, and World initialises a record before a
 * test touches it and cleans it up afterwards. A load either replaces the whole set of names or
 * fails and leaves the former set in place, which is why a test may load several times into one
 * record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tk1/rules/tk1_object_world.h"

namespace {

// `count` names "N0", "N1", ... each ended by a zero byte.
std::vector<uint8_t> zero_terminated(int count, const std::string &prefix = "N") {
    std::vector<uint8_t> text;
    for (int i = 0; i < count; ++i) {
        const std::string name = prefix + std::to_string(i);
        text.insert(text.end(), name.begin(), name.end());
        text.push_back(0);
    }
    return text;
}

// The same names, each ended by its last letter with the top bit set.
std::vector<uint8_t> top_bit_ended(int count) {
    std::vector<uint8_t> text;
    for (int i = 0; i < count; ++i) {
        const std::string name = "T" + std::to_string(i);
        // The last letter is held back here and pushed below with its top bit set, so "T0" becomes
        // 0x54, 0xB0 and no zero byte is written.
        text.insert(text.end(), name.begin(), name.end() - 1);
        text.push_back(static_cast<uint8_t>(name.back() | 0x80));
    }
    return text;
}

// The record is filled with 0x77 before Init, so a field that Init left unset would hold junk
// rather than a lucky zero. GettersAreBounded depends on this when it expects null names and
// zeroed tables.
struct World {
    Tk1V1ObjectWorld w;
    World() {
        std::memset(&w, 0x77, sizeof w);
        TK1_V1_ObjectWorld_InitPc34Compat(&w);
    }
    ~World() { TK1_V1_ObjectWorld_CleanupPc34Compat(&w); }
    int load(const std::vector<uint8_t> &text) {
        return TK1_V1_ObjectWorld_LoadObjectNamesPc34Compat(&w, text.data(),
                                                            static_cast<int64_t>(text.size()));
    }
    std::string name(int32_t i) const {
        const char *n = TK1_V1_ObjectWorld_GetObjectNamePc34Compat(&w, i);
        // Building a std::string from a null pointer is undefined, and the marker text keeps a
        // missing name apart from an empty one.
        return n ? n : "(null)";
    }
};

}  // namespace

TEST(Tk1ObjectWorld, ZeroTerminatedNames) {
    World world;
    ASSERT_EQ(world.load(zero_terminated(199)), 1);
    EXPECT_EQ(world.w.names_loaded, 1);
    EXPECT_EQ(world.name(0), "N0");
    EXPECT_EQ(world.name(198), "N198");

    // 198 names fail and the record keeps the names it had.
    EXPECT_EQ(world.load(zero_terminated(198, "M")), 0);
    EXPECT_EQ(world.name(5), "N5");
    EXPECT_EQ(world.w.names_loaded, 1);

    // A later text replaces them all; a trailing 0x01 is not part of a name.
    std::vector<uint8_t> text = zero_terminated(199, "M");
    text.insert(text.begin() + 2, 0x01);  // "M0" becomes "M0\x01"
    ASSERT_EQ(world.load(text), 1);
    EXPECT_EQ(world.name(0), "M0");
    EXPECT_EQ(world.name(5), "M5");

    // An empty name (two zero bytes) is still a name.
    text = zero_terminated(198);
    // The extra zero byte brings the 198 names up to 199 and shifts them by one, so "N0" moves to
    // index 1.
    text.insert(text.begin(), 0);
    ASSERT_EQ(world.load(text), 1);
    EXPECT_EQ(world.name(0), "");
    EXPECT_EQ(world.name(1), "N0");
}

TEST(Tk1ObjectWorld, TopBitEndedNames) {
    World world;
    // 0xC2 is 'B' (0x42) with the top bit set, which ends the first name. With the 198 names below
    // that makes 199, so "T197" lands at index 198.
    std::vector<uint8_t> text = {0x41, 0x58, 0xC2};
    const std::vector<uint8_t> rest = top_bit_ended(198);
    text.insert(text.end(), rest.begin(), rest.end());
    ASSERT_EQ(world.load(text), 1);
    EXPECT_EQ(world.name(0), "AXB");
    EXPECT_EQ(world.name(1), "T0");
    EXPECT_EQ(world.name(198), "T197");

    // The 199th name must end inside the text.
    text.pop_back();
    // Without its final byte the text stops at "T19" with no end mark. A fresh record shows that a
    // failed first load leaves the names null.
    World other;
    EXPECT_EQ(other.load(text), 0);
    EXPECT_EQ(other.w.names_loaded, 0);
    EXPECT_EQ(other.name(0), "(null)");
}

TEST(Tk1ObjectWorld, RefusedArgumentsAndCleanup) {
    World world;
    const std::vector<uint8_t> text = zero_terminated(199);
    EXPECT_EQ(TK1_V1_ObjectWorld_LoadObjectNamesPc34Compat(nullptr, text.data(), 10), 0);
    EXPECT_EQ(TK1_V1_ObjectWorld_LoadObjectNamesPc34Compat(&world.w, nullptr, 10), 0);
    EXPECT_EQ(TK1_V1_ObjectWorld_LoadObjectNamesPc34Compat(&world.w, text.data(), 0), 0);
    EXPECT_EQ(TK1_V1_ObjectWorld_LoadObjectNamesPc34Compat(&world.w, text.data(), -5), 0);
    ASSERT_EQ(world.load(text), 1);
    TK1_V1_ObjectWorld_CleanupPc34Compat(&world.w);
    EXPECT_EQ(world.w.names_loaded, 0);
    for (int32_t i = 0; i < TK1_OBJECT_NAME_COUNT; ++i) EXPECT_EQ(world.w.object_names[i], nullptr);
    TK1_V1_ObjectWorld_CleanupPc34Compat(&world.w);  // twice is harmless
    TK1_V1_ObjectWorld_CleanupPc34Compat(nullptr);
}

TEST(Tk1ObjectWorld, GettersAreBounded) {
    World world;
    struct Table {
        const uint8_t *(*get)(const Tk1V1ObjectWorld *, int32_t);
        int32_t rows;
        int32_t bytes;
    };
    const Table tables[] = {
        {TK1_V1_ObjectWorld_GetObjectInfoPc34Compat, 180, 6},
        {TK1_V1_ObjectWorld_GetWeaponPc34Compat, 46, 8},
        {TK1_V1_ObjectWorld_GetArmourPc34Compat, 58, 6},
        {TK1_V1_ObjectWorld_GetCreaturePc34Compat, 27, 12},
        {TK1_V1_ObjectWorld_GetDoorPc34Compat, 4, 6},
    };
    for (const Table &t : tables) {
        const uint8_t *first = t.get(&world.w, 0);
        const uint8_t *last = t.get(&world.w, t.rows - 1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(last, nullptr);
        // Rows lie back to back: the last weapon row starts 45 * 8 = 360 bytes after the first.
        EXPECT_EQ(last - first, (t.rows - 1) * t.bytes);
        for (int32_t b = 0; b < t.bytes; ++b) EXPECT_EQ(last[b], 0);  // nothing fills the tables
        EXPECT_EQ(t.get(&world.w, t.rows), nullptr);
        EXPECT_EQ(t.get(&world.w, -1), nullptr);
        EXPECT_EQ(t.get(nullptr, 0), nullptr);
    }
    EXPECT_EQ(TK1_V1_ObjectWorld_GetObjectNamePc34Compat(&world.w, 199), nullptr);
    EXPECT_EQ(TK1_V1_ObjectWorld_GetObjectNamePc34Compat(&world.w, -1), nullptr);
    EXPECT_EQ(TK1_V1_ObjectWorld_GetObjectNamePc34Compat(nullptr, 0), nullptr);
    EXPECT_EQ(TK1_V1_ObjectWorld_GetObjectNamePc34Compat(&world.w, 0), nullptr);  // not loaded
}

TEST(Tk1ObjectWorld, GraphicsSurfaceAdmission) {
    // 256 bytes is exactly 16 x 16, so surface 4 just fits, while surface 9 declares 255 and is
    // one byte short until pixel_bytes is raised.
    static const uint8_t pixels[256] = {};
    Tk1V1GraphicsSurface surfaces[2] = {
        {4, pixels, 256, 16, 16, 1},
        {9, pixels, 255, 16, 16, 1},
    };
    EXPECT_EQ(TK1_V1_ObjectWorld_AdmitPc34GraphicsSurfacePc34Compat(surfaces, 2, 9), 0);
    surfaces[1].pixel_bytes = 256;
    EXPECT_EQ(TK1_V1_ObjectWorld_AdmitPc34GraphicsSurfacePc34Compat(surfaces, 2, 9), 1);
    // Only the first `count` surfaces are looked at.
    EXPECT_EQ(TK1_V1_ObjectWorld_AdmitPc34GraphicsSurfacePc34Compat(surfaces, 1, 9), 0);
    EXPECT_EQ(TK1_V1_ObjectWorld_AdmitPc34GraphicsSurfacePc34Compat(surfaces, 1, 4), 1);

    // Each entry breaks one field in a copy of surface 4, which is admitted as it stands, so a
    // refusal comes from that field alone.
    struct Spoil {
        void (*apply)(Tk1V1GraphicsSurface &);
    };
    const Spoil spoils[] = {
        {[](Tk1V1GraphicsSurface &s) { s.present = 0; }},
        {[](Tk1V1GraphicsSurface &s) { s.pixels = nullptr; }},
        {[](Tk1V1GraphicsSurface &s) { s.width = 0; }},
        {[](Tk1V1GraphicsSurface &s) { s.height = -16; }},
    };
    for (const Spoil &spoil : spoils) {
        Tk1V1GraphicsSurface s = surfaces[0];
        spoil.apply(s);
        EXPECT_EQ(TK1_V1_ObjectWorld_AdmitPc34GraphicsSurfacePc34Compat(&s, 1, 4), 0);
    }
    // Width x height is taken in 64 bits.
    Tk1V1GraphicsSurface big = {5, pixels, 0xFFFFFFFFull, 65536, 65536, 1};
    // 65536 * 65536 is 4294967296, one more than the 0xFFFFFFFF bytes declared. A 32-bit product
    // would wrap to 0 and seem to fit.
    EXPECT_EQ(TK1_V1_ObjectWorld_AdmitPc34GraphicsSurfacePc34Compat(&big, 1, 5), 0);
    EXPECT_EQ(TK1_V1_ObjectWorld_AdmitPc34GraphicsSurfacePc34Compat(nullptr, 1, 4), 0);
    EXPECT_EQ(TK1_V1_ObjectWorld_AdmitPc34GraphicsSurfacePc34Compat(surfaces, 0, 4), 0);
    EXPECT_EQ(TK1_V1_ObjectWorld_AdmitPc34GraphicsSurfacePc34Compat(surfaces, 2, 0), 0);
}
