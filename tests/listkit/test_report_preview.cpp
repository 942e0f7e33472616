// The preview of a report and the host's watch: the host lives exactly as long as a window titled
// "打印预览" is open (ticks driven by hand on a scripted window list), a build while a preview is open
// reuses the host without touching the open preview, the Qt preview window itself, which prints the
// report's own pages whatever paper was chosen on the way, and the road from a modal list window through
// the print settings window to a preview that takes input.

#include "fakes.h"
#include "list_fixtures.h"
#include "report_fixtures.h"

#include "core/app_context.h"
#include "listkit/list_report.h"
#include "listkit/preview_host_window.h"
#include "listkit/print_settings.h"
#include "listkit/report_pages.h"
#include "platform/report_preview.h"
#include "platform/window_list.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QFile>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Delivers the pending deleteLater() calls at once, without running an event loop. The test slots
// do not return to a loop between their steps, so without this a host or preview that has asked
// for its deletion would still exist, and the QPointer checks that follow would see it alive.
void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A scripted program for the host's watch: a list in a plain window, fake services, and a window
// list that the test edits by hand. The services point into platform, which is declared first and
// therefore destroyed last, after the window and the context.
struct WatchFixture {
    WatchFixture()
    {
        context.services = platform.services();
        list = make_receipt_summary_list(&window);
        window.show();
    }

    // A small job: three of the list's columns, no totals and one empty header part. The test that
    // wants a message in the middle of the build swaps in a long header part.
    PrintJob job(const QString& title)
    {
        PrintJob job;
        job.source_list = {&window, list};
        job.title = title;
        job.title_font = {QStringLiteral("宋体"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("39.6")};
        job.header_parts = {QString()};
        job.print_columns = {0, 3, 7};
        job.totals = {totals_none};
        job.font_size = 30;
        job.orientation = 0;
        return job;
    }

    // A build whose preview shows up in the window list as a window titled "打印预览".
    void build_with_open_preview(const QString& title)
    {
        // The hook runs when the fake service is asked to open a preview and puts the title in the
        // window list, which is where the host looks for it. It stays installed, so later builds
        // of the same fixture get an open preview too.
        platform.report_preview.on_open = [this](const FakeReportPreview::Opened&) {
            platform.window_list.bring_to_front(report_preview_title);
        };
        build_list_report(context, nullptr, job(title));
    }

    // Removes all entries with exactly this title at once. Nothing tells the host; it finds out at
    // its next tick, and the tests make the ticks themselves.
    void close_previews(const QString& title = report_preview_title)
    {
        platform.window_list.windows.removeIf([&](const ListedWindow& entry) { return entry.title == title; });
    }

    // Looked up afresh at each call, so it gives null once the host has ended its watch and is
    // going, even before the object is deleted.
    PreviewHostWindow* host() { return PreviewHostWindow::find(&window); }

    FakePlatform platform;
    AppContext context;
    QWidget window;
    ReportListWidget* list = nullptr;
};

// The cast is unchecked and holds because the previews recorded by the fake come from
// build_list_report here. The reference leads to the document itself and not to the Opened entry,
// so it stays usable when a later build adds another entry.
const ReportDocument& document_of(const FakeReportPreview::Opened& opened)
{
    return *static_cast<const ReportDocument*>(opened.document.get());
}

} // namespace

// The first tests use the scripted window list and the fake preview service, the two Qt preview
// tests use the real service, and the last two go through the print settings window. Each test
// builds its own program, so no state passes from one to the next.
class TestReportPreview : public QObject {
    Q_OBJECT

private slots:
    void the_host_goes_within_two_ticks_of_the_close()
    {
        WatchFixture fixture;
        fixture.build_with_open_preview(QStringLiteral("第一张"));
        // A QPointer turns null when the host is deleted; a plain pointer would dangle and could
        // not show the deletion.
        QPointer<PreviewHostWindow> host = fixture.host();
        QVERIFY(host);
        QVERIFY(host->is_watching());
        // While the preview is open the ticks keep the host.
        for (int i = 0; i < 3; ++i) {
            host->on_preview_watch_tick();
            run_deferred_deletes();
        }
        QVERIFY(host);
        fixture.close_previews();
        // The first tick after the close finds no preview but leaves the host in place. Only
        // deferred deletes are delivered in this test, so no timer event can add a tick between
        // the counted ones.
        host->on_preview_watch_tick();
        run_deferred_deletes();
        QVERIFY(host);
        // The second tick without a preview ends the host, and the deferred delete then removes
        // it.
        host->on_preview_watch_tick();
        run_deferred_deletes();
        QVERIFY(host.isNull());
        QVERIFY(!fixture.host());
        // The next build creates the host again.
        fixture.build_with_open_preview(QStringLiteral("第二张"));
        QVERIFY(fixture.host());
        QVERIFY(fixture.host()->is_watching());
    }

