/*
 * Turns the party and a set of checked pictures into an ordered list of draw commands for the row
 * of champion boxes. The asset functions collect the five pictures, the frame function works out
 * positions, colours, bars and hand graphics for each present champion, and the presentation
 * function turns a frame marked ok into commands. The same assets should go to both steps, since
 * the frame relies on which pictures were accepted. Commands carry pixel pointers, not copies, so
 * the pictures must outlive the presentation. Two separate parts fingerprint the panel's graphics
 * and check who holds the leader and inventory roles.
 */
#include "tk1/view/tk1_top_row.h"

#include <cstring>

#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "shared/core/gk_fnv.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/view/tk1_screen_zones.h"
#include "tk1/view/tk1_status_box_layout.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

// One picture the panel needs and the exact size it must have.
struct Required {
    int32_t graphic;
    int32_t width;
    int32_t height;
    int32_t alt_width;  // a second accepted size, 0 for none
    int32_t alt_height;
};

// The order of the rows is part of the result, because the hashes are chained in table order.
// Reordering or adding a row changes the combined value.
const Required kPcMaterial[] = {
    {8, 67, 29, 0, 0},  {17, 224, 136, 0, 0}, {26, 256, 87, 0, 0}, {28, 76, 14, 0, 0},
    {32, 96, 15, 0, 0}, {15, 45, 7, 0, 0},    {16, 32, 29, 0, 0},  {33, 18, 18, 0, 0},
    {34, 18, 18, 0, 0}, {35, 18, 18, 0, 0},
};
// Differs from the PC table in two rows: graphic 15 is 43 wide instead of 45, and graphic 32 may
// be 90x15 or 53x17.
const Required kFmtownsMaterial[] = {
    {8, 67, 29, 0, 0},   {17, 224, 136, 0, 0}, {26, 256, 87, 0, 0}, {28, 76, 14, 0, 0},
    {32, 90, 15, 53, 17}, {15, 43, 7, 0, 0},    {16, 32, 29, 0, 0},  {33, 18, 18, 0, 0},
    {34, 18, 18, 0, 0},  {35, 18, 18, 0, 0},
};

// These three arrays run in parallel and share their index with the pictures and accepted arrays
// of the assets. The hand boxes must stay from index 2 on, since the frame code refuses a lower
// index for a hand.
const int32_t kAssetGraphic[TK1_TOP_ROW_ASSET_COUNT] = {8, 28, 33, 34, 35};
const int32_t kAssetWidth[TK1_TOP_ROW_ASSET_COUNT] = {67, 76, 18, 18, 18};
const int32_t kAssetHeight[TK1_TOP_ROW_ASSET_COUNT] = {29, 14, 18, 18, 18};
enum { DEAD_BOX = 0, ICONS = 1 };

int asset_index_of(int32_t graphic) {
    for (int i = 0; i < TK1_TOP_ROW_ASSET_COUNT; ++i)
        if (kAssetGraphic[i] == graphic) return i;
    return -1;
}

// Gives 0 for null or empty input, which material treats as a failed picture.
uint32_t fnv1a(const uint8_t *bytes, size_t length) {
    if (!bytes || length == 0) return 0;
    return gk_fnv1a32(bytes, length);
}

