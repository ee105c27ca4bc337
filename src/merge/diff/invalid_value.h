#pragma once

#include <QString>

namespace KS {

// A value an import refused: the component's label (its description, else its
// name), the text that was to be written, and why it was refused.
struct InvalidValue
{
    QString label;
    QString text;
    QString message;
};

} // namespace KS
