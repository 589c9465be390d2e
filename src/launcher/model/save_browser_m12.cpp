#include "launcher/model/save_browser_m12.h"
#include "launcher/model/pc34_export_m12.h"
#include "launcher/model/quick_resume_m12.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <new>

#include "shared/core/asset_file_io.h"
#include "shared/settings/config_json_m12.h"
#include "shared/settings/config_m12.h"
#include "launcher/model/data_dir_scan_m12.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "launcher/model/launcher_messages_m12.h"
#include "gameview/quicksave_m11.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_party_install.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "rqz/saves/rqz_v1_tk1_champion_blocks.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "tk1/saves/tk1_amiga_save.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/world/tk1_world.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/saves/tk1_pc34_import.h"
#include "tk1/saves/tk1_pc34_roundtrip.h"
#include "tk1/saves/tk1_pc34_export.h"
#include "tk1/saves/tk1_sectioned_save.h"
#include "tk1/saves/tk1_savegame_services.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/rules/tk1_world_sensors.h"
#include "tk1/rules/tk1_magic.h"
#include "tk2/data/tk2_v1_save_masks.h"
#include "tk2/saves/tk2_v1_save_slots.h"
#include "tk2/saves/tk2_v1_session.h"
#include "tk2/saves/tk2_v1_wmsave_parse.h"
#include "tk2/startup/tk2_v1_startup_menu.h"
#include "veskar/saves/veskar_v1_pce_bram.h"
#include "zorva/saves/zorva_save.h"

namespace {

const char *const k_games[] = {"tk1", "rqz", "tk2", "zorva", "veskar"};

// No title C saved game read into memory is larger (the original's hold
// the dungeon's records, tens of kilobytes).
constexpr uint64_t k_tk2_save_limit = 4u << 20;


const char *const k_tk1_names[] = {"TKGAME.DAT", "TKGAME.BAK", "TKGAMEF.DAT", "TKGAMEF.BAK", "TKGAMEG.DAT",
                                   "TKGAMEG.BAK", "TKSAVEF.DAT", "TKSAVEF.BAK", "TKSAVEG.DAT", "TKSAVEG.BAK"};
const char *const k_rqz_names[] = {"MINI.DAT",     "RQZGAME.DAT",  "RQZGAME.BAK",  "RQZGAME1.DAT", "RQZGAME1.BAK",
                                   "RQZGAME2.DAT", "RQZGAME2.BAK", "RQZGAME3.DAT", "RQZGAME3.BAK", "RQZGAME4.DAT",
                                   "RQZGAME4.BAK", "TKSAVE.DAT",   "TKSAVE.BAK"};

template <size_t N>
bool in_table(const char *name, const char *const (&table)[N]) {
    for (const char *t : table) {
        if (gk_ascii_equal_nocase(name, t)) return true;
    }
    return false;
}

// A pattern of letters (any case) and exact digits, "_" and ".", with "#"
// for a digit; the two digits' number, or -1.
int32_t slot_number(const char *name, const char *pattern) {
    int32_t number = 0;
    for (; *pattern; ++name, ++pattern) {
        if (!*name) return -1;
        if (*pattern == '#') {
            if (*name < '0' || *name > '9') return -1;
            number = number * 10 + (*name - '0');
        } else if ((*pattern >= 'a' && *pattern <= 'z')
                       ? gk_ascii_lower((unsigned char)*name) != *pattern
                       : *name != *pattern) {
            return -1;
        }
    }
    return *name ? -1 : number;
}

// Title C's slot files are the ones its own start-up reads: "WMSave.dat"
// and "WMSave.bak" hold the last session, "WMSave00.dat" to "WMSave09.dat"
// slots 0-9, and the original names its slots with one digit too
// ("WMSave5.dat"), which are the player's saves all the same. A bare name
// only, as a directory listing gives. The slot (0 for the last session)
// and the last-session flag are written where given; the flag is cleared
// first.
int tk2_wmsave_slot_from_basename(const char *name, int32_t *slot, int32_t *last_session) {
    if (last_session) *last_session = 0;
    if (!name || std::strchr(name, '/')) return 0;
    char folder[2];
    int found = 0, last = 0;
    if (tk2_v1_startup_save_path_to_root_slot(name, folder, (int)sizeof folder, &found, &last) != 1) return 0;
    if (slot) *slot = last ? 0 : found;
    if (last_session) *last_session = last ? 1 : 0;
    return 1;
}

bool is_tk2_slot(const char *name) { return tk2_wmsave_slot_from_basename(name, nullptr, nullptr) == 1; }

// The part of a path after its last "/".
const char *path_basename_slash(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

int zorva_save_slot_from_basename(const char *name) {
    if (!name) return 0;
    const int32_t n = slot_number(name, "zorva_save_##.dat");
    return n >= 0 && n <= 7 ? 1 : 0;
}

bool is_zorva_slot(const char *name) { return zorva_save_slot_from_basename(name) == 1; }

// Title B's own save slots, "rqz_save_0.gkav" to "rqz_save_9.gkav".
bool is_rqz_own_slot(const char *name) {
    const int32_t n = slot_number(name, "rqz_save_#.gkav");
    return n >= 0 && n <= 9;
}

// Title D's save: the backup memory image the game keeps under this name
// in its save folder.
bool is_veskar_backup_memory(const char *name) { return gk_ascii_equal_nocase(name, "veskar-original.bram"); }

bool is_program_named(const char *name) {
    const size_t n = std::strlen(name);
    return n >= 15 && std::strncmp(name, "glimmerak-", 10) == 0 && std::strcmp(name + n - 4, ".sav") == 0;
}

uint16_t game_code_of(const char *game_id) {
    if (std::strcmp(game_id, "tk1") == 0) return M12_SAVE_GAME_CODE_TK1;
    if (std::strcmp(game_id, "rqz") == 0) return M12_SAVE_GAME_CODE_RQZ;
    if (std::strcmp(game_id, "tk2") == 0) return M12_SAVE_GAME_CODE_TK2;
    if (std::strcmp(game_id, "zorva") == 0) return M12_SAVE_GAME_CODE_ZORVA;
    if (std::strcmp(game_id, "veskar") == 0) return M12_SAVE_GAME_CODE_VESKAR;
    return 0;
}

// An 8-byte champion name as text: up to its last byte that is neither
// NUL nor a space, inner spaces kept.
void format_champion_name(const char *field, char out[TK1_CHAMPION_NAME_SIZE + 1]) {
    size_t n = TK1_CHAMPION_NAME_SIZE;
    while (n > 0 && (field[n - 1] == '\0' || field[n - 1] == ' ')) --n;
    std::memcpy(out, field, n);
    out[n] = '\0';
}

// An original save of title A, read as a resume reads it (at most 1 MiB):
// a PC 3.4 save part by part, with its party's map and names; an Amiga
// save whole, with its party's map and champion count.
// Each summary is written in the browser's language: the kind of save is
// what the catalogues translate, the rest are names and figures.
const char *kind_text(int32_t locale, const char *english) { return m12_translate_for_locale(locale, english); }

// Champions' names of 8 bytes, trailing spaces and NULs dropped, an empty
// one "CHAMPION n", joined with ", ". With `present_only` a record whose
// first byte is 0 holds no champion and is left out.
void join_names(M12SaveBrowserEntry *e, const uint8_t *first, size_t stride, int count, bool present_only = false) {
    size_t at = 0;
    e->party_names[0] = '\0';
    for (int i = 0; i < count && i < 4; ++i) {
        const uint8_t *name = first + stride * (size_t)i;
        if (present_only && !name[0]) continue;
        int n = 8;
        while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == 0)) --n;
        char one[16];
        if (n > 0) {
            std::snprintf(one, sizeof one, "%.*s", n, reinterpret_cast<const char *>(name));
        } else {
            std::snprintf(one, sizeof one, "CHAMPION %d", i + 1);
        }
        const int w = std::snprintf(e->party_names + at, sizeof e->party_names - at, "%s%s", at ? ", " : "", one);
        if (w < 0 || (size_t)w >= sizeof e->party_names - at) break;
        at += (size_t)w;
    }
}

