/*
 * Locates a complete installation on a disk image and fills a record with its four paths, program
 * metadata and dungeon receipt. The root is either a virtual path containing "::", which yields
 * one candidate, or a place to search for files with the known graphics digest. Each candidate
 * goes through try_candidate, where owner_paths derives the sibling paths and validate reads and
 * checks all four files. The caller's record is cleared first and written when a candidate passes
 * in full.
 */
#include "shared/formats/tk1_iigs_installation.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/formats/tk1_iigs_graphics.h"

namespace {

constexpr char k_graphics_name[] = "GRAPHICS.GAME";
constexpr size_t k_slot = 512;

// A block read whole through a virtual path, freed at the end of scope.
struct ReadFile {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    // A copy of this object would free the same block twice, so it is handed on by reference.
    ~ReadFile() { std::free(bytes); }
    bool read(const char *path) { return asset_read_path_alloc(path, &bytes, &size) == 1; }
};

bool ends_with_po(const char *text, size_t length) {
    if (length < 3) return false;
    const char *e = text + length - 3;
    return e[0] == '.' && (e[1] == 'P' || e[1] == 'p') && (e[2] == 'O' || e[2] == 'o');
}

// The other three paths of a graphics path "<image>.po::GRAPHICS.GAME";
// false for a path of another shape (a loose graphics file among them).
bool owner_paths(const char *graphics, Tk1IigsInstallation *out) {
    const size_t length = std::strlen(graphics);
    if (length >= k_slot) return false;
    const char *sep = nullptr;
    // Keeps the last separator, since an image may itself sit inside another container and its
    // path then holds several.
    for (const char *p = std::strstr(graphics, "::"); p; p = std::strstr(p + 1, "::")) sep = p;
    if (!sep || std::strcmp(sep + 2, k_graphics_name) != 0) return false;
    const size_t image = (size_t)(sep - graphics);
    if (image >= TK1_IIGS_IMAGE_PATH_MAX || !ends_with_po(graphics, image)) return false;
    std::memcpy(out->graphics_path, graphics, length + 1);
    const struct {
        char *slot;
        const char *name;
    } owners[] = {{out->program_path, "TARKANETH"}, {out->start_path, "SYSTEM/START"}, {out->dungeon_path, "DUNGEON.GAME"}};
    // "a/disk.po::GRAPHICS.GAME" yields "a/disk.po::SYSTEM/START" and so on; image + 2 keeps the
    // separator. None of these names is longer than GRAPHICS.GAME, so no derived path outgrows the
    // graphics path. A longer name would need its own length check.
    for (const auto &o : owners) {
        std::memcpy(o.slot, graphics, image + 2);
        std::strcpy(o.slot + image + 2, o.name);
    }
    return true;
}

// Comparing sizes first spares hashing a file that cannot match.
bool file_is(const ReadFile &f, size_t size, const char *md5) {
    return f.size == size && asset_memory_matches_md5(f.bytes, f.size, md5);
}

// 1 valid, 0 not, -1 an allocation failed. Everything read is freed.
int validate(uint32_t version, Tk1IigsInstallation *c) {
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    {
        // The inner scopes free each file before the next one is read.
        ReadFile graphics;
        if (!graphics.read(c->graphics_path) || !file_is(graphics, TK1_IIGS_GRAPHICS_FILE_SIZE, d->tk1_iigs_graphics_md5) ||
            !tk1_v1_iigs_graphics_probe(graphics.bytes, graphics.size)) {
            return 0;
        }
    }
    {
        ReadFile program;
        if (!program.read(c->program_path) || !tk1_v1_iigs_metadata_read(program.bytes, program.size, &c->metadata)) {
            return 0;
        }
        // Version 0 accepts either program.
        if (version != 0 && c->metadata.version_code != version) return 0;
    }
    {
        ReadFile start;
        if (!start.read(c->start_path) || !file_is(start, TK1_IIGS_START_FILE_SIZE, d->tk1_iigs_start_md5)) return 0;
    }
    ReadFile dungeon;
    uint64_t queried = 0;
    if (!dungeon.read(c->dungeon_path) || !file_is(dungeon, TK1_IIGS_DUNGEON_FILE_SIZE, d->tk1_iigs_dungeon_md5) ||
        !tk1_v1_iigs_dungeon_query(dungeon.bytes, dungeon.size, &queried)) {
        return 0;
    }
    // The dungeon is expanded just to prove that it decodes. The buffer is dropped and the receipt
    // stays in the record.
    uint8_t *expanded = static_cast<uint8_t *>(std::malloc((size_t)queried));
    if (!expanded) return -1;
    uint64_t produced = 0;
    const int decoded =
        tk1_v1_iigs_dungeon_decode(dungeon.bytes, dungeon.size, expanded, (size_t)queried, &produced, &c->dungeon);
    std::free(expanded);
    return decoded && produced == queried && c->dungeon.header_word == TK1_IIGS_DUNGEON_KNOWN_HEADER_WORD ? 1 : 0;
}

// Validates the candidate into a scratch record and copies it out when valid.
int try_candidate(const char *graphics_path, uint32_t version, Tk1IigsInstallation *out) {
    auto work = std::make_unique<Tk1IigsInstallation>();
    std::memset(work.get(), 0, sizeof *work);
    if (!owner_paths(graphics_path, work.get())) return 0;
    const int r = validate(version, work.get());
    // Metadata and paths of a candidate that fails late stay in the scratch record and never reach
    // the caller.
    if (r == 1) *out = *work;
    return r;
}

}  // namespace

