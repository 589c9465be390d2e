/*
 * Answers what the status boxes, the inventory, the leader's hand and the open chest should show,
 * and supplies the zones and colours for drawing them. Queries first check the game kind, then
 * read the party held in the view or ask the runtime of that title. Chest handling is the stateful
 * part: opening reads eight things into a cache in the view, reading prefers that cache, and
 * closing writes it back for tk1 before clearing it. Picture installation keeps its own record per
 * session. The last functions turn Veskar's start-up receipt into flat records and text rows.
 */
#include "gameview/compositor/status_queries_m11.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/inventory_clicks_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "shared/settings/gk_po.h"
#include "shared/settings/glimmerak_cp932.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "veskar/startup/veskar_v1_boot_startup_host_render.h"
#include "tk1/view/tk1_champion_panel.h"
#include "tk1/rules/tk1_chest.h"
#include "tk1/world/tk1_dungeon_access.h"

namespace {

// The value written to mark an empty place. Tests should go through nothing(), which also accepts
// 0xFFFE.
constexpr uint16_t kNoThing = 0xFFFF;

// True for the three kinds that use the tk1 dungeon data; a null view is of no kind.
bool is_tk1(const M11GameView *view) {
    return view && (view->kind == M11_GAME_KIND_TK1 || view->kind == M11_GAME_KIND_TK1_VARIANT ||
                    view->kind == M11_GAME_KIND_TK1_DUNGEON_FILE);
}

// The hint oracle is a kind of its own and does not count here.
bool is_rqz(const M11GameView *view) { return view && view->kind == M11_GAME_KIND_RQZ; }

bool valid_champion(int32_t c) { return c >= 0 && c <= 3; }

bool nothing(uint16_t thing) { return thing >= 0xFFFE; }

// Bits 10 to 13 hold the type, and 0x2400 is the container's. The two highest bits are masked out,
// so 0x2405 and 0xA405 both count as containers.
bool is_container(uint16_t thing) { return !nothing(thing) && (thing & 0x3C00) == 0x2400; }

// A title B container's eight things as its running game holds them.
int rqz_container_slots(const M11GameView *view, uint16_t chest, uint16_t out[8]) {
    // The runtime may provide no such query, so the pointer is tested before the call; that case
    // reads as failure.
    const auto read = m11_rqz_runtime_queries()->runtime_container_slots;
    return read && read(view, chest, out) ? 1 : 0;
}

// A champion of the party that is present, or null.
const Tk1Champion *party_champion(const M11GameView *view, int32_t c) {
    // The index is checked against both the array size and the party's count before the array is
    // touched; the present flag is read last.
    if (!view || c < 0 || c >= TK1_PARTY_SIZE || c >= view->world.party.champion_count) return nullptr;
    const Tk1Champion *ch = &view->world.party.champions[c];
    return ch->present ? ch : nullptr;
}

// The leader, or the champion whose inventory was chosen.
int32_t inventory_champion(const M11GameView *view) {
    // The chosen champion is stored counting from one, so that 0 can mean no choice: 3 stands for
    // champion 2, and 0 falls through to the leader.
    if (view->inventory_champion_ordinal > 0) return view->inventory_champion_ordinal - 1;
    return view->world.party.leader;
}

// The icon of a thing of the view's party: title B's from its runtime.
int32_t thing_icon(const M11GameView *view, uint16_t thing) {
    if (is_rqz(view))
        return view->rqz.boot_profile ? rqz_v1_boot_runtime_object_icon_index_pc34(view->rqz.boot_profile, thing)
                                      : -1;
    // The tk1 icon depends on the party's direction as well as the thing, so it is looked up
    // afresh on each call.
    if (!is_tk1(view) || !view->world.dungeon_things) return -1;
    return tk1_v1_dungeon_get_object_icon_index_pc34(view->world.dungeon_things, thing, view->world.party.direction);
}

// Cut to `size` - 1 bytes, not inside a UTF-8 sequence.
void copy_utf8_cut(const char *text, char *buffer, size_t size) {
    // The size must be at least 1, since size - 1 would wrap at 0. The text is scanned for at most
    // size bytes. With size 4, the four bytes of "abé" are cut to 3; byte 3 is a continuation
    // byte, so the cut moves back to 2 and "ab" remains.
    size_t n = strnlen(text, size);
    if (n > size - 1) {
        n = size - 1;
        while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) --n;
    }
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

// Null outputs are skipped, so a caller can ask for part of a rectangle. The constant 1 lets the
// zone getters return this call directly as their success.
int rect_out(int32_t x, int32_t y, int32_t w, int32_t h, int32_t *ox, int32_t *oy, int32_t *ow,
             int32_t *oh) {
    if (ox) *ox = x;
    if (oy) *oy = y;
    if (ow) *ow = w;
    if (oh) *oh = h;
    return 1;
}

}  // namespace

