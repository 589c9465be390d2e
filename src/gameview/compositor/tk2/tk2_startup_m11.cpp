/*
 * Draws TK2 start-up pictures into a framebuffer of one colour index per byte and steps two kinds
 * of intro movie through tables of service callbacks. The menu's commands run one by one through
 * the exec functions, which share a draw context and count their results in it. The accept test
 * reads those counts, so it has to come after the last command. Each movie function moves its
 * state by at most one frame per call, returns what is to be shown, and closes the decoder through
 * the services when the movie ends.
 */
#include "gameview/compositor/tk2/tk2_startup_m11.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/picture_fit_m11.h"
#include "shared/video/render_m11.h"

int m11_tk2_draw_scaled_picture(const uint8_t *source, int32_t pitch, const uint8_t *colour_map,
                                uint8_t *framebuffer, int32_t width, int32_t height) {
    return m11_fit_picture(source, 320, 200, pitch, colour_map, framebuffer, width, height);
}

// The record holds 16 entries of four bytes: index, red, green, blue. Editions 3 and 6 keep the
// components at 8 bits; the others are lowered to 6 bits, so 255 becomes 63. The caller has to
// install the result at the depth given in bits.
int m11_tk2_credits_palette(const uint8_t *record, size_t size, const uint8_t *colour_map,
                            int32_t edition, uint8_t *out768, int32_t *bits) {
    if (!record || size < 64 || !colour_map || !out768) return 0;
    for (int32_t i = 0; i < 16; ++i) {
        // Each entry has to carry its own position, so entry 5 starts with the byte 5. The test
        // runs over the whole record before out768 is written, and a refused record leaves the
        // caller's palette as it was.
        if (record[i * 4] != i) return 0;
    }
    const bool eight = edition == 3 || edition == 6;
    // Slots that the colour map does not name stay black. If two entries name the same slot, the
    // later one wins. A map value of 255 ends at byte 767, the last of the table.
    uint8_t palette[768] = {};
    for (int32_t i = 0; i < 16; ++i) {
        uint8_t *slot = palette + (size_t)colour_map[i] * 3;
        for (int32_t c = 0; c < 3; ++c) {
            const uint8_t v = record[i * 4 + 1 + c];
            slot[c] = eight ? v : (uint8_t)(v >> 2);
        }
    }
    std::memcpy(out768, palette, sizeof palette);
    if (bits) *bits = eight ? 8 : 6;
    return 1;
}

// The counters start at zero, so every drawing of the menu needs a new context. Receipt, images
// and framebuffer are only pointed to and must outlive it. Title images are switched off here:
// their commands succeed without drawing.
M11Tk2StartupDrawContext m11_tk2_startup_menu_context(const M11Tk2StartupReceipt *receipt,
                                                      const M11Tk2StartupImages *images,
                                                      uint8_t *framebuffer, int32_t width,
                                                      int32_t height) {
    M11Tk2StartupDrawContext c{};
    c.receipt = receipt;
    c.images = images;
    c.framebuffer = framebuffer;
    c.width = width;
    c.height = height;
    c.allow_title_images = 0;
    c.allow_menu_images = 1;
    return c;
}

