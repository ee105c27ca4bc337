/*
 * Takes the user from choosing an instance to an open session. A change of instance refills the
 * known logins and fetches the logon info, a list read by position that decides whether the OpenID
 * Connect button and its divider appear. The password and token paths each run a logon, store the
 * session in CSessionManager and meet in completeLogin, which makes the remaining checks and
 * either emits loginSuccess or logs out. Both logons queue their errors without notification, and
 * the page then decides what to show. Controls are placed by hand, so layoutControls and
 * paintEvent must agree on their arithmetic.
 */
#include "app/login/login_page.h"

#include "app/account_services.h"
#include "app/dialogs/password_dialogs.h"
#include "app/login/forgotten_password_dialog.h"
#include "app/login/oidc_wrapper.h"
#include "app/shell_resources.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "protocol/command/error_queue.h"
#include "protocol/logon/ks_command_logon.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/delegates/horizontal_padding_sized_delegate.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QAction>
#include <QCompleter>
#include <QDirIterator>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>

// Stays outside the namespaces: Q_INIT_RESOURCE declares the resource's init function where it is
// used, so inside KSUI the linker would look for a namespaced function that does not exist.
void initShellResources()
{
    Q_INIT_RESOURCE(shell);
    Q_INIT_RESOURCE(legend_icons);
}

