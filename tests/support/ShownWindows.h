#pragma once

#include <QApplication>
#include <QList>
#include <QWidget>

// The application's top-level widgets of one kind that are on screen now.
template <typename T> QList<T*> shownWindows()
{
    QList<T*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible())
            windows.append(window);
    }
    return windows;
}
