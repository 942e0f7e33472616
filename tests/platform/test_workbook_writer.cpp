// The workbook writer, read back with the test reader of .xlsx files.

#include "platform/workbook_writer.h"
#include "export_helpers.h"
#include "xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

#include <sys/stat.h>


// WorkbookWriter counts rows and columns from 0, while the reader uses A1 names and counts from 1,
// so the expected positions are shifted by one. Each test works in a QTemporaryDir of its own,
// which lets it compare the complete list of files left behind.
class WorkbookWriterTest : public QObject {
    Q_OBJECT

private slots:
    void strings_stay_strings_data();
    void strings_stay_strings();
    void styles_widths_and_merges_read_back();
    void equal_styles_share_one_format();
    void an_existing_target_is_replaced_on_save_only();
    void a_discarded_workbook_leaves_nothing();
    void failures_leave_no_file_data();
    void failures_leave_no_file();
    void reader_reads_inline_rich_and_typed_cells();
    void new_and_replaced_workbooks_get_their_modes();
};

// Texts that a spreadsheet could take for a number, a formula or markup; each must come back
// character for character, with the inner runs of spaces intact.
void WorkbookWriterTest::strings_stay_strings_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("leading zeros") << "00012345";
    QTest::newRow("a formula text") << "=1+1";
    QTest::newRow("a number text") << "1e5";
    QTest::newRow("grouped amount") << "1,334.50";
    QTest::newRow("Chinese") << "合   计 ( 4 份 )";
    QTest::newRow("outside the BMP") << QString::fromUtf8("\xF0\x9F\x98\x80 税");
    QTest::newRow("markup characters") << "<a & \"b\">";
}

void WorkbookWriterTest::strings_stay_strings()
{
    QFETCH(QString, text);
    QTemporaryDir work;
    const QString target = work.filePath("strings.xlsx");
    WorkbookWriter writer(target);
    QVERIFY(writer.open());
    QVERIFY(writer.write_string(0, 0, text));
    // Row 2, column 1 is B3. A1 is written without a style and B3 with one, so both ways of
    // writing are covered by the loop below.
    QVERIFY(writer.write_string(2, 1, text, CellStyle{CellStyle::Align::Centre}));
    QVERIFY2(writer.save(), qPrintable(writer.error()));

    XlsxWorkbook book;
    QString error;
    QVERIFY2(book.load(target, &error), qPrintable(error));
    QCOMPARE(book.sheet_names(), QStringList({"Sheet1"}));
    for (const QString& name : {QString("A1"), QString("B3")}) {
        const auto cell = book.cell(name);
        QVERIFY(cell.has_value());
        QVERIFY2(cell->is_string(), qPrintable(cell->type));
        QCOMPARE(cell->text, text);
    }
    // A cell that was never written must be absent from the sheet, not present and empty.
    QVERIFY(!book.has_cell("A2"));
}

