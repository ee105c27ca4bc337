#pragma once

#include "qst/package/server_sent_qst_info.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace KS {

// Asks a respondent who is not logged in for a name and the return address, and
// sends the address validation for the publication of the open questionnaire.
class CDlgMailValidation : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgMailValidation(const CKSServerSentQstInfo& info, QWidget* parent = nullptr,
                                Qt::WindowFlags flags = Qt::WindowFlags());

private:
    void sendValidation();

    CKSServerSentQstInfo m_info;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
};

} // namespace KS
