/*
 * Sorts the rows of a list in report view by the texts of one column. sort_report_list() checks
 * the request, reads the column once, has report_sort_order() compute a permutation from those
 * copied texts, and applies it to the list in a single step. Depending on the value type, texts
 * are first turned into GBK byte strings, day numbers or groups of nearly equal numbers, so the
 * sort compares prepared keys. Pending events run between the steps, so the list is checked again
 * after each of them.
 */
#include "listkit/list_sort.h"

#include "listkit/report_list.h"
#include "store/money.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDate>
#include <QPointer>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

namespace {

constexpr double number_tolerance = 1e-7;
constexpr const char* sort_running_property = "velmora_sort_running";

// Encodes one character (one code point) in GBK when GBK holds it, else in GB18030.
QByteArray encode_character(QStringView character, QStringEncoder& gbk, QStringDecoder& gbk_back,
                            QStringEncoder& gb18030)
{
    // The error flag is read before resetState(), which clears it for the next character. An
    // encoding without error still counts only if it decodes back to the same character.
    QByteArray bytes = gbk.encode(character);
    const bool failed = gbk.hasError();
    gbk.resetState();
    if (!failed && !bytes.isEmpty()) {
        const QString back = gbk_back.decode(bytes);
        const bool back_failed = gbk_back.hasError();
        gbk_back.resetState();
        if (!back_failed && back == character)
            return bytes;
    }
    bytes = gb18030.encode(character);
    gb18030.resetState();
    return bytes;
}

// Kept per thread and reused between calls, so each use must end with resetState() or its error
// would carry over to the next text.
struct TextEncoders {
    QStringEncoder gbk{"GBK"};
    QStringDecoder gbk_back{"GBK"};
    QStringEncoder gb18030{"GB18030"};
};

} // namespace

bool is_sort_value_type(int value_type)
{
    switch (value_type) {
    case sort_value_type::number_3:
    case sort_value_type::number_4:
    case sort_value_type::number_6:
    case sort_value_type::date:
    case sort_value_type::text:
        return true;
    default:
        return false;
    }
}

QByteArray text_sort_key(const QString& text, bool case_sensitive)
{
    // ASCII letters are folded on the characters, so a trail byte of a double-byte character is never
    // taken for a letter.
    QString folded = text;
    bool ascii = true;
    for (QChar& ch : folded) {
        const char16_t u = ch.unicode();
        if (u >= 0x80)
            ascii = false;
        else if (!case_sensitive && u >= 'A' && u <= 'Z')
            ch = QChar(char16_t(u - 'A' + 'a'));
    }
    // GBK stores ASCII as the same single bytes, so this shortcut gives keys that compare
    // correctly with those encoded below.
    if (ascii)
        return folded.toLatin1();

    static thread_local TextEncoders encoders;
    // The whole text at once when GBK holds all of it (it decodes back to the same text) ...
    QByteArray whole = encoders.gbk.encode(folded);
    const bool failed = encoders.gbk.hasError();
    encoders.gbk.resetState();
    if (!failed) {
        const QString back = encoders.gbk_back.decode(whole);
        const bool back_failed = encoders.gbk_back.hasError();
        encoders.gbk_back.resetState();
        if (!back_failed && back == folded)
            return whole;
    }
    // ... else character by character, GB18030 for those GBK does not hold.
    QByteArray key;
    // Only an estimate: a character outside GBK can take four bytes in GB18030, and the key then
    // grows.
    key.reserve(folded.size() * 2);
    for (qsizetype i = 0; i < folded.size();) {
        const QChar ch = folded.at(i);
        if (ch.unicode() < 0x80) {
            key.append(char(ch.unicode()));
            ++i;
            continue;
        }
        // A surrogate pair is one character in two QChars and must be encoded together; half of it
        // has no encoding.
        const qsizetype length = ch.isHighSurrogate() && i + 1 < folded.size() ? 2 : 1;
        key.append(encode_character(QStringView(folded).mid(i, length), encoders.gbk, encoders.gbk_back,
                                    encoders.gb18030));
        i += length;
    }
    return key;
}