// Title C's slot files: a session record the runtime keeps, or the
// original's saved game, whose party and place its start-up resumes.
// The session record a title C slot file holds, loaded as the title's
// start-up loads it: from the folder up to the path's last "/" ("." without
// one; a file right under "/" is not in one of its folders). 0 with the
// record valid; the slot (0 for the last session) and the last-session flag
// are written either way.
int load_tk2_session(const char *path, Tk2SessionRecord *session, int32_t *slot, int32_t *last_session) {
    const char *slash = std::strrchr(path, '/');
    if (!tk2_wmsave_slot_from_basename(slash ? slash + 1 : path, slot, last_session)) return -1;
    char folder[512];
    if (!slash) {
        std::snprintf(folder, sizeof folder, ".");
    } else {
        const size_t n = (size_t)(slash - path);
        if (n == 0 || n > 511) return -1;
        std::memcpy(folder, path, n);
        folder[n] = '\0';
    }
    const int loaded = *last_session ? tk2_v1_session_load_last_session(folder, session)
                                     : tk2_v1_session_load_slot(folder, *slot, session);
    return loaded == 0 && tk2_v1_session_validate(session) == 1 ? 0 : -1;
}

bool describe_tk2(M12SaveBrowserEntry *e, int32_t locale) {
    int32_t slot = 0, last_session = 0;
    if (!tk2_wmsave_slot_from_basename(path_basename_slash(e->path), &slot, &last_session)) return false;
    auto *session = static_cast<Tk2SessionRecord *>(std::calloc(1, sizeof(Tk2SessionRecord)));
    if (!session) return false;
    const int loaded = load_tk2_session(e->path, session, &slot, &last_session);
    bool taken = false;
    const char *kind = nullptr;
    if (loaded == 0) {
        e->level = session->current_map;
        e->champion_count = session->champion_count;
        // Present champions only, each under its own number when nameless.
        join_names(e, session->champion_blocks[0], sizeof session->champion_blocks[0], session->champion_count, true);
        kind = last_session ? "TK2 last session" : "TK2 slot";
        taken = true;
    }
    std::free(session);
    if (!taken && e->size > TK2_SLOT_HEADER_BYTES && e->size <= k_tk2_save_limit) {
        // The original's saved game, its parser asked in either byte order.
        auto *payload = static_cast<uint8_t *>(std::malloc((size_t)e->size));
        auto *fixed = static_cast<Tk2SaveFixedStateReceipt *>(std::calloc(1, sizeof(Tk2SaveFixedStateReceipt)));
        size_t length = 0;
        if (payload && fixed && tk2_wmsave_read_valid_payload_prefix(e->path, payload, (size_t)e->size, &length) == 0) {
            for (int big = 0; big < 2 && !taken; ++big) {
                // A game has a party: a payload read in the other byte
                // order may still parse, as one of none.
                if (tk2_v1_original_raw_wmsave_fixed_state_receipt_ordered(payload, length, big, fixed) != 1 ||
                    !fixed->valid || fixed->champion_count < 1 || fixed->champion_count > 4)
                    continue;
                uint8_t heroes[4 * TK2_SAVE_HERO_BYTES] = {};
                if (!tk2_v1_original_raw_wmsave_materialize_heroes(payload, length, fixed, heroes, 4)) continue;
                e->level = fixed->current_map;
                e->champion_count = fixed->champion_count;
                join_names(e, heroes, TK2_SAVE_HERO_BYTES, fixed->champion_count);
                kind = "TK2 original save";
                taken = true;
            }
        }
        std::free(payload);
        std::free(fixed);
    }
    if (!taken) return false;
    std::snprintf(e->game_id, sizeof e->game_id, "tk2");
    e->game_code = M12_SAVE_GAME_CODE_TK2;
    e->loadable = 1;
    char line[sizeof e->title];
    char what[48];
    if (std::strcmp(kind, "TK2 slot") == 0) {
        std::snprintf(what, sizeof what, "%s %d", kind_text(locale, kind), (int)slot);
    } else {
        std::snprintf(what, sizeof what, "%s", kind_text(locale, kind));
    }
    if (e->champion_count >= 1 && e->party_names[0]) {
        std::snprintf(line, sizeof line, "tk2  L%d  [%s]  (%s)", (int)e->level, e->party_names, what);
    } else {
        std::snprintf(line, sizeof line, "tk2  L%d  (%s)", (int)e->level, what);
    }
    std::memcpy(e->title, line, sizeof line);
    return true;
}

// The export manifest of the program's own PC 3.4 exports, peeked in the
// file's first bytes: whether there is one, and whether it names this
// entry's title.
void peek_manifest(M12SaveBrowserEntry *e) {
    e->manifest_game_code = 0;
    e->manifest_state = M12_SAVE_MANIFEST_NOT_EXAMINED;
    if (e->size == 0 || e->size > TK1_PC34_FILE_LIMIT) return;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(e->path, 1, TK1_PC34_FILE_LIMIT, &bytes, &size)) return;
    if (size == e->size) {
        uint16_t version = 0, code = 0;
        uint32_t file_size = 0;
        const int peek = F0799_SAVEGAME_PC34PeekManifest_Compat(bytes, size, &version, &code, &file_size);
        if (peek == 1) {
            e->manifest_game_code = code;
            e->manifest_state = M12_SAVE_MANIFEST_PRESENT;
            if (e->game_code) {
                e->manifest_state = F0800_SAVEGAME_PC34ValidateGameCode_Compat(bytes, size, e->game_code, 1) == 1
                                        ? M12_SAVE_MANIFEST_THIS_TITLE
                                        : M12_SAVE_MANIFEST_OTHER_TITLE;
            }
        } else if (peek == -14) {
            e->manifest_state = M12_SAVE_MANIFEST_NONE;
        } else if (peek == -11) {
            e->manifest_state = M12_SAVE_MANIFEST_UNSUPPORTED;
        }
    }
    std::free(bytes);
}

