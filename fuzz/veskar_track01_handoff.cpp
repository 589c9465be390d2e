// Title D's Track 01 hand-off over outside bytes. The first input byte
// picks the form: odd, the rest is the disc's 7z archive, read through the
// 7z route for the US disc; even, the rest is split at the first zero byte
// into the CUE sheet's text and the Track 01 file, stored in a zip and
// checked against a SHA-256 of those very bytes, so that a well-formed
// sheet reaches the kept copy. Each bound copy then runs its life cycle
// through the title screen and out of it, and is cleared.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "deps/deps_sha256.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/fuzz_zip.h"
#include "gameview/game_view_m11.h"
#include "gameview/veskar/veskar_track01_m11.h"

namespace {

const char kTrack01[] = "Tarkaneth - Veskariad (USA) (Track 01).bin";
const char kTrack02[] = "Tarkaneth - Veskariad (USA) (Track 02).bin";

M11GameView *s_view = nullptr;
std::string s_7z;
std::string s_zip;

std::string sha256_hex(const std::string &bytes) {
    uint8_t digest[32];
    if (!deps_sha256_buffer(bytes.data(), bytes.size(), digest)) std::abort();
    char hex[65];
    for (int i = 0; i < 32; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    s_view = new M11GameView;
    std::memset(s_view, 0, sizeof *s_view);
    M11_GameView_Init(s_view);
    // The audio thread must stop before the record goes.
    std::atexit([] {
        M11_GameView_Shutdown(s_view);
        delete s_view;
    });
    s_view->started = 1;
    s_view->kind = M11_GAME_KIND_VESKAR;
    s_7z = fuzzfile::scratch_path("fuzz-veskar-track01", ".7z");
    s_zip = fuzzfile::scratch_path("fuzz-veskar-track01", ".zip");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    M11GameView *view = s_view;
    const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    int bound = 0;
    if (data[0] & 1) {
        if (!fuzzfile::put(s_7z, rest.data(), rest.size())) return 0;
        const std::string path = s_7z + "::" + kTrack02;
        bound = m11_veskar_bind_7z_track01_cdda(view, path.c_str(), "f23601102138f87c33025877767ebf76");
    } else {
        const size_t cut = rest.find('\0');
        const std::string sheet = rest.substr(0, cut);
        const std::string track = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
        const std::string zip = fuzzzip::stored_zip({{kTrack01, track}});
        if (!fuzzfile::put(s_zip, zip.data(), zip.size())) return 0;
        const std::string sha = sha256_hex(track);
        const M11VeskarTrack01Expectation expect = {kTrack01, kTrack01, 2352, sha.c_str(),
                                                    M11_VESKAR_TRACK01_USA, M11_VESKAR_TRACK01_RAW};
        bound = m11_veskar_bind_track01_from_sheet(view, s_zip.c_str(), "sheet.cue", sheet.data(),
                                                   sheet.size(), kTrack02, "source", &expect);
        if (bound && (view->veskar_track01.audio_size != track.size() || track.size() % 2352 != 0))
            std::abort();
    }
    if (bound != view->veskar_track01.ready) std::abort();
    view->veskar.startup_state = 0;
    m11_veskar_update_track01_cdda_lifecycle(view);
    view->veskar.startup_state = 1;
    m11_veskar_update_track01_cdda_lifecycle(view);
    if (view->veskar_track01.playing) std::abort();
    m11_veskar_clear_track01_cdda_handoff(view);
    return 0;
}
