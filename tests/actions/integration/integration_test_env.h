#pragma once

// What the integration dialog tests share: the stand-in's table list (1135)
// through the editor environment, a catcher of the boxes a dialog shows, and
// the screenshots folder.
#include "admin/tables/axes_selection_dialog.h"
#include "core/ui/error_box.h"
#include "support/action_editor_env.h"

#include <QAbstractButton>
#include <QListView>
#include <QMessageBox>
#include <QStandardItemModel>

namespace KSTest {

// Saves the widget under <build>/screenshots/integration/<name>.png.
inline bool saveIntegrationScreenshot(QWidget* widget, const QString& name)
{
    const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
    QDir(root).mkpath(QStringLiteral("screenshots/integration"));
    return saveScreenshot(widget, QStringLiteral("integration/") + name);
}

// Records the text of every error or message box that comes up and closes it
// with the given answer; axes pickers get their names ticked and are accepted.
class BoxCatcher
{
public:
    QStringList texts;
    QStringList titles;
    // Names to tick in an axes picker (all others unticked); what it listed.
    QStringList tick;
    QStringList listed;
    bool answerYes = true;

    BoxCatcher()
        : m_answerer([this](QWidget* w) {
              if (auto* box = qobject_cast<KSUI::ErrorBox*>(w)) {
                  titles << box->windowTitle();
                  texts << box->text();
                  QTimer::singleShot(0, box, &QDialog::accept);
              } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                  titles << box->windowTitle();
                  texts << box->text();
                  QAbstractButton* b = box->button(answerYes ? QMessageBox::Yes : QMessageBox::No);
                  if (!b)
                      b = box->button(QMessageBox::Ok);
                  QTimer::singleShot(0, b, &QAbstractButton::click);
              } else if (auto* axes = qobject_cast<KSUI::AxesSelectionDialog*>(w)) {
                  QStandardItemModel* m = axes->itemModel();
                  listed.clear();
                  for (int r = 0; r < m->rowCount(); ++r) {
                      listed << m->item(r)->text();
                      m->item(r)->setCheckState(tick.contains(m->item(r)->text()) ? Qt::Checked
                                                                                  : Qt::Unchecked);
                  }
                  QTimer::singleShot(0, axes, &QDialog::accept);
              } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
                  titles << dialog->windowTitle();
                  QTimer::singleShot(0, dialog, &QDialog::reject);
              }
          })
    {
    }

private:
    ModalAnswerer m_answerer;
};

inline KS::Table cachedTable(const QString& name)
{
    const std::vector<KS::Table>& tables = KS::dataVault().dbTables(false).tables;
    const auto found = KS::findTableByName(tables, name);
    return found == tables.end() ? KS::Table() : *found;
}

inline KS::Table table(const QString& name, KS::TableType type, const QStringList& columns)
{
    KS::Table t;
    t.name = name;
    t.type = type;
    for (const QString& c : columns)
        t.columns.push_back({c, QStringLiteral("nvarchar")});
    return t;
}

} // namespace KSTest
