#pragma once

#include "notch/NotchTab.h"
#include "shell/NotchStores.h"

#include <QList>
#include <QWidget>

#include <functional>

class NotchModel;
class AwakeButton;
class CaptureButton;
class HeaderButton;
class MicButton;
class QHBoxLayout;
class QSpacerItem;
class TabButton;
class TabPrefs;

// The open panel's top row: the tab bar on the left, a gap that keeps both groups clear of
// the notch, and the quick controls on the right.
class OpenHeader : public QWidget
{
    Q_OBJECT

public:
    // `choose` is what a tab button's click does. Without preferences every tab shows; without
    // keep-awake its button is left out.
    OpenHeader(NotchModel& model, const NotchStores& stores, std::function<void(NotchTab)> choose,
               QWidget* parent = nullptr);

    const QList<TabButton*>& tabButtons() const { return m_tabs; }
    TabButton* tabButton(NotchTab tab) const;
    // The gap's least width: the notch's width and 16 points.
    int gapWidth() const;
    MicButton& mic() const { return *m_mic; }
    AwakeButton* awake() const { return m_awake; }
    HeaderButton& pin() const { return *m_pin; }
    CaptureButton& capture() const { return *m_capture; }
    HeaderButton& settings() const { return *m_settings; }

private:
    void rebuildTabs();
    void refreshTabs();
    void refreshGap();
    void refreshPin();
    void togglePin();
    void openSettings();

    NotchModel& m_model;
    TabPrefs* m_prefs;
    std::function<void(NotchTab)> m_choose;
    QHBoxLayout* m_tabBar;
    QSpacerItem* m_gap;
    QList<TabButton*> m_tabs;
    MicButton* m_mic = nullptr;
    AwakeButton* m_awake = nullptr;
    HeaderButton* m_pin = nullptr;
    CaptureButton* m_capture = nullptr;
    HeaderButton* m_settings = nullptr;
};
