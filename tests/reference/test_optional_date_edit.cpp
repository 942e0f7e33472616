// The date box that may be empty: empty at first, Delete empties it, typing or stepping an empty box
// starts from today's date, and a set date reads back as set.

#include "reference/optional_date_edit.h"

#include <QCalendarWidget>
#include <QTest>

namespace {

// A fixed date handed to each box as its source of today, so the results do not depend on the
// clock. Its year, month and day all differ from the 2025-02-28 used as the set date.
const QDate today(2026, 12, 21);

} // namespace

class OptionalDateEditTest : public QObject {
    Q_OBJECT

private slots:
    void empty_until_set()
    {
        OptionalDateEdit box(QStringLiteral("登记日期框"), [] { return today; });
        QVERIFY(box.is_empty());
        // An empty box reads back as an invalid QDate, and setting an invalid QDate empties it
        // again, so callers need no separate flag.
        QVERIFY(!box.value().isValid());
        QCOMPARE(box.text().trimmed(), QString());
        QCOMPARE(box.objectName(), QStringLiteral("登记日期框"));
        QCOMPARE(box.accessibleName(), QStringLiteral("登记日期框"));
        box.set_value(QDate(2025, 2, 28));
        QCOMPARE(box.value(), QDate(2025, 2, 28));
        QCOMPARE(box.text(), QStringLiteral("2025-02-28"));
        box.set_value(QDate());
        QVERIFY(box.is_empty());
        QCOMPARE(box.text().trimmed(), QString());
    }

    void keys_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("Delete empties a set box") << QDate(2025, 2, 28) << int(Qt::Key_Delete) << QDate();
        QTest::newRow("Delete keeps an empty box empty") << QDate() << int(Qt::Key_Delete) << QDate();
        // The first step on an empty box only fills in today, for Up and Down alike; it does not
        // also move the year to 2027 or 2025.
        QTest::newRow("Up on an empty box gives today") << QDate() << int(Qt::Key_Up) << today;
        QTest::newRow("Up on a set box steps it") << QDate(2025, 2, 28) << int(Qt::Key_Up) << QDate(2026, 2, 28);
        QTest::newRow("Down on an empty box gives today") << QDate() << int(Qt::Key_Down) << today;
    }

    void keys()
    {
        QFETCH(QDate, start);
        QFETCH(int, key);
        QFETCH(QDate, expected);
        OptionalDateEdit box(QStringLiteral("框"), [] { return today; });
        box.set_value(start);
        box.show();
        box.setFocus();
        // The step acts on the selected section, so the year is chosen here: Up turns 2025-02-28
        // into 2026-02-28.
        box.setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClick(&box, Qt::Key(key));
        QCOMPARE(box.value(), expected);
    }

    void typing_a_digit_into_an_empty_box_starts_from_today()
    {
        OptionalDateEdit box(QStringLiteral("框"), [] { return today; });
        box.show();
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_2, Qt::NoModifier);
        QVERIFY(!box.is_empty());
        // Only the month is compared, because the typed 2 may itself change part of the date.
        QCOMPARE(box.value().month(), today.month());
    }

    void calendar_of_an_empty_box_opens_on_this_month()
    {
        OptionalDateEdit box(QStringLiteral("框"), [] { return today; });
        box.show();
        QCalendarWidget* calendar = box.calendarWidget();
        // The popup that holds the calendar, opened as the box opens it.
        QWidget* popup = calendar->window();
        // window() gives the topmost parent of the calendar. If that were the box itself, showing
        // and hiding it would test nothing about the popup.
        QVERIFY(popup != &box);
        popup->show();
        QCOMPARE(calendar->yearShown(), today.year());
        QCOMPARE(calendar->monthShown(), today.month());
        popup->hide();
        // Opening the calendar on today's month must not fill the box, as no day was picked.
        QVERIFY(box.is_empty());
    }
};

QTEST_MAIN(OptionalDateEditTest)
#include "test_optional_date_edit.moc"
