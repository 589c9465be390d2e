/*
 * Reads the TITLE file, draws its frames and supplies the timing and layout of the title shown at
 * startup. The manifest parser finds records by scanning for tags, and the renderer walks that
 * manifest, decoding onto one canvas that carries over between frames and handing each picture to
 * a callback. A separate animation player works straight from the bytes, following the declared
 * record sizes instead of scanning. The remaining functions cover the pixel-by-pixel screen erase,
 * tick-aligned deadlines, and the steps, blits and delays of a title drawn from a single graphic.
 */
#include "tk1/startup/tk1_title_sequence.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/formats/rqz_v1_fmtowns_anm.h"
#include "shared/formats/tk1_img1.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

struct TagType {
    char tag[3];
    uint32_t type;
};
const TagType k_tags[] = {{"AN", V1_TITLE_AN}, {"EN", V1_TITLE_EN}, {"BR", V1_TITLE_BR}, {"DL", V1_TITLE_DL},
                          {"DO", V1_TITLE_DO}, {"PL", V1_TITLE_PL}, {"P8", V1_TITLE_P8}};
// Indexed directly by record type, so the order has to match the values of the V1_TITLE_
// constants, with V1_TITLE_DO last.
const char *const k_labels[] = {"ANimation", "BReak", "EGA Palette", "PaLette", "ENcoded image", "Delta Layer", "DOne"};

int fail(char *error, size_t size, const char *message) {
    if (error && size > 0) std::snprintf(error, size, "%s", message);
    return 0;
}
void clear_error(char *error, size_t size) {
    if (error && size > 0) error[0] = '\0';
}

// Reads two bytes without a length, so the caller must make sure that both exist. Returns -1 for
// an unknown tag.
int tag_type(const uint8_t *p) {
    for (const TagType &t : k_tags) {
        if (p[0] == (uint8_t)t.tag[0] && p[1] == (uint8_t)t.tag[1]) return (int)t.type;
    }
    return -1;
}

// The whole file through the virtual-path reader, 1 to 65,535 bytes.
struct TitleBytes {
    // Owned by this struct and freed by the destructor, which covers every early return in the
    // callers. A copy of the struct would free the same buffer twice.
    uint8_t *data = nullptr;
    size_t size = 0;
    ~TitleBytes() { std::free(data); }
};
int read_title(const char *path, TitleBytes *t, char *error, size_t error_size) {
    if (!asset_read_path_alloc(path, &t->data, &t->size)) return fail(error, error_size, "cannot open TITLE");
    if (t->size < 1 || t->size > V1_TITLE_MAX_FILE) return fail(error, error_size, "unexpected TITLE file size");
    return 1;
}

// ------------------------------------------------------------ frames

struct Renderer {
    // Kept from one frame to the next, because a DL record only changes part of the picture before
    // it.
    std::vector<uint8_t> canvas = std::vector<uint8_t>(V1_TITLE_PIXELS, 0);
    // Sixteen RGBA colours each, indexed by palette ordinal. Slot 0 belongs to frames that come
    // before any PL record and stays zero.
    uint8_t palettes[3][64] = {};
    bool palette_set[3] = {};
};

const char *img1_message(int r) {
    switch (r) {
        case TK1_IMG1_SKIP_IN_BASE:
            return "IMG1 base frame unexpectedly used transparent opcode";
        case TK1_IMG1_SHORT:
            return "IMG1 stream ended before canvas was filled";
        default:
            return "IMG1 decode overran canvas or compressed stream";
    }
}

}  // namespace

const char *V1_Title_TypeLabel(uint32_t type) { return type <= V1_TITLE_DO ? k_labels[type] : "UNKNOWN"; }

