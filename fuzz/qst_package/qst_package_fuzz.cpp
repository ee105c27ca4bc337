// Package bytes into a questionnaire document: whatever the bytes, the load
// ends with a result, the document keeps a workbook and nothing stays open;
// a package that loads saves, and what it saves loads again.
#include "qst/package/qst_document.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    KS::CQst document;
    QString errorText;
    const int result = document.loadFromData(bytes, errorText);
    if (result < 0 || result > 10 || document.workbook()->sheetCount() < 1 || document.isBusy())
        std::abort();
    if (result == 0) {
        QByteArray saved;
        if (document.saveToData(saved) != 0)
            std::abort();
        KS::CQst reopened;
        if (reopened.loadFromData(saved, errorText) != 0)
            std::abort();
    }
    return 0;
}
