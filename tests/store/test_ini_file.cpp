// The ini file beside the program: Chinese sections and keys, other items kept when one is written.

#include "store/ini_file.h"

#include "fault_injection.h"

#include <QDir>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each test works in its own QTemporaryDir, so no test sees another's file and their order does
// not matter. The file name is only a path until the first successful write creates the file.
class IniFileTest : public QObject {
    Q_OBJECT

private slots:
    void missing_file_or_item_reads_empty();
    void writes_create_and_replace_items_keeping_the_others();
    void database_password_defaults_when_missing();
    // Qt Test runs the slot ending in _data first and calls the slot of the same name without that
    // ending once per row, so the two names must change together.
    void an_item_is_always_one_line_data();
    void an_item_is_always_one_line();
    void keys_that_cannot_be_read_back_are_refused();
    void leftover_temporary_files_are_removed();
    void a_failed_write_keeps_the_file_and_says_so();
};

void IniFileTest::missing_file_or_item_reads_empty()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("orvsoft.ini");
    QCOMPARE(read_ini_item(file, collecting_authority_section, collecting_authority_key), QString());
    // The first read met no file at all. After this write the file exists but lacks the section,
    // so the second read covers the other way an item can be missing.
    QVERIFY(write_ini_item(file, "other", "名称", "x"));
    QCOMPARE(read_ini_item(file, collecting_authority_section, collecting_authority_key), QString());
}

void IniFileTest::writes_create_and_replace_items_keeping_the_others()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("orvsoft.ini");
    QVERIFY(write_ini_item(file, database_password_section, database_password_key, "secret"));
    QVERIFY(write_ini_item(file, collecting_authority_section, collecting_authority_key, "示范市税务局"));
    QVERIFY(write_ini_item(file, collecting_authority_section, "其他", "1"));
    // Same section and key as the second write, so this one has to replace that item. Appending
    // would leave two "名称=" lines, which the count at the end of the test catches.
    QVERIFY(write_ini_item(file, collecting_authority_section, collecting_authority_key, "第二税务所"));

    QCOMPARE(read_ini_item(file, collecting_authority_section, collecting_authority_key), QString("第二税务所"));
    QCOMPARE(read_ini_item(file, collecting_authority_section, "其他"), QString("1"));
    QCOMPARE(read_ini_item(file, database_password_section, database_password_key), QString("secret"));
    // The file is plain UTF-8 with the Chinese names as they are, readable by hand.
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(in.readAll());
    QVERIFY(text.contains("[征机机关]"));
    QCOMPARE(text.count("名称="), 1);
}

void IniFileTest::database_password_defaults_when_missing()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("orvsoft.ini");
    QCOMPARE(read_database_password(file), QByteArray("mqaz718"));
    // A stored password wins over the default. The non-ASCII value shows that the bytes handed
    // back are its UTF-8 form.
    QVERIFY(write_ini_item(file, database_password_section, database_password_key, "另一个"));
    QCOMPARE(read_database_password(file), QString("另一个").toUtf8());
}

void IniFileTest::an_item_is_always_one_line_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("read_section");
    QTest::addColumn<QString>("read_key");
    QTest::addColumn<QString>("read_value");

    // Both line breaks turn into blanks, so "[database]" and "password=x" stay inside the value. A
    // surviving break would make them a section line and an item line of their own.
    QTest::newRow("pasted lines in the value")
        << "征机机关" << "名称" << "第二税务所\n[database]\npassword=x" << "征机机关" << "名称"
        << "第二税务所 [database] password=x";
    // CR and LF are replaced one by one and not merged, hence two blanks between a and b.
    QTest::newRow("CR LF in the value") << "征机机关" << "名称" << "a\r\nb" << "征机机关" << "名称" << "a  b";
    // NUL is appended as a QChar because a string literal would end at it. Each control character
    // becomes one blank, including the last, so the expected text ends with a blank.
    QTest::newRow("lone CR, tab, NUL, DEL in the value")
        << "征机机关" << "名称" << QString("a\rb\tc") + QChar(0) + "d" + QChar(0x7f) << "征机机关" << "名称"
        << "a b c d ";
    // U+2028, U+2029 and U+0085 also break lines in Unicode text, so handling only CR and LF would
    // not be enough.
    QTest::newRow("line and paragraph separators") << "征机机关" << "名称" << QString("a") + QChar(0x2028) + "b"
                                                   + QChar(0x2029) + "c" + QChar(0x85)
                                                   << "征机机关" << "名称" << "a b c ";
    QTest::newRow("line break in the key") << "征机机关" << "名\n称" << "v" << "征机机关" << "名 称" << "v";
    QTest::newRow("line break in the section") << "征机\n[database]" << "名称" << "v" << "征机 [database]" << "名称"
                                               << "v";
}

