/*
 * Fills a boot profile with start-up programs, animations, graphics, dungeon and music data taken
 * from FM Towns, Macintosh and Amiga media, whether loose files, a disc image or a zip. A loader
 * finds its container, reads the members into local buffers, checks them, and hands the buffers
 * over to the profile, which then owns them. The FM Towns routes meet in check_set, directly for
 * loose files and through load_disc for disc images; the Amiga routes meet in accept_animation and
 * move_into. The order of calls matters, because the loose FM Towns loader and the Amiga installer
 * loader step back when the profile already holds certain data.
 */
#include "tk2/startup/tk2_v1_boot_fmtowns.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/media/containers/asset_amiga_adf.h"
#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_zip.h"
#include "shared/media/containers/fmtowns_disc.h"
#include "shared/media/containers/fmtowns_package.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/containers/tk2_amiga_lzx.h"
#include "shared/media/containers/tk2_mac_media.h"
#include "tk2/startup/tk2_v1_boot_discovery.h"
#include "tk2/data/tk2_v1_fmtowns_disc.h"

namespace {

// "<archive>::<member>", or an empty text when that does not fit: a cut
// path would name another file.
void member_path(char *out, size_t size, const char *archive, const char *member) {
    // snprintf returns the length the whole text needs, without the terminator, so n equal to size
    // already means a cut. "a.zip::CD.DAT" has 13 characters: a buffer of 13 gives n == size and
    // ends up empty, a buffer of 14 holds it.
    const int n = std::snprintf(out, size, "%s::%s", archive, member);
    if (n < 0 || (size_t)n >= size) out[0] = '\0';
}

constexpr uint64_t k_twanim_size = 72184, k_wendm_size = 374416;
// Upper bounds on what is accepted, not expected sizes. 512 * 1024 is 524288 bytes, which leaves
// room for the larger program of 374416.
constexpr uint64_t k_file_limit = 512 * 1024, k_autoexec_limit = 4096;
constexpr uint8_t k_anchor[18] = {0x70, 0x00, 0x3B, 0x00, 0x02, 0x80, 0x71, 0x00, 0x3F,
                                  0x00, 0x02, 0x20, 0x72, 0x00, 0x40, 0x00, 0x02, 0x20};
// Just the first six bytes of the table. They locate it; the rest is taken from the program as
// found.
constexpr uint8_t k_table_start[6] = {0xD7, 0x80, 0x97, 0x01, 0x02, 0x80};
// Compared byte for byte against whole lines, so case, spacing and the leading backslash all
// count.
const char *const k_autoexec_lines[4] = {"\\RUN386 TWANIM SWOOSH +AF +AH +AR",
                                         "\\RUN386 TWANIM TITLE +AB +AE +AR", "\\RUN386 WENDM",
                                         "\\RUN386 TWANIM END +AC7 +AR"};
// Profile slots: TWANIM.EXP, WENDM.EXP, SWOOSH, TITLE, END.
const char *const k_loose_names[5] = {"TWANIM.EXP", "WENDM.EXP", "SWOOSH", "TITLE", "END"};
// Same order as k_loose_names. Both lists feed check_set, which knows a file by its position
// alone, so a change to one order needs the same change in the other and in known_md5.
constexpr int k_disc_slots[5] = {TK2_FMTOWNS_TWANIM_EXP, TK2_FMTOWNS_WENDM_EXP, TK2_FMTOWNS_SWOOSH,
                                 TK2_FMTOWNS_TITLE, TK2_FMTOWNS_END};
constexpr char k_package[] = "Tarkaneth-II-Wendmoore_FM-Towns_JA.zip";
constexpr char k_mac_package[] = "Tarkaneth-II-Wendmoore_Mac_EN.zip";
constexpr char k_amiga_package[] = "Tarkaneth-II-Wendmoore_Amiga_EN.zip";
// 1 << 20 is 1048576 bytes. It bounds the loose read and is tested again in accept_animation,
// which also covers streams unpacked from the installer.
constexpr uint64_t k_amiga_animation_limit = 1 << 20;

// Slots 0 and 1 are the two programs; slots 2 to 4 map to animation digests 0 to 2, so END in slot
// 4 reads entry 2. A missing digest becomes an empty text, so callers can pass the result on
// without a null test.
const char *known_md5(int slot) {
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    const char *md5 = slot == 0   ? d->tk2_fmtowns_twanim_md5
                      : slot == 1 ? d->tk2_fmtowns_wendm_md5
                                  : d->tk2_fmtowns_animation_md5[slot - 2];
    return md5 ? md5 : "";
}

// Ties a stream to its position: stream 0 must have the SWOOSH shape, 1 the TITLE shape and 2 the
// END shape. A stream that parses but sits in the wrong place is refused unless it also has the
// shape wanted there.
bool shape_ok(int stream, const Tk2FmtownsAnimInfo &info) {
    switch (stream) {
    case 0: return tk2_v1_fmtowns_anim_stream_is_hme242_swoosh(&info) == 1;
    case 1: return tk2_v1_fmtowns_anim_stream_is_hme242_title(&info) == 1;
    default: return tk2_v1_fmtowns_anim_stream_is_hme242_end(&info) == 1;
    }
}

// The five files checked as one set: digests, program headers, stream
// shapes. Writes the results into the profile's FM Towns fields.
bool check_set(Tk2BootProfile *p, uint8_t *const files[5], const uint64_t sizes[5]) {
    // 33 bytes hold the 32 hex digits of an MD5 and the terminator. The texts are kept until the
    // end because the profile is given them only once the whole set has passed.
    char md5[5][33];
    for (int i = 0; i < 5; ++i) {
        if (!files[i] || !tk2_md5_bytes_hex(files[i], (size_t)sizes[i], md5[i]) ||
            !tk2_v1_md5_matches(md5[i], known_md5(i)))
            return false;
    }
    Tk2P3Summary animation{}, game{};
    if (sizes[0] != k_twanim_size || sizes[1] != k_wendm_size ||
        !tk2_v1_boot_parse_fmtowns_p3(files[0], (size_t)sizes[0], &animation) ||
        !tk2_v1_boot_parse_fmtowns_p3(files[1], (size_t)sizes[1], &game))
        return false;
    // Stream s is file 2 + s, since the two programs fill the first slots: s = 2 reads files[4],
    // the END stream.
    Tk2FmtownsAnimInfo streams[3]{};
    for (int s = 0; s < 3; ++s) {
        if (tk2_v1_fmtowns_anim_stream_parse(files[2 + s], (size_t)sizes[2 + s], &streams[s]) !=
                1 ||
            !shape_ok(s, streams[s]))
            return false;
    }
    p->animation_program = animation;
    p->game_program = game;
    std::snprintf(p->animation_program_md5, 33, "%s", md5[0]);
    std::snprintf(p->game_program_md5, 33, "%s", md5[1]);
    for (int s = 0; s < 3; ++s) {
        std::snprintf(p->stream_md5[s], 33, "%s", md5[2 + s]);
        p->fmtowns_streams[s] = streams[s];
    }
    // The anchor and the table digest are recorded, not required: a program in which neither is
    // found still passes and leaves 0 in both fields. They are taken from files[1], the game
    // program, not the animation program.
    p->mouse_table_anchor =
        tk2_v1_boot_fmtowns_mouse_input_anchor_present(files[1], (size_t)sizes[1]);
    p->mouse_table_digest =
        tk2_v1_boot_fmtowns_mouse_input_table_hash(files[1], (size_t)sizes[1], p->mouse_table);
    return true;
}

// Resets values and texts only. The buffers in fmtowns_files and the disc image are not released
// here, so a caller that replaces them has to free the old ones itself.
void clear_fmtowns_fields(Tk2BootProfile *p) {
    std::memset(p->startup_plan, 0, sizeof p->startup_plan);
    std::memset(p->stream_md5, 0, sizeof p->stream_md5);
    std::memset(p->fmtowns_streams, 0, sizeof p->fmtowns_streams);
    p->cd_music_table = Tk2FmtownsCddaMap{};
    p->animation_program = p->game_program = Tk2P3Summary{};
    p->animation_program_md5[0] = p->game_program_md5[0] = '\0';
    std::memset(p->mouse_table, 0, sizeof p->mouse_table);
    p->mouse_table_anchor = 0;
    p->mouse_table_digest = 0;
    p->fmtowns_media_ready = p->fmtowns_startup_ready = 0;
}

// Freeing a null pointer does nothing, so a set that was only partly read can be passed in. The
// slots are cleared as they go, which makes a second call harmless.
void free_files(uint8_t *files[5], uint64_t sizes[5]) {
    for (int i = 0; i < 5; ++i) {
        std::free(files[i]);
        files[i] = nullptr;
        sizes[i] = 0;
    }
}

// The null test must stay first, as the other tests use the path. A folder whose name looks like a
// zip is refused by the directory test.
bool existing_zip(const char *path) {
    return path && FSP_FileExists(path) && !FSP_DirExists(path) && tk2_v1_media_path_is_zip(path);
}

// A package: the path itself when it is a zip, else under its name in the
// folder, its "tk2" sub-folder and, where asked, beside the path.
bool find_named_package(const char *path, const char *package, bool beside, char *out) {
    if (existing_zip(path)) {
        std::snprintf(out, TK2_PATH_SIZE, "%s", path);
        return true;
    }
    if (!path || !path[0]) return false;
    char parent[TK2_PATH_SIZE];
    copy_parent_dir(parent, path);
    // Each row pairs a format with its first argument, and the package name is the second. The
    // order is the preference: the folder itself, then its tk2 sub-folder, then the parent.
    // Without beside the loop stops after two rows and the parent is not tried.
    const char *formats[3][2] = {{"%s/%s", path}, {"%s/tk2/%s", path}, {"%s/%s", parent}};
    for (int i = 0; i < (beside ? 3 : 2); ++i) {
        const int n = std::snprintf(out, TK2_PATH_SIZE, formats[i][0], formats[i][1], package);
        // A length of TK2_PATH_SIZE or more means the text was cut, and a cut path could name some
        // other file, so it is skipped before the disk is asked.
        if (n > 0 && n < TK2_PATH_SIZE && existing_zip(out)) return true;
    }
    out[0] = '\0';
    return false;
}

// A loose FM Towns disc: the path itself when it is a CUE sheet, else the
// first sheet in the folder or its "tk2" sub-folder.
bool loose_sheet(const char *path, char *out) {
    out[0] = '\0';
    if (!path || !path[0]) return false;
    // A file that is not a CUE sheet ends the search at once; its folder is not searched instead.
    // A path too long for out is refused rather than cut.
    if (FSP_FileExists(path) && !FSP_DirExists(path)) {
        if (!has_case_suffix(path, ".cue") || std::strlen(path) >= TK2_PATH_SIZE) return false;
        std::snprintf(out, TK2_PATH_SIZE, "%s", path);
        return true;
    }
    if (!FSP_DirExists(path)) return false;
    if (fmtowns_sheet_find(path, out, TK2_PATH_SIZE)) return true;
    char sub[TK2_PATH_SIZE];
    const int n = std::snprintf(sub, sizeof sub, "%s/tk2", path);
    return n > 0 && n < (int)sizeof sub && FSP_DirExists(sub) && fmtowns_sheet_find(sub, out, TK2_PATH_SIZE);
}

// Reads from the image held by the profile, so disc_image must be set before the first call. The
// outputs are cleared first, so when the index has no such entry the caller can still free *bytes.
// On success the buffer belongs to the caller.
bool extract_entry(const Tk2BootProfile *p, const Tk2FmtownsDiscIndex &index, int slot,
                   uint8_t **bytes, size_t *size) {
    *bytes = nullptr;
    *size = 0;
    return index.found[slot] &&
           tk2_v1_fmtowns_disc_extract_alloc(p->disc_image, (size_t)p->disc_image_size,
                                             &index.entries[slot], bytes, size) == 0;
}

// What both forms of the disc share once its image is in memory: the
// profile takes the image over (*taken) and reads the start-up files, the
// music table and the data files from it.
int load_disc(Tk2BootProfile *p, const char *archive, uint8_t *image, uint64_t image_size,
              const uint32_t cue_starts[10], int tracks, int mapped, int *taken) {
    // Only a disc found replaces what the loose files gave: a loader that
    // fails leaves the profile as it was.
    clear_fmtowns_fields(p);
    // The CUE sheet numbers tracks from 1; the profile keeps track n at n - 1.
    tk2_v1_boot_release_fmtowns_disc_image(p);
    std::snprintf(p->fmtowns_archive, sizeof p->fmtowns_archive, "%s", archive);
    p->disc_image = image;
    p->disc_image_size = image_size;
    p->disc_image_mapped = mapped ? 1 : 0;
    // Set before any check of the contents. From here the profile owns the image even if the
    // function returns 0, so a caller must look at *taken, not at the result, to know whether the
    // image is still its own.
    if (taken) *taken = 1;
    // At most nine starts are kept. A disc with 12 tracks is stored as 9; one with 3 fills places
    // 0 to 2 from cue_starts[1] to cue_starts[3] and sets the other six to 0.
    p->track_count = tracks > 9 ? 9 : tracks;
    for (int i = 0; i < 9; ++i) p->cd_track_starts[i] = i < p->track_count ? cue_starts[i + 1] : 0;
    Tk2FmtownsDiscIndex index{};
    if (tk2_v1_fmtowns_disc_probe(p->disc_image, (size_t)p->disc_image_size, &index) != 0) return 0;
    Tk2FmtownsStartupPlan plan{};
    if (tk2_v1_fmtowns_disc_startup_plan(p->disc_image, (size_t)p->disc_image_size, &index,
                                         &plan) != 0) {
        tk2_v1_boot_release_fmtowns_disc_image(p);
        return 0;
    }
    uint8_t *files[5] = {};
    uint64_t sizes[5] = {};
    bool ok = true;
    for (int i = 0; i < 5 && ok; ++i) {
        size_t n = 0;
        // A file over the limit has already been extracted, so its pointer stays in files[i] and
        // is freed with the rest on the failure path. The loop stops at the first file that fails,
        // leaving later slots null.
        ok = extract_entry(p, index, k_disc_slots[i], &files[i], &n) && n <= k_file_limit;
        sizes[i] = n;
    }
    ok = ok && check_set(p, files, sizes);
    Tk2FmtownsCddaMap music{};
    // The music table is parsed out of the game program, files[1], and only after check_set has
    // confirmed that program. It goes into a local first and reaches the profile once everything
    // has passed.
    ok = ok && tk2_v1_fmtowns_cdda_music_parse(files[1], (size_t)sizes[1], &music) == 1;
    // check_set may have succeeded and filled the profile before the music table failed to parse,
    // so the fields are cleared again here. The image is released as well, which leaves no
    // half-loaded disc behind.
    if (!ok) {
        free_files(files, sizes);
        tk2_v1_boot_release_fmtowns_disc_image(p);
        clear_fmtowns_fields(p);
        return 0;
    }
    p->cd_music_table = music;
    static constexpr uint32_t k_plan[7] = {1, 4, 1, 2, 3, 4, 1};
    std::memcpy(p->startup_plan, k_plan, sizeof k_plan);
    // Ownership of the five buffers passes to the profile. The previous ones are freed first,
    // since loose files may have filled these slots earlier.
    for (int i = 0; i < 5; ++i) {
        std::free(p->fmtowns_files[i]);
        p->fmtowns_files[i] = files[i];
        p->fmtowns_file_size[i] = sizes[i];
    }
    p->fmtowns_media_ready = p->fmtowns_startup_ready = 1;
    // The start-up set is already accepted at this point. The data files and the CD table below
    // are extras: if one is absent or refused, the function still returns 1.
    const int data_slots[2] = {TK2_FMTOWNS_GRAPHICS_DAT, TK2_FMTOWNS_DUNGEON_DAT};
    const char *const data_names[2] = {"DATA/GRAPHICS.DAT", "DATA/DUNGEON.DAT"};
    char *paths[2] = {p->graphics_path, p->dungeon_path};
    char *md5s[2] = {p->graphics_md5, p->dungeon_md5};
    uint8_t **bytes[2] = {&p->graphics_bytes, &p->dungeon_bytes};
    uint64_t *byte_sizes[2] = {&p->graphics_bytes_size, &p->dungeon_bytes_size};
    uint64_t *file_sizes[2] = {&p->graphics_size, &p->dungeon_size};
    for (int f = 0; f < 2; ++f) {
        uint8_t *data = nullptr;
        size_t n = 0;
        // A path already set means the data file came from another source, and that source wins
        // over the disc. With graphics_path set and dungeon_path empty, only the dungeon file is
        // taken from the image.
        if (paths[f][0] || !extract_entry(p, index, data_slots[f], &data, &n)) continue;
        if (n == 0 || !tk2_md5_bytes_hex(data, n, md5s[f])) {
            std::free(data);
            continue;
        }
        std::free(*bytes[f]);
        *bytes[f] = data;
        *byte_sizes[f] = n;
        *file_sizes[f] = n;
        member_path(paths[f], TK2_PATH_SIZE, archive, data_names[f]);
        // Edition, label and locale change only when a data file was really taken from this disc.
        // If both files came from elsewhere, the profile keeps the edition it had.
        p->edition = 3;
        std::snprintf(p->edition_label, sizeof p->edition_label, "%s",
                      tk2_v1_boot_edition_label(3));
        std::snprintf(p->locale_id, sizeof p->locale_id, "%s", tk2_v1_boot_edition_locale(3));
    }
    uint8_t *cd = nullptr;
    size_t cd_size = 0;
    char md5[33];
    // The conditions run from left to right, and the later ones depend on the earlier: the size is
    // tested before the digest is computed, and md5 is read only once it has been written. A table
    // loaded earlier is kept.
    if (!p->cd_table_loaded && extract_entry(p, index, TK2_FMTOWNS_CD_DAT, &cd, &cd_size) &&
        cd_size == TK2_CD_TRACK_TABLE_SIZE && tk2_md5_bytes_hex(cd, cd_size, md5) &&
        tk2_v1_md5_matches(md5, M12_Catalogue_Digests()->tk2_fmtowns_cd_dat_md5)) {
        std::memcpy(p->cd_table, cd, TK2_CD_TRACK_TABLE_SIZE);
        p->cd_table_size = TK2_CD_TRACK_TABLE_SIZE;
        p->cd_table_loaded = 1;
        std::snprintf(p->cd_table_md5, 33, "%s", md5);
        member_path(p->cd_table_path, sizeof p->cd_table_path, archive, "CD.DAT");
    }
    // The table was copied into the profile, so this buffer is freed on both outcomes; it is null
    // if nothing was extracted.
    std::free(cd);
    return 1;
}

}  // namespace

