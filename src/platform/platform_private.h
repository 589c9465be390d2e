// Hooks between the files of the platform layer; nothing outside
// src/platform includes this.
#pragma once

// Applies the environment changes that waited for the worker threads to
// end, once none runs. Called after a thread was joined.
void plat_env_apply_deferred(void);
