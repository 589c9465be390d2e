/*
 * Runs the Amiga start-ups of RQZ in front of the game and hands over to the entrance. Variants 5
 * and 11 go there directly; variant 6 opens on a language screen; variant 12 plays the TITL.DAT
 * animation first, one idle step at a time, and shows the language screen when that ends or is
 * skipped. A pointer release on a button picks the language, and the hand-off then switches the
 * boot profile to its in-game state. The title and language screens share one frame, palette and
 * set of flags in view->rqz.amiga, and the files read here must match a known digest before they
 * are used.
 */
#include "gameview/rqz/rqz_amiga_title_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/media/admission/rqz_amiga_admission_m12.h"
#include "gameview/compositor/rqz/rqz_amiga_title_frame_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "gameview/rqz/rqz_pointer_m11.h"
#include "rqz/startup/rqz_v1_amiga_programs.h"
#include "rqz/media/rqz_v1_amiga_title.h"
#include "rqz/startup/rqz_v1_boot_startup.h"

namespace {

constexpr int32_t kMaxWalkedDurations = 30;

// Variants 11 and 12 are the 3.1 editions, 5 and 6 the 3.5 ones. Within each pair the first is
// English alone and the second offers languages.
bool amiga31(int32_t variant) { return variant == 11 || variant == 12; }
bool amiga(int32_t variant) { return variant == 5 || variant == 6 || amiga31(variant); }

// A program read whole: 1 byte to 1 MiB with one of the known digests.
struct Program {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    // Frees the bytes on every early return of the callers. A Program must therefore not be
    // copied, since both copies would free the same block; release() passes ownership on and
    // leaves null, which free accepts.
    ~Program() { std::free(bytes); }
    uint8_t *release() {
        uint8_t *p = bytes;
        bytes = nullptr;
        return p;
    }
};

// On failure the bytes stay in out and go when the caller's Program ends. Null and empty digests
// are skipped, so without a catalogue nothing matches and the file is refused.
bool read_known(const char *path, const char *const *md5s, int count, Program *out) {
    if (asset_read_path_alloc(path, &out->bytes, &out->size) != 1) return false;
    if (out->size < 1 || out->size > M11_RQZ_AMIGA_PROGRAM_MAX) return false;
    for (int i = 0; i < count; ++i) {
        if (md5s[i] && *md5s[i] && asset_memory_matches_md5(out->bytes, out->size, md5s[i]) == 1) return true;
    }
    return false;
}

// Packs 16 colours as red, green, blue triples, 48 bytes in all: colour 2 lands at 6, 7 and 8.
void copy_palette(M11RqzAmigaTitle &title, const RqzV1AmigaRgb *colours) {
    for (int i = 0; i < 16; ++i) {
        title.palette[i * 3] = colours[i].red;
        title.palette[i * 3 + 1] = colours[i].green;
        title.palette[i * 3 + 2] = colours[i].blue;
    }
}

// The edition's folder and its running dungeon: what every hand-off needs.
bool runtime_ready(const M11GameView *view) {
    const RqzV1BootProfile *p = view->rqz.boot_profile;
    return p && p->data_dir[0] && p->runtime.own_dungeon;
}

// The entrance with the runtime running, in the chosen language.
void enter_entrance(M11GameView *view, int32_t language) {
    M11GameViewRqzStartup &rqz = view->rqz;
    // The actions in rqz_actions_m11.cpp find the runtime only in this state, so they start to
    // work from here.
    rqz.boot_profile->state = RQZ_BOOT_STATE_IN_GAME;
    rqz.amiga.language = language;
    // With this flag down, a later pointer release is no longer taken as a choice of language.
    rqz.amiga.language_screen_ready = 0;
    rqz.title_stage = 0;
    rqz.entrance_stage = 1;
    rqz.runtime_entered = 1;
    rqz.startup_active = 0;
    m11_rqz_install_amiga_entrance_presenters();
    m11_sync_rqz_state_from_boot_profile(view);
}

// Both ends of each range belong to the button. Its index in the array is the language number
// passed to the hand-off.
struct Button {
    int32_t x0, x1, y0, y1;
};
// The language screens' buttons, in the order the original tests them.
constexpr Button kButtons35[3] = {{122, 154, 62, 85}, {138, 170, 136, 159}, {194, 226, 91, 114}};
// The order is not top to bottom: a point at (100, 50) lies in the uppermost button, which is
// index 1 and so language 1.
constexpr Button kButtons31[3] = {{68, 130, 79, 123}, {68, 130, 28, 72}, {68, 130, 130, 174}};

}  // namespace

