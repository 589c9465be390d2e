// Title C's start as the program starts it (the game view's start of a
// launch request: the media scan of the data folder, the boot profile, the
// dungeon and graphics data, the start-up screens, and on the DOS edition
// its start menu with the menu's song playing through the General MIDI
// synthesiser), for every form of the synthetic edition: the DOS folder
// with its start-up files, the FM Towns disc in its zip, the Macintosh CD
// and the Amiga installer. The scan cache is cold for each start (a player's
// first start of a title, and every boot probe). Prints each form's median;
// goal: under 400 ms for each on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "host/title_services_m11.h"
#include "support/fixture_game_view.h"
#include "support/owned_game_view.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_boot_media.h"
#include "support/tk2_synthetic_edition.h"

namespace {

struct Media {
    gktest::TempDir dir;
    gktest::ScopedTestCatalogue catalogue;
    bool ready = false;
    Media() {
        M11_InstallTitleServices();
        std::string error;
        ready = gktest::write_tk2_edition(dir.path(), &error) && gktest::write_tk2_dos_startup(dir.file("dos")) &&
                catalogue.install(gktest::tk2_edition_catalogue_text() + gktest::tk2_dos_startup_catalogue_text(),
                                  &error);
        if (!ready) std::fprintf(stderr, "tk2 game start bench: %s\n", error.c_str());
    }
};

Media &media() {
    static Media m;
    return m;
}

std::map<std::string, double> &medians() {
    static std::map<std::string, double> m;
    return m;
}

const struct Form {
    const char *name, *data;
} k_forms[] = {
    {"dos", "dos"},
    {"fmtowns", "Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"},
    {"mac", "mac/Tarkaneth-II-Wendmoore_Mac_EN.zip"},
    {"amiga", "amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"},
};

void BM_GameStart(benchmark::State &state) {
    Media &m = media();
    if (!m.ready) return state.SkipWithError("the synthetic edition could not be written");
    const Form &form = k_forms[state.range(0)];
    const std::string data = m.dir.file(form.data);
    std::vector<double> millis;
    bool failed = false;
    for (auto _ : state) {
        // A fresh home each time: no scan cache or settings of a start
        // before.
        state.PauseTiming();
        gktest::TempDir home;
        gktest::ScopedEnv env("HOME", home.path().c_str());
        gktest::OwnedGameView view;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        r.data_dir = data.c_str();
        failed |= M11_GameView_Start(view.get(), &r) != 1;
        millis.push_back(benchsupport::seconds_since(start) * 1e3);
        state.PauseTiming();
        gktest::stop_sound(*view.get());
        state.ResumeTiming();
    }
    if (failed) return state.SkipWithError("the start failed");
    std::sort(millis.begin(), millis.end());
    medians()[form.name] = millis.empty() ? 0 : millis[millis.size() / 2];
    state.SetLabel(form.name);
}
BENCHMARK(BM_GameStart)->DenseRange(0, 3)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_and_report(argc, argv, [] {
        for (const auto &[name, ms] : medians())
            std::printf("%-8s start to its first screen: median %.1f ms (goal: under 400 ms)\n", name.c_str(), ms);
    });
}