    // The report's own preview is closed in each row; what remains is listed in "others". Only an
    // exact match of the title keeps the host: "打印预览X" and "打印预览设置" both begin with the title, so
    // a comparison by prefix would wrongly keep it alive.
    void windows_that_keep_the_host_data()
    {
        QTest::addColumn<QStringList>("others"); // titles of further windows of the program
        QTest::addColumn<bool>("kept");
        QTest::newRow("another 打印预览") << QStringList{"打印预览"} << true;
        QTest::newRow("打印预览X") << QStringList{"打印预览X"} << false;
        QTest::newRow("a longer title") << QStringList{"打印预览 - 第二份"} << false;
        QTest::newRow("untitled windows") << QStringList{"", ""} << false;
        QTest::newRow("the settings window") << QStringList{"打印预览设置"} << false;
    }

    void windows_that_keep_the_host()
    {
        QFETCH(QStringList, others);
        QFETCH(bool, kept);
        WatchFixture fixture;
        fixture.build_with_open_preview(QStringLiteral("报表"));
        QPointer<PreviewHostWindow> host = fixture.host();
        // The report's preview closes; the other windows stay.
        fixture.close_previews();
        // Added after close_previews(), which removes entries by title and would otherwise take
        // the row's own "打印预览" away too. The null handle shows that the title alone decides.
        for (const QString& title : others)
            fixture.platform.window_list.windows.append({nullptr, title});
        // Four ticks are twice what a closed preview needs, so a host still there afterwards is
        // really being kept. The loop stops at the deletion, because the next call would go
        // through a null pointer.
        for (int i = 0; i < 4; ++i) {
            host->on_preview_watch_tick();
            run_deferred_deletes();
            if (!host)
                break;
        }
        QCOMPARE(!host.isNull(), kept);
        if (kept) {
            fixture.close_previews();
            // Two ticks in a row without delivering deletes between them: the host only schedules
            // its deletion, so it is still a valid object during both calls.
            host->on_preview_watch_tick();
            host->on_preview_watch_tick();
            run_deferred_deletes();
            QVERIFY(host.isNull());
        }
    }

    void no_preview_found_ends_the_host_at_the_first_tick()
    {
        // No on_open hook is installed here, so the fake service opens the preview without a
        // window appearing in the list. preview_found() is then false and a single tick ends the
        // watch, where a preview that was seen and then closed takes two.
        WatchFixture fixture;
        build_list_report(fixture.context, nullptr, fixture.job(QStringLiteral("报表")));
        QPointer<PreviewHostWindow> host = fixture.host();
        QVERIFY(host && !host->preview_found());
        host->on_preview_watch_tick();
        QVERIFY(!host->is_watching());
        // Going, but not mid-way: deleted once the events run, and no longer found by a build.
        QVERIFY(host);
        QVERIFY(!fixture.host());
        run_deferred_deletes();
        QVERIFY(host.isNull());
    }

