/*
 * Turns a path text into bytes in memory or into a file on disk, where "::" parts a container from
 * the member inside it. asset_read_path_alloc is the general way in: it sorts a text into plain
 * file, concatenation, slice or member, and the slice and concatenation readers call it again for
 * their own pieces. Files on disk images go through asset_read_virtual_path_alloc, which loads the
 * image and walks it with a copying visitor. On success a reader hands over a heap block that the
 * caller frees. Extraction is a separate path that picks an extractor by container kind.
 */
#include "shared/media/asset_vpath.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_7z.h"
#include "shared/media/containers/asset_amiga_adf.h"
#include "shared/media/containers/asset_atari_st.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_disk_image.h"
#include "shared/media/containers/asset_external_archive.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/containers/asset_gzip.h"
#include "shared/media/containers/asset_iso.h"
#include "shared/media/containers/asset_lha.h"
#include "shared/media/asset_scan_diag.h"
#include "shared/media/containers/asset_tar.h"
#include "shared/media/containers/asset_zip.h"
#include "shared/media/containers/asset_zip_disk.h"
#include "shared/core/gk_ascii.h"

// This marker holds its own leading "::", while the concat and suffix markers do not. So the slice
// marker is compared at the separator itself and the other two at the text two characters after
// it. Each length leaves out the closing NUL that sizeof counts.
static const char k_slice_marker[] = "::slice@";
static const size_t k_slice_marker_len = sizeof k_slice_marker - 1;
static const char k_concat_marker[] = "@concat(";
static const size_t k_concat_marker_len = sizeof k_concat_marker - 1;
static const char k_suffix_selector[] = "@suffix=";
static const size_t k_suffix_selector_len = sizeof k_suffix_selector - 1;

// Accepts null pointers because the public readers call it before they check their arguments, so
// that a refused call still leaves whichever outputs were given empty.
static void vpath_clear(uint8_t **out, size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
}

// Copies the first n bytes of text into a part buffer; 0 when n is outside
// 1 to 511.
static int vpath_part(char dst[512], const char *text, size_t n) {
    // The upper bound leaves the last byte of the 512 for the NUL. An overlong text is refused,
    // not cut short, since a shortened path could name another file.
    if (n < 1 || n > ASSET_VPATH_PART_MAX) return 0;
    std::memcpy(dst, text, n);
    dst[n] = '\0';
    return 1;
}

// Lists only the suffixes whose archives asset_read_path_alloc must send to the image walker by
// name; ProDOS and Amiga images are sent there by their container kind.
static int vpath_is_disk_image_name(const char *name) {
    return has_case_suffix(name, ".st") || has_case_suffix(name, ".stx") || has_case_suffix(name, ".msa");
}

// ------------------------------------------------------------ parsing

// Whole decimal text (digits only) that fits in 64 bits.
static int vpath_parse_decimal(const char *text, size_t n, uint64_t *out) {
    if (n == 0) return 0;
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return 0;
        uint64_t d = (uint64_t)(c - '0');
        // Tests before multiplying, so v never wraps. With v at 1844674407370955161 a next digit
        // of 5 gives exactly UINT64_MAX and passes; for a 6 the bound drops to 1844674407370955160
        // and the text is refused.
        if (v > (UINT64_MAX - d) / 10) return 0;
        v = v * 10 + d;
    }
    *out = v;
    return 1;
}

