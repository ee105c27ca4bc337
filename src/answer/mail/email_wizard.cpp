/*
 * Walks the user through mail setup on four pages that share address, detectedAccounts,
 * chosenAccount and password in the wizard. The intro page detects accounts and tries one for the
 * typed address; success leads to the test page, failure to the selection page or, with nothing
 * detected, to the conclusion. testAccount fills chosenAccount and password once a login has
 * worked. The conclusion page judges the outcome by chosenAccount and, on finishing, has
 * saveChosenAccount write the settings.
 */
#include "answer/mail/email_wizard.h"

#include "answer/mail/email_config_dialog.h"
#include "answer/page/answer_resources.h"
#include "answer/transport/address_validation.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "core/ui/message_box.h"
#include "core/ui/wait_cursor.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QLabel* wizardBoldLabel(const char* key, QWidget* parent)
{
    auto* label = new QLabel(KS::loadString(key), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Tells a usable account from the empty one that findProviderAccount returns when it finds
// nothing; an account with a configuration but no display name fails too.
bool hasNameAndConfig(const KS::MailAccount& account)
{
    return !account.displayName.isEmpty() && !account.config.isEmpty();
}

} // namespace

// ---- wizard

CDlgEmailWizard::CDlgEmailWizard(QWidget* parent) : QWizard(parent)
{
    // The watermark lives with the answer page's pictures; the wizard opens from the shell too.
    KS::initAnswerResources();
    resize(KS::scaleFrom96Dpi(600), KS::scaleFrom96Dpi(385));
    // The pages get explicit ids because the intro page picks its successor by id.
    setPage(PageIntro, new CDlgEmailWizardPageIntro(this));
    setPage(PageSelection, new CDlgEmailWizardPageSelection(this));
    setPage(PageTestSettings, new CDlgEmailWizardPageTestSettings(this));
    setPage(PageConclusion, new CDlgEmailWizardPageConclusion(this));
    const QPixmap watermark(QStringLiteral(":/images/ConnectionWizard"));
    if (!watermark.isNull())
        setPixmap(QWizard::WatermarkPixmap, watermark.scaled(KS::scaleFrom96Dpi(watermark.width()),
                                                             KS::scaleFrom96Dpi(watermark.height()),
                                                             Qt::IgnoreAspectRatio, Qt::FastTransformation));
    const QPixmap logo(QStringLiteral(":/images/logo"));
    // The logo is fitted into a box of 100 by 50: at 96 DPI a picture of 400 by 100 becomes 100 by
    // 25. A picture that cannot be loaded is null and is left out.
    if (!logo.isNull())
        setPixmap(QWizard::LogoPixmap, logo.scaled(KS::scaleFrom96Dpi(100), KS::scaleFrom96Dpi(50),
                                                   Qt::KeepAspectRatio, Qt::SmoothTransformation));
    setWizardStyle(QWizard::ModernStyle);
    setOptions(QWizard::NoBackButtonOnLastPage | QWizard::NoCancelButtonOnLastPage);
    setWindowTitle(KS::loadStringWithoutEllipsis("strConnectionWizard"));
    setButtonText(QWizard::BackButton, KS::loadString("strPrevious"));
    setButtonText(QWizard::NextButton, KS::loadString("strNext"));
    setButtonText(QWizard::CancelButton, KS::loadString("strCancel"));
    setButtonText(QWizard::FinishButton, KS::loadString("strFinish"));
}

QTextEdit* CDlgEmailWizard::makeInfoText(const char* key, QWidget* parent)
{
    auto* text = new QTextEdit(parent);
    text->setReadOnly(true);
    text->setEnabled(false);
    // Disabled text would be greyed out; black keeps it readable.
    QPalette palette = text->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    text->setPalette(palette);
    QFont font = text->font();
    // 9 points at 96 DPI are 9 * 96 / 72 = 12 pixels.
    font.setPixelSize(qRound(KS::pointsToPixelsAt96Dpi(9)));
    text->setFont(font);
    text->setPlainText(KS::loadString(key));
    return text;
}

// Connects and logs in with a temporary sender. chosenAccount and password are written at the very
// end, so a failed or cancelled try leaves both as they were.
bool CDlgEmailWizard::testAccount(const KS::MailAccount& account)
{
    KSUI::CWaitCursor wait;
    wait.show();
    std::unique_ptr<KS::IMail> sender = KS::mailFactory()->createMail(account.messageType);
    if (!sender)
        return false;
    sender->parseProviderConfig(account);
    if (!sender->connect()) {
        KSUI::showErrorBox(this, KS::loadString("strConnectingFailed"));
        return false;
    }
    // A sender that needs no login keeps this 0 and counts as accepted.
    int result = 0;
    if (sender->requiresLogin()) {
        result = sender->login();
        // The value 2 asks for a password and tries again, as often as needed, until login gives
        // something else or the user cancels. First 2, then 0 after typing, is a success; another
        // value leads to the error box below.
        while (result == 2) {
            bool confirmed = false;
            QString typed;
            // The wait cursor is taken off while the password box is open and put back for the
            // next login.
            wait.restore();
            typed = QInputDialog::getText(this, QString::fromLatin1(KSUI::kMessageBoxTitle),
                                          KS::loadString("strPassword"), QLineEdit::Password, QString(),
                                          &confirmed);
            wait.show();
            // Cancelling closes the connection and returns without an error box.
            if (!confirmed) {
                sender->disconnect();
                return false;
            }
            sender->setPassword(typed);
            result = sender->login();
        }
    }
    // Success and failure both pass here, so the connection is closed before an error box can wait
    // for the user.
    sender->disconnect();
    if (result != 0) {
        KSUI::showErrorBox(this, KS::loadString("strAuthentificationFailed"));
        return false;
    }
    chosenAccount = account;
    // Read back from the sender, because the password may have been typed in the loop above.
    password = sender->password();
    return true;
}

// The sender used by testAccount is gone by now, so a new one is set up from the kept account and
// password. The string built by formatProviderConfig has no password field, so the password is set
// separately.
void CDlgEmailWizard::saveChosenAccount()
{
    std::unique_ptr<KS::IMail> sender = KS::mailFactory()->createMail(chosenAccount.messageType);
    if (!sender)
        return;
    sender->parseProviderConfig(chosenAccount);
    sender->setPassword(password);
    sender->saveSettings();
    QSettings& settings = KS::appSettings();
    // CDlgEmailConfig reads these same keys, so the manual dialog opens with the wizard's type and
    // address.
    settings.setValue(QStringLiteral("Message Type"), sender->type());
    settings.setValue(QStringLiteral("Return Address"), address);
}

// ---- page 0

CDlgEmailWizardPageIntro::CDlgEmailWizardPageIntro(CDlgEmailWizard* wizard)
    : QWizardPage(wizard), m_wizard(wizard), m_addressEdit(new QLineEdit(this))
{
    setTitle(KS::loadString("strMailWizard"));
    setSubTitle(KS::loadString("strWelcome"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CDlgEmailWizard::makeInfoText("strMailWizardWelcomeBlabla", this));
    layout->addWidget(wizardBoldLabel("strWizEmailStage1", this));
    layout->addWidget(m_addressEdit);
    grabGesture(Qt::TapAndHoldGesture);
}

void CDlgEmailWizardPageIntro::initializePage()
{
    // Cleared first, so that no accounts of an earlier run remain if no sender can be made.
    m_wizard->detectedAccounts.clear();
    {
        KSUI::CWaitCursor wait;
        wait.show();
        const QString stars(60, QLatin1Char('*'));
        KS::logMessage(KS::LogInfo, QStringLiteral("Autodectection BEGIN ") + stars);
        if (std::unique_ptr<KS::IMail> sender = KS::mailFactory()->createMail(0))
            m_wizard->detectedAccounts = sender->detectAccounts();
        KS::logMessage(KS::LogInfo, QStringLiteral("Autodectection END ") + stars);
    }
    m_nextId = CDlgEmailWizard::PageConclusion;
}

// Just an empty address holds the user here. When no account is found or its test fails, the page
// is still left, and m_nextId decides where to.
bool CDlgEmailWizardPageIntro::validatePage()
{
    m_wizard->address = m_addressEdit->text();
    if (m_wizard->address.isEmpty()) {
        KSUI::showErrorBox(m_addressEdit, KS::loadString("strWizardMissingEMail"));
        return false;
    }
    const KS::MailAccount account = findProviderAccount(m_wizard->address, m_wizard->detectedAccounts);
    // testAccount connects and may open boxes, so it is tried just for an account with name and
    // configuration.
    if (hasNameAndConfig(account) && m_wizard->testAccount(account)) {
        m_nextId = CDlgEmailWizard::PageTestSettings;
    } else {
        m_nextId = m_wizard->detectedAccounts.empty() ? CDlgEmailWizard::PageConclusion
                                                      : CDlgEmailWizard::PageSelection;
        m_wizard->password.clear();
    }
    return true;
}

// ---- page 1

CDlgEmailWizardPageSelection::CDlgEmailWizardPageSelection(CDlgEmailWizard* wizard)
    : QWizardPage(wizard), m_wizard(wizard), m_table(new QTableWidget(0, 4, this))
{
    setTitle(KS::loadString("strMailWizardAuto"));
    setSubTitle(KS::loadString("strMailWizardSelectAccount"));
    auto* layout = new QVBoxLayout(this);
    QTextEdit* info = CDlgEmailWizard::makeInfoText("strMailWizardConfBlabla", this);
    info->setFixedHeight(KS::scaleFrom96Dpi(75));
    layout->addWidget(info);
    layout->addWidget(m_table);
    m_table->verticalHeader()->hide();
    QFont bold = m_table->horizontalHeader()->font();
    bold.setBold(true);
    m_table->horizontalHeader()->setFont(bold);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setShowGrid(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const char* headers[] = {"strWizardLVClientName", "strEMailLoginProfile", "strWizardLVColProtocol",
                             "strWizardLVColLogin"};
    const int widths[] = {100, 210, 60, 250};
    for (int i = 0; i < 4; ++i) {
        m_table->setHorizontalHeaderItem(i, new QTableWidgetItem(KS::loadString(headers[i])));
        m_table->setColumnWidth(i, KS::scaleFrom96Dpi(widths[i]));
    }
    m_table->grabGesture(Qt::TapAndHoldGesture);
}

// Drops any earlier choice, so that going forward from here needs a new successful test.
void CDlgEmailWizardPageSelection::initializePage()
{
    m_wizard->chosenAccount = KS::MailAccount();
    m_wizard->password.clear();
    m_table->setRowCount(0);
    // Row n shows detectedAccounts[n]; validatePage relies on this to turn the selected row back
    // into an account.
    for (const KS::MailAccount& account : m_wizard->detectedAccounts) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        const QString protocol = account.messageType == 6   ? QStringLiteral("Outlook")
                                 : account.messageType == 0 ? QStringLiteral("SMTP")
                                                            : QString();
        const QString cells[] = {account.displayName, account.address, protocol, account.config};
        for (int c = 0; c < 4; ++c)
            m_table->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    // Preselecting the first row lets Next work without a click.
    if (m_table->rowCount() > 0)
        m_table->selectRow(0);
}

bool CDlgEmailWizardPageSelection::validatePage()
{
    // Without a current row this is -1 and the user stays on the page; a failed test keeps them
    // here too, free to pick another row.
    const int row = m_table->currentRow();
    if (row < 0 || row >= int(m_wizard->detectedAccounts.size()))
        return false;
    return m_wizard->testAccount(m_wizard->detectedAccounts[row]);
}

// ---- page 2

CDlgEmailWizardPageTestSettings::CDlgEmailWizardPageTestSettings(CDlgEmailWizard* wizard)
    : QWizardPage(wizard), m_wizard(wizard), m_addressEdit(new QLineEdit(this))
{
    setTitle(KS::loadString("strWizardTestTitle"));
    // ModernStyle shows the page header just when the subtitle is not empty, hence the single
    // space.
    setSubTitle(QStringLiteral(" "));
    auto* layout = new QVBoxLayout(this);
    QTextEdit* info = CDlgEmailWizard::makeInfoText("strWizardTestBlabla", this);
    info->setFixedHeight(KS::scaleFrom96Dpi(230));
    layout->addWidget(info);
    layout->addStretch(1);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setSpacing(KS::scaleFrom96Dpi(10));
    form->addRow(wizardBoldLabel("strEmail", this), m_addressEdit);
    layout->addLayout(form);
    layout->addStretch(1);
    auto* send = new QPushButton(KS::loadString("strSendValidation"), this);
    send->setObjectName(QStringLiteral("sendValidation"));
    layout->addWidget(send);
    connect(send, &QPushButton::clicked, this, &CDlgEmailWizardPageTestSettings::onSendValidation);
    grabGesture(Qt::TapAndHoldGesture);
}

void CDlgEmailWizardPageTestSettings::initializePage()
{
    m_addressEdit->setText(!m_wizard->address.isEmpty()
                               ? m_wizard->address
                               : KS::appSettings().value(QStringLiteral("Return Address")).toString());
}

// Sends with the wizard's chosen account and password, since saveChosenAccount runs only when the
// last page is finished.
void CDlgEmailWizardPageTestSettings::onSendValidation()
{
    if (m_addressEdit->text().isEmpty()) {
        KSUI::showErrorBox(m_addressEdit, KS::loadString("strWizardMissingEMail"));
        return;
    }
    QString errorText;
    bool sent;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        sent = KS::sendValidationMailWithAccount(this, m_wizard->chosenAccount, m_wizard->password,
                                                 m_addressEdit->text(), errorText);
    }
    if (!sent) {
        KSUI::showErrorBox(this, errorText);
        return;
    }
    KSUI::showInformationBox(this,
                             KS::loadString("strTestMailSuccess").arg(KS::loadString("strTestMailSubject")));
    // The address may have been edited on this page. It is taken over before next(), because
    // saveChosenAccount later stores it as the return address.
    m_wizard->address = m_addressEdit->text();
    // next() runs validatePage below, so the page is left just if validationMailSent() is true.
    m_wizard->next();
}

bool CDlgEmailWizardPageTestSettings::validatePage()
{
    if (KS::validationMailSent())
        return true;
    KSUI::showWarningBox(this, KS::loadString("strWizardMustSend"));
    return false;
}

// ---- page 3

CDlgEmailWizardPageConclusion::CDlgEmailWizardPageConclusion(CDlgEmailWizard* wizard)
    : QWizardPage(wizard), m_wizard(wizard), m_layout(new QVBoxLayout(this))
{
    setTitle(KS::loadString("strWizardPageEndTitle"));
}

bool CDlgEmailWizardPageConclusion::accountChosen() const
{
    return hasNameAndConfig(m_wizard->chosenAccount);
}

void CDlgEmailWizardPageConclusion::initializePage()
{
    // If the page is entered again, a second text would otherwise be stacked under the first;
    // deleting a widget also takes it out of its layout.
    delete m_info;
    const bool done = accountChosen();
    setSubTitle(KS::loadString(done ? "strWizardEndDone" : "strWizardEndFailed"));
    m_info =
        CDlgEmailWizard::makeInfoText(done ? "strMailWizardDoneSuccess" : "strMailWizardDoneFailed", this);
    m_layout->addWidget(m_info);
}

bool CDlgEmailWizardPageConclusion::validatePage()
{
    // Without an account the wizard still finishes, but nothing is stored.
    if (accountChosen())
        m_wizard->saveChosenAccount();
    return true;
}
