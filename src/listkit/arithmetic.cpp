#include "listkit/arithmetic.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

// An entry of the operator stack: a binary operator, or an opening bracket that remembers whether an odd
// number of minus signs stood in front of it.
enum class Pending { Add, Subtract, Multiply, Divide, Bracket, NegatedBracket };

int precedence(Pending op)
{
    switch (op) {
    case Pending::Add:
    case Pending::Subtract:
        return 1;
    case Pending::Multiply:
    case Pending::Divide:
        return 2;
    default:
        return 0; // brackets are never applied as operators
    }
}

bool is_blank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool is_digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

class Evaluator {
public:
    // Applies the operator on top of the stack to the two values on top of theirs.
    bool apply_top()
    {
        const Pending op = operators.back();
        operators.pop_back();
        if (values.size() < 2)
            return false;
        const double right = values.back();
        values.pop_back();
        const double left = values.back();
        double result = 0;
        switch (op) {
        case Pending::Add:
            result = left + right;
            break;
        case Pending::Subtract:
            result = left - right;
            break;
        case Pending::Multiply:
            result = left * right;
            break;
        case Pending::Divide:
            if (right == 0)
                return false;
            result = left / right;
            break;
        default:
            return false;
        }
        if (!std::isfinite(result))
            return false;
        values.back() = result;
        return true;
    }

    // Applies every stacked operator of at least the given precedence, down to the nearest bracket.
    bool reduce(int min_precedence)
    {
        while (!operators.empty() && precedence(operators.back()) >= min_precedence
               && precedence(operators.back()) > 0) {
            if (!apply_top())
                return false;
        }
        return true;
    }

    std::vector<double> values;
    std::vector<Pending> operators;
};

// Reads the number starting at `pos`: digits, optionally "." and at least one further digit.
std::optional<double> read_number(const QString& text, qsizetype& pos)
{
    std::string digits;
    while (pos < text.size() && is_digit(text[pos]))
        digits += char(text[pos++].unicode());
    if (pos < text.size() && text[pos] == u'.') {
        digits += '.';
        ++pos;
        const qsizetype fraction_start = pos;
        while (pos < text.size() && is_digit(text[pos]))
            digits += char(text[pos++].unicode());
        if (pos == fraction_start)
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::fixed);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> evaluate_arithmetic(const QString& text)
{
    Evaluator stack;
    bool expect_operand = true; // an operand (or its signs, or an opening bracket) comes next
    bool negative = false;      // an odd number of minus signs stands before the coming operand
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (is_blank(c)) {
            ++pos;
            continue;
        }
        if (is_digit(c)) {
            if (!expect_operand)
                return std::nullopt; // two operands side by side
            const std::optional<double> number = read_number(text, pos);
            if (!number)
                return std::nullopt;
            stack.values.push_back(negative ? -*number : *number);
            negative = false;
            expect_operand = false;
            continue;
        }
        ++pos;
        if (c == u'+' || c == u'-') {
            if (expect_operand) {
                if (c == u'-')
                    negative = !negative;
                continue;
            }
            if (!stack.reduce(1))
                return std::nullopt;
            stack.operators.push_back(c == u'+' ? Pending::Add : Pending::Subtract);
            expect_operand = true;
        } else if (c == u'*' || c == u'/') {
            if (expect_operand)
                return std::nullopt;
            if (!stack.reduce(2))
                return std::nullopt;
            stack.operators.push_back(c == u'*' ? Pending::Multiply : Pending::Divide);
            expect_operand = true;
        } else if (c == u'(') {
            if (!expect_operand)
                return std::nullopt; // an operand directly before a bracket
            stack.operators.push_back(negative ? Pending::NegatedBracket : Pending::Bracket);
            negative = false;
        } else if (c == u')') {
            if (expect_operand)
                return std::nullopt; // empty brackets or an operator before the bracket
            if (!stack.reduce(1) || stack.operators.empty())
                return std::nullopt; // a closing bracket without its opening one
            const Pending bracket = stack.operators.back();
            stack.operators.pop_back();
            if (bracket == Pending::NegatedBracket)
                stack.values.back() = -stack.values.back();
        } else {
            return std::nullopt;
        }
    }
    if (expect_operand)
        return std::nullopt; // empty text, or an operator or sign at the end
    if (!stack.reduce(1) || !stack.operators.empty() || stack.values.size() != 1)
        return std::nullopt; // an opening bracket that is never closed
    return stack.values.back();
}
