/*
 * Handles what the player can do with the square one step ahead: inspect it, read its text, toggle
 * its door, or test it for a target, a door or a sensor. Inspecting and toggling both start from
 * one viewport sample and report through the status line and the readout; toggling can also
 * schedule a door event and run a world tick. The remaining functions act as gates for the map
 * overlay, two hall panels sized like the inventory panel, and the end sequence, whose four
 * pictures must load and be admitted together.
 */
#include "gameview/tk1/front_cell_m11.h"

#include <cstdio>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/dialog_overlays_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_fnv.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/rules/tk1_doors.h"
#include "tk1/rules/tk1_endgame.h"
#include "tk1/rules/tk1_mirror.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_texts.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/world/tk1_movement_pipeline.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/view/tk1_screen_zones.h"
#include "tk1/world/tk1_tick.h"
#include "tk1/world/tk1_timeline.h"
#include "gameview/tk1/viewport_clicks_m11.h"
#include "gameview/viewport_cell_m11.h"

namespace {

constexpr int32_t kRenamePanelGraphic = 27;
constexpr int32_t kCandidatePanelGraphic = 40;
// The picture that fills the whole screen once the end screen closes.
constexpr int32_t kEndgameFullScreenGraphic = 5;

uint32_t fnv1a32(const uint8_t *bytes, size_t size) {
    uint32_t h = gk_fnv1a32(bytes, size);
    return h;
}

// Samples depth 1, lateral 0. Callers may rely on the cell only when this returns true; false
// covers a null view, a game not started and a square that could not be sampled.
bool front_cell(const M11GameView *view, M11ViewportCell *cell) {
    return view && view->started && m11_sample_viewport_cell(view, 1, 0, cell) && cell->sampled;
}

// The first text on the square: 1 with its index when there is one.
bool first_text(const Tk1World &w, uint16_t first, int32_t *index) {
    const Tk1DungeonThings *t = w.dungeon_things;
    uint16_t thing = first;
    // Values from 0xFFFE up end the chain, and the cap of 64 steps stops the walk if the links
    // form a loop.
    for (int n = 0; n < 64 && thing < 0xFFFE; ++n, thing = F0512_DUNGEON_GetThingNext_Compat(t, thing)) {
        if (tk1_thing_type(thing) == TK1_THING_TEXTSTRING && t->text_strings &&
            tk1_thing_index(thing) < t->text_string_count) {
            *index = tk1_thing_index(thing);
            return true;
        }
    }
    return false;
}

// The index must come from first_text, which has checked the text array and its count; nothing is
// checked again here. Every path returns 1, because the text has been dealt with one way or
// another.
int read_text(M11GameView *view, int32_t index) {
    const Tk1DungeonThings *t = view->world.dungeon_things;
    const unsigned offset = t->text_strings[index].text_offset;
    char text[97] = {};
    const bool decoded = t->text_words && t->text_word_count > 0 &&
                         F0507_DUNGEON_DecodeTextAtOffset_Compat(t->text_words, t->text_word_count, (int)offset,
                                                                 text, sizeof text) > 0 &&
                         text[0];
    char body[128];
    if (decoded)
        std::snprintf(body, sizeof body, "%s", text);
    else
        std::snprintf(body, sizeof body, "TEXT OFFSET %u (DECODE UNAVAILABLE)", offset);
    // Selecting the champion comes before any text is shown. The order matters: if the pictures
    // are ready and the selection succeeds, neither the dialog nor the plaque readout is touched.
    if (m11_front_mirror_host_material_ready(view) && M11_GameView_SelectFrontMirrorCandidate(view)) return 1;
    // A champion mirror's text is the champion's record (name, title,
    // statistics in letters), not an inscription: never shown as a plaque,
    // even when the mirror cannot offer its champion.
    if (m11_front_cell_mirror_ordinal(view) >= 0) {
        m11_set_status(view, "MIRROR", "NO CHAMPION OFFERED");
        m11_set_inspect_readout(view, "CHAMPION MIRROR", "THE EDITION LACKS THE MIRROR'S PICTURES");
        return 1;
    }
    // A mirror whose champion was taken keeps the text: read as the
    // champion's record, it says whose mirror it was, by name and title.
    Tk1Champion champion{};
    // Success here replaces the decoded text in body. When parsing fails, the text is an ordinary
    // inscription and goes on to the plaque below with body unchanged.
    if (F0607_CHAMPION_ParseMirrorTextString_Compat(t, index, &champion)) {
        char name[TK1_CHAMPION_NAME_SIZE + 1] = {}, title[TK1_CHAMPION_TITLE_SIZE + 1] = {};
        F0628_CHAMPION_UnpackName_Compat(&champion, name, (int)sizeof name);
        F0629_CHAMPION_UnpackTitle_Compat(&champion, title, (int)sizeof title);
        // One line each in the dialog; one line in the readout.
        std::snprintf(body, sizeof body, "%s%s%s", name, title[0] ? "\n" : "", title);
        char readout[sizeof body];
        std::snprintf(readout, sizeof readout, "%s%s%s", name, title[0] ? " " : "", title);
        m11_set_status(view, "INSPECT", "READ TEXT");
        m11_set_inspect_readout(view, "CHAMPION MIRROR", readout);
        M11_GameView_ShowDialogOverlayChoices(view, body, "OK", nullptr, nullptr, nullptr);
        return 1;
    }
    m11_set_status(view, "INSPECT", "READ TEXT");
    m11_set_inspect_readout(view, "TEXT PLAQUE", body);
    M11_GameView_ShowDialogOverlayChoices(view, body, "OK", nullptr, nullptr, nullptr);
    return 1;
}

// One world tick run at once, so a door the player toggles starts moving
// before the next frame.
void run_door_tick(M11GameView *view) {
    // The tick carries no player command, just the current tick number. Cooldowns are decremented
    // before the world advances. If the advance returns 0, the hash, its count, the emissions and
    // the carried loads are left alone, though the cooldowns have moved and the last result was
    // cleared.
    Tk1TickInput input{};
    input.tick = view->world.tick;
    view->last_tick_result = Tk1TickResult{};
    TK1_V1_MovementPipeline_DecrementCooldownsPc34Compat(&view->pipeline);
    if (F0884_ORCH_AdvanceOneTick_Compat(&view->world, &input, &view->last_tick_result) == 0) return;
    view->world_hash = view->last_tick_result.world_hash_after;
    ++view->world_hash_count;
    M11_GameView_ProcessTickEmissions(view);
    m11_tk1_refresh_carried_loads(view);
}

}  // namespace

