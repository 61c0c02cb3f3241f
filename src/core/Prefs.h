#pragma once

#include <QObject>

// The application preferences that the settings window owns. Reads go to QSettings every
// time; writes go through the instance the application owns, which announces them.
class Prefs : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // "downloads.toShelf": false when missing or not a Boolean.
    static bool downloadsToShelf();
    // "notch.drawn": true when missing or not a Boolean.
    static bool drawnNotch();

    // Write the value and announce it, also when it did not change.
    void setDownloadsToShelf(bool on);
    void setDrawnNotch(bool on);

Q_SIGNALS:
    void downloadsToShelfChanged();
    void drawnNotchChanged();
};
