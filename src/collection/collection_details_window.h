#pragma once

#include "collection/collection_details.h"
#include "collection/collection_filter_dialog.h"

#include <QDialog>
#include <QPointer>

struct AppContext;
class QGroupBox;
class QProgressBar;
class QPushButton;
class ReportListView;

// "征收明细": every stored certificate line with the totals row of the lines in state "正常". The operator
// shows all lines or a filter's, exports the list into the details workbook and opens a line's
// certificate. The window queries on the shared connection; it exists once at a time (app_state's
// collection_details_open).
class CollectionDetailsWindow : public QDialog {
    Q_OBJECT
public:
    explicit CollectionDetailsWindow(AppContext& context, QWidget* parent = nullptr);
    ~CollectionDetailsWindow() override;

    ReportListView* list() const { return list_; }
    CollectionFilterDialog* filter_dialog() const { return filter_dialog_; }

public slots:
    // 显示所有.
    void show_all();
    // 查  询: opens the filter dialog, or raises the open one with its values.
    void open_filter();
    // Runs the filter's query and fills the list; false (with its message) when the query fails.
    bool apply_filter(const CollectionFilter& filter);
    // 导  出: the list into a copy of the details workbook.
    void export_list();
    // Opens the certificate of a list row (the double-click).
    void open_certificate_of_row(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Closing the window frees the list's rows at once.
    void done(int result) override;

private:
    // Places the group box and the list for the window's size.
    void place_list();
    // Fills the list with the lines of the filter (every line without one) and their totals row, or, when
    // the query fails, empties it and shows the failure; false then.
    bool fill(const CollectionFilter* filter);

    AppContext& context_;
    QWidget* button_bar_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QGroupBox* group_ = nullptr;
    ReportListView* list_ = nullptr;
    QPointer<CollectionFilterDialog> filter_dialog_;
};