// Tries the readouts in a fixed order: void, text, door, creatures, then the general summary.
// Returns 1 when something was reported and 0 when there was nothing to say, in which case the
// status line and readout keep what they had.
int m11_inspect_front_cell(M11GameView *view) {
    if (!view || !view->started) return 0;
    M11ViewportCell cell;
    if (!front_cell(view, &cell)) {
        m11_set_inspect_readout(view, "VOID", "TURN TO RE-ENTER THE MAP");
        m11_set_status(view, "INSPECT", "VOID AHEAD");
        return 1;
    }
    int32_t text = -1;
    // Text wins over everything below, so a door square that also holds a text is read, not
    // described as a door.
    if (first_text(view->world, cell.first_thing, &text)) return read_text(view, text);
    char body[128];
    if (cell.element == TK1_ELEMENT_DOOR) {
        std::snprintf(body, sizeof body, "%s, STATE %d, %s", cell.door_orientation ? "VERTICAL" : "HORIZONTAL",
                      cell.door_state,
                      TK1_V1_Viewport_SquareIsOpenPc34Compat(cell.square_byte) ? "OPEN ENOUGH TO CROSS"
                                                                                : "STILL CLOSED");
        m11_set_inspect_readout(view, "FRONT DOOR", body);
        m11_set_status(view, "INSPECT", "DOOR CHECK");
        return 1;
    }
    if (cell.summary.creature_groups > 0) {
        // The suffix follows the count: 1 gives "1 GROUP TARGET IN FRONT CELL", 2 gives "2 GROUP
        // TARGETS IN FRONT CELL".
        std::snprintf(body, sizeof body, "%d GROUP TARGET%s IN FRONT CELL", cell.summary.creature_groups,
                      cell.summary.creature_groups == 1 ? "" : "S");
        m11_set_inspect_readout(view, "CREATURE CONTACT", body);
        m11_set_status(view, "INSPECT", "ENEMY SPOTTED");
        return 1;
    }
    const auto &s = cell.summary;
    const bool empty = s.creature_groups <= 0 && s.floor_items <= 0 && s.sensors <= 0 && s.text_strings <= 0 &&
                       s.teleporters <= 0 && s.projectiles <= 0 && s.explosions <= 0;
    // Pits, stairs and teleporters deserve a readout even with nothing lying on them; other empty
    // squares do not.
    if (empty && cell.element != TK1_ELEMENT_PIT && cell.element != TK1_ELEMENT_STAIRS &&
        cell.element != TK1_ELEMENT_TELEPORTER)
        return 0;
    m11_format_square_summary(&cell, body, sizeof body);
    m11_set_inspect_readout(view, F0503_DUNGEON_GetElementName_Compat(cell.element), body);
    m11_set_status(view, "INSPECT", "FRONT CELL READOUT");
    return 1;
}

