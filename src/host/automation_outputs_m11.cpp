/*
 * Turns the state of a game view into text and pictures that a script can check: a one-line boot
 * receipt on stderr, a JSON probe, screenshots and a running play log. The two formatters read the
 * view and the runtimes' receipts and build into a caller's buffer through one bounded text
 * builder, so a result is either whole or refused; the functions around them own static buffers
 * and do the writing. The play log is a single shared record of how much has been written so far,
 * and a note adds just what has changed since the last one. At the end of a run the log takes a
 * last note and is closed, then the pictures and the probe are written. The static buffers and the
 * log have no locking, so calls must not overlap between threads.
 */
#include "host/automation_outputs_m11.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "shared/audio/audio_sfx_m11.h"
#include "host/boot_probe_m11.h"
#include "gameview/dungeon_light_m11.h"
#include "shared/core/fsp_paths.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_fnv.h"
#include "platform/platform_core.h"
#include "shared/video/render_m11.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "gameview/party_commands_m11.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "shared/video/screenshot_m11.h"
#include "tk1/startup/tk1_hoc_boot_receipts.h"
#include "tk2/runtime/tk2_v1_runtime.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/party/tk2_v1_party_step.h"
#include "tk2/sound/tk2_v1_music.h"
#include "tk2/view/tk2_v1_session_identity.h"
#include "gameview/compositor/message_area_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "gameview/compositor/tk2/tk2_runtime_view_m11.h"
#include "veskar/world/veskar_v1_world_names.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "veskar/view/veskar_v2_presentation.h"
#include "veskar/view/veskar_v2_upscale.h"

namespace {

// Room for the summary text that the start-up hook writes at the end of the boot receipt; typed as
// size_t so that it compares with other sizes without a sign change.
enum : size_t { k_hoc_summary_size = TK1_HOC_LOG_LINE_SIZE };

// Bounded text building: once anything does not fit, the whole result is
// refused rather than cut.
struct Text {
    char *out;
    size_t size;
    // Bytes written so far, without the terminator. While overflow is false, length stays below
    // size, so size - length is at least 1 and cannot wrap round.
    size_t length = 0;
    bool overflow = false;

    // A null or zero-sized buffer starts out as overflowed, which makes add and raw return before
    // they touch it and finish report -1.
    Text(char *buffer, size_t capacity) : out(buffer), size(capacity) {
        if (out && size) out[0] = '\0';
        if (!out || !size) overflow = true;
    }

    // The format attribute counts the hidden this pointer as argument 1, so the format is argument
    // 2 and the values start at 3.
    void add(const char *format, ...) __attribute__((format(printf, 2, 3))) {
        if (overflow) return;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(out + length, size - length, format, args);
        va_end(args);
        // vsnprintf returns the length it wanted, without the terminator, so a result equal to the
        // room left has already been cut. With size 8 and length 5 there are 3 bytes: "ab" (n = 2)
        // fits, "abc" (n = 3) overflows.
        if (n < 0 || (size_t)n >= size - length) {
            overflow = true;
            return;
        }
        length += (size_t)n;
    }

    // Copies n bytes as they are, so a percent sign in the text is not taken for a format. The
    // source needs no terminator, since one is written after the copy; n must therefore stay below
    // the room left, not equal to it.
    void raw(const char *text, size_t n) {
        if (overflow) return;
        if (n >= size - length) {
            overflow = true;
            return;
        }
        std::memcpy(out + length, text, n);
        length += n;
        out[length] = '\0';
    }

