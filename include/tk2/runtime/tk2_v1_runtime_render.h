// Title C's frame: once per presented frame the running game is described
// to a viewport built on the call's stack (pose, visible squares, scene
// control and its static bindings, light, wall and door-overlay plans, HUD
// plan), the viewport renders, and what the next click and the diagnostics
// need is kept: the click targets with their ownership map and the counts
// of what was drawn. The game state is left as it was found.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_viewport.h"

struct Tk2BootProfile;

// 0 when drawn; -1 with `g_tk2_last_render_failure_stage` set:
// 1 no target, a pitch below the width, a width below 320 or a height
//   below 200 (the target is not touched);
// 2 no profile with verified media, graphics owner and dungeon, or
//   viewport providers other than the profile's own;
// 3 the 224 x 136 back buffer was refused;
// 4 scene control on a map or graphics set out of range, or a static scene
//   binding refused;
// 5 the front square's scene hand-off reported itself blocked;
// 6 the back buffer could not be presented (rect 7 missing, of another
//   size or outside the target);
// 7 a money box is open but its coins could not be read.
int tk2_v1_runtime_render_frame(int facing, int x, int y, uint8_t *target, int pitch, int width,
                                int height);

// The scene token of a map load: 0 for map 64 or more or graphics set 16 or
// more (or either negative); else map + 1 in bits 0-7, graphics set + 1 in
// bits 8-15 and the outdoor flag in bit 31.
uint32_t tk2_v1_runtime_g1_scene_map_token(int map, int graphics_set, int outdoor);

// Copies the viewport's 224 x 136 back buffer to rect 7 of the profile's
// interface rect table on the target, rebinds the viewport to the target
// and draws the screen-owned passes. 0 with the rect's corner in
// (`out_x`, `out_y`); -1 (target untouched) for a rect 7 that is missing,
// not 224 x 136, negative or outside the target.
int tk2_runtime_present_rect7_backbuffer(Tk2Viewport *viewport, const Tk2BootProfile *profile,
                                         const uint8_t *backbuffer, uint8_t *target, int pitch,
                                         int width, int height, int *out_x, int *out_y);

// Describes the twelve squares in view of (x, y, facing) on the map to the
// viewport: kind, solid and door flags, first object, door state, opening
// and type; and the kind-1 mask of the squares the walls are drawn for. A
// square outside the map is looked up no further than its tile value.
// Indoor frames only; does nothing without a viewport or for a map the
// dungeon does not hold.
struct Tk2Dungeon;
void tk2_runtime_describe_visible_terrain(Tk2Viewport *viewport, const Tk2Dungeon *dungeon, int map, int facing,
                                          int x, int y);

// What a door square's own record says of its door, into the view square:
// the first door record within the square's first eight things (at least
// 4 bytes) gives the door set (bit 0 of byte 2), its ornament (bits 1-4)
// and side (bit 5); the map's door type of that set when the map has one,
// the map's door ornament when the ornament is 1 to the list's length.
// Nothing is written for a square without such a record.
struct Tk2Runtime;
struct Tk2ViewSquare;
void tk2_runtime_apply_door_record_metadata(const Tk2Runtime *runtime, const Tk2Dungeon *dungeon, int map, int x,
                                            int y, Tk2ViewSquare *out);

// The creatures of the map's creature list that stand in view of (x, y,
// facing), in list order, into the viewport's four creature slots (body,
// frame 0, full size, placed by the square's projection); a list of another
// map or an incomplete one gives none. The number of slots filled; the last
// one filled is kept as the last creature record.
struct Tk2CreatureChipList;
int tk2_runtime_describe_creature_slots(Tk2Viewport *viewport, const Tk2CreatureChipList *chips, int map,
                                        int facing, int x, int y);
// The items the creatures in view carry, into the viewport's possession
// slots (at most 8), each placed by its square and its place in the
// creature's list; a creature's list ends at its first record that is no
// item, at a repeat or after 32. The number of slots filled.
int tk2_runtime_describe_creature_possessions(Tk2Viewport *viewport, const Tk2Dungeon *dungeon, int map, int facing,
                                              int x, int y);
