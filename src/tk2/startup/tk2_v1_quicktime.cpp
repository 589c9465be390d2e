/*
 * Reads QuickTime movies held in memory and joins the two parts of a Macintosh movie into one such
 * buffer. The readers walk nested atoms down to one video and one sound track, check the tables
 * while filling a Tk2QtTrack, then step through chunks and samples to turn a sample number into a
 * byte range. Tracks and samples hold pointers into the caller's movie, so that buffer must
 * outlive them. The view builder puts the movie header before the media and shifts the chunk
 * offsets; its buffer belongs to the view until tk2_v1_mac_movie_view_free.
 */
#include "tk2/startup/tk2_v1_quicktime.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

// Reads four characters big-endian, as gk_be32 reads the type field of an atom, so types compare
// as plain integers. No terminating zero is needed.
uint32_t four(const char t[4]) { return gk_be32(reinterpret_cast<const uint8_t *>(t)); }

// The header of the atom at the start of data: its length and its whole
// size; false when it does not fit.
bool atom_at(const uint8_t *data, uint64_t room, uint64_t *header, uint64_t *atom_size) {
    if (room < 8) return false;
    uint64_t n = gk_be32(data), h = 8;
    // A size of 0 means the atom fills the room it is in. A size of 1 means the real size is a
    // 64-bit number after the type, which makes the header 16 bytes instead of 8.
    if (n == 0) {
        n = room;
    } else if (n == 1) {
        if (room < 16) return false;
        n = (uint64_t)gk_be32(data + 8) << 32 | gk_be32(data + 12);
        h = 16;
    }
    // An accepted atom is at least as long as its header, so walks that add this length to their
    // position always move on and come to an end. It also keeps size - header from wrapping.
    if (n < h || n > room) return false;
    *header = h;
    *atom_size = n;
    return true;
}

// Containers the rebase walks into; "meta" starts with version and flags.
bool is_container(uint32_t type) {
    static const char *const k[] = {"moov", "trak", "mdia", "minf", "dinf",
                                    "stbl", "edts", "udta", "meta"};
    for (const char *t : k) {
        if (type == four(t)) return true;
    }
    return false;
}

// Adds delta in place to the chunk offsets of a stco table, or of a co64 table when wide is set.
// The count is at byte 4 and the entries start at byte 8. An offset at or past limit, or one whose
// sum would not fit its entry, stays as it is.
void rebase_table(uint8_t *payload, uint64_t size, bool wide, uint64_t delta, uint64_t limit) {
    if (size < 8) return;
    const uint64_t count = gk_be32(payload + 4), width = wide ? 8 : 4;
    // Dividing the room avoids an overflow that multiplying the count could cause. With size 20
    // and 4-byte entries, (20 - 8) / 4 allows 3, and a count of 4 leaves the whole table
    // untouched.
    if (count > (size - 8) / width) return;
    for (uint64_t i = 0; i < count; ++i) {
        uint8_t *p = payload + 8 + i * width;
        if (wide) {
            const uint64_t v = (uint64_t)gk_be32(p) << 32 | gk_be32(p + 4);
            if (v >= limit || v > UINT64_MAX - delta) continue;
            gk_put_be32(p, (uint32_t)((v + delta) >> 32));
            gk_put_be32(p + 4, (uint32_t)(v + delta));
        } else {
            const uint64_t v = gk_be32(p);
            if (v >= limit || v + delta > UINT32_MAX) continue;
            gk_put_be32(p, (uint32_t)(v + delta));
        }
    }
}

// The first child of each of these types must be there.
bool child(const uint8_t *payload, uint64_t size, const char *type, const uint8_t **out,
           uint64_t *out_size) {
    const uint8_t *atom = nullptr;
    uint64_t n = 0;
    return qt_child(payload, size, type, &atom, &n, 0) && qt_payload(atom, n, out, out_size);
}

