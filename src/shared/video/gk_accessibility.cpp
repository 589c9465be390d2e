/*
 * Collects the interface elements of a frame and writes them as accessibility.json into an output
 * folder. A caller enables the output, then for each frame calls gk_ax_begin_frame, adds elements
 * and calls gk_ax_flush, which turns the stored list into one JSON object. All state sits in
 * unguarded globals, so these calls belong on one thread. An empty output path means that there is
 * nowhere to write, and flushing then does nothing.
 */
#include "shared/video/gk_accessibility.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "shared/core/asset_file_io.h"
#include "shared/core/fsp_paths.h"

namespace {

int g_ax_enabled = 0;
char g_home_dir[256] = "";
char g_json_path[512] = "";
bool g_ax_dir_overridden = false;
char g_override_dir[256] = "";
int g_frame_w = 0;
int g_frame_h = 0;
char g_game_state[256] = "";
GkAxElement g_elements[GK_AX_MAX_ELEMENTS];
int g_element_count = 0;

// Indexed directly by the element type, so the order must follow the type constants, with the last
// name belonging to GK_AX_MUSEUM_BULLET.
const char *const kTypeNames[] = {
    "button", "region", "text", "slot", "portrait", "movement", "dialog_choice",
    "champion_mirror", "launcher_card", "launcher_tab", "launcher_row", "popup", "popup_ok",
    "category_tab", "bestiary_row", "item_encyclopedia_row", "screenshot_thumb",
    "museum_category", "museum_bullet",
};

// Clears both paths first, so a null or overlong folder leaves them empty instead of leaving the
// previous folder in force.
void set_paths(const char *dir) {
    g_home_dir[0] = g_json_path[0] = '\0';
    if (!dir || std::strlen(dir) >= GK_AX_DIR_LIMIT) return;
    std::snprintf(g_home_dir, sizeof g_home_dir, "%s", dir);
    std::snprintf(g_json_path, sizeof g_json_path, "%s/%s", dir, "accessibility.json");
}

void compute_paths() {
    if (g_ax_dir_overridden && g_override_dir[0]) {
        set_paths(g_override_dir);
        return;
    }
    // "." stands in for a missing home, never the file system's root.
    char dir[FSP_PATH_MAX];
    set_paths(FSP_GetUserHiddenDirOrLocal(dir, sizeof dir, nullptr) ? dir : nullptr);
}

// Bytes of the UTF-8 character led by `c` (1 for a stray byte).
size_t utf8_length(unsigned char c) {
    if (c >= 0xF0 && c <= 0xF7) return 4;
    // Bytes from 0xF8 up also arrive here, since the first test excludes them, and count as single
    // stray bytes.
    if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

// The folder is worked out again on each enabling call, so a changed home folder is picked up
// then.
void gk_ax_set_enabled(int enabled) {
    g_ax_enabled = enabled ? 1 : 0;
    if (g_ax_enabled) compute_paths();
}

int gk_ax_is_enabled(void) { return g_ax_enabled; }

void gk_ax_set_output_dir(const char *dir) {
    if (!dir || !dir[0]) {
        g_ax_dir_overridden = false;
        g_override_dir[0] = '\0';
        compute_paths();
        return;
    }
    g_ax_dir_overridden = true;
    if (std::strlen(dir) >= sizeof g_override_dir) {
        g_override_dir[0] = '\0';
        set_paths(nullptr);
        return;
    }
    std::snprintf(g_override_dir, sizeof g_override_dir, "%s", dir);
    set_paths(g_override_dir);
}

const char *gk_ax_get_output_path(void) { return g_json_path; }

// Restarts the element list, so it must come before the frame's first gk_ax_add_element.
void gk_ax_begin_frame(int width, int height, const char *state) {
    g_frame_w = width;
    g_frame_h = height;
    std::snprintf(g_game_state, sizeof g_game_state, "%s", state ? state : "");
    g_element_count = 0;
}

const GkAxElement *gk_ax_add_element(const GkAxElement *element) {
    if (element && g_ax_enabled && g_element_count < GK_AX_MAX_ELEMENTS) {
        // This is a plain struct copy, so the text behind the value pointer must stay alive until
        // the frame has been flushed.
        g_elements[g_element_count++] = *element;
    }
    // Hands back the caller's own pointer, even if the element was dropped because output is off
    // or the list is full.
    return element;
}

int gk_ax_element_count(void) { return g_element_count; }

const GkAxElement *gk_ax_element_at(int index) {
    return index >= 0 && index < g_element_count ? &g_elements[index] : nullptr;
}

const char *gk_ax_type_name(int type) {
    return (type >= 0 && type <= GK_AX_MUSEUM_BULLET) ? kTypeNames[type] : "unknown";
}

// The result lives in one static buffer that the next call overwrites. Null is treated as empty
// text.
const char *gk_ax_json_escape(const char *text) {
    static char out[GK_AX_ESCAPE_SIZE];
    const size_t limit = GK_AX_ESCAPE_SIZE - 2;  // 510 bytes of output
    size_t n = 0;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text ? text : "");
    while (*p) {
        char piece[8];
        size_t len = 0;
        size_t consumed = 1;
        switch (*p) {
        case '\b': std::memcpy(piece, "\\b", len = 2); break;
        case '\t': std::memcpy(piece, "\\t", len = 2); break;
        case '\n': std::memcpy(piece, "\\n", len = 2); break;
        case '\f': std::memcpy(piece, "\\f", len = 2); break;
        case '\r': std::memcpy(piece, "\\r", len = 2); break;
        case '"': std::memcpy(piece, "\\\"", len = 2); break;
        case '\\': std::memcpy(piece, "\\\\", len = 2); break;
        default:
            if (*p < 32) {
                len = static_cast<size_t>(std::snprintf(piece, sizeof piece, "\\u%04x", *p));
            } else {
                // A character is copied whole or not at all; a sequence cut
                // short by the text's end is copied as far as it goes.
                consumed = utf8_length(*p);
                for (size_t i = 1; i < consumed; ++i) {
                    // The terminating zero is not a continuation byte, so the scan stops there and
                    // never reads beyond the text.
                    if ((p[i] & 0xC0) != 0x80) {
                        consumed = i;
                        break;
                    }
                }
                std::memcpy(piece, p, consumed);
                len = consumed;
            }
            break;
        }
        // Checked for the whole piece, so long text is cut between characters and never inside an
        // escape, which would break the JSON.
        if (n + len > limit) break;
        std::memcpy(out + n, piece, len);
        n += len;
        p += consumed;
    }
    out[n] = '\0';
    return out;
}

int gk_ax_flush(void) {
    if (!g_ax_enabled || !g_json_path[0]) return 0;
    // Creates only the last folder of the path; its parent must exist. A folder that is already
    // there is fine.
    if (::mkdir(g_home_dir, 0755) != 0 && errno != EEXIST) return 0;
    AssetOutFile out;
    if (!asset_out_file_open(&out, g_json_path)) return 0;
    // Each escaped text is copied before the next escape overwrites the buffer.
    std::string line = "{\"version\":1, \"app\":\"glimmerak\", \"gameState\":\"";
    line += gk_ax_json_escape(g_game_state);
    char buf[160];
    std::snprintf(buf, sizeof buf, "\", \"framebuffer\":{\"width\":%d,\"height\":%d}, \"elements\":[",
                  g_frame_w, g_frame_h);
    line += buf;
    for (int i = 0; i < g_element_count; ++i) {
        const GkAxElement &e = g_elements[i];
        if (i > 0) line += ",";
        line += "{\"id\":\"";
        line += gk_ax_json_escape(e.id);
        line += "\",\"type\":\"";
        line += gk_ax_type_name(e.type);
        line += "\",\"label\":\"";
        line += gk_ax_json_escape(e.label);
        // Only numbers and fixed words go through buf, under 100 characters with 32-bit ints. Free
        // text is appended to the string directly, so its length does not matter here.
        std::snprintf(buf, sizeof buf,
                      "\",\"bounds\":{\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d},\"enabled\":%s, ", e.x,
                      e.y, e.w, e.h, e.enabled ? "true" : "false");
        line += buf;
        // A missing value is written as null and an empty one as "", so a reader can tell them
        // apart.
        if (e.value) {
            line += "\"value\":\"";
            line += gk_ax_json_escape(e.value);
            line += "\"}";
        } else {
            line += "\"value\":null}";
        }
    }
    line += "]}\n";
    asset_out_file_write(&out, line.data(), line.size());
    return asset_out_file_commit(&out);
}

void gk_ax_shutdown(void) {
    // The file is removed only while output is enabled, so the flag has to be cleared after this
    // line.
    if (g_ax_enabled && g_json_path[0]) std::remove(g_json_path);
    g_ax_enabled = 0;
    g_element_count = 0;
    g_game_state[0] = '\0';
}
