// Game view: the record of the one game that runs, whatever the title, its
// lifecycle, and the operations the host drives it with.
//
// The record embeds title A's world and every piece of host state of the
// running game, in groups (launch, title A, audio, clocks, titles B to E,
// presentation). One instance lives for the whole run: it is constructed by
// M11_GameView_Init, filled by a title's start and emptied by
// M11_GameView_Shutdown; every start begins with m11_game_view_reset, so no
// state passes from one game into the next.
//
// Games start through game_view_start_m11.h: title A (and any dungeon file)
// builds its world there; titles B to E have no runtime in the view yet and
// their starts fail cleanly. Input, ticks and saves are here, answering as a
// view without a title runtime does where theirs is not built yet.
// A tick runs title A's world (idle_tick_m11.cpp); titles B to E only step
// the host's own countdowns.
#pragma once
#include <cstdint>

#include "shared/formats/asset_loader_m11.h"
#include "shared/audio/audio_m11.h"
#include "gameview/boot_receipt_m11.h"
#include "gameview/fmtowns_utility_m11.h"
#include "shared/formats/font_m11.h"
#include "shared/settings/glimmerak_retroachievements.h"
#include "gameview/launcher_runtime_options_m11.h"
#include "gameview/music_switches_m11.h"
#include "rqz/startup/rqz_hint_oracle_runtime.h"
#include "rqz/media/rqz_v1_atari_animation.h"
#include "rqz/media/rqz_v1_fmtowns_anm_player.h"
#include "rqz/media/rqz_v1_fmtowns_game.h"
#include "rqz/media/rqz_v1_fmtowns_switch.h"
#include "rqz/view/rqz_v1_boot_frame.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_restored.h"
#include "rqz/view/rqz_v1_viewport_drawers.h"
#include "gameview/session_timer_m11.h"
#include "shared/formats/tk1_fmtowns_startup_receipt.h"
#include "shared/formats/tk1_iigs_doc_mixer.h"
#include "shared/formats/tk1_iigs_installation.h"
#include "tk1/view/tk1_live_action_effects.h"
#include "tk1/rules/tk1_message_area.h"
#include "tk1/rules/tk1_mirror.h"
#include "tk1/startup/tk1_resurrection.h"
#include "tk1/world/tk1_movement_pipeline.h"
#include "tk1/view/tk1_music.h"
#include "tk1/saves/tk1_save_menu.h"
#include "tk1/rules/tk1_spells.h"
#include "tk1/world/tk1_tick_records.h"
#include "tk1v2/tk1_v2_camera.h"
#include "tk1/startup/tk1_startup_receipts.h"
#include "tk1/world/tk1_vblank_timing.h"
#include "tk1/world/tk1_world.h"
#include "gameview/compositor/tk2/tk2_startup_screens_m11.h"
#include "tk2/intro/tk2_v1_fmtowns_anim.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "gameview/veskar/veskar_track01_m11.h"
#include "zorva/startup/zorva_retail_menu.h"

struct VeskarV1Track02SpawnSource;
struct ZorvaEngine;
struct Tk2BootProfile;
struct RqzV1AtariStAnimationSession;
struct M11RqzAtariStTitleFrame;

// Which title the view runs. Kinds 0-2 all mean title A: code that must
// know whether title A runs tests for a kind of at most 2.
enum M11GameKind : int32_t {
    M11_GAME_KIND_TK1 = 0,
    M11_GAME_KIND_TK1_VARIANT = 1,
    M11_GAME_KIND_TK1_DUNGEON_FILE = 2,  // the start needs an explicit dungeon path
    M11_GAME_KIND_ZORVA = 3,
    M11_GAME_KIND_VESKAR = 4,
    M11_GAME_KIND_RQZ = 5,
    M11_GAME_KIND_RQZ_HINT_ORACLE = 6,
    M11_GAME_KIND_TK2 = 7,
};

// Pause reasons (bit values); the game is paused while any is set.
enum : int32_t {
    M11_PAUSE_SESSION_TIMER = 1,
    M11_PAUSE_FOCUS_LOST = 2,
    M11_PAUSE_ZORVA = 4,  // title E's own pause
    M11_PAUSE_ALL = 7,
};

enum : int32_t {
    M11_STATUS_TITLE_SIZE = 32,
    M11_STATUS_MESSAGE_SIZE = 64,
    M11_READOUT_HEADING_SIZE = 64,
    M11_READOUT_DETAIL_SIZE = 512,
    M11_LAST_PUSHED_STATUS_SIZE = 96,
    M11_LAST_PUSHED_READOUT_SIZE = 128,
    M11_MESSAGE_LOG_ENTRIES = 6,
    M11_MESSAGE_LOG_TEXT_SIZE = 80,  // 79 characters and the terminator
    M11_OBJECT_NAME_ROWS = 199,
    M11_OBJECT_NAME_SIZE = 96,
    M11_EXPLORED_WORDS = 32,
    M11_MOUTH_FRAMES = 4,
    M11_ENDGAME_QUEUE_SIZE = 64,
    M11_TK2_FMTOWNS_WORK_SIZE = 32000,
    M11_RQZ_SWITCH_FRAME_SIZE = 320 * 200,
    M11_ACCESSIBILITY_VALUE = 96,
    M11_DIALOG_MESSAGE_SIZE = 128,
    M11_DIALOG_MAX_CHOICES = 4,
    M11_DIALOG_CHOICE_SIZE = 32,
};

// Title A's start-up hand-off: whether it was applied and where the party
// placement after the entrance put the party.
struct M11Tk1PartyPlacement {
    int32_t applied;
    int32_t group_removed;
    int32_t sensor_effect_count;
    int32_t map;
    int32_t column;
    int32_t row;
};

struct M11Tk1StartupHandoff {
    Tk1V1RuntimeHandoffReceipt receipt;  // the last one applied
    int32_t applied;
    M11Tk1PartyPlacement placement;
};

// Where the Apple IIGS game screen puts its interface pictures (corners
// inclusive, x1, y1, x2, y2), the eight hand icons (two a champion) and the
// thirty inventory slot icons (x and y within the dungeon view), in the
// 320x200 frame. Nothing is drawn from a table that is not loaded.
struct M11Tk1IigsLayout {
    int32_t loaded;
    int16_t interface_boxes[3][4];
    int16_t hands[8][2];
    int16_t slots[30][2];
};

// Title A's Apple IIGS source: set while the view runs that edition.
struct M11GameViewTk1Iigs {
    int32_t source;
    M11Tk1IigsLayout layout;
    uint32_t frame_counter;  // IIGS frames drawn
    Tk1IigsInstallation installation;  // the located installation
    int32_t resources_loaded;  // every IIGS resource is loaded
    int32_t graphics_variant;  // 20 (G20) or 21 (G21), 0 unknown
    char disk_path[512];       // the launch's disk image
    // The pending mirror candidate: its mirror's sensor (-1 none) and where
    // the party stood (map, x, y, facing) when it was chosen.
    int32_t candidate_sensor;
    int32_t candidate_origin[4];
};

// What the inventory, eye and action-hand panels have selected.
struct M11PanelSelection {
    uint16_t inventory_thing;    // 0xFFFF none
    int32_t inventory_slot;      // -1 none
    int32_t eye_held;
    uint16_t action_hand_thing;  // 0xFFFF none
    int32_t action_hand_flag;
};

// The object the eye describes: the thing (0xFFFF none), its icon and icon
// strip graphic, whether the record is filled, its name and description.
struct M11ObjectDescription {
    uint16_t thing;
    int32_t icon;
    int32_t icon_sheet;
    int32_t valid;
    char name[64];
    char text[256];
};

