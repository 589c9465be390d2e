/*
 * Binds the Track 01 audio that belongs to a recognised Track 02 and plays it on the title screen.
 * The two archive entry points pick a package by the Track 02 digest, read its cue sheet and hand
 * both to the sheet binder, which checks sheet and audio before it replaces anything. The handoff
 * binder takes a cue path directly and drops the old binding first. All of them fill
 * view->veskar_track01, which owns the audio buffer until the clear function frees it. The
 * lifecycle update starts or stops the stream from that state.
 */
#include "gameview/veskar/veskar_track01_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_vpath.h"
#include "shared/audio/audio_music_m11.h"
#include "deps/deps_sha256.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_ascii.h"
#include "shared/media/admission/glimmerak_veskar_media.h"
#include "veskar/runtime/veskar_v1_cdda.h"

namespace {

constexpr size_t kSheetLimit = 64 * 1024;
// Also caps the sector count in the handoff binder: with 2352-byte sectors, 16 MiB holds 7133
// whole ones.
constexpr size_t kTrackLimit = 16u * 1024 * 1024;
constexpr size_t kRawSector = 2352;

// The Track 02 each package carries, by its catalogue row.
const char kUsa7zRow[] = "pce-en";
const char kJapan7zRow[] = "pce-jp";
const char kUsaRarRow[] = "pce-en-iso";
const char kJapanRarRow[] = "pce-jp-cue-iso";

// 1 when the digest is the one the catalogue names for the row.
bool row_is(const char *version_id, const char *md5) {
    // An unknown row, a row without a digest and a null md5 all count as no match. The comparison
    // is case-sensitive.
    const M12AssetVersion *row =
        M12_Catalogue_GetVersion("veskar", M12_Catalogue_FindVersionIndex("veskar", version_id));
    return row && row->md5 && row->md5[0] && md5 && std::strcmp(row->md5, md5) == 0;
}

// The SHA-256 the catalogue knows for an archived Track 01 ("" when none:
// nothing matches).
const char *track01_sha256(int32_t slot) {
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    const char *sha = d ? d->veskar_track01_sha256[slot] : nullptr;
    return sha ? sha : "";
}

// The track01 name serves twice: the cue sheet must name it exactly, and it is the archive member
// that gets read.
struct SevenZipSet {
    const char *row;
    const char *cue;
    const char *track01;
    int32_t sha256_slot;
    int32_t variant;
};

const SevenZipSet kSevenZipSets[] = {
    {kUsa7zRow, "Tarkaneth - Veskariad (USA).cue", "Tarkaneth - Veskariad (USA) (Track 01).bin",
     M12_VESKAR_TRACK01_US_7Z, M11_VESKAR_TRACK01_USA},
    {kJapan7zRow, "Tarkaneth - Veskariad (Japan).cue",
     "Tarkaneth - Veskariad (Japan) (Track 01).bin", M12_VESKAR_TRACK01_JP_7Z,
     M11_VESKAR_TRACK01_JAPAN},
};

// The cue sheet names the wav while the archive member read and hashed is the ogg, so the two
// names must stay separate.
struct RarPackage {
    const char *row;
    const char *wav;
    const char *ogg;
    int32_t sha256_slot;
    int32_t variant;
};

const RarPackage kRarPackages[] = {
    {kUsaRarRow, "VKUS01.wav", "VKUS01.ogg", M12_VESKAR_TRACK01_US_OGG, M11_VESKAR_TRACK01_USA},
    {kJapanRarRow, "VKJP01.wav", "VKJP01.ogg", M12_VESKAR_TRACK01_JP_OGG, M11_VESKAR_TRACK01_JAPAN},
};


// Takes a length because the archive part of a virtual path is followed by "::", not by a
// terminator.
bool ends_with_nocase(const char *text, size_t length, const char *ending) {
    const size_t n = std::strlen(ending);
    return length >= n && gk_ascii_equal_nocase_n(text + length - n, n, ending, n);
}

// "<archive>::<member>" with an archive part of 1-1,023 characters ending
// in `extension`; both parts are copied out.
bool split_archive_path(const char *path, const char *extension, char *archive, size_t archive_size,
                        const char **member) {
    if (!path) return false;
    // The first "::" splits the path, and an empty member is refused.
    const char *sep = std::strstr(path, "::");
    if (!sep || !sep[2]) return false;
    const size_t n = (size_t)(sep - path);
    if (n == 0 || n >= 1024 || n >= archive_size || !ends_with_nocase(path, n, extension)) return false;
    // Only the archive part is copied. The member pointer aims into path, so path must outlive it:
    // "a.7z::b.iso" gives n = 4, archive "a.7z" and member "b.iso".
    std::memcpy(archive, path, n);
    archive[n] = '\0';
    *member = sep + 2;
    return true;
}

bool joined(char *out, size_t size, const char *archive, const char *member) {
    // snprintf returns the length it wanted to write, so a truncated path is refused here. The
    // longest result accepted is 1022 characters.
    const int n = std::snprintf(out, size, "%s::%s", archive, member);
    return n > 0 && (size_t)n < size && (size_t)n < 1023;
}

bool sha256_is(const uint8_t *bytes, size_t size, const char *hex) {
    uint8_t digest[32];
    if (!deps_sha256_buffer(bytes, size, digest)) return false;
    char text[65];
    // Each step writes two digits and a terminator that the next step overwrites; the last one
    // lands in text[64]. The digits are lower case, so hex must be too.
    for (int i = 0; i < 32; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return std::strcmp(text, hex) == 0;
}

// out must hold M11_VESKAR_TRACK01_PATH_SIZE bytes. Longer text is cut to fit and null becomes an
// empty string.
void copy_text(char *out, const char *text) {
    std::snprintf(out, M11_VESKAR_TRACK01_PATH_SIZE, "%s", text ? text : "");
}

void stop_stream(M11GameView *view) {
    M11VeskarTrack01 &t = view->veskar_track01;
    if (!t.playing) return;
    M11_Audio_StopCdda(&view->audio);
    t.playing = 0;
}

}  // namespace

// Every check runs before the view is touched, so a failure returns 0 and leaves an earlier
// binding in place. On success the view takes over the audio buffer. cue_path and source_path may
// be null, but must not point into view->veskar_track01, which is zeroed before they are copied.
int m11_veskar_bind_track01_from_sheet(M11GameView *view, const char *archive,
                                       const char *cue_path, const char *cue_text,
                                       size_t cue_size, const char *data_member,
                                       const char *source_path,
                                       const M11VeskarTrack01Expectation *expect) {
    if (!view || !archive || !cue_text || cue_size == 0 || cue_size > kSheetLimit || !data_member ||
        !expect || !expect->track01_name || !expect->member_name || !expect->sha256_hex)
        return 0;
    GlimmerakVeskarMedia sheet;
    GlimmerakVeskarMedia_Init(&sheet);
    if (GlimmerakVeskarMedia_ParseCue(cue_text, cue_size, &sheet) != 0) return 0;
    // Ties the sheet to the package: one data track of the expected sector size, two audio tracks
    // and both file names. Track 02 is compared without regard to case, Track 01 exactly.
    if (!sheet.track01_ok || !sheet.single_data_track || sheet.audio_track_count != 2 ||
        sheet.data_sector_size != expect->data_sector_size ||
        !gk_ascii_equal_nocase(sheet.track02_path, data_member) ||
        std::strcmp(sheet.track01_path, expect->track01_name) != 0)
        return 0;
    char audio_path[M11_VESKAR_TRACK01_PATH_SIZE];
    if (!joined(audio_path, sizeof audio_path, archive, expect->member_name)) return 0;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_path_alloc(audio_path, &bytes, &size) || !bytes) return 0;
    const bool raw = expect->format == M11_VESKAR_TRACK01_RAW;
    // Raw audio must be whole sectors: 4704 bytes pass as two, 4705 are refused. Compressed audio
    // skips that test but still has to match the digest.
    if (size == 0 || size > kTrackLimit || (raw && size % kRawSector != 0) ||
        !sha256_is(bytes, size, expect->sha256_hex)) {
        std::free(bytes);
        return 0;
    }
    // Stops the stream and frees the former buffer before t.audio is overwritten; without this the
    // old buffer would leak.
    m11_veskar_clear_track01_cdda_handoff(view);
    M11VeskarTrack01 &t = view->veskar_track01;
    t.audio = bytes;
    t.audio_size = size;
    // Sectors are counted for raw audio only; an ogg binding keeps 0.
    t.sector_count = raw ? (uint32_t)(size / kRawSector) : 0;
    t.variant = expect->variant;
    t.format = expect->format;
    copy_text(t.cue_path, cue_path);
    copy_text(t.audio_path, audio_path);
    copy_text(t.source_path, source_path);
    t.ready = 1;
    return 1;
}

