/*
 * Declares a QLabel that differs from its base only in what its constructors set.
 */
#pragma once

#include <QLabel>

namespace KSUI {

// Right-aligned, word-wrapped label.
class RightAlignedLabel : public QLabel
{
public:
    explicit RightAlignedLabel(QWidget* parent = nullptr);
    RightAlignedLabel(const QString& text, QWidget* parent = nullptr);
};

} // namespace KSUI
