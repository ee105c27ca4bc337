// libFuzzer harness: EMF bytes through the converter into an SVG document.

#include "office/emf/emf_converter.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Set before the application is constructed, because Qt chooses its platform plugin then; no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*=false");
    static std::unique_ptr<QGuiApplication> app(new QGuiApplication(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Wraps the fuzzer's bytes without copying; they stay valid for this call, which the local
    // converter does not outlive.
    const QByteArray emf = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QByteArray svg;
    QBuffer out(&svg);
    KS::CEmfConverter converter;
    converter.convert(emf, &out);
    return 0;
}
