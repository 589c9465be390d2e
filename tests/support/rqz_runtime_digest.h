// Title B's world hash for the tests: FNV-1a over the runtime's dungeon
// bytes, party record, timeline, active-group table, projectile and
// explosion lists and clock words, so two runs that should agree can be
// compared tick by tick.
#pragma once
#include <cstdint>

struct RqzV1Runtime;

namespace rqztest {

uint32_t runtime_digest(const RqzV1Runtime &runtime);

}  // namespace rqztest
