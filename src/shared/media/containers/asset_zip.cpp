/*
 * Reads zip archives from a file or from memory and delivers stored or deflated members as
 * buffers, files, callback pieces or MD5 digests. A lookup finds the end record, walks the central
 * directory it names, matches an entry, locates its data through the local header, and copies or
 * inflates it. ZipSrc hides where the bytes come from, and zip_inflate decodes the deflated
 * members for all readers. Sizes come from the central directory or the caller, and an inflated
 * member must yield exactly the declared number of bytes. Readers differ in how they treat
 * unusable names and damaged headers.
 */
#include "shared/media/containers/asset_zip.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "deps/deps_inflate.h"
#include "deps/deps_md5.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"

enum : uint32_t {
    ZIP_END_RECORD_BYTES = 22,
    ZIP_CENTRAL_HEADER_BYTES = 46,
    ZIP_LOCAL_HEADER_BYTES = 30,
    ZIP_END_WINDOW = 65535 + 22,  // longest comment plus the end record
    ZIP_NAME_MAX = GLIMMERAK_ZIP_NAME_MAX,
    ZIP_SHORT_NAME_MAX = 255,
};

// ------------------------------------------------------------ byte sources

// An archive on disk or in memory, read by absolute offsets; pos is where
// the file stands, to skip needless seeks.
using ZipSrc = GlimmerakZipSource;

// Takes the size once, at opening, and leaves the FILE with the caller. UINT64_MAX as pos means
// the position is unknown, which forces a seek before the first read.
static int zsrc_open_file(ZipSrc *s, FILE *fp) {
    s->fp = fp;
    s->mem = nullptr;
    s->size = 0;
    s->pos = UINT64_MAX;
    struct stat st;
    if (!fp || ::fstat(fileno(fp), &st) != 0 || st.st_size < 0) return 0;
    s->size = (uint64_t)st.st_size;
    return 1;
}

// Null data counts as an empty archive, so the search for an end record fails instead of reading.
static void zsrc_open_mem(ZipSrc *s, const uint8_t *data, size_t size) {
    s->fp = nullptr;
    s->mem = data;
    s->size = data ? (uint64_t)size : 0;
    s->pos = 0;
}

// Reads exactly len bytes at off; 0 when they do not all exist.
static int zsrc_read(ZipSrc *s, uint64_t off, void *buf, size_t len) {
    // off is compared first so that the subtraction cannot wrap.
    if (off > s->size || (uint64_t)len > s->size - off) return 0;
    if (len == 0) return 1;
    if (s->mem) {
        std::memcpy(buf, s->mem + off, len);
        return 1;
    }
    // Reads that follow on from each other need no seek. Nothing else may move the FILE between
    // reads through the same source, or a skipped seek would fetch the wrong bytes.
    if (s->pos != off) {
        if (fseeko(s->fp, (off_t)off, SEEK_SET) != 0) {
            s->pos = UINT64_MAX;
            return 0;
        }
    }
    size_t n = std::fread(buf, 1, len, s->fp);
    s->pos = n == len ? off + len : UINT64_MAX;
    return n == len;
}

// ------------------------------------------------------------ directory

struct ZipEnd {
    uint64_t cd_offset;
    uint64_t cd_size;
    uint32_t entries;
};

// Finds the end record nearest the end of the archive within the last
// 65,557 bytes and checks that the directory it names can exist.
static int zip_find_end(ZipSrc *s, ZipEnd *end) {
    if (s->size < ZIP_END_RECORD_BYTES) return 0;
    uint64_t window = s->size < (uint64_t)ZIP_END_WINDOW ? s->size : (uint64_t)ZIP_END_WINDOW;
    uint64_t base = s->size - window;
    const uint8_t *w = nullptr;
    uint8_t *owned = nullptr;
    // Memory is searched in place; a file's tail needs a buffer of its own.
    if (s->mem) {
        w = s->mem + base;
    } else {
        owned = static_cast<uint8_t *>(std::malloc((size_t)window));
        if (!owned) return 0;
        if (!zsrc_read(s, base, owned, (size_t)window)) {
            std::free(owned);
            return 0;
        }
        w = owned;
    }
    int found = 0;
    // Starts 22 bytes before the end, so the fields read below stay inside the window, and goes
    // down to 0 inclusive. With a window of exactly 22 bytes only i = 0 is tried.
    for (uint64_t i = window - ZIP_END_RECORD_BYTES + 1; i-- > 0;) {
        if (w[i] == 0x50 && w[i + 1] == 0x4b && w[i + 2] == 0x05 && w[i + 3] == 0x06) {
            end->entries = gk_le16(w + i + 10);
            end->cd_size = gk_le32(w + i + 12);
            end->cd_offset = gk_le32(w + i + 16);
            found = 1;
            break;
        }
    }
    std::free(owned);
    if (!found) return 0;
    // In 64 bits, so that a directory offset near 4 GiB cannot wrap round to
    // look valid (ZIP64 archives put 0xFFFFFFFF there and fail here).
    if (end->cd_offset + end->cd_size > s->size) return 0;
    if (end->entries < 1 || end->cd_size < ZIP_CENTRAL_HEADER_BYTES) return 0;
    // 65,535 entries with 255-byte names and modest extra fields fit many
    // times over; a larger claim is not believed.
    if (end->cd_size > GLIMMERAK_ZIP_DIRECTORY_LIMIT) return 0;
    return 1;
}

