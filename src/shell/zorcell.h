#pragma once

#include "platform/ui/table/tableviewcell.h"

// The side menu's row (also the user centre's): an orange square, then the title.
class ZORcell : public TableViewCell
{
    Q_OBJECT
public:
    explicit ZORcell(Style style = Style::Default,
                     const QString &reuseIdentifier = {},
                     QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QLabel *titleLab() const { return m_titleLab; }
    void setTitleLab(QLabel *label);
    QWidget *marker() const { return m_marker; }

protected:
    void loadView();
    void layoutSubviews() override;

private:
    QWidget *m_marker = nullptr;
    QLabel *m_titleLab = nullptr;
    QString m_title;
};
