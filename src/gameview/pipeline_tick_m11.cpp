/*
 * Advances the game by one tick around the movement pipeline. m11_process_tk1_v1_pipeline_tick
 * snapshots the party and pipeline, lets the pipeline take a step, hands a new map to the world,
 * then runs needs, creatures and timeline events before it refreshes the hash, camera, sensors and
 * status. Its helpers read view->pipeline_receipt, so they make sense only after the pipeline
 * step. Cheat and camera settings come from a cache in the view that is reloaded when the settings
 * file changes. The input-wait predicates at the end change neither the view nor its world.
 */
#include "gameview/pipeline_tick_m11.h"
#include "shared/formats/tk1_dungeon_header.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "gameview/tk1/action_cycle_m11.h"
#include "shared/settings/config_m12.h"
#include "gameview/tk1/creature_behaviour_m11.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/fmtowns_cd_audio_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "gameview/tk1/party_death_m11.h"
#include "platform/platform_core.h"
#include "gameview/tk1/spell_panel_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/world/tk1_altar_rebirth.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/world/tk1_event_dispatch.h"
#include "gameview/zorva/zorva_bridge_m11.h"
#include "shared/formats/tk1_fmtowns_tables.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/view/tk1_music.h"
#include "tk1/rules/tk1_needs.h"
#include "tk1/world/tk1_tick.h"
#include "tk1/world/tk1_world_snapshot.h"
#include "gameview/view_queries_m11.h"

