#include "gameview/tk2/tk2_inventory_keys_m11.h"

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/view/tk2_v1_runtime_bridge.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

constexpr int k_macintosh = 4;
constexpr int32_t k_last_slot = 29;

// The picture of the character sheet: graphics category 7, item 0, entry 1.
constexpr int k_sheet_category = 7, k_sheet_index = 0, k_sheet_entry = 1;

void close_panel(M11GameView *view, int edition) {
    view->inventory_open = 0;
    // The Macintosh edition's sheet belongs to a champion the runtime holds.
    if (edition == k_macintosh) tk2_v1_runtime_select_mac_charsheet_champion(-1);
}

void open_panel(M11GameView *view) {
    view->inventory_open = 1;
    if (view->inventory_cursor < 0) view->inventory_cursor = 0;
}

int swap_at_cursor(M11GameView *view, const Tk2BootProfile *p) {
    const int leader = g_tk2_runtime.party.leader;
    const int32_t slot = view->inventory_cursor;
    if (leader < 0 || leader > 3 || slot < 0 || slot > k_last_slot) return 0;
    Tk2InventorySwap swap{};
    if (!tk2_v1_boot_runtime_swap_inventory_slot(p, leader, slot, &swap)) return 0;
    m11_set_status(view, "TK2 MAC", "SOURCE ITEM MOVED");
    return 1;
}

}  // namespace

int m11_tk2_character_sheet_available(const Tk2BootProfile *p) {
    if (!p || !p->graphics) return 0;
    Tk2GdatImageSummary summary{};
    if (!tk2_v1_query_gdat_summary_image_receipt(p->graphics, k_sheet_category, k_sheet_index, k_sheet_entry,
                                                 &summary) ||
        !summary.found || summary.placeholder)
        return 0;
    if (p->edition != 3 && p->edition != 4 && p->edition != 6) return 1;
    Tk2GdatRawMaterial raw{};
    if (summary.colour_map_kind != 16 ||
        !tk2_v1_gdat_image_raw_material_receipt(p->graphics, k_sheet_category, k_sheet_index, k_sheet_entry,
                                                &raw) ||
        !raw.found)
        return 0;
    int w = 0, h = 0, format = 0;
    uint8_t *pixels =
        tk2_v1_asset_load_image_field(p->graphics, k_sheet_category, k_sheet_index, k_sheet_entry, &w, &h, &format);
    tk2_v1_asset_free_pixels(pixels);
    return pixels && w >= 1 && h >= 1 && (format == 3 || format == 4) ? 1 : 0;
}

int m11_tk2_character_sheet_drawn(const Tk2BootProfile *p) {
    return p && (p->edition == 3 || p->edition == 4 || p->edition == 6) ? 1 : 0;
}

int m11_tk2_inventory_handle_input(M11GameView *view, uint32_t token, int *taken) {
    *taken = 0;
    if (!m11_tk2_runtime_game_running(view)) return 0;
    const Tk2BootProfile *p = view->tk2.boot_profile;
    const int edition = p->edition;
    switch (token) {
    case M12_MENU_INPUT_INVENTORY:
        *taken = 1;
        m11_set_status(view, nullptr, nullptr);
        if (view->inventory_open) {
            close_panel(view, edition);
            return 1;
        }
        // Without its picture, or on a screen that does not draw it, the
        // sheet cannot be shown: it stays closed (an open panel nobody sees
        // would only stop the party), and the status line says why.
        if (!m11_tk2_character_sheet_available(p)) {
            m11_set_status(view, "INVENTORY", "NO SHEET IN THE GRAPHICS");
            return 1;
        }
        if (!m11_tk2_character_sheet_drawn(p)) {
            m11_set_status(view, "INVENTORY", "NO SHEET ON THIS SCREEN YET");
            return 1;
        }
        open_panel(view);
        return 1;
    case M12_MENU_INPUT_CHARACTER_SHEET:
        *taken = 1;
        view->map_overlay_open = 0;
        if (view->inventory_open) {
            close_panel(view, edition);
        } else {
            open_panel(view);
        }
        return 1;
    case M12_MENU_INPUT_BACK:
        if (!view->inventory_open) return 0;
        *taken = 1;
        close_panel(view, edition);
        return 1;
    default: break;
    }
    if (!view->inventory_open) return 0;
    // While the panel is open the party stands: every key is the panel's.
    *taken = 1;
    if (tk2_v1_runtime_is_sleeping()) return 0;
    // The Macintosh edition's keyboard route is the one every edition's
    // panel takes: the others give the panel no key of their own.
    if (token == M12_MENU_INPUT_ACCEPT) return swap_at_cursor(view, p);
    if (token == M12_MENU_INPUT_UP || token == M12_MENU_INPUT_LEFT) {
        if (view->inventory_cursor > 0) --view->inventory_cursor;
        return 1;
    }
    if (token == M12_MENU_INPUT_DOWN || token == M12_MENU_INPUT_RIGHT) {
        if (view->inventory_cursor < k_last_slot) ++view->inventory_cursor;
        return 1;
    }
    return token != M12_MENU_INPUT_NONE ? 1 : 0;
}