// Splits "base::slice@offset:length". Returns 1 for a slice, 0 when the path is not one and may be
// read another way, and -1 when it has the marker but is malformed, which asset_read_path_alloc
// treats as a failure. The outputs are written only on 1. For "disk.bin::slice@16:32" they are 8,
// 16 and 32.
int asset_vpath_parse_slice(const char *path, size_t *base_len, uint64_t *offset, uint64_t *length) {
    if (!path || !base_len || !offset || !length) return 0;
    const char *first = std::strstr(path, "::");
    if (!first) return 0;
    // Looks past the first "::" before trying the marker there, so the base may itself hold a
    // member: "a.zip::b.bin::slice@0:4" gives a base of 12 characters, "a.zip::b.bin". In
    // "a::slice@1:9::slice@3:4" the base is the inner slice, which is then read first.
    const char *marker = std::strstr(first + 2, k_slice_marker);
    if (!marker && std::strncmp(first, k_slice_marker, k_slice_marker_len) == 0) marker = first;
    if (!marker) return 0;
    const char *numbers = marker + k_slice_marker_len;
    // A marker followed by a further "::" is no slice: the path is a member path.
    if (std::strstr(numbers, "::")) return 0;
    size_t blen = (size_t)(marker - path);
    if (blen < 1 || blen > ASSET_VPATH_PART_MAX) return -1;
    const char *colon = std::strchr(numbers, ':');
    if (!colon) return -1;
    uint64_t off = 0;
    uint64_t len = 0;
    if (!vpath_parse_decimal(numbers, (size_t)(colon - numbers), &off)) return -1;
    // The length runs to the end of the text, so anything after it, such as the second colon in
    // "16:32:1", fails the digits-only parse.
    if (!vpath_parse_decimal(colon + 1, std::strlen(colon + 1), &len)) return -1;
    // A slice of no bytes counts as malformed; the slice readers can therefore take length to be
    // at least 1.
    if (len == 0) return -1;
    *base_len = blen;
    *offset = off;
    *length = len;
    return 1;
}

// Limits a part to a bare name. Without ':' a part cannot add another "::" level, and without '('
// it cannot be a further concatenation, so reading it through asset_read_path_alloc cannot come
// back to vpath_read_concat. Slashes and ".." are refused as well.
static int vpath_concat_part_ok(const char *p, size_t n) {
    if (n < 1 || n > ASSET_VPATH_PART_MAX) return 0;
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c == '(' || c == ')' || c == '/' || c == ':' || c == '\\') return 0;
        if (c == '.' && i + 1 < n && p[i + 1] == '.') return 0;
    }
    return 1;
}

// Splits "archive::@concat(first,second)" into its three texts. Once the pointers are known to be
// good the outputs are emptied, and they are filled only after both parts have passed, so a return
// of 0 leaves three empty strings.
int asset_vpath_parse_concat(const char *path, char archive[512], char first_out[512], char second_out[512]) {
    if (!path || !archive || !first_out || !second_out) return 0;
    archive[0] = first_out[0] = second_out[0] = '\0';
    const char *sep = std::strstr(path, "::");
    if (!sep || std::strncmp(sep + 2, k_concat_marker, k_concat_marker_len) != 0) return 0;
    size_t n = std::strlen(path);
    // The path holds "::" by now, so n is at least 2 and this index exists. The closing bracket
    // must be the very last character.
    if (path[n - 1] != ')') return 0;
    const char *inner = sep + 2 + k_concat_marker_len;
    const char *close = path + n - 1;
    if (close < inner) return 0;
    const char *comma = nullptr;
    for (const char *p = inner; p < close; ++p) {
        if (*p != ',') continue;
        // Exactly two parts are taken: a second comma refuses the whole text, which also means a
        // member with a comma in its name cannot be given here.
        if (comma) return 0;
        comma = p;
    }
    if (!comma) return 0;
    size_t xn = (size_t)(comma - inner);
    size_t yn = (size_t)(close - comma - 1);
    if (!vpath_concat_part_ok(inner, xn) || !vpath_concat_part_ok(comma + 1, yn)) return 0;
    if (!vpath_part(archive, path, (size_t)(sep - path))) return 0;
    // The results of these two calls need no test, as vpath_concat_part_ok has already held both
    // lengths to the same bounds.
    vpath_part(first_out, inner, xn);
    vpath_part(second_out, comma + 1, yn);
    return 1;
}

// ------------------------------------------------------------ plain files