namespace {

constexpr uint16_t kNoThing = 0xFFFF;
constexpr int kActionHand = 20;
constexpr int32_t kRegenerationIcon = 121;
constexpr int32_t kPriestSkill = 2;
constexpr int32_t kWizardSkill = 3;
constexpr int kSettingsRows = 5;
constexpr int kWallBumpSound = 18;
// The Apple IIGS cue of a sensor the party passes audibly.
constexpr int kSensorPassSound = 0;

bool is_tk1_kind(const M11GameView *view) {
    return view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}

// The header and the thing tables are both required, because the sensor functions that depend on
// this test are given both.
bool dungeon_loaded(const M11GameView *view) {
    const Tk1DungeonHeader *h = view->world.dungeon_header;
    return h && h->header_loaded && view->world.dungeon_things;
}

// Turns the separate present flag into the single value the sensor functions take, with kNoThing
// for an empty hand.
uint16_t leader_hand(const M11GameView *view) {
    return view->leader_hand_present ? view->leader_hand_thing : kNoThing;
}

void refresh_hash(M11GameView *view) {
    uint32_t hash = 0;
    if (F0891_ORCH_WorldHash_Compat(&view->world, &hash) == 1) view->world_hash = hash;
    // Counts attempts, so it rises even when the hash could not be computed and the old value
    // stays.
    ++view->world_hash_count;
}

// The fields of the settings file the play settings come from: its size and
// modification time, or all -1 when it cannot be seen.
void settings_stamp(int64_t stamp[3]) {
    // No real file gives these values, and two unseen files compare equal, so a settings file that
    // stays missing does not count as changed on each call.
    stamp[0] = stamp[1] = stamp[2] = -1;
    char path[1024];
    struct stat st {};
    if (!m12_config_default_file_path(path, sizeof path) || stat(path, &st) != 0) return;
    stamp[0] = static_cast<int64_t>(st.st_size);
    stamp[1] = static_cast<int64_t>(st.st_mtim.tv_sec);
    // The nanoseconds let two saves of equal size within the same second still count as different.
    stamp[2] = static_cast<int64_t>(st.st_mtim.tv_nsec);
}

// The champion's level in a skill as every other rule of the title asks for
// it (the bonuses of what it wears and holds, level 1 while the party
// sleeps), at least 0.
int32_t skill_level(const M11GameView *view, int32_t champion, int32_t skill) {
    const int level = M11_GameView_GetSkillLevel(view, champion, skill);
    return level < 0 ? 0 : level;
}

int16_t clamp16(int32_t value, int32_t low, int32_t high) {
    // The lower bound is tested first. With bounds 0 and 100, -5 gives 0 and 130 gives 100.
    return static_cast<int16_t>(value < low ? low : value > high ? high : value);
}

// The hunger, thirst and regeneration step of one champion, applied to its
// record.
void apply_time_effects(M11GameView *view, Tk1World &world, const M11PlaySettings &settings,
                        int resting, int32_t c) {
    // Copies the champion's record into a plain input, lets tk1_needs_apply_time_effects work out
    // the changes, then applies them within the champion's limits. If that call does not return 1,
    // nothing it worked out is used.
    Tk1Champion &ch = world.party.champions[c];
    Tk1NeedsInput input{};
    input.health = static_cast<int16_t>(ch.health[0]);
    input.maximum_health = static_cast<int16_t>(ch.health[1]);
    input.stamina = static_cast<int16_t>(ch.stamina[0]);
    input.maximum_stamina = static_cast<int16_t>(ch.stamina[1]);
    input.mana = static_cast<int16_t>(ch.mana[0]);
    input.maximum_mana = static_cast<int16_t>(ch.mana[1]);
    input.food = ch.food;
    input.water = ch.water;
    input.vitality = static_cast<uint8_t>(ch.stat_current[TK1_ATTR_VITALITY]);
    input.wisdom = static_cast<uint8_t>(ch.stat_current[TK1_ATTR_WISDOM]);
    input.wounds = ch.wounds;
    // Fixed at 1 because run_needs has already passed over absent champions.
    input.present = 1;
    const uint16_t held = ch.slots[kActionHand];
    // The bonus depends on the icon that the thing in the action hand shows, not on its type, and
    // the lookup also takes the party's direction. An empty hand or missing thing tables give no
    // bonus.
    input.health_bonus =
        held != kNoThing && world.dungeon_things &&
                tk1_v1_dungeon_get_object_icon_index_pc34(world.dungeon_things, held,
                                                          world.party.direction) ==
                    kRegenerationIcon
            ? 1
            : 0;
    input.wizard_level = skill_level(view, c, kWizardSkill);
    input.priest_level = skill_level(view, c, kPriestSkill);
    const uint32_t last_move = static_cast<uint32_t>(view->last_party_move_tick);
    // The last move is capped at the present tick, so that an unsigned difference between the two
    // cannot wrap. A stored move at 500 with the clock at 480 is passed as 480.
    const Tk1NeedsContext context{world.tick, last_move < world.tick ? last_move : world.tick,
                                  static_cast<uint32_t>(resting)};
    Tk1NeedsOutput out{};
    if (tk1_needs_apply_time_effects(&input, &context, &out) == 1) {
        ch.food = out.food;
        ch.water = out.water;
        // The change may be negative, so the sum is made in 32 bits and held between 0 and the
        // maximum: 30 with a change of -40 ends at 0.
        ch.stamina[0] = static_cast<uint16_t>(
            clamp16(static_cast<int32_t>(ch.stamina[0]) + out.stamina_change, 0, ch.stamina[1]));
        ch.mana[0] = static_cast<uint16_t>(
            clamp16(static_cast<int32_t>(ch.mana[0]) + out.mana_change, 0, ch.mana[1]));
        // The gain is applied and capped before the damage is taken off: 50 of 52 with a gain of 5
        // and a damage of 3 becomes 52, then 49. The other order would end at 52.
        if (out.health_gain > 0)
            ch.health[0] = static_cast<uint16_t>(
                clamp16(static_cast<int32_t>(ch.health[0]) + out.health_gain, 0, ch.health[1]));
        // God mode skips the damage indicator together with the loss.
        if (out.damage > 0 && !settings.god_mode) {
            const int32_t health = static_cast<int32_t>(ch.health[0]) - out.damage;
            ch.health[0] = static_cast<uint16_t>(health < 0 ? 0 : health);
            view->damage_indicator_kind = 4;
            view->damage_indicator_count = 3;
            view->damage_indicator_word = -1;
        }
    }
    // Refilled after the step, so any drain it made is overridden, even when the needs calculation
    // was refused.
    if (settings.infinite_mana) ch.mana[0] = ch.mana[1];
    if (settings.infinite_stamina) ch.stamina[0] = ch.stamina[1];
}

// Time acting on the party, once a pipeline tick: the scent trail ages and
// every living champion's temporary experience decays and its statistics
// drift; on the due ticks (`due`: every 64, every 16 asleep) the hunger,
// thirst and regeneration step runs first.
void run_needs(M11GameView *view, bool due) {
    Tk1World &world = view->world;
    TK1_V1_Needs_DecayScentsPc34Compat(&world.party_scents);
    // The settings file is consulted on the due ticks only.
    const M11PlaySettings settings = due ? m11_play_settings(view, 0) : M11PlaySettings{};
    // Asleep or awake is read once for the whole party and passed to both the needs step and the
    // statistic drift.
    const int resting = world.party_resting ? 1 : 0;
    for (int32_t c = 0; c < TK1_PARTY_SIZE && c < world.party.champion_count; ++c) {
        Tk1Champion &ch = world.party.champions[c];
        if (!ch.present) continue;
        // Stands before the test for the dead, so on a due tick god mode also restores a champion
        // at 0 health, provided the maximum is not 0. On other ticks the settings are empty and
        // nothing is refilled.
        if (settings.god_mode && ch.health[1] != 0) ch.health[0] = ch.health[1];
        if (ch.health[0] == 0) continue;
        // The candidate shown in the champion panel does not age: hunger, experience decay and
        // drift all pass this one by.
        if (view->champion_candidate_panel && view->hall_party_index == c) continue;
        if (due) apply_time_effects(view, world, settings, resting, c);

        // The lifecycle slot works on a copy of the statistics. They are loaded from the
        // champion's record before the two lifecycle calls, and only the current values are
        // written back afterwards.
        Tk1LifecycleSlot &slot = world.lifecycle.slots[c];
        for (int a = 0; a < TK1_CHAMPION_ATTRIBUTE_COUNT; ++a) {
            const int16_t current = ch.stat_current[a];
            // A maximum of 0 counts as unset and is replaced by the current value, so the drift is
            // not given a limit of 0.
            const int16_t maximum = ch.stat_maximum[a] ? ch.stat_maximum[a] : current;
            // The slot's statistics sit one place higher than the champion's attributes: attribute
            // 0 goes to entry 1. The copy back uses the same shift.
            slot.statistics[a + 1].current = static_cast<uint8_t>(current);
            slot.statistics[a + 1].maximum = static_cast<uint8_t>(maximum);
        }
        F0847_LIFECYCLE_ApplyTemporaryXPDecay_Compat(&slot);
        F0846_LIFECYCLE_ApplyStatDrift_Compat(&slot, world.tick, resting);
        for (int a = 0; a < TK1_CHAMPION_ATTRIBUTE_COUNT; ++a)
            ch.stat_current[a] = slot.statistics[a + 1].current;
    }
}

// Apple IIGS: one cue per audible sensor pass of a square the party enters
// or leaves, heard from that square.
void queue_iigs_sensor_cues(M11GameView *view, const Tk1Party &before) {
    const Tk1V1MovementTickReceipt &r = view->pipeline_receipt;
    const Tk1Party &party = view->world.party;
    // The square now occupied is counted only when the move did not end in a teleport. The square
    // left behind is counted in either case.
    if (!r.post_move.teleports) {
        const int same = party.map == before.map && party.x == before.x && party.y == before.y;
        int32_t passes = 0;
        F0720_SENSOR_CountAudiblePartyPass_Compat(view->world.dungeon_header,
                                                  view->world.dungeon_things, party.map, party.x,
                                                  party.y, 1, same, &before, leader_hand(view),
                                                  &passes);
        for (int32_t i = 0; i < passes; ++i)
            m11_iigs_request_sound(view, kSensorPassSound, party.x, party.y, 1);
    }
    int32_t passes = 0;
    F0720_SENSOR_CountAudiblePartyPass_Compat(view->world.dungeon_header,
                                              view->world.dungeon_things, before.map, before.x,
                                              before.y, 0, 0, &before, leader_hand(view), &passes);
    for (int32_t i = 0; i < passes; ++i)
        m11_iigs_request_sound(view, kSensorPassSound, before.x, before.y, 1);
}

// Hands the party's new map to the world, with the music that belongs to it.
int hand_off_map(M11GameView *view, const Tk1Party &before) {
    // Returns 0 only when the world refuses the new map. By then the party already stands on it,
    // so the caller has to restore the party itself.
    Tk1World &world = view->world;
    // Compared with the map the world holds, not with the party's earlier one, so a world that
    // lags behind the party is brought along even if this tick changed no map. The alcoves and
    // music below follow a change made in this tick only.
    if (world.party.map != static_cast<int32_t>(world.current_map) &&
        F0003_WORLD_TransitionPartyMap_Compat(&world, world.party.map) != 1)
        return 0;  // the world follows the party: its groups are the party map's
    if (world.party.map != before.map) {
        m11_tk1_wire_current_map_alcove_list(view, world.party.map);
        if (view->music_enabled)
            tk1_v1_f0742_set_map_track_pc34(&view->song, &view->music, world.party.map, nullptr);
        if (view->tk1_fmtowns_cdda_available) {
            const int32_t track =
                static_cast<int32_t>(tk1_v1_fmtowns_cd_track_for_map(world.party.map));
            if (track >= 1 && track != view->tk1_fmtowns_cdda_track)
                m11_tk1_dispatch_fmtowns_cdda(view, track);
        }
    }
    return 1;
}

void start_modern_camera(M11GameView *view) {
    const char *phase5 = PLAT_getenv("GLIMMERAK_TK1_V2_PHASE5");
    const M11PlaySettings settings = m11_play_settings(view, 0);
    // Without the environment variable the camera fields keep their values. What the variable
    // holds is not examined.
    if (!phase5 || !view->started) return;
    const Tk1V1MovementTickReceipt &r = view->pipeline_receipt;
    const Tk1Party &party = view->world.party;
    const Tk1V2BridgePipeline pipeline{party.x, party.y, view->pipeline.tick_count,
                                       view->pipeline.last_step_tick};
    // Condenses the receipt for the camera. A relocation by level and one by square are kept
    // apart, and a blocked step never counts as a movement event even if the party turned or was
    // moved.
    Tk1V2BridgeTickResult tick{};
    tick.blocked = r.blocked;
    tick.stepped = r.moved;
    tick.relocated_by_level = r.map_changed;
    tick.relocated_by_square = r.post_move.moved;
    tick.party_moved = r.moved || r.post_move.moved || r.stairs_taken;
    tick.turned = r.turned;
    tick.place_changed = r.position_changed || r.turned;
    tick.movement_event = (tick.party_moved || tick.turned) && !r.blocked;
    const Tk1V2BridgeWorld world{party.map, party.x, party.y, party.direction};
    // The pan needs both a presentation mode other than 0 and the player's setting.
    const int pan = view->presentation_mode != 0 && settings.smooth_turn_pan;
    tk1_v2_phase5_runtime_bridge_start_camera_from_v1_tick_ex_pc34(
        &pipeline, &tick, &world, &view->tk1_v2_camera, view->tk1_v2_camera_clock_ms, pan,
        nullptr);
    // The motion is started at the old clock value and the clock is moved on afterwards, so the
    // camera tick below already sees one step gone by. The offsets and the facing are read last,
    // once that tick has updated them.
    view->tk1_v2_camera_clock_ms += static_cast<uint32_t>(view->tk1_v2_camera_step_ms);
    tk1_v2_camera_tick(&view->tk1_v2_camera, view->tk1_v2_camera_clock_ms);
    view->tk1_v2_camera_offset_x = tk1_v2_camera_offset_x(&view->tk1_v2_camera);
    view->tk1_v2_camera_offset_y = tk1_v2_camera_offset_y(&view->tk1_v2_camera);
    view->tk1_v2_camera_facing = tk1_v2_camera_interpolated_facing(&view->tk1_v2_camera);
}

// The first matching case wins, so a move still on cooldown is reported as such and not as
// blocked. A change of map without stairs matches no case and leaves the status text alone.
void set_movement_status(M11GameView *view, const char *action, const Tk1Party &before) {
    const Tk1V1MovementTickReceipt &r = view->pipeline_receipt;
    const Tk1Party &party = view->world.party;
    const bool same_place = party.map == before.map && party.x == before.x && party.y == before.y;
    if (r.stairs_taken && party.map != before.map) {
        // Stairs took the party to another level: say so as the stairs key
        // does, rather than leave the last action's words standing.
        const Tk1DungeonHeader *h = view->world.dungeon_header;
        const bool known = h && h->maps && party.map >= 0 && party.map < h->map_count && before.map >= 0 &&
                           before.map < h->map_count;
        // A smaller level number lies higher: going from level 3 to level 2 is an ascent. If
        // either map cannot be looked up, the map indices are compared instead.
        const bool up = known ? h->maps[party.map].level < h->maps[before.map].level : party.map < before.map;
        m11_set_status(view, "STAIRS", up ? "ASCENDED TO PREVIOUS LEVEL" : "DESCENDED TO NEXT LEVEL");
    } else if (r.queue_result.cooldown_blocked) {
        m11_set_status(view, action, "MOVEMENT COOLDOWN");
    } else if (r.turned) {
        // The receipt can report a turn although the party faces as before, so the directions
        // themselves choose the wording.
        m11_set_status(view, action,
                       party.direction == before.direction ? "TURN IGNORED" : "FACING UPDATED");
    } else if (same_place) {
        m11_set_status(view, action, r.blocked ? "MOVEMENT BLOCKED" : "INPUT CONSUMED");
    } else if (party.map == before.map) {
        m11_set_status(view, action, "PARTY MOVED");
    }
}

}  // namespace

