/*
 * Draws the inventory screen into a byte-per-pixel framebuffer and picks which sub-panel fills the
 * 144 x 73 area inside it. m11_draw_inventory_panel drives the order: admission, backdrop, slot
 * boxes, icons, portrait, header and open chest, then the competing sub-panels, where an earlier
 * one that claims the area keeps the later ones from running. Pictures come from the view's asset
 * loader and are checked before use; several panels also hash them into material entries that a
 * receipt function must accept before the first blit. The champion shown is resolved in one place,
 * m11_inventory_panel_champion_index, so the main screen and the statistics panel agree. Slot box
 * positions are dungeon-view rows and gain kViewTop when drawn, while many text positions are
 * already frame rows.
 */
#include "gameview/compositor/inventory_panel_m11.h"

#include <cstdio>
#include <cstring>

#include "gameview/tk1/action_cycle_m11.h"
#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/settings/gk_po.h"
#include "gameview/compositor/hud_text_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/object_icon_m11.h"
#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/view/tk1_champion_panel.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/rules/tk1_inventory.h"
#include "tk1/view/tk1_material_receipts.h"
#include "tk1/rules/tk1_needs.h"
#include "tk1/view/tk1_object_descriptions.h"
#include "tk1/startup/tk1_resurrection.h"
#include "tk1/rules/tk1_scroll_text.h"
#include "tk1/view/tk1_screen_zones.h"
#include "shared/video/vga_palette_tk1.h"