// out must have room for 1024 bytes. It is emptied before the other checks, so a failure leaves an
// empty string and not an old path.
int m11_rqz_amiga_program_locator(const RqzV1BootProfile *profile, const char *name, char *out) {
    if (out) out[0] = '\0';
    if (!profile || !name || !*name || !out) return 0;
    return m12_rqz_file_beside_owner(profile->graphics_path, name, out, 1024) == 1 ? 1 : 0;
}

// Loads and checks the 3.1 title, then decodes its description, palette and first picture. The
// animation's flags and counters are set only after all three have succeeded.
int m11_rqz_prepare_amiga_titl_handoff(M11GameView *view) {
    if (!view || !view->rqz.boot_profile || !amiga31(view->rqz.variant)) return 0;
    M11GameViewRqzStartup &rqz = view->rqz;
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    char path[512];
    Program file;
    const char *md5 = d ? d->rqz_amiga31_title_md5 : nullptr;
    if (rqz_v1_boot_selected_amiga31_title_path(rqz.boot_profile->graphics_path, path) != 1 ||
        !read_known(path, &md5, 1, &file))
        return 0;
    RqzV1AmigaTitlDescription description{};
    RqzV1AmigaTitlPalette palette{};
    RqzV1AmigaFrameReceipt receipt{};
    M11RqzAmigaTitle &title = rqz.amiga;
    // The first picture is decoded straight into the shared frame, since the presenter and the
    // later deltas work on that same buffer.
    if (rqz_v1_amiga_titl_dat_decode(file.bytes, file.size, &description) != 0 ||
        rqz_v1_amiga_titl_dat_decode_palette(file.bytes, file.size, &palette) != 0 ||
        rqz_v1_amiga_titl_dat_decode_initial_frame(file.bytes, file.size, title.frame, sizeof title.frame,
                                                   &receipt) != 1)
        return 0;
    copy_palette(title, palette.colours);
    // The view owns this buffer. An earlier one is freed first, and the file is kept because every
    // advance decodes from it again.
    std::free(rqz.amiga_titl);
    rqz.amiga_titl_size = file.size;
    rqz.amiga_titl = file.release();
    title.counter = 0;
    title.remainder = 0;
    title.applied = 0;
    title.animating = 0;
    title.language_screen_ready = 0;
    title.started = 1;
    return 1;
}

