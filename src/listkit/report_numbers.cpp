/*
 * Turns a double into report text by rounding its decimal digits as characters. The value is split
 * into an integer and a fraction string, rounded there, and only then given separators and a sign.
 * Working on the shortest decimal form avoids binary surprises: 1.005 at two places gives "1.01",
 * though the stored double lies slightly below 1.005.
 */
#include "listkit/report_numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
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
