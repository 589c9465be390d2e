// Live frame material: a declared frame's three pictures read from a
// graphics file built here, followed frame by frame and drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/core/gk_fnv.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/view/rqz_v1_live_frame_material.h"
#include "rqz/media/rqz_v1_rqzgraphics.h"
#include "support/rqzgraphics_file_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;
const char *const kMd5 = "00112233445566778899aabbccddeeff";

// Folds the bytes in order, starting from the standard 32-bit FNV-1a offset basis. The result has
// to equal the hash the tested code computes, since it is both written into the declaration and
// compared with the raster's own hash.
uint32_t fnv(const Bytes &b) {
    uint32_t h = 2166136261u;
    for (uint8_t c : b) h = gk_fnv1a32_byte(h, c);
    return h;
}

// The same pictures feed the graphics file and the hashes in the declaration, so the two agree
// unless a wrong hash is asked for. The cache holds a malloc'd copy of the file, which the
// destructor hands to the cache's own free function.
struct Graphics {
    RqzV1RqzgraphicsCache c{};
    std::vector<Bytes> pictures = {Bytes(4 * 2, 3), Bytes(4 * 2, 4), Bytes(2 * 2, 10)};
    Graphics() {
        // Colour 10 is declared transparent in frame_line. This puts one hole in the solid first
        // picture, and the next line leaves the third picture with a single opaque pixel, its top
        // left one.
        pictures[0][1] = 10;
        pictures[2][0] = 5;
        std::vector<gktest::RqzgraphicsEntry> entries(16);
        for (int k = 0; k < 3; ++k) entries[(size_t)(10 + k)].decoded = pictures[(size_t)k];
        const Bytes file = gktest::rqzgraphics_file(entries, true);
        rqz_v1_rqzgraphics_dat_real_cache_init(&c);
        c.bytes = static_cast<uint8_t *>(std::malloc(file.size()));
        std::memcpy(c.bytes, file.data(), file.size());
        c.size = file.size();
        rqz_v1_rqzgraphics_dat_cache_new_generation(&c);
        std::strcpy(c.name, "rqzwin.gfx");
        std::strcpy(c.md5, kMd5);
        c.loaded = rqz_v1_rqzgraphics_dat_classify(c.bytes, file.size(), &c.summary) == 0;
    }
    ~Graphics() { rqz_v1_rqzgraphics_dat_real_cache_free(&c); }
    // Per picture the line gives number, width, height, hash, the target x, y, width and height,
    // then the transparent colour. Picture 10 is 4 x 2 with target 0 0 8 4, so it is drawn at
    // twice its size. A nonzero bad_hash replaces the hash of the third picture alone.
    std::string frame_line(int frame, int state, uint32_t bad_hash = 0) const {
        std::string s = "frame " + std::to_string(frame) + " " + std::to_string(state);
        const int sizes[3][2] = {{4, 2}, {4, 2}, {2, 2}};
        const int places[3][4] = {{0, 0, 8, 4}, {8, 0, 4, 2}, {0, 0, 2, 2}};
        for (int k = 0; k < 3; ++k) {
            const uint32_t h = k == 2 && bad_hash ? bad_hash : fnv(pictures[(size_t)k]);
            s += " " + std::to_string(10 + k) + " " + std::to_string(sizes[k][0]) + " " + std::to_string(sizes[k][1]) +
                 " " + std::to_string(h);
            for (int v : places[k]) s += " " + std::to_string(v);
            s += " 10";
        }
        return s + "\n";
    }
};

