#pragma once

#include "newsrecords.h"

#include "platform/ui/table/tableviewcell.h"

class QLabel;

// A row of the rolling notices: the time and kind on the first line, the title below.
class RollingNewsCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit RollingNewsCell(const QString &reuseIdentifier = {});

    void setModel(const newsModel &news);

    QLabel *label01() const { return m_label01; }
    QLabel *label02() const { return m_label02; }

    // The first line: the time, then the kind in 【】.
    static QString firstLine(const newsModel &news);

protected:
    void layoutSubviews() override;

private:
    QLabel *m_label01 = nullptr;
    QLabel *m_label02 = nullptr;
};