static int vpath_read_plain(const char *path, uint8_t **out, size_t *out_size) {
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return 0;
    struct stat st;
    // The size comes from the open handle, not from the path, so it belongs to the file being
    // read. An empty file fails here just like a missing one.
    if (::fstat(fileno(fp), &st) != 0 || st.st_size < 1 || (uint64_t)st.st_size > ASSET_PLAIN_READ_LIMIT) {
        std::fclose(fp);
        return 0;
    }
    size_t n = (size_t)st.st_size;
    uint8_t *buf = static_cast<uint8_t *>(std::malloc(n));
    if (!buf) {
        std::fclose(fp);
        return 0;
    }
    size_t got = std::fread(buf, 1, n, fp);
    int closed = std::fclose(fp) == 0;
    // A file that shrank after its size was taken gives a short read, and the buffer is dropped
    // instead of being returned partly filled.
    if (got != n || !closed) {
        std::free(buf);
        return 0;
    }
    *out = buf;
    *out_size = n;
    return 1;
}

// A slice of a plain file is read by seeking, so the file may be any size;
// the slice itself is bounded like a concatenation.
static int vpath_read_plain_slice(const char *path, uint64_t offset, uint64_t length, uint8_t **out,
                                  size_t *out_size) {
    // Checked before the file is opened, and it also bounds the allocation below. The offset needs
    // no such limit, as it only has to lie within the file.
    if (length > ASSET_JOINED_READ_LIMIT) return 0;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return 0;
    struct stat st;
    // The offset is compared first so that the subtraction cannot wrap. For a file of 100 bytes,
    // offset 90 and length 20, the 10 bytes left are too few and the read fails.
    int ok = ::fstat(fileno(fp), &st) == 0 && st.st_size >= 0 && offset <= (uint64_t)st.st_size &&
             (uint64_t)st.st_size - offset >= length;
    uint8_t *buf = nullptr;
    if (ok) buf = static_cast<uint8_t *>(std::malloc((size_t)length));
    ok = ok && buf && fseeko(fp, (off_t)offset, SEEK_SET) == 0 && std::fread(buf, 1, (size_t)length, fp) == length;
    std::fclose(fp);
    // One exit serves every failure; buf is still null when the range check failed or the
    // allocation did, and free accepts that.
    if (!ok) {
        std::free(buf);
        return 0;
    }
    *out = buf;
    *out_size = (size_t)length;
    return 1;
}

// ------------------------------------------------------------ disk images

int asset_read_virtual_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    AssetReadVirtualContext *c = static_cast<AssetReadVirtualContext *>(ctx);
    if (!c || !c->wanted || !name || !c->out || !c->out_size) return 0;
    if (!gk_ascii_equal_nocase(name, c->wanted)) return 0;
    // An empty file still gets a block of one byte, because vpath_walk_image takes a null *out to
    // mean that nothing matched.
    uint8_t *copy = static_cast<uint8_t *>(std::malloc(size ? size : 1));
    if (!copy) return -1;
    if (size) std::memcpy(copy, bytes, size);
    // Should a second file match, its copy replaces the first, which is freed here. This needs
    // *c->out to be null or a heap block from the start.
    std::free(*c->out);
    *c->out = copy;
    *c->out_size = size;
    return 1;
}

// Finds file_name on a disk image held in memory, choosing the walker by the
// image's kind (ProDOS, Amiga, .stx, .st, or .msa decoded first). A walker
// reporting damage, or no file of that name, reads nothing.
static int vpath_walk_image(int image_kind, const uint8_t *image, size_t image_size, const char *file_name,
                            uint8_t **out, size_t *out_size) {
    // *out must be null on entry, as it is after vpath_clear: it is both the sign that a file was
    // found and a pointer the visitor may free.
    AssetReadVirtualContext c{file_name, out, out_size};
    if (asset_disk_image_visit(image_kind, image, image_size, asset_read_virtual_visitor, &c) < 0) {
        // Damage can be reported after a match was already copied; that copy is dropped too.
        std::free(*out);
        vpath_clear(out, out_size);
        return 0;
    }
    return *out != nullptr;
}

