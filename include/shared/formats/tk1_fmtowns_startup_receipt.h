// Title A's FM Towns edition starts from the CD's own launcher files:
// "AUTOEXEC.BAT", the menu program "TMENU.EXP" with "TMENU.ICN" and
// "TMENU.INF", and the game program ("ETK.EXP" English, "JTK.EXP"
// Japanese), both programs in the machine's P3 protected-mode format. This
// module identifies those five files by MD5 (the catalogue's digest block),
// checks the programs' headers and the game program's symbol table,
// confirms the title animation's code and tables at their known places and
// takes the title plan, the title and dungeon palettes and the 44 action
// names out of the program's load image into one receipt. It also composes
// the zooming title's frames from that receipt and gives the delays of the
// title and the entrance doors.
//
// P3 header (little-endian, at least 128 bytes): "P3", level 1, header size
// H (>= 128), image end E, two blocks, the load image (offset I >= H, size
// S, I + S within the file and E), the symbol table (offset 0 for none) and
// two limits (the value at 104 below the one at 116, which is at least S).
// A routine or variable at virtual address v lies at file offset I + v.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    TK1_FMTOWNS_KIND_ENGLISH = 1,
    TK1_FMTOWNS_KIND_JAPANESE = 2,
    TK1_FMTOWNS_LAUNCHER_FILE_LIMIT = 1u << 20,
    TK1_FMTOWNS_TMENU_INF_SIZE = 256,
    TK1_FMTOWNS_ACTION_NAMES = 44,
    TK1_FMTOWNS_ACTION_NAME_SIZE = 16,   // 15 characters and a terminator
    TK1_FMTOWNS_PALETTE_BYTES = 48,      // 16 colours of red, green, blue (0-63)
    TK1_FMTOWNS_TITLE_FRAMES = 20,       // 0 presents, 1-18 zoom, 19 master
    TK1_FMTOWNS_CLOSING_MARK = 770,
    TK1_FMTOWNS_CLOSING_KIND = 5,
};

// The launcher files in the receipt's order.
enum : uint32_t {
    TK1_FMTOWNS_FILE_AUTOEXEC = 0,
    TK1_FMTOWNS_FILE_PROGRAM = 1,
    TK1_FMTOWNS_FILE_TMENU_EXP = 2,
    TK1_FMTOWNS_FILE_TMENU_ICN = 3,
    TK1_FMTOWNS_FILE_TMENU_INF = 4,
    TK1_FMTOWNS_FILE_COUNT = 5,
};

// The symbols the receipt keeps, in its order.
enum : uint32_t {
    TK1_FMTOWNS_SYM_DO_TITLE_ANIMATION = 0,
    TK1_FMTOWNS_SYM_TITLE_PRESENTS = 1,
    TK1_FMTOWNS_SYM_TITLE_DUNGEON = 2,
    TK1_FMTOWNS_SYM_DRAW_DMENU = 3,
    TK1_FMTOWNS_SYM_DYNAMENU = 4,
    TK1_FMTOWNS_SYM_MENU_ICONS = 5,
    TK1_FMTOWNS_SYM_CD_LEVEL_SONG = 6,
    TK1_FMTOWNS_SYM_COUNT = 7,
};

// The title plan's values, in its order: 1, 137, 80, 320, 80, 320, 80, 16,
// 4, 18.
enum : uint32_t {
    TK1_FMTOWNS_PLAN_TITLE_GRAPHIC = 0,  // 1
    TK1_FMTOWNS_PLAN_PRESENTS_ROW = 1,   // 137
    TK1_FMTOWNS_PLAN_MASTER_ROW = 2,     // 80
    TK1_FMTOWNS_PLAN_SOURCE_WIDTH = 3,   // 320
    TK1_FMTOWNS_PLAN_SOURCE_HEIGHT = 4,  // 80
    TK1_FMTOWNS_PLAN_TARGET_WIDTH = 5,   // 320
    TK1_FMTOWNS_PLAN_TARGET_HEIGHT = 6,  // 80
    TK1_FMTOWNS_PLAN_WIDTH_STEP = 7,     // 16 pixels wider each frame
    TK1_FMTOWNS_PLAN_HEIGHT_STEP = 8,    // 4 rows higher each frame
    TK1_FMTOWNS_PLAN_ZOOM_COUNT = 9,     // 18
    TK1_FMTOWNS_PLAN_VALUES = 10,
};

// The program header values kept, in their order.
enum : uint32_t {
    TK1_FMTOWNS_P3_HEADER_SIZE = 0,
    TK1_FMTOWNS_P3_IMAGE_OFFSET = 1,
    TK1_FMTOWNS_P3_IMAGE_SIZE = 2,
    TK1_FMTOWNS_P3_SYMBOL_OFFSET = 3,
    TK1_FMTOWNS_P3_SYMBOL_SIZE = 4,
    TK1_FMTOWNS_P3_VALUE_104 = 5,
    TK1_FMTOWNS_P3_VALUES = 6,
};