// Reports that there is no such zone: the outputs given are zeroed and the result is 0.
int M11_GameView_GetTk2LeaderHandObjectIconZone(int32_t *a, int32_t *b, int32_t *c, int32_t *d) {
    for (int32_t *p : {a, b, c, d})
        if (p) *p = 0;
    return 0;
}

int M11_GameView_GetTk2LeaderHandObjectCursorIconZone(const M11GameView *, int32_t *a, int32_t *b,
                                                      int32_t *c, int32_t *d) {
    return M11_GameView_GetTk2LeaderHandObjectIconZone(a, b, c, d);
}

// The view serves to check the kind; the object itself comes from the tk2 runtime. Zero and
// negative answers both become 0, meaning an empty hand.
uint32_t M11_GameView_GetTk2LeaderHandObject(const M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_TK2) return 0;
    const int32_t object = tk2_v1_runtime_get_leader_hand_object();
    return object > 0 ? (uint32_t)object : 0;
}

uint32_t M11_GameView_GetTk2InventoryObject(const M11GameView *view, int32_t champion, int32_t slot) {
    if (!view || view->kind != M11_GAME_KIND_TK2 || !valid_champion(champion) || slot < 0 || slot > 29) return 0;
    const int32_t object = tk2_v1_runtime_get_champion_inventory_object(champion, slot);
    return object > 0 ? (uint32_t)object : 0;
}

// Writes the translated name of a thing, cut to fit the buffer. The buffer is emptied before the
// other checks, so every failure after that leaves an empty string and returns 0.
int m11_rqz_runtime_object_name_for_thing(const M11GameView *view, uint16_t thing, char *buffer,
                                          size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    if (!is_rqz(view) || !view->rqz.boot_profile || thing > 0xFFFD) return 0;
    const RqzV1BootProfile *profile = view->rqz.boot_profile;
    char name[32];
    if (rqz_v1_boot_runtime_object_name_pc34(profile, thing, name, sizeof name) <= 0) return 0;
    name[sizeof name - 1] = '\0';
    const char *text = name;
    bool whole_bytes = true;  // a text of single-byte characters may be cut anywhere
    // The Japanese edition names its objects in code page 932.
    char converted[3 * sizeof name + 1];
    if (m11_frame_services()->rqz_edition_variant(view) == 10) {
        if (glimmerak_cp932_to_utf8(reinterpret_cast<const uint8_t *>(name), std::strlen(name), converted,
                                    sizeof converted) < 0)
            return 0;
        text = converted;
        whole_bytes = false;
    }
    const char *translated = gk_po_gettext_in_domain("rqz", text);
    // A lookup without a translation may hand back the very pointer it was given, so comparing
    // pointers tells whether the text was replaced. A replaced text may hold multi-byte characters
    // and must be cut with care.
    if (translated && translated != text) {
        text = translated;
        whole_bytes = false;
    }
    size_t n = std::strlen(text);
    if (n > size - 1) {
        n = size - 1;
        // Not inside a UTF-8 sequence: back to the start of the cut one.
        if (!whole_bytes)
            while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) --n;
    }
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return 1;
}