// The image kind of a member by its name (and, for ".raw", its header).
static int vpath_image_kind_for_member(const char *name, const uint8_t *bytes, size_t size) {
    if (has_case_suffix(name, ".po")) return ASSET_CONTAINER_PRODOS_DISK;
    if (has_case_suffix(name, ".adf")) return ASSET_CONTAINER_AMIGA_DISK;
    // The size test comes before the comparison, so a short member is not read past its end. A
    // ".raw" member without this header is no image here.
    if (has_case_suffix(name, ".raw") && size >= 12 && std::memcmp(bytes, "CAPS\0\0\0\x0c", 8) == 0) {
        return ASSET_CONTAINER_AMIGA_DISK;
    }
    if (has_case_suffix(name, ".stx")) return ASSET_CONTAINER_ATARI_STX;
    if (has_case_suffix(name, ".st")) return ASSET_CONTAINER_ATARI_ST;
    if (has_case_suffix(name, ".msa")) return ASSET_CONTAINER_ATARI_MSA;
    return ASSET_CONTAINER_NONE;
}

// The image kind of an archive file on disk read whole as a disk image.
static int vpath_image_kind_for_file(const char *archive, int kind) {
    // The detected container kind is enough for these two; for the Atari formats the file's suffix
    // decides, whatever kind was passed.
    if (kind == ASSET_CONTAINER_PRODOS_DISK || kind == ASSET_CONTAINER_AMIGA_DISK) return kind;
    if (has_case_suffix(archive, ".stx")) return ASSET_CONTAINER_ATARI_STX;
    if (has_case_suffix(archive, ".st")) return ASSET_CONTAINER_ATARI_ST;
    if (has_case_suffix(archive, ".msa")) return ASSET_CONTAINER_ATARI_MSA;
    return ASSET_CONTAINER_NONE;
}

// ------------------------------------------------------------ concatenation

static int vpath_read_concat(const char *path, uint8_t **out, size_t *out_size) {
    char archive[512];
    char x[512];
    char y[512];
    if (!asset_vpath_parse_concat(path, archive, x, y)) return 0;
    size_t an0 = std::strlen(archive);
    // Keeps both rebuilt paths within their buffers, NUL included: with an archive text of 200
    // characters a part may have at most 309, since 200 + 2 + 309 is 511.
    if (an0 + 2 + std::strlen(x) > ASSET_VPATH_PART_MAX || an0 + 2 + std::strlen(y) > ASSET_VPATH_PART_MAX) return 0;
    char px[512];
    char py[512];
    std::memcpy(px, archive, an0);
    std::memcpy(py, archive, an0);
    std::memcpy(px + an0, "::", 2);
    std::memcpy(py + an0, "::", 2);
    std::memcpy(px + an0 + 2, x, std::strlen(x) + 1);
    std::memcpy(py + an0 + 2, y, std::strlen(y) + 1);
    uint8_t *a = nullptr;
    uint8_t *b = nullptr;
    size_t an = 0;
    size_t bn = 0;
    // The first part is read before the second, and the sum is tested by subtraction so that it
    // cannot overflow. A part that fails to read leaves its pointer null, so the shared cleanup
    // below can free both.
    int ok = asset_read_path_alloc(px, &a, &an) && an > 0 && asset_read_path_alloc(py, &b, &bn) && bn > 0 &&
             bn <= ASSET_JOINED_READ_LIMIT && an <= ASSET_JOINED_READ_LIMIT - bn;
    uint8_t *joined = nullptr;
    if (ok) {
        // Grows the first part in place of a third allocation. On success a must no longer be
        // used, as joined owns the block; on failure realloc leaves a valid, and the cleanup frees
        // it.
        joined = static_cast<uint8_t *>(std::realloc(a, an + bn));
        ok = joined != nullptr;
    }
    if (!ok) {
        std::free(a);
        std::free(b);
        return 0;
    }
    std::memcpy(joined + an, b, bn);
    std::free(b);
    *out = joined;
    *out_size = an + bn;
    return 1;
}

