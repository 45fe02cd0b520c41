/*
 * Keeps the state of three dependent department levels, with no widgets or service calls of its
 * own. start and pick return a Load to send, loaded and failed take the reply, and the accessors
 * tell the screen what to show. Every request stamps its level with a new ticket from a single
 * counter. A reply counts only while its level still holds that ticket and is loading, so a later
 * pick makes earlier replies stale.
 */
#include "deptlevels.h"

DeptLevels::Options DeptLevels::bookingOptions()
{
    Options options;
    options.provinceRow = false;
    options.loadedLevels = Count;
    options.alwaysShown = {true, true, false};
    options.guardEmpty = false;
    options.emptyListHides = true;
    return options;
}

DeptLevels::DeptLevels()
    : DeptLevels(Options())
{}

DeptLevels::DeptLevels(const Options &options)
    : m_options(options)
{
    // loadedLevels is clamped to the range 1 to 3. With booking's Count all three levels load;
    // with the default of 2, a pick on the second level asks for nothing.
    m_options.loadedLevels = qBound(1, m_options.loadedLevels, int(Count));
    for (int i = 0; i < Count; ++i)
        m_levels[i].shown = i == 0 || m_options.alwaysShown[i];
    if (m_options.provinceRow)
        m_levels[0].text = GAModel::ProvinceName;
}

DeptLevels::Load DeptLevels::request(int level, const QString &parentOrgId)
{
    // An organisation without an id has no units to ask for.
    if (parentOrgId.isEmpty())
        return {};
    Level &l = m_levels[level];
    // Tickets start at 1, so a level's initial 0 never matches a request.
    l.ticket = ++m_nextTicket;
    l.loading = true;
    return {level, l.ticket, parentOrgId};
}

DeptLevels::Load DeptLevels::start()
{
    return request(0, GAModel::ProvinceOrgId);
}

DeptLevels::Load DeptLevels::pick(int level, int row)
{
    if (!valid(level) || row < 0 || row >= m_levels[level].items.size())
        return {};
    const GAModel picked = m_levels[level].items.at(row);
    m_choice = picked;
    m_levels[level].text = picked.ORGNAME;
    const int next = level + 1;
    // Example: with loadedLevels 2, a pick on level 1 gives next 2, which is not loaded, so only
    // the choice and the text change.
    if (next >= m_options.loadedLevels)
        return {};
    Level &below = m_levels[next];
    // What is on its way for the level below is stale now.
    below.ticket = ++m_nextTicket;
    below.loading = false;
    // The province row stands for the whole province: nothing below it to choose. The field
    // below goes; its list and text stay.
    if (m_options.provinceRow && level == 0 && picked.ORGNAME == GAModel::ProvinceName) {
        below.shown = m_options.alwaysShown[next];
        return {};
    }
    // The old list is cleared only when a new one is asked for, never on the province row.
    below.items.clear();
    return request(next, picked.ORGID);
}

bool DeptLevels::isCurrent(const Load &load) const
{
    // Both the ticket and the loading flag must match. loaded and failed clear the flag, so any
    // second reply for the same load is dropped.
    return load.isValid() && valid(load.level) && m_levels[load.level].ticket == load.ticket
           && m_levels[load.level].loading;
}

bool DeptLevels::loaded(const Load &load, const QList<GAModel> &records)
{
    if (!isCurrent(load))
        return false;
    Level &l = m_levels[load.level];
    l.loading = false;
    l.items = records;
    if (load.level == 0 && m_options.provinceRow) {
        // The province row goes first in the list and becomes the choice every time the first
        // level arrives.
        l.items.prepend(GAModel::province());
        m_choice = GAModel::province();
    }
    // Example with booking options: a station whose unit list arrives empty. Level 2 is not always
    // shown and has no rows, so emptyListHides hides its field and clears its text.
    if (load.level == 0 || m_options.alwaysShown[load.level] || !l.items.isEmpty()) {
        l.shown = true;
    } else if (m_options.emptyListHides) {
        l.shown = false;
        l.text.clear();
    }
    return true;
}

bool DeptLevels::failed(const Load &load)
{
    if (!isCurrent(load))
        return false;
    m_levels[load.level].loading = false;
    return true;
}

void DeptLevels::append(int level, const QList<GAModel> &records)
{
    if (!valid(level) || records.isEmpty())
        return;
    Level &l = m_levels[level];
    l.items.append(records);
    // Appending shows the level even when its option does not keep it shown.
    l.shown = true;
}

bool DeptLevels::canBeginEditing(int level) const
{
    if (!valid(level))
        return false;
    if (!m_options.guardEmpty)
        return true;
    // With the guard on, a field opens only when both the first level and its own level have rows.
    return !m_levels[0].items.isEmpty() && !m_levels[level].items.isEmpty();
}

const QList<GAModel> &DeptLevels::items(int level) const
{
    // An out-of-range level gets a shared empty list, so the returned reference stays valid.
    static const QList<GAModel> none;
    return valid(level) ? m_levels[level].items : none;
}

QString DeptLevels::text(int level) const
{
    return valid(level) ? m_levels[level].text : QString();
}

bool DeptLevels::isShown(int level) const
{
    return valid(level) && m_levels[level].shown;
}

bool DeptLevels::isLoading(int level) const
{
    return valid(level) && m_levels[level].loading;
}