// The food value held on screen for one champion while an eat command is
// presented.
struct M11FoodPresentation {
    int32_t active;
    int32_t champion;
    int32_t food;
};

// The six newest event lines, newest last written at head - 1. Each text is
// followed directly by its colour byte.
struct M11MessageLogEntry {
    char text[M11_MESSAGE_LOG_TEXT_SIZE];
    uint8_t colour;
};

struct M11MessageLog {
    M11MessageLogEntry entries[M11_MESSAGE_LOG_ENTRIES];
    int32_t head;   // entry written next, 0-5
    int32_t count;  // valid entries, 0-6
};

// The food clock: the rate at which title A's PC VGA edition stepped its
// mouth animation, in source V-blanks per second (numerator / seconds), and
// the unconsumed part in numerator-milliseconds. Unbound while a part is 0.
struct M11FoodClock {
    uint32_t numerator;
    uint32_t seconds;
    uint64_t remainder;
};

// The eating presentation: the mouth frames stepped by the food clock, each
// frame shown until the host acknowledges its presentation serial.
struct M11MouthAnimation {
    int32_t current_frame;  // graphic shown, 0 none
    int32_t frame_count;    // 0-4, 0 no animation
    int32_t index;
    int32_t countdown;      // V-blanks left in the current frame
    int32_t frames[M11_MOUTH_FRAMES];
    int32_t durations[M11_MOUTH_FRAMES];  // in V-blanks
    int32_t active;
    int32_t present_next;  // the frame at index shows at the next V-blank
    int32_t waiting;       // a presented frame waits for acknowledgement
    uint64_t serial;       // presentation serial, never 0 once counted
    int32_t champion;
    int32_t food_before;
    uint32_t completed;
};

// The endgame sequence as the countdowns see it: a queue of messages with
// their hold durations, the current message, and the closing phases.
struct M11EndgameMessage {
    int32_t words[3];  // text row and its two presentation words
    int32_t hold;      // ticks
};

struct M11Endgame {
    int32_t active;
    M11EndgameMessage queue[M11_ENDGAME_QUEUE_SIZE];
    int32_t queued;    // messages still to show
    int32_t read_position;
    int32_t filled;    // entries written into the queue
    int32_t current[3];
    int32_t hold;      // ticks the current message stays
    int32_t total;     // ticks the whole sequence lasts
    int32_t done;
    int32_t phase;     // 0-3
    int32_t phase_countdown;
    int32_t closing_hold_option;
    int32_t closing_hold;
    int32_t choice_boxes;       // the restart and quit boxes are shown
    int32_t restart_requested;  // a restart's quick load is under way
    uint32_t clock_remainder;  // 70 Hz clock: milliseconds x 70 below 1,000
    // What the fuse queued: mutation steps and ending texts counted, a step
    // that marked the sequence complete, the steps' sounds (those of kind-5
    // steps apart) and the kind-5 steps.
    int32_t steps_and_texts;
    int32_t completed;
    int32_t sounds_played;
    int32_t kind5_sounds;
    int32_t kind5_steps;
};

// The view's clock record as the host's loop reads it: while the source
// V-blank clock is active the tick accumulator is dropped, and while the
// clock follows presentation the loop acknowledges each presented frame with
// its stamp.
struct M11GameViewClock {
    int32_t frozen;
    int32_t source_vblank_clock_active;
    int32_t follows_presentation;
    uint64_t presentation_stamp;
};

// Title E's engine and pointer state.
struct M11GameViewZorvaInput {
    int32_t screen_state;  // 40 the dungeon view
    int32_t pointer_rect[4];  // left, top, right, bottom
    int32_t pad_rect[4];      // movement pad: left, top, right, bottom
    int32_t pointer_mode;
    int32_t pointer_shown;  // the game shows its pointer (in pointer mode)
    int32_t pointer_x;
    int32_t pointer_y;
    int32_t pointer_moved;
    int32_t pointer_repeat;   // keyboard-pointer repeat counter
    int32_t startup_screen;   // non-zero while a start-up screen shows
    int32_t level_active;
};

enum : int32_t { M11_ZORVA_SCREEN_DUNGEON = 40 };

struct ZorvaTitle;
// Title E's game in the view: the title record the boot filled (owned),
// the pose mirrored from the engine, the start-up values the start-up
// screens assign, and the retail title menu.
struct M11GameViewZorvaGame {
    ZorvaTitle *title;
    // The light runtime, owned; made only once the action rules are proven.
    struct ZorvaLightRuntime *light;
    int32_t light_active;  // the light runtime runs only once the action rules are proven
    int32_t x, y, facing, level;
    int32_t tick, title_loaded;
    int32_t startup_active, title_frame, save_select_active, save_row, champion_select_active,
        champion_cursor, champion_frame;
    int32_t boot_ready_id, host_caller_active;
    int32_t host_words[2];
    int64_t startup_word;
    ZorvaRetailTitleMenu menu;
    char data_dir[512];
    // The start-up host caller's last receipt and its command arrays,
    // refreshed every frame: allocated once, owned by the view.
    struct M11ZorvaHostCallerStore *host_caller;
    // Facts mirrored from that receipt, each 0 or 1.
    int32_t host_refreshed, host_ready, host_presentable, host_runtime_proven,
        host_viewport_copied, host_renderer_ready, host_startup_proven, host_view_ready,
        host_hud_ready;
    int32_t host_command_count, viewport_count;
    // The viewport host route of the last refresh.
    int32_t route_ready, route_status, route_coverage, route_drew, route_answer;
    // A --save the start refused, in one line for the title screen ("SAVE
    // <file> <why>"); empty when none was.
    char save_refusal[96];
};

// Title D's input state.
struct M11GameViewVeskarInput {
    int32_t button_ii_held;  // the right mouse button serves as button II
    int32_t startup_state;   // 4 in the dungeon
    int32_t has_runtime;
    char forcefield[40];     // why the forcefield is locked, empty when it is not
};

enum : int32_t { M11_VESKAR_STATE_DUNGEON = 4 };

// Title B's FM Towns title animation, its switch screens and its CD audio.
struct M11RqzFmtownsTitle {
    uint8_t *animation;  // owned
    int64_t animation_size;
    int32_t active;
    int32_t bound;
    int32_t finished;
    uint32_t frame_index;
    uint32_t frame_count;
    uint32_t accumulator;  // time toward the next animation step
    uint32_t hold;         // steps the current frame is still shown
    int32_t is_ending;
    // The player over `animation`, the facts of the frame it showed last,
    // and the picture it draws into (the animation's width a row).
    RqzV1FmtownsAnmPlayer player;
    RqzV1FmtownsAnmFrame facts;
    uint8_t picture[M11_RQZ_SWITCH_FRAME_SIZE];
    int32_t language;  // for the switch screens after the title: 1 English
};

struct M11RqzFmtownsSwitch {
    uint8_t *buffer;  // owned
    int64_t buffer_size;
    int32_t state;
    uint8_t frame[M11_RQZ_SWITCH_FRAME_SIZE];
    int32_t active;
    int32_t bound;
    int32_t pages;
    RqzV1FmtownsSwitch record;  // the parsed program
    int32_t language;           // 1 English (variant 9), 0 Japanese
    int32_t delay;              // idle steps before the page is composed
    int32_t shown;              // `frame` holds a composed page
};

