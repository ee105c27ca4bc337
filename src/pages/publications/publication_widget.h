#pragma once

#include "model/publication/ks_publication.h"

#include <QDateTime>
#include <QFrame>
#include <QPointer>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace KS {
class CKsAction;
class CKsModel;
class CKsProject;
} // namespace KS

namespace KSUI {

class PublicationChartView;
class ScreenshotWidget;

// A card of the publications mosaic: one model's campaigns, or its
// restitutions, with a date combo, the thumbnail, a chart and navigation.
class PublicationWidget : public QFrame
{
    Q_OBJECT
public:
    PublicationWidget(KS::CKsModel* model, bool restitution, QWidget* parent = nullptr);

    // 480 x 300 at 96 DPI, scaled to the screen.
    static QSize cardMinimumSize();
    // The first statement date of the combo at the start of its day; null when empty.
    virtual QDateTime publicationDate() const;

    KS::CKsModel* model() const { return m_model; }
    bool isRestitution() const { return m_restitution; }
    // The publication of the combo's current row, null when none or deleted.
    KS::CKsPublication* currentPublication() const;
    QComboBox* dateCombo() const { return m_dates; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* infoLabel() const { return m_info; }
    QPushButton* kindButton() const { return m_kindButton; }
    QPushButton* actionsButton() const { return m_actionsButton; }
    ScreenshotWidget* screenshot() const { return m_screenshot; }
    PublicationChartView* chart() const { return m_chart; }
    QFrame* chartFrame() const { return m_chartFrame; }

signals:
    void shouldGoToActions(KS::CKsProject* project, qint64 modelId);
    void shouldGoToRestitution(KS::CKsPublication* restitution);
    void shouldGoToReplies(KS::CKsPublication* campaign);
    void shouldGoToActionPreview(KS::CKsAction* action, qint64 statusId);
    void openRestitutionStreamRequested(const QString& blobName, const QByteArray& stream, qint64 rstId,
                                        bool markAsRead);
    void refreshRequest();

public slots:
    void onDateChanged();
    void onModelUpdated();
    void onModelAboutToBeDeleted();
    void onPublicationsLoaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<KS::CKsModel> m_model;
    bool m_restitution;
    ScreenshotWidget* m_screenshot = nullptr;
    QLabel* m_name = nullptr;
    QComboBox* m_dates = nullptr;
    QGridLayout* m_grid = nullptr;
    QPushButton* m_kindButton = nullptr;
    QPushButton* m_actionsButton = nullptr;
    QLabel* m_info = nullptr;
    PublicationChartView* m_chart = nullptr;
    QFrame* m_chartFrame = nullptr;
};

} // namespace KSUI

Q_DECLARE_METATYPE(QPointer<KS::CKsPublication>)
