// The pieces of title A's (and title B's) in-viewport dialog: the box
// picture (graphic 17, 224 x 136, drawn at (0, 33) with colour 0
// transparent), the patch that fits the box to the number of choices, the
// choice captions, and the two-line split of the dialog's message. The
// compositor decides when a dialog shows and draws the pieces in order.
//
// Every write is clipped to the framebuffer; a missing view or framebuffer
// draws nothing. Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;

enum : int32_t {
    M11_DIALOG_PICTURE = 17,
    M11_DIALOG_PICTURE_WIDTH = 224,
    M11_DIALOG_PICTURE_HEIGHT = 136,
    M11_DIALOG_VIEWPORT_Y = 33,
    M11_DIALOG_FIRST_LINE_SIZE = 80,
    M11_DIALOG_SECOND_LINE_SIZE = 128,
    M11_DIALOG_DEFAULT_SPLIT_WIDTH = 77,
};

// 1 when the box picture was drawn; 0 when the assets are not ready or the
// picture is missing or not 224 x 136. Title B installs it from its runtime
// first.
int m11_draw_tk_dialog_backdrop(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// Copies the patch of the view's choice count from the box picture over
// the drawn box, each pixel cut to its low four bits. Three choices have no
// patch. 1 when a patch was applied.
int m11_apply_tk_dialog_choice_patch(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// Splits a message into at most two lines for a span of `span_width`
// pixels (77 when 0 or less), keeping an eighth of it free: at the last
// space that fits, else after span/6 characters. `first` holds 80 bytes,
// `second` 128. Returns 1 (all on the first line), 2, or 0 for a missing
// argument.
int m11_dialog_source_split_two_lines(const char *text, char *first, char *second, int32_t span_width);

// The captions of the view's choices, centred in their boxes, shadowed in
// colour 3: colour 15, the highlighted choice 11.
void m11_draw_dialog_choices_source(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// The end of a game whose party has died, over the view: a black box
// outlined in colour 9 with "GAME OVER" (colour 11) and the way out (15),
// or all three in `colour` when it is 0-255.
void m11_draw_game_over_box(const M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height,
                            int32_t colour = -1);
