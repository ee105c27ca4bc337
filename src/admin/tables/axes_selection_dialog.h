#pragma once

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QListView;
class QStandardItemModel;
class QVBoxLayout;

namespace KSUI {

// A stored list written as text joined by ';'. Read back, every part counts,
// empty ones too (a trailing separator gives an empty last name), so that
// what is checked and stored is what the text says.
QStringList splitAxes(const QString& text);
QString joinAxes(const QStringList& axes);

// Picks columns from a list of check boxes, in the list's order.
class AxesSelectionDialog : public QDialog
{
    Q_OBJECT
public:
    AxesSelectionDialog(const QStringList& columns, const QStringList& ticked, QWidget* parent = nullptr);

    // The ticked names in list order.
    QStringList selectedAxes() const;

    QListView* axesList() const { return m_axesList; }
    QStandardItemModel* itemModel() const { return m_model; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }

private:
    QVBoxLayout* m_verticalLayout;
    QListView* m_axesList;
    QDialogButtonBox* m_buttonBox;
    QStandardItemModel* m_model;
};

} // namespace KSUI
