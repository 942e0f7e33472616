// The platform layer: GBK byte counts, the font map, Chinese standard buttons, and the rule that dialogs
// are reached only through the platform layer.

#include "platform/fonts.h"
#include "platform/gbk.h"
#include "platform/translations.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QtTest>

// The last two slots read the program's source tree as text, so they check the code as written and
// need VELMORA_SOURCE_FOLDER to point at it.
class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void gbk_bytes_data();
    void gbk_bytes();
    void windows_fonts_map_onto_installed_cjk_fonts();
    void standard_buttons_are_chinese();
    void dialogs_are_used_only_in_the_platform_layer();
    void headers_come_from_the_same_floor_or_below();
};

void PlatformTest::gbk_bytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("ascii") << "0571-8888" << 9;
    QTest::newRow("chinese") << "系统管理员" << 10;
    // One byte per ASCII character and two per Chinese one: 1 + 2 + 1 = 4.
    QTest::newRow("mixed") << "A税1" << 4;
    QTest::newRow("full-width") << "（１）" << 6;
    // One code point but two UTF-16 units in the QString; the expected count is 2, not the 4 bytes
    // of its UTF-8 form.
    QTest::newRow("outside GBK") << QString::fromUtf8("\xF0\x9F\x98\x80") << 2; // an emoji
    QTest::newRow("eleven characters") << "一二三四五六七八九十一" << 22;
}

void PlatformTest::gbk_bytes()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(gbk_byte_count(text), bytes);
}

void PlatformTest::windows_fonts_map_onto_installed_cjk_fonts()
{
    for (const char* name : {"宋体", "仿宋_GB2312", "华文彩云"}) {
        const QString family = mapped_font_family(QString::fromUtf8(name));
        QVERIFY2(family != QString::fromUtf8(name), name);
        QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family + " is not installed"));
    }
    QCOMPARE(mapped_font("宋体", 12, true).pointSize(), 12);
    QVERIFY(mapped_font("宋体", 12, true).bold());
}

void PlatformTest::standard_buttons_are_chinese()
{
    // The translations must be installed before the lookups below, since translate() returns the
    // English source text when no translator knows it.
    QVERIFY(load_chinese_translations(*QCoreApplication::instance()));
    // A Chinese label may carry its shortcut in brackets: 是(&Y) becomes 是(Y) without the
    // ampersand, and its first character is 是.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes").remove('&').left(1), QString("是"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&No").remove('&').left(1), QString("否"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QString("确定"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));
}

void PlatformTest::dialogs_are_used_only_in_the_platform_layer()
{
    // A direct use of a dialog class outside src/platform/ would hang a headless test and bypass the fakes.
    const QRegularExpression dialog_use(
        "\\b(QMessageBox|QFileDialog|QFontDialog|QColorDialog|QPrintDialog|QPrintPreviewDialog|QDesktopServices)\\b");
    const QString src = QStringLiteral(VELMORA_SOURCE_FOLDER "/src");
    QStringList offenders;
    int scanned = 0;
    QDirIterator files(src, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The closing slash limits the exemption to this one folder; a sibling whose name merely
        // starts with "platform" is still scanned.
        if (path.startsWith(src + "/platform/"))
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        ++scanned;
        // The whole file is matched as plain text, so a class name in a comment or a string counts
        // too.
        if (dialog_use.match(QString::fromUtf8(file.readAll())).hasMatch())
            offenders << path.mid(src.size() + 1);
    }
    // QDirIterator yields nothing for a wrong path, and the empty offender list would then pass.
    QVERIFY2(scanned > 0, "no source files found");
    QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(", ")));
}

void PlatformTest::headers_come_from_the_same_floor_or_below()
{
    // Folders are floors: a file includes from its own floor or below. The feature folders share one floor
    // but do not include each other, except that any of them may call the list toolkit.
    const QHash<QString, int> floor_of = {
        {"platform", 0}, {"store", 0}, {"core", 1}, {"widgets", 1},
        {"operators", 2}, {"maintenance", 2}, {"certificates", 2}, {"receipts", 2}, {"collection", 2},
        {"reference", 2},
        {"listkit", 2}, {"app", 3},
    };
    // Captures the first folder of a quoted include: "platform/fonts.h" gives platform. Includes
    // without a slash or in angle brackets do not match.
    const QRegularExpression include_line("^\\s*#\\s*include\\s*\"([a-z_]+)/", QRegularExpression::MultilineOption);
    const QString src = QStringLiteral(VELMORA_SOURCE_FOLDER "/src");
    QStringList offenders;
    QDirIterator files(src, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // src/core/a/b.h gives core; a file directly in src gives its own name, which the table
        // does not hold.
        const QString folder = path.mid(src.size() + 1).section('/', 0, 0);
        if (!floor_of.contains(folder))
            continue;  // main.cpp sits above every floor
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        auto includes = include_line.globalMatch(QString::fromUtf8(file.readAll()));
        while (includes.hasNext()) {
            const QString target = includes.next().captured(1);
            // An include from a folder missing in floor_of ends the test at once, so a new folder
            // needs its floor entered there.
            QVERIFY2(floor_of.contains(target), qPrintable(path + ": unknown folder " + target));
            const int from = floor_of[folder];
            const int to = floor_of[target];
            // receipts including operators is caught here although both are on floor 2; receipts
            // including listkit passes, but listkit including receipts does not.
            const bool sideways_feature = from == 2 && to == 2 && target != folder && target != "listkit";
            if (to > from || sideways_feature)
                offenders << path.mid(src.size() + 1) + " -> " + target;
        }
    }
    QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(", ")));
}

QTEST_MAIN(PlatformTest)
#include "test_platform.moc"