// Returns the settings of one row from a cache in the view. The file's stamp is taken on each
// call, but the file is loaded only when that stamp differs from the cached one or nothing has
// been cached yet.
M11PlaySettings m11_play_settings(M11GameView *view, int32_t row) {
    M11PlaySettings out{};
    if (!view) return out;
    int64_t stamp[3];
    settings_stamp(stamp);
    if (!view->play_settings_valid || std::memcmp(stamp, view->play_settings_stamp, sizeof stamp)) {
        std::unique_ptr<M12Config> config(new M12Config{});
        const int loaded = M12_Config_Load(config.get(), nullptr);
        ++view->play_settings_loads;
        // A failed load stores zeros and still marks the cache as valid below, so it is not tried
        // again until the file's stamp changes.
        for (int i = 0; i < kSettingsRows; ++i) {
            view->play_settings_cheats[i] = loaded ? config->game_cheats_enabled[i] : 0;
            view->play_settings_god_mode[i] = loaded ? config->game_god_mode[i] : 0;
            view->play_settings_infinite_mana[i] = loaded ? config->game_infinite_mana[i] : 0;
            view->play_settings_infinite_stamina[i] =
                loaded ? config->game_infinite_stamina[i] : 0;
        }
        view->play_settings_smooth_turn = loaded ? config->tk1_v2_smooth_turn_pan_enabled : 0;
        // A missing file is written with the defaults by the load: its new
        // stamp is the one to compare with from now on.
        settings_stamp(view->play_settings_stamp);
        view->play_settings_valid = 1;
    }
    // Tested after the refresh, so a row outside the table yields empty settings but still brings
    // the cache up to date.
    if (row < 0 || row >= kSettingsRows) return out;
    const int cheats = view->play_settings_cheats[row] != 0;
    // Each cheat counts only while the row's general cheat switch is on. The smooth turn is one
    // setting shared by all rows and is not tied to that switch.
    out.god_mode = cheats && view->play_settings_god_mode[row];
    out.infinite_mana = cheats && view->play_settings_infinite_mana[row];
    out.infinite_stamina = cheats && view->play_settings_infinite_stamina[row];
    out.smooth_turn_pan = view->play_settings_smooth_turn;
    return out;
}