// Loads each picture of the table, checks its number and size, and chains the pixel hashes with
// those of the font and palette into one value. One failure ends the whole check with *out zeroed.
// The table is taken by reference so that the loop knows its length.
template <size_t N>
int material(M11AssetLoader *loader, const M11Font *font, const uint8_t *palette,
             int32_t color_count, const Required (&table)[N], Tk1V1PanelMaterial *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // The font must come from graphic 557 or 695 and the palette must have 16 colours; other input
    // is refused before a picture is loaded.
    if (!loader || !M11_AssetLoader_IsReady(loader) || !font || !M11_Font_IsLoaded(font) ||
        (font->graphic != 557 && font->graphic != 695) || !palette || color_count != 16)
        return 0;
    uint32_t accumulator = GK_FNV32_BASIS;
    for (const Required &r : table) {
        const M11Picture *p = M11_AssetLoader_Load(loader, r.graphic);
        // A picture that carries another number than the one asked for is refused, so it cannot
        // enter the hash under the wrong row.
        if (!p || !p->valid || !p->pixels || p->graphic != r.graphic) return 0;
        // An alt_width of 0 switches the second size off, so the zeros in a row are not taken as
        // an accepted size.
        const bool size_ok = (p->width == r.width && p->height == r.height) ||
                             (r.alt_width && p->width == r.alt_width && p->height == r.alt_height);
        if (!size_ok || p->width <= 0 || p->height <= 0) return 0;
        // Hashes one byte per pixel, so a 67x29 picture covers 1943 bytes. The cast makes the
        // product a size_t before it is formed.
        const uint32_t h = fnv1a(p->pixels, (size_t)p->width * p->height);
        if (!h) return 0;
        accumulator = gk_fnv1a32_word(accumulator, h);
    }
    const uint32_t font_hash = fnv1a(font->bitmap, 768);
    // The 48 bytes are three for each of the 16 colours required above.
    const uint32_t palette_hash = fnv1a(palette, 48);
    const uint32_t combined =
        gk_fnv1a32_word(gk_fnv1a32_word(accumulator, font_hash), palette_hash);
    // A combined value of 0 is refused, so it remains the mark of a zeroed, unfilled result.
    if (!combined) return 0;
    out->ok = 1;
    out->ready = 1;
    out->font_graphic = font->graphic;
    out->combined = combined;
    return 1;
}

bool accepted(const Tk1V1TopRowAssets &assets, int index) {
    return assets.accepted[index] != 0;
}

// A full list is left as it is and the false result ends the whole presentation, so commands are
// not dropped silently.
bool append(Tk1V1TopRowPresentation *out, const Tk1V1TopRowCommand &c) {
    if (out->command_count >= TK1_TOP_ROW_MAX_COMMANDS) return false;
    out->commands[out->command_count++] = c;
    return true;
}

// Fields not set here, such as graphic and pixels, stay zero. The blit callers fill them in
// afterwards.
Tk1V1TopRowCommand command(int32_t kind, int32_t slot, int32_t zone, const Tk1V1Rect &dest,
                           int32_t color) {
    Tk1V1TopRowCommand c{};
    c.kind = kind;
    c.slot = slot;
    c.zone_id = zone;
    c.x = dest.x;
    c.y = dest.y;
    c.width = dest.width;
    c.height = dest.height;
    c.color = color;
    return c;
}

