// Export of an editable grid to a workbook.

#include "core/app_context.h"
#include "export_helpers.h"
#include "fakes.h"
#include "list_fixtures.h"
#include "listkit/grid_export.h"
#include "xlsx_reader.h"

#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Runs export_grid_to_excel against a fake platform and checks the outcome from outside. Each test
// builds a grid, queues the path the save dialog will return (or none, to cancel) and, where a
// question is expected, its answer, then calls the export. It then compares the recorded messages,
// the files left in a temporary folder and, after a successful export, the workbook read back from
// disk. Answers must be queued before the export call, because the export asks for them while it
// runs.
class GridExportTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void registration_grid_is_written_cell_by_cell();
    void title_row_only_gives_one_row();
    void cancelled_dialog_writes_nothing();
    void target_names_data();
    void target_names();
    void an_existing_file_is_replaced_only_after_yes_data();
    void an_existing_file_is_replaced_only_after_yes();
    void an_unwritable_folder_shows_the_failure();

private:
    // Declared before context, so it is destroyed after it; context holds services obtained from
    // this object.
    FakePlatform platform;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<QTemporaryDir> work;
};

// Qt Test calls this before every test function and again for every data row, so no row sees
// files, messages or queued answers of an earlier one.
void GridExportTest::init()
{
    platform.messages.clear();
    platform.dialogs = FakeFileDialogs();
    context = std::make_unique<AppContext>();
    context->services = platform.services();
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder with the
    // files in it.
    work = std::make_unique<QTemporaryDir>();
}

void GridExportTest::registration_grid_is_written_cell_by_cell()
{
    std::unique_ptr<QTableWidget> grid(make_registration_grid());
    const QString target = work->filePath("注册类型.xlsx");
    platform.dialogs.save_answers.enqueue(target);
    export_grid_to_excel(*context, grid.get());

    QCOMPARE(platform.dialogs.save_filters, QStringList({"EXCEL文件 (*.xlsx)"}));
    QCOMPARE(platform.messages.texts(), QStringList());
    XlsxWorkbook book;
    QString error;
    QVERIFY2(book.load(target, &error), qPrintable(error));
    // One title row plus three records. Column A stays blank, so each expected row starts with an
    // empty text and the titles begin in B.
    QCOMPARE(book.sheet().max_row(), 4);
    QCOMPARE(book.row_texts(1), QStringList({"", "编号", "注册类型", "使用否", "记录ID"}));
    QCOMPARE(book.row_texts(2), QStringList({"", "01", "国有企业", "真", "1"}));
    QCOMPARE(book.row_texts(3), QStringList({"", "02", "集体企业", "假", "2"}));
    QCOMPARE(book.row_texts(4), QStringList({"", "03", "私营企业", "真", "7"}));
    // The lower-case reference names the same cell as the fifth entry of row 4 above.
    QCOMPARE(book.text("e4"), QString("7"));
    QVERIFY(book.cell("B2")->is_string()); // "01" keeps its leading zero as a string
    // The exact list also shows that no second file is left beside the workbook.
    QCOMPARE(folder_files(work->path()), QStringList({"注册类型.xlsx"}));
}

void GridExportTest::title_row_only_gives_one_row()
{
    std::unique_ptr<QTableWidget> grid(make_registration_grid({}));
    // The titles are an ordinary grid row, not a header, so a grid without records still has one
    // row to export.
    QCOMPARE(grid->rowCount(), 1);
    const QString target = work->filePath("titles.xlsx");
    platform.dialogs.save_answers.enqueue(target);
    export_grid_to_excel(*context, grid.get());
    XlsxWorkbook book;
    QVERIFY(book.load(target));
    QCOMPARE(book.sheet().max_row(), 1);
    QCOMPARE(book.text("E1"), QString("记录ID"));
    QCOMPARE(platform.messages.texts(), QStringList());
}

void GridExportTest::cancelled_dialog_writes_nothing()
{
    std::unique_ptr<QTableWidget> grid(make_registration_grid());
    export_grid_to_excel(*context, grid.get()); // no scripted answer: the dialog is cancelled
    // Proves the export got as far as asking; an early return would also leave no message and no
    // file.
    QCOMPARE(platform.dialogs.captions.size(), 1);
    QCOMPARE(platform.messages.texts(), QStringList());
    QCOMPARE(folder_files(work->path()), QStringList());
}