// Makes a picture available in the asset loader and returns 1 when it is. Success and failure are
// both remembered for the session, so a picture that cannot be decoded is not tried again on every
// call.
int m11_rqz_install_runtime_source_graphic(M11GameView *view, int32_t picture) {
    if (!view || view->kind != M11_GAME_KIND_RQZ || !view->asset_loader.ready || picture < 0 || picture > 1023)
        return 0;
    uint32_t session = 0;
    const auto ask = m11_rqz_runtime_queries()->runtime_graphics_session;
    if (!ask || !ask(view, &session)) return 0;
    M11RqzInstalledPictures &seen = view->rqz_installed;
    // A new graphics session makes the earlier results meaningless, so both bit sets are dropped
    // before they are consulted.
    if (seen.session != session) {
        seen = M11RqzInstalledPictures{};
        seen.session = session;
    }
    // One bit per picture: picture 13 is bit 5 (0x20) of byte 1. The range check above limits the
    // byte index to 127.
    const uint8_t bit = (uint8_t)(1u << (picture & 7));
    uint8_t &installed = seen.installed[picture >> 3];
    uint8_t &failed = seen.failed[picture >> 3];
    if (installed & bit) return 1;
    if (failed & bit) return 0;
    M11AssetLoader &loader = view->asset_loader;
    int ok = 0;
    // For these three platforms the loader reads the picture itself; otherwise the active source
    // decodes it and the pixels are installed.
    if (loader.rqz_atari_st || loader.rqz_amiga || loader.rqz_fmtowns) {
        const M11Picture *p = M11_AssetLoader_Load(&loader, picture);
        ok = p && p->pixels && p->width > 0 && p->height > 0;
    } else if (const auto decode = m11_frame_services()->rqz_decode_active_source_graphic) {
        uint8_t *pixels = nullptr;
        int32_t w = 0, h = 0;
        if (decode(view, picture, &pixels, &w, &h) && pixels && w > 0 && h > 0 && w < 65536 && h < 65536)
            ok = M11_AssetLoader_InstallDecodedPixels(&loader, picture, pixels, w, h) ? 1 : 0;
        // The decoded buffer belongs to this function and is released whether or not the install
        // succeeded. It starts as null, which free accepts, in case the decoder supplied none.
        std::free(pixels);
    }
    (ok ? installed : failed) |= bit;
    return ok;
}

int32_t TK1_V1_M11Runtime_GetLeaderHandObjectIconIndexPc34Compat(const M11GameView *view) {
    if (!view || view->kind == M11_GAME_KIND_TK2) return -1;
    if (!view->leader_hand_present || nothing(view->leader_hand_thing)) return -1;
    // An icon already stored with the hand wins over a lookup. This comes before the kind check,
    // so a view that is not tk1 can still answer from the stored icon, but gets -1 without one.
    if (view->leader_hand_icon >= 0) return view->leader_hand_icon;
    if (!is_tk1(view) || !view->world.dungeon_things) return -1;
    const int icon = tk1_v1_dungeon_get_object_icon_index_pc34(
        view->world.dungeon_things, view->leader_hand_thing, view->world.party.direction);
    return icon >= 0 ? icon : -1;
}

// Looks in the inventory of the chosen champion, or of the leader when none is chosen. Bad slots,
// absent champions, empty slots and unknown icons all give -1.
int32_t TK1_V1_M11Runtime_GetInventorySlotIconIndexPc34Compat(const M11GameView *view,
                                                              int32_t slot) {
    if ((!is_tk1(view) && !is_rqz(view)) || slot < 0 || slot >= TK1_CHAMPION_SLOT_COUNT) return -1;
    const Tk1Champion *ch = party_champion(view, inventory_champion(view));
    if (!ch || nothing(ch->slots[slot])) return -1;
    const uint16_t thing = ch->slots[slot];
    int32_t icon = thing_icon(view, thing);
    if (icon < 0) return -1;
    // The icon changes from 144 to 145 for the very thing that is open, and just in the action
    // hand; another closed chest elsewhere keeps 144.
    if (slot == TK1_CHAMPION_SLOT_ACTION_HAND && icon == 144 && thing == view->open_chest_thing &&
        view->open_chest_field == 0)
        icon = 145;  // the chest shows open
    return icon;
}

int TK1_V1_M11Runtime_GetLeaderHandObjectNamePc34Compat(const M11GameView *view, char *buffer,
                                                        size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    if (!view || view->kind == M11_GAME_KIND_TK2) return 0;
    if (!view->leader_hand_present || nothing(view->leader_hand_thing)) return 0;
    // Title B's hand is named when it is taken (its runtime's name).
    if (view->kind == M11_GAME_KIND_RQZ) {
        // The limit is the smaller of the two sizes, so neither the caller's buffer nor the stored
        // name is overrun.
        copy_utf8_cut(view->leader_hand_name, buffer, size < sizeof view->leader_hand_name ? size : sizeof view->leader_hand_name);
        return buffer[0] != '\0';
    }
    if (view->kind == M11_GAME_KIND_RQZ_HINT_ORACLE) return 0;
    m11_get_source_item_name(view, view->world.dungeon_things, view->leader_hand_thing, buffer,
                             size);
    // The buffer was emptied at the start, so a first byte other than the terminator shows that a
    // name was written.
    return buffer[0] != '\0';
}

