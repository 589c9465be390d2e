/*
 * Turns a CUE sheet and an MD5 text into a checked handoff for one CD audio track, then plays that
 * track in an endless loop through the platform audio stream. The handoff step reads the sheet,
 * resolves the audio file and its paired Track 02 data file, and works out where the samples start
 * and how many sectors follow. A start call accepts a handoff only when it is marked ready, and
 * fills the player with a stream, a source (an open file or a caller's memory) and the loop
 * bounds. The pump must then be called repeatedly to keep the queue full, and stop releases what
 * start acquired. The lifecycle update wraps start, pump and stop into one call for a music on/off
 * flag.
 */
#include "veskar/runtime/veskar_v1_cdda.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"
#include "platform/platform_audio.h"
#include "platform/platform_core.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace {

constexpr uint64_t kSector = VKR_CDDA_SECTOR;
constexpr size_t kMaxLine = 2047;
// 16 MiB, the largest track image accepted for playback from memory.
constexpr uint64_t kMaxMemory = 16777216;

const char *const kNotAudio = "Requested CD track is not an audio track number";
const char *const kNotVerified = "Track 02 provenance is not hash-verified";
const char *const kNoMetadata = "ISO/BIN media has no CDDA track metadata";
const char *const kNoSheet = "CUE metadata is unavailable";
const char *const kNoPair = "CUE lacks the requested AUDIO and paired Track 02 data file";
const char *const kNoSize = "Selected CDDA audio size is unavailable";
const char *const kBadWave = "Selected WAVE is not bounded 44.1 kHz stereo PCM CDDA";
const char *const kBadRaw = "Selected AUDIO is not a bounded 2352-byte CDDA sector stream";

bool blank(char c) { return c == ' ' || c == '\t'; }
bool line_end(char c) { return c == '\0' || c == '\r' || c == '\n'; }

// Skips blanks, line breaks and UTF-8 byte order marks in whatever order they come. Each mark byte
// is looked at only after the one before it matched, so the read never passes the terminator.
const char *skip_lead(const char *p) {
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
        if ((uint8_t)p[0] == 0xEF && (uint8_t)p[1] == 0xBB && (uint8_t)p[2] == 0xBF) {
            p += 3;
            continue;
        }
        return p;
    }
}

// The keyword at p (case ignored) followed by a space or tab; the text after
// the blanks.
const char *keyword(const char *p, const char *word) {
    const size_t n = std::strlen(word);
    // The blank is required so that a longer word does not match: for FILE, the text FILENAME has
    // an N at p[4] and is refused.
    if (!gk_ascii_equal_nocase_n(p, n, word, n) || !blank(p[n])) return nullptr;
    p += n;
    while (blank(*p)) ++p;
    return skip_lead(p);
}

// Text that does not fit is cut short, and the result is terminated either way.
void copy_text(char *out, size_t size, const char *text) {
    std::snprintf(out, size, "%s", text);
}

// Records the failure in the handoff and hands back the caller's return value, so a check can
// report and leave in one statement. Fields filled before the failure stay as they are; only the
// ready flags tell whether they may be used.
int fail(VeskarV1CddaHandoff *out, int status, const char *message, int result) {
    out->status = status;
    copy_text(out->message, sizeof out->message, message);
    return result;
}

// Starts the audio subsystem for this player and opens its stream; on a
// failure the subsystem is let go again. The subsystem counts its starts,
// so the player's start and stop leave the host's own audio running.
int open_stream(VeskarV1CddaStream *player) {
    if (!PLAT_InitSubSystem(PLAT_INIT_AUDIO)) return 0;
    const PLAT_AudioSpec spec = {PLAT_AUDIO_S16LE, 2, 44100};
    player->stream = PLAT_OpenAudioDeviceStream(PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
    if (player->stream) return 1;
    PLAT_QuitSubSystem(PLAT_INIT_AUDIO);
    return 0;
}

// The gate for each start call. Status and both ready flags are set together at the very end of
// the preparation, so a handoff that failed half way does not pass.
bool handoff_ready(const VeskarV1CddaHandoff *h) {
    return h && h->status == 1 && h->ready[0] == 1 && h->ready[1] == 1;
}

}  // namespace

// ------------------------------------------------------------ steps

