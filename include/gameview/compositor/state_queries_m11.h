// Small reads of the game view's presentation state (HUD timers, overlays,
// endgame flags), the damage notification, the inventory slot names, the
// translation the frame draws its texts with, and forwarders to title A's
// creature graphic tables (tk1_creature_aspects.h). Every function accepts
// a missing record and then answers 0 (or -1 where said); only the
// notification and the dialog change anything.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk1EndgameScreenState;
struct Tk1EndgamePresentationReceipt;

int32_t M11_GameView_GetAnimTick(const M11GameView *view);
int32_t M11_GameView_GetDamageFlashTimer(const M11GameView *view);
int32_t M11_GameView_GetAttackCueTimer(const M11GameView *view);
int32_t M11_GameView_GetAttackCueCreatureType(const M11GameView *view);  // -1 without a record
int32_t M11_GameView_GetCreatureHitOverlayTimer(const M11GameView *view);
int M11_GameView_IsMapOverlayActive(const M11GameView *view);
int M11_GameView_IsInventoryPanelActive(const M11GameView *view);
int32_t M11_GameView_GetInventorySelectedSlot(const M11GameView *view);  // -1 without a record
int M11_GameView_IsDialogOverlayActive(const M11GameView *view);
int32_t M11_GameView_GetDialogSelectedChoice(const M11GameView *view);
int M11_GameView_IsGameWon(const M11GameView *view);
uint32_t M11_GameView_GetGameWonTick(const M11GameView *view);
int M11_GameView_GetEndgameRestartRequested(const M11GameView *view);
// The end sequence's flags and its queue of fuse steps and texts: the step
// that hides the fluxcages has run; the closing hand-off is ready; the
// queue's read position and entry count; the entry on show (three words,
// each out optional; 1 when its first word is set).
int M11_GameView_GetEndgameDoNotDrawFluxcages(const M11GameView *view);
int M11_GameView_GetEndgameFinalHandoffReady(const M11GameView *view);
int32_t M11_GameView_GetEndgameFuseReplayCursor(const M11GameView *view);
int32_t M11_GameView_GetEndgameFuseReplayEventCount(const M11GameView *view);
int M11_GameView_GetEndgameFuseReplayCurrentEvent(const M11GameView *view, int32_t *a, int32_t *b, int32_t *c);

// The endgame words the end screen's decision reads (the sequence running,
// its end reached, a message still queued, the message, phase and closing
// countdowns); cleared first, left cleared without a view.
void m11_tk1_endgame_screen_state(const M11GameView *view, Tk1EndgameScreenState *out);
// 1 when the decision lets the end screen show.
int M11_GameView_GetEndgameFinalPresentationReady(const M11GameView *view);
// Compares the end screen as the view holds it (restart input, messages
// shown, the ending's music, "THE END", mirror and portrait graphics, the
// credits palette) with the title's; the comparison's result, 0 with the
// receipt cleared without a view.
int M11_GameView_BuildEndgameFinalPresentationReceipt(const M11GameView *view, Tk1EndgamePresentationReceipt *out);

// A hit on the party: the flash shows for 4 ticks and the attack cue of the
// creature type for 3, restarted by every notification.
void M11_GameView_NotifyDamageFlash(M11GameView *view, int32_t creature_type);
// Which of a creature's two idle frames shows: ((tick + 3 x index) / 6) mod
// 2, the sum taken unsigned, so neighbours alternate half a period apart.
int32_t M11_GameView_CreatureAnimFrame(const M11GameView *view, int32_t creature_index);
// Opens the dialog overlay with the single choice "OK".
int M11_GameView_ShowDialogOverlay(M11GameView *view, const char *text);
// "HEAD" ... "BACK 17" for slots 0-29, "SLOT" for any other.
const char *M11_GameView_SlotName(int32_t slot);
// The message in the running title's catalogue ("glimmerak" without a
// view); the message itself without a translation, "" without a message.
const char *m11_translate_for_state(const M11GameView *view, const char *message);

int32_t M11_GameView_GetCreatureCoordinateSet(int32_t type);
int32_t M11_GameView_GetCreatureTransparentColor(int32_t type);
int32_t M11_GameView_GetCreatureSpriteForDepth(int32_t type, int32_t depth);
int32_t M11_GameView_GetCreatureSpriteForView(int32_t type, int32_t depth, int32_t creature_direction,
                                              int32_t party_direction, int32_t attacking,
                                              int32_t *out_flip);
int32_t M11_GameView_GetCreatureGraphicInfo(int32_t type);
int32_t M11_GameView_GetCreatureAdditional(int32_t type);
int32_t M11_GameView_CreatureHasSpecialD2Front(int32_t type);
int32_t M11_GameView_CreatureHasD2FrontIsFlippedFront(int32_t type);
int32_t M11_GameView_CreatureHasFlipDuringAttack(int32_t type);
int32_t M11_GameView_GetCreatureNativeBitmapCount(int32_t type);
int32_t M11_GameView_GetCreatureDerivedBitmapCount(int32_t type);
int32_t M11_GameView_GetCreatureMaxHorizontalOffset(int32_t type);
int32_t M11_GameView_GetCreatureMaxVerticalOffset(int32_t type);
int32_t M11_GameView_CreatureHasSideBitmap(int32_t type);
int32_t M11_GameView_CreatureHasBackBitmap(int32_t type);
int32_t M11_GameView_CreatureHasAttackBitmap(int32_t type);
int32_t M11_GameView_CreatureHasFlipNonAttack(int32_t type);
int32_t M11_GameView_CreatureHasFlipAttack(int32_t type);
int M11_GameView_GetCreatureReplacementColors(int32_t type, uint8_t *out_colour9, uint8_t *out_colour10);
