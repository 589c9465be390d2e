/*
 * Turns a data folder into a running game profile: it checks the digests of the graphics and
 * dungeon files, loads both into a Tk2BootProfile and binds that profile to the runtime. The
 * launch function runs its stages in a fixed order: asset scan, save root, tk2_v1_boot_enter_game,
 * runtime bind, then the text overlay for edition 3. The profile owns the dungeon, the party
 * record and the graphics owner, and p->graphics points into that owner. A launch holds the
 * profile until detaching hands it over or cleanup frees it.
 */
#include "tk2/startup/tk2_v1_boot_launch.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/fsp_paths.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"
#include "tk2/startup/tk2_v1_boot_discovery.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/saves/tk2_v1_save_corpus.h"
#include "tk2/sound/tk2_v1_sound.h"

namespace {

constexpr uint64_t k_dungeon_limit = 10ull << 20;
constexpr uint64_t k_graphics_owner_limit = 16ull << 20;
constexpr uint64_t k_companion_limit = 64ull << 20;
// Indexed by the launch result code, so the order must match the numbers given to fail() in the
// launch function: 1 is BAD_INPUT, 6 is RUNTIME_BIND_FAILED.
const char *const k_result_names[7] = {"OK",
                                       "BAD_INPUT",
                                       "OOM",
                                       "SCAN_FAILED",
                                       "UNVERIFIED_ASSETS",
                                       "ENTER_GAME_FAILED",
                                       "RUNTIME_BIND_FAILED"};
const char k_boot_phase[] = "BOOT";

void copy_text(char *out, size_t size, const char *text) {
    std::snprintf(out, size, "%s", text ? text : "");
}

// The PC English GRAPHICS.DAT, the only English text companion accepted.
const char *pc_english_graphics_md5() {
    const char *md5 = M12_Catalogue_Digests()->tk2_pairs[0][0];
    return md5 ? md5 : "";
}

// Held bytes win over the path: with bytes set and size 0 the answer is false, not a fall back to
// hashing the file. The 33 characters of out are 32 hex digits and the terminator.
bool digest_of(const uint8_t *bytes, uint64_t size, const char *path, char out[33]) {
    out[0] = '\0';
    if (bytes) return size != 0 && tk2_md5_bytes_hex(bytes, (size_t)size, out);
    return path && path[0] && path_md5_hex(path, out);
}

// The dungeon image: the held bytes, else the file read (at most 10 MiB).
// `owned` is set when the caller must free the result.
bool dungeon_image(const Tk2BootProfile *p, const uint8_t **image, size_t *size, uint8_t **owned) {
    *owned = nullptr;
    // For held bytes *owned stays null, so the caller can pass it to free in either case.
    if (p->dungeon_bytes) {
        if (p->dungeon_bytes_size == 0 || p->dungeon_bytes_size > k_dungeon_limit) return false;
        *image = p->dungeon_bytes;
        *size = (size_t)p->dungeon_bytes_size;
        return true;
    }
    if (!tk2_v1_boot_read_asset_bytes(p->dungeon_path, k_dungeon_limit, owned, size)) return false;
    *image = *owned;
    return true;
}

// Every layout the dungeon reader parses is one the start-up plays.
bool dungeon_usable(const Tk2Dungeon &d) {
    return d.image && d.map_count >= 1 && d.map_count <= 64;
}

// Without a valid party start, x, y and facing keep what the record held, which is zeros in a
// freshly calloc'd one. The facing is cut to two bits, so 6 becomes 2.
void fill_game_record(Tk2PartyPosition *record, const Tk2Dungeon *d) {
    if (d->party_valid) {
        record->x = d->party_x;
        record->y = d->party_y;
        record->facing = d->party_facing & 3;
    }
    record->map = 0;
    record->outdoor = tk2_v1_dungeon_is_outdoor(d, 0);
}

void free_dungeon(Tk2Dungeon *d) {
    if (!d) return;
    tk2_v1_dungeon_free(d);
    delete d;
}

// Which of a launch's steps may run: the save scan of a folder.
bool folder_holds_saves(const char *folder) {
    if (!folder || !folder[0]) return false;
    // The scan record is allocated without throwing; running out of memory counts as a folder
    // without saves.
    std::unique_ptr<Tk2SaveCorpusScan> scan(new (std::nothrow) Tk2SaveCorpusScan{});
    if (!scan || !tk2_v1_wmsave_corpus_scan(folder, scan.get())) return false;
    return scan->last_session_valid || scan->last_session_backup_valid || scan->valid_slots ||
           scan->valid_slot_backups;
}

__attribute__((format(printf, 4, 5))) void append(char *out, size_t capacity, size_t *used,
                                                  const char *fmt, ...) {
    if (*used + 1 >= capacity) return;
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(out + *used, capacity - *used, fmt, args);
    va_end(args);
    // vsnprintf returns the length the text would have had, so the sum is capped. With capacity 16
    // and used 10, a 20-character line gives min(15, 30) = 15, and later calls return at the first
    // test.
    if (n > 0) *used = std::min(capacity - 1, *used + (size_t)n);
}

}  // namespace