// A track's tables as the decoder needs them; false rejects the movie.
bool read_track(const uint8_t *trak, uint64_t size, Tk2QtTrack *t) {
    *t = Tk2QtTrack{};
    const uint8_t *mdia, *mdhd, *hdlr, *minf, *stbl;
    uint64_t mdia_n, mdhd_n, hdlr_n, minf_n, stbl_n;
    if (!child(trak, size, "mdia", &mdia, &mdia_n) ||
        !child(mdia, mdia_n, "mdhd", &mdhd, &mdhd_n) ||
        !child(mdia, mdia_n, "hdlr", &hdlr, &hdlr_n) ||
        !child(mdia, mdia_n, "minf", &minf, &minf_n) ||
        !child(minf, minf_n, "stbl", &stbl, &stbl_n)) {
        return false;
    }
    // Only the version 0 layout of mdhd is read, where the time scale is at byte 12. An accepted
    // track never has a time scale of zero.
    if (mdhd_n < 24 || mdhd[0] != 0 || gk_be32(mdhd + 12) == 0) return false;
    t->time_scale = gk_be32(mdhd + 12);
    if (hdlr_n < 12) return false;
    const uint32_t subtype = gk_be32(hdlr + 8);
    // A track that is neither video nor sound fails here, and qt_find_tracks then gives up on the
    // whole movie, not just on this track.
    if (subtype != four("vide") && subtype != four("soun")) return false;
    t->video = subtype == four("vide");
    if (!child(stbl, stbl_n, "stsd", &t->stsd, &t->stsd_size) ||
        !child(stbl, stbl_n, "stts", &t->stts, &t->stts_size) ||
        !child(stbl, stbl_n, "stsc", &t->stsc, &t->stsc_size) ||
        !child(stbl, stbl_n, "stsz", &t->stsz, &t->stsz_size)) {
        return false;
    }
    // Either kind of offset table ends up in stco; co64 records the entry width that walk_samples
    // needs to step through it.
    if (!child(stbl, stbl_n, "stco", &t->stco, &t->stco_size)) {
        if (!child(stbl, stbl_n, "co64", &t->stco, &t->stco_size)) return false;
        t->co64 = 1;
    }
    // One sample description, inside its atom.
    if (t->stsd_size < 16 || gk_be32(t->stsd + 4) != 1) return false;
    const uint64_t entry_size = gk_be32(t->stsd + 8);
    if (entry_size < 16 || entry_size > t->stsd_size - 8) return false;
    const uint8_t *entry = t->stsd + 8;
    t->format = gk_be32(entry + 4);
    if (t->video) {
        if (entry_size < 86) return false;
        t->width = gk_be16(entry + 32);
        t->height = gk_be16(entry + 34);
        t->depth = gk_be16(entry + 82);
    } else {
        if (entry_size < 36) return false;
        t->channels = gk_be16(entry + 24);
        t->bits = gk_be16(entry + 26);
        // The rate is a 16.16 fixed-point number and only its whole part is kept: 22050 Hz is
        // stored as 0x56220000 and read here as 0x5622.
        t->rate = gk_be16(entry + 32);
    }
    if (t->stsz_size < 12 || gk_be32(t->stsz + 8) == 0) return false;
    t->sample_count = gk_be32(t->stsz + 8);
    // A nonzero size at byte 4 holds for all samples and needs no table. With 0 there, the table
    // must have 4 bytes for each sample, because walk_samples indexes it without testing again.
    if (gk_be32(t->stsz + 4) == 0 && (t->stsz_size - 12) / 4 < t->sample_count) return false;
    if (t->stts_size < 16 || gk_be32(t->stts + 4) == 0 || gk_be32(t->stts + 12) == 0) return false;
    // Only the first stts entry is used, so a track whose durations vary reports that of its first
    // run of samples.
    t->sample_duration = gk_be32(t->stts + 12);
    // walk_samples subtracts 8 from both sizes, which would wrap around for a shorter table.
    if (t->stsc_size < 8 || t->stco_size < 8) return false;
    return true;
}

