#pragma once

// Small widgets that each add one behaviour to a Qt widget, shared by several screens.

#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>

namespace KSUI {

class WaitingSpinnerWidget;

// Editable without insertion; Ctrl+C copies and Ctrl+V pastes the current text.
class CopyPasteComboBox : public QComboBox
{
public:
    explicit CopyPasteComboBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Ctrl+click and tap-and-hold emit ctrlClicked() instead of a click.
class CtrlAwarePushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CtrlAwarePushButton(QWidget* parent = nullptr);

signals:
    void ctrlClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
};

// The mouse cursor of each cell comes from the model's cursor role.
class CursorAwareTableView : public QTableView
{
public:
    explicit CursorAwareTableView(QWidget* parent = nullptr);
    void setCursorRole(int role) { m_cursorRole = role; }
    int cursorRole() const { return m_cursorRole; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int m_cursorRole = Qt::UserRole;
    QPersistentModelIndex m_hoveredIndex;
    int m_hoveredRow = -1;
    int m_hoveredColumn = -1;
    quintptr m_hoveredId = 0;
    const QAbstractItemModel* m_hoveredModel = nullptr;
};

// A soft shadow of fixed blur and offset.
class DropShadowEffect : public QGraphicsDropShadowEffect
{
public:
    explicit DropShadowEffect(QObject* parent = nullptr);
    static void applyTo(QWidget* widget);
};

// Keeps a full text and shows it elided when it does not fit in six lines.
class ElidedLabel : public QLabel
{
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_fullText;
};

// A centred message when the list is empty or not filled yet, and a spinner.
class EmptyAwareListWidget : public QListWidget
{
public:
    EmptyAwareListWidget(const QString& emptyText, const QString& placeholderText, QWidget* parent = nullptr);
    void startSpinner();
    void stopSpinner();

    QString emptyText;
    QString placeholderText;
    bool placeholderShown = true;
    QColor textColor = Qt::black;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WaitingSpinnerWidget* m_spinner;
};

// A transparent, read-only rich-text label whose height follows its document.
// Only http, https and mailto links open, and the document loads nothing from
// outside the program's resources.
class ExtendedLabel : public QTextBrowser
{
    Q_OBJECT

public:
    explicit ExtendedLabel(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
    static bool isOpenableLink(const QUrl& url);

signals:
    void resized();

public slots:
    void adjustSize(const QSizeF& size);
};

// Drag-only tree with a hand cursor over draggable items.
class DragableItemsTreeView : public QTreeView
{
public:
    explicit DragableItemsTreeView(QWidget* parent = nullptr);
    ~DragableItemsTreeView() override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_overrideSet = false;
};

// A row of framed caption-and-value boxes for the key figures among the columns.
class KpiListWidget : public QListWidget
{
public:
    struct Column
    {
        QString caption;
        quint8 flags = 0;
    };
    static constexpr quint8 KeyFigure = 8;

    KpiListWidget(const QList<Column>& columns, const QStringList& values, QWidget* parent = nullptr);
};

// A line edit whose context menu a callback supplies.
class ModelNameLineEdit : public QLineEdit
{
public:
    explicit ModelNameLineEdit(QWidget* parent = nullptr);
    void setContextMenuHandler(const std::function<void(const QPoint&)>& handler) { m_handler = handler; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::function<void(const QPoint&)> m_handler;
};

// Group rows painted as rounded bars with a chevron.
class TreeWidget : public QTreeWidget
{
public:
    explicit TreeWidget(QWidget* parent = nullptr);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    QIcon m_expandedIcon;
    QIcon m_collapsedIcon;
};

} // namespace KSUI
