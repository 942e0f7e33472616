// The print job that 打印预览 assembles from the window's choices, and the checks that refuse one.

#include "listkit/print_job_assembly.h"

#include <QtTest>

namespace {

// A choice set that assemble_print_job accepts as it stands: three ticked print columns,
// everything else at the defaults of PrintChoices. Tests change one or more members from here, so
// a refusal comes from what they changed.
PrintChoices fixture_choices()
{
    PrintChoices choices;
    for (const char* title : {"领购日期", "税票号码", "金额"})
        choices.print_columns.append({QString::fromUtf8(title), true});
    return choices;
}

} // namespace

// Calls assemble_print_job directly with a PrintChoices and a PrintJobSource and looks at the
// outcome, which holds either a job or a refusal. The refusal tests check message, page, focus and
// whether the settings are still to be stored; the job tests check how texts, flags and ticks turn
// into job values.
class PrintJobTest : public QObject {
    Q_OBJECT

private slots:
    void refusals_in_their_order_data()
    {
        QTest::addColumn<QString>("statistics_decimals");
        QTest::addColumn<QString>("custom_decimals");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<bool>("no_columns");
        QTest::addColumn<bool>("statistics_unticked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("stored_first");

        // Four bars make five parts, one bar more than a header or footer may have.
        const QString four_bars = "a|b|c|d|e";
        // Each row breaks every later rule too, so the first failing check is the one that answers.
        QTest::newRow("statistics decimals") << "4" << "-4" << four_bars << four_bars << true << true
                                             << "统计行保留位数的设置范围为-3到3之间！" << 2 << "统计行保留位数" << false;
        // From here on the earlier rules are met at or inside their limits: "-3" is the lowest
        // statistics value that passes, so the "-4" for the custom columns is what answers.
        QTest::newRow("custom decimals") << "-3" << "-4" << four_bars << four_bars << true << true
                                         << "新增列保留位数的设置范围为-3到3之间！" << 1 << "新增列保留位数" << false;
        QTest::newRow("header") << "3" << "3" << four_bars << four_bars << true << true
                                << "页眉中设置的“|”不能多于3个！" << 0 << "页眉" << false;
        // The header has exactly three bars and passes, which leaves the footer as the first
        // broken rule.
        QTest::newRow("footer") << "0" << "0" << "a|b|c|d" << four_bars << true << true
                                << "页脚中设置的“|”不能多于3个！" << 0 << "页脚" << false;
        // The two missing-column rules refuse with stored_first true and name no input to focus.
        // The decimals and bar rules refuse before anything may be stored.
        QTest::newRow("no print column") << "2" << "2" << "" << "a|b|c|d" << true << true
                                         << "没有选择要进行打印的列！" << 1 << "" << true;
        // The print columns stay ticked in this row; unticking them would bring the previous
        // refusal instead.
        QTest::newRow("no statistics column") << "2" << "2" << "" << "" << false << true
                                              << "没有选择要进行统计的列！" << 2 << "" << true;
        // The last two rows break a single rule each and cover the other side of its range: -4 for
        // the statistics, where 4 was tried above, and 99 for the custom columns, where -4 was.
        QTest::newRow("statistics decimals -4") << "-4" << "2" << "" << "" << false << false
                                                << "统计行保留位数的设置范围为-3到3之间！" << 2 << "统计行保留位数" << false;
        QTest::newRow("custom decimals 99") << "2" << "99" << "" << "" << false << false
                                            << "新增列保留位数的设置范围为-3到3之间！" << 1 << "新增列保留位数" << false;
    }

    void refusals_in_their_order()
    {
        QFETCH(QString, statistics_decimals);
        QFETCH(QString, custom_decimals);
        QFETCH(QString, header);
        QFETCH(QString, footer);
        QFETCH(bool, no_columns);
        QFETCH(bool, statistics_unticked);
        PrintChoices choices = fixture_choices();
        choices.statistics_decimals = statistics_decimals;
        choices.custom_decimals = custom_decimals;
        choices.header = header;
        choices.footer = footer;
        if (no_columns) {
            for (CheckItem& column : choices.print_columns)
                column.ticked = false;
        }
        if (statistics_unticked) {
            // An unticked statistics column refuses only under this totals choice. With the
            // default choice the empty statistics list of the fixture passes, as bounds_that_pass
            // shows.
            choices.totals = TotalsChoice::Statistics;
            choices.statistics_columns = {{"金额", false}};
        }
        const PrintJobOutcome outcome = assemble_print_job(choices, {});
        // QVERIFY leaves the test when it fails, so the refusal is not read below unless it is
        // there.
        QVERIFY(!outcome.job.has_value());
        QVERIFY(outcome.refusal.has_value());
        QTEST(outcome.refusal->message, "message");
        QTEST(outcome.refusal->page, "page");
        QTEST(outcome.refusal->focus, "focus");
        QTEST(outcome.stores_settings(), "stored_first");
    }

    // Both ends of the range pass, and so do an empty text and a lone minus sign, the state of a
    // half-typed number.
    void bounds_that_pass_data()
    {
        QTest::addColumn<QString>("decimals");
        for (const char* text : {"-3", "0", "3", "", "-"})
            QTest::newRow(text) << QString(text);
    }

    void bounds_that_pass()
    {
        QFETCH(QString, decimals);
        PrintChoices choices = fixture_choices();
        choices.statistics_decimals = decimals;
        choices.custom_decimals = decimals;
        choices.header = "a|b|c|d";
        choices.footer = "a|b|c|d";
        const PrintJobOutcome outcome = assemble_print_job(choices, {});
        QVERIFY(outcome.job.has_value());
        QVERIFY(outcome.stores_settings());
        QCOMPARE(outcome.job->header_parts.size(), 4);
        // toInt answers 0 for a text that is no number, so "" and "-" are expected as 0 decimals,
        // while "-3" arrives as -3.
        QCOMPARE(outcome.job->statistics_decimals, int(decimals.toInt()));
    }

    void job_fields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("setting"); // what the choice is set to, read per field
        QTest::addColumn<QString>("expected");

        // An empty header still gives one empty part, written "()", but an empty footer gives an
        // empty list, written "". A reader of the job must cope with both.
        QTest::newRow("empty header: one empty part") << "header_parts" << "" << "()";
        QTest::newRow("header with three bars") << "header_parts" << "单位|日期||页" << "(单位)(日期)()(页)";
        QTest::newRow("empty footer: no part") << "footer_parts" << "" << "";
        QTest::newRow("footer with three bars") << "footer_parts" << "|||" << "()()()()";
        QTest::newRow("rows per page empty") << "rows_per_page" << "" << "0";
        QTest::newRow("rows per page 25") << "rows_per_page" << "25" << "25";
        // The size comes from the list font: 9 points times 3.3 is 29.7, cut to 29. A typed 0 or
        // negative number takes the same way.
        QTest::newRow("font size empty, 9-pt list") << "font_size" << "" << "29";
        QTest::newRow("font size 30") << "font_size" << "30" << "30";
        QTest::newRow("font size 0 counts as empty") << "font_size" << "0" << "29";
        QTest::newRow("font size -5 counts as empty") << "font_size" << "-5" << "29";
        QTest::newRow("default colours") << "colours" << "default" << "0,0,0,0";
        // The text holds the mode and then three colours. arg() writes the hexadecimal constants
        // in decimal, the form in which job_fields builds the actual text.
        QTest::newRow("built-in colours") << "colours" << "builtin"
                                          << QString("1,%1,%2,0").arg(0x00CEDFDE).arg(0x00DEEFEF);
        QTest::newRow("custom rows") << "colours" << "rows" << "2,17,18,19";
        QTest::newRow("custom columns") << "colours" << "columns" << "3,33,34,35";
        QTest::newRow("no closing row") << "totals" << "none" << "(零)";
        QTest::newRow("totals row") << "totals" << "sum" << "(一)";
        QTest::newRow("statistics, second of three") << "totals" << "statistics" << "(二)(税票号码)";
        // Without a chosen font the size is 12 times 3.3, kept as 39.6; unlike font_size it is not
        // cut to a whole number.
        QTest::newRow("title font at first") << "title_font" << "" << "(宋体)(0)(0)(39.6)";
    }

