// The line rules shared by the settings file (config_m12.h), the gamepad
// mapping (gamepad_map_m12.h) and the touch layout (touch_layout_m12.h):
// text read line by line, each line at most a reader's limit (the rest of a
// longer line is dropped, never read as a line of its own, so the tail of a
// long value cannot set some other key), white space (space, tab, CR, LF)
// trimmed, "#" comments, "key = value". Also the per-user file path and the
// replace-by-rename writer those files use. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Lines from text in memory or from an open file (text NULL).
struct M12SettingsLines {
    const char *text;
    size_t size;
    size_t pos;
    std::FILE *file;
    size_t nul_bytes;  // NUL bytes met so far: a text file holds none
};

void m12_settings_lines_from_text(M12SettingsLines *lines, const char *text, size_t size);
void m12_settings_lines_from_file(M12SettingsLines *lines, std::FILE *file);

// The next line without its "\n", cut to size - 1 bytes. 1 with a line; 0 at
// the end of the input (or on a file read error), with line empty.
int m12_settings_next_line(M12SettingsLines *lines, char *line, size_t size);

// Trims space, tab, CR and LF at both ends in place; the first kept byte.
char *m12_settings_trim(char *text);

// 1 when the line is empty or a "#" comment once trimmed.
int m12_settings_line_is_blank(const char *trimmed_line);

// Splits a line at its first "=" and trims both sides in place. 0 (outputs
// untouched) when the line has no "=".
int m12_settings_split(char *line, char **key, char **value);

// <per-user configuration folder>/<file name>, or the file name alone (the
// working folder) when the folder is unknown or the join does not fit. 0
// only when not even the file name fits.
int m12_settings_user_file_path(char *out, size_t size, const char *file_name);

// The whole file (allocated, zero-terminated, free with free()) and its size
// in *size_out; NULL when it is absent, does not open or a read fails, or
// is refused as not a regular file or larger than `limit` (named on standard
// error as a `kind`, e.g. "gamepad map"; see fsp_user_file.h).
char *m12_settings_read_file(const char *path, const char *kind, uint64_t limit, size_t *size_out);

// Writes the bytes to "<path>.tmp" and renames that over the path; the
// temporary file is removed on any failure. 1 on success; 0 also for a file
// that was refused when it was read, which is left alone.
int m12_settings_write_replace(const char *path, const char *data, size_t size);
