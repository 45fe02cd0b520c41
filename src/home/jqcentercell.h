#pragma once

#include "newsrecords.h"

#include "platform/ui/table/tableviewcell.h"

class QLabel;

// A row of the police alerts: the time and the publishing organisation, then the title.
class JQcenterCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit JQcenterCell(const QString &reuseIdentifier = {});

    void setData(const newsModel &news);

    QLabel *status() const { return m_status; }
    QLabel *Num() const { return m_num; }

    // The first line: the time, then the organisation in [].
    static QString firstLine(const newsModel &news);

protected:
    void layoutSubviews() override;

private:
    QLabel *m_status = nullptr;
    QLabel *m_num = nullptr;
};