// Asks the door rules which action applies, then turns an opening or closing into a timeline
// event. Returns 0, with no message, when the square ahead is not a door or no action can be
// resolved.
int m11_toggle_front_door(M11GameView *view) {
    M11ViewportCell cell;
    if (!front_cell(view, &cell) || cell.element != TK1_ELEMENT_DOOR) return 0;
    Tk1World &w = view->world;
    Tk1DoorToggleAction toggle{};
    if (F0715_DOOR_ResolveToggleAction_Compat(w.dungeon_header, w.party.map, cell.square_x, cell.square_y,
                                              &toggle) != 1)
        return 0;
    // A destroyed door counts as handled: the player gets a message, but no event is scheduled and
    // no tick runs.
    if (toggle.action == 3) {
        m11_set_status(view, "DOOR", "DOOR DESTROYED");
        m11_set_inspect_readout(view, "FRONT DOOR", "DESTROYED, NO LONGER BLOCKING THE PASSAGE");
        return 1;
    }
    if (toggle.action != 1 && toggle.action != 2) return 0;
    const bool closing = toggle.action == 2;
    int32_t direction = 0, state = 0;
    if (F0714_DOOR_ResolveAnimationEffect_Compat(w.dungeon_header, w.party.map, cell.square_x, cell.square_y, 2,
                                                 &direction, &state) == 1) {
        // The event is stamped with the current tick and queued before run_door_tick, so that it
        // is already in the timeline when that tick is processed. Queued afterwards, it would have
        // to wait for a later tick.
        Tk1TimelineEvent event{};
        if (F0713_DOOR_BuildAnimationEvent_Compat(w.party.map, cell.square_x, cell.square_y, direction, w.tick,
                                                  &event) == 1)
            F0721_TIMELINE_Schedule_Compat(&w.timeline, &event);
        run_door_tick(view);
        m11_set_status(view, "DOOR", closing ? "DOOR CLOSING" : "DOOR OPENING");
        m11_set_inspect_readout(view, "FRONT DOOR",
                                closing ? "CLOSING, WAIT FOR RATTLE, SPACE TOGGLES AGAIN"
                                        : "OPENING, PASSAGE CLEARING, CLICK CENTER OR PRESS UP TO CROSS");
        return 1;
    }
    m11_set_status(view, "DOOR", closing ? "DOOR CLOSED" : "DOOR OPENED");
    m11_set_inspect_readout(view, "FRONT DOOR",
                            closing ? "SHUT, ENTER INSPECTS, SPACE TOGGLES AGAIN"
                                    : "OPEN, PASSAGE CLEAR, CLICK CENTER OR PRESS UP TO CROSS");
    return 1;
}

int m11_front_cell_has_attack_target(const M11GameView *view) {
    M11ViewportCell cell;
    return front_cell(view, &cell) && cell.summary.creature_groups > 0;
}

