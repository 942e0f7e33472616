// The details workbook: its layout, the template on disk and the export of the collection details into a
// copy of it, read back with the test reader.

#include "certificate_helpers.h"
#include "fixture.h"
#include "platform/xlsx_template.h"
#include "collection/collection_details_window.h"
#include "collection/details_export.h"
#include "collection/details_template.h"
#include "widgets/report_list_view.h"
#include "export_helpers.h"
#include "fault_injection.h"
#include "xlsx_reader.h"

#include <zip.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A missing or unreadable file gives an empty array, the same as an empty file, so a comparison of
// two results means something only where the file is known to exist.
QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Styles are compared by their values: alignment, wrapping, number format, font name, size and
// weight, and the four borders. A difference in any other property goes unnoticed.
bool same_style(const XlsxStyle& a, const XlsxStyle& b)
{
    return a.horizontal == b.horizontal && a.vertical == b.vertical && a.wrap == b.wrap
           && a.number_format == b.number_format && a.font.name == b.font.name && a.font.size == b.font.size
           && a.font.bold == b.font.bold && a.border.left == b.border.left && a.border.right == b.border.right
           && a.border.top == b.border.top && a.border.bottom == b.border.bottom;
}

// Each text names its own place, counted from zero: data_row(19) starts with r19c0. A row or
// column shifted in the workbook therefore shows up as a wrong text.
QStringList data_row(int i)
{
    QStringList row;
    for (int column = 0; column < details_columns; ++column)
        row << QStringLiteral("r%1c%2").arg(i).arg(column);
    return row;
}

// Save dialogs that record whether they were asked to confirm a replacement themselves.
class RecordingDialogs : public FakeFileDialogs {
public:
    // Both overrides take their answer from the base class's save_file(), so queued answers serve
    // either kind of dialog and only the records differ: a list of captions here, a counter for
    // the unconfirmed kind.
    QString save_file(QWidget* parent, const QString& caption, const QString& filter,
                      const QString& suggested) override
    {
        confirmed << caption;
        return FakeFileDialogs::save_file(parent, caption, filter, suggested);
    }
    QString save_file_unconfirmed(QWidget* parent, const QString& caption, const QString& filter,
                                  const QString& suggested) override
    {
        ++unconfirmed;
        return FakeFileDialogs::save_file(parent, caption, filter, suggested);
    }
    QStringList confirmed;
    int unconfirmed = 0;
};

// The program's own layout as a ZIP archive of parts, to be changed and written again.
QList<QPair<QString, QByteArray>> layout_parts()
{
    // The folder is deleted when the function returns, so the parts are copied into byte arrays
    // and the archive is let go of first.
    QTemporaryDir folder;
    const QString path = folder.filePath("t.xlsx");
    if (!write_details_template(path))
        return {};
    QList<QPair<QString, QByteArray>> parts;
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    // An archive that cannot be opened skips the loop and gives an empty list, which the caller
    // checks for.
    for (zip_int64_t i = 0; archive && i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        // stat.size is the unpacked size, so the buffer takes the whole part in one read.
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        parts.append({QString::fromUtf8(stat.name), bytes});
    }
    if (archive)
        zip_discard(archive);
    return parts;
}

bool write_archive(const QString& path, const QList<QPair<QString, QByteArray>>& parts)
{
    // ZIP_TRUNCATE drops what the file held before, so an existing template is replaced and not
    // added to.
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const auto& [name, bytes] : parts) {
        // With a last argument of 0 libzip neither copies nor frees the buffer. It reads the bytes
        // when the archive is closed, so the caller's parts must stay alive and unchanged until
        // then.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(archive);
            return false;
        }
    }
    // libzip writes the file at the closing, so the result of zip_close() decides whether there is
    // an archive at all.
    return zip_close(archive) == 0;
}

// A folder whose permissions are restored when the test ends, however it ends.
struct ReadOnlyFolder {
    // Mode 0555 leaves the folder readable but lets no entry be created or removed; 0755 in the
    // destructor makes it possible to clean the folder up afterwards.
    explicit ReadOnlyFolder(const QString& path) : path(path) { chmod(QFile::encodeName(path), 0555); }
    ~ReadOnlyFolder() { chmod(QFile::encodeName(path), 0755); }
    QString path;
};

} // namespace

