// Title B FM Towns champion editor: its program (checked against the
// catalogue's identity) and the pieces its screens take from it, the
// catalogues of portrait files (".CMP") a player can give a champion, a
// selector over one catalogue that notices when the files under it change,
// the portrait loads and saves, the editor menu's hit boxes, the file
// picker, and the drawing of the editor's dialogs and screens.
//
// Results are 1 success and 0 failure. Every record is caller-owned; the
// opens zero it first and leave it zeroed on failure.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/runtime/rqz_v1_character.h"
#include "shared/formats/rqz_v1_fmtowns_portrait.h"

enum : int32_t {
    RQZ_V1_FMTOWNS_PORTRAIT_CATALOG_ENTRIES = 24,
    RQZ_V1_FMTOWNS_PORTRAIT_BLOCK_SIZE = 1856,
    RQZ_V1_FMTOWNS_MENU_ACTIONS = 6,
};

// The four champion portraits of a save (four 464-byte planar portraits).
struct RqzV1FmtownsPortraitBlock {
    uint32_t valid;
    int32_t language;
    int32_t variant;
    uint32_t offset;
    uint32_t size;  // 1,856
    uint32_t fnv1a;
    uint8_t block[RQZ_V1_FMTOWNS_PORTRAIT_BLOCK_SIZE];
    const char *source_evidence;
};

struct RqzV1FmtownsPortraitCatalogEntry {
    char file_name[13];
    char path[512];
    const uint8_t *bytes;  // borrowed when the media hold the file in memory
    uint32_t size;
    uint32_t file_fnv1a;   // of the 508 file bytes
    RqzV1FmtownsPortraitInfo info;
};

struct RqzV1FmtownsPortraitCatalog {
    uint32_t valid;
    int32_t language;
    uint16_t entry_count;
    uint16_t rejected_count;
    char folder[512];
    RqzV1FmtownsPortraitCatalogEntry entries[RQZ_V1_FMTOWNS_PORTRAIT_CATALOG_ENTRIES];
    const char *source_evidence;
};

struct RqzV1FmtownsPortraitSelector {
    uint16_t valid;
    uint16_t current;
    uint16_t entry_count;
    uint32_t catalog_hash;
    const RqzV1FmtownsPortraitCatalog *catalog;
    const char *source_evidence;
};

struct RqzV1BootProfile;

enum : int32_t {
    RQZ_V1_FMTOWNS_PICTURE_A_BYTES = 247,  // IMG2, 48 x 41
    RQZ_V1_FMTOWNS_PICTURE_B_BYTES = 324,  // IMG2, 31 x 75 in its first 290 bytes
    RQZ_V1_FMTOWNS_MENU_POOL_MAX = 76,
    RQZ_V1_FMTOWNS_UTILITY_FONT_BYTES = 420,
};

// The editor's menu: the pool of its six labels (each up to a zero) and
// the icon palette the editor screen is shown with. Language English 1,
// Japanese 0; the hit boxes need only valid and language.
struct RqzV1FmtownsMenu {
    uint32_t valid;
    int32_t language;
    int32_t variant;
    uint32_t pool_image_offset;  // from the start of the load image
    uint32_t pool_offset;        // in the file
    uint32_t pool_length;        // 76 English, 68 Japanese
    uint32_t pool_fnv1a;
    uint16_t label_offsets[RQZ_V1_FMTOWNS_MENU_ACTIONS];
    char pool[RQZ_V1_FMTOWNS_MENU_POOL_MAX];
    uint32_t palette_found;
    uint32_t palette_offset;
    uint8_t palette[48];
};

// The game-source dialog's texts (Shift-JIS in the Japanese program): the
// question (23 bytes), the three labels of the choices (40 bytes), the
// save-medium question (42 bytes) and its drive button (3 bytes).
struct RqzV1FmtownsGameSource {
    uint32_t valid;
    int32_t language;
    int32_t variant;
    uint32_t offsets[4];  // from the start of the load image
    uint32_t receipt;     // XOR of the four texts' FNV-1a
    char question[23];
    char labels[40];
    char medium[42];
    char drive[3];
    const char *source_evidence;
};