using ZipEntry = GlimmerakZipEntry;

struct ZipWalk {
    uint64_t pos;
    uint32_t visited;
};

// A failed read or a foreign signature also counts as DONE; BROKEN is kept for an entry whose
// lengths overrun the directory. The loops here treat both as the end.
enum { ZIP_WALK_ENTRY = 1, ZIP_WALK_DONE = 0, ZIP_WALK_BROKEN = -1 };

// Next central header, whose name, extra field and comment must lie inside
// the directory.
static int zip_walk_next(ZipSrc *s, const ZipEnd *end, ZipWalk *w, ZipEntry *e) {
    // The walk is bounded twice, by the entry count and by the size of the directory, and ends at
    // whichever runs out first.
    if (w->visited >= end->entries) return ZIP_WALK_DONE;
    uint64_t cd_end = end->cd_offset + end->cd_size;
    if (w->pos > cd_end || cd_end - w->pos < ZIP_CENTRAL_HEADER_BYTES) return ZIP_WALK_DONE;
    uint8_t h[ZIP_CENTRAL_HEADER_BYTES];
    if (!zsrc_read(s, w->pos, h, sizeof h)) return ZIP_WALK_DONE;
    if (gk_le32(h) != 0x02014b50u) return ZIP_WALK_DONE;
    e->method = gk_le16(h + 10);
    e->csize = gk_le32(h + 20);
    e->usize = gk_le32(h + 24);
    e->name_len = gk_le16(h + 28);
    uint32_t extra_len = gk_le16(h + 30);
    uint32_t comment_len = gk_le16(h + 32);
    e->local_offset = gk_le32(h + 42);
    uint64_t after = w->pos + ZIP_CENTRAL_HEADER_BYTES;
    if ((uint64_t)e->name_len + extra_len + comment_len > cd_end - after) return ZIP_WALK_BROKEN;
    // An empty or over-long name does not stop the walk: the entry comes back with name_read 0 and
    // an empty string, and the caller decides whether to pass over it or give up.
    e->name_read = 0;
    e->name[0] = '\0';
    if (e->name_len >= 1 && e->name_len <= ZIP_NAME_MAX) {
        if (!zsrc_read(s, after, e->name, e->name_len)) return ZIP_WALK_DONE;
        e->name[e->name_len] = '\0';
        e->name_read = 1;
    }
    // The walk moves on only once the entry is accepted; after a failure it still stands at the
    // same header.
    w->pos = after + e->name_len + extra_len + comment_len;
    ++w->visited;
    return ZIP_WALK_ENTRY;
}

// Call only with name_read set: for an over-long name, name_len would index beyond what was
// stored.
static int zip_is_folder(const ZipEntry *e) { return e->name_len > 0 && e->name[e->name_len - 1] == '/'; }

// A stored name with a zero byte inside cannot be named by a C string and
// never matches.
static int zip_name_clean(const ZipEntry *e) { return std::strlen(e->name) == e->name_len; }

// Offset of the member's data after checking its local header. For the
// memory readers (strict) the header and the data must lie inside the archive.
static int zip_data_offset(ZipSrc *s, const ZipEntry *e, int strict, uint64_t *out) {
    uint8_t h[ZIP_LOCAL_HEADER_BYTES];
    if (!zsrc_read(s, e->local_offset, h, sizeof h)) return 0;
    if (gk_le32(h) != 0x04034b50u) return 0;
    // The local header has its own name and extra lengths, which can differ from the directory's.
    // With a local offset of 1000, an 8-byte name and 28 extra bytes, the data starts at 1000 + 30
    // + 8 + 28 = 1066.
    uint64_t off = (uint64_t)e->local_offset + ZIP_LOCAL_HEADER_BYTES + gk_le16(h + 26) + gk_le16(h + 28);
    // Without strict, the range is left to the caller or to the read that follows.
    if (strict && (off > s->size || e->csize > s->size - off)) return 0;
    *out = off;
    return 1;
}

// ------------------------------------------------------------ the walk, for other readers

// Finds the directory of the walk's source and stands before its first entry.
static int zip_walk_start(GlimmerakZipWalk *walk) {
    ZipEnd end;
    if (!zip_find_end(&walk->src, &end)) return 0;
    walk->cd_offset = end.cd_offset;
    walk->cd_size = end.cd_size;
    walk->entries = end.entries;
    walk->next = end.cd_offset;
    walk->visited = 0;
    return 1;
}

// The walk keeps fp without owning it: the caller leaves it open and unmoved while walking, and
// closes it.
int glimmerak_zip_walk_open_file(GlimmerakZipWalk *walk, FILE *fp) {
    return walk && zsrc_open_file(&walk->src, fp) && zip_walk_start(walk);
}

// Runs zip_walk_next on local copies of the public walk's state and writes the new position back
// whatever the outcome. The result is 1 for an entry, 0 at the end and -1 for a broken one.
int glimmerak_zip_walk_next(GlimmerakZipWalk *walk, GlimmerakZipEntry *entry) {
    if (!walk || !entry) return ZIP_WALK_DONE;
    const ZipEnd end{walk->cd_offset, walk->cd_size, walk->entries};
    ZipWalk w{walk->next, walk->visited};
    const int rc = zip_walk_next(&walk->src, &end, &w, entry);
    walk->next = w.pos;
    walk->visited = w.visited;
    return rc;
}

