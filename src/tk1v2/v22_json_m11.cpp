/*
 * Checks that a manifest is well-formed JSON, reads single values out of it by key, and finds the
 * folders and files around it. The checker is recursive: objects, arrays and values call one
 * another with a growing depth and move a cursor through terminated text, keeping no values. The
 * readers don't use it; they search a span for the quoted key and read what follows. Folder
 * lookups are remembered per thread while a scan batch is open.
 */
#include "tk1v2/v22_json_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/media/asset_find_md5.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/fsp_user_file.h"

namespace {

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void skip_ws(const char **p) {
    while (is_ws(**p)) ++*p;
}

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int parse_array(const char **cursor, int32_t depth) {
    // Nesting is bounded because each level uses stack; a text that goes deeper is refused with
    // the cursor unmoved.
    if (depth > M11_V22_JSON_MAX_DEPTH) return 0;
    const char *p = *cursor;
    if (*p != '[') return 0;
    ++p;
    skip_ws(&p);
    if (*p == ']') {
        *cursor = p + 1;
        return 1;
    }
    for (;;) {
        skip_ws(&p);
        // A value must follow each comma, so "[1,]" fails here on the bracket. The cursor is then
        // left where parsing stopped.
        if (!m11_v22_json_parse_value(&p, depth + 1)) {
            *cursor = p;
            return 0;
        }
        skip_ws(&p);
        if (*p == ',') {
            ++p;
            continue;
        }
        if (*p == ']') {
            *cursor = p + 1;
            return 1;
        }
        *cursor = p;
        return 0;
    }
}

// Reads an optionally signed decimal integer at p; false when no digit.
bool read_decimal(const char *p, const char *end, int64_t *value, bool saturate) {
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    if (p >= end || *p < '0' || *p > '9') return false;
    int64_t v = 0;
    bool overflow = false;
    while (p < end && *p >= '0' && *p <= '9') {
        // Digits stop being added once v is past INT32_MAX, so the 64-bit value can't overflow
        // however long the number is. The loop still walks over the remaining digits.
        if (v <= INT32_MAX) v = v * 10 + (*p - '0');
        if (v > INT32_MAX) overflow = true;
        ++p;
    }
    if (overflow) {
        // The caller chooses: refuse a number that is too large, or hold it at INT32_MAX.
        if (!saturate) return false;
        v = INT32_MAX;
    }
    *value = negative ? -v : v;
    return true;
}

// Newlines are not skipped, so the readers find a value only on the same line as its key.
const char *skip_value_gap(const char *p, const char *end) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == ':')) ++p;
    return p;
}

}  // namespace

// Only checks the string and steps past it; nothing is unescaped. On failure the cursor stays at
// the offending character. Raw control characters, the terminator among them, end it as an error.
int m11_v22_json_parse_string(const char **cursor) {
    const char *p = *cursor;
    if (*p != '"') return 0;
    ++p;
    for (;;) {
        const unsigned char c = (unsigned char)*p;
        if (c == '\0' || c < 32) {
            *cursor = p;
            return 0;
        }
        if (c == '"') {
            *cursor = p + 1;
            return 1;
        }
        if (c == '\\') {
            const char e = p[1];
            if (e == '\\' || e == '"' || e == '/' || e == 'b' || e == 'f' || e == 'n' ||
                e == 'r' || e == 't') {
                p += 2;
                continue;
            }
            // The tests run left to right and stop at the first that fails, so a text ending
            // inside the escape is not read past its terminator.
            if (e == 'u' && is_hex(p[2]) && is_hex(p[3]) && is_hex(p[4]) && is_hex(p[5])) {
                p += 6;
                continue;
            }
            *cursor = p;
            return 0;
        }
        ++p;
    }
}

int m11_v22_json_parse_value(const char **cursor, int32_t depth) {
    const char *p = *cursor;
    switch (*p) {
    case '"':
        return m11_v22_json_parse_string(cursor);
    case '{':
        return m11_v22_json_parse_object(cursor, depth);
    case '[':
        return parse_array(cursor, depth);
    default:
        break;
    }
    // Only the letters of the words are compared, as the manifests were
    // always checked; "truex" passes as true followed by x.
    if (std::strncmp(p, "true", 4) == 0 || std::strncmp(p, "null", 4) == 0) {
        *cursor = p + 4;
        return 1;
    }
    if (std::strncmp(p, "false", 5) == 0) {
        *cursor = p + 5;
        return 1;
    }
    // strtod skips leading blanks itself, so a missing value has to be caught before it.
    if (*p == '\0' || is_ws(*p)) return 0;
    char *end = nullptr;
    (void)std::strtod(p, &end);
    if (!end || end == p) return 0;
    *cursor = end;
    return 1;
}

