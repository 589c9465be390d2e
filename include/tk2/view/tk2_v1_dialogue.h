// Title C's save dialogue as records built from the graphics data: the
// dialogue box image (26, 129, 0) with its colour map, the version label
// and the two texts (26, 129, subs 0 and 1), the panel's screen rects
// (interface rects 4, 450, 466 and 467), the graphics-set dialogue
// receipt, and the save-slot input model with its pointer receipt.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_image_metadata.h"

struct Tk2BootProfile;
struct Tk2Graphics;

inline constexpr int TK2_DIALOGUE_TEXT_MAX = 80;
inline constexpr int TK2_DIALOGUE_NAME_MAX = 31;

struct Tk2DialogueBoxReceipt {
    uint32_t valid;
    Tk2ImageMetadata metadata;
    uint8_t colour_map[16];
    uint32_t palette_check;
    uint32_t box_check;
};

struct Tk2DialogueOpenPanelReceipt {
    uint32_t valid;
    Tk2DialogueBoxReceipt box;
    char label[5];
    uint64_t label_length;
    uint32_t label_check;
    uint8_t text_buffers[2][TK2_DIALOGUE_TEXT_MAX];
    const uint8_t *texts[2];  // into text_buffers
    uint64_t text_lengths[2];
    uint32_t text_checks[2];
    uint32_t raw_text_checks[2];
    uint16_t rect_numbers[4];  // panel, label, first text, second text
    uint16_t extra_rect_number;
    uint8_t colours[2];  // the label's ink, the texts' ink
    uint8_t highest_slot;
    uint32_t present;
    uint32_t panel_check;
};

struct Tk2DialogueRect {
    int32_t x, y, width, height;
};

struct Tk2DialogueOpenPanelCommand {
    uint32_t valid;
    Tk2DialogueOpenPanelReceipt receipt;
    Tk2DialogueRect panel, label, first_text, second_text;
    uint32_t check;
};

struct Tk2DialogueGdatReceipt {
    uint32_t valid;
    uint8_t graphics_set, dialogue_sub;
    Tk2ImageMetadata dialogue, frame;  // (8, s, d) and (8, s, 3)
    uint8_t dialogue_map[16], frame_map[16];
    uint32_t dialogue_palette_check, frame_palette_check;
    uint32_t check;
};

struct Tk2DialogueBoxPlan {
    uint32_t valid;
    uint8_t category, index, sub;
    uint16_t rect_number;  // 453
    uint8_t bytes[2];      // 4, 15
    uint16_t words[2];     // 11, 1
    Tk2DialogueBoxReceipt box;
    uint32_t check;
};

struct Tk2DialogueBoxCommand {
    uint32_t valid;
    Tk2DialogueBoxPlan plan;
    Tk2DialogueRect rect;
    uint32_t check;
};

struct Tk2DialogueSaveInput {
    uint32_t valid;
    int32_t slot;
    int32_t editing;
    uint8_t name_length;
    char name[TK2_DIALOGUE_NAME_MAX + 1];
    uint32_t check;
};

struct Tk2DialogueSaveInputResult {
    uint32_t valid;
    int32_t changed, done, closed;
    int32_t slot;  // -1 none
    uint32_t check;
};

enum : int32_t {
    TK2_DIALOGUE_CLOSE = 0,
    TK2_DIALOGUE_ACCEPT = 1,
    TK2_DIALOGUE_SELECT = 2,
    TK2_DIALOGUE_EDIT = 3,
};
inline constexpr int TK2_DIALOGUE_KEY_ENTER = 28;
inline constexpr int TK2_DIALOGUE_KEY_BACKSPACE = 14;

struct Tk2DialoguePointerReceipt {
    uint32_t valid;
    uint16_t list_rect_number, text_rect_number;
    Tk2DialogueRect list;
    int32_t text_x, text_y;
    int32_t row_height;  // 7
    int32_t row;         // 0-10
    uint32_t check;
};

// A text override: the text for (category, index, sub) with its length, or
// null for none.
typedef const uint8_t *(*Tk2DialogueTextOverride)(void *state, int category, int index, int sub,
                                                  uint32_t *out_length);

// Pure: the stored entry decoded (byte j becomes 255 - byte - j when
// `transformed`) into `out` with the dialogue's checks: 1 to 80 bytes, a
// zero byte that is not the first, and no byte 1 or ".Z" before it.
// Returns the length (the entry's) or 0.
int tk2_v1_dialogue_decode_text(const uint8_t *stored, uint64_t size, int transformed,
                                uint8_t out[TK2_DIALOGUE_TEXT_MAX]);

int tk2_v1_dialogue_box_gdat_receipt(const Tk2Graphics *graphics, Tk2DialogueBoxReceipt *out);
int tk2_v1_dialogue_open_panel_receipt_with_text_override(const Tk2Graphics *graphics,
                                                          Tk2DialogueTextOverride override_text,
                                                          void *state,
                                                          Tk2DialogueOpenPanelReceipt *out);
int tk2_v1_dialogue_open_panel_receipt(const Tk2Graphics *graphics,
                                       Tk2DialogueOpenPanelReceipt *out);
// The override the open panel uses: the runtime's English texts on the
// FM Towns edition when they are ready; null (length 0) elsewhere.
const uint8_t *tk2_v1_boot_fmtowns_english_dialogue_text(const Tk2BootProfile *profile,
                                                         int category, int index, int sub,
                                                         uint32_t *out_length);
int tk2_v1_boot_dialogue_open_panel_host_command(const Tk2BootProfile *profile,
                                                 Tk2DialogueOpenPanelCommand *out);

int tk2_v1_dialogue_gdat_receipt(const Tk2Graphics *graphics, int graphics_set, int dialogue_sub,
                                 Tk2DialogueGdatReceipt *out);
int tk2_v1_boot_dialogue_gdat_receipt(const Tk2BootProfile *profile, int graphics_set,
                                      int dialogue_sub, Tk2DialogueGdatReceipt *out);

int tk2_v1_dialogue_box_draw_plan(const Tk2Graphics *graphics, Tk2DialogueBoxPlan *out);
int tk2_v1_boot_dialogue_box_host_command(const Tk2BootProfile *profile,
                                          Tk2DialogueBoxCommand *out);

int tk2_v1_dialogue_save_input_init(const Tk2DialogueOpenPanelReceipt *panel, int slot,
                                    const uint8_t *name, int length, Tk2DialogueSaveInput *out);
uint32_t tk2_dialogue_save_input_hash(const Tk2DialogueOpenPanelReceipt *panel,
                                      const Tk2DialogueSaveInput *input);
int tk2_v1_dialogue_save_input_apply(const Tk2DialogueOpenPanelReceipt *panel,
                                     Tk2DialogueSaveInput *input, int action, int value, int key,
                                     Tk2DialogueSaveInputResult *out);
int tk2_v1_boot_dialogue_save_pointer_receipt(const Tk2BootProfile *profile, int list_rect,
                                              int text_rect, int pointer_y,
                                              Tk2DialoguePointerReceipt *out);