// Walks the track's samples chunk by chunk: visit(index, offset, size) for
// each, until it returns false. False when a table does not fit, a chunk
// has no samples or a sample leaves the buffer before the walk ends.
template <typename Visit>
bool walk_samples(uint64_t size, const Tk2QtTrack *t, Visit visit) {
    const uint64_t entries = gk_be32(t->stsc + 4);
    if (entries == 0 || entries > (t->stsc_size - 8) / 12) return false;
    const uint64_t chunks = gk_be32(t->stco + 4), width = t->co64 ? 8 : 4;
    if (chunks > (t->stco_size - 8) / width) return false;
    const uint32_t constant = gk_be32(t->stsz + 4);
    uint64_t index = 0;
    for (uint64_t chunk = 1; chunk <= chunks; ++chunk) {
        // The entry in force is the last one that starts at or before the
        // chunk, and the first one when none does.
        const uint8_t *in_force = t->stsc + 8;
        // Searching from the end finds the latest entry that has started. With entries starting at
        // chunks 1 and 5, chunk 4 uses the first and chunk 7 the second.
        for (uint64_t e = entries; e-- > 0;) {
            if (gk_be32(t->stsc + 8 + 12 * e) <= chunk) {
                in_force = t->stsc + 8 + 12 * e;
                break;
            }
        }
        const uint64_t per_chunk = gk_be32(in_force + 4);
        if (per_chunk == 0) return false;
        const uint8_t *p = t->stco + 8 + (chunk - 1) * width;
        uint64_t at = t->co64 ? (uint64_t)gk_be32(p) << 32 | gk_be32(p + 4) : gk_be32(p);
        for (uint64_t k = 0; k < per_chunk && index < t->sample_count; ++k, ++index) {
            const uint64_t n = constant ? constant : gk_be32(t->stsz + 12 + 4 * index);
            // Testing at against size first keeps size - at from wrapping.
            if (at > size || n > size - at) return false;
            if (!visit(index, at, n)) return true;
            at += n;
        }
        if (index >= t->sample_count) return true;
    }
    // The chunks can run out before sample_count is reached and the answer is still true. Callers
    // must check that they got what they wanted: locate uses found, the offsets call uses written.
    return true;
}

int locate(const uint8_t *movie, uint64_t size, const Tk2QtTrack *t, uint64_t n, Tk2QtSample *out) {
    *out = Tk2QtSample{};
    if (n >= t->sample_count) return 0;
    bool found = false;
    // Returning false on sample n ends the walk with true, so damage behind that sample does not
    // matter, while damage before it still fails the lookup.
    const bool whole = walk_samples(size, t, [&](uint64_t index, uint64_t at, uint64_t length) {
        if (index != n) return true;
        out->data = movie + at;
        out->size = length;
        found = true;
        return false;
    });
    if (!whole || !found) {
        *out = Tk2QtSample{};
        return 0;
    }
    out->format = t->format;
    out->width = t->width;
    out->height = t->height;
    out->time_scale = t->time_scale;
    out->sample_count = t->sample_count;
    return 1;
}

}  // namespace

int qt_payload(const uint8_t *atom, uint64_t size, const uint8_t **payload,
               uint64_t *payload_size) {
    uint64_t header = 0, n = 0;
    // The size passed in must be exactly the atom's, as qt_child reports it; a longer buffer that
    // merely starts with the atom is refused.
    if (!atom || !atom_at(atom, size, &header, &n) || n != size) return 0;
    *payload = atom + header;
    *payload_size = size - header;
    return 1;
}

int qt_child(const uint8_t *data, uint64_t size, const char type[4], const uint8_t **atom,
             uint64_t *atom_size, int n) {
    if (!data || !type || n < 0) return 0;
    const uint32_t wanted = four(type);
    uint64_t at = 0;
    while (at < size) {
        uint64_t header = 0, length = 0;
        if (!atom_at(data + at, size - at, &header, &length)) return 0;
        // The decrement runs only when the type matches, so n counts atoms of the wanted type: n =
        // 1 passes over the first match and returns the second.
        if (gk_be32(data + at + 4) == wanted && n-- == 0) {
            *atom = data + at;
            *atom_size = length;
            return 1;
        }
        at += length;
    }
    return 0;
}

