/*
 * Builds a title label and a find-field drop-down, both children of the widget passed in.
 */
#include "reference/reference_controls.h"

#include "platform/fonts.h"
#include "reference/tax_items.h"

#include <QComboBox>
#include <QLabel>

QLabel* reference_title_label(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("标题标签"));
    title->setFont(mapped_font(QStringLiteral("宋体"), 14, true));
    title->setAlignment(Qt::AlignCenter);
    return title;
}

QComboBox* tax_item_find_combo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("组合框1"));
    combo->setAccessibleName(QStringLiteral("组合框1"));
    combo->setEditable(true);
    // A typed text is looked up in the list, never added to it.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(tax_item_find_fields());
    // Filling an empty combo box selects its first entry, so the choice is taken back after
    // addItems(); done earlier it would have no effect.
    combo->setCurrentIndex(-1);
    return combo;
}