// ------------------------------------------------------------ readers

static int vpath_read_zip_member(const char *archive, const char *member, uint8_t **out, size_t *out_size) {
    size_t n = 0;
    uint8_t *p = zip_load_entry_bytes(archive, member, &n);
    if (!p) return 0;
    *out = p;
    *out_size = n;
    return 1;
}

// Members of archives only an external program (or the native 7z reader)
// opens. A ".7z" is read natively first and handed to the programs only when
// the player allows them; any other such archive is read by a program
// whenever one is installed.
static int vpath_read_external_member(const char *archive, const char *member, uint8_t **out,
                                      size_t *out_size) {
    if (has_case_suffix(archive, ".7z")) {
        if (glimmerak_7z_read_member(archive, member, out, out_size)) return 1;
        if (!external_tool_available_for_path(archive)) return 0;
    }
    size_t n = 0;
    uint8_t *p = external_read_entry_bytes(archive, member, &n);
    if (!p) return 0;
    *out = p;
    *out_size = n;
    return 1;
}

// A disk image that is a member of an external archive: natively for a
// ".7z", otherwise only when the player allows the programs.
static int vpath_read_external_disk(const char *archive, const char *disk, uint8_t **out, size_t *out_size) {
    if (has_case_suffix(archive, ".7z") && glimmerak_7z_read_member(archive, disk, out, out_size)) return 1;
    if (!external_tool_available_for_path(archive)) return 0;
    size_t n = 0;
    uint8_t *p = external_read_entry_bytes(archive, disk, &n);
    if (!p) return 0;
    *out = p;
    *out_size = n;
    return 1;
}

// Reads a member, or a file on a disk image, from a text with at least one "::". With one
// separator the archive is the container or the image itself; with two, the middle text names an
// image inside a zip or an external archive; a zip may add one more zip level between them.
int asset_read_virtual_path_alloc(const char *path, uint8_t **out, size_t *out_size) {
    vpath_clear(out, out_size);
    if (!path || !out || !out_size) return 0;
    const char *sep = std::strstr(path, "::");
    if (!sep) return 0;
    char archive[512];
    if (!vpath_part(archive, path, (size_t)(sep - path))) return 0;
    const char *rest = sep + 2;
    if (!rest[0]) return 0;
    const char *q = std::strstr(rest, "::");
    if (!q) {
        if (std::strncmp(rest, k_concat_marker, k_concat_marker_len) == 0) return vpath_read_concat(path, out, out_size);
        int kind = asset_container_kind_for_path(archive);
        if (kind == ASSET_CONTAINER_ZIP) return vpath_read_zip_member(archive, rest, out, out_size);
        if (kind == ASSET_CONTAINER_EXTERNAL) return vpath_read_external_member(archive, rest, out, out_size);
        if (kind == ASSET_CONTAINER_DISC_IMAGE) return iso_read_entry_alloc(archive, rest, out, out_size);
        int image_kind = vpath_image_kind_for_file(archive, kind);
        if (image_kind == ASSET_CONTAINER_NONE) return 0;
        uint8_t *image = nullptr;
        size_t image_size = 0;
        // The archive text ends before the first "::", so this call takes the plain file branch
        // and cannot come back here. The image is thus held to the size limit for plain files.
        if (!asset_read_path_alloc(archive, &image, &image_size)) return 0;
        int ok = vpath_walk_image(image_kind, image, image_size, rest, out, out_size);
        std::free(image);
        if (!ok) vpath_clear(out, out_size);
        return ok;
    }
    char disk[512];
    if (!vpath_part(disk, rest, (size_t)(q - rest))) return 0;
    const char *file = q + 2;
    if (!file[0]) return 0;
    int kind = asset_container_kind_for_path(archive);
    uint8_t *image = nullptr;
    size_t image_size = 0;
    // Names the member that finally supplies the image, because its suffix picks the walker. It
    // starts as the middle text and becomes the inner one when a nested zip is opened.
    char image_name[512];
    std::memcpy(image_name, disk, sizeof image_name);
    if (kind == ASSET_CONTAINER_ZIP) {
        const char *q2 = std::strstr(file, "::");
        // Needs a third separator with text after it: in "a.zip::b.zip::c.adf::f" the image is
        // c.adf and the file f.
        if (has_case_suffix(disk, ".zip") && q2 && q2[2]) {
            // A disk image inside a zip inside the zip.
            char inner[512];
            if (!vpath_part(inner, file, (size_t)(q2 - file))) return 0;
            size_t zn = 0;
            uint8_t *zip_bytes = zip_load_entry_bytes(archive, disk, &zn);
            if (!zip_bytes) return 0;
            image = zip_load_memory_entry_bytes(zip_bytes, zn, inner, &image_size);
            // The image is a block of its own, so the inner zip can go before the walk, and the
            // two are not held in memory together for longer than needed.
            std::free(zip_bytes);
            if (!image) return 0;
            std::memcpy(image_name, inner, sizeof image_name);
            file = q2 + 2;
        } else {
            image = zip_load_entry_bytes(archive, disk, &image_size);
            if (!image) return 0;
        }
    } else if (kind == ASSET_CONTAINER_EXTERNAL) {
        if (!vpath_read_external_disk(archive, disk, &image, &image_size)) return 0;
    } else {
        return 0;
    }
    int image_kind = vpath_image_kind_for_member(image_name, image, image_size);
    // A member whose name gives no image kind fails without a walk; the image is freed on either
    // outcome.
    int ok = image_kind != ASSET_CONTAINER_NONE && vpath_walk_image(image_kind, image, image_size, file, out, out_size);
    std::free(image);
    if (!ok) vpath_clear(out, out_size);
    return ok;
}