// The tests reach the export in two ways: through a details window with its messages and dialogs,
// mostly set up by Listed, or by calling save_details_workbook() on a loaded template with rows
// made up on the spot.
class DetailsExportTest : public QObject {
    Q_OBJECT

private:
    // A details window on three stored lines, listed.
    struct Listed {
        // The window is built on this program's context. Members are destroyed in reverse order,
        // so program must stay declared before window for the window to go first.
        TestProgram program;
        std::unique_ptr<CollectionDetailsWindow> window;
        QString target_folder;

        Listed(int certificates = 1)
        {
            QVERIFY(program.valid() && program.open_shared_connection());
            const auto db = program.open_database();
            for (int i = 1; i <= certificates; ++i) {
                // The number is padded to four digits, 1 giving 0001. Each certificate is then cut
                // to three lines, so the default list has four rows with its totals.
                QVector<StoredLineValues> lines = example_certificate_lines(i, QStringLiteral("%1").arg(i, 4, 10, QChar('0')));
                lines.resize(3);
                QVERIFY(insert_certificate(*db, lines));
            }
            window = std::make_unique<CollectionDetailsWindow>(*program.context);
            window->findChild<QPushButton*>("显示所有")->click();
            target_folder = program.folder.filePath("out");
            QVERIFY(QDir().mkpath(target_folder));
        }
        // The click runs the whole export before it returns, so the answer of the save dialog is
        // queued first; a test must likewise queue its answers to the message boxes before calling
        // this.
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
        // The first fourteen cells are compared, columns A to N, the same span that the merged
        // title covers.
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
        // Row 5441 is the last prepared one: three heading rows are followed by 5438 blank rows
        // that already carry their height and style.
        QCOMPARE(sheet.row_heights.value(5441), 20.1);
        QCOMPARE(book.column_width(1).value_or(0), 18.0);
        // The quotient is 17.140625. value_or(0) turns a column without a stored width into 0, so
        // that it fails the comparison instead of being read as an absent value.
        QCOMPARE(book.column_width(2).value_or(0), 4388 / 256.0);
        QCOMPARE(book.column_width(11).value_or(0), 9.140625);
        QCOMPARE(book.column_width(13).value_or(0), 7533 / 256.0);
        // The prepared rows: bordered blanks, amounts right-aligned with the money format.
        QCOMPARE(sheet.max_row(), 5441);
        QVERIFY(book.style("A5441").border.all("thin"));
        QCOMPARE(book.style("A4").horizontal, QStringLiteral("left"));
        QCOMPARE(book.style("H4").horizontal, QStringLiteral("right"));
        // The "_ " at the end of the format leaves a gap as wide as a space after the number.
        QCOMPARE(book.style("J100").number_format, QStringLiteral("#,##0.00_ "));
        QCOMPARE(book.style("K4").horizontal, QString());
        // The cell exists and carries its style but holds no value, so a prepared row that stays
        // unused shows borders and no text.
        QVERIFY(!book.cell("A4")->has_value);
        QCOMPARE(sheet.page_margins.value("left"), 0.75);
        QCOMPARE(sheet.page_margins.value("right"), 0.75);
        QCOMPARE(sheet.page_margins.value("top"), 1.0);
        QCOMPARE(sheet.page_margins.value("bottom"), 1.0);

        // Every write gives the same bytes.
        const QString again = folder.filePath("u.xlsx");
        // Equal bytes mean that nothing from the clock or from chance may enter the archive, such
        // as the time stamps of its parts. The test of the template on disk relies on this when it
        // compares a rewritten file.
        QVERIFY(write_details_template(again));
        QCOMPARE(file_bytes(again), file_bytes(path));
    }

