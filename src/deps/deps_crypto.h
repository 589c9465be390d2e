// The crypto library's digest functions, opened on first use. Nothing
// outside src/deps includes this.
//
// The program is not linked against the library: its load-time relocations
// were the largest part left of a start that hashes nothing (--version,
// --help, a bad option).
#pragma once

#include <openssl/evp.h>

#include "deps/deps_library.h"

// clang-format off
#define DEPS_CRYPTO_FUNCTIONS(X)                                                                   \
    X(EVP_MD_CTX_new) X(EVP_MD_CTX_free) X(EVP_DigestInit_ex) X(EVP_DigestUpdate)                  \
    X(EVP_DigestFinal_ex) X(EVP_md5) X(EVP_sha256)
// clang-format on

struct DepsCryptoApi {
    DEPS_CRYPTO_FUNCTIONS(DEPS_LIBRARY_MEMBER)
};

// The table, opening the library on the first call (any thread); null when
// it cannot be opened or lacks a function, and then every digest fails.
const DepsCryptoApi *deps_crypto(void);