// Works in two passes: the first collects the tag positions, the second measures each record by
// the distance to the next tag. The declared size is recorded but does not set the boundaries. The
// count must be exactly V1_TITLE_RECORDS, or the call fails.
int V1_Title_ParseManifestBytes(const uint8_t *bytes, size_t size, V1TitleManifest *out, char *error,
                                size_t error_size) {
    clear_error(error, error_size);
    if (!bytes || !out) return fail(error, error_size, "null argument");
    *out = V1TitleManifest{};
    out->file_size = (uint32_t)size;
    if (size < 4) return fail(error, error_size, "TITLE record count mismatch");
    uint32_t starts[V1_TITLE_RECORDS];
    uint32_t count = 0;
    // Every position is a candidate: a tag inside a payload counts too, as
    // the original reader's scan did.
    for (size_t i = 0; i + 4 <= size; ++i) {
        if (tag_type(bytes + i) < 0) continue;
        // Tested before the store, which keeps one tag too many from writing past starts.
        if (count == V1_TITLE_RECORDS) return fail(error, error_size, "too many TITLE records");
        starts[count++] = (uint32_t)i;
    }
    if (count != V1_TITLE_RECORDS) return fail(error, error_size, "TITLE record count mismatch");
    uint32_t palettes = 0, frames = 0;
    for (uint32_t r = 0; r < count; ++r) {
        const uint32_t at = starts[r];
        const uint32_t next = r + 1 < count ? starts[r + 1] : (uint32_t)size;
        // Tags closer than a four-byte header would make the span below wrap around: starts of 10
        // and 12 fail, since 12 is less than 14.
        if (next < at + 4) return fail(error, error_size, "invalid TITLE record boundary");
        const int type = tag_type(bytes + at);
        if (type < 0) return fail(error, error_size, "unknown TITLE record type");
        V1TitleRecordEntry &e = out->records[r];
        e.record = r;
        e.type = (uint32_t)type;
        e.tag[0] = (char)bytes[at];
        e.tag[1] = (char)bytes[at + 1];
        e.offset = at;
        e.declared_size = gk_be16(bytes + at + 2);
        // The span leaves out the tag and size: a record at 100 followed by one at 180 has a span
        // of 76.
        e.span = next - at - 4;
        if (e.span >= 2) e.word = gk_be16(bytes + at + 4);
        switch (type) {
            case V1_TITLE_AN: ++out->an; break;
            case V1_TITLE_BR: ++out->br; break;
            case V1_TITLE_P8: ++out->p8; break;
            case V1_TITLE_PL:
                ++out->pl;
                e.palette_ordinal = ++palettes;
                break;
            case V1_TITLE_EN:
            case V1_TITLE_DL: {
                const bool en = type == V1_TITLE_EN;
                if (en) {
                    ++out->en;
                } else {
                    ++out->dl;
                }
                // Serves both as the offset of the width from the record's start and as the least
                // span that holds both dimensions. An EN has its width at 6 and height at 8; a DL
                // has two signature bytes first, so they move to 8 and 10.
                const uint32_t dims = en ? 6 : 8;
                if (e.span >= dims) {
                    e.width = gk_be16(bytes + at + dims);
                    e.height = gk_be16(bytes + at + dims + 2);
                }
                // The number of PL records met so far, so a frame refers to the latest palette
                // before it, or to 0 if there was none.
                e.palette_ordinal = palettes;
                // Only full-size pictures are numbered, from 1; others keep ordinal 0.
                if (e.width == V1_TITLE_WIDTH && e.height == V1_TITLE_HEIGHT) e.frame_ordinal = ++frames;
                break;
            }
            default: ++out->done; break;
        }
    }
    out->record_count = count;
    out->full_frames = frames;
    return 1;
}

int V1_Title_ParseManifest(const char *path, V1TitleManifest *out, char *error, size_t error_size) {
    clear_error(error, error_size);
    if (!path || !out) return fail(error, error_size, "null argument");
    TitleBytes t;
    if (!read_title(path, &t, error, error_size)) return 0;
    return V1_Title_ParseManifestBytes(t.data, t.size, out, error, error_size);
}

int V1_Title_IsCanonicalPc34Title(const char *path, char *error, size_t error_size) {
    clear_error(error, error_size);
    if (!path) return fail(error, error_size, "null TITLE path");
    TitleBytes t;
    if (!read_title(path, &t, error, error_size)) return 0;
    const uint32_t lock = M12_Catalogue_Digests()->tk1_pc34_title_fnv1a32;
    // A zero digest means there is nothing to compare with, so it fails instead of matching. The
    // size is compared before the hash is worked out.
    if (lock == 0 || t.size != V1_TITLE_CANONICAL_SIZE || gk_fnv1a32(t.data, t.size) != lock) {
        return fail(error, error_size, "TITLE is not the hash-locked TK1 PC 3.4 title file");
    }
    V1TitleManifest *m = new V1TitleManifest{};
    char inner[160];
    // BR needs no test of its own: the other counts add up to 58, and the total of 59 leaves
    // exactly one. Likewise 2 EN and 51 DL make 53, so each of them must be full size.
    const bool ok = V1_Title_ParseManifestBytes(t.data, t.size, m, inner, sizeof inner) && m->record_count == 59 &&
                    m->full_frames == 53 && m->an == 1 && m->p8 == 1 && m->pl == 2 && m->en == 2 && m->dl == 51 &&
                    m->done == 1;
    delete m;
    if (!ok) return fail(error, error_size, "TITLE manifest is not TK1 PC 3.4 canonical provenance");
    return 1;
}

