#include "admin/users/user_list_widget.h"

#include "app/shell/user_photo_widget.h"
#include "app/shell_resources.h"
#include "model/group/groups.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/widgets/card_list_fill.h"

#include <QHBoxLayout>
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
    setItemsExpandable(false);
    setRootIsDecorated(false);
    setIndentation(0);
}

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
    QPointer<UserListWidget> self(this);
    KS::CKsCommandUserListInEntity command(entityId);
    const bool exchanged = command.exec(CSessionManager::instance()->sessionCopy(), true, -1);
    // The list may have gone with its window while the reply was awaited.
    if (!self || !exchanged || !command.isOk())
        return;
    addUsers(KS::CKsChatUserList(command));
}

void UserListWidget::addUsers(const KS::CKsChatUserList& list)
{
    std::vector<KS::ChatUser> entries = list.users;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const KS::ChatUser& a, const KS::ChatUser& b) { return a.privilege > b.privilege; });
    const QVector<KS::CKsUser> users = CSessionManager::instance()->users();
    static const QRegularExpression separators(QStringLiteral("(,|;)"));
    QSet<QString> shown;
    // The rows go in group by group once all are made: one insertion per group.
    using Rows = QList<QPair<QTreeWidgetItem*, QWidget*>>;
    QList<QPair<QTreeWidgetItem*, Rows>> pending;
    for (const KS::ChatUser& entry : entries) {
        const QString title = roleTitle(entry.privilege);
        for (const QString& address : entry.email.split(separators)) {
            if (shown.contains(address))
                continue;
            shown.insert(address);
            // An empty part is nobody, not a user whose e-mail is empty too.
            const KS::CKsUser* user = address.isEmpty() ? nullptr : KS::findUserByEmail(users, address);

            QTreeWidgetItem* group = nullptr;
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
            if (pending.isEmpty() || pending.last().first != group)
                pending.append(qMakePair(group, Rows()));
            auto* child = new QTreeWidgetItem;

            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(
                new UserPhotoWidget(user ? user->photo() : respondentPicture(), kPhotoSize, row));
            auto* name = new QLabel(user ? user->login() : address, row);
            name->setTextFormat(Qt::PlainText);
            name->setWordWrap(true);
            name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            name->setStyleSheet(QStringLiteral("font-weight: bold; color: #4e4e4e;"));
            layout->addWidget(name, 1);
            if (row->sizeHint().isValid())
                child->setSizeHint(0, row->sizeHint());
            pending.last().second.append(qMakePair(child, row));
        }
    }
    for (const auto& rows : qAsConst(pending)) {
        addTreeCardRows(rows.first, rows.second, 0);
        rows.first->setExpanded(true);
    }
    resizeColumnToContents(0);
}

QSize UserListWidget::sizeHint() const
{
    return QSize(sizeHintForColumn(0) + 20, QTreeWidget::sizeHint().height());
}

} // namespace KSUI
