/*
 * Passes the runtime by address to the program's own world check.
 */
#include "support/tk2_runtime_world_check.h"

namespace gktest {

uint64_t tk2_runtime_world_check(const Tk2Runtime &rt) { return tk2_v1_runtime_world_check(&rt); }

}  // namespace gktest