int glimmerak_zip_local_data_offset(FILE *fp, uint32_t local_offset, uint64_t *out) {
    ZipSrc s;
    if (!out || !zsrc_open_file(&s, fp)) return 0;
    // A non-strict check looks at nothing in the entry but local_offset, so the rest may stay
    // zero.
    ZipEntry e{};
    e.local_offset = local_offset;
    return zip_data_offset(&s, &e, 0, out);
}

// Deflate turns one bit pair into at most 258 bytes, so no stream expands
// more than 1,032 times; a declared size beyond that is a lie, and no room is
// made for it.
static int zip_sizes_plausible(uint16_t method, uint32_t csize, uint64_t usize) {
    // A 10-byte deflate stream may declare at most 10,320 bytes. Members that are not deflated
    // pass untested.
    return method != 8 || usize <= (uint64_t)csize * 1032u;
}

// Compares the part after the last slash, ignoring ASCII case, so "game.bin" finds
// "roms/a/Game.bin". The key must be the whole base name.
static int zip_base_name_matches(const ZipEntry *e, const char *key) {
    const char *base = e->name;
    for (uint32_t i = 0; i < e->name_len; ++i) {
        if (e->name[i] == '/') base = e->name + i + 1;
    }
    size_t bn = e->name_len - (size_t)(base - e->name);
    return gk_ascii_equal_nocase_n(base, bn, key, std::strlen(key)) ? 1 : 0;
}

// Works on the full stored path, so a suffix may reach across a slash: "a/game.bin" matches
// "roms/a/Game.bin".
static int zip_suffix_matches(const ZipEntry *e, const char *suffix) {
    size_t m = std::strlen(suffix);
    if (m > e->name_len) return 0;
    return gk_ascii_equal_nocase_n(e->name + (e->name_len - m), m, suffix, m) ? 1 : 0;
}

// Unlike the other two rules, this one respects case.
static int zip_exact_matches(const ZipEntry *e, const char *name) {
    return std::strlen(name) == e->name_len && std::memcmp(e->name, name, e->name_len) == 0;
}

// ------------------------------------------------------------ progress

struct ZipProgressState {
    GlimmerakZipProgress fn;
    void *user;
    uint64_t total;
    uint64_t step;
    uint64_t threshold;
};

static void zip_progress_init(ZipProgressState *p, GlimmerakZipProgress fn, void *user, uint64_t total) {
    p->fn = fn;
    p->user = user;
    p->total = total;
    // Aims at about 40 reports, with steps held between 1 MiB and 16 MiB: 200 MiB gives 5 MiB
    // steps, 10 MiB gives 1 MiB steps.
    uint64_t step = total / 40;
    if (step < (1u << 20)) step = 1u << 20;
    if (step > (16u << 20)) step = 16u << 20;
    p->step = step;
    p->threshold = step;
}

// 0 when the callback asks to cancel.
static int zip_progress_check(ZipProgressState *p, uint64_t done, int force) {
    if (!p || !p->fn) return 1;
    if (done < p->threshold && !force) return 1;
    // Steps that were overrun are covered by a single call: at 3.5 MiB with 1 MiB steps the next
    // threshold becomes 4 MiB.
    if (!p->fn(done, p->total, p->user)) return 0;
    while (p->threshold <= done) p->threshold += p->step;
    return 1;
}

// ------------------------------------------------------------ inflating

typedef int (*ZipEmit)(void *ctx, const uint8_t *data, size_t len);

// Describes one decode. With out set the result goes straight into that buffer; with out null it
// goes through emit in pieces, and emit is then required. Callers zero the struct first, which
// turns the optional checks off and selects 32 KiB for both piece sizes.
struct ZipInflateJob {
    uint64_t data_offset;
    uint32_t csize;
    uint64_t usize;
    size_t in_piece;        // largest read of compressed input from a file
    int finish_mode;        // finishing mode once all input has been read
    int need_stream_end;    // the final block must have been seen
    int need_all_input;     // every compressed byte must have been used
    uint8_t *out;           // whole-result mode: the buffer of usize bytes
    size_t window;          // window mode: bytes handed to emit at a time
    ZipEmit emit;
    void *emit_ctx;
    ZipProgressState *progress;
};

enum { ZIP_INFLATE_OK = 1, ZIP_INFLATE_FAILED = 0, ZIP_INFLATE_CANCELLED = -2 };

