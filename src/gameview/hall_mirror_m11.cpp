#include "hall_mirror_m11.h"

int M11_GameView_CancelMirrorCandidate(M11GameView *view) {
    (void)view;
    return 0;
}

int M11_GameView_ConfirmMirrorCandidate(M11GameView *view, int32_t reincarnate) {
    (void)view;
    (void)reincarnate;
    return 0;
}

int M11_GameView_SelectFrontMirrorCandidate(M11GameView *view) {
    (void)view;
    return 0;
}

int M11_GameView_ApplyMirrorCandidateRenameCommand(M11GameView *view, int32_t command) {
    (void)view;
    (void)command;
    return 0;
}