const char *tk2_v1_boot_startup_prepare_result_name(int result) {
    return result >= 0 && result <= 6 ? k_result_names[result] : "UNKNOWN";
}

// The default path is written first and stays in out unless a folder that holds saves replaces it,
// tried in the order environment variable, user data, downloads. So 1 means that a path was
// written, not that saves exist; 0 means there was no buffer or the default path did not fit.
int tk2_v1_boot_save_root_for_data_folder(const char *data_folder, char *out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    // Saves lie in "saves/tk2" beside the folder of the game's files. An
    // archive, a disc image or its sheet, or a path inside one, is a file:
    // its saves lie beside that file, not in a folder of the file's name.
    const char *data = data_folder && data_folder[0] ? data_folder : ".";
    char base[TK2_PATH_SIZE];
    int n = 0;
    if (std::strstr(data, "::") || FSP_FileExists(data)) {
        char file[TK2_PATH_SIZE];
        copy_text(file, sizeof file, data);
        // Cut at the "::" so that the parent is taken from the archive itself:
        // "/games/a.zip::data" becomes "/games/a.zip", and the saves lie in "/games/saves/tk2".
        if (char *sep = std::strstr(file, "::")) *sep = '\0';
        copy_parent_dir(base, file);
        n = std::snprintf(out, size, "%s/saves/tk2", base);
    } else {
        // The path is not normalised: "/games/data" gives "/games/data/../saves/tk2".
        n = std::snprintf(out, size, "%s%c..%csaves%ctk2", data, '/', '/', '/');
    }
    // snprintf reports the full length without the terminator, so n equal to size already means
    // the last character was lost.
    if (n < 0 || (size_t)n >= size) {
        out[0] = '\0';
        return 0;
    }
    // A folder the player names takes their place when it holds saves;
    // else the program's own save folder for the title, then the
    // downloads' "tk2", when one of them does.
    const char *env = std::getenv("GLIMMERAK_TK2_SAVE_ROOT");
    if (env && env[0] && folder_holds_saves(env)) {
        copy_text(out, size, env);
        return 1;
    }
    char user[TK2_SAVE_FOLDER_SIZE];
    const int m = FSP_GetUserDataDir(user, sizeof user) == 1 ? (int)std::strlen(user) : -1;
    // sizeof counts the terminator, 11 bytes here, so the memcpy also ends the string. m is -1
    // when no user folder was found.
    if (m >= 0 && (size_t)m + sizeof "/saves/tk2" <= sizeof user) {
        std::memcpy(user + m, "/saves/tk2", sizeof "/saves/tk2");
        if (folder_holds_saves(user)) {
            copy_text(out, size, user);
            return 1;
        }
    }
    char downloads[TK2_SAVE_FOLDER_SIZE];
    if (FSP_GetUserDownloadsDir(downloads, sizeof downloads, "tk2") && folder_holds_saves(downloads))
        copy_text(out, size, downloads);
    return 1;
}

