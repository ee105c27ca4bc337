#include "ui/kit/dialogs/export_excel_dialog.h"

#include "core/file/file_helpers.h"
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "core/ui/message_box.h"
#include "ui/kit/widgets/section.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace KS {

bool CDlgExportExcel::desktopKnowsOpener(const QString& path)
{
    // The desktop's opener starts even when no application takes the type, and then
    // fails out of sight: its own table is asked first. Without it, nothing is known.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return true;
    const QString mime = type.name();
    QProcess query;
    // The program's own folder may be gone or closed to the script; the root never is.
    query.setWorkingDirectory(QDir::rootPath());
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime});
    // Bounded, with room for a busy machine.
    if (!query.waitForStarted(10000))
        return true;
    if (!query.waitForFinished(10000)) {
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return true;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

CDlgExportExcel::CDlgExportExcel(const QString& path, const QStringList& warnings, QWidget* parent,
                                 Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // Without a title the window system would show the process name.
    setWindowTitle(QString::fromLatin1(KSUI::kMessageBoxTitle));
    setMinimumWidth(scaleFrom96Dpi(500));
    auto* mainLayout = new QVBoxLayout(this);
    auto* messageRow = new QHBoxLayout;
    auto* buttonRow = new QHBoxLayout;

    const int iconSize = scaleFrom96Dpi(48);
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/information")).pixmap(iconSize, iconSize));
    icon->setFixedWidth(iconSize + 2);
    auto* message = new QLabel(loadString("strExcelExportCompleted").arg(QFileInfo(path).fileName()), this);
    message->setObjectName(QStringLiteral("message"));
    messageRow->addWidget(icon);
    messageRow->addWidget(message);

    auto* ok = new QPushButton(loadString("strOK"), this);
    auto* open =
        new QPushButton(QIcon(QStringLiteral(":/icons/excel")), loadString("strOpenWithExcel"), this);
    open->setObjectName(QStringLiteral("openButton"));
    buttonRow->addWidget(ok);
    buttonRow->addSpacing(scaleFrom96Dpi(100));
    buttonRow->addWidget(open);

    mainLayout->addLayout(messageRow);
    if (!warnings.isEmpty()) {
        auto* warningLabel = new QLabel(
            loadString("strExcelExportCompletedWithWarningsMessage").arg(QStringLiteral("Excel")), this);
        warningLabel->setObjectName(QStringLiteral("warnings"));
        warningLabel->setWordWrap(true);
        auto* section = new CSection(loadString("strDetails"), this);
        auto* details = new QVBoxLayout;
        auto* text = new QTextEdit(this);
        text->setReadOnly(true);
        text->setPlainText(warnings.join(QLatin1Char('\n')));
        details->addWidget(text);
        section->setContentLayout(details);
        mainLayout->addWidget(warningLabel);
        mainLayout->addWidget(section);
    }
    mainLayout->addLayout(buttonRow);

    connect(ok, &QPushButton::clicked, this, [this] { done(0); });
    connect(open, &QPushButton::clicked, this, [this, path] {
        // Where no desktop launcher knows the file, the user learns where it is.
        if (!desktopKnowsOpener(path) || !openWithDesktop(QUrl::fromLocalFile(path)))
            KSUI::showErrorBox(this, loadString("strNoApplicationOpensFile")
                                         .arg(QFileInfo(path).fileName(),
                                              QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    });
}

} // namespace KS