// Reads the header into a local summary and publishes it only if all fields agree, so a caller
// that gets 0 sees a cleared *out. out may be null when only the verdict is wanted.
int tk2_v1_boot_parse_fmtowns_p3(const uint8_t *b, size_t size, Tk2P3Summary *out) {
    if (out) *out = Tk2P3Summary{};
    // 128 bytes cover every field read below; the last one, at offset 116, ends at byte 119. That
    // makes this the only length test the header reads need.
    if (!b || size < 128 || b[0] != 'P' || b[1] != '3') return 0;
    Tk2P3Summary s{};
    s.level = gk_le16(b + 2);
    s.header_size = gk_le16(b + 4);
    s.file_size = gk_le32(b + 6);
    s.parameters_offset = gk_le32(b + 12);
    s.parameters_size = gk_le32(b + 16);
    s.relocation_offset = gk_le32(b + 20);
    s.relocation_size = gk_le32(b + 24);
    s.image_offset = gk_le32(b + 38);
    s.image_size = gk_le32(b + 42);
    s.symbols_offset = gk_le32(b + 46);
    s.symbols_size = gk_le32(b + 50);
    s.word104 = gk_le32(b + 104);
    s.word116 = gk_le32(b + 116);
    // Offsets and sizes are the program's own: every sum is taken in 64 bits
    // so a huge field cannot wrap back inside the data.
    auto within = [size](uint64_t offset, uint64_t length) { return offset + length <= size; };
    // The stored file size must equal the real one, so a truncated or padded file is refused.
    // Parameters and image must start after the header. Relocations may start earlier only when
    // their size is 0, and a symbols offset of 0 skips the symbols test altogether.
    const bool valid =
        s.level == 1 && s.header_size >= 128 && s.header_size <= size && s.file_size == size &&
        s.parameters_offset >= s.header_size && within(s.parameters_offset, s.parameters_size) &&
        s.image_offset >= s.header_size && within(s.image_offset, s.image_size) &&
        (uint64_t)s.image_offset + s.image_size <= s.file_size &&
        within(s.relocation_offset, s.relocation_size) &&
        (s.relocation_offset >= s.header_size || s.relocation_size == 0) &&
        (s.symbols_offset == 0 ||
         (s.symbols_offset >= s.header_size && within(s.symbols_offset, s.symbols_size))) &&
        s.word116 >= s.image_size && s.word104 < s.word116;
    if (!valid) return 0;
    s.valid = 1;
    if (out) *out = s;
    return 1;
}