// A folder given by name is taken as it is, without asking whether it holds saves; null or empty
// derives one from the data folder.
void tk2_v1_boot_set_save_root(Tk2BootProfile *p, const char *folder) {
    if (!p) return;
    if (folder && folder[0]) {
        copy_text(p->save_folder, sizeof p->save_folder, folder);
        return;
    }
    tk2_v1_boot_save_root_for_data_folder(p->data_folder, p->save_folder, sizeof p->save_folder);
}

// Header bytes 0 and 1 are the seed, low byte first (34 12 gives 0x1234), and byte 4 is the level
// count. A count of 0 or above 64 leaves the value already in the profile, and a header under 12
// bytes changes nothing.
void tk2_v1_boot_build_deterministic_config(Tk2BootProfile *p, const uint8_t *header, size_t size) {
    if (!p || !header || size < 12) return;
    // The original sets the seed and the outdoor speed whatever the header
    // says, but takes the level count only when it is plausible.
    p->engine[TK2_ENGINE_SEED] = gk_le16(header);
    if (header[4] >= 1 && header[4] <= 64) p->engine[TK2_ENGINE_MAX_LEVELS] = header[4];
    // Fixed point with 8 fraction bits: 0x0200 / 256 is 2.00 squares per tick, as the diagnostic
    // report prints it.
    p->engine[TK2_ENGINE_OUTDOOR_MOVE] = 0x0200;
}

// The loader was set up over g->bytes, so it is released before the bytes are. The struct comes
// from calloc, hence std::free and not delete.
void tk2_v1_boot_graphics_free(Tk2Graphics *g) {
    if (!g) return;
    tk2_v1_boot_graphics_cache_release(g);
    std::free(g->start_facts);
    tk2_v1_asset_loader_free(&g->loader);
    std::free(g->bytes);
    *g = Tk2Graphics{};
    std::free(g);
}

namespace {

// The graphics owner over `bytes` (malloc'd), which it takes whether or not
// the graphics load.
Tk2Graphics *graphics_over(uint8_t *bytes, size_t size) {
    auto *g = static_cast<Tk2Graphics *>(std::calloc(1, sizeof(Tk2Graphics)));
    if (!g) {
        std::free(bytes);
        return nullptr;
    }
    // The bytes join the owner before the first check, so tk2_v1_boot_graphics_free releases them
    // with the rest when a check below fails.
    g->bytes = bytes;
    g->size = size;
    if (tk2_v1_asset_loader_init(&g->loader, g->bytes, g->size) != 0 ||
        tk2_v1_asset_loader_verify(&g->loader) != 1 ||
        tk2_v1_asset_loader_validate_typed_graph(&g->loader) != 1 ||
        tk2_v1_read_graphics_structure_receipt(&g->loader, &g->structure) != 1) {
        tk2_v1_boot_graphics_free(g);
        return nullptr;
    }
    // The creature table is read from the file only once all four checks have passed.
    tk2_v1_creature_load_ai_table_from_gdat(&g->loader);
    g->ccm_programs = 0;
    return g;
}

}  // namespace

// The owner gets its own copy, so the caller keeps the buffer passed in and may release it
// afterwards.
Tk2Graphics *tk2_v1_boot_graphics_load_from_buffer(const uint8_t *bytes, size_t size) {
    if (!bytes || size == 0) return nullptr;
    auto *copy = static_cast<uint8_t *>(std::malloc(size));
    if (!copy) return nullptr;
    std::memcpy(copy, bytes, size);
    return graphics_over(copy, size);
}

Tk2Graphics *tk2_v1_boot_graphics_load(const char *path) {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!tk2_v1_boot_read_asset_bytes(path, k_graphics_owner_limit, &bytes, &size)) return nullptr;
    // The bytes read are the owner's own: no copy of the file's megabytes.
    return graphics_over(bytes, size);
}

// Returns 1 only when a list was newly stored. A list already present is kept and gives 0, so 0
// need not be an error; tk2_v1_boot_enter_game ignores the result.
int tk2_v1_boot_collect_champion_mirrors(Tk2Graphics *g, const Tk2Dungeon *d) {
    if (!g || !d || g->mirrors.count > 0) return 0;
    Tk2ChampionMirrorList list{};
    if (tk2_v1_dungeon_collect_g1_champion_mirrors(d, &list) != 1 || !list.complete ||
        list.count < 1)
        return 0;
    g->mirrors = list;
    return 1;
}

