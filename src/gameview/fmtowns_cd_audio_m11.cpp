/*
 * Plays CD audio tracks of FM Towns discs from a cue sheet and a disc image held in memory. A
 * dispatch call stops the stream it started earlier, gathers sheet and image from a zip package or
 * from a loose pair of files, turns the track number into a run of PCM bytes and hands that to the
 * audio layer. The two dispatchers keep separate playing flags in the view but drive the same
 * audio object. The flags are set after the audio layer answers 1, so a dispatch that fails once
 * the old stream is stopped leaves silence and cleared flags.
 */
#include "gameview/fmtowns_cd_audio_m11.h"

#include <dirent.h>

#include <cstdlib>
#include <cstring>

#include "shared/media/asset_vpath.h"
#include "shared/audio/audio_music_m11.h"
#include "shared/media/containers/fmtowns_disc.h"
#include "shared/media/containers/fmtowns_package.h"
#include "shared/core/fsp_paths.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "rqz/media/rqz_v1_fmtowns_cd.h"

namespace {

constexpr size_t kMaxCueSize = 65536;
constexpr int kTrackTableSize = 100;  // every track a disc can have
constexpr int kMinTracks = 20;
constexpr uint64_t kDataSectorSize = 2048;
constexpr uint64_t kAudioSectorSize = 2352;
constexpr size_t kArchivePathSize = 512;

bool has_cue_suffix(const char *name) {
    const size_t n = std::strlen(name);
    if (n < 4) return false;
    const char *tail = name + n - 4;
    return tail[0] == '.' && (tail[1] == 'c' || tail[1] == 'C') &&
           (tail[2] == 'u' || tail[2] == 'U') && (tail[3] == 'e' || tail[3] == 'E');
}

// The image a sheet names is read beside the sheet, never elsewhere: a
// plain file name only.
bool plain_file_name(const char *name) {
    // Two dots are refused anywhere in the name, so "a..b.img" is turned down along with names
    // that climb out of the folder. An empty name fails too.
    return name[0] && !std::strchr(name, '/') && !std::strchr(name, '\\') &&
           !std::strstr(name, "..");
}

}  // namespace

// Exactly one sheet is the condition: two in a folder answer 0 just as none does. The first match
// has been written to out by then, so out is to be read only after a 1.
int m11_find_single_cue_file(const char *folder, char *out, size_t size) {
    DIR *dir = opendir(folder);
    if (!dir) return 0;
    int found = 0;
    while (const dirent *entry = readdir(dir)) {
        if (!has_cue_suffix(entry->d_name)) continue;
        char path[1024];
        if (!FSP_JoinPath(path, sizeof path, folder, entry->d_name) || !FSP_FileExists(path))
            continue;
        if (++found == 1 && std::strlen(path) < size) std::memcpy(out, path, std::strlen(path) + 1);
    }
    closedir(dir);
    return found == 1 ? 1 : 0;
}

namespace {

void release(uint8_t *&bytes, size_t &size) {
    std::free(bytes);
    bytes = nullptr;
    size = 0;
}

// The cue sheet and disc image a track is played from: a package's, or a
// loose pair read into the heap.
struct CueMedia {
    // While package.image is set, cue and image below only borrow the package's buffers; otherwise
    // both are heap blocks owned here. The destructor chooses by that one pointer. A copy of the
    // object would release the same memory twice, so it stays a local of the dispatch that fills
    // it.
    FmtownsPackage package{};
    uint8_t *cue = nullptr;
    size_t cue_size = 0;
    uint8_t *image = nullptr;
    size_t image_size = 0;
    ~CueMedia() {
        if (package.image) {
            fmtowns_package_close(&package);
        } else {
            std::free(cue);
            std::free(image);
        }
    }
    bool open_package(const char *archive) {
        if (!fmtowns_package_open_image(&package, archive, nullptr, nullptr)) return false;
        cue = package.cue;
        cue_size = package.cue_size;
        image = package.image;
        image_size = static_cast<size_t>(package.image_size);
        return true;
    }
    bool open_loose(const char *folder, int search_parent) {
        return m11_read_loose_fmtowns_cue_media(folder, search_parent, &cue, &cue_size, &image,
                                                &image_size) != 0;
    }
};

}  // namespace

