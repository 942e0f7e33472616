// The pictures of the main window: one size per page of the navigation panel and one for the toolbar,
// each drawn at that size (never smaller), so the captions of a row stand on one line.

#include "app/main_window.h"
#include "app/navigation_panel.h"
#include "fixture.h"
#include "login_helpers.h"
#include "widgets/pictures.h"

#include <QAbstractButton>
#include <QAction>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QtTest>

namespace {

// The picture as drawn at `size`: its size, and whether anything at all is drawn.
struct Drawn {
    QSize size;
    bool painted = false;
};

Drawn drawn_picture(const QIcon& icon, const QSize& size)
{
    const QImage image = icon.pixmap(size).toImage();
    Drawn drawn{image.size(), false};
    for (int y = 0; y < image.height() && !drawn.painted; ++y) {
        for (int x = 0; x < image.width() && !drawn.painted; ++x)
            drawn.painted = qAlpha(image.pixel(x, y)) > 0;
    }
    return drawn;
}

} // namespace

class TestMainWindowPictures : public QObject {
    Q_OBJECT
private slots:
    void pictureOfSizeFillsTheSize_data();
    void pictureOfSizeFillsTheSize();
    void onePictureSizePerPage();
    void onePictureSizeOnTheToolbar();
};

void TestMainWindowPictures::pictureOfSizeFillsTheSize_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<QSize>("size");
    for (const QStyle::StandardPixmap picture : {QStyle::SP_DriveFDIcon, QStyle::SP_BrowserReload,
                                                 QStyle::SP_MessageBoxInformation, QStyle::SP_FileIcon}) {
        for (const QSize size : {QSize(24, 24), QSize(48, 48)})
            QTest::addRow("%d at %d", int(picture), size.width()) << int(picture) << size;
    }
}

void TestMainWindowPictures::pictureOfSizeFillsTheSize()
{
    QFETCH(int, picture);
    QFETCH(QSize, size);
    const QIcon icon = picture_of_size(QApplication::style()->standardIcon(QStyle::StandardPixmap(picture)), size);
    QCOMPARE(icon.actualSize(size), size);
    const Drawn drawn = drawn_picture(icon, size);
    QCOMPARE(drawn.size, size);
    QVERIFY(drawn.painted);
}

void TestMainWindowPictures::onePictureSizePerPage()
{
    TestProgram program;
    QVERIFY(program.valid());
    const auto window = start_logged_in(program);
    NavigationPanel* panel = window->findChild<NavigationPanel*>();
    QVERIFY(panel);
    for (int page = 0; page < panel->pages()->count(); ++page) {
        const QList<QAbstractButton*> buttons = panel->pages()->widget(page)->findChildren<QAbstractButton*>();
        QVERIFY(!buttons.isEmpty());
        const QSize size = buttons.first()->iconSize();
        for (QAbstractButton* button : buttons) {
            QCOMPARE(button->iconSize(), size);
            const Drawn drawn = drawn_picture(button->icon(), size);
            QVERIFY2(drawn.size == size && drawn.painted, qPrintable(button->text()));
        }
        // Buttons side by side (their heights overlap) stand in one row with one top and one height, so
        // their pictures and captions line up; a smaller button centred in its row would stand lower.
        for (QAbstractButton* a : buttons) {
            for (QAbstractButton* b : buttons) {
                if (a == b || a->y() > b->geometry().bottom() || b->y() > a->geometry().bottom())
                    continue;
                QVERIFY2(a->y() == b->y() && a->height() == b->height(),
                         qPrintable(a->text() + QStringLiteral(" / ") + b->text()));
            }
        }
        // Two rows at most, as the pages are laid out.
        QSet<int> tops;
        for (QAbstractButton* button : buttons)
            tops.insert(button->y());
        QVERIFY2(tops.size() <= 2, qPrintable(QString::number(tops.size())));
    }
}

void TestMainWindowPictures::onePictureSizeOnTheToolbar()
{
    TestProgram program;
    QVERIFY(program.valid());
    const auto window = start_logged_in(program);
    QToolBar* toolbar = window->findChild<QToolBar*>(QStringLiteral("工具条1"));
    QVERIFY(toolbar);
    int pictures = 0;
    for (const QAction* action : toolbar->actions()) {
        if (action->isSeparator())
            continue;
        const Drawn drawn = drawn_picture(action->icon(), toolbar->iconSize());
        QVERIFY2(drawn.size == toolbar->iconSize() && drawn.painted, qPrintable(action->text()));
        ++pictures;
    }
    QCOMPARE(pictures, 7);
}

QTEST_MAIN(TestMainWindowPictures)
#include "test_main_window_pictures.moc"
