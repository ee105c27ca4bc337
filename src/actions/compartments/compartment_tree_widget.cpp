/*
 * Checks the destination tables of a set of compartments against the known database tables, then
 * shows the compartments as an expanded tree above a colour legend. The constructor runs the check
 * first, and builds view, model and delegate whatever its outcome. Validity and the edited
 * compartments are read back from the model, while a database refresh goes to the delegate. An
 * event filter on the widget itself has the delegate restore the cursor once the mouse is off the
 * tree.
 */
#include "actions/compartments/compartment_tree_widget.h"

#include "actions/compartments/compartment_tree_delegate.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "model/vault/data_vault.h"
#include "ui/kit/widgets/tap_and_hold_right_click_tree_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace KSUI {

namespace {

int scaled(int v)
{
    return KS::scaleFrom96Dpi(v);
}

// Without an error manager the message is dropped, so a caller must record the failure on its own,
// as checkCompartmentTables does with ok.
void queueCheck(const QString& message)
{
    if (KS::ErrorManager* errors = KS::AppContext::errorManager())
        errors->addMessage(message, KS::ErrorKindClient, false);
}

QStringList missing(const QStringList& names, const QStringList& columns)
{
    QStringList out;
    for (const QString& n : names) {
        // Case counts: names {id, Date} against columns {id, date} give {Date}.
        if (!columns.contains(n, Qt::CaseSensitive))
            out << n;
    }
    return out;
}

} // namespace

bool checkCompartmentTables(const std::vector<KS::Compartment>& compartments, bool integrationMode,
                            const std::vector<KS::Table>& tables)
{
    bool ok = true;
    for (const KS::Compartment& c : compartments) {
        const QString name = KS::displayName(c, true);
        for (const KS::CompartmentTable& t : c.tables) {
            // A compartment starts with an unnamed table, so an empty name means no destination
            // yet and is not an error.
            if (t.TableName.isEmpty())
                continue;
            const auto table = KS::findTableByName(tables, t.TableName);
            if (table == tables.end()) {
                queueCheck(
                    CompartmentTreeWidget::tr("In Compartment \"%1\" table \"%2\" does not exist in database")
                        .arg(name, t.TableName));
                ok = false;
                continue;
            }
            if (!integrationMode)
                continue;
            const QStringList columns = table->columnNames();
            // Shares ok with the loop; an empty list neither queues a message nor fails the check.
            // The three values go into one arg call, so a %1 inside a name is not replaced in
            // turn.
            auto report = [&](const QString& text, const QStringList& absent) {
                if (absent.isEmpty())
                    return;
                queueCheck(text.arg(name, t.TableName, absent.join(QStringLiteral(", "))));
                ok = false;
            };
            // Type 1 tests key and update axes apart and can queue two messages for one table;
            // type 0 tests the custom axes; other values get no column check.
            if (t.integrationType == 1) {
                report(CompartmentTreeWidget::tr(
                           "In Compartment \"%1\" table \"%2\" the folowing key axes does not exist : %3"),
                       missing(t.KeyAxes, columns));
                report(CompartmentTreeWidget::tr(
                           "In Compartment \"%1\" table \"%2\" the folowing update axes does not exist : %3"),
                       missing(t.UpdateAxes, columns));
            } else if (t.integrationType == 0) {
                report(CompartmentTreeWidget::tr(
                           "In Compartment \"%1\" table \"%2\" the folowing custom axes does not exist : %3"),
                       missing(t.axes, columns));
            }
        }
    }
    return ok;
}

QSize CompartmentTreeLegendWidget::sizeHint() const
{
    return QSize(width(), scaled(40));
}

void CompartmentTreeLegendWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int h = sizeHint().height();
    // Three boxes share what four gaps leave. If scaling changes nothing and the width is 800, b
    // is (800 - 80) / 3 = 240, the boxes start at 20, 280 and 540, and the last ends at 780.
    const int b = (width() - 4 * scaled(20)) / 3;
    const QColor colours[] = {QColor(0xfabf8f), QColor(0x9bbb59), QColor(0x95b3d7)};
    const QString texts[] = {tr("Multi-tabs"), tr("Pattern"), tr("Transposition")};
    for (int i = 0; i < 3; ++i) {
        const QRect box(scaled(20) + i * (b + scaled(20)), h / 4, b, h / 2);
        painter.fillRect(box, colours[i]);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, texts[i]);
    }
}

CompartmentTreeWidget::CompartmentTreeWidget(qint64 modelId, const std::vector<KS::Compartment>& compartments,
                                             KS::ActionLaunchPublicationConfig* launchConfig,
                                             bool integrationMode, QWidget* parent)
    : QWidget(parent)
{
    std::vector<KS::Table> tables;
    // Without a data vault the list stays empty, and each named table then counts as not existing.
    if (KS::hasDataVault())
        tables = KS::dataVault().dbTables(false).tables;
    if (!checkCompartmentTables(compartments, integrationMode, tables)) {
        if (KS::ErrorManager* errors = KS::AppContext::errorManager())
            errors->reportWarnings(tr("Unknown statement date table"), this);
    }
    // Needed for MouseMove events while no button is pressed; eventFilter relies on them.
    setMouseTracking(true);
    installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new TapAndHoldRightClickTreeView(this);
    m_legend = new CompartmentTreeLegendWidget(this);
    layout->addWidget(m_view);
    layout->addWidget(m_legend);
    m_model = new CompartmentTreeModel(compartments, integrationMode, m_view);
    m_view->setModel(m_model);
    m_delegate = new CompartmentTreeItemDelegate(modelId, launchConfig, m_view);
    m_view->setItemDelegate(m_delegate);
    m_view->header()->hide();
    // Must follow setModel, as it expands the items of the current model; the tree's shape is
    // fixed, so once is enough.
    m_view->expandAll();
    m_view->setIndentation(scaled(30));
    m_view->setMouseTracking(true);
    setMinimumSize(scaled(800), scaled(500));
}

// The delegate's cursor owner restores the cursor when it goes with the view.
CompartmentTreeWidget::~CompartmentTreeWidget() = default;

bool CompartmentTreeWidget::checkValidity(KS::ExportMode mode) const
{
    return m_model->checkValidity(mode);
}

std::vector<KS::Compartment> CompartmentTreeWidget::compartmentList() const
{
    return m_model->compartmentList();
}

void CompartmentTreeWidget::refreshClientDB()
{
    m_delegate->updateTableComboModel();
}

bool CompartmentTreeWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        if (event->type() == QEvent::Leave) {
            m_delegate->restoreCursor();
        } else if (event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->pos();
            // The layout has no margins and the view comes first, so the view starts at this
            // widget's top-left corner and its size alone gives its rectangle.
            if (!QRect(0, 0, m_view->width(), m_view->height()).contains(p))
                m_delegate->restoreCursor();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace KSUI
