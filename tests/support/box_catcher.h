#pragma once

// Answers the boxes and pickers a table dialog opens, recording what they showed.
#include "admin/tables/axes_selection_dialog.h"
#include "core/ui/error_box.h"
#include "support/widget_env.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTimer>

namespace KSTest {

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

} // namespace KSTest
