/*
 * Holds one questionnaire in memory and starts its loading and saving. The document owns the
 * workbook, the undo history, the components and the multitab groups, while package work goes to a
 * CQstReader or CQstAnswersWriter made for a single call. Loading and saving are refused while the
 * workbook is busy. Both the destructor and clear() drop the undo history before they touch the
 * sheets. The pattern lookups walk the sheets in workbook order and rely on each one being a
 * CQstSheet.
 */
#include "qst/package/qst_document.h"

#include "qst/components/component_definition.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_answers_writer.h"
#include "qst/package/qst_reader.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "sheet/formula/formula.h"

#include <QBuffer>
#include <QFile>
#include <QWidget>

namespace KS {

// The first sheet is inserted in the body, when the members declared after m_workbook, such as the
// cancel manager, already exist.
CQst::CQst(const QString& cultureName)
    : properties(this), serverInfo(this), m_workbook(std::make_unique<CQstWorkbook>(this, cultureName))
{
    properties.reset();
    serverInfo.reset();
    m_workbook->insertSheet(QStringLiteral("Feuil1"), -1);
}

CQst::~CQst()
{
    m_cancelManager.setSuspended(true);
    m_cancelManager.reset(false);
    m_multitabGroups.clear();
    while (!m_components.empty())
        m_components.pop_back();
    // Released by hand while the cancel manager still exists; left to member order, the workbook
    // would be destroyed after it.
    m_workbook.reset();
}

// logFilePath and serverInfoCheck keep their values, so a caller can set them before a load that
// empties the document.
void CQst::clear()
{
    // Records point into the sheets: the history goes first, silently.
    m_cancelManager.setSuspended(true);
    m_cancelManager.reset(false);
    m_cancelManager.setSuspended(false);
    m_workbook->clear();
    properties.reset();
    serverInfo.reset();
    m_multitabGroups.clear();
    while (!m_components.empty())
        m_components.pop_back();
    m_componentNumbers.clear();
    preview = false;
    definitionEntries.clear();
    comment.clear();
    numberFormatIds.clear();
}

bool CQst::isBusy() const
{
    return m_workbook->isViewEditing() || (m_workbook->flags() & CWorkbook::ViewUpdatesSuspended) ||
           m_workbook->updateCount() > 0;
}

int CQst::save(const QString& path, bool draft)
{
    if (isBusy())
        return 3;
    CQstAnswersWriter writer(this);
    return writer.saveFile(path, draft);
}

// The busy check comes before the clearing, so a busy document leaves the caller's bytes as they
// were; a failure after that does not.
int CQst::saveToData(QByteArray& bytes, bool draft)
{
    if (isBusy())
        return 3;
    bytes.clear();
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadWrite))
        return 1;
    CQstAnswersWriter writer(this);
    return writer.save(&buffer, draft);
}