// Cuts a summary line to the entry's field.
void set_summary(M12SaveBrowserEntry *e, const char *line) {
    const size_t n = std::strlen(line) < sizeof e->title - 1 ? std::strlen(line) : sizeof e->title - 1;
    std::memcpy(e->title, line, n);
    e->title[n] = '\0';
}

// An original PC 3.4 save of title A, one without the program's export
// manifest, read part by part as a resume reads it (at most 1 MiB), with
// its party's map and names, and checked by an export and reload of its
// world; one whose parts do not hand off but whose header is an original's
// is listed by its header alone and cannot be started. 1 when it took the
// entry.
int try_parse_tk1_pc34_vanilla_entry(M12SaveBrowserEntry *e, const char *id, int32_t locale) {
    if (e->manifest_state != M12_SAVE_MANIFEST_NONE || e->size == 0 || e->size > TK1_PC34_FILE_LIMIT) return 0;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(e->path, 1, TK1_PC34_FILE_LIMIT, &bytes, &size)) return 0;
    auto *party = static_cast<Tk1Party *>(std::calloc(1, sizeof(Tk1Party)));
    if (!party) {
        std::free(bytes);
        return 0;
    }
    Tk1OriginalPc34HandoffTargets targets{};
    targets.party = party;
    Tk1OriginalPc34Handoff report{};
    const bool pc34 = tk1_v1_original_save_pc34_handoff_bytes(bytes, size, &targets, &report) == TK1_PC34_HANDOFF_OK;
    char line[320];
    if (!pc34) {
        // A bare original header: the party and timeline parts the import
        // reads, and nothing to start.
        bool header_only = size == e->size && F0800_SAVEGAME_PC34ValidateGameCode_Compat(bytes, size, 209, 0) == 1;
        if (header_only) {
            std::memset(party, 0, sizeof *party);
            Tk1SectionedSave save{};
            F0775_SAVEGAME_InitEmpty_Compat(&save);
            save.party = party;
            header_only = F0796_SAVEGAME_ImportPC34_Compat(bytes, size, &save, 0) == 0;
        }
        std::free(bytes);
        if (!header_only) {
            std::free(party);
            return 0;
        }
        e->loadable = 0;
        e->party_names[0] = '\0';
        e->level = party->map;
        e->champion_count = party->champion_count;
        std::free(party);
        if (e->level < 0) {
            std::snprintf(line, sizeof line, "%s (%s)", id, kind_text(locale, "PC34 header only"));
        } else {
            std::snprintf(line, sizeof line, "%s  L%d  (%s)", id, (int)e->level, kind_text(locale, "PC34 header only"));
        }
        set_summary(e, line);
        return 1;
    }
    std::free(bytes);
    if (std::strcmp(id, "tk1") == 0 && report.classification.kind == TK1_ORIGINAL_SAVE_KIND_PC34 &&
        report.status == 0) {
        // The world through an export (under title A's game code) and a
        // reload; the receipt's comparison, made with the seed the batch
        // export writes with, when that cannot be had.
        size_t written = 0;
        bool round_trip = false;
        if (auto *out = static_cast<uint8_t *>(std::malloc(TK1_PC34_FILE_LIMIT))) {
            Tk1OriginalPc34Handoff source{}, reload{};
            round_trip = tk1_v1_original_save_pc34_roundtrip_world_file(e->path, M12_SAVE_GAME_CODE_TK1, out,
                                                                        TK1_PC34_FILE_LIMIT, &written, &source,
                                                                        &reload) == 0;
            std::free(out);
        }
        Tk1Pc34RoundtripReadiness receipt{};
        TK1_BuildOriginalPC34RoundtripReceipt(e->path, M12_PC34_EXPORT_DEFAULT_SEED, &receipt);
        e->pc34_details = 1;
        e->details_marker = 1;
        e->original_save_kind = (uint16_t)report.classification.kind;
        uint32_t parts = 0;
        for (uint32_t part : report.part_sizes) parts += part;
        e->part_total = (int32_t)parts;
        e->round_trip_verified = round_trip ? 1 : (receipt.core_passed ? 1 : 0);
        e->byte_count = written ? (int32_t)written : (int32_t)e->size;
        // The batch export's receipt folds this in for each save.
        uint32_t h = 0x811C9DC5u;
        for (uint32_t f : report.source_fingerprints) h = gk_fnv1a32_le32(h, f);
        e->handoff_fingerprint = h;
    }
    e->level = party->map;
    e->champion_count = party->champion_count;
    size_t used = 0;
    for (int32_t i = 0; i < party->champion_count && i < 4; ++i) {
        if (!party->champions[i].present) continue;
        char name[TK1_CHAMPION_NAME_SIZE + 1];
        format_champion_name(party->champions[i].name, name);
        if (!name[0]) continue;
        const int n = std::snprintf(e->party_names + used, sizeof e->party_names - used, "%s%s", used ? ", " : "",
                                    name);
        if (n < 0 || (size_t)n >= sizeof e->party_names - used) break;
        used += (size_t)n;
    }
    std::free(party);
    if (e->level < 0) {
        std::snprintf(line, sizeof line, "%s (%s)", id, kind_text(locale, "original PC34 save"));
    } else if (e->champion_count <= 0 || !e->party_names[0]) {
        std::snprintf(line, sizeof line, "%s  L%d  (%s)", id, (int)e->level, kind_text(locale, "original PC34 save"));
    } else {
        std::snprintf(line, sizeof line, "%s  L%d  [%s]  (%s)", id, (int)e->level, e->party_names,
                      kind_text(locale, "original PC34 save"));
    }
    e->loadable = 1;
    set_summary(e, line);
    return 1;
}

// An original Amiga save of title A, checked whole: one whose manifest
// could not be told or that has none.
bool describe_amiga(M12SaveBrowserEntry *e, const char *id) {
    if (e->manifest_state != M12_SAVE_MANIFEST_NONE && e->manifest_state != M12_SAVE_MANIFEST_NOT_EXAMINED) return false;
    if (e->size == 0 || e->size > TK1_PC34_FILE_LIMIT) return false;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(e->path, 1, TK1_PC34_FILE_LIMIT, &bytes, &size)) return false;
    Tk1AmigaSaveReceipt receipt{};
    const bool amiga = tk1_v1_original_save_amiga_f0435_receipt_bytes(bytes, size, &receipt) == TK1_AMIGA_SAVE_OK;
    std::free(bytes);
    if (!amiga) return false;
    e->level = (int16_t)receipt.map;
    e->champion_count = (uint16_t)receipt.champion_count;
    e->party_names[0] = '\0';
    char line[sizeof e->title + 48];
    std::snprintf(line, sizeof line, "%s  L%d", id, (int)e->level);
    e->loadable = 1;
    set_summary(e, line);
    return true;
}

