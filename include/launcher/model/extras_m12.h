// The launcher's extras: the museum of lore (whole), and the state records
// the launcher keeps for the changelog, the bestiary, the creature picture
// and the item encyclopedia.
//
// Main thread only; the content is constant.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    M12_MUSEUM_CATEGORY_COUNT = 5,
    M12_MUSEUM_SLOT_COUNT = 18,  // title, subtitle, 3 x (heading + 4 bullets), one empty slot
    M12_MUSEUM_PAGE_COUNT = 3,
    M12_CREATURE_ART_SLOTS = 5,
    M12_CREATURE_ART_WIDTH = 64,
    M12_CREATURE_ART_HEIGHT = 42,
    M12_BESTIARY_ROW_COUNT = 27,
    M12_BESTIARY_VISIBLE_ROWS = 10,
    M12_ITEM_ROW_COUNT = 150,
    M12_CHANGELOG_LINE_COUNT = 736,
    M12_CHANGELOG_VISIBLE_LINES = 12,
};

// The museum: per category its title, subtitle, three sections of a heading
// and four bullets, and an empty slot.
extern const char *const g_museumCategories[M12_MUSEUM_CATEGORY_COUNT][M12_MUSEUM_SLOT_COUNT];

// Category clamped to 0-4.
const char *M12_Museum_GetCategoryTitle(int32_t category);
int32_t M12_Museum_GetCategoryPageCount(void);  // 3
// Null for an index above 4; else the heading (index 0) or bullet 1-4 of the
// section (clamped to 0-2) of the category (clamped to 0-4).
const char *M12_Museum_GetBullet(int32_t category, int32_t section, int32_t index);

struct M12ChangelogState {
    int32_t top_line;
    int32_t line_count;
};
struct M12BestiaryState {
    int32_t top_row;
    int32_t selected;
    int32_t category;  // 0 all
    int32_t filtered_count;
};
// A creature picture: palette indexes row by row, 0 transparent, 1-12 the
// title's 16-colour palette.
struct M12CreatureArtSlot {
    const char *name;
    uint8_t pixels[M12_CREATURE_ART_HEIGHT][M12_CREATURE_ART_WIDTH];
    int32_t loaded;
};
struct M12CreatureArt {
    M12CreatureArtSlot slots[M12_CREATURE_ART_SLOTS];
    int32_t selected;  // -1 none
    int32_t enabled;
};

// Changelog: the program's release notes, newest release first: the title
// "GLIMMERAK CHANGELOG", a rule, an empty line, then per release a header
// "V<version>  (<year-month-day>)", its items ("  - ...") and an empty line.
extern const char *const g_changelogLines[M12_CHANGELOG_LINE_COUNT];
// Init: line 0 on top. Scroll moves the top line, kept within the lines
// so that the 12 shown are all lines of the list (last top line 724).
void M12_Changelog_Init(M12ChangelogState *state);
void M12_Changelog_Scroll(M12ChangelogState *state, int32_t delta);
int32_t M12_Changelog_LineCount(void);
const char *M12_Changelog_GetLine(int32_t line);  // null outside the list
const char *M12_Changelog_VersionString(void);    // "3.0.426"

// The manual's documents, paths from the checkout's root: the project's
// own manual, data set-up, acquisition checklist, platform matrix and
// release notes, then the list of what it does not do, drawn from the
// README (scripts/gen-manual-docs.py writes it and the release notes).
// Documents that would name other programs or sites (capture runbooks,
// reference-site lists) are not shipped and not listed.
inline constexpr int32_t M12_MANUAL_DOCUMENT_COUNT = 5;
extern const char *const g_m12_manual_documents[M12_MANUAL_DOCUMENT_COUNT];
extern const char *const g_m12_manual_limits_document;

// The manual's documents as the extras list them: an id, a title, one
// line of description, the document's path from the checkout's root and
// its address on the project's public source pages.
struct M12ManualDocEntry {
    const char *id;
    const char *title;
    const char *description;
    const char *path;
    const char *url;
};
inline constexpr int32_t M12_MANUAL_DOCS_ENTRY_COUNT = 5;
extern const M12ManualDocEntry g_manualDocsEntries[M12_MANUAL_DOCS_ENTRY_COUNT];
int32_t M12_ManualDocs_EntryCount(void);  // 5
// Row n, null outside 0-4.
const M12ManualDocEntry *M12_ManualDocs_GetEntry(int32_t n);
// The row whose id is exactly the text (letter case counts); null for a
// null or empty text or an unknown id.
const M12ManualDocEntry *M12_ManualDocs_FindById(const char *id);
// The "readme" row's address.
const char *M12_ManualDocs_DefaultUrl(void);

