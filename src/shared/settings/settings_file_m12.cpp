/*
 * Shared plumbing for the small text settings files: it finds, reads, splits, judges and replaces
 * them. A reader takes lines one by one, decides what each was and reports it to a tally; the
 * tally then tells whether the text looks like something other than settings. If so, a loader
 * moves the file aside, and a saver checks the file on disk the same way before it writes. Lines
 * must be tallied in reading order, one call per line, because line numbers and NUL counts are
 * carried from call to call.
 */
#include "shared/settings/settings_file_m12.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/core/fsp_paths.h"
#include "shared/core/fsp_user_file.h"

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The cast keeps byte 0xFF at 255; as a negative char it could equal EOF and end the text early.
int next_byte(M12SettingsLines *lines) {
    if (!lines->text) return lines->file ? std::getc(lines->file) : EOF;
    if (lines->pos >= lines->size) return EOF;
    return (unsigned char)lines->text[lines->pos++];
}

// The files last named as not settings and not movable aside, so that a
// reader that runs on every tick says it once. A few slots: the settings
// file and the input files can be in that state at once.
constexpr int kNotKeptSlots = 8;
char s_not_kept[kNotKeptSlots][FSP_PATH_MAX];
// The slot to overwrite next. After eight different paths the oldest is replaced, and its message
// can then be printed again.
int s_not_kept_next = 0;

bool not_kept_said_before(const char *path) {
    for (const char *said : s_not_kept)
        if (std::strcmp(said, path) == 0) return true;
    std::snprintf(s_not_kept[s_not_kept_next], FSP_PATH_MAX, "%s", path);
    s_not_kept_next = (s_not_kept_next + 1) % kNotKeptSlots;
    return false;
}

}  // namespace

// The text is borrowed, not copied, so it must outlive the reading. A null text reads as empty
// whatever size says.
void m12_settings_lines_from_text(M12SettingsLines *lines, const char *text, size_t size) {
    if (!lines) return;
    *lines = {text ? text : "", text ? size : 0, 0, nullptr, 0};
}

void m12_settings_lines_from_file(M12SettingsLines *lines, std::FILE *file) {
    if (!lines) return;
    *lines = {nullptr, 0, 0, file, 0};
}

// An overlong line is read to its newline but only the first size - 1 bytes are kept, so its tail
// does not come back as another line. "a\n\nb" gives three lines and "a\n" just one, since a final
// newline starts no new line.
int m12_settings_next_line(M12SettingsLines *lines, char *line, size_t size) {
    if (!line || size == 0) return 0;
    line[0] = '\0';
    if (!lines) return 0;
    size_t len = 0;
    int c = 0;
    bool any = false;
    while ((c = next_byte(lines)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (c == 0) ++lines->nul_bytes;
        if (len + 1 < size) line[len++] = static_cast<char>(c);
    }
    line[len] = '\0';
    return any ? 1 : 0;
}

// Works in place: it cuts the end of the caller's buffer and returns a pointer into it, so the
// result is not to be freed.
char *m12_settings_trim(char *text) {
    while (is_space(*text)) ++text;
    size_t n = std::strlen(text);
    while (n > 0 && is_space(text[n - 1])) text[--n] = '\0';
    return text;
}

int m12_settings_line_is_blank(const char *trimmed_line) {
    return (!trimmed_line[0] || trimmed_line[0] == '#') ? 1 : 0;
}

// Splits at the first '=', so "a=b=c" gives "a" and "b=c". Without one the line is left untouched.
int m12_settings_split(char *line, char **key, char **value) {
    char *eq = std::strchr(line, '=');
    if (!eq) return 0;
    *eq = '\0';
    *key = m12_settings_trim(line);
    *value = m12_settings_trim(eq + 1);
    return 1;
}

int m12_settings_user_file_path(char *out, size_t size, const char *file_name) {
    if (!out || size == 0 || !file_name) return 0;
    char dir[FSP_PATH_MAX];
    if (FSP_GetUserConfigDir(dir, sizeof dir) && FSP_JoinPath(out, size, dir, file_name)) return 1;
    // Without a usable config folder the bare file name is used, which means the working
    // directory.
    if (std::strlen(file_name) >= size) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, file_name, std::strlen(file_name) + 1);
    return 1;
}

