#pragma once

#include "model/publication/ks_publication.h"

#include <QListWidget>

namespace KS {
class CKsProject;
class DataVault;
} // namespace KS

// The two lists of the home page. The projects layer brings their cards; these
// show one line per entry from the client cache, with the same signals.
namespace KSUI {

class ProjectList : public QListWidget
{
    Q_OBJECT
public:
    explicit ProjectList(QWidget* parent = nullptr);

public slots:
    // The cached projects unless fromServer is set or the cache is empty; then
    // the cache pulls them and the list fills on its update.
    void refresh(bool fromServer);

signals:
    void refreshRequest();
    void shouldGoToPublications(KS::CKsProject* project);
    void shouldGoToTemplates(KS::CKsProject* project);

private:
    void fill();
};

class NotificationList : public QListWidget
{
    Q_OBJECT
public:
    explicit NotificationList(QWidget* parent = nullptr);

public slots:
    void refresh(bool force);

signals:
    void shouldGoToReplies(qint64 projectId, const KS::KsPublicationId& campaignId, qint64 QId);
    void shouldGoToRestitution(qint64 projectId, const KS::KsPublicationId& restitutionId, qint64 QId);

private:
    void fill();
};

} // namespace KSUI
