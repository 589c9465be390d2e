// Arbitrary bytes as each of title C's Amiga start-up streams and as the
// FM Towns ending, played in a game view: binding, the ending's frame count
// and a few hundred idle calls of the animation clock.
#include <cstdint>
#include <cstring>

#include "gameview/game_view_m11.h"
#include "gameview/tk2/tk2_title_animation_m11.h"
#include "tk2/startup/tk2_v1_boot_profile.h"

namespace {

// One view for the whole run, never freed (it is several megabytes), with
// its sound output closed: cues are refused, nothing runs beside the fuzzer.
M11GameView *shared_view() {
    static M11GameView *view = [] {
        auto *v = new M11GameView();
        std::memset(v, 0, sizeof *v);
        M11_GameView_Init(v);
        M11_Audio_Shutdown(&v->audio);
        v->started = 1;
        v->kind = M11_GAME_KIND_TK2;
        return v;
    }();
    return view;
}

void play(M11GameView *view, int calls) {
    for (int i = 0; i < calls && view->tk2.fmtowns_title.active; ++i)
        m11_tk2_advance_fmtowns_title(view, 20000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint32_t count = 0;
    m11_tk2_fmtowns_end_frame_count(data, size, &count);
    M11GameView *view = shared_view();
    Tk2BootProfile profile{};
    Tk2FmtownsAnimInfo info{};
    tk2_v1_fmtowns_anim_stream_parse(data, size, &info);
    for (int i = 0; i < 3; ++i) {
        profile.amiga_animations[i] = const_cast<uint8_t *>(data);
        profile.amiga_animation_size[i] = size;
        profile.amiga_streams[i] = info;
        profile.fmtowns_files[2 + i] = const_cast<uint8_t *>(data);
        profile.fmtowns_file_size[2 + i] = size;
        profile.fmtowns_streams[i] = info;
    }
    profile.amiga_animations_loaded = 1;
    profile.fmtowns_media_ready = 1;
    view->tk2.boot_profile = &profile;

    profile.edition = view->tk2.edition = M11_TK2_EDITION_AMIGA;
    for (int stream = 0; stream < 3; ++stream) {
        if (m11_tk2_bind_amiga_stream(view, stream)) play(view, 300);
    }
    profile.edition = view->tk2.edition = M11_TK2_EDITION_FMTOWNS;
    if (m11_tk2_bind_fmtowns_end(view)) play(view, 300);
    if (m11_tk2_bind_fmtowns_swoosh(view)) play(view, 300);

    m11_tk2_release_fmtowns_title(view);
    view->tk2.boot_profile = nullptr;
    return 0;
}