// Gives the icon for hand 0 or 1 of a status box. A dead or absent champion gives -1, whereas a
// living champion's empty hand has an icon of its own, chosen from the hand and the wounds.
int32_t m11_v1_status_hand_icon_index(const M11GameView *view, int32_t champion, int32_t hand) {
    if ((!is_tk1(view) && !is_rqz(view)) || hand < 0 || hand > 1) return -1;
    const Tk1Champion *ch = party_champion(view, champion);
    if (!ch || ch->health[0] == 0) return -1;
    // Adding the hand number relies on the two hand slots being adjacent, with the ready hand
    // first.
    const uint16_t thing = ch->slots[TK1_CHAMPION_SLOT_READY_HAND + hand];
    if (nothing(thing)) return TK1_ChampionPanel_EmptyHandIconIndex(hand, ch->wounds);
    const int32_t icon = thing_icon(view, thing);
    return icon >= 0 ? icon : -1;
}

void TK1_V1_M11Runtime_CloseOpenChestPc34Compat(M11GameView *view) {
    if (!view || nothing(view->open_chest_thing)) return;
    // The cached things are written back just when they are valid and were read from this same
    // chest; otherwise one chest could receive another's contents. For other titles the cache is
    // simply dropped.
    if (is_tk1(view) && view->world.dungeon_things && view->open_chest_slots_valid &&
        view->open_chest_slots_chest == view->open_chest_thing) {
        Tk1V1ChestContents contents;
        tk1_v1_chest_close_commit_f0334_pc34(view->world.dungeon_things, view->open_chest_thing,
                                             view->open_chest_slots, &contents);
    }
    // The fields are cleared after the commit, which still needs the chest and its slots.
    view->open_chest_thing = kNoThing;
    view->open_chest_field = 0;
    view->open_chest_slots_valid = 0;
    view->open_chest_slots_chest = kNoThing;
}

// Opens the container in the action hand of the shown champion. Returns 1 when it is open
// afterwards, including when it already was, and 0 when the inventory is closed, a candidate panel
// is up or the hand holds no container.
int TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(M11GameView *view) {
    if (!view || !view->inventory_open) return 0;
    // Title B's chests are its runtime's: the hand the view shows is the
    // runtime's as it stands now.
    if (is_rqz(view)) {
        const auto mirror = m11_rqz_runtime_queries()->runtime_mirror_party;
        if (!mirror || !mirror(view)) return 0;
    } else if (!is_tk1(view)) {
        return 0;
    }
    if (view->champion_candidate_panel) return 0;
    const Tk1Champion *ch = party_champion(view, inventory_champion(view));
    if (!ch) return 0;
    const uint16_t chest = ch->slots[TK1_CHAMPION_SLOT_ACTION_HAND];
    if (!is_container(chest)) return 0;
    // A chest that is already open is left alone, so changes held in its cached slots are not
    // overwritten by a new read.
    if (chest == view->open_chest_thing) return 1;
    // The previous chest must be closed before its fields are reused, because closing is what
    // commits its cached slots.
    if (!nothing(view->open_chest_thing)) TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);

    // The new chest is set before the read because the reader takes it from the view. The valid
    // flag must be 0 by then, or the reader could answer from the cache instead of the source.
    view->open_chest_thing = chest;
    view->open_chest_field = 0;
    view->open_chest_slots_valid = 0;
    view->pending_chest_action = 0;
    uint16_t slots[8];
    if (!m11_v1_open_chest_valid(view) || !m11_v1_read_open_chest_slots(view, slots)) {
        // A chest that cannot be read must not stay marked as open; the valid flag is already 0.
        view->open_chest_thing = kNoThing;
        return 0;
    }
    std::memcpy(view->open_chest_slots, slots, sizeof view->open_chest_slots);
    view->open_chest_slots_chest = chest;
    view->open_chest_slots_valid = 1;
    return 1;
}