struct Tk1FmtownsStartupReceipt {
    uint32_t valid;
    uint32_t native_kind;  // 1 English, 2 Japanese
    uint32_t file_sizes[TK1_FMTOWNS_FILE_COUNT];
    char program_name[8];  // "ETK.EXP" or "JTK.EXP"
    char file_md5[TK1_FMTOWNS_FILE_COUNT][33];
    uint32_t menu_lists_program;
    uint32_t menu_markers;
    uint32_t level_songs;
    uint32_t owner_flags[2];
    uint32_t symbols_present;
    uint32_t symbol_count;  // 0 unless the whole table was read
    uint32_t symbol_values[TK1_FMTOWNS_SYM_COUNT];
    uint32_t title_plan_valid;
    uint16_t title_plan[TK1_FMTOWNS_PLAN_VALUES];
    int16_t title_rects[3][4];  // x1, x2, y1, y2 of the program's second, third and first rectangles
    uint32_t title_palettes_valid;
    uint8_t title_palettes[3][TK1_FMTOWNS_PALETTE_BYTES];  // presents, dungeon, master
    uint32_t dungeon_palettes_valid;
    uint8_t dungeon_palettes[6][TK1_FMTOWNS_PALETTE_BYTES];  // light levels 0-5
    uint16_t action_name_count;
    char action_names[TK1_FMTOWNS_ACTION_NAMES][TK1_FMTOWNS_ACTION_NAME_SIZE];
    uint32_t header_values[TK1_FMTOWNS_P3_VALUES];
    uint16_t closing_mark;  // 770
    uint8_t closing_kind;   // 5
};

struct Tk1FmtownsMenuEntry {
    uint32_t present;
    uint32_t kind;
    char file_name[13];  // "JTK     .EXP"
    char path[9];        // "\JTK.EXP"
    uint8_t carried[9];
};

// "TMENU.INF": the Japanese entry at 0, the English one at 128.
struct Tk1FmtownsMenuReceipt {
    uint32_t valid;
    Tk1FmtownsMenuEntry entries[2];  // Japanese, English
};

// 1 with the receipt filled from the five files; 0 with it zeroed.
int tk1_v1_fmtowns_startup_receipt(const uint8_t *autoexec, size_t autoexec_size, const uint8_t *program,
                                   size_t program_size, const uint8_t *tmenu_exp, size_t tmenu_exp_size,
                                   const uint8_t *tmenu_icn, size_t tmenu_icn_size, const uint8_t *tmenu_inf,
                                   size_t tmenu_inf_size, Tk1FmtownsStartupReceipt *receipt);
// The same from the files of a folder ("JTK.EXP" when `japanese` is set,
// else "ETK.EXP"); 0 when one is missing, empty, above 1 MiB or unreadable.
int tk1_v1_fmtowns_startup_receipt_from_directory(const char *folder, int japanese,
                                                  Tk1FmtownsStartupReceipt *receipt);
// 1 when valid with kind 1 or 2.
int tk1_v1_fmtowns_startup_receipt_is_native(const Tk1FmtownsStartupReceipt *receipt);
// 1 when native and the menu, marker, level-song and owner flags are set.
int tk1_v1_fmtowns_startup_receipt_has_native_owners(const Tk1FmtownsStartupReceipt *receipt);

// 1 with a receipt that has at least one of its two entries; else 0 with it
// zeroed.
int tk1_v1_fmtowns_menu_receipt(const uint8_t *tmenu_inf, size_t size, Tk1FmtownsMenuReceipt *out);

// Draws title frame 0-19 into a 320x200 output (capacity at least 64,000)
// from the decoded title picture (one byte a pixel, `pitch` >= 320 bytes a
// row, more than 152 rows). 1 on success.
int tk1_v1_fmtowns_title_compose_frame(const Tk1FmtownsStartupReceipt *receipt, const uint8_t *picture,
                                       size_t pitch, size_t picture_height, uint32_t frame, uint8_t *out,
                                       size_t capacity);
// Copies the 48-byte palette of frame 0-19: presents, then dungeon, then
// master for frame 19. 1 on success.
int tk1_v1_fmtowns_title_palette_for_frame(const Tk1FmtownsStartupReceipt *receipt, uint32_t frame,
                                           uint8_t out[TK1_FMTOWNS_PALETTE_BYTES]);
// 1 for frames 0-17, which wait for a vertical blank.
int tk1_v1_fmtowns_title_frame_wait_vblanks(uint32_t frame);
// Milliseconds of the n-th vertical blank (n from 1; 60 a second, rounded
// so that n of them last 1000n / 60 ms) and of the n-th entrance door step
// (three blanks: 50 ms). 0 for n = 0.
uint32_t tk1_v1_fmtowns_title_vblank_delay_ms(uint32_t n);
uint32_t tk1_v1_fmtowns_door_step_delay_ms(uint32_t n);
