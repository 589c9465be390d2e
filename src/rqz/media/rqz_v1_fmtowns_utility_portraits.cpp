/*
 * Catalogues portrait files and moves name, title and picture between them and a party. Files are
 * decoded as they are added, a folder's entries are sorted by name, and one hash over names and
 * contents stands for the whole catalogue; a selector keeps that hash and stops working when it no
 * longer matches. Loading copies a file's fields into a champion and the portrait block. Saving
 * takes the catalogue file with the champion's name as a template, patches the three fields and
 * writes it back or into a given folder. The calls that take a save mapping resolve the player's
 * folder and pass on to the folder forms.
 */
#include "shared/core/gk_fnv.h"
#include "rqz/media/rqz_v1_fmtowns_utility.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/core/fsp_paths.h"

namespace {

const char kCatalogEvidence[] = "portrait files of one folder, sorted by name";
const char kSelectorEvidence[] = "selector over a portrait catalogue, checked by count and hash";

constexpr size_t kFileSize = RQZ_V1_FMTOWNS_PORTRAIT_FILE_SIZE;
// The fields lie back to back: the name fills bytes 16 to 23, the title 24 to 43, and the
// picture's planes start at 44.
constexpr size_t kNameAt = 16, kNameBytes = 8, kTitleAt = 24, kTitleBytes = 20, kPlanarAt = 44;
constexpr size_t kPlanar = RQZ_V1_FMTOWNS_PORTRAIT_PLANAR_SIZE;

uint32_t fnv1a(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

uint32_t fnv1a_word(uint32_t h, uint32_t word) { return gk_fnv1a32_word(h, word); }

int upper(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// 5-12 characters ending ".CMP" in any letter case.
bool portrait_name_ok(const char *name) {
    // Looking at 13 characters is enough to tell a name of 12 from a longer one. The minimum of
    // five leaves one character before the extension and keeps name + n - 4 inside the string.
    size_t n = strnlen(name, 13);
    if (n < 5 || n > 12) return false;
    const char *ext = name + n - 4;
    return ext[0] == '.' && upper(ext[1]) == 'C' && upper(ext[2]) == 'M' && upper(ext[3]) == 'P';
}

// The file's 508 bytes, from the entry's memory copy or its file.
bool read_entry(const RqzV1FmtownsPortraitCatalogEntry &e, uint8_t out[kFileSize]) {
    if (e.bytes) {
        if (e.size != kFileSize) return false;
        memcpy(out, e.bytes, kFileSize);
        return true;
    }
    uint8_t *bytes = nullptr;
    size_t size = 0;
    // The reader hands over an allocated buffer, so it is copied into the caller's array and freed
    // here.
    if (!asset_read_regular_file(e.path, kFileSize, kFileSize, &bytes, &size)) return false;
    memcpy(out, bytes, kFileSize);
    free(bytes);
    return true;
}

// A failed write aborts the output file. Success needs a commit result of exactly 1; any other
// value counts as failure.
bool write_durably(const char *path, const uint8_t *bytes, size_t size) {
    AssetOutFile out;
    if (!asset_out_file_open_ex(&out, path, 0644, 1)) return false;
    if (!asset_out_file_write(&out, bytes, size)) {
        asset_out_file_abort(&out);
        return false;
    }
    return asset_out_file_commit(&out) == 1;
}

// The champion's name is terminated in a local copy, so the comparison does not rely on a zero
// within the first 15 bytes of the field. Letter case and spaces at the end count here, unlike in
// name_key.
bool same_champion(const RqzV1FmtownsPortraitCatalogEntry &e, const RqzV1Champion &c) {
    char name[16];
    memcpy(name, c.name, 15);
    name[15] = 0;
    return e.info.valid && strncmp(e.info.name, name, 15) == 0;
}

// The first match wins, so when two files hold the same champion name a sorted catalogue gives the
// one whose file name comes first.
int find_champion(const RqzV1FmtownsPortraitCatalog *catalog, const RqzV1Champion &c) {
    for (int i = 0; i < catalog->entry_count; ++i)
        if (same_champion(catalog->entries[i], c)) return i;
    return -1;
}

// Name, title and portrait of the champion into a portrait file's bytes.
void patch_file(uint8_t file[kFileSize], const RqzV1Champion &c, const uint8_t *planar) {
    // Each text field is cleared before the copy so that no tail of a longer old text survives:
    // "BO" over "MARTHA" must not become "BORTHA". A name of eight characters fills its field and
    // has no zero after it. All other bytes of the file stay as they were.
    memset(file + kNameAt, 0, kNameBytes);
    memcpy(file + kNameAt, c.name, strnlen(c.name, kNameBytes));
    memset(file + kTitleAt, 0, kTitleBytes);
    memcpy(file + kTitleAt, c.title, strnlen(c.title, kTitleBytes));
    memcpy(file + kPlanarAt, planar, kPlanar);
}

int compare_entries(const void *a, const void *b) {
    return rqz_v1_fmtowns_game_portrait_catalog_entry_compare(
        static_cast<const RqzV1FmtownsPortraitCatalogEntry *>(a),
        static_cast<const RqzV1FmtownsPortraitCatalogEntry *>(b));
}

// The entry count is compared before the hash, which has to walk the entries. The index in the
// selector means something only for the same entries in the same order, and the hash depends on
// both.
bool selector_current(const RqzV1FmtownsPortraitSelector *s) {
    return s && s->valid && s->catalog && s->catalog->valid && s->catalog->entry_count == s->entry_count &&
           rqz_v1_fmtowns_utility_portrait_catalog_hash(s->catalog) == s->catalog_hash;
}

const char kSavePattern[] = "2:\\#CHAMP_NAME#.CMP";

// sizeof counts the closing zero, so the pattern has to equal this text and not merely begin with
// it.
bool mapping_ok(const RqzV1FmtownsSaveMapping *m) {
    return m && m->valid && memcmp(m->pattern, kSavePattern, sizeof kSavePattern) == 0;
}

// "portraits" in the parent of the default originals folder, made when
// missing.
bool player_portrait_folder(char *out, size_t size) {
    char originals[1024], parent[1024];
    // The chain stops at the first failure, so a folder is created only for a path that was built
    // completely.
    return FSP_GetDefaultOriginalsDir(originals, sizeof originals) &&
           FSP_ParentDir(parent, sizeof parent, originals) && FSP_JoinPath(out, size, parent, "portraits") &&
           FSP_CreateDirectoryRecursive(out);
}

}  // namespace

// Only null arguments give 0. A refused file is counted in rejected_count and still returns 1.
// catalog->folder must be set beforehand, as the path is built from it.
int rqz_v1_fmtowns_game_portrait_catalog_add(RqzV1FmtownsPortraitCatalog *catalog, const char *file_name) {
    if (!catalog || !file_name) return 0;
    if (!portrait_name_ok(file_name) || catalog->entry_count >= RQZ_V1_FMTOWNS_PORTRAIT_CATALOG_ENTRIES) {
        ++catalog->rejected_count;
        return 1;
    }
    // The slot just past the counted entries is filled in place. It joins the catalogue when
    // entry_count is raised at the end, so a failure only has to clear the slot again.
    RqzV1FmtownsPortraitCatalogEntry &e = catalog->entries[catalog->entry_count];
    memset(&e, 0, sizeof e);
    char path[512];
    int n = snprintf(path, sizeof path, "%s/%s", catalog->folder, file_name);
    uint8_t *bytes = nullptr;
    size_t size = 0;
    uint8_t pixels[RQZ_V1_FMTOWNS_PORTRAIT_PIXELS];
    // A path that was cut short could name another file, so it is refused. bytes starts as null,
    // which lets the failure branch free it even when the path did not fit and nothing was read.
    if (n < 0 || static_cast<size_t>(n) >= sizeof path ||
        !asset_read_regular_file(path, kFileSize, kFileSize, &bytes, &size) ||
        !rqz_v1_fmtowns_portrait_decode(bytes, size, pixels, sizeof pixels, &e.info)) {
        free(bytes);
        memset(&e, 0, sizeof e);
        ++catalog->rejected_count;
        return 1;
    }
    // portrait_name_ok has held the name to 12 characters, so at most 13 bytes are copied with the
    // zero.
    memcpy(e.file_name, file_name, strlen(file_name) + 1);
    memcpy(e.path, path, static_cast<size_t>(n) + 1);
    e.size = static_cast<uint32_t>(size);
    e.file_fnv1a = fnv1a(bytes, size);
    free(bytes);
    ++catalog->entry_count;
    return 1;
}

// Adds a portrait that is already in memory. The entry keeps the caller's pointer, so the bytes
// must outlive the catalogue's use and stay unchanged, or loading will refuse them by their hash.
// A wrong size or name returns 0 uncounted; a full catalogue or a picture that fails to decode is
// counted as rejected and returns 1. Entries are appended without sorting, and the catalogue's
// valid flag is left alone.
int rqz_v1_fmtowns_game_portrait_catalog_add_held(RqzV1FmtownsPortraitCatalog *catalog, const char *file_name,
                                                  const char *path, const uint8_t *bytes, uint64_t size) {
    if (!catalog || !file_name || !path || !bytes || size != kFileSize || !portrait_name_ok(file_name) ||
        strlen(path) >= sizeof catalog->entries[0].path)
        return 0;
    if (catalog->entry_count >= RQZ_V1_FMTOWNS_PORTRAIT_CATALOG_ENTRIES) {
        ++catalog->rejected_count;
        return 1;
    }
    RqzV1FmtownsPortraitCatalogEntry &e = catalog->entries[catalog->entry_count];
    memset(&e, 0, sizeof e);
    uint8_t pixels[RQZ_V1_FMTOWNS_PORTRAIT_PIXELS];
    if (!rqz_v1_fmtowns_portrait_decode(bytes, kFileSize, pixels, sizeof pixels, &e.info)) {
        memset(&e, 0, sizeof e);
        ++catalog->rejected_count;
        return 1;
    }
    memcpy(e.file_name, file_name, strlen(file_name) + 1);
    memcpy(e.path, path, strlen(path) + 1);
    e.bytes = bytes;
    e.size = kFileSize;
    e.file_fnv1a = fnv1a(bytes, kFileSize);
    ++catalog->entry_count;
    return 1;
}

int rqz_v1_fmtowns_game_portrait_catalog_entry_compare(const RqzV1FmtownsPortraitCatalogEntry *a,
                                                        const RqzV1FmtownsPortraitCatalogEntry *b) {
    // Names are ordered by byte value, so letter case matters: "B.CMP" comes before "a.CMP".
    return strncmp(a->file_name, b->file_name, sizeof a->file_name);
}

int rqz_v1_fmtowns_utility_portrait_folder_catalog_open(const char *folder, int language,
                                                        RqzV1FmtownsPortraitCatalog *catalog) {
    if (!catalog) return 0;
    // Clearing comes before the argument checks, so a refused call leaves no older catalogue
    // behind. The folder text must therefore not lie inside the catalogue itself.
    memset(catalog, 0, sizeof *catalog);
    if (!folder || (language != 0 && language != 1)) return 0;
    size_t n = strlen(folder);
    if (n == 0 || n >= sizeof catalog->folder) return 0;
    memcpy(catalog->folder, folder, n + 1);
    FspFolderNames names;
    if (!FSP_FolderNamesOpen(&names, folder)) {
        memset(catalog, 0, sizeof *catalog);
        return 0;
    }
    // The walk order is the system's; which 24 files make the catalogue
    // follows it, as the editor's own listing did.
    while (const char *name = FSP_FolderNamesNext(&names)) rqz_v1_fmtowns_game_portrait_catalog_add(catalog, name);
    FSP_FolderNamesClose(&names);
    // Sorting changes which index means which file, and the catalogue hash depends on the order,
    // so valid is set only afterwards. A folder without a usable portrait still opens as a valid
    // catalogue, but its hash is 0 and neither a selector nor a picker opens on it.
    qsort(catalog->entries, catalog->entry_count, sizeof catalog->entries[0], compare_entries);
    catalog->valid = 1;
    catalog->language = language;
    catalog->source_evidence = kCatalogEvidence;
    return 1;
}

// Runs over the entries in order, taking each file name and the recorded file and pixel hashes.
// The files are not read again, so a change on disk does not show here; it is caught when a
// portrait is loaded.
uint32_t rqz_v1_fmtowns_utility_portrait_catalog_hash(const RqzV1FmtownsPortraitCatalog *catalog) {
    if (!catalog || !catalog->valid || catalog->entry_count == 0 ||
        catalog->entry_count > RQZ_V1_FMTOWNS_PORTRAIT_CATALOG_ENTRIES)
        return 0;
    uint32_t h = 2166136261u;
    for (int i = 0; i < catalog->entry_count; ++i) {
        const RqzV1FmtownsPortraitCatalogEntry &e = catalog->entries[i];
        for (size_t k = 0; k < sizeof e.file_name && e.file_name[k]; ++k)
            h = gk_fnv1a32_byte(h, static_cast<uint8_t>(e.file_name[k]));
        h = fnv1a_word(h, e.file_fnv1a);
        h = fnv1a_word(h, e.info.pixel_hash);
    }
    // Zero is reserved for a catalogue that cannot be used, so a computed 0 is turned into 1.
    return h <= 1 ? 1 : h;
}

int rqz_v1_fmtowns_utility_portrait_selector_open(const RqzV1FmtownsPortraitCatalog *catalog, int index,
                                                   RqzV1FmtownsPortraitSelector *selector) {
    if (!selector) return 0;
    memset(selector, 0, sizeof *selector);
    uint32_t hash = rqz_v1_fmtowns_utility_portrait_catalog_hash(catalog);
    // A nonzero hash implies a catalogue that is not null, is valid and has entries, so its fields
    // can be read after that test.
    if (hash == 0 || index < 0 || index >= catalog->entry_count || !catalog->entries[index].info.valid) return 0;
    selector->valid = 1;
    selector->current = static_cast<uint16_t>(index);
    selector->entry_count = catalog->entry_count;
    selector->catalog_hash = hash;
    selector->catalog = catalog;
    selector->source_evidence = kSelectorEvidence;
    return 1;
}

// Moves by one entry without wrapping at the ends. An invalid neighbour stops the move rather than
// being skipped, and a refused move leaves the current entry as it was.
int rqz_v1_fmtowns_utility_portrait_selector_move(RqzV1FmtownsPortraitSelector *selector, int step) {
    if ((step != -1 && step != 1) || !selector_current(selector)) return 0;
    int next = selector->current + step;
    if (next < 0 || next >= selector->entry_count || !selector->catalog->entries[next].info.valid) return 0;
    selector->current = static_cast<uint16_t>(next);
    return 1;
}

int rqz_v1_fmtowns_utility_portrait_selector_load(const RqzV1FmtownsPortraitSelector *selector,
                                                   RqzV1PartyState *party, int champion,
                                                   RqzV1FmtownsPortraitBlock *block) {
    // Two checks follow each other: this one ties the index to the same catalogue, and the load
    // then compares the file's bytes with the hash recorded for the entry.
    if (!selector_current(selector)) return 0;
    return rqz_v1_fmtowns_utility_load_portrait(selector->catalog, selector->current, party, champion, block);
}

// Replaces one champion's name, title and picture. The block must already be valid, since the
// other champions' pictures in it are kept.
int rqz_v1_fmtowns_utility_load_portrait(const RqzV1FmtownsPortraitCatalog *catalog, int entry,
                                         RqzV1PartyState *party, int champion,
                                         RqzV1FmtownsPortraitBlock *block) {
    if (!catalog || !catalog->valid || !party || !block || !block->valid || entry < 0 ||
        entry >= catalog->entry_count || champion < 0 || champion >= party->champion_count || champion > 3)
        return 0;
    const RqzV1FmtownsPortraitCatalogEntry &e = catalog->entries[entry];
    uint8_t file[kFileSize];
    if (!e.info.valid || !read_entry(e, file) || !rqz_v1_fmtowns_portrait_probe(file, kFileSize)) return 0;
    uint32_t h = fnv1a(file, kFileSize);
    // Nothing of the party or block has been touched yet, so a file that changed since it was
    // catalogued is refused without a partial load.
    if (h == 0 || h != e.file_fnv1a) return 0;
    RqzV1Champion &c = party->champions[champion];
    memset(c.name, 0, sizeof c.name);
    memcpy(c.name, file + kNameAt, kNameBytes);
    memset(c.title, 0, sizeof c.title);
    // Nineteen of the file's 20 title bytes are taken, so a title that fills the whole field loses
    // its last character.
    memcpy(c.title, file + kTitleAt, kTitleBytes - 1);
    // The block holds the pictures one after another in party order: champion 2 starts at 2 *
    // kPlanar.
    memcpy(block->block + static_cast<size_t>(champion) * kPlanar, file + kPlanarAt, kPlanar);
    return 1;
}

// Works in two passes. The first finds a file for each champion, so a missing one, or an entry
// held in memory, stops the call before anything is written. A failure in the second pass leaves
// files written before it in place. The catalogue keeps its old hashes, so a file whose bytes
// changed has to be catalogued again before it can be loaded.
int rqz_v1_fmtowns_utility_save_portraits(const RqzV1FmtownsPortraitCatalog *catalog,
                                          const RqzV1PartyState *party,
                                          const RqzV1FmtownsPortraitBlock *block) {
    if (!catalog || !catalog->valid || !party || !block || !block->valid || party->champion_count < 1 ||
        party->champion_count > 4)
        return 0;
    int found[4];
    for (int i = 0; i < party->champion_count; ++i) {
        found[i] = find_champion(catalog, party->champions[i]);
        if (found[i] < 0 || catalog->entries[found[i]].bytes) return 0;
    }
    for (int i = 0; i < party->champion_count; ++i) {
        const RqzV1FmtownsPortraitCatalogEntry &e = catalog->entries[found[i]];
        uint8_t file[kFileSize];
        if (!read_entry(e, file) || !rqz_v1_fmtowns_portrait_probe(file, kFileSize)) return 0;
        patch_file(file, party->champions[i], block->block + static_cast<size_t>(i) * kPlanar);
        if (!write_durably(e.path, file, kFileSize)) return 0;
    }
    return 1;
}

// Keeps the capitals A to Z among the first 15 characters and drops the rest: "AB C1" gives
// "ABC.CMP", and a name without capitals gives "PORTRAIT.CMP". Different champions can therefore
// get the same file name, which may_replace has to sort out.
int rqz_v1_fmtowns_utility_portrait_file_name(const char *champion_name, char *out, size_t size) {
    if (!champion_name || !out) return 0;
    char stem[16];
    size_t n = 0;
    for (size_t i = 0; i < 15 && champion_name[i]; ++i)
        if (champion_name[i] >= 'A' && champion_name[i] <= 'Z') stem[n++] = champion_name[i];
    stem[n] = 0;
    int w = snprintf(out, size, "%s.CMP", n ? stem : "PORTRAIT");
    if (w < 0 || static_cast<size_t>(w) >= size) {
        if (size) out[0] = 0;
        return 0;
    }
    return 1;
}

namespace {

// A name field of a portrait file or a champion as the editor compares
// them: up to the first zero of its 8 bytes, spaces at the end left out.
void name_key(const char *field, char out[kNameBytes + 1]) {
    // "ABE" followed by spaces and plain "ABE" give the same key. The ninth byte of out is for the
    // zero after a full field.
    size_t n = strnlen(field, kNameBytes);
    while (n > 0 && field[n - 1] == ' ') --n;
    memcpy(out, field, n);
    out[n] = 0;
}

// Whether the file at `path` may be replaced by champion c's portrait: 1
// when nothing is there or it is c's own portrait file, else the reason.
int may_replace(const char *path, const RqzV1Champion &c) {
    if (!FSP_PathExists(path)) return 1;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(path, kFileSize, kFileSize, &bytes, &size))
        return RQZ_V1_FMTOWNS_PORTRAIT_SAVE_NOT_A_PORTRAIT;
    const bool portrait = size == kFileSize && rqz_v1_fmtowns_portrait_probe(bytes, size);
    char held[kNameBytes + 1], own[kNameBytes + 1];
    // The name is copied out before the buffer is freed, because the comparison comes later.
    if (portrait) name_key(reinterpret_cast<const char *>(bytes) + kNameAt, held);
    free(bytes);
    if (!portrait) return RQZ_V1_FMTOWNS_PORTRAIT_SAVE_NOT_A_PORTRAIT;
    name_key(c.name, own);
    return strcmp(held, own) == 0 ? 1 : RQZ_V1_FMTOWNS_PORTRAIT_SAVE_OTHER_CHAMPION;
}

}  // namespace

// Returns 1 when the file was written, 0 on failure, or the code from may_replace when an existing
// file must stay, so the result has to be compared with 1. path receives the written file's path
// on success and is otherwise left alone.
int rqz_v1_fmtowns_utility_save_selected_portrait_to(const char *folder,
                                                     const RqzV1FmtownsPortraitCatalog *catalog,
                                                     const RqzV1PartyState *party,
                                                     const RqzV1FmtownsPortraitBlock *block, int champion,
                                                     char *path, size_t path_size) {
    if (!folder || !*folder || !catalog || !catalog->valid || !party || !block || !block->valid || !path ||
        champion < 0 || champion > 3 || champion >= party->champion_count)
        return 0;
    if (!FSP_CreateDirectoryRecursive(folder)) return 0;
    const RqzV1Champion &c = party->champions[champion];
    // This entry only supplies the template. The target is named after the champion and lies in
    // the given folder, so it can be another file than the one the entry came from.
    int index = find_champion(catalog, c);
    if (index < 0) return 0;
    // Fifteen letters, ".CMP" and the zero make exactly the 20 bytes of name.
    char name[20], full[1024];
    if (!rqz_v1_fmtowns_utility_portrait_file_name(c.name, name, sizeof name) ||
        !FSP_JoinPath(full, sizeof full, folder, name) || strlen(full) >= path_size)
        return 0;
    const int replace = may_replace(full, c);
    if (replace != 1) return replace;
    uint8_t file[kFileSize];
    if (!read_entry(catalog->entries[index], file) || !rqz_v1_fmtowns_portrait_probe(file, kFileSize)) return 0;
    patch_file(file, c, block->block + static_cast<size_t>(champion) * kPlanar);
    // The patched bytes are probed again before writing, so that no file is left that loading
    // would refuse by the same probe.
    if (!rqz_v1_fmtowns_portrait_probe(file, kFileSize) || !write_durably(full, file, kFileSize)) return 0;
    memcpy(path, full, strlen(full) + 1);
    return 1;
}

namespace {

struct HitBox {
    uint16_t action, x0, x1, y0, y1;
};
// Inclusive boxes in the order the editor tests them.
const HitBox kEnglishMenu[RQZ_V1_FMTOWNS_MENU_ACTIONS] = {
    {11, 2, 92, 186, 194},    {12, 102, 192, 186, 194}, {13, 202, 316, 186, 194},
    {8, 156, 196, 159, 167},  {9, 225, 253, 159, 167},  {17, 288, 316, 5, 13},
};
// The codes match the English table; only the boxes differ.
const HitBox kJapaneseMenu[RQZ_V1_FMTOWNS_MENU_ACTIONS] = {
    {11, 2, 92, 179, 196},    {12, 98, 197, 179, 196},  {13, 203, 317, 179, 196},
    {8, 156, 196, 154, 171},  {9, 213, 253, 154, 171},  {17, 266, 317, 6, 23},
};

}  // namespace

// Returns the first box that holds the point, both edges included. In the English menu at y 190, x
// 92 still hits action 11, x 93 to 101 hit nothing and x 102 hits action 12. On a miss the hit
// record is all zero.
int rqz_v1_fmtowns_utility_menu_action_at(const RqzV1FmtownsMenu *menu, int x, int y,
                                          RqzV1FmtownsMenuHit *hit) {
    if (hit) memset(hit, 0, sizeof *hit);
    if (!menu || !menu->valid || !hit || (menu->language != 0 && menu->language != 1)) return 0;
    // Language 1 is English and 0 is Japanese; other values were refused above.
    const HitBox *boxes = menu->language == 1 ? kEnglishMenu : kJapaneseMenu;
    for (int i = 0; i < RQZ_V1_FMTOWNS_MENU_ACTIONS; ++i) {
        const HitBox &b = boxes[i];
        if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) {
            *hit = {b.action, 0, b.x0, b.x1, b.y0, b.y1};
            return 1;
        }
    }
    return 0;
}

