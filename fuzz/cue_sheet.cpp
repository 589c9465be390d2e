// Feeds arbitrary text to the CUE-sheet readers: the line readers of the
// digest search, the FM Towns track-start, track-list and image-name
// readers, and title B's audio track table.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/media/containers/asset_iso.h"
#include "shared/media/containers/fmtowns_disc.h"
#include "rqz/media/rqz_v1_fmtowns_cd.h"

// Runs one text first through the whole-buffer parsers, which get a capacity and must report
// counts within it, then through the line helpers, which need terminated strings and so work on
// pieces cut from a copy.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *text = reinterpret_cast<const char *>(data);
    uint32_t starts[24];
    int tracks = fmtowns_cue_parse_track_starts(text, size, starts, 24);
    if (tracks < 0 || tracks > 24) std::abort();
    FmtownsCueTrack listed[8];
    const int rows = fmtowns_cue_parse_tracks(text, size, listed, 8);
    if (rows < 0 || rows > 8) std::abort();
    RqzV1FmtownsCdTracks audio;
    // Malformed text is still accepted here; empty input alone must give -1.
    if (rqz_v1_fmtowns_cdda_parse_cue(text, size, &audio) != (size ? 0 : -1)) std::abort();
    if (audio.count > RQZ_V1_FMTOWNS_CD_AUDIO_TRACKS || audio.many_tracks != (audio.count > 19 ? 1u : 0u)) std::abort();
    for (uint32_t i = 0; i < audio.count; ++i) {
        const RqzV1FmtownsCdTrack &t = audio.tracks[i];
        if (t.byte_length != (uint32_t)((uint64_t)t.sector_count * 2352)) std::abort();
        // The last track must carry no length.
        if (i + 1 == audio.count && t.sector_count != 0) std::abort();
    }
    char name[512];
    if (fmtowns_cue_parse_image_member(text, size, name, sizeof name) && std::strlen(name) >= sizeof name) std::abort();

    std::string all(text, size);
    size_t pos = 0;
    // Each break character ends a line, so "A\r\nB" gives "A", an empty line and "B". Allowing pos
    // to equal the size gives empty text one empty line too.
    while (pos <= all.size()) {
        size_t end = all.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(pos, end - pos);
        char file[512];
        if (cue_extract_file_name(line.c_str(), file)) {
            char path[512];
            cue_resolve_payload_path("/media/cds/game.cue", file, path);
        }
        cue_track_is_data(line.c_str());
        pos = end + 1;
    }
    return 0;
}
