/*
 * Lets callers that hold only a boot profile act on the game running inside it, and ties an
 * original save file to that game through a receipt. Runtime calls mostly pass a gate that yields
 * the runtime only while the profile is in its in-game state, then the party and dungeon checks
 * the action needs. Loading a save fills the receipt with hashes of the file and of the dungeon
 * digest; a later call recomputes them to tell whether the receipt still holds.
 */
#include "rqz/startup/rqz_v1_boot_bridge.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_vpath.h"
#include "shared/core/gk_fnv.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_champion_actions.h"
#include "rqz/saves/rqz_v1_atari_save_file.h"
#include "rqz/runtime/rqz_v1_floor_grab.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_rqzwin_extended_state.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "rqz/runtime/rqz_v1_wall_clicks.h"

namespace {

// The callers' value for an empty hand; the party's own empty hand is 0xFFFF, so writing the
// leader's hand translates between the two.
constexpr uint16_t kNoThing = 0xFFFE;
constexpr int kActionHand = 1;

// Null for a missing profile as well as for one not in game, so callers test only the returned
// pointer.
RqzV1Runtime *in_game(RqzV1BootProfile *p) {
    return p && p->state == RQZ_BOOT_STATE_IN_GAME ? &p->runtime : nullptr;
}
const RqzV1Runtime *in_game(const RqzV1BootProfile *p) {
    return p && p->state == RQZ_BOOT_STATE_IN_GAME ? &p->runtime : nullptr;
}

bool has_party(const RqzV1Runtime *rt) { return rt && rt->party_active; }

// Both limits matter: 3 is the last place a party can have, and champion_count may be lower. With
// two champions, only 0 and 1 pass.
bool party_champion(const RqzV1Runtime *rt, int champion) {
    return has_party(rt) && champion >= 0 && champion <= 3 && champion < rt->party.champion_count;
}

// The runtime's dungeon is the one the shared square helpers read.
bool dungeon_current(const RqzV1Runtime *rt) {
    // The level must match too, because squares are passed on as bare x and y, without a map
    // number.
    return rt && rt->own_dungeon && rqz_v1_dungeon_get_current() == rt->own_dungeon &&
           (int)rt->party_map == rqz_v1_dungeon_get_current_level();
}

// Hashes 0 and 1 both become 1, which keeps 0 free to mean that there is no hash.
uint32_t fnv(const uint8_t *bytes, size_t size) {
    uint32_t h = gk_fnv1a32(bytes, size);
    return h <= 1 ? 1 : h;
}

// Unlike the file hash, the combined value is not raised from 0, so both users of it refuse 0
// themselves.
uint32_t pair_hash_of(uint32_t file_hash, const char *dungeon_md5) {
    const uint32_t md5_hash = fnv(reinterpret_cast<const uint8_t *>(dungeon_md5), std::strlen(dungeon_md5));
    return gk_fnv1a32_word(file_hash, md5_hash);
}

// Owns the buffer it reads and frees it on every return path. Call read once per object and don't
// copy the object: a second read would drop the first buffer, and a copy would free the same one
// twice.
struct FileRead {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    bool read(const char *path) { return path && *path && asset_read_path_alloc(path, &bytes, &size) == 1; }
    ~FileRead() { std::free(bytes); }
};

bool profile_ready(const RqzV1BootProfile *p) { return p && p->assets_ready && p->dungeon_found; }

// The runtime's rqzwin provenance, when it names this path.
bool rqzwin_source(const RqzV1Runtime &rt, const char *path, RqzV1RqzwinProvenance *prov) {
    return rqz_v1_runtime_get_rqzwin_save_provenance(&rt, prov) == 0 && prov->present &&
           std::strcmp(prov->path, path) == 0;
}

}  // namespace

int rqz_v1_boot_runtime_tick_pc34(RqzV1BootProfile *profile, uint32_t *game_tick) {
    if (game_tick) *game_tick = 0;
    RqzV1Runtime *rt = in_game(profile);
    if (!rt) return 0;
    // The tick count is read after this call, so the caller gets the advanced value whatever the
    // result; outside a game it stays 0.
    const int result = rqz_v1_runtime_tick_v1(rt);
    if (game_tick) *game_tick = rt->game_tick;
    return result;
}

int rqz_v1_boot_runtime_set_dungeon_view_palette_index_pc34(RqzV1BootProfile *profile, int index) {
    // Needs only a profile, not a running game, so the palette index can be set before play
    // starts.
    return profile ? rqz_v1_runtime_set_dungeon_view_palette_index(&profile->runtime, index) : -1;
}

