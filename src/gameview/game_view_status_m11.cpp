#include "gameview/game_view_status_m11.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "shared/core/gk_ascii.h"
#include "shared/settings/gk_po.h"
#include "platform/platform_core.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_texts.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_message_area.h"
#include "tk1/rules/tk1_message_log.h"
#include "gameview/rqz/rqz_messages_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "gameview/viewport_cell_m11.h"

namespace {

// The names of the built-in English object tables, by type byte. The
// duplicated entries are the original's own.
constexpr const char *kWeaponNames[] = {
    "EYE OF TIME", "STORMRING", "TORCH", "FLAMITT", "STAFF OF CLAWS", "BOLT BLADE", "FURY",
    "THE GLIMMERAK", "DAGGER", "FALCHION", "SWORD", "RAPIER", "SABRE", "SAMURAI SWORD", "DELTA",
    "DIAMOND EDGE", "VORPAL BLADE", "THE INQUISITOR", "AXE", "HARDCLEAVE", "MACE",
    "MACE OF ORDER", "MORNING STAR", "CLUB", "STONE CLUB", "BOW", "CROSSBOW", "ARROW", "SLAYER",
    "SLING", "ROCK", "POISON DART", "THROWING STAR", "STICK", "STAFF", "WAND", "TEOWAND",
    "YEW STAFF", "STAFF OF MANAR", "SNAKE STAFF", "THE CONDUIT", "DRAGON SPIT", "SCEPTRE OF LYF",
    "HORN OF FEAR", "SPEED BOW", "THE GLIMMERAK",
};
constexpr const char *kArmourNames[] = {
    "CAPE", "CLOAK OF NIGHT", "BARBARIAN HIDE", "SANDALS", "LEATHER BOOTS", "ELVEN BOOTS",
    "LEATHER JERKIN", "LEATHER PANTS", "SUEDE BOOTS", "BLUE PANTS", "GHI", "GHI TROUSERS",
    "CALISTA", "CROWN OF NERRA", "BEZERKER HELM", "HELMET", "BASINET", "NETA SHIRT", "CHAINMAIL",
    "PLATE MAIL", "MITHRAL MAIL", "MITHRAL HOSEN", "LEG MAIL", "FOOT PLATE", "SMALL SHIELD",
    "WOODEN SHIELD", "LARGE SHIELD", "SHIELD OF LYTE", "SHIELD OF DARC", "DEXHELM",
};
constexpr const char *kPotionNames[] = {
    "MON POTION", "UM POTION", "DES POTION", "VEN POTION", "SAR POTION", "ZO POTION",
    "ROS POTION", "KU POTION", "DANE POTION", "NETA POTION", "BRO POTION", "MA POTION",
    "YA POTION", "EE POTION", "VI POTION", "WATER FLASK", "EMPTY FLASK",
};
constexpr const char *kContainerNames[] = {"CHEST", "OPEN CHEST", "OPEN CHEST"};
constexpr const char *kJunkNames[] = {
    "COMPASS", "WATERSKIN", "JEWEL SYMAL", "ILLUMULET", "ASHES", "BONES", "SAR COIN",
    "SILVER COIN", "GOLD COIN", "IRON KEY", "KEY OF B", "SOLID KEY", "SQUARE KEY",
    "TOURQUOISE KEY", "CROSS KEY", "ONYX KEY", "SKELETON KEY", "GOLD KEY", "WINGED KEY",
    "TOPAZ KEY", "SAPPHIRE KEY", "EMERALD KEY", "RUBY KEY", "RA KEY", "MASTER KEY", "BOULDER",
    "BLUE GEM", "ORANGE GEM", "GREEN GEM", "APPLE", "CORN", "BREAD", "CHEESE", "SCREAMER SLICE",
    "WORM ROUND", "DRUMSTICK", "DRAGON STEAK", "GEM OF AGES", "EKKHARD CROSS", "MOONSTONE",
    "THE HELLION", "PENDANT FERAL", "MAGICAL BOX", "MAGICAL BOX", "MIRROR OF DAWN", "ROPE",
    "RABBIT FOOT", "CORBAMITE", "CHOKER", "LOCK PICKS", "MAGNIFIER", "VEVUVOVA SPELL",
    "EMPTY FLASK",
};
static_assert(sizeof kWeaponNames / sizeof *kWeaponNames == 46);
static_assert(sizeof kArmourNames / sizeof *kArmourNames == 30);
static_assert(sizeof kPotionNames / sizeof *kPotionNames == 17);
static_assert(sizeof kJunkNames / sizeof *kJunkNames == 53);

template <size_t N>
const char *table_name(const char *const (&table)[N], int type) {
    return type >= 0 && (size_t)type < N ? table[type] : nullptr;
}

// Bounded copy; the destination always ends with a terminator.
int copy_text(char *dst, size_t size, const char *src) {
    if (!dst || size == 0) return 0;
    const int n = std::snprintf(dst, size, "%s", src ? src : "");
    return n < 0 ? 0 : (size_t)n >= size ? (int)(size - 1) : n;
}

const char *domain_of(const M11GameView *view) {
    return m11_text_domain_for_kind(view ? view->kind : M11_GAME_KIND_TK1);
}

const char *translate(const M11GameView *view, const char *text) {
    return gk_po_gettext_in_domain(domain_of(view), text);
}

// The conversions of a printf format in order ("%d" and "%5.2f" count by
// their flags, widths and letters): a translated format is used only when
// it converts the same arguments the same way, so a catalogue cannot make
// the formatting read arguments it was not given.
bool next_conversion(const char *&p, char *out, size_t size) {
    while (*p) {
        if (*p++ != '%') continue;
        if (*p == '%') {
            ++p;
            continue;
        }
        size_t n = 0;
        while (*p && !std::strchr("diouxXeEfFgGaAcspn", *p)) {
            if (n + 1 < size) out[n++] = *p;
            ++p;
        }
        if (!*p) {
            out[n] = '\0';
            return true;  // an unfinished conversion still counts
        }
        if (n + 1 < size) out[n++] = *p;
        out[n] = '\0';
        ++p;
        return true;
    }
    return false;
}

bool same_conversions(const char *a, const char *b) {
    char ca[32];
    char cb[32];
    for (;;) {
        const bool more_a = next_conversion(a, ca, sizeof ca);
        const bool more_b = next_conversion(b, cb, sizeof cb);
        if (more_a != more_b) return false;
        if (!more_a) return true;
        if (std::strcmp(ca, cb) != 0) return false;
    }
}

const char *translated_format(const M11GameView *view, const char *format) {
    return m11_translated_format_in_domain(domain_of(view), format);
}

bool env_is(const char *name, const char *value) {
    const char *v = PLAT_getenv(name);
    return v && std::strcmp(v, value) == 0;
}

bool vertical_slice_on() {
    const char *v = PLAT_getenv("GLIMMERAK_V2_VERTICAL_SLICE");
    return v && v[0] && std::strcmp(v, "0") != 0;
}

void ring_write(M11MessageLog *ring, const char *text, int32_t colour) {
    if (ring->head < 0 || ring->head >= M11_MESSAGE_LOG_ENTRIES) ring->head = 0;
    M11MessageLogEntry &entry = ring->entries[ring->head];
    copy_text(entry.text, sizeof entry.text, text);
    entry.colour = (uint8_t)colour;
    ring->head = (ring->head + 1) % M11_MESSAGE_LOG_ENTRIES;
    if (ring->count < M11_MESSAGE_LOG_ENTRIES) ++ring->count;
}

// Entry i back from the newest, or null.
const M11MessageLogEntry *ring_entry(const M11MessageLog *ring, int32_t i) {
    const int32_t count = ring->count < M11_MESSAGE_LOG_ENTRIES ? ring->count
                                                                  : M11_MESSAGE_LOG_ENTRIES;
    if (i < 0 || i >= count) return nullptr;
    const int32_t head = ring->head >= 0 && ring->head < M11_MESSAGE_LOG_ENTRIES ? ring->head : 0;
    return &ring->entries[(head - 1 - i + 2 * M11_MESSAGE_LOG_ENTRIES) % M11_MESSAGE_LOG_ENTRIES];
}

// The part of a composed line that tells repeats apart: what follows the
// first " - ", else what follows the first ": ", else the whole line.
const char *repeat_key(const char *text) {
    const char *dash = std::strstr(text, " - ");
    if (dash && dash[3]) return dash + 3;
    const char *colon = std::strstr(text, ": ");
    if (colon && colon[2]) return colon + 2;
    return text;
}

// Copies the first n bytes of a text, or fewer so that a character encoded
// in UTF-8 is never split.
int copy_prefix(char *dst, size_t size, const char *src, bool utf8_safe) {
    size_t n = std::strlen(src);
    if (n < size) return copy_text(dst, size, src);
    n = size - 1;
    if (utf8_safe) {
        while (n > 0 && ((unsigned char)src[n] & 0xC0) == 0x80) --n;
    }
    std::memcpy(dst, src, n);
    dst[n] = '\0';
    return (int)n;
}

const char *tk1_object_name(const M11GameView *view, const Tk1DungeonThings *things,
                            uint16_t thing, bool *translated) {
    *translated = false;
    if (!view->object_names_loaded) return nullptr;
    const int icon =
        tk1_v1_dungeon_get_object_icon_index_pc34(things, thing, view->world.party.direction);
    if (icon < 0 || icon >= M11_OBJECT_NAME_ROWS || !view->object_names[icon][0]) return nullptr;
    const char *name = view->object_names[icon];
    const char *text = gk_po_gettext_in_domain("tk1", name);
    *translated = text != name;
    return text;
}

// The type byte of an object's decoded record, or -1 when the record is
// missing.
int object_type_byte(const Tk1DungeonThings *things, int type, int index) {
    switch (type) {
    case TK1_THING_WEAPON:
        return things->weapons && index < things->weapon_count ? things->weapons[index].type : -1;
    case TK1_THING_ARMOUR:
        return things->armour && index < things->armour_count ? things->armour[index].type : -1;
    case TK1_THING_POTION:
        return things->potions && index < things->potion_count ? things->potions[index].type : -1;
    case TK1_THING_CONTAINER:
        return things->containers && index < things->container_count
                   ? things->containers[index].container_type
                   : -1;
    case TK1_THING_JUNK:
        return things->junk && index < things->junk_count ? things->junk[index].type : -1;
    default:
        return -1;
    }
}

const char *builtin_name(int type, int type_byte, const char **fallback) {
    switch (type) {
    case TK1_THING_WEAPON: *fallback = "WEAPON"; return table_name(kWeaponNames, type_byte);
    case TK1_THING_ARMOUR: *fallback = "ARMOUR"; return table_name(kArmourNames, type_byte);
    case TK1_THING_POTION: *fallback = "POTION"; return table_name(kPotionNames, type_byte);
    case TK1_THING_CONTAINER:
        *fallback = "CONTAINER";
        return table_name(kContainerNames, type_byte);
    case TK1_THING_JUNK: *fallback = "JUNK"; return table_name(kJunkNames, type_byte);
    default: *fallback = nullptr; return nullptr;
    }
}

// Appends one item to a ", "-separated list held in size bytes.
void append_item(char *text, size_t size, const char *item) {
    if (!text || size == 0 || !item) return;
    size_t len = std::strlen(text);
    if (len > 0) {
        if (len + 2 > size - 1) return;
        std::memcpy(text + len, ", ", 3);
        len += 2;
    }
    copy_text(text + len, size - len, item);
}

}  // namespace

