/*
 * Keeps a workbook's list of table styles and moves them between XML and memory. The bundled
 * styles are parsed once per process and a new manager copies the pointers to them; styles of a
 * loaded file are appended behind. Both read paths end in TableStyle::setElement, but a bundled
 * style carries its formats inline while a file's style points into a dxf table by index. The two
 * write functions mirror that split, and saveToFile uses the inline form.
 */
#include "sheet/style/table_style_manager.h"

#include "core/xml/sax_element.h"
#include "core/xml/sax_reader.h"
#include "core/xml/xml_writer.h"

#include <QFile>
#include <algorithm>

// Q_INIT_RESOURCE declares an external function, so it has to be used outside any namespace;
// inside KS it would not link.
static void initPivotStyleResources()
{
    Q_INIT_RESOURCE(pivot_styles);
}

namespace KS {

namespace {

// Indexed by TableStyleElementType, so the order must match the enum: "headerRow" is entry 10 and
// HeaderRow is 10. Swapping two names would file formats under the wrong type.
const char* const kElementNames[TableStyleElementCount] = {
    "blankRow",
    "firstColumn",
    "firstColumnStripe",
    "firstColumnSubheading",
    "firstHeaderCell",
    "firstRowStripe",
    "firstRowSubheading",
    "firstSubtotalColumn",
    "firstSubtotalRow",
    "firstTotalCell",
    "headerRow",
    "lastColumn",
    "lastHeaderCell",
    "lastTotalCell",
    "pageFieldLabels",
    "pageFieldValues",
    "secondColumnStripe",
    "secondColumnSubheading",
    "secondRowStripe",
    "secondRowSubheading",
    "secondSubtotalColumn",
    "secondSubtotalRow",
    "thirdColumnSubheading",
    "thirdRowSubheading",
    "thirdSubtotalColumn",
    "thirdSubtotalRow",
    "totalRow",
    "wholeTable",
};

// Built once for every thread: files are read on worker threads too.
const QHash<QString, int>& elementTypes()
{
    static const QHash<QString, int> types = [] {
        QHash<QString, int> map;
        for (int i = 0; i < TableStyleElementCount; ++i)
            map.insert(QLatin1String(kElementNames[i]), i);
        return map;
    }();
    return types;
}

} // namespace

QString tableStyleElementName(int type)
{
    return type >= 0 && type < TableStyleElementCount ? QLatin1String(kElementNames[type]) : QString();
}

int tableStyleElementType(const QString& name)
{
    return elementTypes().value(name, -1);
}

// Takes ownership. A second style for the same type replaces and frees the first; a style with a
// type outside the range is freed on return.
void TableStyle::setElement(int type, std::unique_ptr<CDifferentialStyle> style)
{
    if (type >= 0 && type < TableStyleElementCount)
        elements[size_t(type)] = std::move(style);
}

CTableStyleManager::CTableStyleManager()
{
    loadDefaultStyles();
}

CTableStyleManager::~CTableStyleManager() = default;

namespace {

// Collects the built-in styles of the bundled file.
struct DefaultTableStyles
{
    std::vector<std::shared_ptr<const TableStyle>> styles;
    void loadFromXml(const CSAXElement& root)
    {
        for (const auto& child : root.children)
            styles.push_back(CTableStyleManager::readDefaultTableStyle(*child));
    }
};

// The bundled file is large and never changes: parsed once per process, its
// styles are shared (read-only) by every workbook.
const std::vector<std::shared_ptr<const TableStyle>>& defaultTableStyles()
{
    static const std::vector<std::shared_ptr<const TableStyle>> styles = [] {
        // Registers the bundled resource before the ":/" path is opened; a resource linked from a
        // static library does not register itself.
        initPivotStyleResources();
        DefaultTableStyles loaded;
        QFile file(QStringLiteral(":/DefaultPivotsStyles.xml"));
        // If the file does not open, the list stays empty for the rest of the process, since this
        // initialiser does not run again.
        if (file.open(QIODevice::ReadOnly)) {
            CSimpleXmlReader<DefaultTableStyles> reader(&loaded);
            reader.parse(file.readAll());
        }
        return loaded.styles;
    }();
    return styles;
}

} // namespace

void CTableStyleManager::loadDefaultStyles()
{
    // Copies pointers, not styles, so later appends change this manager's list and not the shared
    // one.
    m_styles = defaultTableStyles();
}

void CTableStyleManager::setStylesFromElement(const CSAXElement& element)
{
    // The whole list is replaced, built-in styles included. The reader marks what it reads as
    // built-in, so customStyleCount gives 0 right after.
    DefaultTableStyles read;
    read.loadFromXml(element);
    m_styles = std::move(read.styles);
}

std::unique_ptr<TableStyle> CTableStyleManager::readDefaultTableStyle(const CSAXElement& element)
{
    auto style = std::make_unique<TableStyle>();
    style->builtIn = true;
    style->name = element.attributeValue(QStringLiteral("name"));
    for (const auto& child : element.children) {
        const int type = tableStyleElementType(child->attributeValue(QStringLiteral("type")));
        const CSAXElement* dxf = child->findChild(QStringLiteral("dxf"));
        if (type < 0 || !dxf)
            continue;
        style->setElement(type, CDifferentialStyle::create(*dxf));
    }
    return style;
}

std::unique_ptr<TableStyle> CTableStyleManager::readTableStyle(const CSAXElement& element,
                                                               const std::vector<CDifferentialStyle>& dxfs)
{
    auto style = std::make_unique<TableStyle>();
    style->name = element.attributeValue(QStringLiteral("name"));
    for (const auto& child : element.children) {
        // A missing dxfId reads as -1 and is skipped, like an index past the end: a table of 10
        // formats accepts 0 to 9.
        const int dxfId = child->attributeInt(QStringLiteral("dxfId"), -1);
        if (dxfId < 0 || size_t(dxfId) >= dxfs.size())
            continue;
        const int type = tableStyleElementType(child->attributeValue(QStringLiteral("type")));
        // A copy, because several elements may name the same index and the style must not depend
        // on the caller's vector.
        if (type >= 0)
            style->setElement(type, std::make_unique<CDifferentialStyle>(dxfs[size_t(dxfId)]));
    }
    return style;
}

bool CTableStyleManager::readTableStyle(const CSAXElement& element,
                                        const std::vector<CDifferentialStyle>& dxfs, QString&)
{
    // A style whose elements were all skipped is still appended. The error text is left untouched.
    appendTableStyle(readTableStyle(element, dxfs));
    return true;
}

void CTableStyleManager::appendTableStyle(std::unique_ptr<TableStyle> style)
{
    if (style)
        m_styles.push_back(std::move(style));
}

// Compares case exactly. A file's style that shares its name with an earlier built-in one is
// reached only through styleAt.
const TableStyle* CTableStyleManager::findStyle(const QString& name) const
{
    for (const auto& style : m_styles) {
        if (style->name == name)
            return style.get();
    }
    return nullptr;
}

const TableStyle* CTableStyleManager::styleAt(int index) const
{
    return index >= 0 && size_t(index) < m_styles.size() ? m_styles[size_t(index)].get() : nullptr;
}

int CTableStyleManager::customStyleCount() const
{
    return int(std::count_if(m_styles.begin(), m_styles.end(), [](const auto& s) { return !s->builtIn; }));
}

void CTableStyleManager::writeTableStyle(const TableStyle& style, CXmlWriter& writer,
                                         const std::function<int(const CDifferentialStyle&)>& dxfId)
{
    writer.writeStartElement(QStringLiteral("tableStyle"));
    writer.writeAttribute(QStringLiteral("name"), style.name);
    for (int type = 0; type < TableStyleElementCount; ++type) {
        const CDifferentialStyle* element = style.element(type);
        if (!element)
            continue;
        writer.writeEmptyElement(QStringLiteral("tableStyleElement"));
        writer.writeAttribute(QStringLiteral("type"), tableStyleElementName(type));
        // Without a callback the index is -1, which readTableStyle skips on reading.
        writer.writeAttributeInt(QStringLiteral("dxfId"), dxfId ? dxfId(*element) : -1);
    }
    writer.writeEndElement();
}

void CTableStyleManager::writeDefaultTableStyle(const TableStyle& style, CXmlWriter& writer)
{
    // Drops one trailing " 2" from a copy: "Foo 2" is written as "Foo", while "Foo 12" stays as it
    // is.
    QString name = style.name;
    if (name.endsWith(QLatin1String(" 2")))
        name.chop(2);
    writer.writeStartElement(QStringLiteral("tableStyle"));
    writer.writeAttribute(QStringLiteral("name"), name);
    for (int type = 0; type < TableStyleElementCount; ++type) {
        const CDifferentialStyle* element = style.element(type);
        if (!element)
            continue;
        writer.writeStartElement(QStringLiteral("tableStyleElement"));
        writer.writeAttribute(QStringLiteral("type"), tableStyleElementName(type));
        element->writeXml(writer);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void CTableStyleManager::saveToFile(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    std::vector<const TableStyle*> sorted;
    for (const auto& style : m_styles)
        sorted.push_back(style.get());
    // Sorts pointers, so m_styles keeps its load order and the indexes of styleAt still hold. Full
    // names are compared, before the suffix is cut; names that differ only in case stay in load
    // order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const TableStyle* a, const TableStyle* b) {
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
    CXmlWriter writer(&file, true);
    writer.writeStartElement(QStringLiteral("root"));
    for (const TableStyle* style : sorted)
        writeDefaultTableStyle(*style, writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    file.flush();
}

} // namespace KS