int qt_child_payload(const uint8_t *atom, uint64_t size, const char type[4],
                     const uint8_t **payload, uint64_t *payload_size) {
    const uint8_t *p = nullptr;
    uint64_t n = 0;
    return qt_payload(atom, size, &p, &n) && child(p, n, type, payload, payload_size) ? 1 : 0;
}

int qt_find_tracks(const uint8_t *movie, uint64_t size, Tk2QtTrack *video, Tk2QtTrack *sound) {
    const uint8_t *moov = nullptr, *payload = nullptr;
    uint64_t moov_n = 0, payload_n = 0;
    if (!video || !sound || !qt_child(movie, size, "moov", &moov, &moov_n, 0) ||
        !qt_payload(moov, moov_n, &payload, &payload_n)) {
        return 0;
    }
    bool have_video = false, have_sound = false;
    const uint8_t *trak = nullptr;
    uint64_t trak_n = 0;
    // Each call counts from the first child again up to the i-th trak. Later tracks of a kind
    // already found are dropped but must still parse. A broken atom ends the loop just as the last
    // track does.
    for (int i = 0; qt_child(payload, payload_n, "trak", &trak, &trak_n, i); ++i) {
        const uint8_t *body = nullptr;
        uint64_t body_n = 0;
        Tk2QtTrack t{};
        if (!qt_payload(trak, trak_n, &body, &body_n) || !read_track(body, body_n, &t)) return 0;
        if (t.video && !have_video) {
            *video = t;
            have_video = true;
        } else if (!t.video && !have_sound) {
            *sound = t;
            have_sound = true;
        }
    }
    return have_video && have_sound ? 1 : 0;
}

int qt_sample(const uint8_t *movie, uint64_t size, const Tk2QtTrack *track, uint64_t n,
              Tk2QtSample *out) {
    if (!out) return 0;
    *out = Tk2QtSample{};
    if (!movie || !track) return 0;
    return locate(movie, size, track, n, out);
}

int tk2_v1_mac_quicktime_inspect(const uint8_t *movie, uint64_t size, Tk2QuickTimeInfo *info) {
    if (!info) return 0;
    *info = Tk2QuickTimeInfo{};
    Tk2QtTrack v{}, s{};
    if (!qt_find_tracks(movie, size, &v, &s)) return 0;
    info->video_format = v.format;
    info->audio_format = s.format;
    info->width = v.width;
    info->height = v.height;
    info->depth = v.depth;
    info->channels = s.channels;
    info->bits = (uint16_t)s.bits;
    info->audio_sample_rate = s.rate;
    info->video_sample_count = v.sample_count;
    info->audio_sample_count = s.sample_count;
    info->video_time_scale = v.time_scale;
    info->audio_time_scale = s.time_scale;
    info->video_sample_duration = v.sample_duration;
    info->audio_sample_duration = s.sample_duration;
    return 1;
}

int tk2_v1_mac_quicktime_video_sample(const uint8_t *movie, uint64_t size, uint64_t n,
                                      Tk2QtSample *out) {
    Tk2QtTrack v{}, s{};
    if (!out) return 0;
    *out = Tk2QtSample{};
    // The movie must hold both a video and a sound track, even though one of them is enough for
    // this lookup.
    return qt_find_tracks(movie, size, &v, &s) ? locate(movie, size, &v, n, out) : 0;
}

int tk2_v1_mac_quicktime_audio_sample(const uint8_t *movie, uint64_t size, uint64_t n,
                                      Tk2QtSample *out) {
    Tk2QtTrack v{}, s{};
    if (!out) return 0;
    *out = Tk2QtSample{};
    return qt_find_tracks(movie, size, &v, &s) ? locate(movie, size, &s, n, out) : 0;
}

