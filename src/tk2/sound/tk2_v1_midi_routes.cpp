// The platform's two MIDI routes: the General MIDI software synthesiser
// rendering into a platform audio stream of its own (pull callback, 16-bit
// stereo), and a sequencer destination.
#include <cstring>

#include "deps/deps_midi.h"
#include "shared/core/fsp_paths.h"
#include "shared/audio/glimmerak_audio_device.h"
#include "platform/platform_audio.h"
#include "tk2/sound/tk2_v1_music.h"

namespace {

// The synthesiser and the stream are both given this rate, so rendered frames fit the stream as
// they are.
constexpr int k_synth_rate = 44100;
const char *const k_default_soundfonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                            "/usr/share/sounds/sf2/FluidR3_GM.sf2"};

char g_soundfont[512] = "";
DepsMidiSynth *g_synth = nullptr;
PLAT_AudioStream *g_synth_stream = nullptr;
uint64_t g_synth_non_silent = 0;
DepsMidiSeq *g_seq = nullptr;

void synth_callback(void *, PLAT_AudioStream *stream, int additional, int) {
    int16_t chunk[2 * 512];
    while (additional > 0) {
        int frames = additional / 4;
        // A request of under four bytes still yields one whole frame, which takes additional to
        // zero or below and ends the loop.
        if (frames <= 0) frames = 1;
        if (frames > 512) frames = 512;
        // Silence replaces a chunk the synthesiser could not render, so leftover stack bytes are
        // not queued.
        if (!deps_midi_synth_render(g_synth, chunk, frames)) std::memset(chunk, 0, sizeof chunk);
        for (int i = 0; i < frames; i++)
            if (chunk[2 * i] != 0 || chunk[2 * i + 1] != 0) g_synth_non_silent++;
        if (!PLAT_PutAudioStreamData(stream, chunk, frames * 4)) break;
        additional -= frames * 4;
    }
}

const char *soundfont_path() {
    if (g_soundfont[0]) return g_soundfont;
    for (const char *p : k_default_soundfonts)
        if (FSP_FileExists(p)) return p;
    return nullptr;
}

void synth_close(void *) {
    // The stream goes first because its callback renders from g_synth.
    PLAT_DestroyAudioStream(g_synth_stream);
    g_synth_stream = nullptr;
    deps_midi_synth_close(g_synth);
    g_synth = nullptr;
}

int synth_open(void *) {
    const char *path = soundfont_path();
    // A set path that does not exist fails the open without a try at the defaults;
    // tk2_v1_midi_backend_open then turns to the sequencer.
    if (!path || !FSP_FileExists(path) || !Glimmerak_AudioDevice_PreparePlayback()) return 0;
    // The synthesiser has to exist before the stream, whose callback uses it.
    g_synth = deps_midi_synth_open(path, k_synth_rate);
    if (!g_synth) return 0;
    const PLAT_AudioSpec spec{PLAT_AUDIO_S16LE, 2, k_synth_rate};
    g_synth_stream = PLAT_OpenAudioDeviceStream(Glimmerak_AudioDevice_ResolvePlayback(), &spec,
                                                synth_callback, nullptr);
    if (!g_synth_stream || !PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(g_synth_stream))) {
        synth_close(nullptr);
        return 0;
    }
    return 1;
}

int synth_send(void *, const uint8_t *bytes, int count) {
    // The stream lock keeps a message from reaching the synthesiser while the callback renders
    // from it.
    if (!g_synth || !g_synth_stream || !PLAT_LockAudioStream(g_synth_stream)) return 0;
    const int ok = deps_midi_synth_send(g_synth, bytes, count);
    PLAT_UnlockAudioStream(g_synth_stream);
    return ok;
}

int seq_open(void *) {
    g_seq = deps_midi_seq_open("Glimmerak TK2 MIDI", "TK2 HMP output");
    return g_seq ? 1 : 0;
}
int seq_send(void *, const uint8_t *bytes, int count) { return deps_midi_seq_send(g_seq, bytes, count); }
void seq_close(void *) {
    deps_midi_seq_close(g_seq);
    g_seq = nullptr;
}

const Tk2MidiRouteOps k_platform_routes{nullptr, synth_open, synth_send, synth_close,
                                        seq_open,  seq_send,  seq_close};

}  // namespace

const Tk2MidiRouteOps *tk2_v1_midi_platform_routes() { return &k_platform_routes; }

void tk2_v1_midi_set_soundfont_path(const char *path) {
    // The path is read at the next synth_open, so a change does not touch a synthesiser already
    // running. Null brings back the default list.
    if (!path) {
        g_soundfont[0] = 0;
        return;
    }
    std::strncpy(g_soundfont, path, sizeof g_soundfont - 1);
    // strncpy leaves no terminator when the path fills the space; longer paths are cut to 511
    // bytes.
    g_soundfont[sizeof g_soundfont - 1] = 0;
}

uint64_t tk2_v1_midi_synth_non_silent_frames() {
    // Without a stream no callback is counting, so no lock is needed. synth_close keeps the total,
    // which therefore runs on across reopenings.
    if (!g_synth_stream) return g_synth_non_silent;
    if (!PLAT_LockAudioStream(g_synth_stream)) return 0;
    const uint64_t n = g_synth_non_silent;
    PLAT_UnlockAudioStream(g_synth_stream);
    return n;
}