// The row is the index into the cached settings arrays, which have five entries. Kinds not named
// here share row 0.
int32_t m11_play_settings_row(const M11GameView *view) {
    if (!view) return 0;
    switch (view->kind) {
    case M11_GAME_KIND_RQZ: return 1;
    case M11_GAME_KIND_TK2: return 2;
    case M11_GAME_KIND_ZORVA: return 3;
    case M11_GAME_KIND_VESKAR: return 4;
    default: return 0;
    }
}

// The caller passes the map the party was on before the tick; when it differs from the present
// one, the marks of the old level are wiped first.
void m11_mark_party_square_explored(M11GameView *view, int32_t previous_map) {
    if (!view) return;
    const Tk1Party &party = view->world.party;
    if (party.map != previous_map) std::memset(view->explored, 0, sizeof view->explored);
    // Square 5, 3 gives 163, which is word 5 and bit 3, the same place the stairs and teleporter
    // code marks. The limit of 1024 keeps the word index at 31 or less.
    const int32_t index = party.x * 32 + party.y;
    if (party.x < 0 || party.y < 0 || index >= 1024) return;
    view->explored[index / 32] |= 1u << (index % 32);
}

// Does nothing unless a song is bound and music is switched on, so it can be called on each tick
// without conditions.
void m11_tk1_music_tick(M11GameView *view) {
    if (!view || !is_tk1_kind(view) || !view->song.bound || !view->music_enabled) return;
    tk1_v1_f0743_update_music_pc34(&view->song, &view->music, &view->music_host, nullptr);
}

