#include "tk2_title_animation_m11.h"

#include <cstdlib>

#include "game_view_m11.h"

namespace {

// The stream has no further frame to show.
void end_of_stream(M11GameView *view) {
    M11Tk2FmtownsTitle &t = view->tk2.fmtowns_title;
    if (t.swoosh_phase) {
        // The title stream would follow the swoosh; loading it needs title
        // C's stream reader.
        m11_tk2_release_fmtowns_title(view);
        t.failed = 1;
        return;
    }
    std::free(t.picture);
    t.picture = nullptr;
    t.picture_size = 0;
    t.frame_count = 0;
    t.active = 0;
    if (t.end_animation) {
        t.end_animation = 0;
        t.end_finished = 1;
    } else {
        t.finished = 1;
    }
}

}  // namespace

void m11_tk2_advance_fmtowns_title(M11GameView *view, uint32_t elapsed_us) {
    if (!view) return;
    M11Tk2FmtownsTitle &t = view->tk2.fmtowns_title;
    if (!t.active) return;
    const uint32_t period = view->tk2.edition == M11_TK2_EDITION_AMIGA ? M11_TK2_TITLE_PERIOD_AMIGA_US
                                                                       : M11_TK2_TITLE_PERIOD_US;
    t.accumulator_us += elapsed_us;
    while (t.active && t.accumulator_us >= period) {
        t.accumulator_us -= period;
        if (t.hold > 1) {
            --t.hold;
            continue;
        }
        // The picture has been held long enough: the next frame is due,
        // and decoding it is not possible here yet.
        t.hold = 0;
        end_of_stream(view);
    }
}