// The commands of one present slot; false when a query fails or the list
// is full.
bool slot_commands(const Tk1V1TopRowSlot &s, int32_t slot, const Tk1V1TopRowAssets &assets,
                   Tk1V1TopRowPresentation *out) {
    const Tk1V1Rect box{s.box_x, s.box_y, s.box_width, s.box_height};
    // A living champion gets a plain fill, while a dead one gets the dead box picture in the same
    // rectangle. Either one must come first, as the later commands draw on top of it.
    if (s.alive) {
        if (!append(out, command(TK1_TOP_ROW_FILL_STATUS_BOX, slot, s.status_box_zone, box, 12)))
            return false;
    } else {
        const Tk1V1PictureSlot &dead = assets.pictures[DEAD_BOX];
        // The frame already required an accepted dead box, but the assets are passed in again here
        // and may be a different set, so the pointer is tested once more.
        if (!dead.pixels) return false;
        Tk1V1TopRowCommand c = command(TK1_TOP_ROW_BLIT_DEAD_BOX, slot, s.status_box_zone, box, -1);
        c.graphic = 8;
        c.pixels = dead.pixels;
        c.source_width = dead.width;
        c.source_height = dead.height;
        if (!append(out, c)) return false;
    }
    Tk1V1Rect r;
    // The clearing must come before the name, because its rectangle covers the whole text area and
    // would erase it.
    if (!tk1_v1_champion_status_name_rect_pc34(slot, &r) ||
        !append(out, command(TK1_TOP_ROW_CLEAR_NAME, slot, s.name_clear_zone, r, 1)))
        return false;
    if (!tk1_v1_champion_status_name_text_rect_pc34(slot, &r) ||
        !append(out, command(TK1_TOP_ROW_DRAW_NAME, slot, s.name_text_zone, r, s.name_color)))
        return false;
    const Tk1V1PictureSlot &icons = assets.pictures[ICONS];
    if (!icons.pixels || !tk1_v1_champion_icon_rect_pc34(slot, &r)) return false;
    // All icons share one picture. icon_source_x picks the cell, so the source size is that of a
    // cell and not of the whole strip.
    Tk1V1TopRowCommand icon =
        command(TK1_TOP_ROW_BLIT_ICON, slot, 113 + slot, r, s.icon_color);
    icon.graphic = TK1_CHAMPION_ICON_GRAPHIC;
    icon.pixels = icons.pixels;
    icon.source_x = s.icon_source_x;
    icon.source_width = TK1_CHAMPION_ICON_CELL_WIDTH;
    icon.source_height = TK1_CHAMPION_ICON_CELL_HEIGHT;
    if (!append(out, icon)) return false;
    // A dead champion ends here. The frame leaves its bars and hands zeroed, and a hand graphic of
    // 0 would fail the lookup below.
    if (!s.alive) return true;
    for (const Tk1V1TopRowBar &b : s.bars) {
        // A part with no height gets no command, so a bar that is all fill or all blank adds one
        // command instead of two.
        if (b.blank_height &&
            !append(out, command(TK1_TOP_ROW_FILL_BAR_BLANK, slot, b.zone_id,
                                 Tk1V1Rect{b.x, b.y, TK1_CHAMPION_BAR_WIDTH, b.blank_height},
                                 b.blank_color)))
            return false;
        // The fill starts where the blank part ends: with y 2 and a blank_height of 10 it starts
        // at y 12. The bar therefore empties from the top.
        if (b.fill_height &&
            !append(out, command(TK1_TOP_ROW_FILL_BAR, slot, b.zone_id,
                                 Tk1V1Rect{b.x, b.y + b.blank_height, TK1_CHAMPION_BAR_WIDTH,
                                           b.fill_height},
                                 b.fill_color)))
            return false;
    }
    for (const Tk1V1TopRowHand &h : s.hands) {
        // The graphic number leads back to its place in the assets. An unlisted number gives -1
        // and fails the slot.
        const int index = asset_index_of(h.graphic);
        if (index < 0 || !assets.pictures[index].pixels) return false;
        Tk1V1TopRowCommand c = command(TK1_TOP_ROW_BLIT_HAND_BOX, slot, h.zone_id,
                                       Tk1V1Rect{h.x, h.y, h.width, h.height}, -1);
        c.graphic = h.graphic;
        c.pixels = assets.pictures[index].pixels;
        c.source_width = assets.pictures[index].width;
        c.source_height = assets.pictures[index].height;
        if (!append(out, c)) return false;
    }
    return true;
}

}  // namespace

int tk1_v1_champion_panel_material_from_m11_loader_pc34(M11AssetLoader *loader, const M11Font *font,
                                                        const uint8_t *palette, int32_t color_count,
                                                        Tk1V1PanelMaterial *out) {
    return material(loader, font, palette, color_count, kPcMaterial, out);
}

int tk1_v1_champion_panel_material_from_m11_loader_fmtowns(M11AssetLoader *loader,
                                                           const M11Font *font,
                                                           const uint8_t *palette,
                                                           int32_t color_count,
                                                           Tk1V1PanelMaterial *out) {
    return material(loader, font, palette, color_count, kFmtownsMaterial, out);
}

