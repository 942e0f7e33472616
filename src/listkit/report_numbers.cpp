#include "listkit/report_numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

bool all_zero(const std::string& digits)
{
    return digits.find_first_not_of('0') == std::string::npos;
}

// Adds one to the last digit of a digit string, carrying to the left (a leading "1" may be added).
void increment(std::string& digits)
{
    for (size_t i = digits.size(); i > 0; --i) {
        if (digits[i - 1] == '9') {
            digits[i - 1] = '0';
        } else {
            ++digits[i - 1];
            return;
        }
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

QString report_number_text(double value, int decimals, bool thousands)
{
    decimals = std::clamp(decimals, -3, 3);
    std::string integer = "0";
    std::string fraction;
    bool negative = false;
    if (std::isfinite(value) && value != 0.0) {
        // The shortest decimal form that reads back as the same double.
        std::array<char, 64> buffer{};
        const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                           std::chars_format::scientific);
        const std::string text(buffer.data(), written.ptr);
        negative = text.front() == '-';
        const size_t mark = text.find('e');
        std::string significant;
        for (size_t i = negative ? 1 : 0; i < mark; ++i) {
            if (text[i] != '.')
                significant += text[i];
        }
        // value = 0.<significant> x 10^point
        const long point = std::stol(text.substr(mark + 1)) + 1;
        const long length = long(significant.size());
        if (point <= 0) {
            fraction = std::string(size_t(-point), '0') + significant;
        } else if (point >= length) {
            integer = significant + std::string(size_t(point - length), '0');
        } else {
            integer = significant.substr(0, size_t(point));
            fraction = significant.substr(size_t(point));
        }
    }

    if (decimals >= 0) {
        const size_t places = size_t(decimals);
        // The deciding digit is read before resize cuts it off; resize also pads a short fraction
        // with zeros.
        const bool round_up = fraction.size() > places && fraction[places] >= '5';
        fraction.resize(places, '0');
        if (round_up) {
            // Both parts are joined so that a carry can cross the decimal point: 9.996 at two
            // places goes from "999" to "1000" and splits into "10" and "00".
            std::string digits = integer + fraction;
            increment(digits);
            integer = digits.substr(0, digits.size() - places);
            fraction = digits.substr(digits.size() - places);
        }
    } else {
        // Round the integer digits at 10^|decimals|: the first dropped digit decides.
        const size_t dropped = size_t(-decimals);
        // Padding guarantees one kept digit for the carry: 60 at -2 becomes "060", and its 6
        // rounds it to "100".
        if (integer.size() < dropped + 1)
            integer.insert(0, dropped + 1 - integer.size(), '0');
        const size_t kept = integer.size() - dropped;
        const bool round_up = integer[kept] >= '5';
        std::string digits = integer.substr(0, kept);
        if (round_up)
            increment(digits);
        integer = digits + std::string(dropped, '0');
        fraction.clear();
    }

    // Strips the zeros that padding may leave in front, keeping a single "0" when nothing else
    // remains.
    const size_t first = integer.find_first_not_of('0');
    integer = first == std::string::npos ? std::string("0") : integer.substr(first);
    if (all_zero(integer) && all_zero(fraction))
        negative = false;
    if (thousands) {
        // Going from right to left keeps the remaining positions valid: 1234567 gets commas at 4
        // and then at 1. Stopping above 0 avoids a leading comma.
        for (int i = int(integer.size()) - 3; i > 0; i -= 3)
            integer.insert(size_t(i), 1, ',');
    }
    std::string result = negative ? "-" : "";
    result += integer;
    if (!fraction.empty())
        result += "." + fraction;
    return QString::fromLatin1(result.c_str());
}

std::optional<double> plain_decimal_number(QStringView text, bool skip_commas)
{
    // Powers of ten that a double holds exactly: a mantissa below 2^53 divided by one of them is the
    // correctly rounded value of the decimal text.
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::int64_t mantissa = 0;
    int digits = 0;
    int significant = 0;  // from the first non-zero digit; zeros of the fraction only when a digit follows
    int pending_zeros = 0;
    int scale = 0;        // fraction digits taken into the mantissa
    bool point = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.') {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c == u',' && skip_commas)
            continue;
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ++digits;
        const int digit = c - u'0';
        if (!point) {
            if (mantissa == 0 && digit == 0)
                continue;
            if (++significant > 15)
                return std::nullopt;
            mantissa = mantissa * 10 + digit;
            continue;
        }
        if (digit == 0) {
            ++pending_zeros; // taken in only when a non-zero digit follows
            continue;
        }
        // Zeros before the first non-zero digit are not significant, but they scale.
        significant += mantissa == 0 ? 1 : pending_zeros + 1;
        scale += pending_zeros + 1;
        if (significant > 15 || scale > 22)
            return std::nullopt;
        for (; pending_zeros > 0; --pending_zeros)
            mantissa *= 10;
        mantissa = mantissa * 10 + digit;
    }
    if (digits == 0)
        return std::nullopt;
    const double value = double(mantissa) / powers[scale];
    return negative ? -value : value;
}
