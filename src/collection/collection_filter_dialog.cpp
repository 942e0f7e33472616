/*
 * Collects the criteria for the collection details and hands them to a callback that runs the
 * query. The constructor sets defaults that match the whole current month so far and all receipt
 * states. Confirming reads the controls afresh into a CollectionFilter, passes it to the callback
 * and closes the dialog only on success, so after a failure the operator can change the values and
 * try again. The dialog itself never touches the database.
 */
#include "collection/collection_filter_dialog.h"

#include "core/app_context.h"
#include "platform/clock.h"
#include "widgets/receipt_controls.h"
#include "widgets/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QDateEdit* named_date(const QString& name, const QDate& date, QWidget* parent)
{
    QDateEdit* edit = receipt_date_box(name, parent);
    edit->setDate(date);
    return edit;
}

QComboBox* named_list(const QString& name, const QStringList& items, const QString& current, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setAccessibleName(name);
    combo->addItems(items);
    // Must follow addItems: in a list that cannot be edited, setCurrentText only selects an entry
    // that is already there.
    combo->setCurrentText(current);
    return combo;
}

QRadioButton* caption_radio(const QString& caption, QWidget* parent)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(caption);
    return radio;
}

} // namespace

CollectionFilterDialog::CollectionFilterDialog(AppContext& context,
                                               std::function<bool(const CollectionFilter&)> apply, QWidget* parent)
    : QDialog(parent), apply_(std::move(apply))
{
    setObjectName(QStringLiteral("CollectionFilterDialog"));
    setWindowTitle(QStringLiteral("筛选查询"));
    setModal(false);
    setFixedSize(470, 210);

    const QDate today = context.services.clock->today();
    auto* group = new QGroupBox(this);
    // The range runs from the first of the month to today; on the 15th it covers the 1st to the
    // 15th.
    from_edit_ = named_date(QStringLiteral("日期框1"), QDate(today.year(), today.month(), 1), group);
    to_edit_ = named_date(QStringLiteral("日期框2"), today, group);
    field_check_ = new QCheckBox(group);
    field_check_->setObjectName(QStringLiteral("选择框1"));
    field_check_->setAccessibleName(QStringLiteral("选择框1"));
    field_check_->setChecked(true);
    // Filled from the same list the query indexes, so the position of the chosen entry can serve
    // directly as the filter's field.
    field_combo_ = named_list(QStringLiteral("组合框1"), collection_filter_fields, QStringLiteral("纳税人名称"), group);
    match_combo_ = named_list(QStringLiteral("组合框2"), {QStringLiteral("等于"), QStringLiteral("包含")},
                              QStringLiteral("包含"), group);
    value_edit_ = named_edit(QStringLiteral("编辑框1"), group);
    // The three radio buttons share the group box as parent, which makes Qt treat them as mutually
    // exclusive.
    all_radio_ = caption_radio(QStringLiteral("所有税票"), group);
    normal_radio_ = caption_radio(QStringLiteral("正常税票"), group);
    voided_radio_ = caption_radio(QStringLiteral("作废税票"), group);
    all_radio_->setChecked(true);

    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("开票日期"), group));
    dates->addWidget(from_edit_);
    dates->addWidget(new QLabel(QStringLiteral("--"), group));
    dates->addWidget(to_edit_);
    dates->addStretch();
    auto* field = new QHBoxLayout;
    field->addWidget(field_check_);
    field->addWidget(field_combo_);
    field->addWidget(match_combo_);
    field->addWidget(value_edit_, 1);
    auto* states = new QHBoxLayout;
    states->addWidget(all_radio_);
    states->addWidget(normal_radio_);
    states->addWidget(voided_radio_);
    states->addStretch();
    QPushButton* confirm_button = caption_button(QStringLiteral("确 认"), group);
    QPushButton* exit_button = caption_button(QStringLiteral("退 出"), group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm_button);
    buttons->addWidget(exit_button);
    auto* inner = new QVBoxLayout(group);
    inner->addLayout(dates);
    inner->addLayout(field);
    inner->addLayout(states);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(group);

    connect(confirm_button, &QPushButton::clicked, this, &CollectionFilterDialog::confirm);
    connect(exit_button, &QPushButton::clicked, this, &QDialog::close);
}

// Copies the controls as they stand, with the value neither trimmed nor checked. The field, match
// and value are filled in even when the check box is off; field_applies then makes the query
// ignore them.
CollectionFilter CollectionFilterDialog::criteria() const
{
    CollectionFilter filter;
    filter.from = from_edit_->date();
    filter.to = to_edit_->date();
    filter.field_applies = field_check_->isChecked();
    filter.field = field_combo_->currentIndex();
    filter.contains = match_combo_->currentText() == QStringLiteral("包含");
    filter.value = value_edit_->text();
    // All is the fallback when neither of the two narrower states is chosen.
    filter.state = normal_radio_->isChecked()   ? CollectionFilter::State::Normal
                   : voided_radio_->isChecked() ? CollectionFilter::State::Voided
                                                : CollectionFilter::State::All;
    return filter;
}

void CollectionFilterDialog::confirm()
{
    // The callback runs synchronously and reports its own failure, so nothing is shown here when
    // it answers false.
    if (apply_(criteria()))
        close();
}
