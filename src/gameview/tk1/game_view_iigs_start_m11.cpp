// Title A's Apple IIGS start: the installation found on its ProDOS disk,
// its four files read again and checked, the dungeon expanded into the
// world with the edition's own creature records, the IIGS graphics, font,
// icons and object names bound, and the audio state restarted as the
// edition's sound chip mixer. Each step that can fail names its stage.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "gameview/game_view_clocks_m11.h"
#include "gameview/game_view_start_m11.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "shared/formats/tk1_iigs_doc_mixer.h"
#include "shared/formats/tk1_iigs_graphics.h"
#include "tk1/rules/tk1_mirror.h"
#include "gameview/tk1/tk1_startup_handoff_m11.h"
#include "tk1/world/tk1_world_construction.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

// Builds a running game view from one installation root by going through a fixed chain of stages,
// each of which sets the stage name before its work begins. The finder only supplies paths: the
// files are read again into owned buffers, so the later stages use the very bytes that were
// compared. The program file feeds three consumers, namely the creature records for the world, the
// sound table and the mixer. The entry function resets the view before the chain and shuts it down
// when a stage fails, so a caller sees either a complete start or a closed view.
constexpr uint32_t kWorldSeed = 61861;

// A whole file of the installation (plain or virtual path), owned.
struct FileBytes {
    // Must come from malloc, since the destructor calls free. Do not copy a FileBytes: both copies
    // would free the same block.
    uint8_t *bytes = nullptr;
    size_t size = 0;
    ~FileBytes() { std::free(bytes); }
    bool read(const char *path) { return asset_read_path_alloc(path, &bytes, &size) == 1; }
    // An empty buffer or an absent digest counts as a mismatch, so a catalogue without an entry
    // rejects the file.
    bool is(size_t expected_size, const char *md5) const {
        return bytes && size == expected_size && md5 && md5[0] && asset_memory_matches_md5(bytes, size, md5);
    }
};

