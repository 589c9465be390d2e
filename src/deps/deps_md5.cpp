/*
 * Computes MD5 through the crypto library, either piece by piece or in one call, and formats
 * digests as hex. A non-null impl marks a started state: begin sets it, update feeds it, and
 * finish or discard frees it and clears it.
 */
#include "deps/deps_md5.h"

#include "deps/deps_crypto.h"

int deps_md5_begin(DepsMd5 *m) {
    if (!m) return 0;
    // Cleared first, so after a failed begin the other calls see a state that was not started.
    m->impl = nullptr;
    const DepsCryptoApi *api = deps_crypto();
    if (!api) return 0;
    EVP_MD_CTX *ctx = api->EVP_MD_CTX_new();
    if (!ctx) return 0;
    if (api->EVP_DigestInit_ex(ctx, api->EVP_md5(), nullptr) != 1) {
        api->EVP_MD_CTX_free(ctx);
        return 0;
    }
    m->impl = ctx;
    return 1;
}

int deps_md5_update(DepsMd5 *m, const void *data, size_t len) {
    if (!m || !m->impl) return 0;
    // A started state means the library was opened.
    const DepsCryptoApi *api = deps_crypto();
    // Tested before the data pointer, so an empty piece may come with null.
    if (len == 0) return 1;
    if (!data) return 0;
    return api->EVP_DigestUpdate(static_cast<EVP_MD_CTX *>(m->impl), data, len) == 1 ? 1 : 0;
}

int deps_md5_finish(DepsMd5 *m, uint8_t digest[16]) {
    if (!m || !m->impl) return 0;
    // A started state means the library was opened.
    const DepsCryptoApi *api = deps_crypto();
    EVP_MD_CTX *ctx = static_cast<EVP_MD_CTX *>(m->impl);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    int ok = api->EVP_DigestFinal_ex(ctx, md, &n) == 1 && n == 16;
    // Freed whether or not the digest succeeded, so another message needs a new begin.
    api->EVP_MD_CTX_free(ctx);
    m->impl = nullptr;
    if (!ok || !digest) return 0;
    for (int i = 0; i < 16; ++i) digest[i] = md[i];
    return 1;
}

void deps_md5_discard(DepsMd5 *m) {
    if (!m || !m->impl) return;
    // A started state means the library was opened.
    const DepsCryptoApi *api = deps_crypto();
    api->EVP_MD_CTX_free(static_cast<EVP_MD_CTX *>(m->impl));
    m->impl = nullptr;
}

int deps_md5_buffer(const void *data, size_t len, uint8_t digest[16]) {
    if (!digest || (!data && len)) return 0;
    DepsMd5 m;
    if (!deps_md5_begin(&m)) return 0;
    if (!deps_md5_update(&m, data, len)) {
        // Needed only on this path, since finish releases the context itself.
        deps_md5_discard(&m);
        return 0;
    }
    return deps_md5_finish(&m, digest);
}

void deps_md5_hex(const uint8_t digest[16], char out[33]) {
    static const char k_hex[] = "0123456789abcdef";
    if (!out) return;
    if (!digest) {
        out[0] = '\0';
        return;
    }
    for (int i = 0; i < 16; ++i) {
        // High half first: 0xA5 becomes "a5".
        out[2 * i] = k_hex[digest[i] >> 4];
        out[2 * i + 1] = k_hex[digest[i] & 15];
    }
    out[32] = '\0';
}