// Works for images that mix sector sizes: sectors before track 2 hold 2,048 bytes, those from
// track 2 on hold 2,352. Outputs that are given are zeroed first, so a 0 answer never leaves an
// old range behind.
int m11_fmtowns_cd_track_range(const char *cue, size_t cue_size, uint64_t image_size,
                               int32_t track, uint64_t *offset, uint64_t *length) {
    if (offset) *offset = 0;
    if (length) *length = 0;
    if (!cue || !offset || !length || cue_size < 1 || cue_size > kMaxCueSize || image_size == 0)
        return 0;
    uint32_t starts[kTrackTableSize] = {};
    const int count = fmtowns_cue_parse_track_starts(cue, cue_size, starts, kTrackTableSize);
    // The table is indexed by track number, so count is the highest number plus one and count - 1
    // is the last track that can be asked for.
    if (count < kMinTracks || track < 2 || track >= count) return 0;
    const uint64_t s = starts[track];
    const uint64_t s2 = starts[2];
    if (s == 0 || s < s2) return 0;
    // The sheet is the player's: a start far beyond the image must not
    // wrap or make the rest of the image negative, so everything is
    // 64-bit and checked against the image before use.
    const uint64_t at = s2 * kDataSectorSize + (s - s2) * kAudioSectorSize;
    // With track 2 at sector 1000 and the wanted track at sector 1500, the offset is 1000 * 2048 +
    // 500 * 2352 = 3,224,000.
    if (at >= image_size) return 0;
    uint64_t span = image_size - at;
    // The last track, or one whose successor has no later start, runs to the end of the image.
    // Otherwise the next start fixes the length: starts 1500 and 1600 give 100 * 2352 = 235,200
    // bytes, and a track that the image cannot hold in full is refused, not shortened.
    if (track + 1 < count && starts[track + 1] > s) {
        const uint64_t wanted = (starts[track + 1] - s) * kAudioSectorSize;
        if (wanted > span) return 0;
        span = wanted;
    }
    *offset = at;
    *length = span;
    return 1;
}

// On success the caller owns both buffers and releases them with free. On failure all four outputs
// are null or zero, so a caller may free them regardless.
int m11_read_loose_fmtowns_cue_media(const char *folder, int search_parent, uint8_t **cue,
                                     size_t *cue_size, uint8_t **image, size_t *image_size) {
    if (!cue || !cue_size || !image || !image_size) return 0;
    *cue = nullptr;
    *image = nullptr;
    *cue_size = 0;
    *image_size = 0;
    if (!folder || !folder[0]) return 0;
    char cue_path[1024];
    if (!m11_find_single_cue_file(folder, cue_path, sizeof cue_path)) {
        char parent[1024];
        // The parent is tried whenever the folder lacks exactly one sheet, which includes a folder
        // holding two.
        if (!search_parent || !FSP_ParentDir(parent, sizeof parent, folder) ||
            !m11_find_single_cue_file(parent, cue_path, sizeof cue_path))
            return 0;
    }
    uint8_t *sheet = nullptr;
    size_t sheet_size = 0;
    if (!asset_read_path_alloc(cue_path, &sheet, &sheet_size)) return 0;
    char member[512];
    char cue_folder[1024];
    char image_path[1024];
    uint8_t *data = nullptr;
    size_t data_size = 0;
    if (!fmtowns_cue_parse_image_member(reinterpret_cast<const char *>(sheet), sheet_size, member,
                                        sizeof member) ||
        !plain_file_name(member) || !FSP_ParentDir(cue_folder, sizeof cue_folder, cue_path) ||
        !FSP_JoinPath(image_path, sizeof image_path, cue_folder, member) ||
        !asset_read_path_alloc(image_path, &data, &data_size)) {
        // Either buffer may still be null, depending on which step failed; free accepts that.
        release(sheet, sheet_size);
        release(data, data_size);
        return 0;
    }
    *cue = sheet;
    *cue_size = sheet_size;
    *image = data;
    *image_size = data_size;
    return 1;
}