int tk2_v1_boot_fmtowns_mouse_input_anchor_present(const uint8_t *bytes, size_t size) {
    // This length test also covers the loop below, whose bound is written as a sum so that size is
    // never subtracted from. The match may start at any byte; no alignment is assumed.
    if (!bytes || size < sizeof k_anchor) return 0;
    for (size_t i = 0; i + sizeof k_anchor <= size; ++i) {
        if (std::memcmp(bytes + i, k_anchor, sizeof k_anchor) == 0) return 1;
    }
    return 0;
}

uint32_t tk2_v1_boot_fmtowns_mouse_input_table_hash(const uint8_t *bytes, size_t size,
                                                    uint8_t *table) {
    if (!bytes || size < TK2_MOUSE_TABLE_SIZE) return 0;
    // The first place where the six start bytes match and a whole table still fits is taken as the
    // table; later matches are not looked at.
    for (size_t i = 0; i + TK2_MOUSE_TABLE_SIZE <= size; ++i) {
        if (std::memcmp(bytes + i, k_table_start, sizeof k_table_start) != 0) continue;
        // The program is verified by its digest, so the table it holds is
        // the edition's one; its digest is what the pointer routes check.
        uint32_t h = 0x811C9DC5u;
        for (size_t k = 0; k < TK2_MOUSE_TABLE_SIZE; ++k) h = gk_fnv1a32_byte(h, bytes[i + k]);
        if (table) std::memcpy(table, bytes + i, TK2_MOUSE_TABLE_SIZE);
        // 0 is kept to mean that no table was found, so a digest that happens to come out as 0 is
        // returned as 1. When nothing is found, the caller's table is left unwritten.
        return h ? h : 1;
    }
    return 0;
}