namespace KSUI {

namespace {
const char kComboStyle[] =
    "QComboBox { background: white; border: 1px solid grey; }QComboBox::drop-down { background: #20afd0; "
    "width: "
    "30px; }QComboBox::down-arrow { image: url(:/icons/chevron_down_white); width: 16px; height: 16px; }";
const char kBlueButtonStyle[] = "background: #20afd0; color: white; border-radius: 5px; font-weight: bold;";
const char kOrangeButtonStyle[] = "background: #f7931e; color: white; border-radius: 5px; font-weight: bold;";
// Width of the forgotten-password button beside the password field.
constexpr double kForgottenWidth = 27.28274955;

KS::ErrorManager* errors()
{
    return KS::AppContext::errorManager();
}

// A reply nobody could read may queue nothing worth showing: say so rather than fail silently.
void ensureLogonMessage(KS::ErrorManager* queue)
{
    const QVector<KS::ErrorRecord> records = queue->snapshot();
    for (const KS::ErrorRecord& record : records) {
        if (!KS::ErrorManager::errorText(record).isEmpty())
            return;
    }
    queue->addMessage(LoginPage::tr("The server's reply to the logon could not be read."), 1, false);
}

// The logon's errors were queued without notification: they are shown here,
// once, under the page's title.
void reportLogonFailure(const KS::CKsCommandLogon& logon, const QString& instanceName)
{
    KS::ErrorManager* queue = errors();
    if (!queue)
        return;
    KS::explainUnreachableServer(instanceName);
    // Only a reply that is not INVALID and carries code 3027 gets the "Already logged" warning. An
    // INVALID one takes the error branch even if its code is 3027.
    if (logon.status() == KS::ResponseStatus::INVALID || logon.errorCode() != 3027) {
        ensureLogonMessage(queue);
        queue->reportErrors(LoginPage::tr("Login error"));
    } else {
        queue->reportWarning(LoginPage::tr("Login error"), LoginPage::tr("Already logged"));
    }
}

bool logonAccepted(const KS::CKsCommandLogon& logon, const KS::CKsSession& session)
{
    const KS::ResponseStatus status = logon.status();
    // A reply without a usable token opened no session, whatever its status.
    return (status == KS::ResponseStatus::OK || status == KS::ResponseStatus::ACK) &&
           !session.token.isEmpty();
}
} // namespace

LoginPage::LoginPage(QWidget* parent) : QWidget(parent)
{
    // Must come before the ":/" paths below are loaded, since a path in a resource that is not yet
    // registered opens nothing.
    initShellResources();
    m_logo.load(QStringLiteral(":/images/logo"));
    m_background = QPixmap(QStringLiteral(":/images/background"));
    setMinimumSize(640, 640);
    m_controlWidth = static_cast<int>(KS::pointsToPixels(300));

    m_loginCombo = new QComboBox(this);
    m_loginCombo->setEditable(true);
    // completer() and lineEdit() are null until setEditable(true) has run. The built-in completer
    // ignores case by default; matching case keeps a typed "bob" from being completed to a stored
    // "Bob".
    m_loginCombo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    m_loginCombo->lineEdit()->setFocusPolicy(Qt::StrongFocus);

    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    const QMargins margins = m_password->textMargins();
    const QMargins padded(margins.left() + 20, margins.top(), margins.right() + 20, margins.bottom());
    m_password->setTextMargins(padded);
    m_loginCombo->lineEdit()->setTextMargins(padded);
    // The same left margin plus 20 as in the text fields, so that list entries line up with the
    // typed text.
    m_loginCombo->setItemDelegate(new HorizontalPaddingSizedDelegate(margins.left() + 20, 35, m_loginCombo));

    m_instanceCombo = new HorizontalPaddingComboBox(margins.left() + 20, 35, 35, this);
    m_languageCombo = new HorizontalPaddingComboBox(margins.left() + 20, 35, 35, this);
    m_instanceCombo->setStyleSheet(QLatin1String(kComboStyle));
    m_languageCombo->setStyleSheet(QLatin1String(kComboStyle));
    // Runs before languageChangeRequest is connected further down, so selecting the saved language
    // here does not ask for a language change.
    fillLanguages();

    m_connectButton = new QPushButton(this);
    m_connectButton->setCursor(Qt::PointingHandCursor);
    m_connectButton->setStyleSheet(QLatin1String(kBlueButtonStyle));
    m_connectButton->setAutoDefault(true);

    m_oidcButton = new QPushButton(this);
    m_oidcButton->setCursor(Qt::PointingHandCursor);
    m_oidcButton->setStyleSheet(QLatin1String(kOrangeButtonStyle));
    updateOidcButtonText();
    m_oidcButton->setEnabled(false);
    m_oidcButton->hide();

    m_spinner = new WaitingSpinnerWidget(Qt::ApplicationModal, this, true, true);
    m_spinner->setRoundness(70);
    m_spinner->setMinimumTrailOpacity(15);
    m_spinner->setTrailFadePercentage(70);
    m_spinner->setNumberOfLines(12);
    m_spinner->setLineLength(30);
    m_spinner->setLineWidth(15);
    m_spinner->setInnerRadius(30);
    m_spinner->setRevolutionsPerSecond(2);

    m_documentButton = new QPushButton(this);
    m_documentButton->setCursor(Qt::PointingHandCursor);
    m_documentButton->setStyleSheet(QLatin1String(kBlueButtonStyle));

    m_forgottenAction = new QAction(QIcon(QStringLiteral(":/svgicons/forgotten_password")), QString(), this);
    m_forgottenButton = new QToolButton(this);
    m_forgottenButton->setDefaultAction(m_forgottenAction);
    m_forgottenButton->setStyleSheet(QStringLiteral("QToolButton {border : none;}"));
    m_forgottenButton->setIconSize(QSize(27, 35));
    // Needs the fields, buttons and action it writes to, so it follows their creation.
    retranslate();

    setTabOrder(m_languageCombo, m_instanceCombo);
    setTabOrder(m_instanceCombo, m_loginCombo);
    setTabOrder(m_loginCombo, m_password);
    setTabOrder(m_password, m_forgottenButton);
    setTabOrder(m_forgottenButton, m_connectButton);
    setTabOrder(m_connectButton, m_oidcButton);
    setTabOrder(m_oidcButton, m_documentButton);
    setTabOrder(m_documentButton, m_languageCombo);

    connect(m_instanceCombo, &QComboBox::currentTextChanged, this, &LoginPage::currentInstanceChanged);
    connect(m_connectButton, &QPushButton::clicked, this, &LoginPage::doLogin);
    connect(m_oidcButton, &QPushButton::clicked, this, &LoginPage::doOIDCLogin);
    connect(m_documentButton, &QPushButton::clicked, this, [this] {
        if (m_localFileOpened)
            emit shouldGoToAnswer();
        else
            emit openLocalDocument();
    });
    connect(m_languageCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { emit languageChangeRequest(m_languageCombo->itemData(index).toString()); });
    connect(m_forgottenAction, &QAction::triggered, this, &LoginPage::onForgottenPassword);
    connect(m_loginCombo->lineEdit(), &QLineEdit::returnPressed, this, &LoginPage::doLogin);
    connect(m_password, &QLineEdit::returnPressed, this, &LoginPage::doLogin);

    reloadInstances();
    // reloadInstances emits no change when the most recently used instance is also the first item,
    // already current after the fill. This call loads the logins and logon info in that case too.
    currentInstanceChanged(m_instanceCombo->currentText());
    layoutControls();
}

void LoginPage::retranslate()
{
    m_loginCombo->lineEdit()->setPlaceholderText(tr("Enter your login"));
    m_password->setPlaceholderText(tr("Enter your password"));
    m_connectButton->setText(tr("Connect"));
    m_documentButton->setText(m_localFileOpened ? tr("Go back") : tr("Open a local document"));
    m_forgottenButton->setToolTip(tr("Forgotten password"));
    m_forgottenAction->setToolTip(tr("Forgotten password"));
}

void LoginPage::fillLanguages()
{
    const QString current =
        KS::appSettings().value(QLatin1String(KS::keyIhmLanguage), QStringLiteral("en")).toString();
    bool selected = false;
    QDirIterator it(QStringLiteral(":/translations"));
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QLatin1String("app_")))
            continue;
        // Cuts the language code out of the path: ":/translations/app_fr.qm" loses its suffix,
        // then everything up to the first underscore, leaving "fr". Because the first underscore
        // counts, "app_pt_BR.qm" gives "pt_BR".
        QString code = path.left(path.lastIndexOf(QLatin1Char('.')));
        code = code.mid(code.indexOf(QLatin1Char('_')) + 1);
        // The flag stands for the language, not for one country's variant of it:
        // "English", never "American English" beside a British flag.
        const QLocale locale(code);
        QString name =
            locale.language() == QLocale::English ? QStringLiteral("English") : locale.nativeLanguageName();
        // Some native names start in lower case, such as "français". The check matters because
        // at(0) needs a non-empty string.
        if (!name.isEmpty())
            name[0] = name.at(0).toUpper();
        const QIcon flag(QStringLiteral("%1/%2.svg").arg(QStringLiteral(":/icons/countries"), code));
        m_languageCombo->addItem(flag, name, code);
        const int index = m_languageCombo->count() - 1;
        // English is the fallback and the saved language wins, in whatever order the files come.
        // With "fr" saved, "en" met first is selected and later replaced; met after "fr", it finds
        // selected already true and changes nothing.
        if ((!selected && code == QLatin1String("en")) || code == current) {
            m_languageCombo->setCurrentIndex(index);
            selected = true;
        }
    }
}