// The editor's 5 x 6 font: 6 rows of 70 bytes, glyphs for characters 32-101.
struct RqzV1FmtownsUtilityFont {
    uint32_t valid;
    int32_t language;
    int32_t variant;
    uint32_t offset;
    uint32_t size;  // 420
    uint32_t fnv1a;
    uint8_t bytes[RQZ_V1_FMTOWNS_UTILITY_FONT_BYTES];
};

struct RqzV1FmtownsMenuHit {
    uint16_t action;
    uint16_t reserved;  // 0
    uint16_t x_first, x_last, y_first, y_last;
};

// The editor program as far as its header and icon palette are checked.
// `bytes` are borrowed from the caller.
struct RqzV1FmtownsUtility {
    uint32_t ready[4];
    int32_t language;
    int32_t variant;
    uint32_t program_size;
    uint32_t program_fnv1a;
    char program_name[16];
    char program_path[512];
    const uint8_t *bytes;
    uint32_t bytes_length;
    // The P3 header.
    uint32_t p3_checked;
    uint32_t header_size;
    uint32_t image_offset;
    uint32_t image_size;
    uint32_t value_104;
    // The icon palette: 16 colours of 6-bit components.
    uint32_t palette_found;
    uint32_t palette_offset;
    uint8_t palette[16][3];
    // Pictures A (the magnifier's frame) and B (the picker's scroll arrows).
    uint32_t pictures_found;
    uint32_t picture_a_offset;
    uint32_t picture_a_fnv1a;
    uint8_t picture_a[RQZ_V1_FMTOWNS_PICTURE_A_BYTES];
    uint32_t picture_b_offset;
    uint32_t picture_b_fnv1a;
    uint8_t picture_b[RQZ_V1_FMTOWNS_PICTURE_B_BYTES];
    const char *source_evidence;
};

// Opens the editor program of `language` (1 "UTILE.EXP", 0 "UTILJ.EXP") for
// a boot profile of the language's variant (9, 10) with its three readiness
// flags and a data folder: the bytes it holds for the program, else the file
// in the data folder. Size and FNV-1a must be the catalogue's, then the P3
// header, icon palette and both pictures are checked. `bytes` stay borrowed
// from the profile (null for a file).
int rqz_v1_fmtowns_utility_handoff_open(const RqzV1BootProfile *profile, int language, RqzV1FmtownsUtility *utility);
// Copies pictures A and B from the offsets of the program bytes the record
// holds after checking their sizes, FNV-1a values (the catalogue's for the
// record's language) and IMG2 decoding. Output as the other steps.
int rqz_v1_fmtowns_utility_static_art_open(const RqzV1FmtownsUtility *utility, uint32_t picture_a_offset,
                                           uint32_t picture_b_offset, RqzV1FmtownsUtility *out);

// Checks the P3 header of the program bytes the record holds (its first
// 120 bytes, little-endian) against `program_size`; the output is the input
// with the header fields filled, or zeroed on any failure.
int rqz_v1_fmtowns_utility_p3_header_open(const RqzV1FmtownsUtility *utility, uint32_t program_size,
                                          RqzV1FmtownsUtility *out);
// Reads the 68-byte icon palette command at `offset`: entries {i, red,
// green, blue} for i 0-15 with components below 64, then 0xFF 0 0 0. The
// output is the input with the palette filled, or zeroed on any failure.
int rqz_v1_fmtowns_utility_icon_palette_open(const RqzV1FmtownsUtility *utility, uint32_t offset,
                                             RqzV1FmtownsUtility *out);

// Where the editor saves portraits: the pattern "2:\#CHAMP_NAME#.CMP" (a
// file named after the champion on the player's drive 2), read from the
// editor program.
struct RqzV1FmtownsSaveMapping {
    uint32_t valid;
    int32_t language;
    int32_t variant;
    uint32_t offset;
    uint32_t length;  // 20, the terminator included
    uint32_t fnv1a;
    char pattern[20];
};

// Each opens the program as rqz_v1_fmtowns_utility_handoff_open does and
// reads its piece at the language's offset; any failure zeroes the record.
int rqz_v1_fmtowns_utility_save_mapping_open(const RqzV1BootProfile *profile, int language,
                                             RqzV1FmtownsSaveMapping *mapping);
int rqz_v1_fmtowns_utility_menu_open(const RqzV1BootProfile *profile, int language, RqzV1FmtownsMenu *menu);
int rqz_v1_fmtowns_utility_game_source_open(const RqzV1BootProfile *profile, int language,
                                            RqzV1FmtownsGameSource *texts);
