#include "settings_file_m12.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "fsp_paths.h"
#include "fsp_user_file.h"

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int next_byte(M12SettingsLines *lines) {
    if (!lines->text) return lines->file ? std::getc(lines->file) : EOF;
    if (lines->pos >= lines->size) return EOF;
    return (unsigned char)lines->text[lines->pos++];
}

}  // namespace

void m12_settings_lines_from_text(M12SettingsLines *lines, const char *text, size_t size) {
    if (!lines) return;
    *lines = {text ? text : "", text ? size : 0, 0, nullptr, 0};
}

void m12_settings_lines_from_file(M12SettingsLines *lines, std::FILE *file) {
    if (!lines) return;
    *lines = {nullptr, 0, 0, file, 0};
}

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

char *m12_settings_trim(char *text) {
    while (is_space(*text)) ++text;
    size_t n = std::strlen(text);
    while (n > 0 && is_space(text[n - 1])) text[--n] = '\0';
    return text;
}

int m12_settings_line_is_blank(const char *trimmed_line) {
    return (!trimmed_line[0] || trimmed_line[0] == '#') ? 1 : 0;
}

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
    const std::string temp = std::string(path) + ".tmp";
    std::FILE *f = std::fopen(temp.c_str(), "wb");
    if (!f) return 0;
    bool failed = size > 0 && std::fwrite(data, 1, size, f) != size;
    if (std::fclose(f) != 0) failed = true;
    if (failed || !FSP_ReplaceFile(temp.c_str(), path)) {
        std::remove(temp.c_str());
        return 0;
    }
    return 1;
}
