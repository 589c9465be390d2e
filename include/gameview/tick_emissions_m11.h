// Game view: what a title A world tick emitted, as the host presents it.
//
// After every world tick the world core leaves up to 64 emissions in the
// view's last tick result: sounds, damage dealt and taken, kills, deaths,
// pits, teleports, messages, actions disabled and enabled again. The world
// core has decided every rule outcome; this module only turns each emission
// into sound (with each edition's volume rules), message-log, status and
// readout lines, HUD flashes and the champions' action state. Also here: the
// sound emitters the other host operations use, the creature names and the
// "DEFEATED" lines.
//
// Every operation accepts a null view and then does nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/rules/tk1_melee.h"

struct M11GameView;

// Applies every emission of the view's last tick result in order, then
// plays the FM Towns batch, advances the projectiles and explosions once and
// flushes the Apple IIGS batch. The number flushed on the Apple IIGS
// edition, else the explosion step's result; 0 for a null view.
int M11_GameView_ProcessTickEmissions(M11GameView *view);

// Formats the translation of `format` in the running title's text domain
// ("glimmerak" without a view). A null format gives the empty text; a null
// buffer or size 0 is left alone.
void m11_format_presented_text(const M11GameView *view, char *buffer, size_t size,
                               const char *format, ...) __attribute__((format(printf, 4, 5)));

// The FM Towns volume of a sound `distance` squares (|dx| + |dy|) from the
// party, given its row's loud and soft distances: 127 nearer than loud, 0
// beyond soft, falling linearly between.
int m11_fmtowns_distance_volume(int loud, int soft, int distance);

// The volume the running title plays its own sounds at: 127 on FM Towns
// editions, else 3.
int m11_audio_default_volume(const M11GameView *view);
// Plays title A sound 0-34 at the default volume.
int m11_audio_emit_source_sound(M11GameView *view, int sound_index, int marker);
// Plays one sound for the running edition at a volume (the Apple IIGS
// edition uses the party's own square instead). Always 0.
int m11_audio_emit_source_sound_with_volume(M11GameView *view, int sound_index, int volume,
                                            int marker);
// A creature type's movement sound heard from (x, y), when it has one and
// the party is awake.
void m11_audio_emit_creature_movement_sound(M11GameView *view, int32_t creature_type, int32_t x,
                                            int32_t y);
// A creature type's attack sound heard from (x, y); with use_default a type
// without its own attack sound plays the common one.
void m11_audio_emit_creature_attack_sound_ex(M11GameView *view, int32_t creature_type, int32_t x,
                                             int32_t y, int use_default);
// Apple IIGS sound 0-33 heard from (x, y): played now, or merged into the
// tick's batch (the louder request of a sound wins). Other editions: nothing.
void m11_iigs_request_sound(M11GameView *view, int32_t sound, int32_t x, int32_t y, int batch);
// The batch's flush callback: `context` is the game view.
void m11_iigs_play_pending(int sound, uint16_t packed_volume, void *context);

// The presented name of creature type 0-26 (translated for title A), else
// the type's own name, "UNKNOWN" when it has none.
const char *m11_creature_name(const M11GameView *view, int32_t creature_type);
// The kill notification plan of a creature type for the party leader; 0
// for a null output.
int m11_tk1_kill_notify_plan(const M11GameView *view, int32_t creature_type,
                             Tk1V1MeleeKillNotifyPlan *plan);
// Logs "<creature> DEFEATED" (colour 7) when the plan asks for it.
void m11_apply_kill_notify_plan(M11GameView *view, const Tk1V1MeleeKillNotifyPlan *plan);

// The HUD's creature-hit overlay (5 ticks) with its damage.
void M11_GameView_NotifyCreatureHit(M11GameView *view, int32_t damage);
// A champion's (0-3) damage display (5 ticks) with its damage.
void M11_GameView_NotifyChampionDamage(M11GameView *view, int32_t champion, int32_t damage);

// Title B's FM Towns ending animation; 1 when it was bound. Title B's
// runtime is not built yet: always 0.
int m11_rqz_activate_fmtowns_ending(M11GameView *view);
