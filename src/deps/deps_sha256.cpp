/*
 * Computes SHA-256 digests, in pieces or in one call, through the OpenSSL functions in the table
 * that deps_crypto() returns. A state owns one EVP context in impl: begin creates it, update feeds
 * it, and finish or discard frees it and nulls the pointer. The functions that return int give 1
 * for success and 0 for failure.
 */
#include "deps/deps_sha256.h"

#include "deps/deps_crypto.h"

int deps_sha256_begin(DepsSha256 *s) {
    if (!s) return 0;
    // Cleared before anything can fail, so update, finish and discard do nothing after a failed
    // begin. A state in use must be finished or discarded before it is begun again.
    s->impl = nullptr;
    const DepsCryptoApi *api = deps_crypto();
    if (!api) return 0;
    EVP_MD_CTX *ctx = api->EVP_MD_CTX_new();
    if (!ctx) return 0;
    if (api->EVP_DigestInit_ex(ctx, api->EVP_sha256(), nullptr) != 1) {
        api->EVP_MD_CTX_free(ctx);
        return 0;
    }
    s->impl = ctx;
    return 1;
}

int deps_sha256_update(DepsSha256 *s, const void *data, size_t len) {
    if (!s || !s->impl) return 0;
    // A started state means the library was opened.
    const DepsCryptoApi *api = deps_crypto();
    // Tested before data, so a null pointer with zero length succeeds.
    if (len == 0) return 1;
    if (!data) return 0;
    return api->EVP_DigestUpdate(static_cast<EVP_MD_CTX *>(s->impl), data, len) == 1 ? 1 : 0;
}

int deps_sha256_finish(DepsSha256 *s, uint8_t digest[32]) {
    if (!s || !s->impl) return 0;
    // A started state means the library was opened.
    const DepsCryptoApi *api = deps_crypto();
    EVP_MD_CTX *ctx = static_cast<EVP_MD_CTX *>(s->impl);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    const int ok = api->EVP_DigestFinal_ex(ctx, md, &n) == 1 && n == 32;
    // Freed whatever the outcome: finish ends the state even when it returns 0.
    api->EVP_MD_CTX_free(ctx);
    s->impl = nullptr;
    if (!ok || !digest) return 0;
    for (int i = 0; i < 32; ++i) digest[i] = md[i];
    return 1;
}

void deps_sha256_discard(DepsSha256 *s) {
    if (!s || !s->impl) return;
    // A started state means the library was opened.
    const DepsCryptoApi *api = deps_crypto();
    api->EVP_MD_CTX_free(static_cast<EVP_MD_CTX *>(s->impl));
    s->impl = nullptr;
}

int deps_sha256_buffer(const void *data, size_t len, uint8_t digest[32]) {
    if (!digest || (!data && len)) return 0;
    DepsSha256 s;
    if (!deps_sha256_begin(&s)) return 0;
    if (!deps_sha256_update(&s, data, len)) {
        deps_sha256_discard(&s);
        return 0;
    }
    return deps_sha256_finish(&s, digest);
}

void deps_sha256_hex(const uint8_t digest[32], char out[65]) {
    static const char k_hex[] = "0123456789abcdef";
    if (!out) return;
    if (!digest) {
        out[0] = '\0';
        return;
    }
    // High half first: byte 0xA7 becomes "a7".
    for (int i = 0; i < 32; ++i) {
        out[2 * i] = k_hex[digest[i] >> 4];
        out[2 * i + 1] = k_hex[digest[i] & 15];
    }
    out[64] = '\0';
}