// Besides the kind in entry 0, this vouches for entries 0 to 6, which callers then read with at().
// Entries 7 and 8 may be absent and need their own check. An entry 0 that is not a number converts
// to 0 and so does not match.
bool LoginPage::isOidcInstance() const
{
    return m_logonInfo.size() >= 7 && m_logonInfo.at(0).toInt() == 2;
}

// With w = 400 on a 1000 by 800 page, the panel is 466 by 541, x0 is 300 and y0 is 133 + 129 =
// 262. Rows start 46 pixels apart, 35 for the control and 11 for the gap. The password field is
// 372 wide, so the forgotten-password button starts right after it at 672.
void LoginPage::layoutControls()
{
    const int w = m_controlWidth;
    const int W = width();
    const int H = height();
    m_panelWidth = w + w / 6;
    m_panelHeight = w / 3 + 408;
    const int x0 = (W - w - w / 6) / 2 + w / 12;
    const int y0 = w / 3 + (H - m_panelHeight) / 2;
    const int fieldWidth = static_cast<int>(w - kForgottenWidth);
    m_languageCombo->setGeometry(x0, y0 + 28, w, 35);
    m_instanceCombo->setGeometry(x0, y0 + 74, w, 35);
    m_loginCombo->setGeometry(x0, y0 + 120, w, 35);
    m_password->setGeometry(x0, y0 + 166, fieldWidth, 35);
    m_forgottenButton->setGeometry(static_cast<int>(x0 + w - kForgottenWidth), y0 + 166, 27, 35);
    m_connectButton->setGeometry(x0, y0 + 212, w, 35);
    const bool oidc = isOidcInstance();
    if (oidc)
        m_oidcButton->setGeometry(x0, y0 + 304, w, 35);
    // Without OpenID Connect this button moves up into the next row; with it, the button goes
    // below the divider and the OpenID Connect button.
    m_documentButton->setGeometry(x0, oidc ? y0 + 350 : y0 + 258, w, 35);
}

