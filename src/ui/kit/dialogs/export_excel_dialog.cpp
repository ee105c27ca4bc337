#include "ui/kit/dialogs/export_excel_dialog.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "ui/kit/widgets/section.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace KS {

CDlgExportExcel::CDlgExportExcel(const QString& path, const QStringList& warnings, QWidget* parent,
                                 Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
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
    connect(open, &QPushButton::clicked, this,
            [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
}

} // namespace KS
