#pragma once

#include "actions/compartments/compartment_tree_model.h"

#include <QWidget>

namespace KS {
class ActionLaunchPublicationConfig;
}

namespace KSUI {

class CompartmentTreeItemDelegate;
class TapAndHoldRightClickTreeView;

// The colours of the compartment kinds, below the tree.
class CompartmentTreeLegendWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The "Data" tab of the action editors: the compartment tree with its legend.
class CompartmentTreeWidget : public QWidget
{
    Q_OBJECT
public:
    CompartmentTreeWidget(qint64 modelId, const std::vector<KS::Compartment>& compartments,
                          KS::ActionLaunchPublicationConfig* launchConfig, bool integrationMode,
                          QWidget* parent = nullptr);
    ~CompartmentTreeWidget() override;

    bool checkValidity(KS::ExportMode mode) const;
    std::vector<KS::Compartment> compartmentList() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TapAndHoldRightClickTreeView* view() const { return m_view; }
    CompartmentTreeModel* model() const { return m_model; }
    CompartmentTreeItemDelegate* delegate() const { return m_delegate; }

public slots:
    void refreshClientDB();

private:
    TapAndHoldRightClickTreeView* m_view;
    CompartmentTreeModel* m_model;
    CompartmentTreeItemDelegate* m_delegate;
    CompartmentTreeLegendWidget* m_legend;
};

// Every named destination table is in the client database and, in integration
// mode, has the columns its axes name; what is not is queued as a message.
bool checkCompartmentTables(const std::vector<KS::Compartment>& compartments, bool integrationMode,
                            const std::vector<KS::Table>& tables);

} // namespace KSUI
