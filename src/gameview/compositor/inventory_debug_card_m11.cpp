// The debug HUD's inventory card: one champion's portrait, bars, hands,
// body, pouch, quiver and first backpack row as a large labelled card.
#include <cstdio>
#include <cstring>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/settings/gk_po.h"
#include "gameview/compositor/hud_text_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/inventory_panel_m11.h"
#include "gameview/compositor/object_icon_m11.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/view/tk1_item_aspects.h"

namespace {

// Top left corner of the card. The card is 16 smaller than the framebuffer each way, which leaves
// the same margin of 8 on the right and bottom.
constexpr int32_t kX0 = 8, kY0 = 8;
constexpr M11TextStyle kNameStyle{2, 1, 11, 1, 1, 0};
constexpr M11TextStyle kLabelStyle{1, 1, 3, 0, 0, 0};
constexpr M11TextStyle kDeadStyle{1, 1, 8, 0, 0, 0};
constexpr M11TextStyle kNumberStyle{1, 1, 2, 0, 0, 0};
constexpr M11TextStyle kDamageStyle{1, 1, 15, 0, 0, 0};
constexpr M11TextStyle kHintStyle{1, 1, 12, 0, 0, 0};

// Tested before each picture load here, since the card can also be drawn with no assets ready.
bool ready(const M11GameView *v) { return M11_AssetLoader_IsReady(&v->asset_loader) != 0; }

// Turns an unusable picture into null, so callers can read its size after a single pointer test.
const M11Picture *picture(M11GameView *v, int32_t graphic) {
    const M11Picture *p = M11_AssetLoader_Load(&v->asset_loader, graphic);
    return p && p->valid && p->pixels && p->width > 0 && p->height > 0 ? p : nullptr;
}

// Titles A and B leave a missing picture out; the other titles' cards put
// a plain stand-in in its place.
bool leaves_out(const M11GameView *v) {
    // The id is compared as well as the kind, so a view named "rqz" counts whatever its kind
    // holds.
    return (v->kind >= 0 && v->kind <= 2) || v->kind == M11_GAME_KIND_RQZ || std::strcmp(v->game_id, "rqz") == 0;
}

// Picks the translation domain for the "DEAD" label; kinds without a case of their own use "tk1".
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

// The card's columns and rows are laid out from this size. It is 18 only if graphic 33 has exactly
// that size, and otherwise 16, the size of the boxes drawn by hand.
int32_t slot_size(M11GameView *v) {
    if (!ready(v)) return 16;
    const M11Picture *p = picture(v, 33);
    return p && p->width == 18 && p->height == 18 ? 18 : 16;
}

void text(uint8_t *fb, int32_t w, int32_t h, int32_t x, int32_t y, const char *s, const M11TextStyle &style) {
    m11_draw_text(fb, w, h, x, y, s, &style);
}

void bar(uint8_t *fb, int32_t w, int32_t h, int32_t x, int32_t y, uint16_t value, uint16_t maximum, uint8_t colour) {
    m11_fill_rect(fb, w, h, x, y, 80, 3, 12);
    // A value above its maximum runs past the bar, as the readout always did.
    const int32_t fill = maximum == 0 ? 0 : (int32_t)((int64_t)value * 80 / maximum);
    m11_fill_rect(fb, w, h, x, y, fill, 3, colour);
}

bool draw_portrait(M11GameView *v, const Tk1Champion &c, uint8_t *fb, int32_t w, int32_t h, int32_t X) {
    if (m11_draw_saved_champion_portrait_pc34(&c, fb, w, h, X, kY0 + 4)) return true;
    if (!ready(v)) return false;
    // Champion records do not carry the portrait index: the mirror's
    // champion ordinal stands for it.
    const int32_t portrait = c.identity < 0 ? 0 : c.identity;
    // The sheet holds eight portraits to a row, 32 by 29 each. Portrait 10 gives column 2 and row
    // 1, so its source corner is (64, 29). The masks make numbers from 32 up wrap round.
    const int32_t column = portrait & 7, row = (portrait >> 3) & 3;
    if (const M11Picture *sheet = picture(v, 26)) {
        // A sheet too small for the wanted row falls through to the icon strip.
        if (sheet->width >= 256 && sheet->height >= (row + 1) * 29) {
            M11_AssetLoader_BlitRegion(sheet, column * 32, row * 29, 32, 29, fb, w, h, X, kY0 + 4, 0);
            return true;
        }
    }
    // The strip is read as four icons, each 19 wide, so portrait 10 takes icon 2 at source x = 38.
    const int32_t n = portrait % 4;
    if (const M11Picture *icons = picture(v, 28)) {
        if (icons->width >= 19 * (n + 1)) {
            M11_AssetLoader_BlitRegion(icons, 19 * n, 0, 19, 14, fb, w, h, kX0 + 6, kY0 + 5, 0);
            return true;
        }
    }
    return false;
}

}  // namespace

