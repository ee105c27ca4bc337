// Link texts of hyperlink cells, as packages hold them: the questionnaire's
// own link forms and anything else.
#include "qst/components/qst_hyperlink.h"

#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    KS::HyperlinkTarget target;
    if (!target.parse(text))
        return 0;
    // The flags say exactly which parts are there.
    if (target.kind < KS::HyperlinkTarget::ComponentLink || target.kind > KS::HyperlinkTarget::CellLink)
        std::abort();
    if (!(target.flags & KS::HyperlinkTarget::HasIndex) && target.index != -1)
        std::abort();
    if (!(target.flags & KS::HyperlinkTarget::HasGroup) && !target.group.isEmpty())
        std::abort();
    if ((target.flags & KS::HyperlinkTarget::HasGroup) && !(target.flags & KS::HyperlinkTarget::HasItem))
        std::abort();
    if (target.kind != KS::HyperlinkTarget::ComponentLink && !target.pattern.isEmpty())
        std::abort();
    return 0;
}