uint32_t tk1_v1_champion_panel_material_fnv1a_pc34(const uint8_t *bytes, size_t length) {
    return fnv1a(bytes, length);
}

// Copies each given picture and records whether it passed, going through all five even after a
// refusal. Pictures that fail are still copied, so readers must look at accepted before using one.
// The result is 1 only if all five passed.
int tk1_v1_champion_top_row_assets_from_slots_pc34(const Tk1V1PictureSlot *dead_box,
                                                   const Tk1V1PictureSlot *icons,
                                                   const Tk1V1PictureSlot *slot_box,
                                                   const Tk1V1PictureSlot *wounded_box,
                                                   const Tk1V1PictureSlot *acting_box,
                                                   Tk1V1TopRowAssets *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    const Tk1V1PictureSlot *given[TK1_TOP_ROW_ASSET_COUNT] = {dead_box, icons, slot_box,
                                                              wounded_box, acting_box};
    int all = 1;
    for (int i = 0; i < TK1_TOP_ROW_ASSET_COUNT; ++i) {
        const Tk1V1PictureSlot *p = given[i];
        if (p) out->pictures[i] = *p;
        // A null picture counts as not accepted. The && makes each entry 0 or 1, which keeps the
        // running total below a plain 0 or 1 too.
        out->accepted[i] =
            p && TK1_ChampionPanel_AssetSurfaceAccepted(kAssetGraphic[i], p->graphic, p->valid,
                                                        p->pixels != nullptr, p->width, p->height,
                                                        kAssetWidth[i], kAssetHeight[i]);
        all &= out->accepted[i];
    }
    out->all_accepted = all;
    return all;
}

// A picture that fails to load stays null in the given list and is marked as not accepted, while
// the others are still taken. The local slots are copied into *out before they go out of scope,
// but their pixels still belong to the loader.
int tk1_v1_champion_top_row_assets_from_m11_loader_pc34(M11AssetLoader *loader,
                                                        Tk1V1TopRowAssets *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!loader || !M11_AssetLoader_IsReady(loader)) return 0;
    Tk1V1PictureSlot slots[TK1_TOP_ROW_ASSET_COUNT];
    const Tk1V1PictureSlot *given[TK1_TOP_ROW_ASSET_COUNT] = {};
    for (int i = 0; i < TK1_TOP_ROW_ASSET_COUNT; ++i) {
        const M11Picture *p = M11_AssetLoader_Load(loader, kAssetGraphic[i]);
        if (!p) continue;
        slots[i] = Tk1V1PictureSlot{p->graphic, (int32_t)p->valid, p->pixels, p->width, p->height};
        given[i] = &slots[i];
    }
    return tk1_v1_champion_top_row_assets_from_slots_pc34(given[0], given[1], given[2], given[3],
                                                          given[4], out);
}

