/*
 * Loads 16-colour pictures from the graphics data, records what was found in a receipt, and later
 * draws a picture only if it still matches its receipt. The public receipt functions choose a key
 * and an id and pass them to one shared builder. The shared consumer builds a second receipt from
 * the stored key, compares the two, then decodes the pixels again and writes them to the surface
 * through the receipt's colour table. A receipt must therefore exist before a blit, and its id
 * must equal the destination's picture id. Output structs are cleared first and marked valid last.
 */
#include "tk2/runtime/tk2_v1_inventory_panel.h"

#include <cstring>

#include "shared/core/gk_fnv.h"
#include "tk2/runtime/tk2_v1_champion_hud_values.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"

namespace {

uint32_t fold_le32(uint32_t h, uint32_t v) { return gk_fnv1a32_le32(h, v); }

// Reads one byte per pixel, so the buffer must hold width times height bytes. The size is not part
// of the hash: a 2 by 8 and a 4 by 4 picture with the same bytes hash alike, which is why the
// consumer compares width and height as well.
uint32_t pixel_hash(const uint8_t *pixels, int width, int height) {
    uint32_t h = GK_FNV32_BASIS;
    const long n = (long)width * height;
    for (long i = 0; i < n; ++i) h = gk_fnv1a32_byte(h, pixels[i]);
    return h;
}

// Mixes in only the high byte of the id, because both callers fold the low byte into t just
// before. For id 494 (0x01EE), 0xEE goes in there and 0x01 here. A result of 0 becomes 1, so a
// filled check is never zero.
uint32_t keyed_check(uint32_t t, uint16_t id) {
    const uint32_t c = ((uint32_t)(id >> 8) ^ t) * GK_FNV32_PRIME;
    return c ? c : 1;
}

}  // namespace

int inventory_panel_image_receipt(const Tk2GdatLoader *loader, int category, int klass, int entry,
                                  uint16_t expected_id, Tk2PanelImageReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    if (!loader || !expected_id) return 0;
    Tk2GdatImageSummary summary{};
    // The kind must be 16 because sixteen colour bytes are copied into the receipt below and the
    // blit indexes them with four bits.
    if (tk2_v1_query_gdat_summary_image_receipt(loader, category, klass, entry, &summary) != 1 ||
        !summary.found || summary.colour_map_kind != 16 || !summary.check)
        return 0;
    Tk2GdatRawMaterial raw{};
    if (tk2_v1_gdat_image_raw_material_receipt(loader, category, klass, entry, &raw) != 1 ||
        !raw.found || !raw.bytes || !raw.size || !raw.data_check || !raw.check)
        return 0;
    int w = 0, h = 0, format = 0;
    uint8_t *pixels = tk2_v1_asset_load_image_field(loader, category, klass, entry, &w, &h, &format);
    if (!pixels) return 0;
    // Width and height are kept in 16 bits, hence the upper bound. A hash of 0 doubles as the
    // failure mark, and the pixels are released before it is tested so that both outcomes free
    // them.
    const bool sized = w > 0 && h > 0 && w < 65536 && h < 65536 && (format == 3 || format == 4);
    const uint32_t hash = sized ? pixel_hash(pixels, w, h) : 0;
    tk2_v1_asset_free_pixels(pixels);
    if (!hash) return 0;
    // The key is stored as three bytes, and the consumer loads the picture again from these, so
    // category, klass and entry need to lie in 0 to 255.
    receipt->category = (uint8_t)category;
    receipt->klass = (uint8_t)klass;
    receipt->entry = (uint8_t)entry;
    receipt->expected_id = expected_id;
    // The check further down does not cover this word, so the consumer compares it separately.
    receipt->material_word = raw.entry_number;
    receipt->width = (uint16_t)w;
    receipt->height = (uint16_t)h;
    receipt->format = format;
    std::memcpy(receipt->colour_table, summary.colour_map, 16);
    receipt->raw_material = raw.check;
    receipt->pixel_hash = hash;
    receipt->summary = summary.check;
    uint32_t t = GK_FNV32_BASIS;
    t = fold_le32(t, receipt->raw_material);
    t = fold_le32(t, receipt->pixel_hash);
    t = fold_le32(t, receipt->summary);
    t = gk_fnv1a32_byte(t, (uint8_t)expected_id);
    receipt->check = keyed_check(t, expected_id);
    receipt->valid = 1;
    return 1;
}