// Title B's FM Towns game media once the game was entered from the switch
// screens, and the music the party's square asks for.
struct M11RqzFmtownsGameMedia {
    int32_t open;
    RqzV1FmtownsGame game;
    uint8_t entrance_palette[48];
    int32_t entrance_palette_present;
    int32_t requested_track;  // -1 none
    int32_t current_track;    // -1 none
    int32_t countdown;
    int32_t pending;
};

// Title B's view pictures decoded for its viewport renderer: floor and
// ceiling for one floor set, the walls 93-107 for one wall set (each slot
// malloc'd, freed when its set changes and at shutdown). The keys are the
// sets plus one, 0 before anything was cached.
struct M11RqzViewPicture {
    uint8_t *pixels;
    int32_t width;
    int32_t height;
};
struct M11RqzViewCache {
    int32_t floor_key;
    int32_t wall_key;
    M11RqzViewPicture floor;
    M11RqzViewPicture ceiling;
    M11RqzViewPicture walls[15];
    // Slots whose picture could not be had for the current key: bit 15 the
    // floor, 16 the ceiling, 0-14 the walls. Not asked again until the key
    // changes.
    uint32_t refused;
};

// Title B pictures (0-1023) installed into the asset loader from the
// running game's graphics session, and those that could not be, a bit
// each; both forgotten when the session changes.
struct M11RqzInstalledPictures {
    uint32_t session;
    uint8_t installed[128];
    uint8_t failed[128];
};

// What title B's view renderer drew in the last frame, and the hash of the
// view it left (0 until one was drawn).
struct M11RqzOverlayStats {
    RqzV1ViewportDrawCounts counts;
    uint32_t view_hash;
};

struct M11RqzStartupFront;
struct RqzV1StartupAssetSession;

// Title B's running game as its frame and HUD see it: the start-up session
// the live HUD is bound to (opened by the view, owned) and its generation,
// the generation the five HUD pictures were installed for, the hand-over
// from the candidate panel and the first-input gate after it, what the live
// frame keeps between frames, and the diagnostic receipt of the last frame.
struct M11RqzLive {
    RqzV1StartupAssetSession *session;
    uint32_t hud_generation;  // non-zero while a title B game runs
    uint32_t hud_graphics_stamp;
    int32_t input_sequence;  // the session's inputs and frames as the view counts them
    uint32_t frame_serial;
    int32_t c040_pending;
    uint32_t c040_frame_serial;
    int32_t c040_input_sequence;
    int32_t gate_armed;
    int32_t gate_sequence;
    uint32_t gate_serial;
    RqzV1BootLiveFrame frame;
    int32_t presented;    // the frame on screen shows the live view (boot view or Amiga surface)
    uint32_t summary[4];  // ready, generation, view hash, draw-count hash of the last frame
};

// Title B's Atari ST title animation sounds: each waits for its V-blank.
enum : int32_t { M11_RQZ_ATARI_ST_SOUNDS = 4, M11_RQZ_ATARI_ST_SOUND_BYTES = 4096 };
struct M11RqzAtariStSound {
    int32_t played;
    uint32_t due_vblank;
    uint16_t parameter;  // the sound chip's timer value
    uint32_t size;       // bytes held; a sound above 4,096 bytes never plays
    uint8_t bytes[M11_RQZ_ATARI_ST_SOUND_BYTES];
};

// Title B's Amiga title (TITL.DAT) and language screen, drawn into one
// 320x200 frame of colour indices with its 16 colours (4 bits each).
struct M11RqzAmigaTitle {
    uint32_t counter;    // title steps since the animation started
    uint16_t remainder;  // milliseconds toward the next step
    int32_t applied;     // frame deltas applied so far
    int32_t started;     // TITL.DAT checked and its first frame drawn
    int32_t animating;   // the first title step has run
    int32_t language_screen_ready;
    int32_t language;    // the language the player chose (0 until then)
    uint8_t frame[64000];
    uint8_t palette[48];  // red, green, blue 0-15 per colour
};

// Title B's message area: four lines, the newest at the bottom, shown
// until 70 runtime ticks after the last print (rqz_messages_m11.h).
struct M11RqzMessages {
    int32_t shown;
    uint32_t start_tick;
    char lines[4][128];
};

// Title B's start-up state.
struct M11GameViewRqzStartup {
    int32_t startup_active;
    int32_t title_animation;
    uint32_t frame_counter;
    int32_t has_runtime;
    int32_t runtime_startup_phase;  // the runtime's start-up phase code
    int32_t startup_pacing;         // 16 ms pacing of phases 9 and 10
    M11RqzFmtownsTitle fmtowns_title;
    M11RqzFmtownsSwitch fmtowns_switch;
    M11RqzFmtownsGameMedia fmtowns_media;
    int32_t fmtowns_cdda_playing;
    int32_t fmtowns_cdda_track;
    int32_t fmtowns_cdda_paused_by_switch;
    int32_t variant;  // the boot profile's edition variant, 0 unknown
    int32_t fmtowns_cdda_remaining;  // 55 ms steps left of the playing track
    // The start: the boot profile (owned), the start-up package identity,
    // the edition's data path, the start-up stages the edition start set,
    // and the facts its hand-off is checked by.
    RqzV1BootProfile *boot_profile;
    uint32_t package_identity;
    char data_path[512];
    int32_t title_stage;
    int32_t entrance_stage;
    int32_t startup_sequence;
    uint8_t *amiga_titl;  // owned
    size_t amiga_titl_size;
    uint32_t fmtowns_game_hash;
    uint32_t fmtowns_title_hash;
    // Atari ST: the title animation's V-blank clock and the hand-off it
    // waits for.
    uint32_t vblank_count;
    uint32_t waited_vblanks;
    uint16_t vblank_remainder;  // in thousandths of a V-blank
    RqzV1AtariStVblank vblank_clock;  // its callbacks set at the first V-blank
    int32_t vblank_running;
    int32_t handoff_requested;
    int32_t atari_handoff_done;
    int32_t runtime_entered;
    // Amiga: the credits words, and the entrance door's steps.
    int32_t credits[2];
    int32_t entrance_running;
    int32_t entrance_accumulator;
    int32_t entrance_step;
    int32_t entrance_done;
    uint8_t swoosh[M11_RQZ_SWOOSH_SIZE];
    int32_t swoosh_present;
    uint32_t swoosh_hash;
    // The start-up pictures (title, doors, entrance, credits) open as one
    // complete session for this edition: the boot receipt's title readiness.
    int32_t startup_title_ready;
    // The start-up shown in front of the game (owned), null once the game runs.
    M11RqzStartupFront *front;
    // The champion icon held by a formation click (icon + 1, 0 none), one
    // word per top row: Atari ST, Amiga, FM Towns.
    int32_t formation_pointer[3];
    // A dungeon-script save hand-off bound by a probe, and the outcome of
    // the restored timer last run under it.
    int32_t dsa_handoff_pending;
    RqzV1DsaHandoff dsa_handoff;
    int32_t dsa_outcome_valid;
    RqzV1DsaRestoredTimerReceipt dsa_outcome;
    // The runtime's completed sound plays the view has played (the number
    // of the last one); the runtime keeps the last 64.
    int32_t sound_replay_cursor;
    // Atari ST title animation sounds; Amiga title and language screen.
    int32_t atari_sound_count;
    M11RqzAtariStSound atari_sounds[M11_RQZ_ATARI_ST_SOUNDS];
    // The Atari ST title animation while it plays (both owned, freed at
    // the hand-off): the open animation its frames are decoded from, and
    // the frame last decoded.
    RqzV1AtariStAnimationSession *atari_session;
    M11RqzAtariStTitleFrame *atari_title_frame;
    M11RqzAmigaTitle amiga;
    M11RqzMessages messages;
    // The game as last saved or loaded (rqz_messages_m11.h), once marked.
    int32_t progress_marked;
    uint32_t saved_progress;
    // The blows on the champions' boxes as the player reads them
    // (rqz_actions_m11.h): each champion's last blow and the runtime ticks it
    // is still shown for, and the health and damage the runtime showed at
    // the tick before, which tell a new blow from one already shown.
    int32_t held_damage[4];
    int32_t held_damage_ticks[4];
    int32_t seen_health[4];
    int32_t seen_damage[4];
    int32_t damage_seen;  // the four seen words hold the running game's
    // Why the last start refused the save it was to resume (the boot's
    // reason, "RQZ SAVE NOT FOUND" and the like), empty when none was.
    char save_refusal[48];
    // The runtime's blows on creatures the view has shown (its count).
    uint32_t creature_hits_shown;
};

