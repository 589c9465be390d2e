/*
 * Lists a 7z archive held in memory through libarchive, then unpacks its files one at a time.
 * Opening walks the headers once into a table of names, sizes and flags and drops that reader;
 * extraction keeps a second, forward-only reader in the archive object together with its next
 * index, so asking for files in rising order avoids starting over. The input bytes are borrowed
 * and must outlive every extraction.
 */
#include "deps_7z.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The library converts the archive's UTF-16 names through the calling
// thread's character set; in the "C" locale every name outside ASCII would
// come back null. The switch is per thread and undone before returning, so
// nothing else in the process sees it.
class Utf8Names {
public:
    // When the locale cannot be created, loc_ stays null, the thread keeps its own locale and the
    // destructor does nothing.
    Utf8Names() {
        loc_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
        if (loc_) old_ = uselocale(loc_);
    }
    ~Utf8Names() {
        if (loc_) {
            // The old locale goes back first, since a locale still in use by the thread must not
            // be freed.
            uselocale(old_);
            freelocale(loc_);
        }
    }
    Utf8Names(const Utf8Names &) = delete;
    Utf8Names &operator=(const Utf8Names &) = delete;

private:
    locale_t loc_ = (locale_t)0;
    locale_t old_ = (locale_t)0;
};

// The library's message lives in its reader, so this has to run before that reader is freed. A
// text too long for the field is cut, still terminated.
void set_reason(Deps7zArchive *ar, const char *what, struct archive *a) {
    const char *detail = a ? archive_error_string(a) : nullptr;
    if (detail && detail[0]) {
        std::snprintf(ar->reason, sizeof ar->reason, "%s: %s", what, detail);
    } else {
        std::snprintf(ar->reason, sizeof ar->reason, "%s", what);
    }
}

// Gives a reader placed before the first header, which the caller frees, or null. The reader works
// on the caller's bytes without copying them.
struct archive *open_reader(const uint8_t *data, size_t size) {
    struct archive *a = archive_read_new();
    if (!a) return nullptr;
    if (archive_read_support_format_7zip(a) != ARCHIVE_OK ||
        archive_read_open_memory(a, data, size) != ARCHIVE_OK) {
        archive_read_free(a);
        return nullptr;
    }
    return a;
}

// An archive whose headers are encrypted cannot even be listed; the
// library says so only in its message, or through the encrypted-entries
// query.
int header_is_encrypted(struct archive *a) {
    if (archive_read_has_encrypted_entries(a) > 0) return 1;
    const char *msg = archive_error_string(a);
    // The first letters are left off so that both capitalised and lower-case wordings match.
    return msg && (std::strstr(msg, "ncrypt") || std::strstr(msg, "assphrase") || std::strstr(msg, "assword"));
}

}  // namespace

int deps_7z_open(Deps7zArchive *ar, const uint8_t *data, size_t size, uint32_t max_files) {
    if (!ar) return DEPS_7Z_ERR_ARGS;
    // Zeroing first lets deps_7z_free run after every later exit. It also forgets anything an
    // earlier open left, so free that before reusing the object.
    std::memset(ar, 0, sizeof *ar);
    if (!data || size == 0) {
        set_reason(ar, "no archive bytes", nullptr);
        return DEPS_7Z_ERR_ARGS;
    }
    ar->data = data;
    ar->size = size;
    Utf8Names utf8;
    struct archive *a = open_reader(data, size);
    if (!a) {
        set_reason(ar, "not a 7z archive", nullptr);
        return DEPS_7Z_ERR_OPEN;
    }
    uint32_t cap = 0;
    int rc = DEPS_7Z_OK;
    for (;;) {
        struct archive_entry *e = nullptr;
        int r = archive_read_next_header(a, &e);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            if (header_is_encrypted(a)) {
                set_reason(ar, "the archive is encrypted", a);
                rc = DEPS_7Z_ERR_ENCRYPTED;
            } else {
                set_reason(ar, "damaged 7z headers", a);
                rc = DEPS_7Z_ERR_OPEN;
            }
            break;
        }
        // Checked only once another header has turned up, so an archive with exactly max_files
        // entries passes. Directories count too.
        if (ar->file_count >= max_files) {
            set_reason(ar, "too many files", nullptr);
            rc = DEPS_7Z_ERR_LIMIT;
            break;
        }
        if (ar->file_count == cap) {
            uint32_t ncap = cap ? cap * 2 : 16;
            void *p = std::realloc(ar->files, (size_t)ncap * sizeof *ar->files);
            if (!p) {
                rc = DEPS_7Z_ERR_MEMORY;
                set_reason(ar, "out of memory", nullptr);
                break;
            }
            ar->files = static_cast<Deps7zFile *>(p);
            cap = ncap;
        }
        Deps7zFile *f = &ar->files[ar->file_count];
        std::memset(f, 0, sizeof *f);
        // Counted before the name is set: if a step below fails, deps_7z_free still visits this
        // entry, and freeing its zeroed name does nothing.
        ++ar->file_count;
        const char *name = archive_entry_pathname_utf8(e);
        if (!name) {
            set_reason(ar, "a file name is not valid UTF-16", nullptr);
            rc = DEPS_7Z_ERR_NAME;
            break;
        }
        f->name = strdup(name);
        if (!f->name) {
            rc = DEPS_7Z_ERR_MEMORY;
            set_reason(ar, "out of memory", nullptr);
            break;
        }
        f->is_dir = archive_entry_filetype(e) == AE_IFDIR;
        f->size = archive_entry_size_is_set(e) && archive_entry_size(e) > 0 ? (uint64_t)archive_entry_size(e) : 0;
        f->is_encrypted = archive_entry_is_encrypted(e) ? 1 : 0;
        if (f->is_encrypted) {
            set_reason(ar, "the archive holds encrypted files", nullptr);
            rc = DEPS_7Z_ERR_ENCRYPTED;
            break;
        }
        if (!f->is_dir) ar->total_size += f->size;
        // Leaving the data unread here costs nothing: the library only
        // decodes a file when its bytes are asked for.
    }
    archive_read_free(a);
    if (rc != DEPS_7Z_OK) return rc;
    ar->reason[0] = '\0';
    return DEPS_7Z_OK;
}

