#include "app/dialogs/password_dialogs.h"
#include "app/login/login_page.h"
#include "core/ui/error_box.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/session/session_manager.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using KSTest::StandInServer;
using KSUI::LoginPage;

namespace {
// A tab-separated logon information reply for an instance with OpenID Connect. The two literals
// are joined, so the provider name reads "Acme ID".
const QByteArray kOidcInfo =
    "OK\t2\thttps://idp.example/auth\thttps://idp.example/token\topenid\tclient\t\ttrue\tAcme "
    "ID\tkey";

// Saves a new instance list for the next LoginPage to load, so call it before building the page.
// The same logins and last login are given to every instance.
void storeInstances(const QList<QPair<QString, QString>>& nameAndUrl, const QStringList& logins = {},
                    const QString& last = QString())
{
    KS::KsInstanceList list;
    for (const auto& entry : nameAndUrl) {
        KS::KsInstance instance;
        instance.name = entry.first;
        instance.url = entry.second;
        instance.useHttp = true;
        instance.setLogins(logins);
        instance.lastLogin = last;
        list.append(instance);
    }
    list.save();
}

// What the last message box showed.
struct Shown
{
    QString title;
    QString text;
    QString details;
    // Set when the box shows the standard warning icon; false also for windows that are not an
    // ErrorBox.
    bool warning = false;
};

// Finds the icon by comparing pixels, looking through the labels of the box for the picture that
// the current style gives for the wanted icon.
bool hasIcon(QWidget* box, QStyle::StandardPixmap which)
{
    // The box shows its icon at 64 x 64.
    const QImage wanted = KSUI::iconPixmap(QApplication::style()->standardIcon(which), 64).toImage();
    for (QLabel* label : box->findChildren<QLabel*>()) {
        const QPixmap pix = label->pixmap(Qt::ReturnByValue);
        // Images of different pixel formats compare as unequal, so the label's picture is first
        // converted to the wanted format. Text labels have a null pixmap and are skipped.
        if (!pix.isNull() && pix.toImage().convertToFormat(wanted.format()) == wanted)
            return true;
    }
    return false;
}

// Notes title, text, details and icon before closing the window, as they can't be read safely
// afterwards. The caller's list must outlive the answerer.
std::unique_ptr<KSTest::ModalAnswerer> recordBoxes(QList<Shown>* shown)
{
    return std::make_unique<KSTest::ModalAnswerer>([shown](QWidget* modal) {
        Shown s;
        s.title = modal->windowTitle();
        if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal)) {
            s.text = box->text();
            s.details = box->detailedText();
            s.warning = hasIcon(box, QStyle::SP_MessageBoxWarning);
        }
        shown->append(s);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
}
} // namespace

