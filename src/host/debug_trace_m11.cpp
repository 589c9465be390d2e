/*
 * Writes one-line "glimmerak:" records about the machine, the launch, inputs and the running game,
 * to stderr or, for the hardware facts, to a stream the caller passes. An input entry point prints
 * its own line, then the game's state, then the events since the last pass; the event function can
 * also be called alone. File-level snapshots hold what was last printed or read, so a second pass
 * over an unchanged game adds few lines or none, and they start afresh when
 * g_m11_sync_launch_serial changes. The motion functions are a chain of their own: an outcome is
 * recorded, stamped when drawn, then reported or discarded when presented. The startup functions
 * keep their memory in a trace record that the caller owns.
 */
#include "host/debug_trace_m11.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/media/asset_status_m12.h"
#include "host/event_pump_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "shared/core/glimmerak_version.h"
#include "host/launch_handoff_m11.h"
#include "host/main_loop_m11.h"
#include "host/rqz_debug_trace_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_video.h"
#include "shared/video/present_geometry_m11.h"
#include "shared/video/present_m11.h"
#include "shared/video/render_m11.h"
#include "launcher/model/startup_menu_m12.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_creature_ai_state.h"
#include "tk1/world/tk1_runtime_receipts.h"
#include "tk1/world/tk1_timeline.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_wield_attack.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"
#include "veskar/veskar_track02_spawn.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "gameview/zorva/zorva_bridge_m11.h"

namespace {

// The index is the input token itself, so an entry may not be moved or dropped. The size is fixed
// at 49: with one initialiser too few the last pointer would be null, and m11_debug_input_name
// would return it for token 48.
const char *const kInputNames[49] = {
    "other",  // 0: no input
    "forward", "backward", "other", "other", "strafe-left", "strafe-right", "turn-left",
    "turn-right", "accept", "back", "action", "cycle-champion", "value-left", "value-right",
    "rest-toggle", "use-stairs", "pickup", "drop", "spell-rune-1", "spell-rune-2",
    "spell-rune-3", "spell-rune-4", "spell-rune-5", "spell-rune-6", "spell-cast",
    "spell-clear", "use-item", "map-toggle", "inventory-toggle", "save", "freeze-toggle",
    "disk-menu", "champion-1-inventory", "champion-2-inventory", "champion-3-inventory",
    "champion-4-inventory", "graphics-popup", "leader-inventory", "wall-left", "wall-center",
    "wall-right", "open-game", "zorva-pointer-toggle", "zorva-pointer-up-left",
    "zorva-pointer-up-right", "zorva-pointer-down-left", "zorva-pointer-down-right",
    "zorva-cycle-champion-previous",
};

// The first line of `path` starting with `key` (then optional blanks and
// the separator `sep`), its value trimmed; empty when absent.
std::string file_value(const char *path, const char *key, char sep) {
    // A file that cannot be opened gives the same empty result as a missing key, so callers need
    // one test for both, which or_unavailable makes.
    std::FILE *f = std::fopen(path, "r");
    if (!f) return "";
    char line[512];
    std::string value;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, n) != 0) continue;
        const char *p = line + n;
        while (*p == ' ' || *p == '\t') ++p;
        // The separator must follow the key at once or after blanks, which rejects a longer name
        // that merely begins with the key. The scan then goes on with the next line.
        if (*p != sep) continue;
        ++p;
        while (*p == ' ' || *p == '\t' || *p == '"') ++p;
        value = p;
        // Trailing quotes, blanks and line ends go together. The line VERSION_ID="22.04" leaves
        // 22.04: the opening quote was skipped above, the newline and the closing quote are popped
        // here.
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r' ||
                                  value.back() == ' ' || value.back() == '"')) {
            value.pop_back();
        }
        // The first match ends the scan. /proc/cpuinfo repeats "model name" for every logical
        // processor, so one value is enough.
        break;
    }
    std::fclose(f);
    return value;
}

std::string first_line(const char *path) {
    std::FILE *f = std::fopen(path, "r");
    if (!f) return "";
    char line[256] = "";
    // An empty file makes fgets fail, and the terminator written here keeps the buffer a valid
    // empty string.
    if (!std::fgets(line, sizeof line, f)) line[0] = '\0';
    std::fclose(f);
    std::string value = line;
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
    return value;
}

// Physical cores: distinct (physical id, core id) pairs of /proc/cpuinfo.
int physical_cores() {
    std::FILE *f = std::fopen("/proc/cpuinfo", "r");
    if (!f) return -1;
    char line[512];
    // The current package is carried from line to line, because a processor's "physical id" line
    // comes before its "core id" line. Where no "physical id" line exists, the cores are counted
    // under package "0".
    std::string physical = "0";
    std::string seen;
    int count = 0;
    while (std::fgets(line, sizeof line, f)) {
        const char *colon = std::strchr(line, ':');
        if (!colon) continue;
        std::string value = colon + 1;
        while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
        if (std::strncmp(line, "physical id", 11) == 0) physical = value;
        if (std::strncmp(line, "core id", 7) == 0) {
            // The bars at both ends make the search in the list exact. The values keep their
            // leading blank, so core 1 of package 0 is stored as "| 0: 1|"; without the closing
            // bar it would be found inside the key of core 10 and not be counted.
            const std::string key = "|" + physical + ":" + value + "|";
            if (seen.find(key) == std::string::npos) {
                seen += key;
                ++count;
            }
        }
    }
    std::fclose(f);
    // A file without "core id" lines yields -1 rather than 0, the same answer as an unreadable
    // file, and the caller prints both as unavailable.
    return count > 0 ? count : -1;
}

// Returns a pointer into the caller's string, so that string must stay alive and unchanged until
// the text has been printed.
const char *or_unavailable(const std::string &text) {
    return text.empty() ? "unavailable" : text.c_str();
}

}  // namespace

// Token 0 and every token above 48 answer "other", so the table is never read out of bounds and
// the result is never null.
const char *m11_debug_input_name(uint32_t token) {
    return (token >= 1 && token <= 48) ? kInputNames[token] : "other";
}

