// Applying title C item bonuses to champion records: every carried item at
// the start of a new game, one item when its bonus timer fires, and every
// item again after an original saved game was read (which also repairs
// possession slots holding a chain end).
//
// A champion takes the statistic and skill deltas into its bonus bytes, the
// further byte (bonus 51) into its walk bonus and the redraw bits into its
// flag word; the bonus word total and the extra value (bonus 50) have no
// field in the champion record and are reported in the receipt.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/rules/tk2_v1_item_weight.h"
#include "tk2/runtime/party/tk2_v1_party.h"

struct Tk2BonusApplyReceipt {
    int32_t done, failed;
    int32_t champion, slot;  // where it stopped; slot -1 the held object
    uint16_t item;
    int32_t applied, cleared, held_applied, held_cleared;
    int32_t bonus_total, extra_total;
    uint32_t check;
};
// Mode 1 for every item of champions 1-4: 1 when all were applied; the
// carried weight becomes the items' sum and the flag word gets 0x1000.
int tk2_v1_new_game_apply_source_item_bonuses(Tk2PartyState *party, const Tk2Dungeon *dungeon,
                                              const Tk2GdatLoader *loader,
                                              Tk2BonusApplyReceipt *receipt);
// One item in one slot with the given mode; on any failure the champion is
// left as it was.
int tk2_v1_process_source_item_bonus_for_timer(Tk2Champion *champion, int index, uint16_t item,
                                               int slot, int mode, const Tk2Dungeon *dungeon,
                                               const Tk2GdatLoader *loader,
                                               Tk2BonusApplyReceipt *receipt);
// Mode 0 for every possession and the leader's held object; a slot holding
// 0xFFFE becomes 0xFFFF and is counted.
int tk2_v1_wmsave_process_source_item_bonus_roots(Tk2Champion *champions, int count, int leader,
                                                  uint16_t *held, const Tk2Dungeon *dungeon,
                                                  const Tk2GdatLoader *loader,
                                                  Tk2BonusApplyReceipt *receipt);