void LoginPage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const int W = width();
    const int H = height();
    if (!m_background.isNull()) {
        // Scales the image until it covers the page and centres the overhang: a 2000 by 1000 image
        // on an 800 by 800 page becomes 1600 by 800 and is drawn from x = -400.
        const QPixmap scaled =
            m_background.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
        painter.drawPixmap((W - scaled.width()) / 2, (H - scaled.height()) / 2, scaled);
    }
    const int w = m_controlWidth;
    const int left = (W - m_panelWidth) / 2;
    // The panel sits 20 pixels above the centre, whereas y0 in layoutControls has no such shift.
    // Changing the 40 moves the panel and logo but not the controls.
    const int top = (H - m_panelHeight - 40) / 2;
    painter.fillRect(QRect(left, top, m_panelWidth, m_panelHeight), QBrush(Qt::white));
    if (m_logo.isValid())
        m_logo.render(&painter, QRectF(left + (m_panelWidth - w) / 2, top + 17, w, w / 3));
    if (isOidcInstance()) {
        const int x0 = left + (m_panelWidth - w) / 2;
        const int g = w / 3;
        // Falls between the connect and OpenID Connect buttons. In the 1000 by 800 example, top is
        // 109 and y is 109 + 133 + 275 = 517, while the buttons end at 509 and start at 566. The
        // lines run from 300 to 466 and from 532 to 700, leaving the middle to the text.
        const int y = top + g + 275;
        painter.drawLine(x0, y, x0 + static_cast<int>(1.25 * g), y);
        painter.drawLine(x0 + static_cast<int>(1.75 * g), y, x0 + w, y);
        painter.drawText(QRect(x0, top + g + 258, w, 35), Qt::AlignCenter, tr("Or"));
    }
    painter.end();
    QWidget::paintEvent(event);
}

void LoginPage::showEvent(QShowEvent* event)
{
    // setLocalFileOpened only stores its flag, so the caption catches up here each time the page
    // is shown.
    m_documentButton->setText(m_localFileOpened ? tr("Go back") : tr("Open a local document"));
    if (m_loginCombo->currentText().isEmpty())
        m_loginCombo->setFocus();
    else
        m_password->setFocus();
    QWidget::showEvent(event);
}

void LoginPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void LoginPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // retranslate leaves this caption out because it also depends on the logon info.
        updateOidcButtonText();
    }
    QWidget::changeEvent(event);
}