// The old track is stopped before the new one is looked up, so a request that fails later still
// silences it. A track below 2 or another edition returns earlier and leaves the music running.
int m11_tk1_dispatch_fmtowns_cdda(M11GameView *view, int32_t track) {
    if (!view || track < 2 || !view->fmtowns_edition) return 0;
    if (view->tk1_fmtowns_cdda_playing) {
        M11_Audio_StopCdda(&view->audio);
        view->tk1_fmtowns_cdda_playing = 0;
        view->tk1_fmtowns_cdda_track = 0;
    }
    CueMedia media;
    const char *path = view->dungeon_path;
    // A path "a.zip::b" gives n = 5 and the archive "a.zip". An empty archive name, or one that
    // leaves no room for the terminator, is refused.
    if (const char *member = std::strstr(path, "::")) {
        const size_t n = static_cast<size_t>(member - path);
        if (n == 0 || n >= kArchivePathSize) return 0;
        char archive[kArchivePathSize];
        std::memcpy(archive, path, n);
        archive[n] = '\0';
        if (!media.open_package(archive)) return 0;
    } else {
        // Without an archive the sheet may lie in the dungeon file's folder or one level above it.
        char folder[1024];
        if (!path[0] || !FSP_ParentDir(folder, sizeof folder, path) || !media.open_loose(folder, 1))
            return 0;
    }
    int played = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
    if (m11_fmtowns_cd_track_range(reinterpret_cast<const char *>(media.cue), media.cue_size,
                                   media.image_size, track, &offset, &length)) {
        // The stream keeps its own copy of the PCM it is given and takes
        // whole 16-bit stereo frames only: a last track cut short by the
        // image end loses its partial frame.
        const uint64_t frames = length & ~uint64_t{3};
        // The value named frames is a byte count: a length of 1003 becomes 1000.
        played =
            M11_Audio_PlayCdda(&view->audio, media.image + offset, static_cast<int64_t>(frames), 0);
    }
    if (played != 1) return 0;
    view->tk1_fmtowns_cdda_playing = 1;
    view->tk1_fmtowns_cdda_track = track;
    return 1;
}

namespace {

constexpr int kRqzDiscTracks = 30;
constexpr uint64_t kBytesPerStep = 9702;  // 55 ms of 44.1 kHz 16-bit stereo

// A sheet whose data track is raw ("MODE1/2352") describes an image of
// 2,352-byte sectors throughout; otherwise the data track's sectors hold
// 2,048 bytes.
bool has_raw_data_track(const char *sheet, size_t size) {
    static const char kRaw[] = "/2352";
    const size_t n = sizeof kRaw - 1;
    // The loop stays within size, so the sheet needs no terminator, and one shorter than the
    // pattern simply answers false.
    for (size_t i = 0; i + n <= size; ++i)
        if (std::memcmp(sheet + i, kRaw, n) == 0) return true;
    return false;
}

bool rqz_fmtowns_variant(const M11GameView *view) {
    return view->rqz.variant == 9 || view->rqz.variant == 10;
}

}  // namespace

// The flag guards the shared audio object: when this path has nothing playing, a track started by
// the other dispatcher is not stopped here.
void m11_rqz_stop_fmtowns_cdda(M11GameView *view) {
    if (!view || !view->rqz.fmtowns_cdda_playing) return;
    M11_Audio_StopCdda(&view->audio);
    view->rqz.fmtowns_cdda_playing = 0;
    view->rqz.fmtowns_cdda_track = 0;
    view->rqz.fmtowns_cdda_remaining = 0;
    view->rqz.fmtowns_cdda_paused_by_switch = 0;
}