int tk2_v1_boot_fmtowns_autoexec_plan(const uint8_t *bytes, size_t size, uint32_t plan[7]) {
    // Cleared before any test, so a refused file leaves seven zeros and not the values of an
    // earlier call.
    if (plan) std::memset(plan, 0, 7 * sizeof(uint32_t));
    if (!bytes || size == 0 || size > k_autoexec_limit) return 0;
    // Whole lines only: a longer command line is another command.
    for (const char *want : k_autoexec_lines) {
        // Each wanted line is searched from the start of the file, so all four must be present but
        // their order in the file is not checked, and other lines between them are allowed.
        const size_t n = std::strlen(want);
        bool found = false;
        size_t at = 0;
        while (at < size && !found) {
            size_t end = at;
            while (end < size && bytes[end] != '\r' && bytes[end] != '\n') ++end;
            // The length is compared first. "\RUN386 WENDM" has 13 characters, so a line with one
            // more character after it has 14 and does not match, although its first 13 bytes are
            // equal.
            found = end - at == n && std::memcmp(bytes + at, want, n) == 0;
            // Steps over one line-end byte. A CR LF pair therefore gives an empty line in between,
            // which cannot equal any wanted line, as none of them is empty.
            at = end + 1;
        }
        if (!found) return 0;
    }
    static constexpr uint32_t k_plan[7] = {1, 4, 1, 2, 3, 4, 1};
    if (plan) std::memcpy(plan, k_plan, sizeof k_plan);
    return 1;
}

