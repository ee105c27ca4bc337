// Hyperlink cells: the questionnaire's own link texts, where they lead, what a
// click does, and the HYPERLINK formula they leave as in a workbook file.
#include "qst/components/qst_hyperlink.h"

#include "core/file/file_helpers.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/number/number_helpers.h"
#include "core/text/csv.h"
#include "office/xlsx/xlsx_writer.h"
#include "qst/components/component_definition.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_prompts.h"
#include "qst/qst_sheet.h"
#include "sheet/formula/formula.h"
#include "sheet/rules/hyperlink.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/localized_names.h"

#include <QFile>
#include <QUrl>

#include <algorithm>

namespace KS {

namespace {
// Each prefix is seven characters long, and HyperlinkTarget::parse cuts it off with mid(7). A
// prefix of another length would need its own cut there.
const QLatin1String kSheetPrefix("qstp://");
const QLatin1String kComponentPrefix("qsth://");
const QLatin1String kCellPrefix("qstc://");

QWidget* viewWidget(CWorkbook* wb)
{
    return wb && wb->view() ? wb->view()->widget() : nullptr;
}

// Web and mail addresses open directly; anything else is confirmed with its
// full text, and executable files are never handed to the desktop.
bool openOutside(CWorkbook* wb, const QString& text)
{
    if (text.isEmpty())
        return false;
    // An existing file wins over the reading as a URL. Its scheme is then file, so it is judged
    // and confirmed below like other links that are neither web nor mail.
    QUrl url(text, QUrl::TolerantMode);
    if (QFile::exists(text))
        url = QUrl::fromLocalFile(text);
    const QString scheme = url.scheme().toLower();
    const bool direct = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                        scheme == QLatin1String("mailto");
    QstPrompts& prompts = QstPrompts::current();
    if (!direct) {
        // Judged before the question: the file the desktop would open, whatever host the link names.
        if (isRefusedUrl(url)) {
            prompts.warning(viewWidget(wb), loadString("strQstLinkExecutableRefused").arg(text));
            return false;
        }
        if (!prompts.question(viewWidget(wb), loadString("strQstLinkAskOpen").arg(text)))
            return false;
    }
    return openWithDesktop(url);
}

CQstCellInfo* qstInfo(const Cell& cell)
{
    return cell.sheet ? dynamic_cast<CQstCellInfo*>(cell.cellInfo()) : nullptr;
}

// The first column and row from 1 whose header entries are shown.
Cell firstVisibleCell(CSheet* sheet)
{
    const int column = std::max(1, sheet->columns().firstVisibleFrom(1));
    const int row = std::max(1, sheet->rows().firstVisibleFrom(1));
    return Cell{sheet, makeCellAddress(std::min(column, kMaxColumn), std::min(row, kMaxRow))};
}
} // namespace

bool HyperlinkTarget::parse(const QString& text)
{
    group.clear();
    item.clear();
    pattern.clear();
    target.clear();
    cellSheet.clear();
    cellRef.clear();
    index = -1;
    flags = 0;
    const QString t = text.trimmed();
    if (t.startsWith(kSheetPrefix, Qt::CaseInsensitive))
        kind = SheetLink;
    else if (t.startsWith(kComponentPrefix, Qt::CaseInsensitive))
        kind = ComponentLink;
    else if (t.startsWith(kCellPrefix, Qt::CaseInsensitive))
        kind = CellLink;
    else
        return false;
    const QString rest = t.mid(7);
    if (kind == CellLink) {
        const QStringList parts = rest.split(QLatin1Char('!'));
        if (parts.size() == 1) {
            cellRef = parts.front();
        } else {
            cellSheet = parts.at(0);
            cellRef = parts.at(1);
        }
        return true;
    }
    QStringList parts = splitCsvLine(rest, QLatin1Char('.'), QLatin1Char('"'));
    if (parts.isEmpty())
        return false;
    if (kind == ComponentLink && parts.size() >= 2) {
        bool ok = false;
        const int value = parseInt(parts.back(), &ok, false);
        if (ok) {
            index = value;
            flags |= HasIndex;
            parts.removeLast();
        }
    }
    target = parts.takeLast();
    if (kind == SheetLink) {
        // A lone apostrophe both starts and ends the text, so the size test gives it an empty name
        // instead of a negative length.
        if (target.startsWith(QLatin1Char('\'')) && target.endsWith(QLatin1Char('\'')))
            target = target.size() >= 2 ? target.mid(1, target.size() - 2) : QString();
    } else {
        const int q = target.indexOf(QLatin1Char('?'));
        if (q >= 0) {
            pattern = target.left(q);
            target = target.mid(q + 1);
        }
    }
    // The item is taken before the group, so HasGroup implies HasItem. A fourth name is left over
    // in parts and makes the link malformed.
    if (!parts.isEmpty()) {
        item = parts.takeLast();
        flags |= HasItem;
    }
    if (!parts.isEmpty()) {
        group = parts.takeLast();
        flags |= HasGroup;
    }
    return parts.isEmpty();
}

// Finds where the cell's link leads without acting on it; follow and exportFormula both build on
// this. externalText is set for External, target for Sheet and Cell. targetComponent is set when a
// component link has exactly one match and that component is editable; exportFormula then writes
// its name instead of an address. None covers a missing link as well as names that cannot be
// resolved.
HyperlinkResult CQstComponentHyperlink::resolve(const Cell& cell, QString& externalText, Cell& target,
                                                CQstComponentDefinition*& targetComponent) const
{
    externalText.clear();
    target = Cell();
    targetComponent = nullptr;
    const CHyperlink* link = cell.sheet ? cell.hyperlink() : nullptr;
    if (!link)
        return HyperlinkResult::None;
    const CValue value = link->targetValue(cell);
    const QString linkText = value.isString() ? value.text() : QString();
    CWorkbook* wb = cell.sheet->workbook();

    HyperlinkTarget parsed;
    if (!parsed.parse(linkText)) {
        externalText = linkText;
        if (linkText.indexOf(QLatin1Char('@')) > 0 && !linkText.startsWith(QLatin1String("mailto:")))
            externalText.prepend(QLatin1String("mailto:"));
        return HyperlinkResult::External;
    }

    if (parsed.kind == HyperlinkTarget::CellLink) {
        // An unknown sheet name is treated like an absent one: the reference is applied to the
        // sheet that holds the link.
        CSheet* sheet = parsed.cellSheet.isEmpty() ? nullptr : wb->sheetByName(parsed.cellSheet, nullptr);
        if (!sheet)
            sheet = cell.sheet;
        int column = 0, row = 0;
        bool columnAbsolute = false, rowAbsolute = false;
        if (!parseA1Parts(parsed.cellRef.constData(), parsed.cellRef.size(), column, row, columnAbsolute,
                          rowAbsolute))
            return HyperlinkResult::None;
        target = Cell{sheet, makeCellAddress(column, row)};
        return HyperlinkResult::Cell;
    }

    CQst* doc = qst();
    CQstMultitabGroup* group = nullptr;
    if (parsed.flags & HyperlinkTarget::HasGroup) {
        group = doc->findMultitabGroup(parsed.group);
        if (!group)
            return HyperlinkResult::None;
    }
    if (parsed.flags & HyperlinkTarget::HasItem) {
        if (doc->multitabGroups().empty())
            return HyperlinkResult::None;
        if (!group) {
            if (doc->multitabGroups().size() != 1)
                return HyperlinkResult::None;
            group = doc->multitabGroups().front().get();
        }
        // The item must have at least one sheet for either kind of link. Sheet links then choose
        // among these by source sheet name; component links collect their own matches further
        // down.
        std::vector<CQstSheet*> candidates;
        for (int i = 0; i < wb->sheetCount(); ++i) {
            auto* sheet = static_cast<CQstSheet*>(wb->sheet(i));
            if (sheet->multitabGroup() == group && sheet->itemName() == parsed.item)
                candidates.push_back(sheet);
        }
        if (candidates.empty())
            return HyperlinkResult::None;
        if (parsed.kind == HyperlinkTarget::SheetLink) {
            for (CQstSheet* sheet : candidates) {
                if (sheet->sourceSheetName().compare(parsed.target, Qt::CaseInsensitive) == 0) {
                    target = Cell{sheet, makeCellAddress(1, 1)};
                    return HyperlinkResult::Sheet;
                }
            }
            return HyperlinkResult::None;
        }
    } else if (parsed.kind == HyperlinkTarget::SheetLink) {
        CSheet* sheet = wb->sheetByName(parsed.target, nullptr);
        if (!sheet)
            return HyperlinkResult::None;
        target = Cell{sheet, makeCellAddress(1, 1)};
        return HyperlinkResult::Sheet;
    }

    // A component link: its cells on the sheets of the item named, else on the ordinary sheets.
    if (!(parsed.flags & HyperlinkTarget::HasItem))
        group = nullptr;
    struct Match
    {
        Cell cell;
        CQstCellInfo* info;
        int sheetIndex;
    };
    std::vector<Match> matches;
    for (int i = 0; i < wb->sheetCount(); ++i) {
        auto* sheet = static_cast<CQstSheet*>(wb->sheet(i));
        // Both tests must hold. A link without an item has a null group and an empty item name, so
        // it passes over the sheets of multitab groups.
        if (sheet->multitabGroup() != group || sheet->itemName() != parsed.item)
            continue;
        sheet->store().cellInfos.forEach([&](CellAddress address, CCustomCellInfo* custom) {
            auto* info = dynamic_cast<CQstCellInfo*>(custom);
            if (info && info->component() && info->component()->name() == parsed.target)
                matches.push_back({Cell{sheet, address}, info, i});
        });
    }
    if (matches.empty()) {
        wb->log(LogDebug, QStringLiteral("invalid hyperlink: %1").arg(linkText));
        return HyperlinkResult::None;
    }
    if (matches.size() == 1) {
        target = matches.front().cell;
        if (matches.front().info->component()->isEditable())
            targetComponent = matches.front().info->component();
        return HyperlinkResult::Cell;
    }
    // The index counts from 1; absent, zero or negative means the first candidate. It is limited
    // at the end: index 5 among three candidates gives k = 4, cut to 2, which is the third.
    const int k = (parsed.flags & HyperlinkTarget::HasIndex) && parsed.index > 0 ? parsed.index - 1 : 0;
    // When the matches share one pattern, or have none, the pattern named in the link is not
    // looked at. Between different patterns the name decides, and a link without a pattern name
    // picks the matches that lie outside a pattern.
    const bool onePattern = std::all_of(matches.begin(), matches.end(), [&](const Match& m) {
        return m.info->pattern() == matches.front().info->pattern();
    });
    std::vector<Match> candidates;
    if (onePattern) {
        candidates = matches;
    } else {
        for (const Match& m : matches) {
            const CQstPatternBuilder* pattern = m.info->pattern();
            if (pattern ? pattern->name().compare(parsed.pattern, Qt::CaseInsensitive) == 0
                        : parsed.pattern.isEmpty())
                candidates.push_back(m);
        }
    }
    if (candidates.empty()) {
        wb->log(LogWarning,
                QStringLiteral("Invalid hyperlink: %1, ambiguous target. Use pattern name.").arg(linkText));
        return HyperlinkResult::None;
    }
    // Same-row candidates keep one fixed order: sheet, then column.
    std::sort(candidates.begin(), candidates.end(), [](const Match& a, const Match& b) {
        if (a.cell.row() != b.cell.row())
            return a.cell.row() < b.cell.row();
        if (a.sheetIndex != b.sheetIndex)
            return a.sheetIndex < b.sheetIndex;
        return a.cell.column() < b.cell.column();
    });
    target = candidates[size_t(std::min(k, int(candidates.size()) - 1))].cell;
    return HyperlinkResult::Cell;
}

bool CQstComponentHyperlink::follow(const Cell& cell) const
{
    QString external;
    Cell target;
    CQstComponentDefinition* component = nullptr;
    CWorkbook* wb = cell.sheet ? cell.sheet->workbook() : nullptr;
    // Without a sheet wb is null, but resolve then gives None, so the cases that use wb are not
    // reached.
    switch (resolve(cell, external, target, component)) {
    case HyperlinkResult::Sheet:
        return wb->setActiveSheet(target.sheet);
    case HyperlinkResult::Cell:
        return wb->goToCell(target);
    case HyperlinkResult::External:
        return openOutside(wb, external);
    case HyperlinkResult::None:
        break;
    }
    return false;
}

bool CQstWorkbook::hyperlinkClicked(const Cell& cell)
{
    CQstCellInfo* info = qstInfo(cell);
    auto* link = info ? dynamic_cast<CQstComponentHyperlink*>(info->component()) : nullptr;
    return link && link->follow(cell);
}

// Builds a HYPERLINK call without a leading equals sign. The result is false, with text untouched,
// for a component that is no output-only hyperlink, a cell without a sheet, or a link that leads
// nowhere.
bool CQstCellInfo::exportFormula(const CXLSXWriter* writer, const Cell& cell, QString& text) const
{
    auto* link = dynamic_cast<CQstComponentHyperlink*>(m_component);
    if (!link || !link->isOutputOnly() || !cell.sheet)
        return false;
    QString external;
    Cell target;
    CQstComponentDefinition* component = nullptr;
    const HyperlinkResult result = link->resolve(cell, external, target, component);
    if (result == HyperlinkResult::None)
        return false;
    CWorkbook* wb = cell.sheet->workbook();
    const auto exportedName = [writer](const QString& name) {
        return writer ? writer->exportedSheetName(name) : name;
    };

    QString display;
    if (const CFormula* formula = cell.formula()) {
        // The displayed expression must name the sheets as the exported workbook does, so each
        // name is mapped before the formula is turned into text.
        SheetNameMap names;
        for (int i = 0; i < wb->sheetCount(); ++i)
            names.insert(wb->sheet(i)->name(), exportedName(wb->sheet(i)->name()));
        display = formula->toString(wb->invariantCulture(), LanguageEN, false, 0, 0, nullptr, &names);
        if (formula->usesMultiSheetFunctions())
            display.remove(multiSheetPrefix(), Qt::CaseSensitive);
    } else {
        // Without a formula the cell's text stands as a literal.
        QString shown = cell.value().isString() ? cell.value().text() : QString();
        // Inner quotes are doubled: say "hi" becomes "say ""hi""". A value that is not a string
        // gives an empty literal.
        display =
            QLatin1Char('"') + shown.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    }

    QString where;
    if (result == HyperlinkResult::External) {
        where = external;
    } else {
        // resolve answers a sheet link with A1; the export replaces that with the first shown
        // cell, so the link does not point into a hidden row or column.
        if (result == HyperlinkResult::Sheet)
            target = firstVisibleCell(target.sheet);
        // An editable component is addressed by name, such as #Total. On a sheet of a multitab
        // group the sheet name goes in front, because other items' sheets can hold a component of
        // the same name.
        if (component) {
            where = component->name();
            auto* sheet = static_cast<CQstSheet*>(target.sheet);
            if (sheet->multitabGroup())
                where = quoteSheetName(exportedName(sheet->name())) + QLatin1Char('!') + where;
        } else if (target.sheet == cell.sheet) {
            where = cellAddressText(target.address, false, false);
        } else {
            where = sheetCellText(exportedName(target.sheet->name()), target.address, false, false);
        }
        where.prepend(QLatin1Char('#'));
    }
    where.replace(QLatin1String("\""), QLatin1String("\"\""));
    // The leading # marks a place inside the workbook, and quotes in where are doubled because it
    // stands in a string literal. Both arguments go in through one arg call, so a %20 inside an
    // address is not taken for a place marker.
    text = QStringLiteral("HYPERLINK(\"%1\",%2)").arg(where, display);
    return true;
}

} // namespace KS