// Decodes one raw-deflate member. Success needs exactly usize bytes of
// output: one byte more, and the member fails.
static int zip_inflate(ZipSrc *s, const ZipInflateJob *job) {
    // Memory input is handed over in one go without passing zsrc_read, so its range is checked
    // here.
    if (s->mem && ((uint64_t)job->csize > s->size || job->data_offset > s->size - job->csize)) {
        return ZIP_INFLATE_FAILED;
    }
    DepsInflate z;
    std::memset(&z, 0, sizeof z);
    // Once this succeeds, every exit passes done, which releases the decoder.
    if (!deps_inflate_begin_raw(&z)) return ZIP_INFLATE_FAILED;
    static constexpr size_t k_max_piece = 32768;
    uint8_t inbuf[k_max_piece];
    uint8_t window_buf[k_max_piece];
    size_t piece = job->in_piece == 0 || job->in_piece > k_max_piece ? k_max_piece : job->in_piece;
    size_t window = job->window == 0 || job->window > k_max_piece ? k_max_piece : job->window;
    // One spare byte, offered once the buffer is full. The decoder can then run on to its end
    // marker, and a byte written here shows that the member is longer than declared.
    uint8_t probe = 0;
    int full = 0;  // whole-result mode: the buffer is full, output goes to probe
    uint64_t produced = 0;
    uint64_t read_total = 0;
    int ended = 0;
    int result = ZIP_INFLATE_FAILED;

    if (job->out) {
        z.next_out = job->out;
        z.avail_out = (size_t)job->usize;
        // An empty member starts out full, so its first output byte already fails it.
        if (job->usize == 0) {
            full = 1;
            z.next_out = &probe;
            z.avail_out = 1;
        }
    } else {
        z.next_out = window_buf;
        z.avail_out = window;
    }
    for (;;) {
        if (z.avail_in == 0 && read_total < job->csize) {
            if (s->mem) {
                z.next_in = s->mem + job->data_offset;
                z.avail_in = job->csize;
                read_total = job->csize;
            } else {
                uint64_t left = job->csize - read_total;
                size_t n = left < piece ? (size_t)left : piece;
                if (!zsrc_read(s, job->data_offset + read_total, inbuf, n)) goto done;
                z.next_in = inbuf;
                z.avail_in = n;
                read_total += n;
            }
        }
        // The decoder may be told to finish only when no further input will come.
        int finish = job->finish_mode && read_total == job->csize;
        size_t in_before = z.avail_in;
        size_t out_before = z.avail_out;
        int rc = deps_inflate_step(&z, finish);
        if (rc == DEPS_INFLATE_ERROR) goto done;
        size_t made = out_before - z.avail_out;
        if (job->out) {
            if (full) {
                if (made > 0) goto done;  // more than the declared size
            } else {
                produced += made;
                // Reaching the declared size switches output to the probe but does not end the
                // loop; the stream may still have its end marker to deliver.
                if (z.avail_out == 0) {
                    full = 1;
                    z.next_out = &probe;
                    z.avail_out = 1;
                }
            }
            // produced stops growing once the buffer is full, so the forced call happens a single
            // time, on the step that fills it.
            if (!zip_progress_check(job->progress, produced, full && made > 0)) {
                result = ZIP_INFLATE_CANCELLED;
                goto done;
            }
        } else if (made > 0) {
            produced += made;
            // Checked before emit, so the receiver gets no more than usize bytes. Earlier pieces
            // have already gone out when a later one fails, so receivers must be able to discard
            // what they got.
            if (produced > job->usize) goto done;
            if (!job->emit(job->emit_ctx, window_buf, made)) goto done;
            z.next_out = window_buf;
            z.avail_out = window;
        }
        if (rc == DEPS_INFLATE_STREAM_END) {
            ended = 1;
            break;
        }
        if (z.avail_in == 0 && read_total == job->csize) break;  // input used up
        // Neither input nor output moved; without this exit the loop could repeat the same step
        // for ever.
        if (made == 0 && in_before == z.avail_in && z.avail_in > 0) break;  // no progress possible
    }
    if (job->need_stream_end && !ended) goto done;
    if (job->need_all_input && (z.avail_in != 0 || read_total != job->csize)) goto done;
    if (produced != job->usize) goto done;
    result = ZIP_INFLATE_OK;
done:
    deps_inflate_end(&z);
    return result;
}

// ------------------------------------------------------------ zip module

enum ZipMatchRule { ZIP_MATCH_BASE_NAME, ZIP_MATCH_SUFFIX };

static int zip_entry_matches(const ZipEntry *e, int rule, const char *key) {
    if (!zip_name_clean(e) || zip_is_folder(e)) return 0;
    return rule == ZIP_MATCH_BASE_NAME ? zip_base_name_matches(e, key) : zip_suffix_matches(e, key);
}