bool describe_original(M12SaveBrowserEntry *e, const char *id, int32_t locale) {
    return try_parse_tk1_pc34_vanilla_entry(e, id, locale) == 1 || describe_amiga(e, id);
}

// The program's sectioned save container of title A: the seven sections
// read into records of its own; the party tells the summary.
struct SectionedTargets {
    Tk1Party party;
    Tk1MovementResultWords movement;
    Tk1SensorEffectList sensors;
    Tk1Timeline timeline;
    Tk1CombatState combat;
    Tk1MagicState magic;
    Tk1DungeonDelta delta;
};

bool describe_sectioned(M12SaveBrowserEntry *e, const char *id) {
    // The container has one size; no other file is read as one.
    if (e->size != (uint64_t)TK1_SECTIONED_SAVE_SIZE) return false;
    auto *t = static_cast<SectionedTargets *>(std::calloc(1, sizeof(SectionedTargets)));
    if (!t) return false;
    Tk1SectionedSave save{};
    F0775_SAVEGAME_InitEmpty_Compat(&save);
    save.party = &t->party;
    save.movement = &t->movement;
    save.sensors = &t->sensors;
    save.timeline = &t->timeline;
    save.combat = &t->combat;
    save.magic = &t->magic;
    save.delta = &t->delta;
    const bool loaded = F0786_SAVEGAME_LoadFromFile_Compat(e->path, &save) == TK1_SECTIONED_OK;
    if (loaded) {
        e->loadable = 1;
        e->level = t->party.map;
        e->champion_count = t->party.champion_count;
        e->party_names[0] = '\0';
        size_t used = 0;
        for (int32_t i = 0; i < t->party.champion_count && i < 4; ++i) {
            if (!t->party.champions[i].present) continue;
            char name[TK1_CHAMPION_NAME_SIZE + 1];
            format_champion_name(t->party.champions[i].name, name);
            if (!name[0]) continue;
            const int n =
                std::snprintf(e->party_names + used, sizeof e->party_names - used, "%s%s", used ? ", " : "", name);
            if (n < 0 || (size_t)n >= sizeof e->party_names - used) break;
            used += (size_t)n;
        }
        char line[sizeof e->title + 160];
        if (e->champion_count >= 1 && e->level >= 0) {
            std::snprintf(line, sizeof line, "%s  L%d  [%s]", id, (int)e->level, e->party_names);
        } else if (e->champion_count >= 1) {
            std::snprintf(line, sizeof line, "%s  [%s]", id, e->party_names);
        } else {
            std::snprintf(line, sizeof line, "%s", id);
        }
        set_summary(e, line);
    }
    std::free(t);
    return loaded;
}

// Title B's save loaded into a scratch runtime as its resume loads it: the
// runtime's map and the party record's champions, a nameless one named by
// its place unless it is a nameless dead one (no health at all). False when
// the runtime does not load it.
bool describe_rqz_runtime(M12SaveBrowserEntry *e) {
    if (rqz_v1_runtime_can_load_resume_path(e->path) != 1) return false;
    std::unique_ptr<RqzV1Runtime> rt(new (std::nothrow) RqzV1Runtime);
    auto party = std::make_unique<RqzV1PartyState>();
    if (!rt || !party) return false;
    rqz_v1_runtime_init(rt.get(), nullptr);
    const bool loaded = rqz_v1_runtime_load_game_from_path(rt.get(), e->path) == 0 &&
                        rqz_v1_runtime_get_party_state(rt.get(), party.get()) != 0;
    if (loaded) {
        e->level = (int32_t)rt->party_map;
        e->champion_count =
            party->champion_count > 0 && rt->champion_count < 1 ? party->champion_count : rt->champion_count;
        e->party_names[0] = '\0';
        size_t at = 0;
        for (int i = 0; i < party->champion_count && i < 4; ++i) {
            const RqzV1Champion &c = party->champions[i];
            int n = (int)strnlen(c.name, sizeof c.name);
            while (n > 0 && (c.name[n - 1] == ' ' || c.name[n - 1] == '\0')) --n;
            char one[24];
            if (n > 0) {
                std::snprintf(one, sizeof one, "%.*s", n, c.name);
            } else if (c.max_health <= 0 && c.health < 1) {
                continue;
            } else {
                std::snprintf(one, sizeof one, "CHAMPION %d", i + 1);
            }
            const int w = std::snprintf(e->party_names + at, sizeof e->party_names - at, "%s%s", at ? ", " : "", one);
            if (w < 0 || (size_t)w >= sizeof e->party_names - at) break;
            at += (size_t)w;
        }
    }
    rqz_v1_runtime_cleanup(rt.get());
    return loaded;
}

