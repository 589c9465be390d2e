/*
 * Assembles a resumable slot file by copying the dungeon writer, filling a Tk2SaveBuilder with the
 * party, champions and timers, and encoding the squares last. The work is redone on each call, so
 * fields changed after construction take effect.
 */
#include "support/tk2_resumable_save.h"

#include "support/tk2_save_stream_writer.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"

namespace gktest {

Tk2ResumableSave::Tk2ResumableSave()
    : dungeon(tk2_edition_files().towns_content),
      x(tk2_edition_files().places.saved_x),
      y(tk2_edition_files().places.saved_y),
      facing(tk2_edition_files().places.saved_facing) {}

Tk2SaveBuilder Tk2ResumableSave::builder() const {
    // squares() takes a non-const writer, so this const method works on a copy.
    Tk2DungeonWriter w = dungeon;
    Tk2SaveBuilder b;
    b.prefix = w.save_prefix();
    b.set_tick(tick);
    b.set_party(x, y, facing, map);
    for (const std::string &name : champions) {
        b.add_champion(name);
        // Health and its maximum, words at 54 and 56 of the record.
        for (size_t at : {size_t{54}, size_t{56}}) {
            // Low byte first: 300 (0x012C) is stored as 0x2C, 0x01.
            b.champions.back()[at] = (uint8_t)(health & 0xFF);
            b.champions.back()[at + 1] = (uint8_t)(health >> 8);
        }
    }
    b.set_leader(leader);
    for (const Tk2SaveTimer &t : timers) b.add_timer(t);
    Tk2SaveStreamWriter sw;
    sw.ai_spec = ai_spec ? ai_spec : [](int type) {
        uint16_t flags = 0;
        // A failed lookup counts as bit 0 clear.
        return tk2_v1_creature_ai_spec_flags(type, &flags) == 1 && (flags & 1);
    };
    b.record_bits = sw.squares(w);
    return b;
}

std::vector<uint8_t> Tk2ResumableSave::file() const { return builder().file(); }

}  // namespace gktest