// Title C's FM Towns title: the stream it plays and its 320x200 4-bit frame.
struct M11Tk2FmtownsTitle {
    uint8_t *picture;  // owned
    int64_t picture_size;
    int32_t active;
    int32_t finished;
    uint32_t frame_index;
    uint32_t frame_count;
    uint8_t work[M11_TK2_FMTOWNS_WORK_SIZE];
    uint32_t accumulator_us;  // time toward the next frame period
    uint32_t hold;            // periods the current frame is still shown
    int32_t swoosh_phase;
    int32_t end_animation;
    int32_t end_finished;
    int32_t failed;
    // The walk over `picture` (the stream's bytes) that draws each next
    // frame into `work`, and the palette in force for the frame shown.
    Tk2FmtownsAnimWalk walk;
    Tk2FmtownsAnimPalette palette;
    // The title stream's sound (its samples lie in `picture`) and the next
    // of its cues to play.
    int32_t sound_present;
    int32_t next_cue;
    Tk2FmtownsTitleSound sound;
};

// Title C's start-up state and boot record facts.
struct M11GameViewTk2Startup {
    // The running game's boot profile, the view's from the start on (freed
    // by shutdown), its edition label, and whether a game is committed to
    // title C's runtime.
    Tk2BootProfile *boot_profile;
    char edition_label[32];
    int32_t in_game;
    // Title C's music playhead in microseconds, moved on by each idle tick.
    uint32_t music_playhead_us;
    int32_t startup_screens_active;
    int32_t title;
    int32_t start_menu;
    int32_t startup_code;
    uint32_t frame_counter;
    int32_t edition;  // boot record edition code; 4 is the Macintosh edition
    int32_t startup_credits;
    // Idle steps the credits picture has left; 0 while a credits movie
    // plays instead.
    int32_t credits_countdown;
    // The start menu's selected row as the last action reported it, and
    // whether the cursor stands on the menu picture's credits box instead.
    int32_t selected_row;
    int32_t cursor_on_credits;
    int32_t preselection;
    // The start-up stage that takes no input, and the Macintosh intro
    // movie: its state and its decoded 320x200 frame (3 bytes a pixel, red
    // first; null while none is decoded).
    int32_t input_blocking_stage;
    int32_t mac_movie_active;
    int32_t mac_movie_complete;
    int32_t mac_movie_rejected;
    int32_t mac_movie_frame;
    const uint8_t *mac_movie_rgb;
    M11Tk2FmtownsTitle fmtowns_title;
    // Set for --boot-probe runs; the Macintosh movie presenter and the
    // boot-probe frame stepper read it.
    int32_t boot_probe_mode;
    // The start-up screens' idle state: two movies that hold the screens,
    // the player's request to leave them, and a wait with its countdown.
    int32_t movie_hold[2];
    int32_t exit_requested;
    int32_t waiting;
    int32_t wait_countdown;
    int32_t startup_finished;
    // The Macintosh edition's open-game pages of original saves: the
    // edition's original-save folder (empty: none), the page's open flag
    // and index, and whether an original save was loaded.
    char original_save_folder[512];
    int32_t open_game;
    int32_t open_game_page;
    int32_t original_save_loaded;
    // The running game's status line: the last fight note the view read
    // (the runtime's combat notes, Tk2CombatNote), the status it last saw
    // set and the game tick (frame_counter) at which that status goes from
    // the line; the fight's line waiting for the line before it to have
    // been read (empty: none), whether it tells a death and the tick it
    // came; and whether the party slept at the last look.
    uint64_t combat_cursor;
    uint32_t status_serial_seen;
    uint32_t status_expires;
    char fight_line[96];
    int32_t fight_line_death;
    uint32_t fight_line_tick;
    int32_t was_asleep;
    // Set while the start-up stands without a start menu to show (its
    // screens are not part of the view yet): the confirm key, and the
    // script's new-game click, start the new game directly.
    int32_t menu_unavailable;
    // Set while the Macintosh edition's freeze key holds the game: the
    // running game stands still and takes no key but the one that thaws it
    // (and the champions' sheet keys).
    int32_t frozen;
    // The start-up screens' presenters (the DOS intro while it plays).
    M11Tk2StartupScreens screens;
    // Beside title C's party mirrored into the world's party record: each
    // champion's 30 item slots and its 32-bit word, which that record has
    // no place for.
    uint16_t party_slot_mirror[4][30];
    uint32_t party_champion_word[4];
};

enum : int32_t { M11_TK2_EDITION_FMTOWNS = 3, M11_TK2_EDITION_MACINTOSH = 4, M11_TK2_EDITION_AMIGA = 6 };

struct M11OrnamentCacheMap {
    int32_t wall[16];
    int32_t floor[16];
    int32_t door[16];
    int32_t built;        // tried once, also after a failure
    int32_t lists_valid;  // the three lists were read
};

// The Apple IIGS edition keeps each champion's statistics in a block of its
// own, which worn objects add their modifiers to.
struct M11IigsBonusBlock {
    uint32_t experience[20];
    // Luck, strength, dexterity, wisdom, vitality, anti-magic, anti-fire:
    // maximum, current, minimum.
    uint8_t statistics[7][3];
    uint16_t food, water, health, stamina, mana;
};

struct M11GameView {
    // Launch state. The first field is the game-active flag: nonzero while a
    // title runs.
    int32_t started;
    int32_t started_from_launcher;
    // Set by the host in a run started with --game, whose game's end is the
    // end of the run (there is no launcher to go back to).
    int32_t direct_run;
    int32_t intro_bypassed;
    int32_t startup_handoff_applied;

    // Title A start-up hand-off.
    M11Tk1StartupHandoff tk1_handoff;

    // Launch identity.
    char title[64];
    char game_id[32];
    char edition_md5[33];
    int32_t kind;  // M11GameKind
    int32_t presentation_mode;
    int32_t frame_width;
    int32_t frame_height;
    int32_t graphics_popup_open;
    int32_t graphics_popup_tab;  // 0 display, 1 filters, 2 effects, 3 cheats
    int32_t graphics_popup_row;
    int32_t veskar_render_option;
    char dungeon_path[512];
    char hint_oracle_source_id[64];
    // Title B's hint oracle while it runs (owned) and the saved game it
    // was started with.
    RqzHintOracleRuntime *hint_oracle;
    RqzV1AtariSaveLayout hint_oracle_save;
    // The hint list's row the keys choose; -1 until an arrow key chose one
    // (the list is then drawn as the mouse player sees it).
    int32_t hint_oracle_row;

