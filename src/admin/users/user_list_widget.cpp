/*
 * Turns a list of people into cards under role headers. fillFromEntity() fetches the list from the
 * server and passes it to addUsers(), which sorts it by privilege, splits the address fields,
 * looks up known users in the session and queues one card per new address. The cards are built by
 * a callback that may run later, so it holds its own photo and name. Headers are found again by
 * their title, which makes roleTitle() the grouping key.
 */
#include "admin/users/user_list_widget.h"

#include "app/dialogs/logon_dialogs.h"
#include "app/shell/user_photo_widget.h"
#include "app/shell_resources.h"
#include "model/group/groups.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/widgets/card_list_fill.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace KSUI {

namespace {

const int kPhotoSize = 60;

const QImage& respondentPicture()
{
    // Made once, at the first call, and shared afterwards. The resources are initialised before
    // the icon path is looked up, and the picture is requested at 120 pixels, twice kPhotoSize.
    static const QImage picture = [] {
        initShellResources();
        return QIcon(QStringLiteral(":/images/mail-respondent")).pixmap(2 * kPhotoSize).toImage();
    }();
    return picture;
}

} // namespace

UserListWidget::UserListWidget(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTreeWidget { border: none; }"));
    setAutoScroll(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHeaderHidden(true);
    setExpandsOnDoubleClick(false);
    // Stops the user from folding a group; setExpanded() from code still works, and addUsers()
    // opens the groups that way.
    setItemsExpandable(false);
    setRootIsDecorated(false);
    setIndentation(0);
}

// An unlisted role falls under the default title. As addUsers() groups by this text, two roles
// with the same title would share one header.
QString UserListWidget::roleTitle(int role)
{
    switch (role) {
    case KS::PrivilegeValidator:
        return tr("Valideur");
    case KS::PrivilegeManager:
        return tr("Gestionnaire");
    case KS::PrivilegeDeveloper:
        return tr("Développeur");
    case KS::PrivilegeAdministrator:
        return tr("Admin");
    default:
        return tr("Répondant");
    }
}

void UserListWidget::fillFromEntity(KS::KsId entityId)
{
    // Becomes null if the widget is destroyed during exec(). It is tested first after the call,
    // before any member is used; the command and the scope are locals and do not depend on the
    // widget.
    QPointer<UserListWidget> self(this);
    KS::CKsCommandUserListInEntity command(entityId);
    // The list is read under the logon current when it is filled.
    const LogonScope readUnder;
    const bool exchanged = command.exec(readUnder.session(), true, -1);
    // The list may have gone with its window while the reply was awaited.
    if (!self || !exchanged || !command.isOk())
        return;
    addUsers(KS::CKsChatUserList(command));
}

void UserListWidget::addUsers(const KS::CKsChatUserList& list)
{
    std::vector<KS::ChatUser> entries = list.users;
    // Works on a copy, as the list is const. The stable sort keeps the given order within a role:
    // privileges 1, 4, 1 become 4, 1, 1 with the two 1s in their old order. New headers are
    // appended as they are met, so this order is also that of the groups.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const KS::ChatUser& a, const KS::ChatUser& b) { return a.privilege > b.privilege; });
    const QVector<KS::CKsUser> users = CSessionManager::instance()->users();
    // The first user of each address, as a search from the start finds it.
    QHash<QString, int> userByEmail;
    userByEmail.reserve(users.size());
    for (int i = 0; i < users.size(); ++i) {
        // insert() would replace an earlier index, so the test is what keeps the first user of an
        // address.
        if (!userByEmail.contains(users[i].email()))
            userByEmail.insert(users[i].email(), i);
    }
    static const QRegularExpression separators(QStringLiteral("(,|;)"));
    // Covers one call only. As the entries run from the highest privilege down, an address listed
    // under two roles appears under the higher one.
    QSet<QString> shown;
    // Every row goes in, one insertion per group, before any card is made; a
    // long list makes its cards as they come into view.
    CardTreeFill fill(this, 0);
    fill.makeCardsWhenShown();
    QList<QTreeWidgetItem*> groups;
    for (const KS::ChatUser& entry : entries) {
        const QString title = roleTitle(entry.privilege);
        // One entry may hold several addresses: "a,b;c" gives a, b and c, all under the role of
        // that entry. Spaces are not trimmed, so " b" and "b" count as different.
        for (const QString& address : entry.email.split(separators)) {
            if (shown.contains(address))
                continue;
            shown.insert(address);
            // An empty part is nobody, not a user whose e-mail is empty too.
            const int found = address.isEmpty() ? -1 : userByEmail.value(address, -1);
            const QImage photo = found >= 0 ? users[found].photo() : respondentPicture();
            const QString name = found >= 0 ? users[found].login() : address;

            QTreeWidgetItem* group = nullptr;
            // Searches the tree and not the list of groups, so a header left by an earlier call is
            // used again instead of being doubled.
            for (int i = 0; i < topLevelItemCount() && !group; ++i) {
                if (topLevelItem(i)->text(0) == title)
                    group = topLevelItem(i);
            }
            if (!group) {
                group = new QTreeWidgetItem(this, QStringList(title));
                group->setBackground(0, QColor(QStringLiteral("#20afd0")));
                group->setForeground(0, Qt::white);
                group->setTextAlignment(0, Qt::AlignCenter);
                group->setSizeHint(0, QSize(200, 50));
            }
            // Collects the headers touched by this call, new or found, for the expansion at the
            // end.
            if (!groups.contains(group))
                groups.append(group);
            // Photo and name are captured by value: the card may be made after this loop, and even
            // this method, has ended.
            fill.add(group, new QTreeWidgetItem, [photo, name](QTreeWidgetItem* child) -> QWidget* {
                auto* row = new QWidget;
                auto* layout = new QHBoxLayout(row);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(new UserPhotoWidget(photo, kPhotoSize, row));
                auto* label = new QLabel(name, row);
                // Keeps a name or address that contains markup characters from being read as rich
                // text.
                label->setTextFormat(Qt::PlainText);
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                label->setStyleSheet(QStringLiteral("font-weight: bold; color: #4e4e4e;"));
                layout->addWidget(label, 1);
                // The height of a tree row comes from its item, not from the widget placed on it,
                // so the card's size is handed to the item.
                if (row->sizeHint().isValid())
                    child->setSizeHint(0, row->sizeHint());
                return row;
            });
        }
    }
    fill.finish();
    for (QTreeWidgetItem* group : qAsConst(groups))
        group->setExpanded(true);
    resizeColumnToContents(0);
}

QSize UserListWidget::sizeHint() const
{
    // The width follows the content of the only column plus 20 pixels, so a column hint of 200
    // gives 220; the height stays that of the base class.
    return QSize(sizeHintForColumn(0) + 20, QTreeWidget::sizeHint().height());
}

} // namespace KSUI