int m11_v22_json_parse_object(const char **cursor, int32_t depth) {
    if (depth > M11_V22_JSON_MAX_DEPTH) return 0;
    const char *p = *cursor;
    if (*p != '{') return 0;
    ++p;
    skip_ws(&p);
    if (*p == '}') {
        *cursor = p + 1;
        return 1;
    }
    for (;;) {
        skip_ws(&p);
        // A key must follow each comma, so a comma before the closing brace fails here.
        if (!m11_v22_json_parse_string(&p)) break;
        skip_ws(&p);
        if (*p != ':') break;
        ++p;
        skip_ws(&p);
        if (!m11_v22_json_parse_value(&p, depth + 1)) break;
        skip_ws(&p);
        if (*p == ',') {
            ++p;
            continue;
        }
        if (*p == '}') {
            *cursor = p + 1;
            return 1;
        }
        break;
    }
    *cursor = p;
    return 0;
}

// Only blanks may follow the closing brace; a second value after it makes the document invalid.
int m11_v22_json_document_is_object(const char *text) {
    if (!text) return 0;
    const char *p = text;
    skip_ws(&p);
    if (!m11_v22_json_parse_object(&p, 1)) return 0;
    skip_ws(&p);
    return *p == '\0' ? 1 : 0;
}

// Strict reader: a zero, a missing key and a number past INT32_MAX all return 0 with out set to 0.
// Negative numbers are accepted.
int m11_v22_extract_int(const char *text, const char *key, int32_t *out) {
    if (out) *out = 0;
    if (!text || !key || !out) return 0;
    const char *end = text + std::strlen(text);
    const char *k = m11_v22_find_quoted_key(text, end, key);
    if (!k) return 0;
    // Steps over the key and its two quotes.
    const char *p = skip_value_gap(k + std::strlen(key) + 2, end);
    int64_t v = 0;
    if (!read_decimal(p, end, &v, false) || v == 0) return 0;
    *out = (int32_t)v;
    return 1;
}

char *m11_v22_read_text_file(const char *path, size_t max_bytes, size_t *length_out) {
    if (length_out) *length_out = 0;
    if (!path || !path[0]) return nullptr;
    // The caller may lower the manifest limit but not raise it.
    const uint64_t limit = max_bytes < FSP_USER_FILE_LIMIT_ART_MANIFEST ? max_bytes : FSP_USER_FILE_LIMIT_ART_MANIFEST;
    return FSP_ReadUserFile(path, "art-pack manifest", limit, length_out, nullptr);
}

// Returns the opening quote of the first match in the span, at any nesting depth. To read one
// object's key, the caller narrows begin and end to that object.
const char *m11_v22_find_quoted_key(const char *begin, const char *end, const char *key) {
    if (!begin || !end || !key || end <= begin) return nullptr;
    const size_t klen = std::strlen(key);
    const char *p = begin;
    while (p < end) {
        const char *q = static_cast<const char *>(std::memchr(p, '"', (size_t)(end - p)));
        if (!q) return nullptr;
        // The key and both quotes must fit before end, which also keeps memcmp inside the span.
        if ((size_t)(end - q) >= klen + 2 && std::memcmp(q + 1, key, klen) == 0 &&
            q[1 + klen] == '"') {
            return q;
        }
        p = q + 1;
    }
    return nullptr;
}

// Lenient counterpart of m11_v22_extract_int: zero is a valid value, negatives become 0, and
// numbers too large are held at INT32_MAX.
int m11_v22_read_int_after_key(const char *begin, const char *end, const char *key,
                               int32_t *value) {
    if (value) *value = 0;
    if (!value || !key) return 0;
    const char *k = m11_v22_find_quoted_key(begin, end, key);
    if (!k) return 0;
    const char *p = skip_value_gap(k + std::strlen(key) + 2, end);
    int64_t v = 0;
    if (!read_decimal(p, end, &v, true)) return 0;
    *value = v < 0 ? 0 : (int32_t)v;
    return 1;
}

// Trims blanks at both ends, so "  ab  " gives ab; a value of blanks alone returns 0. A value
// longer than the buffer is cut to size - 1 characters and still returns 1.
int m11_v22_read_string_after_key(const char *begin, const char *end, const char *key, char *out,
                                  size_t size) {
    if (out && size > 0) out[0] = '\0';
    if (!out || size == 0 || !key) return 0;
    const char *k = m11_v22_find_quoted_key(begin, end, key);
    if (!k) return 0;
    const char *p = skip_value_gap(k + std::strlen(key) + 2, end);
    if (p >= end || *p != '"') return 0;
    ++p;
    // The value's span; trimmed before it is cut to the output.
    const char *first = nullptr;
    const char *last = nullptr;  // one past the last non-blank character
    size_t n = 0;
    // Two passes: find the trimmed span, then copy it unescaped.
    const char *scan = p;
    while (scan < end && *scan != '"') {
        const char *here = scan;
        if (*scan == '\\') {
            ++scan;
            if (scan >= end) break;
        }
        // An escaped character counts as non-blank even if it is a space. The span starts at its
        // backslash and ends after the character, so an escape is never split.
        if (!is_ws(*scan) || here != scan) {
            if (!first) first = here;
            last = scan + 1;
        }
        ++scan;
    }
    if (!first) return 0;
    // The backslash is dropped and the character after it kept. One byte is held back for the
    // terminator.
    for (const char *r = first; r < last && n + 1 < size; ++r) {
        if (*r == '\\') ++r;
        out[n++] = *r;
    }
    out[n] = '\0';
    return n > 0 ? 1 : 0;
}