    // Apple IIGS installation.
    M11GameViewTk1Iigs tk1_iigs;
    M11IigsBonusBlock iigs_bonus[4];  // per party slot

    // Status and readouts (see game_view_status_m11.h).
    char status_title[M11_STATUS_TITLE_SIZE];
    char status_message[M11_STATUS_MESSAGE_SIZE];
    char readout_heading[M11_READOUT_HEADING_SIZE];
    char readout_detail[M11_READOUT_DETAIL_SIZE];
    // Counts every status set, so the host can tell that a player's input
    // (or a party's death) answered with one.
    uint32_t status_serial;
    // The status serial as the last key or press reached the view: an
    // input that left it so put nothing into words.
    uint32_t input_status_serial;
    // The game view's own status line over the picture, for the titles
    // that draw no messages of their own where such an answer could go:
    // the answer's text and the milliseconds of play it still shows.
    char status_answer[M11_LAST_PUSHED_STATUS_SIZE];
    uint32_t status_answer_ms;

    // Panel selection.
    M11PanelSelection panel;

    // Chrome log: the message log and the last lines the classic chrome
    // copied into it.
    char last_pushed_status[M11_LAST_PUSHED_STATUS_SIZE];
    char last_pushed_readout[M11_LAST_PUSHED_READOUT_SIZE];
    M11MessageLog message_log;

    // Title A world, its movement pipeline, and two values every start
    // clears.
    Tk1World world;
    Tk1V1MovementPipeline pipeline;
    uint64_t world_hash;
    uint64_t last_party_move_tick;
    // Title A's movement outcomes, for the host's motion-latency lines: the
    // serial rises with every pipeline tick that took a turn or move
    // command or changed the party's place (from 0 at every start); the
    // rest describe the last one.
    uint64_t motion_outcome_serial;
    int32_t motion_outcome_command;
    int32_t motion_outcome_moved;
    int32_t motion_outcome_turned;
    int32_t motion_outcome_blocked;

    // Hall of Champions.
    Tk1MirrorCatalog mirror_catalog;
    int32_t mirror_catalog_built;
    int32_t hall_candidate_ordinal;  // -1 none
    int32_t hall_party_index;        // -1 none
    int32_t mirror_name_in_use_count;  // names refused as another champion's
    uint32_t first_recruit_tick;       // the world tick the first champion joined

    // Message area.
    Tk1V1TextArea text_area;

    // Explored squares of the current map: bit y of word x.
    uint32_t explored[M11_EXPLORED_WORDS];

    // FM Towns media.
    uint8_t *fmtowns_graphics;  // owned
    int64_t fmtowns_graphics_size;
    Tk1FmtownsStartupReceipt fmtowns_receipt;
    int32_t fmtowns_edition;  // 1 once that receipt was built
    uint8_t tk1_fmtowns_menu_font[768];  // the edition's menu font, once loaded
    int32_t tk1_fmtowns_menu_font_loaded;

    // Graphics source.
    M11AssetLoader asset_loader;
    int32_t asset_loader_bound;
    char *item_name_cache;  // owned
    int32_t item_name_count;
    uint8_t *door_composite;  // owned scratch
    int64_t door_composite_size;
    // The mirrored Atari ST/Amiga wall cache (held by the asset loader):
    // 0 not tried, 1 allocated, -1 allocation failed (never tried again).
    int32_t media009_wall_cache_state;
    // The world tick whose game frame of the view was drawn (valid once
    // the flag is set) and the generator before it: later views of that
    // tick draw with the same values and leave the generator alone.
    int32_t view_game_frame_drawn;
    uint32_t view_game_frame_tick;
    uint32_t view_game_frame_random;
    // The Atari ST/Amiga placement tables (graphics item 558), read once per
    // graphics source: the source they came from, the result of that read
    // and a copy of the item.
    struct {
        const void *key;
        int64_t key_size;
        int32_t keyed;
        int32_t result;
        uint8_t item[4720];
    } media009;
    // PC ornament zones 1004-1138 from graphics item 696: type, parent, x,
    // y. Read at the first request: state 0 untried, 1 loaded, -1 failed
    // (never read again for this game view).
    int16_t pc_ornament_zones[135][4];
    int32_t pc_ornament_zones_state;
    // Per map 0-31: the global wall, floor and door ornament of each local
    // index (-1 none), read from the dungeon file once per map; the current
    // map's lists as bytes; the dungeon the alcove list was last wired for.
    M11OrnamentCacheMap ornament_cache[32];
    uint8_t current_wall_ornaments[16];
    uint8_t current_floor_ornaments[16];
    uint8_t current_door_ornaments[16];
    const void *alcove_list_dungeon;
    int32_t object_names_loaded;
    char object_names[M11_OBJECT_NAME_ROWS][M11_OBJECT_NAME_SIZE];
    M11Font font;
    int32_t font_loaded;
    // Title A's original pictures and fonts are loaded.
    int32_t tk1_original_assets_loaded;

    // All sound of the run; started with the view, stopped with it.
    M11AudioState audio;

    // Title A host working state.
    Tk1SpellState spell;
    M11FoodClock food_clock;
    M11MouthAnimation mouth;
    M11Endgame endgame;
    Tk1V1LiveActionEffects live_action_effects;
    int32_t resume_source;  // 0 none
    int32_t resume_slot;    // -1 none

    // Title A's ticks as the host presents them: the last tick result, the
    // per-champion action state (indexed by champion 0-3), the HUD flashes
    // the compositor reads, and the once-only end reports.
    Tk1TickResult last_tick_result;
    uint8_t action_disabled_ticks[4];    // 0 may act
    uint8_t pending_action_index[4];     // the action shown while disabled, 255 none
    uint8_t pending_completion_kind[4];  // 0 waiting, 21 a throw's, 255 idle
    uint8_t refill_after_shoot[4];       // refill the ready hand when the action ends
    int32_t creature_hit_timer;
    int32_t creature_hit_amount;
    int32_t champion_damage_timer[4];
    int32_t champion_damage_amount[4];
    int32_t damage_flash_timer;
    int32_t attack_cue_timer;
    int32_t attack_cue_target;
    uint32_t animation_tick;  // game ticks the HUD animations have seen
    uint32_t endgame_started_tick;  // the tick the game-won report set endgame.active
    int32_t party_dead_reported;
    // Bit n: champion n's fall was handled by the host's party check (its
    // bones lie somewhere); only a new game clears it.
    uint32_t fallen_champions_reported;
    // The world's creature behaviour was given its first events for the
    // host's own creature tick.
    int32_t creature_tick_bootstrapped;
    // Hunger or thirst damage shown on a champion: kind, count and a word
    // the needs tick sets to -1.
    int32_t damage_indicator_kind;
    int32_t damage_indicator_count;
    int32_t damage_indicator_word;
    // Title A FM Towns CD audio: whether the edition's CD image can be read,
    // and the track playing (0 none).
    int32_t tk1_fmtowns_cdda_available;
    int32_t tk1_fmtowns_cdda_playing;
    int32_t tk1_fmtowns_cdda_track;
    // Title A Apple IIGS sound: the edition's sound table (stereo volumes),
    // the batch of one tick's requests, and the creature sound tables (per
    // creature type 0-26 a sound set 1-11, and the sets' attack sounds).
    Tk1IigsSoundTable tk1_iigs_sound_table;
    int32_t tk1_iigs_sound_table_loaded;
    Tk1IigsPendingSounds tk1_iigs_pending;
    uint8_t tk1_iigs_creature_sound_sets[27];
    uint8_t tk1_iigs_creature_attack_sounds[11];
    // The last movement pipeline tick and the modern camera it drives.
    Tk1V1MovementTickReceipt pipeline_receipt;
    Tk1V2CameraState tk1_v2_camera;
    uint32_t tk1_v2_camera_clock_ms;
    int32_t tk1_v2_camera_step_ms;
    int32_t tk1_v2_camera_offset_x;
    int32_t tk1_v2_camera_offset_y;
    int32_t tk1_v2_camera_facing;
    // The last sound the host played for title A and how many it played
    // (-1 volume: the source volume of the sound's own row).
    int32_t last_host_sound_index;
    int32_t last_host_sound_volume;
    uint32_t host_sound_plays;
    // Asked of the projectile and explosion steps (see projectiles_m11.h).
    uint32_t projectile_advance_calls;
    uint32_t explosion_advance_calls;
    // The settings the rules consult during play, read again only when the
    // settings file changes (loads counts every read).
    int32_t play_settings_valid;
    int64_t play_settings_stamp[3];  // size, seconds, nanoseconds of the file
    int32_t play_settings_cheats[5];
    int32_t play_settings_god_mode[5];
    int32_t play_settings_infinite_mana[5];
    int32_t play_settings_infinite_stamina[5];
    int32_t play_settings_smooth_turn;
    uint64_t play_settings_loads;
    uint64_t world_hash_count;  // world hashes computed by the host's ticks

