// Title C's start-up screens in the game view: every one is a 320 x 200
// picture scaled by nearest neighbour to whatever picture it is given, and
// the credits picture's 16 colours come from a record of the title's own
// graphics file. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

// Draws a 320 x 200 picture (rows `pitch` bytes apart, pitch at least 320)
// over the whole picture of width x height: source row y * 200 / height,
// column x * 320 / width. With `colour_map`, pixel values 0-15 are shown
// through it (4-bit pictures); other values pass unchanged. 1 when drawn,
// 0 for a missing argument, an empty picture or a pitch below 320.
int m11_tk2_draw_scaled_picture(const uint8_t *source, int32_t pitch, const uint8_t *colour_map,
                                uint8_t *framebuffer, int32_t width, int32_t height);

// The credits' 16 colours from their 64-byte palette record (16 entries of
// index, red, green, blue; entry i must carry index i): entry i goes to
// palette slot colour_map[i], the other slots black. Editions 3 and 6 keep
// 8-bit components (*bits 8); the others shift them down to 6 bits (*bits
// 6). 1 when built; 0 (out untouched) for a short record or an entry out
// of place.
int m11_tk2_credits_palette(const uint8_t *record, size_t size, const uint8_t *colour_map,
                            int32_t edition, uint8_t *out768, int32_t *bits);

// ---------------------------------------------------------------------------
// The start menu, drawn by title C's own draw commands through four
// callbacks.

enum : int32_t {
    M11_TK2_IMAGE_TITLE = 1,
    M11_TK2_IMAGE_MENU = 2,
};

// One draw command as the callbacks read it: an image names its graphics
// entry, its target rectangle (a size of 0 or less: the image's own), its
// transparent colour (below 0 none) and its kind (1 title, 2 menu); a
// rectangle its kind and place; a text its kind, place and text.
struct M11Tk2StartupCommand {
    int32_t kind;
    int32_t category, index, sub;
    int32_t x, y, width, height;
    int32_t transparent;
    const char *text;
};

// The start-up frame's ownership receipt: whether the frame is drawn
// elsewhere, and the raw-asset proof (value and byte length) recorded for
// the title and the menu image.
struct M11Tk2StartupReceipt {
    int32_t owned_elsewhere;
    uint32_t title_proof, title_length;
    uint32_t menu_proof, menu_length;
};

// What the image callback reads of the title's graphics. Each may fail.
struct M11Tk2StartupImages {
    void *user;
    // The raw-asset proof of an entry for an image kind; 1 with it.
    int (*proof)(void *user, int32_t image_kind, int32_t category, int32_t index, int32_t sub,
                 uint32_t *value, uint32_t *length);
    // The interface palette (6-bit components) and its 16-entry colour map.
    int (*interface_palette)(void *user, uint8_t rgb6[768], uint8_t colour_map[16]);
    // The image's indexed pixels (released through `release`).
    int (*fetch)(void *user, int32_t category, int32_t index, int32_t sub, uint8_t **pixels,
                 int32_t *width, int32_t *height, int32_t *pitch);
    void (*release)(void *user, uint8_t *pixels);
};

// One start-menu frame's drawing state.
struct M11Tk2StartupDrawContext {
    const M11Tk2StartupReceipt *receipt;
    const M11Tk2StartupImages *images;
    uint8_t *framebuffer;
    int32_t width, height;
    int32_t drawn;
    int32_t title_images, menu_images;
    int32_t failures;
    int32_t allow_title_images, allow_menu_images;
};

// A context for the start menu: menu images allowed, title images not.
M11Tk2StartupDrawContext m11_tk2_startup_menu_context(const M11Tk2StartupReceipt *receipt,
                                                      const M11Tk2StartupImages *images,
                                                      uint8_t *framebuffer, int32_t width,
                                                      int32_t height);

// An image command: kinds 1 and 2 only (another kind is a failure); a kind
// the context does not allow is skipped without failing. The entry must
// carry the proof the receipt recorded for its kind; the interface palette
// is installed and the image drawn scaled into its rectangle, clipped,
// its transparent colour skipped, a title image's values 0-15 through
// the palette's colour map. Any failure counts one. 1 unless it failed.
int m11_tk2_startup_exec_gdat_image(void *context, const M11Tk2StartupCommand *command);
// Fills the rectangle, clipped: colour 8 for kind 4, 0 for the others.
int m11_tk2_startup_exec_fill_rect(void *context, const M11Tk2StartupCommand *command);
// The rectangle's outline in colour 15.
int m11_tk2_startup_exec_outline_rect(void *context, const M11Tk2StartupCommand *command);
// The text at (x, y): kinds 2 and 5 at scale 2 in colour 11, the others at
// scale 1 in colour 15, each with a shadow one pixel down and right in 0.
int m11_tk2_startup_exec_text(void *context, const M11Tk2StartupCommand *command);
// None of the callbacks draws while the receipt says the frame is owned
// elsewhere.