// 1 with the last creature slot the last frame filled; 0 with it cleared.
int tk2_v1_runtime_last_creature_record(Tk2CreatureSlot *out);

// The item the last frame drew in the leader's hand (category 16-21, item
// type, at 300, 184): 1 with it; 0 with it cleared for an empty hand or
// one whose item has no category or type.
int tk2_v1_runtime_last_carried_item(Tk2ItemSlot *out);

// What the last frame really drew of its last creature, floor item or
// carried item, missile and door, from the viewport's draw records; each
// record is cleared when a frame starts, so a frame that drew none of a
// kind leaves that record invalid.
struct Tk2RuntimeCreatureRender {
    int32_t valid;
    Tk2CreatureReceipt drawn;
};
struct Tk2RuntimeItemRender {
    int32_t valid;
    Tk2ItemReceipt drawn;
};
struct Tk2RuntimeProjectileRender {
    int32_t valid;
    Tk2ProjectileReceipt drawn;
};
struct Tk2RuntimeDoorRender {
    int32_t valid;
    Tk2DoorReceipt layers[TK2_DOOR_LAYERS];
    uint16_t expected_layers, drawn_layers;
    int32_t complete;  // every expected layer drawn
    int32_t panels, overlays, frames, buttons;
    // The door plan as rebuilt just before the passes ran: its first
    // entry's square and images, the parts it asks for (frames: the front
    // frame and both side frames, as the drawn counter counts them) and an
    // FNV-1a check over every entry's images (0 and 1 stored as 1).
    int32_t planned, plan_entries, square;
    Tk2GraphicIndex panel_key, frame_keys[2], button_key;
    int32_t expected_panels, expected_overlays, expected_frames, expected_ornaments,
        expected_buttons;
    uint32_t plan_check;
    int32_t parts_match;  // the drawn pieces equal the planned ones
};
// 1 with the record when it is valid; 0 with it cleared otherwise.
int tk2_v1_runtime_last_creature_render_receipt(Tk2RuntimeCreatureRender *out);
int tk2_v1_runtime_last_item_render_receipt(Tk2RuntimeItemRender *out);
int tk2_v1_runtime_last_projectile_render_receipt(Tk2RuntimeProjectileRender *out);
int tk2_v1_runtime_last_door_render_receipt(Tk2RuntimeDoorRender *out);
// Before a frame's passes: rebuilds the door plan of the viewport's squares
// and keeps what the door record expects. Without doors in view nothing is
// kept and the record stays invalid unless the passes draw a door.
void tk2_runtime_capture_door_render_receipt(const Tk2Viewport *v);
// After a frame's passes: the records above from its viewport.
void tk2_runtime_finish_creature_render_receipt(const Tk2Viewport *v);
void tk2_runtime_finish_item_render_receipt(const Tk2Viewport *v);
void tk2_runtime_finish_projectile_render_receipt(const Tk2Viewport *v);
void tk2_runtime_finish_door_render_receipt(const Tk2Viewport *v);

// Why the last frame's wall-ornament plan was cancelled or missing (code 0
// with a whole plan; see tk2_v1_runtime_ornament_plan.h). 1 with it.
struct Tk2OrnamentPlanStatus;
int tk2_v1_runtime_last_ornament_status(Tk2OrnamentPlanStatus *out);
// A copy of the last frame's wall-ornament plan: 1 when it had entries.
struct Tk2WallOrnamentPlan;
int tk2_v1_runtime_last_wall_ornament_plan(Tk2WallOrnamentPlan *out);

