// Libraries the program opens on first use instead of linking them. A run
// that never needs one (--version, --help, a launcher without archives or
// music) does not map it or pay for its load-time relocations, which on
// this kind of start cost more than the program's own work. A package of
// the program names each of them among its dependencies itself, since the
// linker no longer records them. Nothing outside src/deps includes this.
#pragma once

#include <mutex>

// A table member for each function of a library's X-list:
//   struct Api { LIST(DEPS_LIBRARY_MEMBER) };
#define DEPS_LIBRARY_MEMBER(name) decltype(&::name) name;
// One lookup of the X-list inside a fill function that has `handle` and
// `table` in scope: return true LIST(DEPS_LIBRARY_FIND);
#define DEPS_LIBRARY_FIND(name) &&deps_library_find(handle, #name, table->name)

void *deps_library_open(const char *soname);
void deps_library_close(void *handle);
void *deps_library_symbol(void *handle, const char *name);

template <typename F> bool deps_library_find(void *handle, const char *name, F &slot) {
    slot = reinterpret_cast<F>(deps_library_symbol(handle, name));
    return slot != nullptr;
}

// One library's table, opened once for the process.
template <typename Table> struct DepsLibrary {
    std::once_flag once;
    Table table{};
    const Table *opened = nullptr;
};

// Opens `soname` on the first call (any thread may ask first) and fills
// the table through `fill`; the table, or null for every caller when the
// library is missing or lacks a function. An opened library stays open:
// what it made may live until the process ends.
template <typename Table>
const Table *deps_library_get(DepsLibrary<Table> &lib, const char *soname,
                              bool (*fill)(void *handle, Table *table)) {
    std::call_once(lib.once, [&] {
        void *handle = deps_library_open(soname);
        if (!handle) return;
        if (!fill(handle, &lib.table)) {
            deps_library_close(handle);
            return;
        }
        lib.opened = &lib.table;
    });
    return lib.opened;
}
