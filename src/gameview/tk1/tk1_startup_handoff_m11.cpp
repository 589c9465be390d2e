/*
 * Turns the receipts of the startup code into the state of a running game view: it applies the
 * start settings, binds the graphics source with its sound, song, object names and font, and
 * places the party in the dungeon. The hand-off needs a view already started as tk1, so the start
 * receipt comes before it. The graphics binding records its path in the asset loader's
 * description, which later reads use to find the file again. The rest reads startup files from an
 * FM Towns archive and brings compressed or big-endian dungeon data into the form the loader works
 * with.
 */
#include "gameview/tk1/tk1_startup_handoff_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/audio/audio_music_m11.h"
#include "shared/audio/audio_sfx_m11.h"
#include "shared/media/containers/fmtowns_package.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_bytes.h"
#include "shared/formats/hmx_dungeon.h"
#include "shared/audio/soundtrack_m11.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "shared/formats/tk1_graphics_dat.h"
#include "shared/formats/tk1_iigs_graphics.h"
#include "shared/formats/tk1_legacy_graphics.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/rules/tk1_sensor_eval.h"
#include "shared/formats/tk1_v1_gfx.h"
#include "tk1/rules/tk1_world_sensors.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

constexpr int32_t kObjectNamesItem = 694;
// Second choice for PC-layout files, and the item number the Atari ST and legacy readers ask for
// directly.
constexpr int32_t kLegacyObjectNamesItem = 556;
constexpr size_t kFontBitmapMax = 768;  // the original font bitmap is no larger
// A square's list with more things than this is treated as broken, which also ends the walk over a
// list that loops.
constexpr int32_t kChainLimit = 63;

bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }
bool has_text(const char *s) { return s && *s; }

// A receipt has to be valid, ready and not blocked; null counts as unusable.
bool receipt_usable(const Tk1V1RuntimeHandoffReceipt *r) {
    return r && r->valid && r->runtime_ready && !r->blocked;
}

// Reads the view without a null test, so callers check the pointer first.
bool view_runs_tk1(const M11GameView *view) { return view->started && same(view->game_id, "tk1"); }

// Each word is a column and each bit a row, which limits y to 32. Squares outside the array are
// ignored.
void mark_explored(M11GameView *view, int32_t x, int32_t y) {
    if (x >= 0 && x < M11_EXPLORED_WORDS && y >= 0 && y < 32) view->explored[x] |= 1u << y;
}

// If the hash cannot be computed the previous value stays.
void refresh_hash(M11GameView *view) {
    uint32_t hash = 0;
    if (F0891_ORCH_WorldHash_Compat(&view->world, &hash)) view->world_hash = hash;
}

// The stored bytes of one item of a PC-layout graphics file in memory.
bool read_graphics_item(const uint8_t *bytes, size_t size, int32_t item, uint8_t **out,
                        size_t *out_size) {
    *out = nullptr;
    *out_size = 0;
    // On success the caller owns *out and releases it with std::free. On failure *out is null and
    // *out_size 0, so there is nothing to release.
    Tk1GraphicsDatStream stream{};
    Tk1GraphicsDatHeader header{};
    if (!F0479_MEMORY_LoadGraphicsDatHeader_FromBuffer_Compat(bytes, (int64_t)size, &stream, &header)) {
        return false;
    }
    Tk1GraphicsDatSelection selection{};
    // The item's range is checked against the real file size before a pointer is formed from it.
    // The sum is done in 64 bits so that it cannot wrap.
    bool ok = F0490_MEMORY_SelectGraphicFromHeader_Compat(&header, item, &selection) &&
              selection.stored_size > 0 && selection.offset >= 0 &&
              (uint64_t)selection.offset + selection.stored_size <= size;
    if (ok) {
        // An item whose sizes differ is LZW-coded; an equal one is stored
        // as it is.
        const bool coded = selection.expanded_size != selection.stored_size;
        const size_t capacity = coded ? selection.expanded_size : selection.stored_size;
        *out = static_cast<uint8_t *>(std::malloc(capacity ? capacity : 1));
        ok = *out != nullptr;
        if (ok && coded) {
            // The decoder state is on the heap and starts zeroed. If it cannot be allocated, the
            // length of -1 takes the same failure path as a bad decode.
            Tk1V1LzwState *state = static_cast<Tk1V1LzwState *>(std::calloc(1, sizeof(Tk1V1LzwState)));
            const long length = state ? TK1_V1_GFX_LzwDecompressPc34Compat(state, bytes + selection.offset,
                                                                           selection.stored_size, *out,
                                                                           (long)capacity)
                                      : -1;
            std::free(state);
            ok = length > 0;
            *out_size = ok ? (size_t)length : 0;
        } else if (ok) {
            std::memcpy(*out, bytes + selection.offset, selection.stored_size);
            *out_size = selection.stored_size;
        }
        if (!ok) {
            std::free(*out);
            *out = nullptr;
            *out_size = 0;
        }
    }
    // Runs whether or not the item could be read, as the header was loaded in both cases.
    F0479_MEMORY_FreeGraphicsDatHeader_Compat(&header);
    return ok;
}