// Does nothing when the profile already has a disc image or a ready start-up set, so loose files
// never replace either. The batch file is checked first, which avoids reading the five larger
// files from a folder that is not the right one.
int tk2_v1_boot_load_fmtowns_loose_media(Tk2BootProfile *p, const char *folder) {
    if (!p || !folder || !folder[0] || p->disc_image || p->fmtowns_media_ready) return 0;
    // The 16 extra bytes leave room for a folder text of full length plus the longest name added
    // here, "/AUTOEXEC.BAT", which has 13 characters.
    char path[TK2_PATH_SIZE + 16];
    uint8_t *autoexec = nullptr;
    size_t autoexec_size = 0;
    uint32_t plan[7];
    std::snprintf(path, sizeof path, "%s/AUTOEXEC.BAT", folder);
    const bool plan_ok =
        tk2_v1_boot_read_asset_bytes(path, k_autoexec_limit, &autoexec, &autoexec_size) &&
        tk2_v1_boot_fmtowns_autoexec_plan(autoexec, autoexec_size, plan);
    std::free(autoexec);
    if (!plan_ok) return 0;
    uint8_t *files[5] = {};
    uint64_t sizes[5] = {};
    for (int i = 0; i < 5; ++i) {
        size_t n = 0;
        std::snprintf(path, sizeof path, "%s/%s", folder, k_loose_names[i]);
        if (!tk2_v1_boot_read_asset_bytes(path, k_file_limit, &files[i], &n)) {
            free_files(files, sizes);
            return 0;
        }
        sizes[i] = n;
    }
    // check_set works on a copy, and the real profile is written back only on success. The copy is
    // byte for byte and shares its pointers with *p, so at the end only the block itself may be
    // freed, not the buffers it points to.
    Tk2BootProfile *scratch = static_cast<Tk2BootProfile *>(std::malloc(sizeof(Tk2BootProfile)));
    if (!scratch) {
        free_files(files, sizes);
        return 0;
    }
    std::memcpy(scratch, p, sizeof *p);
    const bool ok = check_set(scratch, files, sizes);
    if (ok) {
        std::memcpy(p, scratch, sizeof *p);
        for (int i = 0; i < 5; ++i) {
            // These pointers are the profile's earlier ones, which came back unchanged with the
            // copy, so they are freed before the new buffers take their places.
            std::free(p->fmtowns_files[i]);
            p->fmtowns_files[i] = files[i];
            p->fmtowns_file_size[i] = sizes[i];
        }
        std::memcpy(p->startup_plan, plan, sizeof plan);
        p->fmtowns_media_ready = p->fmtowns_startup_ready = 1;
    } else {
        free_files(files, sizes);
    }
    std::free(scratch);
    return ok ? 1 : 0;
}

// Works with an image the caller already holds, or with none, in which case the CUE sheet and the
// image are extracted from the zip. The package must be found in both cases, as its path is
// recorded in the profile. *taken stays 0 on the early exits, so a caller's image is still the
// caller's.
int tk2_v1_boot_load_fmtowns_disc_from_zip_with_image(Tk2BootProfile *p, const char *path,
                                                      uint8_t *image, uint64_t image_size,
                                                      const uint32_t *starts, int track_count,
                                                      int mapped, int *taken) {
    if (taken) *taken = 0;
    if (!p) return 0;
    char archive[TK2_PATH_SIZE];
    uint32_t cue_starts[10] = {};
    int tracks = 0;
    if (!find_named_package(path, k_package, true, archive)) return 0;
    if (image) {
        tracks = track_count;
        // The caller's list counts from 0 and cue_starts from 1, so starts[0] becomes
        // cue_starts[1], the form load_disc expects from a parsed sheet too.
        for (int i = 0; i < track_count && i < 9; ++i) cue_starts[i + 1] = starts ? starts[i] : 0;
        if (!starts || tracks < 3) return 0;
    } else {
        uint8_t *cue = nullptr;
        uint64_t cue_size = 0;
        char name[256];
        if (glimmerak_zip_extract_by_suffix(archive, ".cue", &cue, &cue_size) != 0) return 0;
        const int count =
            fmtowns_cue_parse_track_starts((const char *)cue, (size_t)cue_size, cue_starts, 10);
        const int named =
            fmtowns_cue_parse_image_member((const char *)cue, (size_t)cue_size, name, sizeof name);
        // Both the track starts and the image name have been copied out by now, so the sheet can
        // go before the results are judged, and the exits below need not free it.
        std::free(cue);
        // The parser's count is one more than the number of tracks, so a count of 4 gives 3
        // tracks, the fewest accepted.
        tracks = count - 1;
        if (named != 1 || tracks < 3 ||
            glimmerak_zip_extract_by_name(archive, name, &image, &image_size) != 0)
            return 0;
        // This image was just extracted into memory, so whatever the caller said about a mapped
        // image does not apply to it.
        mapped = 0;
    }
    return load_disc(p, archive, image, image_size, cue_starts, tracks, mapped, taken);
}

int tk2_v1_boot_load_fmtowns_loose_disc(Tk2BootProfile *p, const char *path) {
    if (!p) return 0;
    char sheet_path[TK2_PATH_SIZE];
    if (!loose_sheet(path, sheet_path)) return 0;
    FmtownsPackage sheet;
    if (!fmtowns_package_open_sheet(&sheet, sheet_path)) return 0;
    uint32_t cue_starts[10] = {};
    const int tracks =
        fmtowns_cue_parse_track_starts((const char *)sheet.cue, sheet.cue_size, cue_starts, 10) - 1;
    int taken = 0;
    // With fewer than three tracks load_disc is not called, taken stays 0, and the close below
    // releases the image together with the sheet.
    const int rc = tracks < 3 ? 0
                              : load_disc(p, sheet_path, sheet.image, sheet.image_size, cue_starts,
                                          tracks, 1, &taken);
    // Once taken, the profile releases the image; the close frees the rest.
    if (taken) {
        sheet.image = nullptr;
        sheet.image_size = 0;
    }
    fmtowns_package_close(&sheet);
    return rc;
}