int rqz_v1_fmtowns_utility_portrait_medium_catalog_open(const RqzV1FmtownsSaveMapping *mapping, int language,
                                                        RqzV1FmtownsPortraitCatalog *catalog) {
    if (!catalog) return 0;
    memset(catalog, 0, sizeof *catalog);
    char folder[512];
    // The mapping and language are tested before the folder is resolved, because resolving also
    // creates it and a refused call should leave nothing on disk.
    if (!mapping_ok(mapping) || (language != 0 && language != 1) || !player_portrait_folder(folder, sizeof folder))
        return 0;
    return rqz_v1_fmtowns_utility_portrait_folder_catalog_open(folder, language, catalog);
}

int rqz_v1_fmtowns_utility_save_selected_portrait(const RqzV1FmtownsSaveMapping *mapping,
                                                  const RqzV1FmtownsPortraitCatalog *catalog,
                                                  const RqzV1PartyState *party,
                                                  const RqzV1FmtownsPortraitBlock *block, int champion, char *path,
                                                  size_t path_size) {
    char folder[512];
    // The mapping is likewise tested before the folder call, so a bad one creates no folder.
    if (!mapping_ok(mapping) || !player_portrait_folder(folder, sizeof folder)) return 0;
    return rqz_v1_fmtowns_utility_save_selected_portrait_to(folder, catalog, party, block, champion, path,
                                                            path_size);
}
