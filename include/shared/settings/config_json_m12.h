// Two JSON documents that carry settings out of the program and back:
// - the settings export "glimmerak-settings-export.json", almost the whole
//   settings record as one object;
// - the save-export manifest "glimmerak-save-export-manifest.json", the
//   launcher's known save paths (last save path and quick-resume flag, data
//   folder, each title's version and language).
// Neither carries save-game contents. Both are read with one small token
// reader. Writers go through a temporary file and a rename; readers change
// the record only when the whole document was accepted. Results: 1 success,
// 0 failure; nothing prints. Main thread only.
#pragma once

#include <cstddef>
#include <cstdio>

#include "shared/settings/config_m12.h"

#define M12_CONFIG_EXPORT_FILE_NAME "glimmerak-settings-export.json"
#define M12_CONFIG_SAVE_EXPORT_FILE_NAME "glimmerak-save-export-manifest.json"

enum : int {
    M12_JSON_TOKEN_SIZE = 256,     // a token holds at most 255 bytes
    M12_MANIFEST_PATH_LIMIT = 1024 // manifest file paths stay below this
};

// Default paths: the per-user configuration folder joined with the file
// name, or the bare file name when that folder is unknown. Each returns a
// buffer of its own, overwritten by the next call.
const char *M12_Config_GetExportPath(void);
const char *M12_Config_GetSaveExportPath(void);

// The settings export. A null or empty path means the default path. The
// export holds the achievements token, so the file is created readable by
// its owner only.
int M12_Config_ExportJSON(const M12Config *config, const char *path);
// Reads an export back. Values go through the settings file's own rules
// (ranges, switches), so nothing out of range reaches the record; keys the
// reader does not know are skipped with their scalar value.
int M12_Config_ImportJSON(M12Config *config, const char *path);

// The save-export manifest. The path (given or default) must be shorter than
// M12_MANIFEST_PATH_LIMIT bytes and hold no control byte; otherwise nothing
// is touched. The import changes quick_resume_enabled, last_save_path, the
// data folder (when the manifest names one) and each title's edition and
// language choice; a manifest that does not read changes nothing.
int M12_Config_ExportSaveManifestJSON(const M12Config *config, const char *path);
int M12_Config_ImportSaveManifestJSON(M12Config *config, const char *path);

// The next token of `file` into `token` (M12_JSON_TOKEN_SIZE bytes): one of
// , : [ ] { }, a string with its quotes and escape pairs kept raw, or a bare
// word. 1 with a token, 0 at the end of the file.
int m12_json_next_token(std::FILE *file, char *token);
// Decodes a string token into `out` (at most size - 1 bytes); a token that
// is not a string gives the empty text.
void m12_json_read_string_content(const char *token, char *out, size_t size);
// Writes `text` as a JSON string (tab, line feed, carriage return, quote and
// backslash escaped); null is written as "".
void m12_json_write_string(std::FILE *file, const char *text);
// 1 when `text` is shorter than `limit` and holds no byte below 32 and no
// byte 127.
int m12_manifest_path_is_valid(const char *text, size_t limit);