// Fills what the file itself tells: the program's own title A saves and
// quick saves, and the original PC 3.4 and Amiga saves; any other save is
// listed unreadable.
void describe(M12SaveBrowserEntry *e, int32_t locale) {
    e->level = -1;
    e->champion_count = 0;
    e->loadable = 0;
    peek_manifest(e);
    char id[sizeof e->game_id];
    std::memcpy(id, e->game_id, sizeof id);
    const bool tk1 = e->game_code == M12_SAVE_GAME_CODE_TK1;
    if (tk1 && is_program_named(e->file_name) && m12_save_browser_is_quick_save(e->path, e->size)) {
        e->loadable = 1;
        std::snprintf(e->title, sizeof e->title, "%s (%s)", id, kind_text(locale, "quick save"));
        return;
    }
    Tk1SaveHeader header{};
    if (tk1 && e->size <= TK1_SAVE_FILE_LIMIT && TK1_ValidateSaveFile(e->path, &header) == TK1_SAVE_OK &&
        header.save_kind == TK1_SAVE_KIND_OWN) {
        e->loadable = 1;
        e->level = header.map;
        e->champion_count = header.champion_count;
        e->party_names[0] = '\0';
        // A save that carries its dungeon loads on its own and then tells
        // its party's names; one made on the title's own dungeon tells what
        // its header holds.
        if (tk1_save_carried_dungeon_size(&header) > 0) {
            if (Tk1World *world = F0880_WORLD_AllocDefault_Compat()) {
                Tk1SaveHeader loaded{};
                if (TK1_LoadGame(e->path, world, &loaded) == TK1_SAVE_OK) {
                    const Tk1Party &party = world->party;
                    e->level = party.map;
                    e->champion_count = party.champion_count;
                    size_t used = 0;
                    for (int32_t i = 0; i < party.champion_count && i < 4; ++i) {
                        if (!party.champions[i].present) continue;
                        char name[TK1_CHAMPION_NAME_SIZE + 1];
                        format_champion_name(party.champions[i].name, name);
                        if (!name[0]) continue;
                        const int n = std::snprintf(e->party_names + used, sizeof e->party_names - used, "%s%s",
                                                    used ? ", " : "", name);
                        if (n < 0 || (size_t)n >= sizeof e->party_names - used) break;
                        used += (size_t)n;
                    }
                }
                F0883_WORLD_Free_Compat(world);
                std::free(world);
            }
        }
        const char *kind = kind_text(locale, "Glimmerak native save");
        char line[sizeof e->title + 160];
        if (e->level < 0) {
            std::snprintf(line, sizeof line, "%s (%s)", id, kind);
        } else if (e->champion_count >= 1 && e->party_names[0]) {
            std::snprintf(line, sizeof line, "%s  L%d  [%s]  (%s)", id, (int)e->level, e->party_names, kind);
        } else {
            std::snprintf(line, sizeof line, "%s  L%d  (%s)", id, (int)e->level, kind);
        }
        set_summary(e, line);
        return;
    }
    if (tk1 && describe_original(e, id, locale)) return;
    if (describe_sectioned(e, id)) return;
    if ((e->game_code == M12_SAVE_GAME_CODE_TK2 || e->game_code == 0) && describe_tk2(e, locale)) return;
    // Title B: a save its runtime resumes (the program's own, an original
    // Atari save, an rqzwin save it takes), or an rqzwin save it does not
    // take yet, listed without a level and not started.
    RqzV1SaveFileSummary rqz{};
    if ((e->game_code == M12_SAVE_GAME_CODE_RQZ || e->game_code == 0) &&
        rqz_v1_save_describe_file(e->path, &rqz) == 1 && (rqz.loadable || rqz.kind == 3)) {
        if (e->game_code == 0 || !e->game_id[0]) {
            std::snprintf(e->game_id, sizeof e->game_id, "rqz");
            e->game_code = M12_SAVE_GAME_CODE_RQZ;
        }
        char line[sizeof e->title + 160];
        e->party_names[0] = '\0';
        if (rqz.loadable && describe_rqz_runtime(e)) {
            e->loadable = 1;
            if (e->champion_count >= 1 && e->party_names[0]) {
                std::snprintf(line, sizeof line, "%s  L%d  [%s]  (%s)", e->game_id, (int)e->level, e->party_names,
                              kind_text(locale, "RQZ runtime save"));
            } else {
                std::snprintf(line, sizeof line, "%s  L%d  (%s)", e->game_id, (int)e->level,
                              kind_text(locale, "RQZ runtime save"));
            }
        } else if (rqz.kind == 3) {
            // An rqzwin save the scratch runtime did not load: the runtime
            // the game starts resumes it, or does not yet.
            e->loadable = rqz.loadable ? 1 : 0;
            e->level = -1;
            e->champion_count = 0;
            std::snprintf(line, sizeof line, "%s (%s)", e->game_id,
                          kind_text(locale, rqz.loadable ? "RQZWin save" : "RQZWin save; import pending"));
        } else if (rqz.loadable) {
            // The program's own title B save, which a runtime without the
            // edition's dungeon does not load: what the file says.
            e->loadable = 1;
            e->level = rqz.level;
            e->champion_count = rqz.champion_count;
            size_t at = 0;
            for (int i = 0; i < rqz.champion_count && i < 4; ++i) {
                char one[24];
                if (rqz.names[i][0]) {
                    std::snprintf(one, sizeof one, "%.16s", rqz.names[i]);
                } else {
                    std::snprintf(one, sizeof one, "CHAMPION %d", i + 1);
                }
                const int n =
                    std::snprintf(e->party_names + at, sizeof e->party_names - at, "%s%s", at ? ", " : "", one);
                if (n < 0 || (size_t)n >= sizeof e->party_names - at) break;
                at += (size_t)n;
            }
            if (e->champion_count >= 1 && e->party_names[0]) {
                std::snprintf(line, sizeof line, "%s  L%d  [%s]  (%s)", e->game_id, (int)e->level, e->party_names,
                              kind_text(locale, "RQZ runtime save"));
            } else {
                std::snprintf(line, sizeof line, "%s  L%d  (%s)", e->game_id, (int)e->level,
                              kind_text(locale, "RQZ runtime save"));
            }
        }
        set_summary(e, line);
        return;
    }
    int32_t zx = 0, zy = 0;
    char zname[40];
    if ((e->game_code == M12_SAVE_GAME_CODE_ZORVA || e->game_code == 0) &&
        m12_zorva_save_readable(e->path, &e->level, &zx, &zy, zname, sizeof zname)) {
        std::snprintf(e->game_id, sizeof e->game_id, "zorva");
        e->loadable = 1;
        e->champion_count = 0;
        e->party_names[0] = '\0';
        char line[sizeof e->title + 64];
        if (zname[0]) {
            std::snprintf(line, sizeof line, "zorva  L%d  X%d Y%d  (%.*s)", (int)e->level, (int)zx, (int)zy, 32, zname);
        } else {
            std::snprintf(line, sizeof line, "zorva  L%d  X%d Y%d  (GZVS save)", (int)e->level, (int)zx, (int)zy);
        }
        set_summary(e, line);
        return;
    }
    // Title D resumes from this image in its save folder when it starts.
    VeskarV1PceBramInfo bram{};
    if (e->game_code == M12_SAVE_GAME_CODE_VESKAR &&
        veskar_v1_pce_bram_classify_path(e->path, &bram) == VESKAR_BRAM_SAVE_ENTRY) {
        e->loadable = 1;
        std::snprintf(e->title, sizeof e->title, "%s  (%s)", id, kind_text(locale, "backup memory save"));
        return;
    }
    // Title A's PC edition names its saves TKSAVE.DAT and TKSAVE.BAK too:
    // a file of that name that title B cannot read is read as title A's,
    // and listed under title A when it is one.
    if (e->game_code == M12_SAVE_GAME_CODE_RQZ &&
        (gk_ascii_equal_nocase(e->file_name, "TKSAVE.DAT") || gk_ascii_equal_nocase(e->file_name, "TKSAVE.BAK")) &&
        describe_original(e, "tk1", locale)) {
        std::snprintf(e->game_id, sizeof e->game_id, "tk1");
        e->game_code = M12_SAVE_GAME_CODE_TK1;
        return;
    }
    // No reader took it: what its export manifest says decides.
    e->level = -1;
    e->champion_count = 0;
    e->party_names[0] = '\0';
    char what[96];
    switch (e->manifest_state) {
    case M12_SAVE_MANIFEST_UNSUPPORTED:
        std::snprintf(what, sizeof what, "%s", kind_text(locale, "unsupported save manifest"));
        break;
    case M12_SAVE_MANIFEST_OTHER_TITLE:
        std::snprintf(what, sizeof what, kind_text(locale, "wrong-game save is %s"),
                      F0801_SAVEGAME_PC34GameCodeName_Compat(e->manifest_game_code));
        break;
    case M12_SAVE_MANIFEST_THIS_TITLE:
        e->loadable = 1;
        std::snprintf(what, sizeof what, kind_text(locale, "PC34 %s save"),
                      F0801_SAVEGAME_PC34GameCodeName_Compat(e->manifest_game_code));
        break;
    default: std::snprintf(what, sizeof what, "%s", kind_text(locale, "corrupt/unreadable")); break;
    }
    char line[sizeof e->game_id + sizeof what + 4];
    std::snprintf(line, sizeof line, "%s (%s)", id, what);
    set_summary(e, line);
}

