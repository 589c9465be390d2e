#include "deps/deps_midi.h"

#include "deps/deps_library.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <alloca.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

struct DepsMidiSynth {
    fluid_settings_t *settings;
    fluid_synth_t *synth;
};

namespace {

// Quiet the libraries' own messages: failures are answered by results.
void quiet_log(int, const char *, void *) {}
void quiet_alsa(const char *, int, const char *, int, const char *, ...) {}

// The synthesiser library is opened when a synthesiser is first wanted, not
// linked: it pulls in the media library and some sixty others, which every
// program using this area would map at its start otherwise.
// clang-format off
#define DEPS_FLUID_FUNCTIONS(X)                                                                    \
    X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setnum) X(new_fluid_synth)     \
    X(fluid_settings_setint)                                                                       \
    X(delete_fluid_synth) X(fluid_set_log_function) X(fluid_synth_sfload) X(fluid_synth_noteon)    \
    X(fluid_synth_noteoff) X(fluid_synth_key_pressure) X(fluid_synth_cc)                           \
    X(fluid_synth_program_change) X(fluid_synth_channel_pressure) X(fluid_synth_pitch_bend)        \
    X(fluid_synth_write_s16)
// clang-format on

struct FluidApi {
    DEPS_FLUID_FUNCTIONS(DEPS_LIBRARY_MEMBER)
};

// The soname of the library's 2.2 series and later.
DepsLibrary<FluidApi> s_fluid_library;
const FluidApi *s_fluid = nullptr;

bool fill_fluid(void *handle, FluidApi *table) { return true DEPS_FLUID_FUNCTIONS(DEPS_LIBRARY_FIND); }

bool fluid_open() {
    s_fluid = deps_library_get(s_fluid_library, "libfluidsynth.so.3", fill_fluid);
    return s_fluid != nullptr;
}

// The sequencer library, opened when a sequencer output is first wanted.
// Its allocation macros call the size functions by name, so the opened
// table's size functions are used instead of them.
// clang-format off
#define DEPS_ALSA_FUNCTIONS(X)                                                                     \
    X(snd_lib_error_set_handler) X(snd_seq_open) X(snd_seq_set_client_name) X(snd_seq_client_id)   \
    X(snd_seq_create_simple_port) X(snd_seq_close) X(snd_seq_client_info_sizeof)                   \
    X(snd_seq_port_info_sizeof) X(snd_seq_client_info_set_client) X(snd_seq_query_next_client)     \
    X(snd_seq_client_info_get_client) X(snd_seq_port_info_set_client) X(snd_seq_port_info_set_port) \
    X(snd_seq_query_next_port) X(snd_seq_connect_to) X(snd_seq_port_info_get_port)                 \
    X(snd_seq_port_info_get_capability) X(snd_seq_port_info_get_type) X(snd_seq_event_output_direct)
// clang-format on

struct AlsaApi {
    DEPS_ALSA_FUNCTIONS(DEPS_LIBRARY_MEMBER)
};

DepsLibrary<AlsaApi> s_alsa_library;

bool fill_alsa(void *handle, AlsaApi *table) { return true DEPS_ALSA_FUNCTIONS(DEPS_LIBRARY_FIND); }

const AlsaApi *alsa() { return deps_library_get(s_alsa_library, "libasound.so.2", fill_alsa); }

}  // namespace

DepsMidiSynth *deps_midi_synth_open(const char *soundfont_path, int rate) {
    if (!soundfont_path || !*soundfont_path || rate < 8000) return nullptr;
    if (!fluid_open()) return nullptr;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        s_fluid->fluid_set_log_function(level, quiet_log, nullptr);
    DepsMidiSynth *s = (DepsMidiSynth *)std::calloc(1, sizeof *s);
    if (!s) return nullptr;
    s->settings = s_fluid->new_fluid_settings();
    if (s->settings) {
        s_fluid->fluid_settings_setnum(s->settings, "synth.sample-rate", (double)rate);
        // The samples of an instrument are read when a song first chooses
        // it: reading a whole General MIDI soundfont (some 150 MB) up front
        // held a title's start-up for most of a second and kept all of it
        // in memory for the few instruments a song plays.
        s_fluid->fluid_settings_setint(s->settings, "synth.dynamic-sample-loading", 1);
        s->synth = s_fluid->new_fluid_synth(s->settings);
    }
    if (!s->synth || s_fluid->fluid_synth_sfload(s->synth, soundfont_path, 1) == FLUID_FAILED) {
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
    case 0x80: r = s_fluid->fluid_synth_noteoff(s->synth, ch, d1); break;
    case 0x90:
        r = d2 ? s_fluid->fluid_synth_noteon(s->synth, ch, d1, d2)
               : s_fluid->fluid_synth_noteoff(s->synth, ch, d1);
        break;
    case 0xA0: r = s_fluid->fluid_synth_key_pressure(s->synth, ch, d1, d2); break;
    case 0xB0: r = s_fluid->fluid_synth_cc(s->synth, ch, d1, d2); break;
    case 0xC0: r = s_fluid->fluid_synth_program_change(s->synth, ch, d1); break;
    case 0xD0: r = s_fluid->fluid_synth_channel_pressure(s->synth, ch, d1); break;
    case 0xE0: r = s_fluid->fluid_synth_pitch_bend(s->synth, ch, d1 | (d2 << 7)); break;
    default: return 0;
    }
    // A note-off for a key not sounding is no failure of the output.
    return (r == FLUID_OK || (b[0] & 0xF0) == 0x80 || ((b[0] & 0xF0) == 0x90 && !d2)) ? 1 : 0;
}

