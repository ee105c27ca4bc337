#include "core/ui/error_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace KSUI {

ErrorBox::ErrorBox(const QIcon& icon, const QString& title, const QString& text,
                   QDialogButtonBox::StandardButtons buttons, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* iconLabel = new QLabel(this);
    const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel->setPixmap(icon.pixmap(extent, extent));
    iconLabel->setAlignment(Qt::AlignTop);
    top->addWidget(iconLabel);
    m_text = new QLabel(text, this);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(m_text, 1);
    layout->addLayout(top);

    m_details = new QPlainTextEdit(this);
    m_details->setReadOnly(true);
    m_details->hide();
    layout->addWidget(m_details);

    m_buttons = new QDialogButtonBox(buttons, this);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton* b) {
        if (b == m_detailsButton)
            return;
        m_clicked = m_buttons->standardButton(b);
        const QDialogButtonBox::ButtonRole role = m_buttons->buttonRole(b);
        done(role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::NoRole ? QDialog::Rejected
                                                                                      : QDialog::Accepted);
    });
}

void ErrorBox::setDetailedText(const QString& details)
{
    m_details->setPlainText(details);
    if (details.isEmpty() || m_detailsButton)
        return;
    m_detailsButton = m_buttons->addButton(tr("Show Detail ..."), QDialogButtonBox::ActionRole);
    connect(m_detailsButton, &QPushButton::clicked, this, [this] {
        m_details->setVisible(!m_details->isVisible());
        adjustSize();
    });
}

QString ErrorBox::text() const
{
    return m_text->text();
}

QString ErrorBox::detailedText() const
{
    return m_details->toPlainText();
}

} // namespace KSUI