// Reads the base of a parsed slice and returns only the wanted range. A plain file is read by
// seeking; a member has to be loaded whole first.
static int vpath_read_slice(const char *path, size_t base_len, uint64_t offset, uint64_t length, uint8_t **out,
                            size_t *out_size) {
    char base[512];
    if (!vpath_part(base, path, base_len)) return 0;
    const char *sep = std::strstr(base, "::");
    if (!sep) return vpath_read_plain_slice(base, offset, length, out, out_size);
    uint8_t *bytes = nullptr;
    size_t size = 0;
    // This is the one place where "@suffix=" is understood. In "a.zip::@suffix=.bin::slice@4:2"
    // the zip is asked for a member by the suffix ".bin" instead of by its full name.
    if (std::strncmp(sep + 2, k_suffix_selector, k_suffix_selector_len) == 0) {
        char archive[512];
        if (!vpath_part(archive, base, (size_t)(sep - base))) return 0;
        uint64_t n64 = 0;
        if (glimmerak_zip_extract_by_suffix(archive, sep + 2 + k_suffix_selector_len, &bytes, &n64) !=
            GLIMMERAK_ZIP_OK) {
            return 0;
        }
        size = (size_t)n64;
    } else if (!asset_read_path_alloc(base, &bytes, &size)) {
        return 0;
    }
    // The same order as for plain files: offset first, so that size - offset cannot wrap.
    if (offset > size || size - offset < length) {
        std::free(bytes);
        return 0;
    }
    // The range gets its own block because the caller frees the pointer it receives, and an
    // address inside bytes could not be freed.
    uint8_t *piece = static_cast<uint8_t *>(std::malloc((size_t)length));
    if (!piece) {
        std::free(bytes);
        return 0;
    }
    std::memcpy(piece, bytes + offset, (size_t)length);
    std::free(bytes);
    *out = piece;
    *out_size = (size_t)length;
    return 1;
}

