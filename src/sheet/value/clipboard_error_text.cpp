/*
 * Turns the result code of a copy or paste into display text: the code indexes a table of string
 * keys, and loadString supplies the string for the key found.
 */
#include "sheet/value/clipboard_error_text.h"

#include "core/localization/localization.h"

namespace KS {

QString clipboardErrorText(int code)
{
    // The position is the code, so order matters and repeated keys must stay: codes 5 and 6 share
    // one text, as do 8 and 10.
    static const char* const keys[] = {
        "strOK",
        "strCancel",
        "strClipErrorNoReadableFormat",
        "strClipErrorClipboardError",
        "strClipErrorReadBiffError",
        "strClipErrorMultipleSelection",
        "strClipErrorMultipleSelection",
        "strClipErrorMergeMismatch",
        "strClipErrorSelectionOverflow",
        "strClipErrorDestinationOverflow",
        "strClipErrorSelectionOverflow",
        "strClipErrorPBPastePointOutsideInsersectPB",
        "strClipErrorPBWidthOverflow",
        "strClipErrorPartialRecordPasteOverflowRecord",
        "strClipErrorPBSourceHeightNotMultiple",
        "strClipErrorPBPastePointNotTopMost",
        "strClipErrorPBDestRowIncompatible",
        "strClipErrorPBSrcRowIncompatible",
        "strClipErrorPBMergeMismatch",
        "strClipErrorPBCannotAddLines",
    };
    if (code >= 0 && code < int(sizeof(keys) / sizeof(keys[0])))
        return loadString(keys[code]);
    // Negative codes and codes from 20 up land here, with the number put into the text.
    return loadString("strClipErrorUnknown").arg(code);
}

} // namespace KS