int tk2_v1_mac_quicktime_audio_offsets(const uint8_t *movie, uint64_t size, uint64_t *offsets,
                                       uint64_t count) {
    Tk2QtTrack v{}, s{};
    // The exact count gives each index the walk can visit a place in offsets. A walk that fails
    // midway leaves the earlier offsets written.
    if (!offsets || !qt_find_tracks(movie, size, &v, &s) || count != s.sample_count) return 0;
    uint64_t written = 0;
    const bool whole = walk_samples(size, &s, [&](uint64_t index, uint64_t at, uint64_t) {
        offsets[index] = at;
        written = index + 1;
        return true;
    });
    return whole && written == count ? 1 : 0;
}

void mac_movie_rebase_atoms(uint8_t *atoms, uint64_t size, uint64_t delta, uint64_t limit) {
    uint64_t at = 0;
    while (atoms && at < size) {
        uint64_t header = 0, length = 0;
        // A malformed atom ends the walk at this level only; offsets already shifted stay shifted
        // and the caller is not told.
        if (!atom_at(atoms + at, size - at, &header, &length)) return;
        const uint32_t type = gk_be32(atoms + at + 4);
        uint8_t *payload = atoms + at + header;
        const uint64_t payload_size = length - header;
        if (type == four("stco") || type == four("co64")) {
            rebase_table(payload, payload_size, type == four("co64"), delta, limit);
        } else if (type == four("meta")) {
            if (payload_size >= 4)
                mac_movie_rebase_atoms(payload + 4, payload_size - 4, delta, limit);
        } else if (is_container(type)) {
            mac_movie_rebase_atoms(payload, payload_size, delta, limit);
        }
        at += length;
    }
}

int tk2_v1_mac_movie_view_build(const uint8_t *data, size_t data_size, const uint8_t *moov,
                                size_t moov_size, Tk2MacMovieView *view) {
    if (!view) return -1;
    *view = Tk2MacMovieView{};
    if (!data || !moov || data_size <= 7 || moov_size <= 7) return -1;
    // The media atom sits within the fork's first 64 bytes and runs to its
    // end (a size of 0 says so too).
    uint64_t media = UINT64_MAX;
    const uint64_t last = data_size - 8 < 64 ? data_size - 8 : 64;
    for (uint64_t i = 0; i <= last; ++i) {
        const uint32_t n = gk_be32(data + i);
        if (std::memcmp(data + i + 4, "mdat", 4) == 0 && (n == 0 || n == data_size - i)) {
            media = i;
            break;
        }
    }
    if (media == UINT64_MAX) return -1;
    // The shift moov_size - media is unsigned and the rebase can only add, so the media may not
    // start later than the header is long.
    if (gk_be32(moov) != moov_size || std::memcmp(moov + 4, "moov", 4) != 0 || media > moov_size)
        return -1;
    // Bytes before the media atom are dropped. With a 1000-byte header and the media at 16, the
    // shift is 984: offset 24 becomes 1008, still 8 bytes into the media atom, which now starts at
    // 1000.
    const uint64_t media_size = data_size - media;
    uint8_t *buffer = static_cast<uint8_t *>(std::malloc(moov_size + media_size));
    if (!buffer) return -1;
    std::memcpy(buffer, moov, moov_size);
    std::memcpy(buffer + moov_size, data + media, media_size);
    // Chunk offsets count from the data fork's start; in the joined buffer
    // the media moves to just after the movie header.
    mac_movie_rebase_atoms(buffer, moov_size, moov_size - media, data_size);
    *view = Tk2MacMovieView{buffer, moov_size + media_size, 0, moov_size};
    return 0;
}

// Clearing the view after the free makes a second call harmless, since free accepts null.
void tk2_v1_mac_movie_view_free(Tk2MacMovieView *view) {
    if (!view) return;
    std::free(view->buffer);
    *view = Tk2MacMovieView{};
}
