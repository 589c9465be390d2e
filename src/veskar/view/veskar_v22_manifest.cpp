/*
 * Finds the art-pack manifest, checks it, resolves shape pictures through it, and picks the shape
 * source to fall back to. The path has to be set first, because the availability check and the
 * shape lookup read it from shared state, while validation is given its own. Sections and entries
 * are recognised by string searches line by line, without a JSON parser, so the way the file is
 * broken into lines matters. The installed and cache flags come from setters and steer only the
 * fallback choice; the manifest checks neither read nor change them.
 */
#include "veskar/view/veskar_v22_manifest.h"

#include <cstdio>
#include <cstring>

#include "shared/core/fsp_paths.h"
#include "shared/core/fsp_user_file.h"
#include "shared/core/rqz_v22_extract.h"

namespace {

const char k_manifest_name[] = "modern_asset_manifest.json";
const char k_kind[] = "art-pack manifest";

char g_v22_manifest_path[VESKAR_V22_PATH_SIZE];
int32_t g_v22_modern_assets_installed = 0;
int32_t g_epx_cache_warm = 0;

// The provenance check reads one block of this size; a file filling it is
// treated as too long.
constexpr size_t k_provenance_read = 65535;
// The extra byte holds the terminator. The buffer is shared by all calls, so two provenance checks
// must not run at once.
char s_provenance_buf[k_provenance_read + 1];

// Order matters: the availability check looks at the first three alone, while validation wants
// five valid sections.
const char *const k_categories[5] = {"wall_shapes", "floor_shapes", "creature_shapes",
                                     "ui_chrome", "champion_portraits"};

enum : size_t { k_line_size = 256 };

bool is_trim(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Next line of the manifest, cut to 255 characters (the rest of a longer
// line is dropped, not read as a line of its own) and trimmed at both ends.
bool next_line(FILE *f, char *line) {
    // End of file counts only before the first character, so a last line without a newline is
    // still returned, and a blank line comes back as an empty string.
    int ch = std::fgetc(f);
    if (ch == EOF) return false;
    size_t n = 0;
    while (ch != EOF && ch != '\n') {
        if (n + 1 < k_line_size) line[n++] = (char)ch;
        ch = std::fgetc(f);
    }
    line[n] = '\0';
    while (n > 0 && is_trim(line[n - 1])) line[--n] = '\0';
    size_t start = 0;
    while (line[start] && is_trim(line[start])) ++start;
    if (start > 0) std::memmove(line, line + start, n - start + 1);
    return true;
}

// The caller closes the returned file; null covers an empty path and every open failure alike.
FILE *open_manifest(const char *path) {
    if (!path || !path[0]) return nullptr;
    FILE *f = nullptr;
    if (FSP_OpenUserFile(path, k_kind, FSP_USER_FILE_LIMIT_ART_MANIFEST, &f) !=
        FSP_USER_FILE_OPENED) {
        return nullptr;
    }
    return f;
}

// The key in double quotes followed directly by a colon.
const char *find_key_colon(const char *line, const char *key) {
    const size_t klen = std::strlen(key);
    for (const char *p = std::strchr(line, '"'); p; p = std::strchr(p + 1, '"')) {
        // The characters after the key are read only once the key has matched, which keeps the
        // reads within the line. A space between the closing quote and the colon makes the key go
        // unrecognised.
        if (std::strncmp(p + 1, key, klen) == 0 && p[1 + klen] == '"' && p[2 + klen] == ':') {
            return p;
        }
    }
    return nullptr;
}

int category_on_line(const char *line) {
    for (int i = 0; i < 5; ++i) {
        if (find_key_colon(line, k_categories[i])) return i;
    }
    return -1;
}

// The decimal number after a quoted key (spaces, tabs and colons skipped);
// 0 when there is none. Large values saturate instead of overflowing.
long number_after(const char *line, const char *key) {
    char quoted[80];
    std::snprintf(quoted, sizeof quoted, "\"%s\"", key);
    const char *p = std::strstr(line, quoted);
    if (!p) return 0;
    p += std::strlen(quoted);
    while (*p == ' ' || *p == '\t' || *p == ':') ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    long v = 0;
    while (*p >= '0' && *p <= '9') {
        // Once the value has nine digits, further ones are skipped: 12345678901 gives 123456789,
        // which fits a 32-bit long.
        if (v < 100000000L) v = v * 10 + (*p - '0');
        ++p;
    }
    return negative ? -v : v;
}

// id, source_file, a positive width and a positive height must all stand on this one line; a
// number in quotes reads as 0 and fails.
bool entry_line_valid(const char *line) {
    char id[128];
    char source[256];
    return rqz_v22_extract_string(line, "id", id, sizeof id) == 1 &&
           rqz_v22_extract_string(line, "source_file", source, sizeof source) == 1 &&
           number_after(line, "width") > 0 && number_after(line, "height") > 0;
}

bool has_id(const char *line) {
    char id[128];
    return rqz_v22_extract_string(line, "id", id, sizeof id) == 1;
}

// A value too long for its field is left empty: cut short, it could name
// another shape or file.
void copy_whole(char *out, size_t size, const char *text) {
    const int n = std::snprintf(out, size, "%s", text);
    // snprintf returns the length it needed, so four characters for a four-byte field give 4 >= 4
    // and empty it, as the terminator has no room.
    if (n < 0 || (size_t)n >= size) out[0] = '\0';
}

// The value without the blanks at its ends, as a line is trimmed.
void copy_trimmed(char *out, size_t size, const char *text) {
    while (*text && is_trim(*text)) ++text;
    size_t n = std::strlen(text);
    while (n > 0 && is_trim(text[n - 1])) --n;
    if (n >= size) {
        out[0] = '\0';
        return;
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
}

}  // namespace

int veskar_v22_set_manifest_path(const char *data_path) {
    // Cleared before anything can fail, so a 0 return leaves an empty path and later lookups
    // report nothing found instead of using the previous manifest.
    g_v22_manifest_path[0] = '\0';
    if (!data_path || !data_path[0]) return 0;
    char folder[VESKAR_V22_PATH_SIZE];
    if (FSP_ResolveGameModernAssetDir(folder, sizeof folder, data_path, "veskar") != 1) return 0;
    if (FSP_JoinPath(g_v22_manifest_path, sizeof g_v22_manifest_path, folder, k_manifest_name) !=
        1) {
        g_v22_manifest_path[0] = '\0';
        return 0;
    }
    return 1;
}

const char *veskar_v22_get_manifest_path(void) { return g_v22_manifest_path; }

int veskar_v22_manifest_has_authenticated_source(const char *path) {
    FILE *f = open_manifest(path);
    if (!f) return 0;
    const size_t n = std::fread(s_provenance_buf, 1, k_provenance_read, f);
    std::fclose(f);
    if (n == 0 || n == k_provenance_read) return 0;
    s_provenance_buf[n] = '\0';
    // A zero byte inside the file ends the text there, as it would for any
    // reader of the manifest as a string.
    const char *p = std::strstr(s_provenance_buf, "\"source_provenance\"");
    if (!p) return 0;
    p = std::strchr(p + 19, ':');
    if (!p) return 0;
    ++p;
    while (*p == ' ' || *p == '\t' || *p == '"') ++p;
    // The 22 characters include the closing quote, so a longer value that merely starts the same
    // is refused.
    return std::strncmp(p, "authenticated_track02\"", 22) == 0 ? 1 : 0;
}

// Returns 1 for at least five valid sections with the expected provenance, 0 when the provenance
// is missing or too few sections are valid, and -1 when the file cannot be opened or names no
// section. Provenance is tested first, so a file lacking both gives 0.
int veskar_v22_validate_manifest(const char *path) {
    FILE *f = open_manifest(path);
    if (!f) return -1;
    char line[k_line_size];
    int sections = 0, valid_sections = 0;
    bool in_section = false, section_valid = false;
    bool awaiting_entry = false;  // the section has neither ended nor met its first entry
    int depth = 0;
    while (next_line(f, line)) {
        if (in_section && awaiting_entry) {
            bool closed_at_zero = false;
            for (const char *p = line; *p; ++p) {
                if (*p == '{' || *p == '[') {
                    ++depth;
                } else if (*p == '}') {
                    if (depth > 0) --depth;
                } else if (*p == ']') {
                    // The section's own opening bracket was not counted, so a closing bracket at
                    // depth 0 ends the section itself.
                    if (depth == 0) {
                        closed_at_zero = true;
                        break;
                    }
                    --depth;
                }
            }
            if (depth == 0 && (closed_at_zero || std::strchr(line, ']'))) {
                // The array closed before any entry: an empty category is valid.
                awaiting_entry = false;
                section_valid = true;
                continue;
            }
            if (!std::strchr(line, '{') && !std::strchr(line, '"')) continue;
            // The section is judged by its first entry line alone.
            awaiting_entry = false;
            section_valid = entry_line_valid(line);
            continue;
        }
        if (category_on_line(line) < 0) continue;
        // A section's verdict is added when the next key line turns up; the last one has no
        // successor and is added after the loop.
        if (in_section && section_valid) ++valid_sections;
        ++sections;
        in_section = true;
        section_valid = false;
        awaiting_entry = true;
        depth = 0;
        if (!std::strchr(line, '[') && !std::strchr(line, '{')) {
            // With no bracket on the key line, the following line is taken as the opening one and
            // passed over.
            if (!next_line(f, line)) break;
        }
    }
    std::fclose(f);
    if (in_section && section_valid) ++valid_sections;
    if (veskar_v22_manifest_has_authenticated_source(path) != 1) return 0;
    if (sections == 0) return -1;
    return valid_sections > 4 ? 1 : 0;
}

int veskar_v22_modern_assets_available(void) {
    if (!g_v22_manifest_path[0]) return 0;
    if (veskar_v22_manifest_has_authenticated_source(g_v22_manifest_path) != 1) return 0;
    FILE *f = open_manifest(g_v22_manifest_path);
    if (!f) return 0;
    char line[k_line_size];
    bool satisfied[3] = {false, false, false};
    bool have = next_line(f, line);
    while (have) {
        // Noted before any scan, because scanning reads further lines into the same buffer.
        bool on_line[3];
        for (int c = 0; c < 3; ++c) on_line[c] = find_key_colon(line, k_categories[c]) != nullptr;
        bool consumed = false, eof = false;
        for (int c = 0; c < 3 && !eof; ++c) {
            if (!on_line[c] || satisfied[c]) continue;
            if (has_id(line)) {
                satisfied[c] = true;
                continue;
            }
            // Later categories on the same key line are tested against the
            // line where this scan stops.
            int depth = 0;
            bool brace_seen = false;
            for (;;) {
                if (!next_line(f, line)) {
                    eof = true;
                    break;
                }
                consumed = true;
                for (const char *p = line; *p; ++p) {
                    if (*p == '{' || *p == '[') ++depth;
                    if (*p == '}' || *p == ']') --depth;
                    if (*p == '{') brace_seen = true;
                }
                // A one-line entry is already back at depth 0 here, hence the >= and the separate
                // record that a brace was seen.
                if (depth >= 0 && brace_seen && has_id(line)) {
                    satisfied[c] = true;
                    break;
                }
                // Counting starts below the key line, so a lone closing bracket takes depth to -1
                // and ends the scan with the category unsatisfied; an array opened and closed
                // below the key ends at 0.
                if (depth < 0 || (depth == 0 && std::strchr(line, ']'))) break;
            }
        }
        if (satisfied[0] && satisfied[1] && satisfied[2]) {
            std::fclose(f);
            return 1;
        }
        if (eof) break;
        (void)consumed;  // the line a scan stopped on is not searched for keys
        have = next_line(f, line);
    }
    std::fclose(f);
    return 0;
}

void veskar_v22_set_installed(int installed) { g_v22_modern_assets_installed = installed ? 1 : 0; }
int veskar_v22_get_installed(void) { return g_v22_modern_assets_installed; }
void veskar_v22_set_epx_cache_warm(int warm) { g_epx_cache_warm = warm ? 1 : 0; }
int veskar_v22_get_epx_cache_warm(void) { return g_epx_cache_warm; }

// A fallback rewrites wanted and drops to the next test, so the order must stay: modern with both
// flags clear prints two messages and ends as filtered. Filtered needs no flag, and any unlisted
// value yields the original source.
int veskar_v22_best_available_shape_source(int wanted) {
    if (wanted == VESKAR_V22_SOURCE_V2_FILTERED) return VESKAR_V22_SOURCE_V2_FILTERED;
    if (wanted == VESKAR_V22_SOURCE_V2_MODERN) {
        if (g_v22_modern_assets_installed) return VESKAR_V22_SOURCE_V2_MODERN;
        std::fputs("[V2.2] V2.2 modern assets not available, falling back to V2.1 upscaled\n",
                   stderr);
        wanted = VESKAR_V22_SOURCE_V2_UPSCALED;
    }
    if (wanted == VESKAR_V22_SOURCE_V2_UPSCALED) {
        if (g_epx_cache_warm) return VESKAR_V22_SOURCE_V2_UPSCALED;
        std::fputs("[V2.2] EPX cache cold, falling back to V2.0 filtered\n", stderr);
        return VESKAR_V22_SOURCE_V2_FILTERED;
    }
    return VESKAR_V22_SOURCE_V1_ORIGINAL;
}

const char *veskar_v22_shape_source_name(int source) {
    switch (source) {
    case VESKAR_V22_SOURCE_V1_ORIGINAL: return "V1_ORIGINAL";
    case VESKAR_V22_SOURCE_V2_FILTERED: return "V2_FILTERED";
    case VESKAR_V22_SOURCE_V2_UPSCALED: return "V2_UPSCALED";
    case VESKAR_V22_SOURCE_V2_MODERN: return "V2_MODERN";
    default: return "UNKNOWN";
    }
}

// Reports a 0 by 0 picture and returns 0; either pointer may be null.
int veskar_v22_get_missing_placeholder(int32_t *width, int32_t *height) {
    if (width) *width = 0;
    if (height) *height = 0;
    return 0;
}

int veskar_v22_get_shape_path(const char *category, const char *shape_id, char *out,
                              size_t capacity) {
    // Emptied before the argument check, so out holds an empty string on each failure that leaves
    // room for one.
    if (out && capacity > 0) out[0] = '\0';
    if (!category || !shape_id || !out || capacity == 0) return 0;
    FILE *f = open_manifest(g_v22_manifest_path);
    if (!f) return 0;
    char start[80];
    std::snprintf(start, sizeof start, "\"%s\":", category);
    char line[k_line_size];
    char id[64] = "", source[256] = "", value[256];
    bool searching = false, open = false, found = false;
    while (!found && next_line(f, line)) {
        if (!searching) {
            // The key must open the trimmed line with its colon attached, and entries are looked
            // for only from the next line on.
            searching = std::strncmp(line, start, std::strlen(start)) == 0;
            continue;
        }
        if (!open) {
            if (!std::strchr(line, '{')) continue;
            open = true;
            // Forgets the previous entry, so one that lacks a field cannot inherit it.
            id[0] = source[0] = '\0';
        }
        // The closing test comes first, so an entry opened and closed on one
        // line is empty and never matches; kept as the original behaves.
        if (std::strchr(line, '}')) {
            open = false;
            // The match is decided at the closing brace, once both fields have been read in either
            // order. An id too long for its field was emptied and cannot match.
            if (id[0] && std::strcmp(id, shape_id) == 0) found = true;
            continue;
        }
        if (rqz_v22_extract_string(line, "id", value, sizeof value) == 1) {
            copy_trimmed(id, sizeof id, value);
        }
        if (rqz_v22_extract_string(line, "source_file", value, sizeof value) == 1) {
            copy_trimmed(source, sizeof source, value);
        }
    }
    std::fclose(f);
    if (!found || !source[0]) return 0;
    char folder[VESKAR_V22_PATH_SIZE];
    // The folder is the manifest path up to its last slash, or the current folder when it has
    // none. The picture is sought there, in a subfolder named after the category.
    const char *slash = std::strrchr(g_v22_manifest_path, '/');
    if (!slash) {
        copy_whole(folder, sizeof folder, ".");
    } else if ((size_t)(slash - g_v22_manifest_path) < sizeof folder) {
        std::memcpy(folder, g_v22_manifest_path, (size_t)(slash - g_v22_manifest_path));
        folder[slash - g_v22_manifest_path] = '\0';
    } else if (FSP_JoinPath(folder, sizeof folder, g_v22_manifest_path, "..") != 1) {
        return 0;
    }
    char in_category[VESKAR_V22_PATH_SIZE];
    if (FSP_JoinPath(in_category, sizeof in_category, folder, category) != 1) return 0;
    if (FSP_JoinPath(out, capacity, in_category, source) != 1) {
        out[0] = '\0';
        return 0;
    }
    FILE *image = nullptr;
    // Opened only to learn whether the picture can be opened; on failure out is emptied so that no
    // unusable path is returned.
    if (FSP_OpenUserFile(out, "art-pack picture", FSP_USER_FILE_LIMIT_ART_PICTURE, &image) !=
        FSP_USER_FILE_OPENED) {
        out[0] = '\0';
        return 0;
    }
    std::fclose(image);
    return 1;
}

// Passes the value through and touches no state.
int veskar_v22_shapes_init(int value) { return value; }

int veskar_v22_extract_string(const char *text, const char *key, char *out, size_t capacity) {
    return rqz_v22_extract_string(text, key, out, capacity);
}

const char *veskar_v22_source_evidence(void) {
    return "veskar V2.2 modern shapes manifest\n"
           "modern_asset_manifest.json in the title's modern-asset folder; source_provenance "
           "authenticated_track02; wall_shapes, floor_shapes, creature_shapes, ui_chrome, "
           "champion_portraits\n";
}

const char *veskar_v22_shapes_source_evidence(void) {
    return "veskar V2.2 shape sources\n"
           "V1_ORIGINAL, V2_FILTERED, V2_UPSCALED, V2_MODERN; modern falls back to upscaled, "
           "upscaled to filtered\n";
}
