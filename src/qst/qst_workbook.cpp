/*
 * Connects a workbook to its questionnaire document: it creates the questionnaire's sheets, checks
 * answers, records them for undo and supplies the state and painting of cell controls. An answer
 * passes through one of the accept methods, which run their checks first and push the undo entry
 * last, so refused input leaves no entry. The state and fill methods read component settings and
 * data sources for the view, and a cell without the expected component gets a neutral result. The
 * document pointer may be null, so logging and undo are skipped without it. dataSourceAskQst
 * resolves a component's name to the cells that hold its answers.
 */
#include "qst/qst_workbook.h"

#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "core/ui/message_box.h"
#include "qst/components/component_definition.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/store/pivot_cell_info.h"
#include "sheet/style/cell_style.h"
#include "sheet/value/localized_names.h"
#include "sheet/workbook/data_source.h"

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileIconProvider>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QStringListModel>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace KS {

CQstWorkbook::CQstWorkbook(CQst* owner, const QString& cultureName) : CWorkbook(cultureName), m_owner(owner)
{
}

CQstWorkbook::~CQstWorkbook()
{
    // Sheets go while the overriding factory and hooks still exist.
    clear();
}

// The class casts its sheets to CQstSheet without a check, so this must not return any other sheet
// type.
CSheet* CQstWorkbook::createSheet()
{
    return new CQstSheet(this);
}

// Without a document or a log path the entry is dropped silently, so messages may be logged at any
// time.
void CQstWorkbook::log(int level, const QString& text)
{
    if (!m_owner || m_owner->logFilePath.isEmpty())
        return;
    writeLogEntry(level, m_owner->logFilePath, text, QString());
}

// One provider serves all workbooks of the process. While it is unset, session() returns a
// default-constructed info.
std::function<QstSessionInfo()> CQstWorkbook::sessionProvider;

QstSessionInfo CQstWorkbook::session()
{
    return sessionProvider ? sessionProvider() : QstSessionInfo();
}

// An open session's address takes precedence, even if it is empty. Otherwise the address from the
// settings counts only once it has been validated.
QString CQstWorkbook::userMailAddress() const
{
    const QstSessionInfo info = session();
    if (info.open)
        return info.email;
    return info.returnAddressValidated ? settingReturnAddress() : QString();
}

// An open session alone is not enough: it has to belong to the same server instance as the
// document.
bool CQstWorkbook::checkSession() const
{
    const QstSessionInfo info = session();
    return info.open && m_owner && info.instanceName == m_owner->serverInfo.instanceName;
}

} // namespace KS

