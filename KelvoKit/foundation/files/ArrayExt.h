// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <utility>

#include <QList>
#include <QSet>
#include <QStringList>

#include "foundation/url/Url.h"

// List helpers. Each works on its arguments only and may run on any thread.
namespace ArrayExt
{

template <typename T> bool isNotEmpty(const QList<T>& list) { return !list.isEmpty(); }

// The values that are in exactly one of the two lists, each once, in no
// defined order.
template <typename T> QList<T> difference(const QList<T>& list, const QList<T>& other)
{
    const QSet<T> mine(list.cbegin(), list.cend());
    const QSet<T> theirs(other.cbegin(), other.cend());
    QList<T> result;
    for (const T& value : mine) {
        if (!theirs.contains(value))
            result.append(value);
    }
    for (const T& value : theirs) {
        if (!mine.contains(value))
            result.append(value);
    }
    return result;
}

// The element at index, or none when index lies outside the list.
template <typename T> std::optional<T> at(const QList<T>& list, qsizetype index)
{
    if (index < 0 || index >= list.size())
        return std::nullopt;
    return list.at(index);
}

// Moves the first element equal to item to the end, as item itself; later
// equal elements stay where they are. Without an equal element the list is
// left unchanged (item is not appended). item is taken by value: it may be
// an element of the list, which the removal destroys or moves.
template <typename T> void repush(QList<T>& list, T item)
{
    const qsizetype index = list.indexOf(item);
    if (index < 0)
        return;
    list.removeAt(index);
    list.append(std::move(item));
}

// The last path component of each URL, in order.
QStringList filenames(const QList<Url>& urls);
// At least one URL names an existing folder (a link counts by its target);
// stops at the first one found.
bool isHasFolder(const QList<Url>& urls);

} // namespace ArrayExt
