#pragma once

#include "app/dialogs/logon_dialogs.h"

#include <QDialog>
#include <QImage>

class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace KS {

class CKsProject;

// Creates a project or renames one and chooses its picture: a sector picture
// or a JPEG file.
class ProjectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ProjectDialog(QWidget* parent = nullptr);

    QDialogButtonBox* buttonBox() const { return m_buttons; }
    // The picture taken from a file or from the edited project; null when none.
    const QImage& picture() const { return m_picture; }
    // The stock picture a project without its own shows.
    static QImage defaultPicture();

public slots:
    bool insert();
    bool edit(KS::CKsProject* project);

private:
    void choosePicture();
    void fillProject(CKsProject& project) const;

    // The project is saved for the account the dialog opened for, or not at all.
    KSUI::LogonScope m_logon;

    QLineEdit* m_name = nullptr;
    QRadioButton* m_fromList = nullptr;
    QRadioButton* m_fromFile = nullptr;
    QComboBox* m_sectors = nullptr;
    QPushButton* m_browse = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QImage m_picture;
};

} // namespace KS
