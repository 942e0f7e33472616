// The ini file beside the program: Chinese sections and keys, other items kept when one is written.

#include "store/ini_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class IniFileTest : public QObject {
    Q_OBJECT

private slots:
    void missing_file_or_item_reads_empty();
    void writes_create_and_replace_items_keeping_the_others();
    void database_password_defaults_when_missing();
};

void IniFileTest::missing_file_or_item_reads_empty()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("orvsoft.ini");
    QCOMPARE(read_ini_item(file, collecting_authority_section, collecting_authority_key), QString());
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
    QVERIFY(write_ini_item(file, database_password_section, database_password_key, "另一个"));
    QCOMPARE(read_database_password(file), QString("另一个").toUtf8());
}

QTEST_APPLESS_MAIN(IniFileTest)
#include "test_ini_file.moc"
