/*
 * Moves launcher settings between an M12Config record and two JSON documents: the full settings
 * export and a smaller save manifest. The full export walks one key table and writes each field
 * through its byte offset, then the per-title arrays; the matching import pulls one token at a
 * time, looks each name up in the same tables and passes numbers through the settings file's range
 * rules. Both imports gather values in copies or locals and change the caller's record only after
 * the whole document has been accepted, so a refused document leaves it as it was. Output goes
 * through an AssetOutFile whose stream errors are collected just before the commit.
 */
#include "shared/settings/config_json_m12.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/parse_int_m12.h"
#include "shared/settings/settings_file_m12.h"

namespace {

// Decides how one member is written and which value tokens the import takes. The two switch kinds
// are written alike and differ only on reading: an unquoted true sets a kBoolSwitch field to 1 but
// is no number, so it leaves the stored value of a kNumSwitch field in place.
enum ExportKind : uint8_t {
    kNumber,      // written and read as a number
    kNumSwitch,   // written as 0 or 1, read as a number
    kBoolSwitch,  // written as 0 or 1, read as a number or true / false
    kText,
    kTextExportOnly,  // written, never read back (a device name is per machine)
};

// One member of the settings document. Both export and import use the entry, so a new setting
// needs only one row here. The offset is in bytes from the start of M12Config, and size matters
// for text alone, where it limits what the import may store.
struct ExportKey {
    const char *key;
    ExportKind kind;
    uint16_t offset;
    uint16_t size;
};

// Offsets are narrowed to 16 bits, so a field listed through this macro must start within the
// first 65535 bytes of M12Config.
#define J_OFF(field) static_cast<uint16_t>(offsetof(M12Config, field))
#define J_SIZE(field) static_cast<uint16_t>(sizeof(M12Config::field))
// The JSON name is the field's own name turned into text, so renaming a field in M12Config also
// renames its key in the document. A member whose key differs from its field has to be spelled out
// as a full row.
#define J_NUM(field) {#field, kNumber, J_OFF(field), 4}
#define J_NSW(field) {#field, kNumSwitch, J_OFF(field), 4}
#define J_BSW(field) {#field, kBoolSwitch, J_OFF(field), 4}
#define J_TXT(field) {#field, kText, J_OFF(field), J_SIZE(field)}

// The members of the settings export in the order they are written. Two
// text keys appear twice: the document has always carried them so.
const ExportKey kExportKeys[] = {
    J_NUM(language_index),
    J_NSW(language_explicit),
    {"graphics_index", kNumber, J_OFF(presentation_mode_index), 4},
    J_NUM(renderer_backend_index),
    J_NUM(window_mode_index),
    J_NUM(scale_mode_index),
    J_NUM(display_aspect_mode),
    J_NSW(integer_scaling),
    J_NUM(scaling_filter_index),
    J_NUM(vsync_index),
    J_NSW(wasd_movement_enabled),
    J_NUM(input_mode_index),
    J_NUM(touch_controls_index),
    J_NUM(movement_mode_index),
    J_NUM(viewport_style_index),
    J_NUM(debug_overlay_index),
    J_NUM(developer_gates_index),
    J_NUM(window_width),
    J_NUM(window_height),
    J_NUM(audio_master_volume),
    J_NUM(audio_music_volume),
    J_NUM(audio_sfx_volume),
    J_BSW(audio_muted),
    J_NUM(display_brightness),
    {"audio_device_name", kTextExportOnly, J_OFF(audio_device_name), J_SIZE(audio_device_name)},
    J_NUM(font_scale),
    J_BSW(high_contrast),
    J_NUM(colorblind_mode),
    J_BSW(auto_pause),
    J_NUM(control_scheme),
    J_NUM(theme_index),
    J_NUM(bg_animation_preset),
    J_NUM(tk1_v2_scale_percent),
    J_BSW(tk1_v2_smoothing_enabled),
    J_BSW(tk1_v2_dynamic_lighting_enabled),
    J_BSW(tk1_v2_accessibility_touch_enabled),
    J_BSW(tk1_v2_aspect_mode),
    J_BSW(tk1_v2_smooth_turn_pan_enabled),
    J_BSW(tk1_v2_crt_scanlines_enabled),
    J_NUM(tk1_v2_crt_scanline_strength),
    J_BSW(tk1_v2_palette_correction_enabled),
    J_NUM(tk1_v2_palette_gamma),
    J_NUM(tk1_v2_palette_brightness),
    J_NUM(tk1_v2_palette_contrast),
    J_BSW(tk1_v2_dither_cleanup_enabled),
    J_BSW(tk1_v2_sharpening_enabled),
    J_NUM(tk1_v2_sharpening_strength),
    J_BSW(tk1_v2_phosphor_persistence_enabled),
    J_NUM(tk1_v2_phosphor_decay),
    J_NUM(tk1_v2_color_preset),
    J_BSW(tk1_v2_pixel_grid_enabled),
    J_NUM(tk1_v2_pixel_grid_intensity),
    J_BSW(tk1_v2_motion_blur_enabled),
    J_NUM(tk1_v2_motion_blur_strength),
    J_NUM(rqz_v2_scale_percent),
    J_BSW(rqz_v2_bilinear_enabled),
    J_BSW(rqz_v2_crt_scanlines_enabled),
    J_NUM(rqz_v2_crt_scanline_strength),
    J_BSW(rqz_v2_palette_correction_enabled),
    J_BSW(rqz_v2_dither_cleanup_enabled),
    J_NUM(veskar_v2_scale_percent),
    J_BSW(veskar_v2_bilinear_enabled),
    J_BSW(veskar_v2_crt_scanlines_enabled),
    J_NUM(veskar_v2_crt_scanline_strength),
    J_BSW(veskar_v2_palette_correction_enabled),
    J_BSW(veskar_v2_dither_cleanup_enabled),
    J_NUM(game_speed_multiplier),
    J_BSW(minimap_enabled),
    J_NUM(minimap_size),
    J_NUM(minimap_corner),
    J_BSW(auto_map_enabled),
    J_BSW(combat_log_enabled),
    J_NUM(combat_log_max_lines),
    J_NUM(soundtrack_mode),
    J_BSW(ambient_enabled),
    J_NUM(ambient_volume),
    J_NUM(ui_scale),
    J_TXT(unicode_font_path),
    J_BSW(quick_resume_enabled),
    J_TXT(unicode_font_path),
    J_TXT(artpack_path),
    J_BSW(retroachievements_enabled),
    J_BSW(retroachievements_hardcore),
    J_TXT(retroachievements_username),
    J_TXT(retroachievements_token),
    J_TXT(retroachievements_endpoint),
    J_NUM(session_timer_index),
    J_BSW(streamer_mode),
    J_BSW(cloud_sync_enabled),
    J_NUM(cloud_sync_policy),
    J_TXT(cloud_sync_dir),
    J_TXT(artpack_path),
    J_TXT(custom_music_path),
    J_TXT(custom_dungeon_path),
    J_TXT(screenshot_path),
    J_TXT(data_dir),
    J_TXT(last_save_path),
};

// One value inside each element of "game_options". The as_switch flag acts on import only, where a
// 7 is stored as 1; the export prints the number the record holds.
struct PerTitleKey {
    const char *key;
    uint16_t offset;  // of the array of M12_CONFIG_GAME_SLOTS values
    bool as_switch;
};

// The rows are written in this order, and the export leaves out the comma after the last one by
// position, so rows can be added anywhere.
const PerTitleKey kPerTitleKeys[] = {
    {"use_patch", J_OFF(game_use_patch), false},
    {"architecture_index", J_OFF(game_architecture_index), false},
    {"version_index", J_OFF(game_version_index), false},
    {"language_index", J_OFF(game_language_index), false},
    {"cheats_enabled", J_OFF(game_cheats_enabled), false},
    {"god_mode", J_OFF(game_god_mode), true},
    {"infinite_mana", J_OFF(game_infinite_mana), true},
    {"infinite_stamina", J_OFF(game_infinite_stamina), true},
    {"speed", J_OFF(game_speed), false},
    {"aspect_ratio", J_OFF(game_aspect_ratio), false},
    {"resolution", J_OFF(game_resolution), false},
};

#undef J_TXT
#undef J_BSW
#undef J_NSW
#undef J_NUM
#undef J_SIZE
#undef J_OFF

constexpr char kSettingsType[] = "glimmerak-launcher-settings";
// The manifest import compares the "type" member with this text exactly, so changing it makes
// manifests that were already written unreadable.
constexpr char kManifestType[] = "glimmerak-launcher-save-export-manifest";
// Room for a key name and its terminator. A longer name is cut to 127 bytes before it is compared
// with the tables.
constexpr size_t kKeySize = 128;

// Turns a table offset into a field pointer. The offset must come from a row that describes an
// int32_t field or array; for an array the result points at slot 0 and can be indexed by slot.
int32_t *int_at(M12Config *c, uint16_t offset) {
    return reinterpret_cast<int32_t *>(reinterpret_cast<unsigned char *>(c) + offset);
}
const int32_t *int_at(const M12Config *c, uint16_t offset) {
    return reinterpret_cast<const int32_t *>(reinterpret_cast<const unsigned char *>(c) + offset);
}
char *text_at(M12Config *c, uint16_t offset) { return reinterpret_cast<char *>(c) + offset; }
const char *text_at(const M12Config *c, uint16_t offset) {
    return reinterpret_cast<const char *>(c) + offset;
}

// When no user path can be made, the bare file name is used, which resolves against the working
// directory.
const char *default_path(char *buffer, size_t size, const char *name) {
    if (!m12_settings_user_file_path(buffer, size, name)) std::snprintf(buffer, size, "%s", name);
    return buffer;
}

// A key token's name: the bytes between the quotes, a backslash making the
// next byte literal, at most kKeySize - 1 bytes.
void key_name(const char *token, char *out) {
    size_t n = 0;
    const char *p = token + 1;
    while (*p && *p != '"' && n + 1 < kKeySize) {
        // The test of p[1] keeps a backslash just before the terminator from stepping onto it;
        // that backslash is then copied as itself. No escape has a special meaning here, so \n in
        // a key gives the letter n.
        if (*p == '\\' && p[1]) ++p;
        out[n++] = *p++;
    }
    out[n] = '\0';
}

// The tokenizer keeps the opening quote, which is what separates text from numbers and
// punctuation: the string "]" never compares equal to the bracket that ends an array.
bool is_string_token(const char *token) { return token[0] == '"'; }

// A path without a parent folder counts as success, since there is nothing to create.
bool make_parent(const char *path) {
    char parent[FSP_PATH_MAX];
    if (!FSP_ParentDir(parent, sizeof parent, path) || !parent[0]) return true;
    return FSP_CreateDirectoryRecursive(parent) == 1;
}

bool open_out(AssetOutFile *out, const char *path, unsigned mode) {
    return asset_out_file_open_ex(out, path, mode, 1) == 1;
}

int commit_out(AssetOutFile *out) {
    // The writers do not test the result of each fputs or fprintf. The stream remembers an error
    // until it is cleared, so one check here, before the commit, covers all of them and hands the
    // failure on through out->failed.
    if (std::ferror(out->fp)) out->failed = 1;
    return asset_out_file_commit(out);
}

// 1 with *value read as a whole decimal number (quoted numbers refused).
bool number_value(const char *token, int32_t *value) {
    if (is_string_token(token)) return false;
    // Parsing twice with different fallbacks tells a real 0 from unreadable text. "0" gives 0 both
    // times and is accepted, while "abc" gives 0 and then 1 and is refused.
    int32_t a = m12_tl_parse_int(token, 0);
    int32_t b = m12_tl_parse_int(token, 1);
    if (a != b) return false;  // the fallback came back: not a number
    *value = a;
    return true;
}

// Called with the opening bracket already read, and returns true once the closing one is consumed.
// Elements fill the slots by position, so their order in the array is what ties them to a title.
// Any element that is not an object refuses the document.
bool read_game_options(std::FILE *f, M12Config *work) {
    char token[M12_JSON_TOKEN_SIZE];
    int slot = 0;
    for (;;) {
        if (!m12_json_next_token(f, token)) return false;
        if (std::strcmp(token, "]") == 0) return true;
        if (std::strcmp(token, ",") == 0) continue;
        if (std::strcmp(token, "{") != 0) return false;
        for (;;) {
            if (!m12_json_next_token(f, token)) return false;
            if (std::strcmp(token, "}") == 0) break;
            if (std::strcmp(token, ",") == 0) continue;
            if (!is_string_token(token)) {
                // Skipped with the two tokens after it, as the reader always did.
                if (!m12_json_next_token(f, token) || !m12_json_next_token(f, token)) return false;
                continue;
            }
            char key[kKeySize];
            key_name(token, key);
            char value[M12_JSON_TOKEN_SIZE];
            if (!m12_json_next_token(f, token) || std::strcmp(token, ":") != 0) return false;
            if (!m12_json_next_token(f, value)) return false;
            // Elements beyond the last slot are still read to their end, so the token stream stays
            // in step, but nothing is stored for them; without this test the write below would run
            // past the arrays.
            if (slot >= M12_CONFIG_GAME_SLOTS) continue;
            for (const PerTitleKey &k : kPerTitleKeys) {
                if (std::strcmp(k.key, key) != 0) continue;
                // The addition counts in int32_t steps, so slot 2 lies 8 bytes after the start of
                // the array.
                int32_t *field = int_at(work, k.offset) + slot;
                int32_t v = 0;
                // A value that is not a plain number leaves the slot as it was.
                if (number_value(value, &v)) *field = k.as_switch ? (v != 0) : v;
                break;
            }
        }
        ++slot;
    }
}

bool skip_nested(std::FILE *f) {
    char token[M12_JSON_TOKEN_SIZE];
    int depth = 1;
    while (depth > 0) {
        if (!m12_json_next_token(f, token)) return false;
        if (std::strcmp(token, "[") == 0) ++depth;
        if (std::strcmp(token, "]") == 0) --depth;
    }
    return true;
}

// Stores one value token in the working record. Text and export-only members return early because
// the range rule at the end works on an int32_t, which their bytes are not.
void apply_value(M12Config *work, const ExportKey &k, const char *value) {
    switch (k.kind) {
    case kTextExportOnly:
        return;
    case kText:
        // A token that is not a string empties the field rather than leaving it alone, because the
        // reader clears its output first. Longer text is cut to fit the field.
        m12_json_read_string_content(value, text_at(work, k.offset), k.size);
        return;
    case kBoolSwitch: {
        int32_t n = 0;
        // Only the bare words match. A quoted "true" still carries its quotes here and is refused
        // as a number too, so the field keeps its value.
        if (std::strcmp(value, "true") == 0) {
            *int_at(work, k.offset) = 1;
        } else if (std::strcmp(value, "false") == 0) {
            *int_at(work, k.offset) = 0;
        } else if (number_value(value, &n)) {
            *int_at(work, k.offset) = n != 0 ? 1 : 0;
        }
        break;
    }
    case kNumSwitch:
    case kNumber: {
        int32_t n = 0;
        // A kNumSwitch value is stored as read and becomes 0 or 1 only through the rule applied
        // below: a 5 in "integer_scaling" goes in as 5 and comes out as 1.
        if (number_value(value, &n)) *int_at(work, k.offset) = n;
        break;
    }
    }
    // The settings file's own ranges: an imported index must not reach a
    // table out of range.
    m12_config_apply_key_rule(k.key, int_at(work, k.offset));
}

// Reads the whole document into the working record and returns false at the first token out of
// place. By then earlier members may already be stored, so the caller must pass a copy it can
// throw away.
bool import_settings(std::FILE *f, M12Config *work) {
    char token[M12_JSON_TOKEN_SIZE];
    if (!m12_json_next_token(f, token) || std::strcmp(token, "{") != 0) return false;
    for (;;) {
        if (!m12_json_next_token(f, token)) return false;
        // The closing brace must be the last token: anything but white space after it refuses the
        // document.
        if (std::strcmp(token, "}") == 0) return !m12_json_next_token(f, token);
        if (std::strcmp(token, ",") == 0) continue;
        if (!is_string_token(token)) return false;
        char key[kKeySize];
        key_name(token, key);
        if (!m12_json_next_token(f, token) || std::strcmp(token, ":") != 0) return false;
        char value[M12_JSON_TOKEN_SIZE];
        if (!m12_json_next_token(f, value)) return false;
        // Handled before the table because its value spans many tokens and has to be consumed
        // here, up to its closing bracket, before the next key can be read.
        if (std::strcmp(key, "game_options") == 0) {
            bool ok = std::strcmp(value, "[") == 0 ? read_game_options(f, work) : skip_nested(f);
            if (!ok) return false;
            continue;
        }
        for (const ExportKey &k : kExportKeys) {
            // The first matching row is enough even for the keys listed twice, since both rows
            // name the same field. When the document repeats a key, each occurrence is applied in
            // turn and the last one stands.
            if (std::strcmp(k.key, key) == 0) {
                apply_value(work, k, value);
                break;
            }
        }
    }
}

bool manifest_path_ok(const char *path) {
    return m12_manifest_path_is_valid(path, M12_MANIFEST_PATH_LIMIT) == 1;
}

// Receives the first token of a value that was already read. A plain value is complete in that one
// token, so only an object or array needs more reading.
bool skip_manifest_value(std::FILE *f, const char *value) {
    const char *open = nullptr;
    const char *close = nullptr;
    if (std::strcmp(value, "{") == 0) {
        open = "{";
        close = "}";
    } else if (std::strcmp(value, "[") == 0) {
        open = "[";
        close = "]";
    } else {
        return true;
    }
    char token[M12_JSON_TOKEN_SIZE];
    // Only the kind of bracket that opened the value is counted; in properly nested text the other
    // kind closes before it does. For [[1],2] the depth goes 1, 2, 1, 0 and the reading stops
    // after the outer bracket.
    int depth = 1;
    while (depth > 0) {
        if (!m12_json_next_token(f, token)) return false;
        if (std::strcmp(token, open) == 0) ++depth;
        if (std::strcmp(token, close) == 0) --depth;
    }
    return true;
}

// The manifest's "game_options" array after its "[": each element one
// title slot in order, of which the edition and language choices are
// taken; anything else in it, nested values too, is passed over.
bool read_manifest_titles(std::FILE *f, M12Config *titles) {
    char token[M12_JSON_TOKEN_SIZE];
    int slot = 0;
    for (;;) {
        if (!m12_json_next_token(f, token)) return false;
        if (std::strcmp(token, "]") == 0) return true;
        if (std::strcmp(token, ",") == 0) continue;
        if (std::strcmp(token, "{") != 0) {
            if (!skip_manifest_value(f, token)) return false;
            // An element that is not an object still takes up a slot, so those after it keep their
            // position: in [null, {"version_index": 2}] the 2 goes to slot 1.
            ++slot;
            continue;
        }
        for (;;) {
            if (!m12_json_next_token(f, token)) return false;
            if (std::strcmp(token, "}") == 0) break;
            if (std::strcmp(token, ",") == 0) continue;
            if (!is_string_token(token)) return false;
            char key[kKeySize];
            key_name(token, key);
            char value[M12_JSON_TOKEN_SIZE];
            if (!m12_json_next_token(f, token) || std::strcmp(token, ":") != 0 || !m12_json_next_token(f, value))
                return false;
            int32_t v = 0;
            const bool number = number_value(value, &v);
            // A value that is not a number may open an object or array, which must be consumed
            // whole, or its inner tokens would be taken for the next members.
            if (!number && !skip_manifest_value(f, value)) return false;
            if (!number || slot >= M12_CONFIG_GAME_SLOTS) continue;
            if (std::strcmp(key, "version_index") == 0) titles->game_version_index[slot] = v;
            if (std::strcmp(key, "language_index") == 0) titles->game_language_index[slot] = v;
        }
        ++slot;
    }
}

}  // namespace

