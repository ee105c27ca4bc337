// The step tree and the step table of the sequence editors: their shape, the
// drag payload they exchange, and drops and moves in the table.
#include "actions/models/entry_tree_model.h"
#include "actions/models/sequence_entry_model.h"
#include "model/action/action_type.h"
#include "model/action/ks_action.h"
#include "model/project/ks_project.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The tree and the table must offer steps under this same format name, or a drag from one would
// not be taken by the other.
const QString kMime = QStringLiteral("ks/action/combined/entry");

// The id serves both as the action's own id and as its key in the model's map, and the action is
// linked back to its model. A step finds its name and template through these links.
KS::CKsAction* addAction(KS::CKsModel* model, qint64 id, int type, const QString& name)
{
    KS::CKsAction* action = KS::CKsAction::create(type, id);
    action->setName(name);
    action->setModel(model);
    model->actions().insert(id, action);
    return action;
}

KS::CKsModel* addModel(KS::CKsProject* project, qint64 id, const QString& name)
{
    auto* model = new KS::CKsModel(id);
    model->setName(name);
    model->setProject(project);
    project->models().insert(id, model);
    return model;
}

// Two models, "beta" holding actions of several kinds including a combined one.
std::unique_ptr<KS::CKsProject> makeProject()
{
    // Model "beta" is added first and has the lower id, so the tree can only list Alpha first if
    // it sorts by name. The actions are likewise added in another order than the tree is expected
    // to show.
    auto project = std::make_unique<KS::CKsProject>(1);
    project->setName(QStringLiteral("Survey"));
    KS::CKsModel* beta = addModel(project.get(), 10, QStringLiteral("beta"));
    addAction(beta, 101, KS::ExecSQL, QStringLiteral("purge"));
    addAction(beta, 102, KS::Combined, QStringLiteral("all at once"));
    addAction(beta, 103, KS::LaunchCampaign, QStringLiteral("Start"));
    addAction(beta, 104, KS::LaunchRestitution, QStringLiteral("results"));
    KS::CKsModel* alpha = addModel(project.get(), 20, QStringLiteral("Alpha"));
    addAction(alpha, 201, KS::IntCamp, QStringLiteral("load"));
    return project;
}

// Idx is the order number, counted from 1 in a table; tests pass -1 for a step that comes from the
// tree. Fields not set here keep their defaults.
KS::SequenceEntry step(qint64 aid, int actType, int idx)
{
    KS::SequenceEntry e;
    e.AId = aid;
    e.ActType = static_cast<qint16>(actType);
    e.Idx = idx;
    return e;
}

QByteArray payloadOf(const std::vector<KS::SequenceEntry>& entries)
{
    return KSUI::sequenceEntryPayload(entries);
}

// A drop needs both formats: the steps themselves and the token that marks them as coming from
// this process. refusedDrops builds its data by hand in order to leave out or alter the second
// one.
std::unique_ptr<QMimeData> mime(const QByteArray& bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(kMime, bytes);
    data->setData(QStringLiteral("ks/action/combined/origin"), KSUI::sequenceEntryOriginToken());
    return data;
}

QList<qint64> aids(const KSUI::SequenceEntryModel& model)
{
    QList<qint64> out;
    for (const KS::SequenceEntry& e : model.entries())
        out << e.AId;
    return out;
}

// This reads the Order column as the view would show it rather than the Idx field of the entries,
// so it also covers the display path.
QList<int> orders(const KSUI::SequenceEntryModel& model)
{
    QList<int> out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, 0).data().toInt();
    return out;
}

} // namespace