// Bytes of the graphics source's file: through its path (plain or virtual).
bool read_graphics_bytes(const M11GameView *view, uint8_t **bytes, size_t *size) {
    *bytes = nullptr;
    *size = 0;
    // The loader's description doubles as the path of its source.
    const char *path = view->asset_loader.description;
    if (!has_text(path)) return false;
    return asset_read_path_alloc(path, bytes, size) == 1 && *size > 0;
}

}  // namespace

// ------------------------------------------------------------ receipts

int m11_apply_tk1_startup_runtime_start_receipt(M11GameView *view,
                                                const Tk1V1RuntimeStartReceipt *receipt) {
    // Fills the view from a handled receipt and returns 1; a null or unhandled one changes
    // nothing.
    if (!view || !receipt || !receipt->handled) return 0;
    char md5[33];
    std::snprintf(md5, sizeof md5, "%s", receipt->edition_md5);
    // A receipt without a digest gets one computed from the bound graphics file. If that fails
    // too, the digest is empty.
    if (!md5[0] && view->asset_loader_bound && has_text(view->asset_loader.description)) {
        if (asset_file_md5_hex(view->asset_loader.description, md5) != 1) md5[0] = '\0';
    }
    if (view->world.dungeon_header) m11_bind_tk1_sensor_edition_policy(view, md5);
    view->started = receipt->started;
    view->started_from_launcher = receipt->started_from_launcher;
    view->kind = receipt->kind;
    // Rule choice depends on the digest found above, which may come from the file. The view's
    // edition_md5, however, takes just the digest the receipt carried.
    view->world.later_version_rules =
        M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_PC34_RULES, 3, md5) ? 1u : 0u;
    std::snprintf(view->edition_md5, sizeof view->edition_md5, "%s", receipt->edition_md5);
    view->presentation_mode = receipt->presentation_mode;
    view->frame_width = receipt->frame_width;
    view->frame_height = receipt->frame_height;
    view->ui_density = receipt->ui_density;
    std::snprintf(view->title, sizeof view->title, "%s", receipt->title);
    std::snprintf(view->game_id, sizeof view->game_id, "%s", receipt->game_id);
    // Without a valid bypass value the view keeps the one it had.
    if (receipt->intro_bypass_valid) view->intro_bypassed = receipt->intro_bypass;
    std::snprintf(view->dungeon_path, sizeof view->dungeon_path, "%s", receipt->dungeon_path);
    m11_set_status(view, receipt->status_title, receipt->status_message);
    m11_set_inspect_readout(view, receipt->readout_heading, receipt->readout_detail);
    return 1;
}

