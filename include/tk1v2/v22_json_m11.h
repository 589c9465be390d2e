// Readers the modern presentation layer uses on its manifest files. The
// manifests are searched as text (first occurrence of a quoted key wins);
// only title A's manifest check also confirms the whole document is one
// JSON object, with a small syntax checker.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    M11_V22_MANIFEST_MAX_BYTES = 1048576,  // larger art-pack files count as missing
    M11_V22_JSON_MAX_DEPTH = 64,
};

// 1 when the whole text, white space around it aside, is one JSON object:
// strings without raw control characters and with the standard escapes
// (\u and four hexadecimal digits), numbers as a decimal floating-point
// conversion takes them, and the words true, false and null compared by
// their letters only. Objects and arrays nest at most 64 deep.
int m11_v22_json_document_is_object(const char *text);
// Steps of the checker: each reads one element at *cursor (white space
// first skipped by the caller), moves the cursor past it and answers 1, or
// 0 with the cursor somewhere inside. depth is the nesting level of the
// object or array being read (the document's object is level 1).
int m11_v22_json_parse_object(const char **cursor, int32_t depth);
int m11_v22_json_parse_value(const char **cursor, int32_t depth);
int m11_v22_json_parse_string(const char **cursor);

// The decimal integer after the first quoted key (tabs, spaces and colons
// skipped). 1 with the value when a non-zero number follows; 0 (output 0)
// when the key is missing, no digit follows, the value is 0 or it does not
// fit 32 bits.
int m11_v22_extract_int(const char *text, const char *key, int32_t *out);

// --- helpers shared by the title A and title B readers ---

// The whole file as a zero-terminated text (allocated, free with free()),
// its size in *length_out. NULL when it does not open or cannot be read, or
// when it is not a regular file or larger than max_bytes (then named on
// standard error; see fsp_user_file.h).
char *m11_v22_read_text_file(const char *path, size_t max_bytes, size_t *length_out);

// First occurrence of the key in double quotes within [begin, end): the
// position of its opening quote, or NULL.
const char *m11_v22_find_quoted_key(const char *begin, const char *end, const char *key);

// The integer after the first quoted key within [begin, end) with tabs,
// spaces and colons skipped: 1 when digits follow (a negative number reads
// as 0, a huge one as the largest 32-bit value), else 0 and value 0.
int m11_v22_read_int_after_key(const char *begin, const char *end, const char *key,
                               int32_t *value);

// The string after the first quoted key within [begin, end): tabs, spaces
// and colons skipped, then a double quote; characters up to the closing
// quote, a backslash taking the next one literally. The value is trimmed of
// white space and then cut to the output. 1 when the result is not empty.
int m11_v22_read_string_after_key(const char *begin, const char *end, const char *key, char *out,
                                  size_t size);

// 1 when the path names a regular file of a manifest's size that opens for
// reading (without waiting on a FIFO).
int m11_v22_file_opens(const char *path);

// --- manifest paths shared by the title A and title B gates and manifests ---

// FSP_ResolveGameModernAssetDir. Inside a scan's batch an answer is kept
// until the batch ends: a scan's refreshes ask it several times each, and
// every ask resolves both paths and probes the manifest; a manifest added
// between scans is seen by the next scan.
int m11_v22_modern_asset_dir(char *out, size_t size, const char *data_path, const char *game_id);

// <modern art folder of the game for the data path>/modern_asset_manifest.json
// into out. 1 when set; otherwise out is left empty.
int m11_v22_manifest_path_for_game(char *out, size_t size, const char *data_path,
                                   const char *game_id);
// A manifest file named directly: 1 when it fits whole; otherwise out is
// left empty (a cut path would name some other file).
int m11_v22_copy_manifest_path(char *out, size_t size, const char *manifest_path);
// The manifest's folder (the text before its last "/") into out: 1 when the
// path has one and it fits; otherwise out is left empty.
int m11_v22_manifest_folder(char *out, size_t size, const char *manifest_path);
// <manifest's folder, or ".">/<category>/<source file> into out (when it
// fits); 1 when that file opens.
int m11_v22_resolve_beside_manifest(const char *manifest_path, const char *category,
                                    const char *source_file, char *out, size_t size);