    void job_fields()
    {
        QFETCH(QString, field);
        QFETCH(QString, setting);
        PrintChoices choices = fixture_choices();
        // Six different numbers, so colours taken from the wrong set or in the wrong order show in
        // the result.
        choices.row_colours = {17, 18, 19};
        choices.column_colours = {33, 34, 35};
        // Puts brackets around each part, which keeps a list with one empty part, "()", apart from
        // an empty list, "".
        const auto parts = [](const QStringList& list) {
            QString text;
            for (const QString& part : list)
                text += '(' + part + ')';
            return text;
        };
        QString actual;
        PrintJobSource source;
        source.list_font_points = 9;
        // Captures by reference and assembles when called, so it sees the choice that the branch
        // below has just set. A refusal ends the run with its message, because there would be no
        // job to return.
        const auto job = [&] {
            const PrintJobOutcome outcome = assemble_print_job(choices, source);
            if (!outcome.job)
                qFatal("refused: %s", qPrintable(outcome.refusal->message));
            return *outcome.job;
        };
        if (field == "header_parts") {
            choices.header = setting;
            actual = parts(job().header_parts);
        } else if (field == "footer_parts") {
            choices.footer = setting;
            actual = parts(job().footer_parts);
        } else if (field == "rows_per_page") {
            choices.rows_per_page = setting;
            actual = QString::number(job().rows_per_page);
        } else if (field == "font_size") {
            choices.font_size = setting;
            actual = QString::number(job().font_size);
        } else if (field == "colours") {
            choices.colour_mode = setting == "builtin" ? ColourMode::Builtin
                                  : setting == "rows"  ? ColourMode::CustomRows
                                  : setting == "columns" ? ColourMode::CustomColumns
                                                         : ColourMode::Default;
            const PrintColourRecord c = job().colours;
            actual = QString("%1,%2,%3,%4").arg(c.mode).arg(c.c1).arg(c.c2).arg(c.c3);
        } else if (field == "totals") {
            choices.totals = setting == "sum" ? TotalsChoice::Sum
                             : setting == "statistics" ? TotalsChoice::Statistics
                                                       : TotalsChoice::None;
            choices.statistics_columns = {{"领购日期", false}, {"税票号码", true}, {"金额", false}};
            actual = parts(job().totals);
        } else if (field == "title_font") {
            actual = parts(job().title_font);
        }
        QTEST(actual, "expected");
    }