// Returns a static buffer that the next call fills again, so the caller must not free it and
// should copy it to keep it. The save manifest path has a buffer of its own, so both can be held
// at once.
const char *M12_Config_GetExportPath(void) {
    static char path[FSP_PATH_MAX];
    return default_path(path, sizeof path, M12_CONFIG_EXPORT_FILE_NAME);
}

const char *M12_Config_GetSaveExportPath(void) {
    static char path[FSP_PATH_MAX];
    return default_path(path, sizeof path, M12_CONFIG_SAVE_EXPORT_FILE_NAME);
}

// Reads one token and returns 1, or 0 with an empty token at the end of input. It only splits the
// text; whether the order makes sense is left to the callers. The buffer must hold
// M12_JSON_TOKEN_SIZE bytes, and strings keep their quotes and raw escapes.
int m12_json_next_token(std::FILE *file, char *token) {
    if (!file || !token) return 0;
    token[0] = '\0';
    int c;
    do {
        c = std::getc(file);
    } while (c == ' ' || c == '\t' || c == '\r' || c == '\n');
    if (c == EOF) return 0;
    size_t n = 0;
    token[n++] = static_cast<char>(c);
    if (std::strchr(",:[]{}", c)) {
        token[n] = '\0';
        return 1;
    }
    if (c == '"') {
        while (n < M12_JSON_TOKEN_SIZE - 1) {
            c = std::getc(file);
            if (c == EOF) break;
            token[n++] = static_cast<char>(c);
            if (c == '"') break;
            // The byte after a backslash is taken together with it, so an escaped quote does not
            // end the string.
            if (c == '\\' && n < M12_JSON_TOKEN_SIZE - 1) {
                c = std::getc(file);
                if (c == EOF) break;
                token[n++] = static_cast<char>(c);
            }
        }
        token[n] = '\0';
        return 1;
    }
    while (n < M12_JSON_TOKEN_SIZE - 1) {
        c = std::getc(file);
        if (c == EOF) break;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
        // The delimiter is a token of its own and is put back for the next call: 12} yields 12 and
        // then }. White space needs no such step, as the next call would skip it anyway.
        if (c == ',' || c == '}' || c == ']') {
            std::ungetc(c, file);
            break;
        }
        token[n++] = static_cast<char>(c);
    }
    token[n] = '\0';
    return 1;
}