// Moves the title on by one step and brings the frame up to date. It does nothing before the title
// has started, once the language screen is up, or without the file's bytes.
void m11_rqz_advance_amiga_titl(M11GameView *view) {
    if (!view) return;
    M11GameViewRqzStartup &rqz = view->rqz;
    M11RqzAmigaTitle &title = rqz.amiga;
    if (!title.started || title.language_screen_ready || !rqz.amiga_titl) return;
    // The first call only starts the clock, so the opening picture is held for one call that is
    // not counted.
    if (!title.animating) {
        title.animating = 1;
        return;
    }
    // The counter rises by 1 per call; with a remainder that starts at 0, 1000 / 1000 leaves 0
    // again.
    const uint32_t remainder = title.remainder + 1000u;
    title.counter += remainder / 1000u;
    title.remainder = (uint16_t)(remainder % 1000u);
    RqzV1AmigaTitlDescription description{};
    if (rqz_v1_amiga_titl_dat_decode(rqz.amiga_titl, rqz.amiga_titl_size, &description) != 0) return;
    // A frame is reached once its start lies at or before the counter. The
    // original walks only 30 display times, so the last of the 31 deltas
    // is never shown: kept as it was.
    int32_t reach = 0;
    uint32_t start = 0;
    for (int32_t i = 0; i < kMaxWalkedDurations && i <= (int32_t)description.delta_count - 1; ++i) {
        // Start times add up. With a first time of 100 and following times of 5 and 7, the deltas
        // start at 100, 105 and 112; at counter 106 two have been reached.
        start += i == 0 ? description.first_display_time : description.delta_display_times[i - 1];
        if (start > title.counter) break;
        reach = i + 1;
    }
    // A delta alters the picture left by the one before, so late ones are applied in order and
    // none is skipped. If one fails, applied stays put and the next call tries it again.
    while (title.applied < reach) {
        RqzV1AmigaFrameReceipt receipt{};
        if (rqz_v1_amiga_titl_dat_apply_delta(rqz.amiga_titl, rqz.amiga_titl_size, title.applied, title.frame,
                                              sizeof title.frame, &receipt) != 1)
            break;
        ++title.applied;
    }
}

// Puts the 3.1 language screen in place of the title. A second call returns 1 at once and does not
// read the file again.
int m11_rqz_prepare_amiga_appb_selection(M11GameView *view) {
    if (!view || !view->rqz.boot_profile || !amiga31(view->rqz.variant)) return 0;
    M11RqzAmigaTitle &title = view->rqz.amiga;
    if (title.language_screen_ready) return 1;
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    const char *md5 = d ? d->rqz_amiga31_multi_md5[2] : nullptr;
    char path[1024];
    Program file;
    if (!m11_rqz_amiga_program_locator(view->rqz.boot_profile, "APPB.HMX", path) ||
        !read_known(path, &md5, 1, &file)) {
        m11_set_status(view, "RQZ AMIGA", "APPB.HMX REJECTED");
        return 0;
    }
    RqzV1AmigaLanguageScreen screen{};
    // Decodes over the title's picture in the shared frame, so the animation cannot go on from
    // there.
    if (rqz_v1_amiga_appb_decode_language_selection(file.bytes, file.size, title.frame, sizeof title.frame,
                                                    &screen) != 1) {
        m11_set_status(view, "RQZ AMIGA", "APPB DECODE FAILED");
        return 0;
    }
    copy_palette(title, screen.colours);
    // Raised last, when picture and palette are both in place, because this flag stops the title
    // and lets the buttons respond.
    title.language_screen_ready = 1;
    return 1;
}

// The 3.5 counterpart, for variant 6: no title comes before it, so this decode supplies the first
// picture shown.
int m11_rqz_prepare_amiga_a35m_selection(M11GameView *view) {
    if (!view || !view->rqz.boot_profile || view->rqz.variant != 6) return 0;
    M11RqzAmigaTitle &title = view->rqz.amiga;
    if (title.language_screen_ready) return 1;
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    const char *md5 = d ? d->rqz_amiga35_multi_appb_md5 : nullptr;
    char path[1024];
    Program file;
    RqzV1AmigaLanguageScreen screen{};
    if (!m11_rqz_amiga_program_locator(view->rqz.boot_profile, "APPB.HMX", path) ||
        !read_known(path, &md5, 1, &file) ||
        rqz_v1_amiga_a35m_appb_decode_language_selection(file.bytes, file.size, title.frame, sizeof title.frame,
                                                         &screen) != 1) {
        m11_set_status(view, "RQZ AMIGA", "A35M APPB DECODE FAILED");
        std::fputs("glimmerak: RQZ Amiga A35M APPB.HMX decode rejected\n", stderr);
        return 0;
    }
    copy_palette(title, screen.colours);
    title.language_screen_ready = 1;
    return 1;
}