void GridExportTest::target_names_data()
{
    // Names relative to the work folder, which holds the folders "sub" and "目录.xlsx".
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written"); // the file written; "" when the target is refused as a folder
    QTest::newRow("bare name") << "类型" << "类型.xlsx";
    QTest::newRow("with .xlsx") << "类型.xlsx" << "类型.xlsx";
    // The ending is matched without regard to case and kept as typed.
    QTest::newRow("with .XLSX") << "类型.XLSX" << "类型.XLSX";
    // Only an .xlsx ending counts as present, so ".12" stays part of the name and .xlsx is
    // appended, not substituted.
    QTest::newRow("a dot in the name") << "汇总2026.12" << "汇总2026.12.xlsx";
    QTest::newRow("another extension") << "类型.dat" << "类型.dat.xlsx";
    QTest::newRow(".xls is no workbook of ours") << "报表.xls" << "报表.xls.xlsx";
    QTest::newRow("a folder ending in /") << "sub/" << "";
    QTest::newRow("a folder named like a workbook") << "目录.xlsx" << "";
}

void GridExportTest::target_names()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // Made again for each row, since init() supplies a new empty folder.
    QVERIFY(QDir(work->path()).mkpath("sub") && QDir(work->path()).mkpath("目录.xlsx"));
    std::unique_ptr<QTableWidget> grid(make_registration_grid());
    platform.dialogs.save_answers.enqueue(work->filePath(typed));
    export_grid_to_excel(*context, grid.get());
    if (written.isEmpty()) {
        // A folder is no file to replace: no question, only the failure.
        QCOMPARE(platform.messages.texts(), QStringList({"导出失败，不能写入文件：" + work->filePath(typed)}));
        QCOMPARE(platform.messages.last().icon, MessageIcon::Error);
        QCOMPARE(folder_files(work->path()), QStringList());
        QCOMPARE(folder_files(work->filePath("sub")), QStringList());
        return;
    }
    QCOMPARE(platform.messages.texts(), QStringList());
    // The two folders made above are not in this list, so folder_files counts files only.
    QCOMPARE(folder_files(work->path()), QStringList({written}));
    XlsxWorkbook book;
    QVERIFY(book.load(work->filePath(written)));
    QCOMPARE(book.text("B1"), QString("编号"));
}

void GridExportTest::an_existing_file_is_replaced_only_after_yes_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void GridExportTest::an_existing_file_is_replaced_only_after_yes()
{
    QFETCH(bool, yes);
    std::unique_ptr<QTableWidget> grid(make_registration_grid());
    const QString target = work->filePath("old.xlsx");
    // The text "old" is no workbook, so whether load() succeeds below tells if the file was
    // replaced.
    QVERIFY(write_file(target, "old"));
    platform.dialogs.save_answers.enqueue(target);
    platform.messages.answer_next(yes ? MessageAnswer::Yes : MessageAnswer::No);
    export_grid_to_excel(*context, grid.get());
    QCOMPARE(platform.messages.texts(), QStringList({target + " 已经存在，要覆盖它吗？"}));
    QCOMPARE(platform.messages.last().buttons, MessageButtons::YesNo);
    QCOMPARE(platform.messages.last().icon, MessageIcon::Question);
    XlsxWorkbook book;
    QCOMPARE(book.load(target), yes);
    // A failed load alone would also fit a truncated file; the bytes prove it was left untouched.
    if (!yes)
        QCOMPARE(read_file(target), QByteArray("old"));
    QCOMPARE(folder_files(work->path()), QStringList({"old.xlsx"}));
}

void GridExportTest::an_unwritable_folder_shows_the_failure()
{
    std::unique_ptr<QTableWidget> grid(make_registration_grid());
    const QString folder = unwritable_folder(*work);
    const QString target = folder + "/类型.xlsx";
    platform.dialogs.save_answers.enqueue(target);
    export_grid_to_excel(*context, grid.get());
    QCOMPARE(platform.messages.texts(), QStringList({"导出失败，不能写入文件：" + target}));
    QCOMPARE(platform.messages.last().icon, MessageIcon::Error);
    QCOMPARE(platform.messages.last().title, QString("错误"));
    // The failed export must not leave a partial file behind.
    QVERIFY(!QFile::exists(target));
}

// Supplies main() with the application object that QTableWidget needs; the moc include follows
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(GridExportTest)
#include "test_grid_export.moc"
