#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// The desktop's file manager: showing files in their folders, selected.
class FileManager : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows every file, selected in its folder's window; returns at once.
    virtual void showItems(const QList<QUrl>& files) = 0;
};