int rqz_v1_fmtowns_utility_font_open(const RqzV1BootProfile *profile, int language, RqzV1FmtownsUtilityFont *font);
// The 48 bytes of the menu's icon palette ({red, green, blue} x 16, 6-bit).
int rqz_v1_fmtowns_utility_icon_palette_rgb6(const RqzV1FmtownsMenu *menu, uint8_t palette[48]);

// The catalogue of the media's "PORTRAIT" folder: the portrait files the
// profile holds (read from a container at launch), else the folder under
// the profile's data folder; the language's program must open first.
int rqz_v1_fmtowns_utility_portrait_catalog_open(const RqzV1BootProfile *profile, int language,
                                                 RqzV1FmtownsPortraitCatalog *catalog);

// The catalogue of a folder's portrait files: names of 5-12 characters
// ending ".CMP" (any letter case); the first 24 that read as 508 bytes and
// decode are kept, sorted by name, the rest counted as rejected. Fails for
// a folder that cannot be listed or a language other than 0 and 1.
int rqz_v1_fmtowns_utility_portrait_folder_catalog_open(const char *folder, int language,
                                                        RqzV1FmtownsPortraitCatalog *catalog);
// Adds one file of the catalogue's folder. 0 only for a missing catalogue or
// name; a file that is refused is counted as rejected and answers 1.
int rqz_v1_fmtowns_game_portrait_catalog_add(RqzV1FmtownsPortraitCatalog *catalog, const char *file_name);
// Adds one portrait file the media hold in memory (`bytes` stay borrowed),
// known by `path`. 0 for a file that ends the catalogue's walk: no bytes, a
// size other than 508, a name that is no portrait file's or a path that
// does not fit; a 25th file or one that does not decode is counted as
// rejected and answers 1.
int rqz_v1_fmtowns_game_portrait_catalog_add_held(RqzV1FmtownsPortraitCatalog *catalog, const char *file_name,
                                                  const char *path, const uint8_t *bytes, uint64_t size);
// The catalogue of the player's own portraits: the folder "portraits"
// beside the default originals folder, made when missing.
int rqz_v1_fmtowns_utility_portrait_medium_catalog_open(const RqzV1FmtownsSaveMapping *mapping, int language,
                                                        RqzV1FmtownsPortraitCatalog *catalog);
// Byte-wise order of the file names (for sorting); <0, 0, >0.
int rqz_v1_fmtowns_game_portrait_catalog_entry_compare(const RqzV1FmtownsPortraitCatalogEntry *a,
                                                        const RqzV1FmtownsPortraitCatalogEntry *b);
// FNV-1a over the names, file hashes and pixel hashes in order; 1 in place
// of 0 or 1. 0 for an empty or invalid catalogue.
uint32_t rqz_v1_fmtowns_utility_portrait_catalog_hash(const RqzV1FmtownsPortraitCatalog *catalog);

int rqz_v1_fmtowns_utility_portrait_selector_open(const RqzV1FmtownsPortraitCatalog *catalog, int index,
                                                   RqzV1FmtownsPortraitSelector *selector);
// Moves by -1 or +1 while the catalogue still has the count and hash it had
// at opening and the new index names a valid entry.
int rqz_v1_fmtowns_utility_portrait_selector_move(RqzV1FmtownsPortraitSelector *selector, int step);
int rqz_v1_fmtowns_utility_portrait_selector_load(const RqzV1FmtownsPortraitSelector *selector,
                                                   RqzV1PartyState *party, int champion,
                                                   RqzV1FmtownsPortraitBlock *block);

// Gives a champion the name, title and portrait of a catalogue entry, after
// reading the file again and checking it is still the one catalogued.
int rqz_v1_fmtowns_utility_load_portrait(const RqzV1FmtownsPortraitCatalog *catalog, int entry,
                                         RqzV1PartyState *party, int champion,
                                         RqzV1FmtownsPortraitBlock *block);

// Writes every champion's name, title and portrait back into the catalogue
// file named after the champion; each file goes through a temporary file
// that reaches the disk before the rename.
int rqz_v1_fmtowns_utility_save_portraits(const RqzV1FmtownsPortraitCatalog *catalog,
                                          const RqzV1PartyState *party,
                                          const RqzV1FmtownsPortraitBlock *block);
