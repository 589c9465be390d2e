// Game view: title A's movement pipeline tick, the needs tick it carries,
// the settings the rules consult during play, and the explored squares.
//
// One pipeline tick takes at most one queued movement command, moves or
// turns the party (sensors of the squares left and entered included), hands
// the party's map to the world when it changed, and then lets the rest of
// the world advance: needs every 64 ticks (16 while resting), creatures,
// due timeline events and their emissions. The run loop's input-wait
// predicates (declared with the view) are defined here too.
#pragma once
#include <cstdint>

struct M11GameView;

// One pipeline tick; `action` is the status line's action text. 1 when the
// tick took effect and a redraw is due; 0 when nothing happened or the tick
// was refused ("PIPELINE REJECTED", "NATIVE WALL DAMAGE REJECTED", "TK1 MAP
// HANDOFF REJECTED"; the last two put the party and the pipeline back).
int m11_process_tk1_v1_pipeline_tick(M11GameView *view, const char *action);

// One game tick of title A's music (a song bound and the music on): the
// chosen map track counts down and starts. Every game tick runs it, the
// pipeline's and the world's own waiting ticks alike, so a party standing
// still on a new level still hears its track start.
void m11_tk1_music_tick(M11GameView *view);

// The per-title switches of the settings file (row 0 title A, 1 title B, 2
// title C, 3 title E, 4 title D), read again only when the file changed
// (size or modification time); every read is counted in the view.
struct M11PlaySettings {
    int32_t god_mode;          // cheats and god mode
    int32_t infinite_mana;     // cheats and infinite mana
    int32_t infinite_stamina;  // cheats and infinite stamina
    int32_t smooth_turn_pan;
};
M11PlaySettings m11_play_settings(M11GameView *view, int32_t row);
// The settings row of the running title (above); title A and the generic
// starts use row 0.
int32_t m11_play_settings_row(const M11GameView *view);

// Marks the party's square explored (bit x * 32 + y, only below 1,024).
// When the party's map is not `previous_map` the set belongs to another
// level and is cleared first.
void m11_mark_party_square_explored(M11GameView *view, int32_t previous_map);
