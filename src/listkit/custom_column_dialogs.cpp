/*
 * Runs the dialog in which a custom formula column is named and its formula typed, in an adding
 * and a modifying variant. The base class builds the controls and handles 确定, while each derived
 * class supplies the caption, the callback and the check. A press of 确定 goes through confirm() to
 * the virtual check(), and only a pass reaches the callback, so storing the column is left to
 * whoever opened the dialog. The existing custom columns are read from the shared state, whereas
 * the list columns are a copy taken at construction.
 */
#include "listkit/custom_column_dialogs.h"

#include "core/app_context.h"
#include "platform/message_box.h"
#include "widgets/controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel* placed_label(const QString& text, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

} // namespace

FormulaDialog::FormulaDialog(AppContext& context, const QString& caption, const QStringList& offered_columns,
                             QWidget* parent)
    : QDialog(parent), context_(context)
{
    setWindowTitle(caption);
    setFixedSize(413, 168);

    name_edit_ = named_edit(QStringLiteral("新列名编辑框"), this);
    columns_ = new QComboBox(this);
    columns_->setObjectName(QStringLiteral("列内容"));
    columns_->setAccessibleName(QStringLiteral("列内容"));
    columns_->setEditable(false);
    // Offer the columns with none chosen, so that choosing any of them (the first too) inserts it.
    columns_->addItems(offered_columns);
    // Must follow addItems, because a combo box that is not editable selects its first entry as
    // soon as an empty one is filled.
    columns_->setCurrentIndex(-1);
    formula_edit_ = named_edit(QStringLiteral("公式编辑框"), this);

    QLabel* name_label = placed_label(QStringLiteral("新增列名:"), QRect(10, 12, 62, 20), this);
    name_label->setBuddy(name_edit_);
    name_edit_->setGeometry(74, 10, 130, 22);
    QLabel* columns_label = placed_label(QStringLiteral("相关计算列:"), QRect(212, 12, 72, 20), this);
    columns_label->setBuddy(columns_);
    columns_->setGeometry(286, 10, 117, 22);
    QLabel* formula_label = placed_label(QStringLiteral("公式:"), QRect(10, 44, 62, 20), this);
    formula_label->setBuddy(formula_edit_);
    formula_edit_->setGeometry(74, 42, 329, 22);
    placed_label(QStringLiteral("运算符号说明:“+”、“-”、“*”、“/”、括号嵌套。"), QRect(10, 72, 393, 20), this);
    placed_label(QStringLiteral("公式样式:[第一列]*12(52+13)/(14-3)-[第三列]"), QRect(10, 96, 393, 20), this);

    QPushButton* ok = caption_button(QStringLiteral("确定"), this);
    ok->setGeometry(232, 128, 80, 28);
    QPushButton* cancel = caption_button(QStringLiteral("取消"), this);
    cancel->setGeometry(322, 128, 80, 28);

    // activated also fires when the entry already shown is chosen again, so one column can be
    // inserted twice in a row; a signal for index changes would miss that.
    connect(columns_, &QComboBox::activated, this, &FormulaDialog::insert_reference);
    connect(ok, &QPushButton::clicked, this, &FormulaDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    name_edit_->setFocus();
}

QString FormulaDialog::name() const
{
    return name_edit_->text();
}

QString FormulaDialog::formula() const
{
    return formula_edit_->text();
}

void FormulaDialog::insert_reference(int index)
{
    if (index < 0)
        return;
    // The reference goes to the end of the text, wherever the cursor stands: "2*" becomes "2*[A]"
    // when the entry A is chosen.
    formula_edit_->setText(formula_edit_->text() + u'[' + columns_->itemText(index) + u']');
    formula_edit_->setFocus();
}

void FormulaDialog::confirm()
{
    // A refusal leaves the dialog open with both texts as typed, so the operator can correct them
    // and press 确定 again.
    if (const std::optional<FormulaRefusal> refusal = check()) {
        context_.services.messages->show(this, refusal->message, MessageButtons::Ok, refusal->icon, refusal->title);
        if (refusal->focus_formula)
            formula_edit_->setFocus();
        return;
    }
    // The callback runs before accept(), so it has already finished when a modal call of the
    // dialog returns. An empty callback is allowed and skipped; the texts can still be read
    // through name() and formula().
    if (accepted_)
        accepted_(name(), formula());
    accept();
}

AddFormulaDialog::AddFormulaDialog(AppContext& context, const QStringList& offered_columns,
                                   const QList<CheckItem>& list_columns, Accepted on_add, QWidget* parent)
    : FormulaDialog(context, QStringLiteral("公式设置"), offered_columns, parent), list_columns_(list_columns)
{
    setObjectName(QStringLiteral("AddFormulaDialog"));
    accepted_ = std::move(on_add);
}

std::optional<FormulaRefusal> AddFormulaDialog::check() const
{
    // The store is read at each press of 确定, so the test for a free name sees the custom columns
    // as they are at that moment.
    return check_added_column(name(), formula(), list_columns_, context_.state.custom_column_store);
}

ModifyFormulaDialog::ModifyFormulaDialog(AppContext& context, const QStringList& offered_columns,
                                         const QList<CheckItem>& list_columns, const QString& name,
                                         const QString& formula, Accepted on_modify, QWidget* parent)
    : FormulaDialog(context, QStringLiteral("修改公式设置"), offered_columns, parent), list_columns_(list_columns)
{
    setObjectName(QStringLiteral("ModifyFormulaDialog"));
    accepted_ = std::move(on_modify);
    name_edit_->setText(name);
    formula_edit_->setText(formula);
    // check() takes the old name from this shared value and not from the name box, which the
    // operator may have changed by then. It has to hold the opening name until the dialog closes.
    context_.state.editing_column_old_name = name;
}

std::optional<FormulaRefusal> ModifyFormulaDialog::check() const
{
    return check_modified_column(name(), formula(), context_.state.editing_column_old_name, list_columns_,
                                 context_.state.custom_column_store);
}