// Prints four lines in a fixed order: machine, CPU features, system details, display. Several of
// them are put together from more than one write, with the newline in the last piece, so a value
// added in between must keep its "unavailable" branch or the fields after it would no longer line
// up with their names.
void m11_debug_log_hardware_to(std::FILE *out) {
    PLAT_CpuFacts cpu;
    PLAT_GetCpuFacts(&cpu);
    struct utsname uts;
    const bool have_uts = uname(&uts) == 0;
    // The real machine architecture: naming another would be a false fact.
    std::fprintf(out,
                 "glimmerak: hardware version=%s build=%s os=%s arch=%s logical-cpus=%d "
                 "ram-mib=%d cache-line-bytes=%d pointer-bits=%u system-load-1m=",
                 GLIMMERAK_VERSION_STRING, "release", cpu.platform,
                 have_uts && uts.machine[0] ? uts.machine : "unknown", cpu.logical_cpus,
                 cpu.ram_mib, cpu.cache_line_bytes, static_cast<unsigned>(sizeof(void *) * 8));
    double load[3];
    // getloadavg returns how many samples it filled, or -1 on failure. With -1 no index is below
    // the count, so the three fields read "unavailable" and the uninitialised array is not read.
    const int loads = getloadavg(load, 3);
    const char *const joins[3] = {" system-load-5m=", " system-load-15m=", "\n"};
    for (int i = 0; i < 3; ++i) {
        if (i < loads) {
            std::fprintf(out, "%.2f", load[i]);
        } else {
            std::fputs("unavailable", out);
        }
        std::fputs(joins[i], out);
    }

    std::fprintf(out,
                 "glimmerak: hardware-cpu-features sse2=%d sse3=%d sse4.1=%d avx=%d avx2=%d "
                 "avx512f=%d neon=%d\n",
                 cpu.sse2, cpu.sse3, cpu.sse41, cpu.avx, cpu.avx2, cpu.avx512f, cpu.neon);

    // The machine line keeps its topic word (scripts read it); on this
    // system its values come from the kernel's files.
    const std::string model = first_line("/sys/devices/virtual/dmi/id/product_name");
    const std::string brand = file_value("/proc/cpuinfo", "model name", ':');
    const std::string mem_kib = file_value("/proc/meminfo", "MemTotal", ':');
    const std::string os_version = file_value("/etc/os-release", "VERSION_ID", '=');
    std::fprintf(out, "glimmerak: hardware-macos model=%s cpu=%s physical-cpus=",
                 or_unavailable(model), or_unavailable(brand));
    const int physical = physical_cores();
    if (physical > 0) {
        std::fprintf(out, "%d", physical);
    } else {
        std::fputs("unavailable", out);
    }
    std::fputs(" performance-cores=-1 efficiency-cores=-1 memory-bytes=", out);
    // The text is like "8000000 kB": strtoull stops at the blank, and 8000000 * 1024 prints as
    // 8192000000 bytes. An empty value converts to 0, which prints as unavailable.
    const unsigned long long kib = std::strtoull(mem_kib.c_str(), nullptr, 10);
    if (kib > 0) {
        std::fprintf(out, "%llu", kib * 1024ull);
    } else {
        std::fputs("unavailable", out);
    }
    std::fprintf(out, " os-version=%s process-translated=unavailable\n",
                 or_unavailable(os_version));

    PLAT_Window *window = M11_Render_GetWindow();
    PLAT_Renderer *renderer = M11_Render_GetRenderer();
    PLAT_DisplayInfo display;
    PLAT_GetWindowDisplayInfo(window, &display);
    std::fprintf(out, "glimmerak: display id=%u name=%s current-mode=", display.id, display.name);
    if (display.mode_known) {
        std::fprintf(out, "%dx%d refresh-hz=", display.mode_w, display.mode_h);
        if (display.refresh_hz > 0.0f) {
            std::fprintf(out, "%.3f", static_cast<double>(display.refresh_hz));
        } else {
            std::fputs("unavailable", out);
        }
    } else {
        std::fputs("unavailable refresh-hz=unavailable", out);
    }
    int ww = 0, wh = 0, dw = 0, dh = 0;
    M11_Render_GetWindowAndDrawableSize(&ww, &wh, &dw, &dh);
    // Drawable pixels per window unit: a window 800 wide over a drawable 1600 wide gives 2.000. A
    // window size of 0 gives 0.0 instead of a division by zero.
    const double sx = ww >= 1 ? static_cast<double>(dw) / ww : 0.0;
    const double sy = wh >= 1 ? static_cast<double>(dh) / wh : 0.0;
    int max_texture = 0;
    PLAT_GetRendererMaxTextureSize(renderer, &max_texture, nullptr);
    const char *renderer_name = renderer ? PLAT_GetRendererName(renderer) : nullptr;
    const char *driver = PLAT_GetCurrentVideoDriver();
    int vsync = 0;
    // The query is skipped without a renderer. effective-vsync-known tells whether the
    // effective-vsync field next to it means anything; a 0 there is not by itself a report that
    // vsync is off.
    const int vsync_known = renderer && PLAT_GetRenderVSync(renderer, &vsync) ? 1 : 0;
    // The library underneath reports no GPU device, HDR state or output
    // colour space: known 0, colour space -1.
    std::fprintf(out,
                 " pixel-density=%.3f pixel-format=%s window=%dx%d drawable=%dx%d "
                 "drawable-scale=%.3fx%.3f renderer=%s gpu-device-pointer=0 "
                 "gpu-device-name=unavailable-through-sdl gpu-utilization=unavailable "
                 "renderer-max-texture-size=%d hdr-known=0 hdr-enabled=0 output-colorspace=0x%x "
                 "video-driver=%s requested-vsync=%d effective-vsync-known=%d effective-vsync=%d\n",
                 sx, display.pixel_format, ww, wh, dw, dh, sx, sy,
                 renderer_name && renderer_name[0] ? renderer_name : "unknown", max_texture,
                 0xFFFFFFFFu, driver && driver[0] ? driver : "unknown", M11_Render_GetVSync(),
                 vsync_known, vsync);
}

void M11_Debug_LogHardware(void) { m11_debug_log_hardware_to(stderr); }

namespace {

// Modes 0 to 3 index the table. Other values, among them the -1 that stands for no known request,
// read "unknown".
const char *mode_name(int32_t mode) {
    static const char *const kNames[4] = {"v1", "v20", "v21", "v22"};
    return (mode >= 0 && mode <= 3) ? kNames[mode] : "unknown";
}

// Why a V2.2 request came down to V2.1, by title.
const char *v22_fallback_reason(const char *game_id) {
    static const struct {
        const char *id;
        const char *reason;
    } kReasons[] = {
        {"tk1", "approved-tk1-modern-art-unavailable"},
        {"rqz", "approved-rqz-modern-art-unavailable"},
        {"tk2", "tk2-modern-art-runtime-unavailable"},
        {"veskar", "veskar-modern-art-runtime-unavailable"},
        {"zorva", "zorva-modern-presentation-unavailable"},
    };
    for (const auto &r : kReasons) {
        if (std::strcmp(game_id, r.id) == 0) return r.reason;
    }
    // A game id outside the table gets the same general reason that the launch line uses for other
    // mode changes.
    return "requested-mode-not-admitted-by-runtime";
}

// The gate shared by the per-game trace functions: a null view, a view without its debug flag or a
// game not yet started prints nothing. The null test comes first because the other two read the
// view.
bool game_traced(const M11GameView *view) { return view && view->debug && view->started; }

const char *or_none(const char *text) { return text && *text ? text : "(none)"; }

// Titles B and C act in their own runtimes; the shared world is not theirs.
bool native_action_kind(int32_t kind) { return kind == 5 || kind == 7; }

// The action line, with " point=x,y" after the input name for a pointer.
void print_action(const M11GameView *view, const char *input, const int *point, int result) {
    // Left empty for a key, so one format serves both kinds of input: the text is printed right
    // behind the input name, as in "input=pointer point=12,34".
    char at[40] = "";
    if (point) std::snprintf(at, sizeof at, " point=%d,%d", point[0], point[1]);
    if (native_action_kind(view->kind)) {
        std::fprintf(stderr,
                     "glimmerak: game-action game=%s tick=native input=%s%s result=%d "
                     "last-ui-action=\"%s\" last-ui-outcome=\"%s\" "
                     "compatibility-world=not-authoritative\n",
                     view->game_id, input, at, result, or_none(view->status_title),
                     or_none(view->status_message));
        return;
    }
    // Titles D and E write an outcome only for an input that acted or
    // answered (a refusal sets the status): a key that did nothing leaves
    // the last status as it was, which is not its answer.
    static uint32_t s_status_serial = 0;
    // Example: the last serial seen was 7. A refused step with result 0 that raises it to 8 counts
    // as answered and shows its words; a key that leaves it at 7 with result 0 shows "(none)"
    // twice.
    const bool answered = result != 0 || view->status_serial != s_status_serial;
    // Stored after the comparison above. Stored before it, the two serials would be equal every
    // time, and a refusal with result 0 would lose its message.
    s_status_serial = view->status_serial;
    const char *action = answered ? or_none(view->status_title) : "(none)";
    const char *outcome = answered ? or_none(view->status_message) : "(none)";
    if (view->kind == M11_GAME_KIND_VESKAR) {
        // Title D's party is its runtime's, as last reported to the view.
        const M11VeskarRuntime &r = view->veskar_runtime;
        std::fprintf(stderr,
                     "glimmerak: game-action game=%s tick=%u input=%s%s result=%d action=\"%s\" "
                     "outcome=\"%s\" party=%d,%d dir=%d active-champion=%d\n",
                     view->game_id, view->veskar_tick, input, at, result, action, outcome, r.party_x, r.party_y,
                     r.facing, r.world ? r.world->party.leader : -1);
        return;
    }
    if (view->kind == M11_GAME_KIND_ZORVA) {
        // Title E's party is its engine's; the shared world stays empty.
        M11ZorvaActionPose p;
        m11_zorva_action_pose(view, &p);
        std::fprintf(stderr,
                     "glimmerak: game-action game=%s tick=%u input=%s%s result=%d action=\"%s\" "
                     "outcome=\"%s\" party=%d,%d dir=%d active-champion=%d\n",
                     view->game_id, p.tick, input, at, result, action, outcome, p.x, p.y, p.facing, p.leader);
        return;
    }
    const Tk1Party &party = view->world.party;
    // Title A's status is the last one any step left (an idle tick's
    // too): an input that said nothing (a fall down a pit, the graphics
    // popup) is shown so, not under the words of the tick before it.
    const bool said = view->kind > M11_GAME_KIND_TK1_DUNGEON_FILE || view->status_serial != view->input_status_serial;
    std::fprintf(stderr,
                 "glimmerak: game-action game=%s tick=%u input=%s%s result=%d action=\"%s\" "
                 "outcome=\"%s\" party=%d,%d dir=%d active-champion=%d\n",
                 view->game_id, view->world.tick, input, at, result, or_none(said ? view->status_title : ""),
                 or_none(said ? view->status_message : ""), party.x, party.y, party.direction, party.leader);
}

}  // namespace