namespace {

// Rows between the top of the frame and the top of the dungeon view. Adding it turns a
// dungeon-view row into a frame row, so it must be added exactly once to a given y.
constexpr int32_t kViewTop = 33;
// In frame coordinates the panel covers columns 80 to 223 and rows 85 to 157, since 52 + 33 = 85.
// Its right edge meets the edge of the 224-pixel-wide view.
constexpr int32_t kPanelX = 80, kPanelY = 52 + kViewTop, kPanelW = 144, kPanelH = 73;
constexpr uint16_t kNoThing = 0xFFFF;
// An index into the champion's slots, not a slot box number; the two are related only through the
// slot-to-box lookup.
constexpr int32_t kActionHand = 20;
constexpr int32_t kClosedChestIcon = 144, kOpenChestIcon = 145;

bool ready(const M11GameView *v) { return M11_AssetLoader_IsReady(&v->asset_loader) != 0; }

// A range test, so it depends on the title A kinds staying contiguous in the enumeration.
bool tk1_kind(const M11GameView *v) { return v->kind >= M11_GAME_KIND_TK1 && v->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE; }

// Title B's Amiga file keeps its slot box as the Atari ST and Amiga sets
// do (32 x 18, the box in its first 18 columns).
bool atari_amiga_set(const M11GameView *v) {
    const M11AssetLoader &l = v->asset_loader;
    return l.tk1_atari_st || (l.legacy && l.legacy_big_endian) || l.rqz_amiga;
}

// Callers may dereference the pixels and divide up the size of a non-null result without further
// tests. The dimensions are only known to be positive here; a caller that needs an exact size goes
// through sized or accepted. Several callers hold more than one result at a time, so a picture has
// to stay valid while others are loaded.
const M11Picture *picture(M11GameView *v, int32_t graphic) {
    const M11Picture *p = M11_AssetLoader_Load(&v->asset_loader, graphic);
    return p && p->valid && p->pixels && p->width > 0 && p->height > 0 ? p : nullptr;
}

// Takes a null picture as a plain refusal, which lets sized pass on the result of picture
// untested.
bool accepted(const M11Picture *p, int32_t graphic, int32_t w, int32_t h) {
    return p && TK1_ChampionPanel_AssetSurfaceAccepted(graphic, graphic, (int32_t)p->valid, p->pixels != nullptr,
                                                       p->width, p->height, w, h);
}

// A picture accepted at exactly w x h, or null.
const M11Picture *sized(M11GameView *v, int32_t graphic, int32_t w, int32_t h) {
    const M11Picture *p = picture(v, graphic);
    return accepted(p, graphic, w, h) ? p : nullptr;
}

// Hashes w * h bytes, one per pixel with no row padding, so 18 x 18 gives 324 bytes. The entry
// borrows the pixel pointer: the buffer must outlive the receipt call that reads the entry. Each
// panel passes its own hash function, matching the receipt function it calls next.
Tk1V1MaterialEntry material(int32_t graphic, const uint8_t *pixels, int32_t w, int32_t h,
                            uint32_t (*hash)(const uint8_t *, size_t)) {
    const size_t n = (size_t)w * (size_t)h;
    return Tk1V1MaterialEntry{1, graphic, w, h, (int32_t)n, pixels, hash(pixels, n)};
}

// The font counterpart of material. It dereferences the font at once, so callers rule out null
// first, and it borrows the bitmap in the same way.
Tk1V1FontMaterial font_material(const M11Font *font, uint32_t (*hash)(const uint8_t *, size_t)) {
    return Tk1V1FontMaterial{1, M11_Font_ResolvedGraphicIndex(font), font->bitmap, M11_FONT_BITMAP_SIZE,
                             hash(font->bitmap, M11_FONT_BITMAP_SIZE)};
}

bool font_graphic_ok(int32_t g) { return g == M11_FONT_ITEM || g == M11_FONT_LATE_ITEM; }

// Chooses the translation catalogue by kind; 5 and 6 share one, and a kind without a case falls
// back to title A's.
const char *domain_of(const M11GameView *v) {
    switch (v->kind) {
    case 3: return "zorva";
    case 4: return "veskar";
    case 5:
    case 6: return "rqz";
    case 7: return "tk2";
    default: return "tk1";
    }
}

const char *tr(const M11GameView *v, const char *msgid) { return gk_po_gettext_in_domain(domain_of(v), msgid); }

// The two highest values, 0xFFFE and 0xFFFF, never name an object. Testing only against kNoThing
// would let 0xFFFE through.
bool real_thing(uint16_t thing) { return thing < 0xFFFE; }

// Printable characters of a fixed-size field, others as spaces, trailing
// spaces removed.
int32_t clean_text(const char *field, int32_t size, char *out) {
    int32_t n = 0;
    // Stops at a zero byte or at the field's full size, so the field needs no terminator. Bytes
    // above 126 become spaces whether char is signed or not: they are either negative and fail the
    // first test or too large for the second.
    for (int32_t i = 0; i < size && field[i]; ++i) out[n++] = field[i] >= 32 && field[i] < 127 ? field[i] : ' ';
    while (n > 0 && out[n - 1] == ' ') --n;
    // The terminator can land at index size, so the output buffer needs size + 1 bytes.
    out[n] = 0;
    return n;
}

// Returns -1 when there is no object or no data to look it up in; draw_icon_at_box skips negative
// icons, so callers can pass the result straight on.
int32_t icon_of(M11GameView *v, uint16_t thing) {
    if (!real_thing(thing)) return -1;
    // Title B's icons come from its runtime, its things being its own.
    if (v->kind == M11_GAME_KIND_RQZ)
        return v->rqz.boot_profile ? rqz_v1_boot_runtime_object_icon_index_pc34(v->rqz.boot_profile, thing) : -1;
    if (!v->world.dungeon_things) return -1;
    // The party's direction is an input of the lookup, so the index has to be asked for again on
    // each draw instead of being kept.
    return tk1_v1_dungeon_get_object_icon_index_pc34(v->world.dungeon_things, thing, v->world.party.direction);
}

// Where source slot box `box` lies (dungeon-view coordinates); false when
// the box is not drawn at all.
bool slot_box_at(const M11GameView *v, int32_t box, int32_t *x, int32_t *y) {
    // Only two variants of title B take the native layout; its other variants fall through to the
    // shared zone table below.
    if (v->kind == M11_GAME_KIND_RQZ) {
        const int32_t variant = m11_frame_services()->rqz_edition_variant(v);
        // The FM Towns editions lay their inventory out natively, in their
        // graphics file's layout item as the boot profile holds it: a box
        // it does not place is not drawn (the click routes read the same).
        if (variant == 9 || variant == 10) {
            const RqzV1BootProfile *p = v->rqz.boot_profile;
            // Inventory boxes start at number 8, so box 8 reads layout entry 0 and box 37 entry
            // 29. The range test must come before the width and height reads because it guards the
            // array index.
            const int32_t slot = box - 8;
            if (!p || !p->inventory_slots.valid || slot < 0 || slot >= RQZ_BOOT_INVENTORY_SLOTS ||
                p->inventory_slots.width[slot] < 1 || p->inventory_slots.height[slot] < 1)
                return false;
            *x = p->inventory_slots.x[slot];
            *y = p->inventory_slots.y[slot];
            return true;
        }
    }
    // The zone's size is asked for only because the lookup reports it; callers need the position
    // alone.
    int32_t w = 0, h = 0;
    return tk1_v1_inventory_source_slot_box_zone_xywh_pc34(box, x, y, &w, &h) != 0;
}

void draw_slot_box(M11GameView *v, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                   bool allow_wide) {
    // The picture is 18 x 18 and is placed one pixel up and left of the slot position, so a 16 x
    // 16 interior starts exactly where the icon is drawn. A slot at (10, 20) gets its box at frame
    // position (9, 52) and its icon at (10, 53).
    const M11Picture *p = picture(v, 33);
    if (!p) return;
    // Only the main inventory boxes ask for the wide form. Chest boxes pass false and so take just
    // the exact 18 x 18 path below.
    if (allow_wide && atari_amiga_set(v) && p->width == 32 && p->height == 18) {
        M11_AssetLoader_BlitRegion(p, 0, 0, 18, 18, fb, width, height, x - 1, y + kViewTop - 1, 12);
        return;
    }
    if (accepted(p, 33, 18, 18)) M11_AssetLoader_Blit(p, fb, width, height, x - 1, y + kViewTop - 1, 0);
}

// Null means that text must not be drawn with the view's font; callers treat it as a reason to
// leave their text or their whole panel out.
const M11Font *bound_font(const M11GameView *v) {
    return m11_tk1_pc34_hud_font_is_source_bound(v) ? &v->font : nullptr;
}

// The panel's own admission: the font and graphics 17 and 33 through the
// inventory receipt. With the Atari ST/Amiga set a slot box stored 32 wide
// is checked by its left 18 x 18 part.
bool title_a_admitted(M11GameView *v) {
    if (!ready(v)) return false;
    M11Font temporary;
    const M11Font *font = nullptr;
    // A font already in the view is checked as it is. Otherwise one is loaded from the graphics
    // file into a local that serves this check only: it is not stored in the view, and the pointer
    // to it must not leave this function.
    if (v->font_loaded && M11_Font_IsLoaded(&v->font)) {
        font = &v->font;
    } else {
        M11_Font_Init(&temporary);
        if (!v->asset_loader.stream || !v->asset_loader.index ||
            !M11_Font_LoadFromGraphicsDat(&temporary, v->asset_loader.stream, v->asset_loader.index))
            return false;
        font = &temporary;
    }
    if (!font_graphic_ok(M11_Font_ResolvedGraphicIndex(font))) return false;
    const M11Picture *backdrop = picture(v, 17);
    const M11Picture *box = picture(v, 33);
    if (!backdrop || !box) return false;
    // Declared outside the branch that fills it because entries[1] keeps a pointer to it until the
    // receipt has been built.
    uint8_t cut[18 * 18];
    Tk1V1MaterialEntry entries[2] = {
        material(17, backdrop->pixels, backdrop->width, backdrop->height, tk1_v1_f0355_inventory_material_fnv1a_pc34),
        material(33, box->pixels, box->width, box->height, tk1_v1_f0355_inventory_material_fnv1a_pc34),
    };
    if (atari_amiga_set(v) && box->width == 32 && box->height == 18) {
        // Source rows are 32 bytes apart and the copied rows 18, so row 2 moves from offset 64 to
        // offset 36. The entry is then rebuilt, because both its size and its hash must describe
        // the cut pixels.
        for (int32_t row = 0; row < 18; ++row) std::memcpy(cut + row * 18, box->pixels + row * 32, 18);
        entries[1] = material(33, cut, 18, 18, tk1_v1_f0355_inventory_material_fnv1a_pc34);
    }
    const Tk1V1FontMaterial fonts[1] = {font_material(font, tk1_v1_f0355_inventory_material_fnv1a_pc34)};
    Tk1V1MaterialReceipt receipt;
    if (!tk1_v1_f0355_inventory_material_receipt_pc34(entries, 2, fonts, 1, &receipt)) return false;
    // The count test stands before the value reads since index 3 needs at least four values.
    // Values 0 and 3 must name graphics 17 and 33 in the order the entries were passed, so
    // swapping the entries breaks the admission.
    return receipt.ok && receipt.valid && receipt.value_count >= 4 && receipt.values[0] == 17 &&
           receipt.values[3] == 33 && receipt.font_graphic == M11_Font_ResolvedGraphicIndex(font);
}

// Guards the champion array on both sides: the fixed limit of four protects the array even if the
// party's count is larger, and the count and present flag rule out unfilled places.
bool panel_champion_valid(const M11GameView *v, int32_t index) {
    const Tk1Party &party = v->world.party;
    return index >= 0 && index < 4 && index < party.champion_count && party.champions[index].present;
}

// Expects dungeon-view coordinates and adds kViewTop itself. Icon 0 is a real icon here; only
// negative values are skipped.
void draw_icon_at_box(M11GameView *v, uint8_t *fb, int32_t width, int32_t height, int32_t icon, int32_t x, int32_t y) {
    if (icon < 0) return;
    // Title B's icons are its edition's own, drawn by its frame.
    if (v->kind == M11_GAME_KIND_RQZ) {
        m11_frame_services()->rqz_draw_object_icon(v, fb, width, height, icon, x, y + kViewTop);
        return;
    }
    m11_draw_tk_object_icon_index(v, fb, width, height, icon, x, y + kViewTop, 0);
}

void draw_header(M11GameView *v, const Tk1Champion &c, uint8_t *fb, int32_t width, int32_t height) {
    const M11Font *font = bound_font(v);
    // A champion with no health left gets no header at all: name, title, statistics and load are
    // left out together.
    if (!font || !ready(v) || !c.present || c.health[0] == 0) return;
    char name[TK1_CHAMPION_NAME_SIZE + 1];
    int32_t name_length = clean_text(c.name, TK1_CHAMPION_NAME_SIZE, name);
    // The length is set along with the substitute name because the title's column is worked out
    // from it.
    if (name_length == 0) {
        std::snprintf(name, sizeof name, "EMPTY");
        name_length = 5;
    }
    m11_draw_v1_m653_text_top(font, fb, width, height, 3, 40, name, 13);
    char title[TK1_CHAMPION_TITLE_SIZE + 1];
    if (clean_text(c.title, TK1_CHAMPION_TITLE_SIZE, title) > 0) {
        // A title that continues the name (", the bold", "-son") follows it
        // directly; any other stands a space apart.
        const bool joined = title[0] == ',' || title[0] == '-' || title[0] == ';';
        // The name starts at column 3 in 6-pixel cells. A four-letter name ends at 3 + 24 = 27,
        // where a joined title begins; any other title begins one cell later, at 33.
        m11_draw_v1_m653_text_top(font, fb, width, height, 6 * name_length + (joined ? 3 : 9), 40, title, 13);
    }
    // The statistics lines stand on the rows 149, 157 and 165: those are the
    // lines' bottom rows, so that the last one ends inside the view (row 168)
    // instead of being cut by the frame below it.
    static const char *const kLabels[3] = {"HEALTH", "STAMINA", "MANA"};
    constexpr int32_t kGlyphRise = 5;
    for (int32_t k = 0; k < 3; ++k) {
        // The drawing call takes the top row, so the bottom rows are raised by 5: the lines start
        // at 144, 152 and 160.
        const int32_t y = 149 + 8 * k - kGlyphRise;
        m11_draw_v1_m653_text_top(font, fb, width, height, 5, y, tr(v, kLabels[k]), 13);
        char value[32];
        // The line number tells the formatter which pair of values to print. If it declines, the
        // label stays without a value.
        if (TK1_ChampionPanel_FormatStatusValue(k, c.health[0], c.health[1], c.stamina[0], c.stamina[1], c.mana[0],
                                                c.mana[1], value, sizeof value))
            m11_draw_v1_m653_text_top(font, fb, width, height, 55, y, value, 13);
    }
    char load[32];
    // The load shares the third statistics row, at top row 160. Label and number use one colour,
    // worked out from the load against its maximum.
    if (TK1_ChampionPanel_FormatLoadValue(c.load, c.max_load, load, sizeof load)) {
        const uint8_t colour = (uint8_t)TK1_ChampionPanel_LoadColor(c.load, c.max_load);
        m11_draw_v1_m653_text_top(font, fb, width, height, 104, 165 - kGlyphRise, tr(v, "LOAD "), colour);
        m11_draw_v1_m653_text_top(font, fb, width, height, 148, 165 - kGlyphRise, load, colour);
    }
}

void draw_open_chest(M11GameView *v, uint8_t *fb, int32_t width, int32_t height) {
    // Both reserved values mean that no chest is open, the same limit as in real_thing.
    if (v->open_chest_thing > 0xFFFD) return;
    uint16_t slots[8];
    // The array starts uninitialised, so this call has to fill all eight entries before the loop
    // reads them.
    m11_v1_read_open_chest_slots(v, slots);
    if (ready(v)) {
        if (const M11Picture *p = sized(v, 25, kPanelW, kPanelH))
            M11_AssetLoader_Blit(p, fb, width, height, kPanelX, kPanelY, 8);
    }
    for (int32_t i = 0; i < 8; ++i) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        if (!tk1_v1_inventory_chest_slot_box_zone_xywh_pc34(i, &x, &y, &w, &h)) continue;
        if (ready(v)) draw_slot_box(v, fb, width, height, x, y, false);
        // An empty chest slot yields icon -1, so its box is drawn and left empty.
        if (ready(v)) draw_icon_at_box(v, fb, width, height, icon_of(v, slots[i]), x, y);
    }
    m11_draw_v1_inventory_panel_arrow_or_eye(v, fb, width, height, v->chest_eye);
}