// Decodes a string token into out, cutting it at size - 1 bytes. Anything that is not a string
// gives an empty result, so a caller that must tell the two apart has to test the token first. An
// escape other than n, r or t stands for the character itself, so \/ gives /.
void m12_json_read_string_content(const char *token, char *out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    if (!token || token[0] != '"') return;
    size_t n = 0;
    for (const char *p = token + 1; *p && *p != '"' && n + 1 < size; ++p) {
        char c = *p;
        if (c == '\\' && p[1]) {
            ++p;
            switch (*p) {
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            default: c = *p; break;
            }
        }
        out[n++] = c;
    }
    out[n] = '\0';
}

// Escapes the same five characters that m12_json_read_string_content turns back, so the two must
// be changed together. A null text is written as an empty string.
void m12_json_write_string(std::FILE *file, const char *text) {
    if (!file) return;
    std::fputc('"', file);
    for (const char *p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '\t': std::fputs("\\t", file); break;
        case '\n': std::fputs("\\n", file); break;
        case '\r': std::fputs("\\r", file); break;
        case '"': std::fputs("\\\"", file); break;
        case '\\': std::fputs("\\\\", file); break;
        default: std::fputc(*p, file); break;
        }
    }
    std::fputc('"', file);
}

// The limit includes the terminator: with a limit of 4, "abc" passes and "abcd" does not. An empty
// text passes any limit above 0, so callers that need a path test for that themselves.
int m12_manifest_path_is_valid(const char *text, size_t limit) {
    if (!text) return 0;
    size_t n = 0;
    // Read as unsigned bytes, because where char is signed the bytes of UTF-8 letters would be
    // negative and fail the test for control bytes.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p, ++n) {
        if (*p < 32 || *p == 127) return 0;
    }
    return n < limit ? 1 : 0;
}

