// Title C's money-box exchange kept beside the live runtime: a box's coins
// changed into as few coins as the greedy change from the largest
// denomination down gives. The box is reached through the coin routines'
// callback table (`Tk2WalletOps`: its box test, coin test, coin type,
// walk, stack size, unlink, free and make-a-coin callbacks and its coin
// types by denomination) and the caller's world handle.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_champion_routines.h"

inline constexpr int TK2_MONEYBOX_EXCHANGE_MAX_DENOMINATIONS = 10;

struct Tk2MoneyboxExchangeRequest {
    int32_t box;              // the money box's record link
    const uint16_t *values;   // by denomination: non-decreasing, first not 0
    int32_t denominations;    // 1 to 10
    int32_t dry_run;          // 1: count and report only
    int32_t first_edition;    // 1: the first edition's coin rule, 0: the second's
    void *world;              // handed to every callback
    const Tk2WalletOps *ops;  // coin_type_count at least `denominations`
};

struct Tk2MoneyboxExchangeResult {
    uint32_t ran, missing;
    int32_t old_counts[TK2_MONEYBOX_EXCHANGE_MAX_DENOMINATIONS];
    int32_t new_counts[TK2_MONEYBOX_EXCHANGE_MAX_DENOMINATIONS];
    int64_t total;
    int32_t changed;
    int32_t rebuilt;  // 1 when the box's coins were replaced
};

// 1 on success (also when nothing needed to change, or on a dry run); 0
// when the request, a count or the value is refused, or when a new coin
// could not be made. Every new coin is made before any old one is taken,
// so a failure leaves the box as it was.
int tk2_v1_wmproject_exchange_moneybox(const Tk2MoneyboxExchangeRequest *request,
                                       Tk2MoneyboxExchangeResult *result);
