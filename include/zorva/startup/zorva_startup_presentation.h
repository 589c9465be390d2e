// Drawing commands of title E's start-up screens: this side decides what
// goes where in which palette slot, the host's table of seven operations
// decides how. Also the phase and route texts of the start-up and the two
// gates that let an animated start-up package take over.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/startup/zorva_startup_receipts.h"

// Start-up screen state goes in and a flat array of drawing commands comes out, which the execute
// call hands to the host's callbacks. The builders write into arrays the caller supplies, bounded
// by a capacity counted in elements, and take their state as a compact snapshot, as loose values
// or as the host's facts. Row, footer and chrome records hold geometry and text for the save and
// champion lists. The phase and route calls and the two gates draw nothing: they fill text buffers
// and integer records that the caller reads.
struct ZorvaChampionPool;
struct ZorvaV1StartupMenu;
struct ZorvaV1StartupHostFacts;
struct ZorvaV1StartupChampionStateReceipt;

// Kinds start at 1 while the callback table starts at 0, so kind k belongs to ops[k - 1]: text is
// kind 4 and ops[3], the warning is kind 7 and ops[6]. ZORVA_DRAW_NONE has no entry. A kind
// inserted in the middle shifts that pairing, so the enum and the table have to change together.
enum : int32_t {
    ZORVA_DRAW_NONE = 0,
    ZORVA_DRAW_TITLE_BACKGROUND = 1,
    ZORVA_DRAW_FILL = 2,
    ZORVA_DRAW_OUTLINE = 3,
    ZORVA_DRAW_TEXT = 4,
    ZORVA_DRAW_PORTRAIT = 5,
    ZORVA_DRAW_BOOT_TITLE = 6,
    ZORVA_DRAW_WARNING = 7,
};

// One record serves all the kinds, so which fields mean anything depends on kind. Text is held by
// value, so a copied command stays valid after the row it was built from is gone.
struct ZorvaV1StartupPresentationCommand {
    int32_t kind;
    int32_t x, y, width, height;
    int32_t text_x, text_y;
    int32_t image;  // face slot of a portrait, else -1
    int32_t frame;  // title frame of a boot title command
    int32_t colour;
    int32_t zero[4];
    int32_t selected;
    uint16_t text_indices[6];
    int32_t text_count, text_valid;
    int32_t row, slot;
    int32_t row_x, row_y, row_width, row_height;
    int32_t marker_x, marker_y;
    // Room for 95 characters and the terminator, the same size as the row labels, the footer text
    // and the chrome texts, so any of those fits here whole.
    char text[96];
};

struct ZorvaV1StartupSaveRenderRow {
    int32_t kind;  // 1 save, 2 new game
    int32_t row, slot, selected;
    int32_t row_x, row_y, row_width, row_height;
    int32_t highlight_x, highlight_y, highlight_width, highlight_height;
    int32_t text_x, text_y;
    char label[96];
};

// The row, its highlight, its text and its marker each have their own position, so moving a row
// means moving them together.
struct ZorvaV1StartupChampionRenderRow {
    int32_t roster_row, cursor, recruited, face_slot;
    int32_t row_x, row_y, row_width, row_height;
    int32_t highlight_x, highlight_y, highlight_width, highlight_height;
    int32_t text_x, text_y;
    int32_t box_width, box_height;
    int32_t highlight, highlight_colour, zero, box_colour, recruited_colour;
    int32_t marker_x, marker_y;
    uint16_t text_indices[6];
    int32_t text_count, text_valid;
    char label[96];
};

struct ZorvaV1StartupChampionFooter {
    int32_t x, y, width, height;
    int32_t text_x, text_y;
    char text[96];
};

// Three parallel arrays: text[i] is placed at text_x[i], text_y[i].
struct ZorvaV1StartupChrome {
    int32_t text_x[3], text_y[3];
    char text[3][96];
};

// Returns nothing, so a host callback cannot report a failed draw through this interface.
typedef void (*ZorvaV1StartupDrawOp)(void *context, const ZorvaV1StartupPresentationCommand *command);

// One context pointer is shared by the seven callbacks; what they need to tell apart comes from
// the command.
struct ZorvaV1StartupPresentationOps {
    void *context;
    // Title background, fill, outline, text, portrait, boot title frame,
    // warning background: the command kinds 1-7 in order.
    ZorvaV1StartupDrawOp ops[7];
};

// The empty value of image is -1, so filling a command with zero bytes does not give one without a
// portrait.
void zorva_v1_startup_presentation_command_clear(ZorvaV1StartupPresentationCommand *command);

int zorva_v1_startup_menu_build_save_render_rows(const ZorvaV1StartupMenu *menu,
                                                 ZorvaV1StartupSaveRenderRow *rows,
                                                 int32_t capacity);
// Works from the compact state, which holds the folder, mask, row count and selection but none of
// the slot summaries a full menu has.
int zorva_v1_startup_menu_snapshot_build_save_render_rows(
    const ZorvaV1StartupMenuStateReceipt *snapshot, ZorvaV1StartupSaveRenderRow *rows,
    int32_t capacity);