// Returns 1 when found, 0 when no candidate is valid, and -1 for a bad argument, an overlong path
// or a failed allocation. A -2 from the search is passed on unchanged.
int tk1_v1_iigs_installation_find(const char *root, uint32_t version, Tk1IigsInstallation *installation) {
    if (!installation) return -1;
    std::memset(installation, 0, sizeof *installation);
    if (!root || !root[0] || (version != 0 && version != 20 && version != 21)) return -1;

    if (std::strstr(root, "::")) {
        // Cannot be null, as the root contains "::". A root ending in GRAPHICS.GAME is used as it
        // stands; "disk.po" inside a container gets "::GRAPHICS.GAME" added.
        const char *last_colon = std::strrchr(root, ':');
        const size_t length = std::strlen(root);
        char candidate[k_slot];
        if (std::strcmp(last_colon + 1, k_graphics_name) == 0) {
            if (length >= k_slot) return -1;
            std::memcpy(candidate, root, length + 1);
        } else {
            // The root names the disk image.
            if (length > TK1_IIGS_IMAGE_PATH_MAX) return -1;
            std::memcpy(candidate, root, length);
            std::memcpy(candidate + length, "::", 2);
            std::memcpy(candidate + length + 2, k_graphics_name, sizeof k_graphics_name);
        }
        return try_candidate(candidate, version, installation);
    }

    const char *md5 = M12_Catalogue_Digests()->tk1_iigs_graphics_md5;
    if (!md5[0]) return 0;  // no known graphics file: nothing can be found
    std::unique_ptr<char[][k_slot]> paths(new (std::nothrow) char[ASSET_COLLECT_MAX_COUNT][k_slot]);
    if (!paths) return -1;
    const int found = asset_collect_paths_by_md5(root, md5, paths.get(), ASSET_COLLECT_MAX_COUNT,
                                                 TK1_IIGS_INSTALLATION_SEARCH_DEPTH);
    if (found < 0) return found == -2 ? -2 : -1;
    for (int i = 0; i < found; ++i) {
        const int r = try_candidate(paths[i], version, installation);
        // The first valid candidate wins. A 0 moves on to the next path, for instance when the
        // program is the other version, while -1 ends the search at once.
        if (r != 0) return r;
    }
    return 0;
}