// Visitor for the files of one disk image. It returns 1 when it has kept a copy, 0 for a file it
// does not want and -1 when memory runs out. The disk number must be set in the capture
// beforehand; once bytes is filled, later files are ignored, so the first match wins.
int tk2_v1_boot_capture_amiga_part(const char *name, const uint8_t *bytes, size_t size,
                                   void *capture) {
    auto *c = static_cast<Tk2AmigaPartCapture *>(capture);
    if (!c || !name || !bytes || size == 0 || c->bytes) return 0;
    const char *slash = std::strrchr(name, '/');
    char want[32];
    std::snprintf(want, sizeof want, "tk2_arcsplit%u", c->disk);
    // Only the last part of the path is compared, and exactly: for disk 3 the file must be named
    // "tk2_arcsplit3", in whatever directory it lies.
    if (std::strcmp(slash ? slash + 1 : name, want) != 0) return 0;
    c->bytes = static_cast<uint8_t *>(std::malloc(size));
    if (!c->bytes) return -1;
    std::memcpy(c->bytes, bytes, size);
    c->size = size;
    return 1;
}

// Reads the media from the given image, or from the zip if image is null; the caller's image is
// not freed here. The profile is first changed after both digests have been computed, so a failure
// before that leaves it as it was. The digests are recorded here, not compared with known ones.
int tk2_v1_boot_load_mac_zip_with_image(Tk2BootProfile *p, const char *path, const uint8_t *image,
                                        uint64_t image_size) {
    char archive[TK2_PATH_SIZE];
    if (!p || !find_named_package(path, k_mac_package, false, archive)) return 0;
    Tk2MacMedia media{};
    const int rc = image ? tk2_v1_mac_media_read_image(image, (size_t)image_size, &media)
                         : tk2_v1_mac_media_read_zip(archive, &media);
    char graphics_md5[33], dungeon_md5[33];
    if (rc != 0 || !tk2_md5_bytes_hex(media.graphics, (size_t)media.graphics_size, graphics_md5) ||
        !tk2_md5_bytes_hex(media.dungeon, (size_t)media.dungeon_size, dungeon_md5)) {
        tk2_v1_mac_media_free(&media);
        return 0;
    }
    // Moves one buffer: the old target is freed, and the source is cleared so that
    // tk2_v1_mac_media_free later does not free what the profile now owns.
    auto take = [](uint8_t *&to, uint64_t &to_size, uint8_t *&from, uint64_t &from_size) {
        std::free(to);
        to = from;
        to_size = from_size;
        from = nullptr;
        from_size = 0;
    };
    // Saved now because take sets the media sizes to 0, while the profile's own size fields are
    // filled after the media has been released.
    const uint64_t graphics_size = media.graphics_size, dungeon_size = media.dungeon_size;
    take(p->graphics_bytes, p->graphics_bytes_size, media.graphics, media.graphics_size);
    take(p->dungeon_bytes, p->dungeon_bytes_size, media.dungeon, media.dungeon_size);
    for (int m = 0; m < TK2_MOVIE_SLOTS; ++m) {
        // The old view was built from the old movie bytes, so it is released before take frees
        // them.
        tk2_v1_mac_movie_view_free(&p->movie_views[m]);
        take(p->movie_data[m], p->movie_data_size[m], media.movie_data[m],
             media.movie_data_size[m]);
        take(p->movie_resource[m], p->movie_resource_size[m], media.movie_fork[m],
             media.movie_fork_size[m]);
        // The names shift here: the media's movie_resource becomes the profile's movie_moov, while
        // its movie_fork became movie_resource above. The masks below follow the same crossing.
        take(p->movie_moov[m], p->movie_moov_size[m], media.movie_resource[m],
             media.movie_resource_size[m]);
    }
    p->movie_data_mask = media.movie_data_mask;
    p->movie_resource_mask = media.movie_fork_mask;
    p->movie_moov_mask = media.movie_resource_mask;
    p->movie_view_failures = 0;
    for (int m = 0; m < TK2_MOVIE_SLOTS; ++m) {
        const uint32_t bit = 1u << m;
        // A view needs both the data and the moov bytes of its slot. A slot that lacks either is
        // skipped and does not count as a failure.
        if (!(p->movie_data_mask & bit) || !(p->movie_moov_mask & bit)) continue;
        if (tk2_v1_mac_movie_view_build(p->movie_data[m], (size_t)p->movie_data_size[m],
                                        p->movie_moov[m], (size_t)p->movie_moov_size[m],
                                        &p->movie_views[m]) != 0)
            p->movie_view_failures |= bit;
    }
    for (int i = 0; i < 3; ++i)
        take(p->sound_forks[i], p->sound_fork_size[i], media.sound_fork[i],
             media.sound_fork_size[i]);
    p->sound_flags = media.sound_flags;
    take(p->app_data, p->app_data_size, media.application_data, media.application_data_size);
    take(p->app_resource, p->app_resource_size, media.application_fork,
         media.application_fork_size);
    // A music map longer than its 44 entries is not the edition's.
    if (media.music_map && media.music_map_size <= TK2_MUSIC_MAP_SIZE) {
        // Cleared first so that a shorter map leaves zeros after its last byte and nothing of an
        // earlier map. Such a map is kept with its true size, but music_map_loaded is set only for
        // the full size.
        std::memset(p->music_map, 0, sizeof p->music_map);
        std::memcpy(p->music_map, media.music_map, (size_t)media.music_map_size);
        p->music_map_size = media.music_map_size;
        p->music_map_loaded = media.music_map_size == TK2_MUSIC_MAP_SIZE;
        tk2_md5_bytes_hex(p->music_map, (size_t)media.music_map_size, p->music_map_md5);
        member_path(p->music_map_path, sizeof p->music_map_path, archive, "HFS/TKFiles/md.dat");
    }
    tk2_v1_mac_media_free(&media);
    p->graphics_size = graphics_size;
    p->dungeon_size = dungeon_size;
    std::snprintf(p->graphics_md5, sizeof p->graphics_md5, "%s", graphics_md5);
    std::snprintf(p->dungeon_md5, sizeof p->dungeon_md5, "%s", dungeon_md5);
    member_path(p->graphics_path, sizeof p->graphics_path, archive, "HFS/TKFiles/Graphics.dat");
    member_path(p->dungeon_path, sizeof p->dungeon_path, archive, "HFS/TKFiles/Dungeon.dat");
    std::snprintf(p->data_folder, sizeof p->data_folder, "%s", archive);
    return 1;
}