int vkr_cue_file_line(const char *line, char *name, size_t name_size) {
    if (!line || !name || name_size == 0) return 0;
    name[0] = '\0';
    const char *p = keyword(skip_lead(line), "FILE");
    if (!p) return 0;
    const char *start = p, *end = nullptr;
    if (*p == '"') {
        start = ++p;
        while (*p && *p != '"' && !line_end(*p)) ++p;
        // A quote that is not closed on the same line makes the line invalid.
        if (*p != '"') return 0;
        end = p++;
    } else {
        while (*p && !blank(*p) && !line_end(*p)) ++p;
        end = p;
    }
    while (blank(*p)) ++p;
    p = skip_lead(p);
    bool typed = false;
    for (const char *type : {"BINARY", "WAVE", "AIFF"}) {
        const size_t n = std::strlen(type);
        // The type has to end at a blank or the line's end, so BINARYX does not count as BINARY.
        if (gk_ascii_equal_nocase_n(p, n, type, n) && (blank(p[n]) || line_end(p[n]))) typed = true;
    }
    const size_t len = (size_t)(end - start);
    // 1023 bytes plus the terminator is what the 1024-byte name buffers of the sheet reader hold.
    if (!typed || len < 1 || len > 1023 || len >= name_size) return 0;
    std::memcpy(name, start, len);
    name[len] = '\0';
    return 1;
}

// Accepts only index number 01; a pregap line with INDEX 00 gives 0. The three outputs are
// optional and are written only once the whole time has been validated.
int vkr_cue_index01(const char *line, int *minutes, int *seconds, int *frames) {
    if (!line) return 0;
    const char *p = keyword(skip_lead(line), "INDEX");
    if (!p || p[0] != '0' || p[1] != '1' || !blank(p[2])) return 0;
    p += 2;
    while (blank(*p)) ++p;
    int v[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        int digits = 0;
        // One or two digits per field. With 123:00:00 the loop stops after 12, finds 3 where the
        // colon belongs, and the line is refused.
        while (digits < 2 && *p >= '0' && *p <= '9') {
            v[k] = v[k] * 10 + (*p++ - '0');
            ++digits;
        }
        if (digits == 0) return 0;
        if (k < 2 && *p++ != ':') return 0;
    }
    // CD time counts 75 frames to a second, so frames run from 0 to 74.
    if (v[1] > 59 || v[2] > 74) return 0;
    if (minutes) *minutes = v[0];
    if (seconds) *seconds = v[1];
    if (frames) *frames = v[2];
    return 1;
}