// Returns the result of the commit, or 0 without a record or when the output cannot be opened. A
// null or empty path means the default export path.
int M12_Config_ExportJSON(const M12Config *config, const char *path) {
    if (!config) return 0;
    if (!path || !path[0]) path = M12_Config_GetExportPath();
    make_parent(path);
    AssetOutFile out;
    // The file holds the achievements token: readable by its owner only.
    if (!open_out(&out, path, 0600)) return 0;
    std::FILE *f = out.fp;
    std::fputs("{\n  \"version\": \"1.0\",\n  \"type\": \"", f);
    std::fputs(kSettingsType, f);
    std::fputs("\",\n", f);
    for (const ExportKey &k : kExportKeys) {
        std::fprintf(f, "  \"%s\": ", k.key);
        if (k.kind == kText || k.kind == kTextExportOnly) {
            m12_json_write_string(f, text_at(config, k.offset));
        } else {
            int32_t v = *int_at(config, k.offset);
            // Plain numbers go out exactly as held, while both switch kinds are folded, so an
            // audio_muted of 7 is written as 1.
            if (k.kind != kNumber) v = v != 0 ? 1 : 0;
            std::fprintf(f, "%d", v);
        }
        // The last member is followed by a line with a lone comma, as the
        // document has always been written.
        std::fputs(&k == &kExportKeys[sizeof kExportKeys / sizeof kExportKeys[0] - 1] ? "\n,\n"
                                                                                     : ",\n",
                   f);
    }
    std::fputs("  \"game_options\": [\n", f);
    for (int slot = 0; slot < M12_CONFIG_GAME_SLOTS; ++slot) {
        std::fputs("    {\n", f);
        for (size_t i = 0; i < sizeof kPerTitleKeys / sizeof kPerTitleKeys[0]; ++i) {
            int32_t v = int_at(config, kPerTitleKeys[i].offset)[slot];
            std::fprintf(f, "      \"%s\": %d%s\n", kPerTitleKeys[i].key, v,
                         i + 1 < sizeof kPerTitleKeys / sizeof kPerTitleKeys[0] ? "," : "");
        }
        std::fputs(slot + 1 < M12_CONFIG_GAME_SLOTS ? "    },\n" : "    }\n", f);
    }
    std::fputs("  ]\n}\n", f);
    return commit_out(&out);
}