// Food and water: once entered it ends the inventory call, drawn or not.
bool food_water_entered(M11GameView *v, int32_t index, uint8_t *fb, int32_t width, int32_t height) {
    if (!v->food_water_panel || !v->inventory_open || v->debug_hud || !panel_champion_valid(v, index)) return false;
    if (!ready(v)) return true;
    const Tk1Champion &c = v->world.party.champions[index];
    const M11Picture *panel = sized(v, 20, kPanelW, kPanelH);
    const M11Picture *food = sized(v, 30, 34, 9);
    const M11Picture *water = sized(v, 31, 46, 9);
    if (!panel || !food || !water) return true;
    // Centres the labels on rows 98 and 121, rounding the half height up: a label 9 high starts at
    // 98 - 5 = 93 and 121 - 5 = 116. The poison label, 15 high, starts at 143 - 8 = 135.
    const int32_t food_y = 98 - (food->height + 1) / 2, water_y = 121 - (water->height + 1) / 2;
    Tk1V1FoodWaterRuntimeAdmission admission{};
    if (!tk1_v1_champion_panel_food_water_material_admit_runtime_pc34(
            panel, food, water, G9010_auc_VgaPaletteBrightest_Compat, sizeof G9010_auc_VgaPaletteBrightest_Compat,
            kPanelX, kPanelY, 112, food_y, 112, water_y, width, height, &admission))
        return true;
    const M11Picture *poisoned = nullptr;
    // The poison picture is fetched before the first blit, so a missing one leaves the area as it
    // was instead of half drawn.
    if (c.poison != 0 && !(poisoned = sized(v, 32, 96, 15))) return true;
    M11_AssetLoader_Blit(panel, fb, width, height, kPanelX, kPanelY, 8);
    M11_AssetLoader_Blit(food, fb, width, height, 112, food_y, 12);
    M11_AssetLoader_Blit(water, fb, width, height, 112, water_y, 12);
    if (poisoned) M11_AssetLoader_Blit(poisoned, fb, width, height, 112, 143 - (poisoned->height + 1) / 2, 12);
    const M11FoodPresentation &shown = v->food_presentation;
    // While a food presentation is active for this very champion its value replaces the stored one
    // in the bar. Water is always read from the champion.
    const int32_t food_value = shown.active && shown.champion == index ? shown.food : c.food;
    m11_draw_v1_food_water_bar(fb, width, height, 112, 100, 67, 5, 2, food_value, 5);
    m11_draw_v1_food_water_bar(fb, width, height, 112, 123, 67, 5, 2, c.water, 14);
    return true;
}