int m11_v22_file_opens(const char *path) {
    FILE *f = nullptr;
    if (FSP_OpenUserFile(path, "art-pack manifest", FSP_USER_FILE_LIMIT_ART_MANIFEST, &f) != FSP_USER_FILE_OPENED) {
        return 0;
    }
    std::fclose(f);
    return 1;
}

namespace {

// One answer of the modern-art folder, with what it was asked of: the
// default originals folder (from the environment) decides it too.
struct ModernDirAnswer {
    std::string data_path, game_id, originals, folder;
    int result;
};

// Answers kept for this thread's open batch; a scan runs on one thread.
struct ModernDirMemo {
    uint64_t batch = 0;
    std::vector<ModernDirAnswer> answers;
};
thread_local ModernDirMemo t_modern_dirs;

}  // namespace

// Resolving is done once per combination of data path, game and originals folder within a batch,
// and failing results are kept as well. Outside a batch nothing is kept, so each call asks the
// resolver again.
int m11_v22_modern_asset_dir(char *out, size_t size, const char *data_path, const char *game_id) {
    const uint64_t batch = asset_find_batch_serial();
    if (batch == 0 && t_modern_dirs.batch != 0) t_modern_dirs = ModernDirMemo{};  // that scan is over
    char originals[FSP_PATH_MAX];
    if (batch == 0 || !out || size == 0 || !data_path || !game_id ||
        !FSP_GetDefaultOriginalsDir(originals, sizeof originals)) {
        return FSP_ResolveGameModernAssetDir(out, size, data_path, game_id);
    }
    ModernDirMemo &memo = t_modern_dirs;
    // A new batch serial drops the previous batch's answers, since the folders may have changed
    // between scans.
    if (memo.batch != batch) {
        memo.answers.clear();
        memo.batch = batch;
    }
    const ModernDirAnswer *known = nullptr;
    for (const ModernDirAnswer &a : memo.answers) {
        if (a.data_path == data_path && a.game_id == game_id && a.originals == originals) {
            known = &a;
            break;
        }
    }
    if (!known) {
        char folder[FSP_PATH_MAX];
        const int result = FSP_ResolveGameModernAssetDir(folder, sizeof folder, data_path, game_id);
        // Running out of memory only costs the memo; the answer then comes straight from the
        // resolver.
        try {
            memo.answers.push_back(ModernDirAnswer{data_path, game_id, originals, folder, result});
            known = &memo.answers.back();
        } catch (...) {
            return FSP_ResolveGameModernAssetDir(out, size, data_path, game_id);
        }
    }
    // A buffer too short for the answer gets the resolver's own refusal.
    if (known->folder.size() >= size) return FSP_ResolveGameModernAssetDir(out, size, data_path, game_id);
    std::memcpy(out, known->folder.c_str(), known->folder.size() + 1);
    return known->result;
}

int m11_v22_manifest_path_for_game(char *out, size_t size, const char *data_path,
                                   const char *game_id) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    char folder[FSP_PATH_MAX];
    if (!data_path || !data_path[0] ||
        !m11_v22_modern_asset_dir(folder, sizeof folder, data_path, game_id)) {
        return 0;
    }
    return FSP_JoinPath(out, size, folder, "modern_asset_manifest.json");
}

// A path that doesn't fit is refused, not cut, because a cut path would name another file.
int m11_v22_copy_manifest_path(char *out, size_t size, const char *manifest_path) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (!manifest_path || !manifest_path[0] || std::strlen(manifest_path) >= size) return 0;
    std::snprintf(out, size, "%s", manifest_path);
    return 1;
}

int m11_v22_manifest_folder(char *out, size_t size, const char *manifest_path) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    const char *slash = manifest_path ? std::strrchr(manifest_path, '/') : nullptr;
    if (!slash) return 0;
    // The slash itself is left out. For "/m.json" the folder is empty and the call still succeeds,
    // so joining "/category/file" to it gives a path from the root.
    const size_t n = (size_t)(slash - manifest_path);
    if (n >= size) return 0;
    std::memcpy(out, manifest_path, n);
    out[n] = '\0';
    return 1;
}

// The result tells whether the file could be opened. When it could not, out still holds the joined
// path.
int m11_v22_resolve_beside_manifest(const char *manifest_path, const char *category,
                                    const char *source_file, char *out, size_t size) {
    if (out && size > 0) out[0] = '\0';
    if (!category || !source_file || !out || size == 0) return 0;
    char folder[FSP_PATH_MAX];
    if (!m11_v22_manifest_folder(folder, sizeof folder, manifest_path)) {
        // A manifest path without a slash means the current folder.
        std::snprintf(folder, sizeof folder, ".");
    }
    char joined[1024];
    const int n = std::snprintf(joined, sizeof joined, "%s/%s/%s", folder, category, source_file);
    if (n < 0 || (size_t)n >= sizeof joined || (size_t)n >= size) return 0;
    std::memcpy(out, joined, (size_t)n + 1);
    return m11_v22_file_opens(out);
}
