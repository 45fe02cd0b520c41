/*
 * Identifies a table row by its section and its row within that section. A default path, -1 and
 * -1, is invalid. Paths order by section, then by row, and hash so they can key QHash and QSet.
 */
#pragma once

#include <QHashFunctions>

// A row of a table: its section and its place in the section.
struct IndexPath
{
    int section = -1;
    int row = -1;

    bool isValid() const { return section >= 0 && row >= 0; }
    friend bool operator==(const IndexPath &a, const IndexPath &b)
    {
        return a.section == b.section && a.row == b.row;
    }
    friend bool operator!=(const IndexPath &a, const IndexPath &b) { return !(a == b); }
    friend bool operator<(const IndexPath &a, const IndexPath &b)
    {
        return a.section != b.section ? a.section < b.section : a.row < b.row;
    }
};
inline size_t qHash(const IndexPath &p, size_t seed = 0)
{
    // The section goes in the high 32 bits and the row in the low 32 bits, so two distinct pairs
    // never give the same key before hashing.
    return ::qHash((quint64(quint32(p.section)) << 32) | quint32(p.row), seed);
}