int tk2_v1_boot_bind_map_outdoor_flags(const Tk2Graphics *g, Tk2Dungeon *d) {
    if (!g || !d || d->map_count < 1 || d->map_count > 64) return 0;
    // The flags gather in a local array and reach the dungeon together, so a map whose style word
    // cannot be read leaves d->indoor untouched. The array must have room for the 64 maps let
    // through above; entries past map_count become 0.
    int32_t indoor[TK2_DUNGEON_MAX_MAPS] = {};
    for (int map = 0; map < d->map_count; ++map) {
        const int style = tk2_v1_dungeon_get_map_graphics_style(d, map);
        int16_t word = 0;
        if (style < 0 || tk2_v1_asset_load_word_value(&g->loader, 8, style, 101, &word) != 1)
            return 0;
        // Bit 0x20 marks an outdoor map and the stored flag is its inverse: word 0x0021 gives 0,
        // word 0x0001 gives 1.
        indoor[map] = (word & 0x20) ? 0 : 1;
    }
    std::memcpy(d->indoor, indoor, sizeof indoor);
    return 1;
}

// Returns 0 on success and -1 on failure, unlike the 1 and 0 of its neighbours. The new dungeon
// and party record are built aside and swapped in at the end, so a failure keeps the profile's old
// pair; the engine values and the graphics owner may already be the new ones by then.
int tk2_v1_boot_enter_game(Tk2BootProfile *p) {
    // Both paths must be set even when the files are held in memory.
    if (!p || !p->media_loaded || !p->graphics_path[0] || !p->dungeon_path[0] ||
        !p->graphics_md5[0] || !p->dungeon_md5[0])
        return -1;
    // The media must still be what discovery found.
    char md5[33];
    if (!digest_of(p->graphics_bytes, p->graphics_bytes_size, p->graphics_path, md5) ||
        !tk2_v1_md5_matches(md5, p->graphics_md5))
        return -1;
    if (!digest_of(p->dungeon_bytes, p->dungeon_bytes_size, p->dungeon_path, md5) ||
        !tk2_v1_md5_matches(md5, p->dungeon_md5))
        return -1;
    auto *record = static_cast<Tk2PartyPosition *>(std::calloc(1, sizeof(Tk2PartyPosition)));
    Tk2Dungeon *d = new (std::nothrow) Tk2Dungeon{};
    if (!record || !d) {
        std::free(record);
        delete d;
        return -1;
    }
    // The record borrows the profile's folder string, so that string must outlive the record.
    record->data_folder = p->data_folder;
    const uint8_t *image = nullptr;
    size_t size = 0;
    uint8_t *owned = nullptr;
    bool ok = dungeon_image(p, &image, &size, &owned);
    if (ok) {
        if (size >= 12) tk2_v1_boot_build_deterministic_config(p, image, size);
        ok = tk2_v1_dungeon_load(d, image, size) == 0 && dungeon_usable(*d);
    }
    // Released right after parsing, whether or not it worked, so the dungeon must not point into
    // this buffer. It is null, and free does nothing, when the profile held the bytes.
    std::free(owned);
    if (ok) {
        Tk2Graphics *g = nullptr;
        // Held bytes are copied into the new owner, while a file is read straight into it. If the
        // load fails, an owner left by an earlier call stays in use.
        if (p->graphics_bytes) {
            g = tk2_v1_boot_graphics_load_from_buffer(p->graphics_bytes,
                                                      (size_t)p->graphics_bytes_size);
        } else if (p->graphics_path[0]) {
            g = tk2_v1_boot_graphics_load(p->graphics_path);
        }
        if (g) {
            // The runtime reads the loader through the profile: it follows
            // the owner at once, so a later failure leaves nothing dangling.
            tk2_v1_boot_graphics_free(p->graphics_owner);
            p->graphics_owner = g;
            p->graphics = &g->loader;
        }
        if (p->graphics_owner) {
            // Edition 5 collects no mirrors here. With an empty list mirrors_of returns null, and
            // the champion receipts of the new-game code then return 0.
            if ((p->edition >= 0 && p->edition <= 4) || p->edition == 6)
                tk2_v1_boot_collect_champion_mirrors(p->graphics_owner, d);
            tk2_v1_sound_bind_gdat_loader(&p->graphics_owner->loader, p->media_loaded);
        } else {
            tk2_v1_sound_bind_gdat_loader(nullptr, p->media_loaded);
        }
        // A null owner fails here too, so the game cannot be entered without graphics.
        ok = tk2_v1_boot_bind_map_outdoor_flags(p->graphics_owner, d) == 1;
    }
    if (!ok) {
        free_dungeon(d);
        std::free(record);
        return -1;
    }
    fill_game_record(record, d);
    // Nothing can fail from here on. Pointers to the old dungeon and position go stale with these
    // two frees.
    free_dungeon(p->dungeon);
    std::free(p->position);
    p->dungeon = d;
    p->position = record;
    p->graphics = p->graphics_owner ? &p->graphics_owner->loader : nullptr;
    return 0;
}