int is_save_file(const char *name) {
    if (!name) return 0;
    return in_table(name, k_tk1_names) || in_table(name, k_rqz_names) || is_rqz_own_slot(name) || is_tk2_slot(name) ||
                   is_zorva_slot(name) || is_veskar_backup_memory(name) || is_program_named(name)
               ? 1
               : 0;
}

bool already_listed(const M12SaveBrowser &b, const char *path) {
    for (int32_t i = 0; i < b.count; ++i) {
        if (std::strcmp(b.saves[i].path, path) == 0) return true;
    }
    return false;
}

// The save files of one folder, in the order the file system lists them,
// while fewer than 64 are listed; the number added.
int32_t save_browser_scan_dir(M12SaveBrowser *b, const char *folder) {
    if (!b || !folder || !*folder || b->count >= M12_SAVE_BROWSER_MAX_SAVES) return 0;
    DIR *dir = opendir(folder);
    if (!dir) return 0;
    const int32_t before = b->count;
    while (b->count < M12_SAVE_BROWSER_MAX_SAVES) {
        const dirent *d = readdir(dir);
        if (!d) break;
        if (!is_save_file(d->d_name)) continue;
        char path[512];
        const int n = std::snprintf(path, sizeof path, "%s/%s", folder, d->d_name);
        if (n < 1 || n > 255 || already_listed(*b, path)) continue;
        M12SaveBrowserEntry &e = b->saves[b->count];
        e = M12SaveBrowserEntry{};
        e.valid = 1;
        std::snprintf(e.file_name, sizeof e.file_name, "%s", d->d_name);
        std::memcpy(e.path, path, (size_t)n + 1);
        m12_save_browser_game_id(d->d_name, e.game_id, sizeof e.game_id);
        struct stat st;
        if (::stat(path, &st) == 0) {
            e.modified = (int64_t)st.st_mtime;
            e.size = (uint64_t)st.st_size;
        }
        e.game_code = game_code_of(e.game_id);
        describe(&e, b->locale);
        ++b->count;
    }
    closedir(dir);
    return b->count - before;
}

// A folder text used only when it fits 511 characters.
void scan_formatted(M12SaveBrowser *b, const char *format, const char *base, const char *game) {
    char folder[512];
    const int n = std::snprintf(folder, sizeof folder, format, base, game);
    if (n >= 1 && n <= 511) save_browser_scan_dir(b, folder);
}

int compare_entries(const void *pa, const void *pb) {
    const M12SaveBrowserEntry *a = static_cast<const M12SaveBrowserEntry *>(pa);
    const M12SaveBrowserEntry *b = static_cast<const M12SaveBrowserEntry *>(pb);
    if (a->modified != b->modified) return a->modified > b->modified ? -1 : 1;
    const int names = std::strcmp(a->file_name, b->file_name);
    // Files of one name in two folders (a title's save in the data folder
    // and in the per-user one) keep one order from run to run, whatever
    // order the folders were read in.
    return names != 0 ? names : std::strcmp(a->path, b->path);
}

bool has_list(const M12SaveBrowser *b) { return b->count > 0 && b->count <= M12_SAVE_BROWSER_MAX_SAVES; }

// Removes the selected file and its entry; false when the file stays.
bool delete_selected(M12SaveBrowser *b) {
    if (!has_list(b) || b->selection < 0 || b->selection >= b->count) return false;
    if (std::remove(b->saves[b->selection].path) != 0) return false;
    const int32_t old_count = b->count;
    std::memmove(&b->saves[b->selection], &b->saves[b->selection + 1],
                 (size_t)(b->count - b->selection - 1) * sizeof(M12SaveBrowserEntry));
    --b->count;
    b->saves[b->count] = M12SaveBrowserEntry{};
    if (old_count >= 2 && b->selection >= b->count) b->selection = b->count - 1;
    if (b->count == 0) b->selection = 0;
    if (b->top_row > b->selection) b->top_row = b->selection;
    return true;
}

}  // namespace

int m12_save_browser_is_save_name(const char *name) { return is_save_file(name); }

void m12_save_browser_game_id(const char *name, char *out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    if (!name) return;
    const char *id = "";
    char word[32];
    if (in_table(name, k_tk1_names)) {
        id = "tk1";
    } else if (in_table(name, k_rqz_names) || is_rqz_own_slot(name)) {
        id = "rqz";
    } else if (is_zorva_slot(name)) {
        id = "zorva";
    } else if (is_tk2_slot(name)) {
        id = "tk2";
    } else if (is_veskar_backup_memory(name)) {
        id = "veskar";
    } else if (std::strncmp(name, "glimmerak-", 10) == 0) {
        const char *rest = name + 10;
        for (const char *game : {"tk1", "rqz", "tk2"}) {
            const size_t n = std::strlen(game);
            if (std::strncmp(rest, game, n) == 0 && (rest[n] == '-' || std::strncmp(rest + n, ".sav", 4) == 0)) {
                id = game;
                break;
            }
        }
        if (!*id) {
            const char *end = std::strstr(rest, "-quicksave.sav");
            if (!end) end = std::strstr(rest, ".sav");
            const size_t n = end ? (size_t)(end - rest) : 0;
            if (n >= 1 && n <= 31) {
                std::memcpy(word, rest, n);
                word[n] = '\0';
                id = word;
            }
        }
    }
    std::snprintf(out, size, "%s", id);
}

int m12_zorva_save_readable(const char *path, int32_t *out_level, int32_t *out_x, int32_t *out_y, char *out_name,
                            size_t name_size) {
    const size_t pool_size = zorva_v1_save_max_champion_pool_size(), world_size = zorva_v1_save_max_world_size();
    auto *pool = static_cast<uint8_t *>(std::malloc(pool_size));
    auto *world = static_cast<uint8_t *>(std::malloc(world_size));
    ZorvaSaveHeader header{};
    size_t pool_length = 0, world_length = 0;
    char error[128];
    const bool read = pool && world &&
                      zorva_v1_load_from_path(path, &header, pool, pool_size, &pool_length, world, world_size,
                                              &world_length, error, sizeof error) == 0;
    std::free(pool);
    std::free(world);
    if (read && out_level) *out_level = header.level;
    if (read && out_x) *out_x = header.x;
    if (read && out_y) *out_y = header.y;
    if (out_name && name_size > 0) {
        // The header's name field need not end in a NUL.
        const size_t n = read ? strnlen(header.label, sizeof header.label) : 0;
        const size_t kept = n < name_size - 1 ? n : name_size - 1;
        std::memcpy(out_name, header.label, kept);
        out_name[kept] = '\0';
    }
    return read ? 1 : 0;
}