// Bestiary: the 27 creatures of title A with their category (1 humanoid,
// 2 undead, 3 beast, 4 construct, 5 demon, 6 dragon) and health; every
// row's values are the original's creature record's (attack kind 5).
struct M12BestiaryEntry {
    const char *name;    // with its creature number, "MUMMY (C00)"
    int32_t category;
    int32_t health_min;
    int32_t health_max;
    int32_t attack_kind;  // 1 ranged, 2 magic, 3 poison, 4 fire, 5 from the original's record, else melee
    const char *notes;    // null
    const char *source;   // where the values come from
    int32_t reserved;     // -1
    int32_t level;        // -1: not known
};
extern const M12BestiaryEntry g_bestiaryEntries[M12_BESTIARY_ROW_COUNT];

// Init: all categories, 27 rows, first row selected. Scroll moves the
// selection within the filtered rows, the 10 visible rows following it.
// CycleCategory steps the filter (wrapping 0-6) and selects its first row.
void M12_Bestiary_Init(M12BestiaryState *state);
void M12_Bestiary_Scroll(M12BestiaryState *state, int32_t delta);
void M12_Bestiary_CycleCategory(M12BestiaryState *state, int32_t delta);
int32_t M12_Bestiary_FilteredCount(const M12BestiaryState *state);
// The n-th row passing the filter, null outside them; the selected one.
const M12BestiaryEntry *M12_Bestiary_GetFiltered(const M12BestiaryState *state, int32_t n);
const M12BestiaryEntry *M12_Bestiary_GetSelected(const M12BestiaryState *state);

// Creature picture: five built-in pictures of the program's own, "GIANT
// SCORPION", "RED DRAGON", "SKELETON", "STONE GOLEM" and "MUMMY", each a
// table of 42 rows of 64 characters ("." transparent, "1"-"9", "a"-"c" the
// indexes 1-12).
extern const char *const g_creature_giant_scorpion_pixels[M12_CREATURE_ART_HEIGHT];
extern const char *const g_creature_red_dragon_pixels[M12_CREATURE_ART_HEIGHT];
extern const char *const g_creature_skeleton_pixels[M12_CREATURE_ART_HEIGHT];
extern const char *const g_creature_stone_golem_pixels[M12_CREATURE_ART_HEIGHT];
extern const char *const g_creature_mummy_pixels[M12_CREATURE_ART_HEIGHT];
// Fills the five slots and chooses slot (seed * 3) % 5 (the data folder is
// not used); the art is enabled.
void M12_CreatureArt_Init(M12CreatureArt *art, const char *data_dir, uint32_t seed);
int M12_CreatureArt_HasSelection(const M12CreatureArt *art);
// The seed the launcher chooses with: the clock's seconds, or the value of
// GLIMMERAK_AUTOTEST_CREATURE_SEED when set (tests).
uint32_t m12_creature_seed(void);
// The chosen slot's name; "" without one.
const char *M12_CreatureArt_GetSelectedName(const M12CreatureArt *art);
// Draws the chosen picture scaled to width x height at (x, y) into an
// indexed buffer (pitch = its width); transparent pixels and the parts
// outside the buffer are left alone.
void M12_CreatureArt_Draw(const M12CreatureArt *art, uint8_t *buffer, int32_t buffer_width, int32_t buffer_height,
                          int32_t x, int32_t y, int32_t width, int32_t height);

// Item encyclopedia: title A's 150 objects in the order of the original's
// object names, with their category (0 weapons, 1 armour, 2 potions,
// 3 scrolls, 4 containers, 5 miscellaneous; none is filed under 6 keys).
// Their weight, attack and defence are not known (-1), and none has a
// description. A row with a null name ends the table.
struct M12ItemEntry {
    const char *name;
    int32_t category;
    const char *description;
    int32_t weight;
    int32_t attack;
    int32_t defence;
    int32_t reserved;
};
extern const M12ItemEntry g_items[M12_ITEM_ROW_COUNT + 1];
int32_t gk_item_encyclopedia_count(void);
// Row n, null outside the table.
const M12ItemEntry *gk_item_encyclopedia_get(int32_t n);
// The number of rows filed under a category (none under 6 "Keys").
int32_t gk_item_encyclopedia_count_in_category(int32_t category);
// A row's stats as both launchers list them: "ATK 12  WT  3", "DEF ...",
// "WT ..." or, while any value is unknown, "PC34 SOURCE".
void gk_item_stats_text(const M12ItemEntry *e, char *out, size_t size);

// The seven categories of the bestiary (0 all) and of the item
// encyclopedia, and their names: "UNKNOWN" and "Unknown" outside 0-6.
extern const char *const g_m12BestiaryCategories[7];
extern const char *const g_m12ItemCategories[7];
const char *M12_Bestiary_CategoryName(int32_t category);
int32_t M12_Bestiary_TotalCount(void);  // 27
const char *gk_item_category_name(int32_t category);
