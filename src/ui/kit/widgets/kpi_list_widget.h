#pragma once

#include <QListWidget>

namespace KSUI {

// A row of framed caption-and-value boxes for the key figures among the columns.
class KpiListWidget : public QListWidget
{
public:
    struct Column
    {
        QString caption;
        quint8 flags = 0;
    };
    static constexpr quint8 KeyFigure = 8;

    KpiListWidget(const QList<Column>& columns, const QStringList& values, QWidget* parent = nullptr);
};

} // namespace KSUI
