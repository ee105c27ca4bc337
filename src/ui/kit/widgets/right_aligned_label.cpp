/*
 * Sets up a right-aligned, wrapping QLabel; the constructors do not delegate, so a change to one
 * belongs in both.
 */
#include "ui/kit/widgets/right_aligned_label.h"

namespace KSUI {

RightAlignedLabel::RightAlignedLabel(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignRight);
    setWordWrap(true);
}

RightAlignedLabel::RightAlignedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignRight);
    setWordWrap(true);
}

} // namespace KSUI
