// The recipient tables of the run dialogs: columns built from the kernel's
// header row, the check boxes and their header, the account of each e-mail as
// the server's freshly pulled user list says, and redirections.
#include "actions/models/kernel_models.h"
#include "model/vault/data_vault.h"
#include "protocol/session/ks_session.h"
#include "support/protocol_env.h"
#include "support/standin_script.h"
#include "support/standin_server.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Display and raw text are the same here, so tests that compare either one see the string they
// passed in. In kernel() the usage numbers go 1 with the e-mail, 2 with the key, 4 with the second
// key and 0 with a plain column.
KS::KernelValue value(const QString& text, int usage = 0)
{
    KS::KernelValue v;
    v.display = text;
    v.raw = text;
    v.usage = usage;
    return v;
}

KS::KernelValueSet row(std::initializer_list<KS::KernelValue> values)
{
    KS::KernelValueSet set;
    set.values = values;
    return set;
}

// Header: City (key), Mail (e-mail), Shop (second key), Note.
std::vector<KS::KernelValueSet> kernel()
{
    // The first two data rows are alike in City, and their e-mails differ only in case.
    // columnsAndAccounts needs the case difference, smallKernelKeepsDistinctKeys the repeated
    // city, so changing either value weakens those tests.
    return {row({value("City", 2), value("Mail", 1), value("Shop", 4), value("Note")}),
            row({value("Lyon", 2), value("jo@example.org", 1), value("S1", 4), value("a")}),
            row({value("Lyon", 2), value("JO@example.org", 1), value("S2", 4), value("b")}),
            row({value("Nice", 2), value("al@example.org", 1), value("S3", 4), value("c")})};
}

// A cell without data comes back as an empty string, so this can't tell a missing value from an
// empty one.
QStringList texts(const QAbstractItemModel& model, int r)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out << model.index(r, c).data().toString();
    return out;
}

QStringList headers(const QAbstractItemModel& model)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

// A model that returns nothing for this role also yields 0, which equals Qt::Unchecked; only the
// partial and full states prove that the header really answers.
int headerCheck(const QAbstractItemModel& model)
{
    return model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt();
}

} // namespace