namespace KS {

namespace {

// The property through which a cell editor takes its completer.
constexpr char kCompleterProperty[] = "completer";

CQstCellInfo* qstInfoAt(const Cell& cell)
{
    return cell.sheet ? dynamic_cast<CQstCellInfo*>(cell.cellInfo()) : nullptr;
}

// Null for a missing sheet, a cell without questionnaire info and a component of another kind, so
// callers need only one test.
template <typename T> T* componentOf(CSheet* sheet, int column, int row)
{
    auto* info = sheet ? dynamic_cast<CQstCellInfo*>(sheet->cell(column, row).cellInfo()) : nullptr;
    return info ? dynamic_cast<T*>(info->component()) : nullptr;
}

// Integer division and remainder truncate toward zero, as C++ does.
int scrollPosition(int action, const ScrollBarState& state, double position)
{
    const int minimum = int(state.minimum);
    const int maximum = int(state.maximum);
    const int p = int(state.value);
    // Packages may hold an increment of 0.
    const int i = std::max(int(state.step), 1);
    // Works in 64 bits so that the sums passed in cannot overflow. The maximum is applied last and
    // wins if the two limits are reversed.
    const auto clamp = [minimum, maximum](qint64 v) {
        return int(std::min<qint64>(std::max<qint64>(v, minimum), maximum));
    };
    // For action 1 position is a fraction of the range: 0.25 on a bar from 0 to 100 gives 25. For
    // action -1 it is the value itself.
    if (action == 1)
        return clamp(minimum + qint64(std::trunc((double(maximum) - minimum) * position)));
    if (action == -1)
        return clamp(qint64(std::trunc(position)));
    // Stepping keeps to the grid that starts at the minimum. With minimum 1 and step 5, value 6
    // goes up to 11 or down to 1, while value 8, off the grid, goes up to 11 or down to 6. Action
    // 0 steps down and other values left here step up.
    const int base = minimum % i;
    if (action != 0) {
        qint64 next = (p - minimum) % i != 0 ? base + qint64(i) * ((p - base) / i + 1) : qint64(p) + i;
        return int(std::min<qint64>(next, maximum));
    }
    qint64 next = (p - minimum) % i != 0 ? p - ((p - base) % i) : qint64(p) - i;
    return int(std::max<qint64>(next, minimum));
}
} // namespace

QString undoInputLabel(const Cell& cell, const QString& text)
{
    // Up to 20 characters are shown whole; longer text is cut to 17 plus three dots, so the
    // label's part never exceeds 20.
    const QString shown = text.size() > 20 ? text.left(17) + QStringLiteral("...") : text;
    if (shown.isEmpty())
        return loadString("strSheetInputClearUndo").arg(cell.referenceText());
    return loadString("strSheetInputUndo").arg(shown, cell.referenceText());
}

// Returns true when there is nothing to check: the cell needs a component and a pattern whose key
// has components before the key is asked.
bool CQstWorkbook::checkKey(const Cell& cell, const QString& text, QString& message) const
{
    CQstCellInfo* info = qstInfoAt(cell);
    if (!info || !info->component() || !info->pattern() || info->pattern()->key().components().empty())
        return true;
    return info->pattern()->key().checkInput(cell, text, message);
}

// Has to run before the new value reaches the cell, so that undo can still take the old contents
// from it.
void CQstWorkbook::pushInput(const Cell& cell, const QString& text)
{
    if (m_owner)
        m_owner->cancelManager().pushInput(undoInputLabel(cell, text), cell, false);
}

// Only decides and records; the value itself is not set here. The component's own check comes
// before the key check, and whichever fails supplies the message. A cell without questionnaire
// info accepts everything and gets no undo entry.
bool CQstWorkbook::acceptCellInput(const Cell& cell, const QString& text, QString& message)
{
    CQstCellInfo* info = qstInfoAt(cell);
    if (!info)
        return true;
    if (info->component() && !info->component()->checkValue(text, cell, message))
        return false;
    if (!checkKey(cell, text, message))
        return false;
    pushInput(cell, text);
    return true;
}

bool CQstWorkbook::acceptListChoice(const Cell& cell, int index, QString& message)
{
    const CDataSource* source = cell.sheet ? cell.dataSource() : nullptr;
    QString text;
    // A negative index, one past the end or a missing source leaves the text empty, which is then
    // checked and recorded as clearing the cell.
    if (index >= 0 && source) {
        const QStringList items = source->listValues(cell);
        if (index < items.size())
            text = items.at(index);
    }
    if (!checkKey(cell, text, message))
        return false;
    pushInput(cell, text);
    return true;
}

bool CQstWorkbook::acceptCheckBoxInput(const Cell& cell, int state, QString& message)
{
    // Turned into the boolean word of the workbook's language, so the key check and the undo label
    // get text as for typed input.
    const QString text = boolLiteral(state != 0, language());
    if (!checkKey(cell, text, message))
        return false;
    pushInput(cell, text);
    return true;
}

// Returns 0 when the value was changed, 1 when there was nothing to do and 2 when the key check
// refused it. Unlike the other accept methods it also writes the cell.
int CQstWorkbook::acceptScrollBarInput(const Cell& cell, int action, ScrollBarState& state, QString& message,
                                       double position)
{
    CQstCellInfo* info = qstInfoAt(cell);
    if (!info)
        return 1;
    const int next = scrollPosition(action, state, position);
    if (next == int(state.value) || !info->component())
        return 1;
    const QString text = QString::number(next);
    if (!checkKey(cell, text, message))
        return 2;
    // The undo entry precedes setCellInput because it has to hold the old value. The caller's
    // state is updated too, so that its next step starts from the new position.
    pushInput(cell, text);
    state.value = next;
    cell.sheet->setCellInput(text, cell.column(), cell.row());
    return 0;
}

void CQstWorkbook::fillComboBox(const Cell& cell, QObject* editor)
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    auto* component = componentOf<CQstComponentCombo>(cell.sheet, cell.column(), cell.row());
    if (!component || !combo)
        return;
    combo->clear();
    combo->setEditable(component->isEditableText());
    const CDataSource* source = cell.dataSource();
    if (!source)
        return;
    // Signals stay off while the list is filled, so that setting up the items is not taken for a
    // choice by the user. The previous blocking state is restored at the end.
    const bool blocked = combo->blockSignals(true);
    QStringList items = source->listValues(cell);
    // Sort 1 is ascending and 2 descending, both ignoring case; other values keep the source's
    // order. Items that differ only in case stay in source order when ascending.
    if (component->sort() == 1 || component->sort() == 2) {
        std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        if (component->sort() == 2)
            std::reverse(items.begin(), items.end());
    }
    combo->addItems(items);
    // An answer that is not in the list gives index -1, which leaves the box without a selection.
    combo->setCurrentIndex(items.indexOf(cell.editText()));
    combo->blockSignals(blocked);
}