int deps_midi_synth_render(DepsMidiSynth *s, int16_t *stereo, int frames) {
    if (!s || !stereo || frames <= 0) return 0;
    return s_fluid->fluid_synth_write_s16(s->synth, frames, stereo, 0, 2, stereo, 1, 2) == FLUID_OK;
}

void deps_midi_synth_close(DepsMidiSynth *s) {
    if (!s) return;
    if (s->synth) s_fluid->delete_fluid_synth(s->synth);
    if (s->settings) s_fluid->delete_fluid_settings(s->settings);
    std::free(s);
}

struct DepsMidiSeq {
    snd_seq_t *seq;
    int port;
};

namespace {

bool wanted_port(const AlsaApi &a, snd_seq_port_info_t *p) {
    const unsigned caps = a.snd_seq_port_info_get_capability(p);
    const unsigned need = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    if ((caps & need) != need || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) return false;
    const unsigned type = a.snd_seq_port_info_get_type(p);
    return (type & (SND_SEQ_PORT_TYPE_SYNTHESIZER | SND_SEQ_PORT_TYPE_SAMPLE |
                    SND_SEQ_PORT_TYPE_MIDI_GM)) != 0;
}

}  // namespace

DepsMidiSeq *deps_midi_seq_open(const char *client, const char *port) {
    const AlsaApi *a = alsa();
    if (!a) return nullptr;
    // A missing sequencer is the ordinary "no destination" path, not
    // something to print (no handler at all would put back the library's
    // own, which prints).
    a->snd_lib_error_set_handler(quiet_alsa);
    snd_seq_t *seq = nullptr;
    if (a->snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) return nullptr;
    a->snd_seq_set_client_name(seq, client ? client : "");
    const int me = a->snd_seq_client_id(seq);
    const int out = a->snd_seq_create_simple_port(seq, port ? port : "",
                                                  SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                  SND_SEQ_PORT_TYPE_MIDI_GENERIC |
                                                      SND_SEQ_PORT_TYPE_APPLICATION);
    if (out < 0) {
        a->snd_seq_close(seq);
        return nullptr;
    }
    const size_t ci_size = a->snd_seq_client_info_sizeof();
    const size_t pi_size = a->snd_seq_port_info_sizeof();
    auto *ci = static_cast<snd_seq_client_info_t *>(alloca(ci_size));
    auto *pi = static_cast<snd_seq_port_info_t *>(alloca(pi_size));
    std::memset(ci, 0, ci_size);
    std::memset(pi, 0, pi_size);
    a->snd_seq_client_info_set_client(ci, -1);
    while (a->snd_seq_query_next_client(seq, ci) >= 0) {
        const int c = a->snd_seq_client_info_get_client(ci);
        if (c == me) continue;
        a->snd_seq_port_info_set_client(pi, c);
        a->snd_seq_port_info_set_port(pi, -1);
        while (a->snd_seq_query_next_port(seq, pi) >= 0) {
            if (!wanted_port(*a, pi)) continue;
            // A port that refuses the subscription counts as offline.
            if (a->snd_seq_connect_to(seq, out, c, a->snd_seq_port_info_get_port(pi)) < 0) continue;
            DepsMidiSeq *s = (DepsMidiSeq *)std::calloc(1, sizeof *s);
            if (!s) break;
            s->seq = seq;
            s->port = out;
            return s;
        }
    }
    a->snd_seq_close(seq);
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
    if (alsa()->snd_seq_event_output_direct(s->seq, &ev) < 0) return 0;
    return 1;
}

void deps_midi_seq_close(DepsMidiSeq *s) {
    if (!s) return;
    alsa()->snd_seq_close(s->seq);
    std::free(s);
}