int m12_save_browser_is_quick_save(const char *path, uint64_t size) {
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return 0;
    uint8_t head[M11_QUICKSAVE_HEADER_SIZE];
    const bool read = std::fread(head, 1, sizeof head, fp) == sizeof head;
    std::fclose(fp);
    if (!read || std::memcmp(head, "GKM11QS1", 8) != 0) return 0;
    const uint32_t length = gk_le32(head + 8);
    return length != 0 && size == (uint64_t)length + M11_QUICKSAVE_HEADER_SIZE;
}

int32_t M12_SaveBrowser_Scan(M12SaveBrowser *browser, const char *data_dir) {
    if (!browser || !data_dir) return 0;
    M12SaveBrowser &b = *browser;
    b.count = 0;
    b.selection = 0;
    b.top_row = 0;
    b.delete_armed = 0;
    for (M12SaveBrowserEntry &e : b.saves) e = M12SaveBrowserEntry{};
    if (data_dir && *data_dir) {
        save_browser_scan_dir(&b, data_dir);
        for (const char *game : k_games) {
            scan_formatted(&b, "%s/../saves/%s", data_dir, game);
            scan_formatted(&b, "%s/saves/%s", data_dir, game);
        }
    }
    char user[512];
    if (FSP_GetUserDataDir(user, sizeof user) == 1) {
        for (const char *game : k_games) scan_formatted(&b, "%s/saves/%s", user, game);
    }
    if (b.count >= 2) std::qsort(b.saves, (size_t)b.count, sizeof b.saves[0], compare_entries);
    return b.count;
}

int32_t M12_SaveBrowser_ScanFolder(M12SaveBrowser *browser, const char *folder) {
    if (!browser) return 0;
    save_browser_scan_dir(browser, folder);
    if (browser->count >= 2) std::qsort(browser->saves, (size_t)browser->count, sizeof browser->saves[0], compare_entries);
    return browser->count;
}

int32_t M12_StartupMenu_OpenSaveBrowser(M12StartupMenu *menu) {
    if (!menu) return -1;
    menu->save_browser_return_view = menu->view != M12_VIEW_MAIN ? 1 : 0;
    menu->save_browser.locale = m12_locale_index(menu);
    int32_t count = M12_SaveBrowser_Scan(&menu->save_browser, M12_AssetStatus_GetDataDir(&menu->asset_status));
    // Title C's saves wherever its start menu and the resume card find them.
    char folders[M12_TK2_SAVE_FOLDERS][512];
    const int tk2_folders = m12_tk2_save_folders(menu, folders, M12_TK2_SAVE_FOLDERS);
    for (int i = 0; i < tk2_folders; ++i) count = M12_SaveBrowser_ScanFolder(&menu->save_browser, folders[i]);
    if (count > 0) {
        menu->view = M12_VIEW_SAVE_BROWSER;
        return 0;
    }
    m12_enter_message_view(menu);
    m12_show_translated_message(menu, "NO SAVES FOUND", "SAVE A GAME FIRST", "ESC RETURNS TO MENU");
    return -1;
}

int M12_SaveBrowser_HandleInput(M12SaveBrowser *browser, int32_t command) {
    if (!browser || !has_list(browser)) return 0;
    M12SaveBrowser &b = *browser;
    if (b.delete_armed && command != 5) {
        b.delete_armed = 0;
        return 0;
    }
    switch (command) {
    case 1:
        if (b.selection > 0) {
            const int32_t old = b.selection--;
            if (b.top_row >= old) b.top_row = b.selection;
        }
        return 0;
    case 2:
        if (b.selection < b.count - 1) {
            const int32_t old = b.selection++;
            if (old >= b.top_row + M12_SAVE_BROWSER_VISIBLE_ROWS - 1) b.top_row = old - 6;
        }
        return 0;
    case 5:
        if (b.delete_armed) {
            delete_selected(&b);
            b.delete_armed = 0;
            return 0;
        }
        if (b.selection < 0 || b.selection >= b.count) return 0;
        // Title B's start says why it refuses a file listed unreadable, in
        // the launcher's box with the file's name, as it does for one it
        // lists and then cannot resume.
        return b.saves[b.selection].loadable || b.saves[b.selection].game_code == M12_SAVE_GAME_CODE_RQZ ? 1 : 0;
    case 7: b.delete_armed = 1; return 0;
    default: return 0;
    }
}

const M12SaveBrowserEntry *M12_SaveBrowser_GetSelected(const M12SaveBrowser *browser) {
    if (!browser || !has_list(browser)) return nullptr;
    if (browser->selection < 0 || browser->selection >= browser->count) return nullptr;
    const M12SaveBrowserEntry *save = &browser->saves[browser->selection];
    return save->valid ? save : nullptr;
}

void M12_SaveBrowser_Draw(const M12SaveBrowser *browser, uint8_t *picture) {
    (void)picture;
    if (!browser || !has_list(browser)) return;
    // The times of the visible rows, formatted as the list would show
    // them; the views draw the rows themselves.
    char when[32];
    const int32_t top = browser->top_row < 0 ? 0 : browser->top_row;
    for (int32_t i = top; i < browser->count && i < top + M12_SAVE_BROWSER_VISIBLE_ROWS; ++i) {
        const time_t t = (time_t)browser->saves[i].modified;
        struct tm local;
        if (!localtime_r(&t, &local) || std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local) == 0)
            std::snprintf(when, sizeof when, "unknown");
    }
}

int M12_SaveBrowser_DeleteSelected(M12SaveBrowser *browser) {
    return browser && delete_selected(browser) ? 0 : -1;
}

const char *M12_SaveBrowser_DisplayLine(const M12SaveBrowserEntry *entry) {
    if (!entry) return "";
    return entry->title[0] ? entry->title : entry->file_name;
}

int32_t M12_SaveBrowser_FirstTk1Save(const M12SaveBrowser *browser) {
    if (!browser || !has_list(browser)) return -1;
    for (int32_t i = 0; i < browser->count; ++i) {
        const M12SaveBrowserEntry &e = browser->saves[i];
        if (e.valid && e.loadable && std::strcmp(e.game_id, "tk1") == 0) return i;
    }
    return -1;
}

namespace {

const char *path_basename(const char *path) {
    if (!path) return "";
    const char *slash = std::strrchr(path, '/'), *back = std::strrchr(path, '\\');
    const char *last = !slash ? back : (!back ? slash : (slash > back ? slash : back));
    return last ? last + 1 : path;
}

}  // namespace

const char *m12_save_browser_basename(const char *path) { return path_basename(path); }

// ------------------------------------------------------------ copies