    // Debug HUD and host switches.
    int32_t debug_hud;  // GLIMMERAK_DEBUG_HUD starting with "1"
    int32_t show_fps;
    // Frame-rate display: the last rate, the frames counted in the open
    // window and its start. The window's open flag stands apart from its
    // start time, as a clock may well read 0 ms at the first frame.
    uint32_t fps_rate;
    int32_t fps_frames;
    uint64_t fps_window_start_ms;
    int32_t fps_window_open;
    int32_t debug;
    int32_t gamepad_enabled;

    // Session timer and pause.
    SessionTimerRuntime session_timer;
    int32_t session_forced_pause;  // the forced-pause dialog shows
    uint32_t session_timer_remainder_ms;  // below 1,000
    uint64_t pause_started_us;  // 0 while not paused
    int32_t pause_reasons;
    int32_t session_reminder;  // the reminder banner shows

    // Leader hand and open chest.
    int32_t leader_hand_present;
    uint16_t leader_hand_thing;  // 0xFFFF none
    int32_t leader_hand_icon;    // -1 none
    char leader_hand_name[32];
    uint16_t open_chest_thing;   // 0xFFFF none
    int32_t open_chest_field;    // sub-state, 0 while it shows open
    // The open chest's 8 slots as last read, and the chest they belong to.
    uint16_t open_chest_slots[8];
    uint16_t open_chest_slots_chest;
    int32_t open_chest_slots_valid;
    int32_t pending_chest_action;
    // Whose inventory shows: 0 the leader's, else the champion's ordinal
    // (1-4); and whether the champion-candidate panel is shown instead.
    int32_t inventory_champion_ordinal;
    int32_t champion_candidate_panel;
    int32_t acting_champion;  // the champion about to act, -1 none
    int32_t acting_action;    // -1 none

    // Timing, save menu, music.
    Tk1V1VBlankTiming tk1_vblank;
    // Title A's tick follows its source V-blank timing while this is on.
    int32_t tk1_source_timing;
    M11GameViewClock clock;
    uint64_t last_presented_ms;
    Tk1SaveMenu save_menu;
    uint32_t random_seed;
    int32_t music_enabled;
    Tk1V1SongRecord song;
    Tk1V1MusicState music;
    Tk1V1MusicHost music_host;
    int32_t song_bound;

    // View offsets and the pointer.
    int32_t camera_offset_x;
    int32_t camera_offset_y;
    int16_t camera_flag;
    int32_t accessibility_value;  // 96, read by the accessibility manifest
    // The pointer the host last reported in source coordinates, and what
    // reached the view without a title to take it.
    int32_t pointer_x;
    int32_t pointer_y;
    int32_t last_input;
    int32_t last_touch_phase;
    int32_t last_touch_x;
    int32_t last_touch_y;

    // Input dispatch and party commands. The last pointer record (valid
    // flag beside pointer_x/y above), the slot box a press picked an object
    // from (until the next primary release) and the eye held down by a press.
    int32_t pointer_valid;
    int32_t slot_drag_active;
    int32_t slot_drag_source;  // slot box 0-45
    int32_t eye_press_active;
    int32_t map_overlay_open;
    int32_t inventory_cursor;  // slot index, -1 none
    int32_t spell_panel_open;
    // The caster's rune line: next row 0-3, runes entered 0-4 and their codes
    // (0 where none); the caster's symbol line in `spell` follows it.
    int32_t spell_next_row;
    int32_t spell_rune_count;
    int32_t spell_runes[4];
    int32_t resting;
    int32_t party_wiped;
    int32_t statistics_view;     // the open inventory shows the champion's statistics
    int32_t object_description;  // the eye describes an object
    int32_t mirror_candidate_pending;
    int32_t mirror_rename_active;
    // The hall's rename gate while a reincarnated candidate is renamed.
    Tk1V1RenameGate mirror_rename_gate;
    // The inventory's lower panel as the inventory, eye and mouth handling
    // leave it: food and water shown; the object the eye describes (with
    // `object_description`); the food shown for one champion while an eat
    // command is presented; the eye (1) or arrow (0) beside an open chest;
    // the mouth frame's icon (0 or less none).
    int32_t food_water_panel;
    M11ObjectDescription described_object;
    M11FoodPresentation food_presentation;
    int32_t chest_eye;
    int32_t mouth_icon;
    // Arrow highlight of the last movement token and the frames it stays.
    int32_t movement_arrow_mask;
    int32_t movement_arrow_countdown;
    uint32_t last_save_tick;
    // Title A: a save written or loaded in this game (last_save_tick is its
    // tick); a new game has none.
    int32_t tk1_save_point;
    uint32_t rqz_fmtowns_user_save_tick;  // 0 when no user save was loaded
    // The open dialog is the return-to-launcher question (of an unsaved game).
    int32_t dialog_return_confirmation;
    int32_t dialog_unsaved;
    // Set with game result 2 when the player answered a question about
    // going back to the start menu, so that a run started with --game opens
    // the launcher instead of ending; a plain quit leaves it 0.
    int32_t launcher_return_requested;
    // The dialog is title A's save-disk menu (1); title B's disk menu is of
    // kind 1.
    int32_t dialog_tk1_save_disk;
    int32_t rqz_disk_menu_kind;
    int32_t rqz_frozen;
    int32_t rqz_disk_menu_open;
    int32_t zorva_game_running;
    int32_t veskar_in_dungeon;

    // Title E.
    uint32_t zorva_frame;
    M11GameViewZorvaInput zorva;
    M11GameViewZorvaGame zorva_game;
    // Its engine; null until title E's engine exists.
    const ZorvaEngine *zorva_engine;

    // Title D.
    uint32_t veskar_tick;
    M11GameViewVeskarInput veskar;
    M11VeskarTrack01 veskar_track01;
    M11VeskarRuntime veskar_runtime;
    // Its world's spawn tables; null until title D's runtime exists.
    const VeskarV1Track02SpawnSource *veskar_spawn_source;

    // Title B.
    M11GameViewRqzStartup rqz;
    M11RqzViewCache rqz_view_cache;
    M11RqzInstalledPictures rqz_installed;
    M11RqzOverlayStats rqz_overlay;
    M11RqzLive rqz_live;