// The raw sectors are kept in memory like an archived Track 01 (at most
// 16 MiB, whole sectors), so one player serves both.
int m11_veskar_bind_track01_cdda_handoff(M11GameView *view, const char *cue_path, const char *track02_md5,
                                        const char *source_path) {
    if (!view) return 0;
    // Clearing comes first here, so any later failure leaves the view without a Track 01, unlike
    // the sheet binder.
    m11_veskar_clear_track01_cdda_handoff(view);
    const size_t n = cue_path ? std::strlen(cue_path) : 0;
    // Something must stand before the extension: a bare ".cue" has length 4 and is refused.
    if (n <= 4 || !gk_ascii_equal_nocase_n(cue_path + n - 4, 4, ".cue", 4) || !track02_md5 || !track02_md5[0])
        return 0;
    auto *handoff = static_cast<VeskarV1CddaHandoff *>(std::calloc(1, sizeof(VeskarV1CddaHandoff)));
    if (!handoff) return 0;
    // Accepts only raw audio whose sectors run exactly from start_offset to the end of the file.
    // The && order matters: the sector count is bounded before it is multiplied.
    const bool usable = veskar_v1_track01_cdda_handoff_from_verified_media(cue_path, track02_md5, handoff) == 1 &&
                        !handoff->ogg && handoff->sector_count != 0 &&
                        handoff->sector_count <= kTrackLimit / VKR_CDDA_SECTOR &&
                        handoff->file_size == handoff->start_offset + handoff->sector_count * VKR_CDDA_SECTOR;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    // The size read must equal the size the handoff recorded, or the move below could run past the
    // buffer. When usable is false nothing is read, and freeing the null pointer does nothing.
    if (!usable || asset_read_path_alloc(handoff->audio_path, &bytes, &size) != 1 || size != handoff->file_size) {
        std::free(bytes);
        std::free(handoff);
        return 0;
    }
    const size_t length = (size_t)(handoff->sector_count * VKR_CDDA_SECTOR);
    // Slides the sectors to the start of the allocation, so t.audio is both the first sample and
    // the pointer that free needs. Source and destination can overlap, hence memmove. With
    // start_offset 100, byte 100 becomes byte 0.
    std::memmove(bytes, bytes + handoff->start_offset, length);
    M11VeskarTrack01 &t = view->veskar_track01;
    t.audio = bytes;
    t.audio_size = length;
    t.sector_count = (uint32_t)handoff->sector_count;
    t.format = M11_VESKAR_TRACK01_RAW;
    // Variants 1 and 4 map to Japan, and whatever else the handoff accepted maps to USA.
    t.variant = handoff->variant == 1 || handoff->variant == 4 ? M11_VESKAR_TRACK01_JAPAN : M11_VESKAR_TRACK01_USA;
    copy_text(t.cue_path, cue_path);
    copy_text(t.audio_path, handoff->audio_path);
    copy_text(t.source_path, source_path);
    t.ready = 1;
    std::free(handoff);
    return 1;
}

