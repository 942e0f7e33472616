#include "store/database_key.h"

#include <openssl/evp.h>

#include <mutex>
#include <vector>

namespace {

constexpr int kdf_iterations = 64000;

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
    if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                               reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                               kdf_iterations, int(key.size()), reinterpret_cast<unsigned char*>(key.data()))
        != 1)
        return QByteArray();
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