// Loads the dungeon afresh for a profile that has already entered a game. Everything that can fail
// comes before p->committed is cleared, so a 0 leaves the profile as it was. Unlike entering, this
// needs a valid party start in the file.
int tk2_v1_boot_load_new_dungeon(Tk2BootProfile *p, Tk2NewDungeonReceipt *out) {
    if (!out) return 0;
    *out = Tk2NewDungeonReceipt{};
    if (!p || !p->media_loaded || !p->position || !p->dungeon) return 0;
    // A private copy in both cases, because the digest, the first word and the header values are
    // still read from it after parsing.
    uint8_t *copy = nullptr;
    size_t size = 0;
    if (p->dungeon_bytes) {
        if (p->dungeon_bytes_size == 0 || p->dungeon_bytes_size > k_dungeon_limit) return 0;
        size = (size_t)p->dungeon_bytes_size;
        copy = static_cast<uint8_t *>(std::malloc(size));
        if (!copy) return 0;
        std::memcpy(copy, p->dungeon_bytes, size);
    } else if (!tk2_v1_boot_read_asset_bytes(p->dungeon_path, k_dungeon_limit, &copy, &size)) {
        return 0;
    }
    char md5[33];
    // The image must still hash to the digest in the profile; a profile without one skips the
    // test.
    if (p->dungeon_md5[0] &&
        (!tk2_md5_bytes_hex(copy, size, md5) || !tk2_v1_md5_matches(md5, p->dungeon_md5))) {
        std::free(copy);
        return 0;
    }
    Tk2Dungeon *fresh = new (std::nothrow) Tk2Dungeon{};
    if (!fresh || tk2_v1_dungeon_load(fresh, copy, size) != 0 || !dungeon_usable(*fresh) ||
        !fresh->party_valid || tk2_v1_boot_bind_map_outdoor_flags(p->graphics_owner, fresh) != 1) {
        std::free(copy);
        free_dungeon(fresh);
        return 0;
    }
    uint32_t h = 0x811C9DC5u;
    for (size_t i = 0; i < size; ++i) {
        // h ^ v is 0 only when the two are equal, and that case becomes 1, so the digest is never
        // 0.
        const uint32_t v = (h << 6) + (h >> 2) + 0x9E3779B9u + copy[i];
        h = v == h ? 1u : h ^ v;
    }
    const int32_t first_word = size >= 2 ? (int32_t)gk_le16(copy) : -1;
    p->committed = 0;
    // The record is refilled in place, not replaced, so pointers to p->position stay valid across
    // a new game.
    fill_game_record(p->position, fresh);
    tk2_v1_boot_build_deterministic_config(p, copy, size);
    std::free(copy);
    free_dungeon(p->dungeon);
    p->dungeon = fresh;
    for (int32_t &ok : out->ok) ok = 1;
    out->map_count = fresh->map_count;
    out->first_word = first_word;
    out->image_size = (int32_t)size;
    out->digest = h;
    return 1;
}

