/*
 * Builds a section from a header row, an arrow button and a line, above a scroll area that starts
 * hidden. The button's checked state is the only record of whether the section is open. A click
 * passes that state to a lambda, which turns the arrow and shows or hides the area.
 */
#include "ui/kit/widgets/section.h"

#include <QFrame>
#include <QGridLayout>
#include <QScrollArea>
#include <QToolButton>

namespace KS {

CSection::CSection(const QString& title, QWidget* parent)
    : QWidget(parent), m_layout(new QGridLayout), m_toggle(new QToolButton(this)), m_line(new QFrame(this)),
      m_content(new QScrollArea(this))
{
    m_toggle->setStyleSheet(QStringLiteral("QToolButton {border: none;}"));
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setArrowType(Qt::RightArrow);
    m_toggle->setText(title);
    m_toggle->setCheckable(true);
    m_toggle->setChecked(false);

    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_content->hide();

    m_layout->setVerticalSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_toggle, 0, 0, 1, 1, Qt::AlignLeft);
    m_layout->addWidget(m_line, 0, 2, 1, 1);
    m_layout->addWidget(m_content, 1, 0, 1, 3);
    setLayout(m_layout);

    // clicked() follows a user's click or a call to click(), not setChecked(), so code that holds
    // toggleButton() should use click() to fold or unfold.
    connect(m_toggle, &QToolButton::clicked, this, [this](bool checked) {
        m_toggle->setArrowType(checked ? Qt::DownArrow : Qt::RightArrow);
        m_content->setVisible(checked);
        update();
    });
}

void CSection::setContentLayout(QLayout* layout)
{
    // QWidget::setLayout() refuses a new layout while one is installed, so the old one goes first;
    // on the first call there may be none, and deleting null does nothing.
    delete m_content->layout();
    m_content->setLayout(layout);
}

} // namespace KS
