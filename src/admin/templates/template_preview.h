#pragma once

#include <QSize>
#include <QString>

#include <functional>

class QIODevice;
class QWidget;

namespace KS {

// Renders the first sheet of the questionnaire package at `path` into a
// picture of `size` and writes it to `device` in `format`; false, with nothing
// written, when the package cannot be loaded. The pages layer, which owns the
// questionnaire view, installs it at start-up.
using TemplatePreviewRenderer = std::function<bool(QIODevice* device, const char* format, const QString& path,
                                                   const QSize& size, QWidget* parent)>;

void setTemplatePreviewRenderer(TemplatePreviewRenderer renderer);

// The preview picture of a model: the renderer's output, or empty when none is
// installed or it could not render the file.
QByteArray renderTemplatePreview(const QString& path, const QSize& size, QWidget* parent);

} // namespace KS
