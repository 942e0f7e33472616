#pragma once

#include <QString>

// Stored passwords of operators. The stored form is an Argon2id hash of the password with every space
// removed; rows stored before hashing was used hold the plain password, which is still accepted.

// The password with every space removed (ASCII blanks and the full-width space U+3000).
QString normalised_password(const QString& password);
// The hash form of a password (normalised first); empty when hashing failed.
QString password_hash(const QString& password);
bool is_password_hash(const QString& stored);
// Whether a typed password matches a stored value, hashed or plain.
bool password_matches(const QString& typed, const QString& stored);