    // Title C.
    M11GameViewTk2Startup tk2;

    // Presentation: the UI density (1-3, 0 none) and the launcher's options
    // copied from the launch request.
    int32_t ui_density;
    M11LauncherRuntimeOptions launcher_options;
    int32_t launcher_options_present;

    // Achievement toasts shown over the game.
    GlimmerakRaOverlay ra_overlay;

    // ---- Further fields the frame compositor reads (title A FM Towns media,
    // title A host state, titles B, C and D); nothing fills them yet but
    // tests and the starts that come later. ----
    // The text scale override (0 or less: every text style keeps its scale).
    int32_t font_scale_override;
    // A dialog overlay is open; a champion's (title A/B) or the party's
    // (title C) inventory is open.
    int32_t dialog_overlay_open;
    int32_t inventory_open;
    // The open dialog's message and its choice labels (up to four).
    char dialog_message[M11_DIALOG_MESSAGE_SIZE];
    char dialog_choices[M11_DIALOG_MAX_CHOICES][M11_DIALOG_CHOICE_SIZE];
    int32_t dialog_choice_count;
    int32_t dialog_selected_choice;
    // The choice the last dialog ended with (0 none); dismissal keeps it.
    int32_t dialog_result;
    // The choice keyboard or pad navigation highlights: a flag and a
    // 1-based index, as the caption drawer reads them.
    int32_t dialog_choice_highlight_active;
    int32_t dialog_choice_highlight;
    // Title A FM Towns: the start-up receipt was found and holds the dungeon
    // palettes, 16 colours of 6-bit red, green, blue for each light level.
    int32_t tk1_fmtowns_receipt_found;
    int32_t tk1_fmtowns_dungeon_palettes;
    uint8_t tk1_fmtowns_level_palettes[6][48];
    // Title B FM Towns: the special palette of the current screen (active
    // and present), the light-level palettes, and the utility-disk mode.
    int32_t rqz_fmtowns_special_palette_active;
    int32_t rqz_fmtowns_special_palette_present;
    uint8_t rqz_fmtowns_special_palette[48];
    int32_t rqz_fmtowns_level_palettes_loaded;
    uint8_t rqz_fmtowns_level_palettes[6][48];
    int32_t rqz_fmtowns_utility_mode;
    int32_t rqz_fmtowns_caret_phase;
    uint8_t rqz_fmtowns_caret_countdown;
    M11RqzFmtownsUtility rqz_utility;
    uint8_t *rqz_fmtowns_font_rom;  // owned: the image the font ROM shim serves glyphs from
    M11RqzEntranceRasterReceipt rqz_entrance_raster;
    // Title C: whether the last rendered frame was presented.
    int32_t tk2_frame_presented;
    // Title D: the data-track capture it needs is missing.
    int32_t veskar_track02_capture_missing;
    // Title B Atari ST: the runtime hand-off completed (its HUD pictures then
    // come in the Atari ST sizes).
    int32_t rqz_atari_st_handoff_complete;
    // Title B Atari ST runtime viewport: the hash of the last view drawn
    // (never 0) and whether its one rejection line was printed.
    uint32_t rqz_atari_view_hash;
    int32_t rqz_atari_view_rejection_logged;
    // Set while the entrance's small dungeon view behind its doors is
    // drawn: the FM Towns pictures then come from the first floor and wall
    // set, whatever the level holds.
    int32_t rqz_entrance_micro_viewport;
    // Title B Amiga: the rename panel is open; the candidate the candidate
    // panel shows, by portrait (0-23) and top-row slot (0-3).
    int32_t rqz_rename_open;
    int32_t rqz_candidate_portrait;
    int32_t rqz_candidate_slot;
};

#include "gameview/game_view_clocks_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/pointer_dispatch_m11.h"

// The start-up trace receipt (the boot-probe receipt's fields the host's
// loop reads).
struct M11GameViewTraceReceipt {
    int32_t active;
    int32_t source_kind;  // the game kind
    char source_id[32];
    int32_t startup_active;
    int32_t startup_frame;
    int32_t level_loaded;
    // Title A: the start-up's media valid, swoosh planned, title done and
    // entrance done, as the applied start-up hand-off said (all 0 before).
    int32_t tk1_phases[4];
    // Title C: its edition's intro animation (the FM Towns and Amiga
    // streams: bound, finished, refused, in its swoosh, the frame shown of
    // the stream's frames, periods the frame still shows) and its
    // Macintosh intro movie (playing, played to its end, refused, frame).
    char tk2_platform[32];  // "mac-en", the boot record's edition label, "unknown"
    int32_t tk2_intro_bound, tk2_intro_finished, tk2_intro_rejected, tk2_intro_swoosh;
    uint32_t tk2_intro_frame, tk2_intro_frames, tk2_intro_ticks_remaining;
    int32_t tk2_movie_active, tk2_movie_complete, tk2_movie_rejected;
    uint32_t tk2_movie_frame;
};

// Constructs the record in place: zeroed, the sub-records initialised, the
// audio started, the debug-HUD flag taken from GLIMMERAK_DEBUG_HUD (on when
// its first character is "1"), the status "BOOT" / "GAME VIEW NOT STARTED",
// the music bridges installed and a random seed drawn from rand(). Returns
// that seed (0 for a null record, which is left alone).
uint32_t M11_GameView_Init(M11GameView *view);
// The same without the sound output (nor title A's song, which is found
// with it): the launcher's first picture does not wait for the audio
// device. M11_GameView_StartAudio opens it later, once.
uint32_t M11_GameView_InitWithoutAudio(M11GameView *view);
void M11_GameView_StartAudio(M11GameView *view);
// Releases everything the record owns (its audio too) and zeroes it. Null,
// a never-started record and a second call are all harmless.
void M11_GameView_Shutdown(M11GameView *view);
// Shutdown, then Init, keeping only the debug-HUD flag. Every start begins
// with it.
void m11_game_view_reset(M11GameView *view);
void M11_GameView_SetBootProbeMode(M11GameView *view, int on);
// For the whole run, whichever game view plays: title C's start-up movies
// show each of their frames without waiting out its time or their sound,
// as a boot probe's do. A run whose game time is its frames (a tick-locked
// script) has no wall clock to wait on.
void M11_GameView_SetStartupUntimed(int on);
int m11_game_view_startup_untimed(void);
// Clears the whole block, then copies the options the launch stored: 1 when
// there were any, else 0 (also without a view).
int M11_GameView_GetLauncherRuntimeOptions(const M11GameView *view,
                                           M11LauncherRuntimeOptions *out);

// Release operations of the title bridges.
// Title C's FM Towns title: frees its picture and clears its state, work
// area and frame counters.
void m11_tk2_release_fmtowns_title(M11GameView *view);
// Title B's FM Towns title: stops its CD audio when playing, frees the
// animation and clears its state and counters.
void m11_rqz_release_fmtowns_title(M11GameView *view);
// Title B's FM Towns switch screens: frees the buffer and clears the state,
// the frame and the flags.
void m11_rqz_release_fmtowns_switch(M11GameView *view);
// Clears the mouth animation's pictures, unless the food clock is bound
// (then the animation belongs to the clock).
void m11_clear_v1_mouth_visual(M11GameView *view);

// The music host's two callbacks; the user data is the game view. Pause
// turns the title music off; play turns it on and asks for the original
// music track (the sequence is not used).
void m11_tk1_f0740_pause_bridge(void *user_data);
void m11_tk1_f0741_play_bridge(void *user_data, int32_t track, const uint16_t *sequence);

