/*
 * Locates the Atari ST animation script and graphics by MD5 digest, in a loose directory or inside
 * an archive, and turns them into traces, decoded frames and sound bytes. Discovery fills a source
 * record, materialize copies its two paths out, and the session, trace and sound functions all
 * start from that pair of calls. A session keeps the opened loader, the script buffer and the
 * trace together, so it must be opened before frames are decoded and closed afterwards. A separate
 * discover and materialize pair handles a chain of three files under its own digests. Functions
 * that return int give 1 on success and 0 on failure, and clear their non-null outputs early.
 */
#include "rqz/media/rqz_v1_atari_animation_sources.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/fsp_paths.h"

namespace {

// Tried in this order, so the v2.1 image wins when both hold matching files. Each string is used
// verbatim as the middle part of a "::" path.
constexpr const char *kImages[2] = {"Floppy Disks STX/Rekzaal for Atari ST Utility Disk v2.1 (English).stx",
                                    "Floppy Disks STX/Rekzaal for Atari ST Utility Disk v2.0 (English).stx"};
constexpr const char *kArchive = "Game,Rekzaal,Atari_ST,Software.7z";

// A missing catalogue or digest comes back as an empty string, never null, so callers can test the
// first character directly. The index is not checked and has to be 0 for the script or 1 for the
// graphics.
const char *animate_md5(int which) {
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    const char *md5 = d ? d->rqz_atari_animate_md5[which] : nullptr;
    return md5 ? md5 : "";
}

const char *chain_md5(int which) {
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    const char *md5 = d ? d->rqz_atari_animation_chain_md5[which] : nullptr;
    return md5 ? md5 : "";
}

// An empty digest is rejected before the file is looked at, so an entry without a digest can never
// count as a match.
bool matches(const char *path, const char *md5) { return md5[0] && asset_file_matches_md5(path, md5) == 1; }

// Expects a 512-byte field. Text of 511 characters fits with its terminator; 512 or more is
// refused and the field is left untouched, never truncated.
bool put(char *field, const char *text) {
    const size_t n = std::strlen(text);
    if (n >= 512) return false;
    std::memcpy(field, text, n + 1);
    return true;
}

// The container of a found path: before its first "::" (nested), else
// before its last "/".
bool container_of(const char *path, bool *nested, char *out) {
    // For "/d/a.7z::x.stx::ANIMATE.SCR" the result is "/d/a.7z" with nested true; for
    // "/d/ANIMATE.SCR" it is "/d" with nested false. Only the first "::" counts, so the result is
    // the outermost container rather than the image within it.
    const char *sep = std::strstr(path, "::");
    size_t n;
    if (sep) {
        *nested = true;
        n = (size_t)(sep - path);
    } else {
        *nested = false;
        const char *slash = std::strrchr(path, '/');
        if (!slash) return false;
        n = (size_t)(slash - path);
    }
    // An empty container, as for "/ANIMATE.SCR", is a failure, and the upper limit leaves room for
    // the terminator in a 512-byte buffer. The nested flag has already been written by then.
    if (n == 0 || n >= 512) return false;
    std::memcpy(out, path, n);
    out[n] = 0;
    return true;
}

// An empty file counts as a failure too. On success the caller owns the buffer and releases it
// with std::free.
bool read_whole(const char *path, uint8_t **bytes, size_t *size) {
    return asset_read_path_alloc(path, bytes, size) == 1 && *bytes && *size > 0;
}

}  // namespace

int rqz_v1_atari_st_animation_discover_nested_utility(const char *archive, RqzV1AtariStAnimationSource *source) {
    // Cleared before the arguments are checked, so a failed call leaves a zeroed source with found
    // at 0.
    if (source) std::memset(source, 0, sizeof *source);
    if (!archive || !archive[0] || !source) return 0;
    for (const char *image : kImages) {
        char script[1024], graphics[1024];
        const int a = std::snprintf(script, sizeof script, "%s::%s::ANIMATE.SCR", archive, image);
        const int b = std::snprintf(graphics, sizeof graphics, "%s::%s::ANIMATE.DAT", archive, image);
        // The scratch buffers hold 1024 bytes but the source fields take 512, so a path of, say,
        // 600 characters skips this image instead of being cut short. This also means the later
        // copies of both paths fit.
        if (a < 0 || b < 0 || a >= 512 || b >= 512) continue;
        // Script and graphics must both match within the same image; one good file is not enough,
        // and the loop moves on to the next image.
        if (!matches(script, animate_md5(0)) || !matches(graphics, animate_md5(1))) continue;
        if (!put(source->container, archive)) return 0;
        put(source->script_path, script);
        put(source->graphics_path, graphics);
        source->found = source->nested = 1;
        return 1;
    }
    return 0;
}

