// Fuzzes the asset loader over every in-memory source it opens (a PC-layout
// file, the legacy layout in either byte order, the FM Towns picture
// library, title A's Atari ST file), the pictures it decodes from them, the
// bitmap font read through its stream and index, and every blit and font
// drawing with fuzzed positions, sizes and colours into a 320x200 frame.
//
// Input: one byte choosing the source, 48 bytes of geometry (twelve
// little-endian 32-bit values), then the file.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"

namespace {

constexpr size_t kGeometry = 48;

int32_t value(const uint8_t *g, int i) {
    uint32_t v;
    std::memcpy(&v, g + 4 * i, 4);
    return (int32_t)v;
}

void draw_everything(const M11Picture *p, const uint8_t *g, std::vector<uint8_t> &fb) {
    const int32_t w = 320, h = 200;
    const int32_t x = value(g, 0), y = value(g, 1), sw = value(g, 2), sh = value(g, 3);
    const int32_t sx = value(g, 4), sy = value(g, 5), rw = value(g, 6), rh = value(g, 7);
    const int32_t t = value(g, 8) % 300;
    M11_AssetLoader_Blit(p, fb.data(), w, h, x % 400, y % 300, t);
    M11_AssetLoader_BlitRegion(p, sx, sy, rw, rh, fb.data(), w, h, x, y, t);
    M11_AssetLoader_BlitScaled(p, fb.data(), w, h, x, y, sw, sh, t);
    M11_AssetLoader_BlitScaledMirror(p, fb.data(), w, h, x, y, sw, sh, t);
    M11_AssetLoader_BlitScaledReplace(p, fb.data(), w, h, x, y, sw, sh, t, sx % 20, sy, rw % 20, rh);
    M11_AssetLoader_BlitScaledMirrorReplace(p, fb.data(), w, h, x, y, sw, sh, t, sx % 20, sy, rw % 20, rh);
    M11_AssetLoader_BlitSubRectScaled(p, fb.data(), w, h, x, y, sw, sh, sx, sy, rw, rh, t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 + kGeometry) return 0;
    const uint8_t kind = data[0] % 5;
    const uint8_t *g = data + 1;
    const uint8_t *file = data + 1 + kGeometry;
    const size_t file_size = size - 1 - kGeometry;

    std::unique_ptr<M11AssetLoader> loader(new M11AssetLoader());
    int ok = 0;
    switch (kind) {
    case 0: ok = M11_AssetLoader_InitFromBuffer(loader.get(), file, file_size); break;
    case 1: ok = M11_AssetLoader_InitTk1LegacyFromBuffer(loader.get(), file, file_size, 0); break;
    case 2: ok = M11_AssetLoader_InitTk1LegacyFromBuffer(loader.get(), file, file_size, 1); break;
    case 3: ok = M11_AssetLoader_InitTk1FmtownsFromBuffer(loader.get(), file, file_size); break;
    default: ok = M11_AssetLoader_InitTk1AtariStFromBuffer(loader.get(), file, file_size); break;
    }
    std::vector<uint8_t> fb(320 * 200, 0);
    if (ok) {
        // The Amiga 3.6 path is reached only by the real file's digest;
        // half the runs take it anyway.
        if (kind == 0 && (g[47] & 1)) {
            loader->tk1_amiga36 = 1;
            M11_AssetLoader_SetTk1Amiga36Language(loader.get(), (g[47] & 2) ? "de" : "fr");
        }
        int limit = loader->item_count < 40 ? loader->item_count : 40;
        for (int32_t graphic = -1; graphic <= limit; ++graphic) {
            uint16_t qw = 0, qh = 0;
            M11_AssetLoader_QuerySize(loader.get(), graphic, &qw, &qh);
            const M11Picture *p = M11_AssetLoader_Load(loader.get(), graphic);
            if (p) draw_everything(p, g, fb);
        }
        if (loader->index && loader->stream) {
            M11Font font;
            M11_Font_Init(&font);
            if (M11_Font_LoadFromGraphicsDat(&font, loader->stream, loader->index)) {
                const char text[] = "A fuzzed\nline \x7f\x80\xff";
                M11_Font_DrawString(&font, fb.data(), 320, 200, value(g, 9), value(g, 10), text, 4, value(g, 11) % 300,
                                    value(g, 2) % 100000);
                M11_Font_DrawChar(&font, fb.data(), 320, 200, value(g, 0), value(g, 1), value(g, 4), 4, -1,
                                  value(g, 3));
                M11_Font_DrawF31CEDTAsciiString(&font, fb.data(), 320, 200, value(g, 9), value(g, 10), "Ab 9", 3, 1);
            }
        }
    }
    M11_AssetLoader_Shutdown(loader.get());
    return 0;
}