int M12_Config_ImportJSON(M12Config *config, const char *path) {
    if (!config) return 0;
    if (!path || !path[0]) path = M12_Config_GetExportPath();
    std::FILE *f = asset_open_regular_file(path);
    if (!f) return 0;
    // The import works on a copy, so members the document does not mention keep their present
    // values and a failure halfway changes nothing in the caller's record. The settings file is
    // not written here; that takes a separate save.
    M12Config work = *config;
    bool ok = import_settings(f, &work);
    std::fclose(f);
    if (!ok) return 0;
    *config = work;
    return 1;
}

int M12_Config_ExportSaveManifestJSON(const M12Config *config, const char *path) {
    if (!config) return 0;
    if (!path || !path[0]) path = M12_Config_GetSaveExportPath();
    if (!manifest_path_ok(path)) return 0;
    // Quick resume is announced only with a usable save path, because the import refuses a
    // manifest that has the flag set and an empty path.
    const bool quick = config->quick_resume_enabled != 0 && config->last_save_path[0] &&
                       m12_manifest_path_is_valid(config->last_save_path, M12_CONFIG_LAST_SAVE_SIZE);
    if (!make_parent(path)) return 0;
    AssetOutFile out;
    if (!open_out(&out, path, 0644)) return 0;
    std::FILE *f = out.fp;
    std::fprintf(f,
                 "{\n  \"version\": \"1.0\",\n  \"type\": \"%s\",\n"
                 "  \"scope\": \"launcher-known-save-paths\",\n"
                 "  \"runtime_save_bytes_included\": 0,\n  \"quick_resume_enabled\": %d,\n"
                 "  \"last_save_path\": ",
                 kManifestType, quick ? 1 : 0);
    m12_json_write_string(f, config->last_save_path);
    std::fputs(",\n  \"data_dir\": ", f);
    m12_json_write_string(f, config->data_dir);
    std::fputs(",\n  \"game_options\": [\n", f);
    for (int slot = 0; slot < M12_CONFIG_GAME_SLOTS; ++slot) {
        std::fprintf(f, "    {\"version_index\": %d, \"language_index\": %d}%s\n",
                     config->game_version_index[slot], config->game_language_index[slot],
                     slot + 1 < M12_CONFIG_GAME_SLOTS ? "," : "");
    }
    std::fputs("  ]\n}\n", f);
    return commit_out(&out);
}

