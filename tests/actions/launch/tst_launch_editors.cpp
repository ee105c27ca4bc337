// The launch and restitution editors against the stand-in's table list: the
// kernel panel's load warnings, handlers and checks, the campaign panel's
// additional axes, the statement date, the publication flags and the
// synchronisation choice, the compartment merge box, the send, store and
// format options of the restitutions, Ok and Cancel through the editor
// dialog, and a screenshot of each editor.
#include "actions/editing/edit_action_dialog.h"
#include "actions/kernel/campaign_diffusion_panel.h"
#include "actions/kernel/kernel_panel.h"
#include "actions/kernel/restitution_diffusion_panels.h"
#include "actions/kernel/statement_date_row.h"
#include "actions/launch/delivery_options_panel.h"
#include "actions/launch/launch_edit_widgets.h"
#include "actions/restitution/restitution_edit_widgets.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/localization/translations.h"
#include "core/ui/error_box.h"
#include "model/action/kernel_actions.h"
#include "model/model/ks_model.h"
#include "support/action_editor_env.h"
#include "ui/kit/widgets/copy_paste_combo_box.h"
#include "ui/kit/widgets/model_name_line_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTranslator>

using KSUI::CDlgEditAction;

namespace {

// Closes every box that comes up and keeps its title and text.
class BoxRecorder
{
public:
    // The answerer calls the lambda for a window that comes up. The lambda adds one title and one
    // text per window, an empty text if the type is unknown, so both lists match by index. It
    // captures this, so the recorder must stay in place and in scope while boxes can appear.
    BoxRecorder()
        : m_answerer([this](QWidget* window) {
              auto* dialog = qobject_cast<QDialog*>(window);
              if (auto* box = qobject_cast<KSUI::ErrorBox*>(window))
                  texts << box->text();
              else if (auto* message = qobject_cast<QMessageBox*>(window))
                  texts << message->text();
              else
                  texts << QString();
              titles << window->windowTitle();
              // The box is accepted from the event loop, after this callback has returned. Passing
              // the dialog as context drops the call if the dialog is destroyed before then.
              QTimer::singleShot(0, dialog, &QDialog::accept);
          })
    {
    }
    QStringList titles;
    QStringList texts;

private:
    // Declared after the two lists, so it is built after them and destroyed before them; the
    // callback therefore cannot write into a list that no longer exists.
    KSTest::ModalAnswerer m_answerer;
};

// The queued refusals, emptied.
QStringList takeMessages()
{
    QStringList out;
    // takeAll() also empties the queue, so a refusal is reported once. A test that provokes one
    // has to take it before its next comparison, or the old message would turn up there.
    for (const KS::ErrorRecord& record : KS::AppContext::errorManager()->takeAll())
        out << record.message;
    return out;
}

QStringList itemTexts(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Writes the text of an item, then "*" if it is checked and "-" if it is disabled. "Amount*-" is
// therefore checked and locked, and plain "Year" is unchecked and free.
QStringList rows(QStandardItemModel* model)
{
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->item(i)->text() + (model->item(i)->checkState() == Qt::Checked ? "*" : "") +
                   (model->item(i)->isEnabled() ? "" : "-");
    return out;
}

// Setting the text from code does not emit textActivated, which Qt reserves for a choice by the
// user. It is emitted by hand so that the handlers for a real choice run as well.
void choose(QComboBox* combo, const QString& text)
{
    combo->setCurrentText(text);
    emit combo->textActivated(text);
}

// Works on the model alone, without a click on the view. The text must exist in the model, because
// the first match is used without a check for an empty result.
void setChecked(QStandardItemModel* model, const QString& text, bool on)
{
    model->findItems(text).first()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The model of the edited actions: a root compartment over three axes, one
// sheet, and launch actions of both kinds beside other types.
struct Fixture
{
    KS::CKsModel model{7};

    Fixture()
    {
        model.setName(QStringLiteral("Budget"));
        KS::Compartment root;
        root.axes = QStringList{"Shop", "Amount", "Year"};
        KS::Compartment sheet;
        sheet.MO = QStringLiteral("Sheet1");
        model.setCompartments({root, sheet});
        // The three extra actions test the synchronisation list: the two launches belong in it,
        // the SQL action does not. The id 5000000000 does not fit into 32 bits, so a narrowed id
        // would no longer find its action.
        add(new KS::CKsActionLaunchCampaign(5), "Other launch");
        add(new KS::CKsActionLaunchRestitution(5000000000LL), "Results");
        add(KS::CKsAction::create(KS::ExecSQL, 8), "Cleanup");
    }
    // Ties the action to the model in both directions: the action gets the model and its id 7, the
    // model files the action under its own id. Ids 5, 8 and 5000000000 are taken by the
    // constructor. Returning the concrete type spares the caller a cast to reach its
    // configuration.
    template <typename A> A* add(A* action, const QString& name)
    {
        action->setName(name);
        action->setModel(&model);
        action->setModelId(7);
        model.actions().insert(action->id(), action);
        return action;
    }
    // The sheet filled into Sales, so that the compartment check passes.
    static std::vector<KS::Compartment> filledSheet()
    {
        KS::Compartment sheet;
        // The name must match the sheet in the model's compartments. A compartment whose name is
        // not there is removed when the editor opens, as compartmentMerge shows.
        sheet.MO = QStringLiteral("Sheet1");
        KS::CompartmentTable table;
        table.TableName = QStringLiteral("Sales");
        table.idx = 1;
        sheet.tables = {table};
        return {sheet};
    }
    // A kernel over Shops and Sales with Shop as diffusion axis.
    static void kernel(KS::ActionConfigWithKernel& config)
    {
        config.metadata.model.name = QStringLiteral("Budget");
        KS::ModelCompartment root;
        root.axes = QStringList{"Shop", "Amount", "Year"};
        config.metadata.model.compartments = {root};
        // Both server abilities are on by default. Tests for a server without them switch off
        // HasPublishURL or HasXLStoPDF after calling this.
        config.metadata.HasPublishURL = true;
        config.metadata.HasXLStoPDF = true;
        // The address book holds the table and its e-mail column; the assignment below holds the
        // table, the column that links it to the address book, and the diffusion axes.
        config.AddressBook = {QStringLiteral("Shops"), QStringLiteral("City")};
        config.AffectationRuleTable = {QStringLiteral("Sales"), QStringLiteral("Id"), QStringList{"Shop"}};
    }
};

} // namespace

// The environment and its table list are set up once and shared by the tests, while init() clears
// nothing but the error queue. A test that changes the table list must therefore put it back. Most
// tests build a panel or the whole edit dialog over a filled configuration, act on its widgets,
// and compare the configuration and the queued refusals.
class TestLaunchEditors : public QObject
{
    Q_OBJECT
private slots:
    // A refusal left in the queue by one test would show up in the next test's takeMessages(), so
    // the queue is emptied before each test and each data row.
    void init() { KS::AppContext::errorManager()->clear(); }

    void kernelLoadWarnings_data();
    void kernelLoadWarnings();
    void kernelHandlers();
    void kernelRefresh();
    void campaignAxes();
    void statementDate();
    void publicationFlags_data();
    void publicationFlags();
    void synchronisationCombo();
    void compartmentMerge();
    void campaignOkAndCancel();
    void restitutionOptions();
    void excelFormat();
    void editorTexts_data();
    void editorTexts();
    void screenshots();

private:
    QScopedPointer<KSTest::ActionEditorEnv> m_env;
    QTranslator m_app;
    QTranslator m_qt;

private slots:
    void initTestCase()
    {
        m_env.reset(new KSTest::ActionEditorEnv);
        QVERIFY(KS::installTranslations(QStringLiteral("en"), &m_app, &m_qt));
    }
    void cleanupTestCase() { m_env.reset(); }
};

void TestLaunchEditors::kernelLoadWarnings_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QStringList>("axes");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("texts");
    // "emailAfter" is the column stored once the panel has loaded. "refusal" is what
    // checkValidity() must then queue; an empty one means that the check passes.
    QTest::addColumn<QString>("emailAfter");
    QTest::addColumn<QString>("refusal");

    // clang-format off
    QTest::newRow("all found") << "Shops" << "City" << "Sales" << QStringList{"Shop"} << QStringList() << QStringList() << "City" << "";
    QTest::newRow("address book gone") << "Gone" << "City" << "Sales" << QStringList{"Shop"} << QStringList{"Unknown address book table"} << QStringList{"Address book table Gone does not exist in database"} << "" << "You must select an email axis";
    // The table exists but the column does not, so the panel falls back to the table's first
    // column, Id. The configuration is then complete again and the check passes after the warning.
    QTest::newRow("e-mail column gone") << "Shops" << "Mail" << "Sales" << QStringList{"Shop"} << QStringList{"Unknown column name for address book table"} << QStringList{"Column Mail does not exist in address book table Shops"} << "Id" << "";
    // Without the assignment table there are no columns to link, so the check refuses for the
    // missing link, although the axis Shop is still stored.
    QTest::newRow("assignment table gone") << "Shops" << "City" << "Lost" << QStringList{"Shop"} << QStringList{"Unknown affection rule table"} << QStringList{"Affection rule table Lost does not exist in database"} << "City" << "You must link an adress book to your affectation rule";
    QTest::newRow("one axis missing") << "Shops" << "City" << "Sales" << QStringList{"Gone", "Shop"} << QStringList{"Axis not found"} << QStringList{"missing diffusion axis : Gone"} << "City" << "";
    // Missing axes are collected into one box, in stored order, and the wording turns to the
    // plural from two on. Shop is found, so the check still passes.
    QTest::newRow("two of three axes missing") << "Shops" << "City" << "Sales" << QStringList{"Gone", "Shop", "Lost"} << QStringList{"Axis not found"} << QStringList{"missing diffusion axes : Gone, Lost"} << "City" << "";
    // clang-format on
}

void TestLaunchEditors::kernelLoadWarnings()
{
    QFETCH(QString, book);
    QFETCH(QString, email);
    QFETCH(QString, rule);
    QFETCH(QStringList, axes);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, texts);
    QFETCH(QString, emailAfter);
    QFETCH(QString, refusal);