// Runs one full tick; the action text is used only for the status line. Returns 1 when the motion
// asks for a redraw, a command left the queue, or pending damage has just ended the party, and 0
// for an idle or refused tick.
int m11_process_tk1_v1_pipeline_tick(M11GameView *view, const char *action) {
    if (!view || !view->started) return 0;
    Tk1World &world = view->world;
    const bool iigs = view->tk1_iigs.source != 0;

    // On the Apple IIGS, damage left pending is settled before any command is taken. If that ends
    // the party, the tick stops here with the clock and the queue untouched.
    if (iigs) {
        view->last_tick_result = Tk1TickResult{};
        F0889_ORCH_ApplyPendingDamage_Compat(&world, &view->last_tick_result);
        if (view->last_tick_result.emission_count > 0) {
            M11_GameView_ProcessTickEmissions(view);
            m11_check_party_death(view);
            if (view->party_wiped || world.party_dead) {
                refresh_hash(view);
                return 1;
            }
        }
        m11_tk1_refresh_carried_loads(view);
    }

    // Both copies are taken before the cooldowns are lowered, so a rollback restores those too.
    // They come after the pending damage, which a rollback therefore does not undo. The party copy
    // also tells later steps where the party came from.
    const Tk1Party before = world.party;
    const Tk1V1MovementPipeline pipeline_before = view->pipeline;
    view->pipeline_receipt = Tk1V1MovementTickReceipt{};
    TK1_V1_MovementPipeline_DecrementCooldownsPc34Compat(&view->pipeline);
    if (!TK1_V1_MovementPipeline_ProcessOneTickPc34Compat(&view->pipeline, world.dungeon_header,
                                                          world.dungeon_things, &world.party,
                                                          nullptr, &view->pipeline_receipt)) {
        m11_set_status(view, action, "PIPELINE REJECTED");
        return 0;
    }
    const Tk1V1MovementTickReceipt &r = view->pipeline_receipt;
    const bool moved_or_turned = r.turned || r.moved || r.position_changed;
    // The serial rises only when a command was processed or the party changed, so a reader can
    // tell a new outcome from an old one even when the flags are the same.
    if (r.processed || moved_or_turned) {
        ++view->motion_outcome_serial;
        view->motion_outcome_command = r.processed ? 1 : 0;
        view->motion_outcome_moved = r.moved || r.position_changed ? 1 : 0;
        view->motion_outcome_turned = r.turned ? 1 : 0;
        view->motion_outcome_blocked = r.blocked ? 1 : 0;
    }

    if (iigs && dungeon_loaded(view) && moved_or_turned) queue_iigs_sensor_cues(view, before);
    // This sound is for a blocked step on the other editions; the Apple IIGS takes its cue from
    // the wall damage below.
    if (!iigs && r.queue_result.move && r.blocked) {
        const int loud = view->tk1_fmtowns_cdda_available;
        m11_audio_emit_source_sound_with_volume(view, 0, loud ? 127 : 3, 0);
    }
    if (iigs && r.blocked && r.bump_damage) {
        const int32_t command = r.queue_result.command;
        int dx = 0, dy = 0;
        Tk1IigsWallBumpResult bump{};
        // The wall bump is staged only for a move command with exactly this damage shape. Anything
        // else fails the test below and takes back the whole step.
        const bool shaped = command >= 3 && command <= 6 && r.bump_amount == 1 &&
                            r.bump_attack_type == 2 && r.bump_wound_mask == 24;
        // Commands 3 to 6 become relative steps 0 to 3, so command 5 gives 2. A command outside
        // that range also ends up as 3, but it is never used, because the test below stops at
        // shaped first.
        const int relative = command == 3 ? 0 : command == 4 ? 1 : command == 5 ? 2 : 3;
        if (!shaped ||
            !F0701_MOVEMENT_GetStepDelta_Compat(world.party.direction, relative, &dx, &dy) ||
            !F0321G_WORLD_StageIigsWallBump_Compat(&world, world.party.x + dx, world.party.y + dy,
                                                   r.bump_first_cell, r.bump_second_cell,
                                                   &bump)) {
            // The clock has not moved yet at this point, so restoring the party and the pipeline
            // is enough.
            world.party = before;
            view->pipeline = pipeline_before;
            m11_set_status(view, action, "NATIVE WALL DAMAGE REJECTED");
            return 0;
        }
        if (bump.damaged)
            m11_iigs_request_sound(view, kWallBumpSound, world.party.x + dx, world.party.y + dy, 0);
    }

    // The clock moves on before the map is handed over, so a refused handoff has to take it back
    // along with the party and the pipeline.
    ++world.tick;
    if (is_tk1_kind(view) && !hand_off_map(view, before)) {
        --world.tick;
        world.party = before;
        view->pipeline = pipeline_before;
        m11_set_status(view, action, "TK1 MAP HANDOFF REJECTED");
        return 0;
    }
    if (iigs) {
        F0890_ORCH_ApplyPeriodicEffects_Compat(&world);
        m11_tk1_refresh_carried_loads(view);
    }
    m11_tk1_music_tick(view);
    // hand_off_map starts a track only when the map changes. This starts the present map's track
    // whenever none is playing.
    if (view->tk1_fmtowns_cdda_available && !view->tk1_fmtowns_cdda_playing &&
        view->music_enabled) {
        const int32_t track = static_cast<int32_t>(tk1_v1_fmtowns_cd_track_for_map(world.party.map));
        if (track >= 1) m11_tk1_dispatch_fmtowns_cdda(view, track);
    }

    m11_decrement_action_disabled_ticks(view);
    // Set ahead of run_needs, which passes it on: on the tick of a move, the time since the last
    // move is 0.
    if (r.position_changed) view->last_party_move_tick = world.tick;
    // The kept hash is recomputed once, after the tick's events below:
    // nothing reads it between here and there, and the world hash was most
    // of a tick's time.

    const uint32_t period = world.party_resting ? 16 : 64;
    // Tick 48 is due for a sleeping party but not for a waking one, and tick 128 is due for both.
    // The other ticks still age the scents and run the decay and drift.
    if (view->started && world.party.champion_count > 0) run_needs(view, world.tick % period == 0);

    m11_process_creature_ticks(view);
    TK1_V1_F0255_DispatchDueViAltarRebirthPc34Compat(&world);
    // Emptied just before the dispatch, so that the emissions processed below are those of the
    // timeline events alone. Emissions from pending damage were handled at the start of the tick.
    view->last_tick_result = Tk1TickResult{};
    F0887_ORCH_DispatchTimelineEvents_Compat(&world, &view->last_tick_result);
    M11_GameView_ProcessTickEmissions(view);
    refresh_hash(view);
    M11_GameView_TickAnimation(view);
    m11_check_party_death(view);

    if (view->started) m11_mark_party_square_explored(view, before.map);
    start_modern_camera(view);

    // The receipt still holds the events of the pipeline step above; the square entered is served
    // before the one left.
    m11_apply_sensor_effects(view, &r.enter_events);
    m11_apply_sensor_effects(view, &r.leave_events);
    if (r.position_changed) {
        m11_print_tk1_party_entry_textstrings(view, world.party.map, world.party.x, world.party.y);
        if (dungeon_loaded(view)) {
            // The entered square is run through the sensors once more with the leader's hand, and
            // of the result only effects of kind 8 are applied.
            Tk1SensorEffectList entered{};
            F0719_SENSOR_ProcessPartyEnterLeaveWithParty_Compat(
                world.dungeon_header, world.dungeon_things, world.party.map, world.party.x,
                world.party.y, 0, 0, &world.party, leader_hand(view), &entered);
            Tk1SensorEffectList kept{};
            // The bound of 8 on the index also bounds the number of effects kept, since at most
            // one is kept per turn.
            for (int32_t i = 0; i < entered.count && i < 8; ++i)
                if (entered.effects[i].kind == 8) kept.effects[kept.count++] = entered.effects[i];
            if (kept.count > 0) m11_apply_sensor_effects(view, &kept);
        }
    }

    // Comes after the creatures, events and sensors, so the wording of the movement replaces a
    // status they may have set.
    set_movement_status(view, action, before);
    // The same timing state holds the ready flag that M11_GameView_Tk1V1SourceTickReadyForInput
    // reads.
    TK1_V1_VBlankTiming_ResetForNewTick(&view->tk1_vblank);
    return r.redraw_from_motion || r.queue_result.dequeued ? 1 : 0;
}

