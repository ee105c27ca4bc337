#pragma once

#include <QObject>

#include <functional>

class QComboBox;
class QGridLayout;
class QMenu;
class QPoint;

namespace KS {
struct TableColumnRef;
}

namespace KSUI {

class CopyPasteComboBox;
class ModelNameLineEdit;
class TableDataButton;

// The statement date table and its source column of the diffusion panels,
// written at once into the configuration's reference.
class StatementDateRow : public QObject
{
    Q_OBJECT
public:
    // Puts its widgets on row 8 of the grid, labels included.
    StatementDateRow(KS::TableColumnRef* ref, const QString& tableLabel, CopyPasteComboBox* tableCombo,
                     QGridLayout* grid, QWidget* panel);

    // Shows the stored table and column; a table the database lost is dropped.
    void load();
    // Connects the column combo to the configuration, after loading.
    void connectColumn();
    // Re-reads the cached table list, keeping the chosen texts.
    void refresh();

    CopyPasteComboBox* tableCombo() const { return m_table; }
    QComboBox* columnCombo() const { return m_column; }
    TableDataButton* dataButton() const { return m_data; }

private:
    void onTableActivated(const QString& text);

    KS::TableColumnRef* m_ref;
    CopyPasteComboBox* m_table;
    QComboBox* m_column;
    TableDataButton* m_data;
};

// The file name editor's context menu: the standard entries, then the
// sections the panel adds, shown at the clicked point.
void installVariablesMenu(ModelNameLineEdit* edit, const std::function<void(QMenu*)>& addSections);
// Inserts "[[variable]]" at the editor's cursor.
void insertVariableAt(ModelNameLineEdit* edit, const QString& variable);

} // namespace KSUI
