/*
 * Declares the text side of cell references: readers that fill output parameters and report
 * success, writers that build strings, and the rules for sheet names and defined names. Columns
 * and rows count from 1. The three range readers put the corners in order and move the '$' marks
 * along with them.
 */
#pragma once

#include "sheet/value/cell_address.h"

#include <QString>

namespace KS {

// Readers return false on any deviation; the text is never trimmed. Sheet names
// come back unquoted, empty when the text had no sheet part.
bool parseA1Parts(const QChar* chars, int length, int& column, int& row, bool& columnAbsolute,
                  bool& rowAbsolute);
bool parseCellAddress(const QChar* chars, int length, CellAddress& address, bool& columnAbsolute,
                      bool& rowAbsolute);
bool parseCellAddress(const QString& text, CellAddress& address);
bool parseColumnLetters(const QChar* chars, int count, int& column, bool& absolute);
bool parseRowNumber(const QChar* chars, int length, int& row, bool& absolute);
// position is the index of the '!' that ends the sheet part, or -1 without one, so the cell part
// starts at position + 1 either way.
bool splitSheetPrefix(const QString& text, QString& sheet, int& position);
bool parseSheetCellRef(const QString& text, QString& sheet, CellAddress& address, bool& columnAbsolute,
                       bool& rowAbsolute);
bool parseSheetRangeRef(const QString& text, QString& sheet, CellRange& range, RangeFlags& flags);
bool parseSheetColumnRange(const QString& text, QString& sheet, CellRange& range, RangeFlags& flags);
bool parseSheetRowRange(const QString& text, QString& sheet, CellRange& range, RangeFlags& flags);

// Empty for a column below 1; there is no upper limit.
QString columnLetters(int column);
QString columnText(int column, bool absolute);
QString rowText(int row, bool absolute);
QString cellAddressText(CellAddress address, bool columnAbsolute, bool rowAbsolute);
QString cellAddressText(int column, int row, bool columnAbsolute, bool rowAbsolute);
QString sheetCellText(const QString& sheet, CellAddress address, bool columnAbsolute, bool rowAbsolute);
QString rangeText(const CellRange& range, RangeFlags flags);
QString sheetRangeText(const QString& sheet, const CellRange& range, RangeFlags flags);
// Returns the name bare when it can stand without quotes.
QString quoteSheetName(const QString& name);
bool looksLikeR1C1Reference(const QString& text);

// Reason codes of isValidDefinedName.
enum DefinedNameError
{
    DefinedNameOk = 0,
    DefinedNameBadFirstChar = 1,
    DefinedNameBadChar = 2,
    DefinedNameBadLength = 3,
    DefinedNameConflictA1 = 4,
    DefinedNameConflictRC = 5,
};

// reason is also written on success, as DefinedNameOk.
bool isValidDefinedName(const QString& text, int& reason);
// Empty for a code outside DefinedNameError.
QString definedNameErrorKey(int reason);
QString sanitizeSheetName(const QString& name);
bool hasValidSheetNameCharacters(const QString& name);
bool sameSheetName(const QString& a, const QString& b);

} // namespace KS