int compare_text_keys(const QByteArray& a, const QByteArray& b)
{
    const size_t common = size_t(std::min(a.size(), b.size()));
    // The common prefix decides first, then the length: "ab" sorts before "abc", and an empty key
    // before any other.
    const int bytes = common ? std::memcmp(a.constData(), b.constData(), common) : 0; // unsigned bytes
    if (bytes != 0)
        return bytes < 0 ? -1 : 1;
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

qint64 date_sort_key(const QString& text)
{
    // Text that is not a valid date gets the smallest key, so it comes first in ascending order
    // and last in descending order.
    constexpr qint64 earliest = std::numeric_limits<qint64>::min();
    const QString t = text.trimmed();
    // Does no bounds check of its own; the length tests below keep the positions inside the text.
    auto digits = [&](qsizetype from, qsizetype count, int& value) {
        value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
                return false;
            value = value * 10 + (t.at(i).unicode() - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0;
    bool ok = false;
    // Only zero-padded forms match. "2024-03-05" and "24-03-05" give the same day, while
    // "2024-3-5" has 8 characters but no dash at index 2 and counts as no date.
    if (t.size() == 10 && t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-'))
        ok = digits(0, 4, year) && digits(5, 2, month) && digits(8, 2, day);
    else if (t.size() == 8 && t.at(2) == QLatin1Char('-') && t.at(5) == QLatin1Char('-')) {
        ok = digits(0, 2, year) && digits(3, 2, month) && digits(6, 2, day);
        year += 2000;
    }
    if (!ok)
        return earliest;
    const QDate date(year, month, day);
    // Rejects days that do not exist, such as 2024-02-30.
    return date.isValid() ? date.toJulianDay() : earliest;
}

// In the result, order[i] is the old row that belongs at position i. A value type other than text
// or date is sorted as a number, so callers check the type first.
std::vector<int> report_sort_order(const QStringList& keys, bool ascending, bool case_sensitive, int value_type)
{
    const int n = int(keys.size());
    // Rows taken last to first, then sorted stably: equal keys keep the reverse of their order.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = n - 1 - i;

    // Descending swaps the arguments instead of reversing the result, so ties keep the same
    // reversed order both ways. Keys b, a, a start as 2, 1, 0 and give 2, 1, 0 ascending and 0, 2,
    // 1 descending.
    auto sort_by = [&](const auto& less) {
        if (ascending)
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(a, b); });
        else
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
    };

    if (value_type == sort_value_type::text) {
        std::vector<QByteArray> text_keys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            text_keys[size_t(i)] = text_sort_key(keys[i], case_sensitive);
        sort_by([&](int a, int b) { return compare_text_keys(text_keys[size_t(a)], text_keys[size_t(b)]) < 0; });
    } else if (value_type == sort_value_type::date) {
        std::vector<qint64> date_keys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            date_keys[size_t(i)] = date_sort_key(keys[i]);
        sort_by([&](int a, int b) { return date_keys[size_t(a)] < date_keys[size_t(b)]; });
    } else {
        // Numbers: values within the tolerance of their neighbour form one group of equal keys.
        std::vector<double> values(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            values[size_t(i)] = text_to_number(keys[i]);
        std::vector<int> by_value(static_cast<size_t>(n));
        std::iota(by_value.begin(), by_value.end(), 0);
        std::sort(by_value.begin(), by_value.end(),
                  [&](int a, int b) { return values[size_t(a)] < values[size_t(b)]; });
        // Comparing with a tolerance directly would not be transitive, which std::stable_sort
        // requires; group numbers are. For 5, 3, 5.00000005 the groups are 1, 0, 1, and ascending
        // order is 1, 2, 0. Neighbours chain: 0, 0.00000008 and 0.00000016 share a group although
        // the ends differ by more than the tolerance.
        std::vector<int> group(static_cast<size_t>(n));
        int current = 0;
        for (int i = 0; i < n; ++i) {
            if (i > 0 && values[size_t(by_value[size_t(i)])] - values[size_t(by_value[size_t(i - 1)])] > number_tolerance)
                ++current;
            group[size_t(by_value[size_t(i)])] = current;
        }
        sort_by([&](int a, int b) { return group[size_t(a)] < group[size_t(b)]; });
    }
    return order;
}

// Returns one of the refusal texts, sort_done, or an empty string when the sort was given up or
// one is already running on this list.
QString sort_report_list(QAbstractItemView* list, int column, bool ascending, bool case_sensitive, int value_type)
{
    ReportList reader(list);
    if (!reader.is_report_view())
        return sort_not_report_view;
    if (column < 0 || column >= reader.column_count())
        return sort_bad_column;
    if (!is_sort_value_type(value_type))
        return sort_bad_type;
    if (list->property(sort_running_property).toBool())
        return QString();

    // Set before events run, so a handler that asks to sort the same list again is turned away;
    // other lists are not affected. Later exits must go through finish(), or the list could not be
    // sorted again.
    list->setProperty(sort_running_property, true);
    QPointer<QAbstractItemView> view(list);
    QPointer<QWidget> window(list->window());
    // A window that was hidden from the start must not be mistaken for one closed during the sort.
    const bool window_was_visible = window && window->isVisible();
    // Lets pending events other than user input run; false when the list or its window is gone or closed.
    auto still_there = [&] {
        // User input stays queued, so a click cannot act on the list halfway through.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return view && window && (!window_was_visible || window->isVisible());
    };
    auto finish = [&](const QString& result) {
        // Setting an invalid QVariant removes the dynamic property. The view may be gone by now,
        // hence the QPointer.
        if (view)
            view->setProperty(sort_running_property, QVariant());
        return result;
    };

    // The keys are read once; only the order is computed on them.
    const QStringList keys = reader.column_texts(column);
    if (!still_there())
        return finish(QString());

    const std::vector<int> order = report_sort_order(keys, ascending, case_sensitive, value_type);
    if (!still_there())
        return finish(QString());

    // A list refilled meanwhile is left as it is.
    if (reader.row_count() != keys.size())
        return finish(QString());
    reader.reorder_rows(order);
    return finish(sort_done);
}
