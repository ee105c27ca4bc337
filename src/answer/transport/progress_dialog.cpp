#include "answer/transport/progress_dialog.h"

#include "core/localization/localization.h"
#include "core/number/units.h"

#include <QVBoxLayout>

namespace KS {

CDlgProgressDialog::CDlgProgressDialog(QWidget* parent, const QString& labelText)
    : QProgressDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowTitleHint)
{
    setMinimumWidth(scaleFrom96Dpi(400));
    if (!labelText.isEmpty())
        setLabelText(labelText);
    setMinimum(0);
    setValue(0);
    setMinimumDuration(0);
    // A wait on the network must always be stoppable by the user.
    setCancelButtonText(loadString("strCancel"));
    // Progress reaching its maximum must not close the window before the reply ends.
    setAutoReset(false);
    setAutoClose(false);
    auto* layout = new QVBoxLayout;
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        layout->addWidget(child);
    setLayout(layout);
}

void CDlgProgressDialog::networkReplyProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    // An unknown total (-1) shows a busy bar.
    setMaximum(int(qBound<qint64>(0, bytesTotal, INT_MAX)));
    setValue(int(qBound<qint64>(0, bytesReceived, INT_MAX)));
}

void CDlgProgressDialog::reject()
{
    // Escape ends the wait like the button does.
    emit canceled();
    QProgressDialog::reject();
}

} // namespace KS
