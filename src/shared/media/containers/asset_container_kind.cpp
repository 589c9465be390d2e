/*
 * Decides which kind of container a file is from its extension and from signatures in its content.
 * The entry points take a path, a descriptor or bytes already read, and all reach the same
 * decision in kind_for_source. A recognised signature overrides the extension, and the extension
 * answers when no signature matches or nothing can be read. Cue sheets and .tgz names are the
 * exception: there the name settles it before any content is read.
 */
#include "shared/media/containers/asset_container_kind.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_ascii.h"

static const char *const k_zip_exts[] = {".zip", ".cbz", ".zipx", ".gkart", ".pk3", ".jar", ".apk",
                                         ".ipa", ".xpi", ".whl", ".wsz", ".kmz", ".pk4", ".nupkg"};

static const char *const k_external_tar_exts[] = {".tbz", ".tbz2", ".tar.bz2", ".txz",
                                                  ".tar.xz", ".tlz", ".tar.lz", ".tar.lzma",
                                                  ".tzst", ".tar.zst", ".taz", ".tar.z"};

// .lha, .adf, .st and .stx also have kinds of their own. is_external_archive_path returns 1 for
// them, while kind_by_extension reaches their own kinds first.
static const char *const k_external_exts[] = {
    ".7z",  ".rar",  ".arj", ".arc", ".cab", ".zoo",  ".ace", ".ha",  ".uc2", ".zpaq", ".pak",
    ".sit", ".sitx", ".dmg", ".hqx", ".sea", ".dms",  ".lzx", ".lha", ".lbr", ".cpio", ".ar",
    ".deb", ".rpm",  ".xar", ".bz2", ".xz",  ".zst",  ".lzma", ".lz", ".z",   ".rz",   ".adf",
    ".adz", ".st",   ".stx", ".ipf", ".hfe", ".hdm",  ".dsk", ".ima", ".nrg", ".cdi",  ".ccd",
    ".sub", ".cso",  ".isz", ".ecm", ".mds", ".mdx",  ".b5t", ".b6t", ".bwt", ".pdi",  ".gdi",
    ".toc"};

int has_case_suffix(const char *text, const char *suffix) {
    if (!text || !suffix) return 0;
    size_t n = std::strlen(text);
    size_t m = std::strlen(suffix);
    if (m > n) return 0;
    return gk_ascii_equal_nocase(text + (n - m), suffix) ? 1 : 0;
}

// Paths shorter than 4 bytes are only tested against the two-letter
// extensions, as the classification has always done.
static int kind_ext(const char *path, const char *ext) {
    // The dot counts towards the length, so of the listed extensions only ".z" is short enough:
    // "a.z" can match, while a path that is just ".gz" can't.
    if (std::strlen(path) < 4 && std::strlen(ext) > 2) return 0;
    return has_case_suffix(path, ext);
}

template <size_t N>
static int kind_ext_any(const char *path, const char *const (&exts)[N]) {
    for (const char *e : exts) {
        if (kind_ext(path, e)) return 1;
    }
    return 0;
}

int is_external_tar_archive_path(const char *path) {
    return path ? kind_ext_any(path, k_external_tar_exts) : 0;
}

int is_external_archive_path(const char *path) {
    if (!path) return 0;
    return is_external_tar_archive_path(path) || kind_ext_any(path, k_external_exts);
}

// The first match wins, so order matters. ".tar.gz" must come before ".gz", or "a.tar.gz" would
// count as plain gzip, and the external lists come last because they overlap with earlier kinds.
static int kind_by_extension(const char *path) {
    if (kind_ext_any(path, k_zip_exts)) return ASSET_CONTAINER_ZIP;
    if (kind_ext(path, ".bin") || kind_ext(path, ".cdr") || kind_ext(path, ".img") || kind_ext(path, ".iso") ||
        kind_ext(path, ".toast") || kind_ext(path, ".raw") || kind_ext(path, ".mdf")) {
        return ASSET_CONTAINER_DISC_IMAGE;
    }
    if (kind_ext(path, ".cue")) return ASSET_CONTAINER_CUE;
    if (kind_ext(path, ".tar")) return ASSET_CONTAINER_TAR;
    if (kind_ext(path, ".tgz") || kind_ext(path, ".tar.gz")) return ASSET_CONTAINER_TGZ;
    if (kind_ext(path, ".gz") || kind_ext(path, ".gzip")) return ASSET_CONTAINER_GZIP;
    if (kind_ext(path, ".lha") || kind_ext(path, ".lzh") || kind_ext(path, ".lzs")) return ASSET_CONTAINER_LHA;
    if (kind_ext(path, ".chd")) return ASSET_CONTAINER_CHD;
    if (kind_ext(path, ".adf")) return ASSET_CONTAINER_AMIGA_DISK;
    if (kind_ext(path, ".po")) return ASSET_CONTAINER_PRODOS_DISK;
    if (kind_ext(path, ".st")) return ASSET_CONTAINER_ATARI_ST;
    if (kind_ext(path, ".stx")) return ASSET_CONTAINER_ATARI_STX;
    if (kind_ext(path, ".msa")) return ASSET_CONTAINER_ATARI_MSA;
    if (is_external_archive_path(path)) return ASSET_CONTAINER_EXTERNAL;
    return ASSET_CONTAINER_NONE;
}

