#pragma once

#include "protocol/object/ks_object.h"

#include <QTreeWidget>

namespace KS {
class CKsChatUserList;
}

namespace KSUI {

// The people of an entity, grouped by role under coloured headers, each with a
// round photo and a name. The owner clears the tree before filling it again.
class UserListWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit UserListWidget(QWidget* parent = nullptr);

    static QString roleTitle(int role);

    // Asks the server who belongs to the entity of a sent questionnaire and adds
    // them; a failure is announced by the error queue and adds nobody.
    void fillFromEntity(KS::KsId entityId);
    // Adds the people of a user list, highest role first, each address once.
    void addUsers(const KS::CKsChatUserList& list);

    QSize sizeHint() const override;
};

} // namespace KSUI