// Puts a name from the sheet into the sheet's own folder: discs/game.cue with t.bin keeps the
// first 6 characters and gives discs/t.bin. A backslash is taken as separator only if the path has
// no forward slash. A result that would be cut short is emptied and refused, so a truncated path
// is not opened by mistake.
int vkr_cue_path_for_file(const char *cue_path, const char *name, char *out, size_t out_size) {
    if (!cue_path || !name || !out || out_size == 0) return 0;
    out[0] = '\0';
    const char *slash = std::strrchr(cue_path, '/');
    if (!slash) slash = std::strrchr(cue_path, '\\');
    const int folder = slash ? (int)(slash - cue_path + 1) : 0;
    const int n = std::snprintf(out, out_size, "%.*s%s", folder, cue_path, name);
    if (n < 0 || (size_t)n >= out_size || n > 1023) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// Fallback for two known Track 02 names whose data lies in a file with End added to the name. It
// succeeds only if that other file is readable; otherwise out is left empty, which the preparation
// takes as no Track 02.
int vkr_cue_known_split_track02_path(const char *cue_path, const char *name, char *out, size_t out_size) {
    if (!name || !out || out_size == 0) return 0;
    out[0] = '\0';
    const char *end = nullptr;
    if (gk_ascii_equal_nocase(name, "VKUS02.iso")) end = "VKUS02End.iso";
    if (gk_ascii_equal_nocase(name, "VKJP02.iso")) end = "VKJP02End.iso";
    if (!end || !vkr_cue_path_for_file(cue_path, end, out, out_size)) return 0;
    if (!vkr_path_is_readable(out)) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int vkr_path_replace_extension(const char *path, const char *extension, char *out, size_t out_size) {
    if (!path || !extension || !out || out_size == 0) return 0;
    out[0] = '\0';
    const char *slash = std::strrchr(path, '/');
    // The dot is searched from the last slash on, so a dot in a folder name is not mistaken for an
    // extension: cd.v1/track becomes cd.v1/track.ogg.
    const char *dot = std::strrchr(slash ? slash : path, '.');
    const int stem = dot ? (int)(dot - path) : (int)std::strlen(path);
    const int n = std::snprintf(out, out_size, "%.*s%s", stem, path, extension);
    if (n < 0 || (size_t)n >= out_size) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// Measures by seeking to the end. An empty file succeeds with size 0, so callers have to treat 0
// themselves; size is also 0 on failure, and only the return value tells the two apart.
int vkr_file_size(const char *path, uint64_t *size) {
    if (size) *size = 0;
    if (!path || !size) return 0;
    FILE *f = asset_open_regular_file(path);
    if (!f) return 0;
    long n = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) n = std::ftell(f);
    std::fclose(f);
    if (n < 0) return 0;
    *size = (uint64_t)n;
    return 1;
}

// The extension is compared from the last dot, so it must be passed with its dot, as in ".cue".
int vkr_path_has_extension_ci(const char *path, const char *extension) {
    if (!path || !extension) return 0;
    const char *dot = std::strrchr(path, '.');
    return dot && gk_ascii_equal_nocase(dot, extension) ? 1 : 0;
}

// Walks the RIFF chunks and reports where the sample bytes lie. It demands exactly one fmt and one
// data chunk, in either order, and chunks that end precisely at the RIFF end; other chunks are
// stepped over. The outputs stay 0 unless the whole walk succeeds.
int vkr_pcm_wave_data_span(const char *path, uint64_t file_size, uint64_t *data_offset, uint64_t *data_size) {
    if (data_offset) *data_offset = 0;
    if (data_size) *data_size = 0;
    if (!path || file_size <= 11) return 0;
    FILE *f = asset_open_regular_file(path);
    if (!f) return 0;
    auto read_at = [&](uint64_t at, uint8_t *buf, size_t n) {
        return std::fseek(f, (long)at, SEEK_SET) == 0 && std::fread(buf, 1, n, f) == n;
    };
    uint8_t head[12];
    bool ok = read_at(0, head, 12) && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    const uint64_t riff = ok ? gk_le32(head + 4) : 0;
    // A RIFF size above 11 puts riff_end at 20 or more, so riff_end - pos cannot wrap below zero
    // on the first pass with pos at 12.
    ok = ok && riff > 11 && file_size >= riff + 8;
    const uint64_t riff_end = riff + 8;
    bool fmt = false, data = false;
    uint64_t pos = 12, found_offset = 0, found_size = 0;
    while (ok && riff_end - pos >= 8) {
        uint8_t chunk[8];
        if (!read_at(pos, chunk, 8)) {
            ok = false;
            break;
        }
        const uint64_t size = gk_le32(chunk + 4);
        // RIFF chunks are padded to an even length, and the pad byte is not counted in the size
        // field. The 64-bit sum cannot overflow even for the largest 32-bit size.
        const uint64_t padded = size + (size & 1);
        // Keeps pos from ever passing riff_end, which the unsigned subtraction in the loop
        // condition relies on.
        if (padded > riff_end - pos - 8) {
            ok = false;
            break;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t f16[16];
            // Plain PCM, 2 channels, 44100 Hz, 16 bits: 4 bytes per frame and 44100 * 4 = 176400
            // bytes per second. This is the same format the audio stream is opened with, so
            // samples can be queued unchanged.
            ok = !fmt && size >= 16 && read_at(pos + 8, f16, 16) && gk_le16(f16) == 1 && gk_le16(f16 + 2) == 2 &&
                 gk_le32(f16 + 4) == 44100 && gk_le32(f16 + 8) == 176400 && gk_le16(f16 + 12) == 4 &&
                 gk_le16(f16 + 14) == 16;
            fmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            ok = !data && size > 0 && size % kSector == 0;
            data = true;
            found_offset = pos + 8;
            found_size = size;
        }
        // With a 16-byte fmt chunk at 12, the next chunk is at 12 + 8 + 16 = 36 and its payload at
        // 44. A data chunk of 4704 bytes then ends at 44 + 4704 = 4748, which matches riff_end
        // when the RIFF size is 4740.
        pos += 8 + padded;
    }
    std::fclose(f);
    if (!ok || !fmt || !data || pos != riff_end) return 0;
    if (data_offset) *data_offset = found_offset;
    if (data_size) *data_size = found_size;
    return 1;
}

// ------------------------------------------------------------ preparation

int veskar_v1_cdda_handoff_from_verified_media(const char *path, const char *md5_text, int track,
                                               VeskarV1CddaHandoff *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Track 2 is refused because it is the data track that the audio is paired with.
    if (track == 2 || track < 1 || track > 18) return fail(out, -1, kNotAudio, -1);
    const int variant = md5_text ? veskar_v1_track02_variant_for_md5(md5_text) : 0;
    if (!path || !path[0] || variant == 0) return fail(out, -2, kNotVerified, -2);
    out->variant = variant;
    // Checked after the hash, so a known image without a sheet gives 0 and its own message instead
    // of a negative result.
    if (!vkr_path_has_extension_ci(path, ".cue")) return fail(out, 0, kNoMetadata, 0);
    FILE *sheet = asset_open_regular_file(path);
    if (!sheet) return fail(out, 0, kNoSheet, 0);
    copy_text(out->cue_path, sizeof out->cue_path, path);

    char current[1024] = "", audio_name[1024] = "", data_name[1024] = "";
    int current_track = 0, audio_count = 0, index_count = 0, data_count = 0;
    bool in_audio = false;
    // Lines of up to 2,047 bytes; the tail of a longer one is dropped, never
    // read as a line of its own.
    char line[kMaxLine + 1];
    while (asset_read_text_line(sheet, line, sizeof line)) {
        const char *p = skip_lead(line);
        char name[1024];
        const char *after = nullptr;
        if (vkr_cue_file_line(p, name, sizeof name)) {
            // A FILE line applies to the TRACK lines below it, so the name is held until the next
            // FILE line replaces it.
            copy_text(current, sizeof current, name);
        } else if ((after = keyword(p, "TRACK")) != nullptr) {
            in_audio = false;
            // A TRACK line without a two-digit number leaves -1 here, so the INDEX lines below it
            // are not credited to the previous track.
            current_track = -1;
            if (after[0] >= '0' && after[0] <= '9' && after[1] >= '0' && after[1] <= '9' && blank(after[2])) {
                current_track = (after[0] - '0') * 10 + (after[1] - '0');
                const char *type = after + 2;
                while (blank(*type)) ++type;
                const bool audio = gk_ascii_equal_nocase_n(type, 5, "AUDIO", 5) && (blank(type[5]) || line_end(type[5]));
                bool data = false;
                for (const char *mode : {"MODE1/2352", "MODE1/2048"}) {
                    if (gk_ascii_equal_nocase_n(type, 10, mode, 10) && (blank(type[10]) || line_end(type[10])))
                        data = true;
                }
                if (current_track == track && audio) {
                    in_audio = true;
                    if (current[0]) {
                        copy_text(audio_name, sizeof audio_name, current);
                        ++audio_count;
                    }
                }
                if (current_track == 2 && data && current[0]) {
                    copy_text(data_name, sizeof data_name, current);
                    ++data_count;
                }
            }
        } else if (in_audio && current_track == track) {
            int m = 0, s = 0, f = 0;
            if (vkr_cue_index01(p, &m, &s, &f)) {
                // Matches are counted, not just stored, so that a sheet naming the track or its
                // index twice can be told from a clear one further down.
                ++index_count;
                out->index01_minutes = m;
                out->index01_seconds = s;
                out->index01_frames = f;
                // Position in sectors from the start of the file, 75 to a second and 4500 to a
                // minute: 01:02:03 gives 4500 + 150 + 3 = 4653.
                out->index01_position = m * 4500 + s * 75 + f;
            }
        }
    }
    std::fclose(sheet);

    char track02[1024] = "", audio[1024] = "", ogg[1024] = "";
    if (data_name[0]) {
        if (!vkr_cue_path_for_file(path, data_name, track02, sizeof track02) || !vkr_path_is_readable(track02)) {
            // Emptied before the fallback, because track02 being non-empty is what later says that
            // a readable data file was found.
            track02[0] = '\0';
            vkr_cue_known_split_track02_path(path, data_name, track02, sizeof track02);
        }
    }
    const bool have_audio = audio_name[0] && vkr_cue_path_for_file(path, audio_name, audio, sizeof audio);
    // The direct road needs exactly one matching audio track, one INDEX 01 and one data track,
    // with both files readable.
    const bool first_road = audio_count == 1 && index_count == 1 && data_count == 1 && have_audio && vkr_path_is_readable(audio) &&
                            track02[0];
    // Taken only when the audio file named by the sheet cannot be read: the same path with the
    // extension .ogg is tried instead.
    const bool ogg_road = have_audio && !vkr_path_is_readable(audio) &&
                          vkr_path_replace_extension(audio, ".ogg", ogg, sizeof ogg) && vkr_path_is_readable(ogg) && track02[0];
    if (!first_road && !ogg_road) return fail(out, 0, kNoPair, 0);
    copy_text(out->audio_path, sizeof out->audio_path, first_road ? audio : ogg);
    copy_text(out->track02_path, sizeof out->track02_path, track02);

    uint64_t size = 0;
    if (!vkr_file_size(out->audio_path, &size)) return fail(out, 0, kNoSize, 0);
    out->file_size = size;
    if (vkr_path_has_extension_ci(out->audio_path, ".ogg")) {
        out->ogg = 1;
    } else if (vkr_path_has_extension_ci(out->audio_path, ".wav")) {
        uint64_t offset = 0, length = 0;
        // In a WAVE the data chunk fixes where the samples begin, so an index other than 00:00:00
        // is refused, not added on top.
        if (out->index01_position != 0 || !vkr_pcm_wave_data_span(out->audio_path, size, &offset, &length))
            return fail(out, 0, kBadWave, 0);
        out->start_offset = offset;
        out->sector_count = length / kSector;
    } else {
        const uint64_t start = (uint64_t)out->index01_position * kSector;
        // The first test also refuses an empty file and keeps size - start from wrapping. The rest
        // has to be whole sectors, since the pump reads nothing smaller.
        if (start >= size || (size - start) % kSector != 0) return fail(out, 0, kBadRaw, 0);
        out->start_offset = start;
        out->sector_count = (size - start) / kSector;
    }
    // Set last, after each check has passed, because these fields are what the start calls trust.
    out->status = 1;
    out->track = track;
    out->ready[0] = out->ready[1] = 1;
    return 1;
}

int veskar_v1_track01_cdda_handoff_from_verified_media(const char *path, const char *md5_text,
                                                       VeskarV1CddaHandoff *out) {
    return veskar_v1_cdda_handoff_from_verified_media(path, md5_text, 1, out);
}

// ------------------------------------------------------------ player

int veskar_v1_cdda_stream_start(const VeskarV1CddaHandoff *h, VeskarV1CddaStream *player) {
    if (!player || !handoff_ready(h)) return 0;
    // The sectors must reach exactly to the end of the file. This also catches a WAVE that has
    // further chunks after its data.
    if (!h->ogg && (h->sector_count == 0 || h->file_size != h->start_offset + h->sector_count * kSector)) return 0;
    std::memset(player, 0, sizeof *player);
    FILE *f = asset_open_regular_file(h->audio_path);
    if (!f) return 0;
    // No decoder for an Ogg track is part of the program: it is never played.
    if (h->ogg || std::fseek(f, (long)h->start_offset, SEEK_SET) != 0 || !open_stream(player)) {
        std::fclose(f);
        std::memset(player, 0, sizeof *player);
        return 0;
    }
    player->file = f;
    PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(player->stream));
    player->loop_start = h->start_offset;
    player->loop_span = h->sector_count;
    player->ogg = h->ogg;
    player->playing = 1;
    return 1;
}

// Plays any ready handoff; the track number was fixed when the handoff was prepared and is not
// looked at here.
int veskar_v1_track01_cdda_stream_start(const VeskarV1CddaHandoff *h, VeskarV1CddaStream *player) {
    return veskar_v1_cdda_stream_start(h, player);
}

// Plays from the caller's bytes, which must be the whole audio file, header included, since
// start_offset counts from its beginning. The bytes are not copied or freed by the player, so they
// must stay valid and unchanged until it is stopped.
int veskar_v1_cdda_stream_start_memory(const VeskarV1CddaHandoff *h, const uint8_t *base, uint64_t length,
                                       VeskarV1CddaStream *player) {
    if (!player || !base || length < 1 || length > kMaxMemory || !handoff_ready(h) || h->ogg) return 0;
    if (length != h->file_size || h->sector_count == 0 || h->start_offset > length) return 0;
    // Relies on the line above having shown that start_offset does not exceed length.
    if ((length - h->start_offset) % kSector != 0 || (length - h->start_offset) / kSector != h->sector_count) return 0;
    std::memset(player, 0, sizeof *player);
    player->memory = base;
    player->memory_length = length;
    if (!open_stream(player)) {
        std::memset(player, 0, sizeof *player);
        return 0;
    }
    player->memory_position = player->loop_start = h->start_offset;
    player->loop_span = h->sector_count;
    player->ogg = h->ogg;
    player->playing = 1;
    PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(player->stream));
    return 1;
}