bool object_description_drawn(M11GameView *v, uint8_t *fb, int32_t width, int32_t height) {
    const M11ObjectDescription &d = v->described_object;
    if (!v->object_description || d.thing == kNoThing || !d.valid) return false;
    // The description holds only while the described object is still in the leader's hand. Once it
    // is put down or exchanged this returns false and the next sub-panel gets its turn.
    const uint16_t hand = v->leader_hand_present ? v->leader_hand_thing : kNoThing;
    if (!real_thing(hand) || hand != d.thing || !ready(v)) return false;
    char name[M11_OBJECT_PANEL_NAME_SIZE], description[M11_OBJECT_PANEL_DESCRIPTION_SIZE];
    int32_t icon = -1, sheet = 0;
    // Acts as a gate and supplies the icon. The name and text drawn below come from the stored
    // description, not from these local buffers.
    if (!m11_build_v1_object_panel_source_material(v, d.thing, name, description, &icon, &sheet)) return false;
    const M11Picture *panel = sized(v, 20, kPanelW, kPanelH);
    const M11Picture *circle = sized(v, 29, 26, 26);
    if (!panel || !circle) return false;
    Tk1V1MaterialReceipt receipt;
    // The last test before drawing. Up to here a false return leaves the framebuffer unchanged, so
    // the statistics or scroll panel can still use the area.
    if (!m11_tk1_v1_f0342_receipt_from_loader(v, &receipt) || !receipt.ok || !receipt.valid) return false;
    M11_AssetLoader_Blit(panel, fb, width, height, kPanelX, kPanelY, -1);
    M11_AssetLoader_Blit(circle, fb, width, height, 103, 53 + kViewTop, 12);
    if (icon >= 0) m11_draw_tk_object_icon_index(v, fb, width, height, icon, 111, 59 + kViewTop, 0);
    // Text uses the shared active font, which may be null; the panel then appears without text and
    // still counts as drawn.
    const M11Font *font = g_activeOriginalFont;
    Tk1V1Rect rect{};
    if (tk1_v1_object_description_name_rect_for_text_pc34(M11_Font_MeasureString(d.name), 7, &rect) &&
        rect.width >= 1 && rect.height >= 1 && font)
        M11_Font_DrawString(font, fb, width, height, rect.x, rect.y + kViewTop, d.name, 13, -1, 1);
    // Room for six lines of 19 bytes, terminators included. They start at frame rows 92, 99 and so
    // on down to 127, with the view offset already counted in.
    char lines[6][19];
    const int32_t n = INVENTORY_Compat_WrapObjectDescriptionText(d.text, &lines[0][0], 6, 19, nullptr);
    for (int32_t i = 0; i < n && font; ++i)
        M11_Font_DrawString(font, fb, width, height, 108, 92 + 7 * i, lines[i], 13, -1, 1);
    m11_draw_v1_inventory_panel_arrow_or_eye(v, fb, width, height, 1);
    return true;
}

}  // namespace

