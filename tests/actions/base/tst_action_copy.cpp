// The working copy an editor changes and the cached action it goes back to:
// a copy keeps every field, also those that reading a configuration checks
// against the client database (a table the server no longer lists, a format
// the server does not offer).
#include "actions/base/action_copy.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"
#include "model/action/action_config.h"
#include "model/action/integration_actions.h"
#include "model/action/kernel_actions.h"
#include "protocol/command/reply_reader.h"

#include <QtTest>

#include <memory>

namespace {

// Turns a configuration into XML text so that two of them can be compared in one step. A field
// that write leaves out can't show a difference here and needs a comparison of its own.
QString written(const KS::IActionConfig& config)
{
    return KS::writeRootDocument([&](KS::CXmlWriter& writer) {
        writer.writeStartElement(KS::XmlName::Action);
        config.write(writer);
        writer.writeEndElement();
    });
}

// A model context with one listed table and one message.
void fillContext(KS::IActionConfig& config)
{
    KS::Table sales;
    sales.name = QStringLiteral("Sales");
    sales.type = KS::TableTypeTable;
    sales.columns.push_back({QStringLiteral("Shop"), QStringLiteral("nvarchar")});
    // Sales is the one table listed. The builders below refer to Archive, which is therefore
    // unknown to the context, and a copy that checked names against this list would lose it.
    config.metadata.clientTables = {sales};
    config.metadata.HasPublishURL = true;
    config.metadata.model.name = QStringLiteral("Survey");
    config.metadata.model.modelId = 31;
    auto* message = new KS::CKsMessage(5);
    message->setName(QStringLiteral("Invitation"));
    message->setSubject(QStringLiteral("Hello"));
    config.metadata.model.messages.insert(5, message);
    // These casts are unchecked, so a configuration passed in must derive from BaseActionConfig.
    static_cast<KS::BaseActionConfig&>(config).messagesChanged = true;
    static_cast<KS::BaseActionConfig&>(config).CommandTimeout = 600;
}

// Refers to the unlisted table Archive and gives it a sort column, so that a nested entry is at
// stake in the copy too.
KS::Compartment archiveCompartment()
{
    KS::Compartment compartment;
    compartment.MO = QStringLiteral("M1");
    compartment.PB = QStringLiteral("P1");
    compartment.TR = QStringLiteral("T1");
    KS::CompartmentTable table;
    table.TableName = QStringLiteral("Archive");
    table.sorting.push_back({QStringLiteral("Day"), true});
    compartment.tables.push_back(table);
    return compartment;
}

std::unique_ptr<KS::CKsAction> integration()
{
    auto action = std::make_unique<KS::CKsActionIntCamp>(7);
    // A reference into the action's own configuration. It stays valid when the action is returned,
    // because the pointer moves and the object doesn't.
    KS::ActionIntCampConfig& config = *action->intCampConfig();
    fillContext(config);
    config.Mode = 2;
    config.UseValidationAxes = false;
    config.Axes = QStringList{QStringLiteral("Region")};
    config.RootPath = QStringLiteral("/data/exports");
    config.DateArrete.Table = QStringLiteral("Archive");
    config.DateArrete.Column = QStringLiteral("Day");
    config.Compartments = {archiveCompartment()};
    return action;
}

std::unique_ptr<KS::CKsAction> excelRestitution()
{
    auto action = std::make_unique<KS::CKsActionXLFrlSimple>(8);
    auto& config = static_cast<KS::ActionXLFrlSimpleConfig&>(*action->config());
    fillContext(config);
    // The copy must still hold this 2, though the row's name says the format isn't offered.
    config.Format = 2;
    config.DoSendMails = true;
    config.DoZipFiles = true;
    KS::XLFrlTableEntry sheet;
    sheet.Name = QStringLiteral("Archive");
    sheet.SheetName = QStringLiteral("Old rows");
    config.Tables = {sheet};
    return action;
}

std::unique_ptr<KS::CKsAction> launch()
{
    auto action = std::make_unique<KS::CKsActionLaunchCampaign>(9);
    KS::ActionLaunchPublicationConfig& config = *action->launchConfig();
    fillContext(config);
    config.TaggedQstName = QStringLiteral("Spring");
    // The address book names the unlisted table as well, besides the compartment.
    config.AddressBook.TableName = QStringLiteral("Archive");
    config.Compartments = {archiveCompartment()};
    return action;
}

} // namespace

