// Where the run looks for a message catalogue ("<domain>.<language>.po"),
// the launcher's own ("startup-menu.<language>.po") and the titles' alike:
// the folder named by GLIMMERAK_LOCALE_DIR, then "po" beside the
// executable, in the folder above it (a build folder in the checkout) and
// in the shared data folder of the prefix it is installed under
// ("<prefix>/share/glimmerak/po", the program's other data's place), the
// system share folder, "po/" under the working folder, and last "po/"
// under the data folder. The catalogues themselves live in gk_po.
#pragma once
#include <cstddef>
#include <cstdint>

// 1 with the path of the first regular file of that name in the folders
// above (data_dir may be NULL or empty: that folder is then skipped); 0
// with `out` emptied when there is none. A candidate path that does not fit
// is skipped, as a cut path would name another file.
int m11_find_po_catalogue(const char *file_name, const char *data_dir, char *out, size_t size);

// The folders of that search, joined with ", ", for a message that says
// where a catalogue was looked for.
void m11_po_catalogue_folders(const char *data_dir, char *out, size_t size);

// Loads "<domain>.<language>.po" from the first of those folders whose file
// yields at least one entry, and answers that entry count; 0 when none
// does, and for an empty or NULL domain or language code.
int32_t m11_load_po_domain(const char *domain, const char *language, const char *data_dir);