// Returns 1 both when the graphics are bound and when the receipt asks for no binding. Missing
// object names or a missing font do not make it fail.
int m11_apply_tk1_startup_graphics_bind_receipt(M11GameView *view,
                                                const Tk1V1GraphicsBindReceipt *receipt,
                                                const char *edition_md5, int fmtowns) {
    if (!view || !receipt || !receipt->valid) return 0;
    if (!receipt->bind_requested) return 1;
    const char *path = receipt->graphics_path;
    // The open source is kept if it has the same path, unless FM Towns graphics are wanted and the
    // loader holds another kind. The sound, song, names and font below are set up again in either
    // case.
    const bool rebind = !view->asset_loader_bound || (fmtowns && !view->asset_loader.fmtowns) ||
                        std::strcmp(view->asset_loader.description, path) != 0;
    if (rebind) {
        uint8_t *bytes = nullptr;
        size_t size = 0;
        bool owned = false;
        // Graphics already held in memory by the view are borrowed, so owned stays false and they
        // are not freed here. Bytes read from the path belong to this function.
        if (view->fmtowns_graphics && view->fmtowns_graphics_size > 0) {
            bytes = view->fmtowns_graphics;
            size = (size_t)view->fmtowns_graphics_size;
        } else {
            if (asset_read_path_alloc(path, &bytes, &size) != 1) return 0;
            owned = true;
        }
        // The identity check comes before the old loader is shut down, so a rejected file leaves
        // the previous source bound.
        if (!bytes || size == 0 ||
            (has_text(edition_md5) && !asset_memory_matches_md5(bytes, size, edition_md5))) {
            std::fprintf(stderr, "glimmerak: TK1 graphics source identity rejected: %s\n", path);
            if (owned) std::free(bytes);
            return 0;
        }
        if (view->asset_loader_bound) M11_AssetLoader_Shutdown(&view->asset_loader);
        // Cleared before the new layouts are tried: if none accepts the bytes, the view says that
        // no source is bound.
        view->asset_loader_bound = 0;
        view->tk1_original_assets_loaded = 0;
        M11AssetLoader &loader = view->asset_loader;
        int bound = 0;
        if (fmtowns) {
            bound = M11_AssetLoader_InitTk1FmtownsFromBuffer(&loader, bytes, size);
        } else {
            // A PC-layout file first: the other layouts are tried only for
            // bytes it does not take.
            bound = M11_AssetLoader_InitFromBuffer(&loader, bytes, size);
            if (!bound) bound = M11_AssetLoader_InitTk1LegacyFromBuffer(&loader, bytes, size, 0);
            if (!bound) bound = M11_AssetLoader_InitTk1LegacyFromBuffer(&loader, bytes, size, 1);
            if (!bound) bound = M11_AssetLoader_InitTk1AtariStFromBuffer(&loader, bytes, size);
        }
        if (owned) std::free(bytes);
        if (!bound) return 0;
        // The rebind test of a later call and the object name loader both read this path.
        std::snprintf(loader.description, sizeof loader.description, "%s", path);
    }
    view->asset_loader_bound = 1;
    // The title's own pictures from the player's media: the frame draws the
    // screens that need them (the end screen) only from here on.
    view->tk1_original_assets_loaded = 1;

    // Atari ST and legacy graphics clear the SND3 path instead of passing on the graphics file.
    const bool atari_or_legacy = view->asset_loader.tk1_atari_st || view->asset_loader.legacy;
    if (atari_or_legacy) {
        M11_Audio_BindOriginalSnd3Path(&view->audio, nullptr);
    } else {
        M11_Audio_BindOriginalSnd3Path(&view->audio, path);
    }

    // The old song is dropped first, so a source without one does not keep playing data from the
    // source before it.
    view->song_bound = 0;
    std::memset(&view->song, 0, sizeof view->song);
    M11_Audio_BindOriginalSongPath(&view->audio, nullptr);
    const size_t length = std::strlen(path);
    // A bare "GRAPHICS.DAT" has no folder to look for the song in.
    if (length >= 13 && length <= 515 && std::strcmp(path + length - 12, "GRAPHICS.DAT") == 0) {
        char song[512];
        // The 12 characters of the file name are replaced by the 8 of SONG.DAT: data/GRAPHICS.DAT
        // becomes data/SONG.DAT. The length limit of 515 above makes the longest result 511
        // characters, which fits with its terminator.
        if (length - 12 + 8 < sizeof song) {
            std::snprintf(song, sizeof song, "%.*sSONG.DAT", (int)(length - 12), path);
            if (M11_Audio_BindOriginalSongPath(&view->audio, song) == 1 &&
                M11_Audio_OriginalSongAvailable(&view->audio)) {
                view->song_bound =
                    tk1_v1_f0740_f0743_bind_song_dat_pc34(view->audio.song_path, &view->song) ? 1 : 0;
            }
        }
        // A replacement title track is looked up once the original song is bound and the launcher
        // has chosen a soundtrack.
        if (view->song_bound && view->launcher_options_present && view->launcher_options.soundtrack) {
            char track[512];
            if (M11_Soundtrack_GetTrackPath(view->launcher_options.soundtrack, "title",
                                            view->launcher_options.custom_music_path, track,
                                            sizeof track) == 1) {
                M11_Audio_SetTitleMusicOverrideWav(&view->audio, track);
            }
        }
    }

    // Both calls return early unless asset_loader_bound is set, so they have to follow the binding
    // above.
    m11_tk1_load_object_names_m564(view);
    m11_tk1_bind_original_font(view);
    return 1;
}

// Changes the launcher and bypass flags when the route gives a valid receipt; otherwise they stay
// as they are.
void m11_apply_tk1_startup_launch_path_receipt(M11GameView *view, int32_t route) {
    if (!view) return;
    Tk1V1LaunchPathReceipt receipt{};
    tk1_v1_startup_launch_path_receipt_pc34(view->game_id, route, &receipt);
    if (!receipt.valid) return;
    view->started_from_launcher = receipt.launcher_route;
    view->intro_bypassed = receipt.bypass_intro;
}

int M11_GameView_Tk1StartupIntroBypassed(const M11GameView *view) {
    return view && tk1_v1_startup_intro_bypass_applies_to_source_pc34(view->game_id, view->intro_bypassed);
}

// ------------------------------------------------------------ hand-off

