/*
 * Edits the user groups through one local list and an index that says which group the rights tree
 * and the filter page show. Those two widgets hold the edits of that group alone, so picking
 * another group, adding, deleting and saving first write them back, and stop there if the filters
 * are refused. A row of the list widget, the number in its item data and the position in the group
 * vector are kept equal, which is why the list is refilled after an insertion or a removal. The
 * signed-in account is checked again before anything is deleted or saved.
 */
#include "admin/groups/group_rights_dialog.h"

#include "admin/groups/group_rights_list_widget.h"
#include "admin/icons/admin_resources.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "core/ui/message_box.h"
#include "model/vault/data_vault.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/widgets/table_width.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScroller>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace KSUI {

namespace {

// The id is the position of the flag in a right set: fillRightsTree reads the flag with it and
// rightsText writes it back. A wrong id would therefore change another right.
struct RightEntry
{
    int id;
    const char* key;
};

// An initializer_list does not own its elements. Those of the table below last as long as the
// table does, because it is initialised at namespace scope.
struct RightCategory
{
    const char* key;
    std::initializer_list<RightEntry> rights;
};

// Catalogue keys, translated in the context "QObject".
const RightCategory kCatalogue[] = {
    {QT_TRANSLATE_NOOP("QObject", "campCategoryStr"),
     {{70, QT_TRANSLATE_NOOP("QObject", "delCampStr")}, {71, QT_TRANSLATE_NOOP("QObject", "reopenCampStr")}}},
    {QT_TRANSLATE_NOOP("QObject", "execCategoryStr"),
     {{40, QT_TRANSLATE_NOOP("QObject", "execCampStr")},
      {41, QT_TRANSLATE_NOOP("QObject", "execIntegStr")},
      {42, QT_TRANSLATE_NOOP("QObject", "doDashboardStr")},
      {43, QT_TRANSLATE_NOOP("QObject", "sendRelaunchStr")},
      {44, QT_TRANSLATE_NOOP("QObject", "closePubliStr")},
      {45, QT_TRANSLATE_NOOP("QObject", "runSqlStr")},
      {46, QT_TRANSLATE_NOOP("QObject", "runDashboardQstStr")},
      {47, QT_TRANSLATE_NOOP("QObject", "runCombinedActStr")},
      {48, QT_TRANSLATE_NOOP("QObject", "runUsersManStr")},
      {49, QT_TRANSLATE_NOOP("QObject", "runReplyRightsStr")}}},
    {QT_TRANSLATE_NOOP("QObject", "listCategoryStr"),
     {{0, QT_TRANSLATE_NOOP("QObject", "listActStr")},
      {1, QT_TRANSLATE_NOOP("QObject", "listTempStr")},
      {2, QT_TRANSLATE_NOOP("QObject", "browseLogsStr")},
      {3, QT_TRANSLATE_NOOP("QObject", "listPubliStr")},
      {4, QT_TRANSLATE_NOOP("QObject", "listAnswerStr")},
      {7, QT_TRANSLATE_NOOP("QObject", "listMessagesStr")},
      {9, QT_TRANSLATE_NOOP("QObject", "listProjectsStr")}}},
    {QT_TRANSLATE_NOOP("QObject", "answerCategoryStr"),
     {{60, QT_TRANSLATE_NOOP("QObject", "validAnswerStr")},
      {61, QT_TRANSLATE_NOOP("QObject", "acceptRefAnswerStr")},
      {62, QT_TRANSLATE_NOOP("QObject", "closeQstStr")},
      {63, QT_TRANSLATE_NOOP("QObject", "openAnswerWithAnswerStr")},
      {64, QT_TRANSLATE_NOOP("QObject", "openQstSentWithAnswerStr")}}},
    {QT_TRANSLATE_NOOP("QObject", "viewCategoryStr"),
     {{20, QT_TRANSLATE_NOOP("QObject", "viewAnswerStr")},
      {21, QT_TRANSLATE_NOOP("QObject", "viewTempStr")},
      {22, QT_TRANSLATE_NOOP("QObject", "viewActStr")},
      {23, QT_TRANSLATE_NOOP("QObject", "viewQstSentStr")}}},
    {QT_TRANSLATE_NOOP("QObject", "otherCategoryStr"),
     {{72, QT_TRANSLATE_NOOP("QObject", "delLogsStr")},
      {100, QT_TRANSLATE_NOOP("QObject", "manageMessagesStr")}}},
};

// The row of a list item: kept in its data, never found from its text.
constexpr int RowRole = Qt::UserRole;
// The right id of a tree item.
constexpr int RightIdRole = Qt::UserRole;

// Names the translation context outright, for GroupNameDialog: that class has no Q_OBJECT, so its
// own tr() would look the text up under QDialog.
QString dialogText(const char* source)
{
    return QCoreApplication::translate("KSUI::GroupRightsDialog", source);
}

// Predefined group names that the catalogue translates; others are shown as stored.
QString shownName(const KS::CKsGroup& group)
{
    return QCoreApplication::translate("KSUI::GroupRightsDialog", group.name().toUtf8().constData());
}

// Shows the warnings already collected by the error manager, whereas reportWarning passes a text
// of its own. Both do nothing when there is no manager.
void reportWarnings(const QString& title, QWidget* parent)
{
    if (KS::ErrorManager* manager = KS::AppContext::errorManager())
        manager->reportWarnings(title, parent);
}

void reportWarning(const QString& title, const QString& text, QWidget* parent)
{
    if (KS::ErrorManager* manager = KS::AppContext::errorManager())
        manager->reportWarning(title, text, parent);
}

// Compares the stored names exactly, case included, not the translated names that the list shows.
bool nameTaken(const KS::CKsGroupList& groups, const QString& name)
{
    return std::any_of(groups.groups.begin(), groups.groups.end(),
                       [&](const KS::CKsGroup& g) { return g.name() == name; });
}

} // namespace