int rqz_v1_atari_st_animation_discover(const char *root, RqzV1AtariStAnimationSource *source) {
    if (source) std::memset(source, 0, sizeof *source);
    if (!root || !root[0] || !source) return 0;
    // The root may itself be the archive, so it is tried as one before being treated as a
    // directory.
    if (rqz_v1_atari_st_animation_discover_nested_utility(root, source)) return 1;
    if (FSP_DirExists(root) == 1) {
        char archive[512];
        if (FSP_FindUniqueFileIgnoreCase(root, kArchive, archive, sizeof archive) == 1 &&
            rqz_v1_atari_st_animation_discover_nested_utility(archive, source))
            return 1;
    }
    // Reached when the archive route found nothing: the search now goes by digest alone, whatever
    // the files are called. The list ends with a null pointer, and results come back in list
    // order, script first and graphics second.
    const char *list[3] = {animate_md5(0), animate_md5(1), nullptr};
    // Both digests are required, since an empty entry could not identify a file.
    if (!list[0][0] || !list[1][0]) return 0;
    char paths[2][512];
    int found[2] = {0, 0};
    if (asset_find_all_by_md5_list(root, list, paths, found, 2, 8) != 2 || !found[0] || !found[1] || !paths[0][0] ||
        !paths[1][0])
        return 0;
    bool nested[2];
    char containers[2][512];
    for (int i = 0; i < 2; ++i)
        if (!container_of(paths[i], &nested[i], containers[i])) return 0;
    // Two files from different containers are not accepted as a pair. The source is written only
    // after this check, so it stays zeroed on every earlier failure.
    if (nested[0] != nested[1] || std::strcmp(containers[0], containers[1]) != 0) return 0;
    put(source->script_path, paths[0]);
    put(source->graphics_path, paths[1]);
    put(source->container, containers[0]);
    source->nested = nested[0] ? 1 : 0;
    source->found = 1;
    return 1;
}

int rqz_v1_atari_st_animation_materialize(const RqzV1AtariStAnimationSource *source, const void *,
                                          char *script_path, char *graphics_path) {
    // Both outputs become empty strings first, so a caller never sees stale paths after a failure.
    // Each buffer needs room for 512 bytes, the most that put can write.
    if (script_path) script_path[0] = 0;
    if (graphics_path) graphics_path[0] = 0;
    if (!source || !source->found || !script_path || !graphics_path) return 0;
    // Loose files are hashed again here because they may have changed since discovery. Nested
    // paths skip this and rely on the match made at discovery.
    if (!source->nested &&
        (!matches(source->script_path, animate_md5(0)) || !matches(source->graphics_path, animate_md5(1))))
        return 0;
    put(script_path, source->script_path);
    put(graphics_path, source->graphics_path);
    return 1;
}

int rqz_v1_atari_st_animation_discover_runtime_chain(const char *root, RqzV1AtariStAnimationChain *chain) {
    if (chain) std::memset(chain, 0, sizeof *chain);
    if (!root || !root[0] || !chain) return 0;
    const char *list[4] = {chain_md5(0), chain_md5(1), chain_md5(2), nullptr};
    if (!list[0][0] || !list[1][0] || !list[2][0]) return 0;
    char paths[3][512];
    int found[3] = {0, 0, 0};
    if (asset_find_all_by_md5_list(root, list, paths, found, 3, 8) != 3) return 0;
    bool nested[3];
    char containers[3][512];
    for (int i = 0; i < 3; ++i) {
        if (!found[i] || !paths[i][0] || !container_of(paths[i], &nested[i], containers[i])) return 0;
        // Files of two containers are not one chain.
        if (i > 0 && (nested[i] != nested[0] || std::strcmp(containers[i], containers[0]) != 0)) return 0;
    }
    // Filled only once all three files have passed, so a partial chain is never returned.
    for (int i = 0; i < 3; ++i) put(chain->paths[i], paths[i]);
    put(chain->container, containers[0]);
    chain->nested = nested[0] ? 1 : 0;
    chain->found = 1;
    return 1;
}

