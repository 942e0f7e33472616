// The Qt grid printer: pages of a grid printed to a PDF file, and the title of its print preview.

#include "platform/grid_printer.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Builds a three-column job whose first row holds the column titles, so zero data rows still give
// one row. The widths, the check flags and the cells of each row must keep the same number of
// columns.
GridPrintJob job_with_rows(int data_rows, const QString& title)
{
    GridPrintJob job;
    job.caption = QStringLiteral("经济类型库设置");
    job.title = title;
    job.title_font_name = QStringLiteral("宋体");
    job.title_font_size = 16;
    job.title_bold = true;
    job.column_widths = {60, 200, 60};
    job.check_columns = {false, false, true};
    job.rows << QStringList{QStringLiteral("编号"), QStringLiteral("注册类型"), QStringLiteral("使用否")};
    // The third column is the check column; odd rows hold 真 and even rows 假, so both states are
    // painted.
    for (int row = 1; row <= data_rows; ++row)
        job.rows << QStringList{QString::number(row), QStringLiteral("类型%1").arg(row),
                                row % 2 ? QStringLiteral("真") : QStringLiteral("假")};
    return job;
}

} // namespace

// Paints jobs straight onto a QPrinter in PDF mode, where paint_grid_pages returns the number of
// pages, or 0 when the job cannot start. The preview is modal, so its test reads the title from a
// timer while the call blocks.
class GridPrinterTest : public QObject {
    Q_OBJECT

private slots:
    void pages_break_when_the_rows_do_not_fit_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("several_pages");
        QTest::newRow("title row only") << 0 << false;
        QTest::newRow("twelve types") << 12 << false;
        QTest::newRow("five hundred rows") << 500 << true;
    }

    void pages_break_when_the_rows_do_not_fit()
    {
        QFETCH(int, rows);
        QFETCH(bool, several_pages);
        QTemporaryDir folder;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("grid.pdf")));
        const int pages = paint_grid_pages(printer, job_with_rows(rows, QStringLiteral(" 注册类型一览表")));
        QVERIFY(pages >= 1);
        // Only one page against several is compared, so small changes in row height do not matter.
        QCOMPARE(pages > 1, several_pages);
        // The printer still exists here, so the file must have content by the time
        // paint_grid_pages returns.
        QVERIFY(QFileInfo(printer.outputFileName()).size() > 0);
    }

    void a_job_that_cannot_start_fails()
    {
        // A PDF printer whose file cannot be written cannot start its job.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/nonexistent-folder/grid.pdf"));
        QCOMPARE(paint_grid_pages(printer, job_with_rows(3, QString())), 0);
    }

    void preview_is_titled_after_the_window()
    {
        QString title;
        QTimer::singleShot(0, qApp, [&title] {
            if (auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                dialog->reject();
            }
        });
        QtGridPrinter printer;
        // Closing the preview without printing still counts as Done.
        QCOMPARE(printer.preview(nullptr, job_with_rows(3, QString())), GridPrintResult::Done);
        // The job's own title is empty here; the window title is built from the caption.
        QCOMPARE(title, QStringLiteral("经济类型库设置 - 预览"));
        QVERIFY(title != QStringLiteral("打印预览"));
    }
};

QTEST_MAIN(GridPrinterTest)
#include "test_grid_printer.moc"