    void a_second_build_reuses_the_host_and_keeps_the_first_preview()
    {
        WatchFixture fixture;
        fixture.build_with_open_preview(QStringLiteral("第一张"));
        PreviewHostWindow* host = fixture.host();
        // The reference and the two counts are taken before the second build, so that the checks
        // at the end can tell whether that build changed the first report's document.
        const ReportDocument& first = document_of(fixture.platform.report_preview.opened.first());
        const int first_pages = first.page_count();
        const int first_rows = first.grid().row_count();

        // The second report is longer and titled differently; the watch is off while it is built.
        fixture.list->append_rows(QVector<QStringList>(80, QStringList{"2026-12-01", "01", "通用完税证", "00020000"}));
        // Starts true, so the check below also fails when the build shows no message: only the
        // on_show hook can set it to false.
        bool watching_during_build = true;
        fixture.platform.messages.on_show = [&](const RecordedMessage&) { watching_during_build = host->is_watching(); };
        PrintJob second = fixture.job(QStringLiteral("第二张"));
        second.header_parts = {QString(60, u'x')}; // a warning mid-build
        build_list_report(fixture.context, nullptr, second);
        QVERIFY(!watching_during_build);
        // The same address as before the build: the host was reused and not replaced by a new one.
        QCOMPARE(fixture.host(), host);
        QVERIFY(host->is_watching());
        QCOMPARE(fixture.platform.report_preview.opened.size(), 2);
        const ReportDocument& last = document_of(fixture.platform.report_preview.opened.last());
        QCOMPARE(last.grid().cell_text(1, 1), QStringLiteral("第二张"));
        QVERIFY(last.page_count() > first_pages);
        // The first preview still shows and prints its own report.
        QCOMPARE(first.grid().cell_text(1, 1), QStringLiteral("第一张"));
        // The row and page counts match those taken before the build although the host's own grid
        // now holds the second report. The open preview therefore depends on its document and not
        // on the host's grid.
        QCOMPARE(first.grid().row_count(), first_rows);
        QCOMPARE(first.page_count(), first_pages);
        QCOMPARE(host->grid().cell_text(1, 1), QStringLiteral("第二张"));
    }

    // Uses the real preview service and the real window list together, since the watch works only
    // if the title the service gives its window is the one the window list finds.
    void the_qt_preview_window()
    {
        QWidget list_window;
        list_window.show();
        ReportGrid grid;
        QVERIFY(grid.load_table(table_template()));
        grid.set_heading_rows(3);
        grid.append_rows(120);
        // Rows count from 1 and the first three are heading rows, so the numbering begins at row
        // 4, the first body row, which gets the text "4".
        for (int r = 4; r <= grid.row_count(); ++r)
            grid.set_cell_text(r, 1, QString::number(r));
        auto document = std::make_shared<const ReportDocument>(grid);
        QVERIFY(document->page_count() > 1);

        QtReportPreviewService service;
        QVERIFY(service.open_preview(&list_window, document));
        // Found as a child of the list window, so the service must parent the preview to the
        // window it is given.
        auto* preview = list_window.findChild<QPrintPreviewDialog*>();
        QVERIFY(preview);
        // Shows at the end that closing the preview also deletes it, and does not merely hide it.
        QPointer<QPrintPreviewDialog> guard = preview;
        QCOMPARE(preview->windowTitle(), QStringLiteral("打印预览"));
        QVERIFY(preview->isVisible());
        QVERIFY(preview->isWindow());
        // open_preview() has to return while the preview is still open, and the list window stays
        // usable beside it.
        QCOMPARE(preview->windowModality(), Qt::NonModal);
        QtWindowList windows;
        QVERIFY(windows.has_window_titled(report_preview_title));
        // The preview shows the document's pages: the same painter prints them.
        auto* pages = preview->findChild<QPrintPreviewWidget*>();
        QVERIFY(pages);
        // The preview widget produces its pages while events are handled, so the comparison is
        // repeated with the event loop running until the count matches or the time runs out.
        QTRY_COMPARE(pages->pageCount(), document->page_count());
        // Printing from the preview prints the same pages (into a PDF file here).
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("printed.pdf"));
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(path);
        // print() paints through the dialog's printer before it returns, so the file can be read
        // straight away.
        pages->print();
        QFile printed(path);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        // Latin-1 turns each byte into one character, so the binary parts of the PDF cannot upset
        // the search.
        const QString pdf = QString::fromLatin1(printed.readAll());
        // Counts the page objects. The [^s] leaves out the page tree node: "/Type /Page" followed
        // by a line break counts, "/Type /Pages" does not.
        QCOMPARE(int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")))), document->page_count());
        preview->close();
        run_deferred_deletes();
        QVERIFY(guard.isNull());
        QVERIFY(!windows.has_window_titled(report_preview_title));
    }

