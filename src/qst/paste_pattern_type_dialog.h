#pragma once

#include <QDialog>

namespace KS {

// How a paste into a pattern line goes on: 0 insert above, 1 insert below,
// 2 paste and replace.
class CPastePatternTypeDialog : public QDialog
{
public:
    CPastePatternTypeDialog(bool singleEmptyLine, bool firstLine, bool canAddLines, QWidget* parent = nullptr,
                            Qt::WindowFlags flags = Qt::WindowFlags());

    int choice() const { return m_choice; }

private:
    int m_choice = 0;
};

} // namespace KS
