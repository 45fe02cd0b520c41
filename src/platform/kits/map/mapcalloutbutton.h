#pragma once

#include <QAbstractButton>

// The bubble a map shows above a selected annotation view: its title and subtitle, with a
// pointer at the bottom middle. Tapping it is the map's "callout tapped".
class MapCalloutButton final : public QAbstractButton
{
    Q_OBJECT
public:
    explicit MapCalloutButton(QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &subtitle);
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QSize sizeHint() const override;

    static constexpr int PointerHeight = 8;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_subtitle;
};