    void three_lines_and_the_totals_row()
    {
        Listed listed;
        const QString template_path = details_template_path(listed.program.paths());
        QVERIFY(QFile::exists(template_path)); // written at opening
        // The bytes are kept to show after the export that it worked on a copy and left the
        // template alone.
        const QByteArray template_before = file_bytes(template_path);
        // One answer is enough: the target does not exist yet, so no replacement is asked about,
        // and Yes makes the shell open the new file.
        listed.program.platform.messages.answer_next(MessageAnswer::Yes);
        listed.export_as("明细");

        const QString target = listed.target_folder + "/明细.xlsx";
        QCOMPARE(listed.program.platform.messages.texts(), QStringList{"导出到完成到" + target + "，是否打开？"});
        QCOMPARE(listed.program.platform.shell.opened, QStringList{target});
        QCOMPARE(file_bytes(template_path), template_before);

        XlsxWorkbook book, original;
        QVERIFY(book.load(target));
        QVERIFY(original.load(template_path));
        // Three heading rows, three lines and the totals row make 7; the prepared rows below them
        // are gone from the result.
        QCOMPARE(book.sheet().max_row(), 7);
        QCOMPARE(book.text("A3"), QStringLiteral("日  期"));
        QCOMPARE(book.text("B4"), QStringLiteral("0001"));
        QCOMPARE(book.text("G7"), QStringLiteral("合   计(共3行 )"));
        // The list counts from 0 and the sheet from 1: list row 3 is the totals row and lands in
        // sheet row 7, and list column 7 is H.
        QCOMPARE(book.text("H7"), listed.window->list()->cell_text(3, 7));
        QCOMPARE(book.text("J7"), listed.window->list()->cell_text(3, 9));
        // The amount is written as the text shown in the list, not as a number.
        QVERIFY(book.cell("H4")->is_string());
        QVERIFY(!book.sheet().merges.isEmpty());
        // The style of each filled cell is held against the same cell of the template, so filling
        // in a text must not disturb its format.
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
        // An empty list (nothing shown yet) keeps the three heading rows.
        program.platform.dialogs.save_answers.enqueue(folder + "/明细.xlsx");
        program.platform.messages.answer_next(MessageAnswer::No);
        window.findChild<QPushButton*>("导  出")->click();
        XlsxWorkbook book;
        QVERIFY(book.load(folder + "/明细.xlsx"));
        // A list that was never filled has no totals row either, so nothing follows the headings.
        QCOMPARE(book.sheet().max_row(), 3);
        QVERIFY(program.platform.shell.opened.isEmpty());

        // A cancelled save dialog ends silently.
        program.platform.messages.clear();
        // No answer is queued for this second save dialog, which the fake reports as a
        // cancellation.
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

        // A single answer is queued because No ends the export: the file keeps its bytes and the
        // question about opening does not follow.
        listed.program.platform.messages.answer_next(MessageAnswer::No);
        listed.export_as("明细");
        QCOMPARE(listed.program.platform.messages.texts(), QStringList{target + " 已经存在，要覆盖它吗？"});
        QCOMPARE(listed.program.platform.messages.last().icon, MessageIcon::Question);
        QCOMPARE(listed.program.platform.messages.last().buttons, MessageButtons::YesNo);
        QCOMPARE(file_bytes(target), QByteArray("old"));

        listed.program.platform.messages.clear();
        // The answers are used in the order they are queued: Yes to replacing the file, then No to
        // opening it.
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
        // The name leads through blocker, which is a file, so the target's folder can be neither
        // found nor made.
        listed.export_as("blocker/明细");
        const QString target = listed.target_folder + "/blocker/明细.xlsx";
        QCOMPARE(listed.program.platform.messages.texts(), QStringList{"导出失败，不能写入文件：" + target});
        QCOMPARE(listed.program.platform.messages.last().icon, MessageIcon::Error);
        QCOMPARE(listed.program.platform.messages.last().title, QStringLiteral("错误"));
        // Hidden files are listed as well, so a temporary file left behind under a dotted name
        // would be noticed.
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
        // This calls the save directly, so the failure shows in the return value and not as a
        // message.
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
        // Three heading rows and twenty data rows make 23. No totals row is added here, because
        // the save writes just the rows it is given.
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
        // 5500 rows are 62 more than the 5438 prepared ones, so sheet rows 5442 to 5503 have no
        // cells in the template to take their look from.
        for (int i = 0; i < 5500; ++i)
            rows << data_row(i);
        QVERIFY(save_details_workbook(workbook, folder.filePath("big.xlsx"), rows));
        XlsxWorkbook book;
        QVERIFY(book.load(folder.filePath("big.xlsx")));
        QCOMPARE(book.sheet().max_row(), 5503);
        QCOMPARE(book.text("N5503"), QStringLiteral("r5499c13"));
        // The rows past the end must look like the last prepared row, 5441, in style, number
        // format and height.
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
        // These are texts that a spreadsheet might read as something else: a formula, XML special
        // characters, leading blanks, a control character, a number with leading zeros, an empty
        // cell and a number with an exponent.
        const QStringList texts = {"=SUM(A1)", "&<>\"'", "  leading", QStringLiteral("bell\x07here"), "0012", "", "1e5"};
        QVERIFY(save_details_workbook(workbook, folder.filePath("x.xlsx"), {texts}));
        XlsxWorkbook book;
        QVERIFY(book.load(folder.filePath("x.xlsx")));
        QCOMPARE(book.text("A4"), QStringLiteral("=SUM(A1)"));
        QVERIFY(book.cell("A4")->is_string());
        QCOMPARE(book.text("B4"), QStringLiteral("&<>\"'"));
        QCOMPARE(book.text("C4"), QStringLiteral("  leading"));
        // XML 1.0 does not allow the bell character, so it is dropped and the text around it is
        // kept; written out, it would make the sheet unreadable.
        QCOMPARE(book.text("D4"), QStringLiteral("bellhere"));
        QCOMPARE(book.text("E4"), QStringLiteral("0012"));
        QVERIFY(book.cell("E4")->is_string());
        // An empty text leaves the cell without a value instead of storing an empty string.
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
            // Opening the window is enough to write a missing template; nothing has to be listed
            // or exported, and the window is gone again at the end of the block.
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
        // The marker text goes into a row below the headings. The result is saved under another
        // name first and then takes the template's place.
        QVERIFY(office.save_filled(path + ".tmp", 3, {{"", "", "", "", "", "", "办公室格式"}}, 4));
        // QFile::rename() does not overwrite an existing file, so the old template has to be
        // removed first.
        QVERIFY(QFile::remove(path) && QFile::rename(path + ".tmp", path));
        CollectionDetailsWindow window(*program.context);
        // The chosen name o has no extension, so the workbook is looked for under o.xlsx.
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
        // The file is damaged after the window has opened, so the message expected below can come
        // only from reading the template at the time of the export.
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a workbook");
        damaged.close();
        listed.export_as("明细");
        QCOMPARE(listed.program.platform.messages.texts(), QStringList{"明细模板不能读取：" + path});
        QCOMPARE(listed.program.platform.messages.last().icon, MessageIcon::Error);
        QCOMPARE(listed.program.platform.messages.last().title, QStringLiteral("错误"));
        QVERIFY(!QFile::exists(listed.target_folder + "/明细.xlsx"));
        // The damaged file must stay as it is: the export neither repairs it nor falls back on the
        // program's own layout, as it does for a missing one.
        QCOMPARE(file_bytes(path), QByteArray("not a workbook"));
    }