// Works on a local frame and copies it out last, so a failure in one champion leaves *out zeroed
// with ok at 0.
int tk1_v1_champion_top_row_frame_from_party_pc34(const Tk1Party *party, int32_t acting_ordinal,
                                                  int32_t invisibility,
                                                  const Tk1V1TopRowAssets *assets,
                                                  Tk1V1TopRowFrame *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // A leader of -1 means none. acting_ordinal counts from 1, with 0 for nobody, while leader
    // counts from 0.
    if (!party || !assets || party->champion_count < 0 || party->champion_count > 4 ||
        party->leader < -1 || party->leader > 3 || acting_ordinal < 0 || acting_ordinal > 4 ||
        invisibility < 0)
        return 0;
    // Each present champion needs an icon, so this is tested once up front. It refuses the frame
    // even when the party is empty.
    if (!accepted(*assets, ICONS)) return 0;
    Tk1V1TopRowFrame f{};
    f.party_size = party->champion_count;
    f.leader = party->leader;
    f.acting_ordinal = acting_ordinal;
    f.invisibility = invisibility;
    for (int32_t s = 0; s < 4; ++s) {
        const Tk1Champion &c = party->champions[s];
        // Champions keep their place in the row: an absent one leaves a zeroed slot, which the
        // presentation skips, and the others do not move up.
        if (!c.present) continue;
        Tk1V1TopRowSlot &slot = f.slots[s];
        slot.present = 1;
        // Health is unsigned, so this agrees with the test for 0 or less that picks the name
        // colour.
        slot.alive = c.health[0] != 0;
        Tk1V1Rect box;
        if (!tk1_v1_champion_status_box_rect_pc34(s, &box)) return 0;
        slot.status_box_zone = tk1_v1_champion_status_box_zone_id_pc34(s);
        slot.box_x = box.x;
        slot.box_y = box.y;
        slot.box_width = box.width;
        slot.box_height = box.height;
        slot.name_clear_zone = tk1_v1_champion_status_name_clear_zone_id_pc34(s);
        slot.name_text_zone = tk1_v1_champion_status_name_text_zone_id_pc34(s);
        slot.name_color = tk1_v1_champion_status_name_color_pc34(1, c.health[0], s == party->leader);
        // The dead box is required only when a champion is dead, so a living party can be shown
        // without it.
        if (!slot.alive && !accepted(*assets, DEAD_BOX)) return 0;
        Tk1V1IconModel icon;
        if (!TK1_ChampionPanel_BuildIconBitmapModel(s, c.facing, party->direction, invisibility,
                                                    &icon))
            return 0;
        slot.icon_source_x = icon.source_x;
        slot.icon_color = icon.fill_color;
        if (!slot.alive) continue;
        // Each pair holds the current value first and the maximum second.
        const uint16_t *values[3] = {c.health, c.stamina, c.mana};
        for (int32_t b = 0; b < 3; ++b) {
            // A bar without a maximum (a champion with no mana) is shown
            // empty, as a current value of 0 is, instead of refusing the row.
            const bool no_maximum = values[b][1] == 0;
            Tk1V1BarFillModel m;
            // For a mana of 0 out of 0 the model is asked for 0 out of 1. The bar stored below
            // still keeps the real pair, 0 and 0.
            if (!TK1_ChampionPanel_BuildPc34BarFillModel(s, b, no_maximum ? 0 : values[b][0],
                                                         no_maximum ? 1 : values[b][1], &m))
                return 0;
            slot.bars[b] = Tk1V1TopRowBar{m.zone_id,     m.x,          m.bar_y,
                                          m.bar_width,   m.bar_height, values[b][0],
                                          values[b][1],  m.blank_height, m.fill_height,
                                          m.blank_color, m.fill_color};
        }
        for (int32_t h = 0; h < 2; ++h) {
            Tk1V1Rect r;
            if (!tk1_v1_champion_status_hand_slot_box_rect_pc34(s, h, &r)) return 0;
            // Only hand 1 can be shown as acting. An acting_ordinal of 2 marks champion 1, and 0
            // gives -1, which matches no champion.
            const int32_t graphic = tk1_v1_champion_status_hand_slot_graphic_pc34(
                h, c.wounds, h == 1 && s == acting_ordinal - 1);
            const int index = asset_index_of(graphic);
            // Indices 0 and 1 are the dead box and the icons, and -1 is an unlisted graphic, so
            // none of them can serve as a hand box.
            if (index < 2 || !accepted(*assets, index)) return 0;
            slot.hands[h] = Tk1V1TopRowHand{tk1_v1_champion_status_hand_zone_id_pc34(s, h),
                                            r.x, r.y, r.width, r.height, graphic};
        }
    }
    f.ok = 1;
    *out = f;
    return 1;
}