// Each slot builds its own models, with no shared setup. Tests about positions alone pass a null
// project and use small numbers as action ids, so that the expected orders are easy to read.
class TestSequenceModels : public QObject
{
    Q_OBJECT
private slots:
    void treeShape()
    {
        // The tree works on a plain pointer to the project. Declared first, the project is
        // destroyed last.
        auto project = makeProject();
        KSUI::EntryTreeModel tree(project.get(), true);
        QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(tree.rowCount(), 3);
        QCOMPARE(tree.index(0, 0).data().toString(), QStringLiteral("Polling"));
        QVERIFY(!tree.index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        // Models by name ignoring case, actions in the standard order without the combined one.
        QCOMPARE(tree.index(1, 0).data().toString(), QStringLiteral("Alpha"));
        // Row 0 is the polling step and the models follow it, so beta, second by name, sits at row
        // 2.
        const QModelIndex beta = tree.index(2, 0);
        QCOMPARE(beta.data().toString(), QStringLiteral("beta"));
        QStringList names;
        for (int r = 0; r < tree.rowCount(beta); ++r)
            names << tree.index(r, 0, beta).data().toString();
        // Added as purge, all at once, Start, results, the actions come out as results, Start,
        // purge: three of four, in neither insertion nor name order.
        QCOMPARE(names, QStringList({"results", "Start", "purge"}));
        // Parent and child must agree both ways: a step leads back to its model, and a model has
        // the invisible root as its parent.
        QCOMPARE(tree.parent(tree.index(1, 0, beta)), beta);
        QVERIFY(!tree.parent(beta).isValid());
        QVERIFY(!tree.headerData(0, Qt::Horizontal, Qt::DisplayRole).isValid());
        // Only steps drag.
        QVERIFY(tree.flags(tree.index(0, 0, beta)) & Qt::ItemIsDragEnabled);
        QVERIFY(!(tree.flags(beta) & Qt::ItemIsDragEnabled));
        // The tree has one column and three top-level rows, so column 1 and row 3 are both just
        // outside and must give invalid indexes.
        QVERIFY(!tree.index(0, 1).isValid());
        QVERIFY(!tree.index(3, 0).isValid());
    }

    void emptyProjectTree_data()
    {
        QTest::addColumn<bool>("withPolling");
        QTest::addColumn<int>("rows");
        // Without any model the polling step is the only possible row, so the flag alone decides
        // between 1 and 0.
        QTest::newRow("with polling") << true << 1;
        QTest::newRow("without polling") << false << 0;
    }
    void emptyProjectTree()
    {
        QFETCH(bool, withPolling);
        KS::CKsProject project(2);
        KSUI::EntryTreeModel tree(&project, withPolling);
        QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QFETCH(int, rows);
        QCOMPARE(tree.rowCount(), rows);
    }

    // Pins the exact bytes that the tree writes and the table reads. A change to field order or
    // width must show up here, even if writer and reader still agree with each other.
    void payloadBytes()
    {
        // One step, every string null: 35 bytes of fields, seven null strings, four ints.
        KS::SequenceEntry e = step(5, KS::LaunchRestitution, -1);
        // Idx and AutoSelect are both -1, giving the two ffffffff groups among the fixed fields.
        // DoSign is the 01 in the middle of the three single flag bytes.
        e.AutoSelect = -1;
        e.DoSign = true;
        const QByteArray expected =
            QByteArray::fromHex("0000000000000005"
                                "00000000"
                                "00000007"
                                "ffffffff"
                                "00"
                                "01"
                                "00"
                                "ffffffff"
                                "0000000000000000"
                                "ffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                                "ffffffff"
                                "000000000000000000000000");
        // Checks the hand-written hex itself: 35 bytes of fields + 7 × 4 for the null strings + 4
        // × 4 for the ints = 79.
        QCOMPARE(expected.size(), 79);
        // Comparing the hex forms makes a failure print readable digits.
        QCOMPARE(payloadOf({e}).toHex(), expected.toHex());
        // Strings are UTF-16 big-endian behind their byte count; the polling step
        // writes its negative action type sign-extended.
        KS::SequenceEntry named = KSUI::pollingEntry();
        named.message.setName(QStringLiteral("Hi"));
        const QByteArray bytes = payloadOf({named});
        // The action type starts at byte 12, behind the 8-byte id and a 4-byte field, and fills
        // four bytes although the entry holds it as a qint16. A value of -1 must therefore widen
        // to ffffffff.
        QCOMPARE(bytes.mid(12, 4).toHex(), QByteArray("ffffffff"));
        // Byte 35 is where the strings begin, and the message name is the first of them: length 4
        // for two UTF-16 units, then 0048 and 0069 for "Hi".
        QCOMPARE(bytes.mid(35, 8).toHex(), QByteArray("0000000400480069"));
    }

    void treeDragWritesStepsOnly()
    {
        auto project = makeProject();
        KSUI::EntryTreeModel tree(project.get(), true);
        const QModelIndex beta = tree.index(2, 0);
        // The caller owns the data that mimeData returns, hence the smart pointer. Rows 0 and 2 of
        // beta are results (104) and purge (101).
        std::unique_ptr<QMimeData> two(tree.mimeData({tree.index(0, 0, beta), tree.index(2, 0, beta)}));
        QCOMPARE(tree.mimeTypes(), QStringList({kMime}));
        std::vector<KS::SequenceEntry> expected(2);
        expected[0] = step(104, KS::LaunchRestitution, -1);
        expected[1] = step(101, KS::ExecSQL, -1);
        // Steps taken from the tree carry -1 both as order number and as AutoSelect; the order
        // number is what later tells the table to insert rather than move.
        expected[0].AutoSelect = expected[1].AutoSelect = -1;
        QCOMPARE(two->data(kMime), payloadOf(expected));
        // A model node in the list is skipped.
        std::unique_ptr<QMimeData> one(tree.mimeData({beta, tree.index(0, 0, beta)}));
        QCOMPARE(one->data(kMime), payloadOf({expected[0]}));

        // Dropped into a table, only the first record is inserted.
        KSUI::SequenceEntryModel table(project.get(), {});
        // Row -1 means the end of the table. The tree's own data is dropped unchanged, so it must
        // also bring the origin token, without which the table refuses it.
        QVERIFY(table.dropMimeData(two.get(), Qt::CopyAction, -1, 0, QModelIndex()));
        QCOMPARE(aids(table), QList<qint64>({104}));
        // The record arrived with order number -1 and is renumbered to 1 by the drop.
        QCOMPARE(orders(table), QList<int>({1}));
    }

    void recordRoundTrip_data()
    {
        QTest::addColumn<bool>("sign");
        QTest::addColumn<bool>("crypt");
        // Only one of the two flags is on in each case, so a writer and reader that swap them are
        // caught; with equal values the mix-up would pass.
        QTest::newRow("sign only") << true << false;
        QTest::newRow("crypt only") << false << true;
    }
    void recordRoundTrip()
    {
        QFETCH(bool, sign);
        QFETCH(bool, crypt);
        // An id above 2147483647 shows that the id travels in full 64-bit width.
        KS::SequenceEntry e = step(3000000011, KS::Relance, 2);
        e.DoSign = sign;
        e.DoCryptAnswer = crypt;
        e.Filters = true;
        e.message.setSubject(QStringLiteral("Relance é"));
        e.message.setAutoCc(2);
        QByteArray bytes = payloadOf({e});
        QDataStream in(&bytes, QIODevice::ReadOnly);
        // QDataStream encodes some types differently from version to version, so the reader fixes
        // its version instead of taking the default of the Qt in use.
        in.setVersion(QDataStream::Qt_5_15);
        KS::SequenceEntry back;
        in >> back;
        QCOMPARE(in.status(), QDataStream::Ok);
        // A payload has neither a record count nor separators, so each record must be read to its
        // exact end; a leftover byte would shift the next one.
        QVERIFY(in.atEnd());
        QCOMPARE(back.DoSign, sign);
        QCOMPARE(back.DoCryptAnswer, crypt);
        QCOMPARE(back.AId, qint64(3000000011));
        QCOMPARE(back.message.subject(), QStringLiteral("Relance é"));
        QCOMPARE(back.message.autoCc(), 2);
    }

    void tableColumns()
    {
        auto project = makeProject();
        // The four rows cover a normal action, the polling step, an action with the filter set,
        // and an id, 999, that no action in the project has.
        std::vector<KS::SequenceEntry> entries{step(103, KS::LaunchCampaign, 1), KSUI::pollingEntry(),
                                               step(101, KS::ExecSQL, 3), step(999, KS::Relance, 4)};
        entries[1].Idx = 2;
        entries[2].Filters = true;
        KSUI::SequenceEntryModel table(project.get(), entries);
        QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(table.columnCount(), 6);
        QStringList headers;
        for (int c = 0; c < 6; ++c)
            headers << table.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(headers, QStringList({"Order", "Type", "Template", "Name", "Filter", "Edit"}));
        QVERIFY(!table.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
        auto text = [&](int r, int c) { return table.index(r, c).data().toString(); };
        // The Template column shows the name of the model that holds the action, the Name column
        // that of the action itself; both are looked up by id in the project.
        QCOMPARE(text(0, 2), QStringLiteral("beta"));
        QCOMPARE(text(0, 3), QStringLiteral("Start"));
        QCOMPARE(text(0, 1), KS::actionTypeName(KS::LaunchCampaign));
        // The polling step.
        QCOMPARE(text(1, 1), QStringLiteral("Polling"));
        QCOMPARE(text(1, 2), QStringLiteral("Polling"));
        QCOMPARE(text(1, 3), QStringLiteral("Polling"));
        QVERIFY(!table.index(1, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
        // The Edit cell holds a pair of flags instead of text. The first is off for polling and
        // SQL steps and on for the campaign; the second is on in all three.
        QCOMPARE(table.index(1, 5).data().value<QVector<bool>>(), QVector<bool>({false, true}));
        // SQL steps have no parameters; the action is found and named.
        QCOMPARE(table.index(2, 5).data().value<QVector<bool>>(), QVector<bool>({false, true}));
        QCOMPARE(table.index(0, 5).data().value<QVector<bool>>(), QVector<bool>({true, true}));
        QCOMPARE(table.index(2, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(table.index(0, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // The filter cell offers only a check state; without a display value the view draws no
        // text beside the box.
        QVERIFY(!table.index(0, 4).data().isValid());
        // A step whose action left the project keeps its type and order.
        QCOMPARE(text(3, 2), QString());
        QCOMPARE(text(3, 3), QString());
        QCOMPARE(text(3, 0), QStringLiteral("4"));
        // This role hands out the whole entry, so the id can still be read although the project no
        // longer resolves it.
        QCOMPARE(table.index(3, 3).data(Qt::UserRole + 2).value<KS::SequenceEntry>().AId, qint64(999));

        // The filter check box and a whole step through the edit role.
        QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
        QVERIFY(table.setData(table.index(0, 4), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(table.entries()[0].Filters);
        // The edit role replaces the complete step, whichever cell it is sent to here: row 3 goes
        // from the unknown 999 to 104, and its name is then found.
        QVERIFY(table.setData(table.index(3, 0), QVariant::fromValue(step(104, KS::LaunchRestitution, 4)),
                              Qt::EditRole));
        QCOMPARE(text(3, 3), QStringLiteral("results"));
        QCOMPARE(changed.size(), 2);
        QVERIFY(!table.setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));
        // Two successful edits gave two signals; the refused one on an invalid index must not add
        // a third.
        QCOMPARE(changed.size(), 2);
    }

    void flagsAndDropColumns_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("accepted");
        // Qt passes column -1 for a drop that lands on no particular cell. That and column 0 are
        // accepted, the other tested columns are not.
        QTest::newRow("no column") << -1 << true;
        QTest::newRow("column 0") << 0 << true;
        QTest::newRow("column 1") << 1 << false;
        QTest::newRow("column 5") << 5 << false;
    }
    void flagsAndDropColumns()
    {
        QFETCH(int, column);
        KSUI::SequenceEntryModel table(nullptr, {step(1, 0, 1)});
        auto data = mime(payloadOf({step(2, 0, -1)}));
        QFETCH(bool, accepted);
        QCOMPARE(table.canDropMimeData(data.get(), Qt::CopyAction, 0, column, QModelIndex()), accepted);
        QMimeData other;
        other.setText(QStringLiteral("x"));
        QVERIFY(!table.canDropMimeData(&other, Qt::CopyAction, 0, 0, QModelIndex()));
        // The invalid index stands for the table's empty area and the gaps between rows, so it has
        // to accept drops; there is nothing there to drag.
        QVERIFY(table.flags(QModelIndex()) & Qt::ItemIsDropEnabled);
        QVERIFY(!(table.flags(QModelIndex()) & Qt::ItemIsDragEnabled));
        QVERIFY(table.flags(table.index(0, 3)) & Qt::ItemIsDragEnabled);
    }

    void drops_data()
    {
        // A table of a (1), b (2), c (3); the dropped record's order number says
        // where it comes from (0 or below: from the tree).
        QTest::addColumn<int>("recordIdx");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<qint64>>("after");
        const int copy = Qt::CopyAction, move = Qt::MoveAction;
        // clang-format off
        QTest::newRow("tree step at row 2") << -1 << copy << 2 << QList<qint64>{1, 2, 9, 3};
        QTest::newRow("tree step at the end") << -1 << copy << -1 << QList<qint64>{1, 2, 3, 9};
        QTest::newRow("tree step past the end") << -1 << copy << 7 << QList<qint64>{1, 2, 3, 9};
        // The row is the final position of the moved step, not the gap to insert before: a lands
        // at index 2, behind c. Inserting before row 2 would have given 2, 1, 3.
        QTest::newRow("a down to row 2") << 1 << copy << 2 << QList<qint64>{2, 3, 1};
        QTest::newRow("c up to row 0") << 3 << copy << 0 << QList<qint64>{3, 1, 2};
        QTest::newRow("a to the end") << 1 << move << -1 << QList<qint64>{2, 3, 1};
        QTest::newRow("b past the end") << 2 << copy << 9 << QList<qint64>{1, 3, 2};
        QTest::newRow("a onto itself") << 1 << copy << 0 << QList<qint64>{1, 2, 3};
        QTest::newRow("c onto itself at the end") << 3 << copy << -1 << QList<qint64>{1, 2, 3};
        // Order number 0 is treated as coming from the tree, and the move action doesn't insert
        // tree steps, so the table stays as it is.
        QTest::newRow("order 0 moves nothing") << 0 << move << 1 << QList<qint64>{1, 2, 3};
        // Order number 4 points at a row that a three-row table doesn't have. The record must not
        // be inserted as a new step instead.
        QTest::newRow("source past the end") << 4 << copy << 0 << QList<qint64>{1, 2, 3};
        QTest::newRow("tree step with the move action") << -1 << move << 0 << QList<qint64>{1, 2, 3};
        QTest::newRow("link action changes nothing") << -1 << int(Qt::LinkAction) << 0 << QList<qint64>{1, 2, 3};
        // clang-format on
    }
    void drops()
    {
        QFETCH(int, recordIdx);
        QFETCH(int, action);
        QFETCH(int, row);
        KSUI::SequenceEntryModel table(nullptr, {step(1, 0, 1), step(2, 0, 2), step(3, 0, 3)});
        QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Steps 1 to 3 have ids equal to their order numbers, so a record with order 2 carries id
        // 2. Other orders use the id 9, which makes a wrongly inserted record visible in the
        // result.
        const qint64 aid = recordIdx >= 1 && recordIdx <= 3 ? recordIdx : 9;
        auto data = mime(payloadOf({step(aid, 0, recordIdx)}));
        // The drop reports success in every case of the table, including those that change
        // nothing.
        QVERIFY(table.dropMimeData(data.get(), Qt::DropAction(action), row, 0, QModelIndex()));
        QFETCH(QList<qint64>, after);
        QCOMPARE(aids(table), after);
        QList<int> expectedOrders;
        for (int i = 1; i <= table.rowCount(); ++i)
            expectedOrders << i;
        QCOMPARE(orders(table), expectedOrders);
    }

    void emptyPayloadAndIgnore()
    {
        // The gaps in 5 and 7 are deliberate: they make the renumbering to 1 and 2 visible even
        // though no step is added.
        KSUI::SequenceEntryModel table(nullptr, {step(1, 0, 5), step(2, 0, 7)});
        auto empty = mime(QByteArray());
        QVERIFY(table.dropMimeData(empty.get(), Qt::CopyAction, 0, 0, QModelIndex()));
        QCOMPARE(aids(table), QList<qint64>({1, 2}));
        QCOMPARE(orders(table), QList<int>({1, 2})); // renumbered anyway
        // The ignore action answers without touching anything.
        auto data = mime(payloadOf({step(3, 0, -1)}));
        QVERIFY(table.dropMimeData(data.get(), Qt::IgnoreAction, 0, 0, QModelIndex()));
        // Dropping checks the column just as canDropMimeData does, so column 2 is refused
        // outright.
        QVERIFY(!table.dropMimeData(data.get(), Qt::CopyAction, 0, 2, QModelIndex()));
        QCOMPARE(table.rowCount(), 2);
    }

    // Steps are only taken from this process, from a whole stream, and so many at a time.
    void refusedDrops_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("origin");
        // A separate flag is needed because a missing origin format and one present with an empty
        // token are two different cases.
        QTest::addColumn<bool>("withOrigin");
        const QByteArray one = payloadOf({step(3, 0, -1)});
        const QByteArray token = KSUI::sequenceEntryOriginToken();
        std::vector<KS::SequenceEntry> many(size_t(KSUI::kMaxDroppedSequenceEntries) + 1, step(4, 0, -1));
        QByteArray otherToken = token;
        // XOR with a non-zero value always changes the byte, so this token has the right length
        // but can never equal the real one.
        otherToken[0] = char(otherToken[0] ^ 0x5a);
        QTest::newRow("no origin (another program)") << one << QByteArray() << false;
        QTest::newRow("another process's token") << one << otherToken << true;
        QTest::newRow("empty token") << one << QByteArray() << true;
        // 20 bytes end inside the first record, whose fixed fields alone take 35.
        QTest::newRow("truncated stream") << one.left(20) << token << true;
        // A complete, readable record comes first here, yet the whole drop is refused: nothing is
        // taken from a stream with bytes left over. The explicit length 2 sets the array's size.
        QTest::newRow("trailing garbage") << one + QByteArray("\x01\x02", 2) << token << true;
        QTest::newRow("more steps than a drop may carry") << payloadOf(many) << token << true;
    }
    void refusedDrops()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, origin);
        QFETCH(bool, withOrigin);
        KSUI::SequenceEntryModel table(nullptr, {step(1, 0, 1), step(2, 0, 2)});
        QMimeData data;
        data.setData(kMime, payload);
        if (withOrigin)
            data.setData(QStringLiteral("ks/action/combined/origin"), origin);
        QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
        QVERIFY(!table.dropMimeData(&data, Qt::CopyAction, 0, 0, QModelIndex()));
        QCOMPARE(aids(table), QList<qint64>({1, 2}));
        // Equal ids alone would also pass if a row were inserted and then taken out again; no
        // insertion signal shows that the check comes before any change.
        QCOMPARE(inserted.count(), 0);
    }

    // The limit is inclusive: exactly the maximum is accepted, one more is refused in
    // refusedDrops. Even then only the first record becomes a row.
    void dropAtTheCap()
    {
        KSUI::SequenceEntryModel table(nullptr, {});
        std::vector<KS::SequenceEntry> many(size_t(KSUI::kMaxDroppedSequenceEntries), step(4, 0, -1));
        auto data = mime(payloadOf(many));
        QVERIFY(table.dropMimeData(data.get(), Qt::CopyAction, 0, 0, QModelIndex()));
        QCOMPARE(aids(table), QList<qint64>({4}));
    }

    void moveRows_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QList<qint64>>("after");
        // clang-format off
        QTest::newRow("first to last") << 0 << 1 << 4 << true << QList<qint64>{2, 3, 4, 5, 1};
        QTest::newRow("last to first") << 4 << 1 << 0 << true << QList<qint64>{5, 1, 2, 3, 4};
        // Going down, the last row of the block lands on the target: rows 0 and 1 end at 3 and 4.
        // Going up, the first row does: with target 1, rows 3 and 4 end at 1 and 2.
        QTest::newRow("block down keeps its order") << 0 << 2 << 4 << true << QList<qint64>{3, 4, 5, 1, 2};
        QTest::newRow("block up keeps its order") << 3 << 2 << 1 << true << QList<qint64>{1, 4, 5, 2, 3};
        QTest::newRow("target clamped to the last row") << 1 << 1 << 40 << true << QList<qint64>{1, 3, 4, 5, 2};
        // Clamping comes before the no-op check: 40 becomes 4, which is where the row already is,
        // so nothing moves.
        QTest::newRow("clamped onto itself") << 4 << 1 << 40 << false << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("onto itself") << 2 << 1 << 2 << false << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("inside its own block") << 1 << 3 << 2 << false << QList<qint64>{1, 2, 3, 4, 5};
        // Rows 3 to 5 are asked for but the last is 4. The request is refused as a whole, not cut
        // down to the rows that exist.
        QTest::newRow("block reaching past the end") << 3 << 3 << 0 << false << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("source past the end") << 5 << 1 << 0 << false << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("negative source") << -1 << 1 << 0 << false << QList<qint64>{1, 2, 3, 4, 5};
        // Unlike in a drop, where row -1 means the end, a negative target is an error here.
        QTest::newRow("negative target") << 1 << 1 << -1 << false << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("no row") << 1 << 0 << 3 << false << QList<qint64>{1, 2, 3, 4, 5};
        // clang-format on
    }
    void moveRows()
    {
        QFETCH(int, source);
        QFETCH(int, count);
        QFETCH(int, target);
        std::vector<KS::SequenceEntry> entries;
        for (int i = 1; i <= 5; ++i)
            entries.push_back(step(i, 0, i));
        KSUI::SequenceEntryModel table(nullptr, entries);
        QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy announced(&table, &QAbstractItemModel::rowsMoved);
        QFETCH(bool, moved);
        QCOMPARE(table.moveRows(QModelIndex(), source, count, QModelIndex(), target), moved);
        QFETCH(QList<qint64>, after);
        QCOMPARE(aids(table), after);
        // A block move is announced once, whatever its size, and a refused one not at all.
        QCOMPARE(announced.size(), moved ? 1 : 0);
        // A bare move leaves the order numbers as they were.
        QCOMPARE(table.entries()[0].Idx, int(table.entries()[0].AId));
    }

    void insertRemoveAndRenumber()
    {
        KSUI::SequenceEntryModel table(nullptr, {step(1, 0, 1), step(2, 0, 2), step(3, 0, 3)});
        QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A negative row appends, so the blank entry turns up at index 3, behind the three steps.
        QVERIFY(table.insertRows(-4, 1));
        QCOMPARE(table.rowCount(), 4);
        QCOMPARE(table.entries()[3].AId, qint64(0));
        QCOMPARE(table.entries()[3].Idx, 0); // a bare insertion does not renumber
        QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
        // Unlike insertion, removal renumbers. The remaining orders 2, 3 and 0 become 1, 2 and 3,
        // so all three rows change and three signals follow.
        QVERIFY(table.removeRows(0, 1));
        QCOMPARE(aids(table), QList<qint64>({2, 3, 0}));
        QCOMPARE(orders(table), QList<int>({1, 2, 3}));
        // Each row whose number changed is announced, and only those.
        QCOMPARE(changed.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(changed.at(i).at(0).value<QModelIndex>().row(), i);
        changed.clear();
        // The numbers are already right, so a second pass must stay silent.
        table.updateExecutionOrder();
        QCOMPARE(changed.size(), 0);
        // Two rows from row 2 would reach past the end of a three-row table, so none is removed.
        QVERIFY(!table.removeRows(2, 2));
        // The table's own drag writes each row once, in the order first seen.
        std::unique_ptr<QMimeData> data(
            table.mimeData({table.index(1, 0), table.index(0, 3), table.index(1, 4)}));
        std::vector<KS::SequenceEntry> rows = table.entries();
        // The indexes name rows 1, 0 and 1 again, which gives two records in that order, not
        // sorted by row. Their order numbers 2 and 1 go along, and a drop takes such numbers as a
        // move within the table.
        QCOMPARE(data->data(kMime), payloadOf({rows[1], rows[0]}));
    }
};

QTEST_MAIN(TestSequenceModels)
#include "tst_sequence_models.moc"
