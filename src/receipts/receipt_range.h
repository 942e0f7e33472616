#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The numbers of a range of pre-numbered receipt forms, as the registration and the return of the
// receipt stock walk them.
//
// The start and end texts are trimmed. When they are equal the range is that one form, whatever its
// text (a form numbered "A001" is registered alone). Otherwise both must be 1 to 18 ASCII digits, the end
// not below the start and the range at most max_receipt_range_forms forms; every number is then written
// with leading zeros to the width of the trimmed start, so 0098 to 0102 gives 0098, 0099, 0100, 0101 and
// 0102, and 1 to 12 gives 1 to 12 without zeros.
//
// No value when the range is refused (an empty text, a text that is not digits, an end below the start,
// too many forms); nothing is then to be written.
std::optional<QStringList> receipt_range_numbers(const QString& start, const QString& end);

inline constexpr int max_receipt_range_forms = 100000;
inline constexpr int max_receipt_number_digits = 18;
