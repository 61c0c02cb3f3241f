#pragma once

#include "shelf/ShelfItem.h"

#include <QList>
#include <QStringList>

// The file names of shelf items, in their order: what a test compares a shelf with.
inline QStringList fileNames(const QList<ShelfItem>& items)
{
    QStringList names;
    for (const ShelfItem& item : items)
        names.append(item.url.fileName());
    return names;
}
