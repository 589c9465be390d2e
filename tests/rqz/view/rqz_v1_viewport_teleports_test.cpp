// Teleported projectiles handed to the frame, the MD5 text check and the
// operator's frame declaration manifest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/view/rqz_v1_viewport.h"
#include "rqz/view/rqz_v1_viewport_teleports.h"
#include "tk1/world/tk1_projectile.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kCorridor = 1;

// Fixture with one 7 by 9 map made wholly of corridor squares. It owns the loaded dungeon and
// frees it when the test ends, so anything pointing at d must not be used after the Map is gone.
struct Map {
    gktest::DungeonBuilder b;
    RqzV1Dungeon d{};
    uint16_t projectile = 0, stray = 0, weapon = 0;
    Map() {
        b.add_map(7, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 7; ++x) b.set_square(0, x, y, kCorridor);
        // The weapon and the projectile share square (3, 5) and cell 2, so a lookup there must
        // tell the two kinds of thing apart. The stray projectile stands on (4, 4) to be a valid
        // thing on the wrong square.
        weapon = b.place(b.add_weapon({}), 0, 3, 5, 2);
        projectile = b.place(b.add_projectile({.kinetic_energy = 90}), 0, 3, 5, 2);
        stray = b.place(b.add_projectile({}), 0, 4, 4, 1);
        const Bytes body = b.body();
        // A constructor cannot use ASSERT_EQ, which returns from the function, so a failed load is
        // reported but the test body still runs.
        EXPECT_EQ(0, rqz_v1_dungeon_load_source_bytes(&d, body.data(), body.size()));
    }
    ~Map() { rqz_v1_dungeon_free(&d); }
};

// The thing must be a projectile found on the named square. The accepted call comes first, then
// refusals that each change one argument of an otherwise good call.
TEST(RqzViewportTeleports, HandoffFromTheSquaresThingList) {
    Map m;
    RqzV1ImpactHandoff h;
    ASSERT_EQ(1, rqz_v1_f0219_post_teleport_projectile_impact_material_handoff_pc34(&m.d, 0, 3, 5, m.projectile, 716,
                                                                                     1, 1, &h));
    // Aspect 716 with flip 1 and scale 1 must give bitmap 458 + 32 = 490 in zone 2901 + 4 = 2905.
    // The cell comes from where the fixture placed the projectile.
    EXPECT_EQ(458 + 32, h.native_bitmap);
    EXPECT_EQ(2901 + 4, h.zone);
    EXPECT_EQ(2, h.aspect_ordinal);
    EXPECT_EQ(2, h.cell);
    struct Case {
        const char *what;
        int32_t x, y;
        uint16_t thing;
        int32_t aspect, flip, scale;
    } refused[] = {
        {"not in this square's list", 3, 5, m.stray, 716, 0, 0},
        {"not a projectile", 3, 5, m.weapon, 716, 0, 0},
        {"an end marker", 3, 5, 0xFFFE, 716, 0, 0},
        {"aspect 721", 3, 5, m.projectile, 721, 0, 0},
        {"flip 2", 3, 5, m.projectile, 716, 2, 0},
        {"scale 3", 3, 5, m.projectile, 716, 0, 3},
        {"outside the map", 9, 5, m.projectile, 716, 0, 0},
    };
    for (const Case &c : refused) {
        EXPECT_EQ(0, rqz_v1_f0219_post_teleport_projectile_impact_material_handoff_pc34(&m.d, 0, c.x, c.y, c.thing,
                                                                                         c.aspect, c.flip, c.scale, &h))
            << c.what;
        // The record still holds the accepted hand-off when the loop starts, so a valid field of 0
        // shows that a refusal clears it rather than leaving old data behind.
        EXPECT_EQ(0, h.valid) << c.what;
    }
}

