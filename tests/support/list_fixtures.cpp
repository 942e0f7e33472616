#include "list_fixtures.h"

#include "store/money.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

QVector<ReportColumn> receipt_summary_columns()
{
    return {{"领购日期", 110, 0}, {"税票类别", 80, 0}, {"类别名称", 180, 0}, {"税票号码", 100, 0},
            {"税票状态", 60, 1},  {"开单日期", 110, 0}, {"纳税人名称", 150, 0}, {"金额", 80, 2},
            {"ID", 40, 0},        {"说明", 100, 0}};
}

QVector<QStringList> receipt_summary_data_rows()
{
    return {
        {"2026-11-22", "01", "通用完税证", "00012347", "已使用", "2026-11-25", "张三", "100", "3", ""},
        {"2026-11-22", "01", "通用完税证", "00012345", "作废", "2026-11-23", "李四", "50", "1", "写错"},
        {"2026-11-21", "02", "二手车完税证", "00012346", "已使用", "2026-11-24", "王五", "1234.5", "2", ""},
        {"2026-11-23", "01", "通用完税证", "00012348", "未使用", "", "", "", "4", ""},
    };
}

QStringList receipt_summary_totals_row(const QVector<QStringList>& data_rows)
{
    // Only rows in state 已使用 add to the sum, while the count covers all rows. For the sample rows
    // that is 100 + 1234.5 = 1334.5 with the voided 50 left out, beside a count of 4.
    double sum = 0;
    for (const QStringList& row : data_rows)
        if (row.value(4) == "已使用")
            sum += text_to_number(row.value(7));
    QStringList totals(10);
    totals[6] = QString("合   计 ( %1 份 )").arg(data_rows.size());
    totals[7] = grouped_money_text(sum);
    return totals;
}

QVector<QStringList> receipt_summary_rows()
{
    QVector<QStringList> rows = receipt_summary_data_rows();
    // The totals are worked out before the append, so the count is 4 and not 5.
    rows << receipt_summary_totals_row(rows);
    return rows;
}

ReportListWidget* make_report_list(const QVector<ReportColumn>& columns, const QVector<QStringList>& rows,
                                   QWidget* parent, bool check_boxes)
{
    auto* list = new ReportListWidget("超级列表框", parent);
    list->set_columns(columns);
    list->set_check_boxes(check_boxes);
    list->set_rows(rows);
    return list;
}

ReportListWidget* make_receipt_summary_list(QWidget* parent, bool check_boxes)
{
    return make_report_list(receipt_summary_columns(), receipt_summary_rows(), parent, check_boxes);
}

ReportListView* make_report_list_view(const QVector<ReportColumn>& columns, const QVector<QStringList>& rows,
                                      QWidget* parent)
{
    auto* list = new ReportListView("超级列表框", parent);
    list->set_columns(columns);
    list->set_rows(rows);
    return list;
}

ReportListView* make_receipt_summary_list_view(QWidget* parent)
{
    return make_report_list_view(receipt_summary_columns(), receipt_summary_rows(), parent);
}

QTableWidget* make_receipt_summary_table(QWidget* parent)
{
    const QVector<ReportColumn> columns = receipt_summary_columns();
    const QVector<QStringList> rows = receipt_summary_rows();
    auto* table = new QTableWidget(int(rows.size()), int(columns.size()), parent);
    table->setObjectName("表格列表");
    table->setAccessibleName("表格列表");
    for (int c = 0; c < columns.size(); ++c) {
        auto* head = new QTableWidgetItem(columns[c].title);
        head->setTextAlignment(ReportListWidget::qt_alignment(columns[c].alignment));
        table->setHorizontalHeaderItem(c, head);
        table->setColumnWidth(c, columns[c].width);
    }
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns.size(); ++c) {
            // value() gives an empty text for a column the row lacks, so a short row still fills
            // the table.
            auto* item = new QTableWidgetItem(rows[r].value(c));
            item->setTextAlignment(ReportListWidget::qt_alignment(columns[c].alignment));
            table->setItem(r, c, item);
        }
    return table;
}

QListWidget* make_plain_list(const QStringList& texts, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName("列表框");
    list->setAccessibleName("列表框");
    list->addItems(texts);
    return list;
}

ListHostDialog::ListHostDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("列表窗口");
    setWindowTitle("列表窗口");
    // The layout installs itself on the dialog, which is how hold() finds it through layout().
    new QVBoxLayout(this);
    resize(900, 400);
}

void ListHostDialog::hold(QWidget* list)
{
    list->setParent(this);
    layout()->addWidget(list);
}

int ListHostDialog::run_modal(const std::function<void()>& while_open)
{
    // exec() blocks, so the action is queued first; the zero timer fires once the modal loop runs.
    QTimer::singleShot(0, this, [this, while_open] {
        while_open();
        // An action that already closed the dialog keeps its result, since reject() here would
        // replace an accepted code with Rejected.
        if (isVisible())
            reject();
    });
    return exec();
}

QVector<RegistrationRow> registration_rows()
{
    // The third row has number 03 but ID 7, so a mix-up of the two shows.
    return {{"01", "国有企业", true, "1"}, {"02", "集体企业", false, "2"}, {"03", "私营企业", true, "7"}};
}

QTableWidget* make_registration_grid(const QVector<RegistrationRow>& rows, QWidget* parent)
{
    // The titles sit in the cells of row 0, so entry r of `rows` lands in grid row r + 1.
    auto* grid = new QTableWidget(int(rows.size()) + 1, 5, parent);
    grid->setObjectName("表格1");
    grid->setAccessibleName("表格1");
    const QStringList titles = {"", "编号", "注册类型", "使用否", "记录ID"};
    for (int c = 0; c < titles.size(); ++c)
        grid->setItem(0, c, new QTableWidgetItem(titles[c]));
    for (int r = 0; r < rows.size(); ++r) {
        grid->setItem(r + 1, 0, new QTableWidgetItem(""));
        grid->setItem(r + 1, 1, new QTableWidgetItem(rows[r].number));
        grid->setItem(r + 1, 2, new QTableWidgetItem(rows[r].name));
        auto* flag = new QTableWidgetItem();
        flag->setFlags(flag->flags() | Qt::ItemIsUserCheckable);
        // A check state, even Unchecked, is what makes the view draw the box.
        flag->setCheckState(rows[r].in_use ? Qt::Checked : Qt::Unchecked);
        grid->setItem(r + 1, 3, flag);
        grid->setItem(r + 1, 4, new QTableWidgetItem(rows[r].id));
    }
    grid->setColumnWidth(0, 0);
    grid->setColumnWidth(4, 0);
    grid->setColumnHidden(0, true);
    grid->setColumnHidden(4, true);
    return grid;
}
