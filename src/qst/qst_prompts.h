#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace KS {

// The dialogs the questionnaire's cells open: file choosers, warnings and
// yes/no questions. The defaults show Qt's file dialogs and the program's
// message boxes; a host or a test may replace any of them.
struct QstPrompts
{
    // The chosen path; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& filter)> openFileName;
    std::function<QString(QWidget* parent, const QString& caption, const QString& suggestedName,
                          const QString& filter)>
        saveFileName;
    std::function<void(QWidget* parent, const QString& text)> warning;
    // True only for Yes.
    std::function<bool(QWidget* parent, const QString& text)> question;

    static QstPrompts defaults();
    static QstPrompts& current();
};

} // namespace KS
