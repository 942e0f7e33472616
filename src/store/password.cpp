/*
 * Hashes operator passwords with libsodium and checks typed ones against the stored text, whose
 * prefix decides between hash verification and plain comparison.
 */
#include "store/password.h"

#include <sodium.h>

namespace {

bool sodium_ready()
{
    // sodium_init gives 1 when the library was initialised before, hence ">= 0"; the static runs
    // it once.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString normalised_password(const QString& password)
{
    QString result = password;
    result.remove(u' ');
    result.remove(QChar(0x3000));
    return result;
}

QString password_hash(const QString& password)
{
    if (!sodium_ready())
        return QString();
    const QByteArray plain = normalised_password(password).toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // Each call draws a new salt, so equal passwords give different texts; compare them through
    // password_matches, not with "==".
    if (crypto_pwhash_str(hash, plain.constData(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(hash);
}

bool is_password_hash(const QString& stored)
{
    return stored.startsWith(QStringLiteral("$argon2id$"));
}

bool password_matches(const QString& typed, const QString& stored)
{
    const QString normalised = normalised_password(typed);
    if (!is_password_hash(stored))
        return normalised_password(stored) == normalised;
    // Without the library a hashed value matches nothing, while plain values above still work.
    if (!sodium_ready())
        return false;
    const QByteArray plain = normalised.toUtf8();
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), plain.size()) == 0;
}
