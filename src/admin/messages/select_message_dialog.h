#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QToolButton;

namespace KS {
class CKsMessage;
class CKsModel;
} // namespace KS

namespace KSUI {

// Chooses one of a model's messages of a type, which may be edited first.
class SelectMessageDialog : public QDialog
{
    Q_OBJECT
public:
    SelectMessageDialog(int type, const QString& title, const QString& text, KS::CKsModel* model);

    // The current message, or null when the model has none of the type. An
    // edited message is the dialog's own copy and lives as long as the dialog.
    KS::CKsMessage* selectedMessage() const;
    QComboBox* combo() const { return m_combo; }
    QToolButton* editButton() const { return m_edit; }

private:
    void onEdit();

    QPointer<KS::CKsModel> m_model;
    QComboBox* m_combo = nullptr;
    QToolButton* m_edit = nullptr;
};

} // namespace KSUI
