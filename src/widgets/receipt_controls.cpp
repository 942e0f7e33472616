#include "widgets/receipt_controls.h"

#include <QDateEdit>
#include <QLabel>

QDateEdit* receipt_date_box(const QString& name, QWidget* parent)
{
    auto* date = new QDateEdit(parent);
    date->setObjectName(name);
    date->setAccessibleName(name);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    return date;
}

QLabel* receipt_label(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 21);
    return label;
}
