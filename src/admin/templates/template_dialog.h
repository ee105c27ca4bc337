#pragma once

#include "app/dialogs/logon_dialogs.h"
#include "model/model/ks_model.h"
#include "protocol/object/ks_object.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTextEdit;

namespace KSUI {
class MessageTableModel;
}

namespace KS {

class CKsModel;
class CKsProject;

// Creates a questionnaire model in a project or changes one: name, questionnaire
// and Excel files, description, answer e-mails and the model's messages, all
// sent in one command when the dialog is accepted.
class TemplateDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int DescriptionLimit = 256;

    TemplateDialog(KsId projectId, const QString& projectName, QWidget* parent = nullptr);
    TemplateDialog(CKsModel* model, QWidget* parent = nullptr);

    // 1 when the model was saved on the server, 0 when the dialog was cancelled.
    int execInsert();
    int execEdit();

    QDialogButtonBox* buttonBox() const { return m_buttons; }
    QTableView* messagesView() const { return m_messagesView; }
    KSUI::MessageTableModel* messagesModel() const { return m_messages; }
    const QString& chosenFilePath() const { return m_filePath; }
    const QString& chosenExcelPath() const { return m_excelPath; }

public slots:
    void onDescriptionTextChanged();
    void onFileBtnClicked();
    void onExcelBtnClicked();
    void onExcelDownload();
    void onAddMessage();
    void onDeleteMessage();

private:
    void setupCommon();
    void buildForm();
    void editMessage(int row);
    int selectedRow() const;

    // The template is saved for the account the dialog opened for, or not at all.
    KSUI::LogonScope m_logon;
    QString chooseFile(const QString& title, const QString& filter);
    // The common fields of both saves; false (reported) when a chosen file cannot be read.
    void fillFromForm(CKsModel& record) const;
    bool readChosenFile(const QString& path, QByteArray* bytes);
    void fillModelMessages(CKsModel& record) const;

    KsId m_projectId = 0;
    QPointer<CKsModel> m_model; // the edited model, not owned; null for a new one
    KsId m_modelId = 0;
    int m_type = 0;
    QString m_filePath;
    QString m_excelPath;
    KSUI::MessageTableModel* m_messages = nullptr;

    QLineEdit* m_project = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_fileTimeStamp = nullptr;
    QLineEdit* m_file = nullptr;
    QPushButton* m_fileBtn = nullptr;
    QLabel* m_excelLabel = nullptr;
    QLabel* m_excelTimeStamp = nullptr;
    QLineEdit* m_excel = nullptr;
    QPushButton* m_excelBtn = nullptr;
    QPushButton* m_excelDownloadBtn = nullptr;
    QTextEdit* m_description = nullptr;
    // The description as the server sent it, sent back while the user leaves it alone.
    QString m_serverDescription;
    QString m_shownDescription;
    QCheckBox* m_mustValidate = nullptr;
    QLabel* m_uponAnswer = nullptr;
    QCheckBox* m_firstAnswer = nullptr;
    QCheckBox* m_nextAnswer = nullptr;
    QCheckBox* m_closedCampaign = nullptr;
    QCheckBox* m_closedQst = nullptr;
    QPushButton* m_addMsgBtn = nullptr;
    QPushButton* m_editMsgBtn = nullptr;
    QPushButton* m_deleteMsgBtn = nullptr;
    QTableView* m_messagesView = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace KS
