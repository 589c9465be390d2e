/*
 * Turns a Tk2ResumableSave into a loaded record: the constructor settles the graphics data, builds
 * the file, then runs the load steps in order and sets ok when all of them succeed. The destructor
 * frees what the record holds.
 */
#include "support/tk2_resumed_record.h"

#include "shared/core/gk_bytes.h"
#include "tk2/startup/tk2_v1_boot_session.h"

namespace gktest {

namespace {

int boot_ai(void *, int type, uint16_t *flags) {
    return tk2_v1_boot_query_creature_ai_flags(nullptr, 0, type, flags);
}

}  // namespace

Tk2ResumedRecord::Tk2ResumedRecord(const Tk2ResumableSave &save,
                                   const std::vector<uint8_t> *graphics)
    : file(), record(std::make_unique<Tk2SaveLoadRecord>()) {
    if (graphics) {
        // The old owner is freed first, and both profile pointers must then follow the new one.
        tk2_v1_boot_graphics_free(p.owner);
        p.owner = tk2_v1_boot_graphics_load_from_buffer(graphics->data(), graphics->size());
        p.profile.graphics_owner = p.owner;
        p.profile.graphics = p.owner ? &p.owner->loader : nullptr;
    }
    // The save's creature records follow the AI table just loaded.
    file = save.file();
    const Tk2Dungeon *d = p.profile.dungeon;
    const Tk2GdatLoader *loader = p.profile.graphics;
    if (!d || !d->image || !loader || file.size() <= 42) return;
    // && stops at the first step that fails, as the later ones work on what it leaves in the
    // record.
    ok = tk2_v1_wmsave_game_load_owner_init_ordered(
             record.get(), file.data() + 42, file.size() - 42, gk_le16(file.data()), d->big_endian,
             d, loader, boot_ai, nullptr) == 1 &&
         tk2_v1_wmsave_game_load_owner_bind_dungeon_layout(record.get(), d->image, d->size) == 1 &&
         tk2_v1_wmsave_game_load_owner_bind_current_map_sound(record.get(), loader) == 1 &&
         tk2_v1_wmsave_game_load_owner_materialize_timer_owner(record.get()) == 1;
}

// Runs before the members go, while the file bytes and graphics still exist.
Tk2ResumedRecord::~Tk2ResumedRecord() { tk2_v1_wmsave_game_load_owner_free(record.get()); }

}  // namespace gktest