int zorva_v1_startup_menu_build_save_chrome_render(ZorvaV1StartupChrome *chrome);
int zorva_v1_startup_menu_build_champion_chrome_render(ZorvaV1StartupChrome *chrome);
// The frame is an explicit input here; the next form takes none, and the snapshot form after it
// gets cursor and frame from the champion state.
int zorva_v1_startup_menu_build_champion_render_rows_for_frame(
    const ZorvaChampionPool *roster, int32_t cursor, int32_t frame,
    ZorvaV1StartupChampionRenderRow *rows, int32_t capacity, ZorvaV1StartupChampionFooter *footer);
int zorva_v1_startup_menu_build_champion_render_rows(const ZorvaChampionPool *roster,
                                                     int32_t cursor,
                                                     ZorvaV1StartupChampionRenderRow *rows,
                                                     int32_t capacity,
                                                     ZorvaV1StartupChampionFooter *footer);
int zorva_v1_startup_champion_snapshot_build_render_rows(
    const ZorvaChampionPool *roster, const ZorvaV1StartupChampionStateReceipt *snapshot,
    ZorvaV1StartupChampionRenderRow *rows, int32_t capacity, ZorvaV1StartupChampionFooter *footer);

int zorva_v1_startup_presentation_build_save(const ZorvaV1StartupMenuStateReceipt *snapshot,
                                             ZorvaV1StartupPresentationCommand *commands,
                                             int32_t capacity);
int zorva_v1_startup_presentation_build_save_from_facts(const char *save_folder, uint32_t slot_mask,
                                                        int32_t selected_row,
                                                        ZorvaV1StartupPresentationCommand *commands,
                                                        int32_t capacity);
// Host facts carry the state of the three screens at once, so the same record can be given to this
// builder and to the champion one.
int zorva_v1_startup_presentation_build_save_from_host_facts(
    const ZorvaV1StartupHostFacts *facts, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity);
int zorva_v1_startup_presentation_build_title(int32_t boot_frame,
                                              ZorvaV1StartupPresentationCommand *commands,
                                              int32_t capacity);
int zorva_v1_startup_presentation_build_champion(const ZorvaChampionPool *roster,
                                                 const ZorvaV1StartupChampionStateReceipt *snapshot,
                                                 ZorvaV1StartupPresentationCommand *commands,
                                                 int32_t capacity);
int zorva_v1_startup_presentation_build_champion_from_facts(
    const ZorvaChampionPool *roster, uint32_t slot_mask, int32_t cursor, int32_t frame,
    ZorvaV1StartupPresentationCommand *commands, int32_t capacity);
int zorva_v1_startup_presentation_build_champion_from_host_facts(
    const ZorvaV1StartupHostFacts *facts, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity);
// Pass the number of commands filled in, not the capacity of the array, or leftover records would
// be taken for commands.
int zorva_v1_startup_presentation_execute(const ZorvaV1StartupPresentationCommand *commands,
                                          int32_t count, const ZorvaV1StartupPresentationOps *ops);

int zorva_v1_startup_receipt_phase(int title, int save_select, int champion_select, int32_t frame,
                                   char *text, size_t size, int32_t *active, int32_t *out_frame);
// Phase and route are reported side by side, each with its own buffer, size, active flag and
// frame; do not swap the two sizes.
int zorva_v1_startup_presentation_receipt(int title, int save_select, int champion_select,
                                          int32_t title_frame, char *phase, size_t phase_size,
                                          int32_t *active, int32_t *frame, char *route,
                                          size_t route_size, int32_t *route_active,
                                          int32_t *route_frame, int32_t *ready_frames,
                                          int32_t *ready);

// The route text is borrowed, so it has to outlive the gate call. The four parts and two handles
// pair by index with parts_present and handles_present in the gate.
struct ZorvaV1StartupAnimationPackageFacts {
    const char *route;
    int32_t route_active, title, champion, readiness;
    int32_t parts[4];
    uint64_t handles[2];
    int32_t blocked;
};

struct ZorvaV1StartupAnimationPackageGate {
    int32_t title_match, champion_match, runtime_match, any_match, screen_match;
    int32_t parts_present[4], handles_present[2], blocked;
    int32_t package_ready;
    int32_t animation, animation_ready;
    int32_t static_fallback, static_fallback_ready;
};

struct ZorvaV1StartupMenuHandoffPresentation {
    int32_t words[3];
};

struct ZorvaV1StartupMenuHandoffFacts {
    const ZorvaV1StartupMenuHandoffPresentation *presentation;
    int32_t enabled;
    uint64_t host_token;
    int32_t blocking;
    uint64_t blocking_value;
    int32_t busy;
};

// No field here is 64 bits wide; the token and the blocking value of the facts are represented by
// low and high pairs.
struct ZorvaV1StartupMenuHandoffGate {
    int32_t presentation_ready;
    int32_t token_low, token_high, blocking_low, blocking_high;
    int32_t not_busy;
    int32_t handoff, handoff_ready;
    int32_t fallback, fallback_ready;
};

int zorva_v1_startup_presentation_animation_package_gate(
    const ZorvaV1StartupAnimationPackageFacts *facts, ZorvaV1StartupAnimationPackageGate *gate);
int zorva_v1_startup_menu_animation_handoff_gate(const ZorvaV1StartupMenuHandoffFacts *facts,
                                                 ZorvaV1StartupMenuHandoffGate *gate);
