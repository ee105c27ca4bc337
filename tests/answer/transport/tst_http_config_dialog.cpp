/*
 * Drives KS::CDlgHttpConfig from outside, through the object names of its widgets, and checks it
 * against the application settings. Each case fills the settings, builds a dialog that loads them,
 * works its buttons and fields, then reads either the widgets or the settings back. Settings are
 * the only state the cases share, so they are emptied before each one. Error boxes opened by a
 * click are closed by a ModalDriver, which has to exist before the click.
 */
#include "answer/transport/http_config_dialog.h"
#include "core/localization/localization.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "support/modal_driver.h"
#include "support/protocol_env.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

// The connection settings dialog: what it shows from the settings, the checks
// of a custom proxy and what it stores.
class TestHttpConfigDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        KS::CLocalization::instance().setLanguageExact("en");
    }

    // Runs before every data row, not just once per test function: the "defaults" row relies on
    // finding no ProxyMode or ConnectTimeout left by a neighbour.
    void init() { KS::appSettings().clear(); }

    // An invalid QVariant means that the key is left out of the settings, which is not the same as
    // storing a zero. An empty "checked" means that no radio button may be on.
    void initialState_data()
    {
        QTest::addColumn<QVariant>("mode");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<bool>("hostEnabled");
        QTest::addColumn<QVariant>("connect");
        QTest::addColumn<int>("connectShown");
        QTest::addColumn<int>("readShown");
        // clang-format off
        QTest::newRow("defaults")       << QVariant()  << "systemProxy" << false << QVariant()      << 10 << 60;
        // Time-outs are stored in milliseconds and shown in seconds within limits: 2500 would be 2
        // s and is raised to 5, 45999 loses its fraction and shows 45, 900000 would be 900 s and
        // is lowered to 600.
        QTest::newRow("no proxy")       << QVariant(0) << "noProxy"     << false << QVariant(2500)  << 5  << 60;
        QTest::newRow("custom")         << QVariant(2) << "customProxy" << true  << QVariant(45999) << 45 << 60;
        QTest::newRow("unknown mode")   << QVariant(7) << ""            << false << QVariant(900000)<< 600 << 60;
        // clang-format on
    }

    void initialState()
    {
        QFETCH(QVariant, mode);
        QFETCH(QString, checked);
        QFETCH(bool, hostEnabled);
        QFETCH(QVariant, connect);
        QFETCH(int, connectShown);
        QFETCH(int, readShown);
        QSettings& s = KS::appSettings();
        if (mode.isValid())
            s.setValue("ProxyMode", mode);
        if (connect.isValid())
            s.setValue("ConnectTimeout", connect);
        s.setValue("ProxyServer", "proxy.example");
        s.setValue("ProxyPort", "3128");
        KS::CDlgHttpConfig dialog;
        // Gathers every checked button instead of testing the expected one, so two buttons on at
        // once, or one on for the unknown mode 7, also fail the comparison.
        QStringList on;
        for (const QRadioButton* b : dialog.findChildren<QRadioButton*>())
            if (b->isChecked())
                on << b->objectName();
        QCOMPARE(on.join(','), checked);
        QCOMPARE(dialog.findChild<QLineEdit*>("host")->text(), QString("proxy.example"));
        QCOMPARE(dialog.findChild<QLineEdit*>("port")->text(), QString("3128"));
        QCOMPARE(dialog.findChild<QLineEdit*>("host")->isEnabled(), hostEnabled);
        QCOMPARE(dialog.findChild<QLineEdit*>("port")->isEnabled(), hostEnabled);
        QCOMPARE(dialog.findChild<QSpinBox*>("connection")->value(), connectShown);
        QCOMPARE(dialog.findChild<QSpinBox*>("read")->value(), readShown);

        // The fields must follow the radio buttons at once, before anything is stored, whatever
        // mode the row started with.
        dialog.findChild<QRadioButton*>("customProxy")->click();
        QVERIFY(dialog.findChild<QLineEdit*>("host")->isEnabled());
        dialog.findChild<QRadioButton*>("noProxy")->click();
        QVERIFY(!dialog.findChild<QLineEdit*>("port")->isEnabled());
    }

    void customProxyChecks_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("port 0")         << "h"   << "0"     << "Invalid port: \"0\"";
        QTest::newRow("negative")       << "h"   << "-8"    << "Invalid port: \"-8\"";
        QTest::newRow("65536")          << "h"   << "65536" << "Invalid port: \"65536\"";
        QTest::newRow("letters")        << "h"   << "80a"   << "Invalid port: \"80a\"";
        QTest::newRow("empty port")     << "h"   << ""      << "Invalid port: \"\"";
        QTest::newRow("empty host")     << ""    << "8080"  << "The server name cannot be empty.";
        // Only a host of length zero is refused; two spaces pass and are stored as they are.
        QTest::newRow("spaces host")    << "  "  << "8080"  << "";
        QTest::newRow("65535")          << "h"   << "65535" << "";
        // clang-format on
    }

    void customProxyChecks()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, error);
        KS::CDlgHttpConfig dialog;
        // The failing rows check that the dialog is still visible afterwards, which needs it to
        // have been shown first.
        dialog.show();
        dialog.findChild<QRadioButton*>("customProxy")->click();
        dialog.findChild<QLineEdit*>("host")->setText(host);
        dialog.findChild<QLineEdit*>("port")->setText(port);
        QString shown;
        // Installed before the click, since the click opens the error box and the text is compared
        // as soon as it returns. Valid rows open no box and leave the text empty.
        ModalDriver driver([&shown](QWidget* w) {
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(w)) {
                shown = box->text();
                box->accept();
            }
        });
        dialog.findChild<QPushButton*>("ok")->click();
        QCOMPARE(shown, error);
        QSettings& s = KS::appSettings();
        if (!error.isEmpty()) {
            QVERIFY(dialog.isVisible());
            // Zero is also the result of a rejected dialog, so this line alone would not tell a
            // refused OK from a closed window; the visibility check above does.
            QCOMPARE(dialog.result(), 0);
            QVERIFY(!s.contains("ProxyMode"));
            QVERIFY(!s.contains("ProxyServer"));
        } else {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(s.value("ProxyMode").toInt(), 2);
            QCOMPARE(s.value("ProxyServer").toString(), host);
            QCOMPARE(s.value("ProxyPort").toString(), port);
        }
    }

    void storedValues()
    {
        QSettings& s = KS::appSettings();
        s.setValue("ProxyMode", 2);
        s.setValue("ProxyServer", "kept.example");
        s.setValue("ProxyPort", "8080");
        s.setValue("ConnectTimeout", 2500);
        KS::CDlgHttpConfig dialog;
        dialog.findChild<QRadioButton*>("noProxy")->click();
        dialog.findChild<QSpinBox*>("read")->setValue(120);
        dialog.findChild<QPushButton*>("ok")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(s.value("ProxyMode").toInt(), 0);
        // Switching to no proxy changes the mode alone: the server and port stay stored, so that a
        // later return to the custom proxy finds them.
        QCOMPARE(s.value("ProxyServer").toString(), QString("kept.example"));
        QCOMPARE(s.value("ProxyPort").toString(), QString("8080"));
        // The untouched field is written back as it was shown: 2500 ms was raised to 5 s on
        // loading and is stored as 5000.
        QCOMPARE(s.value("ConnectTimeout").toInt(), 5000);
        QCOMPARE(s.value("ReadTimeout").toInt(), 120000);

        KS::CDlgHttpConfig again;
        QVERIFY(again.findChild<QRadioButton*>("noProxy")->isChecked());
        QCOMPARE(again.findChild<QLineEdit*>("host")->text(), QString("kept.example"));
        // Accepting this would store 30000; after Cancel the 120000 from the first dialog must
        // still be there.
        again.findChild<QSpinBox*>("read")->setValue(30);
        again.findChild<QPushButton*>("cancel")->click();
        QCOMPARE(again.result(), int(QDialog::Rejected));
        QCOMPARE(s.value("ReadTimeout").toInt(), 120000);
    }

private:
    std::unique_ptr<KSTest::ProtocolEnv> m_env;
};

QTEST_MAIN(TestHttpConfigDialog)
#include "tst_http_config_dialog.moc"