// Tries the cache first, then the title's own source: the runtime for rqz, the dungeon for tk1.
// Returns 1 when the eight things were read.
int m11_v1_read_open_chest_slots(const M11GameView *view, uint16_t out[8]) {
    if (!out) return 0;
    // Every place starts as empty, so a caller that ignores a failure before the read sees an
    // empty chest, not uninitialised values.
    for (int i = 0; i < 8; ++i) out[i] = kNoThing;
    if (!view || nothing(view->open_chest_thing)) return 0;
    if (view->open_chest_slots_valid && view->open_chest_slots_chest == view->open_chest_thing) {
        std::memcpy(out, view->open_chest_slots, sizeof view->open_chest_slots);
        return 1;
    }
    if (is_rqz(view)) return rqz_container_slots(view, view->open_chest_thing, out);
    if (!is_tk1(view) || !view->world.dungeon_things) return 0;
    Tk1V1ChestContents contents;
    // The call must succeed and the contents must be admitted; either one alone is not enough.
    if (!tk1_v1_chest_open_admit_f0333_pc34(view->world.dungeon_things, view->open_chest_thing,
                                            &contents) ||
        !contents.admitted)
        return 0;
    std::memcpy(out, contents.things, 8 * sizeof(uint16_t));
    return 1;
}

// Both empty values, 0xFFFE and 0xFFFF, come back as 0xFFFF, so callers have one value to compare
// with.
uint16_t TK1_V1_M11Runtime_GetOpenChestThingPc34Compat(const M11GameView *view) {
    if (!view || nothing(view->open_chest_thing)) return kNoThing;
    return view->open_chest_thing;
}

// Death is tested before leadership, so a dead leader's name gets 13 and not 11. An absent
// champion gives -1.
int32_t M11_GameView_GetV1StatusNameColor(const M11GameView *view, int32_t champion) {
    if (!view || !valid_champion(champion)) return -1;
    const Tk1Champion &ch = view->world.party.champions[champion];
    if (!ch.present) return -1;
    if (ch.health[0] == 0) return 13;
    return champion == view->world.party.leader ? 11 : 9;
}

// A dead champion's box has graphic 8. Zero covers living, absent and invalid champions alike, so
// it cannot be used to tell them apart.
int32_t M11_GameView_GetV1StatusBoxBaseGraphic(const M11GameView *view, int32_t champion) {
    if (!view || !valid_champion(champion)) return 0;
    const Tk1Champion &ch = view->world.party.champions[champion];
    return ch.present && ch.health[0] == 0 ? 8 : 0;
}

int32_t M11_GameView_GetV1StatusNameClearColor(void) { return 1; }
int32_t M11_GameView_GetV1StatusBoxFillColor(void) { return 12; }

// The zone numbers run in blocks of four, one per champion, and 0 means there is no such zone.
int32_t M11_GameView_GetV1StatusBoxZoneId(int32_t c) { return valid_champion(c) ? 151 + c : 0; }
int32_t M11_GameView_GetV1StatusNameClearZoneId(int32_t c) {
    return valid_champion(c) ? 159 + c : 0;
}
int32_t M11_GameView_GetV1StatusNameTextZoneId(int32_t c) {
    return valid_champion(c) ? 163 + c : 0;
}
int32_t M11_GameView_GetV1StatusHandParentZoneId(int32_t c) {
    return valid_champion(c) ? 207 + c : 0;
}
int32_t M11_GameView_GetV1StatusBarGraphZoneId(int32_t c) {
    return valid_champion(c) ? 187 + c : 0;
}
// Hands alternate within each champion: champion 2, hand 1 is 211 + 4 + 1 = 216. The block runs
// from 211 to 218.
int32_t M11_GameView_GetV1StatusHandZoneId(int32_t c, int32_t hand) {
    return valid_champion(c) && (hand == 0 || hand == 1) ? 211 + 2 * c + hand : 0;
}
int32_t M11_GameView_GetV1StatusBarZoneId(int32_t bar) {
    return bar >= 0 && bar <= 2 ? 195 + 4 * bar : 0;
}
// Grouped by bar first and champion second, unlike the hands: champion 3, bar 2 is 195 + 8 + 3 =
// 206. The first number of each group is what the bar query above returns.
int32_t M11_GameView_GetV1StatusBarValueZoneId(int32_t c, int32_t bar) {
    return valid_champion(c) && bar >= 0 && bar <= 2 ? 195 + 4 * bar + c : 0;
}