void LoginPage::updateOidcButtonText()
{
    const QString provider =
        (m_logonInfo.size() >= 8 && !m_logonInfo.at(7).isEmpty()) ? m_logonInfo.at(7) : tr("Open Id");
    const QString text = tr("Connect with : %1").arg(provider);
    // Shortened to the width layoutControls gives the button, as a provider's name can be of any
    // length.
    m_oidcButton->setText(m_oidcButton->fontMetrics().elidedText(text, Qt::ElideRight, m_controlWidth));
}

void LoginPage::reloadInstances()
{
    m_instances.load();
    if (m_instances.isEmpty()) {
        // Signals are not blocked here: if an instance was shown, clearing it runs
        // currentInstanceChanged with an empty name, which empties the fields and hides the OpenID
        // Connect button.
        m_instanceCombo->clear();
        m_instanceCombo->setCurrentText(QString());
        return;
    }
    {
        // Keeps the clearing and refilling from running currentInstanceChanged, and with it a
        // logon-info request, for texts that are only passing through.
        const QSignalBlocker block(m_instanceCombo);
        m_instanceCombo->clear();
        for (const KS::KsInstance& instance : qAsConst(m_instances))
            m_instanceCombo->addItem(instance.name);
    }
    m_instanceCombo->setCurrentText(m_instances.mostRecentlyUsed().name);
}

void LoginPage::setCurrentInstance(const QString& name)
{
    m_instanceCombo->setCurrentText(name);
}

// Clears the password as well, so that one typed for the previous instance is not sent to the new
// one. The layout comes last because the place of the document button depends on the logon info
// just loaded.
void LoginPage::currentInstanceChanged(const QString& name)
{
    m_loginCombo->clear();
    m_password->clear();
    m_logonInfo.clear();
    const KS::KsInstance& instance = m_instances.findByName(name);
    m_loginCombo->addItems(instance.logins);
    m_loginCombo->setCurrentText(instance.lastLogin);
    if (m_loginCombo->currentText().isEmpty())
        m_loginCombo->setFocus();
    else
        m_password->setFocus();
    loadLogonInfo(name);
    layoutControls();
}

void LoginPage::loadLogonInfo(const QString& name)
{
    m_logonInfo.clear();
    if (name.isEmpty()) {
        m_oidcButton->hide();
        m_oidcButton->setEnabled(false);
        return;
    }
    KS::CKsCommandLogonGetInfo info;
    m_logonInfo = info.run(m_instances.findByName(name));
    // An unreachable server shows nothing here.
    if (KS::ErrorManager* queue = errors())
        queue->takeAll();
    // Between two OpenID Connect instances the button is hidden and shown again; holding back
    // painting until the final state avoids a flicker. No return may come between this and the
    // call that turns updates on again.
    setUpdatesEnabled(false);
    m_oidcButton->hide();
    m_oidcButton->setEnabled(false);
    if (isOidcInstance()) {
        // Only these two spellings allow a password logon; any other text, "TRUE" included, counts
        // as no.
        const QString allowed = m_logonInfo.at(6);
        m_passwordLogonAllowed = allowed == QLatin1String("true") || allowed == QLatin1String("True");
        m_oidcButton->show();
        m_oidcButton->setEnabled(true);
        updateOidcButtonText();
    }
    setUpdatesEnabled(true);
}

void LoginPage::startSpinner()
{
    m_spinner->start();
}

void LoginPage::stopSpinner()
{
    m_spinner->stop();
}

void LoginPage::doLogin()
{
    // A reference into m_instances, not a copy: completeLogin records the last login through it
    // and then saves the list.
    KS::KsInstance& instance = m_instances.findByName(m_instanceCombo->currentText());
    startSpinner();
    if (m_password->text().isEmpty()) {
        stopSpinner();
        if (KS::ErrorManager* queue = errors()) {
            queue->addMessage(tr("Missing Password"), 1, false);
            queue->reportWarnings(tr("Missing Information"));
        }
        focusPasswordField();
        return;
    }
    KS::CKsCommandLogon logon(true);
    // The page marks every logon it sends.
    logon.setFlag(1);
    logon.setNotifyErrors(false);
    logon.setLogin(m_loginCombo->currentText());
    logon.setPassword(m_password->text());
    // The password leaves the field before anything is sent.
    m_password->clear();
    const KS::CKsSession session = logon.runLogon(instance);
    // The command keeps its own password until the logon has run, so it can be emptied only now.
    logon.setPassword(QString());
    if (!logonAccepted(logon, session)) {
        stopSpinner();
        reportLogonFailure(logon, instance.name);
        focusPasswordField();
        return;
    }
    // Has to precede completeLogin, which takes the session from CSessionManager and not as an
    // argument.
    CSessionManager::instance()->setSession(session);
    completeLogin(instance, logon.mustChangePassword());
    stopSpinner();
}

