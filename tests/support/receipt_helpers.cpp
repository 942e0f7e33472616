/*
 * Writes stock rows with plain SQL and reads them back as text, so a test can set up the stock and
 * compare it after a window has worked on it. Values are bound by position, so the column list of
 * the insert and its bound values must keep the same order.
 */
#include "receipt_helpers.h"

#include "store/database.h"

#include <QVariant>

namespace {

QVariant or_null(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

bool insert_stock_row(Database& database, const StockRowValues& row)
{
    return database.execute(QStringLiteral("INSERT INTO 票证管理表 (领购日期, 发票类别, 类别名称, 发票号码, 发票状态, "
                                           "开单日期, 纳税人名称, 金额, 说明) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            {or_null(row.bought_date), row.category, row.category_name, row.number, row.state,
                             or_null(row.used_date), or_null(row.taxpayer_name), or_null(row.amount), row.remark});
}

QStringList stock_numbers(Database& database)
{
    QStringList numbers;
    const auto result = database.query(QStringLiteral("SELECT 发票号码 FROM 票证管理表 ORDER BY ID"));
    // A failed query skips the loop, so it gives the same empty list as an empty stock.
    for (int row = 0; result && row < result->row_count(); ++row)
        numbers << result->text(row, 0);
    return numbers;
}

QString stock_row_text(Database& database, const QString& number)
{
    // coalesce keeps a NULL apart from an empty text, which shows as nothing between two bars.
    const auto result = database.query(
        QStringLiteral("SELECT coalesce(领购日期, '<null>'), coalesce(发票类别, '<null>'), coalesce(类别名称, '<null>'), "
                       "发票号码, coalesce(发票状态, '<null>'), coalesce(开单日期, '<null>'), "
                       "coalesce(纳税人名称, '<null>'), coalesce(金额, '<null>'), coalesce(说明, '<null>') "
                       "FROM 票证管理表 WHERE 发票号码 = ?"),
        {number});
    if (!result || result->empty())
        return QStringLiteral("<none>");
    QStringList cells;
    for (int column = 0; column < result->columns.size(); ++column)
        cells << result->text(0, column);
    return cells.join(u'|');
}
