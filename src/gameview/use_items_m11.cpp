#include "use_items_m11.h"

int M11_GameView_UseItem(M11GameView *view) {
    (void)view;
    return 0;
}
