#pragma once

#include "listkit/custom_columns.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
struct AppContext;

// The dialog frame of a custom formula column (413 x 168): the name 新列名编辑框, the columns offered for
// references 列内容 (choosing one appends "[" + title + "]" to the formula), the formula 公式编辑框, 确定
// and 取消, and the two hint lines. 取消 changes nothing.
class FormulaDialog : public QDialog {
    Q_OBJECT

public:
    // Receives the name and formula once every check of 确定 has passed; the dialog closes afterwards.
    using Accepted = std::function<void(const QString& name, const QString& formula)>;

    QString name() const;
    QString formula() const;

protected:
    FormulaDialog(AppContext& context, const QString& caption, const QStringList& offered_columns, QWidget* parent);

    // The checks of 确定: a refusal, or nothing when the column may be taken.
    virtual std::optional<FormulaRefusal> check() const = 0;

    AppContext& context_;
    QLineEdit* name_edit_ = nullptr;
    QComboBox* columns_ = nullptr;
    QLineEdit* formula_edit_ = nullptr;
    Accepted accepted_;

private:
    void insert_reference(int index);
    void confirm();
};

// "公式设置": a new custom column. Offers the ticked print columns; its checks are those of an added column.
class AddFormulaDialog : public FormulaDialog {
    Q_OBJECT

public:
    AddFormulaDialog(AppContext& context, const QStringList& offered_columns, const QList<CheckItem>& list_columns,
                     Accepted on_add, QWidget* parent);

protected:
    std::optional<FormulaRefusal> check() const override;

private:
    QList<CheckItem> list_columns_;
};

// "修改公式设置": changes a custom column; remembers its name as editing_column_old_name, which is not tested
// against itself.
class ModifyFormulaDialog : public FormulaDialog {
    Q_OBJECT

public:
    ModifyFormulaDialog(AppContext& context, const QStringList& offered_columns, const QList<CheckItem>& list_columns,
                        const QString& name, const QString& formula, Accepted on_modify, QWidget* parent);

protected:
    std::optional<FormulaRefusal> check() const override;

private:
    QList<CheckItem> list_columns_;
};
