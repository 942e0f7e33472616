// The details workbook: its layout, the template on disk and the export of the collection details into a
// copy of it, read back with the test reader.

#include "certificate_helpers.h"
#include "fixture.h"
#include "platform/xlsx_template.h"
#include "collection/collection_details_window.h"
#include "collection/details_export.h"
#include "collection/details_template.h"
#include "widgets/report_list_view.h"
#include "xlsx_reader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>

namespace {

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool same_style(const XlsxStyle& a, const XlsxStyle& b)
{
    return a.horizontal == b.horizontal && a.vertical == b.vertical && a.wrap == b.wrap
           && a.number_format == b.number_format && a.font.name == b.font.name && a.font.size == b.font.size
           && a.font.bold == b.font.bold && a.border.left == b.border.left && a.border.right == b.border.right
           && a.border.top == b.border.top && a.border.bottom == b.border.bottom;
}

QStringList data_row(int i)
{
    QStringList row;
    for (int column = 0; column < details_columns; ++column)
        row << QStringLiteral("r%1c%2").arg(i).arg(column);
    return row;
}

// A folder whose permissions are restored when the test ends, however it ends.
struct ReadOnlyFolder {
    explicit ReadOnlyFolder(const QString& path) : path(path) { chmod(QFile::encodeName(path), 0555); }
    ~ReadOnlyFolder() { chmod(QFile::encodeName(path), 0755); }
    QString path;
};

} // namespace

class DetailsExportTest : public QObject {
    Q_OBJECT

private:
    // A details window on three stored lines, listed.
    struct Listed {
        TestProgram program;
        std::unique_ptr<CollectionDetailsWindow> window;
        QString target_folder;

        Listed(int certificates = 1)
        {
            QVERIFY(program.valid() && program.open_shared_connection());
            const auto db = program.open_database();
            for (int i = 1; i <= certificates; ++i) {
                QVector<StoredLineValues> lines = example_certificate_lines(i, QStringLiteral("%1").arg(i, 4, 10, QChar('0')));
                lines.resize(3);
                QVERIFY(insert_certificate(*db, lines));
            }
            window = std::make_unique<CollectionDetailsWindow>(*program.context);
            window->findChild<QPushButton*>("显示所有")->click();
            target_folder = program.folder.filePath("out");
            QVERIFY(QDir().mkpath(target_folder));
        }
        void export_as(const QString& name)
        {
            program.platform.dialogs.save_answers.enqueue(target_folder + "/" + name);
            window->findChild<QPushButton*>("导  出")->click();
        }
    };

private slots:
    void layout_of_the_program_template()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("t.xlsx");
        QVERIFY(write_details_template(path));
        XlsxWorkbook book;
        QVERIFY(book.load(path));
        QCOMPARE(book.sheet_names(), QStringList{"Sheet1"});
        const XlsxSheet& sheet = book.sheet();
        QVERIFY(sheet.merges.contains("A1:N1"));
        QVERIFY(sheet.merges.contains("M2:N2"));
        QCOMPARE(book.text("A1"), QStringLiteral("税收缴款书明细表"));
        QCOMPARE(book.style("A1").font.size, 20.0);
        QVERIFY(book.style("A1").font.bold);
        QCOMPARE(book.style("A1").horizontal, QStringLiteral("center"));
        QCOMPARE(book.style("A1").vertical, QStringLiteral("center"));
        QCOMPARE(book.text("M2"), QStringLiteral("单位：元"));
        QCOMPARE(book.style("M2").horizontal, QStringLiteral("right"));
        QCOMPARE(book.row_texts(3).mid(0, 14),
                 (QStringList{"日  期", "税票号", "发票号码", "纳税人代码", "纳税人名称", "税种", "品目名称", "计税额", "税率",
                              "实缴金额", "状态", "开票人", "代征单位", "税务机关"}));
        QCOMPARE(book.style("C3").font.name, QStringLiteral("宋体"));
        QCOMPARE(book.style("C3").font.size, 10.0);
        QVERIFY(book.style("C3").border.all("thin"));
        QCOMPARE(book.style("C3").horizontal, QStringLiteral("center"));
        // Only the title is centred vertically; the headings and the prepared cells keep the default.
        QCOMPARE(book.style("C3").vertical, QString());
        QCOMPARE(book.style("A4").vertical, QString());
        QCOMPARE(sheet.row_heights.value(1), 24.95);
        QCOMPARE(sheet.row_heights.value(2), 12.0);
        QCOMPARE(sheet.row_heights.value(3), 20.1);
        QCOMPARE(sheet.row_heights.value(5441), 20.1);
        QCOMPARE(book.column_width(1).value_or(0), 18.0);
        QCOMPARE(book.column_width(2).value_or(0), 4388 / 256.0);
        QCOMPARE(book.column_width(11).value_or(0), 9.140625);
        QCOMPARE(book.column_width(13).value_or(0), 7533 / 256.0);
        // The prepared rows: bordered blanks, amounts right-aligned with the money format.
        QCOMPARE(sheet.max_row(), 5441);
        QVERIFY(book.style("A5441").border.all("thin"));
        QCOMPARE(book.style("A4").horizontal, QStringLiteral("left"));
        QCOMPARE(book.style("H4").horizontal, QStringLiteral("right"));
        QCOMPARE(book.style("J100").number_format, QStringLiteral("#,##0.00_ "));
        QCOMPARE(book.style("K4").horizontal, QString());
        QVERIFY(!book.cell("A4")->has_value);
        QCOMPARE(sheet.page_margins.value("left"), 0.75);
        QCOMPARE(sheet.page_margins.value("right"), 0.75);
        QCOMPARE(sheet.page_margins.value("top"), 1.0);
        QCOMPARE(sheet.page_margins.value("bottom"), 1.0);