// Together the tests fix what copyAction promises: a full copy between actions of one type,
// replacement instead of merging when the target already has content, and no change to the
// configuration when the types differ.
class TestActionCopy : public QObject
{
    Q_OBJECT
private slots:
    void aCopyKeepsEveryField_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("integration, date table and compartment table no longer listed") << 0;
        QTest::newRow("Excel restitution, sheet of an unlisted table, PDF format not offered") << 1;
        QTest::newRow("launch, compartment table no longer listed") << 2;
    }

    void aCopyKeepsEveryField()
    {
        QFETCH(int, kind);
        // Kind 0 builds the integration, 1 the Excel restitution and any other value the launch;
        // the checks at the end of the test branch in the same way.
        const std::unique_ptr<KS::CKsAction> original = kind == 0   ? integration()
                                                        : kind == 1 ? excelRestitution()
                                                                    : launch();
        original->setName(QStringLiteral("Copied"));
        // The target is created with the original's type, since copyAction leaves a target of
        // another type alone. Its name isn't set here, so finding "Copied" on it afterwards shows
        // that the name was carried over.
        std::unique_ptr<KS::CKsAction> copy(KS::CKsAction::create(original->type(), original->id()));
        QVERIFY(copy);

        KSUI::copyAction(*original, *copy);

        QCOMPARE(copy->name(), QStringLiteral("Copied"));
        const KS::IActionConfig& from = *original->config();
        const KS::IActionConfig& to = *copy->config();
        QCOMPARE(written(to), written(from));
        QCOMPARE(static_cast<const KS::BaseActionConfig&>(to).messagesChanged, true);
        QCOMPARE(static_cast<const KS::BaseActionConfig&>(to).CommandTimeout, 600);
        QCOMPARE(KS::tableNames(to.metadata.clientTables), QStringList{"Sales"});
        QCOMPARE(to.metadata.HasPublishURL, true);
        QCOMPARE(to.metadata.model.name, QStringLiteral("Survey"));
        QCOMPARE(to.metadata.model.modelId, qint64(31));
        // The messages are the copy's own.
        KS::CKsMessage* message = to.metadata.model.messages.value(5);
        QVERIFY(message);
        // The map holds bare pointers, so copying the map alone would leave both actions with the
        // same message, and an edit in the copy would reach the original.
        QVERIFY(message != from.metadata.model.messages.value(5));
        QCOMPARE(message->subject(), QStringLiteral("Hello"));
        // Equal XML would also result if a field were missing from both texts, so the fields that
        // depend on unlisted tables are read directly from the copy.
        if (kind == 0) {
            const auto& config = static_cast<const KS::ActionIntCampConfig&>(to);
            QCOMPARE(config.Mode, 2);
            QCOMPARE(config.DateArrete.Table, QStringLiteral("Archive"));
            QCOMPARE(config.DateArrete.Column, QStringLiteral("Day"));
            QCOMPARE(config.Compartments.size(), size_t(1));
            QCOMPARE(config.Compartments[0].tables[0].TableName, QStringLiteral("Archive"));
        } else if (kind == 1) {
            const auto& config = static_cast<const KS::ActionXLFrlSimpleConfig&>(to);
            QCOMPARE(config.Format, 2);
            QCOMPARE(config.Tables.size(), size_t(1));
            QCOMPARE(config.Tables[0].Name, QStringLiteral("Archive"));
        } else {
            const auto& config = static_cast<const KS::ActionLaunchPublicationConfig&>(to);
            QCOMPARE(config.Compartments.size(), size_t(1));
            QCOMPARE(config.Compartments[0].tables[0].TableName, QStringLiteral("Archive"));
        }
    }

    // The target begins with the original's content plus message 9 and has two axes of its own. A
    // merge would leave messages 5 and 9 and could keep Shop and City; a replacement leaves one
    // message and the axis Region.
    void aCopyOverAnotherLeavesNothingOfIt()
    {
        const std::unique_ptr<KS::CKsAction> original = integration();
        const std::unique_ptr<KS::CKsAction> target = integration();
        auto& targetConfig = static_cast<KS::ActionIntCampConfig&>(*target->config());
        auto* stale = new KS::CKsMessage(9);
        targetConfig.metadata.model.messages.insert(9, stale);
        targetConfig.Axes = QStringList{QStringLiteral("Shop"), QStringLiteral("City")};

        KSUI::copyAction(*original, *target);

        // Looks the message up by its key and leaves the stale pointer untouched, because the copy
        // may have deleted the object.
        QVERIFY(!targetConfig.metadata.model.messages.contains(9));
        QCOMPARE(targetConfig.metadata.model.messages.size(), 1);
        QCOMPARE(targetConfig.Axes, QStringList{"Region"});
    }

    void actionsOfAnotherTypeAreLeftAlone()
    {
        const std::unique_ptr<KS::CKsAction> original = integration();
        const std::unique_ptr<KS::CKsAction> other = launch();
        // The XML is taken before the call, as the test has no other record of the target's state.
        // Here the source is an integration and the target a launch, so the text must be identical
        // afterwards.
        const QString before = written(*other->config());

        KSUI::copyAction(*original, *other);

        QCOMPARE(written(*other->config()), before);
    }
};

// Supplies main with an application object. The moc output is included below it because a class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestActionCopy)
#include "tst_action_copy.moc"