int M11_GameView_ApplyTk1StartupRuntimeHandoff(M11GameView *view,
                                               const Tk1V1RuntimeHandoffReceipt *receipt) {
    if (!view || !view_runs_tk1(view) || !receipt_usable(receipt)) return 0;
    // For a new game the receipt must describe an idle hall with no mirror selected, and its party
    // count must equal the current one. A resumed game skips these checks and the resets.
    if (receipt->new_game_path) {
        // A new game opens onto the idle hall: the route the receipt was
        // checked against must still describe this view's party.
        const Tk1V1EntranceMenuRoute &route = receipt->route;
        if (!receipt->route_ok || route.route_kind != 1 || route.state != TK1_V1_ENTRANCE_HALL ||
            route.selected_mirror >= 0 || route.party_count != view->world.party.champion_count) {
            return 0;
        }
        view->hall_candidate_ordinal = -1;
        view->hall_party_index = -1;
        view->inventory_champion_ordinal = 0;
        view->champion_candidate_panel = 0;
    }
    // The applied flags are set after the placement succeeds, so a failed placement does not mark
    // the hand-off as done.
    if (!M11_GameView_ApplyTk1StartupF0267PartyPlacement(view, receipt)) return 0;
    view->tk1_handoff.applied = 1;
    view->startup_handoff_applied = 1;
    return 1;
}

// Puts the party of a new game on its first square and lets the arrival take effect: falls,
// creatures, sensors and wall texts. Returns 0 if the dungeon is not loaded or a step fails.
int M11_GameView_ApplyTk1StartupF0267PartyPlacement(M11GameView *view,
                                                    const Tk1V1RuntimeHandoffReceipt *receipt) {
    if (!view || !view_runs_tk1(view) || !receipt_usable(receipt)) return 0;
    // A resumed party already has its place, and a second call must not repeat falls, sensors or
    // the removal of a group. Both cases just store the receipt.
    if (!receipt->new_game_path || view->tk1_handoff.placement.applied) {
        view->tk1_handoff.receipt = *receipt;
        return 1;
    }
    Tk1World &world = view->world;
    Tk1DungeonHeader *header = world.dungeon_header;
    Tk1DungeonThings *things = world.dungeon_things;
    if (!header || !things || !header->header_loaded || !header->squares_loaded) return 0;
    // The steps work on a copy, and world.party is replaced once the environment and the sensors
    // have both succeeded.
    Tk1Party party = world.party;

    Tk1PostMoveEnvironment environment{};
    if (!F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(header, things, &party, 0, &environment)) {
        return 0;
    }
    // The resolved square can differ from the starting one, so the creature search, sensors and
    // texts below use the updated position.
    party.map = environment.map;
    party.x = environment.x;
    party.y = environment.y;

    // The first creature group on the arrival square makes room for the
    // party; any further group stays.
    int32_t group_removed = 0;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header, things, party.map, party.x, party.y);
    uint16_t head = thing;
    for (int32_t walked = 0; thing != 0xFFFE && thing != 0xFFFF; ++walked) {
        // Up to 63 things are examined; a 64th makes the placement fail.
        if (walked >= kChainLimit) return 0;
        if (tk1_thing_type(thing) == 4) {
            // Unlinking needs the first thing of the square as well as the group, which is why
            // head keeps its value while thing moves on. The walk stops afterwards instead of
            // following the link of a removed thing.
            if (!F0515_DUNGEON_UnlinkThingFromList_Compat(header, things, thing, head, party.map,
                                                          party.x, party.y)) {
                return 0;
            }
            group_removed = 1;
            break;
        }
        thing = F0512_DUNGEON_GetThingNext_Compat(things, thing);
    }
    (void)head;

    Tk1SensorEffectList effects{};
    // 0xFFFF tells the sensors that the leader's hand is empty.
    const uint16_t carried = view->leader_hand_present ? view->leader_hand_thing : 0xFFFF;
    if (!F0719_SENSOR_ProcessPartyEnterLeaveWithParty_Compat(header, things, party.map, party.x, party.y,
                                                            TK1_PARTY_ARRIVES, 1, &party, carried,
                                                            &effects)) {
        return 0;
    }
    Tk1SensorEffectList kept{};
    for (int32_t i = 0; i < effects.count && i < 8; ++i) {
        // A party-only effect needs someone in the party to set it off.
        if (effects.effects[i].kind == 3 && party.champion_count < 1) continue;
        kept.effects[kept.count++] = effects.effects[i];
    }

    // From here on the world changes for good. The party has to be stored before the texts are
    // printed and the damage applied, since both steps read the world or its champions.
    world.party = party;
    world.current_map = (uint32_t)party.map;
    world.pending_map = -1;
    m11_print_tk1_party_entry_textstrings(view, party.map, party.x, party.y);
    for (int32_t c = 0; c < TK1_PARTY_SIZE; ++c) {
        Tk1Champion &champion = world.party.champions[c];
        const int32_t damage = environment.fall_damage[c];
        if (!champion.present || champion.health[0] == 0 || damage <= 0) continue;
        // Health is unsigned, so damage is compared before it is subtracted: 10 health and 14
        // damage gives 0, where a plain subtraction would wrap to 65532. Absent and dead champions
        // were skipped above.
        champion.health[0] = (uint16_t)(champion.health[0] > damage ? champion.health[0] - damage : 0);
    }
    M11Tk1PartyPlacement &placement = view->tk1_handoff.placement;
    // Marks the placement as done, which the test near the top uses to keep a later call from
    // placing the party again.
    placement.applied = 1;
    placement.group_removed = group_removed;
    placement.sensor_effect_count = kept.count;
    placement.map = party.map;
    placement.column = party.x;
    placement.row = party.y;
    // The kept effects wait for the world's next tick like any other.
    for (int32_t i = 0; i < kept.count && world.sensor_effects.count < TK1_SENSOR_EFFECT_CAPACITY; ++i) {
        world.sensor_effects.effects[world.sensor_effects.count++] = kept.effects[i];
    }
    if (view->started) mark_explored(view, party.x, party.y);
    // Computed after the party, its health and the queued effects have changed, so that the hash
    // matches the new state.
    refresh_hash(view);
    view->tk1_handoff.receipt = *receipt;
    return 1;
}