// Accepts "archive::member", a zip file or a plain file. Both outputs are cleared first and set
// only after the digest matches; the caller then owns the bytes and releases them with free.
int tk2_v1_boot_read_english_companion(const char *path, uint8_t **bytes, size_t *size) {
    if (bytes) *bytes = nullptr;
    if (size) *size = 0;
    if (!path || !path[0] || !bytes || !size) return 0;
    uint8_t *data = nullptr;
    uint64_t length = 0;
    const char *sep = std::strstr(path, "::");
    if (sep) {
        // The member by its whole name inside the archive (the zip reader's
        // own look-up goes by base name and would take any graphics.dat).
        const char *member = sep + 2;
        const char *slash = std::strrchr(member, '/');
        size_t n = 0;
        // The last part of the member name must be graphics.dat in any letter case, which refuses
        // other members before anything is read. The digest below still decides.
        if (!gk_ascii_equal_nocase(slash ? slash + 1 : member, "graphics.dat") ||
            !tk2_v1_boot_read_asset_bytes(path, k_companion_limit, &data, &n))
            return 0;
        length = n;
    } else if (tk2_v1_media_path_is_zip(path)) {
        // The added "::data/graphics.dat" is 19 characters, which the 32 spare bytes hold. The new
        // path contains "::", so the inner call takes the branch above and the recursion goes one
        // level deep.
        char inner[TK2_PATH_SIZE + 32];
        std::snprintf(inner, sizeof inner, "%s::data/graphics.dat", path);
        return tk2_v1_boot_read_english_companion(inner, bytes, size);
    } else {
        size_t n = 0;
        if (!tk2_v1_boot_read_asset_bytes(path, k_companion_limit, &data, &n)) return 0;
        length = n;
    }
    char md5[33];
    if (!tk2_md5_bytes_hex(data, (size_t)length, md5) ||
        !tk2_v1_md5_matches(md5, pc_english_graphics_md5())) {
        std::free(data);
        return 0;
    }
    *bytes = data;
    *size = (size_t)length;
    return 1;
}

// Returns 1 only if at least one non-empty entry matches the cursor and each such entry has a text
// in the runtime. The first gap gives 0, and so does a file without such entries.
int tk2_v1_boot_fmtowns_english_text_overlay_complete(const Tk2BootProfile *p) {
    if (!p || p->edition != 3 || !tk2_v1_runtime_i18n_ready() || !p->graphics_owner) return 0;
    const Tk2GdatLoader &loader = p->graphics_owner->loader;
    Tk2GdatCursor cursor{0, 0, 240, -1, 5, -1};
    int found = 0;
    // The query must move cursor.position on even when it finds nothing, since a miss goes
    // straight back to this test.
    while (cursor.position < loader.record_count) {
        Tk2GdatEntryDescriptor e{};
        if (!tk2_v1_query_next_gdat_entry(&loader, &cursor, &e) || !e.found || e.size == 0)
            continue;
        uint32_t length = 0;
        if (!tk2_v1_runtime_i18n_text(e.category, e.index, e.sub, &length)) return 0;
        found = 1;
    }
    return found;
}

// Clearing the launch lets a second call do nothing. After a detach the profile pointer is null,
// so the profile handed over is left alone.
void tk2_v1_boot_startup_launch_cleanup(Tk2Launch *launch) {
    if (!launch) return;
    if (launch->profile) {
        tk2_v1_boot_cleanup(launch->profile);
        std::free(launch->profile);
    }
    *launch = Tk2Launch{};
}

