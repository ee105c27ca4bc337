/*
 * Supplies the common look and wording: one function fixes style and options, two button layouts
 * differ only in the Back button, and the colour and font family constants serve both page titles
 * and heading labels. The text functions choose their wording from a count.
 */
#include "merge/wizard/wizard_frame.h"

#include "core/localization/localization.h"
#include "ui/kit/dialogs/wizard_pages.h"

#include <QCoreApplication>
#include <QLabel>

namespace KS {

namespace {
const QColor kImportTitleColor(0x00, 0x33, 0x99);
const char kImportTitleFamily[] = "Segoe UI";
} // namespace

void setUpImportWizard(QWizard* wizard)
{
    wizard->setWizardStyle(QWizard::ModernStyle);
    wizard->setOptions(QWizard::NoBackButtonOnStartPage | QWizard::NoBackButtonOnLastPage |
                       QWizard::NoCancelButtonOnLastPage | QWizard::IgnoreSubTitles);
}

QList<QWizard::WizardButton> forwardButtonLayout()
{
    return {QWizard::Stretch, QWizard::NextButton, QWizard::FinishButton, QWizard::CommitButton,
            QWizard::CancelButton};
}

// Back goes in front of the stretch, so it stands apart from the other buttons, which the stretch
// pushes to the far end.
QList<QWizard::WizardButton> backButtonLayout()
{
    return QList<QWizard::WizardButton>{QWizard::BackButton} + forwardButtonLayout();
}

QString importPageTitle(const QString& text)
{
    return KSUI::formatPageTitle(text, 16, kImportTitleColor, QString::fromLatin1(kImportTitleFamily));
}

QLabel* importHeadingLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    font.setFamily(QString::fromLatin1(kImportTitleFamily));
    font.setPixelSize(14);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kImportTitleColor);
    label->setPalette(palette);
    // Plain text, so that a heading holding < or & is shown as written instead of being taken for
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QString importedPatternsText(int patterns, int rows)
{
    // Without patterns the row count is ignored, whatever it is.
    if (patterns <= 0)
        return QCoreApplication::translate("QObject", "No pattern imported");
    // A translate call takes a single count for %Ln, so patterns and rows need a call each.
    return QCoreApplication::translate("QObject", "%Ln pattern(s) imported: ", nullptr, patterns) +
           QCoreApplication::translate("QObject", "%Ln Rows(s) imported", nullptr, rows);
}

QString updatedFieldsText(int fields)
{
    if (fields <= 0)
        return loadString("strExcelImportNoFieldsUpdated");
    if (fields == 1)
        return loadString("strExcelImportOneFieldUpdated");
    return loadString("strExcelImportFieldsUpdated").arg(fields);
}

} // namespace KS
