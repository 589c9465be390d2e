/*
 * Lists, searches and unpacks archives by running bsdtar, unrar, 7zz or 7z through the shell and
 * reading their output from a pipe. A search picks the program, streams the member names through
 * ExternalListing, and hashes each candidate with a command of its own; disk images are instead
 * read whole and walked for the files inside. Matches are written as "archive::member" or
 * "archive::disk::file". Digests are kept in the scan cache, and a marker filed after a complete
 * ADF walk lets later searches skip the disk. Unpacked output counts only if the program exited
 * with status 0, so the pipe is closed before the data is used.
 */
#include "shared/media/containers/asset_external_archive.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_amiga_adf.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_disk_image.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/containers/asset_zip.h"

namespace {

// Last part of a marker key, filed beside a disk's entries as "archive::disk::" plus this text.
// external_adf_cache_find takes its presence to mean that the disk was walked to the end, and so
// treats a miss as final.
const char k_adf_complete[] = "@glimmerak-adf-complete-v1";

// Bytes asked of a pipe in one read, the starting size of the growing member buffer, and the
// longest listing line that is kept.
enum : size_t { PIPE_PIECE = 8192, FIRST_READ_BUFFER = 65536, LINE_MAX_BYTES = 1023 };

// Single-quotes text for the shell: every ' becomes '\''. 0 when it does
// not fit.
int append_quoted(char *buf, size_t size, size_t *len, const char *text) {
    // Keeps one byte free for the terminator and rewrites it after each character, so buf stays a
    // valid string even when room runs out.
    auto put = [&](char c) -> bool {
        if (*len + 1 >= size) return false;
        buf[(*len)++] = c;
        buf[*len] = '\0';
        return true;
    };
    if (!put('\'')) return 0;
    for (const char *p = text; *p; ++p) {
        if (*p == '\'') {
            // Within single quotes the shell treats only the quote itself as special. It is
            // therefore closed, an escaped quote added and the quoting reopened: it's becomes
            // 'it'\''s', 9 characters for 4.
            for (const char *q = "'\\''"; *q; ++q) {
                if (!put(*q)) return 0;
            }
        } else if (!put(*p)) {
            return 0;
        }
    }
    return put('\'') ? 1 : 0;
}

// Adds text without quoting, so callers pass only literals or a program name that is_7zip has
// matched; archive and member names go through append_quoted.
int append_text(char *buf, size_t size, size_t *len, const char *text) {
    size_t n = std::strlen(text);
    // Appends everything or nothing. With size 10 and 6 used, three characters fit along with the
    // terminator, while four are refused.
    if (*len + n >= size) return 0;
    std::memcpy(buf + *len, text, n + 1);
    *len += n;
    return 1;
}

// Lets the shell look the program up and goes by the exit status. name enters the command
// unquoted, so it must come from a fixed list, as it does in external_archive_tool_for_path.
// Nothing is remembered: each call starts a shell.
bool program_present(const char *name) {
    char cmd[128];
    int n = std::snprintf(cmd, sizeof cmd, "command -v %s >/dev/null 2>&1", name);
    if (n < 0 || (size_t)n >= sizeof cmd) return false;
    int rc = std::system(cmd);
    return rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

bool is_7zip(const char *program) { return std::strcmp(program, "7zz") == 0 || std::strcmp(program, "7z") == 0; }

// -1 is a failure of the call itself, and a program ended by a signal has no exit status, so both
// are ruled out before the status is read.
bool exited_cleanly(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// Opens a pipe that delivers the member's bytes. The caller must pclose it and check the status,
// because a program that fails midway also just ends the stream.
FILE *start_entry_command(const char *archive, const char *member) {
    const char *program = external_archive_tool_for_path(archive);
    if (!program) return nullptr;
    char cmd[EXTERNAL_ENTRY_COMMAND_BYTES];
    if (!external_entry_command(cmd, sizeof cmd, program, archive, member)) return nullptr;
    return popen(cmd, "r");
}

bool any_known_large(const char *const *md5s, int count) {
    for (int i = 0; i < count; ++i) {
        if (md5s[i] && is_known_large_whole_file_hash(md5s[i])) return true;
    }
    return false;
}

bool cache_usable(AssetScanCache **out_cache) {
    AssetScanCache *c = asset_scan_cache_active();
    if (!c) return false;
    *out_cache = c;
    return true;
}

// Joins two parts when c is null and three otherwise. A result longer than 511 characters gives 0
// and an empty string, so a cut path is never left behind; out must have room for 512 bytes.
int format_path(char out[512], const char *a, const char *b, const char *c) {
    int n = c ? std::snprintf(out, 512, "%s::%s::%s", a, b, c) : std::snprintf(out, 512, "%s::%s", a, b);
    if (n < 0 || n >= 512) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// Reads lines of at most 1,023 bytes; longer lines are dropped whole.
bool next_line(FILE *p, char **line, size_t *cap) {
    for (;;) {
        // getline enlarges the buffer as needed and reuses it for the next line. It belongs to the
        // listing and is freed in external_listing_end.
        ssize_t n = getline(line, cap, p);
        if (n < 0) return false;
        while (n > 0 && ((*line)[n - 1] == '\n' || (*line)[n - 1] == '\r')) (*line)[--n] = '\0';
        if ((size_t)n <= LINE_MAX_BYTES) return true;
    }
}

// A single digest gives false: only a list of two or more equal digests counts as all the same.
bool all_same_md5(const char *const *md5s, int count) {
    if (count < 2) return false;
    for (int i = 1; i < count; ++i) {
        if (std::strcmp(md5s[i], md5s[0]) != 0) return false;
    }
    return true;
}

// Reads a disk member whole and walks it; the walker's result, or -1 when it
// could not be read.
int read_and_visit_disk(const char *archive, const char *disk, AssetDiskVisitor visit, void *ctx) {
    size_t n = 0;
    uint8_t *bytes = external_read_entry_bytes(archive, disk, &n);
    if (!bytes) return -1;
    // The walker is chosen by the disk's name, so a name of no known kind gives -1 just as an
    // unreadable member does.
    int r = external_disk_image_visit(disk, bytes, n, visit, ctx);
    std::free(bytes);
    return r;
}

struct ExtractDiskFile {
    const char *file;
    const char *dest;
    // 0 until the file is met, then 1 when it was written or -1 when writing failed.
    int done;
};

// Compares the names with ASCII capitals folded to lower case: 'A' (65) plus 32 is 'a' (97). The
// outcome is left in x->done, which is what the caller reads instead of the walk's result.
int extract_disk_file_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    ExtractDiskFile *x = static_cast<ExtractDiskFile *>(ctx);
    const char *a = name;
    const char *b = x->file;
    while (*a && *b) {
        int ca = (*a >= 'A' && *a <= 'Z') ? *a + 32 : *a;
        int cb = (*b >= 'A' && *b <= 'Z') ? *b + 32 : *b;
        if (ca != cb) return 0;
        ++a;
        ++b;
    }
    // Both names must end together; otherwise one is only the beginning of the other, such as "ab"
    // and "abc".
    if (*a || *b) return 0;
    x->done = asset_write_memory_to_path(bytes, size, x->dest) ? 1 : -1;
    return 1;
}

// State of a list search over one disk image. cand holds the best file name so far for each
// digest, with an empty string for none, and the full paths are formed only after the walk.
struct ListDiskSearch {
    const char *archive;
    const char *disk;
    const char *const *md5s;
    int count;
    char (*out_paths)[512];
    int *found;
    char cand[EXTERNAL_LIST_LIMIT][512];
};

int list_disk_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    ListDiskSearch *s = static_cast<ListDiskSearch *>(ctx);
    char got[33];
    if (!asset_memory_md5_hex(bytes, size, got)) return 0;
    // While paths are being collected, matches go to the collector and no candidate is kept, so
    // the list search then reports no new finds.
    if (asset_path_collection_current()) {
        collect_matching_path(got, s->archive, s->disk, name);
        return 0;
    }
    int idx = md5_list_match_index(got, s->md5s, s->found, s->count);
    // found is not set here, so a later file with the same digest can still replace the candidate
    // if is_better_zip_entry prefers it. The length test keeps the copy within its 512-byte row.
    if (idx >= 0 && std::strlen(name) < 512 && is_better_zip_entry(name, s->cand[idx])) {
        std::memcpy(s->cand[idx], name, std::strlen(name) + 1);
    }
    return 0;
}

int scan_external_atari_list(const char *archive, const char *disk, const char *const *md5s, int count,
                             char (*out_paths)[512], int *found) {
    if (!archive || !disk || !md5s || count <= 0 || count > (int)EXTERNAL_LIST_LIMIT || !out_paths || !found) {
        return 0;
    }
    // Allocated on the heap because cand has a 512-byte row for each of EXTERNAL_LIST_LIMIT
    // digests. calloc also makes each row an empty string, which stands for no candidate.
    ListDiskSearch *s = static_cast<ListDiskSearch *>(std::calloc(1, sizeof(ListDiskSearch)));
    if (!s) return 0;
    s->archive = archive;
    s->disk = disk;
    s->md5s = md5s;
    s->count = count;
    s->out_paths = out_paths;
    s->found = found;
    read_and_visit_disk(archive, disk, list_disk_visitor, s);
    int newly = 0;
    for (int i = 0; i < count; ++i) {
        // A slot filled earlier keeps its path and is not counted again, so callers can add up the
        // results of several disks.
        if (!s->cand[i][0] || found[i]) continue;
        if (format_path(out_paths[i], archive, disk, s->cand[i])) {
            found[i] = 1;
            ++newly;
        }
    }
    std::free(s);
    return newly;
}

int scan_external_atari_single(const char *archive, const char *disk, const char *md5, char *out,
                               size_t out_size) {
    if (!archive || !disk || !md5 || !out || out_size == 0) return 0;
    AdfFindSingleContext c;
    std::memset(&c, 0, sizeof c);
    c.md5 = md5;
    read_and_visit_disk(archive, disk, adf_find_single_visitor, &c);
    if (!c.found) return 0;
    char path[512];
    return format_path(path, archive, disk, c.best) && copy_match_path(path, out, out_size);
}

}  // namespace

// ------------------------------------------------------------ listings

void external_listing_begin(ExternalListing *l, FILE *in, int seven_zip) {
    if (!l) return;
    std::memset(l, 0, sizeof *l);
    // The stream is borrowed: external_listing_end frees only the line buffer, and the caller
    // closes the pipe. With a null stream the listing starts as done and yields nothing.
    l->in = in;
    l->seven = seven_zip ? 1 : 0;
    l->done = in ? 0 : 1;
}

// Returns 1 with the next entry, or 0 at the end. For bsdtar and unrar each non-empty line is a
// name, and the size is -1 for unknown. A 7-Zip entry spans several lines and is known to be over
// only when the next Path line or the end of the stream arrives, so it is returned at that point.
// *name stays valid only until the next call.
int external_listing_next(ExternalListing *l, const char **name, int64_t *size) {
    if (!l || !name || !size) return 0;
    while (!l->done) {
        if (!next_line(l->in, &l->line, &l->cap)) {
            l->done = 1;
            // The last 7-Zip entry ends with the listing.
            if (l->seven && l->active && !l->folder) {
                // Clearing active along with setting done means that a further call returns 0
                // instead of giving the last entry twice.
                l->active = 0;
                std::memcpy(l->out_name, l->name, sizeof l->out_name);
                *name = l->out_name;
                *size = l->size;
                return 1;
            }
            return 0;
        }
        const char *line = l->line;
        if (!l->seven) {
            if (!line[0]) continue;
            *name = line;
            *size = -1;
            return 1;
        }
        if (std::strncmp(line, "Path = ", 7) == 0) {
            // A new entry ends the one before.
            const bool ready = l->active && !l->folder;
            if (ready) {
                // The finished entry is copied out before name is overwritten with the new path
                // below; handing out l->name itself would show the caller the wrong entry.
                std::memcpy(l->out_name, l->name, sizeof l->out_name);
                *name = l->out_name;
                *size = l->size;
            }
            l->active = 1;
            std::snprintf(l->name, sizeof l->name, "%s", line + 7);
            l->size = 0;
            l->folder = 0;
            if (ready) return 1;
        } else if (l->active && std::strncmp(line, "Size = ", 7) == 0) {
            // Sizes are capped at 0xFFFFFFFF, so 5,000,000,000 is stored as 4,294,967,295. A value
            // without digits reads as 0.
            uint64_t v = std::strtoull(line + 7, nullptr, 10);
            l->size = v > 0xFFFFFFFFull ? 0xFFFFFFFFll : (int64_t)v;
        } else if (l->active && std::strcmp(line, "Folder = +") == 0) {
            // A folder is only marked here; it is dropped when the next Path line or the end of
            // the listing is reached.
            l->folder = 1;
        }
    }
    return 0;
}

void external_listing_end(ExternalListing *l) {
    if (!l) return;
    std::free(l->line);
    l->line = nullptr;
    l->cap = 0;
}

// ------------------------------------------------------------ programs

int external_archive_tools_allowed(void) {
    // The disabling variable wins merely by being set, even to an empty value. Otherwise the tools
    // stay off unless the enabling variable is exactly "1".
    if (std::getenv("GLIMMERAK_TEST_DISABLE_EXTERNAL_ARCHIVE_TOOLS")) return 0;
    const char *on = std::getenv("GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS");
    return on && std::strcmp(on, "1") == 0;
}

// Returns the first program present, in an order that depends on the archive's name: tar archives
// try bsdtar first, ".rar" files unrar, and others 7zz. The result is a static string whose text
// later selects the command syntax, so a program added here also needs a branch in both command
// builders. The enabling switch is not consulted.
const char *external_archive_tool_for_path(const char *archive_path) {
    if (!archive_path) return nullptr;
    static const char *const k_tar[] = {"bsdtar", "7zz", "7z", nullptr};
    static const char *const k_rar[] = {"unrar", "7zz", "7z", "bsdtar", nullptr};
    static const char *const k_other[] = {"7zz", "7z", "bsdtar", nullptr};
    const char *const *list = is_external_tar_archive_path(archive_path) ? k_tar
                              : has_case_suffix(archive_path, ".rar")    ? k_rar
                                                                         : k_other;
    for (; *list; ++list) {
        if (program_present(*list)) return *list;
    }
    return nullptr;
}

// The switch is tested first, so no shell is started to look for programs while the tools are off.
int external_tool_available_for_path(const char *archive_path) {
    return external_archive_tools_allowed() && external_archive_tool_for_path(archive_path) != nullptr;
}

int asset_external_archive_tool_available(const char *path) {
    // The scan records a file it took for an external archive by its
    // content too (a ".DAT" that is bzip2 data), so the name alone does not
    // decide: such a file with a program present needs the switch, not the
    // program its advice would otherwise say to install.
    return path && external_archive_tool_for_path(path) != nullptr;
}

// Builds the command that writes one member to standard output, such as: bsdtar -xOf 'a.tar' --
// 'b.txt' 2>/dev/null. An unknown program or a lack of room gives 0 and an empty buf, so a
// half-built command is not left to be run.
int external_entry_command(char *buf, size_t size, const char *program, const char *archive, const char *member) {
    if (!buf || size == 0) return 0;
    buf[0] = '\0';
    if (!program || !archive || !member) return 0;
    size_t len = 0;
    int ok = 0;
    if (std::strcmp(program, "bsdtar") == 0) {
        // The archive is the argument of -f and cannot be read as an option; the "--" keeps a
        // member name that starts with a dash from being one.
        ok = append_text(buf, size, &len, "bsdtar -xOf ") && append_quoted(buf, size, &len, archive) &&
             append_text(buf, size, &len, " -- ") && append_quoted(buf, size, &len, member);
    } else if (std::strcmp(program, "unrar") == 0) {
        // Here the archive is a plain argument too, so "--" stands before both names, as it does
        // for 7-Zip below.
        ok = append_text(buf, size, &len, "unrar p -inul -- ") && append_quoted(buf, size, &len, archive) &&
             append_text(buf, size, &len, " ") && append_quoted(buf, size, &len, member);
    } else if (is_7zip(program)) {
        ok = append_text(buf, size, &len, program) && append_text(buf, size, &len, " x -so -- ") &&
             append_quoted(buf, size, &len, archive) && append_text(buf, size, &len, " ") &&
             append_quoted(buf, size, &len, member);
    }
    // Only the error messages are discarded. The exit status still reaches pclose, and that is how
    // a failure is noticed.
    ok = ok && append_text(buf, size, &len, " 2>/dev/null");
    if (!ok) buf[0] = '\0';
    return ok;
}

// bsdtar and unrar are asked for bare names, one to a line, while 7-Zip's -slt prints "Key =
// value" lines. external_listing_begin must therefore be told which form to expect.
int external_list_command(char *buf, size_t size, const char *program, const char *archive) {
    if (!buf || size == 0) return 0;
    buf[0] = '\0';
    if (!program || !archive) return 0;
    size_t len = 0;
    int ok = 0;
    if (std::strcmp(program, "bsdtar") == 0) {
        ok = append_text(buf, size, &len, "bsdtar -tf ") && append_quoted(buf, size, &len, archive);
    } else if (std::strcmp(program, "unrar") == 0) {
        ok = append_text(buf, size, &len, "unrar lb -- ") && append_quoted(buf, size, &len, archive);
    } else if (is_7zip(program)) {
        ok = append_text(buf, size, &len, program) && append_text(buf, size, &len, " l -slt -- ") &&
             append_quoted(buf, size, &len, archive);
    }
    ok = ok && append_text(buf, size, &len, " 2>/dev/null");
    if (!ok) buf[0] = '\0';
    return ok;
}

// ------------------------------------------------------------ members

uint8_t *external_read_entry_bytes(const char *archive, const char *member, size_t *out_size) {
    // Returns a malloc'd buffer that the caller frees. An empty member, one above the limit for
    // its suffix, a read error or an unclean exit all give null with *out_size 0.
    if (out_size) *out_size = 0;
    if (!archive || !member || !out_size) return nullptr;
    size_t limit = (has_case_suffix(member, ".iso") || has_case_suffix(member, ".bin")) ? EXTERNAL_IMAGE_READ_LIMIT
                                                                                          : EXTERNAL_READ_LIMIT;
    FILE *p = start_entry_command(archive, member);
    if (!p) return nullptr;
    size_t cap = FIRST_READ_BUFFER;
    uint8_t *buf = static_cast<uint8_t *>(std::malloc(cap));
    size_t len = 0;
    bool ok = buf != nullptr;
    while (ok) {
        // Makes room for a full piece before each read. The first 65,536 bytes hold eight pieces
        // of 8,192, and the ninth doubles the buffer to 131,072. If realloc fails, the old buffer
        // is still valid and is freed below.
        if (cap - len < PIPE_PIECE) {
            uint8_t *nb = static_cast<uint8_t *>(std::realloc(buf, cap * 2));
            if (!nb) {
                ok = false;
                break;
            }
            buf = nb;
            cap *= 2;
        }
        size_t n = std::fread(buf + len, 1, PIPE_PIECE, p);
        len += n;
        // Tested after each piece, so the data passes the limit by at most one piece before
        // reading stops.
        if (len > limit) ok = false;
        if (n < PIPE_PIECE) {
            if (std::ferror(p)) ok = false;
            if (std::feof(p)) break;
        }
    }
    // The status is known only once pclose has waited for the program. A stream that ended
    // normally may still come from a program that failed halfway, so both are checked.
    int status = pclose(p);
    if (!ok || !exited_cleanly(status) || len == 0) {
        std::free(buf);
        return nullptr;
    }
    *out_size = len;
    return buf;
}

// Streams the member in pieces, so its size is not bound by memory, and commits the output only
// after a clean end of stream and a clean exit. Unlike external_read_entry_bytes, it accepts an
// empty member.
int external_extract_entry_to_path(const char *archive, const char *member, const char *dest) {
    if (!archive || !member || !dest || !dest[0]) return 0;
    FILE *p = start_entry_command(archive, member);
    if (!p) return 0;
    AssetOutFile o;
    bool ok = asset_out_file_open(&o, dest) != 0;
    uint8_t piece[PIPE_PIECE];
    while (ok) {
        size_t n = std::fread(piece, 1, sizeof piece, p);
        if (n && !asset_out_file_write(&o, piece, n)) ok = false;
        if (n < sizeof piece) {
            if (std::ferror(p)) ok = false;
            if (std::feof(p)) break;
        }
    }
    int status = pclose(p);
    if (!ok || !exited_cleanly(status)) {
        if (o.fp) asset_out_file_abort(&o);
        return 0;
    }
    return asset_out_file_commit(&o);
}

// Asks the scan cache under "archive::member" before running a program. When that key is too long
// the member is still hashed, but the digest is neither looked up nor stored.
int external_entry_md5(const char *archive, const char *member, char out_md5[33]) {
    if (!out_md5) return 0;
    out_md5[0] = '\0';
    if (!archive || !member) return 0;
    char key[512];
    bool keyed = format_path(key, archive, member, nullptr);
    if (keyed && asset_scan_cache_lookup_virtual_md5(key, out_md5)) return 1;
    FILE *p = start_entry_command(archive, member);
    if (!p) return 0;
    AssetMd5Context ctx;
    if (!md5_init(&ctx)) {
        pclose(p);
        return 0;
    }
    uint8_t piece[PIPE_PIECE];
    bool ok = true;
    for (;;) {
        size_t n = std::fread(piece, 1, sizeof piece, p);
        if (n) md5_update(&ctx, piece, (uint32_t)n);
        if (n < sizeof piece) {
            if (std::ferror(p)) ok = false;
            if (std::feof(p) || !ok) break;
        }
    }
    int status = pclose(p);
    // A partial stream would give a well-formed but wrong digest, so the status is checked before
    // md5_final and before anything is stored in the cache.
    if (!ok || !exited_cleanly(status)) {
        md5_discard(&ctx);
        return 0;
    }
    if (!md5_final(&ctx, out_md5)) return 0;
    if (keyed) asset_scan_cache_store_virtual_md5(key, out_md5);
    return 1;
}

// ------------------------------------------------------------ searches

int external_archive_entry_may_match_md5(const char *member, const char *md5) {
    // Judges by name whether a member is worth unpacking. Cue sheets and KryoFlux raw tracks are
    // refused. A numbered CD track passes only if it is track 2 and the digest is a known large
    // one, so track 3 is refused whatever the digest.
    if (!member || has_case_suffix(member, ".cue") || is_kryoflux_raw_track_path(member)) return 0;
    int track = -1;
    if (numbered_cd_track_payload_number(member, &track)) {
        return track == 2 && md5 && is_known_large_whole_file_hash(md5);
    }
    return 1;
}

// The same rule for a list: a single known large digest among md5s is enough to let track 2
// through, and null entries are passed over.
int external_archive_entry_may_match_md5_list(const char *member, const char *const *md5s, int count) {
    if (!member || has_case_suffix(member, ".cue") || is_kryoflux_raw_track_path(member)) return 0;
    int track = -1;
    if (numbered_cd_track_payload_number(member, &track)) return track == 2 && md5s && any_known_large(md5s, count);
    return 1;
}

void external_archive_commit_entry(const char *archive, const char *md5, const char *member, int64_t size,
                                   char best[512], int *found) {
    if (!archive || !md5 || !member || !best || !found) return;
    size_t n = std::strlen(member);
    // 7-Zip's detailed listing also has a Path line for the archive itself, which the comparison
    // with archive drops. A trailing slash marks a directory.
    if (n == 0 || n > 511 || std::strcmp(member, archive) == 0 || member[n - 1] == '/') return;
    // A negative size means the listing gave none, so the limits apply only to known sizes. These
    // cheap tests come before external_entry_md5, which may have to unpack the member.
    if (size >= 0 && (size < (int64_t)EXTERNAL_MIN_MEMBER_BYTES || size > (int64_t)EXTERNAL_MAX_MEMBER_BYTES)) return;
    char got[33];
    if (!external_entry_md5(archive, member, got) || std::strcmp(got, md5) != 0) return;
    // Keeps the smallest name in strcmp order, so the answer does not depend on the order of the
    // listing: if both "b.rom" and "a.rom" match, best ends as "a.rom".
    if (!*found || std::strcmp(member, best) < 0) {
        std::memcpy(best, member, n + 1);
        *found = 1;
    }
}

// A match inside a disk image ends the search at once and wins over a plain member found earlier.
// Plain members need the whole listing, since a smaller name may still follow.
int scan_external_archive_by_md5(const char *archive, const char *md5, char *out, size_t out_size) {
    if (!archive || !md5 || !out || out_size == 0) return 0;
    const char *program = external_archive_tool_for_path(archive);
    if (!program) return 0;
    char cmd[EXTERNAL_LIST_COMMAND_BYTES];
    if (!external_list_command(cmd, sizeof cmd, program, archive)) return 0;
    FILE *p = popen(cmd, "r");
    if (!p) return 0;
    const bool seven = is_7zip(program);
    char best[512] = "";
    int found = 0;
    int hit = 0;
    auto handle = [&](const char *name, int64_t size) {
        if (has_case_suffix(name, ".adf")) {
            hit = scan_external_adf_by_md5(archive, name, md5, out, out_size);
        } else if (has_case_suffix(name, ".st")) {
            hit = scan_external_atari_st_by_md5(archive, name, md5, out, out_size);
        } else if (has_case_suffix(name, ".msa")) {
            hit = scan_external_atari_msa_by_md5(archive, name, md5, out, out_size);
        }
        // A disk image whose files gave no hit goes on to be considered as a plain member, because
        // the digest may be that of the image itself.
        if (hit) return;
        if (external_archive_entry_may_match_md5(name, md5)) {
            external_archive_commit_entry(archive, md5, name, size, best, &found);
        }
    };
    ExternalListing listing;
    external_listing_begin(&listing, p, seven);
    const char *name = nullptr;
    int64_t size = 0;
    while (!hit && external_listing_next(&listing, &name, &size)) handle(name, size);
    external_listing_end(&listing);
    pclose(p);
    if (hit) return 1;
    return found && copy_virtual_match_path(archive, best, out, out_size);
}

// Returns the number of slots newly filled. Files on disk images fill their slots during the
// listing, while plain members compete in cand and get only the slots still open afterwards; a
// disk file therefore wins over a plain member of the same digest.
int scan_external_archive_by_md5_list(const char *archive, const char *const *md5s, int count,
                                      char (*out_paths)[512], int *found) {
    if (!archive || !md5s || count <= 0 || count > (int)EXTERNAL_LIST_LIMIT || !out_paths || !found) return 0;
    const char *program = external_archive_tool_for_path(archive);
    if (!program) return 0;
    char cmd[EXTERNAL_LIST_COMMAND_BYTES];
    if (!external_list_command(cmd, sizeof cmd, program, archive)) return 0;
    FILE *p = popen(cmd, "r");
    if (!p) return 0;
    const bool seven = is_7zip(program);
    const bool disks_only = all_same_md5(md5s, count);
    char(*cand)[512] = static_cast<char(*)[512]>(std::calloc((size_t)count, 512));
    if (!cand) {
        pclose(p);
        return 0;
    }
    int newly = 0;
    auto handle = [&](const char *name, int64_t size) {
        size_t n = std::strlen(name);
        if (n == 0 || n > 511 || std::strcmp(name, archive) == 0 || name[n - 1] == '/') return;
        if (has_case_suffix(name, ".adf")) {
            ExternalAdfListContext c{archive, name, md5s, count, out_paths, found, 0};
            // The visitor files digests as it goes, so the marker has to follow the walk, and only
            // a walk that did not fail: a miss under the marker is later taken as final.
            if (read_and_visit_disk(archive, name, external_adf_find_list_visitor, &c) >= 0) {
                external_adf_cache_mark_complete(archive, name);
            }
            newly += c.new_found;
            return;
        }
        if (has_case_suffix(name, ".st")) {
            newly += scan_external_atari_st_by_md5_list(archive, name, md5s, count, out_paths, found);
            return;
        }
        if (has_case_suffix(name, ".msa")) {
            newly += scan_external_atari_msa_by_md5_list(archive, name, md5s, count, out_paths, found);
            return;
        }
        // When all the wanted digests are equal, plain members are not hashed and only the files
        // on disk images are searched.
        if (disks_only || !external_archive_entry_may_match_md5_list(name, md5s, count)) return;
        if (size >= 0 && (size < (int64_t)EXTERNAL_MIN_MEMBER_BYTES || size > (int64_t)EXTERNAL_MAX_MEMBER_BYTES)) {
            return;
        }
        char got[33];
        if (!external_entry_md5(archive, name, got)) return;
        if (asset_path_collection_current()) {
            collect_matching_path(got, archive, name, nullptr);
            return;
        }
        // The caller's found array is left out of this match; slots that are already filled are
        // skipped in the loop after the listing instead.
        int idx = md5_list_match_index(got, md5s, nullptr, count);
        if (idx >= 0 && is_better_zip_entry(name, cand[idx])) std::memcpy(cand[idx], name, n + 1);
    };
    ExternalListing listing;
    external_listing_begin(&listing, p, seven);
    const char *name = nullptr;
    int64_t size = 0;
    while (external_listing_next(&listing, &name, &size)) {
        // 7-Zip gives sizes: members of no size a digest could match are
        // not read.
        if (seven && (size < (int64_t)EXTERNAL_MIN_MEMBER_BYTES || size > (int64_t)EXTERNAL_MAX_MEMBER_BYTES)) {
            continue;
        }
        handle(name, size);
    }
    external_listing_end(&listing);
    pclose(p);
    for (int i = 0; i < count; ++i) {
        if (!cand[i][0] || found[i]) continue;
        if (format_path(out_paths[i], archive, cand[i], nullptr)) {
            found[i] = 1;
            ++newly;
        }
    }
    std::free(cand);
    return newly;
}

// ------------------------------------------------------------ disk images inside

int scan_external_adf_by_md5(const char *archive, const char *disk, const char *md5, char *out, size_t out_size) {
    // The cache can settle the search in two ways: a hit is returned at once, and a miss in a
    // completed listing ends it without running a program. In other cases the disk is unpacked and
    // walked.
    if (!archive || !disk || !md5 || !out || out_size == 0) return 0;
    int complete = 0;
    if (external_adf_cache_find(archive, disk, md5, out, out_size, &complete)) return 1;
    if (complete) return 0;
    ExternalAdfSingleContext c;
    std::memset(&c, 0, sizeof c);
    c.archive = archive;
    c.disk = disk;
    c.md5 = md5;
    // This visitor files the digests it computes whether they match or not, so one search prepares
    // the cache for later ones on the same disk.
    int r = read_and_visit_disk(archive, disk, external_adf_find_single_cache_visitor, &c);
    if (r >= 0) external_adf_cache_mark_complete(archive, disk);
    return c.found && copy_match_path(c.match, out, out_size);
}

// There is no completion marker on this route: each call unpacks and walks the disk again.
int scan_external_atari_st_by_md5(const char *archive, const char *disk, const char *md5, char *out,
                                  size_t out_size) {
    return scan_external_atari_single(archive, disk, md5, out, out_size);
}

int scan_external_atari_msa_by_md5(const char *archive, const char *disk, const char *md5, char *out,
                                   size_t out_size) {
    // The walker dispatch decodes an MSA image by its name before walking it.
    return scan_external_atari_single(archive, disk, md5, out, out_size);
}

int scan_external_atari_st_by_md5_list(const char *archive, const char *disk, const char *const *md5s, int count,
                                       char (*out_paths)[512], int *found) {
    return scan_external_atari_list(archive, disk, md5s, count, out_paths, found);
}

int scan_external_atari_msa_by_md5_list(const char *archive, const char *disk, const char *const *md5s,
                                        int count, char (*out_paths)[512], int *found) {
    return scan_external_atari_list(archive, disk, md5s, count, out_paths, found);
}

// Returns 1 with the path on a hit. *out_complete separates the two kinds of miss: it is set once
// the marker is found for the archive as it is now, and then a result of 0 means the disk need not
// be read.
int external_adf_cache_find(const char *archive, const char *disk, const char *md5, char *out, size_t out_size,
                            int *out_complete) {
    if (out_complete) *out_complete = 0;
    if (!archive || !disk || !md5 || !out || out_size == 0) return 0;
    AssetScanCache *c = nullptr;
    struct stat st;
    if (!cache_usable(&c) || ::stat(archive, &st) != 0) return 0;
    char prefix[512];
    char marker[512];
    // For "a.zip" and "d.adf" the prefix is "a.zip::d.adf::" and pn is 14. The trailing separator
    // keeps a disk whose name merely begins the same way from matching.
    int pn = std::snprintf(prefix, sizeof prefix, "%s::%s::", archive, disk);
    if (pn < 0 || (size_t)pn >= sizeof prefix) return 0;
    int mn = std::snprintf(marker, sizeof marker, "%s%s", prefix, k_adf_complete);
    if (mn < 0 || (size_t)mn >= sizeof marker) return 0;
    char got[33];
    if (!scache_lookup(c, marker, &st, got)) return 0;
    if (out_complete) *out_complete = 1;
    // Keys hold the archive's resolved folder; a hit is answered in the
    // caller's spelling.
    char filed[512];
    if (!asset_scan_cache_key(archive, filed)) return 0;
    struct Find {
        AssetScanCache *c;
        const struct stat *st;
        const char *md5;
        const char *prefix;
        size_t pn;
        char *out;
        size_t out_size;
        int result;
    } f{c, &st, md5, prefix, (size_t)pn, out, out_size, 0};
    scache_visit_inside(
        c, archive, filed,
        [](const AssetScanCacheEntry *e, const char *spelled, void *user) {
            Find *f = static_cast<Find *>(user);
            if (std::strcmp(e->md5, f->md5) != 0) return 1;
            // The marker lies under the same prefix and holds the digest of the archive itself, so
            // it is excluded here; otherwise a search for that digest would return it as a file on
            // the disk.
            if (std::strncmp(spelled, f->prefix, f->pn) != 0 || has_case_suffix(spelled, k_adf_complete)) return 1;
            if (!spelled[f->pn]) return 1;
            char got[33];
            if (!scache_lookup(f->c, e->path, f->st, got)) return 1;  // a stale identity
            f->result = copy_match_path(spelled, f->out, f->out_size);
            return 0;
        },
        &f);
    return f.result;
}

// The entry is filed with the archive's stat data, as the disk inside has no identity of its own
// on the file system. Without an active cache, or with a path above 511 characters, nothing is
// stored and 0 is returned.
int external_adf_cache_store_file(const char *archive, const char *disk, const char *file, const char *md5) {
    if (!archive || !disk || !file || !md5) return 0;
    AssetScanCache *c = asset_scan_cache_active();
    struct stat st;
    char key[512];
    if (!c || !format_path(key, archive, disk, file) || ::stat(archive, &st) != 0) return 0;
    return scache_put(c, key, &st, md5);
}

int external_adf_cache_mark_complete(const char *archive, const char *disk) {
    if (!archive || !disk) return 0;
    AssetScanCache *c = nullptr;
    struct stat st;
    if (!cache_usable(&c) || ::stat(archive, &st) != 0) return 0;
    char key[512];
    int n = std::snprintf(key, sizeof key, "%s::%s::%s", archive, disk, k_adf_complete);
    if (n < 0 || (size_t)n >= sizeof key) return 0;
    char whole[33];
    // The marker carries the digest of the whole archive as its value; if that cannot be had, no
    // marker is filed and later searches walk the disk again.
    if (!file_md5(archive, whole)) return 0;
    return scache_put(c, key, &st, whole);
}

int external_adf_find_single_cache_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    ExternalAdfSingleContext *c = static_cast<ExternalAdfSingleContext *>(ctx);
    if (!c || !name || (!bytes && size)) return 0;
    char got[33];
    if (!asset_memory_md5_hex(bytes, size, got)) return 0;
    external_adf_cache_store_file(c->archive, c->disk, name, got);
    // The first match in walk order is kept, but the visitor goes on returning 0 so that the
    // remaining files are hashed and filed too. Stopping here would leave gaps in a listing that
    // is about to be marked complete.
    if (!c->found && c->md5 && std::strcmp(got, c->md5) == 0 &&
        format_path(c->match, c->archive, c->disk, name)) {
        c->found = 1;
    }
    return 0;
}

