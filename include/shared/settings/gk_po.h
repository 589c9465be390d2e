// Message catalogues: translated texts read from gettext .po files, one
// catalogue per text domain ("startup-menu", "tk1", "rqz", "tk2", "zorva",
// "veskar"), held in eight fixed slots for the run. Main thread only; the
// store (8 MiB) is made by the first load that opens a file and kept for the
// run, so a process that translates nothing never maps it.
//
// A file named "<domain>.<language>.po" (in any folder) fills that domain
// with that language. Only single-line keywords are read: "msgid ",
// "msgstr ", continuation lines, "#," flags and blank lines between
// entries. The header entry, fuzzy entries and untranslated entries are
// skipped; msgctxt and plural forms are ignored. Of the escapes only "\n"
// is turned into a line feed.
#pragma once
#include <cstdint>

enum : int32_t {
    GK_PO_MAX_CATALOGS = 8,
    GK_PO_MAX_ENTRIES = 1024,
    GK_PO_TEXT_SIZE = 512,  // message ids and translations, zero included
    GK_PO_DOMAIN_SIZE = 16,
    GK_PO_LANGUAGE_SIZE = 8,
};

struct GkPoEntry {
    char msgid[GK_PO_TEXT_SIZE];
    char msgstr[GK_PO_TEXT_SIZE];
};

struct GkPoCatalog {
    GkPoEntry entries[GK_PO_MAX_ENTRIES];
    int32_t count;
    int32_t loaded;
    char domain[GK_PO_DOMAIN_SIZE];
    char language[GK_PO_LANGUAGE_SIZE];
};

// The store itself, null until the first load: slots fill in load order and
// keep their domain for the run. g_active_domain is a slot index, -1 while
// none is active. Read-only for everyone but this module.
using GkPoCatalogStore = GkPoCatalog[GK_PO_MAX_CATALOGS];
extern GkPoCatalogStore *g_po_store;
extern int32_t g_active_domain;

// Forgets every catalogue and frees the store (tests, between cases).
void gk_po_clear(void);

// Loads the file into its domain's slot (the slot already holding the
// domain, else the first free one) and answers the number of entries now in
// it, which may be 0. -1 for a NULL path, an empty domain name, no free slot
// or a file that cannot be opened; a failed load leaves every slot as it
// was. The first domain loaded becomes the active one.
int32_t gk_po_load(const char *path);
// gk_po_load of "<folder>/glimmerak.<language>.po"; -1 when that path does
// not fit in 511 characters.
int32_t gk_po_load_for_language(const char *folder, const char *language);

// The translation of the id in the domain; the id itself when the domain is
// not loaded, the id is not in it, its translation is empty, or either
// argument is NULL.
const char *gk_po_gettext_in_domain(const char *domain, const char *msgid);
// The same in the active domain (the id itself when there is none).
const char *gk_po_gettext(const char *msgid);
// 0 and the domain becomes active; -1 for NULL or a domain not loaded.
int32_t gk_po_set_active_domain(const char *domain);
int32_t gk_po_get_loaded_count_in_domain(const char *domain);
int32_t gk_po_get_loaded_count(void);
// 1 when a domain is active and holds at least one entry.
int32_t gk_po_is_loaded(void);