// One dialog serves both adding and renaming. The privilege box is filled in either case and only
// hidden for a rename, so privilege() can be called at any time.
GroupRightsDialog::GroupNameDialog::GroupNameDialog(const QString& name, bool showPrivilege,
                                                    const KS::CKsGroupList& groups, QWidget* parent)
    : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(dialogText("Group name :"), this));
    m_name = new QLineEdit(name, this);
    layout->addWidget(m_name);
    m_privilege = new QComboBox(this);
    // The map key travels as the item's data, so that privilege() gets the number back without
    // depending on the shown name or the order of the items.
    for (auto it = groups.defaultRights.begin(); it != groups.defaultRights.end(); ++it)
        m_privilege->addItem(KS::privilegeName(it->first), it->first);
    m_privilege->setVisible(showPrivilege);
    layout->addWidget(m_privilege);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Cancel)->setText(dialogText("Cancel"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    grabGesture(Qt::TapAndHoldGesture);
}

QString GroupRightsDialog::GroupNameDialog::name() const
{
    return m_name->text();
}

int GroupRightsDialog::GroupNameDialog::privilege() const
{
    // With no item in the box the data is invalid and the result is 0.
    return m_privilege->currentData(Qt::UserRole).toInt();
}

// Builds the pages for the first group, which matches the initial current index of 0, and wires
// the signals once all the widgets exist. The size is worked out last, because it needs the filled
// filter table.
GroupRightsDialog::GroupRightsDialog() : QDialog(nullptr)
{
    LogonDialogs::hold(this, m_logon);
    initAdminResources();
    // Must precede fillRightsTree, which builds the tree from these categories.
    initRightCategories();
    setMinimumSize(KS::scaleFrom96Dpi(850), KS::scaleFrom96Dpi(700));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(tr("Groups"));

    auto* grid = new QGridLayout(this);
    m_tabs = new QTabWidget(this);
    // Stays false when there is no vault or the read fails; OK and the add button are then
    // disabled further down.
    bool loaded = false;
    if (KS::hasDataVault())
        m_groups = KS::dataVault().groups(false, &loaded);

    m_groupList = new GroupRightsListWidget(this);
    // Names are short: the tabs take the width.
    m_groupList->setMaximumWidth(KS::scaleFrom96Dpi(220));
    fillGroupList();
    if (m_groupList->count() > 0)
        m_groupList->setCurrentRow(0);

    auto* row = new QHBoxLayout;
    row->addWidget(m_groupList, 0);
    row->addWidget(m_tabs, 2);
    grid->addLayout(row, 0, 0);

    m_rightsTree = new QTreeWidget(this);
    if (!m_groups.groups.empty())
        fillRightsTree(m_groups.groups.front());
    m_tabs->addTab(m_rightsTree, QIcon(QStringLiteral(":/svgicons/group_rights")), tr("Group rights"));

    createModelFilterView();
    m_filterPage.view->resizeColumnsToContents();
    // No width sharing: the names and headers keep their content width, the
    // filtering columns stretch over the rest and a scroll bar shows the others.
    QScroller::grabGesture(m_filterPage.view->viewport(), QScroller::LeftMouseButtonGesture);
    m_tabs->addTab(m_filterPage.view, QIcon(QStringLiteral(":/svgicons/model_filters")), tr("Model filters"));

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    // OK sends the whole list: never one the server did not give.
    box->button(QDialogButtonBox::Ok)->setEnabled(loaded);
    grid->addWidget(box, 1, 0, Qt::AlignRight);
    m_addButton = new QPushButton(tr("Ajouter un groupe"), this);
    m_addButton->setEnabled(loaded);
    grid->addWidget(m_addButton, 1, 0, Qt::AlignLeft);

    m_groupList->setContextMenuHandler([this](const QPoint& pos) { groupMenu(pos); });
    // The clicked signal comes from the user's mouse alone, so the setCurrentRow calls in
    // showGroup and commitCurrent do not lead back into onGroupChanged.
    connect(m_groupList, &QListWidget::clicked, this, &GroupRightsDialog::onGroupChanged);
    connect(m_addButton, &QPushButton::clicked, this, &GroupRightsDialog::addGroup);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(box, &QDialogButtonBox::accepted, this, &GroupRightsDialog::saveGroups);

    // Wide enough for every model filter column at the width given above (the
    // filtering column at its title), within the screen: what the table does
    // not get of the window goes to the list and the margins.
    const QTableView* view = m_filterPage.view;
    const QHeaderView* header = view->horizontalHeader();
    // Starts with what surrounds the columns: the frame on both sides and room for a vertical
    // scroll bar.
    int tableWidth =
        2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        // A stretched section's present size only reflects the room the view has now, so its size
        // hint is taken instead, with a floor of 100 pixels at 96 dpi. The other sections were
        // already fitted to their contents above.
        tableWidth += header->sectionResizeMode(section) == QHeaderView::Stretch
                          ? std::max(header->sectionSizeHint(section), KS::scaleFrom96Dpi(100))
                          : header->sectionSize(section);
    }
    // The tabs lay their pages out only once shown: their pane's frame is counted
    // from the style, with a few pixels to spare.
    resize(minimumSize());
    // Applies the layout now, since the dialog is not shown yet and the widths read below would
    // otherwise be out of date.
    grid->activate();
    const int pane = 2 * m_tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_tabs) + 4;
    // The last argument is the width that the table does not get. With a window of 850, tabs of
    // 600 and a frame of 1, it is 850 - 600 + 6 = 256.
    widenToFit(this, tableWidth, width() - m_tabs->width() + pane);
}

