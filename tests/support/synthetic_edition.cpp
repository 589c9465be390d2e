/*
 * Builds the five files of the synthetic edition in memory, writes them to disk and composes the
 * catalogue text that carries their digests. The edition writer and the catalogue functions both
 * take their bytes from synthetic_edition_files, so the catalogue matches the files on disk only
 * when both calls get the same variant. Every file goes to disk through write_whole, whose false
 * result and error text the callers pass on unchanged.
 */
#include "support/synthetic_edition.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "shared/media/asset_md5.h"
#include "deps/deps_sha256.h"
#include "shared/core/gk_fnv.h"
#include "support/startup_program_builders.h"
#include "support/synthetic_dungeon.h"
#include "support/synthetic_graphics.h"

namespace gktest {

bool write_whole(const std::string &path, const Bytes &bytes, std::string *error) {
    const std::string temp = path + ".tmp";
    {
        // The inner block ends before the rename, so the stream is closed by then. The explicit
        // flush brings a late write error, such as a full disk, to the check below; left to the
        // destructor it would go unnoticed and a short file would be renamed into place.
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (f) f.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
        if (f) f.flush();
        if (!f) {
            std::remove(temp.c_str());
            if (error) *error = "cannot write " + path;
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

// Each set is a function-local static made by the first call that reaches it, so the returned
// reference stays good for the rest of the run. Asking for Skirmish first builds Standard, then
// Skirmish, and leaves the other two unbuilt.
const SyntheticEditionFiles &synthetic_edition_files(SyntheticVariant variant) {
    static const SyntheticEditionFiles standard = [] {
        SyntheticEditionFiles f;
        f.graphics = synthetic_graphics_dat();
        f.dungeon = make_synthetic_dungeon().builder().body();
        f.swoosh = synthetic_swoosh_program();
        f.selector = synthetic_selector_program();
        f.title = synthetic_title_file();
        return f;
    }();
    if (variant == SyntheticVariant::Standard) return standard;
    static const SyntheticEditionFiles skirmish = [] {
        SyntheticEditionFiles f = standard;
        f.dungeon = make_synthetic_dungeon(SyntheticVariant::Skirmish).builder().body();
        return f;
    }();
    if (variant == SyntheticVariant::Skirmish) return skirmish;
    static const SyntheticEditionFiles victory = [] {
        SyntheticEditionFiles f = standard;
        f.dungeon = make_synthetic_dungeon(SyntheticVariant::Victory).builder().body();
        return f;
    }();
    if (variant == SyntheticVariant::Victory) return victory;
    // Whatever no branch above has matched ends here, so a new variant needs its own branch before
    // this point or it gets the far-side dungeon.
    static const SyntheticEditionFiles far_side = [] {
        SyntheticEditionFiles f = standard;
        f.dungeon = make_synthetic_dungeon(SyntheticVariant::FarSide).builder().body();
        return f;
    }();
    return far_side;
}

std::string md5_hex(const Bytes &bytes) {
    char out[33] = {};
    asset_memory_md5_hex(bytes.data(), bytes.size(), out);
    return out;
}

namespace {

std::string sha256_hex(const Bytes &bytes) {
    uint8_t digest[32] = {};
    deps_sha256_buffer(bytes.data(), bytes.size(), digest);
    char out[65] = {};
    // Each call writes two digits and a null that the next call overwrites. The last one, for i
    // 31, fills places 62 and 63 and puts the closing null at 64.
    for (int i = 0; i < 32; ++i) std::snprintf(out + 2 * i, 3, "%02x", digest[i]);
    return out;
}

// FNV-1a 32 of the whole file, written from its definition.
std::string fnv1a32_hex(const Bytes &bytes) {
    // The FNV-1a offset basis, 0x811C9DC5, which is also the result for empty input.
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) h = gk_fnv1a32_byte(h, b);
    char out[9] = {};
    std::snprintf(out, sizeof out, "%08x", h);
    return out;
}

}  // namespace

bool write_synthetic_edition(const std::string &folder, std::string *error, SyntheticVariant variant) {
    std::error_code ec;
    std::filesystem::create_directories(folder + "/DATA", ec);
    if (ec) {
        if (error) *error = "cannot make " + folder + "/DATA";
        return false;
    }
    const SyntheticEditionFiles &f = synthetic_edition_files(variant);
    // The chain stops at the first failure, so `error` names that file. Files written before it
    // stay in the folder.
    return write_whole(folder + "/SWOOSH", f.swoosh, error) && write_whole(folder + "/SELECTOR", f.selector, error) &&
           write_whole(folder + "/TITLE", f.title, error) &&
           write_whole(folder + "/DATA/GRAPHICS.DAT", f.graphics, error) &&
           write_whole(folder + "/DATA/DUNGEON.DAT", f.dungeon, error);
}

std::string synthetic_catalogue_text(SyntheticVariant variant) {
    const SyntheticEditionFiles &f = synthetic_edition_files(variant);
    const std::string graphics = md5_hex(f.graphics), dungeon = md5_hex(f.dungeon);
    // Fingerprint codes: title A is game 1 and the PC is platform 3 in the
    // fingerprint table's own numbering; English 1; kinds 1 graphics file,
    // 11 dungeon file.
    return "# The synthetic PC 3.4 English edition of title A (tests/support/synthetic_edition.h).\n"
           "edition tk1 " + std::string(kSyntheticEditionId) + " " + graphics + "\n" +
           "required tk1 dungeon " + dungeon + "\n" + "digest tk1-pc34-dungeon " + dungeon + "\n" +
           "known " + graphics + " 1 3 1 1 3.4 TK PC 3.4 English GRAPHICS.DAT (synthetic)\n" +
           "known " + dungeon + " 1 3 1 11 3.4 TK PC 3.4 English DUNGEON.DAT (synthetic)\n" +
           // The start-up accepts the TITLE animation by these two digests.
           "digest tk1-pc34-title " + sha256_hex(f.title) + ":" + fnv1a32_hex(f.title) + "\n" +
           "digest tk1-pc34-selector " + md5_hex(f.selector) + "\n";
}

bool write_synthetic_catalogue(const std::string &path, std::string *error, SyntheticVariant variant) {
    const std::string text = synthetic_catalogue_text(variant);
    // The range leaves out the string's closing null, so the file holds the text alone.
    return write_whole(path, Bytes(text.begin(), text.end()), error);
}

std::string synthetic_playable_catalogue_text(SyntheticVariant variant) {
    const SyntheticEditionFiles &f = synthetic_edition_files(variant);
    const std::string graphics = md5_hex(f.graphics), dungeon = md5_hex(f.dungeon);
    // The gameview lines come after the complete plain catalogue. The dungeon digest fills two
    // slots, so both change with the variant while the graphics slot does not.
    return synthetic_catalogue_text(variant) + "gameview tk1-pc34-checked.1 " + graphics + "\n" +
           "gameview tk1-pc34-dungeon.1 " + dungeon + "\n" + "gameview builtin-dungeon.2 " + dungeon + "\n";
}

bool write_synthetic_playable_catalogue(const std::string &path, std::string *error, SyntheticVariant variant) {
    const std::string text = synthetic_playable_catalogue_text(variant);
    return write_whole(path, Bytes(text.begin(), text.end()), error);
}

}  // namespace gktest