void WorkbookWriterTest::styles_widths_and_merges_read_back()
{
    QTemporaryDir work;
    const QString target = work.filePath("styles.xlsx");
    WorkbookWriter writer(target);
    QVERIFY(writer.open("汇总"));
    CellStyle title;
    title.horizontal = CellStyle::Align::Centre;
    title.vertical_centre = true;
    title.font_name = "宋体";
    title.font_size = 20;
    title.bold = true;
    // First row, first column, last row, last column: 0, 0, 0, 3 covers A1:D1, and the text is
    // read back from A1.
    QVERIFY(writer.merge_range(0, 0, 0, 3, "标题", title));
    CellStyle wrapped;
    wrapped.horizontal = CellStyle::Align::Left;
    wrapped.wrap = true;
    // Wrap and shrink are both set on purpose: the checks on A2 expect only wrap to survive, while
    // A3, with shrink alone, keeps it.
    wrapped.shrink = true;
    QVERIFY(writer.write_string(1, 0, "wrapped", wrapped));
    CellStyle shrunk;
    shrunk.shrink = true;
    QVERIFY(writer.write_string(2, 0, "shrunk", shrunk));
    CellStyle money;
    money.horizontal = CellStyle::Align::Right;
    money.thin_border = true;
    money.number_format = "#,##0.00_ ";
    QVERIFY(writer.write_string(1, 1, "", money)); // a styled blank
    QVERIFY(writer.set_column_width(0, 15));
    // Width 0 and the width below one character in the next call are edge cases beside the
    // ordinary 15; each must be shown as exactly the number asked for.
    QVERIFY(writer.set_column_width(2, 0));
    QVERIFY(writer.set_column_width(3, 0.5));
    QVERIFY(writer.set_column_width(4, 137));
    QVERIFY(writer.set_row_height(1, 30));
    QVERIFY2(writer.save(), qPrintable(writer.error()));

    XlsxWorkbook book;
    QString error;
    QVERIFY2(book.load(target, &error), qPrintable(error));
    QCOMPARE(book.sheet_names(), QStringList({"汇总"}));
    QCOMPARE(book.sheet_index("汇总"), 0);
    QCOMPARE(book.sheet_index("Sheet1"), -1);
    // The merged title reaches column D and the last written row is 3. The width set for column
    // index 4 does not stretch the range to E.
    QCOMPARE(book.sheet().dimension, QString("A1:D3"));
    QCOMPARE(book.sheet().page_margins.value("left"), 0.7); // libxlsxwriter's default margins
    QCOMPARE(book.sheet().page_margins.value("top"), 0.75);
    QCOMPARE(book.sheet().merges, QStringList({"A1:D1"}));
    QCOMPARE(book.text("A1"), QString("标题"));
    const XlsxStyle a1 = book.style("A1");
    QCOMPARE(a1.horizontal, QString("center"));
    QCOMPARE(a1.vertical, QString("center"));
    QCOMPARE(a1.font.name, QString("宋体"));
    QCOMPARE(a1.font.size, 20.0);
    QVERIFY(a1.font.bold);
    const XlsxStyle a2 = book.style("A2");
    QCOMPARE(a2.horizontal, QString("left"));
    QVERIFY(a2.wrap);
    QVERIFY(!a2.shrink); // shrink to fit is not written into a wrapped cell, where Excel ignores it
    QVERIFY(book.style("A3").shrink);
    QVERIFY(!book.style("A3").wrap);
    // A2 set no weight, so this shows that the bold of the title style has not carried over to a
    // later style.
    QVERIFY(!a2.font.bold);
    const auto b2 = book.cell("B2");
    QVERIFY(b2.has_value());
    // An empty text with a style still makes a cell, which carries the border and number format
    // but no value.
    QVERIFY(!b2->has_value);
    const XlsxStyle b2_style = book.style("B2");
    QCOMPARE(b2_style.horizontal, QString("right"));
    QVERIFY(b2_style.border.all("thin"));
    QCOMPARE(b2_style.number_format, QString("#,##0.00_ "));
    QVERIFY(!b2_style.wrap);
    // Index 0 on the writer is column 1 here. The fallback of -1 equals none of the expected
    // widths, so a column without a stored width fails the comparison.
    QCOMPARE(book.shown_column_width(1).value_or(-1), 15.0);
    // Column index 1 was never given a width, so the reader must report none rather than a
    // default.
    QVERIFY(book.column_width(2) == std::nullopt);
    QCOMPARE(book.shown_column_width(3).value_or(-1), 0.0);
    QCOMPARE(book.shown_column_width(4).value_or(-1), 0.5);
    QCOMPARE(book.shown_column_width(5).value_or(-1), 137.0);
    // The height was set for row index 1, which the reader keeps under row number 2.
    QCOMPARE(book.sheet().row_heights.value(2), 30.0);
}

void WorkbookWriterTest::equal_styles_share_one_format()
{
    QTemporaryDir work;
    WorkbookWriter writer(work.filePath("formats.xlsx"));
    QVERIFY(writer.open());
    CellStyle centred{CellStyle::Align::Centre};
    CellStyle left{CellStyle::Align::Left};
    for (int row = 0; row < 100; ++row) {
        QVERIFY(writer.write_string(row, 0, "x", centred));
        QVERIFY(writer.write_string(row, 1, "y", left));
        QVERIFY(writer.write_string(row, 2, "z"));
    }
    // The loop writes 300 cells, but only the two distinct styles count as formats; the cells of
    // the third column, written without a style, add none.
    QCOMPARE(writer.format_count(), 2);
    // Id 0 stands for the default style, which is why the ids of real formats start above it.
    QCOMPARE(writer.style_id(CellStyle()), 0);
    const int id = writer.style_id(left);
    QVERIFY(id > 0);
    // A separately built style with equal values gets the same id, so styles are matched by
    // content and not by object.
    QCOMPARE(writer.style_id(CellStyle{CellStyle::Align::Left}), id);
    QVERIFY(writer.write_string(100, 0, "by id", id));
    QVERIFY(!writer.write_string(101, 0, "no such style", 9)); // an unknown id fails the workbook
    // The failed write above is remembered: save() must refuse the workbook although 301 good
    // cells were written before it.
    QVERIFY(!writer.save());
    QVERIFY(!writer.error().isEmpty());
}

