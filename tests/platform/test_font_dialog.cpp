// The font dialog that also chooses the colour, and the colour dialog, driven as the operator does.

#include "platform/colour_dialog.h"
#include "platform/font_dialog.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Runs `action` on the modal dialog that is open once the event loop next runs; a dialog that `action`
// left open is cancelled, so a failed step never hangs the test.
void on_next_modal(const std::function<void(QDialog*)>& action)
{
    // The zero timer fires inside the event loop that the modal dialog runs, so this must be
    // called before the blocking call that opens the dialog. The action is copied because this
    // function has returned by then.
    QTimer::singleShot(0, [action] {
        // The pointer becomes null if the action gets the dialog deleted, so the check afterwards
        // never touches a dead object.
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        action(dialog);
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
}

QPushButton* ok_button(QDialog* dialog)
{
    // The dialog's own buttons, not those of the font dialog embedded in it.
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            return ok;
    }
    return nullptr;
}

} // namespace

// The services block until their dialog closes, so a test queues its steps with on_next_modal and
// only then calls the service. The steps may capture locals by reference, because the service call
// returns after they have run.
class FontDialogTest : public QObject {
    Q_OBJECT

private slots:
    void colours_convert_data()
    {
        QTest::addColumn<int>("bgr");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("black") << 0 << QColor(0, 0, 0);
        QTest::newRow("white") << 0x00FFFFFF << QColor(255, 255, 255);
        QTest::newRow("red in the low byte") << 0x000000FF << QColor(255, 0, 0);
        QTest::newRow("blue in the high byte") << 0x00FF0000 << QColor(0, 0, 255);
        // The bytes are blue CE (206), green DF (223) and red DE (222), from high to low.
        QTest::newRow("built-in title colour") << 0x00CEDFDE << QColor(222, 223, 206);
    }

    void colours_convert()
    {
        QFETCH(int, bgr);
        QFETCH(QColor, colour);
        QCOMPARE(colour_from_bgr(bgr), colour);
        // Converting back must give the same number, so nothing may be set above the low 24 bits.
        QCOMPARE(bgr_from_colour(colour), bgr);
    }

    void colour_dialog_gives_the_chosen_colour_or_nothing()
    {
        QtColourDialogService service;
        QColor shown;
        on_next_modal([&](QDialog* dialog) {
            auto* colours = qobject_cast<QColorDialog*>(dialog);
            // A failed QVERIFY leaves only this lambda; on_next_modal then cancels the dialog and
            // the test goes on to its own comparisons.
            QVERIFY(colours);
            shown = colours->currentColor();
            colours->setCurrentColor(QColor(1, 2, 3));
            colours->accept();
        });
        // Red 1 goes into the low byte, green 2 into the middle and blue 3 into the high one,
        // which gives 0x030201.
        QCOMPARE(service.choose_colour(nullptr, 0x00CEDFDE), std::optional<int>(0x030201));
        QCOMPARE(shown, QColor(222, 223, 206));

        on_next_modal([](QDialog* dialog) { dialog->reject(); });
        // Cancelling must differ from choosing black, whose value is 0.
        QCOMPARE(service.choose_colour(nullptr, 0), std::nullopt);
    }

    void font_dialog_keeps_an_unchanged_font()
    {
        QtFontDialogService service;
        QString shown_family;
        on_next_modal([&](QDialog* dialog) {
            auto* fonts = dialog->findChild<QFontDialog*>();
            QVERIFY(fonts);
            shown_family = fonts->currentFont().family();
            QPushButton* ok = ok_button(dialog);
            QVERIFY(ok);
            ok->click();
        });
        const std::optional<ChosenFont> chosen = service.choose_font(nullptr, ChosenFont());
        QVERIFY(chosen.has_value());
        // The dialog shows the installed substitute, but an untouched choice must return the
        // original family name, not the substitute's.
        QCOMPARE(shown_family, mapped_font_family("宋体"));
        QCOMPARE(*chosen, ChosenFont()); // 宋体 keeps its own name

        on_next_modal([](QDialog* dialog) { dialog->reject(); });
        QCOMPARE(service.choose_font(nullptr, ChosenFont()), std::nullopt);
    }

    void font_dialog_chooses_font_and_colour()
    {
        QtFontDialogService service;
        // Another installed family that has a bold face.
        QString family;
        for (const QString& candidate : QFontDatabase::families()) {
            // The family must differ from the one shown at first, or a lost choice would go
            // unnoticed.
            if (candidate != mapped_font_family("宋体") && QFontDatabase::styles(candidate).contains("Bold")) {
                family = candidate;
                break;
            }
        }
        QVERIFY(!family.isEmpty());
        on_next_modal([&](QDialog* dialog) {
            auto* fonts = dialog->findChild<QFontDialog*>();
            QFont font(family);
            font.setPointSize(20);
            font.setBold(true);
            fonts->setCurrentFont(font);
            QPushButton* colour_button = nullptr;
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == "颜色...")
                    colour_button = button;
            }
            QVERIFY(colour_button);
            // Queued before the click, because the click opens the colour dialog and returns only
            // when that has closed. The OK click after it therefore sees the new colour.
            on_next_modal([](QDialog* colours) {
                qobject_cast<QColorDialog*>(colours)->setCurrentColor(QColor(0x12, 0x34, 0x56));
                colours->accept();
            });
            colour_button->click();
            ok_button(dialog)->click();
        });
        const std::optional<ChosenFont> chosen = service.choose_font(nullptr, ChosenFont());
        QVERIFY(chosen.has_value());
        QCOMPARE(chosen->family, QFont(family).family());
        QCOMPARE(chosen->point_size, 20.0);
        QVERIFY(chosen->bold);
        // Red 0x12 is the low byte and blue 0x56 the high one, so the digits appear in reverse
        // order.
        QCOMPARE(chosen->colour, 0x563412);
    }
};

QTEST_MAIN(FontDialogTest)
#include "test_font_dialog.moc"
