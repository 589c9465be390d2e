/*
 * Recruits three champions into a new pool, places their party in a new world and passes both to
 * the save writer, returning the path only if the checked steps succeed.
 */
#include "support/zorva_save_fixture.h"

#include <filesystem>
#include <memory>

#include "zorva/rules/zorva_champions.h"
#include "support/zorva_disc_files.h"
#include "zorva/saves/zorva_save.h"
#include "zorva/world/zorva_world.h"

namespace gktest {

std::string write_zorva_three_champion_save(const std::string &home) {
    return write_zorva_three_champion_save_in(home + "/.local/share/Glimmerak/saves/zorva");
}

std::string write_zorva_three_champion_save_in(const std::string &folder) {
    auto pool = std::make_unique<ZorvaChampionPool>();
    const std::string &rlowfix = zorva_disc_file("RLOWFIX.BIN");
    // The pool must be filled from the disc file before anyone can be recruited.
    if (zorva_v1_champions_init_from_rlowfix(pool.get(), reinterpret_cast<const uint8_t *>(rlowfix.data()),
                                             rlowfix.size()) != 1)
        return "";
    for (int i = 0; i < 3; ++i) {
        // Each recruit must land in the slot of its own number, because the next line uses i as
        // that slot.
        if (zorva_v1_champion_recruit(pool.get(), i) != i) return "";
        pool->champions[i].alive = 1;
    }
    auto world = std::make_unique<ZorvaWorld>();
    zorva_v1_world_init(world.get());
    // These four values appear again in the save call as 1, 6, 4, 0; change both together.
    world->party_level = 1;
    world->party_x = 6;
    world->party_y = 4;
    world->party_facing = 0;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/zorva_save_00.dat";
    if (zorva_v1_save_full_to_path_with_runtime(path.c_str(), 1, 6, 4, 0, 10, 0, pool.get(), world.get(), nullptr,
                                                nullptr) != ZORVA_SAVE_OK)
        return "";
    return path;
}

}  // namespace gktest