class TestLoginPage : public QObject
{
    Q_OBJECT
private:
    // Replaced around each test function and data row, so settings and errors do not pass from one
    // to the next.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    // Started once and shared, so a test should script the replies it depends on itself.
    StandInServer m_server;

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }
    void init()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        // Requests logged by an earlier test must not count in this one.
        m_server.clearLog();
    }
    void cleanup()
    {
        // Ends the session that a successful logon left open, while the environment still exists.
        CSessionManager::instance()->logout();
        m_env.reset();
    }
    void cleanupTestCase() { m_server.stop(); }

    void emptyInstanceList()
    {
        // No instance was stored, so the page must come up with empty lists and no OpenID button.
        LoginPage page;
        QCOMPARE(page.instanceCombo()->count(), 0);
        QCOMPARE(page.instanceCombo()->currentText(), QString());
        QCOMPARE(page.loginCombo()->count(), 0);
        QVERIFY(page.oidcButton()->isHidden());
        QSignalSpy instances(&page, &LoginPage::shouldGoToInstances);
        QList<Shown> shown;
        auto answerer = recordBoxes(&shown);
        page.forgottenPasswordAction()->trigger();
        // Without an instance there is nowhere to send the request: the user sees one box and is
        // led to the instance list.
        QCOMPARE(instances.count(), 1);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).title, QStringLiteral("Forgotten Password"));
    }

    void instancesAndLogins()
    {
        // Stored out of order, with mixed case in the logins, so that the page's own ordering
        // shows.
        storeInstances({{QStringLiteral("beta"), m_server.url()}, {QStringLiteral("alpha"), m_server.url()}},
                       {QStringLiteral("zed"), QStringLiteral("Bob"), QStringLiteral("amy")},
                       QStringLiteral("Bob"));
        KS::KsInstanceList list;
        list.load();
        // Makes alpha the most recently used instance; beta was stored first but never touched.
        list.touch(QStringLiteral("alpha"));
        list.save();
        LoginPage page;
        QCOMPARE(page.instanceCombo()->count(), 2);
        QCOMPARE(page.instanceCombo()->itemText(0), QStringLiteral("alpha"));
        QCOMPARE(page.instanceCombo()->currentText(), QStringLiteral("alpha")); // most recently used
        QCOMPARE(page.loginCombo()->count(), 3);
        // The logins are sorted without regard to case: amy, Bob, zed. A case-sensitive sort would
        // put Bob first.
        QCOMPARE(page.loginCombo()->itemText(0), QStringLiteral("amy"));
        // The last login used is selected, not the first in the list.
        QCOMPARE(page.loginCombo()->currentText(), QStringLiteral("Bob"));
        // Reloading with the most recent instance first and current does not refill the logins.
        page.loginCombo()->setCurrentText(QStringLiteral("typed"));
        page.reloadInstances();
        QCOMPARE(page.loginCombo()->currentText(), QStringLiteral("typed"));
    }

    void geometry_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<bool>("oidc");
        QTest::addColumn<int>("documentY");
        // Page 1000 x 900, controls 400 px wide (300 pt at 96 DPI): x0 = 300, y0 = 312.
        // clang-format off
        QTest::newRow("password only") << QByteArray("OK\t0")  << false << 570;
        QTest::newRow("with OIDC")     << kOidcInfo            << true  << 662;
        // clang-format on
    }
    void geometry()
    {
        QFETCH(QByteArray, info);
        QFETCH(bool, oidc);
        QFETCH(int, documentY);
        // Scripted before the page exists, because the page asks for the logon information during
        // construction.
        m_server.script(1142, info);
        storeInstances({{m_server.options().alias, m_server.url()}});
        LoginPage page;
        page.resize(1000, 900);
        page.show();
        // Positions are final once the window has been laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.controlWidth(), 400);
        QCOMPARE(page.isOidcInstance(), oidc);
        QCOMPARE(page.languageCombo()->geometry(), QRect(300, 340, 400, 35));
        QCOMPARE(page.instanceCombo()->geometry(), QRect(300, 386, 400, 35));
        QCOMPARE(page.loginCombo()->geometry(), QRect(300, 432, 400, 35));
        // The password field and the button for a forgotten password share one row: 300 + 372 =
        // 672, where the button starts.
        QCOMPARE(page.passwordField()->geometry(), QRect(300, 478, 372, 35));
        QCOMPARE(page.forgottenPasswordButton()->geometry(), QRect(672, 478, 27, 35));
        QCOMPARE(page.connectButton()->geometry(), QRect(300, 524, 400, 35));
        QCOMPARE(page.documentButton()->geometry(), QRect(300, documentY, 400, 35));
        QCOMPARE(page.oidcButton()->isVisible(), oidc);
        if (oidc)
            QCOMPARE(page.oidcButton()->geometry(), QRect(300, 616, 400, 35));
        QVERIFY(KSTest::saveScreenshot(&page, oidc ? QStringLiteral("login_page_oidc")
                                                   : QStringLiteral("login_page_password")));
        // The white panel behind the controls, the background around it.
        const QImage image = page.grab().toImage();
        // The point lies 20 px left of the controls and 12 px above them, so it falls on the
        // panel's margin and not on a control.
        QCOMPARE(image.pixelColor(280, 300), QColor(Qt::white));
        QVERIFY(image.pixelColor(20, 20) != QColor(Qt::white));
    }

    void oidcButtonText_data()
    {
        // The field after the empty one governs the password logon, and the next is the provider's
        // name.
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passwordAllowed");
        // clang-format off
        QTest::newRow("provider named") << QByteArray("OK\t2\ta\tt\ts\tc\t\ttrue\tAcme ID\tk") << "Connect with : Acme ID" << true;
        // Without a provider name the button falls back to "Open Id". "True" is accepted just like
        // "true".
        QTest::newRow("no provider")    << QByteArray("OK\t2\ta\tt\ts\tc\t\tTrue\t\tk")        << "Connect with : Open Id" << true;
        // "TRUE" does not count as true, so the password logon is refused here.
        QTest::newRow("capitals")       << QByteArray("OK\t2\ta\tt\ts\tc\t\tTRUE\tX\tk")       << "Connect with : X"       << false;
        // clang-format on
    }
    void oidcButtonText()
    {
        QFETCH(QByteArray, info);
        QFETCH(QString, text);
        QFETCH(bool, passwordAllowed);
        m_server.script(1142, info);
        storeInstances({{m_server.options().alias, m_server.url()}});
        LoginPage page;
        // The page is never shown: its state must be complete as soon as it is built.
        QVERIFY(page.isOidcInstance());
        QCOMPARE(page.oidcButton()->text(), text);
        QCOMPARE(page.passwordLogonAllowed(), passwordAllowed);
    }

    void unreachableInstanceIsSilent()
    {
        storeInstances({{QStringLiteral("gone"), QStringLiteral("http://127.0.0.1:1/ks")}});
        LoginPage page;
        QVERIFY(page.logonInfo().isEmpty());
        QVERIFY(page.oidcButton()->isHidden());
        // A server that can't be reached while the page loads leaves the logon information empty
        // and must not raise an error.
        QVERIFY(m_env->errors.snapshot().isEmpty());
    }

    void passwordLogon_data()
    {
        // A row gives the password typed, the server's reply to the right one, whether a request
        // leaves the page, and the box that follows. An empty text selects the check for an
        // unreadable reply.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<bool>("warning");
        // clang-format off
        QTest::newRow("empty password")   << ""      << QByteArray()                              << false << "Missing Information" << "Missing Password"                 << true;
        // The account's password is "right", so "nope" gets the server's refusal and the scripted
        // reply is never used.
        QTest::newRow("wrong password")   << "nope"  << QByteArray("OK\tT1\t1\tx\t0")                << true  << "Login error"         << "3001 Bad login or password"       << false;
        // The session conflict has its own message: the box shows a general text and a warning
        // icon, and the reason is in the details.
        QTest::newRow("already logged")   << "right" << QByteArray("ERR\t3027\tSession exists")   << true  << "Login error"         << "Multiple errors have occured"     << true;
        QTest::newRow("unreadable reply") << "right" << QByteArray("GARBAGE")                     << true  << "Login error"         << ""                                 << false;
        // The logon itself succeeds and the next step fails, as request 1060 has no scripted
        // reply. The test that scripts it, completeLogin, is declared later and so runs later;
        // keep that order.
        QTest::newRow("user list fails")  << "right" << QByteArray("OK\tT1\t1\t2024-05-01T10:00:00\t0") << true << "Login error"  << "9999 No reply scripted" << false;
        // clang-format on
    }
    void passwordLogon()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, reply);
        QFETCH(bool, sent);
        QFETCH(QString, title);
        QFETCH(QString, shownText);
        QFETCH(bool, warning);
        m_server.script(1142, QByteArray("OK\t0"));
        // The row with an empty password needs no account, because nothing may be sent.
        if (!reply.isEmpty())
            m_server.addAccount(QStringLiteral("jdoe"), QStringLiteral("right"), reply);
        storeInstances({{m_server.options().alias, m_server.url()}});
        LoginPage page;
        int success = 0;
        connect(&page, &LoginPage::loginSuccess, this, [&] { ++success; });
        page.loginCombo()->setCurrentText(QStringLiteral("jdoe"));
        page.passwordField()->setText(password);
        // Building the page has already sent a request for the logon information; clearing the log
        // here leaves just what doLogin sends.
        m_server.clearLog();
        QList<Shown> shown;
        auto answerer = recordBoxes(&shown);
        page.doLogin();
        QCOMPARE(success, 0);
        // The password is wiped after a failure, and the page must be usable again with its
        // spinner stopped.
        QVERIFY(page.passwordField()->text().isEmpty());
        QVERIFY(!page.spinner()->isSpinning());
        QVERIFY(page.isEnabled());
        QCOMPARE(m_server.requestCount() > 0, sent);
        if (sent) {
            QCOMPARE(m_server.requests().first().password,
                     password); // sent enciphered, read back by the server
            // The page marks every logon it sends with flag 1, the last field.
            QCOMPARE(m_server.requests().first().fields.last(), QStringLiteral("1"));
            // Checks the raw body too, so that the flag is proved to be at the very end and not
            // just last after parsing.
            QVERIFY(m_server.requests().first().body.endsWith("\t1"));
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).title, title);
        // The message of an unreadable reply may stand in the text or in the details, so both are
        // searched.
        if (!shownText.isEmpty())
            QCOMPARE(shown.at(0).text, shownText);
        else // an unreadable reply is never a silent failure
            QVERIFY((shown.at(0).text + shown.at(0).details).contains(QStringLiteral("reply is not valid")));
        QCOMPARE(shown.at(0).warning, warning);
        // The specific reason comes last in the details.
        if (QTest::currentDataTag() == QByteArray("already logged"))
            QVERIFY(shown.at(0).details.endsWith(QStringLiteral("Already logged")));
        // Every failed path leaves no session behind, and no remembered login.
        QVERIFY(CSessionManager::instance()->session()->token.isEmpty());
        // Read again from storage, since the page works on its own copy of the list.
        KS::KsInstanceList list;
        list.load();
        QVERIFY(list.findByName(m_server.options().alias).lastLogin.isEmpty());
    }

    void completeLogin_data()
    {
        // A row gives the logon reply, the user list, the outcome, the window titles in order and
        // the request codes in order. In the logon reply the last field forces a password change
        // when it is 1.
        QTest::addColumn<QByteArray>("logonReply");
        QTest::addColumn<QByteArray>("userList");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QList<int>>("codesSent");
        // The user list decides what follows the logon: a known login with an address goes
        // straight in, one without must enter it, and a login missing from the list is an error.
        const QByteArray withEmail = "OK\t1\t<L><Item><Login>jdoe</Login><EMail>j@x.org</EMail></Item></L>";
        const QByteArray withoutEmail = "OK\t1\t<L><Item><Login>jdoe</Login></Item></L>";
        const QByteArray someoneElse = "OK\t1\t<L><Item><Login>ann</Login><EMail>a@x.org</EMail></Item></L>";
        // clang-format off
        QTest::newRow("plain success")          << QByteArray("OK\tT1\t3\t2024-05-01T10:00:00\t0") << withEmail    << true  << QStringList{}                                                                  << QList<int>{100, 1060};
        // The answerer first types an invalid address, so the same dialog is seen again after the
        // error box. Request 1138 is sent once, for the valid address.
        QTest::newRow("missing e-mail set")     << QByteArray("OK\tT1\t3\t2024-05-01T10:00:00\t0") << withoutEmail << true  << QStringList{"No email registered", "Invalid email address", "No email registered"} << QList<int>{100, 1060, 1138};
        QTest::newRow("no user of that login")  << QByteArray("OK\tT1\t3\t2024-05-01T10:00:00\t0") << someoneElse  << false << QStringList{"Login error"}                                                     << QList<int>{100, 1060};
        // The change comes before the user list: 1105 fetches the policy, 1101 sends the new
        // password, then 1060 follows.
        QTest::newRow("forced change, user")    << QByteArray("OK\tT1\t3\t2024-05-01T10:00:00\t1") << withEmail    << true  << QStringList{"Dialog", "Password successfully changed"}                         << QList<int>{100, 1105, 1101, 1060};
        // The third field is 4 instead of 3, which selects the stricter policy. The new password
        // "aX1 cz" has 6 characters, enough for the minimum of 4 but not for 12, so 1101 is never
        // sent.
        QTest::newRow("forced change, admin")   << QByteArray("OK\tT1\t4\t2024-05-01T10:00:00\t1") << withEmail    << false << QStringList{"Dialog", "Error with password policy"}                            << QList<int>{100, 1105};
        // clang-format on
    }
    void completeLogin()
    {
        QFETCH(QByteArray, logonReply);
        QFETCH(QByteArray, userList);
        QFETCH(bool, succeeds);
        QFETCH(QStringList, dialogs);
        QFETCH(QList<int>, codesSent);
        m_server.script(1142, QByteArray("OK\t0"));
        m_server.script(1060, userList);
        // One reply carries both policies, with a minimum length of 4 for users and 12 for
        // administrators.
        m_server.script(
            1105, QByteArray("OK\t1\t<P><PwdUsed>1</PwdUsed><PwdChecker><PwdLenMin>4</PwdLenMin>"
                             "<PwdSymbolCount>0</PwdSymbolCount><PwdChars>abcXYZ</PwdChars></PwdChecker>"
                             "<PwdCheckerAdmin><PwdLenMin>12</PwdLenMin><PwdLenMax>40</PwdLenMax>"
                             "<PwdSymbols>*</PwdSymbols></PwdCheckerAdmin></P>"));
        m_server.script(1101, QByteArray("OK"));
        m_server.script(1138, QByteArray("OK"));
        m_server.addAccount(QStringLiteral("jdoe"), QStringLiteral("right"), logonReply);
        storeInstances({{m_server.options().alias, m_server.url()}});
        LoginPage page;
        int success = 0;
        connect(&page, &LoginPage::loginSuccess, this, [&] { ++success; });
        page.loginCombo()->setCurrentText(QStringLiteral("jdoe"));
        page.passwordField()->setText(QStringLiteral("right"));
        // Drops the request made while the page was built, so that the codes below start with the
        // logon itself, 100.
        m_server.clearLog();
        QStringList seen;
        // Counts the openings of the e-mail dialog: the first gets a bad address, later ones a
        // good one.
        int emailTries = 0;
        // Clicks are queued so that a box opened by the click finds the answerer free.
        KSTest::ModalAnswerer answerer([&](QWidget* modal) {
            // Titles are noted before anything is clicked, so that they stand in the order of
            // opening.
            seen << modal->windowTitle();
            // The two special dialogs are tested before the general QDialog branch, which would
            // otherwise accept them with empty fields.
            if (auto* change = qobject_cast<KS::MustChangePasswordDialog*>(modal)) {
                change->currentPwd->setText(QStringLiteral("right"));
                change->newPwd->setText(QStringLiteral("aX1 cz"));
                change->confirmNewPwd->setText(QStringLiteral("aX1 cz"));
                QMetaObject::invokeMethod(change->buttonBox->button(QDialogButtonBox::Ok), "click",
                                          Qt::QueuedConnection);
            } else if (auto* email = qobject_cast<KS::MustSetEmailDialog*>(modal)) {
                email->lineEdit->setText(emailTries++ == 0 ? QStringLiteral("not an address")
                                                           : QStringLiteral("jdoe@acme.org"));
                QMetaObject::invokeMethod(email->buttonBox->button(QDialogButtonBox::Ok), "click",
                                          Qt::QueuedConnection);
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                // Error and success boxes need no input and are just accepted.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        });
        page.doLogin();
        // doLogin returns after the last window is closed, so the list is complete here.
        QCOMPARE(seen, dialogs);
        QList<int> codes;
        for (const KSTest::ReceivedRequest& r : m_server.requests())
            codes << r.code;
        // Compares the whole sequence, so an extra, missing or misplaced request fails the test.
        QCOMPARE(codes, codesSent);
        QCOMPARE(success, succeeds ? 1 : 0);
        QVERIFY(!page.spinner()->isSpinning());
        KS::KsInstanceList list;
        list.load();
        const KS::KsInstance& stored = list.findByName(m_server.options().alias);
        if (succeeds) {
            QCOMPARE(CSessionManager::instance()->session()->token, QStringLiteral("T1"));
            QCOMPARE(stored.lastLogin, QStringLiteral("jdoe"));
            QVERIFY(stored.logins.contains(QStringLiteral("jdoe")));
            QVERIFY(stored.lastUse.isValid());
            // The time of last use must be that of this logon; a minute leaves room for a slow
            // machine.
            QVERIFY(stored.lastUse.secsTo(QDateTime::currentDateTime()) < 60);
        } else {
            // A failure after the server has granted T1 must still drop the token and leave no
            // login remembered.
            QVERIFY(CSessionManager::instance()->session()->token.isEmpty());
            QVERIFY(stored.lastLogin.isEmpty());
        }
        // The last request must carry the second address, not the refused one.
        if (QTest::currentDataTag() == QByteArray("missing e-mail set"))
            QVERIFY(m_server.requests().last().fields.contains(QStringLiteral("jdoe@acme.org")));
    }

    void languageCombo()
    {
        // Stored before the page is built, which still shows English as the current choice.
        KS::appSettings().setValue(QStringLiteral("IHMLanguage"), QStringLiteral("de"));
        LoginPage page;
        QStringList codes;
        for (int i = 0; i < page.languageCombo()->count(); ++i)
            codes << page.languageCombo()->itemData(i).toString();
        QVERIFY(codes.contains(QStringLiteral("en")));
        QVERIFY(codes.contains(QStringLiteral("fr")));
        QCOMPARE(page.languageCombo()->currentData().toString(), QStringLiteral("en"));
        QCOMPARE(page.languageCombo()->itemText(codes.indexOf(QStringLiteral("fr"))),
                 QStringLiteral("Français"));
        // Beside its flag, English is the language, not the American variant of it.
        QCOMPARE(page.languageCombo()->itemText(codes.indexOf(QStringLiteral("en"))),
                 QStringLiteral("English"));
        page.resize(1000, 700);
        page.show();
        page.languageCombo()->showPopup();
        // The list opens in a window of its own, so that window is captured and not the page.
        QVERIFY(KSTest::saveScreenshot(page.languageCombo()->view()->window(),
                                       QStringLiteral("login_language_list")));
        page.languageCombo()->hidePopup();
        // The spy is set after the page is built, so it counts the change made here and not the
        // initial selection.
        QSignalSpy language(&page, &LoginPage::languageChangeRequest);
        page.languageCombo()->setCurrentIndex(codes.indexOf(QStringLiteral("fr")));
        QCOMPARE(language.count(), 1);
        // The signal carries the language code kept as item data, not the displayed name.
        QCOMPARE(language.at(0).at(0).toString(), QStringLiteral("fr"));
    }

    void documentButton()
    {
        LoginPage page;
        QSignalSpy open(&page, &LoginPage::openLocalDocument);
        QSignalSpy back(&page, &LoginPage::shouldGoToAnswer);
        page.show();
        QCOMPARE(page.documentButton()->text(), QStringLiteral("Open a local document"));
        page.documentButton()->click();
        page.setLocalFileOpened(true);
        // The label is compared after the page has been hidden and shown again, as happens when
        // the user returns from a document.
        page.hide();
        page.show();
        QCOMPARE(page.documentButton()->text(), QStringLiteral("Go back"));
        page.documentButton()->click();
        // The same button sends a different signal in each state; a count of one for both proves
        // that neither click sent the other's.
        QCOMPARE(open.count(), 1);
        QCOMPARE(back.count(), 1);
    }

    void forgottenPasswordOnOidcInstance()
    {
        // With OpenID the action leads to a box about resetting the password, unlike the
        // "Forgotten Password" box shown when no instance exists.
        m_server.script(1142, kOidcInfo);
        storeInstances({{m_server.options().alias, m_server.url()}});
        LoginPage page;
        QList<Shown> shown;
        auto answerer = recordBoxes(&shown);
        page.forgottenPasswordAction()->trigger();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).title, QStringLiteral("Password reset"));
    }
};

QTEST_MAIN(TestLoginPage)
#include "tst_login_page.moc"