// All slots share one server, one session and one vault, set up once before the first test, while
// each test builds its own model from a fresh kernel().
class TestKernelModels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The header signal carries an orientation, and QSignalSpy can only record argument types
        // that the meta-type system knows.
        qRegisterMetaType<Qt::Orientation>();
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        QVERIFY(m_server.start());
        m_session = KS::CKsSession(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        m_session.token = QStringLiteral("tok");
        // The vault receives plain pointers to two members, so both must stay alive until
        // destroyDataVault() has run in cleanupTestCase.
        KS::createDataVault(&m_session, &m_manager);
    }
    void cleanupTestCase()
    {
        // Teardown runs against the order of setup: the vault goes before the server and the
        // environment.
        KS::destroyDataVault();
        m_server.stop();
        m_env.reset();
    }

    void columnsAndAccounts()
    {
        m_server.script(1060, "OK\t1\t<Users><Item><Login>jo</Login><EMail>jo@example.org</EMail>"
                              "<Privilege>1</Privilege></Item></Users>");
        // With the log emptied here, a 1060 found below can only stem from building the model, not
        // from an earlier test.
        m_server.clearLog();
        KSUI::KernelModel model(kernel());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<int> codes;
        for (const auto& request : m_server.requests())
            codes << request.code;
        QVERIFY(codes.contains(1060)); // pulled afresh
        // The two extra columns go right after the e-mail, so the values behind it shift by two:
        // Shop is value 2 of its set but column 4 of the table.
        QCOMPARE(headers(model),
                 QStringList({"City", "Mail", "Account", "Email redirection", "Shop", "Note"}));
        QCOMPARE(model.rowCount(), 3);
        // Only the exact e-mail has an account.
        QCOMPARE(texts(model, 0), QStringList({"Lyon", "jo@example.org", "Yes", "", "S1", "a"}));
        QCOMPARE(texts(model, 1), QStringList({"Lyon", "JO@example.org", "No", "", "S2", "b"}));
        // Key and second-key columns are bold; the e-mail and the extra columns are not.
        QCOMPARE(model.index(0, 0).data(Qt::FontRole).value<QFont>().weight(), 75);
        // In Qt 5, 75 is the weight of QFont::Bold.
        QCOMPARE(model.index(0, 4).data(Qt::FontRole).value<QFont>().weight(), 75);
        QVERIFY(!model.index(0, 1).data(Qt::FontRole).isValid());
        QVERIFY(!model.index(0, 2).data(Qt::FontRole).isValid());
        QVERIFY(!model.index(0, 5).data(Qt::FontRole).isValid());
        // These are exact comparisons: a cell that also became selectable, or a key cell that
        // became editable, would fail.
        QCOMPARE(model.flags(model.index(0, 3)), Qt::ItemIsEnabled | Qt::ItemIsEditable);
        QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        QCOMPARE(model.flags(model.index(0, 5)), Qt::ItemIsEnabled);
    }

    void checksAndHeader()
    {
        KSUI::KernelModel model(kernel());
        // The tester listens to the model's signals and turns a broken model contract into a test
        // failure, so it has to exist before the first change.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QCOMPARE(headerCheck(model), int(Qt::Unchecked));
        QVERIFY(!model.hasSelection());
        QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(headerCheck(model), int(Qt::PartiallyChecked));
        QCOMPARE(model.selectedCount(), 1);
        // One checked row must refresh the header box once, since its state moved from unchecked
        // to partial.
        QCOMPARE(header.size(), 1);
        // Any row unchecked: the toggle checks all; all checked: it unchecks all.
        model.updateGlobalCheckState();
        QCOMPARE(model.selectedCount(), 3);
        QCOMPARE(headerCheck(model), int(Qt::Checked));
        model.updateGlobalCheckState();
        QCOMPARE(model.selectedCount(), 0);
        QCOMPARE(headerCheck(model), int(Qt::Unchecked));
        // Every announcement names real rows, and the header box is refreshed.
        QCOMPARE(header.size(), 3);
        // Arguments 0 and 1 of dataChanged are the top left and bottom right corners of the
        // changed range.
        for (const QList<QVariant>& args : changed) {
            QVERIFY(args.at(0).value<QModelIndex>().isValid());
            QVERIFY(args.at(1).value<QModelIndex>().isValid());
        }
        // The range of the last toggle ends at row 2, the last of three rows, and not one past it.
        QCOMPARE(changed.last().at(1).value<QModelIndex>().row(), 2);
    }

    void redirections()
    {
        KSUI::KernelModel model(kernel());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(model.setData(model.index(0, 3), QStringLiteral("boss@example.org"), Qt::EditRole));
        QVERIFY(model.setData(model.index(2, 3), QStringLiteral("other@example.org"), Qt::EditRole));
        // Writing to a column other than the redirection reports success but must leave the text
        // alone, so row 1 still shows S2 below.
        QVERIFY(model.setData(model.index(1, 4), QStringLiteral("ignored"), Qt::EditRole));
        QCOMPARE(texts(model, 0).at(3), QStringLiteral("boss@example.org"));
        QCOMPARE(texts(model, 1).at(4), QStringLiteral("S2"));
        // sets() keeps the header row at index 0, so table row 2 is set 3.
        QCOMPARE(model.sets()[3].email, QStringLiteral("other@example.org"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.clearRedirections();
        QCOMPARE(texts(model, 0).at(3), QString());
        QCOMPARE(texts(model, 2).at(3), QString());
        // Clearing sends one range for the whole column instead of a signal per row. Its end is
        // row 2, column 3; the spy starts after the edits so that they aren't counted.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(1).value<QModelIndex>(), model.index(2, 3));
    }

    void degenerateKernels_data()
    {
        // This is how many leading sets of kernel() remain. With the header alone, its 4 columns
        // plus the 2 extra ones give 6.
        QTest::addColumn<int>("sets");
        QTest::addColumn<int>("columns");
        QTest::newRow("no set") << 0 << 0;
        QTest::newRow("header only") << 1 << 6;
    }
    void degenerateKernels()
    {
        QFETCH(int, sets);
        std::vector<KS::KernelValueSet> all = kernel();
        all.resize(size_t(sets));
        KSUI::KernelModel model(all);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QFETCH(int, columns);
        QCOMPARE(model.columnCount(), columns);
        QCOMPARE(model.rowCount(), 0);
        // "All rows are checked" is trivially true of an empty table, yet the header box must stay
        // unchecked, before and after the toggle.
        QCOMPARE(headerCheck(model), int(Qt::Unchecked));
        model.updateGlobalCheckState();
        QCOMPARE(model.selectedCount(), 0);
        QCOMPARE(headerCheck(model), int(Qt::Unchecked));
        KSUI::SmallKernelModel small(all);
        QAbstractItemModelTester smallTester(&small, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(small.rowCount(), 0);
    }

    void kernelWithoutEmailStaysInside()
    {
        // No e-mail column: no extra column holds anything, and nothing reads past a row.
        std::vector<KS::KernelValueSet> sets{row({value("City", 2), value("Note")}), row({value("Lyon", 2)})};
        KSUI::KernelModel model(sets);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The extra columns are counted even without an e-mail: 2 from the header and 2 more. The
        // data row holds just one value, so the Note cell must come out empty.
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(texts(model, 0), QStringList({"Lyon", "", "", ""}));
    }

    void smallKernelKeepsDistinctKeys()
    {
        KSUI::SmallKernelModel small(kernel());
        QAbstractItemModelTester tester(&small, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Two Lyon rows differ only outside their usage-2 values: the first stays.
        QCOMPARE(headers(small), QStringList({"City"}));
        // Three data rows shrink to two because only usage-2 values are compared; Shop, with usage
        // 4, neither shows nor separates rows.
        QCOMPARE(small.rowCount(), 2);
        QCOMPARE(texts(small, 0), QStringList({"Lyon"}));
        // Set 1 is the first data row behind the header. S1 instead of S2 proves that the earlier
        // Lyon row was kept, along with the values the table doesn't show.
        QCOMPARE(small.sets()[1].values[2].display, QStringLiteral("S1"));
        QCOMPARE(texts(small, 1), QStringList({"Nice"}));
        QCOMPARE(small.index(0, 0).data(Qt::FontRole).value<QFont>().weight(), 75);
        QSignalSpy header(&small, &QAbstractItemModel::headerDataChanged);
        QVERIFY(small.setData(small.index(1, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(headerCheck(small), int(Qt::PartiallyChecked));
        small.updateGlobalCheckState();
        QCOMPARE(headerCheck(small), int(Qt::Checked));
        // One refresh comes from the single check, one from the toggle that took the table from 1
        // of 2 checked to 2 of 2.
        QCOMPARE(header.size(), 2);
        QCOMPARE(small.flags(small.index(0, 0)), Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }

private:
    std::unique_ptr<KSTest::ProtocolEnv> m_env;
    KSTest::StandInServer m_server;
    KS::CKsSession m_session;
    QNetworkAccessManager m_manager;
};

QTEST_MAIN(TestKernelModels)
#include "tst_kernel_models.moc"
