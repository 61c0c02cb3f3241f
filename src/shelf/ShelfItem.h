#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

// One shelved file (or folder). The shelf only points at it: the file stays where it is.
// The computed members ask the file system on every call; nothing is cached.
struct ShelfItem
{
    QUuid id;                  // fresh for every item made, also on every load; never stored
    QUrl url;                  // file URL of the shelved file
    bool isScreenshot = false; // shelved by the screenshot service; decides the size label

    // By the name's extension only: the contents are not looked at.
    bool isImage() const;
    // 0 when the size cannot be read (a missing file, a folder).
    qint64 byteSize() const;
    // A screenshot's pixel size ("3024 × 1964"), else the byte count ("1.2 MB").
    QString sizeLabel() const;

    friend bool operator==(const ShelfItem& a, const ShelfItem& b)
    {
        return a.id == b.id && a.url == b.url && a.isScreenshot == b.isScreenshot;
    }
};