// Returns an index that may be used on the champion array directly, or -1. A candidate panel gives
// -1 as well, so the main drawing function must tell that case apart by the flag.
int32_t m11_inventory_panel_champion_index(const M11GameView *view) {
    if (!view || view->champion_candidate_panel) return -1;
    int32_t index;
    const bool own_ordinal = tk1_kind(view) || view->kind == M11_GAME_KIND_RQZ;
    if (own_ordinal && view->inventory_champion_ordinal != 0) {
        const int32_t ordinal = view->inventory_champion_ordinal;
        // The ordinal counts from 1, with 0 meaning that none is set and the leader is used.
        // Ordinal 3 gives index 2; ordinal 5 gives -1 and does not fall back to the leader.
        index = ordinal >= 1 && ordinal <= 4 ? ordinal - 1 : -1;
    } else {
        index = view->world.party.leader;
        // Only the upper end is tested here; a negative leader is turned away by the validity
        // check below.
        if (index > 3) index = -1;
    }
    return panel_champion_valid(view, index) ? index : -1;
}

int m11_draw_v1_food_water_bar(uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y, int32_t bar_width,
                               int32_t bar_height, int32_t offset, int32_t value, int32_t colour) {
    Tk1V1NeedsBarCommand c;
    // The command is read only after the builder has succeeded. Without a fill the shadow is left
    // out too, and 0 is returned.
    if (!fb || !TK1_V1_Needs_BuildBarRenderCommandPc34Compat(x, y, bar_width, bar_height, offset, value, colour, &c) ||
        !c.has_fill)
        return 0;
    // The shadow goes first so that the bar covers it where the two overlap.
    m11_fill_rect(fb, width, height, c.shadow_x, c.shadow_y, c.shadow_width, c.shadow_height, (uint8_t)c.shadow_colour);
    m11_fill_rect(fb, width, height, c.x, c.y, c.width, c.height, (uint8_t)c.colour);
    return 1;
}

int m11_tk1_v1_f0342_receipt_from_loader(M11GameView *view, Tk1V1MaterialReceipt *out) {
    // The receipt is cleared before the other checks, so an early failure hands back an empty one
    // instead of the caller's old contents.
    if (!out) return 0;
    *out = Tk1V1MaterialReceipt{};
    if (!view || !ready(view)) return 0;
    const M11Font *font = bound_font(view);
    const M11Picture *panel = picture(view, 20);
    const M11Picture *circle = picture(view, 29);
    if (!font || !panel || !circle) return 0;
    const Tk1V1MaterialEntry entries[2] = {
        material(20, panel->pixels, panel->width, panel->height, tk1_v1_f0342_object_description_material_fnv1a_pc34),
        material(29, circle->pixels, circle->width, circle->height,
                 tk1_v1_f0342_object_description_material_fnv1a_pc34),
    };
    const Tk1V1FontMaterial fonts[1] = {font_material(font, tk1_v1_f0342_object_description_material_fnv1a_pc34)};
    // A hash of 0 counts as no hash, and the receipt is not even attempted.
    if (!entries[0].stored_hash || !entries[1].stored_hash || !fonts[0].stored_hash) return 0;
    return tk1_v1_f0342_object_description_material_receipt_pc34(entries, 2, fonts, 1, out);
}