int rqz_v1_boot_runtime_object_icon_index_pc34(const RqzV1BootProfile *profile, uint16_t thing) {
    const RqzV1Runtime *rt = in_game(profile);
    return rt ? rqz_v1_runtime_object_icon_index(rt, thing) : -1;
}

int rqz_v1_runtime_tick_from_boot_profile_pc34(RqzV1BootProfile *profile, uint32_t *game_tick) {
    return rqz_v1_boot_runtime_tick_pc34(profile, game_tick);
}

int rqz_v1_runtime_object_icon_index_from_boot_profile_pc34(const RqzV1BootProfile *profile,
                                                            uint16_t thing) {
    return rqz_v1_boot_runtime_object_icon_index_pc34(profile, thing);
}

int rqz_v1_boot_runtime_object_action_set_index_pc34(const RqzV1BootProfile *profile, uint16_t thing) {
    const RqzV1Runtime *rt = in_game(profile);
    return rt ? rqz_v1_runtime_object_action_set_index(rt, thing) : -1;
}

int rqz_v1_runtime_object_action_set_index_from_boot_profile_pc34(const RqzV1BootProfile *profile,
                                                                  uint16_t thing) {
    // A missing profile gives 0 here, while a profile that is not in game gives the -1 of the
    // wrapped call.
    return profile ? rqz_v1_boot_runtime_object_action_set_index_pc34(profile, thing) : 0;
}

int rqz_v1_boot_runtime_object_allowed_slots_pc34(const RqzV1BootProfile *profile, uint16_t thing) {
    const RqzV1Runtime *rt = in_game(profile);
    return rt ? rqz_v1_runtime_object_allowed_slots(rt, thing) : 0;
}

int rqz_v1_runtime_object_allowed_slots_from_boot_profile_pc34(const RqzV1BootProfile *profile,
                                                               uint16_t thing) {
    return rqz_v1_boot_runtime_object_allowed_slots_pc34(profile, thing);
}

int rqz_v1_boot_runtime_object_name_pc34(const RqzV1BootProfile *profile, uint16_t thing, char *buffer,
                                         size_t size) {
    // Cleared before any check, so a caller outside a game reads an empty string and not old text.
    // The result is the name's length, so 0 covers both failure and an empty name.
    if (buffer && size) buffer[0] = 0;
    const RqzV1Runtime *rt = in_game(profile);
    if (!rt || !buffer || !size) return 0;
    if (!rqz_v1_runtime_object_name(rt, thing, buffer, size)) return 0;
    return (int)std::strlen(buffer);
}

int rqz_v1_boot_runtime_write_leader_hand_pc34(RqzV1BootProfile *profile, uint16_t thing) {
    RqzV1Runtime *rt = in_game(profile);
    if (!has_party(rt)) return 0;
    // No thing is stored as -1, the hand's own empty value.
    rt->party.leader_hand = thing == kNoThing ? (uint16_t)-1 : thing;
    return 1;
}

int rqz_v1_boot_runtime_write_champion_vitals_pc34(RqzV1BootProfile *profile, int champion, int16_t health,
                                                   int16_t stamina, int16_t mana) {
    // The three values are stored exactly as given; limits are the caller's business.
    RqzV1Runtime *rt = in_game(profile);
    if (!party_champion(rt, champion)) return 0;
    RqzV1Champion &c = rt->party.champions[champion];
    c.health = health;
    c.stamina = stamina;
    c.mana = mana;
    return 1;
}

int rqz_v1_boot_runtime_front_square_pc34(const RqzV1BootProfile *profile, int32_t *x, int32_t *y) {
    // Direction 0 lowers y and the others follow clockwise: a party at (5,7) with direction 1
    // faces (6,7). The result is not held to the map, so x 0 with direction 3 gives -1.
    static const int32_t dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    const RqzV1Runtime *rt = in_game(profile);
    if (!rt) return 0;
    const uint32_t d = rt->party_direction & 3u;
    if (x) *x = (int32_t)rt->party_x + dx[d];
    if (y) *y = (int32_t)rt->party_y + dy[d];
    return 1;
}