// ------------------------------------------------------------ media readers

void m11_bind_tk1_sensor_edition_policy(M11GameView *view, const char *graphics_md5) {
    if (!view || !view->world.dungeon_header) return;
    Tk1DungeonHeader *header = view->world.dungeon_header;
    // The default policy goes in first and counts as present. With an empty or unknown digest it
    // stays, so a policy from an earlier edition cannot linger.
    header->sensor_policy = Tk1SensorEditionPolicy{};
    header->sensor_policy_present = 1;
    Tk1SensorEditionPolicy policy{};
    if (has_text(graphics_md5) && TK1_V1_SensorEditionPolicy_ResolveGraphicsMd5_Compat(graphics_md5, &policy)) {
        header->sensor_policy = policy;
    }
}

// Loads the font in the way the bound layout needs and returns the loaded flag. The font is reset
// first, so a failure leaves it marked as not loaded.
int m11_tk1_bind_original_font(M11GameView *view) {
    if (!view) return 0;
    M11_Font_Init(&view->font);
    view->font_loaded = 0;
    if (!view->asset_loader_bound) return 0;
    M11AssetLoader &loader = view->asset_loader;
    int loaded = 0;
    if (loader.iigs && loader.iigs_bytes) {
        uint8_t raw[kFontBitmapMax];
        size_t length = 0;
        loaded = tk1_v1_iigs_graphics_read_raw(loader.iigs_bytes, (size_t)loader.iigs_size, TK1_IIGS_FONT_ITEM, raw,
                                               sizeof raw, &length) &&
                 M11_Font_LoadIigsFromRawBitmap(&view->font, raw, length);
    } else if (loader.tk1_atari_st && loader.tk1_atari_st_bytes) {
        Tk1AtariStGraphics st{};
        uint8_t raw[kFontBitmapMax];
        // The Atari ST reader must deliver the full 768 bytes, while the other raw readers pass on
        // the length they found.
        loaded = tk1_v1_atari_st_graphics_open(loader.tk1_atari_st_bytes, (size_t)loader.tk1_atari_st_size, &st) &&
                 tk1_v1_atari_st_graphics_read(&st, M11_FONT_ITEM, raw, sizeof raw) == sizeof raw &&
                 M11_Font_LoadFromRawBitmap(&view->font, M11_FONT_ITEM, raw, sizeof raw);
    } else if (loader.stream && loader.index && !loader.legacy) {
        loaded = M11_Font_LoadFromGraphicsDat(&view->font, loader.stream, loader.index);
    } else if (loader.legacy && loader.legacy_bytes) {
        // The FM Towns picture library is a legacy-layout file too: its font
        // item is the same raw bitmap.
        uint8_t raw[kFontBitmapMax];
        size_t length = 0;
        loaded = tk1_v1_legacy_graphics_read_raw(loader.legacy_bytes, (size_t)loader.legacy_size,
                                                 loader.legacy_big_endian, M11_FONT_ITEM, raw, sizeof raw, &length) &&
                 M11_Font_LoadFromRawBitmap(&view->font, M11_FONT_ITEM, raw, length);
    }
    view->font_loaded = loaded ? 1 : 0;
    return view->font_loaded;
}