// Translates the catalogue into the two members the tree is built from. The string list is needed
// beside the map because QMap sorts its keys, which would lose the display order. The translated
// name is the key, so two categories with the same translation would share one list of rights.
void GroupRightsDialog::initRightCategories()
{
    m_categories.clear();
    m_categoryRights.clear();
    for (const RightCategory& category : kCatalogue) {
        const QString name = QCoreApplication::translate("QObject", category.key);
        m_categories << name;
        QVector<QPair<int, QString>>& rights = m_categoryRights[name];
        for (const RightEntry& right : category.rights)
            rights.append({right.id, QCoreApplication::translate("QObject", right.key)});
    }
}

// Rebuilds the list from the group vector, in the same order. It has to run after each insertion
// or removal, or the stored rows would point at other groups. Clearing also drops the selection,
// so addGroup and deleteGroup call showGroup next.
void GroupRightsDialog::fillGroupList()
{
    m_groupList->clear();
    for (std::size_t i = 0; i < m_groups.groups.size(); ++i) {
        // Passing the list as parent also appends the item to it.
        auto* item = new QListWidgetItem(shownName(m_groups.groups[i]), m_groupList);
        item->setData(RowRole, int(i));
    }
}

// Shows the group's own flags as check marks, while the default rights of its privilege decide
// which of them can be changed. The tree is rebuilt from nothing, so unsaved check marks must be
// committed before the call.
void GroupRightsDialog::fillRightsTree(const KS::CKsGroup& group)
{
    // Looked up with find, so that a privilege without an entry falls back to a default set and
    // does not add one to the map.
    const auto allowedIt = m_groups.defaultRights.find(group.privilege);
    const KS::CRightSet allowed =
        allowedIt != m_groups.defaultRights.end() ? allowedIt->second : KS::CRightSet();
    m_rightsTree->clear();
    m_rightsTree->setRootIsDecorated(false);
    m_rightsTree->setHeaderHidden(true);
    for (const QString& category : qAsConst(m_categories)) {
        auto* top = new QTreeWidgetItem(m_rightsTree, QStringList{category});
        top->setDisabled(group.isDefault);
        for (const auto& right : m_categoryRights.value(category)) {
            auto* child = new QTreeWidgetItem(top, QStringList{right.second});
            child->setData(0, RightIdRole, right.first);
            child->setCheckState(0, group.rights().at(right.first) ? Qt::Checked : Qt::Unchecked);
            // A right is locked for a default group, for privilege 0 and when the privilege does
            // not allow it. The check mark still shows the stored flag, so a locked right is
            // written back unchanged by rightsText.
            child->setDisabled(group.isDefault || group.privilege == 0 || !allowed.at(right.first));
        }
    }
    m_rightsTree->expandAll();
}