// Boxes are 67 wide and start 69 apart, which leaves a gap of two: champion 1 covers 69 to 135 and
// champion 2 starts at 138.
int M11_GameView_GetV1StatusBoxZone(int32_t c, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    return valid_champion(c) ? rect_out(69 * c, 0, 67, 29, x, y, w, h) : 0;
}
int M11_GameView_GetV1StatusNameZone(int32_t c, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    return valid_champion(c) ? rect_out(69 * c, 0, 43, 7, x, y, w, h) : 0;
}
// The text starts one to the right of the name zone and is one narrower, so both end at the same
// right edge.
int M11_GameView_GetV1StatusNameTextZone(int32_t c, int32_t *x, int32_t *y, int32_t *w,
                                         int32_t *h) {
    return valid_champion(c) ? rect_out(69 * c + 1, 0, 42, 7, x, y, w, h) : 0;
}
int M11_GameView_GetV1StatusShieldBorderZone(int32_t c, int32_t *x, int32_t *y, int32_t *w,
                                             int32_t *h) {
    return M11_GameView_GetV1StatusBoxZone(c, x, y, w, h);
}
int M11_GameView_GetV1StatusHandZone(int32_t c, int32_t hand, int32_t *x, int32_t *y, int32_t *w,
                                     int32_t *h) {
    if (!valid_champion(c) || (hand != 0 && hand != 1)) return 0;
    // The hands sit 4 and 24 in from the box's left edge, so champion 1, hand 1 starts at 69 + 24
    // = 93.
    return rect_out(69 * c + (hand == 0 ? 4 : 24), 10, 16, 16, x, y, w, h);
}
// The bar's place comes from the same model that the champion panel uses. The fixed arguments 0
// and 1 will do because the fill is not read here, just the outline. The bar number is left to the
// model builder to accept or refuse.
int M11_GameView_GetV1StatusBarZone(int32_t c, int32_t bar, int32_t *x, int32_t *y, int32_t *w,
                                    int32_t *h) {
    Tk1V1BarFillModel m;
    if (!valid_champion(c) || !TK1_ChampionPanel_BuildPc34BarFillModel(c, bar, 0, 1, &m)) return 0;
    return rect_out(m.x, m.bar_y, m.bar_width, m.bar_height, x, y, w, h);
}
int32_t M11_GameView_GetV1ChampionBarColor(int32_t c) {
    Tk1V1BarFillModel m;
    // The model is read after a successful build; for a refused champion it would be
    // uninitialised, so a fixed colour is returned.
    return TK1_ChampionPanel_BuildPc34BarFillModel(c, 0, 0, 1, &m) ? m.fill_color : 13;
}
int32_t M11_GameView_GetV1StatusBarBlankColor(void) {
    Tk1V1BarFillModel m;
    return TK1_ChampionPanel_BuildPc34BarFillModel(0, 0, 0, 1, &m) ? m.blank_color : 12;
}
int32_t M11_GameView_GetV1StatusHandIconIndex(const M11GameView *view, int32_t c, int32_t hand) {
    return m11_v1_status_hand_icon_index(view, c, hand);
}
int32_t M11_GameView_GetV1PartyShieldBorderGraphicId(void) { return 37; }
int32_t M11_GameView_GetV1FireShieldBorderGraphicId(void) { return 38; }
int32_t M11_GameView_GetV1SpellShieldBorderGraphicId(void) { return 39; }
int32_t M11_GameView_GetV1StatusBoxGraphicId(void) { return 7; }
int32_t M11_GameView_GetV1DeadStatusBoxGraphicId(void) { return 8; }
int32_t M11_GameView_GetV1CreatureDamageGraphicId(void) { return 14; }

// Places the text that follows a name, counting 6 per byte of the name. A following text that is
// empty, null or starts with a comma, hyphen or semicolon goes 6 closer. After a name of four
// bytes, "," gives 24 + 87 = 111 and a letter gives 24 + 93 = 117.
int32_t M11_GameView_EndgameTitleXForSourceText(const char *name, const char *following) {
    const int32_t length = name ? (int32_t)std::strlen(name) : 0;
    const char first = following ? following[0] : '\0';
    const bool tight = first == '\0' || first == ',' || first == '-' || first == ';';
    return 6 * length + (tight ? 87 : 93);
}

