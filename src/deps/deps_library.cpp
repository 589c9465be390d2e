/*
 * Wraps dlopen, dlclose and dlsym with null checks; symbols bind lazily and stay local to the
 * handle.
 */
#include "deps/deps_library.h"

#include <dlfcn.h>

void *deps_library_open(const char *soname) {
    return soname ? dlopen(soname, RTLD_LAZY | RTLD_LOCAL) : nullptr;
}

void deps_library_close(void *handle) {
    if (handle) dlclose(handle);
}

void *deps_library_symbol(void *handle, const char *name) {
    return handle && name ? dlsym(handle, name) : nullptr;
}
