#pragma once

#include "deptlevels.h"

#include <QObject>
#include <QPointer>

#include <array>

class KvBtn;
class PickerView;
class TextField;
class QWidget;

// The department pick list on a screen: up to three fields, each opening a one-column picker
// of its level in place of the keyboard, filled level by level with the units of the
// organisation picked above (QueryApi::childDepts). The decisions live in DeptLevels; this puts
// them on the fields and pickers and sends the loads. The screen places the fields
// (layoutFields) and wires the arrow buttons at their right ends.
class DeptPickList : public QObject
{
    Q_OBJECT
public:
    // The pickers' tags, level by level: a picker finds its list by its tag.
    static constexpr std::array<int, DeptLevels::Count> Tags{101, 100, 103};

    DeptPickList(QWidget *view,
                 const DeptLevels::Options &options,
                 const QString &overlayText,
                 QObject *parent = nullptr);

    // Loads the first level.
    void start();

    const DeptLevels &levels() const { return m_levels; }
    std::optional<GAModel> choice() const { return m_levels.choice(); }
    TextField *field(int level) const { return m_fields.at(level); }
    PickerView *picker(int level) const { return m_pickers.at(level); }
    KvBtn *arrowButton(int level) const { return m_arrows.at(level); }
    // The level of a picker tag (101, 100, else the third level).
    static int levelOfTag(int tag);

    // The user turned the picker of `level` to `row`.
    void pick(int level, int row);
    // Opens the picker of `level`, as a tap on its field does (the guard is asked).
    void open(int level);
    // The province's city bureaus from the reference database, appended to the first level.
    void appendLocalCityBureaus();

    // Places the fields from `top` down, 10 from the view's sides, `gap` apart; a shown field
    // is `height` high, a hidden one 0. Returns the bottom of the last field.
    int layoutFields(int top, int height, int gap = 10);

Q_SIGNALS:
    // A field's text, list or visibility changed (the screen re-lays out its fields).
    void levelsChanged();

private:
    void send(const DeptLevels::Load &load);
    void refresh();
    bool guard(int level);

    QPointer<QWidget> m_view;
    DeptLevels m_levels;
    QString m_overlayText;
    std::array<TextField *, DeptLevels::Count> m_fields{};
    std::array<PickerView *, DeptLevels::Count> m_pickers{};
    std::array<KvBtn *, DeptLevels::Count> m_arrows{};
    std::array<QList<GAModel>, DeptLevels::Count> m_shownLists;
};
