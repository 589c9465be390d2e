/*
 * Keeps the manifest path and two flags for the art pack, and decides whether the modern art may
 * be used. Setting the path passes the same data path to the slot gate and the receipt check, so
 * it has to happen before availability is asked. That answer needs the manifest, the gate and the
 * receipt together. Validation is separate: it checks the text of a manifest the caller names and
 * leaves the stored state alone.
 */
#include "tk1v2/tk1_v22_manifest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/rqz_v22_extract.h"
#include "tk1v2/tk1_v22_famg.h"
#include "tk1v2/tk1_v22_receipt.h"
#include "tk1v2/v22_json_m11.h"
#include "tk1v2/v22_state_lock.h"

namespace {

char g_v22_manifest_path[M11_V22_PATH_SIZE] = "";
int s_installed = 0;
int s_epx_cache_warm = 0;

// field_shapes and door_shapes are not required here, although the slot gate has slots in both.
const char *const kRequiredCategories[] = {"wall_shapes", "floor_shapes", "creature_shapes",
                                           "ui_chrome", "champion_portraits"};
// Includes the NUL, so the longest object accepted is 1023 bytes.
constexpr size_t kCategoryObjectMax = 1024;

// The first object after "<category>": with its required fields.
int category_complete(const char *text, const char *category) {
    const char *end = text + std::strlen(text);
    const char *p = text;
    const char *after_key = nullptr;
    // The quoted name may also occur as a value, so a hit counts just when a colon follows it. The
    // added 2 skips the quotes.
    while ((p = m11_v22_find_quoted_key(p, end, category)) != nullptr) {
        const char *q = p + std::strlen(category) + 2;
        while (q < end && (*q == ' ' || *q == '\t')) ++q;
        if (q < end && *q == ':') {
            after_key = q + 1;
            break;
        }
        p = p + 1;
    }
    if (!after_key) return 0;
    const char *open = std::strchr(after_key, '{');
    if (!open) return 0;
    // Ends at the first closing brace, so the required fields must come before any nested object
    // closes. Later entries of the category are not tested.
    const char *close = std::strchr(open, '}');
    if (!close) return 0;
    const size_t length = (size_t)(close - open) + 1;
    if (length >= kCategoryObjectMax) return 0;
    char object[kCategoryObjectMax];
    std::memcpy(object, open, length);
    object[length] = '\0';
    char value[256];
    int32_t number = 0;
    // value and number are scratch space reused by each test; the strings have to be present, and
    // the sizes above 0.
    return rqz_v22_extract_string(object, "id", value, sizeof value) &&
           rqz_v22_extract_string(object, "source_file", value, sizeof value) &&
           m11_v22_extract_int(object, "width", &number) && number > 0 &&
           m11_v22_extract_int(object, "height", &number) && number > 0;
}

}  // namespace

// The result describes this file's own path; those of the other two setters are not passed on.
int m11_v22_set_manifest_path(const char *data_path) {
    V22StateLock lock;
    tk1_v22_famg_set_manifest_path(data_path);
    tk1_v22_fpr_set_receipt_path(data_path);
    return m11_v22_manifest_path_for_game(g_v22_manifest_path, sizeof g_v22_manifest_path,
                                          data_path, "tk1");
}

const char *m11_v22_get_manifest_path(void) {
    V22StateLock lock;
    return v22_state_copy_for_thread(0, g_v22_manifest_path);
}

const char *m11_v22_get_modern_asset_root(void) {
    V22StateLock lock;
    char root[M11_V22_PATH_SIZE];
    m11_v22_manifest_folder(root, sizeof root, g_v22_manifest_path);
    // root is a local array and cannot be returned itself.
    return v22_state_copy_for_thread(1, root);
}

void m11_v22_set_installed(int installed) {
    V22StateLock lock;
    s_installed = installed ? 1 : 0;
}

int m11_v22_get_installed(void) {
    V22StateLock lock;
    return s_installed;
}

void m11_v22_set_epx_cache_warm(int warm) {
    V22StateLock lock;
    s_epx_cache_warm = warm ? 1 : 0;
}

int m11_v22_get_epx_cache_warm(void) {
    V22StateLock lock;
    return s_epx_cache_warm;
}

int m11_v22_manifest_opens(void) {
    V22StateLock lock;
    return (g_v22_manifest_path[0] && m11_v22_file_opens(g_v22_manifest_path)) ? 1 : 0;
}

// Stops at the first failure, so the gate is not run when the manifest does not open.
int m11_v22_modern_assets_available(void) {
    V22StateLock lock;
    return (m11_v22_manifest_opens() && tk1_v22_famg_is_finished_real() &&
            tk1_v22_fpr_is_promoted())
               ? 1
               : 0;
}

// Takes no lock because it uses just its argument and locals. Returns -1 for an unreadable or
// unsuitable document, 0 for an incomplete category and 1 otherwise; an empty path does not fall
// back to the stored one.
int m11_v22_validate_manifest(const char *path) {
    if (!path || !path[0]) return -1;
    size_t length = 0;
    char *text = m11_v22_read_text_file(path, M11_V22_MANIFEST_MAX_BYTES, &length);
    if (!text) return -1;
    int result = -1;
    char version[64];
    char pack[128];
    if (length > 0 && m11_v22_json_document_is_object(text) &&
        rqz_v22_extract_string(text, "manifestVersion", version, sizeof version) &&
        rqz_v22_extract_string(text, "packId", pack, sizeof pack)) {
        result = 1;
        for (const char *category : kRequiredCategories) {
            if (!category_complete(text, category)) {
                result = 0;
                break;
            }
        }
    }
    std::free(text);
    return result;
}