// Whatever is written, the file gains one section line at most and one item line, and the password
// item stays what it was.
void IniFileTest::an_item_is_always_one_line()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, read_section);
    QFETCH(QString, read_key);
    QFETCH(QString, read_value);

    QTemporaryDir dir;
    const QString file = dir.filePath("orvsoft.ini");
    QVERIFY(write_ini_item(file, "other", "k", "1"));
    QVERIFY(write_ini_item(file, section, key, value));
    // Reading drops blanks at the ends: "a b c d " comes back as "a b c d".
    QCOMPARE(read_ini_item(file, read_section, read_key), read_value.trimmed());
    // Reading the item itself comes first, because read_database_password gives the default both
    // for a missing item and for one that holds the default.
    QCOMPARE(read_ini_item(file, database_password_section, database_password_key), QString());
    QCOMPARE(read_database_password(file), QByteArray("mqaz718"));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray text = in.readAll();
    // Two section lines and two item lines, each ended by LF.
    QCOMPARE(text.count('\n'), 4);
    QVERIFY(!text.contains('\r'));
    // Two brackets open the section lines; the rest come from the names and values. The pasted
    // lines row gives 2 + 0 + 1 = 3, the section row 2 + 1 + 0 = 3.
    QCOMPARE(text.count('['), 2 + int(read_section.count('[')) + int(read_value.count('[')));
    // Written again, the one item is replaced, not added.
    QVERIFY(write_ini_item(file, section, key, value + "\nmore"));
    QVERIFY(in.seek(0));
    QCOMPARE(in.readAll().count('\n'), 4);
}

void IniFileTest::keys_that_cannot_be_read_back_are_refused()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("orvsoft.ini");
    // An empty or blank key leaves nothing to look up. "password=x" would be written as
    // "password=x=v" and read as the key "password", and "[database]" would begin its line like a
    // section.
    for (const QString key : {QString(), QString(" \n "), QString("password=x"), QString("[database]")})
        QVERIFY2(!write_ini_item(file, "database", key, "v"), qPrintable(key));
    // The refusal comes before anything is created, so four refused writes leave no file.
    QVERIFY(!QFile::exists(file));
}

void IniFileTest::leftover_temporary_files_are_removed()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("orvsoft.ini");
    QVERIFY(write_ini_item(file, "征机机关", "名称", "示范市税务局"));
    // A leftover is the ini file's full name, a dot and exactly six letters or digits. The names
    // to keep each miss that in one way: three or seven characters, another base name, a hyphen
    // among the six, or no suffix.
    const QStringList leftovers = {"orvsoft.ini.aB3xY9", "orvsoft.ini.000000"};
    const QStringList others = {"orvsoft.ini.bak", "orvsoft.ini.1234567", "other.ini.aB3xY9", "orvsoft.ini.ab-cde",
                                "orvsoft.ini"};
    for (const QString& name : leftovers + others) {
        QFile f(dir.filePath(name));
        // The list of names to keep includes the real ini file. Opening it for writing would empty
        // it and break the read at the end.
        if (!f.exists()) {
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
    }
    QCOMPARE(remove_ini_leftovers(file), 2);
    for (const QString& name : leftovers)
        QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
    for (const QString& name : others)
        QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
    QCOMPARE(read_ini_item(file, "征机机关", "名称"), QString("示范市税务局"));
    QCOMPARE(remove_ini_leftovers(file), 0);
}

void IniFileTest::a_failed_write_keeps_the_file_and_says_so()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("orvsoft.ini");
    QByteArray before;
    bool written = true;
    // The three callbacks prepare the folder, make the one write under test and judge the result.
    // They share `before` and `written` by reference.
    const int positions = fault_injection::sweep(
        {dir.path()},
        [&] {
            // Starting without the file gives each preparation the same content, whatever the
            // previous trial left.
            QFile::remove(file);
            // A missing password reads as the default, so only a different one reveals that the
            // item was lost.
            QVERIFY(write_ini_item(file, database_password_section, database_password_key, "不是默认"));
            QVERIFY(write_ini_item(file, "printer", "pdf_file", "out.pdf"));
            QFile in(file);
            QVERIFY(in.open(QIODevice::ReadOnly));
            before = in.readAll();
        },
        [&] { written = write_ini_item(file, collecting_authority_section, collecting_authority_key, "示范市税务局"); },
        [&](const fault_injection::Trial& trial) {
            QFile in(file);
            QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(trial.label()));
            const QByteArray after = in.readAll();
            // The new state counts only if the new item and both older ones are there; a file cut
            // short fails this and also differs from `before`.
            const bool whole_new = read_ini_item(file, collecting_authority_section, collecting_authority_key)
                                       == QStringLiteral("示范市税务局")
                                   && read_database_password(file) == QString("不是默认").toUtf8()
                                   && read_ini_item(file, "printer", "pdf_file") == QStringLiteral("out.pdf");
            QVERIFY2(after == before || whole_new, qPrintable(trial.label()));
            // Even if the new content is already in place, a write that met a fault has to report
            // failure.
            QVERIFY2(!written, qPrintable(trial.label()));
            // Hidden files are listed too, so a temporary file left behind under a dot name is
            // also noticed.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"orvsoft.ini"}));
        });
    // With no positions the checks above would never have run, and the test would pass without
    // testing anything.
    QVERIFY(positions > 0);
}

// Supplies main() without creating an application object. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(IniFileTest)
#include "test_ini_file.moc"
