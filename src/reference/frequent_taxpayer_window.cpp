/*
 * Lists the common taxpayers in a grid where the operator ticks the frequent ones, then saves the
 * ticks or prints the list. The grid holds the working state: load() fills it from the database,
 * and save_flags() reads it back row by row. The hidden link between the two is the column order,
 * since the flag and the ID are fetched by position. load() and save_flags() share one database
 * handle, which each closes and opens afresh before use.
 */
#include "reference/frequent_taxpayer_window.h"

#include "core/app_context.h"
#include "platform/message_box.h"
#include "reference/frequent_flags.h"
#include "reference/grid_printing.h"
#include "reference/reference_controls.h"
#include "widgets/controls.h"
#include "widgets/reference_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Positions, counted from 0, in the column list that load() gives the grid: 常用否 is the fourth and
// 记录ID the fifth. If a column is moved there, these must follow, or save_flags() reads the wrong
// cells.
constexpr int flag_column = 3;
constexpr int id_column = 4;

const QString caption = QStringLiteral("常用纳税人设置");

} // namespace

FrequentTaxpayerWindow::FrequentTaxpayerWindow(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("FrequentTaxpayerWindow"));
    setWindowTitle(caption);
    setModal(true);
    setFixedSize(644, 597);

    QLabel* title = reference_title_label(QStringLiteral("是否为常用纳税人设置"), this);
    grid_ = new ReferenceGrid(this);
    save_button_ = named_button(QStringLiteral("按钮1"), QStringLiteral("保存设置"), this);
    preview_button_ = named_button(QStringLiteral("打印按钮"), QStringLiteral("打印预览"), this);
    exit_button_ = named_button(QStringLiteral("关闭按钮"), QStringLiteral("退  出"), this);
    exit_button_->setToolTip(QStringLiteral("退出"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_button_);
    buttons->addWidget(preview_button_);
    buttons->addWidget(exit_button_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    connect(save_button_, &QPushButton::clicked, this, &FrequentTaxpayerWindow::save_flags);
    connect(preview_button_, &QPushButton::clicked, this, &FrequentTaxpayerWindow::preview);
    connect(exit_button_, &QPushButton::clicked, this, &FrequentTaxpayerWindow::exit_window);

    // Comes last because it fills grid_, which has to exist by then.
    load();
}

void FrequentTaxpayerWindow::load()
{
    database_.close();
    context_.open_window_database(database_);
    // Only 常用否 is the operator's: the other cells, 记录ID above all, cannot be changed, so no flag is
    // ever stored on another taxpayer.
    using Kind = ReferenceGridColumn::Kind;
    grid_->set_columns({{QStringLiteral("纳税人代码"), 80, Kind::Text, true},
                        {QStringLiteral("纳税人名称"), 200, Kind::Text, true},
                        {QStringLiteral("注册类型"), 100, Kind::Text, true},
                        {QStringLiteral("常用否"), 50, Kind::Check, false},
                        {QStringLiteral("记录ID"), 50, Kind::Text, true}});
    QVector<QStringList> rows;
    // The values follow the order of the columns set above. A failed query gives no rows, so the
    // grid then looks the same as for an empty table.
    for (const FrequentFlagRow& row : read_frequent_flags(database_))
        rows.append({row.code, row.name, row.registration_type, ReferenceGrid::check_text(row.frequent), row.id});
    grid_->append_rows(rows);
}

// Sends every row, not just the changed ones, as the grid's ticks are not compared with the stored
// flags.
void FrequentTaxpayerWindow::save_flags()
{
    database_.close();
    context_.open_window_database(database_);
    QVector<FrequentFlagRow> rows;
    rows.reserve(grid_->data_row_count());
    // The taxpayers start at grid row 1, so row 0 is skipped. Only the flag and the ID are filled
    // in, which is all that save_frequent_flags uses.
    for (int row = 1; row < grid_->rowCount(); ++row) {
        FrequentFlagRow flag;
        flag.frequent = grid_->is_checked(row, flag_column);
        flag.id = grid_->cell_text(row, id_column);
        rows.append(flag);
    }
    // The result is the number of rows that failed. One message covers any number of them, the
    // other rows stay stored, and a full success shows nothing.
    if (save_frequent_flags(database_, rows) > 0)
        context_.services.messages->show(this, QStringLiteral("失败"));
}

void FrequentTaxpayerWindow::preview()
{
    // Hands over the grid itself and does not read the table again, so ticks need not be saved
    // before a preview.
    print_reference_grid(context_, this, *grid_, caption, {}, true);
}

void FrequentTaxpayerWindow::exit_window()
{
    // This mode belongs to the shared application state and outlives the window, so it is cleared
    // before closing.
    context_.state.tax_item_pick_mode = false;
    close();
}