// Shared body of the calls that extract into a buffer from a file: finds the first matching entry
// in directory order, checks method and sizes, allocates, then copies or inflates. On success the
// caller owns the buffer and releases it with free, or with glimmerak_zip_free_mapped when mapped
// is set. On failure or cancel the outputs stay null and 0.
static int zip_extract_impl(const char *path, const char *key, int rule, GlimmerakZipProgress progress,
                            void *user, int mapped, uint8_t **out_data, uint64_t *out_size) {
    if (out_data) *out_data = nullptr;
    if (out_size) *out_size = 0;
    if (!path || !key || !out_data || !out_size) return GLIMMERAK_ZIP_FAILED;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return GLIMMERAK_ZIP_FAILED;
    ZipSrc s;
    ZipEnd end;
    ZipEntry e;
    ZipWalk w;
    // These locals stand ahead of the first goto, because C++ does not allow a jump to out over
    // their initialisation.
    int status = GLIMMERAK_ZIP_FAILED;
    uint8_t *buf = nullptr;
    uint64_t data_off = 0;
    int found = 0;
    if (!zsrc_open_file(&s, fp) || !zip_find_end(&s, &end)) goto out;
    w.pos = end.cd_offset;
    w.visited = 0;
    while (zip_walk_next(&s, &end, &w, &e) == ZIP_WALK_ENTRY) {
        if (!e.name_read) continue;  // empty or over-long names are passed over
        if (zip_entry_matches(&e, rule, key)) {
            found = 1;
            break;
        }
    }
    if (!found || !zip_data_offset(&s, &e, 0, &data_off)) goto out;
    if (e.method != 0 && e.method != 8) goto out;
    if (e.usize > (mapped ? GLIMMERAK_ZIP_MAPPED_LIMIT : GLIMMERAK_ZIP_HEAP_LIMIT)) goto out;
    // Refused before allocation, so a false size costs no memory.
    if (!zip_sizes_plausible(e.method, e.csize, e.usize)) goto out;
    // Stored data must be in the archive before any room is made for it.
    if (e.method == 0 && (data_off > s.size || e.usize > s.size - data_off)) goto out;
    if (mapped) {
        // mmap cannot map zero bytes, so an empty member fails here; the heap branch gives it a
        // one-byte buffer and thus a non-null address.
        if (e.usize == 0) goto out;
        int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_POPULATE
        // Every page is written once; taking them in one go beats a fault each.
        flags |= MAP_POPULATE;
#endif
        void *m = ::mmap(nullptr, e.usize, PROT_READ | PROT_WRITE, flags, -1, 0);
        if (m == MAP_FAILED) goto out;
        buf = static_cast<uint8_t *>(m);
    } else {
        buf = static_cast<uint8_t *>(std::malloc(e.usize ? e.usize : 1));
        if (!buf) goto out;
    }
    {
        ZipProgressState ps;
        zip_progress_init(&ps, progress, user, e.usize);
        if (e.method == 0) {
            if (e.usize == 0) {
                status = GLIMMERAK_ZIP_OK;
            } else if (!progress) {
                // Without a callback one read does; with one, the copy goes in pieces of up to 1
                // MiB so that it can report and be cancelled.
                if (zsrc_read(&s, data_off, buf, e.usize)) status = GLIMMERAK_ZIP_OK;
            } else {
                uint64_t done = 0;
                status = GLIMMERAK_ZIP_OK;
                while (done < e.usize) {
                    uint64_t n = e.usize - done;
                    if (n > (1u << 20)) n = 1u << 20;
                    if (!zsrc_read(&s, data_off + done, buf + done, (size_t)n)) {
                        status = GLIMMERAK_ZIP_FAILED;
                        break;
                    }
                    done += n;
                    if (!zip_progress_check(&ps, done, done == e.usize)) {
                        status = GLIMMERAK_ZIP_CANCELLED;
                        break;
                    }
                }
            }
        } else {
            ZipInflateJob job;
            std::memset(&job, 0, sizeof job);
            job.data_offset = data_off;
            job.csize = e.csize;
            job.usize = e.usize;
            job.in_piece = 32768;
            job.finish_mode = 1;
            job.out = buf;
            job.progress = progress ? &ps : nullptr;
            int rc = zip_inflate(&s, &job);
            status = rc == ZIP_INFLATE_OK          ? GLIMMERAK_ZIP_OK
                     : rc == ZIP_INFLATE_CANCELLED ? GLIMMERAK_ZIP_CANCELLED
                                                   : GLIMMERAK_ZIP_FAILED;
        }
    }
    if (status == GLIMMERAK_ZIP_OK) {
        *out_data = buf;
        *out_size = e.usize;
        // Ownership has passed to the caller; clearing buf keeps the cleanup below from releasing
        // it.
        buf = nullptr;
    }
out:
    if (buf) {
        if (mapped) {
            ::munmap(buf, e.usize);
        } else {
            std::free(buf);
        }
    }
    std::fclose(fp);
    return status;
}

int glimmerak_zip_extract_by_name(const char *path, const char *name, uint8_t **out_data, uint64_t *out_size) {
    return zip_extract_impl(path, name, ZIP_MATCH_BASE_NAME, nullptr, nullptr, 0, out_data, out_size);
}

int glimmerak_zip_extract_by_name_with_progress(const char *path, const char *name, uint8_t **out_data,
                                                uint64_t *out_size, GlimmerakZipProgress progress, void *user) {
    return zip_extract_impl(path, name, ZIP_MATCH_BASE_NAME, progress, user, 0, out_data, out_size);
}

int glimmerak_zip_extract_by_name_mapped(const char *path, const char *name, uint8_t **out_data,
                                         uint64_t *out_size) {
    return zip_extract_impl(path, name, ZIP_MATCH_BASE_NAME, nullptr, nullptr, 1, out_data, out_size);
}

int glimmerak_zip_extract_by_name_mapped_with_progress(const char *path, const char *name, uint8_t **out_data,
                                                       uint64_t *out_size, GlimmerakZipProgress progress,
                                                       void *user) {
    return zip_extract_impl(path, name, ZIP_MATCH_BASE_NAME, progress, user, 1, out_data, out_size);
}

int glimmerak_zip_extract_by_suffix(const char *path, const char *suffix, uint8_t **out_data, uint64_t *out_size) {
    return zip_extract_impl(path, suffix, ZIP_MATCH_SUFFIX, nullptr, nullptr, 0, out_data, out_size);
}

// size must be the member size that came with the address, since munmap needs the length.
void glimmerak_zip_free_mapped(void *address, uint64_t size) {
    if (!address || size == 0) return;
    ::munmap(address, size);
}

static int zip_emit_to_file(void *ctx, const uint8_t *data, size_t len) {
    return asset_out_file_write(static_cast<AssetOutFile *>(ctx), data, len);
}