// Cuts one block of packed names into fixed-size rows. Names come in two codings: the last
// character has its high bit set, or a zero byte follows the name. The result is all or nothing:
// too few names or one too long clears the table and returns 0. Bytes after the last wanted row
// are ignored.
int m11_tk1_split_object_names(const uint8_t *bytes, size_t size, char *table, int32_t rows,
                               int32_t row_size) {
    if (!bytes || !table || rows <= 0 || row_size <= 1) return 0;
    std::memset(table, 0, (size_t)rows * (size_t)row_size);
    // One byte with the high bit set anywhere decides the coding for the whole item.
    bool high_bit = false;
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] & 0x80) {
            high_bit = true;
            break;
        }
    }
    int32_t row = 0;
    int32_t length = 0;
    for (size_t i = 0; i < size && row < rows; ++i) {
        const uint8_t b = bytes[i];
        bool ends = false;
        uint8_t c = b;
        if (high_bit) {
            // The closing byte is also the last character: 41 58 C5 gives AXE, as 41 58 45 00 does
            // in the other coding.
            c = (uint8_t)(b & 0x7F);
            ends = (b & 0x80) != 0;
        } else if (b == 0) {
            ends = true;
        } else if (b == 1 && i + 1 == size) {
            break;  // a trailing 1 closes the item, it is no character
        }
        // A zero terminator is not stored as a character. Two zeros in a row produce an empty name
        // and still use up a row.
        if (!(!high_bit && b == 0)) {
            // The last byte of a row stays 0 as the terminator, so a name may have row_size - 1
            // characters.
            if (length >= row_size - 1) {
                std::memset(table, 0, (size_t)rows * (size_t)row_size);
                return 0;
            }
            table[(size_t)row * (size_t)row_size + (size_t)length++] = (char)c;
        }
        if (ends) {
            ++row;
            length = 0;
        }
    }
    // The data ended before every row was filled.
    if (row < rows) {
        std::memset(table, 0, (size_t)rows * (size_t)row_size);
        return 0;
    }
    return 1;
}

int m11_tk1_object_names_from_graphics_bytes(const uint8_t *bytes, size_t size, char *table, int32_t rows,
                                             int32_t row_size) {
    if (!bytes || !table) return 0;
    uint8_t *item = nullptr;
    size_t item_size = 0;
    if (!read_graphics_item(bytes, size, kObjectNamesItem, &item, &item_size)) {
        // The second item number is tried when the first cannot be read, not when its names fail
        // to split.
        read_graphics_item(bytes, size, kLegacyObjectNamesItem, &item, &item_size);
    }
    if (!item) {
        std::memset(table, 0, (size_t)rows * (size_t)row_size);
        return 0;
    }
    const int ok = m11_tk1_split_object_names(item, item_size, table, rows, row_size);
    std::free(item);
    return ok;
}

void m11_tk1_load_object_names_m564(M11GameView *view) {
    if (!view || !view->asset_loader_bound || !has_text(view->asset_loader.description)) return;
    // Names from a previous source are cleared before the new one is searched, so a failure below
    // leaves none.
    view->object_names_loaded = 0;
    std::memset(view->object_names, 0, sizeof view->object_names);
    const M11AssetLoader &loader = view->asset_loader;
    // The IIGS, Atari ST and legacy graphics the source holds keep the
    // names as a raw item; one item is never larger than its file.
    const bool iigs = loader.iigs && loader.iigs_bytes;
    const bool atari_st = loader.tk1_atari_st && loader.tk1_atari_st_bytes;
    const bool legacy = loader.legacy && loader.legacy_bytes;
    if (iigs || atari_st || legacy) {
        // An item cannot outgrow the file that holds it, so a buffer of the file's size is enough
        // for whichever reader runs.
        const size_t capacity = (size_t)(iigs ? loader.iigs_size : atari_st ? loader.tk1_atari_st_size : loader.legacy_size);
        uint8_t *item = static_cast<uint8_t *>(std::malloc(capacity ? capacity : 1));
        size_t length = 0;
        if (!item) return;
        if (iigs) {
            tk1_v1_iigs_graphics_read_raw(loader.iigs_bytes, capacity, TK1_IIGS_OBJECT_NAMES_ITEM, item, capacity,
                                          &length);
        } else if (atari_st) {
            Tk1AtariStGraphics st{};
            if (tk1_v1_atari_st_graphics_open(loader.tk1_atari_st_bytes, capacity, &st)) {
                length = tk1_v1_atari_st_graphics_read(&st, kLegacyObjectNamesItem, item, capacity);
            }
        } else {
            tk1_v1_legacy_graphics_read_raw(loader.legacy_bytes, capacity, loader.legacy_big_endian,
                                            kLegacyObjectNamesItem, item, capacity, &length);
        }
        // The readers' results are not tested one by one; length starts at 0 and a value above it
        // means there is an item to split.
        if (length > 0) {
            view->object_names_loaded = m11_tk1_split_object_names(item, length, &view->object_names[0][0],
                                                                   M11_OBJECT_NAME_ROWS, M11_OBJECT_NAME_SIZE);
        }
        std::free(item);
        // Legacy graphics whose item is missing are tried as a PC-layout
        // file below, as any other graphics.
        if (!legacy || view->object_names_loaded) return;
    }
    uint8_t *file = nullptr;
    size_t file_size = 0;
    // Reads the source again through its path, and frees these bytes after the names have been
    // copied into the view.
    if (!read_graphics_bytes(view, &file, &file_size)) return;
    view->object_names_loaded = m11_tk1_object_names_from_graphics_bytes(
        file, file_size, &view->object_names[0][0], M11_OBJECT_NAME_ROWS, M11_OBJECT_NAME_SIZE);
    std::free(file);
}