// Adds the commands champion by champion, from slot 0 to slot 3. Unlike the frame, it writes
// straight into *out, so a failure can leave some commands behind with ok at 0. Callers must test
// ok or the result before drawing.
int tk1_v1_champion_top_row_presentation_from_frame_pc34(const Tk1V1TopRowFrame *frame,
                                                         const Tk1V1TopRowAssets *assets,
                                                         Tk1V1TopRowPresentation *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!frame || !assets || !frame->ok) return 0;
    out->assets = *assets;
    for (int32_t s = 0; s < 4; ++s) {
        if (!frame->slots[s].present) continue;
        if (!slot_commands(frame->slots[s], s, *assets, out)) return 0;
    }
    out->ok = 1;
    return 1;
}

const char *tk1_v1_champion_top_row_assets_source_evidence_pc34() {
    return "top-row assets: dead box 8 67x29, champion icons 28 76x14, slot boxes 33/34/35 18x18 "
           "(F0292 status box, F0291 hand slot)";
}

const char *tk1_v1_champion_top_row_frame_source_evidence_pc34() {
    return "top-row frame: status boxes 151-154, names 159-166, bars 195-206, hands 211-218, "
           "icons 113-116 (F0292 DrawChampionState, F0287 bar graphs)";
}

const char *tk1_v1_champion_top_row_presentation_source_evidence_pc34() {
    return "top-row presentation: box, name clear, name, icon, bar blank then fill, ready then "
           "action hand (F0292 DrawChampionState order)";
}

// Checks that the party, the leader and the inventory state agree, then reports who holds each
// role and which status boxes to redraw. A refusal leaves leader and inventory_slot at -1 and the
// rest zeroed, as 0 would name the first champion.
int tk1_v1_champion_leader_ownership_handoff_pc34(const Tk1Party *party,
                                                  const Tk1V1LeaderHandoffInput *input,
                                                  Tk1V1LeaderHandoff *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->leader = -1;
    out->inventory_slot = -1;
    if (!party || !input) return 0;
    const int32_t size = party->champion_count;
    if (size < 0 || size > 4 || input->candidate_ordinal < 0 || input->candidate_ordinal > 4 ||
        input->inventory_ordinal < 0 || input->inventory_ordinal > 4)
        return 0;
    // Champions must fill the places from the front without gaps: a count of 2 needs places 0 and
    // 1 present and 2 and 3 absent.
    for (int32_t k = 0; k < 4; ++k)
        if ((party->champions[k].present != 0) != (k < size)) return 0;
    Tk1V1LeaderHandoff h = *out;
    h.party_size = size;
    // Sets one bit per champion, so 3 champions give 7 and none gives 0.
    h.party_mask = (1u << size) - 1u;
    if (size > 0) {
        // A party with champions must have a leader among them, and an empty one must have -1 and
        // no inventory.
        if (party->leader < 0 || party->leader >= size) return 0;
        h.leader = party->leader;
        h.leader_ordinal = party->leader + 1;
    } else if (party->leader != -1 || input->inventory_ordinal || input->inventory_open) {
        return 0;
    }
    // The ordinal and the open flag must agree: either one without the other is refused.
    if (input->inventory_ordinal) {
        if (input->inventory_ordinal > size || !input->inventory_open) return 0;
        h.inventory_slot = input->inventory_ordinal - 1;
        h.inventory_ordinal = input->inventory_ordinal;
        h.inventory_open = 1;
        // The champion whose inventory is open is left out of the redraw. With 4 champions and
        // ordinal 2, mask 15 loses bit 1 and becomes 13.
        h.redraw_mask = h.party_mask & ~(1u << h.inventory_slot);
    } else {
        if (input->inventory_open) return 0;
        // A candidate leaves redraw_mask at 0, so no box is redrawn. It counts only while no
        // inventory is open; the branch above ignores it.
        if (input->candidate_ordinal)
            h.candidate = 1;
        else
            h.redraw_mask = h.party_mask;
    }
    h.ok = 1;
    *out = h;
    return 1;
}

const char *tk1_v1_champion_leader_ownership_handoff_source_evidence_pc34() {
    return "leader hand-off: the leader and the inventory champion (F0355 inventory toggle) are "
           "fixed before the status boxes are redrawn; a shown candidate blocks the redraw";
}
