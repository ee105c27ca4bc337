#pragma once

#include "model/vault/pulled_list.h"

#include <QFrame>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>

class QIODevice;
class QLabel;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace KS {
class CKsModel;
class CQst;
class CSheetView;
} // namespace KS

namespace KSUI {

class ScreenshotWidget;
class WaitingSpinnerWidget;

// The card of one model (questionnaire template) on the templates page.
class TemplateWidget : public QFrame
{
    Q_OBJECT
public:
    TemplateWidget(KS::CKsModel* model, QListWidgetItem* item, QWidget* parent = nullptr);

    KS::CKsModel* model() const { return m_model; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expand);
    void showMenu(const QPoint& globalPos);
    // The menu for the current user; null below privilege 3.
    QMenu* createMenu();

    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }
    QLabel* lastEditLabel() const { return m_lastEdit; }
    QLabel* lastEditIcon() const { return m_lastEditIcon; }
    ScreenshotWidget* preview() const { return m_preview; }
    QFrame* previewStrip() const { return m_strip; }
    QPushButton* lastPublicationButton() const { return m_lastPublication; }
    const QPixmap& previewPixmap() const { return m_previewPixmap; }

    // The proposed base name of an export: no folders, nothing the file
    // systems refuse.
    static QString exportFileName(const KS::CKsModel& model);

signals:
    void shouldGoToLastPublication(KS::CKsModel* model);
    void shouldRefreshModelsList(bool newModelCreated);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void onModelAboutToBeUpdated();
    void onModelUpdated();
    void onModelAboutToBeDeleted();
    void onPullFailed(KS::PulledList list, QObject* parent);
    void onExpandBtnClicked();
    void onExportModel();
    void onDuplicateModel();
    void onEditModel();
    void onMoveModel();
    void onDeleteModel();
    void onModelStatistics();

private:
    QPointer<KS::CKsModel> m_model;
    QListWidgetItem* m_item;
    bool m_expanded = true;
    QPushButton* m_expand = nullptr;
    QFrame* m_strip = nullptr;
    QLabel* m_title = nullptr;
    ScreenshotWidget* m_preview = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_lastEdit = nullptr;
    QLabel* m_lastEditIcon = nullptr;
    QPushButton* m_lastPublication = nullptr;
    WaitingSpinnerWidget* m_spinner = nullptr;
    QPixmap m_previewPixmap;
};

} // namespace KSUI

namespace KS {

// The picture of a package's first sheet that the template cards show.
class TemplateScreenshot : public QObject
{
public:
    TemplateScreenshot(const QString& path, const QSize& size, QWidget* parent = nullptr);
    ~TemplateScreenshot() override;

    void render(const QSize& size);
    const QPixmap& pixmap() const { return m_pixmap; }

    // Writes the picture of the package into the device; nothing when the
    // package cannot be read.
    static void saveThumbnail(QIODevice* device, const char* format, const QString& path, const QSize& size,
                              QWidget* parent = nullptr);

private:
    std::unique_ptr<CQst> m_document;
    // Made for the document and destroyed before it, unless its parent went first.
    QPointer<CSheetView> m_view;
    QPixmap m_pixmap;
};

} // namespace KS