// Completes the choice of language 0, 1 or 2. The language screen must be ready, which keeps a
// hand-off from happening before its picture has been decoded.
int m11_rqz_complete_amiga_appb_language_handoff(M11GameView *view, int32_t language) {
    if (!view || !view->rqz.amiga.language_screen_ready || language < 0 || language > 2) return 0;
    const int32_t variant = view->rqz.variant;
    if (variant != 6 && !amiga31(variant)) return 0;
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    char path[1024];
    Program file;
    // The 3.5 edition has one accepted digest, so its second entry is null and read_known passes
    // over it; the 3.1 edition accepts either of two.
    const char *const md5s[2] = {d ? (variant == 6 ? d->rqz_amiga35_multi_vrag_md5 : d->rqz_amiga31_multi_md5[3])
                                   : nullptr,
                                 d && variant != 6 ? d->rqz_amiga31_multi_md5[4] : nullptr};
    // VORRAG.HMX is read only to prove it is there and known. Its bytes are not kept and are freed
    // on return.
    if (!runtime_ready(view) || !m11_rqz_amiga_program_locator(view->rqz.boot_profile, "VORRAG.HMX", path) ||
        !read_known(path, md5s, 2, &file)) {
        m11_set_status(view, "RQZ AMIGA", "LANGUAGE HANDOFF FAILED");
        std::fputs("glimmerak: RQZ Amiga VORRAG.HMX handoff rejected\n", stderr);
        return 0;
    }
    enter_entrance(view, language);
    return 1;
}

// The English 3.1 edition has no language to choose, so it enters with language 0 once the dungeon
// is running and its programs have been checked.
int m11_rqz_complete_amiga_a31e_direct_handoff(M11GameView *view) {
    if (!view || view->rqz.variant != 11 || !runtime_ready(view) ||
        rqz_v1_amiga_english_programs_ready(view->rqz.boot_profile->graphics_path, "amiga31-en") != 1)
        return 0;
    enter_entrance(view, 0);
    return 1;
}

// The same route for the English 3.5 edition, checked against its own set of programs.
int m11_rqz_complete_amiga_a35e_direct_handoff(M11GameView *view) {
    if (!view || view->rqz.variant != 5 || !runtime_ready(view) ||
        rqz_v1_amiga_english_programs_ready(view->rqz.boot_profile->graphics_path, "amiga35-en") != 1)
        return 0;
    enter_entrance(view, 0);
    return 1;
}

// Marks the entrance as done. It acts only while an entrance stage is set, so a repeated call
// changes nothing.
void m11_rqz_pass_amiga_entrance(M11GameView *view) {
    if (!view || !amiga(view->rqz.variant) || !view->rqz.entrance_stage) return;
    M11GameViewRqzStartup &rqz = view->rqz;
    rqz.entrance_running = 0;
    rqz.entrance_stage = 0;
    rqz.entrance_done = 1;
}

// Returns the language number, or -1 outside the buttons. The 3.5 layout is used for variant 6;
// otherwise, even without a view, the 3.1 layout applies.
int32_t m11_rqz_amiga_language_button_at(const M11GameView *view, int32_t x, int32_t y) {
    const bool layout35 = view && view->rqz.boot_profile && view->rqz.boot_profile->variant == 6;
    const Button *buttons = layout35 ? kButtons35 : kButtons31;
    for (int32_t i = 0; i < 3; ++i) {
        const Button &b = buttons[i];
        if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) return i;
    }
    return -1;
}