// Writes the first member whose path ends in suffix to out_path in pieces of up to 32 KiB, so the
// member is not held in memory. The output is opened after the entry has passed its checks and
// committed only if every piece was written; otherwise it is aborted.
int glimmerak_zip_extract_by_suffix_to_path(const char *path, const char *suffix, const char *out_path) {
    if (!path || !suffix || !out_path || !out_path[0]) return GLIMMERAK_ZIP_FAILED;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return GLIMMERAK_ZIP_FAILED;
    ZipSrc s;
    ZipEnd end;
    ZipEntry e;
    ZipWalk w;
    uint64_t data_off = 0;
    int status = GLIMMERAK_ZIP_FAILED;
    int found = 0;
    if (!zsrc_open_file(&s, fp) || !zip_find_end(&s, &end)) goto out;
    w.pos = end.cd_offset;
    w.visited = 0;
    while (zip_walk_next(&s, &end, &w, &e) == ZIP_WALK_ENTRY) {
        if (!e.name_read) goto out;  // this reader gives up on a name it cannot hold
        if (zip_entry_matches(&e, ZIP_MATCH_SUFFIX, suffix)) {
            found = 1;
            break;
        }
    }
    if (!found || !zip_data_offset(&s, &e, 0, &data_off)) goto out;
    if ((e.method != 0 && e.method != 8) || e.usize > GLIMMERAK_ZIP_FILE_LIMIT) goto out;
    if (!zip_sizes_plausible(e.method, e.csize, e.usize)) goto out;
    {
        AssetOutFile o;
        if (!asset_out_file_open(&o, out_path)) goto out;
        int ok = 0;
        if (e.method == 0) {
            uint8_t piece[32768];
            uint64_t done = 0;
            ok = 1;
            while (ok && done < e.usize) {
                uint64_t n = e.usize - done;
                if (n > sizeof piece) n = sizeof piece;
                ok = zsrc_read(&s, data_off + done, piece, (size_t)n) && asset_out_file_write(&o, piece, (size_t)n);
                done += n;
            }
        } else {
            ZipInflateJob job;
            std::memset(&job, 0, sizeof job);
            job.data_offset = data_off;
            job.csize = e.csize;
            job.usize = e.usize;
            job.in_piece = 32768;
            // The right size is not enough here: the final block must have been seen before the
            // file is committed.
            job.need_stream_end = 1;
            job.window = 32768;
            job.emit = zip_emit_to_file;
            job.emit_ctx = &o;
            ok = zip_inflate(&s, &job) == ZIP_INFLATE_OK;
        }
        if (ok && asset_out_file_commit(&o)) {
            status = GLIMMERAK_ZIP_OK;
        } else {
            asset_out_file_abort(&o);
        }
    }
out:
    std::fclose(fp);
    return status;
}

// ------------------------------------------------------------ in memory

// Decodes a member of an in-memory archive into a new buffer; usize 0 fails.
static uint8_t *zip_memory_decode(ZipSrc *s, const ZipEntry *e, size_t *out_size) {
    uint64_t off = 0;
    if (!zip_data_offset(s, e, 1, &off)) return nullptr;
    if (e->usize == 0 || e->usize > GLIMMERAK_ZIP_MEMBER_LIMIT) return nullptr;
    if (e->method != 0 && e->method != 8) return nullptr;
    int stored = e->method == 0;
    // With equal sizes, the strict check of csize above also covers the usize bytes copied below.
    if (stored && e->csize != e->usize) return nullptr;
    if (!zip_sizes_plausible(e->method, e->csize, e->usize)) return nullptr;
    uint8_t *buf = static_cast<uint8_t *>(std::malloc(e->usize));
    if (!buf) return nullptr;
    if (stored) {
        std::memcpy(buf, s->mem + off, e->usize);
    } else {
        ZipInflateJob job;
        std::memset(&job, 0, sizeof job);
        job.data_offset = off;
        job.csize = e->csize;
        job.usize = e->usize;
        job.finish_mode = 1;
        job.need_stream_end = 1;
        // The strictest settings in use: the end of the stream must be seen and no compressed byte
        // may be left over.
        job.need_all_input = 1;
        job.out = buf;
        if (zip_inflate(s, &job) != ZIP_INFLATE_OK) {
            std::free(buf);
            return nullptr;
        }
    }
    *out_size = e->usize;
    return buf;
}

// Walks an in-memory archive for the first member matching by suffix or
// exactly; these readers stop at the first damaged or unnameable header.
static int zip_memory_find(ZipSrc *s, const char *key, int exact, uint32_t name_max, ZipEntry *e) {
    ZipEnd end;
    if (!zip_find_end(s, &end)) return 0;
    if (end.cd_offset > s->size || s->size - end.cd_offset < end.cd_size) return 0;
    ZipWalk w{end.cd_offset, 0};
    for (;;) {
        int rc = zip_walk_next(s, &end, &w, e);
        if (rc != ZIP_WALK_ENTRY) return 0;
        // This ends the search even if a later entry would match; folders and names with an inner
        // zero byte are merely skipped.
        if (!e->name_read || e->name_len > name_max) return 0;
        if (!zip_name_clean(e) || zip_is_folder(e)) continue;
        if (exact ? zip_exact_matches(e, key) : zip_suffix_matches(e, key)) return 1;
    }
}

