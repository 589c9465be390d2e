#include "gameview/compositor/rqz/rqz_view_providers_m11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "support/owned_game_view.h"

namespace {

// Which pictures the stand-in of title B's active graphics decoded, and the
// edition variant its boot profile would give.
std::vector<int32_t> g_decoded;
int32_t g_variant = 5;

// The malloc block passes to the caller; nothing here frees it.
int decode(M11GameView *, int32_t graphic, uint8_t **pixels, int32_t *width, int32_t *height) {
    g_decoded.push_back(graphic);
    // Walls 95 and 96 of every set are 60 x 111 (but wall 95 of set 4,
    // picture 255, comes out 8 x 8), floors 224 x 97, ceilings 224 x 39,
    // anything else 8 x 8.
    int32_t w = 8, h = 8;
    // Wall pictures repeat every 40 from 93, so 95 and 135 both give 2. Below 93 the remainder
    // says nothing, hence the lower bound in the condition.
    const int32_t wall = (graphic - 93) % 40;
    if (graphic == 255) {
    } else if (graphic >= 93 && (wall == 2 || wall == 3)) {
        // 95 and 96 also lie within 78 to 109, so this case must come before the floor and ceiling
        // one.
        w = 60, h = 111;
    } else if (graphic >= 78 && graphic <= 109) {
        w = 224, h = graphic % 2 == 0 ? 97 : 39;
    }
    *pixels = static_cast<uint8_t *>(std::malloc((size_t)w * h));
    // The fill is the picture number's low byte, so one pixel tells a test which picture it was
    // given.
    std::memset(*pixels, graphic & 0xFF, (size_t)w * h);
    *width = w;
    *height = h;
    return 1;
}

// The view points at header, and header at map, both members here, so a scene must not be copied
// or moved while in use.
struct RqzViewScene {
    gktest::OwnedGameView v;
    Tk1MapDescriptor map{};
    Tk1DungeonHeader header{};
    RqzViewScene() {
        header.map_count = 1;
        header.maps = &map;
        v->world.dungeon_header = &header;
        v->world.party.map = 0;
        v->kind = M11_GAME_KIND_RQZ;
        g_decoded.clear();
        g_variant = 5;
        M11FrameServices *s = m11_frame_services();
        s->rqz_edition_variant = [](const M11GameView *) { return g_variant; };
        s->rqz_decode_active_source_graphic = decode;
    }
    ~RqzViewScene() {
        m11_rqz_view_cache_release(v.get());
        // v is declared first and so destroyed last; without this the view would outlive the
        // header it points to.
        v->world.dungeon_header = nullptr;
        m11_frame_services_reset();
    }
    // The view reaches this map by pointer, so a provider's next call meets the new sets without
    // any explicit cache reset.
    void sets(int32_t floor, int32_t walls) {
        map.word_c_bits0_3 = (uint8_t)floor;
        map.word_c_bits4_7 = (uint8_t)walls;
    }
};

TEST(RqzViewProviders, AmigaProviderMapsIdsAndRefusesTheRest) {
    RqzViewScene s;
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&s.v->asset_loader, "amiga"), 1);
    s.v->asset_loader_bound = 1;
    s.v->asset_loader.rqz_amiga = 1;
    s.sets(2, 1);
    // 42, 258 and 454 are installed although they must be refused, so a refusal there comes from
    // the id and not from a missing picture.
    for (int32_t g : {41, 42, 82, 86, 126, 258, 259, 454}) {
        const std::vector<uint8_t> px(4, (uint8_t)g);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&s.v->asset_loader, g, px.data(), 2, 2), 1);
    }
    struct Case {
        int16_t id;
        int want_picture;  // 0: refused
    };
    // With floor set 2, id -1 gives 78 + 2 * 2 = 82; with wall set 1, id 86 gives 86 + 40 = 126.
    const Case cases[] = {
        {-1, 82}, {-2, 0 /* 83 not there */}, {86, 126}, {41, 41}, {42, 0}, {258, 0}, {259, 259}, {454, 0},
    };
    for (const Case &c : cases) {
        const uint8_t *pixels = nullptr;
        // Starting at -1 shows that a refusal itself writes the zero size.
        int32_t w = -1, h = -1;
        const int r = m11_rqz_amiga_viewport_graphic_provider(s.v.get(), c.id, &pixels, &w, &h);
        EXPECT_EQ(r, c.want_picture ? 1 : 0) << c.id;
        if (c.want_picture) {
            ASSERT_NE(pixels, nullptr);
            EXPECT_EQ(pixels[0], (uint8_t)c.want_picture) << c.id;
            EXPECT_EQ(w, 2);
        } else {
            EXPECT_EQ(pixels, nullptr);
            EXPECT_EQ(w, 0);
        }
    }
    // Not an Amiga edition, or no boot profile: nothing.
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0;
    for (int32_t variant : {3, 9, -1}) {
        g_variant = variant;
        EXPECT_EQ(m11_rqz_amiga_viewport_graphic_provider(s.v.get(), 259, &pixels, &w, &h), 0) << variant;
    }
    // Variant 11 is accepted as 5 is, and wall set 0 leaves id 86 at picture 86.
    g_variant = 11;
    s.sets(2, 0);
    EXPECT_EQ(m11_rqz_amiga_viewport_graphic_provider(s.v.get(), 86, &pixels, &w, &h), 1);
}

