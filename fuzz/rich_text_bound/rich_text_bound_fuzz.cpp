// HTML through the bound on what its document may cost, then read and laid out
// as a label lays it out: the layout comes back with a height above zero and
// below Qt's fixed-point limit, and a text proven cheap without reading it
// lays out within the bound, and Qt's own reading of it is one the bound keeps.
#include "core/ui/text/html_cost.h"
#include "core/ui/text/layout_bound.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*=false");
    static std::unique_ptr<QGuiApplication> app(new QGuiApplication(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const bool cheap = KSUI::scanHtmlCost(html).cheap;
    const QString bounded = KSUI::layoutBoundedHtml(html);
    if (cheap) {
        if (bounded != html)
            std::abort();
        // What the look before reading passes, Qt's own reading keeps within the bound.
        QTextDocument reading;
        reading.setHtml(html);
        const QString read = reading.toHtml();
        KSUI::boundLayout(reading);
        if (reading.toHtml() != read)
            std::abort();
    }
    QTextDocument document;
    document.setHtml(bounded);
    document.setTextWidth(300);
    const qreal height = document.size().height();
    if (!(height > 0) || height > KSUI::LayoutBound::kMaxHeight * 2)
        std::abort();
    return 0;
}
