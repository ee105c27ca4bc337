#include "answer/transport/progress_dialog.h"

#include "core/number/units.h"

#include <QCloseEvent>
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
    setCancelButton(nullptr);
    auto* layout = new QVBoxLayout;
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        layout->addWidget(child);
    setLayout(layout);
}

void CDlgProgressDialog::networkReplyProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    setMaximum(int(bytesTotal));
    setValue(int(bytesReceived));
}

void CDlgProgressDialog::reject()
{
    if (!m_running)
        QProgressDialog::reject();
}

void CDlgProgressDialog::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QProgressDialog::closeEvent(event);
}

} // namespace KS
