// What the HUD drawers and the input share about the party: what the leader
// holds, the icons of inventory slots and hands, the chest open in the
// action hand, and title A's status-box layout (zones, rectangles, colours,
// picture numbers). Titles B, C and D answer "not available" (-1, 0, 0xFFFF
// or an empty text) until their runtimes are part of the game view.
#pragma once
#include <cstddef>
#include <cstdint>

struct M11GameView;

// Title C's leader hand and inventory.
int M11_GameView_GetTk2LeaderHandObjectIconZone(int32_t *a, int32_t *b, int32_t *c, int32_t *d);
int M11_GameView_GetTk2LeaderHandObjectCursorIconZone(const M11GameView *view, int32_t *a,
                                                      int32_t *b, int32_t *c, int32_t *d);
uint32_t M11_GameView_GetTk2LeaderHandObject(const M11GameView *view);
uint32_t M11_GameView_GetTk2InventoryObject(const M11GameView *view, int32_t champion,
                                            int32_t slot);

// Title B.
int m11_rqz_runtime_object_name_for_thing(const M11GameView *view, uint16_t thing, char *buffer,
                                          size_t size);
int m11_rqz_install_runtime_source_graphic(M11GameView *view, int32_t picture);

// Leader hand, inventory and hands.
int32_t TK1_V1_M11Runtime_GetLeaderHandObjectIconIndexPc34Compat(const M11GameView *view);
int32_t TK1_V1_M11Runtime_GetInventorySlotIconIndexPc34Compat(const M11GameView *view,
                                                              int32_t slot);
// 1 when the buffer holds a name.
int TK1_V1_M11Runtime_GetLeaderHandObjectNamePc34Compat(const M11GameView *view, char *buffer,
                                                        size_t size);
int32_t m11_v1_status_hand_icon_index(const M11GameView *view, int32_t champion, int32_t hand);

// The chest in the action hand of the inventory champion.
int TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(M11GameView *view);
// Writes the slots back into the chest and forgets it.
void TK1_V1_M11Runtime_CloseOpenChestPc34Compat(M11GameView *view);
// 1 when the open chest's slots were found; the outputs are 0xFFFF otherwise.
int m11_v1_read_open_chest_slots(const M11GameView *view, uint16_t out[8]);
uint16_t TK1_V1_M11Runtime_GetOpenChestThingPc34Compat(const M11GameView *view);

// Title A's status boxes (champion 0-3, hand 0-1, bar 0-2). Out of range:
// zone 0, colour -1, rectangle queries 0.
int32_t M11_GameView_GetV1StatusNameColor(const M11GameView *view, int32_t champion);
int32_t M11_GameView_GetV1StatusBoxBaseGraphic(const M11GameView *view, int32_t champion);
int32_t M11_GameView_GetV1StatusNameClearColor(void);
int32_t M11_GameView_GetV1StatusBoxFillColor(void);
int32_t M11_GameView_GetV1StatusBoxZoneId(int32_t champion);
int32_t M11_GameView_GetV1StatusNameClearZoneId(int32_t champion);
int32_t M11_GameView_GetV1StatusNameTextZoneId(int32_t champion);
int32_t M11_GameView_GetV1StatusHandParentZoneId(int32_t champion);
int32_t M11_GameView_GetV1StatusBarGraphZoneId(int32_t champion);
int32_t M11_GameView_GetV1StatusHandZoneId(int32_t champion, int32_t hand);
int32_t M11_GameView_GetV1StatusBarZoneId(int32_t bar);
int32_t M11_GameView_GetV1StatusBarValueZoneId(int32_t champion, int32_t bar);
int M11_GameView_GetV1StatusBoxZone(int32_t champion, int32_t *x, int32_t *y, int32_t *w,
                                    int32_t *h);
int M11_GameView_GetV1StatusNameZone(int32_t champion, int32_t *x, int32_t *y, int32_t *w,
                                     int32_t *h);
int M11_GameView_GetV1StatusNameTextZone(int32_t champion, int32_t *x, int32_t *y, int32_t *w,
                                         int32_t *h);
int M11_GameView_GetV1StatusShieldBorderZone(int32_t champion, int32_t *x, int32_t *y,
                                             int32_t *w, int32_t *h);
int M11_GameView_GetV1StatusHandZone(int32_t champion, int32_t hand, int32_t *x, int32_t *y,
                                     int32_t *w, int32_t *h);
int M11_GameView_GetV1StatusBarZone(int32_t champion, int32_t bar, int32_t *x, int32_t *y,
                                    int32_t *w, int32_t *h);
int32_t M11_GameView_GetV1ChampionBarColor(int32_t champion);
int32_t M11_GameView_GetV1StatusBarBlankColor(void);
int32_t M11_GameView_GetV1StatusHandIconIndex(const M11GameView *view, int32_t champion,
                                              int32_t hand);
int32_t M11_GameView_GetV1PartyShieldBorderGraphicId(void);
int32_t M11_GameView_GetV1FireShieldBorderGraphicId(void);
int32_t M11_GameView_GetV1SpellShieldBorderGraphicId(void);
int32_t M11_GameView_GetV1StatusBoxGraphicId(void);
int32_t M11_GameView_GetV1DeadStatusBoxGraphicId(void);
int32_t M11_GameView_GetV1CreatureDamageGraphicId(void);

// x of the endgame title: 6 per character of the name, plus 87 before
// nothing, a comma, a hyphen or a semicolon, else plus 93.
int32_t M11_GameView_EndgameTitleXForSourceText(const char *name, const char *following);

// Title D's start-up layout and text rows: the number filled.
struct M11VeskarStartupLayoutRecord {
    int32_t kind;  // 2-6, any other stored as 1
    int32_t first[4];
    int32_t second[4];
    int32_t further[3];
    uint8_t bytes[16];
    char text_a[48];
    char text_b[16];
    char text_c[32];
};
int32_t M11_GameView_GetVeskarStartupLayout(M11GameView *view,
                                            M11VeskarStartupLayoutRecord *records, int32_t count);
int32_t M11_GameView_GetVeskarStartupRenderRows(M11GameView *view, char (*rows)[80],
                                                int32_t count);