// Parses the whole manifest first, so a malformed file fails before the callback sees a frame. The
// pixels, palette and record given to the callback belong to this call: the next frame overwrites
// the canvas and all are freed at the end, so the callback must copy what it keeps.
int V1_Title_RenderFramesBytes(const uint8_t *bytes, size_t size, V1TitleFrameCallback callback, void *user,
                               char *error, size_t error_size) {
    clear_error(error, error_size);
    if (!bytes || !callback) return fail(error, error_size, "null argument");
    V1TitleManifest *m = new V1TitleManifest{};
    Renderer *r = new Renderer{};
    int result = V1_Title_ParseManifestBytes(bytes, size, m, error, error_size);
    for (uint32_t i = 0; result && i < m->record_count; ++i) {
        const V1TitleRecordEntry &e = m->records[i];
        if (e.type == V1_TITLE_PL) {
            // After the header come a word, the entry count and 16 entries of 4 bytes: 2 + 2 + 64
            // is 68, hence a span above 67. A shorter record or a third palette is passed over
            // without an error.
            if (e.palette_ordinal <= 2 && e.span > 67) {
                const uint8_t *p = bytes + e.offset + 8;  // after the entry count
                for (int k = 0; k < 16; ++k, p += 4) {
                    uint8_t *rgba = r->palettes[e.palette_ordinal] + 4 * (p[0] & 15);
                    // Multiplying by 17 spreads four bits over the full byte: 0 stays 0, 7 becomes
                    // 119 and 15 becomes 255.
                    rgba[0] = (uint8_t)((p[1] & 15) * 17);
                    rgba[1] = (uint8_t)((p[2] & 15) * 17);
                    rgba[2] = (uint8_t)((p[3] & 15) * 17);
                    rgba[3] = 255;
                }
                r->palette_set[e.palette_ordinal] = true;
            }
            continue;
        }
        if (e.type != V1_TITLE_EN && e.type != V1_TITLE_DL) continue;
        const bool en = e.type == V1_TITLE_EN;
        if (e.width != V1_TITLE_WIDTH || e.height != V1_TITLE_HEIGHT || e.span <= (en ? 6u : 8u)) {
            result = fail(error, error_size, "unsupported TITLE frame dimensions or size");
            break;
        }
        if (!en && (bytes[e.offset + 6] != 0xFF || bytes[e.offset + 7] != 0x81)) {
            result = fail(error, error_size, "DL record missing FF81 signature");
            break;
        }
        // These are the 4 header bytes plus the 6 or 8 bytes of word, signature and dimensions.
        // The length passed is double the remaining bytes, so an EN with a span of 106 passes 200.
        const uint32_t stream = en ? 10 : 12;
        const int d = tk1_img1_decode(bytes + e.offset + stream, 2 * (size_t)(e.span - (en ? 6 : 8)), r->canvas.data(),
                                      V1_TITLE_WIDTH, V1_TITLE_HEIGHT, en ? 0 : 1);
        if (d != TK1_IMG1_OK) {
            result = fail(error, error_size, img1_message(d));
            break;
        }
        V1TitleFrame f{};
        f.record = &e;
        f.frame_ordinal = e.frame_ordinal;
        f.palette_ordinal = e.palette_ordinal;
        f.delay = e.word;
        f.width = V1_TITLE_WIDTH;
        f.height = V1_TITLE_HEIGHT;
        f.pixels = r->canvas.data();
        // Only ordinals 0 to 2 have a slot, so a later palette is reported as null instead of
        // reading past the array.
        f.palette = e.palette_ordinal <= 2 ? r->palettes[e.palette_ordinal] : nullptr;
        // A callback that returns 0 ends the loop and makes the result 0 while the error text
        // stays empty. That empty text is how a caller tells a deliberate stop from a decoding
        // failure.
        if (!callback(&f, user)) result = 0;
    }
    delete r;
    delete m;
    return result;
}