    void every_choice_reaches_the_job()
    {
        PrintChoices choices = fixture_choices();
        // The job lists the positions of the ticked columns in the original list, so dropping the
        // middle one gives 0 and 2, not 0 and 1.
        choices.print_columns[1].ticked = false;
        choices.title = "二手车税票领用表";
        choices.title_font = {"黑体", 10.5, true, 0x0000FF};
        choices.serial_column = true;
        choices.line_style = 3;
        choices.paper = 4;
        choices.orientation = 0;
        choices.statistics_decimals = "-2";
        choices.statistics_thousands = true;
        choices.custom_decimals = "3";
        choices.custom_thousands = true;
        choices.page_number_position = 6;
        choices.remark = "备注\n第二行";
        choices.centre_on_page = true;
        // Names and formulas alternate in one flat list. The job keeps only a pointer to it, so
        // the list has to outlive the job.
        QStringList store{"税额", "[金额]*0.1"};
        PrintJobSource source;
        source.custom_columns = &store;
        const PrintJob job = *assemble_print_job(choices, source).job;
        QCOMPARE(job.print_columns, (QList<int>{0, 2}));
        QCOMPARE(job.title, choices.title);
        // The order is name, colour, flag, size: 0x0000FF is written as 255 and 10.5 times 3.3 as
        // 34.65.
        QCOMPARE(job.title_font, (QStringList{"黑体", "255", "1", "34.65"}));
        QCOMPARE(job.header_on, 1);
        QCOMPARE(job.footer_on, 1);
        QCOMPARE(job.serial_column, 1);
        QCOMPARE(job.line_style, 3);
        QCOMPARE(job.paper, 4);
        QCOMPARE(job.orientation, 0);
        QCOMPARE(job.statistics_decimals, -2);
        QCOMPARE(job.statistics_thousands, 1);
        QCOMPARE(job.custom_decimals, 3);
        QCOMPARE(job.custom_thousands, 1);
        QCOMPARE(job.page_number_position, 6);
        QCOMPARE(job.remark, choices.remark);
        QCOMPARE(job.centre_on_page, 1);
        // The custom columns are the live store, not a copy.
        QCOMPARE(job.custom_columns, &store);
        store << "差额" << "[金额]-1";
        QCOMPARE(job.custom_columns->size(), 4);
    }

    // A typed size is taken unchanged, 12 stays 12. Otherwise the list's points count: 12 gives
    // 39.6 and so 39, 10.5 gives 34.65 and so 34. A list size of 0 or below ends at 1, not at 0.
    void font_size_from_the_list_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("size");
        QTest::newRow("typed wins") << "12" << 9.0 << 12;
        QTest::newRow("12-pt list") << "" << 12.0 << 39;
        QTest::newRow("10.5-pt list") << "" << 10.5 << 34;
        QTest::newRow("unknown list size") << "" << 0.0 << 1;
        QTest::newRow("zero typed, unknown size") << "0" << -1.0 << 1;
    }

    void font_size_from_the_list()
    {
        QFETCH(QString, typed);
        QFETCH(double, points);
        QTEST(job_font_size(typed, points), "size");
    }
};

// Nothing here needs a widget, so the test runs without a GUI application. The moc include below
// is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(PrintJobTest)
#include "test_print_settings_job.moc"