namespace {

// Gate for all four exec functions. A null result makes them return 0 without counting a failure,
// since there may be no context to count in.
M11Tk2StartupDrawContext *drawable(void *context, const M11Tk2StartupCommand *command) {
    M11Tk2StartupDrawContext *c = (M11Tk2StartupDrawContext *)context;
    if (!c || !command || !c->receipt || c->receipt->owned_elsewhere) return nullptr;
    if (!c->framebuffer || c->width < 1 || c->height < 1) return nullptr;
    return c;
}

bool draw_image(M11Tk2StartupDrawContext *c, const M11Tk2StartupCommand *cmd) {
    const M11Tk2StartupImages *img = c->images;
    if (!img || !img->proof || !img->interface_palette || !img->fetch) return false;
    const bool title = cmd->kind == M11_TK2_IMAGE_TITLE;
    uint32_t value = 0, length = 0;
    if (!img->proof(img->user, cmd->kind, cmd->category, cmd->index, cmd->sub, &value, &length))
        return false;
    // Both the proof value and the length have to match the receipt's pair for this kind of image.
    // This is settled before the palette is installed, so a picture that does not match changes
    // nothing on screen.
    if (value != (title ? c->receipt->title_proof : c->receipt->menu_proof) ||
        length != (title ? c->receipt->title_length : c->receipt->menu_length)) {
        return false;
    }
    uint8_t palette[768] = {}, colour_map[16] = {};
    if (!img->interface_palette(img->user, palette, colour_map)) return false;
    if (M11_Render_SetIndexedPaletteRgb6(palette) != M11_RENDER_OK) return false;
    uint8_t *pixels = nullptr;
    int32_t iw = 0, ih = 0, pitch = 0;
    if (!img->fetch(img->user, cmd->category, cmd->index, cmd->sub, &pixels, &iw, &ih, &pitch)) {
        return false;
    }
    const bool usable = pixels && iw > 0 && ih > 0 && pitch >= iw;
    if (usable) {
        // A width or height of zero or less in the command means the picture's own size; any other
        // size scales the picture.
        const int32_t w = cmd->width > 0 ? cmd->width : iw;
        const int32_t h = cmd->height > 0 ? cmd->height : ih;
        // Only the rows and columns inside the frame are visited: the
        // rectangle is the command's and may be of any size.
        const int64_t r0 = cmd->y < 0 ? -(int64_t)cmd->y : 0;
        // The sums are 64-bit because a command's position may lie near the ends of the 32-bit
        // range. With x = -5 and width 20 in a frame 320 wide, columns 5 to 19 are visited and
        // land on x 0 to 14.
        const int64_t r1 = std::min<int64_t>(h, (int64_t)c->height - cmd->y);
        const int64_t c0 = cmd->x < 0 ? -(int64_t)cmd->x : 0;
        const int64_t c1 = std::min<int64_t>(w, (int64_t)c->width - cmd->x);
        for (int64_t r = r0; r < r1; ++r) {
            const int64_t y = (int64_t)cmd->y + r;
            // Nearest-neighbour scaling: a picture 100 rows high drawn 200 high takes row 5 from
            // source row 5 * 100 / 200 = 2. As r stays below h, the source row stays below ih.
            const uint8_t *row = pixels + (size_t)(r * ih / h) * (size_t)pitch;
            for (int64_t col = c0; col < c1; ++col) {
                const int64_t x = (int64_t)cmd->x + col;
                uint8_t v = row[col * iw / w];
                // Transparency is tested on the stored pixel value, before the colour map changes
                // it. A negative transparent value turns the test off.
                if (cmd->transparent >= 0 && v == cmd->transparent) continue;
                if (title && v < 16) v = colour_map[v];
                c->framebuffer[(size_t)y * (size_t)c->width + (size_t)x] = v;
            }
        }
    }
    // Pixels are given back even when their size or pitch was refused, because the fetch had
    // already handed them over.
    if (img->release && pixels) img->release(img->user, pixels);
    return usable;
}

}  // namespace

int m11_tk2_startup_exec_gdat_image(void *context, const M11Tk2StartupCommand *command) {
    M11Tk2StartupDrawContext *c = drawable(context, command);
    if (!c) return 0;
    if (command->kind != M11_TK2_IMAGE_TITLE && command->kind != M11_TK2_IMAGE_MENU) {
        ++c->failures;
        return 0;
    }
    const bool title = command->kind == M11_TK2_IMAGE_TITLE;
    // A kind that is switched off counts as done, not as failed, and leaves drawn and the image
    // counters alone. The menu can therefore be accepted although its title commands drew nothing.
    if (!(title ? c->allow_title_images : c->allow_menu_images)) return 1;
    if (!draw_image(c, command)) {
        ++c->failures;
        return 0;
    }
    ++c->drawn;
    ++(title ? c->title_images : c->menu_images);
    return 1;
}