int V1_Title_RenderFrames(const char *path, V1TitleFrameCallback callback, void *user, char *error,
                          size_t error_size) {
    clear_error(error, error_size);
    if (!path || !callback) return fail(error, error_size, "null argument");
    TitleBytes t;
    if (!read_title(path, &t, error, error_size)) return 0;
    return V1_Title_RenderFramesBytes(t.data, t.size, callback, user, error, error_size);
}

// The player keeps the manifest pointer and does not copy it, so the manifest must outlive the
// player. With a null manifest it starts out finished.
void V1_TitlePlayer_Init(V1TitlePlayer *player, const V1TitleManifest *manifest) {
    if (!player) return;
    *player = V1TitlePlayer{};
    player->manifest = manifest;
    player->finished = manifest ? 0 : 1;
}

// Returns the next EN or DL entry and leaves next just past it for the following call. The palette
// ordinal follows the PL records passed on the way. A DO record or the end of the list sets
// finished, after which each call returns null.
const V1TitleRecordEntry *V1_TitlePlayer_NextFrame(V1TitlePlayer *player) {
    if (!player || !player->manifest || player->finished) return nullptr;
    const V1TitleManifest *m = player->manifest;
    while (player->next < m->record_count && player->next < V1_TITLE_RECORDS) {
        const V1TitleRecordEntry &e = m->records[player->next++];
        if (e.type == V1_TITLE_PL) player->palette_ordinal = e.palette_ordinal;
        if (e.type == V1_TITLE_DO) break;
        if (e.type == V1_TITLE_EN || e.type == V1_TITLE_DL) return &e;
    }
    player->finished = 1;
    return nullptr;
}

namespace {

// Carries one request through the frame callback. Since the callback returns 0 on success and on
// failure alike, done and bad are what tell the two apart.
struct ScreenRequest {
    uint32_t wanted;
    uint32_t seen;
    bool done;
    bool bad;
    V1TitleScreen *screen;
    V1TitleFrontendFrameInfo *info;
};

int screen_callback(const V1TitleFrame *f, void *user) {
    ScreenRequest *req = static_cast<ScreenRequest *>(user);
    if (!f || !req || !req->screen || !f->pixels) {
        req->bad = true;
        return 0;
    }
    if (f->width != V1_TITLE_WIDTH || f->height != V1_TITLE_HEIGHT) {
        req->bad = true;
        return 0;
    }
    ++req->seen;
    // Earlier frames are let through rather than skipped, because the wanted picture is built up
    // from them on the canvas.
    if (f->frame_ordinal != req->wanted) return 1;
    req->screen->width = V1_TITLE_WIDTH;
    req->screen->height = V1_TITLE_HEIGHT;
    for (uint32_t i = 0; i < V1_TITLE_PIXELS; i += 2) {
        // Two pixels share a byte, the left one in the high half: 3 and 10 become 0x3A.
        req->screen->body[i / 2] = (uint8_t)(((f->pixels[i] & 15) << 4) | (f->pixels[i + 1] & 15));
    }
    if (req->info) {
        req->info->frame = f->frame_ordinal;
        req->info->frames_seen = req->seen;
        req->info->frame_ordinal = f->frame_ordinal;
        req->info->delay = f->delay;
        req->info->width = f->width;
        req->info->height = f->height;
        req->info->has_palette = f->palette ? 1 : 0;
        if (f->palette) std::memcpy(req->info->palette, f->palette, 64);
    }
    req->done = true;
    return 0;  // nothing further is needed
}

}  // namespace

int V1_TitleFrontend_RenderFrameToScreen(const char *path, uint32_t requested, V1TitleScreen *screen,
                                         V1TitleFrontendFrameInfo *info, char *error, size_t error_size) {
    clear_error(error, error_size);
    if (!path || !screen) return fail(error, error_size, "null TITLE frontend argument");
    if (info) {
        *info = V1TitleFrontendFrameInfo{};
        info->requested = requested;
    }
    // Requests count from 1 and wrap round: 0 and 1 both give the first frame, and V1_TITLE_FRAMES
    // + 1 gives it again.
    ScreenRequest req{requested == 0 ? 1 : (requested - 1) % V1_TITLE_FRAMES + 1, 0, false, false, screen, info};
    char inner[160];
    // The result is ignored because a frame that was found also stops the renderer with 0. The
    // renderer empties inner before anything else, so it can be read below in every case.
    V1_Title_RenderFrames(path, screen_callback, &req, inner, sizeof inner);
    if (req.done) return 1;
    if (req.bad) return fail(error, error_size, "TITLE frontend frame has unsupported dimensions");
    if (inner[0]) return fail(error, error_size, inner);
    return fail(error, error_size, "requested TITLE frame was not rendered");
}