// Fills the hand-off by hand, so the conversion to a draw record is tested without a dungeon.
TEST(RqzViewportTeleports, HandoffToDrawRecord) {
    RqzV1ImpactHandoff h{};
    h.valid = 1;
    h.x = 3;
    h.y = 5;
    h.cell = 2;
    h.native_bitmap = 500;
    h.aspect_ordinal = 3;
    RqzV1ViewportProjectileDraw r;
    ASSERT_EQ(1, rqz_v1_viewport_f0219_projectile_handoff_to_blit_pc34(&h, 0, 3, 7, &r));
    EXPECT_EQ(500, r.graphic);
    EXPECT_EQ(3, r.aspect);
    // The party stands at (3, 7) facing direction 0, which looks towards smaller y, so a
    // projectile at y 5 has depth 7 - 5 = 2.
    EXPECT_EQ(2, r.depth);
    EXPECT_EQ(-1, r.unused);
    // Bitmap 453 is one below 454, which the frame test below does draw. Ordinals count from 1, so
    // 0 is refused. At y 8 the depth would be 7 - 8 = -1.
    struct Case {
        const char *what;
        int32_t bitmap, ordinal, x, y;
    } refused[] = {{"bitmap 671", 671, 3, 3, 5},
                   {"bitmap 453", 453, 3, 3, 5},
                   {"ordinal 0", 500, 0, 3, 5},
                   {"behind the party", 500, 3, 3, 8}};
    for (const Case &c : refused) {
        // Each case starts from a fresh copy of the good hand-off, so only the listed fields can
        // cause the refusal.
        RqzV1ImpactHandoff bad = h;
        bad.native_bitmap = c.bitmap;
        bad.aspect_ordinal = c.ordinal;
        bad.x = c.x;
        bad.y = c.y;
        EXPECT_EQ(0, rqz_v1_viewport_f0219_projectile_handoff_to_blit_pc34(&bad, 0, 3, 7, &r)) << c.what;
    }
}

// Stands in for the real projectile drawer and records what it is asked to draw. The function is
// static because the viewport takes a plain function pointer, and the recorder comes back through
// the user pointer.
struct Drawn {
    std::vector<RqzV1ViewportProjectileDraw> records;
    static int draw(void *u, const void *item, uint8_t *, int32_t) {
        // The record is copied, so it can be inspected after the frame is finished whatever
        // becomes of the item pointer.
        static_cast<Drawn *>(u)->records.push_back(*static_cast<const RqzV1ViewportProjectileDraw *>(item));
        return 1;
    }
};

// A projectile can reach the frame both as a hand-off and as an entry in the projectile list. Here
// the same one is in both, and it must be drawn from the hand-off alone.
TEST(RqzViewportTeleports, HandedOffProjectileIsDrawnOnce) {
    Map m;
    RqzV1ImpactHandoff h[2];
    ASSERT_EQ(1, rqz_v1_f0219_post_teleport_projectile_impact_material_handoff_pc34(&m.d, 0, 3, 5, m.projectile, 715,
                                                                                     0, 0, &h[0]));
    // Differs from the first hand-off in its bitmap only. 671 is refused by the conversion tested
    // above, so it has to count as a miss and draw nothing.
    h[1] = h[0];
    h[1].native_bitmap = 671;  // not drawn: a miss
    Tk1ProjectileList list{};
    // A masked thing index is never negative, so -1 keeps the unused entries from matching any
    // projectile.
    for (Tk1Projectile &p : list.slots) p.slot = -1;
    // The low ten bits of the thing value are its index. Together with the same square and cell
    // they make this entry the handed-off projectile.
    list.slots[5].slot = m.projectile & 0x3FF;
    list.slots[5].live = 1;
    list.slots[5].subtype = 128;
    list.slots[5].x = 3;
    list.slots[5].y = 5;
    list.slots[5].cell = 2;
    Bytes frame((size_t)320 * 200, 0);
    Drawn drawn;
    RqzV1Viewport v;
    // Init has to run before the drawers and inputs are set, because v is declared without values.
    rqz_v1_viewport_init(&v);
    RqzV1ViewportDrawers d{};
    d.projectile = Drawn::draw;
    d.projectile_user = &drawn;
    rqz_v1_viewport_apply_runtime_drawer_binding(&v, &d);
    // Drawing starts 33 rows down the 320 by 200 frame, at byte 33 * 320 = 10560, which leaves 167
    // rows below.
    v.target = frame.data() + 33 * 320;
    v.dungeon = &m.d;
    v.projectiles = &list;
    v.impacts = h;
    v.impact_count = 2;
    rqz_v1_viewport_render_frame(&v, 0, 3, 7);
    // An assertion is needed here because the next line reads the first record.
    ASSERT_EQ(1u, drawn.records.size());
    EXPECT_EQ(454, drawn.records[0].graphic);
    EXPECT_EQ(1, v.impact_draws);
    EXPECT_EQ(1, v.impact_misses);
    // Stays 0 although the list entry is live, since its projectile was already drawn from the
    // hand-off.
    EXPECT_EQ(0, v.projectile_draws);
    // Without the hand-off the table's entry is drawn.
    v.impact_count = 0;
    // The recorder only appends, so the first frame's record would otherwise be counted again.
    drawn.records.clear();
    rqz_v1_viewport_render_frame(&v, 0, 3, 7);
    EXPECT_EQ(1u, drawn.records.size());
    EXPECT_EQ(1, v.projectile_draws);
    // The first frame left this at 1, so 0 shows that the counters start afresh with each frame.
    EXPECT_EQ(0, v.impact_misses);
}