int m11_rqz_dispatch_fmtowns_cdda_track(M11GameView *view, int32_t track) {
    if (!view || track < 2 || track > 31 || !rqz_fmtowns_variant(view)) return 0;
    m11_rqz_stop_fmtowns_cdda(view);
    const char *path = view->rqz.data_path;
    if (!path[0]) return 0;
    CueMedia media;
    char folder[1024];
    // A path that is not an existing file is treated as the folder to search. The parent is not
    // tried in this edition.
    if (FSP_DirExists(path) || !FSP_FileExists(path)) {
        if (!media.open_loose(path, 0)) return 0;
    } else if (m11_path_has_extension(path, ".zip")) {
        if (!media.open_package(path)) return 0;
    } else {
        // The edition started from its disc image: the sheet lies beside it.
        if (!FSP_ParentDir(folder, sizeof folder, path) || !media.open_loose(folder, 0)) return 0;
    }
    const char *sheet = reinterpret_cast<const char *>(media.cue);
    // The edition's disc has exactly 30 audio tracks (2-31); a sheet of any
    // other disc plays nothing.
    RqzV1FmtownsCdTracks audio{};
    const RqzV1FmtownsCdTrack *wanted = nullptr;
    uint32_t starts[kTrackTableSize] = {};
    // Both parsers must agree on the disc: 30 audio tracks from one, and 32 table entries from the
    // other, which also counts the unused entry 0 and data track 1.
    if (media.cue_size > kMaxCueSize ||
        rqz_v1_fmtowns_cdda_parse_cue(sheet, media.cue_size, &audio) != 0 ||
        audio.count != kRqzDiscTracks ||
        fmtowns_cue_parse_track_starts(sheet, media.cue_size, starts, kTrackTableSize) !=
            kRqzDiscTracks + 2)
        return 0;
    for (uint32_t i = 0; i < audio.count; ++i)
        if (audio.tracks[i].number == (uint32_t)track) wanted = &audio.tracks[i];
    if (!wanted) return 0;
    int played = 0;
    uint64_t length = 0;
    // In a raw image the sectors before track 2 are 2,352 bytes as well, so the mixed-size sum of
    // the range function would give a wrong offset; the track is read by another routine instead.
    if (has_raw_data_track(sheet, media.cue_size)) {
        // A whole-disc image: every sector raw, the track copied out as is.
        uint8_t *pcm = nullptr;
        size_t size = 0;
        if (rqz_v1_fmtowns_cdda_read_alloc(media.image, media.image_size, wanted, &pcm, &size) ==
            0) {
            length = size & ~size_t{3};
            played = M11_Audio_PlayCdda(&view->audio, pcm, static_cast<int64_t>(length), 0);
        }
        // Reached on success and failure alike; the stream holds its own copy by now.
        std::free(pcm);
    } else {
        uint64_t offset = 0;
        if (m11_fmtowns_cd_track_range(sheet, media.cue_size, media.image_size, track, &offset,
                                       &length)) {
            length &= ~uint64_t{3};
            played = M11_Audio_PlayCdda(&view->audio, media.image + offset,
                                        static_cast<int64_t>(length), 0);
        }
    }
    if (played != 1) return 0;
    view->rqz.fmtowns_cdda_playing = 1;
    view->rqz.fmtowns_cdda_track = track;
    // Rounds up, so a partly filled last step still counts: 9,702 bytes are 1 step, 9,703 bytes
    // are 2. At least one step is stored.
    const uint64_t steps = (length + kBytesPerStep - 1) / kBytesPerStep;
    view->rqz.fmtowns_cdda_remaining = steps < 1 ? 1 : (int32_t)steps;
    return 1;
}