// Runs the stages; the failing stage's name in *stage.
int start_stages(M11GameView *view, const char *root, int32_t version, const char **stage) {
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    // Held on the heap and freed by the guard below on each return path. The guard may hold null,
    // because free accepts it.
    Tk1IigsInstallation *found = static_cast<Tk1IigsInstallation *>(std::calloc(1, sizeof(Tk1IigsInstallation)));
    struct Owned {
        Tk1IigsInstallation *p;
        ~Owned() { std::free(p); }
    } owned{found};

    *stage = "installation-discovery";
    if (!found || tk1_v1_iigs_installation_find(root, (uint32_t)version, found) != 1) return 0;

    *stage = "graphics-reload";
    FileBytes graphics;
    if (!graphics.read(found->graphics_path) || !graphics.is(TK1_IIGS_GRAPHICS_FILE_SIZE, d->tk1_iigs_graphics_md5)) {
        return 0;
    }

    *stage = "program-reload";
    FileBytes program;
    Tk1IigsMetadata metadata{};
    // The program is not compared with a digest. Its metadata is parsed again, and the version
    // code must equal the one seen at discovery.
    if (!program.read(found->program_path) || !tk1_v1_iigs_metadata_read(program.bytes, program.size, &metadata) ||
        metadata.version_code != found->metadata.version_code) {
        return 0;
    }

    *stage = "system-start-reload";
    // These bytes serve only this check; no later stage reads them.
    FileBytes start;
    if (!start.read(found->start_path) || !start.is(TK1_IIGS_START_FILE_SIZE, d->tk1_iigs_start_md5)) return 0;

    *stage = "dungeon-reload";
    FileBytes dungeon;
    uint64_t expanded = 0;
    // The query gives the expanded size before anything is decoded. Zero and sizes above the
    // maximum are refused here because the value becomes the malloc size below.
    if (!dungeon.read(found->dungeon_path) || !dungeon.is(TK1_IIGS_DUNGEON_FILE_SIZE, d->tk1_iigs_dungeon_md5) ||
        !tk1_v1_iigs_dungeon_query(dungeon.bytes, dungeon.size, &expanded) || expanded == 0 ||
        expanded > TK1_IIGS_DUNGEON_MAX_SIZE) {
        return 0;
    }

    *stage = "world-or-graphics-init";
    FileBytes decoded;
    decoded.bytes = static_cast<uint8_t *>(std::malloc((size_t)expanded));
    decoded.size = (size_t)expanded;
    uint64_t decoded_length = 0;
    Tk1IigsDungeonReceipt receipt{};
    // The decoder must deliver exactly the queried length and the known header word. The graphics
    // loader comes last in the chain, so it is touched only once the dungeon has passed.
    if (!decoded.bytes ||
        !tk1_v1_iigs_dungeon_decode(dungeon.bytes, dungeon.size, decoded.bytes, decoded.size, &decoded_length,
                                    &receipt) ||
        decoded_length != expanded || receipt.header_word != TK1_IIGS_DUNGEON_KNOWN_HEADER_WORD ||
        !M11_AssetLoader_InitTk1IigsFromBuffer(&view->asset_loader, graphics.bytes, graphics.size)) {
        return 0;
    }
    view->asset_loader_bound = 1;

    *stage = "icon-graphics";
    // Loads the seven consecutive icon sheets as a test, so that a missing or wrongly sized one
    // fails the start instead of showing up during play.
    for (uint32_t sheet = TK1_IIGS_FIRST_ICON_SHEET; sheet < TK1_IIGS_FIRST_ICON_SHEET + 7; ++sheet) {
        const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, (int32_t)sheet);
        if (!p || !p->valid || p->width != 256 || p->height != 32) return 0;
    }

    *stage = "world-init";
    // The creature table is passed as a flat pointer to its first element, with the number of
    // types as its row count.
    if (!F0882G_WORLD_InitFromIigsDungeonDatBuffer_Compat(decoded.bytes, decoded.size, kWorldSeed,
                                                          &metadata.creature_records[0][0], TK1_IIGS_CREATURE_TYPES,
                                                          &view->world)) {
        return 0;
    }

    *stage = "font-bind";
    // The graphics digest, not the program version, selects the sensor policy.
    m11_bind_tk1_sensor_edition_policy(view, d->tk1_iigs_graphics_md5);
    view->started = 1;
    // As on the other title A routes, saves measure play's changes against
    // the dungeon as built with its reserved records.
    if (!F0506_DUNGEON_ReserveFreshPc34Pools_Compat(view->world.dungeon_header, view->world.dungeon_things) ||
        tk1_world_capture_dungeon_baseline(&view->world) != 1 || !m11_tk1_bind_original_font(view)) {
        return 0;
    }

    // The stored installation takes the metadata parsed from the reloaded program. It is copied by
    // value, as the heap block is freed on return.
    found->metadata = metadata;
    view->tk1_iigs.installation = *found;
    view->tk1_iigs.source = 1;
    view->tk1_iigs.graphics_variant = version;
    std::snprintf(view->tk1_iigs.disk_path, sizeof view->tk1_iigs.disk_path, "%s", root);
    view->kind = M11_GAME_KIND_TK1;
    view->presentation_mode = 0;
    view->frame_width = 320;
    view->frame_height = 200;
    view->ui_density = 1;
    view->intro_bypassed = 1;
    // The edition's sound chip runs the food clock at 60 V-blanks a second.
    M11_GameView_BindI34EVgaFoodClock(view, 60, 1);
    std::snprintf(view->title, sizeof view->title, "Tarkaneth");
    std::snprintf(view->game_id, sizeof view->game_id, "tk1");
    std::snprintf(view->edition_md5, sizeof view->edition_md5, "%s", d->tk1_iigs_graphics_md5);
    std::snprintf(view->dungeon_path, sizeof view->dungeon_path, "%s", found->dungeon_path);
    std::snprintf(view->asset_loader.description, sizeof view->asset_loader.description, "%s", found->graphics_path);
    m11_tk1_load_object_names_m564(view);
    std::memset(&view->mirror_catalog, 0, sizeof view->mirror_catalog);
    F0652_CHAMPION_BuildMirrorCatalog_Compat(view->world.dungeon_things, &view->mirror_catalog);
    // An empty catalogue counts as not built.
    view->mirror_catalog_built = view->mirror_catalog.count > 0 ? 1 : 0;

    *stage = "world-hash";
    // Taken after the record pools were reserved, so the hash covers the world in the state play
    // begins with.
    uint32_t hash = 0;
    if (!F0891_ORCH_WorldHash_Compat(&view->world, &hash)) return 0;
    view->world_hash = hash;

    *stage = "audio-init";
    // Read before the shutdown so that the same levels can be set again once the new mixer runs.
    int master = 0, effects = 0, music = 0, fourth = 0;
    M11_Audio_GetVolumes(&view->audio, &master, &effects, &music, &fourth);
    M11_Audio_Shutdown(&view->audio);
    view->tk1_iigs_sound_table_loaded =
        tk1_v1_iigs_audio_metadata_read(program.bytes, program.size, &view->tk1_iigs_sound_table);
    // Without a sound table the mixer is not started at all, and the start fails.
    if (!view->tk1_iigs_sound_table_loaded ||
        !M11_Audio_InitTk1Iigs(&view->audio, program.bytes, (int64_t)program.size, graphics.bytes,
                               (int64_t)graphics.size)) {
        return 0;
    }
    // The mixer starts at full volume; the player's levels stay.
    M11_Audio_SetVolumes(&view->audio, master, effects, music, fourth);
    view->song_bound = 0;
    view->music_enabled = 0;

    // Set only after the last stage that can fail.
    view->tk1_iigs.resources_loaded = 1;
    std::printf("TK1 IIGS READY: version=%d graphicsPath=%s dungeonPath=%s programPath=%s map=%d x=%d y=%d dir=%d "
                "audio=doc-stereo-bound intro=deferred\n",
                (int)version, found->graphics_path, found->dungeon_path, found->program_path,
                (int)view->world.party.map, (int)view->world.party.x, (int)view->world.party.y,
                (int)view->world.party.direction);
    std::fflush(stdout);
    return 1;
}

}  // namespace

// Returns 1 when started, otherwise 0. A null view or a root that is null, empty or 512 characters
// and longer is refused before the view is touched; after that, a failure ends in a shut-down
// view.
int M11_GameView_StartIigs(M11GameView *view, const char *root, int32_t version) {
    if (!view || !root || !root[0] || std::strlen(root) >= 512) return 0;
    m11_game_view_reset(view);
    const char *stage = "installation-discovery";
    if (start_stages(view, root, version, &stage)) return 1;
    if (view->debug_hud) {
        std::fprintf(stderr,
                     "glimmerak: startup-source-rejected game=tk1 platform=apple-iigs stage=%s root=%s version=%d\n",
                     stage, root, (int)version);
    }
    M11_GameView_Shutdown(view);
    return 0;
}