// What the last drawn frame drew its items and status area from, for the
// render trace. Item traces: at most 17, as the viewport noted them (kind
// 1 floor, 2 possession, 3 carried). HUD traces: at most 24, one per
// command of the frame's status-area plan.
struct Tk2MaterialTrace;
struct Tk2HudMaterialTrace {
    int32_t index, consumed, kind;
    int32_t category, image_class, sub;
    int32_t rect_number;
    int32_t x, y, width, height;
    int32_t image_width, image_height, image_format;
    int32_t raw_entry;
    uint32_t raw_size, raw_hash, pixel_hash, palette_hash, rect_check;
};
inline constexpr int TK2_HUD_MATERIAL_TRACES = 24;
// The number copied (at most `capacity`); 0 before any frame.
int tk2_v1_runtime_last_item_material_traces(Tk2MaterialTrace *out, int capacity);
int tk2_v1_runtime_last_hud_material_traces(Tk2HudMaterialTrace *out, int capacity);
// One trace at a time for the frame trace. Past the count the item form
// clears its output and the HUD form leaves it as it was; both return 0.
int tk2_v1_runtime_last_item_material_trace_count();
int tk2_v1_runtime_last_item_material_trace(int n, Tk2MaterialTrace *out);
int tk2_v1_runtime_last_hud_material_trace_count();
int tk2_v1_runtime_last_hud_material_trace(int n, Tk2HudMaterialTrace *out);

// The party as the last frame's status area was told of it: 1 with the
// copy when the session was ready then; 0 with it cleared otherwise.
int tk2_v1_runtime_last_hud_party_state(Tk2HudPartyState *out);

// The click targets of the last drawn frame, in screen coordinates, and the
// 320 x 200 map of which one owns each pixel of the view (0 none, else
// target number 1-13), in view coordinates; `origin` is where the view
// lies on the screen.
struct Tk2RuntimeViewTargets {
    Tk2ViewportClickTarget targets[TK2_CLICK_TARGETS];
    int32_t count;
    int32_t origin_x, origin_y;
    uint8_t owner_map[TK2_VIEWPORT_WIDTH * TK2_VIEWPORT_HEIGHT];
};
// Keeps a drawn view's click targets (at most 13, whatever count the
// viewport reports) and its owner map in the runtime, appends the wall
// targets of the Macintosh clicks and moves every target by the view's
// corner on the screen.
void tk2_runtime_keep_view_targets(const Tk2Viewport *viewport, int origin_x, int origin_y);
// 1 with the copy when a frame was drawn since the game was bound; else 0
// with it cleared.
int tk2_v1_runtime_last_view_targets(Tk2RuntimeViewTargets *out);
// The view's corner on the screen in the last frame drawn: 1 with it, else
// 0 with 0,0 (for callers that need only the corner, not the whole copy).
int tk2_v1_runtime_last_view_origin(int32_t *x, int32_t *y);

