#pragma once

// The number rule that every box and cell taking a typed number follows (read_amount), as one table of
// cases shared by the tests of those boxes: the amount boxes of the taxpayer register, the rate box of
// the tax item table and the cells of the certificate's item grid.

#include <QString>
#include <QtTest>

#include <optional>

struct NumberRuleCase {
    const char* name;
    QString typed;
    std::optional<double> number; // no value: the rule reads no number
    // A number in a notation the rule refuses (exponent, more than 15 significant digits, infinity),
    // which a looser reading, such as the store's, would take.
    bool other_notation = false;
};

inline QList<NumberRuleCase> number_rule_cases()
{
    return {
        {"plain", QStringLiteral("1234.50"), 1234.5},
        {"thousands separator", QStringLiteral("1,234.50"), 1234.5},
        {"grouped whole number", QStringLiteral("1,000"), 1000.0},
        {"blanks around", QStringLiteral(" 12 "), 12.0},
        {"full-width digits and point", QStringLiteral("１２３４．５"), 1234.5},
        {"full-width comma", QStringLiteral("１，０００"), 1000.0},
        {"small fraction", QStringLiteral("0.00001"), 0.00001},
        {"15 significant digits", QStringLiteral("123456789012345"), 123456789012345.0},
        {"exponent", QStringLiteral("1e5"), std::nullopt, true},
        {"capital exponent", QStringLiteral("5E-2"), std::nullopt, true},
        {"huge exponent", QStringLiteral("1e308"), std::nullopt, true},
        {"16 significant digits", QStringLiteral("1234567890123456"), std::nullopt, true},
        {"16 digits after the point", QStringLiteral("0.1234567890123456"), std::nullopt, true},
        {"letters", QStringLiteral("abc"), std::nullopt},
        {"number then letters", QStringLiteral("12abc"), std::nullopt},
        {"infinity", QStringLiteral("inf"), std::nullopt, true},
    };
}

// Adds the columns "typed" (QString), "is_number" (bool), "number" (double, 0 for none) and
// "other_notation" (bool); add_number_rule_rows then adds one row per case.
inline void add_number_rule_columns()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("is_number");
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("other_notation");
}

inline void add_number_rule_rows(const char* prefix = "")
{
    for (const NumberRuleCase& c : number_rule_cases()) {
        QTest::newRow(qPrintable(QStringLiteral("%1%2").arg(QString::fromUtf8(prefix), QString::fromUtf8(c.name))))
            << c.typed << c.number.has_value() << c.number.value_or(0.0) << c.other_notation;
    }
}