int rqz_v1_atari_st_animation_materialize_runtime_chain(const RqzV1AtariStAnimationChain *chain, const void *,
                                                        char *path1, char *path2, char *path3) {
    char *out[3] = {path1, path2, path3};
    for (char *p : out)
        if (p) p[0] = 0;
    if (!chain || !chain->found || !path1 || !path2 || !path3) return 0;
    // All three files are checked before the first path is copied, so a mismatch in the last one
    // still leaves every output empty.
    for (int i = 0; i < 3; ++i)
        if (!chain->nested && !matches(chain->paths[i], chain_md5(i))) return 0;
    for (int i = 0; i < 3; ++i) put(out[i], chain->paths[i]);
    return 1;
}

int rqz_v1_atari_st_animation_session_open(const char *root, RqzV1AtariStAnimationSession **out,
                                           RqzV1AtariStAnimationTrace *trace, uint8_t *sounds,
                                           uint64_t *sound_lengths) {
    if (out) *out = nullptr;
    if (trace) std::memset(trace, 0, sizeof *trace);
    // sound_lengths must have four entries and sounds must hold four slots of
    // RQZ_ANIMATION_SOUND_BYTES each. The trace is optional.
    if (!sound_lengths) return 0;
    std::memset(sound_lengths, 0, 4 * sizeof *sound_lengths);
    if (!out || !root || !sounds) return 0;
    RqzV1AtariStAnimationSource source;
    char script_path[512], graphics_path[512];
    if (!rqz_v1_atari_st_animation_discover(root, &source) ||
        !rqz_v1_atari_st_animation_materialize(&source, nullptr, script_path, graphics_path))
        return 0;
    // Zeroed memory keeps the script pointer null until it is loaded, and the loader is
    // initialised before anything can fail, so session_close can clean up a half-opened session.
    auto *s = static_cast<RqzV1AtariStAnimationSession *>(std::calloc(1, sizeof(RqzV1AtariStAnimationSession)));
    if (!s) return 0;
    rqz_atari_st_graphics_loader_init(&s->loader);
    if (!read_whole(script_path, &s->script, &s->script_length) ||
        rqz_atari_st_graphics_loader_open(&s->loader, graphics_path) != 1 ||
        !rqz_v1_atari_st_animation_trace_loaded(&s->loader, s->script, s->script_length, &s->trace) ||
        s->trace.sounds > 4) {
        rqz_v1_atari_st_animation_session_close(s);
        std::memset(sound_lengths, 0, 4 * sizeof *sound_lengths);
        return 0;
    }
    for (int i = 0; i < s->trace.sounds; ++i) {
        const int item = s->trace.sound_items[i];
        uint8_t *bytes = nullptr;
        size_t size = 0;
        // The size is tested last, after the item has been read, and keeps the copy within its
        // slot. Sound 2, for example, starts at 2 * RQZ_ANIMATION_SOUND_BYTES, however short the
        // earlier sounds are.
        const bool ok = (item == 85 || item == 86) && s->trace.sound_parameters[i] >= 11 &&
                        rqz_v1_atari_st_animation_read_item(&s->loader, item, &bytes, &size) &&
                        size <= (size_t)RQZ_ANIMATION_SOUND_BYTES;
        if (ok) {
            std::memcpy(sounds + (size_t)i * RQZ_ANIMATION_SOUND_BYTES, bytes, size);
            sound_lengths[i] = size;
        }
        // Freed before the result is examined, because an item can be read successfully and still
        // be too large for its slot.
        std::free(bytes);
        if (!ok) {
            rqz_v1_atari_st_animation_session_close(s);
            // Lengths of sounds already copied are reset, so a failure on a later sound does not
            // leave a partly valid set.
            std::memset(sound_lengths, 0, 4 * sizeof *sound_lengths);
            return 0;
        }
    }
    // Copied only on success; until then the caller's trace stays zeroed. Ownership of the session
    // passes to the caller, who ends it with session_close.
    if (trace) *trace = s->trace;
    *out = s;
    return 1;
}