const char *m11_translated_format_in_domain(const char *domain, const char *format) {
    if (!format) return "";
    const char *translated = gk_po_gettext_in_domain(domain, format);
    return translated && same_conversions(format, translated) ? translated : format;
}

const char *m11_text_domain_for_kind(int32_t kind) {
    switch (kind) {
    case M11_GAME_KIND_ZORVA: return "zorva";
    case M11_GAME_KIND_VESKAR: return "veskar";
    case M11_GAME_KIND_RQZ:
    case M11_GAME_KIND_RQZ_HINT_ORACLE: return "rqz";
    case M11_GAME_KIND_TK2: return "tk2";
    default: return "tk1";
    }
}

int m11_v1_chrome_mode_enabled(const M11GameView *view) {
    if (!view) return 0;
    const bool rqz = view->kind == M11_GAME_KIND_RQZ;
    if (vertical_slice_on()) {
        if (!rqz) return 0;
    } else if (!rqz && view->presentation_mode != 0 &&
               (view->kind > M11_GAME_KIND_TK1_DUNGEON_FILE || view->kind < 0 ||
                view->presentation_mode == 3)) {
        return 0;
    }
    return env_is("GLIMMERAK_V1_CHROME", "0") ? 0 : 1;
}

void m11_set_status(M11GameView *view, const char *title, const char *message) {
    if (!view) return;
    const char *t = translate(view, title ? title : "NONE");
    const char *m = translate(view, message ? message : "");
    copy_text(view->status_title, sizeof view->status_title, t);
    copy_text(view->status_message, sizeof view->status_message, m);
    ++view->status_serial;
    if (!m11_v1_chrome_mode_enabled(view)) return;
    char line[M11_LAST_PUSHED_STATUS_SIZE];
    if (!t[0]) {
        copy_text(line, sizeof line, m);
    } else if (!m[0]) {
        copy_text(line, sizeof line, t);
    } else {
        std::snprintf(line, sizeof line, "%s - %s", t, m);
    }
    m11_chrome_reroute_push_pass42(view, M11_LOG_COLOUR_STATUS, line, view->last_pushed_status,
                                   sizeof view->last_pushed_status);
}