    void missing_template_uses_the_program_layout()
    {
        // Where the template cannot be written, the export works on the program's own layout.
        XlsxTemplate workbook;
        // A missing file is reported as Loaded and not as an error, because the workbook is then
        // filled with the program's own layout.
        QCOMPARE(load_details_template("/nonexistent-folder/明细EXCEL.xlsx", workbook), DetailsTemplateLoad::Loaded);
        prepare_details_template("/nonexistent-folder/明细EXCEL.xlsx"); // silently does nothing
        QTemporaryDir folder;
        QVERIFY(save_details_workbook(workbook, folder.filePath("e.xlsx"), {data_row(0)}));
        XlsxWorkbook book;
        QVERIFY(book.load(folder.filePath("e.xlsx")));
        // The heading comes from the built-in layout and B4 from the data, so the fallback gives a
        // workbook that can be saved like a template read from disk.
        QCOMPARE(book.text("B3"), QStringLiteral("税票号"));
        QCOMPARE(book.text("B4"), QStringLiteral("r0c1"));
    }

    void read_only_program_folder()
    {
        TestProgram program;
        QVERIFY(program.valid() && program.open_shared_connection());
        const auto db = program.open_database();
        QVERIFY(insert_certificate(*db, example_certificate_lines(1, "0001")));
        // The output folder is made before the lock, so its creation cannot be stopped by the
        // permissions taken away below.
        const QString out = program.folder.filePath("out");
        QVERIFY(QDir().mkpath(out));
        // Declared after program, this guard is destroyed before it, so the folder can be written
        // again by the time the program's temporary files are removed.
        ReadOnlyFolder locked(program.paths().program_folder);
        if (QFileInfo(program.paths().program_folder).isWritable())
            QSKIP("the folder stays writable (running as root)");
        CollectionDetailsWindow window(*program.context);
        // The window opened although the template could not be written, and the export below has
        // to manage without that file.
        QVERIFY(!QFile::exists(details_template_path(program.paths())));
        window.findChild<QPushButton*>("显示所有")->click();
        program.platform.dialogs.save_answers.enqueue(out + "/明细");
        program.platform.messages.answer_next(MessageAnswer::No);
        window.findChild<QPushButton*>("导  出")->click();
        QCOMPARE(program.platform.messages.texts().size(), 1); // only the question after the save
        XlsxWorkbook book;
        QVERIFY(book.load(out + "/明细.xlsx"));
        // Three heading rows, the four lines of the example certificate and the totals row make 8.
        QCOMPARE(book.sheet().max_row(), 8);
        QCOMPARE(book.text("A1"), QStringLiteral("税收缴款书明细表"));
    }