// The order of the tests matters: no separator means a plain file, then come concatenation, slice
// and member. Returns 1 with a block the caller frees, or 0 with both outputs, where given,
// cleared at the start.
int asset_read_path_alloc(const char *path, uint8_t **out, size_t *out_size) {
    vpath_clear(out, out_size);
    if (!path || !out || !out_size) return 0;
    const char *sep = std::strstr(path, "::");
    // The scans probe many fixed names that are not there; a name their
    // listings say is missing is not asked of the system (twice for an
    // archive: once for its kind, once to open it).
    if (!sep) return asset_find_listed_absent(path) ? 0 : vpath_read_plain(path, out, out_size);
    // A text that opens with this marker is settled here; if it does not parse, it fails and is
    // not tried as a member name.
    if (std::strncmp(sep + 2, k_concat_marker, k_concat_marker_len) == 0) return vpath_read_concat(path, out, out_size);
    size_t base_len = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
    int slice = asset_vpath_parse_slice(path, &base_len, &offset, &length);
    // A malformed slice ends here too, so its marker is not looked up as part of a member name.
    if (slice < 0) return 0;
    if (slice > 0) return vpath_read_slice(path, base_len, offset, length, out, out_size);
    char archive[512];
    if (!vpath_part(archive, path, (size_t)(sep - path))) return 0;
    const char *member = sep + 2;
    if (!member[0] || asset_find_listed_absent(archive)) return 0;
    int kind = asset_container_kind_for_path(archive);
    // A further "::" means a file on an image within the archive, and the other tests find
    // archives that are images themselves. Both need the virtual reader, which picks a walker or
    // the ISO reader.
    if (std::strstr(member, "::") || vpath_is_disk_image_name(archive) || kind == ASSET_CONTAINER_DISC_IMAGE ||
        kind == ASSET_CONTAINER_AMIGA_DISK || kind == ASSET_CONTAINER_PRODOS_DISK) {
        return asset_read_virtual_path_alloc(path, out, out_size);
    }
    if (kind == ASSET_CONTAINER_EXTERNAL) return vpath_read_external_member(archive, member, out, out_size);
    // Every other kind is read as a zip member, so members of tar, gzip, LHA
    // and CUE containers are reached through extraction instead.
    return vpath_read_zip_member(archive, member, out, out_size);
}

// ------------------------------------------------------------ writing

int asset_write_memory_to_path(const void *bytes, size_t size, const char *path) {
    if (!bytes || size == 0 || !path || !path[0]) return 0;
    AssetOutFile o;
    if (!asset_out_file_open(&o, path)) return 0;
    if (!asset_out_file_write(&o, bytes, size)) {
        asset_out_file_abort(&o);
        return 0;
    }
    return asset_out_file_commit(&o);
}

// Copies length bytes from offset in an open file to path. It moves the position of fp and leaves
// closing it to the caller. The arguments and the seek are checked before the output is opened.
// Unlike asset_write_memory_to_path it accepts a length of 0 and commits with nothing written.
int copy_file_range_to_path(FILE *fp, int64_t offset, uint64_t length, const char *path) {
    if (!fp || offset < 0 || !path || !path[0]) return 0;
    if (fseeko(fp, (off_t)offset, SEEK_SET) != 0) return 0;
    AssetOutFile o;
    if (!asset_out_file_open(&o, path)) return 0;
    uint8_t piece[8192];
    uint64_t left = length;
    while (left > 0) {
        // Works in pieces so that memory use does not grow with the length: 20000 bytes go as
        // 8192, 8192 and 3616. If the source ends early, the output is aborted.
        size_t want = left < sizeof piece ? (size_t)left : sizeof piece;
        if (std::fread(piece, 1, want, fp) != want || !asset_out_file_write(&o, piece, want)) {
            asset_out_file_abort(&o);
            return 0;
        }
        left -= want;
    }
    return asset_out_file_commit(&o);
}