// Prints three lines for the handover to a game: the edition launched, the presentation mode asked
// for against the one in force, and the starting speed. A null view or a game without an options
// slot prints none of them. The menu may be null: the edition then reads "unknown", and the
// request can come only from requested_mode.
void m11_debug_log_launch_selection(const M12StartupMenu *menu, const M11GameView *view,
                                    const char *run_mode, int32_t requested_mode) {
    if (!view) return;
    const char *game = view->game_id;
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(game);
    if (slot < 0) return;
    const M12GameOptions *options = menu ? &menu->game_options[slot] : nullptr;
    const M12AssetVersionStatus *edition =
        options ? M12_StartupMenu_AssetVersion(menu, game, options->version_index) : nullptr;
    const char *platform = "unknown";
    const char *version = "unknown";
    const char *source = "unknown";
    // A row the scan did not match is no edition of this launch.
    if (edition && edition->matched) {
        platform = M12_Architecture_Label(
            (uint32_t)M12_AssetStatus_GetVersionArchitecture(game, options->version_index));
        if (!platform || !*platform) platform = "unknown";
        if (edition->version_id && *edition->version_id) version = edition->version_id;
        if (edition->matched_path[0]) source = edition->matched_path;
    }
    std::fprintf(stderr,
                 "glimmerak: launch phase=game-handoff mode=%s game=%s platform=%s edition=%s "
                 "source=%s\n",
                 run_mode && *run_mode ? run_mode : "unknown", game, platform, version, source);

    // A requested_mode from 0 to 3 wins over the mode saved in the game's options. Any other value
    // means that none was given on the call, and without options the result is -1.
    const int32_t requested = (requested_mode >= 0 && requested_mode <= 3) ? requested_mode
                              : options                                    ? options->presentation_mode
                                                                           : -1;
    const int32_t resolved = view->presentation_mode;
    std::string tail;
    if (requested != resolved) {
        tail = " fallback=1 fallback_reason=";
        // Only a step from 3 to 2 has reasons by title. For "tk2" that prints requested=v22
        // resolved=v21 with tk2-modern-art-runtime-unavailable, while a request for 2 that ends at
        // 0 gets the general reason.
        tail += (requested == 3 && resolved == 2) ? v22_fallback_reason(game)
                                                  : "requested-mode-not-admitted-by-runtime";
    }
    std::fprintf(stderr,
                 "glimmerak: presentation phase=game-handoff game=%s requested=%s resolved=%s "
                 "framebuffer=%dx%d%s\n",
                 game, mode_name(requested), mode_name(resolved), view->frame_width,
                 view->frame_height, tail.c_str());
    // The speed the game starts at: the settings file's, or the title's
    // cheat speed while cheats are on.
    std::fprintf(stderr, "glimmerak: game-speed phase=game-handoff game=%s percent=%d\n", game,
                 (int)m11_qol_speed_percent());
}

// The action line comes first, so the state and event lines after it read as its consequences. The
// event function asks for the state a second time with the flag 0. For tk1 that repeat finds the
// text it has just hashed and prints nothing.
void m11_debug_game_action(const M11GameView *view, uint32_t token, int result) {
    if (!game_traced(view)) return;
    print_action(view, m11_debug_input_name(token), nullptr, result);
    m11_debug_native_game_state(view, 1);
    m11_debug_game_events(view);
}

// The pointer counterpart of m11_debug_game_action, with the same order of lines; a missing event
// name reads "pointer".
void m11_debug_game_pointer(const M11GameView *view, const char *event_name, int x, int y,
                            int result) {
    if (!game_traced(view)) return;
    const int point[2] = {x, y};
    print_action(view, event_name && *event_name ? event_name : "pointer", point, result);
    m11_debug_native_game_state(view, 1);
    m11_debug_game_events(view);
}

// The active champion from before the dispatch has to be passed in, because the view already holds
// the one after it; the line shows the two as old->new.
void m11_debug_pointer_dispatch(const M11GameView *view, const char *event_name, int window_x,
                                int window_y, int mapped, int source_x, int source_y,
                                uint32_t button_mask, int previous_active_champion, int result) {
    if (!game_traced(view) || std::strcmp(view->game_id, "tk1") != 0) return;
    const char *event = event_name && *event_name ? event_name : "pointer";
    // A position that maps to no place in the game image was not dispatched. The line says so, and
    // the function returns without reading the combat receipts.
    if (!mapped) {
        std::fprintf(stderr,
                     "glimmerak: tk1-pointer event=%s window=%d,%d mapped=no button-mask=0x%x "
                     "active-champion=%d result=not-dispatched\n",
                     event, window_x, window_y, button_mask, previous_active_champion);
        return;
    }
    std::fprintf(stderr,
                 "glimmerak: tk1-pointer event=%s window=%d,%d source=%d,%d button-mask=0x%x "
                 "active-champion=%d->%d champions=%d result=%d\n",
                 event, window_x, window_y, source_x, source_y, button_mask,
                 previous_active_champion, view->world.party.leader,
                 view->world.party.champion_count, result);
    m11_debug_tk1_combat_receipt(view);
}

