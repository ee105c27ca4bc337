#pragma once

#include "sheet/value/cell_address.h"

#include <QWidget>

class QMenu;
class QSvgRenderer;

namespace KS {

// The speech bubble at the top-right corner of the current cell when the sheet
// offers actions there; a click opens a menu that the host fills.
class CCommandControl : public QWidget
{
    Q_OBJECT

public:
    explicit CCommandControl(QWidget* parent);

    void placeAt(const Cell& cell, const QRect& cellRect);
    const Cell& cell() const { return m_cell; }
    QMenu* menu() const { return m_menu; }
    bool isHovered() const { return m_currentPicture == m_hoverPicture; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setPicture(QSvgRenderer* picture);

    QMenu* m_menu;
    Cell m_cell;
    QSvgRenderer* m_normalPicture;
    QSvgRenderer* m_hoverPicture;
    QSvgRenderer* m_currentPicture;
};

} // namespace KS
