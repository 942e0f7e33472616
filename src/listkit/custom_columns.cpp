/*
 * Decides whether a custom column may be stored and edits the flat list of name and formula pairs.
 * A formula is tested by putting a fixed number in place of its references and evaluating the
 * rest, so the result shows only that it can be computed, not its value. Both dialog checks stop
 * at the first failure, in the order empty box, formula, name. The store functions do not call
 * these checks, so a caller has to run them first.
 */
#include "listkit/custom_columns.h"

#include "listkit/arithmetic.h"

std::optional<QString> neutralised_formula(const QString& formula)
{
    QString text = formula;
    while (true) {
        const qsizetype open = text.indexOf(u'[');
        if (open < 0)
            return text;
        // The search begins at the start of the text, so a "]" standing before the first "[" is
        // refused as well.
        const qsizetype close = text.indexOf(u']');
        if (close < 0 || close < open)
            return std::nullopt;
        // Every occurrence of this reference goes at once; the text loses at least one "[" each round.
        const QString reference = text.mid(open, close - open + 1);
        // The blank before the 5 keeps a number in front of a reference apart: "2[A]" becomes "2
        // 5", which fails as two operands side by side, where "25" would pass. "[A]*2+[A]" becomes
        // " 5*2+ 5" in one round.
        text.replace(reference, QStringLiteral(" 5"));
    }
}

bool formula_is_valid(const QString& formula)
{
    const std::optional<QString> arithmetic = neutralised_formula(formula);
    // Titles are not looked up here. The 5 also takes part in the division test: "1/([A]-5)"
    // becomes "1/( 5-5)" and is refused.
    return arithmetic && evaluate_arithmetic(*arithmetic).has_value();
}

QStringList custom_column_names(const QStringList& store)
{
    QStringList names;
    // The bound i + 1 skips a last name that has no formula: of five texts, only those at 0 and 2
    // are names.
    for (qsizetype i = 0; i + 1 < store.size(); i += 2)
        names << store[i];
    return names;
}

bool column_name_taken(const QString& name, const QList<CheckItem>& list_columns, const QStringList& store)
{
    for (const CheckItem& column : list_columns) {
        if (column.text == name)
            return true;
    }
    return custom_column_names(store).contains(name, Qt::CaseSensitive);
}

namespace {

const QString empty_message = QStringLiteral("自定义列标题或者公式填写错误！");
const QString formula_message = QStringLiteral("公式设置有误！");
const QString duplicate_message = QStringLiteral("存在同名列！");

} // namespace

std::optional<FormulaRefusal> check_added_column(const QString& name, const QString& formula,
                                                 const QList<CheckItem>& list_columns, const QStringList& store)
{
    if (name.isEmpty() || formula.isEmpty())
        return FormulaRefusal{empty_message, MessageIcon::Error, QStringLiteral("提示"), false};
    if (!formula_is_valid(formula))
        return FormulaRefusal{formula_message, MessageIcon::Information, QStringLiteral("提示"), true};
    if (column_name_taken(name, list_columns, store))
        return FormulaRefusal{duplicate_message, MessageIcon::Error, QStringLiteral("错误"), false};
    return std::nullopt;
}

std::optional<FormulaRefusal> check_modified_column(const QString& name, const QString& formula,
                                                    const QString& old_name, const QList<CheckItem>& list_columns,
                                                    const QStringList& store)
{
    if (name.isEmpty() || formula.isEmpty())
        return FormulaRefusal{empty_message, MessageIcon::Error, QStringLiteral("错误"), false};
    if (!formula_is_valid(formula))
        return FormulaRefusal{formula_message, MessageIcon::Error, QStringLiteral("错误"), true};
    // The store still holds the column being modified, so its unchanged name would be found there
    // and refused as a duplicate.
    if (name != old_name && column_name_taken(name, list_columns, store))
        return FormulaRefusal{duplicate_message, MessageIcon::Warning, QStringLiteral("警告"), false};
    return std::nullopt;
}

void append_custom_column(QStringList& store, const QString& name, const QString& formula)
{
    store << name << formula;
}

bool replace_custom_column(QStringList& store, int row, const QString& name, const QString& formula)
{
    // Both texts of the pair must exist: with six texts, row 2 needs index 5 and passes, row 3
    // needs index 7 and fails. Widening before the multiplication keeps a large row from
    // overflowing int.
    if (row < 0 || 2 * qsizetype(row) + 1 >= store.size())
        return false;
    store[2 * row] = name;
    store[2 * row + 1] = formula;
    return true;
}

bool remove_custom_column(QStringList& store, int row)
{
    if (row < 0 || 2 * qsizetype(row) + 1 >= store.size())
        return false;
    // Name and formula go together, which keeps names on even positions; the later pairs move up
    // by one row.
    store.remove(2 * row, 2);
    return true;
}
