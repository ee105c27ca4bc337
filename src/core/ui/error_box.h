#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace KSUI {

// The icon as a square pixmap of the given side; standard icons may come smaller than asked.
QPixmap iconPixmap(const QIcon& icon, int extent);

// The client's message box: an icon, a message, standard buttons and optional
// details behind a toggle button.
class ErrorBox : public QDialog
{
    Q_OBJECT
public:
    explicit ErrorBox(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Dialog);
    ErrorBox(const QIcon& icon, const QString& title, const QString& text,
             QDialogButtonBox::StandardButtons buttons, QWidget* parent = nullptr,
             Qt::WindowFlags flags = Qt::Dialog);

    void setText(const QString& text);
    // Plain or rich text; an empty text removes the toggle button.
    void setDetailedText(const QString& details);

    QString text() const;
    QString detailedText() const;
    QDialogButtonBox* buttonBox() const { return m_buttons; }
    // The standard button last clicked, or NoButton.
    QDialogButtonBox::StandardButton clickedButton() const { return m_clicked; }
    QPushButton* detailsButton() const { return m_detailsButton; }
    QTextEdit* detailsArea() const { return m_details; }
    QLabel* iconLabel() const { return m_icon; }

public slots:
    void onShowDetailClicked();

private:
    void fitMessageHeight();
    QLabel* m_icon = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QFrame* m_separator = nullptr;
    QTextEdit* m_details = nullptr;
    QPushButton* m_detailsButton = nullptr;
    QDialogButtonBox::StandardButton m_clicked = QDialogButtonBox::NoButton;
};

} // namespace KSUI
