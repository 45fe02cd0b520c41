#pragma once

#include "platform/ui/table/tableviewcell.h"

// The row of the feedback screen's drop-down list: a plain cell of the default height.
class SelectionCell final : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int DefaultHeight = 44;

    explicit SelectionCell(Style style = Style::Default,
                           const QString &reuseIdentifier = {},
                           QWidget *parent = nullptr);
};