namespace {

// Per-launch snapshots: each is dropped when it sees another launch serial.
struct HealthEntry {
    uint32_t type;
    uint32_t hp[4];
};
// The square, the groups and the champions as the last health pass saw them. While valid is false
// the stored numbers are not compared, and the next pass just records a new baseline.
struct HealthSnapshot {
    uint32_t serial = 0;
    bool valid = false;
    int32_t map = 0, x = 0, y = 0;
    std::vector<HealthEntry> groups;
    int32_t champion_count = 0;
    uint32_t champion_hp[4] = {};
};
HealthSnapshot s_health;

// The hash of the last emission batch printed, which lets a second call for the same tick stay
// silent.
struct EmissionSnapshot {
    uint32_t serial = 0;
    bool printed = false;
    uint64_t hash = 0;
};
EmissionSnapshot s_emissions;

// The reading position in the combat receipts. It is passed by address to the call that fetches
// them, so it carries over from one pass to the next.
struct ReceiptCursor {
    uint32_t serial = 0;
    bool seen = false;
    uint64_t cursor = 0;
};
ReceiptCursor s_receipts;

// The launch whose title D spawn tables were printed.
struct SpawnTablesPrinted {
    uint32_t serial = 0;
    bool printed = false;
};
SpawnTablesPrinted s_spawn_tables;

// Title D's spawn tables, once per launch, when the world holds tables read
// from an edition's own Track 02 (its MD5 known).
void veskar_spawn_tables(const M11GameView *view) {
    const VeskarV1Track02SpawnSource *s = view->veskar_spawn_source;
    if (!s || s->valid != 1 || (s->edition != 1 && s->edition != 2)) return;
    // An MD5 written in hex has 32 digits, so the terminator must sit exactly at offset 32.
    // Finding it inside the array also makes the later %s print sound.
    const void *end = std::memchr(s->track02_md5, 0, sizeof s->track02_md5);
    if (!end || (const char *)end - s->track02_md5 != 32) return;
    const uint32_t serial = g_m11_sync_launch_serial;
    // Marked as printed only after the checks above have passed, so a launch whose tables become
    // valid later still prints them once.
    if (s_spawn_tables.printed && s_spawn_tables.serial == serial) return;
    s_spawn_tables.printed = true;
    s_spawn_tables.serial = serial;
    std::fprintf(stderr,
                 "glimmerak: veskar-source kind=spawn-tables status=authenticated region=%s "
                 "track02_md5=%s layout=%s pointer_ud=0x%06x pointer_count=%u zone_count=%u "
                 "semantics=opaque\n",
                 s->edition == 1 ? "jp" : "us", s->track02_md5, s->raw ? "mode1-2352" : "mode1-2048",
                 s->pointer_table_offset, (unsigned)VESKAR_SPAWN_POINTER_COUNT, (unsigned)VESKAR_SPAWN_ZONE_COUNT);
    for (int32_t i = 0; i < VESKAR_SPAWN_POINTER_COUNT; ++i) {
        const uint16_t *w = s->pointers[i];
        int32_t zone = -1;
        // A failed lookup prints -1, whatever the call may have left in the variable.
        if (!veskar_v1_track02_spawn_zone_index_for_pointer(s, i, &zone)) zone = -1;
        // A pointer entry is four 16-bit words, thus 8 bytes: entry 3 is shown at the table's
        // offset plus 24.
        std::fprintf(stderr,
                     "glimmerak: veskar-source kind=spawn-pointer index=%u source_ud=0x%06x "
                     "raw_words=%04x,%04x,%04x,%04x static_zone_link=%d\n",
                     (unsigned)i, s->pointer_table_offset + 8u * (uint32_t)i, w[0], w[1], w[2], w[3], zone);
    }
    for (int32_t i = 0; i < VESKAR_SPAWN_ZONE_COUNT; ++i) {
        const VeskarV1Track02SpawnZone &z = s->zones[i];
        std::fprintf(stderr,
                     "glimmerak: veskar-source kind=spawn-zone index=%u source_ud=0x%06x raw_words=%04x,%04x "
                     "raw_bytes=%02x,%02x,%02x,%02x\n",
                     (unsigned)i, s->zone_offsets[i], z.words[0], z.words[1], z.bytes[0], z.bytes[1], z.bytes[2],
                     z.bytes[3]);
    }
}

// Groups a world may hold at most, as the trace walks them.
constexpr int32_t kMaxTracedGroups = 65536;

// Reports health changes by comparing this pass with the one before, group by group and champion
// by champion. It builds a complete new picture, prints the differences while the old one is still
// valid, and then replaces the old one. The first pass of a launch therefore prints nothing.
void health_pass(const M11GameView *view) {
    const Tk1World &w = view->world;
    const uint32_t serial = g_m11_sync_launch_serial;
    if (s_health.serial != serial) {
        s_health = HealthSnapshot{};
        s_health.serial = serial;
    }
    const Tk1DungeonThings *things = w.dungeon_things;
    // A world without a group table counts as having no groups; the two limits below keep the
    // count usable as a vector size.
    int32_t count = things && things->groups ? things->group_count : 0;
    if (count < 0) count = 0;
    if (count > kMaxTracedGroups) count = kMaxTracedGroups;
    // Another square, map or group table: what was remembered no longer
    // describes these groups.
    if (s_health.valid &&
        (s_health.map != w.party.map || s_health.x != w.party.x || s_health.y != w.party.y ||
         (int32_t)s_health.groups.size() != count)) {
        // The flag covers the champions too: a pass after a move to another square takes their
        // health as the new baseline and prints no line for them.
        s_health.valid = false;
    }
    std::vector<HealthEntry> now((size_t)count);
    for (int32_t g = 0; g < count; ++g) {
        const Tk1ThingGroup &group = things->groups[g];
        HealthEntry &e = now[(size_t)g];
        e.type = group.creature_type;
        // The field holds the number of creatures minus one: a value of 1 means two creatures, so
        // hp[0] and hp[1] are copied and the other two become 0.
        const int creatures = (int)group.count_field + 1;
        for (int c = 0; c < 4; ++c) e.hp[c] = c < creatures ? group.health[c] : 0;
        // The entry is already filled in at this point, so a pass that may not compare still
        // leaves a full baseline for the next.
        if (!s_health.valid) continue;
        const HealthEntry &before = s_health.groups[(size_t)g];
        // A slot that now holds another creature type is another group.
        if (before.type != e.type) continue;
        for (int c = 0; c < 4; ++c) {
            if (before.hp[c] == e.hp[c]) continue;
            // Both values are converted to int before the subtraction, so a fall from 30 to 12
            // prints as delta=-18 and not as a huge unsigned number.
            std::fprintf(stderr,
                         "glimmerak: game-health game=%s tick=%u target=monster group=%d "
                         "creature=%d type=%u hp=%u->%u delta=%+d\n",
                         view->game_id, w.tick, (int)g, c, e.type, before.hp[c], e.hp[c],
                         (int)e.hp[c] - (int)before.hp[c]);
        }
    }
    int32_t champions = w.party.champion_count;
    if (champions < 0) champions = 0;
    if (champions > 4) champions = 4;
    uint32_t champion_hp[4] = {};
    for (int32_t i = 0; i < champions; ++i) {
        champion_hp[i] = w.party.champions[i].health[0];
        // A champion who was not in the party at the last pass has no earlier value, so joining is
        // not reported as a gain of health.
        if (!s_health.valid || i >= s_health.champion_count) continue;
        if (champion_hp[i] == s_health.champion_hp[i]) continue;
        std::fprintf(stderr,
                     "glimmerak: game-health game=%s tick=%u target=champion index=%d "
                     "hp=%u->%u delta=%+d\n",
                     view->game_id, w.tick, (int)i, s_health.champion_hp[i], champion_hp[i],
                     (int)champion_hp[i] - (int)s_health.champion_hp[i]);
    }
    // Replaced only after the comparisons, since the loops above still read the old values. The
    // square is stored along with them, as the next pass needs it to tell whether they still
    // apply.
    s_health.groups.swap(now);
    s_health.map = w.party.map;
    s_health.x = w.party.x;
    s_health.y = w.party.y;
    s_health.champion_count = champions;
    std::memcpy(s_health.champion_hp, champion_hp, sizeof champion_hp);
    s_health.valid = true;
}

uint64_t fnv1a64(uint64_t h, uint32_t value) {
    h = gk_fnv1a64_le32(h, value);
    return h;
}

// Names the four arguments of an emission by its kind. The formats share one call, so each must
// take exactly four int values. Kind 5 with 3, 4, 1, 0 becomes "map-x=3 map-y=4 state=1 map=0"; a
// kind without a format refers to the raw payload, which the caller prints as well.
void emission_detail(const Tk1TickEmission &e, char *out, size_t size) {
    const int a = (int)e.args[0], b = (int)e.args[1], c = (int)e.args[2], d = (int)e.args[3];
    const char *format = nullptr;
    switch (e.kind) {
    case 1: format = "champion=%d group=%d amount-field=%d outcome-code=%d"; break;
    case 5: format = "map-x=%d map-y=%d state=%d map=%d"; break;
    case 10: format = "champion=%d target=%d outcome=%d packed-power-skill-xp=%d"; break;
    case 14: format = "champion=%d ticks=%d action=%d slot=%d"; break;
    case 15: format = "group=%d monster=%d damage-or-projectile=%d ranged=%d"; break;
    case 16: format = "champion=%d cell=%d damage=%d wound-mask=%d"; break;
    case 19: format = "champion=%d action=%d arg2=%d arg3=%d"; break;
    case 20: format = "group=%d monster-type=%d map-x=%d map-y=%d"; break;
    default: std::snprintf(out, size, "fields=see-payload"); return;
    }
    std::snprintf(out, size, format, a, b, c, d);
}

// Prints the emissions of the view's last tick once. The view keeps that result until another
// replaces it, so the batch is recognised by a hash over the game kind, both tick numbers and
// every emission.
void emission_pass(const M11GameView *view) {
    const uint32_t serial = g_m11_sync_launch_serial;
    if (s_emissions.serial != serial) {
        s_emissions = EmissionSnapshot{};
        s_emissions.serial = serial;
    }
    const Tk1TickResult &r = view->last_tick_result;
    int32_t count = r.emission_count;
    // A tick without emissions returns before the remembered hash is touched, so the last printed
    // batch is still recognised after it.
    if (count <= 0) return;
    if (count > kTk1TickMaxEmissions) count = kTk1TickMaxEmissions;
    uint64_t h = 1469598103934665603ull;
    h = fnv1a64(h, (uint32_t)view->kind);
    // The tick numbers are part of the hash: equal emissions on a later tick print again, while a
    // second pass over the same result does not.
    h = fnv1a64(h, r.tick_before);
    h = fnv1a64(h, r.tick_after);
    for (int32_t i = 0; i < count; ++i) {
        const Tk1TickEmission &e = r.emissions[i];
        h = fnv1a64(h, e.kind);
        h = fnv1a64(h, e.payload_size);
        for (uint32_t v : e.args) h = fnv1a64(h, v);
    }
    if (s_emissions.printed && s_emissions.hash == h) return;
    s_emissions.printed = true;
    s_emissions.hash = h;
    const Tk1Party &party = view->world.party;
    for (int32_t i = 0; i < count; ++i) {
        const Tk1TickEmission &e = r.emissions[i];
        char detail[160];
        emission_detail(e, detail, sizeof detail);
        std::fprintf(stderr,
                     "glimmerak: game-event game=%s tick=%u type=%s detail={%s} "
                     "payload=%d,%d,%d,%d action=\"%s\" outcome=\"%s\" party=%d,%d dir=%d "
                     "champions=%d active-champion=%d\n",
                     view->game_id, view->world.tick, m11_debug_emission_name(e.kind), detail,
                     (int)e.args[0], (int)e.args[1], (int)e.args[2], (int)e.args[3],
                     or_none(view->status_title), or_none(view->status_message), party.x,
                     party.y, party.direction, party.champion_count, party.leader);
    }
}

}  // namespace

// The position in the table is the emission kind and must agree with the cases of emission_detail:
// 5 is "door-state" here and is given a map square and a state there. Kinds outside 1 to 21 read
// "unknown".
const char *m11_debug_emission_name(uint32_t kind) {
    static const char *const kNames[22] = {
        "unknown", "damage-dealt", "sound", "experience", "kill", "door-state",
        "party-moved", "champion-down", "game-won", "party-dead", "spell-effect",
        "party-fell", "party-teleported", "sensor", "action-disabled", "monster-attack",
        "champion-damaged", "champion-damage-hidden", "message", "action-enabled",
        "monster-moved", "level-up",
    };
    return (kind >= 1 && kind <= 21) ? kNames[kind] : "unknown";
}

// A creature's blow that lands is only staged: the tick adds up every blow a
// champion took and applies them at its end, so the monster-attack receipt
// cannot know the health it left and carries -1. The champion-damaged receipt
// of the same tick for that champion follows it in the same batch and holds
// the health the champion was left with; failing that, the champion's health
// now. Health never goes below 0, and the trace must not say it did.
static int32_t monster_blow_health_after(const Tk1World &world, const Tk1RuntimeEventReceipt *receipts,
                                         size_t n, size_t i) {
    const Tk1RuntimeEventReceipt &r = receipts[i];
    // Only a monster attack with a negative health_after needs the search; other receipts keep
    // their own value. Example: an attack on champion 2 at tick 40 carries -1, and a later
    // champion-damaged receipt of tick 40 for champion 2 holds 31, so the attack line ends in 31.
    if (r.type != TK1_RECEIPT_MONSTER_ATTACK || r.health_after >= 0) return r.health_after;
    for (size_t j = i + 1; j < n; ++j) {
        const Tk1RuntimeEventReceipt &later = receipts[j];
        // The search gives up at the first receipt of another tick: damage from a later tick is
        // not the result of this blow.
        if (later.tick != r.tick) break;
        if (later.type == TK1_RECEIPT_CHAMPION_DAMAGED && later.champion == r.champion)
            return later.health_after;
    }
    // The index is checked before it is used, because a receipt may name no champion of the party.
    // If the champion is absent as well, the negative value is printed as it came.
    if (r.champion >= 0 && r.champion <= 3 && world.party.champions[r.champion].present)
        return world.party.champions[r.champion].health[0];
    return r.health_after;
}