void m11_show_status_answer_text(M11GameView *view, const char *text) {
    if (!view || !view->started || !text || !text[0]) return;
    if (!TK1_V1_TextMessage_IsPlayerFacingPc34Compat(text)) return;
    // Title C's game draws its status line in every frame; its start-up
    // screens draw none, and a question standing over them says itself.
    if (view->kind == M11_GAME_KIND_TK2 && (!view->tk2.startup_screens_active || view->dialog_overlay_open)) return;
    // Title B's running game answers on its own message line, in words a
    // player reads.
    char words[sizeof view->status_answer];
    if (view->kind == M11_GAME_KIND_RQZ) {
        text = m11_rqz_player_text(text, words, sizeof words);
        if (view->rqz.runtime_entered && !view->rqz.startup_active) {
            m11_rqz_print_message(view, text);
            return;
        }
        // Its start-up screens answer under their pictures, in the same words.
        if (!text[0]) return;
    }
    copy_text(view->status_answer, sizeof view->status_answer, text);
    view->status_answer_ms = M11_STATUS_ANSWER_MS;
}

namespace {

// A step, turn or wait that went as asked, or a game that started as asked,
// answers itself in the picture: the status such an input leaves is for
// the log only. A refused step (a wall, a closed exit) says so. The status
// holds translated texts, in either case (the picture's font has capitals
// only).
bool plain_step_status(const M11GameView *view) {
    static const char *const k_plain_kinds[] = {"MOVE", "TURN", "WAIT"};
    static const char *const k_refusals[] = {"BLOCKED", "EXIT BLOCKED"};
    static const char *const k_started[] = {"READY", "VESKAR READY"};
    for (const char *started : k_started)
        if (gk_ascii_equal_nocase(view->status_message, translate(view, started))) return true;
    bool plain = false;
    for (const char *kind : k_plain_kinds) plain = plain || gk_ascii_equal_nocase(view->status_title, translate(view, kind));
    for (const char *refusal : k_refusals)
        plain = plain && !gk_ascii_equal_nocase(view->status_message, translate(view, refusal));
    return plain;
}

}  // namespace

