// The console stays quiet while the application starts under the C locale
// with no language chosen, and while its wizards are built: no language
// warning, no warning about a wizard's start page.
#include "qst/qst_test_document.h"

#include "app/ks_application.h"
#include "app/shell/ks_main_window.h"
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "merge/wizard/excel_import_wizard.h"
#include "merge/wizard/synchronization_wizard.h"
#include "support/package_builder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QStringList& recordedWarnings()
{
    static QStringList warnings;
    return warnings;
}

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        recordedWarnings() << text;
}

// Records the warnings written while it lives; QtTest's own handler comes back after.
class WarningRecorder
{
public:
    WarningRecorder() : m_previous(qInstallMessageHandler(recordWarning)) { recordedWarnings().clear(); }
    ~WarningRecorder() { qInstallMessageHandler(m_previous); }
    QStringList warnings() const { return recordedWarnings(); }

private:
    QtMessageHandler m_previous;
};

QStringList startWarnings;

} // namespace

class TestConsoleWarnings : public QObject
{
    Q_OBJECT
private slots:
    void startUnderTheCLocaleSaysNothing()
    {
        QCOMPARE(QLocale::system().language(), QLocale::C);
        QCOMPARE(startWarnings.filter(QStringLiteral("localization")), QStringList());
        QCOMPARE(KS::KsApplication::instance()->currentLanguage(), QStringLiteral("en"));
        QCOMPARE(KS::CLocalization::instance().currentCode(), QStringLiteral("en"));
    }

    void wizardsAreBuiltQuietly_data()
    {
        QTest::addColumn<bool>("excel");
        QTest::newRow("synchronization") << false;
        QTest::newRow("import from Excel") << true;
    }
    void wizardsAreBuiltQuietly()
    {
        QFETCH(bool, excel);
        KsMainWindow window;
        window.show();
        LoggedQst doc(QStringLiteral("en-US"));
        QCOMPARE(doc.load(KSTest::QstPackage()), 0);
        QTemporaryDir dir;
        std::unique_ptr<QWizard> wizard;
        QStringList warnings;
        {
            WarningRecorder recorder;
            if (excel)
                wizard = std::make_unique<KS::ExcelImportWizard>(dir.filePath(QStringLiteral("rows.xlsx")),
                                                                 &doc.qst, &window);
            else
                wizard = std::make_unique<KS::SynchronizationWizard>(&doc.qst, &window);
            warnings = recorder.warnings();
        }
        QCOMPARE(warnings.filter(QStringLiteral("QWizard")), QStringList());
        // Each opens on its first page all the same.
        QCOMPARE(wizard->startId(), 0);
    }
};

KS_TEST_CUSTOM_MAIN
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("TMPDIR", QFile::encodeName(home.path()));
    // A first start on a machine without a language: the C locale, no stored choice.
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    KS::setLogicalDpiOverride(96);
    std::unique_ptr<KS::KsApplication> app;
    {
        WarningRecorder recorder;
        app = std::make_unique<KS::KsApplication>(argc, argv);
        startWarnings = recorder.warnings();
    }
    TestConsoleWarnings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_console_warnings.moc"
