// Game view: title B's hall of champions. The hall's mirrors, candidate
// panel and confirmation are the shared ones (hall_mirror_m11.h), which
// read a title A world: title B gives them one built from its runtime's
// dungeon, and keeps its runtime's party in step with every candidate (the
// runtime's party is what the game plays and the view mirrors).
//
// The runtime side applies to the Atari ST and Amiga editions (variants 3,
// 4, 5, 6, 11 and 12), whose runtime recruits from mirrors; elsewhere each
// operation answers 0 and changes nothing. Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;

// 1 when the view runs a title B game whose runtime takes mirror
// candidates.
int m11_rqz_hall_runtime_active(const M11GameView *view);
// The title A world and mirror catalogue the shared hall reads, built once
// from the runtime's current dungeon (the party placed where the runtime's
// stands). 1 when they are there with at least one champion mirror; 0, and
// no world kept, otherwise.
int m11_rqz_ensure_hall_world(M11GameView *view);
// The pictures a candidate is shown with (the inventory backdrop, the
// portraits and the candidate panel, graphics 17, 26 and 40) installed
// from an Atari ST game's own graphics file. 1 when installed or not
// needed (any other game); 0 when one is missing.
int m11_rqz_install_hall_candidate_pictures(M11GameView *view);
// A primary press on the mirror ahead in an Atari ST game, the inventory
// and the candidate panel closed: the mirror's champion is offered (joins
// as the last party slot with the resurrect, reincarnate and cancel
// panel). 1 when a candidate was selected; 0 passes the press on.
int m11_rqz_front_mirror_press(M11GameView *view, int32_t x, int32_t y, int32_t buttons);
// A click in the dungeon view of an Atari ST or Amiga game (screen
// coordinates) on the mirror ahead, the inventory and the candidate panel
// closed: the mirror's champion is offered as above. 1 when a candidate
// was selected; 0 otherwise.
int m11_rqz_view_mirror_click(M11GameView *view, int32_t x, int32_t y);
// The view's party slot `slot` (the candidate just recruited there) added
// to the runtime's party; the view is mirrored again. 1 when the runtime's
// party then ends with that champion; 0 when the runtime's party does not
// end just before the slot (another candidate pending) or refuses the
// record.
int m11_rqz_append_native_mirror_candidate_to_runtime(M11GameView *view, int32_t slot);
// The pending candidate in `slot` taken back out of the runtime's party
// (it must be its last champion); 1 when the runtime's party ends before
// the slot again.
int m11_rqz_remove_native_pending_mirror_candidate_from_runtime(M11GameView *view, int32_t slot);
// The mirror ahead goes dark in the runtime's dungeon too; 1 when done.
int m11_rqz_disable_native_front_mirror(M11GameView *view);
// The candidate in `slot` reincarnated in the runtime under the view's
// new name and title: 1 when done; -1 when the runtime's party does not
// end with the slot; -2 when the runtime refused the state or the
// reincarnation.
int m11_rqz_reincarnate_native_candidate(M11GameView *view, int32_t slot);
