#include "reference/optional_date_edit.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>

namespace {

// The lowest date of the box stands for "no date": the box shows the blank special text for it.
const QDate no_date(1900, 1, 1);

} // namespace

OptionalDateEdit::OptionalDateEdit(const QString& name, std::function<QDate()> today, QWidget* parent)
    : QDateEdit(parent), today_(std::move(today))
{
    setObjectName(name);
    setAccessibleName(name);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(no_date);
    // A special text must not be empty to be shown; one blank reads as an empty box.
    setSpecialValueText(QStringLiteral(" "));
    set_value(QDate());
    calendarWidget()->installEventFilter(this);
}

QDate OptionalDateEdit::value() const
{
    const QDate shown = date();
    return shown == no_date ? QDate() : shown;
}

void OptionalDateEdit::set_value(const QDate& date)
{
    setDate(date.isValid() && date > no_date ? date : no_date);
}

void OptionalDateEdit::start_from_today()
{
    if (is_empty() && today_)
        set_value(today_());
}

void OptionalDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        clear_value();
        event->accept();
        return;
    }
    if (!event->text().isEmpty() && event->text().at(0).isDigit())
        start_from_today();
    QDateEdit::keyPressEvent(event);
}

bool OptionalDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The calendar of an empty box opens on today's month; the box stays empty until a day is chosen.
    if (watched == calendarWidget() && event->type() == QEvent::Show && is_empty() && today_) {
        const QDate today = today_();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QDateEdit::eventFilter(watched, event);
}

void OptionalDateEdit::stepBy(int steps)
{
    if (is_empty()) {
        start_from_today();
        return;
    }
    QDateEdit::stepBy(steps);
}

QAbstractSpinBox::StepEnabled OptionalDateEdit::stepEnabled() const
{
    // An empty box sits on the lowest date; either step fills it with today's date.
    if (is_empty())
        return StepUpEnabled | StepDownEnabled;
    return QDateEdit::stepEnabled();
}