// Returns the number of buttons and the number of columns. Only a fixed value list counts; any
// other source gives 0 buttons.
std::pair<int, int> CQstWorkbook::radioGroupState(CSheet* sheet, int column, int row)
{
    auto* component = componentOf<CQstComponentRadioGroup>(sheet, column, row);
    if (!component)
        return {0, 0};
    const CDataSource* source = sheet->cell(column, row).dataSource();
    const int count = source && source->kind == CDataSource::ValueList ? source->values.size() : 0;
    return {count, component->cols()};
}

RadioGroupItems CQstWorkbook::radioGroupItems(CSheet* sheet, int column, int row)
{
    RadioGroupItems result;
    result.selected = -1;
    auto* component = componentOf<CQstComponentRadioGroup>(sheet, column, row);
    if (!component)
        return result;
    const Cell cell = sheet->cell(column, row);
    const CDataSource* source = cell.dataSource();
    if (source && source->kind == CDataSource::ValueList)
        result.items = source->values;
    result.columns = component->cols();
    // The selection is found by text, so an answer that matches no item exactly stays at -1, and
    // with duplicate items the first is selected.
    result.selected = result.items.indexOf(cell.editText());
    return result;
}

CheckBoxState CQstWorkbook::checkBoxState(CSheet* sheet, int column, int row)
{
    CheckBoxState state;
    auto* component = componentOf<CQstComponentCheckBox>(sheet, column, row);
    if (!component)
        return state;
    state.caption = component->caption();
    const CValue& value = sheet->cell(column, row).value();
    // Besides true, any whole number other than 0 counts as checked: 2 is checked, while 1.5, text
    // and an empty cell are not.
    const bool checked = (value.isBoolean() && value.boolean()) ||
                         (value.isNumber() && value.isInteger() && std::floor(value.number()) != 0);
    state.state = checked ? 1 : 0;
    return state;
}

ScrollBarState CQstWorkbook::scrollBarState(CSheet* sheet, int column, int row)
{
    ScrollBarState state;
    auto* component = componentOf<CQstComponentScrollBar>(sheet, column, row);
    if (!component)
        return state;
    state.minimum = component->min();
    state.maximum = component->max();
    state.step = component->incr();
    state.direction = component->direction();
    state.vertical = component->direction() != 0;
    // The position is taken from the cell on each call, so the state is a snapshot that
    // acceptScrollBarInput may then change.
    state.value = component->position(sheet->cell(column, row));
    return state;
}

// A mandatory answer that is missing reports a list even if the base would not. The exception for
// a pattern's single empty line is the one in CQstSheet::hasCellActions.
bool CQstWorkbook::hasDropDownList(const Cell& cell) const
{
    CQstCellInfo* info = qstInfoAt(cell);
    if (info && info->component() &&
        !info->component()->checkMandatory(cell.sheet, cell.column(), cell.row())) {
        CQstPatternBuilder* pattern = info->pattern();
        if (!(pattern && pattern->allowEmpty && pattern->isSingleEmptyLine()))
            return true;
    }
    return CWorkbook::hasDropDownList(cell);
}

void CQstWorkbook::invalidFormula(const QString& text)
{
    KSUI::showErrorBox(nullptr, text.isEmpty() ? loadString("strErrorInvalidFormula") : text);
    // The accept methods record input before it is applied, so the entry of a formula that could
    // not be used has to be taken back. Otherwise undo would have a step without a change.
    if (m_owner)
        m_owner->cancelManager().dropLastUndo();
}