// The length is passed in because some signatures contain zero bytes, where strlen would stop
// early.
static int head_is(const unsigned char *h, size_t n, const char *magic, size_t m) {
    return n >= m && std::memcmp(h, magic, m) == 0;
}

static int kind_by_head(const unsigned char *h, size_t n) {
    if (n >= 4 && h[0] == 'P' && h[1] == 'K' && (h[2] == 3 || h[2] == 5 || h[2] == 7) &&
        (h[3] == 4 || h[3] == 6 || h[3] == 8)) {
        return ASSET_CONTAINER_ZIP;
    }
    if (head_is(h, n, "\x1f\x8b", 2)) return ASSET_CONTAINER_GZIP;
    if (head_is(h, n, "DOS\0", 4)) return ASSET_CONTAINER_AMIGA_DISK;
    // The four bytes after "CAPS" are a big-endian 12, the header length the CAPS reader also
    // demands. An .ipf file is external by name, but this head makes it an Amiga disk.
    if (head_is(h, n, "CAPS\0\0\0\x0c", 8) && n >= 12) return ASSET_CONTAINER_AMIGA_DISK;
    if (head_is(h, n, "\x0e\x0f", 2)) return ASSET_CONTAINER_ATARI_MSA;
    // A bzip2 stream names its block size, '1' to '9', after "BZh": a plain
    // file that merely begins with those letters (a text saying "BZhello")
    // is no archive to skip.
    if (head_is(h, n, "BZh", 3) && n >= 4 && h[3] >= '1' && h[3] <= '9') return ASSET_CONTAINER_EXTERNAL;
    // Four letters alone begin many a plain file (a data file of letters
    // opened "LRZIDE..."): these formats go on with a binary byte, a
    // version (0 to 2) or the high byte of a header's size, never a letter.
    static const char *const k_lettered[] = {"LZIP", "LRZI", "RZIP", "xar!", "MSCF", "CISO"};
    for (const char *magic : k_lettered) {
        if (head_is(h, n, magic, 4) && n >= 5 && h[4] < 0x20) return ASSET_CONTAINER_EXTERNAL;
    }
    // The first string is split after \xfd because a hex escape swallows every hex digit that
    // follows, and the 7 would become part of it.
    static const struct {
        const char *magic;
        size_t len;
    } k_external[] = {
        {"\xfd" "7zXZ\0", 6}, {"\x28\xb5\x2f\xfd", 4}, {"ECM\0", 4},       {"ZPAQ", 4},
        {"\x60\xea", 2},      {"\x1f\x9d", 2},         {"\x1f\xa0", 2},     {"!<arch>\n", 8},
        {"070701", 6},       {"070702", 6},           {"070707", 6},
    };
    for (const auto &e : k_external) {
        if (head_is(h, n, e.magic, e.len)) return ASSET_CONTAINER_EXTERNAL;
    }
    // Only "-lh" at byte 2 is looked for, so an archive with a method such as "-lzs-" depends on
    // its extension.
    if (n >= 7 && h[0] != 0 && h[2] == '-' && h[3] == 'l' && h[4] == 'h') return ASSET_CONTAINER_LHA;
    if (head_is(h, n, "MComprHD", 8)) return ASSET_CONTAINER_CHD;
    if (head_is(h, n, "7z\xbc\xaf\x27\x1c", 6)) return ASSET_CONTAINER_EXTERNAL;
    if (head_is(h, n, "Rar!\x1a\x07\x00", 7)) return ASSET_CONTAINER_EXTERNAL;
    if (head_is(h, n, "Rar!\x1a\x07\x01\x00", 8)) return ASSET_CONTAINER_EXTERNAL;
    return ASSET_CONTAINER_NONE;
}

