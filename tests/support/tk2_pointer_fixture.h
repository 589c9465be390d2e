// A title C boot profile that the pointer routers accept, made from the
// formats alone: a graphics file whose interface rect table places the
// given rect numbers, the catalogue digests of the PC English and FM Towns
// graphics and of the FM Towns game program set to texts of our own, and
// an FM Towns mouse table of the given entries with its digest.
//
//   gktest::Tk2PointerFixture f({{40, 458, 258, 58, 46}}, {{1, 40, 2}});
//   ASSERT_TRUE(f.ready());
//   tk2_v1_dungeon_input_owner_init_fmtowns(&owner, &f.profile);
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/catalogue_digests.h"
#include "shared/core/gk_fnv.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"

namespace gktest {

struct Tk2PlacedRect {
    uint16_t rect;
    int16_t x, y, width, height;
};
struct Tk2MouseEntry {
    uint16_t event_word, rect, w4;
};

// Each rect is a top-left row in an unparented area of its size; the areas
// take the numbers from 1000 up.
inline std::vector<uint8_t> tk2_pointer_rect_table(std::vector<Tk2PlacedRect> rects) {
    std::sort(rects.begin(), rects.end(),
              [](const Tk2PlacedRect &a, const Tk2PlacedRect &b) { return a.rect < b.rect; });
    std::vector<uint8_t> b;
    auto word = [&](uint16_t v) { append16(b, v, false); };
    const size_t n = rects.size() * 2;
    word(0xFC0D);
    word((uint16_t)n);
    for (const Tk2PlacedRect &r : rects) {
        word(r.rect);
        word(r.rect);
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        word((uint16_t)(1000 + i));
        word((uint16_t)(1000 + i));
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        for (uint16_t v : {(uint16_t)1, (uint16_t)(1000 + i), (uint16_t)rects[i].x,
                           (uint16_t)rects[i].y})
            word(v);
    }
    for (const Tk2PlacedRect &r : rects)
        for (uint16_t v : {(uint16_t)9, (uint16_t)0, (uint16_t)r.width, (uint16_t)r.height})
            word(v);
    return b;
}

inline uint32_t tk2_pointer_table_digest(const uint8_t *table) {
    uint32_t h = gk_fnv1a32(table, TK2_MOUSE_TABLE_SIZE);
    return h ? h : 1;
}

class Tk2PointerFixture {
public:
    ScopedCatalogueDigests cat;
    Tk2BootProfile profile{};
    const char *pc_md5 = nullptr, *fmtowns_md5 = nullptr;

    Tk2PointerFixture(const std::vector<Tk2PlacedRect> &rects,
                      const std::vector<Tk2MouseEntry> &entries) {
        pc_md5 = cat.md5(std::string("synthetic pc english graphics"));
        fmtowns_md5 = cat.md5(std::string("synthetic fm towns graphics"));
        const char *wendm = cat.md5(std::string("synthetic fm towns game program"));
        cat.digests.tk2_pairs[0][0] = pc_md5;
        cat.digests.tk2_pairs[3][0] = fmtowns_md5;
        cat.digests.tk2_fmtowns_wendm_md5 = wendm;
        installed_ = cat.install();
        Tk2GraphicsWriter w(5, false);
        w.add({1, 0, 4, 0}, tk2_pointer_rect_table(rects));
        const std::vector<uint8_t> bytes = w.bytes();
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
        profile.edition = 3;
        std::snprintf(profile.graphics_md5, sizeof profile.graphics_md5, "%s", fmtowns_md5);
        std::snprintf(profile.game_program_md5, sizeof profile.game_program_md5, "%s", wendm);
        // Entries past the given ones answer no button.
        for (size_t i = 0; i < entries.size() && i < 264; ++i) {
            uint8_t *e = profile.mouse_table + 6 * i;
            const uint16_t words[3] = {entries[i].event_word, entries[i].rect, entries[i].w4};
            for (int k = 0; k < 3; ++k) {
                e[2 * k] = (uint8_t)(words[k] & 0xFF);
                e[2 * k + 1] = (uint8_t)(words[k] >> 8);
            }
        }
        profile.mouse_table_anchor = 1;
        profile.mouse_table_digest = tk2_pointer_table_digest(profile.mouse_table);
    }
    ~Tk2PointerFixture() { tk2_v1_boot_graphics_free(profile.graphics_owner); }
    Tk2PointerFixture(const Tk2PointerFixture &) = delete;
    Tk2PointerFixture &operator=(const Tk2PointerFixture &) = delete;

    bool ready() const { return installed_ && profile.graphics_owner; }

private:
    bool installed_ = false;
};

}  // namespace gktest