// ------------------------------------------------------------ FM Towns archive

namespace {

// The CD image a zip of the FM Towns release holds, probed; owns the image.
struct FmtownsArchiveDisc {
    FmtownsPackage package{};
    ~FmtownsArchiveDisc() { fmtowns_package_close(&package); }
    bool open(const char *archive) {
        return fmtowns_package_open_disc(&package, archive, nullptr, nullptr) != 0;
    }
    bool extract(const char *member, uint8_t **out, size_t *out_size) const {
        return fmtowns_package_extract(&package, member, out, out_size) != 0;
    }
};

}  // namespace

// On success the caller owns *out and frees it with std::free. On failure the output pointers that
// were given hold null and 0.
int m11_tk1_fmtowns_read_archive_member(const char *archive, const char *member, uint8_t **out,
                                        size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (!out || !out_size || !has_text(member)) return 0;
    FmtownsArchiveDisc disc;
    if (!disc.open(archive) || !disc.extract(member, out, out_size)) {
        // An extraction may fail after it has set *out. If the disc did not open, the pointer is
        // still null and free does nothing.
        std::free(*out);
        *out = nullptr;
        *out_size = 0;
        return 0;
    }
    return 1;
}

int m11_tk1_fmtowns_startup_from_archive(const char *archive, int japanese, Tk1FmtownsStartupReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    FmtownsArchiveDisc disc;
    if (!disc.open(archive)) return 0;
    // The order matches the arguments of the receipt builder below, and the language flag selects
    // the second name.
    const char *names[5] = {"AUTOEXEC.BAT", japanese ? "JTK.EXP" : "ETK.EXP", "TMENU.EXP", "TMENU.ICN", "TMENU.INF"};
    uint8_t *files[5] = {};
    size_t sizes[5] = {};
    bool all = true;
    // Stops at the first missing member. Later entries stay null, which lets the loop below free
    // all five without a test.
    for (int i = 0; i < 5 && all; ++i) all = disc.extract(names[i], &files[i], &sizes[i]);
    const int built = all && tk1_v1_fmtowns_startup_receipt(files[0], sizes[0], files[1], sizes[1], files[2], sizes[2],
                                                            files[3], sizes[3], files[4], sizes[4], receipt);
    for (uint8_t *f : files) std::free(f);
    return built ? 1 : 0;
}

// ------------------------------------------------------------ dungeon bytes

int tk1_v1_dungeon_is_pc_towns_original_bytes(const uint8_t *bytes, size_t size) {
    // Recognition goes by the digest of the whole data, so a single changed byte is enough for a
    // no.
    if (!bytes || size == 0) return 0;
    char md5[33];
    if (asset_memory_md5_hex(bytes, size, md5) != 1) return 0;
    return M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_PC34_DUNGEON, 3, md5);
}

// Unpacks a dungeon container into a new buffer that the caller frees with std::free. declared is
// optional and receives the size named in the header even when that size is then refused, which
// lets a caller report it.
int m11_tk1_expand_compressed_dungeon(const uint8_t *bytes, size_t size, uint8_t **out,
                                      size_t *out_size, size_t *declared) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (declared) *declared = 0;
    if (!bytes || !out || !out_size || size < HMX_DUNGEON_CONTAINER_HEADER_SIZE) return 0;
    // The unpacked size is a big-endian 32-bit value at byte 2: 00 00 82 35 stands for 33333.
    const size_t expanded = gk_be32(bytes + 2);
    if (declared) *declared = expanded;
    // The size comes from the file: anything the format cannot hold is
    // refused before it could reach the allocator.
    if (expanded <= 1 || expanded > (size_t)HMX_DUNGEON_MAX_EXPANDED_SIZE) return 0;
    uint8_t *buffer = static_cast<uint8_t *>(std::malloc(expanded));
    if (!buffer) return 0;
    if (!hmx_decompress_dungeon(bytes + HMX_DUNGEON_CONTAINER_HEADER_SIZE,
                                (long)(size - HMX_DUNGEON_CONTAINER_HEADER_SIZE), buffer, (long)expanded)) {
        std::free(buffer);
        return 0;
    }
    *out = buffer;
    *out_size = expanded;
    return 1;
}