int M12_Config_ImportSaveManifestJSON(M12Config *config, const char *path) {
    if (!config) return 0;
    if (!path || !path[0]) path = M12_Config_GetSaveExportPath();
    if (!manifest_path_ok(path)) return 0;
    std::FILE *f = asset_open_regular_file(path);
    if (!f) return 0;
    char token[M12_JSON_TOKEN_SIZE];
    char value[M12_JSON_TOKEN_SIZE];
    // Starts from the record's own setting, which stands when the manifest lacks the member or
    // holds something other than a number there.
    int flag = config->quick_resume_enabled != 0 ? 1 : 0;
    // Text too long for this buffer is cut to 95 bytes, which is still longer than the expected
    // type, so the cut cannot make it match.
    char type[96] = "";
    char save_path[M12_CONFIG_LAST_SAVE_SIZE] = "";
    // Sized for the content of a whole token, so the folder is not shortened here and the later
    // check against the record's field sees its real length.
    char data_dir[M12_JSON_TOKEN_SIZE] = "";
    bool type_seen = false;
    bool path_seen = false;
    bool data_dir_seen = false;
    // The per-title choices are read into a scratch record; only the
    // edition and language choices are taken from it.
    M12Config titles = *config;
    bool ok = m12_json_next_token(f, token) && std::strcmp(token, "{") == 0;
    while (ok) {
        if (!m12_json_next_token(f, token) || std::strcmp(token, "}") == 0) break;
        if (std::strcmp(token, ",") == 0) continue;
        if (!is_string_token(token)) {
            ok = false;
            break;
        }
        char key[kKeySize];
        key_name(token, key);
        if (!m12_json_next_token(f, token) || std::strcmp(token, ":") != 0 ||
            !m12_json_next_token(f, value)) {
            ok = false;
            break;
        }
        if (std::strcmp(key, "type") == 0) {
            m12_json_read_string_content(value, type, sizeof type);
            type_seen = true;
        } else if (std::strcmp(key, "quick_resume_enabled") == 0) {
            int32_t v = 0;
            if (number_value(value, &v)) flag = v != 0 ? 1 : 0;
        } else if (std::strcmp(key, "last_save_path") == 0) {
            m12_json_read_string_content(value, save_path, sizeof save_path);
            path_seen = true;
        } else if (std::strcmp(key, "data_dir") == 0 && is_string_token(value)) {
            m12_json_read_string_content(value, data_dir, sizeof data_dir);
            data_dir_seen = true;
        } else if (std::strcmp(key, "game_options") == 0 && std::strcmp(value, "[") == 0) {
            if (!read_manifest_titles(f, &titles)) ok = false;
        } else if (!skip_manifest_value(f, value)) {
            ok = false;
        }
    }
    std::fclose(f);
    // All the checks come before the first write to the record. A manifest must carry both "type"
    // and "last_save_path", though the path may be empty as long as quick resume is off.
    if (!ok || !type_seen || std::strcmp(type, kManifestType) != 0 || !path_seen) return 0;
    // The flag may come from the record itself: with quick resume on there, a manifest with an
    // empty path and no flag of its own is refused.
    if (flag == 1 && !save_path[0]) return 0;
    if (save_path[0] && !m12_manifest_path_is_valid(save_path, M12_CONFIG_LAST_SAVE_SIZE)) return 0;
    // A data folder that the record cannot hold whole, or with control
    // bytes, refuses the manifest rather than point somewhere else.
    if (data_dir_seen && data_dir[0] && !m12_manifest_path_is_valid(data_dir, sizeof config->data_dir)) return 0;
    config->quick_resume_enabled = flag;
    std::snprintf(config->last_save_path, sizeof config->last_save_path, "%s", save_path);
    // A missing or empty folder keeps the one the record already has, whereas the save path above
    // is replaced even by an empty one.
    if (data_dir_seen && data_dir[0]) std::snprintf(config->data_dir, sizeof config->data_dir, "%s", data_dir);
    for (int slot = 0; slot < M12_CONFIG_GAME_SLOTS; ++slot) {
        config->game_version_index[slot] = titles.game_version_index[slot];
        config->game_language_index[slot] = titles.game_language_index[slot];
    }
    return 1;
}