// An unrecognised digest or a path that is not inside a .7z returns 0 before anything is read, and
// the current binding stays.
int m11_veskar_bind_7z_track01_cdda(M11GameView *view, const char *virtual_path,
                                    const char *track02_md5) {
    const SevenZipSet *set = nullptr;
    for (const SevenZipSet &s : kSevenZipSets) {
        if (row_is(s.row, track02_md5)) set = &s;
    }
    char archive[1024];
    const char *member = nullptr;
    if (!view || !set || !split_archive_path(virtual_path, ".7z", archive, sizeof archive, &member))
        return 0;
    char cue_path[M11_VESKAR_TRACK01_PATH_SIZE];
    char track01_path[M11_VESKAR_TRACK01_PATH_SIZE];
    if (!joined(cue_path, sizeof cue_path, archive, set->cue) ||
        !joined(track01_path, sizeof track01_path, archive, set->track01))
        return 0;
    uint8_t *sheet = nullptr;
    size_t sheet_size = 0;
    if (!asset_read_path_alloc(cue_path, &sheet, &sheet_size) || !sheet) return 0;
    const M11VeskarTrack01Expectation expect = {set->track01, set->track01, (int32_t)kRawSector,
                                                track01_sha256(set->sha256_slot), set->variant,
                                                M11_VESKAR_TRACK01_RAW};
    const int bound = m11_veskar_bind_track01_from_sheet(view, archive, cue_path,
                                                         reinterpret_cast<const char *>(sheet),
                                                         sheet_size, member, virtual_path, &expect);
    // The binder keeps copies of the paths and no pointer into the sheet, so the sheet can go
    // whether or not the binding succeeded.
    std::free(sheet);
    return bound;
}

