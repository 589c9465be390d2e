#include "tk1v2/rqz_v22_shapes.h"

#include <cstdio>
#include <cstring>

#include "shared/core/fsp_paths.h"
#include "tk1v2/rqz_v22_famg.h"
#include "tk1v2/rqz_v22_manifest.h"
#include "tk1v2/v22_json_m11.h"

namespace {

// Names that end up in a path: no separators, no "." or ".." walking out of
// the pack's folder.
bool safe_name(const char *s) {
    if (!s || !s[0] || std::strcmp(s, ".") == 0 || std::strcmp(s, "..") == 0) return false;
    for (const char *p = s; *p; ++p) {
        const char c = *p;
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char *trim(char *line) {
    size_t n = std::strlen(line);
    while (n > 0 && is_space(line[n - 1])) line[--n] = '\0';
    while (is_space(*line)) ++line;
    return line;
}

// The line begins with "<category>" and a colon (spaces allowed before it).
bool opens_category(const char *line, const char *category) {
    const size_t n = std::strlen(category);
    if (line[0] != '"' || std::strncmp(line + 1, category, n) != 0 || line[n + 1] != '"') {
        return false;
    }
    const char *p = line + n + 2;
    while (*p == ' ' || *p == '\t') ++p;
    return *p == ':';
}

}  // namespace

void rqz_v22_shapes_init(void) {}
M11_V22_ShapeParams rqz_v22_shape_for_cell(uint8_t, int32_t, int32_t, int32_t) { return {}; }
M11_V22_ShapeParams rqz_v22_shape_for_view_square(int32_t, int32_t) { return {}; }
M11_V22_ShapeParams rqz_v22_shape_for_prison_door(int32_t) { return {}; }
M11_V22_ShapeParams rqz_v22_shape_for_vorrag_rune(int32_t) { return {}; }
M11_V22_ShapeParams rqz_v22_shape_for_dsa_scroll(int32_t) { return {}; }
M11_V22_WallShape rqz_v22_wall_shape_get(int32_t) { return {}; }
M11_V22_FloorShape rqz_v22_floor_shape_get(uint8_t) { return {}; }
const M11_V22_Material *rqz_v22_material_get(int32_t) { return nullptr; }
int32_t rqz_v22_material_count(void) { return 0; }
const char *rqz_v22_shapes_source_evidence(void) {
    return "rqz V2.2 shapes: not built; every shape is empty and title B stays V2.1\n";
}

int rqz_v22_inplace_draw_init(void) { return 0; }
void rqz_v22_inplace_draw_shutdown(void) {}
void rqz_v22_inplace_draw_clear_indexed_palette(void) {}
int rqz_v22_inplace_draw_set_indexed_palette_rgb6(const uint8_t *palette, int32_t) {
    return palette ? 1 : 0;
}
int rqz_v22_inplace_draw_active(void) { return 0; }
const uint8_t *rqz_v22_inplace_get_bitmap_by_id(const char *, const char *, int32_t *width,
                                                int32_t *height) {
    if (width) *width = 0;
    if (height) *height = 0;
    return nullptr;
}
int rqz_v22_inplace_render_f0128_command(uint8_t *, int32_t, int32_t, int32_t) { return 0; }
const char *rqz_v22_inplace_draw_source_evidence(void) {
    return "rqz V2.2 in-place drawing: not built; the start always fails\n";
}

int32_t rqz_v22_best_available_shape_source(int32_t requested) {
    if (requested == M11_V22_SOURCE_V2_FILTERED) return M11_V22_SOURCE_V2_FILTERED;
    if (requested != M11_V22_SOURCE_V2_UPSCALED && requested != M11_V22_SOURCE_V2_MODERN) return 0;
    if (requested == M11_V22_SOURCE_V2_MODERN) {
        if (rqz_v22_get_installed() && rqz_v22_modern_assets_available()) {
            return M11_V22_SOURCE_V2_MODERN;
        }
        std::fputs("[V2.2] V2.2 modern assets not available, falling back to V2.1 upscaled\n",
                   stderr);
    }
    if (rqz_v22_get_epx_cache_warm()) return M11_V22_SOURCE_V2_UPSCALED;
    std::fputs("[V2.2] EPX cache cold, falling back to V2.0 filtered\n", stderr);
    return M11_V22_SOURCE_V2_FILTERED;
}

const char *rqz_v22_shape_source_name(int32_t source) { return m11_v22_shape_source_name(source); }

int rqz_v22_get_shape_path(const char *category, const char *asset_id, char *out, size_t size) {
    if (out && size > 0) out[0] = '\0';
    if (!out || size == 0 || !safe_name(category) || !safe_name(asset_id)) return 0;
    char manifest[FSP_PATH_MAX];
    std::snprintf(manifest, sizeof manifest, "%s", rqz_v22_get_manifest_path());
    if (!manifest[0] || !FSP_FileExists(manifest)) return 0;
    std::FILE *f = std::fopen(manifest, "rb");
    if (!f) return 0;
    bool in_category = false;
    bool in_object = false;
    char id[256] = "";
    char source[256] = "";
    int found = 0;
    char buffer[256];
    while (!found && std::fgets(buffer, sizeof buffer, f)) {
        char *line = trim(buffer);
        if (!in_category) {
            in_category = opens_category(line, category);
            if (!in_category) continue;
        }
        const char *end = line + std::strlen(line);
        if (std::strchr(line, '{')) {
            in_object = true;
            id[0] = '\0';
            source[0] = '\0';
        }
        if (!in_object) continue;
        char value[256];
        if (m11_v22_read_string_after_key(line, end, "id", value, sizeof value)) {
            std::snprintf(id, sizeof id, "%s", value);
        }
        if (m11_v22_read_string_after_key(line, end, "source_file", value, sizeof value)) {
            std::snprintf(source, sizeof source, "%s", value);
        }
        if (std::strchr(line, '}')) {
            in_object = false;
            if (std::strcmp(id, asset_id) != 0) continue;
            // The first object with the id decides, usable or not.
            found = safe_name(source) &&
                    m11_v22_resolve_beside_manifest(manifest, category, source, out, size);
            break;
        }
    }
    std::fclose(f);
    if (!found) out[0] = '\0';
    return found;
}
