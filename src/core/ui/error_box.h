#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace KSUI {

// Modal box with an icon, a text, a button box and optional details shown on demand.
class ErrorBox : public QDialog
{
    Q_OBJECT
public:
    ErrorBox(const QIcon& icon, const QString& title, const QString& text,
             QDialogButtonBox::StandardButtons buttons, QWidget* parent = nullptr,
             Qt::WindowFlags flags = Qt::Dialog);

    // Adds a "Show Detail ..." button revealing the text; nothing for an empty text.
    void setDetailedText(const QString& details);

    QString text() const;
    QString detailedText() const;
    QDialogButtonBox* buttonBox() const { return m_buttons; }
    // The button the user chose, or NoButton.
    QDialogButtonBox::StandardButton clickedButton() const { return m_clicked; }

private:
    QLabel* m_text = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QPushButton* m_detailsButton = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QDialogButtonBox::StandardButton m_clicked = QDialogButtonBox::NoButton;
};

} // namespace KSUI
