// The variable menus: which entries each context offers, in which order, and
// what an entry hands back.
#include "admin/variables/variable_menus.h"
#include "model/action/action_config.h"
#include "model/model/ks_model.h"
#include "model/vault/data_vault.h"
#include "protocol/session/ks_session.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QLabel>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QWidgetAction>
#include <QtTest>

namespace {

// The menu as a reader sees it: "# header" for a section header, the text of
// every other entry; separators left out.
QStringList shown(const QMenu& menu)
{
    // Entries are collected in menu order, so comparing two lists checks order as well as content.
    QStringList out;
    for (QAction* action : menu.actions()) {
        // Separators have no text worth comparing. Dropping them here means a test that needs a
        // position in the real menu must index `actions()` itself.
        if (action->isSeparator())
            continue;
        // This check comes before the plain text branch because a section header's caption sits in
        // the label it embeds. A header whose widget is not a label yields a bare "# " and so
        // fails a comparison instead of crashing.
        if (auto* header = qobject_cast<QWidgetAction*>(action)) {
            auto* label = qobject_cast<QLabel*>(header->defaultWidget());
            out << QStringLiteral("# ") + (label ? label->text() : QString());
            continue;
        }
        out << action->text();
    }
    return out;
}

// Builds a compartment with just its `MO` and axes set. An empty `mo` makes the root compartment,
// as `columnSections` does.
KS::Compartment compartment(const QString& mo, const QStringList& axes)
{
    KS::Compartment c;
    c.MO = mo;
    c.axes = axes;
    return c;
}

// Closes the expected list of every answer context, so each row of `answerSection_data` ends with
// it.
const QStringList kPrivileges{"User Privilege FR", "User Privilege EN"};
// Expected in contexts 4, 5, 9 and 10 only, between the statement date and the privileges.
const QStringList kValidation{"Answer's validation status", "Validation comment", "Validator",
                              "Validation date"};
// Context 5 does not use this list: it expects the first two dates but not the refusal date, so
// its row spells them out.
const QStringList kDates{"Answer's sending date", "Answer's reception date", "Answer's refusal date"};

} // namespace

