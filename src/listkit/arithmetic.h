#pragma once

#include <QString>

#include <optional>

// Computes an arithmetic text: numbers (digits, optionally "." and further digits, never a locale's form),
// the operators + - * / with the usual precedence (left to right on each level), any number of signs in
// front of an operand, brackets nested to any depth and blanks between the elements. Anything else fails:
// letters, ",", "^", exponents, ".5" or "5.", an empty text, a missing operand, two operands side by side,
// an unbalanced bracket. A division by zero or a result that is not finite fails too.
// Works with explicit stacks, so the depth of the brackets is bounded by memory only.
std::optional<double> evaluate_arithmetic(const QString& text);
