/*
 * Builds the standard dungeon and synthetic graphics in memory, writes them to a folder and starts
 * a game view on them or hands them to the test build. The catalogue text takes its digests from
 * the same two builders, so the labels follow the fixture's bytes when it changes. Start-up
 * failures are not thrown: they leave `started` or `ok` at its initial zero or false, which a test
 * has to check before going on.
 */
#include <sys/stat.h>

#include <cstring>

#include "support/fixture_game_view.h"

#include "shared/audio/audio_m11.h"
#include "support/dungeon_builder.h"
#include "gameview/game_view_start_m11.h"
#include "support/synthetic_edition.h"
#include "tk1/rules/tk1_mirror.h"

namespace gktest {

namespace {

// The edit runs before body() serialises the dungeon, so its changes reach DUNGEON.DAT; the
// graphics are the same for every variant. If the dungeon cannot be written, the graphics are not
// attempted.
bool write_folder(const std::string &folder, void (*edit)(StandardDungeon &)) {
    StandardDungeon d = make_standard_dungeon();
    if (edit) edit(d);
    return write_bytes(folder + "/DUNGEON.DAT", d.builder.body()) &&
           write_bytes(folder + "/GRAPHICS.DAT", synthetic_edition_files().graphics);
}

}  // namespace

bool write_fixture_folder(const std::string &folder) { return write_folder(folder, nullptr); }

// The view is initialised before anything can fail, so the destructor can shut it down even after
// the early return.
FixtureGameView::FixtureGameView(FixtureGameViewOptions options) : view_(new M11GameView{}) {
    M11_GameView_Init(view_.get());
    if (!write_folder(dir_.path(), options.edit)) {
        if (!options.sound) stop_sound(*view_);
        return;
    }
    // A named copy, because dungeon_path() returns a temporary string and the request keeps only a
    // raw pointer, which must last through the start call.
    const std::string dungeon = dungeon_path();
    M11LaunchRequest request{};
    request.title = "FIXTURE";
    request.game_id = "fixture";
    request.launch_label = "tk1";
    request.dungeon_path = dungeon.c_str();
    request.data_dir = dir_.path().c_str();
    request.language = -1;
    request.kind = M11_GAME_KIND_TK1_DUNGEON_FILE;
    started = M11_GameView_Start(view_.get(), &request);
    if (started && options.champion) {
        M11GameView &v = *view_;
        // The count is tested first so that entries[0] is not read from an empty catalogue. A
        // failed recruit turns `started` back to 0 although the view itself is running.
        started = v.mirror_catalog.count > 0 &&
                  F0671_CHAMPION_MirrorCatalogRecruitOrdinal_Compat(&v.mirror_catalog,
                                                                    v.mirror_catalog.entries[0].ordinal,
                                                                    &v.world.party) == 1
                      ? 1
                      : 0;
        if (started) v.world.party.leader = 0;
    }
    if (!options.sound) stop_sound(*view_);
}

void stop_sound(M11GameView &view) { M11_Audio_Shutdown(&view.audio); }

void put_four_champions(M11GameView &v) {
    v.hall_candidate_ordinal = -1;
    v.hall_party_index = -1;
    v.acting_champion = -1;
    Tk1Party &party = v.world.party;
    party.champion_count = 4;
    party.leader = 0;
    const char *names[4] = {"ALDA    ", "BORIN   ", "CELIA   ", "DORNWALD"};
    for (int s = 0; s < 4; ++s) {
        Tk1Champion &c = party.champions[s];
        c.present = 1;
        c.identity = s;
        // Names are space-padded to exactly eight characters, and no terminator is copied.
        std::memcpy(c.name, names[s], 8);
        c.facing = (uint8_t)s;
        c.portrait_present = 1;
        // Each slot's bytes are shifted by its number: slot 0 begins 0, 1, 2 and slot 3 begins 3,
        // 4, 5, so mixed-up portraits show.
        for (int i = 0; i < TK1_CHAMPION_PORTRAIT_SIZE; ++i) c.portrait[i] = (uint8_t)(i + s);
        c.health[0] = 50;
        c.health[1] = 100;
        c.stamina[0] = c.stamina[1] = 100;
        c.mana[0] = 0;
        c.mana[1] = 10;
        for (uint16_t &slot : c.slots) slot = 0xFFFF;
    }
}

FixtureGameView::~FixtureGameView() { M11_GameView_Shutdown(view_.get()); }

// The digests are those of the unedited fixture; a dungeon whose bytes an edit changed does not
// match them.
std::string fixture_catalogue_text() {
    const std::string graphics = md5_hex(synthetic_edition_files().graphics);
    const std::string dungeon = md5_hex(make_standard_dungeon().builder.body());
    return "edition tk1 pc34-en " + graphics + "\n" + "gameview tk1-pc34-checked.1 " + graphics + "\n" +
           "required tk1 dungeon " + dungeon + "\n" + "digest tk1-pc34-dungeon " + dungeon + "\n" +
           "gameview tk1-pc34-dungeon.1 " + dungeon + "\n" +
           "gameview builtin-dungeon.2 " + dungeon + "\n";
}

FixtureCatalogue::FixtureCatalogue() {
    graphics_md5 = md5_hex(synthetic_edition_files().graphics);
    dungeon_md5 = md5_hex(make_standard_dungeon().builder.body());
    TestCatalogue c;
    std::string error;
    if (!test_catalogue_parse(fixture_catalogue_text(), &c, &error) || !provider.build(c, &error)) return;
    previous = M12_Catalogue_SetProvider(provider.provider());
    ok = previous != nullptr;
}

FixtureCatalogue::~FixtureCatalogue() {
    // After a refused catalogue nothing was replaced, so there is nothing to put back.
    if (ok) M12_Catalogue_SetProvider(previous);
}

FixtureProgram::FixtureProgram() {
    fix = dir.file("fix");
    if (::mkdir(fix.c_str(), 0755) != 0 || !write_fixture_folder(fix)) return;
    catalogue = dir.file("catalogue.txt");
    ok = write_file(catalogue, fixture_catalogue_text());
}

RunResult FixtureProgram::run(const std::vector<std::string> &args, std::vector<std::string> env) {
    env.push_back("GLIMMERAK_TEST_CATALOGUE=" + catalogue);
    return run_testbuild(args, env);
}

}  // namespace gktest