namespace {

void show_status_line(M11GameView *view) {
    if (!view || !view->status_message[0]) return;
    if (plain_step_status(view)) return;
    // Title D's and title C's question before the launcher speaks for
    // itself, and so does the screen it leaves standing when the player
    // stays; a cursor that moved answers itself where it moved to.
    const bool veskar = view->kind == M11_GAME_KIND_VESKAR;
    if ((veskar || view->kind == M11_GAME_KIND_TK2) && gk_ascii_equal_nocase(view->status_title, "RETURN")) return;
    if (veskar && (gk_ascii_equal_nocase(view->status_message, "STAGE CURSOR") ||
                   gk_ascii_equal_nocase(view->status_message, "SOUL ROOM CURSOR")))
        return;
    char line[M11_LAST_PUSHED_STATUS_SIZE];
    // Title B's and title C's answers are their message alone: the status
    // title names the program's action ("GAME_LOAD"), not the game's words;
    // so are title D's start-up screens' ("STARTUP" is the program's).
    const bool message_alone = view->kind == M11_GAME_KIND_RQZ || view->kind == M11_GAME_KIND_TK2 ||
                               (veskar && gk_ascii_equal_nocase(view->status_title, "STARTUP"));
    if (!view->status_title[0] || message_alone) {
        copy_text(line, sizeof line, view->status_message);
    } else {
        // A title and message too long for the line are cut: the line is
        // a reminder, the log keeps the whole text.
        if (std::snprintf(line, sizeof line, "%s - %s", view->status_title, view->status_message) < 0)
            line[0] = '\0';
    }
    m11_show_status_answer_text(view, line);
}

}  // namespace

