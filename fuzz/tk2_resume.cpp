// Title C's save resume and the hall's mirror walks on damaged bytes, over
// the synthetic FM Towns edition's profile. The first byte picks the case:
//   0: the rest is a whole save file, resumed from disk;
//   1: a resumable save of the synthetic dungeon with the rest laid over it
//      as (offset high, offset low, value) triples;
//   2: the synthetic dungeon with such triples laid over its image, then
//      every mirror's champion candidate (all four facings) and the first
//      mirror's search on square (0, 0).
// A refused resume must leave the profile without world, candidate and
// load record; an accepted one must hold both candidate and load record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/tk2_new_game_profile.h"
#include "support/tk2_resumable_save.h"
#include "tk2/startup/tk2_v1_boot_new_game.h"
#include "tk2/startup/tk2_v1_boot_session.h"
#include "tk2/world/tk2_v1_new_game_world.h"

namespace {

struct Fixture {
    gktest::NewGameProfile profile;
    std::vector<uint8_t> save = gktest::Tk2ResumableSave().file();
    std::string path;
    Fixture() {
        const char *tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/tk2_resume_fuzz_" +
               std::to_string((long)getpid()) + ".dat";
    }
};

std::vector<uint8_t> patched(std::vector<uint8_t> bytes, const uint8_t *p, size_t n) {
    for (size_t i = 0; i + 3 <= n && !bytes.empty(); i += 3) {
        const size_t at = ((size_t)p[i] << 8 | p[i + 1]) * 7 % bytes.size();
        bytes[at] ^= p[i + 2];
    }
    return bytes;
}

void resume(Fixture &f, const std::vector<uint8_t> &file) {
    FILE *out = std::fopen(f.path.c_str(), "wb");
    if (!out) return;
    const bool written = file.empty() || std::fwrite(file.data(), 1, file.size(), out) == file.size();
    std::fclose(out);
    if (!written) return;
    Tk2BootProfile *p = f.profile.get();
    const int ok = tk2_v1_boot_prepare_wmsave_resume_path(&p, f.path.c_str());
    if (p->new_game_world || (ok != 0) != (p->game_load_candidate != nullptr) ||
        (ok != 0) != (p->save_load_record != nullptr) || p->load_record_owned != (ok != 0))
        std::abort();
    tk2_v1_boot_release_game_session(p);
}

void walk_mirrors(Fixture &f, const std::vector<uint8_t> &image) {
    auto world = std::make_unique<Tk2NewGameWorld>();
    tk2_v1_game_load_world_owner_begin(world.get());
    if (tk2_v1_dungeon_load(&world->dungeon, image.data(), image.size()) == 0 &&
        world->dungeon.image) {
        Tk2BootProfile over = *f.profile.get();
        over.dungeon = &world->dungeon;
        const Tk2ChampionMirrorList &list = f.profile.owner->mirrors;
        auto candidate = std::make_unique<Tk2ChampionCandidate>();
        for (int i = 0; i < list.count; ++i)
            for (int facing = 0; facing < 4; ++facing)
                if (tk2_v1_boot_champion_selection_candidate(&over, list.e[i].map, list.e[i].x,
                                                             list.e[i].y, facing,
                                                             candidate.get()) == 1 &&
                    (candidate->item_count < 0 || candidate->item_count > TK2_CHAMPION_ITEMS))
                    std::abort();
        uint16_t link = 0;
        if (tk2_v1_boot_startend_first_mirror_from_file_header(world.get(), &link) == 1 &&
            ((link >> 10) & 15) != 3)
            std::abort();
    }
    tk2_v1_game_load_world_owner_free(world.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Fixture *f = new Fixture();
    if (size < 1) return 0;
    const uint8_t mode = data[0] % 3;
    const uint8_t *rest = data + 1;
    const size_t n = size - 1;
    if (mode == 0)
        resume(*f, std::vector<uint8_t>(rest, rest + n));
    else if (mode == 1)
        resume(*f, patched(f->save, rest, n));
    else
        walk_mirrors(*f, patched(gktest::tk2_edition_files().towns_dungeon, rest, n));
    return 0;
}