// Gives a heap buffer that the caller frees. An empty member is reported as a failure, unlike in
// the heap version that reads from a file.
int glimmerak_zip_extract_memory_by_suffix(const uint8_t *data, size_t size, const char *suffix,
                                           uint8_t **out_data, uint64_t *out_size) {
    if (out_data) *out_data = nullptr;
    if (out_size) *out_size = 0;
    if (!data || !suffix || !out_data || !out_size) return GLIMMERAK_ZIP_FAILED;
    ZipSrc s;
    zsrc_open_mem(&s, data, size);
    ZipEntry e;
    if (!zip_memory_find(&s, suffix, 0, ZIP_NAME_MAX, &e)) return GLIMMERAK_ZIP_FAILED;
    size_t n = 0;
    uint8_t *buf = zip_memory_decode(&s, &e, &n);
    if (!buf) return GLIMMERAK_ZIP_FAILED;
    *out_data = buf;
    *out_size = n;
    return GLIMMERAK_ZIP_OK;
}

int glimmerak_zip_find_memory_member_by_suffix(const uint8_t *data, size_t size, const char *suffix,
                                               char *out_name, size_t capacity) {
    if (out_name && capacity) out_name[0] = '\0';
    if (!data || !suffix || !out_name || capacity == 0) return GLIMMERAK_ZIP_FAILED;
    ZipSrc s;
    zsrc_open_mem(&s, data, size);
    ZipEntry e;
    if (!zip_memory_find(&s, suffix, 0, ZIP_NAME_MAX, &e)) return GLIMMERAK_ZIP_FAILED;
    // The terminator must fit too: an 11-character name needs a capacity of 12. On failure
    // out_name is left as an empty string.
    if (e.name_len >= capacity) return GLIMMERAK_ZIP_FAILED;
    std::memcpy(out_name, e.name, e.name_len + 1);
    return GLIMMERAK_ZIP_OK;
}

// Exact, case-sensitive lookup. A name longer than 255 bytes ahead of the wanted one ends the
// search. The caller frees the result.
uint8_t *zip_load_memory_entry_bytes(const uint8_t *data, size_t size, const char *name, size_t *out_size) {
    if (out_size) *out_size = 0;
    if (!data || !name || !out_size) return nullptr;
    ZipSrc s;
    zsrc_open_mem(&s, data, size);
    ZipEntry e;
    if (!zip_memory_find(&s, name, 1, ZIP_SHORT_NAME_MAX, &e)) return nullptr;
    return zip_memory_decode(&s, &e, out_size);
}

// ------------------------------------------------------------ member readers

uint8_t *zip_read_entry_bytes(FILE *fp, uint16_t method, uint64_t data_offset, uint32_t compressed_size,
                              uint32_t uncompressed_size, size_t *out_size) {
    // Method, offset and sizes are taken as the caller gives them. An empty member gives null, the
    // same answer as a failure.
    if (out_size) *out_size = 0;
    if (!fp || !out_size) return nullptr;
    if (uncompressed_size == 0 || uncompressed_size > GLIMMERAK_ZIP_MEMBER_LIMIT) return nullptr;
    if (method != 0 && method != 8) return nullptr;
    if (!zip_sizes_plausible(method, compressed_size, uncompressed_size)) return nullptr;
    ZipSrc s;
    // A fresh source starts with an unknown position, so it does not matter where fp stands;
    // reading leaves fp moved.
    if (!zsrc_open_file(&s, fp)) return nullptr;
    if (method == 0 && (data_offset > s.size || uncompressed_size > s.size - data_offset)) return nullptr;
    uint8_t *buf = static_cast<uint8_t *>(std::malloc(uncompressed_size));
    if (!buf) return nullptr;
    int ok = 0;
    if (method == 0) {
        ok = zsrc_read(&s, data_offset, buf, uncompressed_size);
    } else {
        ZipInflateJob job;
        std::memset(&job, 0, sizeof job);
        job.data_offset = data_offset;
        job.csize = compressed_size;
        job.usize = uncompressed_size;
        job.in_piece = 8192;
        job.need_stream_end = 1;
        job.out = buf;
        ok = zip_inflate(&s, &job) == ZIP_INFLATE_OK;
    }
    if (!ok) {
        std::free(buf);
        return nullptr;
    }
    *out_size = uncompressed_size;
    return buf;
}

uint8_t *zip_load_entry_bytes(const char *path, const char *name, size_t *out_size) {
    if (out_size) *out_size = 0;
    if (!path || !name || !out_size) return nullptr;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return nullptr;
    uint8_t *result = nullptr;
    ZipSrc s;
    ZipEnd end;
    if (zsrc_open_file(&s, fp) && zip_find_end(&s, &end)) {
        ZipWalk w{end.cd_offset, 0};
        ZipEntry e;
        while (zip_walk_next(&s, &end, &w, &e) == ZIP_WALK_ENTRY) {
            // Gives up at a name it cannot use, where zip_extract_entry_to_path goes on to the
            // next entry.
            if (!e.name_read || e.name_len > ZIP_SHORT_NAME_MAX) break;
            if (!zip_name_clean(&e) || zip_is_folder(&e) || !zip_exact_matches(&e, name)) continue;
            uint64_t off = 0;
            // A matching entry whose local header is damaged is passed over;
            // a later entry of the same name may still be good.
            if (!zip_data_offset(&s, &e, 0, &off)) continue;
            // Once the local header is good, this entry decides; a failed decode does not try a
            // later one.
            result = zip_read_entry_bytes(fp, e.method, off, e.csize, e.usize, out_size);
            break;
        }
    }
    std::fclose(fp);
    return result;
}

