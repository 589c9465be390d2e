#include "launcher/classic/classic_pieces_m12.h"

namespace {

constexpr int32_t kW = M12_BRANDING_LOGO_WIDTH, kH = M12_BRANDING_LOGO_HEIGHT;
constexpr int32_t kN = kW * kH;

constexpr int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

// Our own emblem: a faceted crystal in a rounded shield, with three light
// rays to its right, all on the launcher's 16-colour palette. Drawn from
// plain shapes when the program is compiled.
constexpr uint8_t logo_colour(int32_t x, int32_t y, bool *opaque) {
    // The shield: a rounded rectangle 216 x 104 centred in the logo.
    const int32_t cx = x - kW / 2, cy = y - kH / 2;
    const int32_t ex = iabs(cx) - 96, ey = iabs(cy) - 40;
    const bool inside = (ex <= 0 || ey <= 0) ? (iabs(cx) <= 108 && iabs(cy) <= 52)
                                             : ex * ex + ey * ey <= 12 * 12;
    *opaque = inside;
    if (!inside) return 0;
    const bool rim = (ex <= 0 || ey <= 0) ? (iabs(cx) >= 106 || iabs(cy) >= 50) : ex * ex + ey * ey >= 10 * 10;
    if (rim) return 14;
    // The crystal: a diamond around (60, 56), lit from the upper left.
    const int32_t dx = x - 60, dy = y - 56;
    if (iabs(dx) * 2 + iabs(dy) <= 88) {
        if (iabs(dx) * 2 + iabs(dy) >= 84) return 15;
        if (dx <= 0 && dy <= 0) return 11;
        if (dx > 0 && dy <= 0) return 3;
        if (dx <= 0) return 9;
        return 1;
    }
    // Three rays fanning out to the right.
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t ry = 30 + 26 * k;
        const int32_t line = ry + (x - 110) * (k - 1) / 6;
        if (x >= 110 && x <= 200 && iabs(y - line) <= 3 - (x - 110) / 40) return k == 1 ? 14 : 11;
    }
    // The field: dark blue with faint horizontal bands.
    return (y / 8) % 2 ? 1 : 0;
}

struct Layer {
    uint8_t px[kN];
};

constexpr Layer make_layer(bool mask) {
    Layer out{};
    for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
            bool opaque = false;
            const uint8_t c = logo_colour(x, y, &opaque);
            out.px[y * kW + x] = mask ? (opaque ? 1 : 0) : c;
        }
    }
    return out;
}

constexpr Layer kPixels = make_layer(false);
constexpr Layer kMask = make_layer(true);

}  // namespace

const uint8_t (&g_m12BrandingLogoPixels)[M12_BRANDING_LOGO_WIDTH * M12_BRANDING_LOGO_HEIGHT] = kPixels.px;
const uint8_t (&g_m12BrandingLogoMask)[M12_BRANDING_LOGO_WIDTH * M12_BRANDING_LOGO_HEIGHT] = kMask.px;

void m12_draw_branding_logo(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, int32_t s) {
    const int32_t block = 1 << s;
    for (int32_t row = 0; row < kH; ++row) {
        for (int32_t column = 0; column < kW; ++column) {
            const int32_t i = row * kW + column;
            if (!g_m12BrandingLogoMask[i]) continue;
            m12_fill_rect(picture, width, height, x + (column << s), y + (row << s), block, block,
                          g_m12BrandingLogoPixels[i]);
        }
    }
}