int m11_draw_v1_inventory_panel_arrow_or_eye(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                             int32_t eye) {
    if (!view || !fb || !ready(view)) return 0;
    const M11Font *font = bound_font(view);
    const M11Picture *arrow = picture(view, 18);
    const M11Picture *eye_picture = picture(view, 19);
    if (!font || !arrow || !eye_picture) return 0;
    // Both pictures go into the receipt although only one is drawn, so a missing arrow also keeps
    // the eye from appearing.
    const Tk1V1MaterialEntry entries[2] = {
        material(18, arrow->pixels, arrow->width, arrow->height, tk1_v1_f0352_eye_material_fnv1a_pc34),
        material(19, eye_picture->pixels, eye_picture->width, eye_picture->height,
                 tk1_v1_f0352_eye_material_fnv1a_pc34),
    };
    const Tk1V1FontMaterial fonts[1] = {font_material(font, tk1_v1_f0352_eye_material_fnv1a_pc34)};
    Tk1V1MaterialReceipt r;
    // Values up to index 7 are read next, hence the minimum of eight.
    if (!tk1_v1_f0352_eye_material_receipt_pc34(entries, 2, fonts, 1, &r) || r.value_count < 8) return 0;
    // Zone 503 at (83, 57), 16 x 9, as the receipt records it.
    if (r.values[5] != 503 || r.values[6] != 83 || r.values[7] != 57 || r.values[2] != 16 || r.values[3] != 9 ||
        r.font_graphic != M11_Font_ResolvedGraphicIndex(font))
        return 0;
    // Any non-zero eye value selects the eye. The size test after it covers the chosen picture
    // only.
    const M11Picture *p = eye ? eye_picture : arrow;
    if (p->width != 16 || p->height != 9) return 0;
    M11_AssetLoader_Blit(p, fb, width, height, 83, 57 + kViewTop, (int32_t)r.values[4]);
    return 1;
}

int m11_draw_v1_inventory_champion_stats_panel(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view || !fb || !view->statistics_view) return 0;
    // The hand counts as empty when the flag is off or when it holds one of the reserved values;
    // carrying a real object suppresses the statistics.
    const bool hand_empty = !view->leader_hand_present || !real_thing(view->leader_hand_thing);
    const int32_t index = m11_inventory_panel_champion_index(view);
    if (!hand_empty || index < 0 || !ready(view)) return 0;
    const M11Picture *panel = sized(view, 20, kPanelW, kPanelH);
    if (!panel || !m11_tk1_pc34_hud_font_is_source_bound(view)) return 0;
    const M11Font *font = &view->font;
    const Tk1V1MaterialEntry entries[1] = {
        material(20, panel->pixels, panel->width, panel->height, tk1_v1_f0351_stats_material_fnv1a_pc34)};
    const Tk1V1FontMaterial fonts[1] = {font_material(font, tk1_v1_f0351_stats_material_fnv1a_pc34)};
    if (!entries[0].stored_hash || !fonts[0].stored_hash) return 0;
    Tk1V1MaterialReceipt r;
    // Values 0 to 2 must repeat the graphic and its size; value 3 is handed to the blit as its
    // last argument. The count test comes first because it guards those reads.
    if (!tk1_v1_f0351_stats_material_receipt_pc34(entries, 1, fonts, 1, &r) || r.value_count < 4 ||
        r.values[0] != 20 || r.values[1] != panel->width || r.values[2] != panel->height ||
        r.font_graphic != M11_Font_ResolvedGraphicIndex(font))
        return 0;
    M11_AssetLoader_Blit(panel, fb, width, height, kPanelX, kPanelY, (int32_t)r.values[3]);
    const Tk1Champion &c = view->world.party.champions[index];
    static const char *const kSkillNames[4] = {"FIGHTER", "NINJA", "PRIEST", "WIZARD"};
    static const char *const kStatNames[6] = {"STRENGTH", "DEXTERITY", "WISDOM", "VITALITY", "ANTI-MAGIC", "ANTI-FIRE"};
    // Counts drawn lines, not skills, so skipped skills leave no gap. With FIGHTER at level 1 and
    // NINJA at a named level, NINJA takes row 91. Four lines end with the one at row 112, just
    // above the first statistic at 119.
    int32_t lines = 0;
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t level = c.base_skill_level[k];
        const char *level_name = level == 1 ? nullptr : m11_tk1_v1_skill_level_name_pc34(level);
        if (!level_name) continue;
        char text[32];
        std::snprintf(text, sizeof text, "%s %s", tr(view, level_name), tr(view, kSkillNames[k]));
        m11_draw_v1_m653_text_top(font, fb, width, height, 108, 91 + 7 * lines, text, 13);
        ++lines;
    }
    for (int32_t i = 0; i < 6; ++i) {
        int32_t current = 0, maximum = 0;
        Tk1V1StatisticTextRun run;
        // Both calls must succeed for a row to appear. The text run itself is not drawn from;
        // building it only decides whether the row is shown.
        if (!F0677_CHAMPION_GetAttributeStatisticRow_Compat(&c, i, &current, &maximum) ||
            !TK1_ChampionPanel_BuildStatisticTextRunModel(i, current, maximum, &run))
            continue;
        // Unlike the skills, each statistic keeps a fixed row from 119 to 154, so a skipped one
        // leaves its row blank.
        const int32_t y = 119 + 7 * i;
        m11_draw_v1_m653_text_top(font, fb, width, height, 108, y, tr(view, kStatNames[i]), 13);
        char value[16];
        // Padding to three characters lines the digits up: 45 becomes a space and 45. Three
        // 6-pixel cells from column 174 end at 192, where the slash begins.
        std::snprintf(value, sizeof value, "%3d", current);
        // Colour 8 marks a value below its maximum, 7 one above it and 13 one equal to it. The
        // maximum itself is always drawn in 13.
        const uint8_t colour = current < maximum ? 8 : current > maximum ? 7 : 13;
        m11_draw_v1_m653_text_top(font, fb, width, height, 174, y, value, colour);
        std::snprintf(value, sizeof value, "/%3d", maximum);
        m11_draw_v1_m653_text_top(font, fb, width, height, 192, y, value, 13);
    }
    return 1;
}

