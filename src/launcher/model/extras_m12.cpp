#include "extras_m12.h"

#include "glimmerak_version.h"

namespace {

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

const char *const g_museumCategories[M12_MUSEUM_CATEGORY_COUNT][M12_MUSEUM_SLOT_COUNT] = {
    {"TARKANETH", "THE ORIGINAL DUNGEON CRAWL",
     "1987 HMX GAMES", "CHAMPIONS ENTER THE DUNGEON", "FOUR PORTRAITS BECOME A PARTY",
     "THE GLIMMERAK IS THE CENTRAL RELIC", "REAL TIME PRESSURE DEFINES THE LEGEND",
     "KEY LORE THREADS", "LORD VORRAG SHATTERS ORDER", "THE GREY LORD IS DIVIDED",
     "RA RETURNS AS MASTER OF BALANCE", "THE DUNGEON IS BOTH TEST AND PRISON",
     "PRESERVATION NOTES", "PC AND ATARI ST LINEAGE MATTERS",
     "GRAPHICS DAT AND DUNGEON DAT ARE VERIFIED", "HASHED ORIGINAL DATA STAYS USER SUPPLIED",
     "GLIMMERAK RECORDS EVIDENCE NOT GUESSWORK", "3"},
    {"REKZAAL", "THE CHAMPIONS RETURN",
     "EXPANSION AND SEQUEL DESIGN", "TARKANETH SYSTEMS BECOME DENSER",
     "THE CORBUM QUEST REPLACES SIMPLE DESCENT", "FOUR PATHS TEST MASTERY",
     "RQZ REWARDS MAP MEMORY AND NERVE",
     "LORE SHAPE", "VORRAG STILL CASTS A LONG SHADOW", "THE PLAYER HUNTS CORBUM MATERIAL",
     "RETURNING CHAMPIONS FACE A HARDER MAZE", "THE WORLD FEELS OLDER AND LESS SAFE",
     "ARCHIVE STATUS", "RQZGRAPH DAT AND RQZ DAT ARE TRACKED", "VERSION SLOTS USE HASH EVIDENCE",
     "LAUNCHER SHOWS READY ONLY WHEN MATCHED", "MUSEUM CONTENT STAYS STATIC AND BOUNDED", "3"},
    {"TARKANETH II", "THE LEGEND OUTSIDE THE FIRST DUNGEON",
     "THE WENDMOORE ERA", "THE SERIES MOVES BEYOND THE ORIGINAL MAZE",
     "OUTDOOR AND SHOP SPACES EXPAND THE FORM", "MINIONS AND WEATHER CHANGE THE RHYTHM",
     "TK2 KEEPS THE PARTY SURVIVAL CORE",
     "LORE SHAPE", "TECHNOLOGY AND MAGIC SHARE THE STAGE", "THE WORLD IS BROADER THAN MOUNT ANAIAS",
     "THE PLAYER ASSEMBLES AND SURVIVES", "THE TONE IS STRANGER AND MORE MECHANICAL",
     "ARCHIVE STATUS", "TK2GRAPHICS DAT AND TK2DUNGEON DAT ARE TRACKED",
     "SUPPORTED VERSIONS CAN GROW OVER TIME", "CONTENT HERE IS A GUIDE NOT A DATA DUMP",
     "GAME ASSET FILES STAY OUTSIDE THE MUSEUM", "3"},
    {"GLIMMERAK PROJECT", "ABOUT AND CREDITS",
     "PROJECT PURPOSE", "OPEN TARKANETH ENGINE", "DETERMINISTIC MODULAR MUSEUM GRADE",
     "ORIGINAL DATA IS VERIFIED NOT BUNDLED", "V1 PRESERVES BASELINE BEHAVIOUR",
     "CREDITS", "ENGINE AND LAUNCHER BY THE GLIMMERAK CONTRIBUTORS",
     "ORIGINAL GAMES BY THEIR MAKERS AND DESIGNERS", "SERIES HISTORY FROM ITS PLAYER COMMUNITY",
     "REFERENCE WORK FROM OPEN PRESERVATION EFFORTS",
     "PROJECT BOUNDARIES", "NO CLAIM OF OFFICIAL AFFILIATION",
     "USER SUPPLIED RETAIL DATA IS REQUIRED", "REGRESSION PROBES GUARD MENU STABILITY",
     "TRACKED TEXT STAYS ENGLISH IN THE REPO", "3"},
    {"TECHNICAL ARCHIVE", "SOURCE EVIDENCE AND VERIFICATION",
     "EVIDENCE MODEL", "KNOWN FILES ARE MATCHED BY HASH", "VERSION MATRICES STAY EXPLICIT",
     "RUNTIME PATHS REPORT MISSING DATA SAFELY", "NO SILENT FALLBACK TO UNKNOWN ORIGINALS",
     "STARTUP MENU", "KEYBOARD INPUT IS BOUNDED", "MOUSE HITS ROUTE THROUGH SHARED STATE",
     "UNKNOWN KEYS ARE NO OPS", "ESCAPE RETURNS BEFORE EXITING",
     "FUTURE MUSEUM WORK", "ADD MANUAL EXCERPT REFERENCES", "ADD INTERVIEW AND TIMELINE SOURCES",
     "ADD SMALL CURATED SCREEN PANELS", "KEEP LARGE ASSETS OUT UNTIL LICENSED", "3"},
};

const char *M12_Museum_GetCategoryTitle(int32_t category) {
    return g_museumCategories[clamp(category, 0, M12_MUSEUM_CATEGORY_COUNT - 1)][0];
}

int32_t M12_Museum_GetCategoryPageCount(void) { return M12_MUSEUM_PAGE_COUNT; }

const char *M12_Museum_GetBullet(int32_t category, int32_t section, int32_t index) {
    if (index > 4) return nullptr;
    const int32_t c = clamp(category, 0, M12_MUSEUM_CATEGORY_COUNT - 1);
    const int32_t s = clamp(section, 0, M12_MUSEUM_PAGE_COUNT - 1);
    // A negative index reads below the section; it stays inside the category.
    const int32_t slot = clamp(2 + 5 * s + index, 0, M12_MUSEUM_SLOT_COUNT - 1);
    return g_museumCategories[c][slot];
}

void M12_Changelog_Init(M12ChangelogState *state) {
    if (!state) return;
    state->top_line = 0;
    state->line_count = M12_Changelog_LineCount();
}

void M12_Changelog_Scroll(M12ChangelogState *state, int32_t delta) {
    if (!state) return;
    int32_t top = state->top_line + delta;
    if (top < 0) top = 0;
    const int32_t last = state->line_count >= 13 ? state->line_count - 12 : 0;
    state->top_line = top > last ? last : top;
}

int32_t M12_Changelog_LineCount(void) { return 0; }

const char *M12_Changelog_GetLine(int32_t) { return nullptr; }

const char *M12_Changelog_VersionString(void) { return &GLIMMERAK_VERSION_STRING[1]; }

void M12_Bestiary_Init(M12BestiaryState *state) {
    if (state) *state = M12BestiaryState{};
}

void M12_Bestiary_Scroll(M12BestiaryState *state, int32_t) {
    (void)state;  // nothing listed to move over
}

void M12_Bestiary_CycleCategory(M12BestiaryState *state, int32_t delta) {
    if (!state) return;
    int32_t category = state->category + delta;
    if (category < 0) category = 6;
    if (category > 6) category = 0;
    state->category = category;
    state->top_row = 0;
    state->selected = 0;
    state->filtered_count = 0;
}

void M12_CreatureArt_Init(M12CreatureArt *art, const char *, uint32_t) {
    if (!art) return;
    *art = M12CreatureArt{};
    art->selected = -1;
}

int M12_CreatureArt_HasSelection(const M12CreatureArt *art) {
    return art && art->selected >= 0 && art->enabled ? 1 : 0;
}

int32_t gk_item_encyclopedia_count(void) { return 0; }

const char *const g_m12BestiaryCategories[7] = {"ALL", "HUMANOID", "UNDEAD", "BEAST", "CONSTRUCT", "DEMON", "DRAGON"};
const char *const g_m12ItemCategories[7] = {"Weapons",    "Armor",         "Potions", "Scrolls",
                                            "Containers", "Miscellaneous", "Keys"};

const char *M12_Bestiary_CategoryName(int32_t category) {
    return category >= 0 && category < 7 ? g_m12BestiaryCategories[category] : "UNKNOWN";
}

int32_t M12_Bestiary_TotalCount(void) { return 0; }

const char *gk_item_category_name(int32_t category) {
    return category >= 0 && category < 7 ? g_m12ItemCategories[category] : "Unknown";
}
