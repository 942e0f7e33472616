#include "store/money.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// A value rounded to a fixed count of decimals, kept as decimal digits so that no binary rounding
// creeps back in before the text is written.
struct RoundedDecimal
{
    bool negative = false;
    std::string integer_digits = "0"; // no leading zeros, at least one digit
    std::string fraction_digits;      // exactly the requested count of decimals
};

bool all_zero(const std::string& digits)
{
    return digits.find_first_not_of('0') == std::string::npos;
}

// Rounds `value` half away from zero to `decimals` places, working on the shortest decimal form of
// the double (the one std::to_chars writes): 2.675 rounds to 2.68 rather than to the 2.67 that its
// binary value 2.67499999... would give, and 1e23 is 1 followed by 23 zeros. Non-finite values and
// values that count as zero give 0.
RoundedDecimal round_decimal(double value, int decimals)
{
    RoundedDecimal result;
    result.fraction_digits.assign(static_cast<size_t>(decimals), '0');
    if (!std::isfinite(value) || is_zero_amount(value))
        return result;

    // Shortest scientific form: the fewest significant digits that read back as the same double.
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific);
    if (written.ec != std::errc())
        return result;
    const std::string text(buffer.data(), written.ptr);

    const bool negative = text.front() == '-';
    const size_t exponent_mark = text.find('e');
    std::string significant;
    for (size_t i = negative ? 1 : 0; i < exponent_mark; ++i) {
        if (text[i] != '.')
            significant += text[i];
    }
    // value = 0.<significant> x 10^point
    const long point = std::stol(text.substr(exponent_mark + 1)) + 1;
    const long length = static_cast<long>(significant.size());
    std::string integer;
    std::string fraction;
    if (point <= 0) {
        integer = "0";
        fraction = std::string(static_cast<size_t>(-point), '0') + significant;
    } else if (point >= length) {
        integer = significant + std::string(static_cast<size_t>(point - length), '0');
    } else {
        integer = significant.substr(0, static_cast<size_t>(point));
        fraction = significant.substr(static_cast<size_t>(point));
    }

    bool round_up = false;
    if (fraction.size() > static_cast<size_t>(decimals)) {
        round_up = fraction[static_cast<size_t>(decimals)] >= '5';
        fraction.resize(static_cast<size_t>(decimals));
    } else {
        fraction.append(static_cast<size_t>(decimals) - fraction.size(), '0');
    }

    std::string digits = integer + fraction;
    if (round_up) {
        size_t i = digits.size();
        bool carry = true;
        while (carry && i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                carry = false;
            }
        }
        if (carry)
            digits.insert(digits.begin(), '1');
    }

    std::string integer_part = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
    const size_t first_digit = integer_part.find_first_not_of('0');
    integer_part = first_digit == std::string::npos ? std::string("0") : integer_part.substr(first_digit);

    result.integer_digits = integer_part;
    result.fraction_digits = digits.substr(digits.size() - static_cast<size_t>(decimals));
    result.negative = negative && !(all_zero(result.integer_digits) && all_zero(result.fraction_digits));
    return result;
}

QString fixed_text(double value, int decimals, bool grouped)
{
    const RoundedDecimal rounded = round_decimal(value, decimals);
    std::string integer = rounded.integer_digits;
    if (grouped) {
        for (int i = static_cast<int>(integer.size()) - 3; i > 0; i -= 3)
            integer.insert(static_cast<size_t>(i), 1, ',');
    }
    std::string text = rounded.negative ? "-" : "";
    text += integer;
    if (decimals > 0)
        text += "." + rounded.fraction_digits;
    return QString::fromLatin1(text.c_str());
}

// Capital money wording as written on bank and tax forms:
// - the integer part is read in sections of four digits with the units 仟, 佰, 拾; sections are
//   joined by 万 and, every eight digits, by 亿 (so 1e12 is 壹万亿); a leading ten is written 壹拾;
// - one 零 stands for a run of zero digits between two written digits, also across a section border
//   (1010 = 壹仟零壹拾, 100010 = 壹拾万零壹拾, 100000010 = 壹亿零壹拾); trailing zeros of a section are
//   not read, and a section that is all zero writes neither its digits nor its 万;
// - the yuan are followed by 元; a 角 digit that is not zero is written with 角; a zero 角 between
//   yuan and a 分 digit is written 零 (1000.05 = 壹仟元零伍分); with no yuan the text starts at the first
//   non-zero fraction digit (0.5 = 伍角, 0.05 = 伍分);
// - 整 closes an amount without 角 and 分 only; zero is 零元整; a negative amount starts with 负.
const QString capital_digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

QChar capital_digit(char digit)
{
    return capital_digits.at(digit - '0');
}

// Four digits, leading zeros allowed, not all zero.
QString section_text(const std::string& four_digits)
{
    static const std::array<const char16_t*, 4> units = {u"仟", u"佰", u"拾", u""};
    QString text;
    bool started = false;
    bool zero_pending = false;
    for (size_t i = 0; i < 4; ++i) {
        const char digit = four_digits[i];
        if (digit == '0') {
            zero_pending = started;
            continue;
        }
        if (zero_pending)
            text += u'零';
        zero_pending = false;
        text += capital_digit(digit);
        text += QString::fromUtf16(units[i]);
        started = true;
    }
    return text;
}