QString GroupRightsDialog::rightsText(const KS::CRightSet& stored) const
{
    // Flags the catalogue does not show are kept as stored.
    QString text = stored.toString();
    for (int i = 0; i < m_rightsTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* top = m_rightsTree->topLevelItem(i);
        for (int j = 0; j < top->childCount(); ++j) {
            const QTreeWidgetItem* child = top->child(j);
            const int id = child->data(0, RightIdRole).toInt();
            // Keeps the index computed below between 0 and size - 1, whatever id the catalogue
            // holds.
            if (id < 0 || id >= KS::CRightSet::size)
                continue;
            // The text runs from the highest id down to 0: id 0 is the last character and id 70
            // stands 70 places before it.
            text[KS::CRightSet::size - 1 - id] =
                child->checkState(0) == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
        }
    }
    return text;
}

void GroupRightsDialog::createModelFilterView()
{
    // -1 stands for no group; otherwise the page starts on group 0, like the tree and the list.
    m_filterPage = KSUI::createModelFilterView(this, m_groups, m_groups.groups.empty() ? -1 : 0);
}

// The callers go on only when this returns true. Rights are stored before the filters are checked,
// so after a refusal the local copy has the new rights but still the old filters.
bool GroupRightsDialog::commitCurrent()
{
    // With no group shown there is nothing to write, which counts as success: a first group can
    // then be added to an empty list.
    if (m_currentIndex < 0 || std::size_t(m_currentIndex) >= m_groups.groups.size())
        return true;
    KS::CKsGroup& group = m_groups.groups[std::size_t(m_currentIndex)];
    group.setRights(KS::CRightSet(rightsText(group.rights())));
    // The filters are tried on a copy, so that refused ones never get into the list that
    // saveGroups sends.
    KS::CKsGroup probe = group;
    probe.filters = m_filterPage.model->groupFilters();
    if (!KS::checkGroupFilters(probe)) {
        reportWarnings(tr("Invalid configuration"), this);
        // A click has already moved the selection to the other group; this brings it back to the
        // one whose filters have to be corrected.
        m_groupList->setCurrentRow(m_currentIndex);
        return false;
    }
    group.filters = probe.filters;
    return true;
}

