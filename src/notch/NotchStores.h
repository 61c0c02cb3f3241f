#pragma once

#include <QPointer>

class TabPrefs;

// The long-lived objects that every view of the notch can reach, handed down the view tree
// by the window controller. The stores belong to the application; a store's own change adds
// its field here as it lands.
struct NotchStores
{
    QPointer<TabPrefs> prefs;
};