namespace {

// Holds the three animations while they are being checked. The destructor frees whatever has not
// been moved out, so a loader can leave at any point. It must not be copied: both copies would
// free the same buffers.
struct AmigaAnimations {
    uint8_t *bytes[3] = {};
    uint64_t size[3] = {};
    char md5[3][33] = {};
    Tk2FmtownsAnimInfo info[3] = {};
    ~AmigaAnimations() {
        for (uint8_t *b : bytes) std::free(b);
    }
    // Call it only once all three entries were accepted, as it tests nothing. It releases the
    // profile's earlier animations and clears its own pointers, which leaves the destructor
    // nothing to free.
    void move_into(Tk2BootProfile *p) {
        for (int i = 0; i < 3; ++i) {
            tk2_v1_amiga_lzx_free(p->amiga_animations[i]);
            p->amiga_animations[i] = bytes[i];
            p->amiga_animation_size[i] = size[i];
            std::snprintf(p->amiga_animation_md5[i], 33, "%s", md5[i]);
            p->amiga_streams[i] = info[i];
            bytes[i] = nullptr;
        }
        p->amiga_animations_loaded = 1;
    }
};

const char *amiga_animation_md5(int i) {
    const char *md5 = M12_Catalogue_Digests()->tk2_amiga_animation_md5[i];
    return md5 ? md5 : "";
}

// A stream with its known digest that parses; takes the bytes either way.
bool accept_animation(AmigaAnimations *a, int i, uint8_t *bytes, size_t size) {
    // Stored before any test, so that a refused buffer is also freed by the destructor. The caller
    // must not free it after this call, and may pass null, which is simply refused.
    a->bytes[i] = bytes;
    a->size[i] = size;
    return bytes && size && size <= k_amiga_animation_limit &&
           tk2_md5_bytes_hex(bytes, size, a->md5[i]) &&
           tk2_v1_md5_matches(a->md5[i], amiga_animation_md5(i)) &&
           tk2_v1_fmtowns_anim_stream_parse(bytes, size, &a->info[i]) == 1;
}

// The six disks' parts, joined: disk n is the member ending in its disk
// name, a zip holding the disk image.
bool installer_archive(const char *zip, uint8_t **joined, size_t *joined_size) {
    Tk2AmigaPartCapture parts[6] = {};
    bool ok = true;
    for (unsigned n = 1; n <= 6 && ok; ++n) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, "(AGA)(M3)(Disk %u of 6)[HD].zip", n);
        uint8_t *inner = nullptr, *disk = nullptr;
        uint64_t inner_size = 0, disk_size = 0;
        ok =
            glimmerak_zip_extract_by_suffix(zip, suffix, &inner, &inner_size) == GLIMMERAK_ZIP_OK &&
            glimmerak_zip_extract_memory_by_suffix(inner, (size_t)inner_size, ".adf", &disk,
                                                   &disk_size) == GLIMMERAK_ZIP_OK;
        // The visitor builds the wanted file name from this number, so it has to be set before the
        // visit starts.
        parts[n - 1].disk = n;
        ok = ok &&
             glimmerak_amiga_adf_visit_ofs_files(
                 disk, (size_t)disk_size, tk2_v1_boot_capture_amiga_part, &parts[n - 1]) >= 0 &&
             parts[n - 1].bytes;
        std::free(inner);
        std::free(disk);
    }
    Tk2AmigaLzxParts joinable{};
    for (int i = 0; i < 6; ++i) {
        joinable.bytes[i] = parts[i].bytes;
        joinable.sizes[i] = parts[i].size;
    }
    ok = ok && tk2_v1_amiga_lzx_join_parts(&joinable, joined, joined_size) == 1;
    // Runs on success and on failure; parts that were not reached are null.
    for (Tk2AmigaPartCapture &part : parts) std::free(part.bytes);
    return ok;
}

}  // namespace

// Used for the data files and the music map as well as the animations. On any failure the outputs
// that were given are null and 0, so callers may free them or pass them on without a test.
int tk2_v1_boot_extract_amiga_animation(const Tk2AmigaLzxArchive *archive, const uint8_t *bytes,
                                        const char *name, uint8_t **out, size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    const Tk2AmigaLzxEntry *entry = archive ? tk2_v1_amiga_lzx_find(archive, name) : nullptr;
    if (!entry || !out || !out_size ||
        tk2_v1_amiga_lzx_extract_entry(archive, bytes, entry, out, out_size) != 1)
        return 0;
    // An entry that unpacks to a length other than the one its archive entry states is dropped,
    // even though the extraction itself reported success.
    if (*out_size != entry->unpacked_size) {
        tk2_v1_amiga_lzx_free(*out);
        *out = nullptr;
        *out_size = 0;
        return 0;
    }
    return 1;
}