char *m12_settings_read_file(const char *path, const char *kind, uint64_t limit, size_t *size_out) {
    return FSP_ReadUserFile(path, kind, limit, size_out, nullptr);
}

int m12_settings_write_replace(const char *path, const char *data, size_t size) {
    if (!path || (!data && size > 0)) return 0;
    // A file refused when it was read (a FIFO, a device, far too large) is
    // the player's, not ours to replace.
    if (FSP_UserFileRefused(path)) return 0;
    // The data goes to a neighbouring file first, so a failed write leaves the old settings as
    // they were.
    const std::string temp = std::string(path) + ".tmp";
    std::FILE *f = std::fopen(temp.c_str(), "wb");
    if (!f) return 0;
    bool failed = size > 0 && std::fwrite(data, 1, size, f) != size;
    // Buffered bytes may only be written out by fclose, so its failure counts as a failed write.
    if (std::fclose(f) != 0) failed = true;
    if (failed || !FSP_ReplaceFile(temp.c_str(), path)) {
        std::remove(temp.c_str());
        return 0;
    }
    return 1;
}

void m12_settings_tally_line(M12SettingsTally *tally, const M12SettingsLines *lines, int32_t kind) {
    if (!tally) return;
    ++tally->line_number;
    if (kind == M12_SETTINGS_LINE_KNOWN) ++tally->known_lines;
    if (kind == M12_SETTINGS_LINE_KNOWN || kind == M12_SETTINGS_LINE_UNKNOWN) ++tally->key_lines;
    // The reader's NUL count is a running total; a rise since the previous line means this line
    // held one, which marks it as foreign whatever its kind.
    const size_t nul_bytes = lines ? lines->nul_bytes : tally->nul_bytes_seen;
    const bool cut = nul_bytes > tally->nul_bytes_seen;
    tally->nul_bytes_seen = nul_bytes;
    if ((kind == M12_SETTINGS_LINE_NOT_SETTING || cut) && !tally->first_foreign_line)
        tally->first_foreign_line = tally->line_number;
}

int32_t m12_settings_tally_foreign_line(const M12SettingsTally *tally) {
    if (!tally) return 0;
    if (tally->first_foreign_line) return tally->first_foreign_line;
    return tally->key_lines > 0 && tally->known_lines == 0 ? 1 : 0;
}

int m12_settings_keep_unreadable(const char *path, const char *kind, int32_t line, char *kept, size_t kept_size) {
    if (kept && kept_size > 0) kept[0] = '\0';
    if (!path || !path[0]) return 0;
    if (!kind) kind = "file";
    char moved_to[FSP_PATH_MAX];
    if (FSP_MoveAside(path, ".unreadable", moved_to, sizeof moved_to)) {
        std::fprintf(stderr, "glimmerak: %s %s has text that is not settings (line %d); kept as %s\n", kind, path,
                     (int)line, moved_to);
        if (kept && kept_size > 0) std::snprintf(kept, kept_size, "%s", moved_to);
        return 1;
    }
    if (!not_kept_said_before(path)) {
        std::fprintf(stderr, "glimmerak: %s %s has text that is not settings (line %d) and could not be kept aside\n",
                     kind, path, (int)line);
    }
    return 0;
}

int m12_settings_file_holds_foreign_text(const char *path, const char *kind, uint64_t limit,
                                         M12SettingsTally (*tally_text)(const char *text, size_t size)) {
    // A refused file gives 0 here but still cannot be saved over, as m12_settings_write_replace
    // tests for that itself.
    if (!path || !tally_text || FSP_UserFileRefused(path) || !FSP_PathExists(path)) return 0;
    size_t size = 0;
    char *text = m12_settings_read_file(path, kind, limit, &size);
    if (!text) return 0;
    const M12SettingsTally tally = tally_text(text, size);
    std::free(text);
    return m12_settings_tally_foreign_line(&tally) != 0 ? 1 : 0;
}
