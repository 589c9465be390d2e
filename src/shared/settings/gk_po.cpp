#include "shared/settings/gk_po.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/fsp_user_file.h"

GkPoCatalogStore *g_po_store = nullptr;
int32_t g_active_domain = -1;

namespace {

constexpr size_t kLineSize = 1024;  // a longer line is read in pieces
constexpr size_t kMaxText = GK_PO_TEXT_SIZE - 1;

enum LastKeyword { kNone, kMsgid, kMsgstr };

void copy_cut(char *out, size_t size, const char *text, size_t length) {
    if (length >= size) length = size - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// Strips one pair of surrounding quotes, then turns every "\n" into a line
// feed. Other escapes stay as written, as the catalogues were always read.
void strip_quotes(char *text) {
    size_t n = std::strlen(text);
    if (n >= 2 && text[0] == '"' && text[n - 1] == '"') {
        std::memmove(text, text + 1, n - 2);
        text[n - 2] = '\0';
    }
    char *w = text;
    for (const char *r = text; *r; ++r) {
        if (r[0] == '\\' && r[1] == 'n') {
            *w++ = '\n';
            ++r;
        } else {
            *w++ = *r;
        }
    }
    *w = '\0';
}

int32_t find_slot(const char *domain) {
    if (!g_po_store) return -1;
    for (int32_t i = 0; i < GK_PO_MAX_CATALOGS; ++i) {
        const GkPoCatalog &c = (*g_po_store)[i];
        if (c.loaded && std::strcmp(c.domain, domain) == 0) return i;
    }
    return -1;
}

struct Parser {
    GkPoCatalog *catalog;
    char msgid[GK_PO_TEXT_SIZE];
    char msgstr[GK_PO_TEXT_SIZE];
    bool fuzzy;
    LastKeyword last;

    void commit() {
        if (fuzzy || !msgid[0] || !msgstr[0] || catalog->count >= GK_PO_MAX_ENTRIES) return;
        GkPoEntry &e = catalog->entries[catalog->count++];
        std::memcpy(e.msgid, msgid, sizeof e.msgid);
        std::memcpy(e.msgstr, msgstr, sizeof e.msgstr);
    }

    void line(char *text) {
        if (std::strncmp(text, "#,", 2) == 0) {
            if (std::strstr(text, "fuzzy")) fuzzy = true;
        } else if (std::strncmp(text, "msgid ", 6) == 0) {
            commit();
            msgstr[0] = '\0';
            copy_cut(msgid, sizeof msgid, text + 6, std::strlen(text + 6));
            strip_quotes(msgid);
            last = kMsgid;
        } else if (std::strncmp(text, "msgstr ", 7) == 0) {
            copy_cut(msgstr, sizeof msgstr, text + 7, std::strlen(text + 7));
            strip_quotes(msgstr);
            last = kMsgstr;
        } else if (text[0] == '\0') {
            commit();
            msgid[0] = '\0';
            msgstr[0] = '\0';
            fuzzy = false;
            last = kNone;
        } else if (text[0] == '"') {
            if (last == kNone) return;
            strip_quotes(text);
            char *target = last == kMsgstr ? msgstr : msgid;
            const size_t have = std::strlen(target);
            const size_t add = std::strlen(text);
            // A piece that would overflow is dropped whole rather than cut.
            if (have + add <= kMaxText) std::memcpy(target + have, text, add + 1);
        }
    }
};

}  // namespace

int32_t gk_po_load(const char *path) {
    if (!path) return -1;
    const char *name = path;
    for (const char *p = path; *p; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    const char *dot1 = std::strchr(name, '.');
    const size_t domain_len = dot1 ? (size_t)(dot1 - name) : std::strlen(name);
    if (domain_len == 0) return -1;
    char domain[GK_PO_DOMAIN_SIZE];
    copy_cut(domain, sizeof domain, name, domain_len);
    char language[GK_PO_LANGUAGE_SIZE] = "";
    if (dot1) {
        if (const char *dot2 = std::strchr(dot1 + 1, '.')) {
            copy_cut(language, sizeof language, dot1 + 1, (size_t)(dot2 - dot1 - 1));
        }
    }

    int32_t slot = find_slot(domain);
    if (slot < 0 && !g_po_store) slot = 0;
    if (slot < 0) {
        for (int32_t i = 0; i < GK_PO_MAX_CATALOGS && slot < 0; ++i) {
            if (!(*g_po_store)[i].loaded) slot = i;
        }
    }
    if (slot < 0) return -1;

    // Opened before the slot is touched, so a missing file for a language
    // switch keeps the catalogue already loaded. Only a regular file of a
    // sane size is a catalogue.
    FILE *f = nullptr;
    if (FSP_OpenUserFile(path, "message catalogue", FSP_USER_FILE_LIMIT_CATALOGUE, &f) != FSP_USER_FILE_OPENED) {
        return -1;
    }

    // Made only now, so probing for a language that has no file costs no
    // store.
    if (!g_po_store) {
        g_po_store = static_cast<GkPoCatalogStore *>(std::calloc(1, sizeof(GkPoCatalogStore)));
        if (!g_po_store) {
            std::fclose(f);
            return -1;
        }
    }
    GkPoCatalog *catalog = &(*g_po_store)[slot];
    std::memset(catalog, 0, sizeof *catalog);
    std::snprintf(catalog->domain, sizeof catalog->domain, "%s", domain);
    std::snprintf(catalog->language, sizeof catalog->language, "%s", language);

    static Parser parser;
    std::memset(&parser, 0, sizeof parser);
    parser.catalog = catalog;
    parser.last = kNone;
    char line[kLineSize];
    while (std::fgets(line, sizeof line, f)) {
        size_t n = std::strlen(line);
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
        parser.line(line);
    }
    parser.commit();
    std::fclose(f);
    catalog->loaded = 1;
    if (g_active_domain < 0) g_active_domain = slot;
    return catalog->count;
}

int32_t gk_po_load_for_language(const char *folder, const char *language) {
    if (!folder || !language) return -1;
    char path[GK_PO_TEXT_SIZE];
    int n = std::snprintf(path, sizeof path, "%s/glimmerak.%s.po", folder, language);
    if (n < 0 || (size_t)n >= sizeof path) return -1;
    return gk_po_load(path);
}

const char *gk_po_gettext_in_domain(const char *domain, const char *msgid) {
    if (!domain || !msgid) return msgid;
    int32_t slot = find_slot(domain);
    if (slot < 0) return msgid;
    const GkPoCatalog &c = (*g_po_store)[slot];
    for (int32_t i = 0; i < c.count; ++i) {
        if (std::strcmp(c.entries[i].msgid, msgid) == 0) {
            return c.entries[i].msgstr[0] ? c.entries[i].msgstr : msgid;
        }
    }
    return msgid;
}

const char *gk_po_gettext(const char *msgid) {
    if (g_active_domain < 0) return msgid;
    return gk_po_gettext_in_domain((*g_po_store)[g_active_domain].domain, msgid);
}

int32_t gk_po_set_active_domain(const char *domain) {
    if (!domain) return -1;
    int32_t slot = find_slot(domain);
    if (slot < 0) return -1;
    g_active_domain = slot;
    return 0;
}

int32_t gk_po_get_loaded_count_in_domain(const char *domain) {
    if (!domain) return 0;
    int32_t slot = find_slot(domain);
    return slot < 0 ? 0 : (*g_po_store)[slot].count;
}

int32_t gk_po_get_loaded_count(void) {
    return g_active_domain < 0 ? 0 : (*g_po_store)[g_active_domain].count;
}

int32_t gk_po_is_loaded(void) {
    return (g_active_domain >= 0 && (*g_po_store)[g_active_domain].count > 0) ? 1 : 0;
}

void gk_po_clear(void) {
    std::free(g_po_store);
    g_po_store = nullptr;
    g_active_domain = -1;
}