// Refuses a profile that already holds graphics or dungeon bytes; that is why the new pointers can
// be stored below without freeing old ones. Nothing is written to the profile until a candidate
// has passed all required checks, and the first that passes ends the search.
int tk2_v1_boot_load_amiga_installer_from_zip(Tk2BootProfile *p, const char *path) {
    if (!p || !path || !path[0] || p->graphics_bytes || p->dungeon_bytes) return 0;
    char candidates[3][TK2_PATH_SIZE] = {};
    int count = 0;
    if (existing_zip(path)) std::snprintf(candidates[count++], TK2_PATH_SIZE, "%s", path);
    for (const char *fmt : {"%s/%s", "%s/tk2/%s"}) {
        // The text is built in the next free slot, and count moves on only if the zip exists, so a
        // miss is overwritten by the next try. At most two entries precede the last format, which
        // keeps the index within the three slots.
        const int n = std::snprintf(candidates[count], TK2_PATH_SIZE, fmt, path, k_amiga_package);
        if (n > 0 && n < TK2_PATH_SIZE && existing_zip(candidates[count])) ++count;
    }
    const M12CatalogueDigests *digests = M12_Catalogue_Digests();
    const char *pair_graphics = digests->tk2_pairs[6][0] ? digests->tk2_pairs[6][0] : "";
    const char *pair_dungeon = digests->tk2_pairs[6][1] ? digests->tk2_pairs[6][1] : "";
    for (int c = 0; c < count; ++c) {
        const char *zip = candidates[c];
        uint8_t *joined = nullptr, *files[2] = {}, *cd = nullptr;
        size_t joined_size = 0, sizes[2] = {}, cd_size = 0;
        if (!installer_archive(zip, &joined, &joined_size)) continue;
        auto archive = std::make_unique<Tk2AmigaLzxArchive>();
        char md5[2][33] = {}, cd_md5[33] = {};
        // The chain stops at the first failure and leaves later files null. Both data files must
        // match their known digests as a pair; one alone is not enough.
        bool ok = tk2_v1_amiga_lzx_parse(archive.get(), joined, joined_size) == 1 &&
                  tk2_v1_amiga_lzx_has_install_payload(archive.get()) == 1 &&
                  tk2_v1_boot_extract_amiga_animation(archive.get(), joined, "GRAPHICS.DAT",
                                                      &files[0], &sizes[0]) &&
                  tk2_v1_boot_extract_amiga_animation(archive.get(), joined, "DUNGEON.DAT",
                                                      &files[1], &sizes[1]) &&
                  tk2_md5_bytes_hex(files[0], sizes[0], md5[0]) &&
                  tk2_md5_bytes_hex(files[1], sizes[1], md5[1]) &&
                  tk2_v1_md5_matches(md5[0], pair_graphics) &&
                  tk2_v1_md5_matches(md5[1], pair_dungeon);
        // The music map is optional: a missing or unknown CD.DAT leaves music false but ok
        // unchanged, so the candidate can still be accepted without it.
        const bool music =
            ok &&
            tk2_v1_boot_extract_amiga_animation(archive.get(), joined, "CD.DAT", &cd, &cd_size) &&
            cd_size == TK2_MUSIC_MAP_SIZE && tk2_md5_bytes_hex(cd, cd_size, cd_md5) &&
            tk2_v1_md5_matches(cd_md5, digests->tk2_amiga_cd_dat_md5);
        AmigaAnimations animations;
        static const char *const names[3] = {"SWSH.DAT", "TITL.DAT", "ENDA.DAT"};
        for (int i = 0; i < 3 && ok; ++i) {
            uint8_t *bytes = nullptr;
            size_t size = 0;
            tk2_v1_boot_extract_amiga_animation(archive.get(), joined, names[i], &bytes, &size);
            // The position counts: names[i] is compared with animation digest i, so this list must
            // keep the order of the digests. One refused animation rejects the whole candidate.
            ok = accept_animation(&animations, i, bytes, size);
        }
        // All entries are unpacked from these joined bytes, so they can be freed only after the
        // last extraction.
        tk2_v1_amiga_lzx_free(joined);
        if (!ok) {
            tk2_v1_amiga_lzx_free(files[0]);
            tk2_v1_amiga_lzx_free(files[1]);
            tk2_v1_amiga_lzx_free(cd);
            continue;
        }
        if (music) {
            std::memcpy(p->music_map, cd, TK2_MUSIC_MAP_SIZE);
            p->music_map_size = TK2_MUSIC_MAP_SIZE;
            p->music_map_loaded = 1;
            std::snprintf(p->music_map_md5, 33, "%s", cd_md5);
            member_path(p->music_map_path, sizeof p->music_map_path, zip, "TK2_archive.LZX/CD.DAT");
        }
        tk2_v1_amiga_lzx_free(cd);
        p->graphics_bytes = files[0];
        p->graphics_bytes_size = p->graphics_size = sizes[0];
        p->dungeon_bytes = files[1];
        p->dungeon_bytes_size = p->dungeon_size = sizes[1];
        std::snprintf(p->graphics_md5, 33, "%s", md5[0]);
        std::snprintf(p->dungeon_md5, 33, "%s", md5[1]);
        member_path(p->graphics_path, sizeof p->graphics_path, zip, "TK2_archive.LZX/GRAPHICS.DAT");
        member_path(p->dungeon_path, sizeof p->dungeon_path, zip, "TK2_archive.LZX/DUNGEON.DAT");
        animations.move_into(p);
        return 1;
    }
    return 0;
}

// All three files must be accepted before the profile changes; on an early return the local
// AmigaAnimations frees what was read so far. Unlike the installer route, this one touches only
// the animations and does not look at the graphics or dungeon data.
int tk2_v1_boot_load_amiga_loose_animation_media(Tk2BootProfile *p, const char *folder) {
    if (!p || !folder || !folder[0]) return 0;
    AmigaAnimations animations;
    static const char *const names[3] = {"SWSH.DAT", "TITL.DAT", "ENDA.DAT"};
    for (int i = 0; i < 3; ++i) {
        char path[TK2_PATH_SIZE + 16];
        uint8_t *bytes = nullptr;
        size_t size = 0;
        std::snprintf(path, sizeof path, "%s/%s", folder, names[i]);
        // The result is not tested here because bytes and size start as null and 0, and
        // accept_animation refuses an empty buffer.
        tk2_v1_boot_read_asset_bytes(path, k_amiga_animation_limit, &bytes, &size);
        if (!accept_animation(&animations, i, bytes, size)) return 0;
    }
    animations.move_into(p);
    return 1;
}
