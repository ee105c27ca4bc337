#pragma once

#include <QTableView>

namespace KSUI {

// The table of the users dialog: sorted by login, one whole row selected, and
// the row's context menu for administrators.
class UsersTableWidget : public QTableView
{
    Q_OBJECT
public:
    explicit UsersTableWidget(QWidget* parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// True when the logged-in user is an administrator (privilege 4).
bool currentUserIsAdministrator();

} // namespace KSUI
