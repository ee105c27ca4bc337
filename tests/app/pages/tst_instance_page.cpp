/*
 * Checks the instances page and its editor against a store that is really saved and loaded again.
 * Before each test the store is written anew with two instances, Alpha and beta; the test then
 * drives the page's actions and mostly judges the outcome by reading the list back, not by
 * trusting the page's memory. The editor, the questions and the warnings are modal and block the
 * action that opened them, so a helper that answers them has to be in place before the action is
 * triggered. The session manager is shared by the whole process and is reset after each test.
 */
#include "app/login/login_page.h"
#include "app/pages/instance_page.h"
#include "app/shell/ks_main_window.h"
#include "core/crypto/rc4_cipher.h"
#include "core/ui/error_box.h"
#include "protocol/session/session_manager.h"
#include "support/widget_env.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include <functional>

using namespace KSUI;

namespace {

// Leaves useHttp at its default, which is HTTP: addSavesAtOnce() checks that an instance added
// with only a name and a URL is stored that way.
KS::KsInstance httpInstance(const QString& name, const QString& url)
{
    KS::KsInstance i;
    i.name = name;
    i.url = url;
    return i;
}

// Alpha over HTTP with two remembered logins; beta over TCP with SSL and a client certificate.
void storeFixture()
{
    KS::KsInstanceList list;
    KS::KsInstance alpha = httpInstance("Alpha", "https://alpha.example");
    alpha.setLogins({"ann", "bob"});
    // The last login is set apart from the list of logins, so deleteAndClearCache() can check that
    // both are emptied.
    alpha.setLastLogin("bob");
    list << alpha;
    KS::KsInstance beta;
    beta.name = "beta";
    beta.useHttp = false;
    beta.server = "beta.example";
    beta.port = 4443;
    beta.securityMode = true;
    beta.useClientCertificate = true;
    beta.allowDifferentCertificateName = true;
    beta.certificateFilePath = "/certs/beta.p12";
    // The password is stored encrypted. editorFillsAndCommits() encrypts the same word again and
    // compares the two, which relies on equal input giving equal output.
    beta.certificatePassword = KS::rc4EncryptString("stored");
    beta.setLogins({"carl"});
    list << beta;
    // Saving replaces the whole stored list, so whatever an earlier test added or removed is gone.
    list.save();
}

// Loads from the store on each call, so a check sees what was written, even if the page's own list
// says otherwise.
KS::KsInstanceList stored()
{
    KS::KsInstanceList list;
    list.load();
    return list;
}

// Keeps the stored order, which the comparisons rely on: an added instance is expected last.
QStringList storedNames()
{
    QStringList names;
    for (const KS::KsInstance& i : stored())
        names << i.name;
    return names;
}

// What the modal windows of one step get: the editor is filled by `edit` then
// confirmed (or cancelled), a question answered, a warning's text recorded.
struct Answers
{
    // May be left empty; the editor is then confirmed or cancelled with its fields as they opened.
    std::function<void(InstanceParamsWidget*)> edit;
    bool okEditor = true;
    bool yes = true;
    // Each entry reads "title: text", so one comparison covers both parts of the box.
    QStringList warnings;
    // Counts the editors met, which lets a test prove that none was opened.
    int editors = 0;
};

// The callback keeps the pointer, not a copy: a test can change its answers between two steps, but
// the Answers must outlive the returned object. Declaring the Answers first is enough, as locals
// are destroyed in reverse order.
std::unique_ptr<KSTest::ModalAnswerer> answer(Answers* a)
{
    return std::make_unique<KSTest::ModalAnswerer>([a](QWidget* modal) {
        if (auto* dialog = qobject_cast<CDlgInstance*>(modal)) {
            ++a->editors;
            if (a->edit)
                a->edit(dialog->paramsWidget());
            const QString text = a->okEditor ? QStringLiteral("OK") : QStringLiteral("Cancel");
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == text) {
                    // OK gets a full click, while Cancel is driven by its pressed() signal alone.
                    if (a->okEditor)
                        b->click();
                    else
                        emit b->pressed();
                }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // The box must own the standard Yes and No buttons, since button() returns null for
            // one it does not hold.
            box->button(a->yes ? QMessageBox::Yes : QMessageBox::No)->click();
        } else if (auto* error = qobject_cast<ErrorBox*>(modal)) {
            a->warnings << error->windowTitle() + ": " + error->text();
            error->accept();
        } else {
            // An unexpected modal window is closed as well; left open, it would keep the test
            // waiting in that window's loop.
            modal->close();
        }
    });
}

