#pragma once

#include "collection/collection_details.h"

#include <QDialog>
#include <functional>

struct AppContext;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

// "筛选查询": the criteria of a filter of the collection details. A modeless window owned by the details
// window; 确 认 hands the criteria to the details window, which runs the query, and the dialog closes once
// the query has succeeded.
class CollectionFilterDialog : public QDialog {
    Q_OBJECT
public:
    // `apply` runs the query for the criteria and answers whether it succeeded.
    CollectionFilterDialog(AppContext& context, std::function<bool(const CollectionFilter&)> apply, QWidget* parent);

    CollectionFilter criteria() const;

public slots:
    void confirm();

private:
    std::function<bool(const CollectionFilter&)> apply_;
    QDateEdit* from_edit_ = nullptr;
    QDateEdit* to_edit_ = nullptr;
    QCheckBox* field_check_ = nullptr;
    QComboBox* field_combo_ = nullptr;
    QComboBox* match_combo_ = nullptr;
    QLineEdit* value_edit_ = nullptr;
    QRadioButton* all_radio_ = nullptr;
    QRadioButton* normal_radio_ = nullptr;
    QRadioButton* voided_radio_ = nullptr;
};