// The file a champion's portrait is saved as: the capital letters A-Z of
// the name's first 15 characters, or "PORTRAIT" when there are none, then
// ".CMP". 0 when the buffer cannot hold it.
int rqz_v1_fmtowns_utility_portrait_file_name(const char *champion_name, char *out, size_t size);
// Saves one champion's portrait into `folder` (made when missing) under the
// name above, based on the catalogue entry with the champion's name; the
// path written is returned in `path`. Two names can reduce to one file
// name (the same capitals, or none): a file already there is replaced only
// when it is this champion's portrait; otherwise it is left as it was and
// the answer says why. 1 saved, 0 failed, or one of these:
enum : int32_t {
    RQZ_V1_FMTOWNS_PORTRAIT_SAVE_OTHER_CHAMPION = -2,  // the file holds another champion
    RQZ_V1_FMTOWNS_PORTRAIT_SAVE_NOT_A_PORTRAIT = -3,  // the file there is no portrait file
};
int rqz_v1_fmtowns_utility_save_selected_portrait_to(const char *folder,
                                                     const RqzV1FmtownsPortraitCatalog *catalog,
                                                     const RqzV1PartyState *party,
                                                     const RqzV1FmtownsPortraitBlock *block, int champion,
                                                     char *path, size_t path_size);

// The same into the player's own portrait folder (as the medium catalogue).
int rqz_v1_fmtowns_utility_save_selected_portrait(const RqzV1FmtownsSaveMapping *mapping,
                                                  const RqzV1FmtownsPortraitCatalog *catalog,
                                                  const RqzV1PartyState *party,
                                                  const RqzV1FmtownsPortraitBlock *block, int champion, char *path,
                                                  size_t path_size);

// The editor's file picker over a catalogue: nine rows visible.
struct RqzV1FmtownsFilePicker {
    uint16_t valid;
    uint16_t first_visible;
    uint16_t selected;
    uint32_t catalog_hash;
    const RqzV1FmtownsPortraitCatalog *catalog;
    const char *source_evidence;
};

enum : int32_t {
    RQZ_V1_FMTOWNS_PICKER_PICK = 1,
    RQZ_V1_FMTOWNS_PICKER_NEW_DISK = 2,
    RQZ_V1_FMTOWNS_PICKER_CANCEL = 3,
    RQZ_V1_FMTOWNS_PICKER_SCROLL_UP = 4,
    RQZ_V1_FMTOWNS_PICKER_SCROLL_DOWN = 5,
};

// Opens on a valid entry of a non-empty catalogue, scrolled to the top.
int rqz_v1_fmtowns_utility_file_picker_open(const RqzV1FmtownsPortraitCatalog *catalog, int entry,
                                            RqzV1FmtownsFilePicker *picker);
// A click: 1 with the action (RQZ_V1_FMTOWNS_PICKER_*) when the point did
// something, `entry` the picked entry or -1; 0 with action 0 otherwise, or
// when the catalogue changed since the picker opened.
int rqz_v1_fmtowns_utility_file_picker_input(RqzV1FmtownsFilePicker *picker, int x, int y, int *action,
                                             int *entry);

// The first menu hit box (in the editor's order) holding the point.
int rqz_v1_fmtowns_utility_menu_action_at(const RqzV1FmtownsMenu *menu, int x, int y,
                                          RqzV1FmtownsMenuHit *hit);

// What a render drew from: the XOR of the program's and the drawn records'
// hashes, the FNV-1a of the whole frame and, for the editor, its selection.
struct RqzV1FmtownsDrawReceipt {
    uint32_t valid;
    uint32_t drawn;
    uint32_t identity;
    uint32_t frame_fnv1a;
    int32_t champion_count;
    int32_t selected_champion;
    int32_t selected_colour;
    const char *source_evidence;
};

// The text cursor of an edit field: the column (its low 8 bits) and whether
// it shows (0 or 1; anything else is refused).
struct RqzV1FmtownsEditorCursor {
    uint32_t column;
    uint32_t visible;
};