// Prints the tk1 combat receipts that came in since the last call. The pointer dispatch and the
// event pass both come here and share one cursor, so whichever runs first prints them and the
// other continues from there.
void m11_debug_tk1_combat_receipt(const M11GameView *view) {
    if (!game_traced(view) || std::strcmp(view->game_id, "tk1") != 0) return;
    const uint32_t serial = g_m11_sync_launch_serial;
    if (!s_receipts.seen || s_receipts.serial != serial) {
        s_receipts = ReceiptCursor{};
        s_receipts.serial = serial;
        s_receipts.seen = true;
    }
    // Static, so the full-capacity buffer takes no stack space. The entries past the returned
    // count may be left from an earlier call and must not be read.
    static Tk1RuntimeEventReceipt receipts[TK1_RUNTIME_RECEIPT_CAPACITY];
    uint64_t missed = 0;
    const size_t n = TK1_RuntimeEventReceiptsSince_Compat(&view->world, &s_receipts.cursor, receipts,
                                                          TK1_RUNTIME_RECEIPT_CAPACITY, &missed);
    // Receipts lost before they could be read are announced ahead of the ones that remain, so a
    // jump in the sequence numbers is explained.
    if (missed) {
        std::fprintf(stderr,
                     "glimmerak: game-event game=tk1 type=runtime-receipt-gap "
                     "source=corvex-derived-simulation dropped=%llu\n",
                     (unsigned long long)missed);
    }
    static const char *const kKinds[6] = {"unknown", "player-attack", "monster-moved",
                                          "monster-attack", "champion-damaged",
                                          "monster-projectile-launch"};
    for (size_t i = 0; i < n; ++i) {
        const Tk1RuntimeEventReceipt &r = receipts[i];
        const int32_t health_after = monster_blow_health_after(view->world, receipts, n, i);
        std::fprintf(stderr,
                     "glimmerak: game-event game=tk1 tick=%u type=%s "
                     "source=corvex-derived-simulation sequence=%llu map=%d group=%d creature=%d "
                     "creature-type=%d champion=%d outcome=%d attack-power=%d damage=%d "
                     "hp=%d->%d from=%d,%d to=%d,%d\n",
                     r.tick, kKinds[(r.type >= 1 && r.type <= 5) ? r.type : 0],
                     (unsigned long long)r.sequence, r.map, r.group, r.creature, r.creature_type,
                     r.champion, r.outcome, r.attack_power, r.damage, r.health_before,
                     health_after, r.from_x, r.from_y, r.to_x, r.to_y);
    }
}

// The pass for whatever happened since the last one, after an input or without one. It brings the
// state up to date first and then takes the path for the title.
void m11_debug_game_events(const M11GameView *view) {
    if (!game_traced(view)) return;
    m11_debug_native_game_state(view, 0);
    if (view->kind == M11_GAME_KIND_VESKAR) veskar_spawn_tables(view);
    // The id is tested before the range of kinds and returns, so a game with the id "tk1" is
    // traced through its receipts. The health and emission passes serve the other games of that
    // range.
    if (std::strcmp(view->game_id, "tk1") == 0) {
        m11_debug_tk1_combat_receipt(view);
        return;
    }
    if (view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE) {
        health_pass(view);
        emission_pass(view);
        return;
    }
    if (view->kind == M11_GAME_KIND_ZORVA || view->kind == M11_GAME_KIND_VESKAR) {
        // Said once a launch: repeated after every tick it buried the
        // lines of what the player did.
        static bool s_told = false;
        static uint32_t s_told_serial = 0;
        // The flag and the serial are tested together: the flag alone would silence the line in
        // later launches, and the serial alone could equal its starting value before anything had
        // been said.
        if (s_told && s_told_serial == g_m11_sync_launch_serial) return;
        s_told = true;
        s_told_serial = g_m11_sync_launch_serial;
        std::fprintf(stderr,
                     "glimmerak: game-event-stream game=%s source=native-runtime "
                     "status=unavailable reason=compatibility-tick-result-is-not-authoritative\n",
                     view->game_id);
    }
}

// Prints a line when the startup state differs from the last one printed, with the time and
// process load since then. The caller's trace must start out zeroed and be passed again on later
// calls, as it holds the last text and the clock readings.
void m11_debug_trace_startup_frame(M11DebugStartupTrace *trace, const M11GameView *view,
                                   const char *game_id) {
    if (!trace || !view || !view->started) return;
    if (M12_StartupMenu_GetGameOptionsSlot(view->game_id) < 0) return;
    M11GameViewTraceReceipt trace_receipt;
    M11BootProbeReceipt r;
    if (!M11_GameView_GetStartupTraceReceipt(view, &trace_receipt) ||
        !M11_GameView_GetBootProbeReceipt(view, &r)) {
        return;
    }
    const auto text = [](const char *t, const char *empty) { return t && *t ? t : empty; };
    // The values the line reports; an unchanged set prints nothing.
    const M11GameViewTraceReceipt &t = trace_receipt;
    // Has the size of trace->last, so text too long for the buffer is cut at the same place in
    // both and still compares equal, and the copy at the end fits.
    char values[sizeof trace->last];
    std::snprintf(values, sizeof values,
                  "source=%s phase=%s active=%d frame=%d animation=%s animation-active=%d "
                  "title-frame=%d/%d title-ready=%d tk1-phases=%d%d%d%d "
                  "tk2-platform-intro={platform:%s bound:%d finished:%d rejected:%d swoosh:%d "
                  "frame:%u/%u ticks-remaining:%u} "
                  "tk2-mac-movie={active:%d complete:%d rejected:%d frame:%u} level-loaded=%d "
                  "map=%d party=%d,%d dir=%d champions=%d",
                  text(trace_receipt.source_id, "unknown"), text(r.phase, "unknown"),
                  trace_receipt.startup_active, r.startup_frame, text(r.startup_animation, "none"),
                  r.startup_animation_active, r.title_frame, r.title_frame_max, r.title_ready, t.tk1_phases[0],
                  t.tk1_phases[1], t.tk1_phases[2], t.tk1_phases[3], text(t.tk2_platform, "unknown"),
                  t.tk2_intro_bound, t.tk2_intro_finished, t.tk2_intro_rejected, t.tk2_intro_swoosh,
                  t.tk2_intro_frame, t.tk2_intro_frames, t.tk2_intro_ticks_remaining, t.tk2_movie_active,
                  t.tk2_movie_complete, t.tk2_movie_rejected, t.tk2_movie_frame, r.level_loaded,
                  r.map_index, r.party_x, r.party_y, r.party_direction, r.champion_count);
    // Time, CPU and memory are left out of the compared text on purpose. They change constantly,
    // and with them in it nearly every call would print.
    if (trace->started && std::strcmp(values, trace->last) == 0) return;

    const uint64_t now = PLAT_GetTicks();
    double cpu = 0.0;
    const bool cpu_valid = m11_process_cpu_seconds(&cpu) != 0;
    char share[32] = "unavailable";
    // The share needs an earlier sample and time that has moved on, which also avoids dividing by
    // zero. CPU seconds * 100000 / elapsed milliseconds is a percentage of one core: 0.5 seconds
    // over 1000 ms gives 50.0, and several busy threads can exceed 100.
    if (trace->started && cpu_valid && trace->last_cpu_valid && now > trace->last_ms) {
        std::snprintf(share, sizeof share, "%.1f",
                      (cpu - trace->last_cpu_seconds) * 100000.0 / (double)(now - trace->last_ms));
    }
    // The first line sets the origin, so its elapsed-ms is 0.
    if (!trace->started) trace->first_ms = now;
    uint64_t rss = 0, virt = 0;
    char rss_text[32] = "unavailable";
    char virt_text[32] = "unavailable";
    if (m11_process_memory_bytes(&rss, &virt)) {
        std::snprintf(rss_text, sizeof rss_text, "%llu", (unsigned long long)rss);
        std::snprintf(virt_text, sizeof virt_text, "%llu", (unsigned long long)virt);
    }
    std::fprintf(stderr,
                 "glimmerak: startup-frame game=%s elapsed-ms=%llu "
                 "process-cpu-of-one-core-percent=%s process-rss-bytes=%s "
                 "process-virtual-bytes=%s %s\n",
                 text(game_id, view->game_id), (unsigned long long)(now - trace->first_ms), share,
                 rss_text, virt_text, values);
    trace->started = 1;
    trace->last_ms = now;
    trace->last_cpu_valid = cpu_valid ? 1 : 0;
    trace->last_cpu_seconds = cpu;
    std::memcpy(trace->last, values, sizeof values);
}