// Extraction from every container kind but zip. The member text is passed
// whole (a "D::F" text included) to the readers that take one path.
static int vpath_extract_other(const char *archive, int kind, const char *member, const char *dest) {
    switch (kind) {
    case ASSET_CONTAINER_TAR: return tar_extract_file_entry(archive, member, dest);
    case ASSET_CONTAINER_TGZ: return tgz_extract_entry_to_path(archive, member, dest);
    case ASSET_CONTAINER_GZIP: return gzip_extract_entry_to_path(archive, member, dest);
    case ASSET_CONTAINER_LHA:
        // Compressed members are decoded only by the external programs.
        return lha_extract_entry_to_path(archive, member, dest) || external_extract_entry_to_path(archive, member, dest);
    // Named so that these kinds fail at once and do not fall to the ISO extractor under default.
    // Files on a ProDOS image can still be had through the reading functions.
    case ASSET_CONTAINER_CHD:
    case ASSET_CONTAINER_PRODOS_DISK:
        return 0;
    case ASSET_CONTAINER_AMIGA_DISK: return adf_extract_entry_to_path(archive, member, dest);
    case ASSET_CONTAINER_ATARI_ST: return atari_st_extract_entry_to_path(archive, member, dest);
    case ASSET_CONTAINER_ATARI_STX: return atari_stx_extract_entry_to_path(archive, member, dest);
    case ASSET_CONTAINER_ATARI_MSA: return atari_msa_extract_entry_to_path(archive, member, dest);
    case ASSET_CONTAINER_EXTERNAL: {
        // "disk::file" is split here, because the external disk extraction takes the two names
        // apart. Either name being empty fails.
        const char *q = std::strstr(member, "::");
        if (q) {
            char disk[512];
            if (!vpath_part(disk, member, (size_t)(q - member)) || !q[2]) return 0;
            return external_extract_disk_file_to_path(archive, disk, q + 2, dest);
        }
        if (!external_tool_available_for_path(archive)) {
            record_missing_extractor(archive);
            return 0;
        }
        return external_extract_entry_to_path(archive, member, dest);
    }
    default:
        // CD images, CUE sheets and anything unrecognised.
        return iso_extract_entry_to_path(archive, member, dest);
    }
}

// Writes one member to dest; a path without "::" is refused. Slice and concatenation markers are
// not interpreted here, so such a text is passed on as a member name. Zip archives are handled in
// this function and every other kind in vpath_extract_other.
int asset_extract_virtual_path(const char *path, const char *dest) {
    if (!path || !dest || !dest[0]) return 0;
    const char *sep = std::strstr(path, "::");
    if (!sep) return 0;
    char archive[512];
    if (!vpath_part(archive, path, (size_t)(sep - path))) return 0;
    const char *member = sep + 2;
    if (!member[0] || asset_find_listed_absent(archive)) return 0;
    int kind = asset_container_kind_for_path(archive);
    if (kind != ASSET_CONTAINER_ZIP) return vpath_extract_other(archive, kind, member, dest);
    const char *q = std::strstr(member, "::");
    if (!q) return zip_extract_entry_to_path(archive, member, dest);
    char disk[512];
    if (!vpath_part(disk, member, (size_t)(q - member))) return 0;
    const char *file = q + 2;
    if (!file[0]) return 0;
    // In "a.zip::b.zip::c.bin" the inner zip is loaded into memory and c.bin written from it.
    // Whichever step fails, the final write included, control goes on to the disk extractors below
    // instead of returning.
    if (has_case_suffix(disk, ".zip")) {
        size_t zn = 0;
        uint8_t *zip_bytes = zip_load_entry_bytes(archive, disk, &zn);
        if (zip_bytes) {
            size_t fn = 0;
            uint8_t *bytes = zip_load_memory_entry_bytes(zip_bytes, zn, file, &fn);
            std::free(zip_bytes);
            if (bytes) {
                int ok = asset_write_memory_to_path(bytes, fn, dest);
                std::free(bytes);
                if (ok) return 1;
            }
        }
    }
    // A file on a disk image inside the zip: the nested-disk extractor, then
    // (when the player allows the programs) the external disk extraction.
    if (zip_extract_nested_disk_entry_to_path(archive, disk, file, dest)) return 1;
    if (external_tool_available_for_path(archive)) return external_extract_disk_file_to_path(archive, disk, file, dest);
    return 0;
}