        // Every write gives the same bytes.
        const QString again = folder.filePath("u.xlsx");
        QVERIFY(write_details_template(again));
        QCOMPARE(file_bytes(again), file_bytes(path));
    }

    void three_lines_and_the_totals_row()
    {
        Listed listed;
        const QString template_path = details_template_path(listed.program.paths());
        QVERIFY(QFile::exists(template_path)); // written at opening
        const QByteArray template_before = file_bytes(template_path);
        listed.program.platform.messages.answer_next(MessageAnswer::Yes);
        listed.export_as("明细");

        const QString target = listed.target_folder + "/明细.xlsx";
        QCOMPARE(listed.program.platform.messages.texts(), QStringList{"导出到完成到" + target + "，是否打开？"});
        QCOMPARE(listed.program.platform.shell.opened, QStringList{target});
        QCOMPARE(file_bytes(template_path), template_before);

        XlsxWorkbook book, original;
        QVERIFY(book.load(target));
        QVERIFY(original.load(template_path));
        QCOMPARE(book.sheet().max_row(), 7);
        QCOMPARE(book.text("A3"), QStringLiteral("日  期"));
        QCOMPARE(book.text("B4"), QStringLiteral("0001"));
        QCOMPARE(book.text("G7"), QStringLiteral("合   计(共3行 )"));
        QCOMPARE(book.text("H7"), listed.window->list()->cell_text(3, 7));
        QCOMPARE(book.text("J7"), listed.window->list()->cell_text(3, 9));
        QVERIFY(book.cell("H4")->is_string());
        QVERIFY(!book.sheet().merges.isEmpty());
        for (int row = 1; row <= 7; ++row) {
            for (int column = 1; column <= details_columns; ++column) {
                const QString a1 = XlsxWorkbook::a1_name(row, column);
                QVERIFY2(same_style(book.style(a1), original.style(a1)), qPrintable(a1));
            }
        }
    }

    void empty_list_and_names()
    {
        TestProgram program;
        QVERIFY(program.valid() && program.open_shared_connection());
        CollectionDetailsWindow window(*program.context);
        const QString folder = program.folder.path();
        // An empty list (nothing shown yet) keeps the three heading rows; ".xlsx" is always appended.
        program.platform.dialogs.save_answers.enqueue(folder + "/明细.xlsx");
        program.platform.messages.answer_next(MessageAnswer::No);
        window.findChild<QPushButton*>("导  出")->click();
        XlsxWorkbook book;
        QVERIFY(book.load(folder + "/明细.xlsx.xlsx"));
        QCOMPARE(book.sheet().max_row(), 3);
        QVERIFY(program.platform.shell.opened.isEmpty());
        QCOMPARE(details_target_path("明细"), QStringLiteral("明细.xlsx"));

        // A cancelled save dialog ends silently.
        program.platform.messages.clear();
        window.findChild<QPushButton*>("导  出")->click();
        QVERIFY(program.platform.messages.texts().isEmpty());
    }

    void an_existing_target_is_replaced_only_after_yes()
    {
        Listed listed;
        const QString target = listed.target_folder + "/明细.xlsx";
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();

        listed.program.platform.messages.answer_next(MessageAnswer::No);
        listed.export_as("明细");
        QCOMPARE(listed.program.platform.messages.texts(), QStringList{target + " 已经存在，要覆盖它吗？"});
        QCOMPARE(listed.program.platform.messages.last().icon, MessageIcon::Question);
        QCOMPARE(listed.program.platform.messages.last().buttons, MessageButtons::YesNo);
        QCOMPARE(file_bytes(target), QByteArray("old"));

        listed.program.platform.messages.clear();
        listed.program.platform.messages.answer_next(MessageAnswer::Yes);
        listed.program.platform.messages.answer_next(MessageAnswer::No);
        listed.export_as("明细");
        QCOMPARE(listed.program.platform.messages.texts().size(), 2);
        XlsxWorkbook book;
        QVERIFY(book.load(target));
        QCOMPARE(book.sheet().max_row(), 7);
    }

    void an_unwritable_folder_fails_without_a_file()
    {
        Listed listed;
        // A folder that cannot be made: its parent is a file.
        QFile blocker(listed.target_folder + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        listed.export_as("blocker/明细");
        const QString target = listed.target_folder + "/blocker/明细.xlsx";
        QCOMPARE(listed.program.platform.messages.texts(), QStringList{"导出失败，不能写入文件：" + target});
        QCOMPARE(listed.program.platform.messages.last().icon, MessageIcon::Error);
        QCOMPARE(listed.program.platform.messages.last().title, QStringLiteral("错误"));
        QCOMPARE(QDir(listed.target_folder).entryList(QDir::Files | QDir::Hidden), QStringList{"blocker"});
        QVERIFY(listed.program.platform.shell.opened.isEmpty());
    }

    void failed_save_leaves_no_file()
    {
        // The target's folder does not exist: the save fails before anything is written.
        XlsxTemplate workbook;
        QTemporaryDir folder;
        QVERIFY(write_details_template(folder.filePath("t.xlsx")));
        QVERIFY(workbook.load(folder.filePath("t.xlsx")));
        QVERIFY(!save_details_workbook(workbook, folder.filePath("missing/明细.xlsx"), {data_row(0)}));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.xlsx"});
    }

    void each_export_starts_from_the_template()
    {
        XlsxTemplate workbook;
        QTemporaryDir folder;
        QVERIFY(write_details_template(folder.filePath("t.xlsx")));
        QVERIFY(workbook.load(folder.filePath("t.xlsx")));
        // A short export, then a longer one: the longer one keeps the borders of the prepared rows.
        QVERIFY(save_details_workbook(workbook, folder.filePath("a.xlsx"), {data_row(0)}));
        QVector<QStringList> rows;
        for (int i = 0; i < 20; ++i)
            rows << data_row(i);
        QVERIFY(save_details_workbook(workbook, folder.filePath("b.xlsx"), rows));
        XlsxWorkbook book;
        QVERIFY(book.load(folder.filePath("b.xlsx")));
        QCOMPARE(book.sheet().max_row(), 23);
        QCOMPARE(book.text("A23"), QStringLiteral("r19c0"));
        QVERIFY(book.style("A23").border.all("thin"));
        QCOMPARE(book.sheet().row_heights.value(23), 20.1);
    }

    void rows_past_the_prepared_ones()
    {
        XlsxTemplate workbook;
        QTemporaryDir folder;
        QVERIFY(write_details_template(folder.filePath("t.xlsx")));
        QVERIFY(workbook.load(folder.filePath("t.xlsx")));
        QVector<QStringList> rows;
        for (int i = 0; i < 5500; ++i)
            rows << data_row(i);
        QVERIFY(save_details_workbook(workbook, folder.filePath("big.xlsx"), rows));
        XlsxWorkbook book;
        QVERIFY(book.load(folder.filePath("big.xlsx")));
        QCOMPARE(book.sheet().max_row(), 5503);
        QCOMPARE(book.text("N5503"), QStringLiteral("r5499c13"));
        QVERIFY(same_style(book.style("H5503"), book.style("H5441")));
        QCOMPARE(book.style("H5503").number_format, QStringLiteral("#,##0.00_ "));
        QCOMPARE(book.sheet().row_heights.value(5503), 20.1);
    }

    void texts_stay_texts()
    {
        XlsxTemplate workbook;
        QTemporaryDir folder;
        QVERIFY(write_details_template(folder.filePath("t.xlsx")));
        QVERIFY(workbook.load(folder.filePath("t.xlsx")));
        const QStringList texts = {"=SUM(A1)", "&<>\"'", "  leading", QStringLiteral("bell\x07here"), "0012", "", "1e5"};
        QVERIFY(save_details_workbook(workbook, folder.filePath("x.xlsx"), {texts}));
        XlsxWorkbook book;
        QVERIFY(book.load(folder.filePath("x.xlsx")));
        QCOMPARE(book.text("A4"), QStringLiteral("=SUM(A1)"));
        QVERIFY(book.cell("A4")->is_string());
        QCOMPARE(book.text("B4"), QStringLiteral("&<>\"'"));
        QCOMPARE(book.text("C4"), QStringLiteral("  leading"));
        QCOMPARE(book.text("D4"), QStringLiteral("bellhere"));
        QCOMPARE(book.text("E4"), QStringLiteral("0012"));
        QVERIFY(book.cell("E4")->is_string());
        QVERIFY(!book.cell("F4")->has_value);
        QVERIFY(book.cell("G4")->is_string());
        QVERIFY(!file_bytes(folder.filePath("x.xlsx")).isEmpty());
    }

    void template_on_disk()
    {
        TestProgram program;
        QVERIFY(program.valid() && program.open_shared_connection());
        const QString path = details_template_path(program.paths());
        QCOMPARE(path, program.paths().program_folder + "/明细EXCEL.xlsx");
        {
            CollectionDetailsWindow window(*program.context);
        }
        const QByteArray first = file_bytes(path);
        QVERIFY(!first.isEmpty());
        // Deleted while the program is closed: the next opening writes the same bytes again.
        QVERIFY(QFile::remove(path));
        {
            CollectionDetailsWindow window(*program.context);
        }
        QCOMPARE(file_bytes(path), first);

        // A template the office reformatted is used as it is.
        XlsxTemplate office;
        QVERIFY(office.load(path));
        QVERIFY(office.save_filled(path + ".tmp", 3, {{"", "", "", "", "", "", "办公室格式"}}, 4));
        QVERIFY(QFile::remove(path) && QFile::rename(path + ".tmp", path));
        CollectionDetailsWindow window(*program.context);
        program.platform.dialogs.save_answers.enqueue(program.folder.filePath("o"));
        program.platform.messages.answer_next(MessageAnswer::No);
        window.findChild<QPushButton*>("导  出")->click();
        XlsxWorkbook book;
        QVERIFY(book.load(program.folder.filePath("o.xlsx")));
        QCOMPARE(book.sheet().max_row(), 3); // the list was empty; row 4 of the template is dropped
    }

    void damaged_template()
    {
        Listed listed;
        const QString path = details_template_path(listed.program.paths());
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a workbook");
        damaged.close();
        listed.export_as("明细");
        QCOMPARE(listed.program.platform.messages.texts(), QStringList{"明细模板不能读取：" + path});
        QCOMPARE(listed.program.platform.messages.last().icon, MessageIcon::Error);
        QCOMPARE(listed.program.platform.messages.last().title, QStringLiteral("错误"));
        QVERIFY(!QFile::exists(listed.target_folder + "/明细.xlsx"));
        QCOMPARE(file_bytes(path), QByteArray("not a workbook"));
    }

    void missing_template_uses_the_program_layout()
    {
        // Where the template cannot be written, the export works on the program's own layout.
        XlsxTemplate workbook;
        QCOMPARE(load_details_template("/nonexistent-folder/明细EXCEL.xlsx", workbook), DetailsTemplateLoad::Loaded);
        prepare_details_template("/nonexistent-folder/明细EXCEL.xlsx"); // silently does nothing
        QTemporaryDir folder;
        QVERIFY(save_details_workbook(workbook, folder.filePath("e.xlsx"), {data_row(0)}));
        XlsxWorkbook book;
        QVERIFY(book.load(folder.filePath("e.xlsx")));
        QCOMPARE(book.text("B3"), QStringLiteral("税票号"));
        QCOMPARE(book.text("B4"), QStringLiteral("r0c1"));
    }

    void read_only_program_folder()
    {
        TestProgram program;
        QVERIFY(program.valid() && program.open_shared_connection());
        const auto db = program.open_database();
        QVERIFY(insert_certificate(*db, example_certificate_lines(1, "0001")));
        const QString out = program.folder.filePath("out");
        QVERIFY(QDir().mkpath(out));
        ReadOnlyFolder locked(program.paths().program_folder);
        if (QFileInfo(program.paths().program_folder).isWritable())
            QSKIP("the folder stays writable (running as root)");
        CollectionDetailsWindow window(*program.context);
        QVERIFY(!QFile::exists(details_template_path(program.paths())));
        window.findChild<QPushButton*>("显示所有")->click();
        program.platform.dialogs.save_answers.enqueue(out + "/明细");
        program.platform.messages.answer_next(MessageAnswer::No);
        window.findChild<QPushButton*>("导  出")->click();
        QCOMPARE(program.platform.messages.texts().size(), 1); // only the question after the save
        XlsxWorkbook book;
        QVERIFY(book.load(out + "/明细.xlsx"));
        QCOMPARE(book.sheet().max_row(), 8);
        QCOMPARE(book.text("A1"), QStringLiteral("税收缴款书明细表"));
    }
};

QTEST_MAIN(DetailsExportTest)
#include "test_details_export.moc"