// Draws the box first, then what the slot holds: the object icon if it can be drawn, else a scaled
// sprite, else a two-letter mark. It returns 0 only for bad arguments; 1 does not promise that
// anything became visible.
int m11_draw_inv_slot(M11GameView *view, int32_t champion, uint8_t *fb, int32_t width, int32_t height, int32_t x,
                      int32_t y, int32_t slot, const char *label) {
    if (!view || !fb || champion < 0 || champion > 3 || slot < 0 || slot >= TK1_CHAMPION_SLOT_COUNT) return 0;
    const Tk1Champion &c = view->world.party.champions[champion];
    const bool plain = leaves_out(view);
    bool box = false;
    if (ready(view)) {
        // The two hand slots, 19 and 20, use their own graphic. For the others a champion at zero
        // health switches the box from 33 to 34.
        const int32_t graphic = slot == 19 || slot == 20 ? 35 : c.health[0] != 0 ? 33 : 34;
        const M11Picture *p = picture(view, graphic);
        if (p && p->width == 18 && p->height == 18) {
            M11_AssetLoader_Blit(p, fb, width, height, x, y, 0);
            if (view->inventory_cursor == slot) m11_draw_rect(fb, width, height, x, y, 18, 18, 7);
            box = true;
        }
    }
    if (!box && !plain) {
        m11_fill_rect(fb, width, height, x, y, 16, 16, 0);
        m11_draw_rect(fb, width, height, x, y, 16, 16, view->inventory_cursor == slot ? 7 : 12);
    }
    const uint16_t thing = c.slots[slot];
    // 0xFFFE and 0xFFFF both count as an empty slot, which shows its label at most.
    if (thing >= 0xFFFE) {
        if (!plain && label) {
            const M11TextStyle style{1, 1, 12, 0, 0, 0};
            m11_draw_text(fb, width, height, x + 2, y + 4, label, &style);
        }
        return 1;
    }
    int32_t icon = -1;
    if (ready(view) && view->world.dungeon_things) {
        if (view->kind == M11_GAME_KIND_RQZ)
            icon = -1;  // title B's icon table belongs to its boot profile, not held here
        else
            icon = tk1_v1_dungeon_get_object_icon_index_pc34(view->world.dungeon_things, thing,
                                                             view->world.party.direction);
        // If the icon cannot be drawn, control goes on to the sprite below.
        if (icon >= 0 && m11_draw_tk_object_icon_index(view, fb, width, height, icon, x + 1, y + 1, 0)) return 1;
    }
    if (plain) return 1;
    // The type sits in bits 10 to 13: 0x1C05 gives type 7.
    const int32_t type = (thing >> 10) & 15;
    const int32_t s = box ? 18 : 16;
    int32_t sprite = -1;
    // Type 7 has one fixed sprite, so it needs no subtype lookup and works without dungeon data.
    if (type == 7) {
        sprite = 500;
    } else if (view->world.dungeon_things) {
        const int32_t found =
            tk1_item_sprite_index(type, tk1_v1_dungeon_get_object_subtype_pc34(view->world.dungeon_things, thing));
        // A number outside this range leaves the sprite at -1, which leads to the text mark.
        if (found >= 1 && found <= 583) sprite = found;
    }
    if (sprite > 0 && ready(view)) {
        if (const M11Picture *p = picture(view, sprite)) {
            // Inset by one pixel on each side so the border of the box stays visible.
            M11_AssetLoader_BlitScaled(p, fb, width, height, x + 1, y + 1, s - 2, s - 2, 0);
            return 1;
        }
    }
    static const char *const kMarks[6] = {"Wp", "Ar", "Sc", "Po", "Ch", "Jk"};
    const M11TextStyle mark{1, 1, 15, 0, 0, 0};
    // Types 5 to 10 map to marks 0 to 5, so type 5 shows "Wp"; other types show "?".
    m11_draw_text(fb, width, height, x + 3, y + 4, type >= 5 && type <= 10 ? kMarks[type - 5] : "?", &mark);
    return 1;
}

