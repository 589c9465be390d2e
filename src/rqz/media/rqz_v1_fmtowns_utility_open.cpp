/*
 * Opens the champion editor program of one language and copies out the pieces the screens need.
 * open_program finds the bytes, proves them by size and hash, and has the header, palette and
 * pictures opened into one record. The piece opens for the save pattern, menu, texts and font
 * repeat that whole open through PieceSource, then find their own bytes by the offsets in kRows
 * and check them before copying. The portrait catalogue uses the open as a gate and then lists
 * files from the profile or from a folder.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/asset_file_io.h"
#include "shared/core/gk_fnv.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/media/rqz_v1_fmtowns_utility.h"
#include "shared/formats/rqz_v1_graphics_files.h"

namespace {

const char kUtilityEvidence[] = "champion editor program: identity, P3 header, icon palette, pictures A and B";
const char kGameSourceEvidence[] = "champion editor program: game-source and save-medium texts";

// Where the editor finds its pieces in each language's program. The menu
// pool and the game-source texts count from the start of the load image,
// everything else from the start of the file.
struct Row {
    // Must equal the profile's variant, so a variant 9 profile opens with language 1 and no other,
    // and variant 10 with language 0.
    int32_t variant;
    const char *program;
    uint32_t palette, picture_a, picture_b, save_pattern, menu_pool, menu_pool_length, font;
    // Starts of the labels within the menu pool, in the order in which the menu's buttons are
    // drawn.
    uint16_t labels[RQZ_V1_FMTOWNS_MENU_ACTIONS];
    int identity;  // row of M12CatalogueDigests::rqz_fmtowns_utility_identity
};
// Indexed by the language: 0 Japanese, 1 English.
const Row kRows[2] = {
    {10, "UTILJ.EXP", 97816, 85728, 85976, 73828, 71208, 68, 86336, {0, 12, 28, 44, 52, 60}, 1},
    {9, "UTILE.EXP", 97712, 85624, 85872, 73724, 71032, 76, 86232, {0, 16, 32, 52, 60, 68}, 0},
};
// Question, labels, medium and drive, in that order. The lengths below, the targets in
// game_source_open and the digests all share this index, so a change of order must be made in all
// four. The same offsets serve both languages, and the hashes decide whether the bytes there are
// right.
const uint32_t kGameSourceAt[4] = {71840, 72012, 72632, 71934};
const uint32_t kGameSourceBytes[4] = {23, 40, 42, 3};
// 19 characters and the closing zero, so comparing sizeof bytes also proves that the pattern ends
// there.
const char kSavePattern[20] = "2:\\#CHAMP_NAME#.CMP";

uint32_t fnv1a(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

// The digest rows run the other way round from kRows: language 0 reads row 1 and language 1 reads
// row 0. The range test comes before the table is indexed; callers get null for an unknown
// language.
const M12RqzFmtownsUtilityIdentity *identity_of(int language) {
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    if (!d || language < 0 || language > 1) return nullptr;
    return &d->rqz_fmtowns_utility_identity[kRows[language].identity];
}

// The program's bytes: borrowed from the boot profile when it holds them,
// else read whole from the data folder (and freed with this).
struct Program {
    const uint8_t *bytes = nullptr;
    size_t size = 0;
    // Set when the bytes were read from a file, and null when they are borrowed, so the destructor
    // frees nothing of the profile's. Copying is deleted because two copies would free the same
    // buffer.
    uint8_t *owned = nullptr;
    Program() = default;
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    ~Program() { free(owned); }
    // Bytes held by the profile win, and `path` is then not read at all. Call it once for a
    // Program, since a second read would overwrite `owned` and lose the first buffer.
    bool load(const RqzV1BootProfile &profile, const char *path) {
        const RqzV1BootMedia &m = profile.fmtowns_media[RQZ_BOOT_FMTOWNS_UTILITY];
        if (m.bytes && m.size) {
            bytes = m.bytes;
            size = static_cast<size_t>(m.size);
            return true;
        }
        if (!asset_read_regular_file(path, 1, 1u << 20, &owned, &size)) return false;
        bytes = owned;
        return true;
    }
    // Subtracts instead of adding, so no sum can overflow. With a size of 100, 4 bytes at 96 fit
    // and 5 do not.
    bool fits(uint64_t at, uint64_t n) const { return at <= size && n <= size - at; }
};

// Clears the record so that no half-filled one is left behind, and gives the false that callers
// return, which becomes 0 where the result is an int.
bool fail(RqzV1FmtownsUtility *out) {
    if (out) memset(out, 0, sizeof *out);
    return false;
}

// The open itself, leaving the program's bytes in `program` for the piece
// opens. The record borrows them only when they are the profile's.
bool open_program(const RqzV1BootProfile *profile, int language, RqzV1FmtownsUtility *out, Program *program) {
    // Cleared before any test, so every refusal below leaves an empty record. The work is done in
    // a local record and copied out at the end.
    memset(out, 0, sizeof *out);
    if (!profile || language < 0 || language > 1) return false;
    if (!profile->assets_ready || !profile->graphics_found || !profile->dungeon_found || !profile->data_dir[0])
        return false;
    const Row &row = kRows[language];
    const M12RqzFmtownsUtilityIdentity *id = identity_of(language);
    if (!id || profile->variant != row.variant) return false;
    RqzV1FmtownsUtility r{};
    const int n = snprintf(r.program_path, sizeof r.program_path, "%s/%s", profile->data_dir, row.program);
    // A path that was cut short would name another file, so it is refused.
    if (n < 0 || static_cast<size_t>(n) >= sizeof r.program_path) return false;
    if (!program->load(*profile, r.program_path)) return false;
    // The size is compared first, which spares hashing a file of the wrong length. The bytes held
    // by the profile go through the same test as those read from disk.
    if (program->size != id->program_size || fnv1a(program->bytes, program->size) != id->program_fnv1a) return false;
    // Language and bytes must be in the record before the steps below: static_art_open looks up
    // its digests by the language and reads the pictures through `bytes`. Each step takes the
    // record as both input and output.
    r.language = language;
    r.bytes = program->bytes;
    r.bytes_length = static_cast<uint32_t>(program->size);
    if (!rqz_v1_fmtowns_utility_p3_header_open(&r, id->program_size, &r) ||
        !rqz_v1_fmtowns_utility_icon_palette_open(&r, row.palette, &r) ||
        !rqz_v1_fmtowns_utility_static_art_open(&r, row.picture_a, row.picture_b, &r))
        return fail(out);
    r.ready[0] = r.ready[1] = r.ready[2] = r.ready[3] = 1;
    r.variant = row.variant;
    r.program_size = id->program_size;
    r.program_fnv1a = id->program_fnv1a;
    snprintf(r.program_name, sizeof r.program_name, "%s", row.program);
    // Borrowed bytes stay in the record, which then must not outlive the profile's media.
    if (!program->owned) {
        r.bytes = program->bytes;
        r.bytes_length = static_cast<uint32_t>(program->size);
    } else {
        // Program frees this buffer when the caller returns, so keeping the pointer would leave it
        // dangling. Users of a finished record must expect null here; static_art_open refuses such
        // a record.
        r.bytes = nullptr;  // the file's bytes go with this call
        r.bytes_length = 0;
    }
    r.source_evidence = kUtilityEvidence;
    *out = r;
    return true;
}

// Opens the program for a piece: on success the utility record and the
// bytes are there, and the load image's offset in `image`.
struct PieceSource {
    RqzV1FmtownsUtility utility;
    // Pieces are read through this and not through utility.bytes, which is null when the program
    // came from a file. Both live until the piece open returns, so whatever is kept has to be
    // copied.
    Program program;
    bool open(const RqzV1BootProfile *profile, int language) {
        return open_program(profile, language, &utility, &program);
    }
    // The bytes at a load-image offset, when `n` of them fit.
    const uint8_t *image_at(uint32_t at, uint32_t n) const {
        // The sum is taken in 64 bits, so it cannot wrap before the fit is tested.
        const uint64_t from = uint64_t(utility.image_offset) + at;
        return program.fits(from, n) ? program.bytes + from : nullptr;
    }
    // For offsets that count from the start of the file, such as the font and the save pattern.
    const uint8_t *file_at(uint32_t at, uint32_t n) const {
        return program.fits(at, n) ? program.bytes + at : nullptr;
    }
};

}  // namespace

// Checks bounds, then hashes, then a trial decode, and fills `out` after all three. `out` may be
// the same object as `utility`, as in open_program; a failure then clears the input too.
int rqz_v1_fmtowns_utility_static_art_open(const RqzV1FmtownsUtility *utility, uint32_t picture_a_offset,
                                           uint32_t picture_b_offset, RqzV1FmtownsUtility *out) {
    if (!out) return 0;
    const M12RqzFmtownsUtilityIdentity *id = utility ? identity_of(utility->language) : nullptr;
    if (!utility || !id || !utility->bytes) return fail(out);
    const uint64_t size = utility->bytes_length;
    if (uint64_t(picture_a_offset) + RQZ_V1_FMTOWNS_PICTURE_A_BYTES > size ||
        uint64_t(picture_b_offset) + RQZ_V1_FMTOWNS_PICTURE_B_BYTES > size)
        return fail(out);
    // Working on a copy keeps the input whole until the last assignment, which matters when both
    // pointers are the same.
    RqzV1FmtownsUtility r = *utility;
    const uint8_t *a = r.bytes + picture_a_offset, *b = r.bytes + picture_b_offset;
    const uint32_t ha = fnv1a(a, RQZ_V1_FMTOWNS_PICTURE_A_BYTES), hb = fnv1a(b, RQZ_V1_FMTOWNS_PICTURE_B_BYTES);
    if (ha != id->picture_a_fnv1a || hb != id->picture_b_fnv1a) return fail(out);
    // Both must decode as the editor draws them: A as 48 x 41, B as 31 x 75
    // into rows of 32 from exactly its first 290 bytes.
    uint8_t pixels[48 * 41 > 32 * 75 ? 48 * 41 : 32 * 75];
    RqzV1Img2Receipt receipt;
    // One buffer serves both trials at the larger size, 32 x 75 = 2400 bytes against 48 x 41 =
    // 1968. The pixels are thrown away: this proves now what the renderers will decode again
    // later.
    if (!rqz_v1_fmtowns_img2_decode(a, RQZ_V1_FMTOWNS_PICTURE_A_BYTES, 48, 41, pixels, sizeof pixels, nullptr) ||
        !rqz_v1_fmtowns_img2_decode_strided(b, RQZ_V1_FMTOWNS_PICTURE_B_BYTES, 31, 75, 32, pixels, sizeof pixels,
                                            &receipt) ||
        receipt.consumed_bytes != 290)
        return fail(out);
    r.pictures_found = 1;
    r.picture_a_offset = picture_a_offset;
    r.picture_a_fnv1a = ha;
    // The packed picture is copied into the record, so it can be drawn after the program's bytes
    // are gone.
    memcpy(r.picture_a, a, sizeof r.picture_a);
    r.picture_b_offset = picture_b_offset;
    r.picture_b_fnv1a = hb;
    memcpy(r.picture_b, b, sizeof r.picture_b);
    *out = r;
    return 1;
}

int rqz_v1_fmtowns_utility_handoff_open(const RqzV1BootProfile *profile, int language,
                                        RqzV1FmtownsUtility *utility) {
    if (!utility) return 0;
    // Lives for this call alone. After a read from disk the record comes back with null bytes but
    // with its palette and pictures in place.
    Program program;
    return open_program(profile, language, utility, &program) ? 1 : 0;
}

int rqz_v1_fmtowns_utility_save_mapping_open(const RqzV1BootProfile *profile, int language,
                                             RqzV1FmtownsSaveMapping *mapping) {
    if (!mapping) return 0;
    memset(mapping, 0, sizeof *mapping);
    PieceSource s;
    if (!s.open(profile, language)) return 0;
    const uint32_t at = kRows[language].save_pattern;
    const uint8_t *p = s.file_at(at, sizeof kSavePattern);
    // Checked against the literal pattern itself, where the other pieces are checked against a
    // digest.
    if (!p || memcmp(p, kSavePattern, sizeof kSavePattern) != 0) return 0;
    mapping->valid = 1;
    mapping->language = language;
    mapping->variant = kRows[language].variant;
    mapping->offset = at;
    mapping->length = sizeof kSavePattern;
    mapping->fnv1a = fnv1a(p, sizeof kSavePattern);
    memcpy(mapping->pattern, p, sizeof kSavePattern);
    return 1;
}

int rqz_v1_fmtowns_utility_menu_open(const RqzV1BootProfile *profile, int language, RqzV1FmtownsMenu *menu) {
    if (!menu) return 0;
    memset(menu, 0, sizeof *menu);
    PieceSource s;
    if (!s.open(profile, language)) return 0;
    const Row &row = kRows[language];
    const uint8_t *p = s.image_at(row.menu_pool, row.menu_pool_length);
    const uint32_t h = p ? fnv1a(p, row.menu_pool_length) : 0;
    // identity_of cannot give null here, because the open has already succeeded with the same
    // language.
    if (!p || h != identity_of(language)->menu_pool_fnv1a) return 0;
    menu->valid = 1;
    menu->language = language;
    menu->variant = row.variant;
    menu->pool_image_offset = row.menu_pool;
    // The same place counted from the start of the file, while pool_image_offset counts from the
    // load image.
    menu->pool_offset = s.utility.image_offset + row.menu_pool;
    menu->pool_length = row.menu_pool_length;
    menu->pool_fnv1a = h;
    memcpy(menu->label_offsets, row.labels, sizeof menu->label_offsets);
    memcpy(menu->pool, p, row.menu_pool_length);
    // The palette travels with the menu, so the colours can be had later without the utility
    // record.
    menu->palette_found = s.utility.palette_found;
    menu->palette_offset = s.utility.palette_offset;
    memcpy(menu->palette, s.utility.palette, sizeof menu->palette);
    return 1;
}

int rqz_v1_fmtowns_utility_game_source_open(const RqzV1BootProfile *profile, int language,
                                            RqzV1FmtownsGameSource *texts) {
    if (!texts) return 0;
    memset(texts, 0, sizeof *texts);
    PieceSource s;
    if (!s.open(profile, language)) return 0;
    const M12RqzFmtownsUtilityIdentity *id = identity_of(language);
    // The order must match kGameSourceAt. Each target must hold the length listed for it, as the
    // copy below uses that length and not the size of the field.
    char *const into[4] = {texts->question, texts->labels, texts->medium, texts->drive};
    uint32_t receipt = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t *p = s.image_at(kGameSourceAt[i], kGameSourceBytes[i]);
        const uint32_t h = p ? fnv1a(p, kGameSourceBytes[i]) : 0;
        if (!p || h != id->game_source_fnv1a[i]) {
            // An earlier text may already be copied, so one mismatch clears them all.
            memset(texts, 0, sizeof *texts);
            return 0;
        }
        memcpy(into[i], p, kGameSourceBytes[i]);
        texts->offsets[i] = kGameSourceAt[i];
        // The XOR of the four hashes stands for the whole set; the dialogs mix it into their
        // identity.
        receipt ^= h;
    }
    texts->valid = 1;
    texts->language = language;
    texts->variant = kRows[language].variant;
    texts->receipt = receipt;
    texts->source_evidence = kGameSourceEvidence;
    return 1;
}

int rqz_v1_fmtowns_utility_font_open(const RqzV1BootProfile *profile, int language, RqzV1FmtownsUtilityFont *font) {
    if (!font) return 0;
    memset(font, 0, sizeof *font);
    PieceSource s;
    if (!s.open(profile, language)) return 0;
    const uint32_t at = kRows[language].font;
    // The font counts from the start of the file, so this is file_at, while the menu pool uses
    // image_at.
    const uint8_t *p = s.file_at(at, RQZ_V1_FMTOWNS_UTILITY_FONT_BYTES);
    const uint32_t h = p ? fnv1a(p, RQZ_V1_FMTOWNS_UTILITY_FONT_BYTES) : 0;
    if (!p || h != identity_of(language)->font_fnv1a) return 0;
    font->valid = 1;
    font->language = language;
    font->variant = kRows[language].variant;
    font->offset = at;
    font->size = RQZ_V1_FMTOWNS_UTILITY_FONT_BYTES;
    font->fnv1a = h;
    memcpy(font->bytes, p, sizeof font->bytes);
    return 1;
}

// Copies 48 bytes into the caller's array. On a refusal the array keeps what it held.
int rqz_v1_fmtowns_utility_icon_palette_rgb6(const RqzV1FmtownsMenu *menu, uint8_t palette[48]) {
    if (!menu || !palette || !menu->valid || !menu->palette_found) return 0;
    memcpy(palette, menu->palette, 48);
    return 1;
}

int rqz_v1_fmtowns_utility_portrait_catalog_open(const RqzV1BootProfile *profile, int language,
                                                 RqzV1FmtownsPortraitCatalog *catalog) {
    if (!catalog) return 0;
    memset(catalog, 0, sizeof *catalog);
    // Opened as a test that the profile and language belong together; nothing of the record is
    // used afterwards. Its success also proves that `profile` is not null before data_dir is read.
    RqzV1FmtownsUtility utility;
    if (!rqz_v1_fmtowns_utility_handoff_open(profile, language, &utility)) return 0;
    char folder[512];
    const int n = snprintf(folder, sizeof folder, "%s/PORTRAIT", profile->data_dir);
    if (n < 0 || static_cast<size_t>(n) >= sizeof folder) return 0;
    // With no portraits in the profile, the folder on disk is listed instead, and that call's
    // result is the answer.
    if (profile->fmtowns_portrait_count <= 0)
        return rqz_v1_fmtowns_utility_portrait_folder_catalog_open(folder, language, catalog);
    // The portraits of a container are those the launch read into the
    // profile; the catalogue borrows their bytes. The walk ends at the
    // first file that breaks the rules and keeps what came before it.
    memcpy(catalog->folder, folder, static_cast<size_t>(n) + 1);
    // Cut to the size of the profile's arrays, whatever count the profile states.
    const int32_t count = profile->fmtowns_portrait_count < RQZ_BOOT_FMTOWNS_PORTRAITS
                              ? profile->fmtowns_portrait_count
                              : RQZ_BOOT_FMTOWNS_PORTRAITS;
    for (int32_t i = 0; i < count; ++i) {
        const char *name = profile->fmtowns_portrait_names[i];
        const RqzV1BootMedia &m = profile->fmtowns_portraits[i];
        char path[576];
        // The :: sets a path inside a container apart from one on disk.
        const int w = snprintf(path, sizeof path, "%s::PORTRAIT/%s", profile->data_dir, name);
        if (w < 0 || static_cast<size_t>(w) >= sizeof path ||
            !rqz_v1_fmtowns_game_portrait_catalog_add_held(catalog, name, path, m.bytes, m.size))
            break;
    }
    // Sorting waits until the walk has ended, since the walk keeps the profile's order and stops
    // at the first refusal. Sorting earlier would not change which files are kept, but later ones
    // would follow unsorted.
    qsort(catalog->entries, catalog->entry_count, sizeof catalog->entries[0], [](const void *a, const void *b) {
        return rqz_v1_fmtowns_game_portrait_catalog_entry_compare(
            static_cast<const RqzV1FmtownsPortraitCatalogEntry *>(a),
            static_cast<const RqzV1FmtownsPortraitCatalogEntry *>(b));
    });
    // Valid even when the first file was refused and no entry was kept. An empty catalogue is a
    // result here, not a failure.
    catalog->valid = 1;
    catalog->language = language;
    catalog->source_evidence = "portrait files the media hold, sorted by name";
    return 1;
}