// A start menu is shown (and its frame counted as consumed) only when no
// command failed and exactly one menu image was drawn.
int m11_tk2_startup_menu_accepted(const M11Tk2StartupDrawContext *context);

// ---------------------------------------------------------------------------
// The Macintosh intro movie and the DOS intro.

// The Macintosh movie while it plays; the game view keeps it.
struct M11Tk2MacMovie {
    int32_t playing;
    int32_t finished;
    int32_t started;  // the start time was taken
    int64_t start_us;
    int64_t frame_duration_us;  // 0: nothing to play
    int32_t first_frame_shown;
    int32_t frames_advanced;
    int32_t decoder_ended;  // the last frame is held until the audio drains
    int32_t purpose;        // 0 the intro before the menu, 3 the ending
    int32_t skip_requested;
    int32_t credits, credits_again;  // the ending clears both
};

// The movie's decoder and audio as the presenter uses them.
struct M11Tk2MacMovieServices {
    void *user;
    int (*next)(void *user);  // decodes the next frame; 0 at the end
    const uint8_t *(*frame)(void *user);  // the current 320 x 200 frame
    void (*queue_audio)(void *user);      // the decoded audio to the movie stream
    int (*audio_drained)(void *user);
    void (*stop_audio)(void *user);
    void (*queue_start_music)(void *user);  // the start menu's song
    void (*close)(void *user);
};

// Moves the movie on at `now_us` and gives the frame to show. Unless
// paused: the start time is taken on the first call (a movie without a
// frame duration ends at once); the first frame is shown once as it is,
// then the decoder advances whenever the next frame is due (at once in
// instant mode), its audio queued. When the decoder has no more frames
// the last one stays on screen until the movie audio drains (or at once
// in instant mode or on a skip); then the audio stops, the movie ends, an
// intro queues the start music while the start-up runs, an ending clears
// both credits flags, and the decoder is closed. 1 with the frame to show
// (also while paused), 0 once the movie ended.
int m11_tk2_advance_mac_movie(M11Tk2MacMovie *movie, const M11Tk2MacMovieServices *services,
                              int64_t now_us, int32_t paused, int32_t instant,
                              int32_t startup_active, const uint8_t **frame);

// The DOS intro's presenter and its state in the game view.
struct M11Tk2DosIntroFrame {
    const uint8_t *pixels;   // 320 x 200
    const uint8_t *palette;  // 768 6-bit components
    int32_t index;
    int32_t ready;
};
struct M11Tk2DosIntro {
    int32_t active, failed, finished;
    int32_t error_code;
    int32_t drawn;  // a delivered frame was drawn
    int32_t drawn_index;
};
struct M11Tk2DosIntroServices {
    void *user;
    int (*advance)(void *user, int64_t time_us);  // -1 without a clock; negative on error
    int32_t (*error_code)(void *user);
    int (*at_final_frame)(void *user);
    int (*final_frame_elapsed)(void *user, int64_t time_us);
    int (*audio_idle)(void *user);  // nothing queued or available after a flush
    int (*delivered)(void *user, M11Tk2DosIntroFrame *out);
    void (*close)(void *user);
};

enum : int32_t { M11_TK2_DOS_INTRO_PALETTE_ERROR = 7 };

// Moves the DOS intro on (unless paused) and draws its current frame
// scaled: 1 drawn, 0 finished (its final frame shown long enough and its
// audio played out, or at once in instant mode), -1 failed (an advance
// error, or a frame without its palette: error 7); finishing or failing
// closes the presenter. A frame already drawn is drawn again as it is,
// under its palette, so a paused intro keeps its picture in a frame the
// compositor cleared.
int m11_tk2_present_dos_intro_frame(M11Tk2DosIntro *intro, const M11Tk2DosIntroServices *services,
                                    int64_t now_us, int32_t paused, int32_t instant,
                                    uint8_t *framebuffer, int32_t width, int32_t height);

// The FM Towns title picture: 16 colours of 4-bit components repeated over
// all 256 entries and installed, and the 320 x 200 picture of 4-bit pixels
// (160 bytes a row, the high nibble first) scaled to the target. 1 when
// drawn; 0 without a palette, a picture or a target.
int m11_tk2_present_fmtowns_title_picture(const uint8_t colours48[48], const uint8_t *picture,
                                          uint8_t *framebuffer, int32_t width, int32_t height);