int m11_front_cell_is_door(const M11GameView *view) {
    M11ViewportCell cell;
    return front_cell(view, &cell) && cell.element == TK1_ELEMENT_DOOR;
}

// Finds the first sensor of whatever type on the square ahead, reading the dungeon data directly
// instead of sampling the viewport. The output is written only on success, so callers must test
// the result.
int m11_front_mirror_first_sensor_index_pc34(const M11GameView *view, int32_t *out) {
    if (!view || !out) return 0;
    const Tk1World &w = view->world;
    const Tk1DungeonHeader *h = w.dungeon_header;
    const Tk1DungeonThings *t = w.dungeon_things;
    if (!h || !t || !t->sensors || t->sensor_count <= 0) return 0;
    // Steps indexed by facing, with y growing downwards. A party at (5, 7) facing 1 looks at (6,
    // 7); facing 0 it looks at (5, 6).
    static const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    const int facing = w.party.direction & 3;
    const int x = w.party.x + dx[facing], y = w.party.y + dy[facing];
    const int index = F0510_DUNGEON_GetSquareFirstThingIndex_Compat(h, w.party.map, x, y);
    if (index < 0 || !t->first_things || index >= t->first_thing_count) return 0;
    // The sum of the thing counts bounds the walk: a chain without a loop cannot hold more things
    // than exist. Negative counts are taken as zero, and 64 bits keep the sum from overflowing.
    int64_t limit = 0;
    for (int i = 0; i < TK1_THING_TYPE_COUNT; ++i) limit += t->thing_counts[i] > 0 ? t->thing_counts[i] : 0;
    uint16_t thing = t->first_things[index];
    for (int64_t n = 0; n < limit && thing < 0xFFFE; ++n, thing = F0512_DUNGEON_GetThingNext_Compat(t, thing)) {
        if (tk1_thing_type(thing) == TK1_THING_SENSOR && tk1_thing_index(thing) < t->sensor_count) {
            *out = tk1_thing_index(thing);
            return 1;
        }
    }
    return 0;
}

// Returns the new state, so 0 can mean that the map was closed or that opening was refused.
int M11_GameView_ToggleMapOverlay(M11GameView *view) {
    if (!view) return 0;
    if (m11_tk1_v1_blocks_host_map_overlay(view)) {
        view->map_overlay_open = 0;
        return 0;
    }
    // Unlike the block above, a pending candidate leaves the overlay flag as it is.
    if (view->mirror_candidate_pending) return 0;
    view->map_overlay_open = !view->map_overlay_open;
    return view->map_overlay_open;
}

namespace {

// A picture of the hall's panels: loaded, with pixels, exactly the size of
// the inventory panel it replaces.
bool panel_sized(const M11GameView *view, int32_t graphic, int32_t width, int32_t height) {
    // The loader call takes a non-const pointer, hence the cast on a view that is otherwise only
    // read.
    const M11Picture *p = M11_AssetLoader_Load(const_cast<M11AssetLoader *>(&view->asset_loader), graphic);
    return p && p->valid && p->pixels && p->width == width && p->height == height;
}

bool panel_zone_ready(Tk1V1Rect *panel) {
    *panel = tk1_v1_inventory_panel_rect_pc34();
    return tk1_v1_inventory_panel_zone_id_pc34() > 0 && panel->width > 0 && panel->height > 0;
}

}  // namespace

// Ready only while a candidate is pending, with a usable font and a rename panel picture that fits
// the panel zone exactly. A picture of another size is refused, not scaled.
int m11_tk1_hoc_c027_input_material_ready(const M11GameView *view) {
    if (!view || !view->mirror_candidate_pending) return 0;
    // The view's own font, not the one a frame being drawn has made active:
    // input arrives between frames.
    if (!view->font_loaded || !M11_Font_IsLoaded(&view->font)) return 0;
    const int32_t font = M11_Font_ResolvedGraphicIndex(&view->font);
    if (font != M11_FONT_ITEM && font != M11_FONT_LATE_ITEM) return 0;
    Tk1V1Rect panel{};
    return panel_zone_ready(&panel) && panel_sized(view, kRenamePanelGraphic, panel.width, panel.height) ? 1 : 0;
}

