#pragma once

#include "listkit/print_settings_choices.h"
#include "platform/message_box.h"

#include <QString>
#include <QStringList>

#include <optional>

// Custom formula columns. The store is a flat list of texts, one pair per column: name, formula, name,
// formula, ... in the order of the rows of 自定义列表框, so row i of that list is pair i of the store.

// A formula is column references "[title]", numbers, + - * /, brackets and blanks. The test counts every
// reference as the number 5 and evaluates what remains; a "[" without a later "]" makes it invalid.
bool formula_is_valid(const QString& formula);

// The formula with every reference replaced by " 5", or nothing when a "[" has no "]" after it.
std::optional<QString> neutralised_formula(const QString& formula);

// A name is taken when it equals exactly the title of any list column (printed or not) or the name of
// any custom column.
bool column_name_taken(const QString& name, const QList<CheckItem>& list_columns, const QStringList& store);

// The names of the store's columns, in order.
QStringList custom_column_names(const QStringList& store);

// Why a dialog's 确定 is refused: message, icon and title of the box, and whether the focus goes to the
// formula box.
struct FormulaRefusal {
    QString message;
    MessageIcon icon = MessageIcon::Information;
    QString title;
    bool focus_formula = false;
    friend bool operator==(const FormulaRefusal&, const FormulaRefusal&) = default;
};

// The checks of 确定 in the add dialog: both boxes filled, a valid formula, a free name.
std::optional<FormulaRefusal> check_added_column(const QString& name, const QString& formula,
                                                 const QList<CheckItem>& list_columns, const QStringList& store);

// The checks of 确定 in the modify dialog; the name is tested only when it differs from `old_name`.
std::optional<FormulaRefusal> check_modified_column(const QString& name, const QString& formula,
                                                    const QString& old_name, const QList<CheckItem>& list_columns,
                                                    const QStringList& store);

// Changes of the store; each keeps the pairs in row order. A row outside the store changes nothing and
// answers false.
void append_custom_column(QStringList& store, const QString& name, const QString& formula);
bool replace_custom_column(QStringList& store, int row, const QString& name, const QString& formula);
bool remove_custom_column(QStringList& store, int row);
