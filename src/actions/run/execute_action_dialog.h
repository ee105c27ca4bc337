#pragma once

#include "app/dialogs/logon_dialogs.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QDialogButtonBox;

namespace KS {
class CKsAction;
class CKsActionWithKernel;
} // namespace KS

namespace KSUI {

// The base of the dialogs that confirm an action's run, and the run itself:
// prepare on the server, confirm, execute, wait for the end and report.
class ExecuteActionDialog : public QDialog
{
    Q_OBJECT
public:
    // Called when an execution ended in preview mode.
    using PreviewCallback = std::function<void(KS::CKsActionWithKernel*, qint64)>;

    // Result codes of a run.
    enum RunResult
    {
        Executed = 0,
        Failed = 1, // already shown
        NothingToReport = 2
    };

    // The run goes with the logon current when it starts, or not at all.
    static int runAction(KS::CKsAction* action, QWidget* parent, const PreviewCallback& preview);
    static int executeAction(KS::CKsAction* action, QWidget* parent, const PreviewCallback& preview,
                             const LogonScope& logon);

    // The run dialog of the action's type, with `parent`; null for a type
    // without a dialog. `refused` is set when the action has not the class its
    // type needs.
    static ExecuteActionDialog* createFor(KS::CKsAction* action, QWidget* parent, bool* refused);

    KS::CKsAction* action() const { return m_action; }
    // What the prepared action lacks for a run through this dialog; the run
    // shows them together and stops before the dialog when there are any.
    virtual QStringList configurationProblems() const;
    // What the prepared action lacks without preventing the run: told in one
    // box before the dialog opens.
    virtual QStringList configurationWarnings() const;
    QDialogButtonBox* buttonBox() const { return m_buttons; }

protected:
    ExecuteActionDialog(KS::CKsAction* action, QWidget* parent);
    // Run by each subclass's constructor, so that the content is its own.
    void buildLayout();

    virtual void storeToAction() = 0;
    virtual QWidget* createContentWidget(QWidget* parent);
    // Queues its refusals in the error manager and answers false.
    virtual bool validateInput();

private:
    void onAccepted();

    KS::CKsAction* m_action;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace KSUI