void CQstWorkbook::pivotFilterChanged(const Cell& cell, const QString& text)
{
    // Each link of this chain may be missing, and a null is carried along to the one test of field
    // below.
    const CPivotCellInfo* header = m_owner && cell.sheet ? cell.pivotHeader() : nullptr;
    CPivotFieldFilter* filter = header ? header->filterField() : nullptr;
    const PivotField* field = filter ? filter->pivotField() : nullptr;
    if (!field)
        return;
    // Passes the filter's items, multiple-selection flag and sort type as they stand at the call,
    // for undo to restore.
    m_owner->cancelManager().pushPivotFilter(undoInputLabel(cell, text), cell, filter->items(),
                                             field->multipleItemSelectionAllowed, field->sortType);
}

// Always returns true; without a document or a model only the undo entry is omitted.
bool CQstWorkbook::headerItemChanged(CHeaderModel* model, int index)
{
    if (m_owner && model)
        m_owner->cancelManager().pushHeaderItem(QString(), model, index);
    return true;
}

bool CQstWorkbook::headerChanged(CHeaderModel* model)
{
    if (m_owner && model)
        m_owner->cancelManager().pushHeader(QString(), *model);
    return true;
}

// Finds the pattern first, by a qualified name or by the component's only pattern, and then the
// component's cell in it. An empty range means that the name could not be resolved.
RangeRef CQstWorkbook::dataSourceAskQst(CSheet* sheet, const QString& name)
{
    if (!m_owner || !sheet)
        return RangeRef();
    QString patternName;
    QString componentName;
    if (!CQst::splitPatternQualifiedName(name, componentName, patternName)) {
        componentName = name;
        const QSet<QString> patterns = m_owner->componentPatterns().value(componentName);
        // A bare component name is enough only when a single pattern contains it. Choosing one of
        // several would bind the list to an arbitrary source.
        if (patterns.size() > 1) {
            log(LogDebug,
                QStringLiteral("dataSourceAskQst: skipping source \"%1\" from \"%2\": ambiguous name "
                               "should have pattern name")
                    .arg(name, sheet->name()));
            return RangeRef();
        }
        if (patterns.size() == 1)
            patternName = *patterns.begin();
    }
    // Every sheet is searched, because the sheets of multitab items carry patterns of the same
    // name.
    std::vector<CQstPatternBuilder*> found;
    for (int i = 0; i < sheetCount(); ++i) {
        auto* qstSheet = static_cast<CQstSheet*>(this->sheet(i));
        for (int k = 0; k < qstSheet->patternCount(); ++k) {
            if (qstSheet->pattern(k)->name().compare(patternName, Qt::CaseInsensitive) == 0)
                found.push_back(qstSheet->pattern(k));
        }
    }
    CQstPatternBuilder* pattern = nullptr;
    if (found.empty()) {
        log(LogDebug, QStringLiteral("dataSourceAskQst: no pattern named \"%1\" found for \"%2\"")
                          .arg(patternName, name));
        return RangeRef();
    }
    if (found.size() == 1) {
        pattern = found.front();
    } else {
        auto* asking = static_cast<CQstSheet*>(sheet);
        for (CQstPatternBuilder* candidate : found) {
            // Among several matches the one for the asking sheet's own group and item is taken, so
            // each item reads its own answers. A single match is used without this test.
            if (candidate->sheet()->multitabGroup() == asking->multitabGroup() &&
                candidate->sheet()->itemName() == asking->itemName()) {
                pattern = candidate;
                break;
            }
        }
        if (!pattern) {
            log(LogDebug,
                QStringLiteral("dataSourceAskQst: cannot found multitab-pattern \"%1\" for header \"%2\" "
                               "and item=\"%3\"")
                    .arg(patternName, name, asking->itemName()));
            return RangeRef();
        }
    }
    for (const Cell& cell : pattern->uncoveredTemplateCells()) {
        CQstCellInfo* info = qstInfoAt(cell);
        if (info && info->component() && info->component()->name() == componentName) {
            // Extends the template cell over all lines: a cell in row 5 with line height 2 and 4
            // lines gives rows 5 to 12.
            const int last = cell.row() + pattern->lineHeight() * pattern->lineCount() - 1;
            return RangeRef{cell.sheet, cell.address, makeCellAddress(cell.column(), last)};
        }
    }
    return RangeRef();
}

} // namespace KS