int rqz_v1_atari_st_animation_session_decode_frame_at_vbl_indexed(RqzV1AtariStAnimationSession *s,
                                                                  uint32_t target_blank, uint8_t *frame,
                                                                  uint8_t *palette) {
    if (!s) return 0;
    // Reuses the session's loader and script, so discovery is not repeated for each frame. The
    // session's own trace is passed along, which means calls on one session share it.
    return rqz_v1_atari_st_animation_decode_frame_loaded(&s->loader, s->script, s->script_length, target_blank, frame,
                                                         palette, &s->trace, nullptr);
}

void rqz_v1_atari_st_animation_session_close(RqzV1AtariStAnimationSession *s) {
    // Null is accepted. The loader and script are released before the session because both are
    // reached through it.
    if (!s) return;
    rqz_atari_st_graphics_loader_close(&s->loader);
    std::free(s->script);
    std::free(s);
}

int rqz_v1_atari_st_animation_trace_from_root(const char *root, const void *, RqzV1AtariStAnimationTrace *trace) {
    if (trace) std::memset(trace, 0, sizeof *trace);
    RqzV1AtariStAnimationSource source;
    char script_path[512], graphics_path[512];
    if (!rqz_v1_atari_st_animation_discover(root, &source) ||
        !rqz_v1_atari_st_animation_materialize(&source, nullptr, script_path, graphics_path))
        return 0;
    uint8_t *script = nullptr;
    size_t length = 0;
    if (!read_whole(script_path, &script, &length)) return 0;
    // Takes the graphics path rather than an opened loader, so only the script buffer has to be
    // released here.
    const int ok = rqz_v1_atari_st_animation_trace_script(graphics_path, script, length, trace);
    std::free(script);
    return ok;
}

int rqz_v1_atari_st_animation_copy_played_sound_from_root(const char *root, const void *, int sound_index,
                                                         uint8_t *bytes, size_t capacity, size_t *length,
                                                         uint16_t *parameter, int32_t *clock,
                                                         RqzV1AtariStAnimationTrace *trace) {
    // Each output is cleared separately before the combined check, so the non-null ones are
    // defined even when another is missing.
    if (length) *length = 0;
    if (parameter) *parameter = 0;
    if (clock) *clock = 0;
    if (trace) std::memset(trace, 0, sizeof *trace);
    if (sound_index < 0 || sound_index > 3 || !bytes || !length || !parameter || !clock || !trace) return 0;
    RqzV1AtariStAnimationSource source;
    char script_path[512], graphics_path[512];
    if (!rqz_v1_atari_st_animation_discover(root, &source) ||
        !rqz_v1_atari_st_animation_materialize(&source, nullptr, script_path, graphics_path))
        return 0;
    uint8_t *script = nullptr;
    size_t script_length = 0;
    if (!read_whole(script_path, &script, &script_length)) return 0;
    RqzV1AtariStGraphicsLoader loader;
    rqz_atari_st_graphics_loader_init(&loader);
    RqzV1AtariStAnimationTrace t;
    std::memset(&t, 0, sizeof t);
    uint8_t *sound = nullptr;
    size_t size = 0;
    const bool traced = rqz_atari_st_graphics_loader_open(&loader, graphics_path) == 1 &&
                        rqz_v1_atari_st_animation_trace_loaded(&loader, script, script_length, &t);
    // With two traced sounds, index 2 gives -1, which fails the item test below, so nothing is
    // read. A failed trace takes the same route.
    const int item = traced && sound_index < t.sounds ? t.sound_items[sound_index] : -1;
    // A sound larger than the capacity is refused whole rather than truncated, and the reported
    // length stays 0.
    const bool ok = (item == 85 || item == 86) && rqz_v1_atari_st_animation_read_item(&loader, item, &sound, &size) &&
                    size >= 1 && size <= capacity && t.sound_parameters[sound_index] >= 11;
    if (ok) {
        std::memcpy(bytes, sound, size);
        *length = size;
        *parameter = t.sound_parameters[sound_index];
        *clock = (int32_t)t.sound_clocks[sound_index];
        *trace = t;
    }
    // Success and failure both pass through here; sound may still be null, which std::free
    // accepts, and the loader was initialised before the attempt to open it.
    std::free(sound);
    std::free(script);
    rqz_atari_st_graphics_loader_close(&loader);
    return ok ? 1 : 0;
}
