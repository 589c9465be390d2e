#include "deps/deps_crypto.h"

#include "deps/deps_library.h"

#include <openssl/opensslv.h>


namespace {

#define DEPS_CRYPTO_TEXT(x) #x
#define DEPS_CRYPTO_SONAME(major) "libcrypto.so." DEPS_CRYPTO_TEXT(major)
// The soname of the series the program was built against; a package of
// the program depends on the package that holds it.
constexpr const char *k_crypto_file = DEPS_CRYPTO_SONAME(OPENSSL_VERSION_MAJOR);

DepsLibrary<DepsCryptoApi> s_crypto;

bool fill(void *handle, DepsCryptoApi *table) { return true DEPS_CRYPTO_FUNCTIONS(DEPS_LIBRARY_FIND); }

}  // namespace

const DepsCryptoApi *deps_crypto(void) { return deps_library_get(s_crypto, k_crypto_file, fill); }