// Accepts exactly 32 hexadecimal digits in either case. The bad texts have 31 and 33 characters, a
// g as the last of 32, and none at all.
TEST(RqzViewportTeleports, Md5Text) {
    EXPECT_EQ(1, rqz_v1_viewport_md5_text_pc34("0123456789abcdefABCDEF0123456789"));
    for (const char *bad : {"0123456789abcdefABCDEF012345678", "0123456789abcdefABCDEF01234567890",
                            "0123456789abcdefABCDEF012345678g", ""})
        EXPECT_EQ(0, rqz_v1_viewport_md5_text_pc34(bad)) << bad;
    EXPECT_EQ(0, rqz_v1_viewport_md5_text_pc34(nullptr));
}

TEST(RqzViewportMaterial, GraphicsTableProvenanceAndDoorMapping) {
    const std::string md5 = "00112233445566778899aabbccddeeff";
    // Builds a table of a four-byte header, four bytes per entry and optional spare bytes, all
    // filled with 7. The first word is stored low byte first but the count high byte first: 0x0180
    // and 3 become 80 01 00 03.
    auto table = [](uint16_t first, uint16_t count, size_t extra) {
        std::vector<uint8_t> b = {(uint8_t)first, (uint8_t)(first >> 8), (uint8_t)(count >> 8), (uint8_t)count};
        b.resize(4 + 4 * (size_t)count + extra, 7);
        return b;
    };
    // The limits are 1 to 2,048 entries. The empty table carries eight spare bytes, so its count
    // is wrong and not merely its length. The short one has 15 of the 16 bytes that three entries
    // need.
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        uint32_t value;
        int ok;
    } cases[] = {
        {"three entries", table(0x0180, 3, 5), 9, 1},
        {"2,048 entries", table(0x0180, 2048, 0), 9, 1},
        {"2,049 entries", table(0x0180, 2049, 0), 9, 0},
        {"no entries", table(0x0180, 0, 8), 9, 0},
        {"one byte short", [&] {
             std::vector<uint8_t> b = table(0x0180, 3, 0);
             b.pop_back();
             return b;
         }(), 9, 0},
        {"another first word", table(0x8001, 3, 0), 9, 0},
        {"zero value", table(0x0180, 3, 0), 0, 0},
    };
    for (const Case &c : cases) {
        RqzV1GraphicsTableProvenance p;
        EXPECT_EQ(c.ok, rqz_v1_viewport_admit_graphics_table_provenance_pc34(c.bytes.data(), c.bytes.size(),
                                                                           "rqzwin.gfx", md5.c_str(), c.value, &p))
            << c.what;
        // The reported size covers the header and entries only: three entries give 4 + 4 * 3 = 16,
        // even though five spare bytes follow.
        if (c.ok) EXPECT_EQ(4 + 4 * p.count, p.size) << c.what;
    }
    const std::vector<uint8_t> three = table(0x0180, 3, 0);
    RqzV1GraphicsTableProvenance p;
    EXPECT_EQ(0, rqz_v1_viewport_admit_graphics_table_provenance_pc34(three.data(), three.size(), "rqzwin.gfx",
                                                                    "not an md5", 1, &p));

    RqzV1FrontDoorNativeMapping m{252, 300, 0, 0};
    EXPECT_EQ(1, rqz_v1_viewport_bind_pc34_front_door_native_mapping(&m, 2, 0));
    EXPECT_EQ(1, m.bound);
    // The mapping is still bound from the call above, so this also shows that a refused bind takes
    // the old binding away.
    EXPECT_EQ(0, rqz_v1_viewport_bind_pc34_front_door_native_mapping(&m, 2, 1));
    EXPECT_EQ(0, m.bound);
    // Here the second number equals the first, 252, and the binding is refused, while 300 was
    // accepted with the same arguments.
    RqzV1FrontDoorNativeMapping low{252, 252, 0, 0};
    EXPECT_EQ(0, rqz_v1_viewport_bind_pc34_front_door_native_mapping(&low, 2, 0));
}