// Result codes tell the stages apart: 1 bad input, 2 no memory, 3 scan, 4 unverified files or a
// failed text overlay, 5 entering, 6 binding. The companion is looked at only for edition 3, and
// there it takes the place of the built-in overlay whatever the language.
int tk2_v1_boot_startup_launch_alloc_with_language(const char *data_folder,
                                                   const char *english_companion, int language,
                                                   Tk2Launch *out) {
    if (!out) return 0;
    *out = Tk2Launch{};
    // Releases what the failed stage left and returns 0, so an exit is a single return statement.
    // A companion that is already freed must be passed as null, as the overlay check below does.
    auto fail = [out](int result, Tk2BootProfile *p, uint8_t *companion) {
        if (p) {
            tk2_v1_boot_cleanup(p);
            std::free(p);
        }
        std::free(companion);
        out->profile = nullptr;
        out->result = result;
        out->phase = k_boot_phase;
        out->ready = 0;
        return 0;
    };
    if (!data_folder || !data_folder[0]) return fail(1, nullptr, nullptr);
    auto *p = static_cast<Tk2BootProfile *>(std::calloc(1, sizeof(Tk2BootProfile)));
    if (!p) return fail(2, nullptr, nullptr);
    tk2_v1_boot_profile_init(p);
    if (tk2_v1_boot_scan_assets(p, data_folder) != 0) return fail(3, p, nullptr);
    if (!p->media_loaded) return fail(4, p, nullptr);
    uint8_t *companion = nullptr;
    size_t companion_size = 0;
    // Read before the game is entered, so an unusable companion ends the launch before the dungeon
    // and graphics are loaded.
    if (english_companion && english_companion[0] && p->edition == 3 &&
        !tk2_v1_boot_read_english_companion(english_companion, &companion, &companion_size))
        return fail(4, p, nullptr);
    tk2_v1_boot_set_save_root(p, nullptr);
    if (tk2_v1_boot_enter_game(p) != 0) return fail(5, p, companion);
    if (tk2_v1_runtime_bind_boot_profile(p) != 1) return fail(6, p, companion);
    if (companion) {
        // The completeness check needs the graphics owner that tk2_v1_boot_enter_game sets, so
        // this step cannot move up. It runs only when the binding succeeded.
        const int bound =
            tk2_v1_runtime_bind_fmtowns_english_text_companion(companion, companion_size) == 1 &&
            tk2_v1_boot_fmtowns_english_text_overlay_complete(p) == 1;
        // Released whatever the outcome, so the binding must not keep this pointer.
        std::free(companion);
        if (!bound) return fail(4, p, nullptr);
    } else if (language != 4 && p->edition == 3 &&
               tk2_v1_runtime_bind_fmtowns_builtin_l10n_overlay() != 1) {
        return fail(4, p, nullptr);
    }
    out->profile = p;
    out->result = 0;
    out->ready = 1;
    return 1;
}

// Language -1 is not 4, so edition 3 gets the built-in overlay on this route.
int tk2_v1_boot_startup_launch_alloc(const char *data_folder, Tk2Launch *out) {
    return tk2_v1_boot_startup_launch_alloc_with_language(data_folder, nullptr, -1, out);
}

// Moves the profile into the receipt, whose holder must then clean it up. game_record points at
// the profile's own position record and must not be freed separately.
int tk2_v1_boot_startup_launch_detach_runtime(Tk2Launch *launch, Tk2BootRuntimeReceipt *out) {
    if (out) *out = Tk2BootRuntimeReceipt{};
    if (!launch || !launch->profile || !out) return 0;
    Tk2BootProfile *p = launch->profile;
    out->profile = p;
    out->game_record = p->position;
    copy_text(out->graphics_md5, sizeof out->graphics_md5, p->graphics_md5);
    // Carries the whole path, not only the file name; the plain name stands in when the path is
    // empty.
    copy_text(out->dungeon_name, sizeof out->dungeon_name,
              p->dungeon_path[0] ? p->dungeon_path : "DUNGEON.DAT");
    copy_text(out->title, sizeof out->title, "TARKANETH II: WENDMOORE");
    copy_text(out->game_id, sizeof out->game_id, "tk2");
    launch->profile = nullptr;
    return 1;
}

// The receipt borrows its strings, so the launch's phase and message must outlive it. A null
// launch still gives a receipt, with the phase "BOOT" and no message.
int tk2_v1_boot_startup_prepare_failure_host_receipt(const Tk2Launch *launch,
                                                     Tk2StartHostReceipt *out) {
    if (!out) return 0;
    *out = Tk2StartHostReceipt{};
    out->phase = launch && launch->phase ? launch->phase : k_boot_phase;
    out->message = launch ? launch->message : nullptr;
    return 1;
}