void m11_show_status_answer(M11GameView *view) {
    if (!view) return;
    // Its message area holds what the rules print there, once: the
    // status of a key (a step while another runs, a letter of a name, a
    // cast the area already reports) is no message of the game's.
    if (view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE) return;
    show_status_line(view);
}

void m11_show_host_status_answer(M11GameView *view) {
    // Title A's message area holds the game's words only, so the program's
    // own keys answer on the status line; the other titles' answers
    // already reach their lines through m11_show_status_answer, and a
    // second call would print title B's twice.
    if (view && view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE)
        show_status_line(view);
}

namespace {

// Title C's start area waits for a champion for as long as the player
// likes: its prompt stands, and comes back once another answer (a refused
// mirror, say) has had its time or a question over it has gone.
int keep_start_area_prompt(M11GameView *view) {
    const M11GameViewTk2Startup &s = view->tk2;
    if (view->kind != M11_GAME_KIND_TK2 || !s.preselection || !s.startup_screens_active || s.in_game ||
        view->dialog_overlay_open || view->status_answer_ms != 0)
        return 0;
    m11_show_status_answer_text(view, translate(view, k_tk2_start_area_prompt));
    return view->status_answer_ms != 0 ? 1 : 0;
}

}  // namespace

int M11_GameView_AdvanceStatusAnswerMs(M11GameView *view, uint32_t ms) {
    if (!view) return 0;
    if (view->status_answer_ms == 0) return keep_start_area_prompt(view);
    view->status_answer_ms = ms >= view->status_answer_ms ? 0 : view->status_answer_ms - ms;
    if (view->status_answer_ms != 0) return 0;
    view->status_answer[0] = '\0';
    keep_start_area_prompt(view);
    return 1;
}

void m11_set_inspect_readout(M11GameView *view, const char *heading, const char *detail) {
    if (!view) return;
    const char *h = translate(view, heading ? heading : "NO FOCUS");
    const char *d = translate(view, detail ? detail : "PRESS ENTER ON A REAL FRONT-CELL TARGET");
    copy_text(view->readout_heading, sizeof view->readout_heading, h);
    copy_text(view->readout_detail, sizeof view->readout_detail, d);
    if (!m11_v1_chrome_mode_enabled(view)) return;
    char line[M11_LAST_PUSHED_READOUT_SIZE];
    if (!h[0]) {
        copy_text(line, sizeof line, d);
    } else if (!d[0]) {
        copy_text(line, sizeof line, h);
    } else {
        std::snprintf(line, sizeof line, "%s: %s", h, d);
    }
    m11_chrome_reroute_push_pass42(view, M11_LOG_COLOUR_READOUT, line, view->last_pushed_readout,
                                   sizeof view->last_pushed_readout);
}

void m11_set_inspect_readoutf(M11GameView *view, const char *heading, const char *format, ...) {
    if (!view) return;
    char detail[M11_READOUT_DETAIL_SIZE];
    detail[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(detail, sizeof detail, translated_format(view, format), args);
        va_end(args);
    }
    m11_set_inspect_readout(view, heading, detail);
}