// Follows the vertical-blank count from one present to the next while the Atari startup session
// runs, and prints a summary once that session has handed over. A call with presented at 0 during
// the session changes nothing.
void m11_debug_trace_rqz_atari_present(M11DebugStartupTrace *trace, const M11GameView *view, int presented) {
    if (!trace || !view || !view->started || view->kind != M11_GAME_KIND_RQZ) return;
    const M11GameViewRqzStartup &rqz = view->rqz;
    if (rqz.variant != 3 && rqz.variant != 4) return;
    if (rqz.atari_session && !rqz.atari_handoff_done) {
        if (!presented) return;
        const uint32_t vbl = rqz.vblank_count;
        // The next count in order is no gap, and neither is the same count shown again. After 10,
        // a present at 13 gives 13 - 10 - 1 = 2 skipped frames. The first present has no
        // predecessor and is not tested.
        if (trace->atari_tracked_presents > 0 && vbl > trace->atari_last_vbl + 1) {
            const uint32_t skipped = vbl - trace->atari_last_vbl - 1;
            trace->atari_skipped += skipped;
            std::fprintf(stderr,
                         "glimmerak: startup-frame-gap game=rqz platform=atari phase=animate-scr "
                         "previous-vbl=%u presented-vbl=%u skipped-source-frames=%u cumulative-skipped=%u\n",
                         trace->atari_last_vbl, vbl, skipped, trace->atari_skipped);
        }
        ++trace->atari_tracked_presents;
        trace->atari_last_vbl = vbl;
        return;
    }
    // The number of tracked presents doubles as the sign that a summary is due. Clearing it below
    // makes this line print once per session, and a handover without tracked presents prints none.
    if (rqz.atari_handoff_done && trace->atari_tracked_presents > 0) {
        std::fprintf(stderr,
                     "glimmerak: startup-presentation-summary game=rqz platform=atari phase=animate-scr "
                     "tracked-presents=%u last-vbl=%u skipped-source-frames=%u required-vbl=%u\n",
                     trace->atari_tracked_presents, trace->atari_last_vbl, trace->atari_skipped,
                     rqz.waited_vblanks);
        trace->atari_tracked_presents = 0;
        trace->atari_last_vbl = 0;
        trace->atari_skipped = 0;
    }
}

M11DebugMotion g_m11_debug_motion = {};

namespace {

// The motion record belongs to one launch.
void motion_follow_launch() {
    if (g_m11_debug_motion.launch_serial == g_m11_sync_launch_serial) return;
    g_m11_debug_motion = M11DebugMotion{};
    g_m11_debug_motion.launch_serial = g_m11_sync_launch_serial;
}

// Turns two performance-counter readings into milliseconds. With a frequency of 1000000, the
// readings 5000 and 21000 give 16.000. A missing reading (0), a reversed pair or an unknown
// frequency gives 0.0, so a 0.000 in the trace can also mean "not measured".
double counter_span_ms(uint64_t from, uint64_t to) {
    const uint64_t frequency = PLAT_GetPerformanceFrequency();
    if (!from || !to || to < from || !frequency) return 0.0;
    return (double)(to - from) * 1000.0 / (double)frequency;
}

}  // namespace

// First step of the motion chain: makes this outcome the pending one. An outcome without a command
// has nothing to measure, so it drops what was pending, with a discard line, and leaves the record
// idle.
void m11_debug_motion_source_outcome(uint64_t serial, int has_command, int moved, int turned,
                                     int blocked, uint64_t input_event_counter,
                                     uint64_t input_polled_counter, uint64_t counter_now) {
    motion_follow_launch();
    M11DebugMotion &m = g_m11_debug_motion;
    if (!has_command) {
        if (m.pending) {
            std::fprintf(stderr,
                         "glimmerak: tk1-motion-discard outcome-serial=%llu "
                         "reason=new-source-outcome-without-command\n",
                         (unsigned long long)m.outcome_serial);
        }
        m.pending = 0;
        m.superseded = 0;
        return;
    }
    // An outcome still waiting for its present is replaced and merely counted. If 5 and then 6
    // arrive before a present, the line is for 6 and says superseded-before-present=1.
    if (m.pending) ++m.superseded;
    m.pending = 1;
    m.outcome_serial = serial;
    m.moved = moved ? 1 : 0;
    m.turned = turned ? 1 : 0;
    m.blocked = blocked ? 1 : 0;
    m.input_event_counter = input_event_counter;
    m.input_polled_counter = input_polled_counter;
    m.outcome_counter = counter_now;
    // Cleared so that a drawing made for the outcome before cannot pass as one of this outcome;
    // m11_debug_motion_drawn has to stamp it again.
    m.draw_counter = 0;
}

// Feeds the chain from the view. It can be called as often as the caller likes, since a serial
// already seen is ignored and one outcome is recorded once.
void m11_debug_motion_note_view(const M11GameView *view, uint64_t input_event_counter,
                                uint64_t input_polled_counter, uint64_t counter_now) {
    if (!view || !view->debug || !view->started || std::strcmp(view->game_id, "tk1") != 0) return;
    motion_follow_launch();
    M11DebugMotion &m = g_m11_debug_motion;
    const uint64_t serial = view->motion_outcome_serial;
    if (serial == m.seen_outcome_serial) return;
    // Stored after motion_follow_launch, which clears the record on a new launch and would wipe it
    // out if it ran in between.
    m.seen_outcome_serial = serial;
    m11_debug_motion_source_outcome(serial, view->motion_outcome_command, view->motion_outcome_moved,
                                    view->motion_outcome_turned, view->motion_outcome_blocked,
                                    input_event_counter, input_polled_counter, counter_now);
}

// Second step of the chain. The serial drawn is noted in any case, but the clock reading is kept
// only when it belongs to the pending outcome, so a late drawing of an older one adds no time.
void m11_debug_motion_drawn(uint64_t serial, uint64_t counter_now) {
    motion_follow_launch();
    M11DebugMotion &m = g_m11_debug_motion;
    m.drawn_outcome_serial = serial;
    if (m.pending && serial == m.outcome_serial) m.draw_counter = counter_now;
}

// Last step: reports the pending outcome if the picture just presented was drawn from it, and
// discards it otherwise. Both ways clear the pending mark, so an outcome gets at most one line
// here and a present without a new outcome is silent.
void m11_debug_motion_presented(const M11GameView *view, uint64_t counter_now) {
    M11DebugMotion &m = g_m11_debug_motion;
    // The launch is compared here, not followed: a record from an earlier launch is left alone and
    // printed nowhere.
    if (!view || !view->debug || !m.pending || m.launch_serial != g_m11_sync_launch_serial) return;
    const bool title_a = view->started && std::strcmp(view->game_id, "tk1") == 0;
    if (title_a && m.drawn_outcome_serial == m.outcome_serial && m.draw_counter) {
        M11PresentTiming timing{};
        const bool timed = M11_Render_GetLastPresentTiming(&timing) && timing.valid;
        // Sets the timing back to zeros, so a failed or invalid reading prints 0.000 next to
        // present-timing=unavailable rather than leftover numbers.
        if (!timed) timing = M11PresentTiming{};
        // An event counter of 0 means that no input event is tied to this outcome; the three input
        // spans are then 0, and input-event-timing=0 tells the reader so.
        const bool input = m.input_event_counter != 0;
        std::fprintf(
            stderr,
            "glimmerak: tk1-motion-present launch=%u outcome-serial=%llu moved=%d turned=%d "
            "blocked=%d superseded-before-present=%u source-outcome-to-draw-ms=%.3f "
            "draw-to-present-return-ms=%.3f source-outcome-to-present-return-ms=%.3f "
            "input-event-timing=%d event-queue-age-ms=%.3f input-event-to-source-outcome-ms=%.3f "
            "input-event-to-present-return-ms=%.3f present-timing=%s framebuffer-convert-ms=%.3f "
            "texture-upload-ms=%.3f renderer-submit-ms=%.3f sdl-present-call-ms=%.3f "
            "cpu-nearest-upscale=%d texture-size=%dx%d physical-scanout=unmeasured\n",
            m.launch_serial, (unsigned long long)m.outcome_serial, m.moved, m.turned, m.blocked,
            m.superseded, counter_span_ms(m.outcome_counter, m.draw_counter),
            counter_span_ms(m.draw_counter, counter_now),
            counter_span_ms(m.outcome_counter, counter_now), input ? 1 : 0,
            input ? counter_span_ms(m.input_event_counter, m.input_polled_counter) : 0.0,
            input ? counter_span_ms(m.input_event_counter, m.outcome_counter) : 0.0,
            input ? counter_span_ms(m.input_event_counter, counter_now) : 0.0,
            timed ? "available" : "unavailable", timing.framebuffer_convert_ms,
            timing.texture_upload_ms, timing.renderer_submit_ms, timing.present_call_ms,
            timing.cpu_nearest_upscale, timing.texture_width, timing.texture_height);
    } else {
        std::fprintf(stderr,
                     "glimmerak: tk1-motion-discard outcome-serial=%llu "
                     "reason=new-source-outcome-after-draw\n",
                     (unsigned long long)m.outcome_serial);
    }
    m.pending = 0;
    m.superseded = 0;
}