// Up to eight digits, leading zeros allowed, not all zero.
QString below_hundred_million_text(const std::string& digits)
{
    const std::string padded = std::string(8 - digits.size(), '0') + digits;
    const std::string high = padded.substr(0, 4);
    const std::string low = padded.substr(4);
    QString text;
    if (!all_zero(high))
        text += section_text(high) + u'万';
    if (!all_zero(low)) {
        if (!all_zero(high) && low.front() == '0')
            text += u'零';
        text += section_text(low);
    }
    return text;
}

// Digits without leading zeros, not all zero.
QString integer_capital_text(const std::string& digits)
{
    if (digits.size() <= 8)
        return below_hundred_million_text(digits);
    const std::string high = digits.substr(0, digits.size() - 8);
    const std::string low = digits.substr(digits.size() - 8);
    QString text = integer_capital_text(high) + u'亿';
    if (!all_zero(low)) {
        if (low.front() == '0')
            text += u'零';
        text += below_hundred_million_text(low);
    }
    return text;
}

} // namespace

QString ascii_number_text(const QString& text)
{
    QString ascii = text;
    for (QChar& c : ascii) {
        const char16_t u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19)
            c = QChar(u'0' + (u - 0xFF10));
        else if (u == 0xFF0B)
            c = u'+';
        else if (u == 0xFF0D)
            c = u'-';
        else if (u == 0xFF0C)
            c = u',';
        else if (u == 0xFF0E || u == 0x3002)
            c = u'.';
    }
    return ascii;
}

std::optional<double> read_number(const QString& text)
{
    const QString number = ascii_number_text(text).trimmed();
    // Sign, digits, at most one point, at least one digit; counting the significant digits on the way:
    // from the first non-zero digit to the last digit of the integer part, and to the last non-zero
    // digit of the fraction.
    qsizetype i = 0;
    if (i < number.size() && (number[i] == u'+' || number[i] == u'-'))
        ++i;
    bool point = false;
    int digits = 0;
    int significant = 0;
    int pending_zeros = 0; // zeros after the point that count only when a non-zero digit follows
    bool started = false;
    for (; i < number.size(); ++i) {
        const QChar c = number[i];
        if (c == u'.') {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ++digits;
        if (c != u'0')
            started = true;
        if (!started)
            continue;
        if (!point) {
            ++significant;
        } else if (c == u'0') {
            ++pending_zeros;
        } else {
            significant += pending_zeros + 1;
            pending_zeros = 0;
        }
    }
    if (digits == 0 || significant > 15)
        return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double text_to_number(const QString& text)
{
    return read_number(text).value_or(0.0);
}

namespace {

// The text in ASCII forms without any "," or "，".
QString without_separators(const QString& text)
{
    QString plain = ascii_number_text(text);
    plain.remove(u',');
    return plain;
}

} // namespace

std::optional<double> read_amount(const QString& text)
{
    return read_number(without_separators(text));
}

double amount_cell_number(const QString& text)
{
    return read_amount(text).value_or(0.0);
}

std::optional<QString> plain_typed_number(const QString& text)
{
    const QString plain = without_separators(text).trimmed();
    if (!read_number(plain))
        return std::nullopt;
    return plain;
}

QString shortest_number_text(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return QStringLiteral("0");
    std::array<char, 400> buffer{};
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (written.ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
}

bool is_zero_amount(double value)
{
    return std::fabs(value) <= 1e-7;
}

QString money_text(double value)
{
    return fixed_text(value, 2, false);
}

QString rate_text(double value)
{
    return fixed_text(value, 4, false);
}

QString grouped_money_text(double value)
{
    return fixed_text(value, 2, true);
}

QString capital_money_text(double value)
{
    const RoundedDecimal rounded = round_decimal(value, 2);
    if (rounded.integer_digits.size() > 16)
        return QString();
    const bool has_yuan = !all_zero(rounded.integer_digits);
    const char jiao = rounded.fraction_digits[0];
    const char fen = rounded.fraction_digits[1];
    if (!has_yuan && jiao == '0' && fen == '0')
        return QStringLiteral("零元整");

    QString text;
    if (rounded.negative)
        text += u'负';
    if (has_yuan)
        text += integer_capital_text(rounded.integer_digits) + u'元';
    if (jiao != '0')
        text += capital_digit(jiao) + QStringLiteral("角");
    else if (fen != '0' && has_yuan)
        text += u'零';
    if (fen != '0')
        text += capital_digit(fen) + QStringLiteral("分");
    if (jiao == '0' && fen == '0')
        text += u'整';
    return text;
}

QString date_text(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString short_date_text(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yy-MM-dd")) : QString();
}

QString plain_number_text(double value)
{
    QString text = fixed_text(value, 6, false);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}
