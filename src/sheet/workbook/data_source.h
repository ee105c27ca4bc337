#pragma once

#include "sheet/rules/cell_anchored_object.h"
#include "sheet/value/range_ref.h"

#include <QStringList>
#include <memory>

namespace KS {

class CFormula;
class CFormatSettings;
class CXmlWriter;

// What the export of list validations needs of the file writer: the names it
// gives sheets and the list that collects its messages.
class IValidationExportTarget
{
public:
    virtual ~IValidationExportTarget() = default;
    virtual QString exportedSheetName(const QString& name) const = 0;
    virtual void addExportMessage(const QString& text) = 0;
};

// The list of choices of a combo or list cell, defined at its anchor: a name
// the host resolves, a range, a formula giving a range, or a literal list.
class CDataSource : public CCellAnchoredObject
{
public:
    enum Kind : quint8
    {
        None = 0,
        NamedSource = 1,
        RangeReference = 2,
        Formula = 3,
        ValueList = 4,
    };

    CDataSource(const Cell& anchorCell, Kind kind) : CCellAnchoredObject(anchorCell), kind(kind) {}
    ~CDataSource() override;
    CDataSource(const CDataSource&) = delete;
    CDataSource& operator=(const CDataSource&) = delete;

    // Null when a formula text does not compile.
    static CDataSource* fromText(const QString& text, const Cell& anchor);
    // A new owned copy anchored at the target.
    CDataSource* clone(const Cell& target) const;

    void shiftReferences(CSheet* owner, CSheet* edited, const CellRange& area, int count) override;
    void renameSheet(const QString& oldName, const QString& newName) override;

    // The one-column or one-row range the source stands for at the offsets.
    bool resolveRange(const Cell& asking, int columnOffset, int rowOffset, RangeRef& range) const;
    // The choices for the asking cell, without empty texts and repeats (ignoring
    // case) unless they are a literal list; resolved tells whether it could be read.
    QStringList listValues(const Cell& asking, bool* resolved = nullptr) const;
    // Whether the asking cell's value is one of the choices; text receives its text.
    bool acceptsValueOf(const Cell& asking, QString* text = nullptr) const;
    QString definitionText(const Cell& asking, const CFormatSettings& settings, int language) const;
    const QString& item(int index) const { return values.at(index); }
    bool isRelative() const;
    void writeXlsxValidation(const Cell& asking, CXmlWriter& writer, IValidationExportTarget& target,
                             const QString& sqref) const;

    QStringList values;
    QString name;
    CellAddress rangeFirst = 0;
    CellAddress rangeLast = 0;
    std::unique_ptr<CFormula> formula;
    RangeFlags refFlags = 0;
    const Kind kind;

private:
    bool sourceRange(const Cell& asking, RangeRef& range) const;
    QString listExportText(const Cell& asking, IValidationExportTarget& target) const;
};

// The text of a list value as choices show it; empty for references.
QString listItemText(const CValue& value, const CSheet* sheet);

} // namespace KS
