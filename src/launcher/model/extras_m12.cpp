/*
 * Serves the launcher's reference pages: manual links, museum texts, changelog lines, a bestiary
 * and an item list. The content sits in constant tables, and the functions are bounded lookups
 * that return pointers into static storage, so a caller frees nothing. What changes is the
 * changelog or bestiary state the caller owns, which has to go through its Init function before it
 * is scrolled, because the scroll limits come from counts cached there. A bestiary position counts
 * rows of the current category filter, not rows of the table, so filter, count and selection must
 * change together.
 */
#include "launcher/model/extras_m12.h"

#include <cstdio>
#include <cstring>

#include "shared/core/glimmerak_version.h"

namespace {

// Both bounds are inclusive, so callers pass a count minus one as hi. The museum lookups use it to
// turn a bad index into the nearest valid one instead of failing.
int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// The array size comes from the header's constant. A longer list fails to compile, while a shorter
// one compiles and leaves null pointers at the end, so change the list and the constant together.
const char *const g_m12_manual_documents[M12_MANUAL_DOCUMENT_COUNT] = {
    "README.md", "docs/DATA_SETUP.md", "docs/DATA_ACQUISITION_CHECKLIST.md", "docs/PLATFORM_MATRIX.md",
    "RELEASE_NOTES.md"};
const char *const g_m12_manual_limits_document = "docs/GLIMMERAK_GAP_LIST.md";

// A macro rather than a constant, because the table below relies on the compiler joining adjacent
// string literals. It ends in a slash, so the paths appended to it start without one.
#define M12_SOURCE_PAGES "https://glimmerak.org/source/"

// The first field is the key that M12_ManualDocs_FindById compares, so ids must be unique: a
// second row with the same id would not be found. Fill all the slots the header's count declares,
// since a zero-filled row would hand a null id to strcmp.
const M12ManualDocEntry g_manualDocsEntries[M12_MANUAL_DOCS_ENTRY_COUNT] = {
    {"readme", "Glimmerak Manual",
     "Project overview, supported games, data setup, build steps, and legal note.", "README.md",
     M12_SOURCE_PAGES "#readme"},
    {"data-setup", "Game Data Setup",
     "How to provide user-owned game files and organize the Glimmerak data root.", "docs/DATA_SETUP.md",
     M12_SOURCE_PAGES "docs/DATA_SETUP.md"},
    {"platform-matrix", "Platform Matrix", "Current per-game and per-version support matrix.",
     "docs/PLATFORM_MATRIX.md", M12_SOURCE_PAGES "docs/PLATFORM_MATRIX.md"},
    {"tkweb-reference", "Reference Sources",
     "Public reference material that was reviewed for source fidelity.", "docs/TKWEB_REFERENCE.md",
     M12_SOURCE_PAGES "docs/TKWEB_REFERENCE.md"},
    {"release-notes", "Release Notes", "User-facing release notes for current and recent Glimmerak builds.",
     "RELEASE_NOTES.md", M12_SOURCE_PAGES "RELEASE_NOTES.md"},
};

int32_t M12_ManualDocs_EntryCount(void) { return M12_MANUAL_DOCS_ENTRY_COUNT; }

// Valid positions run from 0 to the count minus one. Anything else gives null, so a caller can
// also walk upwards until null.
const M12ManualDocEntry *M12_ManualDocs_GetEntry(int32_t n) {
    return n >= 0 && n < M12_MANUAL_DOCS_ENTRY_COUNT ? &g_manualDocsEntries[n] : nullptr;
}

// Linear search for an exact, case-sensitive id: "readme" is found, "README" is not. A null or
// empty id counts as not found.
const M12ManualDocEntry *M12_ManualDocs_FindById(const char *id) {
    if (!id || !*id) return nullptr;
    for (const M12ManualDocEntry &e : g_manualDocsEntries) {
        if (std::strcmp(e.id, id) == 0) return &e;
    }
    return nullptr;
}

// The fallback repeats the address of the "readme" row, so the result is non-null even if that id
// is renamed. Whoever changes the row's address has to change the fallback too.
const char *M12_ManualDocs_DefaultUrl(void) {
    const M12ManualDocEntry *readme = M12_ManualDocs_FindById("readme");
    return readme ? readme->url : M12_SOURCE_PAGES "#readme";
}

// Each row has the same fixed layout. Slot 0 is the title and slot 1 the subtitle. Three sections
// of five strings start at slots 2, 7 and 12, each a heading followed by four bullets, and slot 17
// closes the row. M12_Museum_GetBullet computes its slots from this layout, so adding or dropping
// one string shifts everything after it into the wrong place.
const char *const g_museumCategories[M12_MUSEUM_CATEGORY_COUNT][M12_MUSEUM_SLOT_COUNT] = {
    {"TARKANETH", "THE ORIGINAL DUNGEON CRAWL",
     "1987 HMX GAMES", "CHAMPIONS ENTER THE DUNGEON", "FOUR PORTRAITS BECOME A PARTY",
     "THE GLIMMERAK IS THE CENTRAL RELIC", "REAL TIME PRESSURE DEFINES THE LEGEND",
     "KEY LORE THREADS", "LORD VORRAG SHATTERS ORDER", "THE GREY LORD IS DIVIDED",
     "RA RETURNS AS MASTER OF BALANCE", "THE DUNGEON IS BOTH TEST AND PRISON",
     "PRESERVATION NOTES", "PC AND ATARI ST LINEAGE MATTERS",
     "GRAPHICS DAT AND DUNGEON DAT ARE VERIFIED", "HASHED ORIGINAL DATA STAYS USER SUPPLIED",
     "GLIMMERAK RECORDS EVIDENCE NOT GUESSWORK", ""},
    {"REKZAAL", "THE CHAMPIONS RETURN",
     "EXPANSION AND SEQUEL DESIGN", "TARKANETH SYSTEMS BECOME DENSER",
     "THE CORBUM QUEST REPLACES SIMPLE DESCENT", "FOUR PATHS TEST MASTERY",
     "RQZ REWARDS MAP MEMORY AND NERVE",
     "LORE SHAPE", "VORRAG STILL CASTS A LONG SHADOW", "THE PLAYER HUNTS CORBUM MATERIAL",
     "RETURNING CHAMPIONS FACE A HARDER MAZE", "THE WORLD FEELS OLDER AND LESS SAFE",
     "ARCHIVE STATUS", "RQZGRAPH DAT AND RQZ DAT ARE TRACKED", "VERSION SLOTS USE HASH EVIDENCE",
     "LAUNCHER SHOWS READY ONLY WHEN MATCHED", "MUSEUM CONTENT STAYS STATIC AND BOUNDED", ""},
    {"TARKANETH II", "THE LEGEND OUTSIDE THE FIRST DUNGEON",
     "THE WENDMOORE ERA", "THE SERIES MOVES BEYOND THE ORIGINAL MAZE",
     "OUTDOOR AND SHOP SPACES EXPAND THE FORM", "MINIONS AND WEATHER CHANGE THE RHYTHM",
     "TK2 KEEPS THE PARTY SURVIVAL CORE",
     "LORE SHAPE", "TECHNOLOGY AND MAGIC SHARE THE STAGE", "THE WORLD IS BROADER THAN MOUNT ANAIAS",
     "THE PLAYER ASSEMBLES AND SURVIVES", "THE TONE IS STRANGER AND MORE MECHANICAL",
     "ARCHIVE STATUS", "TK2GRAPHICS DAT AND TK2DUNGEON DAT ARE TRACKED",
     "SUPPORTED VERSIONS CAN GROW OVER TIME", "CONTENT HERE IS A GUIDE NOT A DATA DUMP",
     "GAME ASSET FILES STAY OUTSIDE THE MUSEUM", ""},
    {"GLIMMERAK PROJECT", "ABOUT AND CREDITS",
     "PROJECT PURPOSE", "OPEN TARKANETH ENGINE", "DETERMINISTIC MODULAR MUSEUM GRADE",
     "ORIGINAL DATA IS VERIFIED NOT BUNDLED", "V1 PRESERVES BASELINE BEHAVIOUR",
     "CREDITS", "ENGINE AND LAUNCHER BY THE GLIMMERAK CONTRIBUTORS",
     "ORIGINAL GAMES BY THEIR MAKERS AND DESIGNERS", "SERIES HISTORY FROM ITS PLAYER COMMUNITY",
     "REFERENCE WORK FROM OPEN PRESERVATION EFFORTS",
     "PROJECT BOUNDARIES", "NO CLAIM OF OFFICIAL AFFILIATION",
     "USER SUPPLIED RETAIL DATA IS REQUIRED", "REGRESSION PROBES GUARD MENU STABILITY",
     "TRACKED TEXT STAYS ENGLISH IN THE REPO", ""},
    {"TECHNICAL ARCHIVE", "SOURCE EVIDENCE AND VERIFICATION",
     "EVIDENCE MODEL", "KNOWN FILES ARE MATCHED BY HASH", "VERSION MATRICES STAY EXPLICIT",
     "RUNTIME PATHS REPORT MISSING DATA SAFELY", "NO SILENT FALLBACK TO UNKNOWN ORIGINALS",
     "STARTUP MENU", "KEYBOARD INPUT IS BOUNDED", "MOUSE HITS ROUTE THROUGH SHARED STATE",
     "UNKNOWN KEYS ARE NO OPS", "ESCAPE RETURNS BEFORE EXITING",
     "FUTURE MUSEUM WORK", "ADD MANUAL EXCERPT REFERENCES", "ADD INTERVIEW AND TIMELINE SOURCES",
     "ADD SMALL CURATED SCREEN PANELS", "KEEP LARGE ASSETS OUT UNTIL LICENSED", ""},
};

// An out-of-range category yields the title of the first or last one rather than null, so the
// result can be drawn without a check.
const char *M12_Museum_GetCategoryTitle(int32_t category) {
    return g_museumCategories[clamp(category, 0, M12_MUSEUM_CATEGORY_COUNT - 1)][0];
}

// Takes no category because the layout gives them all the same number of pages. The same constant
// bounds the section in M12_Museum_GetBullet, so one page is one section.
int32_t M12_Museum_GetCategoryPageCount(void) { return M12_MUSEUM_PAGE_COUNT; }

// Index 0 is the section's heading and 1 to 4 are its bullets. For category 0, section 1, index 2
// the slot is 2 + 5 * 1 + 2 = 9, "THE GREY LORD IS DIVIDED". Category and section are clamped, but
// an index that is too high returns null.
const char *M12_Museum_GetBullet(int32_t category, int32_t section, int32_t index) {
    // Null marks the end of a section for a caller that counts upwards. Without this test index 5
    // would return the heading of the next section.
    if (index > 4) return nullptr;
    const int32_t c = clamp(category, 0, M12_MUSEUM_CATEGORY_COUNT - 1);
    // Clamping the section before it is multiplied keeps the slot formula within the category's
    // row for ordinary indexes; the clamp on the slot then covers negative ones. In section 0 an
    // index of -3 gives slot -1, which becomes 0.
    const int32_t s = clamp(section, 0, M12_MUSEUM_PAGE_COUNT - 1);
    // A negative index reads below the section; it stays inside the category.
    const int32_t slot = clamp(2 + 5 * s + index, 0, M12_MUSEUM_SLOT_COUNT - 1);
    return g_museumCategories[c][slot];
}

// Must run before M12_Changelog_Scroll, which takes its limit from the line count stored here and
// not from the table.
void M12_Changelog_Init(M12ChangelogState *state) {
    if (!state) return;
    state->top_line = 0;
    state->line_count = M12_Changelog_LineCount();
}

// Moves the first visible line by delta and holds it between 0 and the last position that still
// fills the window. With, say, 30 lines and a window of 10, the top stops at 20 however large the
// step is.
void M12_Changelog_Scroll(M12ChangelogState *state, int32_t delta) {
    if (!state) return;
    int32_t top = state->top_line + delta;
    if (top < 0) top = 0;
    // When the whole log fits in the window the limit is 0. The plain subtraction would go
    // negative there and push top_line below the first line.
    const int32_t last =
        state->line_count > M12_CHANGELOG_VISIBLE_LINES ? state->line_count - M12_CHANGELOG_VISIBLE_LINES : 0;
    state->top_line = top > last ? last : top;
}

int32_t M12_Changelog_LineCount(void) { return M12_CHANGELOG_LINE_COUNT; }

// The line number is absolute, not relative to top_line, which this lookup does not know.
// Out-of-range numbers give null, so a window longer than the log can stop there.
const char *M12_Changelog_GetLine(int32_t line) {
    return line >= 0 && line < M12_CHANGELOG_LINE_COUNT ? g_changelogLines[line] : nullptr;
}

// Points one character into the version string, which drops its first character without a copy.
// The string therefore has to keep a one-character prefix, or the first character of the version
// itself is lost.
const char *M12_Changelog_VersionString(void) { return &GLIMMERAK_VERSION_STRING[1]; }




// The position is the category number stored in the bestiary rows, so the order must not change.
// Position 0, "ALL", is a filter choice and no creature row carries it.
const char *const g_m12BestiaryCategories[7] = {"ALL", "HUMANOID", "UNDEAD", "BEAST", "CONSTRUCT", "DEMON", "DRAGON"};
// Unlike the bestiary's list this one has no entry for all items: 0 already means weapons. The two
// numberings must not be mixed.
const char *const g_m12ItemCategories[7] = {"Weapons",    "Armor",         "Potions", "Scrolls",
                                            "Containers", "Miscellaneous", "Keys"};

// Falls back to a printable text instead of null. The bound 7 repeats the array's size, so a new
// category has to raise both.
const char *M12_Bestiary_CategoryName(int32_t category) {
    return category >= 0 && category < 7 ? g_m12BestiaryCategories[category] : "UNKNOWN";
}


// Builds a one-line summary and shows at most one of attack and defence. An entry with attack 5,
// defence 3 and weight 2 prints its attack and weight only, since attack is tested first. snprintf
// cuts the text to size and terminates it when size is not 0. The entry must not be null.
void gk_item_stats_text(const M12ItemEntry *e, char *out, size_t size) {
    // A negative number stands for a value that is not known. One such field is enough to replace
    // the whole line with the source tag, so a -1 is not printed as if it were a real statistic.
    if (e->attack < 0 || e->defence < 0 || e->weight < 0) {
        std::snprintf(out, size, "PC34 SOURCE");
    } else if (e->attack) {
        // The %2d fields pad single digits, so attack 7 with weight 12 becomes "ATK  7  WT 12" and
        // the columns line up for values up to 99.
        std::snprintf(out, size, "ATK %2d  WT %2d", (int)e->attack, (int)e->weight);
    } else if (e->defence) {
        std::snprintf(out, size, "DEF %2d  WT %2d", (int)e->defence, (int)e->weight);
    } else {
        // Reached when attack and defence are both 0, which leaves the weight as the one number
        // worth showing.
        std::snprintf(out, size, "WT %2d", (int)e->weight);
    }
}

// Maps the category field of an item row to its label, with a printable fallback for numbers
// outside 0 to 6.
const char *gk_item_category_name(int32_t category) {
    return category >= 0 && category < 7 ? g_m12ItemCategories[category] : "Unknown";
}

// ------------------------------------------------------------ bestiary

namespace {

// Every row's values come from the original's creature records.
#define M12_CREATURE(name, category, health, number) \
    {name, category, health, health, 5, nullptr, "Corvex DUNGEON G0243 PC34 source record C" number, -1, -1}

}  // namespace

// The macro writes the health value into two fields and joins the number onto the source text, so
// the first row gets category 2, 150 twice and a source ending in "C00". Rows stand in the order
// of their C numbers. Bare names repeat, as with the two mummies, so the number in the name tells
// them apart. The row count must match the table: a zero-filled row would have category 0 and a
// null name, yet still pass the "ALL" filter.
const M12BestiaryEntry g_bestiaryEntries[M12_BESTIARY_ROW_COUNT] = {
    M12_CREATURE("MUMMY (C00)", 2, 150, "00"),
    M12_CREATURE("SWAMP SLIME (C01)", 3, 110, "01"),
    M12_CREATURE("REVORER (C02)", 1, 10, "02"),
    M12_CREATURE("WIZARD EYE (C03)", 3, 40, "03"),
    M12_CREATURE("PAIN RAT / HELLHOUND (C04)", 3, 101, "04"),
    M12_CREATURE("RUSTER (C05)", 3, 60, "05"),
    M12_CREATURE("SCREAMER (C06)", 3, 165, "06"),
    M12_CREATURE("ROCK / ROCKPILE (C07)", 4, 50, "07"),
    M12_CREATURE("GHOST (C08)", 2, 30, "08"),
    M12_CREATURE("STONE GOLEM (C09)", 4, 120, "09"),
    M12_CREATURE("MUMMY (C10)", 2, 33, "10"),
    M12_CREATURE("GHOST / RIVE (C11)", 2, 80, "11"),
    M12_CREATURE("SKELETON (C12)", 2, 20, "12"),
    M12_CREATURE("COUATL (C13)", 3, 39, "13"),
    M12_CREATURE("VEXIRK (C14)", 5, 44, "14"),
    M12_CREATURE("MAGENTA WORM / WORM (C15)", 3, 70, "15"),
    M12_CREATURE("TROLIN / ANTMAN (C16)", 1, 20, "16"),
    M12_CREATURE("GIANT WASP / MUNCHER (C17)", 3, 8, "17"),
    M12_CREATURE("ANIMATED ARMOUR / DETH KNIGHT (C18)", 4, 60, "18"),
    M12_CREATURE("MATERIALIZER / ZYTAZ (C19)", 5, 33, "19"),
    M12_CREATURE("OITU (C20)", 5, 144, "20"),
    M12_CREATURE("DEMON (C21)", 5, 77, "21"),
    M12_CREATURE("DEMON (C22)", 5, 100, "22"),
    M12_CREATURE("LORD VORRAG (C23)", 5, 180, "23"),
    M12_CREATURE("RED DRAGON (C24)", 6, 255, "24"),
    M12_CREATURE("LORD ORDER (C25)", 5, 180, "25"),
    M12_CREATURE("GREY LORD (C26)", 5, 180, "26"),
};

#undef M12_CREATURE

namespace {

// The one test for membership in a filter, shared by the counting and the lookup so that both
// agree on which rows are visible. Category 0 lets every row through.
bool passes(const M12BestiaryEntry &e, int32_t category) { return category == 0 || e.category == category; }

// Counts by walking the table. Category 2 gives 5, for C00, C08, C10, C11 and C12, and category 6
// gives 1.
int32_t rows_in(int32_t category) {
    int32_t n = 0;
    for (const M12BestiaryEntry &e : g_bestiaryEntries) n += passes(e, category) ? 1 : 0;
    return n;
}

}  // namespace

void M12_Bestiary_Init(M12BestiaryState *state) {
    if (!state) return;
    *state = M12BestiaryState{};
    // The full row count is the right one for category 0. Under any other filter it would have to
    // come from rows_in, as it does in M12_Bestiary_CycleCategory.
    state->filtered_count = M12_BESTIARY_ROW_COUNT;
}

int32_t M12_Bestiary_TotalCount(void) { return M12_BESTIARY_ROW_COUNT; }

// Returns the cached count without walking the table. A null state reads as an empty list, so a
// loop over the count does nothing.
int32_t M12_Bestiary_FilteredCount(const M12BestiaryState *state) { return state ? state->filtered_count : 0; }

// Here n is a position among the rows that pass the filter. The walk skips the others and counts n
// down on each match: with category 2 and n = 2, C00 and C08 use up the count and C10 is returned.
const M12BestiaryEntry *M12_Bestiary_GetFiltered(const M12BestiaryState *state, int32_t n) {
    if (!state || n < 0 || n >= state->filtered_count) return nullptr;
    for (const M12BestiaryEntry &e : g_bestiaryEntries) {
        if (!passes(e, state->category)) continue;
        if (n-- == 0) return &e;
    }
    // Reached when filtered_count is larger than the number of matching rows, as happens if the
    // category is written without a recount.
    return nullptr;
}

// The selection is a filtered position too, so it goes through the same lookup and gives null when
// the list is empty.
const M12BestiaryEntry *M12_Bestiary_GetSelected(const M12BestiaryState *state) {
    return state ? M12_Bestiary_GetFiltered(state, state->selected) : nullptr;
}

// Moves the selection, stops at both ends without wrapping, and then shifts the ten-row window
// just far enough to keep the selection visible.
void M12_Bestiary_Scroll(M12BestiaryState *state, int32_t delta) {
    // An empty list has to leave here, because the upper limit below would be -1 and would become
    // the selection.
    if (!state || state->filtered_count <= 0) return;
    int32_t s = state->selected + delta;
    if (s < 0) s = 0;
    if (s > state->filtered_count - 1) s = state->filtered_count - 1;
    state->selected = s;
    // Above the window, the selected row becomes the first visible one. Below it, the selected row
    // becomes the last: with top_row 0, moving from 9 to 10 sets top_row to 1. The 10 and the 9
    // describe one window height and change together.
    if (s < state->top_row) state->top_row = s;
    if (s >= state->top_row + 10) state->top_row = s - 9;
}

// Steps through the seven filters and wraps at both ends. A step past an end lands on the opposite
// end whatever its size, so 5 plus 3 gives 0, not 1.
void M12_Bestiary_CycleCategory(M12BestiaryState *state, int32_t delta) {
    if (!state) return;
    int32_t category = state->category + delta;
    if (category < 0) category = 6;
    if (category > 6) category = 0;
    state->category = category;
    // The old positions counted rows of the previous filter. Keeping them could leave the
    // selection beyond the end of a shorter list.
    state->top_row = 0;
    state->selected = 0;
    // The cached count has to follow the category at once, since lookup and scrolling both take
    // their limit from it.
    state->filtered_count = rows_in(category);
}

// ------------------------------------------------------------ items

const M12ItemEntry g_items[M12_ITEM_ROW_COUNT + 1] = {
    {"EYE OF TIME", 0, nullptr, -1, -1, -1, 0},
    {"STORMRING", 0, nullptr, -1, -1, -1, 0},
    {"TORCH", 0, nullptr, -1, -1, -1, 0},
    {"FLAMITT", 0, nullptr, -1, -1, -1, 0},
    {"STAFF OF CLAWS", 0, nullptr, -1, -1, -1, 0},
    {"BOLT BLADE", 0, nullptr, -1, -1, -1, 0},
    {"FURY", 0, nullptr, -1, -1, -1, 0},
    {"THE GLIMMERAK", 0, nullptr, -1, -1, -1, 0},
    {"DAGGER", 0, nullptr, -1, -1, -1, 0},
    {"FALCHION", 0, nullptr, -1, -1, -1, 0},
    {"SWORD", 0, nullptr, -1, -1, -1, 0},
    {"RAPIER", 0, nullptr, -1, -1, -1, 0},
    {"SABRE", 0, nullptr, -1, -1, -1, 0},
    {"SAMURAI SWORD", 0, nullptr, -1, -1, -1, 0},
    {"DELTA", 0, nullptr, -1, -1, -1, 0},
    {"DIAMOND EDGE", 0, nullptr, -1, -1, -1, 0},
    {"VORPAL BLADE", 0, nullptr, -1, -1, -1, 0},
    {"THE INQUISITOR", 0, nullptr, -1, -1, -1, 0},
    {"AXE", 0, nullptr, -1, -1, -1, 0},
    {"HARDCLEAVE", 0, nullptr, -1, -1, -1, 0},
    {"MACE", 0, nullptr, -1, -1, -1, 0},
    {"MACE OF ORDER", 0, nullptr, -1, -1, -1, 0},
    {"MORNING STAR", 0, nullptr, -1, -1, -1, 0},
    {"CLUB", 0, nullptr, -1, -1, -1, 0},
    {"STONE CLUB", 0, nullptr, -1, -1, -1, 0},
    {"BOW", 0, nullptr, -1, -1, -1, 0},
    {"CROSSBOW", 0, nullptr, -1, -1, -1, 0},
    {"ARROW", 0, nullptr, -1, -1, -1, 0},
    {"SLAYER", 0, nullptr, -1, -1, -1, 0},
    {"SLING", 0, nullptr, -1, -1, -1, 0},
    {"ROCK", 0, nullptr, -1, -1, -1, 0},
    {"POISON DART", 0, nullptr, -1, -1, -1, 0},
    {"THROWING STAR", 0, nullptr, -1, -1, -1, 0},
    {"STICK", 0, nullptr, -1, -1, -1, 0},
    {"STAFF", 0, nullptr, -1, -1, -1, 0},
    {"WAND", 0, nullptr, -1, -1, -1, 0},
    {"TEOWAND", 0, nullptr, -1, -1, -1, 0},
    {"YEW STAFF", 0, nullptr, -1, -1, -1, 0},
    {"STAFF OF MANAR", 0, nullptr, -1, -1, -1, 0},
    {"SNAKE STAFF", 0, nullptr, -1, -1, -1, 0},
    {"THE CONDUIT", 0, nullptr, -1, -1, -1, 0},
    {"DRAGON SPIT", 0, nullptr, -1, -1, -1, 0},
    {"SCEPTRE OF LYF", 0, nullptr, -1, -1, -1, 0},
    {"HORN OF FEAR", 0, nullptr, -1, -1, -1, 0},
    {"SPEED BOW", 0, nullptr, -1, -1, -1, 0},
    {"THE GLIMMERAK", 0, nullptr, -1, -1, -1, 0},
    {"CAPE", 1, nullptr, -1, -1, -1, 0},
    {"CLOAK OF NIGHT", 1, nullptr, -1, -1, -1, 0},
    {"BARBARIAN HIDE", 1, nullptr, -1, -1, -1, 0},
    {"SANDALS", 1, nullptr, -1, -1, -1, 0},
    {"LEATHER BOOTS", 1, nullptr, -1, -1, -1, 0},
    {"ELVEN BOOTS", 1, nullptr, -1, -1, -1, 0},
    {"LEATHER JERKIN", 1, nullptr, -1, -1, -1, 0},
    {"LEATHER PANTS", 1, nullptr, -1, -1, -1, 0},
    {"SUEDE BOOTS", 1, nullptr, -1, -1, -1, 0},
    {"BLUE PANTS", 1, nullptr, -1, -1, -1, 0},
    {"GHI", 1, nullptr, -1, -1, -1, 0},
    {"GHI TROUSERS", 1, nullptr, -1, -1, -1, 0},
    {"CALISTA", 1, nullptr, -1, -1, -1, 0},
    {"CROWN OF NERRA", 1, nullptr, -1, -1, -1, 0},
    {"BEZERKER HELM", 1, nullptr, -1, -1, -1, 0},
    {"HELMET", 1, nullptr, -1, -1, -1, 0},
    {"BASINET", 1, nullptr, -1, -1, -1, 0},
    {"NETA SHIRT", 1, nullptr, -1, -1, -1, 0},
    {"CHAINMAIL", 1, nullptr, -1, -1, -1, 0},
    {"PLATE MAIL", 1, nullptr, -1, -1, -1, 0},
    {"MITHRAL MAIL", 1, nullptr, -1, -1, -1, 0},
    {"MITHRAL HOSEN", 1, nullptr, -1, -1, -1, 0},
    {"LEG MAIL", 1, nullptr, -1, -1, -1, 0},
    {"FOOT PLATE", 1, nullptr, -1, -1, -1, 0},
    {"SMALL SHIELD", 1, nullptr, -1, -1, -1, 0},
    {"WOODEN SHIELD", 1, nullptr, -1, -1, -1, 0},
    {"LARGE SHIELD", 1, nullptr, -1, -1, -1, 0},
    {"SHIELD OF LYTE", 1, nullptr, -1, -1, -1, 0},
    {"SHIELD OF DARC", 1, nullptr, -1, -1, -1, 0},
    {"DEXHELM", 1, nullptr, -1, -1, -1, 0},
    {"MON POTION", 2, nullptr, -1, -1, -1, 0},
    {"UM POTION", 2, nullptr, -1, -1, -1, 0},
    {"DES POTION", 2, nullptr, -1, -1, -1, 0},
    {"VEN POTION", 2, nullptr, -1, -1, -1, 0},
    {"SAR POTION", 2, nullptr, -1, -1, -1, 0},
    {"ZO POTION", 2, nullptr, -1, -1, -1, 0},
    {"ROS POTION", 2, nullptr, -1, -1, -1, 0},
    {"KU POTION", 2, nullptr, -1, -1, -1, 0},
    {"DANE POTION", 2, nullptr, -1, -1, -1, 0},
    {"NETA POTION", 2, nullptr, -1, -1, -1, 0},
    {"BRO POTION", 2, nullptr, -1, -1, -1, 0},
    {"MA POTION", 2, nullptr, -1, -1, -1, 0},
    {"YA POTION", 2, nullptr, -1, -1, -1, 0},
    {"EE POTION", 2, nullptr, -1, -1, -1, 0},
    {"VI POTION", 2, nullptr, -1, -1, -1, 0},
    {"WATER FLASK", 2, nullptr, -1, -1, -1, 0},
    {"EMPTY FLASK", 2, nullptr, -1, -1, -1, 0},
    {"SCROLL", 3, nullptr, -1, -1, -1, 0},
    {"CHEST", 4, nullptr, -1, -1, -1, 0},
    {"OPEN CHEST", 4, nullptr, -1, -1, -1, 0},
    {"OPEN CHEST", 4, nullptr, -1, -1, -1, 0},
    {"COMPASS", 5, nullptr, -1, -1, -1, 0},
    {"WATERSKIN", 5, nullptr, -1, -1, -1, 0},
    {"JEWEL SYMAL", 5, nullptr, -1, -1, -1, 0},
    {"ILLUMULET", 5, nullptr, -1, -1, -1, 0},
    {"ASHES", 5, nullptr, -1, -1, -1, 0},
    {"BONES", 5, nullptr, -1, -1, -1, 0},
    {"SAR COIN", 5, nullptr, -1, -1, -1, 0},
    {"SILVER COIN", 5, nullptr, -1, -1, -1, 0},
    {"GOLD COIN", 5, nullptr, -1, -1, -1, 0},
    {"IRON KEY", 5, nullptr, -1, -1, -1, 0},
    {"KEY OF B", 5, nullptr, -1, -1, -1, 0},
    {"SOLID KEY", 5, nullptr, -1, -1, -1, 0},
    {"SQUARE KEY", 5, nullptr, -1, -1, -1, 0},
    {"TOURQUOISE KEY", 5, nullptr, -1, -1, -1, 0},
    {"CROSS KEY", 5, nullptr, -1, -1, -1, 0},
    {"ONYX KEY", 5, nullptr, -1, -1, -1, 0},
    {"SKELETON KEY", 5, nullptr, -1, -1, -1, 0},
    {"GOLD KEY", 5, nullptr, -1, -1, -1, 0},
    {"WINGED KEY", 5, nullptr, -1, -1, -1, 0},
    {"TOPAZ KEY", 5, nullptr, -1, -1, -1, 0},
    {"SAPPHIRE KEY", 5, nullptr, -1, -1, -1, 0},
    {"EMERALD KEY", 5, nullptr, -1, -1, -1, 0},
    {"RUBY KEY", 5, nullptr, -1, -1, -1, 0},
    {"RA KEY", 5, nullptr, -1, -1, -1, 0},
    {"MASTER KEY", 5, nullptr, -1, -1, -1, 0},
    {"BOULDER", 5, nullptr, -1, -1, -1, 0},
    {"BLUE GEM", 5, nullptr, -1, -1, -1, 0},
    {"ORANGE GEM", 5, nullptr, -1, -1, -1, 0},
    {"GREEN GEM", 5, nullptr, -1, -1, -1, 0},
    {"APPLE", 5, nullptr, -1, -1, -1, 0},
    {"CORN", 5, nullptr, -1, -1, -1, 0},
    {"BREAD", 5, nullptr, -1, -1, -1, 0},
    {"CHEESE", 5, nullptr, -1, -1, -1, 0},
    {"SCREAMER SLICE", 5, nullptr, -1, -1, -1, 0},
    {"WORM ROUND", 5, nullptr, -1, -1, -1, 0},
    {"DRUMSTICK", 5, nullptr, -1, -1, -1, 0},
    {"DRAGON STEAK", 5, nullptr, -1, -1, -1, 0},
    {"GEM OF AGES", 5, nullptr, -1, -1, -1, 0},
    {"EKKHARD CROSS", 5, nullptr, -1, -1, -1, 0},
    {"MOONSTONE", 5, nullptr, -1, -1, -1, 0},
    {"THE HELLION", 5, nullptr, -1, -1, -1, 0},
    {"PENDANT FERAL", 5, nullptr, -1, -1, -1, 0},
    {"MAGICAL BOX", 5, nullptr, -1, -1, -1, 0},
    {"MAGICAL BOX", 5, nullptr, -1, -1, -1, 0},
    {"MIRROR OF DAWN", 5, nullptr, -1, -1, -1, 0},
    {"ROPE", 5, nullptr, -1, -1, -1, 0},
    {"RABBIT FOOT", 5, nullptr, -1, -1, -1, 0},
    {"CORBAMITE", 5, nullptr, -1, -1, -1, 0},
    {"CHOKER", 5, nullptr, -1, -1, -1, 0},
    {"LOCK PICKS", 5, nullptr, -1, -1, -1, 0},
    {"MAGNIFIER", 5, nullptr, -1, -1, -1, 0},
    {"VEVUVOVA SPELL", 5, nullptr, -1, -1, -1, 0},
    {"EMPTY FLASK", 5, nullptr, -1, -1, -1, 0},
    {nullptr, 0, nullptr, 0, 0, 0, 0},
};

// Counts up to the closing row, whose null name ends the table, so that row must stay last and no
// real item may lack a name. Names that occur twice, such as "MAGICAL BOX", count twice. The table
// is walked again on each call.
int32_t gk_item_encyclopedia_count(void) {
    int32_t n = 0;
    while (g_items[n].name) ++n;
    return n;
}

// The closing row is not an item: a position equal to the count gives null even though the array
// has a row there.
const M12ItemEntry *gk_item_encyclopedia_get(int32_t n) {
    return n >= 0 && n < gk_item_encyclopedia_count() ? &g_items[n] : nullptr;
}

// Compares the category exactly, so 0 counts weapons and not the whole table as in the bestiary.
// Category 3 gives 1, the scroll, and category 4 gives 3, the chest and two open chests. An
// unknown category gives 0.
int32_t gk_item_encyclopedia_count_in_category(int32_t category) {
    int32_t n = 0;
    for (const M12ItemEntry *e = g_items; e->name; ++e) {
        if (e->category == category) ++n;
    }
    return n;
}