int m11_draw_inventory_debug_card(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view || !fb) return 0;
    const int32_t cw = width - 16, ch = height - 16, X = kX0 + 5;
    const int32_t S = slot_size(view);
    const bool plain = leaves_out(view);
    m11_draw_rect(fb, width, height, kX0, kY0, cw, ch, 3);
    m11_draw_rect(fb, width, height, kX0 + 1, kY0 + 1, cw - 2, ch - 2, 12);

    const Tk1Party &party = view->world.party;
    // One byte longer than the name field, because a name that fills the field still needs its
    // terminator.
    char name[TK1_CHAMPION_NAME_SIZE + 1] = "LEADER";
    if (view->started && party.leader >= 0 && party.leader <= 3 && party.champions[party.leader].present) {
        const Tk1Champion &leader = party.champions[party.leader];
        // Bytes outside printable ASCII become spaces and trailing spaces are then cut, so zero
        // padding after a short name disappears. A name with nothing left reads "EMPTY".
        int32_t n = 0;
        for (int32_t i = 0; i < TK1_CHAMPION_NAME_SIZE; ++i)
            name[n++] = leader.name[i] >= 32 && leader.name[i] < 127 ? leader.name[i] : ' ';
        while (n > 0 && name[n - 1] == ' ') --n;
        name[n] = 0;
        if (n == 0) std::snprintf(name, sizeof name, "EMPTY");
    }

    const int32_t index = m11_inventory_panel_champion_index(view);
    // Stays null when the panel has no champion, so every use before the portrait test below has
    // to check it.
    const Tk1Champion *c = index >= 0 ? &party.champions[index] : nullptr;
    const bool dead = c && c->health[0] == 0;
    m11_fill_rect(fb, width, height, X, kY0 + 4, 32, 29, 12);
    m11_draw_rect(fb, width, height, X, kY0 + 4, 32, 29, dead ? 8 : 4);
    bool portrait = c && draw_portrait(view, *c, fb, width, height, X);
    if (!portrait && c && !plain) {
        const uint8_t mouth = dead ? 8 : 2;
        m11_fill_rect(fb, width, height, kX0 + 14, kY0 + 12, 3, 3, 15);
        m11_fill_rect(fb, width, height, kX0 + 25, kY0 + 12, 3, 3, 15);
        m11_fill_rect(fb, width, height, kX0 + 15, kY0 + 23, 12, 2, mouth);
        portrait = true;
    }
    // Past this point c is not null, since portrait only becomes true when it was set. The bars,
    // slots and food lines below depend on that.
    if (!portrait) return 0;

    text(fb, width, height, kX0 + 43, kY0 + 6, name, kNameStyle);
    int32_t bars_y = kY0 + 20;
    if (dead) {
        text(fb, width, height, kX0 + 43, kY0 + 20, gk_po_gettext_in_domain(domain_of(view), "DEAD"), kDeadStyle);
        // The "DEAD" line takes the usual place of the bars, so they move down by 8.
        bars_y = kY0 + 28;
    }
    bar(fb, width, height, kX0 + 43, bars_y, c->health[0], c->health[1], dead ? 12 : 9);
    // Bars are 3 high and 4 apart, which leaves one clear row between them.
    bar(fb, width, height, kX0 + 43, bars_y + 4, c->stamina[0], c->stamina[1], 7);
    bar(fb, width, height, kX0 + 43, bars_y + 8, c->mana[0], c->mana[1], 14);

    text(fb, width, height, X, kY0 + 36, "HANDS", kLabelStyle);
    m11_draw_inv_slot(view, index, fb, width, height, X, kY0 + 44, 19, "L");
    m11_draw_inv_slot(view, index, fb, width, height, X + S + 2, kY0 + 44, 20, "R");
    // With S = 18 the hands end at x = 51 and this column starts at 61, a gap of 10.
    const int32_t Bx = X + 2 * S + 12;
    text(fb, width, height, Bx, kY0 + 36, "BODY", kLabelStyle);
    static const char *const kBody[5] = {"Hd", "Nk", "To", "Lg", "Ft"};
    for (int32_t k = 0; k < 5; ++k)
        m11_draw_inv_slot(view, index, fb, width, height, Bx, kY0 + 44 + k * (S + 2), k, kBody[k]);
    // With S = 18 this is 89, again 10 past the end of the body column.
    const int32_t Px = Bx + S + 10;
    text(fb, width, height, Px, kY0 + 43, "POUCH", kLabelStyle);
    m11_draw_inv_slot(view, index, fb, width, height, Px, kY0 + 51, 5, "1");
    m11_draw_inv_slot(view, index, fb, width, height, Px + S + 2, kY0 + 51, 6, "2");
    text(fb, width, height, Px, kY0 + S + 57, "QUIVER", kLabelStyle);
    // Quiver places 1 to 4 are slots 7 to 10.
    for (int32_t k = 0; k < 4; ++k) {
        char label[4];
        std::snprintf(label, sizeof label, "%d", k + 1);
        m11_draw_inv_slot(view, index, fb, width, height, Px + k * (S + 2), kY0 + S + 65, 7 + k, label);
    }
    text(fb, width, height, X, kY0 + 60 + 5 * S, "BACKPACK", kLabelStyle);
    // Slots 11 to 18 in two rows of four: k = 5 is labelled "6", shows slot 16 and lands in the
    // second column of the lower row.
    for (int32_t k = 0; k < 8; ++k) {
        char label[4];
        std::snprintf(label, sizeof label, "%d", k + 1);
        m11_draw_inv_slot(view, index, fb, width, height, X + (S + 2) * (k % 4),
                          kY0 + 68 + 5 * S + (k >= 4 ? S + 2 : 0), 11 + k, label);
    }

    // Six pixels below the second backpack row for either slot size: with S = 18 that row ends at
    // 204 and this is 210.
    const int32_t y = kY0 + 76 + 7 * S;
    const M11FoodPresentation &shown = view->food_presentation;
    // While a food presentation is active for this champion, its figure replaces the stored one.
    // Water comes straight from the record.
    const int32_t food = shown.active && shown.champion == index ? shown.food : c->food;
    const int32_t water = c->water;
    char number[16];
    const M11Picture *food_label = ready(view) ? picture(view, 30) : nullptr;
    const M11Picture *water_label = ready(view) ? picture(view, 31) : nullptr;
    // Both label pictures are needed; if one is missing, neither is used and the plain text line
    // takes over where allowed.
    if (food_label && water_label) {
        const int32_t w30 = food_label->width, w31 = water_label->width;
        M11_AssetLoader_Blit(food_label, fb, width, height, X, y, 0);
        // Capped at 999 so the figure takes no more than three digits in the gap before the water
        // label.
        std::snprintf(number, sizeof number, "%d", food < 999 ? food : 999);
        text(fb, width, height, kX0 + w30 + 7, y, number, kNumberStyle);
        M11_AssetLoader_Blit(water_label, fb, width, height, kX0 + w30 + 35, y, 0);
        std::snprintf(number, sizeof number, "%d", water < 999 ? water : 999);
        text(fb, width, height, kX0 + w30 + 35 + w31 + 2, y, number, kNumberStyle);
    } else if (!plain) {
        char line[48];
        std::snprintf(line, sizeof line, "FOOD %d  WATER %d", food, water);
        text(fb, width, height, X, y, line, kNumberStyle);
    }

    // The index is checked against the party size before it reaches the damage arrays. This comes
    // after the portrait because the splash is drawn over it.
    if (index >= 0 && index < party.champion_count && view->champion_damage_timer[index] >= 1) {
        const M11Picture *splash = ready(view) ? picture(view, 16) : nullptr;
        bool splashed = false;
        if (splash && splash->width == 32 && splash->height == 29) {
            M11_AssetLoader_BlitRegion(splash, 0, 0, 32, 29, fb, width, height, X, kY0 + 4, 10);
            splashed = true;
        } else if (!plain) {
            m11_fill_rect(fb, width, height, X, kY0 + 4, 32, 29, 9);
            splashed = true;
        }
        // The number appears only on top of a splash, so a title that leaves out a missing picture
        // shows no damage figure either.
        if (splashed) {
            std::snprintf(number, sizeof number, "%d", view->champion_damage_amount[index]);
            text(fb, width, height, kX0 + 17, kY0 + 15, number, kDamageStyle);
        }
    }
    // Measured from the bottom edge of the card, so it follows the framebuffer height and not the
    // slot size.
    text(fb, width, height, X, kY0 + ch - 10, "I CLOSE  TAB CHAMPION", kHintStyle);
    return 1;
}