int m11_log_event(M11GameView *view, int32_t colour, const char *format, ...) {
    if (!view || !format) return 0;
    char line[M11_MESSAGE_LOG_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) line[0] = '\0';
    const char *text = TK1_V1_TextMessage_StripTickPrefixPc34Compat(line);
    ring_write(&view->message_log, text, colour);
    return (int)std::strlen(text);
}

void m11_chrome_reroute_push_pass42(M11GameView *view, int32_t colour, const char *text,
                                    char *last_pushed, size_t last_pushed_size) {
    if (!view || !text || !text[0]) return;
    if (!TK1_V1_TextMessage_IsPlayerFacingPc34Compat(text)) return;
    const char *key = repeat_key(text);
    if (key[0]) {
        for (int32_t i = 0; i < 3; ++i) {
            const M11MessageLogEntry *entry = ring_entry(&view->message_log, i);
            if (!entry) break;
            if (std::strstr(entry->text, key)) return;
        }
    }
    if (last_pushed && last_pushed_size > 0 && std::strcmp(last_pushed, text) == 0) return;
    ring_write(&view->message_log, text, colour);
    if (last_pushed) copy_text(last_pushed, last_pushed_size, text);
}

void M11_MessageLog_Push(M11MessageLog *ring, const char *text, int32_t colour) {
    if (!ring) return;
    ring_write(ring, text, colour);
}

int M11_GameView_GetMessageLogCount(const M11GameView *view) {
    return view ? view->message_log.count : 0;
}

const char *M11_GameView_GetMessageLogEntry(const M11GameView *view, int32_t i) {
    if (!view) return nullptr;
    const M11MessageLogEntry *entry = ring_entry(&view->message_log, i);
    return entry ? entry->text : nullptr;
}

const char *m11_get_source_item_name(const M11GameView *view, const Tk1DungeonThings *things,
                                     uint16_t thing, char *buffer, size_t size) {
    const bool has_buffer = buffer && size > 0;
    if (has_buffer) buffer[0] = '\0';
    const char *empty = has_buffer ? buffer : "";
    if (view && view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE) {
        bool translated = false;
        const char *name = tk1_object_name(view, things, thing, &translated);
        if (!name) return empty;
        if (!has_buffer) return name;
        // The Japanese FM Towns edition's own names are cut like translations.
        const bool japanese = view->fmtowns_edition && view->fmtowns_receipt.native_kind == 2;
        copy_prefix(buffer, size, name, translated || japanese);
        return buffer;
    }
    const char *fixed = nullptr;
    const char *fallback = nullptr;
    const int type = tk1_thing_type(thing);
    const int index = tk1_thing_index(thing);
    if (!things || thing > 0xFFFD) {
        fixed = "NOTHING";
    } else if (type == TK1_THING_SCROLL) {
        fixed = "SCROLL";
    } else {
        fixed = builtin_name(type, object_type_byte(things, type, index), &fallback);
    }
    if (fixed) {
        if (!has_buffer) return fixed;
        copy_text(buffer, size, fixed);
        return buffer;
    }
    if (!has_buffer) return empty;
    const char *label = fallback ? fallback : F0505_DUNGEON_GetThingTypeName_Compat(type);
    std::snprintf(buffer, size, "%s %d", label ? label : "THING", index);
    return buffer;
}

void m11_format_champion_name(const char *name, char *buffer, size_t size) {
    if (!buffer || size == 0) return;
    size_t n = 0;
    if (name) {
        for (size_t i = 0; i < 8 && name[i] && n + 1 < size; ++i) {
            const unsigned char c = (unsigned char)name[i];
            buffer[n++] = c >= 0x20 && c < 0x7F ? (char)c : ' ';
        }
    }
    while (n > 0 && buffer[n - 1] == ' ') --n;
    buffer[n] = '\0';
    if (n == 0) copy_text(buffer, size, "EMPTY");
}