// Searches the filtered view by the text of column 0, so a row hidden by a filter is not found and
// gives an invalid index. Tests look the row up again for each step, because an index should not
// be kept across a change of the model.
QModelIndex proxyRow(InstancePage& page, const QString& name)
{
    for (int r = 0; r < page.proxy()->rowCount(); ++r)
        if (page.proxy()->index(r, 0).data().toString() == name)
            return page.proxy()->index(r, 0);
    return QModelIndex();
}

} // namespace

// QtTest runs each slot between init() and cleanup(); a slot ending in _data supplies the rows
// with which the slot of the same name is repeated.
class TestInstancePage : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env.reset(new KSTest::WidgetEnv);
        storeFixture();
    }
    // Runs even after a failed check, so the session opened by homeHiddenWhileLoggedIn() cannot
    // leak into the next test.
    void cleanup()
    {
        CSessionManager::instance()->setSession(KS::CKsSession());
        m_env.reset();
    }

    void tableShowsStoredInstances()
    {
        InstancePage page;
        QCOMPARE(page.caption(), QStringLiteral("Instances"));
        QCOMPARE(page.proxy()->rowCount(), 2);
        const QModelIndex beta = proxyRow(page, "beta");
        QCOMPARE(beta.siblingAtColumn(1).data().toString(), QStringLiteral("beta.example"));
        QCOMPARE(beta.siblingAtColumn(2).data().toInt(), 4443);
        QCOMPARE(beta.siblingAtColumn(3).data().toString(), QStringLiteral("yes"));
        // The buttons column carries three bools instead of a text. All three are true for beta,
        // which has SSL, a client certificate and the differing certificate name switched on.
        QCOMPARE(beta.siblingAtColumn(4).data().value<QVector<bool>>(), (QVector<bool>{true, true, true}));
        QCOMPARE(beta.data(InstanceModel::LoginsRole).toStringList(), QStringList{"carl"});
        QVERIFY(page.header()->isFilterEnabled(0));
        // Only the name column can be filtered; columns 1 to 4 must refuse it.
        for (int c = 1; c < 5; ++c)
            QVERIFY(!page.header()->isFilterEnabled(c));
        // Cells are not editable in place, so a change has to go through the editor and its
        // duplicate and address checks.
        QVERIFY(!(page.model()->flags(page.model()->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!page.editAction()->isEnabled());
        // Edit and remove act on the selected row, so both wait for a selection, and remove is
        // checked to be disabled again once it is cleared.
        page.table()->selectRow(0);
        QVERIFY(page.editAction()->isEnabled() && page.removeAction()->isEnabled());
        page.table()->clearSelection();
        QVERIFY(!page.removeAction()->isEnabled());
    }

    // HTTP instances show the host, port and encryption of their URL.
    void httpRowsShowTheirUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("encrypted");
        // clang-format off
        QTest::newRow("https")           << "https://alpha.example"         << "alpha.example" << 443  << "yes";
        // Without a port in the URL the scheme's default is shown, 80 for http and 443 for https;
        // the path "/ks" is not part of the host.
        QTest::newRow("http")            << "http://plain.example/ks"       << "plain.example" << 80   << "no";
        // A port written in the URL wins over the default, so 8443 is shown and not 443.
        QTest::newRow("explicit port")   << "https://alpha.example:8443/ks" << "alpha.example" << 8443 << "yes";
        // clang-format on
    }
    void httpRowsShowTheirUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, encrypted);
        KS::KsInstanceList list;
        list << httpInstance("Web", url);
        // The page fills its rows from the store while it is being built, so the list has to be
        // saved first.
        list.save();
        InstancePage page;
        const QModelIndex row = proxyRow(page, "Web");
        QCOMPARE(row.siblingAtColumn(1).data().toString(), host);
        QCOMPARE(row.siblingAtColumn(2).data().toInt(), port);
        QCOMPARE(row.siblingAtColumn(3).data().toString(), encrypted);
    }

    void addSavesAtOnce()
    {
        InstancePage page;
        Answers a;
        a.edit = [](InstanceParamsWidget* w) {
            w->nameEdit()->setText("Gamma");
            w->urlEdit()->setText("https://gamma.example");
        };
        // Must exist before the action is triggered: trigger() returns only once the editor has
        // been closed, which is also why the results can be checked straight after it.
        auto modal = answer(&a);
        page.addAction()->trigger();
        QCOMPARE(a.editors, 1);
        QCOMPARE(storedNames(), (QStringList{"Alpha", "beta", "Gamma"}));
        QCOMPARE(stored().findByName("Gamma").url, QStringLiteral("https://gamma.example"));
        QVERIFY(stored().findByName("Gamma").useHttp);
        QCOMPARE(page.proxy()->rowCount(), 3);
        // An empty name is accepted as well; only duplicates are refused.
        a.edit = [](InstanceParamsWidget*) {};
        // The list grows from three to four. No other stored instance has an empty name, so the
        // duplicate check does not apply.
        page.addAction()->trigger();
        QCOMPARE(stored().size(), 4);
    }

    void duplicateNamesRefused_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // clang-format off
        QTest::newRow("add: exact name")        << false << "Alpha" << false;
        // Names are compared with case, so "alpha" is accepted next to "Alpha".
        QTest::newRow("add: differs by case")   << false << "alpha" << true;
        QTest::newRow("edit: another's name")   << true  << "Alpha" << false;
        // The duplicate check has to leave out the row being edited; otherwise confirming beta
        // unchanged would be refused because of itself.
        QTest::newRow("edit: its own name")     << true  << "beta"  << true;
        QTest::newRow("edit: new name")         << true  << "Delta" << true;
        // clang-format on
    }
    void duplicateNamesRefused()
    {
        QFETCH(bool, editing);
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        InstancePage page;
        Answers a;
        a.edit = [name](InstanceParamsWidget* w) { w->nameEdit()->setText(name); };
        auto modal = answer(&a);
        if (editing)
            page.onEditInstance(proxyRow(page, "beta"));
        else
            page.addAction()->trigger();
        if (accepted) {
            QVERIFY(a.warnings.isEmpty());
            QVERIFY(storedNames().contains(name));
        } else {
            // Exactly one warning is expected. The answerer would confirm the same name again if
            // the editor came back, so a refused name ends the attempt, unlike a refused address
            // in addressStoredAsSent().
            QCOMPARE(a.warnings, QStringList{"Duplication Instance: An instance named Alpha already exist"});
            QCOMPARE(storedNames(), (QStringList{"Alpha", "beta"}));
        }
        if (editing && accepted) // the edited row keeps its remembered logins
            QCOMPARE(stored().findByName(name).logins, QStringList{"carl"});
    }

    void editorFillsAndCommits()
    {
        // A new editor starts on HTTP, and the certificate fields, which belong to the TCP side,
        // start disabled.
        InstanceParamsWidget w;
        QVERIFY(w.httpGroup()->isChecked() && !w.tcpGroup()->isChecked());
        QVERIFY(!w.clientCertificateBox()->isEnabled() && !w.passwordEdit()->isEnabled());
        w.setParams(stored().findByName("beta"));
        QVERIFY(w.tcpGroup()->isChecked() && !w.httpGroup()->isChecked());
        QCOMPARE(w.hostEdit()->text(), QStringLiteral("beta.example"));
        QCOMPARE(w.portSpin()->value(), 4443);
        QVERIFY(w.clientCertificateBox()->isChecked() && w.nameCheckBox()->isChecked());
        QCOMPARE(w.certificateEdit()->text(), QStringLiteral("/certs/beta.p12"));
        QVERIFY(w.passwordEdit()->text().isEmpty()); // a stored password is never shown

        // An empty password keeps the stored one; a typed one replaces it.
        w.commitData();
        // The field was empty when committed, so the stored "stored" must survive. Without this
        // rule, opening and confirming the editor would wipe the password.
        QCOMPARE(w.params().certificatePassword, KS::rc4EncryptString("stored"));
        w.passwordEdit()->setText("fresh");
        w.commitData();
        QCOMPARE(w.params().certificatePassword, KS::rc4EncryptString("fresh"));

        // SSL off clears and disables both boxes, but the stored switches stay.
        w.sslBox()->setChecked(false);
        QVERIFY(!w.clientCertificateBox()->isChecked() && !w.clientCertificateBox()->isEnabled());
        QVERIFY(!w.nameCheckBox()->isChecked() && !w.nameCheckBox()->isEnabled());
        QVERIFY(!w.certificateEdit()->isEnabled());
        w.commitData();
        QVERIFY(!w.params().securityMode);
        // The boxes now show false, yet beta's two true values remain after the commit: while SSL
        // is off, commitData() does not copy the cleared boxes over the stored switches.
        QVERIFY(w.params().useClientCertificate && w.params().allowDifferentCertificateName);

        // To HTTP: host, SSL and certificate kept, port 0.
        w.httpGroup()->setChecked(true);
        // The two group boxes exclude each other like radio buttons: checking one unchecks the
        // other, in both directions.
        QVERIFY(!w.tcpGroup()->isChecked());
        w.urlEdit()->setText("https://beta.example");
        w.commitData();
        QVERIFY(w.params().useHttp);
        // Port 4443 becomes 0, as an HTTP instance takes its port from the URL.
        QCOMPARE(w.params().port, quint16(0));
        QCOMPARE(w.params().server, QStringLiteral("beta.example"));
        QCOMPARE(w.params().certificateFilePath, QStringLiteral("/certs/beta.p12"));
        w.tcpGroup()->setChecked(true);
        QVERIFY(!w.httpGroup()->isChecked());
    }

    void clearTextWarning_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("warned");
        // clang-format off
        QTest::newRow("http")        << "http://server.example"  << true;
        // Leading spaces and an upper-case scheme must not hide the warning, so the test for http
        // ignores both.
        QTest::newRow("HTTP spaced") << "  HTTP://server.example" << true;
        QTest::newRow("https")       << "https://server.example" << false;
        QTest::newRow("empty")       << ""                       << false;
        // clang-format on
    }
    void clearTextWarning()
    {
        QFETCH(QString, url);
        QFETCH(bool, warned);
        InstanceParamsWidget w;
        w.urlEdit()->setText(url);
        // The widget is never shown, so isVisible() would be false in each row; isHidden() tells
        // whether the label itself was hidden.
        QCOMPARE(!w.clearTextWarning()->isHidden(), warned);
        w.commitData();
        QCOMPARE(w.params().url, url.trimmed()); // a warning only: nothing is refused
    }

    // The address is kept as every request will carry it: trimmed, and never with a fragment,
    // which would hide the request's path and instance name from the server.
    void addressStoredAsSent_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("kept"); // "" refused: the editor stays open, the store unchanged
        // clang-format off
        QTest::newRow("add: trailing space")   << false << "https://gamma.example/ks "   << "https://gamma.example/ks";
        QTest::newRow("add: tab and newline")  << false << "\thttps://gamma.example/ks\n" << "https://gamma.example/ks";
        QTest::newRow("add: fragment")         << false << "https://gamma.example/ks#x"  << "";
        // Nothing follows the '#', yet the address is refused: the character itself counts, not
        // the text after it.
        QTest::newRow("add: empty fragment")   << false << "https://gamma.example/ks#"   << "";
        QTest::newRow("edit: trailing space")  << true  << "https://alpha.example/ks "   << "https://alpha.example/ks";
        QTest::newRow("edit: fragment")        << true  << "https://alpha.example/#ks"   << "";
        // clang-format on
    }
    void addressStoredAsSent()
    {
        QFETCH(bool, editing);
        QFETCH(QString, written);
        QFETCH(QString, kept);
        // Alpha is edited under its own name and Gamma is new, so a duplicate name can never be
        // the cause of a refusal.
        const QString name = editing ? QStringLiteral("Alpha") : QStringLiteral("Gamma");
        InstancePage page;
        int editors = 0;
        QStringList warnings;
        // OK is clicked from the dialog's own loop, where the box it may raise is answered too;
        // a refused address leaves the editor open, and the second visit cancels it.
        KSTest::ModalAnswerer modal([&](QWidget* shown) {
            if (auto* error = qobject_cast<ErrorBox*>(shown)) {
                warnings << error->text();
                error->accept();
            } else if (auto* dialog = qobject_cast<CDlgInstance*>(shown)) {
                // With a refused address the same editor is met twice: the first visit fills it
                // and queues OK, the warning is accepted, and the second visit rejects it. That
                // gives two editors and one warning, against one and none for an accepted address.
                if (++editors == 2) {
                    dialog->reject();
                    return;
                }
                dialog->paramsWidget()->nameEdit()->setText(name);
                dialog->paramsWidget()->urlEdit()->setText(written);
                for (QPushButton* b : dialog->findChildren<QPushButton*>())
                    if (b->text() == QLatin1String("OK"))
                        QMetaObject::invokeMethod(b, &QPushButton::click, Qt::QueuedConnection);
            } else {
                shown->close();
            }
        });
        if (editing)
            page.onEditInstance(proxyRow(page, name));
        else
            page.addAction()->trigger();
        if (kept.isEmpty()) {
            QCOMPARE(editors, 2);
            QCOMPARE(warnings.size(), 1);
            // The warning must quote the address as it was typed; on failure the text actually
            // shown is printed.
            QVERIFY2(warnings.first().startsWith(
                         QStringLiteral("The server address \"%1\" holds a '#'").arg(written)),
                     qPrintable(warnings.first()));
            QCOMPARE(storedNames(), (QStringList{"Alpha", "beta"}));
            QCOMPARE(stored().findByName("Alpha").url, QStringLiteral("https://alpha.example"));
        } else {
            QCOMPARE(editors, 1);
            QVERIFY(warnings.isEmpty());
            QCOMPARE(stored().findByName(name).url, kept);
        }
    }

    void deleteAndClearCache()
    {
        InstancePage page;
        Answers a;
        a.yes = false;
        auto modal = answer(&a);
        page.onDeleteInstance(proxyRow(page, "beta"));
        // The answer was No, so nothing may have been removed from the store.
        QCOMPARE(storedNames(), (QStringList{"Alpha", "beta"}));
        a.yes = true;
        // The second attempt goes through the selection and the remove action, the first having
        // passed an index straight to the slot.
        page.table()->selectRow(proxyRow(page, "beta").row());
        page.removeAction()->trigger();
        QCOMPARE(storedNames(), QStringList{"Alpha"});
        page.onClearInstanceCache(proxyRow(page, "Alpha"));
        const KS::KsInstance alpha = stored().findByName("Alpha");
        QVERIFY(alpha.logins.isEmpty());
        QVERIFY(alpha.lastLogin.isEmpty());
        // Clearing the cache drops the remembered logins only; the connection itself stays as it
        // was.
        QCOMPARE(alpha.url, QStringLiteral("https://alpha.example"));
    }

    void filtersClearedOnAddAndEditOnly()
    {
        InstancePage page;
        Answers a;
        auto modal = answer(&a);
        // Expects one row left under the filter. A failing QCOMPARE in a lambda leaves only the
        // lambda, so the test would run on, already marked as failed.
        const auto filterToAlpha = [&] {
            page.header()->setSectionFilter(0, {"Alpha"});
            QCOMPARE(page.proxy()->rowCount(), 1);
        };
        filterToAlpha();
        a.edit = [](InstanceParamsWidget* w) { w->nameEdit()->setText("Gamma"); };
        page.addAction()->trigger();
        // Alpha, beta and Gamma are all visible: the filter was dropped, as it would have hidden
        // the new row.
        QCOMPARE(page.proxy()->rowCount(), 3);
        filterToAlpha();
        a.edit = [](InstanceParamsWidget*) {};
        page.onEditInstance(proxyRow(page, "Alpha"));
        // Confirming the editor without a change clears the filter too.
        QCOMPARE(page.proxy()->rowCount(), 3);
        filterToAlpha();
        page.onClearInstanceCache(proxyRow(page, "Alpha"));
        QCOMPARE(page.proxy()->rowCount(), 1);
        page.onDeleteInstance(proxyRow(page, "Alpha"));
        // Alpha is gone, so the row count could not tell whether the filter survived; its value is
        // compared instead.
        QCOMPARE(page.header()->sectionFilter(0), QVariantList{"Alpha"});
    }

    void doubleClickEditsOutsideButtons()
    {
        InstancePage page;
        page.resize(800, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        Answers a;
        // The editor is cancelled, so the double click is judged by the number of editors while
        // the store must stay the same.
        a.okEditor = false;
        auto modal = answer(&a);
        // The table's double click, on the buttons column and on another one.
        emit page.table()->doubleClicked(page.proxy()->index(0, 4));
        QCOMPARE(a.editors, 0);
        page.table()->selectRow(0);
        emit page.table()->doubleClicked(page.proxy()->index(0, 1));
        QCOMPARE(a.editors, 1);
        QCOMPARE(storedNames(), (QStringList{"Alpha", "beta"})); // cancelled
    }

    void homeHiddenWhileLoggedIn()
    {
        InstancePage page;
        page.show();
        QVERIFY(page.homeAction()->isVisible());
        QSignalSpy login(&page, &InstancePage::shouldGoToLogin);
        page.homeAction()->trigger();
        QCOMPARE(login.count(), 1);
        page.hide();
        // A session with a token counts as logged in. It is set while the page is hidden, and the
        // home action is checked after the next show.
        CSessionManager::instance()->setSession(
            KS::CKsSession("token", "ann", KS::KsInstanceParams(), "", 2));
        page.show();
        QVERIFY(!page.homeAction()->isVisible());
    }

    void refreshRebuildsFromStore()
    {
        InstancePage page;
        // Changes the store behind the page's back, as another part of the program could.
        KS::KsInstanceList elsewhere = stored();
        elsewhere << httpInstance("FromLink", "https://link.example");
        elsewhere.save();
        page.refresh(false);
        QCOMPARE(page.proxy()->rowCount(), 3);
        Answers a;
        a.edit = [](InstanceParamsWidget* w) { w->nameEdit()->setText("Gamma"); };
        auto modal = answer(&a);
        page.addAction()->trigger();
        // FromLink must survive the add. If the page still held its old list of two, saving it
        // with Gamma would overwrite the entry.
        QCOMPARE(storedNames(), (QStringList{"Alpha", "beta", "FromLink", "Gamma"}));
    }

    void loginPageSeesChanges()
    {
        KsMainWindow window;
        // Showing the page through the window creates it, so it can be found among the window's
        // children afterwards.
        window.onShowInstances();
        auto* page = window.findChild<InstancePage*>();
        QVERIFY(page);
        Answers a;
        a.edit = [](InstanceParamsWidget* w) {
            w->nameEdit()->setText("Gamma");
            w->urlEdit()->setText("https://gamma.example");
        };
        auto modal = answer(&a);
        page->addAction()->trigger();
        window.onShowLogin();
        QComboBox* combo = window.loginPage()->instanceCombo();
        // findText() returns -1 for a missing name, so any index from 0 up means the login page
        // has picked up the new instance.
        QVERIFY(combo->findText("Gamma") >= 0);
    }

    void screenshot()
    {
        InstancePage page;
        page.resize(900, 360);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.table()->selectRow(0);
        QVERIFY(KSTest::saveScreenshot(&page, QStringLiteral("instances_page")));
        CDlgInstance dialog(stored().findByName("beta"));
        dialog.paramsWidget()->httpGroup()->setChecked(true);
        dialog.paramsWidget()->urlEdit()->setText("http://beta.example");
        // Shown with show() and not run as a modal loop, so no answerer is needed; the http
        // address above makes the clear text warning appear in the picture.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("instance_editor_http_warning")));
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

// Provides main() and the application object. The generated moc source is included below it
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestInstancePage)
#include "tst_instance_page.moc"