// Makes the given row current on the list, the tree and the filter page. It does not commit what
// they held, so callers do that first. A row outside the list, such as the -1 passed after the
// last group is deleted, empties both pages and leaves no current group.
void GroupRightsDialog::showGroup(int row)
{
    if (row < 0 || std::size_t(row) >= m_groups.groups.size()) {
        m_currentIndex = -1;
        m_rightsTree->clear();
        m_filterPage.model->setRows({});
        return;
    }
    fillRightsTree(m_groups.groups[std::size_t(row)]);
    m_groupList->setCurrentRow(row);
    m_currentIndex = row;
    m_filterPage.model->setRows(KS::groupFilterRows(m_groups, row));
    m_filterPage.view->resizeColumnsToContents();
    // Only sections 0 and 1 accept a filter; 2 to 6 have theirs turned off. This is set again for
    // each group shown, before the header signals its filters.
    for (int section = 0; section < 7; ++section)
        m_filterPage.header->setFilterEnabled(section, section <= 1);
    m_filterPage.header->emitFilterUpdated();
}

void GroupRightsDialog::onGroupChanged(const QModelIndex& index)
{
    // The pages still hold the previous group here, so its edits are written back before showGroup
    // replaces them.
    if (!commitCurrent())
        return;
    const QListWidgetItem* item = m_groupList->item(index.row());
    if (!item)
        return;
    showGroup(item->data(RowRole).toInt());
}