void WorkbookWriterTest::an_existing_target_is_replaced_on_save_only()
{
    QTemporaryDir work;
    const QString target = work.filePath("old.xlsx");
    {
        // The inner scope closes the QFile, and so flushes its text to disk, before the writer
        // starts on the same path.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    WorkbookWriter writer(target);
    QVERIFY(writer.open());
    QVERIFY(writer.write_string(0, 0, "new"));
    // Until save() the target keeps its former bytes, so a workbook given up halfway costs the
    // user nothing.
    QCOMPARE(read_file(target), QByteArray("old contents"));
    QVERIFY(writer.save());
    XlsxWorkbook book;
    QVERIFY(book.load(target));
    QCOMPARE(book.text("A1"), QString("new"));
    // The exact list of files also proves that no temporary file stays beside the target after a
    // save.
    QCOMPARE(folder_files(work.path()), QStringList({"old.xlsx"}));
}

void WorkbookWriterTest::a_discarded_workbook_leaves_nothing()
{
    QTemporaryDir work;
    const QString existing = work.filePath("kept.xlsx");
    {
        QFile old(existing);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    {
        WorkbookWriter writer(existing);
        QVERIFY(writer.open());
        QVERIFY(writer.write_string(0, 0, "x"));
        // After discard() the writer is closed for good: save() must return false and the existing
        // file stays as it was.
        writer.discard();
        QVERIFY(!writer.is_open());
        QVERIFY(!writer.save());
    }
    {
        // Here neither save() nor discard() is called, so the cleanup rests on the destructor at
        // the end of the scope.
        WorkbookWriter dropped(work.filePath("never.xlsx"));
        QVERIFY(dropped.open());
        QVERIFY(dropped.write_string(0, 0, "x"));
    } // dropped by its destructor
    // Checked after both scopes have ended; never.xlsx must not appear, nor any temporary file of
    // either writer.
    QCOMPARE(folder_files(work.path()), QStringList({"kept.xlsx"}));
    QCOMPARE(read_file(existing), QByteArray("kept"));
}

// The rows name a kind of failure and the test body sets it up. Three concern the target path and
// show at save(); two concern the cell and show at the write itself.
void WorkbookWriterTest::failures_leave_no_file_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("unwritable folder") << "unwritable";
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("text too long for a cell") << "long";
    QTest::newRow("cell outside the sheet") << "outside";
    QTest::newRow("target is a folder") << "folder";
}

void WorkbookWriterTest::failures_leave_no_file()
{
    QFETCH(QString, kind);
    QTemporaryDir work;
    QString folder = work.filePath("out");
    QVERIFY(QDir().mkpath(folder));
    QString target = folder + "/book.xlsx";
    if (kind == "unwritable") {
        folder = unwritable_folder(work);
        target = folder + "/book.xlsx";
    } else if (kind == "missing") {
        target = work.filePath("missing/book.xlsx");
    } else if (kind == "folder") {
        // Makes a folder with the very name of the workbook, so the file cannot be put in its
        // place.
        QVERIFY(QDir().mkpath(target));
    }
    WorkbookWriter writer(target);
    // Opening succeeds even when the folder is missing or unwritable, so callers learn of a bad
    // path from save().
    QVERIFY(writer.open());
    bool written = writer.write_string(0, 0, "a");
    // An Excel cell holds at most 32,767 characters, and a sheet has 1,048,576 rows; 40,000
    // characters and row index 2,000,000 lie beyond these limits.
    if (kind == "long")
        written = writer.write_string(1, 0, QString(40000, 'x'));
    else if (kind == "outside")
        written = writer.write_string(2000000, 0, "x");
    const bool saved = writer.save();
    QVERIFY(!saved);
    QVERIFY(!writer.error().isEmpty());
    // For the other kinds the result of the write is left open, as only save() has to fail there.
    if (kind == "long" || kind == "outside")
        QVERIFY(!written);
    // QFile::exists() is true for folders as well, so this kind needs its own check that the
    // folder is still there.
    if (kind == "folder")
        QVERIFY(QFileInfo(target).isDir());
    else
        QVERIFY(!QFile::exists(target));
    // /proc always has entries of its own, so an empty listing cannot be expected there. For the
    // missing kind, folder is still the empty "out".
    if (folder != "/proc")
        QCOMPARE(folder_files(folder), QStringList());
    // Gives the owner access to "locked" again so that QTemporaryDir can delete it; where there is
    // no such folder the call merely returns false.
    QFile::setPermissions(work.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void WorkbookWriterTest::reader_reads_inline_rich_and_typed_cells()
{
    // A workbook written by hand, with what libxlsxwriter does not write by default: inline strings, a
    // rich-text shared string with a phonetic run, a number, a boolean, a formula string and a second sheet
    // reached through a relative relationship target.
    const QMap<QString, QByteArray> parts = {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types xmlns=\"x\"/>"},
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"甲\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"乙\" sheetId=\"2\" r:id=\"rId2\"/>"
         "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Target=\"/xl/worksheets/../worksheets/other.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml",
         "<sst><si><t>plain</t></si><si><r><t>富</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> 文本</t></r>"
         "<rPh><t>ふ</t></rPh></si></sst>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>行内</t></is></c>"
         "<c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\"><v>12.5</v></c><c r=\"D1\" t=\"b\"><v>1</v></c>"
         "<c r=\"E1\" t=\"str\"><f>A1</f><v>行内</v></c></row>"
         "<row r=\"3\"><c r=\"AA3\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>"},
        {"xl/worksheets/other.xml",
         "<worksheet><sheetData><row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is>"
         "</c></row></sheetData></worksheet>"},
    };
    QTemporaryDir work;
    const QString path = work.filePath("hand.xlsx");
    int code = 0;
    // ZIP_CREATE makes the file when it is absent and ZIP_TRUNCATE ignores any former contents;
    // the handle must end in zip_close(), which does the writing.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY(archive);
    QList<QByteArray> keep; // the sources read the bytes when the archive is closed
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        // The pointer handed to libzip stays valid while the list grows: only the QByteArray
        // handles move, not the heap data they point to.
        keep << it.value();
        // The final 0 tells libzip not to free the buffer, which belongs to the QByteArray. Once
        // zip_file_add() succeeds, the archive owns the source.
        zip_source_t* source = zip_source_buffer(archive, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        QVERIFY(source);
        QVERIFY(zip_file_add(archive, it.key().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) >= 0);
    }
    QCOMPARE(zip_close(archive), 0);

    XlsxWorkbook book;
    QString error;
    QVERIFY2(book.load(path, &error), qPrintable(error));
    QCOMPARE(book.sheet_names(), QStringList({"甲", "乙"}));
    QCOMPARE(book.text("A1"), QString("行内"));
    QVERIFY(book.cell("A1")->is_string());
    // Shared string 1, counting from 0: its two runs are joined with the leading space of the
    // second kept, and the phonetic ふ is left out.
    QCOMPARE(book.text("B1"), QString("富 文本"));
    QCOMPARE(book.text("C1"), QString("12.5"));
    QVERIFY(!book.cell("C1")->is_string());
    QCOMPARE(book.cell("D1")->type, QString("b"));
    // For a formula cell the stored result is returned, not the formula A1.
    QCOMPARE(book.text("E1"), QString("行内"));
    QCOMPARE(book.text("AA3"), QString("plain"));
    // AA is 26 + 1 = 27, so the columns are compared as numbers; as text, AA would sort before E.
    QCOMPARE(book.sheet().max_column(), 27);
    // Sheet index 1 is 乙. Its target is an absolute path with a ".." step, which the reader must
    // resolve to xl/worksheets/other.xml.
    QCOMPARE(book.text("B2", 1), QString("ab"));
    QCOMPARE(book.style("A1").number_format, QString()); // no styles part: the default style

    int row = 0, column = 0;
    // Lower case is accepted, and this is the last cell of a sheet: X, F, D give 24 * 676 + 6 * 26
    // + 4 = 16384.
    QVERIFY(XlsxWorkbook::parse_a1("xfd1048576", &row, &column));
    QCOMPARE(row, 1048576);
    QCOMPARE(column, 16384);
    // Rows start at 1, and a name needs both letters and digits, so each of these three is
    // refused.
    QVERIFY(!XlsxWorkbook::parse_a1("A0", &row, &column));
    QVERIFY(!XlsxWorkbook::parse_a1("12", &row, &column));
    QVERIFY(!XlsxWorkbook::parse_a1("B", &row, &column));
    QCOMPARE(XlsxWorkbook::a1_name(3, 27), QString("AA3"));
    QCOMPARE(XlsxWorkbook::a1_name(1, 16384), QString("XFD1"));

    QVERIFY(!book.load(work.filePath("missing.xlsx"), &error));
    QVERIFY(!error.isEmpty());
}

void WorkbookWriterTest::new_and_replaced_workbooks_get_their_modes()
{
    QTemporaryDir work;
    const QString target = work.filePath("modes.xlsx");
    // Each call builds a new writer, so the second one meets a finished file and takes the
    // replacing path.
    const auto write = [&](const QString& text) {
        WorkbookWriter writer(target);
        return writer.open() && writer.write_string(0, 0, text) && writer.save();
    };
    // With this mask a new file gets 0666 & ~027 = 0640. The former mask is put back before the
    // first QVERIFY, which could return early and leave it changed for the process.
    const mode_t mask = ::umask(027);
    const bool created = write("new");
    ::umask(mask);
    QVERIFY(created);
    QCOMPARE(file_mode(target), 0640u);
    // 0604 is a mode no usual umask would give a new file, so finding it again proves that it was
    // taken over from the replaced file.
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0604) == 0);
    QVERIFY(write("replaced"));
    QCOMPARE(file_mode(target), 0604u);
    XlsxWorkbook book;
    QVERIFY(book.load(target));
    QCOMPARE(book.text("A1"), QString("replaced"));
}

QTEST_MAIN(WorkbookWriterTest)
#include "test_workbook_writer.moc"