int m11_draw_v1_inventory_action_hand_scroll_panel(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view || !fb) return 0;
    char text[512];
    // Without decodable scroll text nothing is drawn and 0 is returned.
    if (!TK1_V1_M11Runtime_DecodeInventoryActionHandScrollTextPc34Compat(view, text, sizeof text)) return 0;
    // Translated before it is measured, so line breaks and centring follow the text that is
    // actually shown.
    const char *shown = gk_po_gettext_in_domain(view->kind == M11_GAME_KIND_RQZ ? "rqz" : "tk1", text);
    const M11Font *font = bound_font(view);
    const M11Picture *parchment = picture(view, 23);
    if (!ready(view) || !font || !parchment) return 0;
    const Tk1V1MaterialEntry entries[1] = {material(23, parchment->pixels, parchment->width, parchment->height,
                                                    tk1_v1_f0341_scroll_material_fnv1a_pc34)};
    const Tk1V1FontMaterial fonts[1] = {font_material(font, tk1_v1_f0341_scroll_material_fnv1a_pc34)};
    if (!entries[0].stored_hash || !fonts[0].stored_hash) return 0;
    Tk1V1MaterialReceipt r;
    if (!tk1_v1_f0341_scroll_material_receipt_pc34(entries, 1, fonts, 1, &r) || r.value_count < 7) return 0;
    // The expected size comes from the receipt, and the parchment must match it exactly.
    const int32_t rw = (int32_t)r.values[1], rh = (int32_t)r.values[2];
    if (r.values[0] != 23 || !accepted(parchment, 23, rw, rh)) return 0;
    // The receipt's paper colour is never negative: every cell pixel is written.
    const int32_t ink = (int32_t)r.values[5], paper = (int32_t)r.values[6];
    M11_AssetLoader_Blit(parchment, fb, width, height, kPanelX, kPanelY, (int32_t)r.values[3]);
    Tk1V1ScrollLayout layout;
    const int32_t n = tk1_v1_text_scroll_measure_layout(shown, &layout);
    const M11AssetLoader &l = view->asset_loader;
    const bool pc = tk1_kind(view) && l.stream && !l.legacy && !l.tk1_atari_st && !l.rqz_amiga && !l.rqz_fmtowns &&
                    !l.fmtowns && !view->tk1_fmtowns_receipt_found;
    int32_t top, centre;
    if (pc) {
        // Centres n lines of 7-pixel pitch on dungeon-view row 88, leaving out the 2 spare rows
        // under the last. Three lines are 19 high, so top is 88 - 9 = 79 and the first baseline is
        // 79 + 33 + 4 = 116.
        top = 88 - (7 * n - 2) / 2;
        centre = 163;
    } else {
        top = layout.top_y - (atari_amiga_set(view) ? 4 : 0);
        centre = 162;
    }
    const M11Font *active = g_activeOriginalFont;
    // The parchment is already on screen, so this still reports the panel as drawn.
    if (!M11_Font_IsLoaded(active)) return 1;
    const M11ClipRect clip{0, 0, width, height};
    for (int32_t i = 0; i < layout.lines_stored; ++i) {
        char encoded[TK1_SCROLL_LINE_BYTES];
        const int32_t length = tk1_v1_text_scroll_encode_line(layout.lines[i], encoded, sizeof encoded);
        // An empty line is skipped but keeps its place, because rows are counted by i.
        if (length <= 0) continue;
        // Half of a 6-pixel cell per character centres the line: ten characters around column 163
        // start at 133 and end at 193.
        const int32_t x0 = centre - 3 * length, baseline = top + kViewTop + 7 * i + 4;
        for (int32_t k = 0; k < length; ++k)
            m11_draw_tk1_m653_cell_clipped_at_baseline(active, fb, width, height, x0 + 6 * k, baseline,
                                                       (uint8_t)encoded[k], (uint8_t)ink, (uint8_t)paper, &clip);
    }
    return 1;
}

int m11_draw_v1_mouth_visual_frame(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    // Icon 0 means no mouth icon here, unlike in draw_icon_at_box. The position that follows is in
    // frame coordinates, so no offset is added.
    if (!view || !fb || view->debug_hud || view->mouth_icon <= 0) return 0;
    return m11_draw_tk_object_icon_index(view, fb, width, height, view->mouth_icon, 56, 46, 0);
}

void m11_draw_tk1_hoc_rename_pc34_text(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view || !fb) return;
    const M11Font *font = bound_font(view);
    if (!font) return;
    const M11ClipRect clip{0, 0, width, height};
    const Tk1V1RenameGate &g = view->mirror_rename_gate;
    // The gate keeps its caret in dungeon-view rows; the fields sit at
    // frame baselines 124 (name) and 142 (title).
    for (int32_t i = 0; i < 7; ++i)
        m11_draw_tk1_m653_cell_clipped_at_baseline(font, fb, width, height, 177 + 6 * i, 124, '_', 13, 12, &clip);
    // Nineteen cells from column 105 and the name's seven from 177 both end at column 219, so the
    // two fields share a right edge.
    for (int32_t i = 0; i < 19; ++i)
        m11_draw_tk1_m653_cell_clipped_at_baseline(font, fb, width, height, 105 + 6 * i, 142, '_', 13, 12, &clip);
    // The characters come after the underscores and replace them, since each cell is drawn with
    // its own paper colour. Drawn in the other order, the underscores would wipe out the entered
    // text.
    for (int32_t i = 0; i < 7 && g.name[i]; ++i)
        m11_draw_tk1_m653_cell_clipped_at_baseline(font, fb, width, height, 177 + 6 * i, 124, (uint8_t)g.name[i], 13,
                                                   12, &clip);
    for (int32_t i = 0; i < 19 && g.title[i]; ++i)
        m11_draw_tk1_m653_cell_clipped_at_baseline(font, fb, width, height, 105 + 6 * i, 142, (uint8_t)g.title[i], 13,
                                                   12, &clip);
    // With 19 characters in field 2 its cells are full and no caret is shown. Otherwise it is
    // drawn last, in its own colour, over whatever its cell holds.
    if (!(g.field == 2 && g.length > 18))
        m11_draw_tk1_m653_cell_clipped_at_baseline(font, fb, width, height, g.caret_x, g.caret_y + kViewTop, '_', 9,
                                                   12, &clip);
}