// Undoes the packing of two pixels per byte, so 0x3A becomes 3 and 10. The width must be even
// because a packed row takes width / 2 bytes. A pitch above the width leaves the extra bytes of
// each output row untouched.
int V1_TitleFrontend_Unpack4bppScreenToIndexed(const uint8_t *packed, uint32_t width, uint32_t height, uint8_t *out,
                                               uint32_t out_pitch) {
    if (!packed || !out || width == 0 || (width & 1) || height == 0 || out_pitch < width) return 0;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t *row = packed + (size_t)y * (width / 2);
        uint8_t *dst = out + (size_t)y * out_pitch;
        for (uint32_t x = 0; x < width; x += 2) {
            dst[x] = row[x / 2] >> 4;
            dst[x + 1] = row[x / 2] & 15;
        }
    }
    return 1;
}

// ------------------------------------------------------------ PC animation player

int tk1_v1_i34e_title_anim_pc34_init(Tk1V1TitleAnimPlayer *player, const uint8_t *bytes, size_t size) {
    if (!player) return 0;
    std::memset(player, 0, sizeof *player);
    if (!bytes || size < 14 || size > (1u << 20)) return 0;
    if (bytes[0] != 'A' || bytes[1] != 'N' || gk_be16(bytes + 6) != V1_TITLE_WIDTH ||
        gk_be16(bytes + 8) != V1_TITLE_HEIGHT || gk_be16(bytes + 10) != 4)
        return 0;
    player->bytes = bytes;
    player->size = size;
    player->offset = 14;
    player->width = V1_TITLE_WIDTH;
    player->height = V1_TITLE_HEIGHT;
    player->running = 1;
    return 1;
}

namespace {

// Reports a malformed stream once: with running cleared, later steps return 0 instead of -1.
int stop(Tk1V1TitleAnimPlayer *p) {
    p->running = 0;
    return -1;
}

}  // namespace

// Walks records until it has one picture to show, and returns 1 for a frame, 0 at the end and -1
// on malformed data. Out may be null, in which case the frame is still decoded and counted.
int tk1_v1_i34e_title_anim_pc34_step(Tk1V1TitleAnimPlayer *p, Tk1V1TitleAnimFrame *out) {
    if (out) *out = Tk1V1TitleAnimFrame{};
    if (!p || !p->running || p->finished) return 0;
    // Limits how many records one call may pass over without finding a frame; reaching the limit
    // counts as malformed.
    for (int walked = 0; walked < 512; ++walked) {
        if (p->offset == p->size) {
            p->finished = 1;
            p->running = 0;
            return 0;
        }
        if (p->size - p->offset < 6) return stop(p);
        const uint8_t *rec = p->bytes + p->offset;
        const uint16_t size = gk_be16(rec + 2);
        const uint16_t word = gk_be16(rec + 4);
        // Subtracting from what is left avoids an overflow in the sum, and the check above ensures
        // that the subtraction itself cannot go below zero.
        if (p->size - p->offset - 6 < size) return stop(p);
        const uint8_t *payload = rec + 6;
        // The declared size leaves out the tag, size and word, so a record at 14 with size 100
        // ends at 14 + 6 + 100 = 120.
        const size_t next = p->offset + 6 + size;
        if (rec[0] == 'B' && rec[1] == 'R') {
            p->break_flag = word != 0;
        } else if (rec[0] == 'P' && rec[1] == 'L') {
            // The count takes 2 bytes and the 16 entries take 64, so at least 66 are needed.
            if (size <= 65 || gk_be16(payload) != 16) return stop(p);
            for (int k = 0; k < 16; ++k) {
                const uint8_t *e = payload + 2 + 4 * k;
                // Here a value above 15 is an error, whereas the renderer above masks it. The
                // check also keeps e[0] inside the palette.
                if (e[0] > 15 || e[1] > 15 || e[2] > 15 || e[3] > 15) return stop(p);
                // Maps 0 to 15 onto 3 to 63: 0 gives 3, 7 gives 31 and 15 gives 63.
                for (int c = 0; c < 3; ++c) p->palette[e[0]][c] = (uint8_t)(e[1 + c] * 4 + 3);
            }
        } else if ((rec[0] == 'E' && rec[1] == 'N') || (rec[0] == 'D' && rec[1] == 'L')) {
            const uint8_t *frame = payload;
            size_t n = size;
            // The signature is optional here and is accepted before either kind of picture; the
            // decoder gets only what follows it.
            if (n >= 2 && frame[0] == 0xFF && frame[1] == 0x81) {
                frame += 2;
                n -= 2;
            }
            if (!rqz_v1_fmtowns_anm_decode_f8288(frame, n, p->width, p->height, p->pixels, sizeof p->pixels)) {
                return stop(p);
            }
            p->offset = next;
            if (out) {
                // Points into the player, so the next decoded frame overwrites these pixels.
                out->pixels = p->pixels;
                out->palette = p->palette;
                out->size_word = (uint32_t)p->width << 16 | p->height;
                out->delay = word;
                out->frame = p->frames;
                out->break_flag = p->break_flag;
            }
            ++p->frames;
            return 1;
        } else if (rec[0] == 'D' && rec[1] == 'O') {
            // DO must be the last record; bytes after it make the stream malformed.
            if (next != p->size) return stop(p);
            p->offset = next;
            p->finished = 1;
            p->running = 0;
            return 0;
        }
        // BR, PL and unknown tags come here, so an unknown record is skipped by its declared size.
        p->offset = next;
    }
    return stop(p);
}

