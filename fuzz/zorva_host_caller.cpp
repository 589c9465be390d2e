// Builds title E's host caller receipt from a start-up snapshot, a menu
// token and a pointer press that the bytes choose, against an engine
// booted once on the synthetic disc, as the game view and the compositor
// build it (arrays of 80 presentation and 48 viewport commands): every
// count stays within its capacity, the arrays beyond the counts stay zero,
// routes, kinds and flags stay in range.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/startup/zorva_launcher_startup.h"
#include "zorva/startup/zorva_startup_host_caller.h"
#include "zorva/startup/zorva_title.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

struct Booted {
    gktest::TempDir dir, saves;
    gktest::ZorvaEditionPaths paths;
    gktest::ScopedTestCatalogue catalogue;
    ZorvaTitle title{};
    ZorvaV1LauncherRuntimeReceipt runtime{};
    ZorvaEngine *engine = nullptr;
    Booted() {
        std::string error;
        check(gktest::write_zorva_edition(dir.path(), &paths, &error));
        check(catalogue.install(gktest::synthetic_zorva_catalogue_text(), &error));
        check(zorva_v1_launcher_boot_level0_runtime_startup(paths.cue.c_str(), &title, &runtime) == 1);
        engine = zorva_v1_launcher_get_engine();
        check(engine != nullptr);
    }
};

Booted &booted() {
    static Booted *b = new Booted();  // kept for the whole run
    return *b;
}

int never_loads(void *, const char *path) {
    check(path != nullptr);
    return 0;
}

bool zero_from(const void *p, size_t from, size_t size) {
    const auto *c = static_cast<const unsigned char *>(p);
    for (size_t i = from; i < size; ++i)
        if (c[i]) return false;
    return true;
}

bool flag(int32_t v) { return v == 0 || v == 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 8) return 0;
    Booted &b = booted();
    ZorvaV1LauncherStartupSnapshot s;
    zorva_v1_launcher_runtime_startup_snapshot_clear(&s);
    s.engine = b.engine;
    s.save_folder = b.saves.path().c_str();
    const int screen = data[0] % 4;  // 0 none, 1 title, 2 save select, 3 champion select
    s.title = screen == 1;
    s.save_select = screen == 2;
    s.champion_select = screen == 3;
    s.title_frame = (int32_t)data[1] - 16;
    s.slot_mask = data[2];
    s.save_row = (int8_t)data[3];
    s.champion_cursor = (int8_t)data[4];
    s.champion_frame = data[5];
    const int32_t token = data[6] % 13;
    const int32_t x = data[7] * 2 - 64, y = size > 8 ? data[8] - 32 : 0;
    // The press is taken on the champion screen only, after the receipt.
    auto receipt = std::make_unique<ZorvaV1LauncherHostCallerReceipt>();
    ZorvaV1StartupPresentationCommand presentation[ZORVA_PRESENTATION_COMMANDS];
    ZorvaDgnPlanCommand viewport[ZORVA_VIEWPORT_COMMANDS];
    const int built = zorva_v1_launcher_startup_host_caller_receipt_from_snapshot(
        (data[0] & 0x10) ? &b.runtime : nullptr, &s, token, never_loads, nullptr, presentation,
        ZORVA_PRESENTATION_COMMANDS, viewport, ZORVA_VIEWPORT_COMMANDS, receipt.get());
    check(built == 0 || built == 1);
    const ZorvaV1LauncherHostCallerReceipt &r = *receipt;
    check(r.presentation_commands_built >= 0 && r.presentation_commands_built <= ZORVA_PRESENTATION_COMMANDS);
    check(r.viewport_commands_copied >= 0 && r.viewport_commands_copied <= ZORVA_VIEWPORT_COMMANDS);
    for (int32_t i = r.presentation_commands_built; i < ZORVA_PRESENTATION_COMMANDS; ++i)
        check(presentation[i].kind == 0);
    check(zero_from(viewport, sizeof viewport[0] * (size_t)r.viewport_commands_copied, sizeof viewport));
    check(r.route >= 0 && r.route <= 4);
    check(r.presentation_kind >= 0 && r.presentation_kind <= 5);
    check(flag(r.host_caller_ready) && flag(r.presentable) && flag(r.startup_presentation_proven) &&
          flag(r.runtime_presentation_proven) && flag(r.viewport_copy_complete));
    check(r.ownership.viewport_commands_kept >= 0 && r.ownership.viewport_commands_kept <= ZORVA_VIEWPORT_COMMANDS);
    check(r.route_name != nullptr && r.status_name != nullptr);

    if (screen == 3) {
        auto handoff = std::make_unique<ZorvaV1LauncherRuntimeHandoffReceipt>();
        const int decided = zorva_v1_launcher_startup_runtime_handoff_from_champion_pointer(
            &s, x, y, viewport, ZORVA_VIEWPORT_COMMANDS, handoff.get());
        check(decided == 0 || decided == 1);
        check(handoff->route >= 0 && handoff->route <= 4);
        if (handoff->route != 4) check(zero_from(viewport, 0, sizeof viewport));
    }
    // A game a token started stays started for later inputs; put the
    // start-up back so that every input begins from the same engine.
    if (b.engine->level_loaded) {
        zorva_title_free(&b.title);
        check(zorva_v1_launcher_boot_level0_runtime_startup(b.paths.cue.c_str(), &b.title, &b.runtime) == 1);
        b.engine = zorva_v1_launcher_get_engine();
    }
    return 0;
}
