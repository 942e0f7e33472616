#pragma once

// Lists and grids shaped like the program's own, for the tests of the list toolkit and of the windows that
// hand their lists to it.

#include "widgets/report_list_view.h"
#include "widgets/report_list_widget.h"

#include <QDialog>
#include <QStringList>
#include <QVector>

#include <functional>

class QListWidget;
class QTableWidget;

// The receipt summary's ten columns: titles, widths in pixels and alignments (金额 right, 税票状态 centred).
QVector<ReportColumn> receipt_summary_columns();
// Data rows of a receipt summary (receipt numbers with leading zeros, used, unused and voided forms).
QVector<QStringList> receipt_summary_data_rows();
// The totals row the summary appends below `data_rows`: column 6 "合   计 ( N 份 )", column 7 the sum of
// the used rows' amounts as a grouped money text, every other cell empty.
QStringList receipt_summary_totals_row(const QVector<QStringList>& data_rows);
// The data rows followed by their totals row.
QVector<QStringList> receipt_summary_rows();

// A ReportListWidget named "超级列表框" with the summary's columns and rows (the totals row last). With
// `check_boxes` every row carries an unticked check box in column 0.
ReportListWidget* make_receipt_summary_list(QWidget* parent = nullptr, bool check_boxes = false);
// A report list with the summary's columns and the given rows.
ReportListWidget* make_report_list(const QVector<ReportColumn>& columns, const QVector<QStringList>& rows,
                                   QWidget* parent = nullptr, bool check_boxes = false);
// The same lists on a row model (the long lists' ReportListView), named "超级列表框".
ReportListView* make_report_list_view(const QVector<ReportColumn>& columns, const QVector<QStringList>& rows,
                                      QWidget* parent = nullptr);
ReportListView* make_receipt_summary_list_view(QWidget* parent = nullptr);
// The same list as a QTableWidget (horizontal header titles and alignments, cells as items), named
// "表格列表".
QTableWidget* make_receipt_summary_table(QWidget* parent = nullptr);
// A QListWidget (a list that is not in report view) holding the given texts, named "列表框".
QListWidget* make_plain_list(const QStringList& texts, QWidget* parent = nullptr);

// A dialog that holds a list, to be run modally as the list windows are. `run_modal` shows it with exec(),
// runs `while_open` inside its modal loop and closes it afterwards, unless `while_open` did.
class ListHostDialog : public QDialog {
public:
    explicit ListHostDialog(QWidget* parent = nullptr);
    // Takes ownership of `list` and lays it out in the dialog.
    void hold(QWidget* list);
    int run_modal(const std::function<void()>& while_open);
};

// A registration-type-shaped grid named "表格1": row 0 holds the titles "", "编号", "注册类型", "使用否",
// "记录ID"; columns 0 and 4 are hidden (width 0); column 3 carries check boxes (ticked per `in_use`).
// Each data row is {number, type name, id}.
struct RegistrationRow {
    QString number;
    QString name;
    bool in_use = false;
    QString id;
};
QVector<RegistrationRow> registration_rows();
QTableWidget* make_registration_grid(const QVector<RegistrationRow>& rows = registration_rows(),
                                     QWidget* parent = nullptr);
