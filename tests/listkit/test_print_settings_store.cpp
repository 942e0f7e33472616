// The stored print settings: the user's settings file (QSettings, native format) and the ini-file mode, and
// how a loaded set lands in the window's choices.

#include "core/app_state.h"
#include "listkit/print_settings_choices.h"
#include "listkit/print_settings_store.h"
#include "store/ini_file.h"

#include "export_helpers.h"
#include "fault_injection.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A set with every value away from its default: Chinese texts, "|" parts, a multi-line remark with blanks.
StoredPrintSettings unusual_settings()
{
    StoredPrintSettings s;
    s.title = "  二手车 税票领用表  ";
    s.header = "征收单位|日期|第一联|";
    s.footer = "制表：张三|审核：";
    s.remark = "第一行\n  第二行, 带逗号\r\n\t第三行 \\ \"引号\" @";
    s.page_number_position = 5;
    s.paper = 7;
    s.font_size = "24";
    s.rows_per_page = "25";
    s.serial_column = true;
    s.centre_on_page = true;
    s.orientation = 0;
    s.default_colours = false;
    s.builtin_colours = true;
    s.custom_rows = false;
    s.custom_columns = true;
    // The first three values land in the row colours and the last three in the column colours, so
    // their order matters to the tests that read colours by index.
    s.colours = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0x000000, 0xABCDEF};
    return s;
}

// Every value that QSettings reads from `bytes`, read from a file of a new name (a QSettings of this
// process may keep a file it has read in memory).
QMap<QString, QString> settings_in(const QByteArray& bytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("read.conf");
    write_file(path, bytes);
    QSettings settings(path, QSettings::NativeFormat);
    QMap<QString, QString> values;
    // allKeys() gives the full path of each key, groups included, so two files compare equal only
    // if all their groups match, not just the print settings.
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key).toString());
    return values;
}

} // namespace

class PrintSettingsStoreTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The new folder replaces, and so removes, the one of the run before; file then names a
        // path where nothing exists yet.
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        file = folder->filePath("Velmora.conf");
    }

    void first_use_loads_nothing()
    {
        SettingsPrintSettingsStore store("", file);
        QVERIFY(!store.load().has_value());
        IniPrintSettingsStore ini(folder->filePath("missing.ini"));
        QVERIFY(!ini.load().has_value());
    }

    void every_value_round_trips()
    {
        const StoredPrintSettings stored = unusual_settings();
        // Storing and loading go through two separate objects, so a value cannot pass this test by
        // having stayed in a member of the store.
        SettingsPrintSettingsStore(QString(), file).store(stored);
        const std::optional<StoredPrintSettings> loaded = SettingsPrintSettingsStore(QString(), file).load();
        QVERIFY(loaded.has_value());
        QCOMPARE(loaded->title, stored.title);
        QCOMPARE(loaded->header, stored.header);
        QCOMPARE(loaded->remark, stored.remark);
        QVERIFY(*loaded == stored);
    }

    void values_are_written_under_their_names()
    {
        SettingsPrintSettingsStore store("", file);
        QCOMPARE(store.group(), QString("software/打印设置"));
        store.store(unusual_settings());
        QSettings raw(file, QSettings::NativeFormat);
        raw.beginGroup("software/打印设置");
        QStringList expected{"ID"};
        for (const char* name : print_settings_names)
            expected << QString::fromUtf8(name);
        // The order of childKeys() need not match the name table, so both lists are sorted. ID is
        // the marker and is not among the names, hence the extra entry.
        QStringList keys = raw.childKeys();
        std::sort(keys.begin(), keys.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(keys, expected);
        QCOMPARE(raw.value("ID").toInt(), 1);
        QCOMPARE(raw.value("纸张").toInt(), 7);
        QCOMPARE(raw.value("纸张方向").toInt(), 0);
        QCOMPARE(raw.value("行标").toInt(), 0x0000FF);
        // Flags are stored as the words 真 and 假, not as 1 and 0; the test of unreadable values
        // below shows that 真 with a trailing blank loads as false.
        QCOMPARE(raw.value("增加序号").toString(), QString("真"));
        QCOMPARE(raw.value("默认色").toString(), QString("假"));
        QCOMPARE(raw.value("字体大小").toString(), QString("24"));
    }

    void a_sub_key_stands_before_the_section_name()
    {
        SettingsPrintSettingsStore keyed("收据", file);
        QCOMPARE(keyed.group(), QString("software/收据打印设置"));
        keyed.store(unusual_settings());
        QVERIFY(keyed.load().has_value());
        // The sub-key is part of the group name, so a store with another sub-key on the same file
        // finds no marker and loads nothing.
        QVERIFY(!SettingsPrintSettingsStore("", file).load().has_value());
    }

    void switching_loading_off_keeps_the_values()
    {
        SettingsPrintSettingsStore store("", file);
        store.store(unusual_settings());
        store.switch_loading_off();
        QVERIFY(!store.load().has_value());
        QSettings raw(file, QSettings::NativeFormat);
        raw.beginGroup("software/打印设置");
        // Only the marker goes to 0. load() goes by it and ignores the values that still stand
        // beside it.
        QCOMPARE(raw.value("ID").toInt(), 0);
        QCOMPARE(raw.value("标题").toString(), unusual_settings().title);
        // A later store switches loading on again.
        store.store(unusual_settings());
        QVERIFY(store.load().has_value());
    }

    void marker_other_than_one_loads_nothing_data()
    {
        QTest::addColumn<QVariant>("marker");
        QTest::newRow("0") << QVariant(0);
        QTest::newRow("2") << QVariant(2);
        QTest::newRow("text") << QVariant("真");
        QTest::newRow("missing") << QVariant();
    }

    void marker_other_than_one_loads_nothing()
    {
        QFETCH(QVariant, marker);
        SettingsPrintSettingsStore store("", file);
        store.store(unusual_settings());
        {
            // The inner block ends the life of this QSettings object, whose destructor writes
            // pending changes, before the store loads.
            QSettings raw(file, QSettings::NativeFormat);
            raw.beginGroup("software/打印设置");
            if (marker.isValid())
                raw.setValue("ID", marker);
            else
                raw.remove("ID");
        }
        QVERIFY(!store.load().has_value());
    }

    void missing_and_unreadable_values_load_as_zero_or_empty()
    {
        {
            QSettings raw(file, QSettings::NativeFormat);
            raw.beginGroup("software/打印设置");
            raw.setValue("ID", 1);
            raw.setValue("纸张", "abc");
            // -1 is 0xFFFFFFFF in 32 bits; the low 24 bits are kept, which gives 0xFFFFFF.
            // 0x7F123456 on the next line loses its top byte in the same way and gives 0x123456.
            raw.setValue("行标", -1);
            raw.setValue("奇行", 0x7F123456);
            raw.setValue("默认色", "真 ");
        }
        const std::optional<StoredPrintSettings> loaded = SettingsPrintSettingsStore("", file).load();
        QVERIFY(loaded.has_value());
        QCOMPARE(loaded->title, QString());
        QCOMPARE(loaded->font_size, QString());
        QCOMPARE(loaded->paper, 0);
        QCOMPARE(loaded->orientation, 0);
        QCOMPARE(loaded->default_colours, false); // only the exact "真" is set
        QCOMPARE(loaded->colours[0], 0x00FFFFFF); // masked
        QCOMPARE(loaded->colours[1], 0x00123456);
        QCOMPARE(loaded->colours[2], 0);
    }

    void ini_mode_round_trips_and_writes_texts()
    {
        const QString ini = folder->filePath("print.ini");
        QVERIFY(write_ini_item(ini, "其他", "键", "值"));
        IniPrintSettingsStore store(ini);
        const StoredPrintSettings stored = unusual_settings();
        store.store(stored);
        const std::optional<StoredPrintSettings> loaded = IniPrintSettingsStore(ini).load();
        QVERIFY(loaded.has_value());
        QCOMPARE(loaded->remark, stored.remark);
        QCOMPARE(loaded->title, stored.title);
        QVERIFY(*loaded == stored);
        // Items of the section "打印设置", without ID; the other section stays.
        QCOMPARE(read_ini_item(ini, "打印设置", "ID"), QString());
        QCOMPARE(read_ini_item(ini, "打印设置", "纸张"), QString("7"));
        // Colours are written in decimal: 0xABCDEF becomes "11259375".
        QCOMPARE(read_ini_item(ini, "打印设置", "偶列"), QString::number(0xABCDEF));
        QCOMPARE(read_ini_item(ini, "打印设置", "居中打印"), QString("真"));
        QCOMPARE(read_ini_item(ini, "其他", "键"), QString("值"));
    }

    void ini_mode_reads_items_written_by_hand()
    {
        const QString ini = folder->filePath("hand.ini");
        QFile out(ini);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("[打印设置]\n标题=月报\n纸张=3\n自定义行=真\n行标=255\n");
        out.close();
        // The file has no ID, yet the set loads: ini mode works without a marker. Items left out
        // load as zero, as page_number_position shows.
        const std::optional<StoredPrintSettings> loaded = IniPrintSettingsStore(ini).load();
        QVERIFY(loaded.has_value());
        QCOMPARE(loaded->title, QString("月报"));
        QCOMPARE(loaded->paper, 3);
        QVERIFY(loaded->custom_rows);
        QCOMPARE(loaded->colours[0], 255);
        QCOMPARE(loaded->page_number_position, 0);
    }

    void ini_mode_without_saving_writes_nothing()
    {
        const QString ini = folder->filePath("off.ini");
        IniPrintSettingsStore store(ini);
        // There is no marker to clear in ini mode, so the call must not even create the file.
        store.switch_loading_off();
        QVERIFY(!QFile::exists(ini));
    }

    void the_storage_mode_chooses_the_store()
    {
        AppState state;
        state.settings_storage_mode = 2;
        state.settings_ini_path = folder->filePath("mode.ini");
        make_print_settings_store(state)->store(unusual_settings());
        QCOMPARE(read_ini_item(state.settings_ini_path, "打印设置", "页号位置"), QString("5"));
        // setPath redirects the user scope of this process into the test folder. It must come
        // before the mode 1 store is made, or the test would write into the settings of the user
        // who runs it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder->path());
        state.settings_storage_mode = 1;
        make_print_settings_store(state)->store(unusual_settings());
        QVERIFY(QFile::exists(folder->filePath("Velmora/Velmora.conf")));
        QVERIFY(make_print_settings_store(state)->load().has_value());
    }

    void loaded_values_land_in_the_choices_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("page_number");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("flags"); // 默认色 自配色 自定义行 自定义列 as 1/0
        QTest::addColumn<int>("expected_paper");
        QTest::addColumn<int>("expected_page_number");
        QTest::addColumn<int>("expected_orientation");
        QTest::addColumn<int>("expected_mode");

        QTest::newRow("portrait, default colours") << 0 << 6 << 0 << "1000" << 0 << 6 << 0 << int(ColourMode::Default);
        QTest::newRow("landscape stays") << 7 << 0 << 1 << "0100" << 7 << 0 << 1 << int(ColourMode::Builtin);
        QTest::newRow("other orientation numbers leave it") << 2 << 1 << 5 << "0010" << 2 << 1 << 1
                                                            << int(ColourMode::CustomRows);
        QTest::newRow("custom columns with default off") << 1 << 1 << 1 << "0001" << 1 << 1 << 1
                                                         << int(ColourMode::CustomColumns);
        // Default colours and custom columns are both set here, and the custom flag decides. When
        // both custom flags are set, as in the next data row, rows win over columns.
        QTest::newRow("second pair wins") << 1 << 1 << 1 << "1001" << 1 << 1 << 1 << int(ColourMode::CustomColumns);
        QTest::newRow("rows before columns") << 1 << 1 << 1 << "0111" << 1 << 1 << 1 << int(ColourMode::CustomRows);
        QTest::newRow("no flag keeps the mode") << 1 << 1 << 1 << "0000" << 1 << 1 << 1 << int(ColourMode::Default);
        // Papers 0 and 7 are taken as they stand, while 8 and -1 leave the paper at 1; for the
        // page number 6 is taken, and 7 and -1 leave 0.
        QTest::newRow("paper out of range") << 8 << 3 << 1 << "1000" << 1 << 3 << 1 << int(ColourMode::Default);
        QTest::newRow("negative indexes") << -1 << -1 << 1 << "1000" << 1 << 0 << 1 << int(ColourMode::Default);
        QTest::newRow("page number out of range") << 4 << 7 << 1 << "1000" << 4 << 0 << 1 << int(ColourMode::Default);
    }

    void loaded_values_land_in_the_choices()
    {
        QFETCH(int, paper);
        QFETCH(int, page_number);
        QFETCH(int, orientation);
        QFETCH(QString, flags);
        StoredPrintSettings stored = unusual_settings();
        stored.paper = paper;
        stored.page_number_position = page_number;
        stored.orientation = orientation;
        stored.default_colours = flags[0] == '1';
        stored.builtin_colours = flags[1] == '1';
        stored.custom_rows = flags[2] == '1';
        stored.custom_columns = flags[3] == '1';
        // Fresh choices hold their defaults, so a stored value that is refused shows up as the
        // default in the comparisons below.
        PrintChoices choices;
        apply_stored_settings(stored, choices);
        QTEST(choices.paper, "expected_paper");
        QTEST(choices.page_number_position, "expected_page_number");
        QTEST(choices.orientation, "expected_orientation");
        QTEST(int(choices.colour_mode), "expected_mode");
        QCOMPARE(choices.title, stored.title);
        QCOMPARE(choices.remark, stored.remark);
        QCOMPARE(choices.font_size, QString("24"));
        QCOMPARE(choices.rows_per_page, QString("25"));
        QVERIFY(choices.serial_column);
        QVERIFY(choices.centre_on_page);
        // The parentheses around the array keep the macro from splitting its argument at the
        // commas. The six stored colours are divided three and three.
        QCOMPARE(choices.row_colours, (std::array<int, 3>{0x0000FF, 0x00FF00, 0xFF0000}));
        QCOMPARE(choices.column_colours, (std::array<int, 3>{0x123456, 0x000000, 0xABCDEF}));
    }

    void choices_give_the_values_to_store()
    {
        PrintChoices choices;
        choices.title = "标题";
        choices.orientation = 0;
        choices.colour_mode = ColourMode::CustomRows;
        choices.row_colours = {1, 2, 3};
        choices.column_colours = {4, 5, 6};
        choices.font_size = "";
        const StoredPrintSettings s = settings_to_store(choices);
        QCOMPARE(s.title, QString("标题"));
        QCOMPARE(s.orientation, 0);
        QCOMPARE(s.font_size, QString());
        // One mode turns into four flags, of which exactly one is true, so loading them back does
        // not depend on which flag has precedence.
        QVERIFY(!s.default_colours && !s.builtin_colours && s.custom_rows && !s.custom_columns);
        QCOMPARE(s.colours, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
        // Loading them back gives the same choices.
        PrintChoices back;
        apply_stored_settings(s, back);
        QCOMPARE(back.colour_mode, ColourMode::CustomRows);
        QCOMPARE(back.orientation, 0);
        QCOMPARE(back.row_colours, choices.row_colours);
    }

    void ini_quoting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks at both ends") << "  a  ";
        QTest::newRow("line breaks") << "a\nb\r\nc";
        // The text itself holds a backslash followed by n, not a line break, and it ends in a
        // backslash. Unquoting has to tell an escaped backslash from the start of another escape.
        QTest::newRow("backslashes and quotes") << "\\n \"x\" \\";
        QTest::newRow("equals and brackets") << "[节]=值";
        // 0x2028 is the Unicode line separator. The last piece is a literal backslash, "u" and
        // four digits, and must come back as such and not as "A".
        QTest::newRow("tab and other controls") << QString("a\tb") + QChar(0x1B) + QChar(0x2028) + "c\\u0041";
    }

    void ini_quoting()
    {
        QFETCH(QString, text);
        const QString item = ini_quoted_text(text);
        // An ini item takes one line, so a raw line break would cut the value and leave the rest
        // as a line of its own.
        QVERIFY(!item.contains('\n') && !item.contains('\r'));
        QCOMPARE(ini_unquoted_text(item), text);
        const QString ini = folder->filePath("quote.ini");
        // The second round goes through the file, since writing and reading an item could change
        // it in ways that the two functions alone would not show.
        QVERIFY(write_ini_item(ini, "打印设置", "备注", item));
        QCOMPARE(ini_unquoted_text(read_ini_item(ini, "打印设置", "备注")), text);
    }

    // The file holds another group and an older set. Under a fault at any call, the file keeps its former
    // bytes (and the store says it failed) or holds the new set with every other value.
    // Writes alone fail in the second kind of run: there a rename after a failed write would go through.
    void a_fault_at_any_call_keeps_the_file_or_stores_the_set_data()
    {
        QTest::addColumn<bool>("switch_off");
        QTest::addColumn<bool>("writes_only");
        QTest::newRow("store") << false << false;
        QTest::newRow("store, writes failing") << false << true;
        QTest::newRow("switch loading off") << true << false;
        QTest::newRow("switch loading off, writes failing") << true << true;
    }

    void a_fault_at_any_call_keeps_the_file_or_stores_the_set()
    {
        QFETCH(bool, switch_off);
        QFETCH(bool, writes_only);
        StoredPrintSettings older;
        older.title = "旧标题";
        QByteArray former;
        {
            QTemporaryDir scratch;
            const QString path = scratch.filePath("Velmora.conf");
            QVERIFY(SettingsPrintSettingsStore("", path).store(older));
            QSettings raw(path, QSettings::NativeFormat);
            raw.setValue("其他/键", "值, 带逗号");
            raw.setValue("software/收据打印设置/标题", "收据");
            // QSettings keeps changes in memory; without sync() the bytes read next might lack the
            // two values just set.
            raw.sync();
            former = read_file(path);
        }
        const QMap<QString, QString> former_values = settings_in(former);
        // What a store without a fault makes of the same file.
        const QString made = folder->filePath("made.conf");
        QVERIFY(write_file(made, former));
        SettingsPrintSettingsStore fault_free("", made);
        QVERIFY(switch_off ? fault_free.switch_loading_off() : fault_free.store(unusual_settings()));
        const QMap<QString, QString> expected = settings_in(read_file(made));
        // The check after each trial allows the settings file alone in this folder, so the
        // fault-free copy has to go before the sweep.
        QVERIFY(QFile::remove(made));
        QCOMPARE(expected.value("其他/键"), QString("值, 带逗号"));
        // Guards the test itself: if the fault-free run changed nothing, the old and the new state
        // would be one, and the checks below could not tell them apart.
        QVERIFY(expected != former_values);

        bool stored = false;
        // The sweep is given three steps: restore the file, store under a fault, check the result.
        // The number it returns is tested afterwards, so that a sweep which met too few calls does
        // not pass.
        const int positions = fault_injection::sweep(
            {folder->path(), 0, EIO, false, writes_only ? unsigned(fault_injection::Writes) : fault_injection::AllCalls},
            [&] {
                // Each trial must begin from the same bytes and the mode 0640, whatever the one
                // before it left.
                QVERIFY(write_file(file, former));
                QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);
            },
            [&] {
                SettingsPrintSettingsStore store("", file);
                stored = switch_off ? store.switch_loading_off() : store.store(unusual_settings());
            },
            [&](const fault_injection::Trial& trial) {
                const QByteArray now = read_file(file);
                const QMap<QString, QString> values = settings_in(now);
                // The old state has to match byte for byte. The new state is compared by its
                // values, so the order or quoting of lines in the file does not matter.
                QVERIFY2(now == former || values == expected, qPrintable(trial.label()));
                // Success may be claimed only with the full new set on disk. A false answer allows
                // either state, since a fault can also strike after the new content is in place.
                QVERIFY2(!stored || values == expected, qPrintable(trial.label()));
                QCOMPARE(file_mode(file), 0640u);
                // QDir::Hidden brings in dot files, so a lock or temporary copy left behind in the
                // folder fails the check, whatever its name.
                const QStringList names = QDir(folder->path()).entryList(QDir::Files | QDir::Hidden);
                QVERIFY2(names == QStringList{"Velmora.conf"}, qPrintable(trial.label() + ": " + names.join(' ')));
            });
        // The lock, the copies, QSettings' own writes, the syncs and renames.
        QVERIFY2(positions >= (writes_only ? 4 : 10), qPrintable(QString::number(positions)));
        // Without a fault, the next opening loads what was stored.
        QVERIFY(write_file(file, former));
        SettingsPrintSettingsStore store("", file);
        QVERIFY(switch_off ? store.switch_loading_off() : store.store(unusual_settings()));
        // Switching off ends with the marker at 0, so after a successful call there the load must
        // give nothing.
        QCOMPARE(store.load().has_value(), !switch_off);
    }

    void a_new_settings_file_gets_the_usual_mode()
    {
        // The folder in this path does not exist yet, so store() has to create it.
        const QString nested = folder->filePath("Velmora/Velmora.conf");
        // The umask holds for the whole process, so it is put back before the first check that
        // could return early. A new file asked for with 0666 and masked by 027 gets 0640.
        const mode_t mask = ::umask(027);
        const bool stored = SettingsPrintSettingsStore("", nested).store(unusual_settings());
        ::umask(mask);
        QVERIFY(stored);
        QCOMPARE(file_mode(nested), 0640u);
        QVERIFY(SettingsPrintSettingsStore("", nested).load().has_value());
    }

    // Stores and loads in quick turns, each set of the same size: every load sees the last store.
    void quick_turns_load_the_last_store()
    {
        SettingsPrintSettingsStore store("", file);
        for (int i = 0; i < 20; ++i) {
            StoredPrintSettings s = unusual_settings();
            // i % 8 stays a single digit, so the file keeps its length, and within one clock tick
            // its time may not change either: a load that relied on a copy judged by size and time
            // could return an old paper.
            s.paper = i % 8;
            QVERIFY(store.store(s));
            QCOMPARE(store.load()->paper, i % 8);
        }
    }

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString file;
};

QTEST_GUILESS_MAIN(PrintSettingsStoreTest)
#include "test_print_settings_store.moc"