TEST(RqzLiveFrameMaterial, DeclaredFramesReadFollowedAndDrawn) {
    Graphics g;
    ASSERT_TRUE(g.c.loaded);
    const std::string text = std::string("source rqzwin.gfx ") + kMd5 + "\n" + g.frame_line(0, 2) + g.frame_line(1, 3) +
                             g.frame_line(2, 5) + g.frame_line(3, 4, 12345);
    RqzV1FrameManifest m;
    // All four frames parse although frame 3 carries a wrong hash: the parser gets only the text,
    // so the mismatch shows when the pictures are read.
    ASSERT_EQ(4, rqz_v1_viewport_parse_operator_declaration_manifest_pc34(text.data(), text.size(), "rqzwin.gfx", kMd5,
                                                                        &m));
    EXPECT_EQ(1, rqz_v1_viewport_admit_operator_declaration_corpus_pc34(&m, "rqzwin.gfx", kMd5));
    EXPECT_EQ(0, rqz_v1_viewport_admit_operator_declaration_corpus_pc34(&m, "other.gfx", kMd5));

    RqzV1LiveProgression progress{};
    RqzV1LiveFrameSource s;
    ASSERT_EQ(1, rqz_v1_viewport_materialize_live_frame_from_rqzgraphics_pc34(&g.c, &m, 0, &s));
    ASSERT_EQ(1, rqz_v1_viewport_admit_live_frame_progression_pc34(&progress, &s, 7));
    Bytes frame(16 * 8, 0);
    uint32_t hash = 0;
    ASSERT_EQ(1, rqz_v1_viewport_consume_live_frame_raster_pc34(&progress, &s, frame.data(), 16, 8, &hash));
    EXPECT_EQ(fnv(frame), hash);
    EXPECT_EQ(5, frame[0]);    // the third piece on top
    EXPECT_EQ(0, frame[2]);    // the first piece's transparent pixel, scaled by 2
    // Column 4 lies at source column 4 / 2 = 2 of the first piece, just past its hole at source
    // column 1.
    EXPECT_EQ(3, frame[4]);
    EXPECT_EQ(4, frame[8]);    // the second piece, unscaled
    // The second piece covers columns 8 to 11, so column 12 keeps the background.
    EXPECT_EQ(0, frame[12]);
    rqz_v1_viewport_live_frame_material_free_pc34(&s);

    // Frame 1 follows; frame 2 jumps two states; a frame whose picture hash
    // is wrong is not read.
    ASSERT_EQ(1, rqz_v1_viewport_materialize_live_frame_from_rqzgraphics_pc34(&g.c, &m, 1, &s));
    EXPECT_EQ(0, rqz_v1_viewport_admit_live_frame_progression_pc34(&progress, &s, 8));  // another seed
    // The refusal for seed 8 left the progression as it was, so the same material still follows
    // with seed 7.
    EXPECT_EQ(1, rqz_v1_viewport_admit_live_frame_progression_pc34(&progress, &s, 7));
    rqz_v1_viewport_live_frame_material_free_pc34(&s);
    ASSERT_EQ(1, rqz_v1_viewport_materialize_live_frame_from_rqzgraphics_pc34(&g.c, &m, 2, &s));
    EXPECT_EQ(0, rqz_v1_viewport_admit_live_frame_progression_pc34(&progress, &s, 7));
    // Material that was not admitted can't be drawn either, even though it was read correctly.
    EXPECT_EQ(0, rqz_v1_viewport_consume_live_frame_raster_pc34(&progress, &s, frame.data(), 16, 8, &hash));
    rqz_v1_viewport_live_frame_material_free_pc34(&s);
    EXPECT_EQ(0, rqz_v1_viewport_materialize_live_frame_from_rqzgraphics_pc34(&g.c, &m, 3, &s));
    EXPECT_EQ(0, s.valid);
    // The manifest ends at frame 3.
    EXPECT_EQ(0, rqz_v1_viewport_materialize_live_frame_from_rqzgraphics_pc34(&g.c, &m, 4, &s));
    // The graphics bytes are unchanged here; a different identity in the cache is enough to refuse
    // the manifest's frames. The true one is put back below before the last read.
    std::strcpy(g.c.md5, "ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(0, rqz_v1_viewport_materialize_live_frame_from_rqzgraphics_pc34(&g.c, &m, 0, &s));
    // A first frame must be frame 0.
    RqzV1LiveProgression fresh{};
    std::strcpy(g.c.md5, kMd5);
    ASSERT_EQ(1, rqz_v1_viewport_materialize_live_frame_from_rqzgraphics_pc34(&g.c, &m, 1, &s));
    EXPECT_EQ(0, rqz_v1_viewport_admit_live_frame_progression_pc34(&fresh, &s, 7));
    rqz_v1_viewport_live_frame_material_free_pc34(&s);
    EXPECT_NE(0u, rqz_v1_viewport_live_source_identity_hash_pc34("rqzwin.gfx", kMd5, 0));
}

TEST(RqzLiveFrameMaterial, StateFromTheSquare) {
    gktest::DungeonBuilder b;
    b.add_map(3, 3);
    b.set_square(0, 1, 1, 1, 4);
    b.set_square(0, 2, 1, 1, 6);
    const Bytes body = b.body();
    RqzV1Dungeon d{};
    ASSERT_EQ(0, rqz_v1_dungeon_load_source_bytes(&d, body.data(), body.size()));
    int32_t state = 0;
    EXPECT_EQ(1, rqz_v1_viewport_live_dungeon_state_from_verified_ingress_pc34(&d, 0, 1, 1, &state));
    EXPECT_EQ(4, state);
    EXPECT_EQ(0, rqz_v1_viewport_live_dungeon_state_from_verified_ingress_pc34(&d, 0, 2, 1, &state));
    EXPECT_EQ(-1, state);
    EXPECT_EQ(0, rqz_v1_viewport_live_dungeon_state_from_verified_ingress_pc34(&d, 0, 5, 1, &state));
    rqz_v1_dungeon_free(&d);
}

}  // namespace