int rqz_v1_boot_runtime_trigger_front_wall_ornament_click_pc34(RqzV1BootProfile *profile, uint16_t thing,
                                                               uint16_t *out_thing) {
    // Set first, so a refused click hands the caller back the thing it offered.
    if (out_thing) *out_thing = thing;
    RqzV1Runtime *rt = in_game(profile);
    int32_t x = 0, y = 0;
    if (!dungeon_current(rt) || !has_party(rt) || !rqz_v1_boot_runtime_front_square_pc34(profile, &x, &y)) return 0;
    rt->party.leader_hand = thing;
    // The wall side the party looks at is the one facing it.
    const int side = (int)((rt->party_direction + 2) & 3u);
    const int result = rqz_v1_runtime_trigger_wall_ornament_click_runtime_hand(rt, x, y, side);
    // The click works on the leader's hand and may change it, so the hand is read back instead of
    // repeating the argument.
    if (out_thing) *out_thing = rt->party.leader_hand;
    return result;
}

int rqz_v1_boot_runtime_trigger_front_door_button_click_pc34(RqzV1BootProfile *profile, uint16_t thing) {
    RqzV1Runtime *rt = in_game(profile);
    if (!dungeon_current(rt) || !has_party(rt)) return 0;
    rt->party.leader_hand = thing;
    return rqz_v1_runtime_trigger_front_door_button_click_pc34(rt) == 1 ? 1 : 0;
}

int rqz_v1_boot_runtime_grab_floor_object_pc34(RqzV1BootProfile *profile, int view_cell, uint16_t *thing) {
    RqzV1Runtime *rt = in_game(profile);
    if (!dungeon_current(rt)) return 0;
    return rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(rt, view_cell, thing) == 1 ? 1 : 0;
}

int rqz_v1_runtime_throw_leader_hand_from_boot_profile_pc34(RqzV1BootProfile *profile, int champion,
                                                            uint16_t thing, int side, int32_t *saved,
                                                            uint16_t *thrown) {
    if (saved) *saved = -1;
    RqzV1Runtime *rt = in_game(profile);
    // Refuses 0xFFFE and 0xFFFF, the two values for no thing, before any slot is touched.
    if (thing > 0xFFFD || !party_champion(rt, champion) || !dungeon_current(rt)) return 0;
    // A reference into the champion's slots: the throw takes its object from the action hand, so
    // the thing is lent to that slot and the earlier content is put back through the same
    // reference.
    uint16_t &hand = rt->party.champions[champion].slots[kActionHand];
    const uint16_t previous = hand;
    hand = thing;
    const int result = rqz_v1_runtime_throw_action_hand_from_side_pc34(rt, champion, side, thrown);
    // The action hand keeps what it held: the thrown thing came from the
    // leader's hand.
    hand = previous;
    // Reported whether or not the throw succeeded; -1 means that no throw was tried.
    if (saved) *saved = previous;
    return result == 1 ? 1 : 0;
}

int rqz_v1_boot_runtime_save_game_to_path_pc34(RqzV1BootProfile *profile, const char *path, uint32_t *game_tick) {
    if (game_tick) *game_tick = 0;
    RqzV1Runtime *rt = in_game(profile);
    if (!rt) return -1;
    const int result = rqz_v1_runtime_save_game_to_path(rt, path);
    if (game_tick) *game_tick = rt->game_tick;
    return result;
}

int rqz_v1_boot_runtime_load_game_from_path_pc34(RqzV1BootProfile *profile, const char *path, uint32_t *game_tick) {
    if (game_tick) *game_tick = 0;
    RqzV1Runtime *rt = in_game(profile);
    if (!rt) return -1;
    // On success the count read next belongs to the loaded game. Callers must treat 0 as success
    // here, unlike in most calls of this bridge.
    const int result = rqz_v1_runtime_load_game_from_path(rt, path);
    if (game_tick) *game_tick = rt->game_tick;
    return result;
}

uint32_t rqz_v1_boot_original_save_file_fnv1a32(const char *path, uint64_t *size) {
    if (size) *size = 0;
    uint8_t *bytes = nullptr;
    size_t n = 0;
    // An empty file counts as unreadable. Some failures may come before a buffer exists, and
    // freeing null does nothing.
    if (!path || !*path || asset_read_path_alloc(path, &bytes, &n) != 1 || n == 0) {
        std::free(bytes);
        return 0;
    }
    uint32_t h = gk_fnv1a32(bytes, n);
    std::free(bytes);
    if (size) *size = n;
    return h <= 1 ? 1 : h;
}