// Files each digest in the cache before looking for a match. Unlike list_disk_visitor, a match
// fills its slot right away, without choosing among candidates.
int external_adf_find_list_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    ExternalAdfListContext *c = static_cast<ExternalAdfListContext *>(ctx);
    if (!c || !name || (!bytes && size)) return 0;
    char got[33];
    if (!asset_memory_md5_hex(bytes, size, got)) return 0;
    external_adf_cache_store_file(c->archive, c->disk, name, got);
    // The collector takes over from the slots here, so new_found does not grow while paths are
    // being collected.
    if (asset_path_collection_current()) {
        collect_matching_path(got, c->archive, c->disk, name);
        return 0;
    }
    int idx = md5_list_match_index(got, c->md5s, c->found, c->count);
    if (idx < 0 || !c->out_paths || !c->found) return 0;
    if (format_path(c->out_paths[idx], c->archive, c->disk, name)) {
        c->found[idx] = 1;
        ++c->new_found;
    }
    return 0;
}

// ------------------------------------------------------------ disk walkers

int external_disk_image_visit(const char *image_name, const uint8_t *bytes, size_t size, AssetDiskVisitor visit,
                              void *ctx) {
    if (!image_name || !bytes || !visit) return -1;
    return asset_disk_image_visit_named(image_name, bytes, size, visit, ctx);
}

// Succeeds only when the file was found and written: done is still 0 if no name matched or the
// disk could not be read, and -1 if the write failed.
int external_extract_disk_file_to_path(const char *archive, const char *disk, const char *file, const char *dest) {
    if (!archive || !disk || !file || !file[0] || !dest || !dest[0]) return 0;
    ExtractDiskFile x{file, dest, 0};
    read_and_visit_disk(archive, disk, extract_disk_file_visitor, &x);
    return x.done == 1;
}
