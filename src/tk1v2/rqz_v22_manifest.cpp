#include "tk1v2/rqz_v22_manifest.h"

#include <cstdio>
#include <cstring>

#include "shared/core/fsp_paths.h"
#include "shared/core/fsp_user_file.h"
#include "shared/core/rqz_v22_extract.h"
#include "tk1v2/rqz_v22_famg.h"
#include "tk1v2/v22_json_m11.h"
#include "tk1v2/v22_state_lock.h"

namespace {

char g_v22_manifest_path[RQZ_V22_PATH_SIZE] = "";
int s_installed = 0;
int s_epx_cache_warm = 0;

const char *const kRequiredCategories[] = {"wall_shapes", "floor_shapes", "creature_shapes",
                                           "ui_chrome", "champion_portraits"};
constexpr int kCategoryCount = 5;
constexpr size_t kValidateLineSize = 256;    // 255 characters a line
constexpr size_t kProvenanceLineSize = 512;  // 511 characters a line
constexpr size_t kPairSpillSize = 1024;

void copy_cut(char *out, size_t size, const char *text) {
    size_t n = std::strlen(text);
    if (n >= size) n = size - 1;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Position just after "<key>" and optional blanks and a colon on the line,
// or NULL when the line does not name the key that way.
const char *after_key_colon(const char *line, const char *key) {
    const char *end = line + std::strlen(line);
    const char *p = line;
    while ((p = m11_v22_find_quoted_key(p, end, key)) != nullptr) {
        const char *q = p + std::strlen(key) + 2;
        while (*q == ' ' || *q == '\t') ++q;
        if (*q == ':') return q + 1;
        ++p;
    }
    return nullptr;
}

int bracket_delta(const char *text) {
    int d = 0;
    for (const char *p = text; *p; ++p) {
        if (*p == '{' || *p == '[') ++d;
        if (*p == '}' || *p == ']') --d;
    }
    return d;
}

void strip_line_end(char *line) {
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
}

bool entry_line_valid(const char *line) {
    char value[kValidateLineSize];
    int32_t n = 0;
    return rqz_v22_extract_string(line, "id", value, sizeof value) &&
           rqz_v22_extract_string(line, "source_file", value, sizeof value) &&
           m11_v22_extract_int(line, "width", &n) && n > 0 &&
           m11_v22_extract_int(line, "height", &n) && n > 0;
}

bool is_sha256_hex(const char *text) {
    if (std::strlen(text) != 64) return false;
    for (const char *p = text; *p; ++p) {
        const char c = *p;
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// A dimension pair that may run over several lines: the text from its key
// on is gathered until the closing bracket arrives.
struct PairReader {
    const char *key;
    int32_t *first;
    int32_t *second;
    char spill[kPairSpillSize];
    bool pending;

    void reset() {
        spill[0] = '\0';
        pending = false;
    }

    void append(const char *text) {
        const size_t have = std::strlen(spill);
        std::snprintf(spill + have, sizeof spill - have, "%s ", text);
    }

    void line(const char *text) {
        if (pending) {
            append(text);
            if (std::strchr(text, ']')) {
                rqz_v22_extract_int_pair(spill, key, first, second);
                reset();
            }
            return;
        }
        const char *end = text + std::strlen(text);
        const char *k = m11_v22_find_quoted_key(text, end, key);
        if (!k) return;
        const char *open = std::strchr(k, '[');
        if (open && std::strchr(open, ']')) {
            rqz_v22_extract_int_pair(k, key, first, second);
            return;
        }
        reset();
        append(k);
        pending = true;
    }
};

}  // namespace

int rqz_v22_set_manifest_path(const char *data_path) {
    V22StateLock lock;
    rqz_v22_famg_set_manifest_path(data_path);
    return m11_v22_manifest_path_for_game(g_v22_manifest_path, sizeof g_v22_manifest_path,
                                          data_path, "rqz");
}

int rqz_v22_set_manifest_file_path(const char *manifest_path) {
    V22StateLock lock;
    rqz_v22_famg_set_manifest_file_path(manifest_path);
    return m11_v22_copy_manifest_path(g_v22_manifest_path, sizeof g_v22_manifest_path,
                                      manifest_path);
}

const char *rqz_v22_get_manifest_path(void) {
    V22StateLock lock;
    return v22_state_copy_for_thread(6, g_v22_manifest_path);
}

void rqz_v22_set_installed(int installed) {
    V22StateLock lock;
    s_installed = installed ? 1 : 0;
}
int rqz_v22_get_installed(void) {
    V22StateLock lock;
    return s_installed;
}
void rqz_v22_set_epx_cache_warm(int warm) {
    V22StateLock lock;
    s_epx_cache_warm = warm ? 1 : 0;
}
int rqz_v22_get_epx_cache_warm(void) {
    V22StateLock lock;
    return s_epx_cache_warm;
}

int rqz_v22_modern_assets_available(void) {
    V22StateLock lock;
    return (g_v22_manifest_path[0] && m11_v22_file_opens(g_v22_manifest_path) &&
            rqz_v22_famg_is_finished_real())
               ? 1
               : 0;
}

int rqz_v22_extract_int_pair(const char *text, const char *key, int32_t *first, int32_t *second) {
    if (first) *first = 0;
    if (second) *second = 0;
    if (!text || !key || !first || !second) return 0;
    const char *end = text + std::strlen(text);
    const char *k = m11_v22_find_quoted_key(text, end, key);
    if (!k) return 0;
    const char *open = std::strchr(k + std::strlen(key) + 2, '[');
    if (!open) return 0;
    long long a = 0, b = 0;
    const char *p = open + 1;
    auto read = [&](long long *v) {
        while (is_ws(*p)) ++p;
        if (*p < '0' || *p > '9') return false;
        long long x = 0;
        while (*p >= '0' && *p <= '9') {
            if (x <= INT32_MAX) x = x * 10 + (*p - '0');
            ++p;
        }
        *v = x;
        return true;
    };
    if (!read(&a)) return 0;
    while (is_ws(*p)) ++p;
    if (*p != ',') return 0;
    ++p;
    if (!read(&b)) return 0;
    if (a <= 0 || b <= 0 || a > INT32_MAX || b > INT32_MAX) return 0;
    *first = (int32_t)a;
    *second = (int32_t)b;
    return 1;
}

int rqz_v22_validate_manifest(const char *path) {
    FILE *f = nullptr;
    if (FSP_OpenUserFile(path, "art-pack manifest", FSP_USER_FILE_LIMIT_ART_MANIFEST, &f) != FSP_USER_FILE_OPENED) {
        return -1;
    }
    bool any_line = false;
    bool seen_category = false;
    bool valid[kCategoryCount] = {};
    int current = -1;
    bool awaiting = false;
    bool opened = false;
    int depth = 0;
    char line[kValidateLineSize];
    while (std::fgets(line, sizeof line, f)) {
        any_line = true;
        strip_line_end(line);
        int named = -1;
        const char *rest = nullptr;
        for (int c = 0; c < kCategoryCount && named < 0; ++c) {
            if ((rest = after_key_colon(line, kRequiredCategories[c])) != nullptr) named = c;
        }
        if (named >= 0) {
            seen_category = true;
            current = named;
            awaiting = true;
            depth = bracket_delta(rest);
            opened = depth > 0;
            continue;
        }
        if (current < 0 || !awaiting) continue;
        if ((!opened || depth > 0) && (std::strchr(line, '{') || std::strchr(line, '"'))) {
            valid[current] = entry_line_valid(line);
            awaiting = false;
            continue;
        }
        depth += bracket_delta(line);
        if (depth > 0) opened = true;
        if (opened && depth <= 0) awaiting = false;
    }
    std::fclose(f);
    if (!any_line || !seen_category) return -1;
    for (bool v : valid) {
        if (!v) return 0;
    }
    return 1;
}

int rqz_v22_get_route_provenance(const char *category, const char *slot_id,
                                 RqzV22RouteProvenance *record) {
    V22StateLock lock;
    if (record) std::memset(record, 0, sizeof *record);
    if (!category || !slot_id || !record) return 0;
    FILE *f = nullptr;
    if (FSP_OpenUserFile(g_v22_manifest_path, "art-pack manifest", FSP_USER_FILE_LIMIT_ART_MANIFEST, &f) !=
        FSP_USER_FILE_OPENED) {
        return 0;
    }

    RqzV22RouteProvenance cur;
    char hash[128];
    PairReader source{"sourceDimensions", &cur.source_width, &cur.source_height, {}, false};
    PairReader output{"outputDimensions", &cur.output_width, &cur.output_height, {}, false};
    bool in_section = false;
    bool in_object = false;
    int found = 0;
    char line[kProvenanceLineSize];
    while (!found && std::fgets(line, sizeof line, f)) {
        strip_line_end(line);
        if (!in_section) {
            const char *end = line + std::strlen(line);
            const char *k = m11_v22_find_quoted_key(line, end, "routeProvenance");
            if (k && std::strchr(k, '{')) in_section = true;
            continue;
        }
        if (std::strchr(line, '{')) {
            std::memset(&cur, 0, sizeof cur);
            // A graphic index of 0 reads as missing, as the records were
            // always read; such a record never counts.
            cur.source_graphic_index = -1;
            hash[0] = '\0';
            source.reset();
            output.reset();
            in_object = true;
        }
        if (!in_object) continue;
        char text[kProvenanceLineSize];
        if (rqz_v22_extract_string(line, "id", text, sizeof text)) {
            copy_cut(cur.id, sizeof cur.id, text);
        }
        if (rqz_v22_extract_string(line, "category", text, sizeof text)) {
            copy_cut(cur.category, sizeof cur.category, text);
        }
        int32_t index = 0;
        if (m11_v22_extract_int(line, "sourceGraphicIndex", &index)) {
            cur.source_graphic_index = index;
        }
        char hash_text[sizeof hash];
        if (rqz_v22_extract_string(line, "sourceRecordSha256", hash_text, sizeof hash_text)) {
            std::memcpy(hash, hash_text, sizeof hash);
        }
        source.line(line);
        output.line(line);
        if (std::strchr(line, '}')) {
            in_object = false;
            const bool complete = cur.source_graphic_index >= 0 && cur.source_width > 0 &&
                                  cur.source_height > 0 && cur.output_width > 0 &&
                                  cur.output_height > 0 && cur.id[0] && cur.category[0] &&
                                  is_sha256_hex(hash);
            if (complete && std::strcmp(cur.id, slot_id) == 0 &&
                std::strcmp(cur.category, category) == 0) {
                std::memcpy(cur.source_record_sha256, hash, 65);
                cur.found = 1;
                *record = cur;
                found = 1;
            }
        }
    }
    std::fclose(f);
    return found;
}

const char *rqz_v22_source_evidence(void) {
    return "rqz_v22: modern_asset_manifest.json of the rqz modern asset folder; categories "
           "wall_shapes, floor_shapes, creature_shapes, ui_chrome, champion_portraits; "
           "routeProvenance records tie each slot to a GRAPHICS.DAT item by index, SHA-256 of "
           "the source record and source/output dimensions, admitted by an F0128 projection "
           "status beginning admitted_";
}