// Inflates one member piece by piece to emit; 1 when it inflated whole.
// finish_mode as the job has it: the digests ask the inflater to finish
// once all input is read, the extraction does not.
static int inflate_emitting(ZipSrc *s, uint64_t data_offset, uint32_t compressed_size, uint32_t uncompressed_size,
                            int finish_mode, int (*emit)(void *ctx, const uint8_t *data, size_t len), void *ctx) {
    ZipInflateJob job;
    std::memset(&job, 0, sizeof job);
    job.data_offset = data_offset;
    job.csize = compressed_size;
    job.usize = uncompressed_size;
    job.in_piece = 8192;
    job.finish_mode = finish_mode;
    job.window = 8192;
    job.emit = emit;
    job.emit_ctx = ctx;
    return zip_inflate(s, &job) == ZIP_INFLATE_OK ? 1 : 0;
}

// Streams one deflated member to out_path and leaves fp open. The output is aborted unless the
// member inflates to exactly the declared size.
int zip_deflated_entry_extract(FILE *fp, uint64_t data_offset, uint32_t compressed_size,
                               uint32_t uncompressed_size, const char *out_path) {
    if (!fp || !out_path || !out_path[0]) return 0;
    if (uncompressed_size > GLIMMERAK_ZIP_MEMBER_LIMIT) return 0;
    ZipSrc s;
    if (!zsrc_open_file(&s, fp)) return 0;
    AssetOutFile o;
    if (!asset_out_file_open(&o, out_path)) return 0;
    if (!inflate_emitting(&s, data_offset, compressed_size, uncompressed_size, 0, zip_emit_to_file, &o)) {
        asset_out_file_abort(&o);
        return 0;
    }
    return asset_out_file_commit(&o);
}

int zip_extract_entry_to_path(const char *path, const char *name, const char *out_path) {
    if (!path || !name || !out_path || !out_path[0]) return 0;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return 0;
    int ok = 0;
    ZipSrc s;
    ZipEnd end;
    if (zsrc_open_file(&s, fp) && zip_find_end(&s, &end)) {
        ZipWalk w{end.cd_offset, 0};
        ZipEntry e;
        while (zip_walk_next(&s, &end, &w, &e) == ZIP_WALK_ENTRY) {
            if (!e.name_read || e.name_len > ZIP_SHORT_NAME_MAX) continue;
            if (!zip_name_clean(&e) || zip_is_folder(&e) || !zip_exact_matches(&e, name)) continue;
            uint64_t off = 0;
            // A damaged local header ends the search here, while zip_load_entry_bytes would try a
            // later entry of the same name.
            if (!zip_data_offset(&s, &e, 0, &off)) break;
            // Deflated and stored members are held to separate size limits; any other method
            // leaves ok at 0.
            if (e.method == 8) {
                ok = zip_deflated_entry_extract(fp, off, e.csize, e.usize, out_path);
            } else if (e.method == 0 && e.usize <= GLIMMERAK_ZIP_FILE_LIMIT) {
                ok = copy_file_range_to_path(fp, (int64_t)off, e.usize, out_path);
            }
            break;
        }
    }
    std::fclose(fp);
    return ok;
}

// Applies no size limit, since the output is held one window at a time. emit returns 0 to stop,
// and may have received data before the member turns out bad.
int zip_deflated_entry_emit(FILE *fp, uint64_t data_offset, uint32_t compressed_size, uint32_t uncompressed_size,
                            int (*emit)(void *ctx, const uint8_t *data, size_t len), void *ctx) {
    if (!fp || !emit) return 0;
    ZipSrc s;
    if (!zsrc_open_file(&s, fp)) return 0;
    return inflate_emitting(&s, data_offset, compressed_size, uncompressed_size, 1, emit, ctx);
}

static int zip_emit_to_md5(void *ctx, const uint8_t *data, size_t len) {
    return deps_md5_update(static_cast<DepsMd5 *>(ctx), data, len);
}

// The digest is written to out_hex only after the member has inflated whole; until then it holds
// an empty string. Once begun, the MD5 state must end in either discard or finish.
int zip_deflated_entry_md5(FILE *fp, uint64_t data_offset, uint32_t compressed_size, uint32_t uncompressed_size,
                           char out_hex[33]) {
    if (!out_hex) return 0;
    out_hex[0] = '\0';
    if (!fp) return 0;
    DepsMd5 m;
    if (!deps_md5_begin(&m)) return 0;
    if (!zip_deflated_entry_emit(fp, data_offset, compressed_size, uncompressed_size, zip_emit_to_md5, &m)) {
        deps_md5_discard(&m);
        return 0;
    }
    uint8_t d[16];
    if (!deps_md5_finish(&m, d)) return 0;
    deps_md5_hex(d, out_hex);
    return 1;
}

// Picks a winner that does not depend on the order of entries: the name that comes first in byte
// order. "disk1.bin" beats "disk2.bin", capitals come before small letters, and an equal name does
// not replace the current one. An empty candidate loses, and any other beats an empty best.
int is_better_zip_entry(const char *candidate, const char *best) {
    if (!candidate || !candidate[0]) return 0;
    if (!best || !best[0]) return 1;
    return std::strcmp(best, candidate) > 0;
}