void LoginPage::focusPasswordField()
{
    // The spinner disabled the page and so took the focus from it; the next try
    // is typed into the cleared field, as after a logout. When the window is not
    // active yet, the field takes the focus once it is.
    m_password->setFocus(Qt::OtherFocusReason);
}

// Expects the session to be set already. The steps run in order: a forced password change, the
// user list, the user behind the login, then a missing e-mail address. Each early return stops the
// spinner and logs out, so a refused check leaves no session open; a new step must do the same.
void LoginPage::completeLogin(KS::KsInstance& instance, bool mustChangePassword)
{
    CSessionManager* sessions = CSessionManager::instance();
    if (mustChangePassword) {
        KS::MustChangePasswordDialog dialog(this);
        dialog.exec();
        // What counts is whether the password was changed, not how the dialog was closed.
        if (!dialog.passwordChanged) {
            stopSpinner();
            sessions->logout();
            return;
        }
    }
    KS::CKsUserList users;
    if (!KS::fetchUsers(*sessions->session(), &users)) {
        stopSpinner();
        KS::explainUnreachableServer(instance.name);
        if (KS::ErrorManager* queue = errors())
            queue->reportErrors(tr("Login error"));
        sessions->logout();
        return;
    }
    sessions->setUsers(users);
    const KS::CKsUser* user = sessions->currentUser();
    if (!user) {
        // The server knows no user of this login: nothing of the session can be trusted.
        stopSpinner();
        if (KS::ErrorManager* queue = errors())
            queue->reportError(tr("Login error"), tr("No user matches the login of this session."));
        sessions->logout();
        return;
    }
    if (user->email().isEmpty()) {
        KS::MustSetEmailDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted) {
            stopSpinner();
            sessions->logout();
            return;
        }
    }
    // Reached only when all checks have passed, so a refused login is not the one offered next
    // time by currentInstanceChanged.
    instance.setLastLogin(m_loginCombo->currentText());
    m_instances.touch(instance.name);
    m_instances.save();
    stopSpinner();
    emit loginSuccess(*sessions->session());
}

void LoginPage::doOIDCLogin()
{
    KS::KsInstance& instance = m_instances.findByName(m_instanceCombo->currentText());
    if (!isOidcInstance())
        return;
    // A copy, because choosing another instance while the sign-in is under way would clear
    // m_logonInfo.
    const QStringList info = m_logonInfo;
    // The provider's own refusals end the attempt quietly; an attempt that
    // could not start, or a token request that ended on this side, says why,
    // once the sign-in window is gone.
    QString failure;
    {
        // The entries do not follow the parameters: 4 is the client id and 3 the scope. The shared
        // key in entry 8 is read with value(), which gives an empty string when the list is
        // shorter.
        OIDCWrapper wrapper(info.at(1), info.at(2), info.at(4), info.at(3), info.value(8),
                            qobject_cast<QWidget*>(parent()));
        QEventLoop loop;
        connect(&wrapper, &OIDCWrapper::granted, &loop, [&] {
            startSpinner();
            // Draws the page at once instead of queueing the paint behind the logon that follows.
            repaint();
            logonWithAccessToken(instance, wrapper.token());
            loop.quit();
        });
        connect(&wrapper, &OIDCWrapper::error, &loop, [&](const QString& err, const QString& desc) {
            if (err == QLatin1String(OIDCWrapper::tokenRequestFailed) ||
                err == QLatin1String(OIDCWrapper::listenFailed) ||
                err == QLatin1String(OIDCWrapper::insecureEndpoint))
                failure = desc;
            loop.quit();
        });
        connect(&wrapper, &OIDCWrapper::cancel, &loop, &QEventLoop::quit);
        wrapper.grant();
        // grant() can fail before the loop starts, for instance when the reply port is taken. The
        // quit() sent by the error handler has no effect on a loop that is not running, so without
        // this check exec() would wait for a signal that has already gone.
        if (!wrapper.isFinished())
            loop.exec();
        stopSpinner();
    }
    if (!failure.isEmpty()) {
        if (KS::ErrorManager* queue = errors())
            queue->reportError(tr("Login error"), failure);
    }
}