namespace {

struct StateSnapshot {
    uint32_t serial = 0;
    bool printed = false;
    uint64_t hash = 0;
};
StateSnapshot s_tk1_state;

uint64_t fnv1a64_text(uint64_t h, const char *text) {
    for (; *text; ++text) h = gk_fnv1a64_byte(h, (uint8_t)*text);
    return h;
}

// The creature AI records in use, bounded by the table.
int32_t ai_slots(const Tk1World &w) {
    const int32_t capacity = (int32_t)(sizeof w.creature_ai / sizeof w.creature_ai[0]);
    return (int32_t)w.creature_ai_count < capacity ? (int32_t)w.creature_ai_count : capacity;
}

// Builds the whole tk1 state as one text: a summary, a line per champion and a line per monster
// group on the party's map. It is printed only when it differs from the text printed last. The
// text is collected first because the decision needs all of it.
void tk1_state(const M11GameView *view, int after_action) {
    if (s_tk1_state.serial != g_m11_sync_launch_serial) {
        s_tk1_state = StateSnapshot{};
        s_tk1_state.serial = g_m11_sync_launch_serial;
    }
    const Tk1World &w = view->world;
    const Tk1Party &party = w.party;
    int32_t champions = party.champion_count;
    if (champions < 0) champions = 0;
    if (champions > TK1_PARTY_SIZE) champions = TK1_PARTY_SIZE;
    uint32_t present = 0, alive = 0;
    // Bit i stands for champion slot i, and alive also requires health above 0. With slots 0 and 2
    // filled and slot 2 at 0 health, the masks are 0x5 and 0x1.
    for (int32_t i = 0; i < champions; ++i) {
        if (party.champions[i].present) present |= 1u << i;
        if (party.champions[i].present && party.champions[i].health[0] > 0) alive |= 1u << i;
    }
    const Tk1DungeonThings *things = w.dungeon_things;
    const int32_t groups = things && things->groups ? things->group_count : 0;
    int32_t active_source = 0, active_map = 0;
    const int32_t slots = ai_slots(w);
    for (int32_t i = 0; i < slots; ++i) {
        const int32_t *words = w.creature_ai[i].words;
        // A negative group index marks a record that drives no group. The rest are counted for all
        // maps, and once more for those on the party's map.
        if (words[TK1_AI_WORD_GROUP_INDEX] < 0) continue;
        ++active_source;
        if (words[TK1_AI_WORD_MAP] == party.map) ++active_map;
    }
    int32_t events = (int32_t)w.timeline.count;
    if (events > (int32_t)kTk1TimelineCapacity) events = (int32_t)kTk1TimelineCapacity;
    int32_t creature_ticks = 0, reactions = 0, group_moves = 0;
    for (int32_t i = 0; i < events; ++i) {
        const int32_t kind = w.timeline.events[i].kind;
        // Adds a comparison, which is 1 or 0, so each counter goes up for its own event kinds
        // without a branch.
        creature_ticks += kind == 1;
        reactions += kind == 19;
        group_moves += kind == 17 || kind == 18;
    }

    std::string dump;
    char line[512];
    std::snprintf(line, sizeof line,
                  "glimmerak: game-state game=tk1 source=corvex-derived-simulation tick=%u "
                  "source-kind=%d platform={iigs:%d fmtowns:%d iigs-creature-profile:%d} map=%d "
                  "party=%d,%d dir=%d champions=%d active-champion=%d present-mask=0x%x "
                  "alive-mask=0x%x groups=%d active-source-groups=%d active-map-groups=%d "
                  "timeline={count:%d creature-ticks:%d reactions:%d group-moves:%d}\n",
                  w.tick, view->kind, view->tk1_iigs.source ? 1 : 0, view->fmtowns_edition ? 1 : 0,
                  w.own_creature_profiles ? 1 : 0, party.map, party.x, party.y, party.direction,
                  party.champion_count, party.leader, present, alive, groups, active_source,
                  active_map, events, creature_ticks, reactions, group_moves);
    dump += line;
    for (int32_t i = 0; i < champions; ++i) {
        const Tk1Champion &c = party.champions[i];
        std::snprintf(line, sizeof line,
                      "glimmerak: game-entity game=tk1 type=champion slot=%d present=%d "
                      "hp=%u/%u stamina=%u/%u mana=%u/%u active=%d\n",
                      (int)i, c.present ? 1 : 0, c.health[0], c.health[1], c.stamina[0],
                      c.stamina[1], c.mana[0], c.mana[1], party.leader == i ? 1 : 0);
        dump += line;
    }
    int32_t listed = 0;
    // The limit of 128 applies to the monster lines written, not to the records looked at, and it
    // bounds the size of the text.
    for (int32_t i = 0; i < slots && listed < 128; ++i) {
        const Tk1CreatureAiState &ai = w.creature_ai[i];
        const int32_t *words = ai.words;
        const int32_t index = words[TK1_AI_WORD_GROUP_INDEX];
        if (index < 0 || words[TK1_AI_WORD_MAP] != party.map) continue;
        ++listed;
        uint32_t count = 0, hp = 0, behaviour = (uint32_t)words[TK1_AI_WORD_BEHAVIOUR];
        // The record's group index is checked against the table first. If it does not fit, count
        // and hp stay 0 and the behaviour comes from the AI record itself.
        if (things && things->groups && index < things->group_count) {
            const Tk1ThingGroup &g = things->groups[index];
            // The same minus-one field as in health_pass: a value of 2 with health 10, 7 and 3
            // prints count=3 hp=20.
            count = (uint32_t)g.count_field + 1;
            for (uint32_t k = 0; k < count && k < 4; ++k) hp += g.health[k];
            behaviour = g.behaviour;
        }
        // The state is the AI record's behaviour word; its other words have
        // no one meaning every rule shares, so target and cooldowns print
        // as unknown (-1).
        std::snprintf(line, sizeof line,
                      "glimmerak: game-entity game=tk1 type=monster group=%d creature-type=%d "
                      "state=%d behavior=%u count=%u hp=%u map=%d at=%d,%d cells=0x%x "
                      "target-champion=%d cooldown={move:%d attack:%d} "
                      "aspect={%02x,%02x,%02x,%02x}\n",
                      index, words[TK1_AI_WORD_CREATURE_TYPE], words[TK1_AI_WORD_BEHAVIOUR],
                      behaviour, count, hp, words[TK1_AI_WORD_MAP], words[TK1_AI_WORD_X],
                      words[TK1_AI_WORD_Y], (unsigned)words[TK1_AI_WORD_CELLS] & 0xFFu, -1, -1,
                      -1, ai.bytes[0], ai.bytes[1], ai.bytes[2], ai.bytes[3]);
        dump += line;
    }
    // The tick number is part of the text, so the block prints again on a new tick even if nothing
    // else moved. What the hash holds back is a repeat within one tick, such as the second pass
    // after an input.
    const uint64_t h = fnv1a64_text(1469598103934665603ull, dump.c_str());
    if (!s_tk1_state.printed || s_tk1_state.hash != h) {
        std::fputs(dump.c_str(), stderr);
        s_tk1_state.printed = true;
        s_tk1_state.hash = h;
    }
    // Outside the hash test, so this line follows every input, also when the state above it was
    // not repeated.
    if (after_action) {
        std::fputs("glimmerak: game-debug-capabilities game=tk1 source=corvex-derived-simulation "
                   "events=sequenced-runtime-receipts player-attack=F0231-mutation "
                   "monster-attack=F0207-resolution monster-movement=F0209-commit "
                   "champion-health=F0889-application monster-health=F0190-mutation\n",
                   stderr);
    }
}

// What title C's trace printed last in this launch: the champions' health,
// the creature-movement cursor and the last combat receipts.
struct Tk2TraceSnapshot {
    uint32_t serial = 0;
    bool seen = false;
    // No party has -1 members, so the first pass of a launch finds no matching size and records
    // the health without reporting changes.
    int32_t champions = -1;
    uint16_t health[4] = {};
    uint64_t cursor = 0;
    uint32_t attack_sequence = 0;
    uint32_t impact_sequence = 0;
};
Tk2TraceSnapshot s_tk2_trace;

// The creature type of a record still in the game's creature database, -1
// once it is gone.
int tk2_creature_type(int32_t link) {
    // Bits 10 to 13 of a link give the kind of record, and 4 is the creature kind: 0x1003 >> 10 is
    // 4 and passes. Negative links and other kinds are not looked up, because byte 4 of their
    // records would not be a creature type.
    const uint8_t *r = link >= 0 && ((link >> 10) & 15) == 4
                           ? tk2_v1_record_pool_address(&g_tk2_runtime.pools, link)
                           : nullptr;
    return r ? r[4] : -1;
}

// Unlike tk1_state, this prints differences, not a whole text: the state line only after an input,
// then champion health, creature steps and combat results that are new since the last pass. It
// relies on s_tk2_trace for what has already been told.
void tk2_state(const M11GameView *view, int after_action) {
    M11Tk2RuntimeFacts facts{};
    if (view->kind != M11_GAME_KIND_TK2 || !m11_tk2_runtime_facts(view, &facts)) return;
    Tk2TraceSnapshot &s = s_tk2_trace;
    if (!s.seen || s.serial != g_m11_sync_launch_serial) {
        s = Tk2TraceSnapshot{};
        s.serial = g_m11_sync_launch_serial;
        s.seen = true;
        // A resumed save's item timers whose item was not found were left
        // out of its load; said once per launch.
        const auto *save = g_tk2_runtime.profile
                               ? static_cast<const Tk2SaveLoadRecord *>(g_tk2_runtime.profile->save_load_record)
                               : nullptr;
        if (save && save->item_timers_passed_over > 0)
            std::fprintf(stderr,
                         "glimmerak: game-load game=tk2 item-timers-passed-over=%d first-timer=%d "
                         "reason=item-record-unresolved\n",
                         save->item_timers_passed_over, save->first_item_timer_passed_over);
    }
    const int tick = facts.tick;
    if (after_action) {
        std::fprintf(stderr,
                     "glimmerak: game-state game=tk2 source=tk2-world tick=%d level=%d party=%d,%d "
                     "dir=%d outdoor=%d champions=unavailable\n",
                     tick, facts.map, facts.party_x, facts.party_y, facts.facing,
                     g_tk2_runtime.outdoor ? 1 : 0);
        std::fputs("glimmerak: game-debug-capabilities game=tk2 source=tk2-runtime "
                   "actions=partial-observed player-attack=wield-source-receipt "
                   "monster-damage=think-and-missile-source-receipts "
                   "monster-movement=committed-ring-64 champion-health=source-party-state\n",
                   stderr);
    }
    // Champion health, against the last pass while the party's size holds.
    const int champions = facts.champions < 0 ? 0 : facts.champions > 4 ? 4 : facts.champions;
    uint16_t health[4] = {};
    for (int i = 0; i < champions; ++i)
        tk2_v1_runtime_get_source_hero_timer_state(i, nullptr, nullptr, &health[i]);
    // Health is compared only while the party has the same size; after a change, the slots may
    // hold other champions, and the pass just takes new values.
    if (s.champions == champions) {
        for (int i = 0; i < champions; ++i) {
            if (health[i] == s.health[i]) continue;
            std::fprintf(stderr,
                         "glimmerak: game-health game=tk2 tick=%d target=champion index=%d "
                         "hp=%d->%d delta=%+d\n",
                         tick, i, s.health[i], health[i], (int)health[i] - (int)s.health[i]);
        }
    }
    s.champions = champions;
    std::memcpy(s.health, health, sizeof s.health);
    // The creatures' steps since the last pass.
    Tk2CreatureMovementReceipt steps[TK2_CREATURE_MOVEMENT_RING];
    uint64_t missed = 0;
    // The cursor lives in the snapshot, so a step is listed in one pass and not in the next. The
    // buffer has the size of the ring, and steps that could not be delivered are reported as a
    // gap.
    const int n = tk2_v1_runtime_creature_movement_receipts_since(&s.cursor, steps,
                                                                 TK2_CREATURE_MOVEMENT_RING, &missed);
    if (missed) {
        std::fprintf(stderr,
                     "glimmerak: game-event game=tk2 tick=%d type=monster-movement-gap "
                     "dropped=%llu\n",
                     tick, (unsigned long long)missed);
    }
    for (int i = 0; i < n; ++i) {
        const Tk2CreatureMovementReceipt &m = steps[i];
        std::fprintf(stderr,
                     "glimmerak: game-event game=tk2 tick=%u type=monster-moved creature=%d "
                     "type-id=%u from=%d,%d,%d to=%d,%d,%d sequence=%llu\n",
                     m.tick, m.creature, m.type_id, m.from_map, m.from_x, m.from_y, m.to_map,
                     m.to_x, m.to_y, (unsigned long long)m.sequence);
    }
    // The combat receipts that changed. The wield attack's receipt names
    // what the blow did; a blow that reached the creature is its damage.
    // Every blow prints, also one whose receipt equals the one before (a
    // second miss at the same creature).
    const Tk2WieldAttackReceipt &w = g_tk2_last_wield_attack;
    const bool blow = g_tk2_wield_attack_sequence != s.attack_sequence;
    // Moved on after the comparison and even when the receipt is not valid, so the same sequence
    // number is not taken for a new blow later.
    s.attack_sequence = g_tk2_wield_attack_sequence;
    if (blow && w.valid) {
        const int landed = w.damage_dealt ? 1 : 0;
        std::fprintf(stderr,
                     "glimmerak: game-combat game=tk2 tick=%d type=player-attack admitted=%d "
                     "creature-resolved=%d creature=%d hit=%d miss=%d raw-damage=%d "
                     "final-damage=%d hp-applied=%d fail-closed=%d\n",
                     tick, w.started, w.creature_found, w.creature, landed,
                     w.creature_found && !landed ? 1 : 0, w.combat[1], landed ? w.combat[1] : 0,
                     landed, w.strike_refused ? 1 : 0);
    }
    const Tk2CreatureDamage &d = g_tk2_last_creature_damage;
    // The damage receipt is a global that stays in place after the blow. Tying it to a new blow
    // that dealt damage keeps an old one from printing again in every pass.
    if (blow && w.damage_dealt && d.valid) {
        // The receipt keeps the damage only: the hit points around it, the
        // wound and what the creature dropped print as unknown (-1).
        const int type = tk2_creature_type(d.creature);
        // The creature type is looked up after the blow, so -1 means that its record is gone, and
        // the line then says deallocated=1.
        std::fprintf(stderr,
                     "glimmerak: game-combat game=tk2 tick=%d type=monster-damaged creature=%d "
                     "creature-type=%d damage=%d hp=%d->%d wound=%d lethal=%d deallocated=%d "
                     "drops=%d\n",
                     tick, d.creature, type, d.amount, -1, -1, -1, -1, type < 0 ? 1 : 0, -1);
    }
    const Tk2MissileImpact &m = g_tk2_last_missile_impact;
    if (m.valid && g_tk2_missile_impact_sequence > s.impact_sequence) {
        // A target that is negative or 0xFFFF is no creature. The impact still prints, with type
        // -1 and destination-hit=0.
        const int type = m.target >= 0 && m.target != 0xFFFF ? tk2_creature_type(m.target) : -1;
        std::fprintf(stderr,
                     "glimmerak: game-combat game=tk2 tick=%d type=missile-impact missile=%d "
                     "creature=%d creature-type=%d destination-hit=%d attack-completed=%d "
                     "hp-applied=%d damage=%d hp-after=%d consumed=%d rescheduled=%d\n",
                     tick, m.link, m.target, type, m.target >= 0 && m.target != 0xFFFF ? 1 : 0, -1,
                     -1, -1, -1, -1, -1);
    }
    s.impact_sequence = g_tk2_missile_impact_sequence;
}

}  // namespace