int m11_tk2_startup_exec_fill_rect(void *context, const M11Tk2StartupCommand *command) {
    M11Tk2StartupDrawContext *c = drawable(context, command);
    if (!c) return 0;
    // Kind 4 is filled with colour 8, every other kind with colour 0.
    m11_fill_rect(c->framebuffer, c->width, c->height, command->x, command->y, command->width,
                  command->height, command->kind == 4 ? 8 : 0);
    ++c->drawn;
    return 1;
}

int m11_tk2_startup_exec_outline_rect(void *context, const M11Tk2StartupCommand *command) {
    M11Tk2StartupDrawContext *c = drawable(context, command);
    if (!c) return 0;
    m11_draw_rect(c->framebuffer, c->width, c->height, command->x, command->y, command->width,
                  command->height, 15);
    ++c->drawn;
    return 1;
}

int m11_tk2_startup_exec_text(void *context, const M11Tk2StartupCommand *command) {
    M11Tk2StartupDrawContext *c = drawable(context, command);
    if (!c || !command->text) return 0;
    // Kinds 2 and 5 take the first style, with colour-like and size fields of their own; all other
    // kinds share the second.
    const bool large = command->kind == 2 || command->kind == 5;
    const M11TextStyle style = large ? M11TextStyle{2, 1, 11, 1, 1, 0} : M11TextStyle{1, 1, 15, 1, 1, 0};
    m11_draw_text(c->framebuffer, c->width, c->height, command->x, command->y, command->text, &style);
    ++c->drawn;
    return 1;
}

// Accepts a menu only if exactly one menu image was drawn and no image command failed. Rectangles,
// text and title images do not enter into it.
int m11_tk2_startup_menu_accepted(const M11Tk2StartupDrawContext *context) {
    return context && context->failures == 0 && context->menu_images == 1 ? 1 : 0;
}

namespace {

// Ends the movie: audio stopped, what follows it queued, decoder closed.
void end_movie(M11Tk2MacMovie *m, const M11Tk2MacMovieServices *s, int32_t startup_active) {
    // Sound stops before the start music is queued, so the two do not overlap. The close service
    // comes last and may free the decoder, so no frame may be asked for afterwards; the caller
    // returns 0 with a null frame.
    if (s->stop_audio) s->stop_audio(s->user);
    m->playing = 0;
    m->finished = 1;
    if (m->purpose == 0 && startup_active && s->queue_start_music) s->queue_start_music(s->user);
    if (m->purpose == 3) m->credits = m->credits_again = 0;
    if (s->close) s->close(s->user);
}

}  // namespace

// Returns 1 while the movie goes on and 0 once it has ended or was not playing. When paused, all
// stepping is skipped but the current frame is still handed out, so the picture stays up.
int m11_tk2_advance_mac_movie(M11Tk2MacMovie *movie, const M11Tk2MacMovieServices *services,
                              int64_t now_us, int32_t paused, int32_t instant,
                              int32_t startup_active, const uint8_t **frame) {
    if (frame) *frame = nullptr;
    if (!movie || !services || !movie->playing) return 0;
    M11Tk2MacMovie &m = *movie;
    const M11Tk2MacMovieServices &s = *services;
    if (!paused) {
        if (!m.started) {
            m.started = 1;
            m.start_us = now_us;
        }
        if (m.frame_duration_us <= 0) {
            end_movie(&m, &s, startup_active);
            return 0;
        }
        // The decoder must already hold its first frame when playing begins. The first unpaused
        // call only marks it as shown, otherwise that frame would be skipped.
        if (!m.first_frame_shown) {
            m.first_frame_shown = 1;
        } else if (!m.decoder_ended) {
            // Due times count from the start of the movie, not from the last frame, so late calls
            // do not add up. With frames of 100000 us and two advanced, the next is due 300000 us
            // after the start.
            const int64_t due = (int64_t)(m.frames_advanced + 1) * m.frame_duration_us;
            if (instant || now_us - m.start_us >= due) {
                if (s.next && s.next(s.user)) {
                    ++m.frames_advanced;
                } else {
                    m.decoder_ended = 1;
                }
                if (s.queue_audio) s.queue_audio(s.user);
            }
        }
        // After the last frame the picture stays until the sound has drained. Without an
        // audio_drained service only instant mode or a skip request ends it; in instant mode that
        // happens in the same call that found no next frame.
        if (m.decoder_ended &&
            (instant || m.skip_requested || (s.audio_drained && s.audio_drained(s.user)))) {
            end_movie(&m, &s, startup_active);
            return 0;
        }
    }
    const uint8_t *current = s.frame ? s.frame(s.user) : nullptr;
    if (frame) *frame = current;
    return 1;
}

