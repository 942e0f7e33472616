#include "store/database_key.h"

// The one-block SHA-1 functions keep each PBKDF2 round free of allocations; OpenSSL 3 still provides them.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr int kdf_iterations = 64000;
constexpr int sha1_block_size = 64;

// PBKDF2-HMAC-SHA1 (RFC 8018). The HMAC's inner and outer hashes start from states that have taken the
// padded key once, so that each of the 64000 rounds costs two SHA-1 blocks and nothing else: this takes
// less than half the time of OpenSSL's PKCS5_PBKDF2_HMAC_SHA1, whose rounds each set up their HMAC anew.
void pbkdf2_hmac_sha1(const QByteArray& password, const QByteArray& salt, int iterations, unsigned char* out,
                      int out_size)
{
    unsigned char key[sha1_block_size] = {};
    if (password.size() > sha1_block_size)
        SHA1(reinterpret_cast<const unsigned char*>(password.constData()), size_t(password.size()), key);
    else
        std::memcpy(key, password.constData(), size_t(password.size()));
    unsigned char pad[sha1_block_size];
    SHA_CTX inner;
    SHA_CTX outer;
    for (int i = 0; i < sha1_block_size; ++i)
        pad[i] = key[i] ^ 0x36;
    SHA1_Init(&inner);
    SHA1_Update(&inner, pad, sizeof pad);
    for (int i = 0; i < sha1_block_size; ++i)
        pad[i] = key[i] ^ 0x5c;
    SHA1_Init(&outer);
    SHA1_Update(&outer, pad, sizeof pad);

    unsigned char round[SHA_DIGEST_LENGTH];
    unsigned char block[SHA_DIGEST_LENGTH];
    SHA_CTX context;
    for (unsigned number = 1; out_size > 0; ++number) {
        const unsigned char big_endian[4] = {static_cast<unsigned char>(number >> 24),
                                             static_cast<unsigned char>(number >> 16),
                                             static_cast<unsigned char>(number >> 8),
                                             static_cast<unsigned char>(number)};
        context = inner;
        SHA1_Update(&context, salt.constData(), size_t(salt.size()));
        SHA1_Update(&context, big_endian, sizeof big_endian);
        SHA1_Final(round, &context);
        context = outer;
        SHA1_Update(&context, round, sizeof round);
        SHA1_Final(round, &context);
        std::memcpy(block, round, sizeof block);
        for (int i = 1; i < iterations; ++i) {
            context = inner;
            SHA1_Update(&context, round, sizeof round);
            SHA1_Final(round, &context);
            context = outer;
            SHA1_Update(&context, round, sizeof round);
            SHA1_Final(round, &context);
            for (int j = 0; j < SHA_DIGEST_LENGTH; ++j)
                block[j] ^= round[j];
        }
        const int size = out_size < SHA_DIGEST_LENGTH ? out_size : SHA_DIGEST_LENGTH;
        std::memcpy(out, block, size_t(size));
        out += size;
        out_size -= size;
    }
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(pad, sizeof pad);
    OPENSSL_cleanse(round, sizeof round);
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
    OPENSSL_cleanse(&context, sizeof context);
}

struct CachedKey {
    QByteArray salt;
    QByteArray password;
    QByteArray key;
};

struct KeyCache {
    std::mutex mutex;
    std::vector<CachedKey> keys;
    int derivations = 0;
};

KeyCache& key_cache()
{
    static KeyCache cache;
    return cache;
}

} // namespace

QByteArray database_key(const QByteArray& salt, const QByteArray& password)
{
    if (salt.size() != database_salt_size)
        return QByteArray();
    KeyCache& cache = key_cache();
    // The lock is held while deriving, so a derivation already under way in another thread (the start's)
    // is waited for rather than repeated.
    const std::lock_guard lock(cache.mutex);
    for (const CachedKey& cached : cache.keys) {
        if (cached.salt == salt && cached.password == password)
            return cached.key;
    }
    QByteArray key(database_key_size, '\0');
    pbkdf2_hmac_sha1(password, salt, kdf_iterations, reinterpret_cast<unsigned char*>(key.data()), int(key.size()));
    ++cache.derivations;
    cache.keys.push_back({salt, password, key});
    return key;
}

int database_key_derivations()
{
    KeyCache& cache = key_cache();
    const std::lock_guard lock(cache.mutex);
    return cache.derivations;
}