    // Returns the length without the terminator, or -1 after an overflow. The buffer is emptied in
    // that case, so a caller that ignores the result still finds no half-written text.
    int finish() {
        if (overflow) {
            if (out && size) out[0] = '\0';
            return -1;
        }
        return (int)length;
    }
};

// Length of the well-formed UTF-8 sequence at p (at most `left` bytes), 0
// when the bytes there are not one.
size_t utf8_sequence(const unsigned char *p, size_t left) {
    const unsigned char c = p[0];
    size_t n;
    uint32_t min;
    uint32_t cp;
    // The lead byte gives the sequence's length, the smallest code point that needs that length,
    // and its first payload bits. C0 and C1 are left out because they could only start overlong
    // forms, and F5 upwards because they would pass 10FFFF. ASCII and stray continuation bytes
    // also end at the 0 below.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        min = 0x80;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        min = 0x800;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        min = 0x10000;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // Checked before any following byte is read, so a sequence cut off by the end of the text is
    // refused without reading past it.
    if (left < n) return 0;
    // Each continuation byte must look like 10xxxxxx and adds six bits. For E2 82 AC the value
    // goes from 2 to 0x82 to 0x20AC.
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Refuses what the byte patterns alone let through: E0 80 80 decodes to 0, below the
    // three-byte minimum of 0x800; ED A0 80 decodes to the surrogate D800; F4 90 80 80 decodes to
    // 0x110000, past the last code point.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Appends text as a quoted JSON string, escaping as it goes. A null pointer gives the same "" as
// an empty text. An overflow on the way needs no check here, because the builder ignores later
// pieces and finish reports it.
void add_json_string(Text &t, const char *text) {
    t.raw("\"", 1);
    if (text) {
        const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
        size_t left = std::strlen(text);
        while (left > 0) {
            const unsigned char c = *p;
            if (c == '"' || c == '\\') {
                const char pair[2] = {'\\', (char)c};
                t.raw(pair, 2);
            } else if (c == '\n') {
                t.raw("\\n", 2);
            } else if (c == '\r') {
                t.raw("\\r", 2);
            } else if (c == '\t') {
                t.raw("\\t", 2);
            } else if (c < 0x20 || c == 0x7F) {
                t.add("\\u%04x", c);
            } else if (c >= 0x80) {
                const size_t n = utf8_sequence(p, left);
                if (n) {
                    t.raw(reinterpret_cast<const char *>(p), n);
                    p += n;
                    left -= n;
                    continue;
                }
                // A byte that is not part of UTF-8 text (a path in some
                // other encoding) keeps its value as that Latin-1 character.
                t.add("\\u%04x", c);
            } else {
                t.raw(reinterpret_cast<const char *>(p), 1);
            }
            ++p;
            --left;
        }
    }
    t.raw("\"", 1);
}

bool running(const M11GameView *view) { return view && view->started; }


// Without a menu there is no asset status to ask, so the directory is reported as empty text. A
// null game id is passed on as "".
const char *data_dir_for(const M12StartupMenu *menu, const char *game_id) {
    if (!menu) return "";
    return M12_AssetStatus_GetRuntimeDataDir(&menu->asset_status, game_id ? game_id : "");
}

// Picks the counter that moves for the title shown; kinds without a case of their own use the
// world's tick. The view must not be null. The play log chooses its ticks separately, and for some
// titles from other counters, so its numbers need not match this one.
uint32_t game_tick(const M11GameView *view) {
    switch (view->kind) {
    case M11_GAME_KIND_ZORVA: return view->zorva_frame;
    case M11_GAME_KIND_VESKAR: return view->veskar_tick;
    case M11_GAME_KIND_RQZ:
    case M11_GAME_KIND_RQZ_HINT_ORACLE: return view->rqz.frame_counter;
    case M11_GAME_KIND_TK2: return view->tk2.frame_counter;
    default: return view->world.tick;
    }
}

bool veskar_in_dungeon(const M11GameView *view) {
    return view && view->kind == M11_GAME_KIND_VESKAR &&
           view->veskar.startup_state == M11_VESKAR_STATE_DUNGEON;
}

// Title D's world as the receipt reports it; a title without that world
// reports zeros and no active champion.
struct VeskarFacts {
    uint32_t source_objects = 0;
    int levels_loaded = 0, source_headers = 0;
    size_t nonzero_tiles = 0;
    int active_champion = -1;
    // Each variant is 0 whenever its source is not valid, so it has to be read beside the flag or
    // count that goes with it.
    int spawn_authenticated = 0, spawn_variant = 0, name_banks = 0, name_variant = 0;
    size_t selected_name_bytes = 0;
    uint32_t selected_name_fnv = 0;
    int track19_ready = 0, track19_variant = 0, track19_mapped = 0;
};

uint32_t fnv1a(const uint8_t *bytes, size_t length) {
    uint32_t h = gk_fnv1a32(bytes, length);
    return h;
}

// Gathers the figures by reading the world directly. Without a title D view and a world, the
// defaults of the struct come back unchanged.
VeskarFacts veskar_facts(const M11GameView *view) {
    VeskarFacts f;
    if (!view || view->kind != M11_GAME_KIND_VESKAR || !view->veskar_runtime.world) return f;
    const VeskarV1World &w = *view->veskar_runtime.world;
    f.source_objects = w.source_object_count;
    // Dungeons are numbered from 1 while the arrays start at 0, hence the - 1 below. A number
    // outside the range skips the block and leaves the level figures at zero instead of indexing
    // outside the arrays.
    if (w.current_dungeon >= 1 && w.current_dungeon <= VESKAR_WORLD_DUNGEONS) {
        for (int l = 0; l < VESKAR_WORLD_LEVELS; ++l) {
            if (!w.level_loaded[w.current_dungeon - 1][l]) continue;
            const VeskarV1LevelState &s = w.levels[w.current_dungeon - 1][l];
            ++f.levels_loaded;
            f.source_headers += s.source_verified ? 1 : 0;
            // Bounded both by the level's own size and by the side of the array, so a recorded
            // size larger than the array cannot carry the loop out of it.
            for (int y = 0; y < s.height && y < VESKAR_LEVEL_SIDE; ++y)
                for (int x = 0; x < s.width && x < VESKAR_LEVEL_SIDE; ++x) f.nonzero_tiles += s.squares[y][x] != 0;
        }
    }
    f.active_champion = w.party.leader;
    f.spawn_authenticated = w.spawn_source.valid ? 1 : 0;
    f.spawn_variant = w.spawn_source.valid ? (int)w.spawn_source.edition : 0;
    for (int d = 0; d < VESKAR_WORLD_DUNGEONS; ++d) {
        // A bank counts only if it is valid and names the dungeon of its own slot: slot 0 must say
        // 1, slot 1 must say 2.
        const VeskarV1Track02ItemNameSource &n = w.item_name_sources[d];
        if (!n.valid || n.dungeon != (uint32_t)(d + 1)) continue;
        // The post-increment makes the test true for the first accepted bank alone, so the variant
        // comes from that one however many follow.
        if (f.name_banks++ == 0) f.name_variant = (int)n.edition;
    }
    const int leader = w.party.leader, slot = view->veskar_runtime.selected_slot;
    const uint8_t *name = nullptr;
    size_t length = 0;
    // The track 19 name is tried first and track 02 is the fallback. Only a return of exactly 1
    // counts as a name. If both refuse, length is put back to 0, so nothing a failed call left
    // there is used.
    if (veskar_v1_world_inventory_source_track19_item_name_raw(&w, leader, slot, &name, &length) != 1) {
        const char *raw = nullptr;
        if (veskar_v1_world_inventory_source_track02_item_name_raw(&w, leader, slot, &raw, &length) == 1)
            name = reinterpret_cast<const uint8_t *>(raw);
        else
            length = 0;
    }
    // The name goes into the receipt as a length and a hash, not as text; with no name both stay
    // 0.
    if (name && length) {
        f.selected_name_bytes = length;
        f.selected_name_fnv = fnv1a(name, length);
    }
    f.track19_ready = w.track19_item_names.valid ? 1 : 0;
    f.track19_variant = w.track19_item_names.valid ? (int)w.track19_item_names.edition : 0;
    f.track19_mapped = veskar_v1_world_track19_item_mapping_proven(&w);
    return f;
}

// A set source with a graphics variant other than 20 or 21 is reported as "none", just like a view
// without a source.
const char *platform_handoff(const M11GameView *view) {
    if (!view || !view->tk1_iigs.source) return "none";
    if (view->tk1_iigs.graphics_variant == 20) return "iigs-g20-native";
    if (view->tk1_iigs.graphics_variant == 21) return "iigs-g21-native";
    return "none";
}

}  // namespace

// Returns the length with both quotes but without the terminator, or -1 if it does not fit. The
// three characters a"b become six with the quotes and the backslash, so they need a buffer of at
// least 7 bytes. Null text gives the two quotes.
int m11_json_quote(const char *text, char *out, size_t size) {
    Text t(out, size);
    add_json_string(t, text);
    return t.finish();
}

// Builds one line of key=value fields separated by spaces and ended by a newline. Each later piece
// starts with its own space, so pieces can be added without touching their neighbours. Returns the
// length, or -1 if the whole line does not fit in the buffer.
int m11_format_boot_probe_receipt(char *out, size_t size, const M11GameView *view,
                                  const M12StartupMenu *menu, const char *game_id, int32_t frames,
                                  int32_t inputs, int32_t script_frames) {
    Text t(out, size);
    const char *id = game_id ? game_id : "";
    M11BootProbeReceipt r{};
    // Without a receipt only the short form is written, and it copes with a null view. The code
    // after this block reads the view without a null check, so only a view that gave a receipt may
    // get that far.
    if (!M11_GameView_GetBootProbeReceipt(view, &r)) {
        t.add("GLIMMERAK BOOT PROBE READY: gameId=%s sourceKind=%d sourceId=%s dataDir=%s "
              "frames=%d inputs=%d scriptFrames=%d\n",
              id, view ? view->kind : 0, view ? view->game_id : "", data_dir_for(menu, id), frames,
              inputs, script_frames);
        return t.finish();
    }
    const bool tk2 = view->kind == M11_GAME_KIND_TK2;
    Tk2V1GraphicsSetSceneReceipt scene{};
    const int scene_ready = tk2 ? tk2_v1_runtime_graphicsset_scene_receipt(&scene) : 0;
    // Clears whatever a refused call may have left in the record, so that the scene fields print
    // as zeros beside tk2SceneReady=0.
    if (!scene_ready) scene = Tk2V1GraphicsSetSceneReceipt{};
    t.add("GLIMMERAK BOOT PROBE READY: gameId=%s sourceKind=%d sourceId=%s assetMd5=%s dataDir=%s "
          "frames=%d inputs=%d scriptFrames=%d window=%dx%d windowMode=%d presentationMode=%d "
          "presentation=%dx%d phase=%s startupActive=%d startupFrame=%d startupAnimation=%s "
          "startupAnimationActive=%d titleFrame=%d titleFrameMax=%d titleReady=%d levelLoaded=%d "
          "map=%d party=%d,%d,%d champions=%d runtimeTick=%d tk2FrameAccepted=%d "
          "tk2RealAssets=%d tk2NoCoreFallbacks=%d tk2FallbackDraws=%d tk2SceneReady=%d "
          "tk2GraphicsSet=%d tk2SceneHash=%u tk2SceneColorKey=%u tk2SceneFlags=%u "
          "tk2ScenePaletteHash=%u",
          id, r.source_kind, r.source_id, r.asset_md5, data_dir_for(menu, id), frames, inputs,
          script_frames, M11_Render_GetWindowWidth(), M11_Render_GetWindowHeight(),
          M11_Render_GetWindowMode(), r.presentation_mode, r.presented_width, r.presented_height,
          r.phase, r.startup_active, r.startup_frame, r.startup_animation,
          r.startup_animation_active, r.title_frame, r.title_frame_max, r.title_ready,
          r.level_loaded, r.map_index, r.party_x, r.party_y, r.party_direction, r.champion_count,
          r.runtime_tick, r.tk2_frame_accepted, r.tk2_real_assets, r.tk2_no_core_fallbacks,
          r.tk2_fallback_draws, scene_ready ? 1 : 0, scene.graphics_set, scene.hash,
          scene.color_key, scene.flags, scene.palette_hash);
    // The live session identity and the last frame's check value let two
    // runs be compared; the check value is 0 while the runtime draws none.
    Tk2SessionRecord session{};
    // The snapshot has to be taken before its identity is computed, and the && keeps that order.
    // Other titles, and title C without a snapshot, report 0.
    const uint32_t session_id = tk2 && tk2_v1_runtime_get_session_snapshot(&session)
                                    ? tk2_v1_runtime_tk2_viewport_session_identity(&session)
                                    : 0u;
    M11Tk2LastFrame tk2_frame{};
    // Guards all the frame fields that follow: with no drawn frame they print 0, whatever the
    // record holds.
    const bool tk2_drawn = tk2 && m11_tk2_last_runtime_frame(view, &tk2_frame);
    t.add(" tk2Session=%u tk2FrameCheck=%u", session_id, tk2_drawn ? tk2_frame.frame_check : 0u);
    // A frame is shown with what its passes drew; what they left out is
    // counted beside it.
    t.add(" tk2FramePresented=%d tk2PassMisses=%d tk2PassMissMask=%u", tk2_drawn ? tk2_frame.presented : 0,
          tk2_drawn ? tk2_frame.pass_misses : 0, tk2_drawn ? tk2_frame.pass_miss_mask : 0u);
    t.add(" tk2DrawnCreatures=%d tk2DrawnDoorPanels=%d tk2DrawnDoorFrames=%d tk2DrawnProjectiles=%d",
          tk2_drawn ? tk2_frame.creatures : 0, tk2_drawn ? tk2_frame.door_panels : 0,
          tk2_drawn ? tk2_frame.door_frames : 0, tk2_drawn ? tk2_frame.projectiles : 0);
    // What the leader holds (-1 an empty hand) and whether the party sleeps,
    // so that a script's taking, putting down and resting can be followed.
    const bool tk2_running = tk2 && m11_tk2_runtime_game_running(view);
    // Before the game runs these print -1 and 0, the same values as an empty hand and a party that
    // is awake.
    t.add(" tk2LeaderHand=%d tk2Asleep=%d", tk2_running ? (int)tk2_v1_runtime_get_leader_hand_object() : -1,
          tk2_running ? tk2_v1_runtime_is_sleeping() : 0);
    // The running game's status line as the player reads it ("" while none
    // shows), so that how long each line stands can be followed tick by
    // tick.
    char status_line[2 * M11_LAST_PUSHED_STATUS_SIZE] = "";
    // The buffer starts as empty text and is filled only while a line is shown, so an expired
    // status does not linger in the receipt.
    if (tk2_running && m11_tk2_status_line_shown(view))
        m11_tk2_status_line_text(view->status_title, view->status_message, status_line, sizeof status_line);
    t.add(" tk2StatusLine=");
    // Quoted because a status line can hold spaces, which otherwise separate the receipt's fields.
    add_json_string(t, status_line);
    // Title C's song: the program change that opens the one queued (its
    // instrument, -1 with none queued), and the song the party's map gave
    // (-1 before the game or where its list names none), so that a
    // script's start menu and map changes can be heard in the receipt.
    int song_events = 0;
    // The event count is read only when the pointer is not null, and it must be above 0 before
    // event 0 is looked at.
    const Tk2MusicEvent *song = tk2 ? tk2_v1_sound_music_events(&song_events) : nullptr;
    int32_t map_song[8] = {};
    const bool map_named = tk2_running && tk2_v1_runtime_last_music_map_receipt(map_song) == 1;
    // In a MIDI status byte the high half is the kind of message and the low half the channel, so
    // masking with 0xF0 accepts a program change on any channel: 0xC3 becomes 0xC0. If the first
    // event is of another kind, the program prints as -1. The map's song is the third number of
    // its receipt.
    t.add(" tk2SongProgram=%d tk2MapSong=%d",
          song && song_events > 0 && (song[0].status & 0xF0) == 0xC0 ? (int)song[0].data1 : -1,
          map_named ? (int)map_song[2] : -1);
    const VeskarFacts vf = veskar_facts(view);
    t.add(" veskarSourceObjects=%u veskarDungeonLevelsLoaded=%d veskarDungeonSourceHeaders=%d "
          "veskarDungeonSourceNonzeroTiles=%zu veskarActiveChampion=%d "
          "veskarTrack01CddaReady=%d veskarSpawnSourceAuthenticated=%d "
          "veskarSpawnSourceVariant=%d veskarTrack02ItemNameBanks=%d "
          "veskarTrack02ItemNameVariant=%d veskarSelectedItemNameBytes=%zu "
          "veskarSelectedItemNameFnv1a=%u veskarTrack19NameBankReady=%d "
          "veskarTrack19NameVariant=%d veskarTrack19ItemMappingProven=%d",
          vf.source_objects, vf.levels_loaded, vf.source_headers, vf.nonzero_tiles, vf.active_champion,
          r.veskar_track01_cdda_ready, vf.spawn_authenticated, vf.spawn_variant, vf.name_banks,
          vf.name_variant, vf.selected_name_bytes, vf.selected_name_fnv, vf.track19_ready,
          vf.track19_variant, vf.track19_mapped);
    const bool veskar = view->kind == M11_GAME_KIND_VESKAR;
    // The title music goes to the audio host whole while the title shows;
    // once the start-up moves on nothing of it stays queued.
    const M11VeskarTrack01 &music = view->veskar_track01;
    const bool playing = veskar && music.playing;
    // The sector count is printed only while the music plays; otherwise the field is 0 even if the
    // record still holds a count.
    t.add(" veskarTrack01CddaPlaying=%d veskarTrack01CddaSectorsQueued=%u", playing ? 1 : 0,
          playing ? music.sector_count : 0u);
    // Outside title D the mode is -1 and the factor 0, and the presentation code is not asked.
    t.add(" veskarV2Mode=%d veskarV2UpscaleFactor=%d", veskar ? veskar_v2_presentation_mode_get() : -1,
          veskar ? veskar_v2_upscale_get_scale() : 0);
    // The hall's candidate panel is up while a mirror's champion waits for
    // the player's choice.
    const bool title_a = view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
    // Title A is recognised above by a range of kinds, so the order of the enum matters: a kind
    // added between the two ends would be treated as title A here and in the inventory field.
    const bool hall = title_a && view->champion_candidate_panel;
    // The values are matched to the format by position, so a field added to the text needs its
    // argument at the same place in the list. The hall's ordinal and party index print as -1 while
    // no candidate panel is up, because 0 could be a real index.
    t.add(" rqzViewportHash=%u rqzV22CellsPainted=%d tk1WorldTick=%u tk1HocCandidatePanel=%d "
          "tk1HocCandidateOrdinal=%d tk1HocCandidatePartyIndex=%d tk1InventoryPanel=%d "
          "tk1FoodWaterPanel=%d tk1FmtownsCddaPlaying=%d tk1FmtownsCddaTrack=%d "
          "startedFromLauncher=%d introBypassed=%d tk1StartupHandoffExecuted=%d "
          "platformHandoff=%s fmtownsProgram=%s fmtownsProgramMd5=%s fmtownsMenuSelectsProgram=%d "
          "tk1FmtownsMenuFontLoaded=%d",
          view->kind == M11_GAME_KIND_RQZ && view->rqz_live.presented ? view->rqz_overlay.view_hash : 0u, 0,
          r.tk1_world_tick, hall ? 1 : 0, hall ? view->hall_candidate_ordinal : -1,
          hall ? view->hall_party_index : -1, title_a && view->inventory_open ? 1 : 0, 0, 0, 0,
          r.started_from_launcher,
          r.intro_bypassed, r.tk1_startup_handoff_executed, platform_handoff(view), "", "", 0, 0);
    // Title B's Atari ST view drawn after its title's hand-off (0 before).
    t.add(" rqzAtariViewHash=%u",
          view->kind == M11_GAME_KIND_RQZ && view->rqz_atari_st_handoff_complete ? view->rqz_atari_view_hash : 0u);
    // Title B's projectiles in flight and the view's own last sound, for
    // the actions a script performs.
    const RqzV1BootProfile *rqz = view->kind == M11_GAME_KIND_RQZ ? view->rqz.boot_profile : nullptr;
    // True only with a boot profile in hand, so the many reads through rqz below are guarded by
    // this one flag. It also keeps title B's fields at their "none" values while its start-up
    // still runs.
    const bool rqz_running = rqz && rqz->state == RQZ_BOOT_STATE_IN_GAME;
    const char *message = rqz_running ? M11_GameView_GetMessageLogEntry(view, 0) : nullptr;
    // Title B's spell panel, and what its runtime holds for the caster: the
    // champion, the runes entered (codes joined by '.', '-' for none) and
    // the mana left.
    int caster = -1, mana = -1;
    // Room enough for the longest list: four codes of up to three digits and three dots make 15
    // characters, plus the terminator.
    char runes[24] = "-";
    if (rqz_running && rqz->runtime.magic_caster >= 0) {
        caster = rqz->runtime.magic_caster;
        uint8_t codes[4] = {};
        int row = 0;
        // The mana is read only once the runtime has accepted the caster. A caster printed with
        // mana -1 therefore means that the rune call refused that champion.
        if (rqz_v1_runtime_get_champion_runes(&rqz->runtime, caster, codes, &row)) {
            mana = rqz->runtime.party.champions[caster].mana;
            int n = 0;
            // Stops at the first zero code. The first code overwrites the "-", which stays if
            // there is none. Codes 5, 12, 0, 0 give "5.12".
            for (int i = 0; i < 4 && codes[i]; ++i)
                n += std::snprintf(runes + n, sizeof runes - (size_t)n, "%s%u", i ? "." : "", (unsigned)codes[i]);
        }
    }
    t.add(" rqzSpellPanel=%d rqzSpellCaster=%d rqzSpellRunes=%s rqzSpellMana=%d",
          rqz_running && view->spell_panel_open ? 1 : 0, caster, runes, mana);
    // The world's hash (the running game as its own save holds it), for a
    // quick load to be compared with its save and two runs with each other.
    // The light level the running game's view is drawn at (0 bright, 5 dark)
    // and the thing in the leader's hand (65535 none).
    t.add(" rqzWorldHash=%u rqzProjectiles=%d rqzHostSound=%d rqzHostSoundPlays=%u rqzLight=%d rqzLeaderHand=%u "
          "rqzMessage=",
          rqz_running ? rqz_v1_runtime_world_hash(&rqz->runtime) : 0u,
          rqz_running ? rqz->runtime.projectiles.count : 0, rqz_running ? view->last_host_sound_index : -1,
          rqz_running ? view->host_sound_plays : 0u, rqz_running ? m11_compute_dungeon_palette_index(view) : -1,
          rqz_running ? (unsigned)rqz->runtime.party.leader_hand : 65535u);
    add_json_string(t, message ? message : "");
    // What the runtime holds for the champion whose inventory is shown (the
    // leader while it is closed): its filled slots as "slot:thing" ("-" for
    // none); and the open chest's eight things ("-" while no chest is open).
    std::string slots = "-", chest = "-";
    const int32_t shown = rqz_running ? m11_inventory_champion_index(view) : -1;
    // The upper bound also matters: the champion array is indexed only for members that the party
    // really counts.
    if (shown >= 0 && shown < rqz->runtime.party.champion_count) {
        for (int32_t s = 0; s < RQZ_CHAMPION_SLOTS; ++s) {
            const uint16_t thing = rqz->runtime.party.champions[shown].slots[s];
            // 0xFFFE and 0xFFFF are taken as no thing, so such slots are left out of the list.
            if (thing > 0xFFFD) continue;
            // The first entry replaces the "-", later ones are joined with commas. Slot 0 holding
            // thing 17 and slot 3 holding thing 902 give "0:17,3:902".
            slots = (slots == "-" ? "" : slots + ",") + std::to_string(s) + ":" + std::to_string(thing);
        }
    }
    uint16_t inside[8];
    // The order of the tests matters: the container is read only for an open inventory and a real
    // thing, and the array, which has no starting values, is used only after the read has reported
    // success.
    if (rqz_running && view->inventory_open && view->open_chest_thing <= 0xFFFD &&
        rqz_v1_runtime_read_container_slots(&rqz->runtime, view->open_chest_thing, inside) >= 0) {
        chest.clear();
        // Appended piece by piece: g++ 12 at -O3 takes a text put before a
        // number's for an overlapping copy.
        for (int k = 0; k < 8; ++k) {
            // All eight places are printed, empty ones included, so the position in the list tells
            // the place in the chest.
            if (k) chest += ',';
            chest += std::to_string(inside[k]);
        }
    }
    t.add(" rqzShownSlots=%s rqzOpenChest=%s", slots.c_str(), chest.c_str());
    // Static to keep the buffer off the stack, so its contents outlive the call. It is emptied
    // before each use, and a hook that writes nothing then leads to the "missing" text instead of
    // the previous summary.
    static char summary[k_hoc_summary_size];
    summary[0] = '\0';
    m11_boot_probe_startup_ops()->hoc_log_receipt(r.tk1_hoc_boot_summary, summary, sizeof summary);
    // The newline here ends the receipt; a new field has to be added before this piece.
    t.add(" %s\n", summary[0] ? summary : "tk1HoCBootSummary=missing");
    return t.finish();
}

// Prints the receipt only if it was built whole; on overflow nothing is written. It goes out
// through fputs, so a percent sign in a path is not read as a format, and is flushed so that a
// waiting reader gets it at once.
void m11_phase_a_print_boot_probe_receipt(const M11GameView *view, const M12StartupMenu *menu,
                                          const char *game_id, int32_t frames, int32_t inputs,
                                          int32_t script_frames) {
    static char line[M11_BOOT_PROBE_RECEIPT_SIZE];
    if (m11_format_boot_probe_receipt(line, sizeof line, view, menu, game_id, frames, inputs,
                                      script_frames) > 0) {
        std::fputs(line, stderr);
        std::fflush(stderr);
    }
}

// Returns 1 only when a picture was written. A null or empty folder means that none was asked for
// and is passed over silently, while a failed capture is reported on stderr. Both give 0.
int m11_write_autotest_screenshot(const char *folder) {
    if (!folder || !*folder) return 0;
    char path[M11_SCREENSHOT_PATH_MAX];
    if (M11_Screenshot_CaptureCurrent(folder, path, sizeof path)) {
        std::fprintf(stderr, "AUTOTEST SCREENSHOT: %s\n", path);
        return 1;
    }
    std::fprintf(stderr, "glimmerak: autotest screenshot capture failed: %s\n", folder);
    return 0;
}

// Follows the same rules as the capture above but takes the presented picture, under a label of
// its own so that a reader of stderr can tell the two apart.
int m11_write_autotest_presented_screenshot(const char *folder) {
    if (!folder || !*folder) return 0;
    char path[M11_SCREENSHOT_PATH_MAX];
    if (M11_Screenshot_CapturePresentedRGBA(folder, path, sizeof path)) {
        std::fprintf(stderr, "AUTOTEST PRESENTED SCREENSHOT: %s\n", path);
        return 1;
    }
    std::fprintf(stderr, "glimmerak: autotest presented screenshot capture failed: %s\n", folder);
    return 0;
}

// Builds the whole JSON object in order, each piece carrying the comma that parts it from the
// next. Strings taken from the view or the receipt go through the escaping helper. Unlike the boot
// receipt, it gives a full result for a null view too, with stand-by values such as 0, -1 or "".
int m11_format_autotest_runtime_probe(char *out, size_t size, int launched_ever,
                                      const M11GameView *view, const char *script_remaining,
                                      int32_t wait_frames_remaining,
                                      const M11RuntimeProbeCounters *counters) {
    Text t(out, size);
    // Zeroed counters for a caller that passes none. They are declared before the reference that
    // may bind to them, so that the reference stays valid to the end of the function.
    const M11RuntimeProbeCounters none{};
    const M11RuntimeProbeCounters &c = counters ? *counters : none;
    M11BootProbeReceipt r{};
    // The outcome is kept and printed as receiptReady, because the fields taken from the receipt
    // look like ordinary zeros when there was none.
    const int receipt_ready = M11_GameView_GetBootProbeReceipt(view, &r) ? 1 : 0;
    const bool tk2 = view && view->kind == M11_GAME_KIND_TK2;

    // The schema name is joined to the text by the compiler, so it has to be a string literal that
    // needs no JSON escaping and holds no percent sign.
    t.add("{\n  \"schema\": \"" M11_RUNTIME_PROBE_SCHEMA "\",\n");
    t.add("  \"launchedEver\": %d,\n", launched_ever ? 1 : 0);
    t.add("  \"active\": %d,\n", running(view) ? 1 : 0);
    t.add("  \"title\": ");
    add_json_string(t, view ? view->title : "");
    t.add(",\n  \"sourceId\": ");
    add_json_string(t, view ? view->game_id : "");
    t.add(",\n  \"rqzAmigaLanguageIndex\": %d,\n", -1);
    t.add("  \"bootAssetMd5\": ");
    add_json_string(t, r.asset_md5);
    t.add(",\n  \"tk1FmtownsStartup\": {\"program\": \"\", \"programMd5\": \"\", "
          "\"menuSelectsProgram\": 0},\n");
    // A platform of -1 marks any view that is not title C; the movie fields are then 0.
    t.add("  \"tk2Startup\": {\"platform\": %d, \"movieActive\": %d, \"movieComplete\": %d, "
          "\"movieRejected\": %d, \"movieFrame\": %d},\n",
          tk2 ? view->tk2.edition : -1, tk2 ? view->tk2.mac_movie_active : 0,
          tk2 ? view->tk2.mac_movie_complete : 0, tk2 ? view->tk2.mac_movie_rejected : 0,
          tk2 ? view->tk2.mac_movie_frame : 0);
    t.add("  \"tk2RuntimeFrame\": {\"accepted\": %d, \"realAssets\": %d, \"noCoreFallbacks\": %d, "
          "\"fallbackDraws\": %d},\n",
          r.tk2_frame_accepted, r.tk2_real_assets, r.tk2_no_core_fallbacks, r.tk2_fallback_draws);
    // Asked whatever title is shown, null view included. The record starts zeroed, so its fields
    // print as 0 if the call leaves it alone.
    Tk2V1FrameOwnership own{};
    tk2_v1_runtime_last_frame_ownership(&own);
    t.add("  \"tk2FrameOwnership\": {\"runtimeOwned\": %d, \"fullGdatValid\": %d, \"valid\": %d, "
          "\"floorCeilingBlits\": %d, \"floorCeilingRequiredMask\": %u, "
          "\"floorCeilingConsumedMask\": %u, \"floorCeilingPaletteBlits\": %d, "
          "\"wallBlits\": %d, \"hudBlits\": %d, \"sceneControlConsumed\": %d, "
          "\"blockedMaterials\": %d, \"blockedMaterialMask\": %u, "
          "\"wallOrnamentRequiredMask\": %u, \"wallOrnamentConsumedMask\": %u, "
          "\"wallOrnamentPlanStatusCode\": %d, \"wallOrnamentPlanStatusSquare\": %d, "
          "\"wallOrnamentPlanStatusGdatIndex\": %d, \"wallOrnamentPlanStatusImageField\": %d, "
          "\"fallbackDraws\": %d},\n",
          own.runtime_owned, own.full_gdat_valid, own.valid, own.floor_ceiling_blits,
          own.floor_ceiling_required_mask, own.floor_ceiling_consumed_mask,
          own.floor_ceiling_palette_blits, own.wall_blits, own.hud_blits,
          own.scene_control_consumed, own.blocked_materials, own.blocked_material_mask,
          own.wall_ornament_required_mask, own.wall_ornament_consumed_mask,
          own.wall_ornament_plan_status_code, own.wall_ornament_plan_status_square,
          own.wall_ornament_plan_status_gdat_index, own.wall_ornament_plan_status_image_field,
          own.fallback_draws);
    Tk2V1M11FrameReceipt fr{};
    tk2_v1_runtime_last_m11_frame_receipt(&fr);
    t.add("  \"tk2M11Frame\": {\"valid\": %d, \"floorCeilingComplete\": %d, \"mapLoadToken\": %u, "
          "\"sceneControlHash\": %u, \"sceneLightHash\": %u, \"floorMaterialHash\": %u, "
          "\"ceilingMaterialHash\": %u, \"wallPlanHash\": %u, \"presentationStateHash\": %u},\n",
          fr.valid, fr.floor_ceiling_complete, fr.map_load_token, fr.scene_control_hash,
          fr.scene_light_hash, fr.floor_material_hash, fr.ceiling_material_hash,
          fr.wall_plan_hash, fr.presentation_state_hash);
    t.add("  \"tk2LiveMissileDrawSchedule\": {\"valid\": %d, \"partial\": %d, \"calls\": %d},\n",
          fr.live_missile_schedule_valid, fr.live_missile_schedule_partial,
          fr.live_missile_schedule_calls);
    t.add("  \"tk2FmtownsStartup\": {\"titleBound\": 0, \"titleFinished\": 0, "
          "\"titleRejected\": 0, \"swooshActive\": 0, \"frameIndex\": 0, \"frameCount\": 0, "
          "\"frameTicksRemaining\": 0, \"timerAccumulatorUs\": 0},\n");
    t.add("  \"rqzViewportHash\": %u,\n", 0u);
    // pending is 1 while there is script text left to run; null and empty text both count as
    // finished.
    t.add("  \"script\": {\"waitFramesRemaining\": %d, \"pending\": %d},\n", wait_frames_remaining,
          script_remaining && *script_remaining ? 1 : 0);
    t.add("  \"presentation\": {\"mode\": %d, \"width\": %d, \"height\": %d},\n",
          view ? view->presentation_mode : -1, view ? view->frame_width : 0,
          view ? view->frame_height : 0);
    int ww = 0, wh = 0, dw = 0, dh = 0;
    // The renderer is asked for sizes only once it is initialised. If either step fails, all four
    // sizes are set back to 0, so no partly filled value is printed beside valid 0.
    const int sizes_valid = M11_Render_IsInitialized() &&
                            M11_Render_GetWindowAndDrawableSize(&ww, &wh, &dw, &dh) == 1;
    if (!sizes_valid) ww = wh = dw = dh = 0;
    t.add("  \"outputSize\": {\"valid\": %d, \"windowWidth\": %d, \"windowHeight\": %d, "
          "\"drawableWidth\": %d, \"drawableHeight\": %d},\n",
          sizes_valid ? 1 : 0, ww, wh, dw, dh);
    t.add("  \"startup\": {\"receiptReady\": %d, \"phase\": ", receipt_ready);
    add_json_string(t, r.phase);
    t.add(", \"active\": %d, \"startupActive\": %d, \"levelLoaded\": %d, "
          "\"tk1StartupHandoffExecuted\": %d, \"tk1StartupTitleRuntimeSource\": 0, "
          "\"tk1StartupTitleCompletedSteps\": 0, \"tk1StartupSwshConsumed\": 0, "
          "\"tk1StartupTitleConsumed\": 0, \"tk1StartupEntranceConsumed\": 0, "
          "\"tk1StartupFullGraphicsConsumed\": 0, \"tk1StartupHoCFirstFrameReady\": 0, "
          "\"tk1CompleteEntranceToHoC\": 0, \"tk1StartupPartyPlacement\": {\"executed\": 0, "
          "\"destinationGroupDeleted\": 0, \"sensorEffectCount\": 0, \"mapIndex\": 0, "
          "\"mapX\": 0, \"mapY\": 0}},\n",
          r.active, r.startup_active, r.level_loaded, r.tk1_startup_handoff_executed);
    t.add("  \"lastAction\": \"\",\n  \"lastOutcome\": ");
    // The text appears only while title D's dungeon is on screen; otherwise the outcome is an
    // empty string.
    add_json_string(t, veskar_in_dungeon(view) ? "VESKAR RUNTIME (TRACK 02 DUNGEON)" : "");
    t.add(",\n  \"gameTick\": %u,\n", view ? game_tick(view) : 0u);
    // The running game's own clock beside the frames counted above, for the
    // ticks an action takes.
    t.add("  \"runtimeTick\": %d,\n", r.runtime_tick);
    // Title E without an active level has no place on a map, and -1 says so where zeros would look
    // like a real square. Other titles print the receipt's numbers, which are to be read together
    // with receiptReady.
    const bool zorva_without_level = view && view->kind == M11_GAME_KIND_ZORVA && !view->zorva.level_active;
    if (zorva_without_level) {
        t.add("  \"party\": {\"mapIndex\": -1, \"mapX\": -1, \"mapY\": -1, \"direction\": -1, "
              "\"championCount\": 0},\n");
    } else {
        t.add("  \"party\": {\"mapIndex\": %d, \"mapX\": %d, \"mapY\": %d, \"direction\": %d, "
              "\"championCount\": %d},\n",
              r.map_index, r.party_x, r.party_y, r.party_direction, r.champion_count);
    }
    t.add("  \"tk1HoC\": {\"candidatePanel\": 0, \"candidateOrdinal\": -1, "
          "\"candidatePartyIndex\": -1},\n");
    t.add("  \"pipeline\": {\"dequeued\": 0, \"command\": 0, \"turnApplied\": 0, "
          "\"stepApplied\": 0, \"movementBlocked\": 0, \"anyMovementOccurred\": 0, "
          "\"anyTurnOccurred\": 0, \"viewportDirty\": 0},\n");
    // The counters are 64 bits wide, and PRIu64 supplies the right printf letters for them on each
    // platform. This piece also closes the object, so a new section must go before it, with a
    // comma at its end.
    t.add("  \"redraw\": {\"inputRedrawDrawCount\": %" PRIu64
          ", \"inputRedrawAfterViewportDirtyCount\": %" PRIu64
          ", \"lastInputRedrawAfterViewportDirty\": %d}\n}\n",
          c.input_redraw_draw_count, c.input_redraw_after_viewport_dirty_count,
          c.last_input_redraw_after_viewport_dirty);
    return t.finish();
}

// Writes the probe beside its target and then swaps it in, so that a script polling the path does
// not meet half a file. Returns 1 only after the swap; an empty path, a text that does not fit and
// a failed write all give 0.
int m11_write_autotest_runtime_probe(const char *path, int launched_ever, const M11GameView *view,
                                     const char *script_remaining, int32_t wait_frames_remaining,
                                     const M11RuntimeProbeCounters *counters) {
    if (!path || !*path) return 0;
    static char json[M11_RUNTIME_PROBE_JSON_SIZE];
    const int n = m11_format_autotest_runtime_probe(json, sizeof json, launched_ever, view,
                                                    script_remaining, wait_frames_remaining,
                                                    counters);
    if (n <= 0) return 0;
    // The suffix and the terminator take 5 bytes, so the 8 extra ones cover any path within the
    // limit.
    char tmp[FSP_PATH_MAX + 8];
    // A name that was cut short would point at some other file, so it is refused before anything
    // is opened.
    if (std::snprintf(tmp, sizeof tmp, "%s.tmp", path) >= (int)sizeof tmp) return 0;
    FILE *f = std::fopen(tmp, "wb");
    if (!f) return 0;
    const bool written = std::fwrite(json, 1, (size_t)n, f) == (size_t)n;
    // Closing writes out what is still buffered, so a full disk may show up only here. It is done
    // before either result is tested, which leaves the file closed on every path.
    const bool closed = std::fclose(f) == 0;
    // The swap is tried only after a complete write and a good close. If those fail, the earlier
    // probe at the path has not been touched, and the temporary file is removed.
    if (!written || !closed || !FSP_ReplaceFile(tmp, path)) {
        std::remove(tmp);
        return 0;
    }
    return 1;
}

namespace {

// How far the log has got. The noted counters are copies of counts kept by the view and its audio
// record; the difference between the two is what still has to be written.
struct PlayLog {
    // Set at the first note even when the variable is empty or the file cannot be opened, so the
    // attempt and its error message are not repeated at each note.
    bool opened = false;  // the variable was read
    std::FILE *file = nullptr;
    uint64_t hashes_noted = 0;
    int32_t emits_noted = 0;
    int32_t swooshes_noted = 0;
    int32_t cd_tracks_noted = 0;
    char party_noted[64] = "";  // title B's last party line
    int8_t dead_noted[4] = {};  // title B's champions last noted dead
    int32_t psg_noted = 0;
    // Kept only to be compared with the view of the next note; nothing is read through it.
    const M11GameView *view = nullptr;
};

PlayLog s_play_log;

}  // namespace

// Appends what has happened since the last note: world hashes, title B's party and champions, then
// sounds. Lines carry the tick of the note, not of the event, so more frequent calls give finer
// times. The first call opens the log; without a file or a view it writes nothing.
void m11_autotest_note_play(const M11GameView *view) {
    PlayLog &log = s_play_log;
    if (!log.opened) {
        log.opened = true;
        const char *path = PLAT_getenv("GLIMMERAK_AUTOTEST_PLAY_LOG");
        if (path && *path) {
            log.file = std::fopen(path, "w");
            if (!log.file) std::fprintf(stderr, "glimmerak: autotest play log cannot be written: %s\n", path);
        }
    }
    if (!log.file || !view) return;
    // A new game view (a restart) counts from its own start.
    if (log.view != view) {
        log.view = view;
        log.hashes_noted = 0;
        log.emits_noted = 0;
        log.swooshes_noted = 0;
        log.cd_tracks_noted = 0;
        log.party_noted[0] = '\0';
        std::memset(log.dead_noted, 0, sizeof log.dead_noted);
        log.psg_noted = 0;
    }
    // Titles B, D and E count their own ticks (E its engine's frames);
    // the others their world's.
    uint64_t tick = view->world.tick;
    // Each override applies only if the title's own counter can be reached; until then the world's
    // tick set above stands.
    if (view->kind == M11_GAME_KIND_ZORVA) tick = (uint64_t)view->zorva_game.tick;
    if (view->kind == M11_GAME_KIND_VESKAR && view->veskar_runtime.world)
        tick = view->veskar_runtime.world->tick_count;
    if (view->kind == M11_GAME_KIND_RQZ && view->rqz.boot_profile) tick = view->rqz.boot_profile->runtime.game_tick;
    // Title C's running game counts in its runtime (its world record never
    // ticks either).
    M11Tk2RuntimeFacts tk2{};
    const bool tk2_running = view->kind == M11_GAME_KIND_TK2 && m11_tk2_runtime_facts(view, &tk2);
    if (tk2_running) tick = (uint64_t)tk2.tick;
    // Sound lines kept the world's tick for every title but B and C, whose
    // world records never tick: their sounds carry the game's own tick.
    const uint64_t sound_tick = view->kind == M11_GAME_KIND_RQZ || tk2_running ? tick : (uint64_t)view->world.tick;
    // With 4 hashes noted and a count of 7, the line gives the latest hash and hashes=3. The hash
    // is padded to sixteen hex digits, so two logs can be compared as text.
    if (view->world_hash_count != log.hashes_noted) {
        // Only the last hash of several computed between two notes is known;
        // the line says how many there were.
        const uint64_t computed = view->world_hash_count - log.hashes_noted;
        if (computed == 1) {
            std::fprintf(log.file, "tick=%" PRIu64 " hash=%016" PRIx64 "\n", tick, view->world_hash);
        } else {
            std::fprintf(log.file, "tick=%" PRIu64 " hash=%016" PRIx64 " hashes=%" PRIu64 "\n", tick,
                         view->world_hash, computed);
        }
        log.hashes_noted = view->world_hash_count;
    }
    // Title B's party whenever its map, square or facing changes, so one
    // run of a script can be checked step by step.
    M11BootProbeReceipt r{};
    // The receipt is fetched only for title B, so r stays zeroed for the others. The champion
    // block below relies on its level_loaded as well.
    if (view->kind == M11_GAME_KIND_RQZ && M11_GameView_GetBootProbeReceipt(view, &r) && r.level_loaded) {
        // Sized from the noted line, which lets the memcpy below copy the whole array. Four
        // numbers of 11 characters and the fixed text make 57 characters at most, so the 64 bytes
        // do not cut the line.
        char party[sizeof log.party_noted];
        std::snprintf(party, sizeof party, "map=%d party=%d,%d,%d", r.map_index, r.party_x, r.party_y,
                      r.party_direction);
        // After a new view the noted line is empty, so the first position with a loaded level is
        // written too.
        if (std::strcmp(party, log.party_noted) != 0) {
            std::fprintf(log.file, "party tick=%d %s\n", r.runtime_tick, party);
            std::memcpy(log.party_noted, party, sizeof party);
        }
    }
    // Title B's champions as each dies (or lives again).
    if (view->kind == M11_GAME_KIND_RQZ && view->rqz.boot_profile && r.level_loaded) {
        const RqzV1PartyState &p = view->rqz.boot_profile->runtime.party;
        for (int k = 0; k < 4; ++k) {
            const RqzV1Champion &c = p.champions[k];
            // Dead means that the runtime says so or that no health is left. Places beyond the
            // party's count read as not dead, so a champion noted dead who then drops out of the
            // party gets an "alive" line.
            const int8_t dead = k < p.champion_count && (rqz_v1_champion_is_dead(&c) || c.health <= 0) ? 1 : 0;
            // The notes start at 0, so a party that begins alive adds no lines.
            if (dead == log.dead_noted[k]) continue;
            std::fprintf(log.file, "champion tick=%" PRIu64 " index=%d %s\n", tick, k, dead ? "dead" : "alive");
            log.dead_noted[k] = dead;
        }
    }
    const M11AudioState *audio = &view->audio;
    if (audio->emit_count != log.emits_noted) {
        int32_t lost = 0;
        // Walks the emits that have not been noted yet. Those the audio record no longer holds are
        // counted as lost, and the count is written before the next one found, which keeps the
        // order. From 10 to 14 with 10 and 11 gone, the log gets lost=2 and then the lines for 12
        // and 13.
        for (int32_t n = log.emits_noted; n != audio->emit_count; ++n) {
            int32_t played = 0;
            if (!m11_audio_emitted(audio, n, &played)) {
                ++lost;
                continue;
            }
            if (lost) std::fprintf(log.file, "sound tick=%" PRIu64 " lost=%d\n", sound_tick, (int)lost);
            lost = 0;
            // A negative number is a marker and not a sound index; it is printed without its sign,
            // so -3 becomes marker=3.
            if (played >= 0) {
                std::fprintf(log.file, "sound tick=%" PRIu64 " index=%d\n", sound_tick, (int)played);
            } else {
                std::fprintf(log.file, "sound tick=%" PRIu64 " marker=%d\n", sound_tick, (int)-played);
            }
        }
        // Covers a run of lost emits at the very end, which no found one has followed.
        if (lost) std::fprintf(log.file, "sound tick=%" PRIu64 " lost=%d\n", sound_tick, (int)lost);
        log.emits_noted = audio->emit_count;
    }
    // Title B's start-up swoosh is no effect of the game's: it has a line of
    // its own. A record started afresh (a new game in the same view) counts
    // from its own start.
    if (audio->rqz_swsh_sample_play.plays < log.swooshes_noted) log.swooshes_noted = 0;
    // The log's own counter drives the loop, so it ends level with the plays and needs no separate
    // update. The CD and sound-chip loops work the same way.
    for (; log.swooshes_noted < audio->rqz_swsh_sample_play.plays; ++log.swooshes_noted)
        std::fprintf(log.file, "sound tick=%" PRIu64 " swoosh=1\n", sound_tick);
    // CD tracks: only the last of several started between two notes is
    // described; the count is exact.
    if (audio->cd_plays < log.cd_tracks_noted) log.cd_tracks_noted = 0;
    // Title B's FM Towns tracks are alike but for their tone: its line
    // names the track the game asked for.
    const bool rqz_track = view->kind == M11_GAME_KIND_RQZ && view->rqz.fmtowns_cdda_playing;
    // Three tracks started since the last note give three lines, all with the last one's length
    // and loop flag.
    for (; log.cd_tracks_noted < audio->cd_plays; ++log.cd_tracks_noted) {
        std::fprintf(log.file, "sound tick=%" PRIu64 " cd-track bytes=%lld loop=%d", sound_tick,
                     (long long)audio->cd_last_length, (int)audio->cd_last_loop);
        if (rqz_track) std::fprintf(log.file, " track=%d", (int)view->rqz.fmtowns_cdda_track);
        // The newline comes separately because the track number before it is optional.
        std::fputc('\n', log.file);
    }
    // Sound-chip programs: only the last of several between two notes is
    // described; the count is exact.
    if (audio->atari_st_psg_plays < log.psg_noted) log.psg_noted = 0;
    for (; log.psg_noted < audio->atari_st_psg_plays; ++log.psg_noted)
        std::fprintf(log.file, "sound tick=%" PRIu64 " psg=%08x timer=%d\n", sound_tick,
                     (unsigned)audio->atari_st_psg_play.identity, (int)audio->atari_st_psg_play.timer_value);
    // Flushed at each note, so that what has been noted is out of the program's buffer even if the
    // run ends abruptly.
    std::fflush(log.file);
}

// Notes the play first, so that whatever happened before the mark stands above its line. That call
// also opens the log when this is the first use, which is why the file is tested only afterwards.
void m11_autotest_note_mark(const M11GameView *view, const char *name) {
    m11_autotest_note_play(view);
    if (!s_play_log.file || !name) return;
    std::fprintf(s_play_log.file, "mark %s\n", name);
    std::fflush(s_play_log.file);
}

// Takes the pictures asked for and then puts the mark in the play log. The two folders are
// independent: either may be unset, and a failed capture holds back neither the other one nor the
// mark. Without a name nothing is done.
void m11_autotest_report_mark(const M11GameView *view, const char *name) {
    if (!name) return;
    const char *folder = PLAT_getenv("GLIMMERAK_AUTOTEST_SCREENSHOT_DIR");
    // Shared by both captures; each prints its path before the next one overwrites it.
    char path[M11_SCREENSHOT_PATH_MAX];
    if (folder && *folder) {
        if (M11_Screenshot_CaptureCurrent(folder, path, sizeof path)) {
            std::fprintf(stderr, "AUTOTEST SCREENSHOT %s: %s\n", name, path);
        } else {
            std::fprintf(stderr, "glimmerak: autotest screenshot capture failed: %s\n", folder);
        }
        std::fflush(stderr);
    }
    // The launcher shows nothing in the framebuffer: its marks are read
    // from the presented picture, the one a run ending here leaves.
    const char *presented = PLAT_getenv("GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR");
    if (presented && *presented) {
        if (M11_Screenshot_CapturePresentedRGBA(presented, path, sizeof path)) {
            std::fprintf(stderr, "AUTOTEST PRESENTED SCREENSHOT %s: %s\n", name, path);
        } else {
            std::fprintf(stderr, "glimmerak: autotest presented screenshot capture failed: %s\n", presented);
        }
        std::fflush(stderr);
    }
    // The launcher has no game view, so its marks leave pictures but no line in the log.
    if (view) m11_autotest_note_mark(view, name);
}

void m11_autotest_close_play_log(void) {
    if (s_play_log.file) std::fclose(s_play_log.file);
    // Resetting the whole record also clears opened, so a later note reads the variable again and
    // reopens the file for writing, which empties it. Close the log only after the last note that
    // has to be kept.
    s_play_log = PlayLog{};
}

// Called when a run ends. The outputs are chosen by environment variables, and an unset one turns
// its output off because the writers pass over null and empty paths. Their results are not used,
// so one that fails does not stop those after it.
void m11_write_automation_outputs(int launched_ever, const M11GameView *view,
                                  const char *script_remaining, int32_t wait_frames_remaining,
                                  const M11RuntimeProbeCounters *counters) {
    // Catches what happened since the last regular note. It has to come before the close, since
    // afterwards it would start the log afresh.
    if (view) m11_autotest_note_play(view);
    m11_autotest_close_play_log();
    m11_write_autotest_screenshot(PLAT_getenv("GLIMMERAK_AUTOTEST_SCREENSHOT_DIR"));
    m11_write_autotest_presented_screenshot(
        PLAT_getenv("GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR"));
    m11_write_autotest_runtime_probe(PLAT_getenv("GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON"),
                                     launched_ever, view, script_remaining, wait_frames_remaining,
                                     counters);
}