void tk1_v1_i34e_title_erase_pc34_init(Tk1V1TitleErase *erase) {
    if (!erase) return;
    *erase = Tk1V1TitleErase{1, 0, 0, 0, 1};
}

// Clears pixels in a scattered order by running a 16-bit shift register whose values serve as
// positions. Count is a number of register steps, not of pixels, since positions beyond the screen
// use up a step without clearing anything. Returns 1 while work remains, 0 when finished and -1
// for bad arguments.
int tk1_v1_i34e_title_erase_pc34_step(Tk1V1TitleErase *erase, uint8_t *screen, size_t size, uint32_t count) {
    if (!erase || !screen || size < V1_TITLE_PIXELS || count == 0) return -1;
    if (erase->finished) return 0;
    for (uint32_t i = 0; i < count && erase->steps < 65535; ++i) {
        if (erase->position < V1_TITLE_PIXELS) {
            screen[erase->position] = 0;
            ++erase->cleared;
        }
        // With this mask the register passes through all 65,535 non-zero values before it repeats.
        // From 1 it goes to 0xB400 (46080), then to 23040. A position of 0 would stay 0 for good.
        erase->position = (erase->position & 1) ? (erase->position >> 1) ^ 0xB400u : erase->position >> 1;
        ++erase->steps;
    }
    if (erase->steps >= 65535) {
        // The register never reaches 0, so the first pixel is cleared apart.
        screen[0] = 0;
        ++erase->cleared;
        erase->finished = 1;
        erase->active = 0;
        return 0;
    }
    return 1;
}

// Gives the time at which a wait ends, aligned to timer ticks counted from start_ms, so rounding
// does not build up over successive waits. One tick is 65536000 / 1193182, about 54.9 ms, and wait
// counts thirds of a tick, rounded up. With start 1000, now 1100 and wait 4, one tick has passed
// and two are added; three ticks are 164.8 ms, so the deadline is 1165. Returns -1 if the clock
// ran backwards or the result does not fit.
int64_t tk1_v1_i34e_title_pc34_deadline_ms(uint64_t start_ms, uint64_t now_ms, uint32_t wait) {
    if (now_ms < start_ms) return -1;
    if (wait == 0) return now_ms > (uint64_t)INT64_MAX ? -1 : (int64_t)now_ms;
    const uint64_t hz_num = 1193182, hz_den = 65536000;
    // Ticks elapsed, then the wait's ticks; every product is split into
    // quotient and remainder so that nothing overflows unnoticed.
    const uint64_t elapsed = now_ms - start_ms;
    uint64_t ticks = 0, ms = 0, deadline = 0;
    if (__builtin_mul_overflow(elapsed / hz_den, hz_num, &ticks)) return -1;
    ticks += (elapsed % hz_den) * hz_num / hz_den;
    // The ull suffix makes the sum 64 bits wide, so a wait near the 32-bit maximum does not wrap.
    if (__builtin_add_overflow(ticks, (uint64_t)((wait + 2ull) / 3), &ticks)) return -1;
    if (__builtin_mul_overflow(ticks / hz_num, hz_den, &ms)) return -1;
    // Adding hz_num - 1 rounds up, so the deadline does not fall before its tick.
    if (__builtin_add_overflow(ms, ((ticks % hz_num) * hz_den + hz_num - 1) / hz_num, &ms)) return -1;
    if (__builtin_add_overflow(start_ms, ms, &deadline) || deadline > (uint64_t)INT64_MAX) return -1;
    return (int64_t)deadline;
}