// magic must have at least 5 readable bytes, as exactly 5 are compared. The stream's position is
// moved and not restored.
int asset_magic_at(FILE *fp, int64_t offset, const char *magic) {
    if (!fp || !magic || offset < 0) return 0;
    if (fseeko(fp, (off_t)offset, SEEK_SET) != 0) return 0;
    char buf[5];
    if (std::fread(buf, 1, 5, fp) != 5) return 0;
    return std::memcmp(buf, magic, 5) == 0;
}

// Reads up to len bytes at offset without moving the descriptor's offset
// (the signature checks need three places of the file; positioned reads
// spare the seeks).
static size_t kind_read_at(int fd, int64_t offset, unsigned char *buf, size_t len) {
    size_t got = 0;
    while (got < len) {
        ssize_t n = ::pread(fd, buf + got, len - got, (off_t)(offset + (int64_t)got));
        if (n < 0 && errno == EINTR) continue;
        // End of file and a read error both end the loop with a short count, so a failed read
        // looks like a short file.
        if (n <= 0) break;
        got += (size_t)n;
    }
    return got;
}

namespace {

// Where the signatures are read from: the bytes the caller read from the
// file's start, as far as they reach, else the file.
struct KindSource {
    int fd;
    const unsigned char *start;
    size_t size;
    // True when start holds the entire file, so nothing beyond size needs to be read.
    bool whole;
};

size_t kind_source_read(const KindSource &s, int64_t offset, unsigned char *buf, size_t len) {
    // With 4096 bytes in start and whole false, the read of the head comes from memory and the
    // disc read at 32769 goes to fd. With whole true that read returns 0 bytes, and fd is not
    // touched.
    if (s.start && offset >= 0 && ((uint64_t)offset + len <= s.size || s.whole)) {
        const size_t at = (uint64_t)offset < s.size ? (size_t)offset : s.size;
        const size_t n = std::min(len, s.size - at);
        if (n) std::memcpy(buf, s.start + at, n);
        return n;
    }
    return kind_read_at(s.fd, offset, buf, len);
}

int kind_for_source(const char *path, const KindSource &s) {
    if (!path) return ASSET_CONTAINER_NONE;
    int by_ext = kind_by_extension(path);
    // A .tgz begins with the gzip signature, so looking at its content would turn it into plain
    // gzip.
    if (by_ext == ASSET_CONTAINER_CUE || by_ext == ASSET_CONTAINER_TGZ) return by_ext;
    if (s.fd < 0 && !s.start) return by_ext;
    // The first 32 bytes and the tar signature at 257 in one read, both
    // places of the disc signature in another.
    unsigned char head[262];
    size_t n = kind_source_read(s, 0, head, sizeof head);
    int by_content = kind_by_head(head, n < 32 ? n : 32);
    // A full read of 262 bytes proves that the tar signature at 257 to 261 is present in head;
    // shorter files skip both checks.
    if (by_content == ASSET_CONTAINER_NONE && n == sizeof head) {
        constexpr int64_t k_disc_at = 32769, k_disc_alt_at = 37649;
        unsigned char disc[k_disc_alt_at - k_disc_at + 5];
        if (std::memcmp(head + 257, "ustar", 5) == 0) {
            by_content = ASSET_CONTAINER_TAR;
        } else {
            // The buffer spans 37649 - 32769 + 5 = 4885 bytes. Five are enough to test the first
            // place, but the second lies at the very end and needs a full read.
            size_t m = kind_source_read(s, k_disc_at, disc, sizeof disc);
            if ((m >= 5 && std::memcmp(disc, "CD001", 5) == 0) ||
                (m == sizeof disc && std::memcmp(disc + (k_disc_alt_at - k_disc_at), "CD001", 5) == 0)) {
                by_content = ASSET_CONTAINER_DISC_IMAGE;
            }
        }
    }
    return by_content != ASSET_CONTAINER_NONE ? by_content : by_ext;
}

}  // namespace

int asset_container_kind_for_fd(const char *path, int fd) { return kind_for_source(path, KindSource{fd, nullptr, 0, false}); }

// fd may be negative if start is given: reads beyond start then fail and count as no match. A null
// start leaves only fd.
int asset_container_kind_for_start(const char *path, int fd, const unsigned char *start, size_t size, int whole) {
    return kind_for_source(path, KindSource{fd, start, start ? size : 0, start && whole});
}

int asset_container_kind_for_path(const char *path) {
    if (!path) return ASSET_CONTAINER_NONE;
    int by_ext = kind_by_extension(path);
    if (by_ext == ASSET_CONTAINER_CUE || by_ext == ASSET_CONTAINER_TGZ) return by_ext;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return by_ext;
    // The descriptor still belongs to fp, so fp is closed only after the check.
    int kind = asset_container_kind_for_fd(path, fileno(fp));
    std::fclose(fp);
    return kind;
}