int veskar_v1_track01_cdda_stream_start_memory(const VeskarV1CddaHandoff *h, const uint8_t *base, uint64_t length,
                                               VeskarV1CddaStream *player) {
    return veskar_v1_cdda_stream_start_memory(h, base, length, player);
}

// Tops the queue up to VKR_CDDA_QUEUE_SECTORS and wraps round at the end of the track. Returns 1
// when the queue is full enough and 0 when the player is not running or a step fails; sectors
// queued before the failure remain queued.
int veskar_v1_cdda_stream_pump(VeskarV1CddaStream *p) {
    if (!p || !p->playing || !p->stream || !p->loop_span) return 0;
    const bool memory = p->memory && p->memory_length;
    const uint64_t loop_end = p->loop_start + p->loop_span * kSector;
    if (memory) {
        // A position equal to loop_end is legal: it is how a finished pass looks until the next
        // sector is wanted.
        if (p->loop_start > p->memory_length || loop_end > p->memory_length || p->memory_position < p->loop_start ||
            p->memory_position > loop_end)
            return 0;
    } else if (!p->file) {
        return 0;
    }
    const int queued = PLAT_GetAudioStreamQueued(p->stream);
    if (queued < 0) return 0;
    if (queued >= VKR_CDDA_QUEUE_SECTORS * VKR_CDDA_SECTOR) return 1;
    // The queue is measured in bytes and the division rounds down. With one and a half sectors
    // waiting it counts 1, so the refill ends half a sector above the target, not below it.
    const int add = VKR_CDDA_QUEUE_SECTORS - queued / VKR_CDDA_SECTOR;
    uint8_t sector[VKR_CDDA_SECTOR];
    for (int i = 0; i < add; ++i) {
        if (memory) {
            if (p->memory_position == loop_end) {
                p->memory_position = p->loop_start;
                ++p->passes;
            }
            std::memcpy(sector, p->memory + p->memory_position, kSector);
            if (!PLAT_PutAudioStreamData(p->stream, sector, VKR_CDDA_SECTOR)) return 0;
            p->memory_position += kSector;
        } else {
            // The rewind happens just before the next read. The first pass needs none, because
            // start has already placed the file at loop_start.
            if (p->pass_sectors == p->loop_span) {
                if (std::fseek(p->file, (long)p->loop_start, SEEK_SET) != 0) return 0;
                p->pass_sectors = 0;
                ++p->passes;
            }
            if (std::fread(sector, 1, kSector, p->file) != kSector) return 0;
            if (!PLAT_PutAudioStreamData(p->stream, sector, VKR_CDDA_SECTOR)) return 0;
        }
        ++p->pass_sectors;
        ++p->total_sectors;
    }
    return 1;
}