// What the last frame drew, from graphics data (asset) or by a painter
// (fallback); all 0 while no frame was drawn. Title C's passes draw only
// from graphics data: where an image is missing nothing is painted, so the
// fallback counts stay 0 and a missing image shows in the pass evidence.
struct Tk2RuntimeDrawnCounts {
    int32_t asset_hud_portraits, fallback_hud_portraits;
    int32_t asset_floor_ceiling, fallback_floor_ceiling;
    int32_t asset_walls, fallback_walls;
    int32_t asset_door_panels, asset_door_overlays, asset_door_frames, asset_door_buttons;
    int32_t fallback_doors;
    int32_t asset_creatures, fallback_creatures;
    int32_t asset_items, fallback_items;
    int32_t asset_possession_items, fallback_possession_items;
    int32_t asset_carried_items, fallback_carried_items;
    int32_t asset_projectiles, fallback_projectiles;
    // The passes that missed (the viewport's miss bits): a door that could
    // not be drawn shows here, not in a fallback count.
    uint32_t pass_miss_mask;
    int32_t pass_miss_count;
};
void tk2_v1_runtime_last_drawn_counts(Tk2RuntimeDrawnCounts *out);
// The same counts one at a time.
int32_t tk2_v1_runtime_last_asset_floor_ceiling_count();
int32_t tk2_v1_runtime_last_fallback_floor_ceiling_count();
int32_t tk2_v1_runtime_last_asset_wall_count();
int32_t tk2_v1_runtime_last_fallback_wall_count();
int32_t tk2_v1_runtime_last_asset_door_panel_count();
int32_t tk2_v1_runtime_last_asset_door_overlay_count();
int32_t tk2_v1_runtime_last_asset_door_frame_count();
int32_t tk2_v1_runtime_last_asset_door_button_count();
int32_t tk2_v1_runtime_last_fallback_door_count();
int32_t tk2_v1_runtime_last_asset_creature_count();
int32_t tk2_v1_runtime_last_fallback_creature_count();
int32_t tk2_v1_runtime_last_asset_item_count();
int32_t tk2_v1_runtime_last_fallback_item_count();
int32_t tk2_v1_runtime_last_asset_creature_possession_item_count();
int32_t tk2_v1_runtime_last_fallback_creature_possession_item_count();
int32_t tk2_v1_runtime_last_asset_carried_item_count();
int32_t tk2_v1_runtime_last_fallback_carried_item_count();
int32_t tk2_v1_runtime_last_asset_projectile_count();
int32_t tk2_v1_runtime_last_fallback_projectile_count();
int32_t tk2_v1_runtime_last_asset_hud_portrait_count();
int32_t tk2_v1_runtime_last_fallback_hud_portrait_count();
// Every fallback count of `drawn` added up (0 for null).
int tk2_runtime_fallback_draws(const Tk2RuntimeDrawnCounts *drawn);
// What a drawn frame's verdict is made of: the frame's asset evidence and
// what the viewport counted while it drew.
struct Tk2FrameVerdictChecks {
    int32_t evidence_complete;   // every image drawn accounted for by the graphics data
    int32_t provider_installed;  // the viewport drew through an asset provider
    int32_t floor_ceiling_blits;
    uint32_t floor_ceiling_required, floor_ceiling_consumed;  // the viewport's two-bit masks
    int32_t wall_plan_bound, wall_blits;
    int32_t wall_state;  // wall squares the wall pass expected or drew
    int32_t scene_control_active, scene_control_consumed;
    uint32_t scene_control_word;
    int32_t interface_palette_set;
    int32_t scene_counters_present;  // the scene's map load token
    // Pixels mapped through the scene palette: floor and ceiling, walls
    // and ornaments, door frames.
    int32_t palette_blits[3];
    int32_t door_frame_blits;
    uint32_t interface_palette_hash;
    int32_t hud_blits;        // portraits and status-area images
    int32_t hud_core_images;  // status-area images alone
    int32_t source_blits, fallback_draws, blocked_materials;
    int32_t creature_blits, creature_drawn_count;
    uint32_t creature_identity;  // FNV-1a over the drawn creatures' images; 0 none
    // The one edition whose status area may show no image of its own
    // while the walls are drawn.
    int32_t fmtowns_japanese;
};
// The checks of a rendered viewport, with the completeness of the frame's
// asset evidence.
void tk2_runtime_frame_verdict_checks(const Tk2Viewport *viewport,
                                      const Tk2RuntimeDrawnCounts *drawn, int evidence_complete,
                                      int fmtowns_japanese, Tk2FrameVerdictChecks *out);
// Whether the frame was drawn wholly from the graphics data: 1 only when
// the evidence is complete, a provider drew, floor and ceiling were both
// drawn, the walls and the scene control agree, the scene palette mapped
// floor, walls and door frames, the interface palette is known, something
// of the status area and of the graphics data was drawn, and nothing was
// painted by a fallback or blocked; creatures drawn must all be accounted
// for. With a wall plan bound the status area must also have drawn an
// image of its own (any edition but the one named above). 0 for null.
int tk2_runtime_frame_full_graphics_data(const Tk2FrameVerdictChecks *checks);

// 1 when the bound game could take a step now: its profile verified,
// committed and drawn from its own providers, no move cooldown left and
// the movement snapshot's first cooldown (when it has one) run out. The
// step itself decides; this only answers.
int tk2_v1_runtime_can_move();
// The creature standing on the square (its record link): 1 with it; 0
// with -1 for none, a square outside the map or no dungeon bound.
int tk2_v1_runtime_query_creature_at(int map, int x, int y, int *out);