void LoginPage::logonWithAccessToken(KS::KsInstance& instance, const QString& token)
{
    KS::CKsCommandLogonOAuth logon(true);
    logon.setFlag(1);
    logon.setNotifyErrors(false);
    logon.setOauthToken(token);
    const KS::CKsSession session = logon.runLogon(instance);
    logon.setOauthToken(QString());
    if (!logonAccepted(logon, session)) {
        stopSpinner();
        // Anything but "Already logged" is a refusal. If the instance also accepts passwords, the
        // refusal's errors are dropped and the password fields enabled as the way on. Otherwise,
        // and for "Already logged" in either case, the user is told.
        const bool refused = logon.status() == KS::ResponseStatus::INVALID || logon.errorCode() != 3027;
        if (refused && m_passwordLogonAllowed) {
            m_loginCombo->setEnabled(true);
            m_password->setEnabled(true);
            if (KS::ErrorManager* queue = errors())
                queue->takeAll();
        } else {
            reportLogonFailure(logon, instance.name);
        }
        return;
    }
    CSessionManager::instance()->setSession(session);
    // A token logon passes false, so the password-change step is skipped.
    completeLogin(instance, false);
    stopSpinner();
}

void LoginPage::onForgottenPassword()
{
    if (m_instances.isEmpty())
        emit shouldGoToInstances();
    // A non-zero kind means the password is not kept by KS. An empty list, as when no logon info
    // was received, lets the request go on.
    if (!m_logonInfo.isEmpty() && m_logonInfo.at(0).toInt() != 0) {
        QMessageBox::information(
            this, tr("Password reset"),
            tr("Current selected instance does not use KS authentication ! Password cannot "
               "be changed."),
            QMessageBox::Ok);
        return;
    }
    ForgottenPasswordDialog dialog(m_instanceCombo->currentText(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const KS::KsInstance& instance = m_instances.findByName(m_instanceCombo->currentText());
    // Either a server with a port or a name with a URL is enough to address the instance.
    const bool usable = (!instance.server.isEmpty() && instance.port != 0) ||
                        (!instance.name.isEmpty() && !instance.url.isEmpty());
    if (!usable)
        return;
    KS::CKsCommandForgotPassword command;
    command.login = dialog.userNameEdit->text();
    command.email = dialog.emailEdit->text();
    command.instance = instance;
    // The failure is shown once, below, under its own title.
    if (command.run(false)) {
        QMessageBox box(QMessageBox::Information, tr("Password has been reset"),
                        tr("An email with a new password has been sent to ") + command.email, QMessageBox::Ok,
                        this);
        // The text contains the address as typed. By default the box guesses the format and could
        // render markup found in it.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    if (KS::ErrorManager* queue = errors()) {
        KS::explainUnreachableServer(instance.name);
        // Added before reportErrors, so that it is shown in the same report.
        queue->addMessage(tr("Reset failed, contact your admin"), 1, false);
        queue->reportErrors(tr("Password Reset Failed"));
    }
}

} // namespace KSUI