namespace {

// Title D's start-up host render receipt, built from its full-start
// receipt; null when a step fails.
std::unique_ptr<VeskarV1HostRenderReceipt> veskar_host_render(M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_VESKAR) return nullptr;
    std::unique_ptr<VeskarV1HostRenderReceipt> render(new (std::nothrow) VeskarV1HostRenderReceipt);
    // Both receipts live on the heap, and a failed allocation gives null instead of an exception.
    // The full-start receipt is needed just for the conversion and is freed on return; the render
    // receipt passes to the caller.
    std::unique_ptr<VeskarV1BootStartupFullStartReceipt> full(new (std::nothrow) VeskarV1BootStartupFullStartReceipt{});
    if (!render || !full) return nullptr;
    veskar_v1_boot_startup_host_render_receipt_init(render.get());
    if (!m11_veskar_boot_runtime_startup_full_start_receipt(view, nullptr, full.get()) ||
        !veskar_v1_boot_startup_host_render_receipt_from_full_start_receipt(full.get(), render.get()))
        return nullptr;
    return render;
}

// The source need not be terminated within text_size, but the output is, so size must be at least
// 1. The cut is by bytes.
void copy_text(char *out, size_t size, const char *text, size_t text_size) {
    const size_t n = strnlen(text, text_size);
    const size_t kept = n < size - 1 ? n : size - 1;
    std::memcpy(out, text, kept);
    out[kept] = '\0';
}

}  // namespace

// Fills up to count records and returns how many hold a row. All count records are blanked first,
// so those beyond the result, or all of them after a failure, are still defined.
int32_t M11_GameView_GetVeskarStartupLayout(M11GameView *view, M11VeskarStartupLayoutRecord *records,
                                            int32_t count) {
    if (!records || count <= 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        records[i] = M11VeskarStartupLayoutRecord{};
        // These two places later take the tint index and the class index. They start at -1 so that
        // a blank record is not mistaken for index 0.
        records[i].second[3] = -1;
        records[i].further[0] = -1;
    }
    const std::unique_ptr<VeskarV1HostRenderReceipt> render = veskar_host_render(view);
    if (!render) return 0;
    // The receipt's own count is capped at the size of the bridge before the caller's count is
    // applied.
    const int32_t rows = render->layout_count < VESKAR_BRIDGE_ROWS ? render->layout_count : VESKAR_BRIDGE_ROWS;
    const int32_t n = count < rows ? count : rows;
    for (int32_t i = 0; i < n; ++i) {
        const VeskarV1StartupRow &r = render->layout[i];
        M11VeskarStartupLayoutRecord &o = records[i];
        // Kinds 2 to 6 pass through and any other becomes 1, so the record's kind stays within 1
        // to 6.
        o.kind = r.kind >= 2 && r.kind <= 6 ? (int32_t)r.kind : 1;
        // The order of these arrays is the layout the record's readers depend on; a value moved
        // here changes meaning for them.
        const int32_t first[4] = {(int32_t)r.phase, r.highlighted, r.enabled, r.marked};
        const int32_t second[4] = {r.stage, r.mirror, r.selection_order, r.tint_index};
        const int32_t further[3] = {r.class_index, r.continue_source, r.continue_slot};
        std::memcpy(o.first, first, sizeof o.first);
        std::memcpy(o.second, second, sizeof o.second);
        std::memcpy(o.further, further, sizeof o.further);
        static_assert(sizeof o.bytes == sizeof r.box, "the box's 16 bytes");
        std::memcpy(o.bytes, r.box, sizeof o.bytes);
        copy_text(o.text_a, sizeof o.text_a, r.label, sizeof r.label);
        copy_text(o.text_b, sizeof o.text_b, r.name, sizeof r.name);
        copy_text(o.text_c, sizeof o.text_c, r.title, sizeof r.title);
    }
    return n;
}

// Copies the start-up screen's text rows, each cut to 79 bytes and a terminator. With room for 10
// rows and 4 in the receipt, the result is 4 and the other 6 are left as empty strings.
int32_t M11_GameView_GetVeskarStartupRenderRows(M11GameView *view, char (*rows)[80], int32_t count) {
    if (!rows || count <= 0) return 0;
    for (int32_t i = 0; i < count; ++i) std::memset(rows[i], 0, sizeof rows[i]);
    const std::unique_ptr<VeskarV1HostRenderReceipt> render = veskar_host_render(view);
    if (!render) return 0;
    const int32_t have = render->row_count < VESKAR_BRIDGE_ROWS ? render->row_count : VESKAR_BRIDGE_ROWS;
    const int32_t n = count < have ? count : have;
    for (int32_t i = 0; i < n; ++i) copy_text(rows[i], sizeof rows[i], render->rows[i].text, sizeof render->rows[i].text);
    return n;
}