// Closed while renaming is active. Besides the panel picture it needs the inventory backdrop at
// exactly 224 by 136.
int m11_tk1_hoc_c040_input_material_ready(const M11GameView *view) {
    if (!view || !view->mirror_candidate_pending || view->mirror_rename_active) return 0;
    Tk1V1Rect panel{};
    return panel_zone_ready(&panel) && panel_sized(view, tk1_v1_graphic_inventory_backdrop_pc34(), 224, 136) &&
                   panel_sized(view, kCandidatePanelGraphic, panel.width, panel.height)
               ? 1
               : 0;
}

// All or nothing: the output is cleared first and filled only once the four pictures have been
// admitted. The result borrows the loader's pixels, so those must stay valid as long as the caller
// uses it.
int m11_tk1_f0444_endgame_material_bound(M11GameView *view, M11Tk1EndgamePictures *out) {
    if (out) *out = M11Tk1EndgamePictures{};
    if (!view || !view->tk1_original_assets_loaded) return 0;
    M11AssetLoader *loader = &view->asset_loader;
    if (!loader->stream || !loader->index) return 0;

    M11Tk1EndgamePictures p{};
    // These numbers pair by position with the slots below; reordering one array requires the same
    // change in the other.
    const int32_t graphics[4] = {tk1_v1_graphic_the_end_pc34(), tk1_v1_graphic_endgame_champion_mirror_pc34(),
                                 tk1_v1_graphic_champion_portraits_pc34(), kEndgameFullScreenGraphic};
    M11Tk1EndgamePicture *slots[4] = {&p.the_end, &p.mirror, &p.portraits, &p.full_screen};
    for (int i = 0; i < 4; ++i) {
        const M11Picture *picture = M11_AssetLoader_Load(loader, graphics[i]);
        // The picture must also carry the number that was asked for, so a different graphic cannot
        // stand in for it.
        if (!picture || !picture->valid || !picture->pixels || picture->graphic != graphics[i] ||
            picture->width == 0 || picture->height == 0) {
            return 0;
        }
        const uint32_t hash = fnv1a32(picture->pixels, (size_t)picture->width * picture->height);
        if (hash == 0) return 0;
        *slots[i] = M11Tk1EndgamePicture{picture->pixels, picture->width, picture->height, graphics[i], hash};
    }

    // The credits palette: 12-bit colours widened to 6 bits a component.
    uint8_t palette[48];
    // Each 4-bit component is multiplied by 4, so 0xF84 becomes 60, 32, 16 and the largest
    // possible value is 60.
    for (int32_t c = 0; c < 16; ++c) {
        const uint16_t rgb = tk1_v1_palette_credits_pc34(c);
        palette[3 * c] = (uint8_t)(((rgb >> 8) & 15) * 4);
        palette[3 * c + 1] = (uint8_t)(((rgb >> 4) & 15) * 4);
        palette[3 * c + 2] = (uint8_t)((rgb & 15) * 4);
    }
    Tk1EndgameMaterial material{};
    // The order differs from the loading order above: portraits come before the mirror. The hashes
    // stored in the loop follow this order too, so both arrays must change together.
    const M11Tk1EndgamePicture *in[4] = {&p.the_end, &p.portraits, &p.mirror, &p.full_screen};
    Tk1EndgameGraphic *to[4] = {&material.the_end, &material.portraits, &material.mirror, &material.credits};
    for (int i = 0; i < 4; ++i) {
        *to[i] = Tk1EndgameGraphic{in[i]->graphic, in[i]->pixels, (size_t)in[i]->width * in[i]->height,
                                   in[i]->width, in[i]->height};
        material.further[i] = (int32_t)in[i]->hash;
    }
    // Points at a local array, so the material is usable only within this call.
    material.palette = palette;
    Tk1EndgameAdmission admission{};
    if (!tk1_v1_f0444_endgame_material_admission_pc34(&material, &admission) || !admission.admitted) return 0;
    // A null output is allowed and turns the call into a plain readiness test.
    if (out) *out = p;
    return 1;
}
