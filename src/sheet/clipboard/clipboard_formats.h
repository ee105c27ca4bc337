#pragma once

#include "sheet/store/custom_cell_info.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace KS {

// MIME names of the clipboard representations, in the order a paste prefers them.
extern const QString mimeBiff12;
extern const QString mimeOwnFormat;
extern const QString mimeExcelEmbed;
extern const QString mimeText;

// Result codes of copy and paste; their texts come from clipboardErrorText.
enum ClipboardResult : int
{
    ClipboardOK = 0,
    ClipboardCancel = 1,
    ClipboardNoReadableFormat = 2,
    ClipboardClipboardError = 3,
    ClipboardReadError = 4,
    ClipboardMultipleSheets = 5,
    ClipboardMultipleRanges = 6,
    ClipboardMergeMismatch = 7,
    ClipboardSelectionOverflow = 8,
    ClipboardDestinationOverflow = 9,
    ClipboardCellOverflow = 10,
};

// Merged ranges read from the clipboard, whoever put them there: each merged cell
// gets a marker, so one range and all of a pasted sheet's are bounded.
constexpr qint64 kMaxPastedMergeArea = qint64(1) << 20;
constexpr qint64 kMaxPastedMergedCells = qint64(1) << 22;

// Tags of the records of the internal binary format.
enum OwnClipboardFormat : quint8
{
    OwnFormatVersion = 1,
    OwnTagValue = 1,
    OwnTagCellInfo = 2,
    OwnTagMerge = 3,
};

// One cell's display text as it goes into the clipboard text.
QString clipboardTextField(const QString& text, QChar listSeparator);
// Clipboard text as read on paste: lines of fields with the split flag, else one
// line of one field.
std::vector<QStringList> readClipboardText(const QString& text, bool split);

// Carries the bytes of a cell-information record into the temporary workbook.
class CClipboardCellInfo : public CCustomCellInfo
{
public:
    int controlKind() const override { return 0; }
    CCustomCellInfo* clone() const override { return nullptr; }
    bool isAnswerCell() const override { return false; }
    bool defaultValue(CValue&) const override { return false; }
    bool isExportable() const override { return false; }
};

} // namespace KS