namespace {

// Copies into a temporary file beside the destination, flushed to the disk,
// then gives it the destination's name without ever replacing a file there
// (a hard link fails on an existing name); the temporary file goes in every
// case, so a failure leaves nothing behind.
int copy_file_bytes(const char *source, const char *destination) {
    if (!source || !destination || !*source || !*destination || std::strcmp(source, destination) == 0) return -1;
    FILE *in = asset_open_regular_file(source);
    if (!in) return -1;
    char temp[600];
    const int n = std::snprintf(temp, sizeof temp, "%s.XXXXXX", destination);
    if (n < 0 || (size_t)n >= sizeof temp) {
        std::fclose(in);
        return -1;
    }
    const int fd = ::mkstemp(temp);
    if (fd < 0) {
        std::fclose(in);
        return -1;
    }
    // The copy is the player's file like any other, not a private one.
    bool ok = ::fchmod(fd, 0644) == 0;
    uint8_t block[8192];
    for (;;) {
        const size_t got = std::fread(block, 1, sizeof block, in);
        if (got == 0) break;
        for (size_t done = 0; done < got && ok;) {
            const ssize_t w = ::write(fd, block + done, got - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ok = false;
            else done += (size_t)w;
        }
        if (!ok) break;
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::link(temp, destination) != 0) ok = false;
    ::unlink(temp);
    return ok ? 0 : -1;
}

bool is_regular_file(const char *path) {
    struct stat st;
    return path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int m12_save_browser_copy_file(const char *source, const char *destination) {
    return copy_file_bytes(source, destination);
}

int M12_SaveBrowser_ExportSelected(const M12SaveBrowser *browser, const char *folder, char *out_path,
                                   size_t out_size) {
    if (out_path && out_size > 0) out_path[0] = '\0';
    const M12SaveBrowserEntry *save = M12_SaveBrowser_GetSelected(browser);
    if (!save || !folder || !*folder || !is_regular_file(save->path)) return -1;
    char destination[512];
    const int n = std::snprintf(destination, sizeof destination, "%s/%s", folder, save->file_name);
    if (n < 0 || (size_t)n >= sizeof destination || copy_file_bytes(save->path, destination) != 0) return -1;
    if (out_path && out_size > 0) std::snprintf(out_path, out_size, "%s", destination);
    return 0;
}

namespace {

bool rqz_file_importable(const char *path, const char *name) {
    if (gk_ascii_equal_nocase(name, "TKSAVE.DAT") || gk_ascii_equal_nocase(name, "TKSAVE.BAK")) {
        RqzV1PartyState *party = static_cast<RqzV1PartyState *>(std::malloc(sizeof(RqzV1PartyState)));
        const bool ok = party && rqz_v1_import_from_tk1_save_file(party, path, nullptr) > 0;
        std::free(party);
        return ok;
    }
    return rqz_v1_runtime_can_load_resume_path(path) == 1;
}

}  // namespace

int M12_SaveBrowser_ImportFile(const char *folder, const char *source, char *out_path, size_t out_size) {
    if (out_path && out_size > 0) out_path[0] = '\0';
    if (!folder || !*folder || !is_regular_file(source)) return -1;
    const char *name = m12_save_browser_basename(source);
    if (!m12_save_browser_is_save_name(name)) return -1;
    // The other titles' files are checked by their own readers before a
    // copy: title B's saves must be something its runtime can resume (its
    // title A party file a party it can import), title C's slot files a
    // session its start-up loads, title E's a save its reader reads whole,
    // title D's a backup memory image holding its save.
    if (in_table(name, k_rqz_names) && !rqz_file_importable(source, name)) return -1;
    if (is_tk2_slot(name)) {
        auto *session = static_cast<Tk2SessionRecord *>(std::calloc(1, sizeof(Tk2SessionRecord)));
        int32_t slot = 0, last = 0;
        const bool loads = session && load_tk2_session(source, session, &slot, &last) == 0;
        std::free(session);
        if (!loads) return -1;
    }
    if (is_zorva_slot(name) && !m12_zorva_save_readable(source, nullptr, nullptr, nullptr)) return -1;
    VeskarV1PceBramInfo bram{};
    if (is_veskar_backup_memory(name) && veskar_v1_pce_bram_classify_path(source, &bram) != VESKAR_BRAM_SAVE_ENTRY) {
        return -1;
    }
    char destination[512];
    const int n = std::snprintf(destination, sizeof destination, "%s/%s", folder, name);
    if (n < 0 || (size_t)n >= sizeof destination || copy_file_bytes(source, destination) != 0) return -1;
    if (out_path && out_size > 0) std::snprintf(out_path, out_size, "%s", destination);
    return 0;
}

int M12_StartupMenu_ImportSaveManifestPath(M12StartupMenu *menu, const char *path) {
    if (!menu) return 0;
    M12Config config;
    M12_Config_Load(&config, nullptr);
    m12_enter_message_view(menu);
    if (!M12_Config_ImportSaveManifestJSON(&config, path) || !M12_Config_Save(&config)) {
        m12_show_translated_message(menu, "IMPORT FAILED", "EXPORT A SAVE MANIFEST FIRST", "ESC RETURNS TO MENU");
        return 0;
    }
    // Only the manifest's values are taken: re-applying the whole settings
    // file would rescan the media on this thread and change process-wide
    // switches while a folder scan may be running.
    menu->quick_resume_enabled = config.quick_resume_enabled ? 1 : 0;
    menu->quick_resume_path_chosen = 0;  // the manifest's last save path stands
    for (int32_t k = 0; k < M12_LAUNCHER_GAME_SLOTS && k < M12_CONFIG_GAME_SLOTS; ++k) {
        M12GameOptions &slot = menu->game_options[k];
        slot.version_index = config.game_version_index[k] < 0 ? 0 : config.game_version_index[k];
        const int32_t language = config.game_language_index[k];
        slot.language = language < 0 ? 0 : language > M12_LAUNCHER_LANGUAGE_AUTO ? M12_LAUNCHER_LANGUAGE_AUTO : language;
    }
    char current[512];
    m12_copy_persisted_data_directory(menu->data_dir[0] ? menu->data_dir : M12_AssetStatus_GetDataDir(&menu->asset_status),
                                      current);
    char wanted[512];
    m12_copy_persisted_data_directory(config.data_dir, wanted);
    const bool new_folder = wanted[0] && std::strcmp(wanted, current) != 0;
    // Entries, editions, card art, creature picture, quick resume and the
    // launcher's settings, as after a scan of the folder in use; the data
    // folder in the file stays the one in use until the new one is scanned.
    m12_apply_completed_asset_scan(menu);
    m12_show_translated_message(menu, "SAVE MANIFEST IMPORTED", "QUICK RESUME PATH UPDATED", "ESC RETURNS TO MENU");
    // A new data folder is scanned by the folder job, which adopts it and
    // stores it as the data folder when the scan succeeds.
    if (new_folder) m12_begin_async_data_dir_scan(menu, config.data_dir, 0);
    return 1;
}