// Returns the number of characters written without the terminator, or 0 for bad arguments. A
// result of capacity - 1 means the buffer is full and the text may have been cut.
int tk2_v1_diagnostic_report(const Tk2BootProfile *p, char *out, size_t capacity) {
    if (!p || !out || capacity == 0) return 0;
    size_t used = 0;
    const char *unverified = p->media_loaded ? "" : "  \xE2\x86\x90 UNVERIFIED";
    auto path_or_missing = [](const char *path) { return path[0] ? path : "(not found)"; };
    append(out, capacity, &used, "=== TK2 V1 Boot Profile ===\n");
    append(out, capacity, &used, "Game:         %s\n", p->game_id);
    append(out, capacity, &used, "Platform:     %s [%s]\n", p->edition_label, p->locale_id);
    append(out, capacity, &used, "Asset root:   %s\n", path_or_missing(p->data_folder));
    append(out, capacity, &used, "GRAPHICS:     %s\n", path_or_missing(p->graphics_path));
    append(out, capacity, &used, "  size:       %llu\n", (unsigned long long)p->graphics_size);
    append(out, capacity, &used, "  MD5:        %s%s\n", p->graphics_md5, unverified);
    append(out, capacity, &used, "DUNGEON:      %s\n", path_or_missing(p->dungeon_path));
    append(out, capacity, &used, "  size:       %llu\n", (unsigned long long)p->dungeon_size);
    append(out, capacity, &used, "  MD5:        %s%s\n", p->dungeon_md5, unverified);
    append(out, capacity, &used, "Resolved names:%s\n",
           p->alternate_names ? " TK2GRAPHICS.DAT/TK2DUNGEON.DAT" : " GRAPHICS.DAT/DUNGEON.DAT");
    append(out, capacity, &used, "Hash verified: %s\n", p->media_loaded ? "YES" : "NO");
    append(out, capacity, &used, "Save root:    %s\n", path_or_missing(p->save_folder));
    append(out, capacity, &used, "=== Deterministic Config ===\n");
    const uint32_t *e = p->engine;
    append(out, capacity, &used, "Tick rate:    %u.%u Hz (~%u ms/tick)\n", e[TK2_ENGINE_TICK_WHOLE],
           e[TK2_ENGINE_TICK_TENTHS], e[TK2_ENGINE_MS_PER_TICK]);
    append(out, capacity, &used, "Dungeon move: 0x%04x Q8 (%.2f sq/tick)\n",
           e[TK2_ENGINE_DUNGEON_MOVE], e[TK2_ENGINE_DUNGEON_MOVE] / 256.0);
    append(out, capacity, &used, "Outdoor move: 0x%04x Q8 (%.2f sq/tick)\n",
           e[TK2_ENGINE_OUTDOOR_MOVE], e[TK2_ENGINE_OUTDOOR_MOVE] / 256.0);
    append(out, capacity, &used, "Max levels:   %u\n", e[TK2_ENGINE_MAX_LEVELS]);
    append(out, capacity, &used, "Dungeon seed: 0x%04x\n", e[TK2_ENGINE_SEED]);
    append(out, capacity, &used, "Day cycle:    %u min (%u ticks)\n", e[TK2_ENGINE_DAY_MINUTES],
           e[TK2_ENGINE_DAY_TICKS]);
    append(out, capacity, &used, "Max champions: %u\n", e[TK2_ENGINE_MAX_CHAMPIONS]);
    return (int)used;
}

const char *tk2_v1_boot_source_evidence(void) {
    return "tk2 boot: the program's start-up reads the dungeon header for the level count and "
           "seed, checks the "
           "graphics and dungeon files against the edition's known pair, loads the graphics file's "
           "typed index, "
           "reads each map's graphics style word for the outdoor flag, and places the party at the "
           "dungeon's "
           "start square facing its start direction on map 0";
}