// ------------------------------------------------------------ title frontend

namespace {

constexpr uint32_t kTickMs = 55;
constexpr uint32_t kZoomSteps = 18;
constexpr uint32_t kPresentsHoldVblanks = 30;
constexpr uint32_t kZoomFrameVblanks = 2;
constexpr uint32_t kPostZoomVblanks = 2;
constexpr uint32_t kFinalGuardVblanks = 1;

// Caps the product at the 32-bit maximum rather than letting it wrap into a short delay: 70000
// times 70000 gives 4294967295.
uint32_t mul_or_max(uint32_t a, uint32_t b) {
    const uint64_t v = (uint64_t)a * b;
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)v;
}

}  // namespace

uint32_t V1_TitleFrontend_GetSourceAnimationStepCount(void) { return 23; }

// Steps count from 1: the strip is 1, the zoom 2 to 19, the wait 20 and 21, the lower words 22 and
// the guard 23. A step outside that range returns 0 with a blank result.
int V1_TitleFrontend_GetSourceAnimationStep(uint32_t step, V1TitleFrontendStep *out) {
    if (!out) return 0;
    *out = V1TitleFrontendStep{};
    // Bitmap 0 is a real one, so -1 marks steps without any.
    out->shrunk_bitmap = -1;
    if (step < 1 || step > 23) return 0;
    out->step = step;
    out->vblanks = (step == 1 || step == 22) ? 0 : 1;
    if (step == 1) {
        out->kind = V1_TITLE_STEP_STRIP;
        out->x = 0, out->y = 90, out->width = 320, out->height = 16;
        out->provenance = "title: black screen and the presenter's strip";
    } else if (step <= 19) {
        out->kind = V1_TITLE_STEP_ZOOM;
        out->shrunk_bitmap = (int32_t)(19 - step);
        // The logo grows about the fixed centre (160, 80). Step 2 is 48 x 12 at (136, 74) with
        // bitmap 17, and step 19 is the full 320 x 80 at (0, 40) with bitmap 0.
        out->x = (int32_t)(8 * (19 - step));
        out->y = (int32_t)((156 - 4 * step) / 2);
        out->width = (int32_t)(16 * step + 16);
        out->height = (int32_t)(4 * step + 4);
        out->provenance = "title: one zoom step of the logo";
    } else if (step <= 21) {
        out->kind = V1_TITLE_STEP_POST_ZOOM;
        out->provenance = "title: wait after the zoom";
    } else if (step == 22) {
        out->kind = V1_TITLE_STEP_LOWER_WORDS;
        out->x = 0, out->y = 118, out->width = 320, out->height = 57;
        out->provenance = "title: the lower title words";
    } else {
        out->kind = V1_TITLE_STEP_FINAL_GUARD;
        out->provenance = "title: final guard";
    }
    return 1;
}

// Translates a step into a copy from the title graphic, where the logo fills rows 0 to 79, the
// lower words rows 80 to 136 and the strip rows 137 to 152.
int V1_TitleFrontend_GetC001BlitPlanForStep(const V1TitleFrontendStep *step, V1TitleC001BlitPlan *out) {
    if (!out) return 0;
    *out = V1TitleC001BlitPlan{};
    out->transparent = -1;
    if (!step || step->step < 1 || step->step > 23) return 0;
    out->provenance = step->provenance;
    switch (step->kind) {
        case V1_TITLE_STEP_STRIP:
            out->operation = 1;
            out->src_x = 0, out->src_y = 137, out->src_width = 320, out->src_height = 16;
            out->dst_x = 0, out->dst_y = 90, out->dst_width = 320, out->dst_height = 16;
            out->wait_for_blank = 1;
            break;
        case V1_TITLE_STEP_ZOOM:
            out->operation = 2;
            // The source is always the whole logo; the smaller destination taken from the step
            // does the shrinking.
            out->src_x = 0, out->src_y = 0, out->src_width = 320, out->src_height = 80;
            out->dst_x = step->x, out->dst_y = step->y, out->dst_width = step->width, out->dst_height = step->height;
            out->wait_for_blank = 1;
            break;
        case V1_TITLE_STEP_LOWER_WORDS:
            out->operation = 1;
            out->src_x = 0, out->src_y = 80, out->src_width = 320, out->src_height = 57;
            out->dst_x = 0, out->dst_y = 118, out->dst_width = 320, out->dst_height = 57;
            out->transparent = 0;
            break;
        // Waiting steps draw nothing, so operation stays 0, yet the call still succeeds.
        default:
            break;
    }
    return 1;
}

