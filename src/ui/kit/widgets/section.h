#pragma once

#include <QWidget>

class QFrame;
class QGridLayout;
class QLayout;
class QScrollArea;
class QToolButton;

namespace KS {

// A titled section whose content folds away behind an arrow button.
class CSection : public QWidget
{
    Q_OBJECT
public:
    explicit CSection(const QString& title, QWidget* parent = nullptr);
    // Replaces the content area's layout; the area owns the new one.
    void setContentLayout(QLayout* layout);

    QToolButton* toggleButton() const { return m_toggle; }
    QScrollArea* contentArea() const { return m_content; }

private:
    QGridLayout* m_layout;
    QToolButton* m_toggle;
    QFrame* m_line;
    QScrollArea* m_content;
};

} // namespace KS
