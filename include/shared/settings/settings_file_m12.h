// The line rules shared by the settings file (config_m12.h), the gamepad
// mapping (gamepad_map_m12.h) and the touch layout (touch_layout_m12.h):
// text read line by line, each line at most a reader's limit (the rest of a
// longer line is dropped, never read as a line of its own, so the tail of a
// long value cannot set some other key), white space (space, tab, CR, LF)
// trimmed, "#" comments, "key = value". Also the per-user file path, the
// replace-by-rename writer those files use, and how a file whose text is not
// settings is told and kept aside before anything replaces it. Main thread
// only.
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

// What one line of a settings text was, to tell the player's settings from
// some other text (a damaged file, a hand edit gone wrong, another
// program's file).
enum : int32_t {
    M12_SETTINGS_LINE_BLANK = 0,        // empty, a comment, or a section header where the reader has sections
    M12_SETTINGS_LINE_KNOWN = 1,        // "key = value" with a key the reader has
    M12_SETTINGS_LINE_UNKNOWN = 2,      // "key = value" with a key it does not have
    M12_SETTINGS_LINE_NOT_SETTING = 3,  // anything else: no "=", or nothing before it
};

// Running count over the lines of one text; zero it before the first line.
struct M12SettingsTally {
    int32_t line_number;         // lines counted so far
    int32_t first_foreign_line;  // 0 while every line was settings
    int32_t key_lines;           // known and unknown
    int32_t known_lines;
    size_t nul_bytes_seen;
};

// Counts the line that `lines` just gave as a line of that kind. A line
// that held a NUL byte was cut short where it was read: whatever followed
// went unseen, so it is foreign whatever its kind.
void m12_settings_tally_line(M12SettingsTally *tally, const M12SettingsLines *lines, int32_t kind);

// The line to name when the text is not settings: its first foreign line,
// or 1 when it has keys but none the reader knows; 0 for settings (also an
// empty text or comments alone).
int32_t m12_settings_tally_foreign_line(const M12SettingsTally *tally);

// Moves a per-user file whose text is not settings aside to
// "<path>.unreadable" (then "-2" up to "-99", never over an older one) and
// names it on standard error as "glimmerak: <kind> <path> has text that is
// not settings (line N); kept as <new path>". 1 when it was moved (the new
// name in kept, which may be NULL); 0 when it stays where it is, said once
// for the path (some files are read on every tick): its writer must then
// leave it alone.
int m12_settings_keep_unreadable(const char *path, const char *kind, int32_t line, char *kept, size_t kept_size);

// 1 when a file is at the path and its text, as `tally_text` reads it, is
// not settings: a file that could not be kept aside, which its writer must
// leave alone. 0 for no file, one that cannot be read (the writer refuses
// those on its own) or settings.
int m12_settings_file_holds_foreign_text(const char *path, const char *kind, uint64_t limit,
                                         M12SettingsTally (*tally_text)(const char *text, size_t size));