int m11_draw_inventory_panel(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view || !fb || width <= 0 || height <= 0 || !view->started) return 0;
    const bool debug = view->debug_hud != 0;
    const bool candidate = view->champion_candidate_panel != 0;
    // Runs before the first pixel is written, so a refused title A screen leaves the frame
    // unchanged. The debug and candidate screens skip it.
    if (tk1_kind(view) && !debug && !candidate && !title_a_admitted(view)) return 0;
    const int32_t index = m11_inventory_panel_champion_index(view);
    // The index is always -1 for a candidate, so only the flag lets that screen go on. The debug
    // screen also needs a valid champion or a candidate.
    if (index < 0 && !candidate) return 0;

    // Tested before the candidate branch, so the debug card wins when both are set.
    if (debug) {
        m11_fill_rect(fb, width, height, 8, 8, width - 16, height - 16, 0);
        if (ready(view)) {
            if (const M11Picture *p = picture(view, 20))
                M11_AssetLoader_BlitScaled(p, fb, width, height, 8, 8, width - 16, height - 16, 0);
        }
        m11_draw_inventory_debug_card(view, fb, width, height);
        return 1;
    }
    // Clears the whole view first: if the backdrop is missing or has another size, colour 0 shows
    // instead of the previous frame.
    m11_fill_rect(fb, width, height, 0, kViewTop, 224, 136, 0);
    if (ready(view)) {
        if (const M11Picture *p = sized(view, 17, 224, 136)) M11_AssetLoader_Blit(p, fb, width, height, 0, kViewTop, -1);
    }
    // Must return before the champion is looked up below, because the index is -1 here.
    if (candidate) {
        if (ready(view)) {
            const M11Picture *p = sized(view, view->mirror_rename_active ? 27 : 40, kPanelW, kPanelH);
            if (p) M11_AssetLoader_Blit(p, fb, width, height, kPanelX, kPanelY, 6);
        }
        if (view->mirror_rename_active) m11_draw_tk1_hoc_rename_pc34_text(view, fb, width, height);
        return 1;
    }

    const Tk1Champion &c = view->world.party.champions[index];
    // Indexed by box number, so entries 0 to 7 stay unused and not shown.
    int32_t box_x[38] = {}, box_y[38] = {};
    bool box_shown[38] = {};
    // Boxes are drawn in a pass of their own before the icons, since a box drawn later would cover
    // the icon inside it. The positions are kept for the second pass, which also leaves out the
    // icons of boxes that are not placed.
    for (int32_t box = 8; box <= 37; ++box) {
        box_shown[box] = slot_box_at(view, box, &box_x[box], &box_y[box]);
        if (box_shown[box] && ready(view)) draw_slot_box(view, fb, width, height, box_x[box], box_y[box], true);
    }
    for (int32_t slot = 0; slot < TK1_CHAMPION_SLOT_COUNT && ready(view); ++slot) {
        const uint16_t thing = c.slots[slot];
        const int32_t box = tk1_v1_inventory_source_slot_box_for_champion_slot_pc34(slot);
        // The range test protects the box arrays from slots that map to no inventory box.
        if (!real_thing(thing) || box < 8 || box > 37 || !box_shown[box]) continue;
        int32_t icon = icon_of(view, thing);
        // Both reserved values become kNoThing; the object compared with it is a real one, so a
        // closed chest can never match.
        const uint16_t chest = view->open_chest_thing == 0xFFFE ? kNoThing : view->open_chest_thing;
        // The open picture replaces only icon 144, only in the action hand, and only while the eye
        // is not shown for the chest. The same chest in another slot keeps its usual icon.
        if (slot == kActionHand && thing == chest && !view->chest_eye && icon == kClosedChestIcon) icon = kOpenChestIcon;
        draw_icon_at_box(view, fb, width, height, icon, box_x[box], box_y[box]);
    }
    // The portrait stands in the champion's own box of the top row (its
    // 32x29 inventory box at x 69 * slot + 7), not over the panel's name line.
    m11_draw_saved_champion_portrait_pc34(&c, fb, width, height, 69 * index + 7, 0);
    draw_header(view, c, fb, width, height);
    // Drawn before the sub-panels, which use the same area and therefore cover the chest when one
    // of them applies.
    draw_open_chest(view, fb, width, height);

    // The order sets the priority: food and water, then the description, then the statistics. A
    // panel that returns true ends the call, so the scroll and the mouth icon appear only when
    // none of these three claims the screen.
    if (food_water_entered(view, index, fb, width, height)) return 1;
    if (object_description_drawn(view, fb, width, height)) return 1;
    if (m11_draw_v1_inventory_champion_stats_panel(view, fb, width, height)) return 1;
    // The result is ignored on purpose of the flow: the mouth icon is drawn whether or not a
    // scroll was shown.
    m11_draw_v1_inventory_action_hand_scroll_panel(view, fb, width, height);
    m11_draw_v1_mouth_visual_frame(view, fb, width, height);
    return 1;
}