namespace KS {

// Returns four rectangles in fixed order: attach icon, save icon, picture or file icon, and text.
// A part that is not shown is a null rectangle, and the list is empty when the cell has no
// attachment component.
std::vector<QRect> CQstWorkbook::attachmentPartRects(CSheet* sheet, int column, int row, const QRect& rect,
                                                     int zoomPercent, const QFont& font)
{
    auto* component = componentOf<CQstComponentAttachment>(sheet, column, row);
    if (!component)
        return {};
    const Cell cell = sheet->cell(column, row);
    auto* info = qstInfoAt(cell);
    const int z = zoomPercent;
    // QRect's right and bottom are the last pixels inside, hence the + 1 wherever a width or
    // height is calculated from them.
    const int L = rect.left(), T = rect.top(), R = rect.right(), B = rect.bottom();
    const int H = z * scaleFrom96Dpi(16) / 100;
    std::vector<QRect> parts(4);
    // Both icons are H pixels square and 2 pixels below the top edge, with a gap of 2 pixels
    // between them.
    parts[0] = QRect(QPoint(R - H - 2, T + 2), QPoint(R - 3, T + H + 1));
    parts[1] = QRect(QPoint(R - 2 * H - 4, T + 2), QPoint(R - H - 5, T + H + 1));
    // Without the attach icon the save icon moves into its place, so the copy has to precede the
    // reset.
    if (component->isReadOnly()) {
        parts[1] = parts[0];
        parts[0] = QRect();
    }
    if (component->noSaveIcon())
        parts[1] = QRect();
    QColor color;
    const QString text = cell.formattedText(color);
    bool pictureShown = false;
    if (component->drawImageInsteadOfIcon() && info) {
        // paintCellControl calls this method before it reads the info's picture, so the loading
        // here comes first.
        const QImage& picture = info->loadImage(text);
        const int W = R - L + 1, V = B - T + 1;
        if (!picture.isNull() && picture.width() > 0 && picture.height() > 0 && W > 0 && V > 0) {
            const int p = picture.width(), q = picture.height();
            int w = z * p / 100, h = z * q / 100;
            int left = L, top = T;
            // Without stretching, a picture that fits is centred at its zoomed size. Otherwise
            // keeping proportions uses the smaller ratio: 400 x 100 in a cell of 200 x 100 gives k
            // = 0.5, size 200 x 50 and a top offset of 25. Stretching alone fills the cell, and
            // the remaining case starts at the top left corner and is clipped below.
            if (!component->stretch() && W >= w && V >= h) {
                left = L + (W - w) / 2;
                top = T + (V - h) / 2;
            } else if (component->keepImageProportion()) {
                const double k = std::min(double(W) / p, double(V) / q);
                w = int(std::trunc(p * k));
                h = int(std::trunc(q * k));
                left = L + int(std::trunc((W - k * p) * 0.5));
                top = T + int(std::trunc((V - k * q) * 0.5));
            } else if (component->stretch()) {
                w = W;
                h = V;
            }
            // From document version 6 on the cell's alignment moves a picture smaller than the
            // cell: horizontal 3 to the right and 1 to the left, vertical 0 to the top and other
            // values to the bottom.
            if (m_owner && m_owner->properties.version >= 6) {
                const CellStyle& style = cell.style();
                if (w < W && style.horizontalAlignment == 3)
                    left = R - w;
                else if (w < W && style.horizontalAlignment == 1)
                    left = L;
                if (h < V)
                    top = style.verticalAlignment == 0 ? T : B - h;
            }
            parts[2] = QRect(left, top, w, h);
            parts[3] = QRect();
            pictureShown = true;
        }
    }
    if (!pictureShown) {
        const QString shown = text.isEmpty() ? loadString("strEmptyParenthesis") : text;
        const QFontMetrics metrics(font);
        const int tw = metrics.horizontalAdvance(shown), th = metrics.height();
        parts[3] = QRect(L + (R - tw - L + 1) / 2, T + (B - th - T + 1) / 2, tw, th);
        if (text.isEmpty()) {
            parts[2] = QRect();
        } else {
            const int G = z * scaleFrom96Dpi(32) / 100;
            parts[2] = QRect(L + (R - G - L + 1) / 2, T + (B - G - T + 1) / 2, G, G);
            // Text and icon are both centred at first; the shift puts the text just below the
            // icon, one pixel apart.
            parts[3].translate(0, (th + G) / 2 + 1);
        }
    }
    for (QRect& part : parts) {
        // Null parts are skipped because they mean "not shown"; the others are clipped so that
        // nothing is drawn outside the cell.
        if (!part.isNull())
            part = part.intersected(rect);
    }
    return parts;
}

// Icons are cached by suffix for the life of the process, so files of one type share one lookup.
// The cache has no lock and holds pixmaps, so calls belong on the GUI thread.
QPixmap fileTypeIcon(const QString& fileName)
{
    static QHash<QString, QPixmap> cache;
    const QString suffix = QFileInfo(fileName).suffix();
    const auto found = cache.constFind(suffix);
    if (found != cache.constEnd())
        return *found;
    // QFileInfo takes the suffix from the name part only: it cannot lead out of the folder.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/KS_XXXXXX.") + suffix);
    // A failure is not cached, so the next call tries again.
    if (!file.open())
        return QPixmap();
    // Only the handle is closed; the file itself exists until the object is destroyed, so the
    // provider can still look at it.
    file.close();
    static QFileIconProvider provider;
    const QPixmap pixmap =
        provider.icon(QFileInfo(file.fileName())).pixmap(32, 32, QIcon::Normal, QIcon::Off);
    cache.insert(suffix, pixmap);
    return pixmap;
}

void CQstWorkbook::paintCellControl(QPainter* painter, QFont* font, const QRect& rect, CSheet* sheet,
                                    int column, int row, int zoomPercent)
{
    auto* component = componentOf<CQstComponentAttachment>(sheet, column, row);
    if (!component || !painter || !font)
        return;
    // Also loads the picture that is drawn below, so it has to come before the picture is read.
    const std::vector<QRect> parts = attachmentPartRects(sheet, column, row, rect, zoomPercent, *font);
    if (parts.size() != 4)
        return;
    const Cell cell = sheet->cell(column, row);
    const CQstCellInfo* info = qstInfoAt(cell);
    QColor colour;
    const QString text = cell.formattedText(colour);
    if (parts[2].isValid()) {
        // A loaded picture takes precedence; otherwise the file name in the cell selects an icon
        // by its type.
        if (component->drawImageInsteadOfIcon() && info && !info->picture().isNull()) {
            painter->drawImage(parts[2], info->picture());
        } else if (!text.isEmpty()) {
            const QPixmap icon = fileTypeIcon(text);
            if (!icon.isNull())
                painter->drawPixmap(parts[2], icon);
        }
    }
    if (parts[0].isValid())
        painter->drawImage(parts[0], CQstComponentAttachment::attachIcon());
    if (parts[1].isValid())
        painter->drawImage(parts[1], CQstComponentAttachment::saveIcon());
    if (parts[3].isValid()) {
        // The grid sets the cell's text colour on the painter before the call.
        QColor pen = painter->pen().color();
        if (!pen.isValid())
            pen = Qt::black;
        // The grid goes on using this painter, so pen and font are restored afterwards.
        painter->save();
        painter->setPen(QPen(pen, 1, Qt::SolidLine));
        painter->setFont(*font);
        painter->drawText(parts[3], Qt::AlignHCenter | Qt::AlignVCenter,
                          text.isEmpty() ? loadString("strEmptyParenthesis") : text);
        painter->restore();
    }
}

// Offers the distinct texts of the cell's pattern column as completions. Editors without the
// completer property and cells outside a pattern are left alone.
void CQstWorkbook::fillCompleter(const Cell& cell, QObject* editor)
{
    auto* sheet = dynamic_cast<CQstSheet*>(cell.sheet);
    // The view's text editor offers its completer as a property, so that the
    // questionnaire needs no widget class of the kit.
    const bool completes = editor && editor->metaObject()->indexOfProperty(kCompleterProperty) >= 0;
    int line = 0;
    CQstPatternBuilder* pattern =
        sheet && completes ? sheet->patternAt(cell.column(), cell.row(), line) : nullptr;
    if (!pattern)
        return;
    QStringList texts;
    for (const auto& entry : pattern->distinctColumnValues(cell.address)) {
        if (!entry.second.text.isEmpty())
            texts.append(entry.second.text);
    }
    // The editor is the parent, so the model and a newly made completer are destroyed with it.
    auto* model = new QStringListModel(texts, editor);
    auto* completer = editor->property(kCompleterProperty).value<QCompleter*>();
    if (!completer) {
        completer = new QCompleter(editor);
        editor->setProperty(kCompleterProperty, QVariant::fromValue(completer));
    }
    // setModel deletes a previous model that is the completer's own child.
    QPointer<QAbstractItemModel> previous = completer->model();
    completer->setModel(model);
    // Models made here belong to the editor, so setModel does not remove them and each refill
    // would leave another behind. If setModel has already deleted the old one, the QPointer is
    // null and the delete does nothing.
    delete previous.data();
}

} // namespace KS