enum : int32_t {
    RQZ_V1_FMTOWNS_EDIT_NONE = -1,
    RQZ_V1_FMTOWNS_EDIT_NAME = 0,
    RQZ_V1_FMTOWNS_EDIT_TITLE = 1,
    RQZ_V1_FMTOWNS_FRAME_BYTES = 320 * 200,
    RQZ_V1_FMTOWNS_JAPANESE_FRAME_BYTES = 640 * 400,
};

// Renders into an 8-bit indexed frame (320 x 200, rows of 320, unless said
// otherwise), clearing it first; 1 drawn, 0 when a precondition fails (the
// frame may then be partly drawn). The receipt is optional.
//
// Which game's save to work on (English records only).
int rqz_v1_fmtowns_utility_render_game_source_dialog(const RqzV1FmtownsUtility *utility,
                                                     const RqzV1FmtownsGameSource *texts,
                                                     const RqzV1FmtownsUtilityFont *font, uint8_t *frame,
                                                     size_t size, RqzV1FmtownsDrawReceipt *receipt);
// The same question of the Japanese program, in a 640 x 400 frame with the
// 16 x 16 glyphs of the installed FM Towns BIOS host (none installed: 0).
int rqz_v1_fmtowns_utility_render_japanese_game_source_dialog(const RqzV1FmtownsUtility *utility, uint8_t *frame,
                                                              size_t size, RqzV1FmtownsDrawReceipt *receipt);
// Which medium the save is on (English records only).
int rqz_v1_fmtowns_utility_render_game_save_medium_dialog(const RqzV1FmtownsUtility *utility,
                                                          const RqzV1FmtownsGameSource *texts,
                                                          const RqzV1FmtownsUtilityFont *font, uint8_t *frame,
                                                          size_t size, RqzV1FmtownsDrawReceipt *receipt);
// The editor screen: the party's names and portraits, the selected
// champion's portrait enlarged, the palette with colour `selected_colour`
// (0-15) marked, its name and title fields and, for `edit_field` 0 (name)
// or 1 (title), the cursor. The champion must be below the party's count.
int rqz_v1_fmtowns_utility_render_editor(const RqzV1FmtownsUtility *utility, const RqzV1FmtownsMenu *menu,
                                         const RqzV1FmtownsUtilityFont *font, const RqzV1PartyState *party,
                                         const RqzV1FmtownsPortraitBlock *block, int selected_champion,
                                         int selected_colour, int edit_field, RqzV1FmtownsEditorCursor cursor,
                                         uint8_t *frame, size_t size, RqzV1FmtownsDrawReceipt *receipt);
// The editor as it first shows: champion 0, colour 0, no field, no cursor.
int rqz_v1_fmtowns_utility_render_initial(const RqzV1FmtownsUtility *utility, const RqzV1FmtownsMenu *menu,
                                          const RqzV1FmtownsUtilityFont *font, const RqzV1PartyState *party,
                                          const RqzV1FmtownsPortraitBlock *block, uint8_t *frame, size_t size,
                                          RqzV1FmtownsDrawReceipt *receipt);
// The editor with the save or the load dialog over it.
int rqz_v1_fmtowns_utility_render_save_dialog(const RqzV1FmtownsUtility *utility, const RqzV1FmtownsMenu *menu,
                                              const RqzV1FmtownsUtilityFont *font, const RqzV1PartyState *party,
                                              const RqzV1FmtownsPortraitBlock *block, int selected_champion,
                                              int selected_colour, uint8_t *frame, size_t size,
                                              RqzV1FmtownsDrawReceipt *receipt);
int rqz_v1_fmtowns_utility_render_load_dialog(const RqzV1FmtownsUtility *utility, const RqzV1FmtownsMenu *menu,
                                              const RqzV1FmtownsUtilityFont *font, const RqzV1PartyState *party,
                                              const RqzV1FmtownsPortraitBlock *block, int selected_champion,
                                              int selected_colour, uint8_t *frame, size_t size,
                                              RqzV1FmtownsDrawReceipt *receipt);
// The file picker: nine names of its catalogue from the first visible, the
// selection inverted, the scroll arrows (picture B) and two buttons.
int rqz_v1_fmtowns_utility_render_file_picker(const RqzV1FmtownsUtility *utility,
                                              const RqzV1FmtownsUtilityFont *font,
                                              const RqzV1FmtownsFilePicker *picker, uint8_t *frame, size_t size,
                                              RqzV1FmtownsDrawReceipt *receipt);