void m11_get_active_champion_label(const M11GameView *view, char *buffer, size_t size) {
    if (!buffer || size == 0) return;
    if (view && view->started) {
        const int32_t leader = view->world.party.leader;
        if (leader >= 0 && leader < TK1_PARTY_SIZE && view->world.party.champions[leader].present) {
            char name[TK1_CHAMPION_NAME_SIZE + 1];
            std::memcpy(name, view->world.party.champions[leader].name, TK1_CHAMPION_NAME_SIZE);
            name[TK1_CHAMPION_NAME_SIZE] = '\0';
            m11_format_champion_name(name, buffer, size);
            return;
        }
    }
    copy_text(buffer, size, "LEADER");
}

void m11_append_count_phrase(char *text, size_t size, int32_t count, const char *singular,
                             const char *plural) {
    if (!text || size == 0 || count < 1) return;
    char phrase[64];
    std::snprintf(phrase, sizeof phrase, "%d %s", (int)count,
                  count == 1 ? (singular ? singular : "") : (plural ? plural : ""));
    append_item(text, size, phrase);
}

void m11_format_square_summary(const M11ViewportCell *cell, char *buffer, size_t size) {
    if (!buffer || size == 0) return;
    if (!cell || !cell->sampled) {
        copy_text(buffer, size, "VOID");
        return;
    }
    char list[96];
    list[0] = '\0';
    if (cell->element == TK1_ELEMENT_DOOR) {
        append_item(list, sizeof list, cell->door_state == 0 || cell->door_state == 5 ? "OPEN" : "SHUT");
    }
    m11_append_count_phrase(list, sizeof list, cell->summary.creature_groups, "FOE", "FOES");
    m11_append_count_phrase(list, sizeof list, cell->summary.floor_items, "ITEM", "ITEMS");
    m11_append_count_phrase(list, sizeof list, cell->summary.projectiles + cell->summary.explosions,
                            "EFFECT", "EFFECTS");
    m11_append_count_phrase(list, sizeof list, cell->summary.sensors, "SENSOR", "SENSORS");
    m11_append_count_phrase(list, sizeof list, cell->summary.text_strings + cell->summary.teleporters,
                            "MARK", "MARKS");
    const char *element = F0503_DUNGEON_GetElementName_Compat(cell->element);
    if (!element) element = "";
    if (list[0]) {
        std::snprintf(buffer, size, "%s, %s", element, list);
    } else {
        copy_text(buffer, size, element);
    }
}

void m11_print_tk1_party_entry_textstrings(M11GameView *view, int32_t map, int32_t x, int32_t y) {
    if (!view || view->kind < M11_GAME_KIND_TK1 || view->kind > M11_GAME_KIND_TK1_DUNGEON_FILE) return;
    const Tk1DungeonHeader *header = view->world.dungeon_header;
    const Tk1DungeonThings *things = view->world.dungeon_things;
    if (!header || !things || !header->squares_loaded || !header->maps || !header->map_squares ||
        things->text_string_count <= 0) {
        return;
    }
    if (map < 0 || map >= header->map_count || x < 0 || y < 0) return;
    const Tk1MapDescriptor &descriptor = header->maps[map];
    if (x >= descriptor.width || y >= descriptor.height) return;
    const Tk1MapSquares &squares = header->map_squares[map];
    const int64_t at = (int64_t)x * descriptor.height + y;
    if (!squares.bytes || at >= squares.size) return;
    if (squares.bytes[at] <= 31) return;  // a wall holds no texts to read
    int64_t limit = 0;
    for (int32_t count : things->thing_counts) limit += count > 0 ? count : 0;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header, things, map, x, y);
    for (int64_t steps = 0; steps < limit && thing != TK1_THING_END_OF_LIST && thing != TK1_THING_NONE;
         ++steps) {
        const int index = tk1_thing_index(thing);
        if (tk1_thing_type(thing) == TK1_THING_TEXTSTRING && index < things->text_string_count) {
            char text[256];
            if (F0508_DUNGEON_DecodeTextStringThing_Compat(things, index, TK1_TEXT_MESSAGE, text,
                                                           (int)sizeof text) > 0) {
                tk1_v1_text_set_game_time(&view->text_area, view->world.tick);
                tk1_v1_text_print_message(&view->text_area, 15, gk_po_gettext_in_domain("tk1", text));
            }
        }
        thing = F0512_DUNGEON_GetThingNext_Compat(things, thing);
    }
}
