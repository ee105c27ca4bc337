#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace KS {

// How the questionnaire web transport reaches the web component (no proxy, the
// system's configuration or a given HTTP proxy) and the two time-outs.
class CDlgHttpConfig : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgHttpConfig(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void accept() override;

private:
    void updateHostState();

    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QButtonGroup* m_group = nullptr;
    QRadioButton* m_noProxy = nullptr;
    QRadioButton* m_systemProxy = nullptr;
    QRadioButton* m_customProxy = nullptr;
    QSpinBox* m_connection = nullptr;
    QSpinBox* m_read = nullptr;
};

} // namespace KS