int rqz_v1_boot_runtime_load_original_save_receipt_pc34(RqzV1BootProfile *profile, const char *path,
                                                        RqzV1OriginalSaveReceipt *out) {
    if (!out) return 0;
    // Work goes on in a local receipt that is copied out only at the end, so each later refusal
    // leaves the caller with zeros.
    std::memset(out, 0, sizeof *out);
    RqzV1Runtime *rt = in_game(profile);
    // The path must fit with its terminator: the receipt's copy is used later to open the file
    // again, and a shortened one would name something else.
    if (!rt || !path || !*path || !profile_ready(profile) || std::strlen(path) >= sizeof out->path) return 0;
    if (!rqz_v1_runtime_can_load_resume_path(path)) return 0;
    // A file too short to prove anything never reaches the running game.
    FileRead file;
    if (!file.read(path) || file.size < 512) return 0;
    RqzV1OriginalSaveReceipt r{};
    r.loadable = r.checked = 1;
    const char *held = rqz_v1_runtime_original_atari_save_source_path(rt);
    // When the runtime already holds this very save as its current source, loading is skipped and
    // the game in progress is not replaced.
    const bool current = held && std::strcmp(held, path) == 0 && rqz_v1_runtime_original_atari_save_source_current(rt);
    // Past this point a refusal concerns the receipt only; a game loaded here stays loaded.
    if (!current && rqz_v1_runtime_load_game_from_path(rt, path) != 0) return 0;
    r.loaded = 1;
    r.game_tick = (int32_t)rt->game_tick;
    r.has_dungeon = rt->own_dungeon || rqz_v1_dungeon_get_current() ? 1 : 0;
    r.party_valid = rt->party.champion_count >= 0 ? 1 : 0;
    RqzV1RqzwinProvenance prov{};
    r.from_rqzwin = rqzwin_source(*rt, path, &prov) ? 1 : 0;
    // A save without matching rqzwin provenance must be the runtime's current Atari source, or
    // nothing links the file to the running game.
    if (!r.from_rqzwin && !rqz_v1_runtime_original_atari_save_source_current(rt)) return 0;
    r.map_index = (int32_t)rt->party_map;
    r.champion_count = rt->party.champion_count;
    if (r.from_rqzwin) {
        uint64_t size = 0;
        // The rqzwin form hashes the whole file, read afresh from the path, while the bytes read
        // earlier are compared with the hash noted at loading. Both must fit the provenance.
        r.file_hash = rqz_v1_boot_original_save_file_fnv1a32(path, &size);
        r.file_size = size;
        if (rqz_v1_rqzwin_fnv1a32(file.bytes, file.size) != prov.file_hash || size != prov.file_size) return 0;
    } else {
        // Only the first 512 bytes are hashed, and 512 is recorded as the size even for a longer
        // file. The later check must use the same span.
        r.file_hash = fnv(file.bytes, 512);
        r.file_size = 512;
    }
    std::snprintf(r.dungeon_md5, sizeof r.dungeon_md5, "%s", profile->dungeon_md5);
    r.pair_hash = pair_hash_of(r.file_hash, r.dungeon_md5);
    if (r.pair_hash == 0) return 0;
    std::snprintf(r.path, sizeof r.path, "%s", path);
    r.source = r.from_rqzwin ? "RQZWin SaveGame GAMEBLOCK + Corvex LOADSAVE F0435" : "Corvex LOADSAVE F0435";
    r.ready = r.has_dungeon && r.party_valid && r.file_hash && r.dungeon_md5[0] ? 1 : 0;
    if (!r.ready) return 0;
    *out = r;
    return 1;
}

int rqz_v1_boot_original_save_runtime_receipt_current_pc34(const RqzV1BootProfile *profile,
                                                           const RqzV1OriginalSaveReceipt *receipt) {
    const RqzV1Runtime *rt = in_game(profile);
    if (!rt || !receipt || !receipt->ready || !receipt->path[0] || !profile_ready(profile) ||
        !profile->dungeon_md5[0] || std::strcmp(profile->dungeon_md5, receipt->dungeon_md5) != 0 ||
        !receipt->file_hash || !receipt->pair_hash)
        return 0;
    // Here the whole file is hashed again, so a change in any length or content since the receipt
    // ends its validity. The runtime itself is not asked.
    if (receipt->from_rqzwin) {
        uint64_t size = 0;
        return rqz_v1_boot_original_save_file_fnv1a32(receipt->path, &size) == receipt->file_hash &&
                       size == receipt->file_size
                   ? 1
                   : 0;
    }
    if (!rqz_v1_runtime_original_atari_save_source_current(rt)) return 0;
    FileRead file;
    if (!file.read(receipt->path) || file.size < 512 || fnv(file.bytes, 512) != receipt->file_hash) return 0;
    // Recomputed from the receipt's own fields, so a receipt whose file hash, digest and pair hash
    // don't belong together fails.
    const uint32_t pair = pair_hash_of(receipt->file_hash, receipt->dungeon_md5);
    return pair != 0 && pair == receipt->pair_hash ? 1 : 0;
}
