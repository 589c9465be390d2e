// Feeds bytes to title E's title screen and retail title menu: the MAPD
// block decode against a TITLE.CG of our own (both as given and with the
// block's tags and map sizes made right, so the cells are reached), and
// the bytes padded or cut to a retail TITLE.BIN, made the known edition for
// the call, drawn as the menu and the configuration page and with sprites
// whose place and size the bytes choose. Every answer is 0 or 1 and a
// decode that succeeds holds five planes of colour indices below 16.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "zorva/view/zorva_framebuffer.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/startup/zorva_retail_menu.h"
#include "zorva/startup/zorva_title.h"

namespace {

M12CatalogueDigests g_digests;
M12CatalogueProvider g_provider;

void install_provider() {
    static bool done = false;
    if (done) return;
    done = true;
    g_provider = *M12_Catalogue_BuiltIn();
    g_digests = *g_provider.digests;
    g_provider.digests = &g_digests;
    if (!M12_Catalogue_SetProvider(&g_provider)) std::abort();
}

const std::vector<uint8_t> &title_cg() {
    static const std::vector<uint8_t> cg = [] {
        std::vector<uint8_t> b(ZORVA_TITLE_CG_MIN);
        for (size_t i = 0; i < b.size(); ++i) b[i] = (uint8_t)(i * 131 + (i >> 7));
        return b;
    }();
    return cg;
}

void check_decode(const uint8_t *mapd, size_t size) {
    ZorvaTitle t{};
    const std::vector<uint8_t> &cg = title_cg();
    const int rc = zorva_v1_title_decode_mapd(mapd, size, cg.data(), cg.size(), &t);
    if (rc != 0 && rc != 1) std::abort();
    if (rc == 1) {
        if (t.map_count != 5 || !t.decoded) std::abort();
        for (const uint8_t *plane : t.planes) {
            if (!plane) std::abort();
            for (size_t i = 0; i < (size_t)ZORVA_TITLE_PLANE_WIDTH * ZORVA_TITLE_PLANE_HEIGHT; i += 97)
                if (plane[i] > 15) std::abort();
        }
    } else if (t.decoded) {
        std::abort();
    }
    zorva_title_free(&t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    install_provider();
    check_decode(data, size);
    if (size >= 12) {
        std::vector<uint8_t> mapd(data, data + size);
        if (mapd.size() < (size_t)ZORVA_TITLE_MAPD_MIN) mapd.resize(ZORVA_TITLE_MAPD_MIN, data[0]);
        std::memcpy(mapd.data(), "MAPD", 4);
        std::memcpy(mapd.data() + 8, "TIBG", 4);
        for (size_t i = 0; i < 5; ++i) {
            uint8_t *m = mapd.data() + 64 + 7172 * i;
            m[0] = 0, m[1] = 64, m[2] = 0, m[3] = 28;
        }
        check_decode(mapd.data(), mapd.size());
    }

    // The bytes as a retail TITLE.BIN of the English edition.
    ZorvaTitle title{};
    title.retail_data = static_cast<uint8_t *>(std::calloc(ZORVA_TITLE_RETAIL_SIZE, 1));
    if (!title.retail_data) return 0;
    std::memcpy(title.retail_data, data, size < (size_t)ZORVA_TITLE_RETAIL_SIZE ? size : ZORVA_TITLE_RETAIL_SIZE);
    title.retail_size = ZORVA_TITLE_RETAIL_SIZE;
    title.retail_variant = 2;
    g_digests.zorva_title_retail_fnv64[1] = zorva_v1_fnv1a64(title.retail_data, ZORVA_TITLE_RETAIL_SIZE);
    auto fb = std::make_unique<ZorvaFramebuffer>();
    zorva_fb_init(fb.get());
    const uint8_t a = size > 0 ? data[0] : 0, b = size > 1 ? data[1] : 0;
    ZorvaRetailTitleMenu menu;
    zorva_v1_retail_title_menu_init(&menu);
    menu.shown = 1;
    menu.selected = a % 3;
    menu.configuration_open = (a >> 2) & 1;
    menu.configuration_row = b % 5;
    for (int i = 0; i < 4; ++i) menu.options[i] = (b >> (3 + i)) & 1;
    for (int32_t frame : {0, (int32_t)a - 128, 36}) {
        const int rc = zorva_v1_retail_title_menu_render(&title, &menu, fb.get(), frame);
        if (rc != 0 && rc != 1) std::abort();
    }
    for (size_t at = 2; at + 12 <= size && at < 2 + 12 * 8; at += 12) {
        const uint8_t *p = data + at;
        ZorvaRetailSprite s;
        s.image_offset = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        s.width = (uint16_t)(p[3] << 1 | (p[4] & 1));
        s.height = p[5];
        s.x = (int16_t)(p[6] << 8 | p[7]);
        s.y = (int16_t)(p[8] << 8 | p[9]);
        s.palette_offset = 0;
        s.base = p[10];
        s.flip = p[11] & 1;
        const int rc = zorva_v1_retail_title_menu_draw_sprite(title.retail_data, title.retail_size, &s, fb.get());
        if (rc != 0 && rc != 1) std::abort();
    }
    zorva_title_free(&title);
    return 0;
}