int tk2_v1_inventory_panel_hand_slot_backdrop_receipt(const Tk2GdatLoader *loader, int a, int b,
                                                      int c, int d,
                                                      Tk2PanelImageReceipt *receipt) {
    // Cleared here too, since a failed route returns before the builder gets to clear the receipt.
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
    Tk2GdatKey key{};
    if (!receipt || tk2_v1_hand_action_gdat_route(a, b, c, d, &key) != 1) return 0;
    // The route's entry and picture number name the picture, so no two
    // hands or cells share an id.
    const uint16_t id = (uint16_t)(key.entry << 8 | key.fourth);
    // An entry of 3 and a fourth of 5 give id 0x0305, or 773. If both are 0 the id is 0, which the
    // builder refuses.
    return inventory_panel_image_receipt(loader, key.category, key.klass, key.entry, id, receipt);
}

// The destination of this picture must carry picture id 494, or the consumer turns it down.
int tk2_v1_inventory_panel_survey_frame_receipt(const Tk2GdatLoader *loader,
                                                Tk2PanelImageReceipt *receipt) {
    return inventory_panel_image_receipt(loader, 7, 0, 1, 494, receipt);
}

int inventory_panel_consume_receipt(const Tk2GdatLoader *loader, const Tk2PanelImageReceipt *receipt,
                                    const Tk2PanelDestination *dst, const Tk2PanelSurface *surface,
                                    Tk2PanelBlitResult *result) {
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    if (!receipt || !receipt->valid || !dst || !surface || !surface->pixels ||
        surface->width <= 0 || surface->height <= 0 || surface->pitch < surface->width)
        return 0;
    // There is no scaling or clipping: the destination has the picture's exact size and lies
    // wholly on the surface. On a surface 320 wide, x 300 with width 20 fits and width 21 does
    // not.
    if (dst->picture_id != receipt->expected_id || dst->width != receipt->width ||
        dst->height != receipt->height || dst->marker != -1 || dst->x < 0 || dst->y < 0 ||
        (long)dst->x + dst->width > surface->width || (long)dst->y + dst->height > surface->height)
        return 0;
    Tk2PanelImageReceipt again{};
    if (inventory_panel_image_receipt(loader, receipt->category, receipt->klass, receipt->entry,
                                      receipt->expected_id, &again) != 1 ||
        again.check != receipt->check || again.raw_material != receipt->raw_material ||
        again.pixel_hash != receipt->pixel_hash || again.summary != receipt->summary ||
        again.material_word != receipt->material_word)
        return 0;
    // The builder frees the pixels it decoded, so they are loaded once more. This buffer is the
    // one drawn, so it is tested against the receipt before the surface is touched.
    int w = 0, h = 0, format = 0;
    uint8_t *pixels = tk2_v1_asset_load_image_field(loader, receipt->category, receipt->klass,
                                                    receipt->entry, &w, &h, &format);
    if (!pixels) return 0;
    if (w != receipt->width || h != receipt->height || format != receipt->format ||
        pixel_hash(pixels, w, h) != receipt->pixel_hash) {
        tk2_v1_asset_free_pixels(pixels);
        return 0;
    }
    uint32_t count = 0;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            // Only the low four bits select a colour, so a pixel of 0x1A uses table entry 10. With
            // pitch 320, x 5 and y 2, the first pixel lands at index 645.
            surface->pixels[(long)(dst->y + row) * surface->pitch + dst->x + col] =
                receipt->colour_table[pixels[(long)row * w + col] & 15];
            ++count;
        }
    tk2_v1_asset_free_pixels(pixels);
    // The position is not folded in, so the same picture drawn in two places gives the same check.
    uint32_t t = fold_le32(GK_FNV32_BASIS, receipt->check);
    t = gk_fnv1a32_byte(t, (uint8_t)dst->picture_id);
    result->pixel_count = count;
    result->check = keyed_check(t, dst->picture_id);
    result->valid = 1;
    return 1;
}

int tk2_v1_inventory_panel_consume_hand_slot_backdrop(const Tk2GdatLoader *loader,
                                                      const Tk2PanelImageReceipt *receipt,
                                                      const Tk2PanelDestination *destination,
                                                      const Tk2PanelSurface *surface,
                                                      Tk2PanelBlitResult *result) {
    return inventory_panel_consume_receipt(loader, receipt, destination, surface, result);
}

int tk2_v1_inventory_panel_consume_survey_frame(const Tk2GdatLoader *loader,
                                                const Tk2PanelImageReceipt *receipt,
                                                const Tk2PanelDestination *destination,
                                                const Tk2PanelSurface *surface,
                                                Tk2PanelBlitResult *result) {
    return inventory_panel_consume_receipt(loader, receipt, destination, surface, result);
}

const char *tk2_v1_inventory_panel_source_evidence(void) {
    return "inventory panel: picture receipts checked against the graphics data before each blit";
}
