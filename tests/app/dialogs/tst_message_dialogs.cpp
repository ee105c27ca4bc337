/*
 * Drives the validation, log, SQL script and about dialogs as a user would, through their buttons,
 * editors and table headers, and checks the texts and states that result. The environment and the
 * English translations are installed once for the whole class, because the expected sentences
 * depend on their plural forms. Validation dialogs are built either from four counts or from one
 * flag, and the two forms differ in which buttons and labels exist. Log entries go first through
 * the bare model, for colours and raw values, and then through the dialog's table, for sorting and
 * filtering.
 */
#include "app/dialogs/message_dialogs.h"
#include "core/localization/localization.h"
#include "core/localization/translations.h"
#include "support/widget_env.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/text/message_edits.h"
#include "ui/kit/text/rich_text_edit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

using namespace KSUI;

namespace {

// Splits the text at line feeds, as a log entry holds a list of lines; the model is expected to
// join them again with line feeds.
KS::LogEntry entry(int index, const QString& type, const QDateTime& time, const QString& text)
{
    KS::LogEntry e;
    e.index = index;
    e.category = type;
    e.time = time;
    e.lines = text.split(QLatin1Char('\n'));
    return e;
}

// Fixed times in UTC keep the expected sort order independent of the clock and the time zone.
QDateTime utc(int day, int hour)
{
    return QDateTime(QDate(2026, 5, day), QTime(hour, 0), Qt::UTC);
}

// Reads one column from top to bottom as displayed, which makes the current sort order easy to
// compare.
QStringList column(const QAbstractItemModel& m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, c).data().toString();
    return out;
}

} // namespace

class TestMessageDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env.reset(new KSTest::WidgetEnv);
        // The English translation file gives the singular and plural forms.
        QVERIFY(KS::installTranslations(QStringLiteral("en"), &m_app, &m_qt));
        // Translators alone are not enough: the library's own language must be English as well,
        // whatever the machine uses.
        QVERIFY(KS::CLocalization::instance().setLanguageExact(QStringLiteral("en")));
    }
    void cleanupTestCase()
    {
        // Undoes initTestCase in reverse, taking the translators out before the environment goes.
        QCoreApplication::removeTranslator(&m_app);
        QCoreApplication::removeTranslator(&m_qt);
        m_env.reset();
    }

    void selectionCounts_data()
    {
        // The title counts the entities that have a response: 3 selected with 1 lacking gives "2
        // entities". The summary appears when the counts differ, and a button is active when its
        // own count is above zero.
        QTest::addColumn<QList<int>>("counts"); // selected, validatable, invalidatable, without response
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("validateActive");
        QTest::addColumn<bool>("invalidateActive");
        // clang-format off
        QTest::newRow("all alike, no summary") << QList<int>{3, 3, 3, 0} << "Validation of 3 entities" << "" << true << true;
        // A count of one must pick the singular "entity".
        QTest::newRow("one entity")            << QList<int>{1, 1, 1, 0} << "Validation of 1 entity" << "" << true << true;
        QTest::newRow("mixed")                 << QList<int>{4, 1, 3, 0} << "Validation of 4 entities" << "There are 4 selected entities, 1 can be validated, 3 can be invalidated" << true << true;
        // Zero validatable entities make the validate button inactive and leave the other one
        // active.
        QTest::newRow("none validatable")      << QList<int>{2, 0, 2, 0} << "Validation of 2 entities" << "There are 2 selected entities, 0 can be validated, 2 can be invalidated" << false << true;
        // Together with the next row this covers both forms of the suffix, "1 has" and "2 have".
        // The title is 3 - 1 = 2 here and 3 - 2 = 1 there.
        QTest::newRow("one without response")  << QList<int>{3, 2, 2, 1} << "Validation of 2 entities" << "There are 3 selected entities, 2 can be validated, 2 can be invalidated (1 has no response)" << true << true;
        QTest::newRow("two without response")  << QList<int>{3, 1, 0, 2} << "Validation of 1 entity" << "There are 3 selected entities, 1 can be validated, 0 can be invalidated (2 have no response)" << true << false;
        // clang-format on
    }
    void selectionCounts()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QString, title);
        QFETCH(QString, summary);
        QFETCH(bool, validateActive);
        QFETCH(bool, invalidateActive);
        ValidationDialog dialog(counts[0], counts[1], counts[2], counts[3]);
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(dialog.headerLabel()->text(), QStringLiteral("Enter validation comment"));
        // The label pointer may be null when there is nothing to sum up, so a missing label and an
        // empty text both count as no summary.
        QCOMPARE(dialog.summaryLabel() ? dialog.summaryLabel()->text() : QString(), summary);
        // The active state is visible only in the style sheet: #20afd0 marks an active button and
        // #B1D9E2 a pale one.
        QCOMPARE(dialog.validateButton()->styleSheet().contains("#20afd0"), validateActive);
        QCOMPARE(dialog.invalidateButton()->styleSheet().contains("#20afd0"), invalidateActive);
        QCOMPARE(dialog.validateButton()->styleSheet().contains("#B1D9E2"), !validateActive);
    }

    void buttonsCloseOrNot()
    {
        // With 0 validatable out of 2, the validate button is the pale one.
        ValidationDialog pale(2, 0, 2, 0);
        pale.show();
        pale.validateButton()->click(); // inactive: nothing happens
        // Visibility is what proves that the click did nothing, as Rejected is 0 and is also the
        // result of a dialog not yet closed.
        QVERIFY(pale.isVisible());
        QCOMPARE(pale.result(), int(QDialog::Rejected));
        pale.invalidateButton()->click();
        QCOMPARE(pale.result(), int(QDialog::Accepted));
        // Accepted is the result for either button, so isValidate is what tells the two decisions
        // apart.
        QVERIFY(!pale.isValidate());

        // The flag form offers a single decision. The button for the other one does not exist, so
        // its accessor returns null and must be tested before use.
        ValidationDialog one(true);
        QCOMPARE(one.windowTitle(), QStringLiteral("Enter validation comment"));
        QVERIFY(!one.invalidateButton());
        QVERIFY(!one.summaryLabel());
        one.show();
        one.validateButton()->click();
        QCOMPARE(one.result(), int(QDialog::Accepted));
        QVERIFY(one.isValidate());

        ValidationDialog against(false);
        QCOMPARE(against.headerLabel()->text(), QStringLiteral("Enter invalidation comment"));
        QVERIFY(!against.validateButton());
    }

    void commentIsOneLineOfHtml()
    {
        ValidationDialog dialog(true);
        // Two lines of plain text become two HTML paragraphs, and the line feeds that Qt writes
        // into its HTML must be gone from the comment.
        dialog.commentEditor()->textArea()->setPlainText(QStringLiteral("First\nSecond"));
        const QString comment = dialog.getComment();
        QVERIFY(!comment.contains(QLatin1Char('\n')));
        // The match starts at the closing bracket because Qt puts attributes in the opening p tag.
        QVERIFY(comment.contains(QStringLiteral(">First</p>")));
        QVERIFY(comment.contains(QStringLiteral(">Second</p>")));
    }

    void logColoursAndSorting()
    {
        KS::LogEntryList entries;
        // Entries are added out of order on purpose: index 10 stands before 3 and 4, and the
        // December 2025 entry comes third.
        entries.push_back(entry(1, "INFO", utc(9, 8), "started"));
        entries.push_back(entry(2, "ERR", utc(10, 7), "failed\nat step 2"));
        entries.push_back(entry(10, "WARN", QDateTime(QDate(2025, 12, 31), QTime(23, 0), Qt::UTC), "late"));
        entries.push_back(entry(3, "ODD", utc(20, 1), "unknown type"));
        entries.push_back(entry(4, "DIAG", utc(2, 1), "diagnostic"));
        LogsModel model(entries);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("timestamp"));
        // The bare model keeps the order of insertion, so row 1 is the ERR entry, row 2 WARN and
        // row 4 DIAG.
        QCOMPARE(model.index(1, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(244, 96, 96));
        QCOMPARE(model.index(2, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(243, 209, 121));
        QCOMPARE(model.index(4, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(220, 232, 186));
        QCOMPARE(model.index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
        // An unknown category gets no colour at all, which differs from the explicit white of
        // INFO.
        QVERIFY(!model.index(3, 2).data(Qt::BackgroundRole).isValid());
        // The colour belongs to the category cell; the text cell of the same ERR row has none.
        QVERIFY(!model.index(1, 3).data(Qt::BackgroundRole).isValid());
        QCOMPARE(model.index(1, 3).data().toString(), QStringLiteral("failed\nat step 2"));
        // Qt::UserRole carries the real date and time beside the formatted text, which gives
        // sorting a value to compare.
        QCOMPARE(model.index(1, 1).data(Qt::UserRole).toDateTime(), utc(10, 7));

        LogsViewDialog dialog(entries);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Logs"));
        QAbstractItemModel* shown = dialog.table()->model();
        // Numeric order: 10 after 4.
        QCOMPARE(column(*shown, 0), (QStringList{"1", "2", "3", "4", "10"}));
        // By time stamp, not by the text: "31/12/2025" comes first though it sorts last as text.
        dialog.table()->sortByColumn(1, Qt::AscendingOrder);
        // In time order: 31 December 2025 (10), then 2 May (4), 9 May (1), 10 May (2) and 20 May
        // 2026 (3).
        QCOMPARE(column(*shown, 0), (QStringList{"10", "4", "1", "2", "3"}));
        auto* header = qobject_cast<FilterableHeaderView*>(dialog.table()->horizontalHeader());
        QVERIFY(header);
        // The free text column offers no filter, unlike the category column filtered next.
        QVERIFY(!header->isFilterEnabled(3));
        header->setSectionFilter(2, {"ERR", "WARN"});
        // Entries 2 (ERR) and 10 (WARN) remain.
        QCOMPARE(shown->rowCount(), 2);
    }

    void sqlScriptAndAboutBoxes()
    {
        SqlCreationDialog sql(
            QStringLiteral("CREATE TABLE answers (\n  id BIGINT PRIMARY KEY,\n  score INT\n);"));
        QCOMPARE(sql.objectName(), QStringLiteral("SqlCreationDialog"));
        QCOMPARE(sql.windowTitle(), QStringLiteral("SQL script"));
        QVERIFY(sql.textEdit()->isReadOnly());
        // Pasted or set text must stay plain, so that a script is not taken for markup.
        QVERIFY(!sql.textEdit()->acceptRichText());
        QVERIFY(sql.findChild<QObject*>(QStringLiteral("buttonBox")));
        sql.show();
        // The window must be on screen before it is captured.
        QVERIFY(QTest::qWaitForWindowExposed(&sql));
        QVERIFY(KSTest::saveScreenshot(&sql, QStringLiteral("sql_creation_dialog")));

        AboutDialog about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About Korvane Answer"));
        // The labels are found by their text and not by name, so their order and nesting in the
        // box are free to change.
        QStringList texts;
        for (QLabel* l : about.findChildren<QLabel*>())
            texts << l->text();
        // The expected text is built from the dialog's own constants, so a new release needs no
        // change here.
        QVERIFY(texts.contains(QStringLiteral("Korvane Answer version %1 (build %2)")
                                   .arg(AboutDialog::kReleaseYear)
                                   .arg(AboutDialog::kBuildNumber)));
        // qVersion gives the Qt library in use at run time, not the one compiled against.
        QVERIFY(texts.contains(QStringLiteral("Qt version ") + QString::fromLatin1(qVersion())));
        QVERIFY(texts.filter(QStringLiteral("Website: <a href=")).size() == 1);
        QVERIFY(texts.filter(QString::number(QDate::currentDate().year())).size() >= 1);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QVERIFY(KSTest::saveScreenshot(&about, QStringLiteral("about_dialog")));
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    // The application does not own installed translators, so they are members and live through all
    // the tests.
    QTranslator m_app;
    QTranslator m_qt;
};

QTEST_MAIN(TestMessageDialogs)
#include "tst_message_dialogs.moc"