// The bytes handed out sit in the object's one buffer, so they hold only until the next extraction
// or deps_7z_free.
int deps_7z_extract(Deps7zArchive *ar, uint32_t index, const uint8_t **out, size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (!ar || !out || !out_size || !ar->data || index >= ar->file_count) return DEPS_7Z_ERR_ARGS;
    const Deps7zFile *f = &ar->files[index];
    if (f->is_encrypted) {
        set_reason(ar, "the file is encrypted", nullptr);
        return DEPS_7Z_ERR_ENCRYPTED;
    }
    Utf8Names utf8;
    struct archive *a = static_cast<struct archive *>(ar->reader);
    // After file 2 the reader stands at 3: asking for 5 skips the headers of 3 and 4, while asking
    // for 2 again, or for 1, reopens the archive.
    if (!a || index < ar->next_index) {
        // Going backwards means starting over.
        if (a) archive_read_free(a);
        ar->reader = a = open_reader(ar->data, ar->size);
        ar->next_index = 0;
        if (!a) {
            set_reason(ar, "not a 7z archive", nullptr);
            return DEPS_7Z_ERR_OPEN;
        }
    }
    struct archive_entry *e = nullptr;
    for (;;) {
        int r = archive_read_next_header(a, &e);
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            set_reason(ar, "the archive changed between listing and reading", a);
            archive_read_free(a);
            ar->reader = nullptr;
            return DEPS_7Z_ERR_OPEN;
        }
        // The index moves on even when this call fails later, so it keeps matching the reader's
        // position.
        if (ar->next_index++ == index) break;
    }
    size_t want = (size_t)f->size;
    // A 100-byte file needs 101 bytes, and an empty one 1, so the read below has room to notice
    // surplus data. The buffer only grows.
    if (want + 1 > ar->buf_cap) {
        size_t ncap = want + 1;
        void *p = std::realloc(ar->buf, ncap);
        if (!p) {
            set_reason(ar, "out of memory", nullptr);
            return DEPS_7Z_ERR_MEMORY;
        }
        ar->buf = static_cast<uint8_t *>(p);
        ar->buf_cap = ncap;
    }
    size_t got = 0;
    // Read one byte past the declared size: the library checks the file's
    // CRC only when it reaches the end, and a longer file must not pass.
    for (;;) {
        la_ssize_t n = archive_read_data(a, ar->buf + got, ar->buf_cap - got);
        if (n < 0) {
            set_reason(ar, archive_entry_is_encrypted(e) ? "the file is encrypted" : "damaged file data", a);
            archive_read_free(a);
            ar->reader = nullptr;
            return archive_entry_is_encrypted(e) ? DEPS_7Z_ERR_ENCRYPTED : DEPS_7Z_ERR_DATA;
        }
        if (n == 0) break;
        got += (size_t)n;
        if (got > want) break;
    }
    // Too short or too long; dropping the reader makes the next call start from the first header.
    if (got != want) {
        set_reason(ar, "the file's size differs from its header", nullptr);
        archive_read_free(a);
        ar->reader = nullptr;
        return DEPS_7Z_ERR_DATA;
    }
    *out = ar->buf;
    *out_size = got;
    return DEPS_7Z_OK;
}

void deps_7z_free(Deps7zArchive *ar) {
    if (!ar) return;
    if (ar->reader) archive_read_free(static_cast<struct archive *>(ar->reader));
    for (uint32_t i = 0; i < ar->file_count; ++i) std::free(ar->files[i].name);
    std::free(ar->files);
    std::free(ar->buf);
    std::memset(ar, 0, sizeof *ar);
}
