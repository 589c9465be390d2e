// Fuzzes how title B's views read graphics item 696 out of the player's
// Amiga or FM Towns graphics file (the inscription lines and the Amiga
// wall-ornament anchors) and draw the front inscription: a fuzzer-chosen
// item inside a generated file of either kind (stored whole or not), an
// inscription text that need not end, a font of fuzzer-chosen size, and
// fuzzer-chosen ornament sizes and positions. The stand-ins of the title's
// layout rules read every byte of the item they are handed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/compositor/rqz/rqz_view_drawers_m11.h"

namespace {

struct Input {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    // Past the end it yields 0 without advancing, so a short input still fills every setting and
    // `at` never exceeds `size`.
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t word() { return (uint16_t)(byte() | byte() << 8); }
};

// High byte first, keeping only the low 16 bits: 720 becomes 02 D0.
void be16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}
void le16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

uint32_t g_sum = 0;
M11RqzFrontInscription g_front{};
int32_t g_variant = 5;

// Touches each byte up to `size`, so a length larger than the real item shows up as an
// out-of-bounds read in a memory-checked build.
uint32_t read_all(const uint8_t *item, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += item[i];
    return sum;
}

// The four offsets are the item's first four bytes taken as signed, so 0xF0 gives -16. An item
// under 4 bytes returns 0 and leaves `out` unwritten.
int lines(const uint8_t *item, size_t size, int32_t, int32_t out[4]) {
    g_sum += read_all(item, size);
    if (size < 4) return 0;
    for (int i = 0; i < 4; ++i) out[i] = (int8_t)item[i];
    return 1;
}

// Hands the ornament's own size back as its position, which lets the input steer the result; an
// empty item returns 0, though x and y are written even then.
int anchor(const uint8_t *item, size_t size, int32_t, int32_t, int32_t, int32_t w, int32_t h, int32_t *x,
           int32_t *y) {
    g_sum += read_all(item, size);
    *x = w;
    *y = h;
    return size > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The cap also keeps the item's length, plus up to 3, within the 16-bit table entries written
    // below.
    if (size > 8192) return 0;
    Input in{data, size};
    // Bit 0 picks the file kind, bit 1 the line offsets, and the top four bits go to the ornament
    // geometry as 0-15.
    const uint8_t mode = in.byte();
    const int32_t font_w = 288 + (in.byte() & 63), font_h = 8 + (in.byte() & 1);
    const int32_t position = (int8_t)in.byte();
    const int32_t ow = in.word(), oh = in.word();
    const int32_t decoded_extra = in.byte() & 3;
    for (size_t i = 0; i < sizeof g_front.text; ++i) g_front.text[i] = (char)in.byte();
    g_front.font_graphic = 20;
    g_front.has_line_offsets = mode & 2;
    for (int32_t &o : g_front.line_offsets) o = (int8_t)in.byte();
    // Whatever the settings left over becomes the item, which is empty when they used up the
    // input.
    const std::vector<uint8_t> item(data + std::min(in.at, size), data + size);

    std::vector<uint8_t> file;
    const bool amiga = (mode & 1) == 0;
    if (amiga) {
        const int count = 720;
        file = {0x80, 0x01};
        be16(file, count);
        // Only entry 696 has a length, so the item's data follows the tables directly, at 4 + 1440
        // + 1440 + 2880 = 5764.
        for (int i = 0; i < count; ++i) be16(file, i == 696 ? (uint32_t)item.size() : 0);
        // An extra of 0 makes both sizes equal; 1 to 3 makes the second one larger than the bytes
        // present.
        for (int i = 0; i < count; ++i) be16(file, i == 696 ? (uint32_t)item.size() + decoded_extra : 0);
        file.resize(file.size() + 4 * (size_t)count, 0);
        file.insert(file.end(), item.begin(), item.end());
        file.resize(std::max<size_t>(file.size(), 300000), 0);
    } else {
        le16(file, 0x8001);
        le16(file, 728);
        for (int i = 0; i < 728; ++i) le16(file, i == 696 ? (uint32_t)item.size() : 0);
        for (int i = 0; i < 728; ++i) le16(file, i == 696 ? (uint32_t)item.size() + decoded_extra : 0);
        file.resize(file.size() + 4 * 728, 0);
        file.insert(file.end(), item.begin(), item.end());
        file.resize(std::max<size_t>(file.size(), 390000), 0);
    }

    // One game view for every run (it is large).
    static M11GameView *view = [] {
        // The hooks are installed once and capture nothing, so they read `g_front` and `g_variant`
        // afresh at each call.
        auto *v = new M11GameView{};
        M11_AssetLoader_InitDecodedOnly(&v->asset_loader, "fuzz");
        v->asset_loader_bound = 1;
        v->kind = M11_GAME_KIND_RQZ;
        M11RqzRuntimeQueries &q = *m11_rqz_runtime_queries();
        q.runtime_graphics_session = [](M11GameView *, uint32_t *id) {
            *id = 1;
            return 1;
        };
        q.visible_front_inscription = [](M11GameView *, M11RqzFrontInscription *out) {
            *out = g_front;
            return 1;
        };
        q.inscription_media720_f0635_lines = lines;
        q.inscription_media720_f0635_wall_ornament_anchor = anchor;
        m11_frame_services()->rqz_edition_variant = [](const M11GameView *) { return g_variant; };
        return v;
    }();
    // Must agree with the kind of file bound below.
    g_variant = amiga ? 5 : 9;
    M11AssetLoader &l = view->asset_loader;
    l.rqz_amiga = amiga;
    l.rqz_amiga_bytes = amiga ? file.data() : nullptr;
    l.rqz_amiga_size = amiga ? file.size() : 0;
    l.rqz_fmtowns = !amiga;
    l.rqz_fmtowns_bytes = amiga ? nullptr : file.data();
    l.rqz_fmtowns_size = amiga ? 0 : file.size();
    // The font, in glyph columns of fuzzer colours.
    std::vector<uint8_t> font((size_t)font_w * font_h);
    // An empty item would mean a modulo by zero, hence the fixed colour 10; otherwise colours are
    // 0-15.
    for (size_t i = 0; i < font.size(); ++i) font[i] = item.empty() ? 10 : item[i % item.size()] & 15;
    view->rqz_installed = M11RqzInstalledPictures{};
    // Index 20 has to match `g_front.font_graphic`.
    M11_AssetLoader_InstallDecodedPixels(&l, 20, font.data(), font_w, font_h);

    int32_t offsets[4];
    m11_rqz_media720_inscription_lines(view, offsets);
    int32_t x, y, xs, ys, ax, ay;
    m11_rqz_amiga_wall_ornament_geometry(view, mode >> 4, position, ow, oh, &x, &y, &xs, &ys, &ax, &ay);
    std::vector<uint8_t> frame(320 * 200, 0);
    m11_draw_rqz_front_inscription(view, frame.data(), 320, 200);

    // The view outlives this run but `file` does not, so the borrowed pointers are dropped before
    // it is freed.
    l.rqz_amiga_bytes = l.rqz_fmtowns_bytes = nullptr;
    return 0;
}