    void target_names_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("target");
        // The extension is added unless the name already ends in .xlsx, in capitals or not.
        // Another ending is kept and added to, so 明细.xls becomes 明细.xls.xlsx. A path that ends in
        // a slash is left as it is.
        QTest::newRow("no extension") << "明细" << "明细.xlsx";
        QTest::newRow("the extension") << "明细.xlsx" << "明细.xlsx";
        QTest::newRow("the extension in capitals") << "明细.XLSX" << "明细.XLSX";
        QTest::newRow("another extension") << "明细.xls" << "明细.xls.xlsx";
        QTest::newRow("a dot in the name") << "明细.2026" << "明细.2026.xlsx";
        QTest::newRow("a folder, named by its final slash") << "明细/" << "明细/";
    }

    void target_names()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, target);
        QCOMPARE(details_target_path(chosen), target);
    }

    // Exported as 明细, then again as 明细.xlsx: one question, about the file that is written.
    void the_replace_question_is_about_the_real_target()
    {
        Listed listed;
        RecordingDialogs dialogs;
        // The dialogs are exchanged after the window was built, so the window has to look them up
        // in the context at each export.
        listed.program.context->services.dialogs = &dialogs;
        const QString target = listed.target_folder + "/明细.xlsx";
        // The first answer has no extension and the second has it; both must lead to the same
        // file.
        dialogs.save_answers.enqueue(listed.target_folder + "/明细");
        dialogs.save_answers.enqueue(target);
        // The first export meets no existing file, so its one question is about opening the
        // result. The second is asked about replacing the file first and therefore needs two
        // answers.
        listed.program.platform.messages.answer_next(MessageAnswer::No);
        listed.window->findChild<QPushButton*>("导  出")->click();
        listed.program.platform.messages.answer_next(MessageAnswer::Yes);
        listed.program.platform.messages.answer_next(MessageAnswer::No);
        listed.window->findChild<QPushButton*>("导  出")->click();

        // A save dialog's own question would be about the name as typed, 明细, and not about
        // 明细.xlsx. The export therefore uses the unconfirmed dialog and asks for itself once the
        // extension is settled.
        QCOMPARE(dialogs.unconfirmed, 2);
        QCOMPARE(dialogs.confirmed, QStringList());
        QCOMPARE(listed.program.platform.messages.texts(),
                 (QStringList{"导出到完成到" + target + "，是否打开？", target + " 已经存在，要覆盖它吗？",
                              "导出到完成到" + target + "，是否打开？"}));
        QCOMPARE(folder_files(listed.target_folder), QStringList{"明细.xlsx"});
    }

    void a_folder_of_the_target_name_is_refused_without_a_question()
    {
        Listed listed;
        const QString target = listed.target_folder + "/明细.xlsx";
        // A folder is made under the exact name of the target. It cannot be replaced by a file, so
        // the error has to come without the question about overwriting.
        QVERIFY(QDir().mkpath(target));
        listed.export_as("明细");
        QCOMPARE(listed.program.platform.messages.texts(), QStringList{"导出失败，不能写入文件：" + target});
        QCOMPARE(listed.program.platform.messages.last().icon, MessageIcon::Error);
        QVERIFY(QFileInfo(target).isDir());
        // The folder 明细.xlsx is still there, yet the expected list is empty: folder_files() does
        // not report subfolders.
        QCOMPARE(folder_files(listed.target_folder), QStringList());
    }

    void a_file_that_cannot_be_opened_is_told()
    {
        Listed listed;
        // The shell is told to fail. The attempt is still recorded in opened, and a second message
        // follows the question about opening.
        listed.program.platform.shell.result = false;
        listed.program.platform.messages.answer_next(MessageAnswer::Yes);
        listed.export_as("明细");
        const QString target = listed.target_folder + "/明细.xlsx";
        QCOMPARE(listed.program.platform.shell.opened, QStringList{target});
        QCOMPARE(listed.program.platform.messages.texts(),
                 (QStringList{"导出到完成到" + target + "，是否打开？", "不能打开文件：" + target}));
        QCOMPARE(listed.program.platform.messages.last().icon, MessageIcon::Error);
    }

    void templates_that_are_no_workbook_or_too_large_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("without content types") << "no content types";
        QTest::newRow("a sheet of 100 MiB of blanks") << "large sheet";
        QTest::newRow("many small parts past the total") << "large total";
    }

    // Each is refused quickly with the template message; nothing is asked or written.
    void templates_that_are_no_workbook_or_too_large()
    {
        QFETCH(QString, kind);
        Listed listed;
        const QString path = details_template_path(listed.program.paths());
        QList<QPair<QString, QByteArray>> parts = layout_parts();
        QVERIFY(!parts.isEmpty());
        if (kind == "no content types") {
            // The parts list [Content_Types].xml is required in a workbook package; without it the
            // file is still a readable ZIP archive but no workbook.
            parts.removeIf([](const auto& part) { return part.first == "[Content_Types].xml"; });
        } else if (kind == "large sheet") {
            // Blanks between elements are valid XML, so this sheet can be refused only for its
            // size: 100 << 20 is 104857600 bytes once unpacked.
            for (auto& [name, bytes] : parts)
                if (name == "xl/worksheets/sheet1.xml")
                    bytes.replace("<sheetData>", "<sheetData>" + QByteArray(100 << 20, ' '));
        } else {
            // Five parts of 30 MiB come to 150 MiB. Each is far smaller than the large sheet of
            // the other case, so it is their sum that has to be noticed.
            for (int i = 0; i < 5; ++i)
                parts.append({QStringLiteral("xl/media/blank%1.bin").arg(i), QByteArray(30 << 20, ' ')});
        }
        // The archive replaces the template written when the window opened; the export reads it
        // afresh.
        QVERIFY(write_archive(path, parts));
        parts.clear();
        // The shift binds tighter than the comparison, so the limit is 2 MiB. The blanks compress
        // to almost nothing, so the size on disk tells little about the size unpacked.
        QVERIFY(QFileInfo(path).size() < 2 << 20); // small on disk
        QElapsedTimer timer;
        timer.start();
        listed.export_as("明细");
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(listed.program.platform.messages.texts(), QStringList{"明细模板不能读取：" + path});
        // The answer queued by export_as() is still waiting, which shows that the template is
        // checked before the operator is asked for a name.
        QCOMPARE(listed.program.platform.dialogs.save_answers.size(), 1); // the save dialog was not shown
        QCOMPARE(folder_files(listed.target_folder), QStringList());
    }

    void new_and_replaced_files_get_their_modes()
    {
        QTemporaryDir folder;
        // The mask belongs to the whole process. The results are therefore kept in variables and
        // checked after the mask is restored: a failing QVERIFY returns at once and would leave it
        // set for the later tests.
        const mode_t mask = ::umask(027);
        const QString layout = folder.filePath("t.xlsx");
        const bool written = write_details_template(layout);
        XlsxTemplate workbook;
        const bool loaded = written && workbook.load(layout);
        const bool saved = loaded && save_details_workbook(workbook, folder.filePath("明细.xlsx"), {data_row(0)});
        ::umask(mask);
        QVERIFY(saved);
        // 0666 without the bits of the mask 027 gives 0640, the mode an ordinary new file would
        // get.
        QCOMPARE(file_mode(layout), 0640u);
        QCOMPARE(file_mode(folder.filePath("明细.xlsx")), 0640u);
        // A replaced file keeps its mode.
        QVERIFY(::chmod(QFile::encodeName(layout).constData(), 0604) == 0);
        // 0604 and 0600 both differ from the 0640 of a new file, so a replacement that took the
        // mode of a fresh file would be noticed.
        QVERIFY(::chmod(QFile::encodeName(folder.filePath("明细.xlsx")).constData(), 0600) == 0);
        QVERIFY(write_details_template(layout));
        QVERIFY(save_details_workbook(workbook, folder.filePath("明细.xlsx"), {data_row(1)}));
        QCOMPARE(file_mode(layout), 0604u);
        QCOMPARE(file_mode(folder.filePath("明细.xlsx")), 0600u);
    }

    void a_fault_at_any_call_keeps_the_old_workbook_or_writes_the_new_whole_data()
    {
        // The kinds of call travel as a bit mask in an unsigned, which the fault injection takes
        // as it is.
        QTest::addColumn<unsigned>("calls");
        QTest::newRow("every kind of call") << unsigned(fault_injection::AllCalls);
        QTest::newRow("writes alone") << unsigned(fault_injection::Writes);
    }

    void a_fault_at_any_call_keeps_the_old_workbook_or_writes_the_new_whole()
    {
        QFETCH(unsigned, calls);
        QTemporaryDir work;
        // A template of the heading rows only: each trial stays short.
        XlsxTemplate layout, workbook;
        QVERIFY(write_details_template(work.filePath("t.xlsx")));
        QVERIFY(layout.load(work.filePath("t.xlsx")));
        // The save is repeated for each position of the fault, and without the thousands of
        // prepared rows each of them has little to write.
        QVERIFY(layout.save_filled(work.filePath("small.xlsx"), 3, {}, 3));
        QVERIFY(workbook.load(work.filePath("small.xlsx")));
        const QString folder = work.filePath("faults");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + "/明细.xlsx";
        // The sweep gets two functions: one makes the save, the other tells whether a file is the
        // complete new workbook. The second reads a heading and N5, the last cell of the second
        // data row, so a file cut short does not pass.
        const int positions = sweep_workbook_write(
            folder, target, calls, [&] { return save_details_workbook(workbook, target, {data_row(0), data_row(1)}); },
            [&](const QString& path) {
                XlsxWorkbook book;
                return book.load(path) && book.text("B3") == "税票号" && book.text("N5") == "r1c13";
            });
        // The lower bound guards the test itself: a sweep that met hardly any calls would pass
        // without having tried the faults.
        QVERIFY2(positions >= (calls == fault_injection::Writes ? 2 : 5), qPrintable(QString::number(positions)));
    }

    void the_layout_under_a_fault_keeps_the_former_file_data()
    {
        QTest::addColumn<unsigned>("calls");
        QTest::addColumn<bool>("full_disk");
        // Each row stops the write at another stage: writing the data, opening the file, syncing
        // it and renaming it into place.
        QTest::newRow("a full disk") << unsigned(fault_injection::Writes) << true;
        QTest::newRow("the library's open") << unsigned(fault_injection::OpensForWriting) << false;
        QTest::newRow("the sync") << unsigned(fault_injection::Syncs) << false;
        QTest::newRow("the rename") << unsigned(fault_injection::Renames) << false;
    }

    void the_layout_under_a_fault_keeps_the_former_file()
    {
        QFETCH(unsigned, calls);
        QFETCH(bool, full_disk);
        QTemporaryDir work;
        const QString target = work.filePath("明细EXCEL.xlsx");
        QVERIFY(write_file(target, "the office's template"));
        // The mode is set explicitly, so the check at the end does not depend on the process's
        // mask.
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
        bool written = true;
        {
            // The guard lives in its own block so that the faults are off before the files are
            // read again, and also when the QVERIFY inside returns early.
            const fault_injection::Disarm disarm;
            // The second open for writing is the library's, after the temporary file's creation.
            const int at = calls == unsigned(fault_injection::OpensForWriting) ? 2 : 1;
            // The faults are confined to the work folder. A full disk is reported as ENOSPC, the
            // other failures as EIO.
            fault_injection::arm({work.path(), at, full_disk ? ENOSPC : EIO, full_disk, calls});
            written = write_details_template(target);
            // This shows that the fault really struck; otherwise a write that failed for another
            // reason would pass the test.
            QVERIFY(fault_injection::injected_faults() > 0);
        }
        QVERIFY(!written);
        QCOMPARE(read_file(target), QByteArray("the office's template"));
        QCOMPARE(file_mode(target), 0640u);
        // The former template must be the only file left, so the temporary file has to be removed
        // after a failure at any of these stages.
        QCOMPARE(folder_files(work.path()), QStringList{"明细EXCEL.xlsx"});
    }
};

QTEST_MAIN(DetailsExportTest)
#include "test_details_export.moc"