// A manifest is one source line followed by frame lines. A frame line holds 29 numbers: the frame,
// its state and three pieces of nine numbers each.
TEST(RqzViewportManifest, Lines) {
    const std::string md5 = "00112233445566778899aabbccddeeff";
    const std::string source = "source rqzwin.gfx " + md5 + "\n";
    const std::string frame0 = "frame 0 1 10 4 2 99 0 0 4 2 10 11 4 2 98 4 0 4 2 10 12 2 2 97 8 0 2 2 10\n";
    const std::string frame1 = "frame 1 2 10 4 2 99 0 0 4 2 10 11 4 2 98 4 0 4 2 10 12 2 2 97 8 0 2 2 10\n";
    // The frame numbers 0 to 32 all differ, so this text is not refused for declaring a frame
    // twice.
    std::string many = source;
    for (int i = 0; i < 33; ++i)
        many += "frame " + std::to_string(i) + " 0 1 1 1 1 0 0 1 1 10 1 1 1 1 0 0 1 1 10 1 1 1 1 0 0 1 1 10\n";
    // A fault anywhere refuses the whole text, even after a good frame. Comments, blank lines and
    // a missing final line feed are allowed, and the MD5 is compared without regard to case. The
    // length limit holds for comment lines too, as the 1,024 number signs show.
    struct Case {
        const char *what;
        std::string text;
        int32_t frames;
    } cases[] = {
        {"one frame", source + frame0, 1},
        {"comments, blank lines, no final line feed", "# made by hand\n\n" + source + "\n" + frame0 + frame1.substr(0, frame1.size() - 1), 2},
        {"trailing word after a frame", source + frame0.substr(0, frame0.size() - 1) + " extra\n", 0},
        {"28 numbers", source + "frame 0 1 10 4 2 99 0 0 4 2 10 11 4 2 98 4 0 4 2 10 12 2 2 97 8 0 2 2\n", 0},
        {"a second source line", source + frame0 + source, 0},
        {"trailing word after the source", "source rqzwin.gfx " + md5 + " x\n" + frame0, 0},
        {"another graphics file", "source other.gfx " + md5 + "\n" + frame0, 0},
        {"MD5 in capitals", "source rqzwin.gfx 00112233445566778899AABBCCDDEEFF\n" + frame0, 1},
        {"state 6", source + "frame 0 6 10 4 2 99 0 0 4 2 10 11 4 2 98 4 0 4 2 10 12 2 2 97 8 0 2 2 10\n", 0},
        {"frame declared twice", source + frame0 + frame0, 0},
        {"no frame", source, 0},
        {"frame before source", frame0 + source, 0},
        {"33 frames", many, 0},
        {"a line of 1,024 characters", source + std::string(1024, '#') + "\n" + frame0, 0},
    };
    for (const Case &c : cases) {
        RqzV1FrameManifest m;
        EXPECT_EQ(c.frames, rqz_v1_viewport_parse_operator_declaration_manifest_pc34(c.text.data(), c.text.size(),
                                                                                   "rqzwin.gfx", md5.c_str(), &m))
            << c.what;
        // The count in the manifest must also be 0 after a refusal, so frames read before the
        // fault do not remain visible.
        EXPECT_EQ(c.frames, m.frame_count) << c.what;
    }
    RqzV1FrameManifest m;
    const std::string text = source + frame1;
    ASSERT_EQ(1, rqz_v1_viewport_parse_operator_declaration_manifest_pc34(text.data(), text.size(), "rqzwin.gfx",
                                                                        md5.c_str(), &m));
    // Frames are stored in the order read, not by their number, so frame 1 is at index 0 when it
    // is the only one.
    EXPECT_EQ(1u, m.frames[0].frame);
    EXPECT_EQ(2, m.frames[0].state);
    // The third piece reads 12 2 2 97 8 0 2 2 10: the entry is its first number, the hash its
    // fourth, x its fifth and the transparent colour its last.
    EXPECT_EQ(12u, m.frames[0].pieces[2].entry);
    EXPECT_EQ(97u, m.frames[0].pieces[2].hash);
    EXPECT_EQ(8, m.frames[0].pieces[2].x);
    EXPECT_EQ(10, m.frames[0].pieces[2].transparent);
    EXPECT_STREQ("rqzwin.gfx", m.file_name);
}

}  // namespace
