// Where the run looks for a text domain's message catalogue in the
// interface language: the folder named by GLIMMERAK_LOCALE_DIR, the system
// share folder, "po/" under the working folder, then "po/" under the data
// folder. The catalogues themselves live in gk_po.
#pragma once
#include <cstdint>

// Loads "<domain>.<language>.po" from the first of, in order,
// "$GLIMMERAK_LOCALE_DIR/", "/usr/share/glimmerak/po/", "po/" and
// "<data_dir>/po/" that yields at least one entry, and answers that entry
// count; 0 when none does (a candidate path over 511 bytes is skipped),
// for an empty or NULL domain or language code. data_dir may be NULL or
// empty (that candidate is then skipped).
int32_t m11_load_po_domain(const char *domain, const char *language, const char *data_dir);