// 0 means the release was not for this screen or missed the buttons, 1 that the entrance was
// entered, and -1 that a language was picked but the hand-off failed.
int m11_rqz_handle_amiga_appb_pointer_release(M11GameView *view, int32_t x, int32_t y) {
    if (!view || view->kind != M11_GAME_KIND_RQZ || !view->rqz.amiga.language_screen_ready) return 0;
    const int32_t language = m11_rqz_amiga_language_button_at(view, x, y);
    if (language < 0) return 0;
    const int handed = m11_rqz_complete_amiga_appb_language_handoff(view, language) == 1 ? 1 : -1;
    // The choice is made on the release: the press before it answers 0.
    if (view->debug)
        std::fprintf(stderr, "glimmerak: rqz-amiga-language point=%d,%d language=%d result=%d\n", (int)x, (int)y,
                     (int)language, handed);
    return handed;
}

// Returns 1 when the start-up may go on and 0 when a needed file was refused. Variants other than
// 5, 6, 11 and 12 pass through with 1 and nothing changed.
int m11_rqz_begin_amiga_startup(M11GameView *view, int shown) {
    if (!view) return 0;
    M11GameViewRqzStartup &rqz = view->rqz;
    // The English editions go straight to the entrance.
    if (rqz.variant == 5 || rqz.variant == 11) {
        rqz.runtime_entered = 0;
        const bool a35 = rqz.variant == 5;
        const int entered = a35 ? m11_rqz_complete_amiga_a35e_direct_handoff(view)
                                : m11_rqz_complete_amiga_a31e_direct_handoff(view);
        if (entered == 1) return 1;
        m11_set_status(view, "RQZ AMIGA", a35 ? "A35E C03 HANDOFF FAILED" : "A31E C03 HANDOFF FAILED");
        return 0;
    }
    if (rqz.variant != 6 && rqz.variant != 12) return 1;
    // The title (3.1) or the language screen at once (3.5) runs in front of
    // the game until the player picks a language.
    rqz.runtime_entered = 0;
    // These flags are set before anything is decoded, so the start-up is already marked as active
    // if a preparation below fails.
    rqz.startup_active = 1;
    rqz.title_stage = 1;
    rqz.startup_sequence = 1;
    m11_rqz_install_amiga_title_presenter();
    if (rqz.variant == 6) {
        if (m11_rqz_prepare_amiga_a35m_selection(view) != 1) return 0;
    } else if (m11_rqz_prepare_amiga_titl_handoff(view) != 1) {
        m11_set_status(view, "RQZ AMIGA", "TITL.DAT DECODE FAILED");
        return 0;
    }
    if (shown) return 1;
    // Unseen (a resumed save, or a probe of the game the launch entered),
    // the title and its language screen are still proven, then passed with
    // the first language, as the other editions pass their start-ups.
    if (rqz.variant == 12 && m11_rqz_prepare_amiga_appb_selection(view) != 1) return 0;
    // The hand-off requires the ready flag, which the 3.5 preparation or the 3.1 one just above
    // has raised by now.
    return m11_rqz_complete_amiga_appb_language_handoff(view, 0);
}

// Ends the title early by preparing the language screen at once. It applies to the 3.1 title
// alone, since only its preparation sets started.
int m11_rqz_skip_amiga_titl(M11GameView *view) {
    if (!view || !view->rqz.title_stage || !view->rqz.amiga.started || view->rqz.amiga.language_screen_ready)
        return 0;
    return m11_rqz_prepare_amiga_appb_selection(view) == 1 ? 1 : 0;
}

// Returns 1 while the title has the step, including the one that brings up the language screen,
// and 0 once that screen is ready.
int m11_rqz_amiga_title_idle_step(M11GameView *view) {
    if (!view || !view->rqz.title_stage || !view->rqz.amiga.started) return 0;
    M11RqzAmigaTitle &title = view->rqz.amiga;
    if (title.language_screen_ready) return 0;
    m11_rqz_advance_amiga_titl(view);
    // If the language screen cannot be prepared, its flag stays down and the next idle step tries
    // again.
    if (title.counter > M11_RQZ_AMIGA_TITLE_LAST_STEP) m11_rqz_prepare_amiga_appb_selection(view);
    return 1;
}