// Title B's hint oracle: 1 when it runs. The view is reset first; the
// saved game (an Atari edition save) chooses the profile by its marker
// word (0xDEAD: 1, none: 0, any other: refused), whose hint files must be
// in the data folder.
int M11_GameView_StartRqzHintOracle(M11GameView *view, const char *data_dir,
                                    const char *save_path);
// Title B's FM Towns utility disk: 1 when entered. Its program does not run
// here yet: 0 (fmtowns_utility_m11.h holds the editing state).
int M11_GameView_EnterRqzFmtownsUtility(M11GameView *view);


// Input. Results: 0 ignored, 1 redraw, 2 back to the launcher, 3 restart the
// launch. Tokens: game_view_input_m11.h; pointer and touch:
// pointer_dispatch_m11.h.

// One game tick of the running title: 0 nothing advanced (no game, paused,
// an overlay holds the game, or a title refused its tick), 1 advanced and a
// redraw is due, 2 title C leaves its start-up screens (the host loop treats
// every value but 1 as no redraw).
int M11_GameView_AdvanceIdleTick(M11GameView *view);
// 1 when title A's classic screen hides the host's map overlay (title A as
// "tk1", no debug HUD, no vertical slice, presentation mode not 3, classic
// chrome not switched off).
int m11_tk1_v1_blocks_host_map_overlay(const M11GameView *view);

// Quick save and load: 1 when written (restored).
int M11_GameView_QuickSave(M11GameView *view);
int M11_GameView_QuickLoad(M11GameView *view);

// Title A's source-tick gate.
int M11_GameView_InputConsumesTk1V1SourceTick(const M11GameView *view, uint32_t token);
int M11_GameView_Tk1V1SourceTickReadyForInput(const M11GameView *view);
int M11_GameView_Tk1V1FreshMotionClosesInputWait(const M11GameView *view, uint32_t token);

// 1 when the receipt was filled.
int M11_GameView_GetStartupTraceReceipt(const M11GameView *view, M11GameViewTraceReceipt *out);
// Title C's start menu new-game rectangle; its pre-selection readiness.
int M11_GameView_GetTk2StartupMenuNewGameHitRect(const M11GameView *view, int *x, int *y, int *w,
                                                 int *h);
int M11_GameView_Tk2PreselectionReady(const M11GameView *view);

// Title B's FM Towns utility: its 640x400 Japanese frame and its text entry.
int M11_GameView_GetRqzFmtownsUtilityJapaneseFrame(const M11GameView *view,
                                                   const uint8_t **frame, int *width,
                                                   int *height);
int M11_GameView_RqzFmtownsUtilityTextInputActive(const M11GameView *view);
int M11_GameView_ConsumeRqzFmtownsUtilityTextInput(M11GameView *view, const char *text);
int M11_GameView_HandleRqzFmtownsUtilityTextKey(M11GameView *view, int key);
// Return ends the typing into the editor's name or title field: the field
// is no longer the current one (1 when one was being typed into).
int M11_GameView_EndRqzFmtownsUtilityTextInput(M11GameView *view);

// Title D's presented mouse controls: 1 with the control's source centre.
int M11_GameView_MapVeskarPresentedControlPointToSource(const M11GameView *view, int x, int y,
                                                        int *source_x, int *source_y);
// Title B's special palette for its current screen, -1 when none.
int M11_GameView_GetPresentationSpecialPalette(const M11GameView *view);

// Drawing into the 320x200 indexed framebuffer. M11_GameView_Draw (the
// frame compositor, frame_compositor_m11.h) builds one whole frame.
int M11_GameView_Draw(M11GameView *view, uint8_t *framebuffer, int width, int height);
// Title E's own 16 x 16 pointer, centred on the pointer position, queued
// as the renderer's overlay for the next present (M11_Render_
// SetNextIndexedRgbaOverlay); the indexed picture itself is left alone.
// Only for title E in pointer mode with its pointer shown, the position
// inside the width x height picture and inside the engine's active pointer
// area. 1 when queued; 0 when nothing is due (any other title, no engine
// yet); the renderer's negative code when it refused the picture.
int M11_GameView_DrawZorvaPointerOverlay(M11GameView *view, uint8_t *framebuffer, int width,
                                         int height);
void M11_GameView_DrawLeaderHandCursor(M11GameView *view, uint8_t *framebuffer, int width,
                                       int height);
// The graphics options popup (x 128-315, y 8-157) with the values the
// settings file holds now, read afresh on every call; nothing while the
// popup is closed.
void M11_GameView_DrawGraphicsPopup(M11GameView *view, uint8_t *framebuffer, int width,
                                    int height);
void M11_GameView_DrawFpsOverlay(M11GameView *view, uint8_t *framebuffer, int width, int height);
// The frame-rate box's fill, border and text indices, given the colours
// the first 16 indices are shown in.
void m11_fps_overlay_colours(const uint8_t shown[16][3], uint8_t *fill, uint8_t *border, uint8_t *ink);
void M11_GameView_RecordPresentedFrame(M11GameView *view, uint64_t now_ms);

// What a launched title reached, as the boot probe, its receipt line, the
// automation outputs and the --verbose launch lines read it.
struct M11BootProbeReceipt {
    int32_t active;
    int32_t source_kind;  // the game kind
    char source_id[32];
    char asset_md5[33];
    int32_t presentation_mode;
    int32_t presented_width;
    int32_t presented_height;
    char phase[48];  // start-up phase name
    int32_t startup_active;
    int32_t startup_frame;
    char startup_animation[48];
    int32_t startup_animation_active;
    int32_t title_frame;
    int32_t title_frame_max;  // the title animation's boundary frame
    int32_t title_ready;
    int32_t level_loaded;
    int32_t map_index;
    int32_t party_x;
    int32_t party_y;
    int32_t party_direction;
    int32_t champion_count;
    int32_t runtime_tick;
    int32_t tk2_frame_accepted;
    int32_t tk2_real_assets;
    int32_t tk2_no_core_fallbacks;
    int32_t tk2_fallback_draws;
    uint32_t tk1_world_tick;
    int32_t started_from_launcher;
    int32_t intro_bypassed;
    int32_t tk1_startup_handoff_executed;
    int32_t veskar_track01_cdda_ready;
    char disk_path[512];
    const void *tk1_hoc_boot_summary;  // title A start-up's, null when none
};

// 1 when the receipt was filled (m11_get_boot_receipt in probe mode,
// boot_receipt_m11.h); 0 for null or an Apple IIGS view not yet loaded.
int M11_GameView_GetBootProbeReceipt(const M11GameView *view, M11BootProbeReceipt *out);
// The thing in title A's leader's hand, 65535 when the hand is empty.
uint32_t TK1_V1_M11Runtime_GetLeaderHandThingPc34Compat(const M11GameView *view);

// Title B's presented-source captures: whether the presented frame belongs
// to the current source capture (palette = the special palette), whether a
// normal runtime frame carries the runtime's current source receipt, and
// the record of a presented frame.
int M11_GameView_RQZPresentedFrameMatchesCurrentSource(const M11GameView *view,
                                                       const uint8_t *framebuffer, int width,
                                                       int height, int palette);
int M11_GameView_RQZNormalRuntimeFrameHasCurrentSourceReceipt(const M11GameView *view,
                                                             const uint8_t *framebuffer,
                                                             int width, int height);
void M11_GameView_RecordRQZPresentedIndexedFrame(M11GameView *view, const uint8_t *framebuffer,
                                                 int width, int height, int from_app_bundle,
                                                 int presented_available);