int veskar_v1_track01_cdda_stream_pump(VeskarV1CddaStream *player) { return veskar_v1_cdda_stream_pump(player); }

// Can be called repeatedly or on a cleared player, since the final clearing leaves no stream or
// file to release twice. Returns the result of closing the file, 0 if there was none. Memory given
// by the caller is only forgotten.
int veskar_v1_cdda_stream_stop(VeskarV1CddaStream *player) {
    if (!player) return 0;
    // A stream stands for one start of the audio subsystem, let go once.
    if (player->stream) {
        PLAT_DestroyAudioStream(player->stream);
        PLAT_QuitSubSystem(PLAT_INIT_AUDIO);
    }
    const int closed = player->file ? std::fclose(player->file) : 0;
    std::memset(player, 0, sizeof *player);
    return closed;
}

int veskar_v1_track01_cdda_stream_stop(VeskarV1CddaStream *player) { return veskar_v1_cdda_stream_stop(player); }

// Meant to be called again and again while music is wanted, as each call also pumps. Returns 1
// when music is playing and topped up, or is not wanted; 0 when it is wanted but cannot be had.
int veskar_v1_track01_cdda_lifecycle_update(const VeskarV1CddaHandoff *handoff, int music_wanted,
                                            VeskarV1CddaStream *player) {
    if (!player) return 0;
    if (music_wanted && handoff_ready(handoff)) {
        // A handoff is read only when nothing is playing, so passing another one does not change
        // the track. Music has to be stopped first, for instance by a call with music_wanted 0.
        if (!player->playing && !veskar_v1_cdda_stream_start(handoff, player)) return 0;
        return veskar_v1_cdda_stream_pump(player);
    }
    // Also reached when music is wanted but the handoff is not ready, so a player still running
    // from before is silenced.
    veskar_v1_cdda_stream_stop(player);
    return music_wanted ? 0 : 1;
}
