/*
 * Expands a start and an end number into the list of form numbers between them, refusing the whole
 * range before any number is produced.
 */
#include "receipts/receipt_range.h"

#include <QtGlobal>

namespace {

// The value of 1 to 18 ASCII digits; no value for anything else (a sign, a blank, a full-width digit).
std::optional<qint64> digits_value(const QString& text)
{
    // The limit of 18 digits keeps the value below 10^18, which fits a qint64, so the loop cannot
    // overflow.
    if (text.isEmpty() || text.size() > max_receipt_number_digits)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<QStringList> receipt_range_numbers(const QString& start, const QString& end)
{
    const QString first = start.trimmed();
    const QString last = end.trimmed();
    if (first.isEmpty() || last.isEmpty())
        return std::nullopt;
    if (first == last)
        return QStringList{first};

    const std::optional<qint64> from = digits_value(first);
    const std::optional<qint64> to = digits_value(last);
    // Both values are non-negative, so the difference cannot overflow. 1 to 100000 differs by
    // 99999 and passes; 1 to 100001 is refused.
    if (!from || !to || *to < *from || *to - *from >= max_receipt_range_forms)
        return std::nullopt;

    // Padding only lengthens: from 98 to 102 the width is 2 and 100 keeps its three digits.
    const qsizetype width = first.size();
    QStringList numbers;
    numbers.reserve(*to - *from + 1);
    for (qint64 value = *from; value <= *to; ++value)
        numbers << QString::number(value).rightJustified(width, u'0');
    return numbers;
}