// Adds the group to the local list only; it goes out with the next save. An empty or already used
// name is reported and ends the call, so the user has to start the addition again.
void GroupRightsDialog::addGroup()
{
    // Done before the name is asked for: the new group becomes the current one at the end, and the
    // pages are then refilled.
    if (!commitCurrent())
        return;
    GroupNameDialog dialog(QString(), true, m_groups, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.name();
    if (name.isEmpty()) {
        reportWarning(tr("Invalid Configuration"), tr("Le nom du groupe ne peut pas être vide"), this);
        return;
    }
    if (nameTaken(m_groups, name)) {
        reportWarning(tr("Invalid Configuration"), tr("Le groupe %1 existe déjà.").arg(name), this);
        return;
    }
    // Id 0: the server creates it with the next save.
    KS::CKsGroup group(0);
    group.setName(name);
    group.privilege = dialog.privilege();
    m_groups.groups.push_back(group);
    fillGroupList();
    // The new group is the last one: with three groups before, the size is now 4 and row 3 is
    // shown.
    showGroup(int(m_groups.groups.size()) - 1);
}

// Takes a position in the coordinates of the list's viewport. Returns -1 over an empty area and
// for item data that is not a valid index, so any other result can index the group vector
// directly.
int GroupRightsDialog::rowOfItemAt(const QPoint& pos) const
{
    const QListWidgetItem* item = m_groupList->itemAt(pos);
    if (!item)
        return -1;
    bool ok = false;
    const int row = item->data(RowRole).toInt(&ok);
    return ok && row >= 0 && std::size_t(row) < m_groups.groups.size() ? row : -1;
}

void GroupRightsDialog::groupMenu(const QPoint& pos)
{
    const int row = rowOfItemAt(pos);
    // Default groups get no menu, so they can be neither renamed nor deleted from here.
    if (row < 0 || m_groups.groups[std::size_t(row)].isDefault)
        return;
    QMenu menu(this);
    QAction* rename = menu.addAction(tr("Rename the group"));
    QAction* remove = menu.addAction(tr("Delete the group"));
    // Null when the menu is dismissed, which matches neither action.
    QAction* chosen = menu.exec(m_groupList->viewport()->mapToGlobal(pos));
    if (chosen == rename)
        renameGroup(row);
    else if (chosen == remove)
        deleteGroup(row);
}

// Expects a valid row, as groupMenu has checked. Only the local name and the item's text change;
// the server gets the name on OK. No commit is needed, since the pages stay on their group and the
// vector keeps its order.
void GroupRightsDialog::renameGroup(int row)
{
    GroupNameDialog dialog(m_groups.groups[std::size_t(row)].name(), false, m_groups, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.name();
    if (name.isEmpty()) {
        reportWarning(tr("Invalid Configuration"), tr("Group name can't be empty."), this);
        return;
    }
    if (nameTaken(m_groups, name)) {
        reportWarning(tr("Invalid Configuration"), tr("Group %1 already exists.").arg(name), this);
        return;
    }
    m_groups.groups[std::size_t(row)].setName(name);
    if (QListWidgetItem* item = m_groupList->item(row))
        item->setText(name);
}

void GroupRightsDialog::deleteGroup(int row)
{
    // The current group's edits are kept before the list changes under them.
    if (!commitCurrent())
        return;
    // A copy, because the confirmation below runs its own event loop before the name and id are
    // used again.
    const KS::CKsGroup group = m_groups.groups[std::size_t(row)];
    auto* confirm = new QDialog(this);
    confirm->setWindowTitle(QString::fromLatin1(kMessageBoxTitle));
    auto* layout = new QVBoxLayout(confirm);
    auto* label = new QLabel(tr("Are you sure you want to delete the group %1 ?").arg(group.name()), confirm);
    // Group names are free text. Without this, QLabel could take one that looks like markup for
    // rich text and not show it as typed.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, confirm);
    box->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    // Ok deletes on the server at once: Return, even on a focused Ok, cancels.
    box->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    box->button(QDialogButtonBox::Cancel)->setDefault(true);
    box->button(QDialogButtonBox::Cancel)->setFocus();
    connect(box, &QDialogButtonBox::rejected, confirm, &QDialog::close);
    connect(box, &QDialogButtonBox::accepted, confirm, &QDialog::accept);
    layout->addWidget(box);
    const bool accepted = confirm->exec() == QDialog::Accepted;
    confirm->deleteLater();
    // The account is checked after exec returns, since another sign-in may have happened while the
    // question was open.
    if (!accepted || !m_logon.isCurrent())
        return;
    // A saved group goes from the server at once; a new one only from this list.
    if (group.id() > 0 && !(KS::hasDataVault() && KS::dataVault().deleteGroup(group)))
        return;
    // Reached for a new group, or once the server has deleted a saved one; when that deletion
    // fails, the local list stays as it was.
    m_groups.groups.erase(m_groups.groups.begin() + row);
    fillGroupList();
    // The rows after the erased one have moved down, so the old current index no longer holds. The
    // first group is shown, or none when the list is empty.
    showGroup(m_groups.groups.empty() ? -1 : 0);
}

// Commits the group on show, then hands the whole list over in one call, including new groups that
// still have id 0. An incomplete filter ends the call at the commit, with the dialog still open.
void GroupRightsDialog::saveGroups()
{
    if (!commitCurrent())
        return;
    // Closed by another sign-in: the cache now is that account's.
    if (!m_logon.isCurrent()) {
        reject();
        return;
    }
    if (!KS::hasDataVault() || !KS::dataVault().saveGroups(m_groups))
        reportWarnings(tr("Error"), this);
    accept();
}

} // namespace KSUI