TEST(RqzViewProviders, WallSetChangeDropsEveryCachedWall) {
    RqzViewScene s;
    s.sets(0, 0);
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0;
    for (int16_t id = 93; id <= 107; ++id)
        ASSERT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), id, &pixels, &w, &h), 1) << id;
    ASSERT_EQ(g_decoded.size(), 15u);
    for (int16_t id = 93; id <= 107; ++id) ASSERT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), id, &pixels, &w, &h), 1);
    EXPECT_EQ(g_decoded.size(), 15u) << "served from the cache";
    EXPECT_EQ(pixels[0], 107);

    s.sets(0, 2);
    g_decoded.clear();
    for (int16_t id = 93; id <= 107; ++id)
        ASSERT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), id, &pixels, &w, &h), 1) << id;
    ASSERT_EQ(g_decoded.size(), 15u) << "every wall decoded again for the new set";
    // Set 2 adds 2 * 40, so the log runs from 173 to 187 in request order.
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(g_decoded[i], 93 + (int32_t)i + 80);

    // Walls 95 and 96 must be 60 x 111; a failed check leaves the slot empty.
    s.sets(0, 4);
    // 95 + 4 * 40 = 255, the 8 x 8 picture.
    EXPECT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), 95, &pixels, &w, &h), 0);
    EXPECT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), 94, &pixels, &w, &h), 1);
    // A refused picture is not decoded again every frame, only once the
    // wall set changes.
    g_decoded.clear();
    EXPECT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), 95, &pixels, &w, &h), 0);
    EXPECT_TRUE(g_decoded.empty());
    s.sets(0, 0);
    EXPECT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), 95, &pixels, &w, &h), 1);
    EXPECT_EQ(g_decoded, (std::vector<int32_t>{95}));
}

TEST(RqzViewProviders, FloorAndCeilingAreCachedPerFloorSet) {
    RqzViewScene s;
    s.sets(1, 0);
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), -1, &pixels, &w, &h), 1);
    EXPECT_EQ(w * 1000 + h, 224 * 1000 + 97);
    EXPECT_EQ(pixels[0], 80);
    ASSERT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), -2, &pixels, &w, &h), 1);
    EXPECT_EQ(w * 1000 + h, 224 * 1000 + 39);
    ASSERT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), -1, &pixels, &w, &h), 1);
    // The second floor request adds no entry, so fetching the ceiling did not push the floor out.
    EXPECT_EQ(g_decoded, (std::vector<int32_t>{80, 81}));
    s.sets(2, 0);
    ASSERT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), -2, &pixels, &w, &h), 1);
    EXPECT_EQ(g_decoded.back(), 83);
}

TEST(RqzViewProviders, GeneralProviderAnswersNotAvailableWithoutTitleB) {
    RqzViewScene s;
    s.sets(0, 0);
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0;
    // No boot profile yet: nothing, not even from the cache's decoder.
    g_variant = -1;
    EXPECT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), 93, &pixels, &w, &h), 0);
    // Title A's view asks in vain.
    g_variant = 5;
    s.v->kind = M11_GAME_KIND_TK1;
    EXPECT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), 93, &pixels, &w, &h), 0);
    s.v->kind = M11_GAME_KIND_RQZ;
    // Pictures installed from the runtime: none until title B's runtime exists.
    EXPECT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), 86, &pixels, &w, &h), 0);
    EXPECT_EQ(m11_rqz_viewport_graphic_provider(s.v.get(), 200, &pixels, &w, &h), 0);
    // Nothing was cached beforehand, so the empty log shows that each refusal came without a
    // decode.
    EXPECT_TRUE(g_decoded.empty());
}

}  // namespace