// Unlike the 7z case, the cue path is not built from a table: classifying the Track 02 path
// supplies it.
int m11_veskar_bind_archive_track01_cdda(M11GameView *view, const char *virtual_path,
                                         const char *track02_md5) {
    const RarPackage *package = nullptr;
    for (const RarPackage &p : kRarPackages) {
        if (row_is(p.row, track02_md5)) package = &p;
    }
    char archive[1024];
    const char *member = nullptr;
    if (!view || !package ||
        !split_archive_path(virtual_path, ".rar", archive, sizeof archive, &member))
        return 0;
    GlimmerakVeskarMedia media;
    GlimmerakVeskarMedia_Init(&media);
    // Classification returns 0 on success. A package without a cue path, or with data sectors
    // other than 2048 bytes, is turned down.
    if (GlimmerakVeskarMedia_ClassifyPathForTrack02(virtual_path, track02_md5, &media) != 0 ||
        !media.cue_path[0] || media.data_sector_size != 2048)
        return 0;
    uint8_t *sheet = nullptr;
    size_t sheet_size = 0;
    if (!asset_read_path_alloc(media.cue_path, &sheet, &sheet_size) || !sheet) return 0;
    const M11VeskarTrack01Expectation expect = {package->wav, package->ogg, 2048,
                                                track01_sha256(package->sha256_slot), package->variant,
                                                M11_VESKAR_TRACK01_OGG};
    const int bound = m11_veskar_bind_track01_from_sheet(view, archive, media.cue_path,
                                                         reinterpret_cast<const char *>(sheet),
                                                         sheet_size, member, virtual_path, &expect);
    std::free(sheet);
    return bound;
}

// Stop, free, then zero, in that order: stop_stream needs the playing flag that memset wipes. A
// second call finds a null buffer and does no harm.
void m11_veskar_clear_track01_cdda_handoff(M11GameView *view) {
    if (!view) return;
    stop_stream(view);
    std::free(view->veskar_track01.audio);
    std::memset(&view->veskar_track01, 0, sizeof view->veskar_track01);
}

// Meant for repeated calls: it starts the stream once while the title screen is up and stops it on
// leaving or when no audio is bound.
void m11_veskar_update_track01_cdda_lifecycle(M11GameView *view) {
    if (!view) return;
    M11VeskarTrack01 &t = view->veskar_track01;
    const bool title_screen = view->kind == M11_GAME_KIND_VESKAR && view->veskar.startup_state == 0;
    if (!title_screen || !t.audio) {
        stop_stream(view);
        return;
    }
    // An ogg binding is never started from here.
    if (t.playing || t.format != M11_VESKAR_TRACK01_RAW) return;
    // Whole 16-bit stereo frames only; a raw sector holds 588 of them.
    const int64_t length = (int64_t)(t.audio_size & ~(size_t)3);
    // Rounding down to 4 bytes turns 4707 into 4704. If the player refuses, playing stays 0 and
    // the next call tries again.
    if (M11_Audio_PlayCdda(&view->audio, t.audio, length, 0) == 1) t.playing = 1;
}
