#pragma once

#include <QWidget>

class QListWidget;

// Wheels of rows to pick from, one per component.
class PickerView : public QWidget
{
    Q_OBJECT
public:
    explicit PickerView(QWidget *parent = nullptr);

    // The rows of every component, as titles.
    void setComponents(const QList<QStringList> &components);
    void setComponent(int component, const QStringList &rows);
    int numberOfComponents() const { return int(m_lists.size()); }
    int numberOfRows(int component) const;
    QString titleForRow(int row, int component) const;
    int selectedRow(int component) const;
    void selectRow(int row, int component, bool animated = false);
    QSize sizeHint() const override { return QSize(320, 216); }

Q_SIGNALS:
    // The user moved a wheel.
    void didSelectRow(int row, int component);

private:
    QList<QListWidget *> m_lists;
    bool m_silent = false;
};
