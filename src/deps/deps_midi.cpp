#include "deps_midi.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>
#include <mutex>

struct DepsMidiSynth {
    fluid_settings_t *settings;
    fluid_synth_t *synth;
};

namespace {

// Quiet the library's own messages: failures are answered by results.
void quiet_log(int, const char *, void *) {}

// The synthesiser library is opened when a synthesiser is first wanted, not
// linked: it pulls in the media library and some sixty others, which every
// program using this area would map at its start otherwise.
// clang-format off
#define DEPS_FLUID_FUNCTIONS(X)                                                                    \
    X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setnum) X(new_fluid_synth)     \
    X(delete_fluid_synth) X(fluid_set_log_function) X(fluid_synth_sfload) X(fluid_synth_noteon)    \
    X(fluid_synth_noteoff) X(fluid_synth_key_pressure) X(fluid_synth_cc)                           \
    X(fluid_synth_program_change) X(fluid_synth_channel_pressure) X(fluid_synth_pitch_bend)        \
    X(fluid_synth_write_s16)
// clang-format on

struct FluidApi {
#define DEPS_FLUID_MEMBER(name) decltype(&::name) name;
    DEPS_FLUID_FUNCTIONS(DEPS_FLUID_MEMBER)
#undef DEPS_FLUID_MEMBER
};

FluidApi g_fluid;

// The soname of the library's 2.2 series and later; a package of the
// program depends on the package that holds it.
bool fluid_open() {
    static std::once_flag once;
    static bool opened = false;
    std::call_once(once, [] {
        void *handle = dlopen("libfluidsynth.so.3", RTLD_LAZY | RTLD_LOCAL);
        if (!handle) return;
#define DEPS_FLUID_LOOKUP(name)                                                    \
    g_fluid.name = reinterpret_cast<decltype(g_fluid.name)>(dlsym(handle, #name)); \
    if (!g_fluid.name) {                                                           \
        dlclose(handle);                                                           \
        return;                                                                    \
    }
        DEPS_FLUID_FUNCTIONS(DEPS_FLUID_LOOKUP)
#undef DEPS_FLUID_LOOKUP
        // Kept open: synthesisers may live until the process ends.
        opened = true;
    });
    return opened;
}

}  // namespace

DepsMidiSynth *deps_midi_synth_open(const char *soundfont_path, int rate) {
    if (!soundfont_path || !*soundfont_path || rate < 8000) return nullptr;
    if (!fluid_open()) return nullptr;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        g_fluid.fluid_set_log_function(level, quiet_log, nullptr);
    DepsMidiSynth *s = (DepsMidiSynth *)std::calloc(1, sizeof *s);
    if (!s) return nullptr;
    s->settings = g_fluid.new_fluid_settings();
    if (s->settings) {
        g_fluid.fluid_settings_setnum(s->settings, "synth.sample-rate", (double)rate);
        s->synth = g_fluid.new_fluid_synth(s->settings);
    }
    if (!s->synth || g_fluid.fluid_synth_sfload(s->synth, soundfont_path, 1) == FLUID_FAILED) {
        deps_midi_synth_close(s);
        return nullptr;
    }
    return s;
}

int deps_midi_synth_send(DepsMidiSynth *s, const uint8_t *b, int count) {
    if (!s || !b || count < 2 || count > 3) return 0;
    const int ch = b[0] & 0x0F;
    const int d1 = b[1] & 0x7F, d2 = count > 2 ? (b[2] & 0x7F) : 0;
    int r = FLUID_FAILED;
    switch (b[0] & 0xF0) {
    case 0x80: r = g_fluid.fluid_synth_noteoff(s->synth, ch, d1); break;
    case 0x90:
        r = d2 ? g_fluid.fluid_synth_noteon(s->synth, ch, d1, d2)
               : g_fluid.fluid_synth_noteoff(s->synth, ch, d1);
        break;
    case 0xA0: r = g_fluid.fluid_synth_key_pressure(s->synth, ch, d1, d2); break;
    case 0xB0: r = g_fluid.fluid_synth_cc(s->synth, ch, d1, d2); break;
    case 0xC0: r = g_fluid.fluid_synth_program_change(s->synth, ch, d1); break;
    case 0xD0: r = g_fluid.fluid_synth_channel_pressure(s->synth, ch, d1); break;
    case 0xE0: r = g_fluid.fluid_synth_pitch_bend(s->synth, ch, d1 | (d2 << 7)); break;
    default: return 0;
    }
    // A note-off for a key not sounding is no failure of the output.
    return (r == FLUID_OK || (b[0] & 0xF0) == 0x80 || ((b[0] & 0xF0) == 0x90 && !d2)) ? 1 : 0;
}

int deps_midi_synth_render(DepsMidiSynth *s, int16_t *stereo, int frames) {
    if (!s || !stereo || frames <= 0) return 0;
    return g_fluid.fluid_synth_write_s16(s->synth, frames, stereo, 0, 2, stereo, 1, 2) == FLUID_OK;
}

void deps_midi_synth_close(DepsMidiSynth *s) {
    if (!s) return;
    if (s->synth) g_fluid.delete_fluid_synth(s->synth);
    if (s->settings) g_fluid.delete_fluid_settings(s->settings);
    std::free(s);
}

struct DepsMidiSeq {
    snd_seq_t *seq;
    int port;
};

namespace {

bool wanted_port(snd_seq_port_info_t *p) {
    const unsigned caps = snd_seq_port_info_get_capability(p);
    const unsigned need = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    if ((caps & need) != need || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) return false;
    const unsigned type = snd_seq_port_info_get_type(p);
    return (type & (SND_SEQ_PORT_TYPE_SYNTHESIZER | SND_SEQ_PORT_TYPE_SAMPLE |
                    SND_SEQ_PORT_TYPE_MIDI_GM)) != 0;
}

}  // namespace

DepsMidiSeq *deps_midi_seq_open(const char *client, const char *port) {
    snd_lib_error_set_handler(nullptr);
    snd_seq_t *seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) return nullptr;
    snd_seq_set_client_name(seq, client ? client : "");
    const int me = snd_seq_client_id(seq);
    const int out = snd_seq_create_simple_port(seq, port ? port : "",
                                               SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                               SND_SEQ_PORT_TYPE_MIDI_GENERIC |
                                                   SND_SEQ_PORT_TYPE_APPLICATION);
    if (out < 0) {
        snd_seq_close(seq);
        return nullptr;
    }
    snd_seq_client_info_t *ci;
    snd_seq_port_info_t *pi;
    snd_seq_client_info_alloca(&ci);
    snd_seq_port_info_alloca(&pi);
    snd_seq_client_info_set_client(ci, -1);
    while (snd_seq_query_next_client(seq, ci) >= 0) {
        const int c = snd_seq_client_info_get_client(ci);
        if (c == me) continue;
        snd_seq_port_info_set_client(pi, c);
        snd_seq_port_info_set_port(pi, -1);
        while (snd_seq_query_next_port(seq, pi) >= 0) {
            if (!wanted_port(pi)) continue;
            // A port that refuses the subscription counts as offline.
            if (snd_seq_connect_to(seq, out, c, snd_seq_port_info_get_port(pi)) < 0) continue;
            DepsMidiSeq *s = (DepsMidiSeq *)std::calloc(1, sizeof *s);
            if (!s) break;
            s->seq = seq;
            s->port = out;
            return s;
        }
    }
    snd_seq_close(seq);
    return nullptr;
}

