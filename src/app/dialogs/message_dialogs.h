/*
 * Dialogs for validating replies, reading a server log and showing an SQL script, together with
 * the table model for the log entries. What they show goes in through the constructors, and no
 * setter for it is declared, so new content takes a new dialog. The accessors lend out the inner
 * widgets without giving them away. ValidationDialog also carries an answer back to its caller:
 * the comment and which action is meant.
 */
#pragma once

#include "model/action/action_log.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class QTextEdit;

namespace KSUI {

class RichTextEdit;
class CGenericFilterProxyModel;

// Asks a manager for a comment when validating or invalidating replies.
class ValidationDialog : public QDialog
{
    Q_OBJECT
public:
    // For a selection of replies and how many of them each action applies to.
    ValidationDialog(int selected, int validatable, int invalidatable, int withoutResponse,
                     QWidget* parent = nullptr);
    // For one reply, validated or invalidated.
    explicit ValidationDialog(bool validate, QWidget* parent = nullptr);

    RichTextEdit* commentEditor() const { return m_comment; }
    QPushButton* validateButton() const { return m_validateButton; }
    QPushButton* invalidateButton() const { return m_invalidateButton; }
    QLabel* headerLabel() const { return m_header; }
    QLabel* summaryLabel() const { return m_summary; }

public slots:
    QString getComment() const;
    // The flag starts as true, so a true here does not prove that the user chose anything: read it
    // together with the dialog's result.
    bool isValidate() const { return validate; }

private:
    void build(const QString& title, const QString& summary, bool showValidate, bool showInvalidate,
               bool validateActive, bool invalidateActive, bool titleIsHeader);
    QPushButton* makeButton(const QString& icon, const QString& text, bool active);

    RichTextEdit* m_comment = nullptr;
    bool validate = true;
    QLabel* m_header = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_validateButton = nullptr;
    QPushButton* m_invalidateButton = nullptr;
};

// The entries of a server log: number, time stamp, type and text.
class LogsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit LogsModel(const KS::LogEntryList& entries, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Held by value and filled at construction. The overrides are const and no setter is declared,
    // so a log fetched later needs a new model.
    KS::LogEntryList m_entries;
};

class LogsViewDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LogsViewDialog(const KS::LogEntryList& entries, QWidget* parent = nullptr);
    QTableView* table() const { return m_table; }
    CGenericFilterProxyModel* proxy() const { return m_proxy; }

private:
    QTableView* m_table = nullptr;
    CGenericFilterProxyModel* m_proxy = nullptr;
};

// Shows the SQL script that creates a database table.
class SqlCreationDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SqlCreationDialog(const QString& script, QWidget* parent = nullptr);
    QTextEdit* textEdit() const { return m_text; }

private:
    QTextEdit* m_text = nullptr;
};

class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Declared without values, so code including this header can read both numbers but cannot use
    // them as constant expressions, such as a case label or an array bound.
    static const int kReleaseYear;
    static const int kBuildNumber;
};

} // namespace KSUI
