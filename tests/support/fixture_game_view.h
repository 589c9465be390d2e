// A game view running the standard fixture (dungeon_builder.h), started the
// way the program starts a dungeon file: through the generic route of
// M11_GameView_Start (title "FIXTURE", game id "fixture", launch label
// "tk1", kind 2, the dungeon path given), with the synthetic edition's
// GRAPHICS.DAT beside the dungeon, so pictures, the font and the object
// names are there. Optionally the fixture's mirror champion ("HALDOR")
// stands in party slot 0, as leader, and the dungeon is a variant of the
// standard fixture.
//
//   gktest::FixtureGameView f;               // or FixtureGameView f({.champion = true});
//   ASSERT_EQ(f.started, 1);
//   M11GameView &view = f.view();
//
// The folder is a TempDir of its own; the view lives on the heap (it is
// several megabytes) and is shut down with the object.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gameview/game_view_m11.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace gktest {

struct StandardDungeon;

struct FixtureGameViewOptions {
    bool champion = false;  // the mirror champion in slot 0
    // Changes to the fixture before it is written (a variant of the
    // standard dungeon for this view).
    void (*edit)(StandardDungeon &) = nullptr;
    // False: the view's sound output is stopped once it has started (see
    // stop_sound), for a test that changes the environment while it lives.
    bool sound = true;
};

class FixtureGameView {
public:
    explicit FixtureGameView(FixtureGameViewOptions options = {});
    ~FixtureGameView();
    FixtureGameView(const FixtureGameView &) = delete;
    FixtureGameView &operator=(const FixtureGameView &) = delete;

    M11GameView &view() { return *view_; }
    const std::string &folder() const { return dir_.path(); }
    std::string dungeon_path() const { return dir_.file("DUNGEON.DAT"); }
    std::string graphics_path() const { return dir_.file("GRAPHICS.DAT"); }

    int started = 0;  // what M11_GameView_Start answered (and the champion, when asked)

private:
    TempDir dir_;
    std::unique_ptr<M11GameView> view_;
};

// Stops the view's sound output, and with it SDL's audio thread, which
// reads the environment as it starts: the C library's environment must not
// change while another thread reads it, so a test that sets or unsets a
// variable while a view lives stops the view's sound first (or sets the
// variable before the view is made and restores it after the view is gone).
void stop_sound(M11GameView &view);

// Puts four living champions into the view's party, as the top-row
// pictures show them: "ALDA", "BORIN", "CELIA" and "DORNWALD" (eight
// characters), each facing its slot number (north, east, south, west),
// with health 50 of 100, full stamina, mana 0 of 10, empty hands and a
// stored portrait of its own; slot 0 leads and nobody acts.
void put_four_champions(M11GameView &view);

// Writes the fixture's DUNGEON.DAT and the synthetic GRAPHICS.DAT into a
// folder. False when a file cannot be written.
bool write_fixture_folder(const std::string &folder);

// The catalogue file's text that labels the fixture title A's PC 3.4
// English edition: the "pc34-en" row and the game view's PC 3.4 set carry
// the GRAPHICS.DAT digest; the "dungeon" required file, the PC 3.4 dungeon
// digest and row 2 of the built-in dungeon table carry the DUNGEON.DAT one.
std::string fixture_catalogue_text();

// That catalogue installed in this process for the object's life (the
// provider it replaced is put back). `ok` is false when it was refused.
struct FixtureCatalogue {
    TestCatalogueProvider provider;
    const M12CatalogueProvider *previous = nullptr;
    std::string graphics_md5, dungeon_md5;
    bool ok = false;
    FixtureCatalogue();
    ~FixtureCatalogue();
    FixtureCatalogue(const FixtureCatalogue &) = delete;
    FixtureCatalogue &operator=(const FixtureCatalogue &) = delete;
};

// The fixture as a player's folder for the test build: `fix` holds its
// files and `catalogue` a catalogue file naming its GRAPHICS.DAT as the PC
// 3.4 English edition and its DUNGEON.DAT as that edition's dungeon. `ok`
// is false when a file could not be written.
struct FixtureProgram {
    TempDir dir;
    std::string fix, catalogue;
    bool ok = false;
    FixtureProgram();
    // Runs the test build with the catalogue named, plus `env`.
    RunResult run(const std::vector<std::string> &args, std::vector<std::string> env = {});
};

}  // namespace gktest