int deps_midi_seq_send(DepsMidiSeq *s, const uint8_t *b, int count) {
    if (!s || !b || count < 2 || count > 3) return 0;
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    snd_seq_ev_set_source(&ev, s->port);
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    const int ch = b[0] & 0x0F, d1 = b[1] & 0x7F, d2 = count > 2 ? (b[2] & 0x7F) : 0;
    switch (b[0] & 0xF0) {
    case 0x80: snd_seq_ev_set_noteoff(&ev, ch, d1, d2); break;
    case 0x90: snd_seq_ev_set_noteon(&ev, ch, d1, d2); break;
    case 0xA0: snd_seq_ev_set_keypress(&ev, ch, d1, d2); break;
    case 0xB0: snd_seq_ev_set_controller(&ev, ch, d1, d2); break;
    case 0xC0: snd_seq_ev_set_pgmchange(&ev, ch, d1); break;
    case 0xD0: snd_seq_ev_set_chanpress(&ev, ch, d1); break;
    case 0xE0: snd_seq_ev_set_pitchbend(&ev, ch, (d1 | (d2 << 7)) - 8192); break;
    default: return 0;
    }
    if (snd_seq_event_output_direct(s->seq, &ev) < 0) return 0;
    return 1;
}

void deps_midi_seq_close(DepsMidiSeq *s) {
    if (!s) return;
    snd_seq_close(s->seq);
    std::free(s);
}
