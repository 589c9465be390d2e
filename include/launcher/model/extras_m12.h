// The launcher's extras: the museum of lore (whole), and the state records
// the launcher keeps for the changelog, the bestiary, the creature picture
// and the item encyclopedia.
//
// Only the museum's content is built. The changelog, bestiary, creature
// pictures and item encyclopedia have no content yet: their lists are empty
// and the creature picture chooses nothing. Main thread only.
#pragma once
#include <cstdint>

enum : int32_t {
    M12_MUSEUM_CATEGORY_COUNT = 5,
    M12_MUSEUM_SLOT_COUNT = 18,  // title, subtitle, 3 x (heading + 4 bullets), page count
    M12_MUSEUM_PAGE_COUNT = 3,
    M12_CREATURE_ART_SLOTS = 5,
};

// The museum: per category its title, subtitle, three sections of a heading
// and four bullets, and the page count "3".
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
struct M12CreatureArtSlot {
    const char *name;
    int32_t loaded;
};
struct M12CreatureArt {
    M12CreatureArtSlot slots[M12_CREATURE_ART_SLOTS];
    int32_t selected;  // -1 none
    int32_t enabled;
};

// Changelog: empty, so Init gives 0 lines and Scroll stays on line 0.
void M12_Changelog_Init(M12ChangelogState *state);
void M12_Changelog_Scroll(M12ChangelogState *state, int32_t delta);
int32_t M12_Changelog_LineCount(void);
const char *M12_Changelog_GetLine(int32_t line);  // null outside the list
const char *M12_Changelog_VersionString(void);    // "3.0.426"

// Bestiary: empty, so the filtered list has no rows.
void M12_Bestiary_Init(M12BestiaryState *state);
void M12_Bestiary_Scroll(M12BestiaryState *state, int32_t delta);
void M12_Bestiary_CycleCategory(M12BestiaryState *state, int32_t delta);

// Creature picture: no pictures, so nothing is chosen.
void M12_CreatureArt_Init(M12CreatureArt *art, const char *data_dir, uint32_t seed);
int M12_CreatureArt_HasSelection(const M12CreatureArt *art);

// Item encyclopedia: no rows.
int32_t gk_item_encyclopedia_count(void);

// The seven categories of the bestiary (0 all) and of the item
// encyclopedia, and their names: "UNKNOWN" and "Unknown" outside 0-6.
extern const char *const g_m12BestiaryCategories[7];
extern const char *const g_m12ItemCategories[7];
const char *M12_Bestiary_CategoryName(int32_t category);
int32_t M12_Bestiary_TotalCount(void);  // creatures listed: none yet
const char *gk_item_category_name(int32_t category);
