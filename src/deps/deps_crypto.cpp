#include "deps_crypto.h"

#include <dlfcn.h>
#include <openssl/opensslv.h>

#include <mutex>

namespace {

#define DEPS_CRYPTO_TEXT(x) #x
#define DEPS_CRYPTO_SONAME(major) "libcrypto.so." DEPS_CRYPTO_TEXT(major)
// The soname of the series the program was built against; a package of
// the program depends on the package that holds it.
constexpr const char *k_crypto_file = DEPS_CRYPTO_SONAME(OPENSSL_VERSION_MAJOR);

DepsCryptoApi s_table;
const DepsCryptoApi *s_opened = nullptr;

bool fill(void *handle) {
#define DEPS_CRYPTO_LOOKUP(name)                                                                   \
    s_table.name = reinterpret_cast<decltype(s_table.name)>(dlsym(handle, #name));                 \
    if (!s_table.name) return false;
    DEPS_CRYPTO_FUNCTIONS(DEPS_CRYPTO_LOOKUP)
#undef DEPS_CRYPTO_LOOKUP
    return true;
}

}  // namespace

const DepsCryptoApi *deps_crypto(void) {
    static std::once_flag once;
    std::call_once(once, [] {
        void *handle = dlopen(k_crypto_file, RTLD_LAZY | RTLD_LOCAL);
        if (!handle) return;
        if (!fill(handle)) {
            dlclose(handle);
            return;
        }
        // Kept open: digest states may live until the process ends.
        s_opened = &s_table;
    });
    return s_opened;
}
