#pragma once

#include "core/db/referencerecords.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The dependent levels of the department pick list as plain state: the organisations each
// level lists, what its field shows, whether the field shows, and what the user chose last.
// Screens feed it the user's picks and the service's replies; it says which level to load.
//
// A pick gives the level below a new, empty list that fills when its reply arrives; what the
// field below shows, whether it shows, and the levels further down stay as they were until a
// row of the new list is picked or the new list arrives (a field shows once its list has
// rows). The reply still on its way for the replaced list is stale and dropped. Nothing
// indexes into an empty list.
class DeptLevels
{
public:
    static constexpr int Count = 3;

    struct Options
    {
        // The first level starts with the province, the first choice once the level arrives.
        bool provinceRow = true;
        // How many levels the service fills; the levels below stay empty.
        int loadedLevels = 2;
        // Fields that show while their list is empty; the others show once theirs has rows.
        std::array<bool, Count> alwaysShown{true, false, false};
        // A field whose level (or the first level) is empty refuses to open its picker.
        bool guardEmpty = true;
        // A new list that arrives empty hides its field and clears its text; otherwise the
        // field stays as it was.
        bool emptyListHides = false;
    };

    // A level to fill: the units of the organisation `parentOrgId`.
    struct Load
    {
        int level = -1;
        quint64 ticket = 0;
        QString parentOrgId;

        bool isValid() const { return level >= 0; }
    };

    // The booking's choice of bureau, station and unit: no province row, all three levels
    // from the service, the station field always shown, no guard; a station without units
    // hides the third field.
    static Options bookingOptions();

    DeptLevels();
    explicit DeptLevels(const Options &options);

    const Options &options() const { return m_options; }

    // The first level: the units of the provincial department.
    Load start();
    // The user turned the picker of `level` to `row`. Answers the level below to load, if any.
    Load pick(int level, int row);
    // The reply of a load arrived; false (and nothing changes) when it is stale.
    bool loaded(const Load &load, const QList<GAModel> &records);
    // A load ended without records (no network, a refusal, a failure): the level stays empty.
    bool failed(const Load &load);
    // Records found elsewhere (the local city-bureau lookup) join the end of a level.
    void append(int level, const QList<GAModel> &records);

    // Whether the field of `level` may open its picker now.
    bool canBeginEditing(int level) const;

    const QList<GAModel> &items(int level) const;
    QString text(int level) const;
    bool isShown(int level) const;
    bool isLoading(int level) const;
    bool isCurrent(const Load &load) const;
    // The record chosen last (the province once the first level arrives, when it has the
    // province row); none before.
    std::optional<GAModel> choice() const { return m_choice; }

private:
    struct Level
    {
        QList<GAModel> items;
        QString text;
        quint64 ticket = 0;
        bool loading = false;
        bool shown = false;
    };
    bool valid(int level) const { return level >= 0 && level < Count; }
    Load request(int level, const QString &parentOrgId);

    Options m_options;
    std::array<Level, Count> m_levels;
    std::optional<GAModel> m_choice;
    quint64 m_nextTicket = 0;
};