    // The panel gets pointers to the action and the configuration and writes straight into the
    // latter, so both are declared first and outlive it.
    KS::CKsActionLaunchCampaign action(1);
    KS::ActionLaunchCampaignConfig config;
    Fixture::kernel(config);
    config.AddressBook = {book, email};
    config.AffectationRuleTable = {rule, QStringLiteral("Id"), axes};
    // The load warnings come up while the panel is being constructed, so the recorder has to be
    // there before it.
    BoxRecorder boxes;
    KSUI::KernelPanel panel(&action, &config);
    QCOMPARE(boxes.titles, titles);
    QCOMPARE(boxes.texts, texts);
    QCOMPARE(config.AddressBook.AxeEMail, emailAfter);
    // Names that were not found stay in the configuration.
    QCOMPARE(config.AddressBook.TableName, book);
    QCOMPARE(config.AffectationRuleTable.DiffusionAxis, axes);
    // The axis list can be compared only when its table was found. Shop must be checked in it even
    // if other stored axes are missing.
    if (rule == "Sales")
        QVERIFY(rows(panel.axisModel()).contains("Shop*"));
    // The check reports in two ways: the return value says whether it passed, the error queue says
    // why not. Both are compared, so a refusal without a message would fail too.
    QCOMPARE(panel.checkValidity(), refusal.isEmpty());
    QCOMPARE(takeMessages(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
}

void TestLaunchEditors::kernelHandlers()
{
    KS::CKsActionLaunchCampaign action(1);
    KS::ActionLaunchCampaignConfig config;
    config.metadata.model.name = QStringLiteral("Budget");
    KSUI::KernelPanel panel(&action, &config);
    QVERIFY(!panel.checkValidity());
    QCOMPARE(takeMessages(), QStringList{"You must select an adress book"});

    choose(panel.addressBookCombo(), "Shops");
    QCOMPARE(config.AddressBook.TableName, QString("Shops"));
    // Choosing an address book preselects its first column as the e-mail column, so the setting is
    // never left blank after a valid choice.
    QCOMPARE(config.AddressBook.AxeEMail, QString("Id"));
    panel.emailAxisCombo()->setCurrentText("City");
    QCOMPARE(config.AddressBook.AxeEMail, QString("City"));

    // Sales lists Shop twice: the axes keep the table's order, once each.
    choose(panel.assignmentCombo(), "Sales");
    // The link column must exist in both tables. Shops and Sales have just Id in common, so that
    // is the one offered, and it is stored without further action.
    QCOMPARE(itemTexts(panel.linkAxisCombo()), QStringList{"Id"});
    QCOMPARE(config.AffectationRuleTable.AxeLinkAddrBook, QString("Id"));
    QCOMPARE(rows(panel.axisModel()), (QStringList{"Id", "Shop", "Amount"}));
    QVERIFY(!panel.checkValidity());
    QCOMPARE(takeMessages(), QStringList{"You must select at least one diffusion axis"});
    // A check by keyboard counts as much as a click.
    setChecked(panel.axisModel(), "Shop", true);
    setChecked(panel.axisModel(), "Amount", true);
    // The stored axes come out in the table's order, Shop before Amount, and each check is written
    // to the configuration as soon as the item changes.
    QCOMPARE(config.AffectationRuleTable.DiffusionAxis, (QStringList{"Shop", "Amount"}));
    QVERIFY(panel.checkValidity());

    // Another table: its axes unchecked, and none of the old ones kept.
    choose(panel.assignmentCombo(), "SalesByShop");
    QCOMPARE(rows(panel.axisModel()), (QStringList{"Shop", "Total"}));
    QCOMPARE(config.AffectationRuleTable.DiffusionAxis, QStringList());
    // Shops and SalesByShop share no column, so no link can be offered. The check below then names
    // the missing link although the diffusion axes are missing as well: the link is tested first.
    QCOMPARE(itemTexts(panel.linkAxisCombo()), QStringList());
    QVERIFY(!panel.checkValidity());
    QCOMPARE(takeMessages(), QStringList{"You must link an adress book to your affectation rule"});

    // A typed name that is no table leaves the table name empty.
    choose(panel.addressBookCombo(), "Nothing");
    QCOMPARE(config.AddressBook.TableName, QString());
    // Without a table its e-mail column means nothing, so the column chosen before is cleared
    // together with the name.
    QCOMPARE(config.AddressBook.AxeEMail, QString());
    panel.redirectionBox()->setChecked(false);
    QCOMPARE(config.AuthEMailRedirecting, false);
}

void TestLaunchEditors::kernelRefresh()
{
    KS::CKsActionLaunchCampaign action(1);
    KS::ActionLaunchCampaignConfig config;
    Fixture::kernel(config);
    KSUI::KernelPanel panel(&action, &config);
    // Shops is dropped on the server.
    m_env->server.script(1135, "OK\t1\t<Tables><Table Type=\"1\"><Name>Sales</Name><Column Name=\"Id\"/>"
                               "<Column Name=\"Shop\"/></Table></Tables>");
    // The panel refreshes from the cached list, so that list must be fetched again first. Without
    // this call refreshFromClientDB() would still find Shops.
    KS::dataVault().dbTables(true);
    panel.refreshFromClientDB();
    // The combo box goes on showing the lost name so that the user sees what is missing, while the
    // stored name is emptied and the check refuses. This differs from loading, where the stored
    // name stays.
    QCOMPARE(panel.addressBookCombo()->currentText(), QString("Shops"));
    QCOMPARE(panel.emailAxisCombo()->count(), 0);
    QCOMPARE(config.AddressBook.TableName, QString());
    QCOMPARE(config.AffectationRuleTable.TableName, QString("Sales"));
    // The new list no longer has Amount in Sales, so it leaves the axis list. Shop is still there
    // and keeps its check.
    QCOMPARE(rows(panel.axisModel()), (QStringList{"Id", "Shop*"}));
    QCOMPARE(config.AffectationRuleTable.DiffusionAxis, QStringList{"Shop"});
    QVERIFY(!panel.checkValidity());
    QCOMPARE(takeMessages(), QStringList{"You must select an adress book"});
    // Puts the usual list back. init() does not reload it, so the tests that follow would
    // otherwise run without Shops.
    m_env->server.script(1135, KSTest::tableListReply());
    KS::dataVault().dbTables(true);
}

void TestLaunchEditors::campaignAxes()
{
    KS::CKsActionLaunchCampaign action(1);
    KS::ActionLaunchCampaignConfig config;
    Fixture::kernel(config);
    // Amount is stored in both lists at once, and Ghost is no axis of the root compartment.
    // Together they cover a conflict and a missing name at load.
    config.AddValidationAxes = QStringList{"Amount"};
    config.AddVisualizationAxes = QStringList{"Amount", "Ghost"};
    BoxRecorder boxes;
    KSUI::CampaignDiffusionPanel panel(&action, &config);
    QCOMPARE(boxes.texts, QStringList{"missing visualization axis : Ghost"});
    // Shop is a diffusion axis; Amount is checked in both lists, so disabled in both.
    QCOMPARE(rows(panel.visualisationModel()), (QStringList{"Amount*-", "Year"}));
    QCOMPARE(rows(panel.validationModel()), (QStringList{"Amount*-", "Year"}));
    // An empty file name is filled with this default when the panel loads.
    QCOMPARE(config.TaggedQstName, QString("[[MODEL_NAME]].qstx"));

    // Year in the visualisation list disables it in the validation list, and back.
    setChecked(panel.visualisationModel(), "Year", true);
    // Changing the item does not by itself stand for a click in the view, so the view's signal is
    // emitted as well. Row 1 is Year, after Amount in row 0.
    emit panel.visualisationView()->clicked(panel.visualisationModel()->index(1, 0));
    // Ghost is gone from the stored list as well: saving the checks rebuilds it from the items
    // shown, and Ghost is not among them.
    QCOMPARE(config.AddVisualizationAxes, (QStringList{"Amount", "Year"}));
    QCOMPARE(rows(panel.validationModel()), (QStringList{"Amount*-", "Year-"}));
    setChecked(panel.visualisationModel(), "Year", false);
    emit panel.visualisationView()->clicked(panel.visualisationModel()->index(1, 0));
    QCOMPARE(rows(panel.validationModel()), (QStringList{"Amount*-", "Year"}));

    // Amount becomes a diffusion axis: out of both lists and both stored lists.
    setChecked(panel.axisModel(), "Amount", true);
    // An axis can have one role. Once Amount is a diffusion axis it leaves both lists, including
    // the checks that had locked it in each of them.
    QCOMPARE(rows(panel.visualisationModel()), QStringList{"Year"});
    QCOMPARE(rows(panel.validationModel()), QStringList{"Year"});
    QCOMPARE(config.AddValidationAxes, QStringList());
    QCOMPARE(config.AddVisualizationAxes, QStringList());
    // Shop is released: appended unchecked to both; Id is no root axis.
    setChecked(panel.axisModel(), "Shop", false);
    // Id is a column of Sales but not one of the root axes Shop, Amount and Year. Checking and
    // releasing it must therefore leave the two lists as they are.
    setChecked(panel.axisModel(), "Id", true);
    setChecked(panel.axisModel(), "Id", false);
    // A released axis is appended, so Shop now follows Year although it comes first in the
    // compartment. visibleAxis() below still gives Shop before Year.
    QCOMPARE(rows(panel.visualisationModel()), (QStringList{"Year", "Shop"}));
    QCOMPARE(rows(panel.validationModel()), (QStringList{"Year", "Shop"}));
    QCOMPARE(config.AffectationRuleTable.DiffusionAxis, QStringList{"Amount"});
    QCOMPARE(panel.visibleAxis(), (QStringList{"Shop", "Year"}));

    // The variable goes in at the cursor. With the cursor at 0, SHOP is wrapped in double brackets
    // and placed before the existing name.
    panel.fileNameEdit()->setCursorPosition(0);
    panel.insertVariable("SHOP");
    QCOMPARE(config.TaggedQstName, QString("[[SHOP]][[MODEL_NAME]].qstx"));
}

void TestLaunchEditors::statementDate()
{
    KS::CKsActionLaunchCampaign action(1);
    KS::ActionLaunchCampaignConfig config;
    Fixture::kernel(config);
    config.DateArrete = {QStringLiteral("Gone"), QStringLiteral("Day")};
    BoxRecorder boxes;
    KSUI::CampaignDiffusionPanel panel(&action, &config);
    QCOMPARE(boxes.titles, QStringList{"Unknown statement date table"});
    QCOMPARE(boxes.texts, QStringList{"Statement date table Gone does not exist in database"});
    // The missing statement date table is removed from the configuration at load, unlike a missing
    // address book, whose name is kept.
    QCOMPARE(config.DateArrete.Table, QString());

    choose(panel.statementDate()->tableCombo(), "Sales");
    QCOMPARE(config.DateArrete.Table, QString("Sales"));
    QCOMPARE(config.DateArrete.Column, QString("Id"));
    panel.statementDate()->columnCombo()->setCurrentText("Amount");
    QCOMPARE(config.DateArrete.Column, QString("Amount"));
    // The blank entry means no statement date. It clears table and column together, and the check
    // accepts that, since the date is optional.
    choose(panel.statementDate()->tableCombo(), "");
    QCOMPARE(config.DateArrete.Table, QString());
    QCOMPARE(config.DateArrete.Column, QString());
    QVERIFY(panel.checkValidity());

    // Choosing a table preselects a column, so a table without a column is written into the
    // configuration directly. The check reads the configuration rather than the widgets and
    // refuses it.
    config.DateArrete = {QStringLiteral("Sales"), QString()};
    QVERIFY(!panel.checkValidity());
    QCOMPARE(takeMessages(), QStringList{"You must select a statement date column"});
}

void TestLaunchEditors::publicationFlags_data()
{
    QTest::addColumn<bool>("restitution");
    QTest::addColumn<bool>("publishUrl");
    QTest::addColumn<bool>("noMetadata");
    // The flags are compared as whole numbers: "stored" goes in, one box is toggled if "toggle"
    // names it, and Ok must leave "expected".
    QTest::addColumn<uint>("stored");
    QTest::addColumn<QString>("toggle");
    QTest::addColumn<uint>("expected");

    QTest::newRow("no publish URL") << false << false << false << 0x2Cu << "" << 0u;
    // With neither a model name nor compartments in the metadata, the editor cannot tell what the
    // server offers. The stored flags then survive Ok unchanged, whereas the row above drops them.
    QTest::newRow("no metadata keeps the flags") << false << false << true << 0x2Cu << "" << 0x2Cu;
    // 0x2C is 0x20 + 0x08 + 0x04. Toggling delivery adds 0x02, and 0x04 is not written back, which
    // leaves 0x20 + 0x08 + 0x02 = 0x2A.
    QTest::newRow("0x4 lost at the first toggle") << false << true << false << 0x2Cu << "delivery" << 0x2Au;
    // 0x28 is 0x20 + 0x08. Unchecking submission clears both bits, not just one, so nothing
    // remains.
    QTest::newRow("submission takes its fallback") << false << true << false << 0x28u << "submission" << 0u;
    QTest::newRow("sync boxes count with their group") << false << true << false << 0x1D0u << "" << 0x1D0u;
    QTest::newRow("restitution drops campaign bits") << true << true << false << 0x89u << "check" << 0u;
    // 0x150 is 0x100 + 0x40 + 0x10. These bits are kept for a restitution, and toggling delivery
    // adds 0x02 to give 0x152. In the row above, 0x80 and 0x08 are dropped.
    QTest::newRow("restitution sync") << true << true << false << 0x150u << "delivery" << 0x152u;
}

void TestLaunchEditors::publicationFlags()
{
    QFETCH(bool, restitution);
    QFETCH(bool, publishUrl);
    QFETCH(bool, noMetadata);
    QFETCH(uint, stored);
    QFETCH(QString, toggle);
    QFETCH(uint, expected);

    Fixture fixture;
    // The two arms yield pointers to different classes, so one is cast to the shared base to give
    // the conditional a common type.
    KS::CKsActionLaunchPublication* action =
        restitution ? static_cast<KS::CKsActionLaunchPublication*>(
                          fixture.add(new KS::CKsActionLaunchRestitution(9), "Mine"))
                    : fixture.add(new KS::CKsActionLaunchCampaign(9), "Mine");
    KS::ActionLaunchPublicationConfig& config = *action->launchConfig();
    Fixture::kernel(config);
    config.metadata.HasPublishURL = publishUrl;
    // Both the name and the compartments are cleared, so that the metadata is as empty as if it
    // had not been received.
    if (noMetadata) {
        config.metadata.model.name.clear();
        config.metadata.model.compartments.clear();
    }
    config.PublicationFlags = stored;
    config.Compartments = Fixture::filledSheet();

    BoxRecorder boxes;
    CDlgEditAction dialog(action);
    auto* page = dialog.findChild<KSUI::DeliveryOptionsPanel*>();
    QVERIFY(page);
    // The submission box exists for campaigns alone. The accessor returns null for a restitution,
    // so the "submission" toggle may be used in campaign rows only.
    QCOMPARE(page->httpSubmissionBox() == nullptr, restitution);
    // Both editors offer the launches of both kinds, never the edited one.
    QCOMPARE(itemTexts(page->syncActionCombo()), (QStringList{"", "Other launch", "Results"}));
    if (toggle == "delivery")
        page->httpDeliveryBox()->setChecked(!page->httpDeliveryBox()->isChecked());
    else if (toggle == "check")
        page->httpCheckBox()->setChecked(!page->httpCheckBox()->isChecked());
    else if (toggle == "submission")
        page->httpSubmissionBox()->setChecked(false);
    dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
    // The joined texts must be empty: a box at load or at Ok would mean that the fixture was
    // refused for a reason other than the flags. On failure the text is printed.
    QCOMPARE(boxes.texts.join('|'), QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(action->launchConfig()->PublicationFlags, quint32(expected));
}

void TestLaunchEditors::synchronisationCombo()
{
    Fixture fixture;
    auto* action = fixture.add(new KS::CKsActionLaunchCampaign(9), "Mine");
    Fixture::kernel(*action->launchConfig());
    action->launchConfig()->PublicationFlags = 0x10;
    action->launchConfig()->Compartments = Fixture::filledSheet();
    // The id of "Results" lies beyond 32 bits. It must select its action on opening and come back
    // unchanged after Ok.
    action->setSyncActionId(5000000000LL);
    {
        CDlgEditAction dialog(action);
        auto* page = dialog.findChild<KSUI::DeliveryOptionsPanel*>();
        // Launches of both kinds, by id, never the edited one.
        QCOMPARE(itemTexts(page->syncActionCombo()), (QStringList{"", "Other launch", "Results"}));
        QVERIFY(page->useOtherActionButton()->isChecked());
        QCOMPARE(page->syncActionCombo()->currentText(), QString("Results"));
        QVERIFY(page->syncActionCombo()->isEnabled());
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(action->syncActionId(), 5000000000LL);
    }
    // No action has id 77. The choice "other action" stays on but the list falls back to its blank
    // entry, and Ok then stores 0 rather than the dead id.
    action->setSyncActionId(77);
    {
        CDlgEditAction dialog(action);
        auto* page = dialog.findChild<KSUI::DeliveryOptionsPanel*>();
        QVERIFY(page->useOtherActionButton()->isChecked());
        QCOMPARE(page->syncActionCombo()->currentIndex(), 0);
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(action->syncActionId(), 0);
    }
    action->setSyncActionId(5);
    {
        CDlgEditAction dialog(action);
        auto* page = dialog.findChild<KSUI::DeliveryOptionsPanel*>();
        // Choosing the edited action itself disables the list and returns it to the blank entry,
        // so the stored id 5 is replaced by 0 on Ok.
        page->useThisActionButton()->setChecked(true);
        QVERIFY(!page->syncActionCombo()->isEnabled());
        QCOMPARE(page->syncActionCombo()->currentIndex(), 0);
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(action->syncActionId(), 0);
    }
}

void TestLaunchEditors::compartmentMerge()
{
    Fixture fixture;
    auto* action = fixture.add(new KS::CKsActionRestitutionQst(9), "Mine");
    // config() returns a base type, so the reference is cast to the type of this action. It points
    // at the stored configuration, which lets the test see what a refused or accepted change does
    // to it.
    KS::ActionRestitutionQstConfig& config = static_cast<KS::ActionRestitutionQstConfig&>(*action->config());
    Fixture::kernel(config);
    config.DoWriteFiles = true;
    // This editor has no page for the publication flags. The value is there to show that applying
    // the changes leaves them untouched.
    config.PublicationFlags = 0x1234;
    KS::Compartment kept = Fixture::filledSheet().front();
    KS::Compartment lost1;
    lost1.MO = QStringLiteral("Lost1");
    KS::Compartment lost2;
    lost2.MO = QStringLiteral("Lost2");
    // The kept sheet stands between two that the model no longer has, so the merge must remove
    // entries on both sides without losing the middle one. The message lists them in this order.
    config.Compartments = {lost1, kept, lost2};
    {
        BoxRecorder boxes;
        CDlgEditAction dialog(action);
        QCOMPARE(boxes.titles, QStringList{"Compartments removed"});
        QCOMPARE(boxes.texts, QStringList{"The following compartments have been removed :\nLost1\nLost2\n"});
        // Neither option: refused after the compartment check passed.
        auto* editor = static_cast<KSUI::RestitutionQstEditWidget*>(dialog.editor());
        // Sending mails was off from the start, so with storing off as well neither output is left
        // and the changes must be refused.
        editor->diffusionPanel()->outputOptions()->storeFilesBox()->setChecked(false);
        QVERIFY(!editor->applyChanges());
        QCOMPARE(takeMessages(),
                 QStringList{"At least one of 'Send emails' or 'Store files' option must be checked"});
        // A refused change must not reach the stored configuration: the box is off in the editor,
        // the stored flag is still on.
        QCOMPARE(config.DoWriteFiles, true);
        editor->diffusionPanel()->outputOptions()->sendMailsBox()->setChecked(true);
        QVERIFY(editor->applyChanges());
    }
    // The lost compartments are gone; the root has no table to keep.
    QCOMPARE(config.Compartments.size(), size_t(1));
    QCOMPARE(config.Compartments.front().MO, QString("Sheet1"));
    QCOMPARE(config.PublicationFlags, quint32(0x1234));
    QCOMPARE(config.DoSendMails, true);
    QCOMPARE(config.DoWriteFiles, false);
    {
        // The second opening shows no box because applyChanges() has stored the merged list.
        // Without that the same warning would return each time.
        BoxRecorder boxes;
        CDlgEditAction dialog(action);
        QCOMPARE(boxes.titles, QStringList());
    }
}

void TestLaunchEditors::campaignOkAndCancel()
{
    Fixture fixture;
    auto* action = fixture.add(new KS::CKsActionLaunchCampaign(9), "Mine");
    KS::ActionLaunchPublicationConfig& config = *action->launchConfig();
    Fixture::kernel(config);
    config.TaggedQstName = QStringLiteral("[[SHOP]].qstx");
    config.AuthentMode = 2;
    config.Compartments = Fixture::filledSheet();
    {
        CDlgEditAction dialog(action);
        auto* editor = static_cast<KSUI::LaunchCampaignEditWidget*>(dialog.editor());
        QCOMPARE(editor->tabs()->count(), 5);
        // The buttons carry the authentication mode as their id, so the checked id can be compared
        // with, and stored as, the mode itself.
        QCOMPARE(editor->authenticationGroup()->checkedId(), 2);
        choose(editor->diffusionPanel()->addressBookCombo(), "Sales");
        editor->diffusionPanel()->fileNameEdit()->setText("changed.qstx");
        editor->authenticationGroup()->button(3)->setChecked(true);
        // The editor changes a working copy at once. Cancel throws the copy away, which is why the
        // stored values after this block are the old ones.
        QCOMPARE(editor->workingConfig().AuthentMode, 3);
        dialog.buttonBox()->button(QDialogButtonBox::Cancel)->click();
    }
    QCOMPARE(config.AddressBook.TableName, QString("Shops"));
    QCOMPARE(config.AddressBook.AxeEMail, QString("City"));
    QCOMPARE(config.TaggedQstName, QString("[[SHOP]].qstx"));
    QCOMPARE(config.AuthentMode, 2);
    {
        CDlgEditAction dialog(action);
        auto* editor = static_cast<KSUI::LaunchCampaignEditWidget*>(dialog.editor());
        // The same edits are made again in a new dialog, this time closed with Ok, so the
        // difference in the stored values comes from the button.
        choose(editor->diffusionPanel()->addressBookCombo(), "Sales");
        editor->diffusionPanel()->emailAxisCombo()->setCurrentText("Amount");
        editor->diffusionPanel()->fileNameEdit()->setText("changed.qstx");
        editor->authenticationGroup()->button(3)->setChecked(true);
        // Link axes: Sales shares all its columns with itself.
        choose(editor->diffusionPanel()->assignmentCombo(), "Sales");
        editor->diffusionPanel()->linkAxisCombo()->setCurrentText("Shop");
        // Sales was the assignment table already, so Shop keeps its check. Adding Id gives Id,
        // Shop in the table's order.
        setChecked(editor->diffusionPanel()->axisModel(), "Id", true);
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(config.AddressBook.TableName, QString("Sales"));
    QCOMPARE(config.AddressBook.AxeEMail, QString("Amount"));
    QCOMPARE(config.AffectationRuleTable.AxeLinkAddrBook, QString("Shop"));
    QCOMPARE(config.AffectationRuleTable.DiffusionAxis, (QStringList{"Id", "Shop"}));
    QCOMPARE(config.TaggedQstName, QString("changed.qstx"));
    QCOMPARE(config.AuthentMode, 3);
}

void TestLaunchEditors::restitutionOptions()
{
    KS::CKsActionRestitutionQst action(1);
    KS::ActionRestitutionQstConfig config;
    Fixture::kernel(config);
    config.DoSendMails = true;
    config.DoZipFiles = true;
    KSUI::RestitutionQstDiffusionPanel panel(&action, &config);
    KSUI::OutputOptionRows* options = panel.outputOptions();
    // Each zip option depends on its own output: mails are on, so their zip box is usable; storing
    // is off, so the other one is not.
    QVERIFY(options->zipMailsBox()->isEnabled());
    QVERIFY(options->zipMailsBox()->isChecked());
    QVERIFY(!options->zipFilesBox()->isEnabled());
    options->sendMailsBox()->setChecked(false);
    QVERIFY(!options->zipMailsBox()->isEnabled());
    // Switching the mails off also clears their zip flag, so a disabled option is not left on in
    // the configuration.
    QCOMPARE(config.DoZipFiles, false);
    QCOMPARE(config.DoSendMails, false);
    QVERIFY(!panel.checkValidity());
    QCOMPARE(takeMessages(),
             QStringList{"At least one of 'Send emails' or 'Store files' option must be checked"});
    options->storeFilesBox()->setChecked(true);
    options->zipFilesBox()->setChecked(true);
    // The zip flag of the stored files is separate from that of the mails. DoZipFiles belongs to
    // the mails, DoZipCopiedFiles to the files.
    QCOMPARE(config.DoZipCopiedFiles, true);
    QVERIFY(panel.checkValidity());

    // The launch restitution has no send or store options.
    KS::CKsActionLaunchRestitution launch(2);
    KS::ActionLaunchRestitutionConfig launchConfig;
    Fixture::kernel(launchConfig);
    KSUI::RestitutionDiffusionPanel launchPanel(&launch, &launchConfig);
    QVERIFY(launchPanel.checkValidity());
    // As in statementDate, the gap is written directly into the configuration. The text is
    // compared exactly, and in this panel it ends with a full stop.
    launchConfig.DateArrete = {QStringLiteral("Sales"), QString()};
    QVERIFY(!launchPanel.checkValidity());
    QCOMPARE(takeMessages(), QStringList{"You must select a statement date column."});
}

void TestLaunchEditors::excelFormat()
{
    Fixture fixture;
    auto* action = fixture.add(new KS::CKsActionXLFrlSimple(9), "Mine");
    auto& config = static_cast<KS::ActionXLFrlSimpleConfig&>(*action->config());
    Fixture::kernel(config);
    config.DoWriteFiles = true;
    // The editor knows 1 for the workbook and 2 for PDF. With 3 it warns on opening and leaves
    // both buttons unchecked, so the user has to choose.
    config.Format = 3;
    {
        BoxRecorder boxes;
        CDlgEditAction dialog(action);
        QCOMPARE(boxes.titles, QStringList{"Unknown file format"});
        auto* editor = static_cast<KSUI::RestitutionXlsEditWidget*>(dialog.editor());
        QCOMPARE(editor->tabs()->tabText(2), QString("Template messages"));
        KSUI::RestitutionXlsDiffusionPanel* panel = editor->diffusionPanel();
        // The stored path is empty, so the working copy gets the default name. It reaches the
        // stored configuration with Ok.
        QCOMPARE(editor->workingConfig().FullGeneratedFilesPath, QString("[[MODEL_NAME]].qstx"));
        QVERIFY(!panel->excelButton()->isChecked());
        QVERIFY(!panel->pdfButton()->isChecked());
        QVERIFY(!editor->applyChanges());
        QCOMPARE(takeMessages(), QStringList{"You must choose the generated file format"});
        QCOMPARE(editor->workingConfig().Format, 3);
        panel->pdfButton()->setChecked(true);
        // Checking the button does not change the format in the working copy yet. The buttons are
        // read when the changes are applied, so the stored format becomes 2 after Ok.
        QCOMPARE(editor->workingConfig().Format, 3);
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(config.Format, 2);
    QCOMPARE(config.FullGeneratedFilesPath, QString("[[MODEL_NAME]].qstx"));

    // Without the server's converter PDF is not offered.
    config.metadata.HasXLStoPDF = false;
    // The format is set back to 1 so that the editor opens with a valid choice while the PDF
    // button is disabled.
    config.Format = 1;
    CDlgEditAction dialog(action);
    auto* panel = static_cast<KSUI::RestitutionXlsEditWidget*>(dialog.editor())->diffusionPanel();
    QVERIFY(!panel->pdfButton()->isEnabled());
    QVERIFY(panel->excelButton()->isChecked());
}

void TestLaunchEditors::editorTexts_data()
{
    QTest::addColumn<QString>("language");
    // The kinds are 0 for the launch campaign, 1 for the launch restitution and 2 for the
    // restitution of answers. The expected texts are compared exactly, and the editors differ in
    // wording, so a shared text would fail here.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("useOther"); // "" when the editor has no synchronisation choice
    QTest::addColumn<QString>("dateLabel");
    // clang-format off
    QTest::newRow("launch campaign")           << "en" << 0 << "Use the following Action"   << "Statement date column";
    QTest::newRow("launch restitution")        << "en" << 1 << "Use the foloowing action"   << "Statment date table";
    QTest::newRow("restitution of answers")    << "en" << 2 << ""                           << "Statment date table";
    // Qt Test converts these literals from UTF-8, so the accented letters match only as long as
    // the file is saved in that encoding.
    QTest::newRow("launch campaign, fr")       << "fr" << 0 << "Utiliser l'action suivante" << "Colonne de date d'arrêté";
    QTest::newRow("launch restitution, fr")    << "fr" << 1 << "Utiliser l'action suivante" << "Table de date d'arrêté";
    QTest::newRow("restitution of answers, fr") << "fr" << 2 << ""                          << "Table de date d'arrêté";
    // clang-format on
}

void TestLaunchEditors::editorTexts()
{
    QFETCH(QString, language);
    QFETCH(int, kind);
    QFETCH(QString, useOther);
    QFETCH(QString, dateLabel);
    // Installed over the English catalogue for this row; they leave with the row.
    QTranslator app;
    QTranslator qt;
    // English needs nothing here, since initTestCase() installed it. For another language the
    // later translators are asked first, so they win over the English ones.
    if (language != QLatin1String("en"))
        QVERIFY(KS::installTranslations(language, &app, &qt));
    Fixture fixture;
    KS::CKsAction* action = nullptr;
    if (kind == 0)
        action = fixture.add(new KS::CKsActionLaunchCampaign(11), "Launch budget");
    else if (kind == 1)
        action = fixture.add(new KS::CKsActionLaunchRestitution(12), "Return budget");
    else
        action = fixture.add(new KS::CKsActionRestitutionQst(13), "Budget questionnaires");
    // The three kinds share the kernel base class, so one cast reaches the configuration of
    // whichever action was created.
    Fixture::kernel(*dynamic_cast<KS::CKsActionWithKernel*>(action)->kernelConfig());
    CDlgEditAction dialog(action);
    auto* page = dialog.findChild<KSUI::DeliveryOptionsPanel*>();
    // The restitution of answers has no delivery page. The null pointer is turned into an empty
    // string, which equals the empty text expected in its rows.
    QCOMPARE(page ? page->useOtherActionButton()->text() : QString(), useOther);
    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    // The label is searched among all those of the dialog, on hidden tabs too. On failure the
    // message lists the texts that were found.
    QVERIFY2(labels.contains(dateLabel), qPrintable(labels.join(QLatin1Char('|'))));
}

void TestLaunchEditors::screenshots()
{
    Fixture fixture;
    QList<KS::CKsAction*> actions{fixture.add(new KS::CKsActionLaunchCampaign(11), "Launch budget"),
                                  fixture.add(new KS::CKsActionLaunchRestitution(12), "Return budget"),
                                  fixture.add(new KS::CKsActionRestitutionQst(13), "Budget questionnaires"),
                                  fixture.add(new KS::CKsActionXLFrlSimple(14), "Budget workbooks")};
    // The names go with the actions by position, so both lists must keep the same order and
    // length.
    const QStringList names{"launch_campaign", "launch_restitution", "restitution_qst", "restitution_xls"};
    // The pictures go below the build directory if the variable is set, otherwise below the
    // temporary directory. The folder is created before the first one is saved.
    const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
    QDir(root).mkpath(QStringLiteral("screenshots/launch"));
    for (int i = 0; i < actions.size(); ++i) {
        auto* kernel = dynamic_cast<KS::CKsActionWithKernel*>(actions.at(i));
        Fixture::kernel(*kernel->kernelConfig());
        kernel->kernelConfig()->AffectationRuleTable.DiffusionAxis = QStringList{"Shop"};
        // The dialog lives for one pass of the loop, so each editor is closed before the next one
        // opens.
        CDlgEditAction dialog(actions.at(i));
        dialog.resize(1000, 720);
        dialog.show();
        auto* tabs = dialog.editor()->findChild<QTabWidget*>();
        QVERIFY(tabs);
        QVERIFY(KSTest::saveScreenshot(&dialog, "launch/" + names.at(i)));
        // The campaign comes first in the list. Its tab at index 3 gets a second picture.
        if (i == 0) {
            tabs->setCurrentIndex(3);
            QVERIFY(KSTest::saveScreenshot(&dialog, "launch/launch_campaign_publication"));
        }
    }
}

QTEST_MAIN(TestLaunchEditors)
#include "tst_launch_editors.moc"