// When the document is busy or the file cannot be opened, errorText is left alone and only the
// result code tells.
int CQst::load(const QString& path, QString& errorText)
{
    if (isBusy())
        return LoadBusy;
    m_workbook->log(LogInfo, QString(75, QLatin1Char('*')));
    m_workbook->log(LogInfo, QStringLiteral("Loading '%1'").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LoadCannotOpen;
    // Refused before reading: a package over the size bound never enters memory.
    if (file.size() > CQstReader::kMaxPackageBytes) {
        if (errorText.isEmpty())
            errorText = CQstReader::fallbackErrorText(LoadDecompressError);
        return LoadDecompressError;
    }
    const QByteArray bytes = file.readAll();
    CQstReader reader(this);
    return reader.load(bytes, errorText);
}

int CQst::loadFromData(const QByteArray& bytes, QString& errorText)
{
    if (isBusy())
        return LoadBusy;
    CQstReader reader(this);
    return reader.load(bytes, errorText);
}

// Incomplete server information is enough for preview mode, so an incomplete restitution is in
// preview mode although isRestitution() is false for it.
bool CQst::isPreviewMode() const
{
    if (preview || serverInfo.isIncomplete() || serverInfo.forcePreview)
        return true;
    return serverInfo.restitution;
}

bool CQst::isRestitution() const
{
    return !serverInfo.isIncomplete() && serverInfo.restitution;
}

CQstComponentDefinition* CQst::componentAt(const Cell& cell) const
{
    return componentAt(cell.sheet, cell.column(), cell.row());
}

CQstComponentDefinition* CQst::componentAt(CSheet* sheet, int column, int row) const
{
    // A null sheet, or one that is not a CQstSheet, makes the cast null, which is answered as no
    // component.
    auto* qstSheet = dynamic_cast<CQstSheet*>(sheet);
    return qstSheet ? qstSheet->componentAt(column, row) : nullptr;
}

// Takes ownership of the pointer, so the same definition must not be added twice. Its number is
// the list size before the append: the first gets 0, the third 2. Removing one from the middle
// would make the later numbers wrong.
void CQst::addComponent(CQstComponentDefinition* definition)
{
    m_componentNumbers.insert(definition, int(m_components.size()));
    m_components.emplace_back(definition);
}

int CQst::componentNumber(const CQstComponentDefinition* definition) const
{
    return m_componentNumbers.value(definition, -1);
}

void CQst::addMultitabGroup(CQstMultitabGroup* group)
{
    m_multitabGroups.emplace_back(group);
}

CQstMultitabGroup* CQst::findMultitabGroup(const QString& name) const
{
    for (const auto& group : m_multitabGroups) {
        if (group->name().compare(name, Qt::CaseInsensitive) == 0)
            return group.get();
    }
    return nullptr;
}

int CQst::multitabGroupIndex(const CQstMultitabGroup* group) const
{
    for (size_t i = 0; i < m_multitabGroups.size(); ++i) {
        if (m_multitabGroups[i].get() == group)
            return int(i);
    }
    return -1;
}

QStringList CQst::patternNames() const
{
    QStringList names;
    for (int i = 0; i < m_workbook->sheetCount(); ++i) {
        auto* sheet = static_cast<CQstSheet*>(m_workbook->sheet(i));
        // Only the plain hidden state leaves a sheet's patterns out.
        if (sheet->stateMask() == CSheet::StateHidden)
            continue;
        for (int p = 0; p < sheet->patternCount(); ++p)
            names << sheet->pattern(p)->name();
    }
    return names;
}

std::vector<Cell> CQst::multiSheetFormulaCells(const CQstMultitabGroup* group) const
{
    std::vector<Cell> cells;
    // A null group stays null here and so matches the formulas bound to no group.
    const CMultitabGroup* bound = group;
    for (int i = 0; i < m_workbook->sheetCount(); ++i) {
        CSheet* sheet = m_workbook->sheet(i);
        sheet->store().formulas.forEach([&](CellAddress address, CFormula* formula) {
            if (formula && formula->usesMultiSheetFunctions() && formula->multitabGroup() == bound)
                cells.push_back(Cell{sheet, address});
        });
    }
    return cells;
}

CQstPatternBuilder* CQst::findPattern(const QString& name) const
{
    for (int i = 0; i < m_workbook->sheetCount(); ++i) {
        if (CQstPatternBuilder* pattern = static_cast<CQstSheet*>(m_workbook->sheet(i))->findPattern(name))
            return pattern;
    }
    return nullptr;
}

QStringList CQst::inertPatternNames() const
{
    QStringList names;
    for (int i = 0; i < m_workbook->sheetCount(); ++i) {
        auto* sheet = static_cast<CQstSheet*>(m_workbook->sheet(i));
        if (sheet->multitabGroup())
            continue;
        for (int p = 0; p < sheet->patternCount(); ++p) {
            CQstPatternBuilder* pattern = sheet->pattern(p);
            // Taken as inert until a component that is not output-only turns up. Cells without a
            // component are passed over, so a pattern with no components is listed too. With two
            // output-only components and a third that takes input, the third clears the flag and
            // the name is left out.
            bool inert = true;
            for (const Cell& cell : pattern->componentCells(true)) {
                const CQstComponentDefinition* component = componentAt(cell);
                if (component && !component->isOutputOnly()) {
                    inert = false;
                    break;
                }
            }
            if (inert)
                names << pattern->name();
        }
    }
    return names;
}

IWorkbookView* CQst::createView(QWidget* parent)
{
    return m_workbook->createView(parent);
}

void CQst::hideView()
{
    if (IWorkbookView* view = m_workbook->view())
        view->hideView();
}

void CQst::showView()
{
    if (IWorkbookView* view = m_workbook->view()) {
        if (QWidget* widget = view->widget())
            widget->show();
    }
}

} // namespace KS
