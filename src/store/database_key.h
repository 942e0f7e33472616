#pragma once

#include <QByteArray>

// The encryption key of a database file, derived from its password as SQLCipher 3 derives it:
// PBKDF2-HMAC-SHA1 with 64000 iterations over the file's salt (its first 16 bytes), 32 bytes long. The
// derivation is slow by design, so each key is derived once per run for one pair of salt and password
// and then kept in memory; a database with another salt (a restored file) or another password derives
// its own.

inline constexpr int database_salt_size = 16;
inline constexpr int database_key_size = 32;

// The key for a file's salt and password, derived at the first call for the pair and kept; empty when the
// salt is not database_salt_size bytes.
QByteArray database_key(const QByteArray& salt, const QByteArray& password);

// How many keys this run has derived (for tests and timing).
int database_key_derivations();