// The run loop's input-wait predicates.

int M11_GameView_InputConsumesTk1V1SourceTick(const M11GameView *view, uint32_t token) {
    if (!view || !view->started || view->mouth.active) return 0;
    // The hint oracle kind is accepted here besides the title's own kinds, but a view with the
    // game id "rqz" is turned away whatever its kind.
    const bool title_a = view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE ||
                         view->kind == M11_GAME_KIND_RQZ_HINT_ORACLE;
    if (!title_a || std::strcmp(view->game_id, "rqz") == 0) return 0;
    return TK1_V1_Movement_CommandForGlimmerakMenuCodePc34Compat(static_cast<int32_t>(token)) != 0
               ? 1
               : 0;
}

int M11_GameView_Tk1V1SourceTickReadyForInput(const M11GameView *view) {
    if (!view || !view->started) return 0;
    // This kind answers through its own bridge and does not look at the vertical blank timing.
    if (view->kind == M11_GAME_KIND_ZORVA) return m11_zorva_ready_for_command(view);
    return view->tk1_vblank.ready ? 1 : 0;
}

// Tells in advance whether a step command would change the party's place or view at once, by
// playing it through the movement core.
int M11_GameView_Tk1V1FreshMotionClosesInputWait(const M11GameView *view, uint32_t token) {
    if (!view) return 0;
    const int32_t command =
        TK1_V1_Movement_CommandForGlimmerakMenuCodePc34Compat(static_cast<int32_t>(token));
    // The queue must be empty because the core takes one queued command: with an older one
    // waiting, the dry run would judge that one instead.
    if (!view->started || std::strcmp(view->game_id, "tk1") != 0 || !dungeon_loaded(view) ||
        view->pipeline.input_queue.count != 0 || command < 3 || command > 6)
        return 0;
    // A dry run on copies: the real pipeline and party stay as they are.
    std::unique_ptr<Tk1V1MovementPipeline> pipeline(new Tk1V1MovementPipeline(view->pipeline));
    std::unique_ptr<Tk1Party> party(new Tk1Party(view->world.party));
    std::unique_ptr<Tk1V1MovementTickReceipt> receipt(new Tk1V1MovementTickReceipt{});
    if (!TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(pipeline.get(), command, 0, 0)) return 0;
    // Runs the movement core alone, with the cooldowns as they stand and without the needs,
    // creatures or events of a full tick.
    TK1_V1_MovementCommandCore_ProcessOnePc34Compat(
        pipeline.get(), view->world.dungeon_header, view->world.dungeon_things, party.get(),
        pipeline->movement_cooldown, pipeline->projectile_cooldown, pipeline->projectile_direction,
        pipeline->tick_count, pipeline->last_step_tick, nullptr, receipt.get());
    const Tk1V1MovementTickReceipt &r = *receipt;
    const bool changed = r.moved || r.turned || r.stairs_taken || r.view_moved;
    // All three must hold: the command left the queue, nothing blocked it, and something changed.
    // A command held back or stopped by a wall gives 0.
    return r.queue_result.dequeued && !r.blocked && changed ? 1 : 0;
}