// Prints a checksum of the tk2 world as 16 hex digits. The first tick at which two traces differ
// is where their worlds went apart.
void m11_debug_world_check(const M11GameView *view) {
    M11Tk2RuntimeFacts facts{};
    if (!game_traced(view) || view->kind != M11_GAME_KIND_TK2 || !m11_tk2_runtime_facts(view, &facts)) return;
    // Once a tick of this launch, so that two runs of one script can be
    // compared tick by tick.
    static uint32_t serial = 0;
    static int32_t last_tick = -1;
    // Both values must match to skip, so a new launch that begins at the tick where the last one
    // stopped still gets its line.
    if (serial == g_m11_sync_launch_serial && last_tick == facts.tick) return;
    serial = g_m11_sync_launch_serial;
    last_tick = facts.tick;
    std::fprintf(stderr, "glimmerak: game-check game=tk2 tick=%d world=%016llx\n", facts.tick,
                 (unsigned long long)tk2_v1_runtime_world_check(&g_tk2_runtime));
}

// Picks the state trace by title: tk1 by its id, the other two by kind; further titles print
// nothing here. after_action is nonzero straight after an input and lets a title add the lines
// that belong to one, while the event pass calls with 0.
void m11_debug_native_game_state(const M11GameView *view, int after_action) {
    if (!game_traced(view)) return;
    if (std::strcmp(view->game_id, "tk1") == 0) tk1_state(view, after_action);
    if (view->kind == M11_GAME_KIND_TK2) tk2_state(view, after_action);
    if (view->kind == M11_GAME_KIND_RQZ) m11_debug_rqz_view_state(view, after_action);
}