// Returns -1 on failure, 0 when the intro is over or was not active, and 1 while it runs, even if
// no frame has been delivered yet.
int m11_tk2_present_dos_intro_frame(M11Tk2DosIntro *intro, const M11Tk2DosIntroServices *services,
                                    int64_t now_us, int32_t paused, int32_t instant,
                                    uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!intro || !services || !intro->active) return 0;
    M11Tk2DosIntro &in = *intro;
    const M11Tk2DosIntroServices &s = *services;
    auto fail = [&](int32_t code) {
        in.error_code = code;
        if (s.close) s.close(s.user);
        in.active = 0;
        in.failed = 1;
        return -1;
    };
    if (!paused) {
        if (!(s.at_final_frame && s.at_final_frame(s.user))) {
            if (!s.advance || s.advance(s.user, instant ? -1 : now_us) < 0) {
                // The error code is fetched as the argument, before fail closes the decoder that
                // holds it.
                return fail(s.error_code ? s.error_code(s.user) : -1);
            }
        } else if (instant || (s.final_frame_elapsed && s.final_frame_elapsed(s.user, now_us) &&
                               s.audio_idle && s.audio_idle(s.user))) {
            // Outside instant mode the final frame is left only when its time has elapsed and the
            // sound is idle; if either service is absent, the frame stays.
            if (s.close) s.close(s.user);
            in.active = 0;
            in.finished = 1;
            return 0;
        }
    }
    M11Tk2DosIntroFrame f{};
    if (!s.delivered || !s.delivered(s.user, &f) || !f.ready || !f.pixels) return 1;
    // The compositor cleared the picture and put the frame's own palette in
    // place: a frame shown before is shown again under its palette, or a
    // paused intro would turn black.
    if (!f.palette || M11_Render_SetIndexedPaletteRgb6(f.palette) != M11_RENDER_OK) {
        return fail(M11_TK2_DOS_INTRO_PALETTE_ERROR);
    }
    m11_tk2_draw_scaled_picture(f.pixels, 320, nullptr, framebuffer, width, height);
    in.drawn = 1;
    in.drawn_index = f.index;
    return 1;
}

int m11_tk2_present_fmtowns_title_picture(const uint8_t colours48[48], const uint8_t *picture,
                                          uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!colours48 || !picture || !framebuffer || width < 1 || height < 1) return 0;
    uint8_t palette[768];
    for (int32_t i = 0; i < 256; ++i) {
        // The 16 colours repeat through all 256 slots: slot 17 takes colour 17 & 15 = 1. The
        // components go to the renderer as 4-bit values.
        for (int32_t c = 0; c < 3; ++c) palette[i * 3 + c] = colours48[(i & 15) * 3 + c];
    }
    if (M11_Render_SetIndexedPaletteRgb4(palette) != M11_RENDER_OK) return 0;
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[320 * 200]);
    if (!pixels) return 0;
    for (int32_t i = 0; i < 160 * 200; ++i) {
        // Each source byte holds two pixels, the left one in the high half: 0x3A gives 3, then 10.
        // The picture is thus 160 bytes a row and 32000 bytes in all.
        pixels[(size_t)i * 2] = (uint8_t)(picture[i] >> 4);
        pixels[(size_t)i * 2 + 1] = (uint8_t)(picture[i] & 15);
    }
    return m11_tk2_draw_scaled_picture(pixels.get(), 320, nullptr, framebuffer, width, height);
}