    void the_preview_prints_the_pages_laid_out()
    {
        // Twelve columns laid out on A4 landscape, too wide for portrait, over three pages.
        PrintJob job = plain_report_job({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
        // Orientation 1 is landscape, as the check of the page layout below confirms.
        job.orientation = 1;
        // 60 rows at 25 a page make pages of 25, 25 and 10 rows, hence the three pages expected
        // throughout this test.
        job.rows_per_page = 25;
        job.footer_parts = {QStringLiteral("Made by 7"), QStringLiteral("Checked 9")};
        // Column titles COLA to COLL (letters: the digits of the bold title face do not come back as
        // text from the PDF).
        ReportSource source = numbered_report_source(60, 12, 90);
        for (int c = 0; c < 12; ++c)
            source.columns[c].title = QStringLiteral("COL") + QChar(u'A' + c);
        const ReportGrid grid = finished_report_grid(source, job);
        // A scale of 100 means the table was not shrunk, so it fits the landscape page at full
        // size.
        QCOMPARE(grid.print_settings().scale, 100);
        auto document = std::make_shared<const ReportDocument>(grid);
        QCOMPARE(document->page_count(), 3);
        QCOMPARE(document->page_layout().orientation(), QPageLayout::Landscape);

        QWidget list_window;
        list_window.show();
        QtReportPreviewService service;
        QVERIFY(service.open_preview(&list_window, document));
        auto* preview = list_window.findChild<QPrintPreviewDialog*>();
        QVERIFY(preview);
        auto* pages = preview->findChild<QPrintPreviewWidget*>();
        QVERIFY(pages);
        QTRY_COMPARE(pages->pageCount(), 3);

        // The preview offers no orientation or page setup of its own; a trigger from elsewhere does
        // nothing either.
        const QStringList withheld{QCoreApplication::translate("QPrintPreviewDialog", "Portrait"),
                                   QCoreApplication::translate("QPrintPreviewDialog", "Landscape"),
                                   QCoreApplication::translate("QPrintPreviewDialog", "Page setup")};
        // Counts the matches so that the loop cannot pass by finding nothing, for instance when Qt
        // words one of these actions differently. The texts are translated in the dialog's own
        // context and so match in another language too.
        int found = 0;
        for (QAction* action : preview->findChildren<QAction*>()) {
            if (!withheld.contains(action->text()))
                continue;
            ++found;
            QVERIFY2(!action->isVisible() && !action->isEnabled(), qPrintable(action->text()));
            // Triggered after the check, so that the orientation compared below shows whether the
            // action still had an effect.
            action->trigger();
        }
        QCOMPARE(found, 3);
        // A tool button does not become hidden along with its default action, so the buttons are
        // checked on their own.
        for (QToolButton* button : preview->findChildren<QToolButton*>()) {
            if (button->defaultAction() && withheld.contains(button->defaultAction()->text()))
                QVERIFY2(!button->isVisible(), qPrintable(button->defaultAction()->text()));
        }
        QCOMPARE(pages->orientation(), QPageLayout::Landscape);

        // The print dialog offers paper and orientation as well: A5 portrait chosen there.
        QPrinter* printer = preview->printer();
        // Set directly on the printer, because the print dialog itself would be modal and wait for
        // the operator. The document must override both settings when it paints.
        printer->setPageOrientation(QPageLayout::Portrait);
        printer->setPageSize(QPageSize(QPageSize::A5));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("printed.pdf"));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        pages->print();
        preview->close();
        run_deferred_deletes();

        // Printed on the report's own paper: three A4 landscape pages, each with every column.
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // By this point the checks of the preview window have passed; only those that read the PDF
        // depend on the two tools.
        if (pdfinfo.isEmpty() || pdftotext.isEmpty())
            QSKIP("pdfinfo and pdftotext (Debian package poppler-utils) are not installed");
        QProcess info;
        // With a page range pdfinfo prints one size line for each page, such as "Page 1 size:
        // 841.89 x 595.28 pts". Without the range it gives a single size for the file.
        info.start(pdfinfo, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99"), path});
        QVERIFY(info.waitForFinished());
        const QString sizes = QString::fromUtf8(info.readAllStandardOutput());
        const QRegularExpression page_size(QStringLiteral("Page\\s+\\d+\\s+size:\\s+([\\d.]+) x ([\\d.]+)"));
        int sized = 0;
        for (auto match = page_size.globalMatch(sizes); match.hasNext();) {
            const QRegularExpressionMatch size = match.next();
            // A4 landscape is 297 x 210 mm, which at 72 points to 25.4 mm gives 841.89 x 595.28.
            // The A5 portrait set above would read about 420 x 595 and miss the tolerance of one
            // point.
            QVERIFY2(qAbs(size.captured(1).toDouble() - 841.89) < 1 && qAbs(size.captured(2).toDouble() - 595.28) < 1,
                     qPrintable(size.captured(0)));
            ++sized;
        }
        QCOMPARE(sized, 3);
        QProcess text;
        // The final "-" sends the text to standard output instead of a file.
        text.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        // pdftotext ends each page with a form feed, so three pages split into four pieces, the
        // last of them empty. That piece is removed before the pages are counted.
        QStringList printed = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f');
        if (!printed.isEmpty() && printed.last().trimmed().isEmpty())
            printed.removeLast();
        QCOMPARE(printed.size(), 3);
        for (int p = 0; p < printed.size(); ++p) {
            for (int c = 0; c < 12; ++c) {
                const QString title = QStringLiteral("COL") + QChar(u'A' + c);
                QVERIFY2(printed.at(p).contains(QRegularExpression(QStringLiteral("\\b") + title + QStringLiteral("\\b"))),
                         qPrintable(QString("page %1, %2").arg(p + 1).arg(title)));
            }
            // The last column's data too: row r reads r x 100 + 11.
            const int last_row = p < 2 ? 25 * (p + 1) : 60;
            // The pages end at rows 25, 50 and 60, so the values looked for are 2511, 5011 and
            // 6011.
            QVERIFY2(printed.at(p).contains(QString::number(last_row * 100 + 11)), qPrintable(QString("page %1").arg(p + 1)));
        }
    }

    // Messages and the other services stay fake, but the preview and the window list are the real
    // ones, so the host has to find an actual Qt window by its title.
    void from_a_modal_list_window_to_a_preview_that_takes_input()
    {
        FakePlatform platform;
        QtReportPreviewService previews;
        QtWindowList windows;
        AppContext context;
        context.services = platform.services();
        context.services.report_preview = &previews;
        context.services.window_list = &windows;
        QTemporaryDir folder;

        ListHostDialog list_window;
        ReportListWidget* list = make_receipt_summary_list();
        list_window.hold(list);
        // Declared outside the lambda so that they can be checked after the modal run has ended.
        QPointer<QWidget> settings;
        QPointer<PreviewHostWindow> host;
        QPointer<QPrintPreviewDialog> preview;
        double zoom_before = 0;
        double zoom_after = 0;
        // The steps run while the list window is modal. A failing QVERIFY leaves only the lambda,
        // and the test goes on after run_modal(); both zoom values are then still 0 or equal, so
        // the zoom check below fails as well.
        list_window.run_modal([&] {
            open_print_settings(context, &list_window, list, 2, folder.filePath(QStringLiteral("print.ini")));
            settings = context.state.print_settings_window;
            QVERIFY(settings && settings->isVisible());
            auto* button = settings->findChild<QPushButton*>(QStringLiteral("打印预览"));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
            run_deferred_deletes();
            QVERIFY(settings.isNull());
            // Top-level widgets include hidden ones, so visibility is checked along with the
            // title.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible() && widget->windowTitle() == report_preview_title)
                    preview = qobject_cast<QPrintPreviewDialog*>(widget);
            }
            QVERIFY(preview);
            host = PreviewHostWindow::find(&list_window);
            QVERIFY(host && !host->isVisible() && host->is_watching() && host->preview_found());
            // The preview takes input although the list window runs modally: a click from the window
            // system on its zoom-in button zooms.
            auto* pages = preview->findChild<QPrintPreviewWidget*>();
            QVERIFY(pages);
            // In custom mode the zoom factor no longer follows the size of the window, so a later
            // change can only come from the button.
            pages->setZoomMode(QPrintPreviewWidget::CustomZoom);
            zoom_before = pages->zoomFactor();
            QToolButton* zoom_in = nullptr;
            for (QToolButton* tool : preview->findChildren<QToolButton*>()) {
                if (tool->defaultAction() && tool->defaultAction()->text().contains(QStringLiteral("Zoom in")))
                    zoom_in = tool;
            }
            QVERIFY(zoom_in);
            // The click goes through the native window, which has to be on screen first.
            QVERIFY(QTest::qWaitForWindowExposed(preview));
            const QPoint centre = zoom_in->mapTo(preview, zoom_in->rect().center());
            // Sent to the window and not to the button: on this way Qt checks whether a modal
            // window blocks the target. A click delivered straight to the widget could zoom even
            // in a blocked preview.
            QTest::mouseClick(preview->windowHandle(), Qt::LeftButton, {}, centre);
            QCoreApplication::processEvents();
            zoom_after = pages->zoomFactor();
            preview->close();
            // The watch lets the host go once the preview is closed.
            host->on_preview_watch_tick();
            host->on_preview_watch_tick();
            run_deferred_deletes();
        });
        QVERIFY(zoom_after > zoom_before);
        QVERIFY(preview.isNull());
        QVERIFY(host.isNull());
        QCOMPARE(platform.messages.messages.size(), 0);
    }

    // Declining must leave the program ready for another try: the settings window still open, no
    // preview, no watch and no busy cursor. Accepting then goes through with the host left over
    // from the first try.
    void the_operator_declines_and_then_accepts_scaling()
    {
        // The fixture list is 2525 wide: too wide for A4 portrait (1900).
        FakePlatform platform;
        AppContext context;
        context.services = platform.services();
        platform.report_preview.on_open = [&](const FakeReportPreview::Opened&) {
            platform.window_list.bring_to_front(report_preview_title);
        };
        QTemporaryDir folder;
        ListHostDialog list_window;
        ReportListWidget* list = make_receipt_summary_list();
        list_window.hold(list);
        list_window.run_modal([&] {
            open_print_settings(context, &list_window, list, 2, folder.filePath(QStringLiteral("print.ini")));
            QPointer<QWidget> settings = context.state.print_settings_window;
            QVERIFY(settings);
            settings->findChild<QRadioButton*>(QStringLiteral("纸张方向0"))->setChecked(true);
            auto* pages = settings->findChild<QTabWidget*>(QStringLiteral("选择夹1"));
            // Moves off the first page, so that index 0 after the refusal shows that the window
            // itself went back there.
            pages->setCurrentIndex(2);
            auto* button = settings->findChild<QPushButton*>(QStringLiteral("打印预览"));

            // Queued before the click, because the question is asked and answered while the click
            // is still being handled.
            platform.messages.answer_next(MessageAnswer::Cancel);
            QTest::mouseClick(button, Qt::LeftButton);
            run_deferred_deletes();
            QCOMPARE(platform.messages.texts(),
                     QStringList{"列宽超过了设定纸张的宽度，确定将进行缩放打印，取消重新设置合适的纸张！"});
            QVERIFY(settings && settings->isVisible());
            QCOMPARE(pages->currentIndex(), 0);
            QVERIFY(platform.report_preview.opened.isEmpty());
            PreviewHostWindow* host = PreviewHostWindow::find(&list_window);
            // The host already exists after the refused build but does not watch, as there is no
            // preview to wait for.
            QVERIFY(host && !host->isVisible() && !host->is_watching());
            QVERIFY(!QApplication::overrideCursor());

            platform.messages.answer_next(MessageAnswer::Ok);
            QTest::mouseClick(button, Qt::LeftButton);
            run_deferred_deletes();
            QVERIFY(settings.isNull());
            QCOMPARE(platform.report_preview.opened.size(), 1);
            QCOMPARE(PreviewHostWindow::find(&list_window), host);
            QVERIFY(host->is_watching());
            const ReportDocument& document = document_of(platform.report_preview.opened.first());
            QCOMPARE(document.grid().print_settings().scale, -1);
            QCOMPARE(document.grid().print_settings().orientation, 0);
            // For a table 2525 wide the factor may be at most 1900 / 2525, about 0.752. The 1e-9
            // allows for rounding in the multiplication.
            QVERIFY(document.layout().table_width * document.layout().factor <= 1900.0 + 1e-9);
        });
    }
};

// Creates a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestReportPreview)
#include "test_report_preview.moc"
