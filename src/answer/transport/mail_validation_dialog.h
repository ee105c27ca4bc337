#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace KS {

class CQst;

// Asks a respondent who is not logged in for a name and the return address, and
// sends the address validation for the publication of the open questionnaire.
class CDlgMailValidation : public QDialog
{
    Q_OBJECT
public:
    // The document must outlive the dialog.
    explicit CDlgMailValidation(const CQst& qst, QWidget* parent = nullptr,
                                Qt::WindowFlags flags = Qt::WindowFlags());

private:
    void sendValidation();

    const CQst* m_qst;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
};

} // namespace KS
