#pragma once

#include <QList>

#include <algorithm>

// Takes the element at `index` out of `list`, moving the shorter side: with `fromTheTop` the
// elements before it move back one place (a clip near the top of a long history shifts the
// few above it, not the thousands below), else the ones after it move forward.
template <typename T> T takeFrom(QList<T>& list, qsizetype index, bool fromTheTop)
{
    if (!fromTheTop)
        return list.takeAt(index);
    T taken = std::move(list[index]);
    std::move_backward(list.begin(), list.begin() + index, list.begin() + index + 1);
    list.removeFirst();
    return taken;
}
