// A saved game of the synthetic FM Towns edition loaded into a load record
// the way the start-up's resume does it, up to its timer queue: initialised
// with the edition's graphics data and AI table, bound to the edition's
// dungeon and the current map's sounds. The creature slots are left to the
// test.
//
//   gktest::Tk2ResumableSave save;
//   gktest::Tk2ResumedRecord loaded(save);
//   ASSERT_TRUE(loaded.ok);
//   tk2_v1_wmsave_game_load_owner_materialize_runtime_caii(loaded.get(), nullptr);
#pragma once
#include <memory>
#include <vector>

#include "support/tk2_new_game_profile.h"
#include "support/tk2_resumable_save.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

namespace gktest {

struct Tk2ResumedRecord {
    NewGameProfile p;
    std::vector<uint8_t> file;  // the slot file; the record reads its squares from it
    std::unique_ptr<Tk2SaveLoadRecord> record;
    bool ok = false;
    // With `graphics`, that graphics data in place of the edition's.
    explicit Tk2ResumedRecord(const Tk2ResumableSave &save,
                              const std::vector<uint8_t> *graphics = nullptr);
    ~Tk2ResumedRecord();
    Tk2ResumedRecord(const Tk2ResumedRecord &) = delete;
    Tk2ResumedRecord &operator=(const Tk2ResumedRecord &) = delete;
    Tk2SaveLoadRecord *get() { return record.get(); }
};

}  // namespace gktest