// Out-of-range numbers are clamped for the frame only; the flags use n itself. At 53 the last
// frame is reached but not finished, and at 54 both finished and menu_handoff are set.
V1TitleSequenceDecision V1_TitleFrontend_DecideSequenceStep(uint32_t n) {
    V1TitleSequenceDecision d{};
    d.frame = n < 1 ? 1 : (n > V1_TITLE_FRAMES ? V1_TITLE_FRAMES : n);
    d.finished = n > 53;
    d.last_frame_reached = n > 52;
    d.menu_handoff = n > 53;
    return d;
}

V1TitleSequenceDecision V1_TitleFrontend_DecideTitleMenuHandoffStep(uint32_t n, int menu_allowed) {
    V1TitleSequenceDecision d = V1_TitleFrontend_DecideSequenceStep(n);
    // Needs the same point as menu_handoff as well as the caller's consent, so a handoff can be
    // due while the menu is still held back.
    d.menu_allowed = n >= 54 && menu_allowed;
    return d;
}

V1TitleTimingEvidence V1_TitleFrontend_GetSourceTimingEvidence(void) {
    V1TitleTimingEvidence t{};
    t.zoom_steps = kZoomSteps;
    t.presents_hold_vblanks = kPresentsHoldVblanks;
    t.tick_mode = 1;
    t.zoom_frame_vblanks = kZoomFrameVblanks;
    t.post_zoom_vblanks = kPostZoomVblanks;
    t.final_guard_vblanks = kFinalGuardVblanks;
    t.steps_presented = 24;
    t.step_count = 23;
    t.frame_bank_steps = V1_TITLE_FRAMES;
    t.source_path = "graphics file, graphic 1";
    t.routine = "F0437_STARTEND_DrawTitle";
    t.description = "strip with the presenter's credit held 30 ticks, 18 zoom steps of the logo two ticks apart, "
                    "two ticks of wait, the lower title words, one guard tick";
    return t;
}

uint32_t V1_TitleFrontend_GetRuntimeFrameDelayMs(const V1TitleTimingEvidence *timing) {
    // Without timing, or with tick_mode 0, the delay falls back to 50 ms instead of a 55 ms tick.
    return timing && timing->tick_mode ? kTickMs : 50;
}
uint32_t V1_TitleFrontend_GetRuntimeC001ZoomFrameDelayMs(void) {
    // Two ticks of 55 ms make 110 ms per zoom frame; the guard keeps at least one tick if the
    // constant is lowered to 0.
    return mul_or_max(kTickMs, kZoomFrameVblanks > 1 ? kZoomFrameVblanks : 1);
}
// Comes to 30 x 55 = 1650 ms.
uint32_t V1_TitleFrontend_GetRuntimePresentsHoldDelayMs(void) { return mul_or_max(kPresentsHoldVblanks, kTickMs); }
uint32_t V1_TitleFrontend_GetRuntimeFinalGuardDelayMs(void) {
    // The wait after the zoom and the guard are served as one delay: (2 + 1) x 55 = 165 ms.
    return mul_or_max(kPostZoomVblanks + kFinalGuardVblanks, kTickMs);
}
uint32_t V1_TitleFrontend_GetRuntimeC001CadencePadDelayMs(void) { return 0; }

V1TitleRuntimeSource V1_TitleFrontend_SelectRuntimeSource(int present, uint32_t width, uint32_t height, int flag) {
    V1TitleRuntimeSource s{};
    // The height of 175 is where the lower words end on screen, 118 + 57.
    s.usable = present && width >= 320 && height >= 175;
    s.usable_again = s.usable;
    s.flag = flag;
    s.provenance = "title picture: graphic 1 when it covers the 320 x 175 the title draws";
    return s;
}

// Index counts from 0 here while frame counts from 1 in the next function, so both give palette 3
// to the first picture and 2 to the rest.
uint32_t V1_TitleFrontend_GetStepPalette(uint32_t index) { return index == 0 ? 3 : 2; }
uint32_t V1_TitleFrontend_GetFallbackFramePalette(uint32_t frame) { return frame == 1 ? 3 : 2; }