class TestVariableMenus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        QVERIFY(m_server.start());
        // The kernel table: columns A, B, C in that order.
        m_server.script(1135, "OK\t2\t<Tables><Table Type=\"1\"><Name>Kernel</Name><Column Name=\"C\"/>"
                              "<Column Name=\"A\"/><Column Name=\"B\"/></Table>"
                              "<Table Type=\"1\"><Name>Other</Name><Column Name=\"X\"/></Table></Tables>");
        // The assignment replaces the whole session, so the token has to be set after it. The
        // server must already be running, since the session's address is taken from it.
        m_session = KS::CKsSession(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        m_session.token = QStringLiteral("tok");
        KS::createDataVault(&m_session, &m_manager);
    }
    void cleanupTestCase()
    {
        // Undoes the setup in reverse: the vault goes first, while the session, network manager
        // and server it was set up with still exist.
        KS::destroyDataVault();
        m_server.stop();
        m_env.reset();
    }

    void systemSection_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QStringList>("entries");
        // The full section is a header plus five entries. Contexts -1 and 0 both expect it, while
        // context 8 keeps only the header and the instance parameters.
        const QStringList all{"# System's variables",     "Model's name",   "Model's filename", "Launch date",
                              "URL to instance's params", "URL to sent Qst"};
        // clang-format off
        QTest::newRow("all (-1)") << -1 << all;
        QTest::newRow("publication") << 0 << all;
        QTest::newRow("account created") << 8 << QStringList{"# System's variables", "URL to instance's params"};
        // clang-format on
    }
    void systemSection()
    {
        QFETCH(int, context);
        QFETCH(QStringList, entries);
        QMenu menu;
        WidgetUtils::addSystemVariablesMenu(
            &menu, [](const QString&) {}, context);
        // No catalogue is loaded here: the source texts show.
        QCOMPARE(shown(menu), entries);
    }

    // Expected entries for each context. For example, context 4 gives 3 dates, the statement date,
    // 4 validation entries and 2 privileges, 10 in all; context 1 leaves out the validation
    // entries and gives 6. An unlisted number such as 12 expects the same as -1.
    void answerSection_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QStringList>("entries");
        // clang-format off
        QTest::newRow("0 publication") << 0 << QStringList{"Statement date", "Publication URL"} + kPrivileges;
        QTest::newRow("8 account created") << 8 << QStringList{"User Name", "User Password"} + kPrivileges;
        QTest::newRow("5 follow-up") << 5 << QStringList{"Answer's sending date", "Answer's reception date", "Statement date"} + kValidation + kPrivileges;
        QTest::newRow("4 closing") << 4 << kDates + QStringList{"Statement date"} + kValidation + kPrivileges;
        QTest::newRow("9 validated") << 9 << kDates + QStringList{"Statement date"} + kValidation + kPrivileges;
        QTest::newRow("10 invalidated") << 10 << kDates + QStringList{"Statement date"} + kValidation + kPrivileges;
        QTest::newRow("1 first answer") << 1 << kDates + QStringList{"Statement date"} + kPrivileges;
        QTest::newRow("11 draft") << 11 << kDates + QStringList{"Statement date"} + kPrivileges;
        QTest::newRow("12 unknown") << 12 << kDates + QStringList{"Statement date"} + kPrivileges;
        QTest::newRow("-1 none") << -1 << kDates + QStringList{"Statement date"} + kPrivileges;
        // clang-format on
    }
    // The comparison is exact, so it also proves that this section has no header: one would show
    // up as a "# " line.
    void answerSection()
    {
        QFETCH(int, context);
        QFETCH(QStringList, entries);
        QMenu menu;
        WidgetUtils::addAnswerVariablesMenu(&menu, context, [](const QString&) {});
        QCOMPARE(shown(menu), entries);
    }

    // Both kinds of entry go into one menu and write to one list. An answer variable hands back
    // its token, not its caption, while a name entry hands back the name itself, brackets
    // included.
    void entryHandsBackTheBareToken()
    {
        QMenu menu;
        QStringList got;
        WidgetUtils::addAnswerVariablesMenu(&menu, 0, [&](const QString& token) { got << token; });
        WidgetUtils::addNameEntries(&menu, {QStringLiteral("Store [1]")},
                                    [&](const QString& n) { got << n; });
        // Triggering follows menu order, so the token comes before the name. If either caption
        // were missing, the list would be short and the comparison would fail.
        for (QAction* action : menu.actions()) {
            if (action->text() == QLatin1String("Publication URL") ||
                action->text() == QLatin1String("Store [1]"))
                action->trigger();
        }
        QCOMPARE(got, (QStringList{"PUBLISH_URL", "Store [1]"}));
    }

    // Works out three menus from the same input. With columns C, A, B and root axes B, C, D, the
    // kernel menu expects C, B: A is dropped because it is no root axis, and the table's order
    // wins over the root's.
    void columnSections_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("validationAxes");
        QTest::addColumn<bool>("withRoot");
        QTest::addColumn<QStringList>("root");
        QTest::addColumn<QStringList>("kernel");
        QTest::addColumn<QStringList>("restitution");
        // Root axes B, C, D, listed in that order; the table's columns are C, A, B.
        // clang-format off
        QTest::newRow("table columns that are root axes, in the table's order") << "Kernel" << QStringList() << true << QStringList{"B", "C", "D"} << QStringList{"C", "B"} << QStringList{"C", "B"};
        // Of the validation axes D, E, C, only D is added: E is no root axis and C is already
        // listed as a column. The restitution menu ignores validation axes, so it stays at C, B.
        QTest::newRow("a validation axis that is a root axis") << "Kernel" << QStringList{"D", "E", "C"} << true << QStringList{"B", "C", "D"} << QStringList{"C", "B", "D"} << QStringList{"C", "B"};
        QTest::newRow("unknown table: validation axes only") << "Missing" << QStringList{"D"} << true << QStringList{"B", "C", "D"} << QStringList{"D"} << QStringList();
        QTest::newRow("no root compartment: headers alone") << "Kernel" << QStringList{"D"} << false << QStringList() << QStringList() << QStringList();
        // clang-format on
    }
    void columnSections()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, validationAxes);
        QFETCH(bool, withRoot);
        QFETCH(QStringList, root);
        QFETCH(QStringList, kernel);
        QFETCH(QStringList, restitution);
        KS::CKsModel model(201);
        // A compartment with a name is always present. Its axis A is in no expected list, so a
        // menu reading the wrong compartment would be caught.
        std::vector<KS::Compartment> compartments{compartment(QStringLiteral("North"), {"A", "B"})};
        if (withRoot)
            compartments.push_back(compartment(QString(), {"B", "C", "D"}));
        model.setCompartments(compartments);
        KS::ActionLaunchCampaignConfig config;
        config.AffectationRuleTable.TableName = table;
        config.AddValidationAxes = validationAxes;

        QMenu rootMenu;
        WidgetUtils::addRootColumnsMenu(&rootMenu, &model, [](const QString&) {});
        // The header is expected even when the list after it is empty, as in the row without a
        // root compartment.
        QCOMPARE(shown(rootMenu), QStringList{"# Root"} + root);
        QMenu kernelMenu;
        WidgetUtils::addKernelColumnsMenu(&kernelMenu, &model, &config, [](const QString&) {});
        QCOMPARE(shown(kernelMenu), QStringList{"# Kernel"} + kernel);
        QMenu restitutionMenu;
        WidgetUtils::addRestitutionKernelColumnsMenu(&restitutionMenu, &model, &config,
                                                     [](const QString&) {});
        QCOMPARE(shown(restitutionMenu), QStringList{"# Kernel"} + restitution);
    }

    // The model gets no compartments at all, so the axes can only come from the action's
    // configuration.
    void diffusionAxesNeedNoRoot()
    {
        KS::CKsModel model(202);
        KS::ActionXLFrlSimpleConfig config;
        config.AffectationRuleTable.DiffusionAxis = QStringList{"Region", "Store"};
        QMenu menu;
        WidgetUtils::addDiffusionAxesMenu(&menu, &model, &config, [](const QString&) {});
        QCOMPARE(shown(menu), (QStringList{"# Diffusion", "Region", "Store"}));
        // The header is at position 1 although `shown` lists it first, because `shown` skips the
        // separator at position 0. `value` gives null when the index is out of range, so a shorter
        // menu fails the next check instead of crashing.
        auto* header = qobject_cast<QWidgetAction*>(menu.actions().value(1));
        QVERIFY(header && !header->isEnabled());
        QCOMPARE(static_cast<QLabel*>(header->defaultWidget())->minimumHeight(), 25);
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::StandInServer m_server;
    // The vault is given the addresses of this session and of the manager below, so both are
    // members that outlast it rather than locals of `initTestCase`.
    KS::CKsSession m_session;
    QNetworkAccessManager m_manager;
};

QTEST_MAIN(TestVariableMenus)
#include "tst_variable_menus.moc"