namespace {

// Describes how one thing type is stored: the record size and the offsets of its 16-bit words.
// Bytes at offsets not listed keep their order.
struct ThingLayout {
    int32_t size;
    uint8_t words[8];  // offsets of the words to swap
    int32_t word_count;
};

// Indexed by thing type, 0 to 15. Types 11 to 13 have size 0 and are skipped. Types 4 and 14 leave
// out offset 4, so the two bytes there are not swapped.
const ThingLayout kThingLayouts[16] = {
    {4, {0, 2}, 2},
    {6, {0, 2, 4}, 3},
    {4, {0, 2}, 2},
    {8, {0, 2, 4, 6}, 4},
    {16, {0, 2, 6, 8, 10, 12, 14}, 7},
    {4, {0, 2}, 2},
    {4, {0, 2}, 2},
    {4, {0, 2}, 2},
    {4, {0, 2}, 2},
    {8, {0, 2, 4, 6}, 4},
    {4, {0, 2}, 2},
    {0, {}, 0},
    {0, {}, 0},
    {0, {}, 0},
    {8, {0, 2, 6}, 3},
    {4, {0, 2}, 2},
};

void swap_word(uint8_t *p) {
    const uint8_t t = p[0];
    p[0] = p[1];
    p[1] = t;
}

}  // namespace

// Converts a big-endian dungeon to little endian in place and appends a checksum. *bytes must be a
// malloc block, as it is resized here, and on success both *bytes and *size are replaced.
int M11_GameView_NormalizeTk1BigEndianDungeon(uint8_t **bytes, size_t *size) {
    if (!bytes || !*bytes || !size) return 0;
    uint8_t *b = *bytes;
    const size_t n = *size;
    if (n < 44) return 0;
    const int32_t maps = b[4];
    if (maps < 1 || maps > 32) return 0;
    // The counts, like the map widths below, are read before the swapping starts, because gk_be16
    // would misread them afterwards. The map count at byte 4 is a single byte and needs no swap.
    const uint32_t text_words = gk_be16(b + 6);
    const uint32_t first_things = gk_be16(b + 10);
    uint32_t counts[16];
    for (int t = 0; t < 16; ++t) counts[t] = gk_be16(b + 12 + 2 * t);
    const size_t descriptors_end = 44 + 16 * (size_t)maps;
    if (descriptors_end > n) return 0;
    size_t columns = 0;
    for (int32_t m = 0; m < maps; ++m) {
        const uint8_t *d = b + 44 + 16 * m;
        // Bits 6 to 10 hold the width less one, so 0x07C0 gives 31 and adds 32 columns. The sum
        // over the maps is the length of the column table.
        columns += 1 + ((gk_be16(d + 8) >> 6) & 31);
    }
    for (int off : {0, 2, 6, 8, 10}) swap_word(b + off);
    for (int t = 0; t < 16; ++t) swap_word(b + 12 + 2 * t);
    for (int32_t m = 0; m < maps; ++m) {
        uint8_t *d = b + 44 + 16 * m;
        // Offset 6 is left out, so the two bytes there keep their order.
        for (int off : {0, 2, 4, 8, 10, 12, 14}) swap_word(d + off);
    }
    // The column table, the first-thing list and the text data follow each other as plain 16-bit
    // words, so one loop can swap them together.
    const size_t words = columns + first_things + text_words;
    if (words * 2 > n - descriptors_end) return 0;
    size_t at = descriptors_end;
    for (size_t w = 0; w < words; ++w, at += 2) swap_word(b + at);
    for (int t = 0; t < 16; ++t) {
        const ThingLayout &layout = kThingLayouts[t];
        if (layout.size == 0) continue;
        for (uint32_t r = 0; r < counts[t]; ++r) {
            // at has not passed n so far, so the subtraction cannot wrap, and a record that would
            // cross the end stops the conversion.
            if ((size_t)layout.size > n - at) return 0;
            for (int32_t k = 0; k < layout.word_count; ++k) swap_word(b + at + layout.words[k]);
            at += (size_t)layout.size;
        }
    }
    // Two more bytes make room for the checksum. If the block cannot grow, the old one stays valid
    // and still belongs to the caller. Whatever follows the thing records has been left in its
    // order.
    uint8_t *grown = static_cast<uint8_t *>(std::realloc(b, n + 2));
    if (!grown) return 0;
    // The checksum adds up the n data bytes and wraps at 16 bits, so 0xFFFF plus 2 gives 1. It is
    // stored low byte first, like the swapped words.
    uint16_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum = (uint16_t)(sum + grown[i]);
    gk_put_le16(grown + n, sum);
    *bytes = grown;
    *size = n + 2;
    return 1;
}

