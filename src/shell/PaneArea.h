#pragma once

#include "notch/NotchTab.h"
#include "platform/Clock.h"
#include "shell/PaneContext.h"
#include "shell/PaneTable.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>

class QGraphicsOpacityEffect;

// The lower part of the open panel: the selected tab's pane, padded, at the height the pane
// asks for (at most 250 points with the padding), which it reports upward. A new tab gets a
// fresh pane; from the tab bar the two cross-fade.
class PaneArea : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 720;
    static constexpr std::chrono::milliseconds kFade{150};

    PaneArea(const PaneContext& context, PaneTable::Builder build, QWidget* parent = nullptr);
    ~PaneArea() override;

    // Replaces the pane by a new one for `tab` (nothing when it already shows `tab`).
    void showTab(NotchTab tab, bool fade);
    NotchTab tab() const { return m_tab; }
    QWidget* pane() const { return m_pane; }
    QWidget* leavingPane() const { return m_leaving; }
    bool fading() const { return m_timer != nullptr; }

    // The area's height, padding included; follows the panes, never this widget's geometry.
    double reportedHeight() const { return m_reported; }
    // The width a pane is laid out and measured at.
    static int paneWidth();

Q_SIGNALS:
    void reportedHeightChanged(double height);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void measure();
    void place();
    void tick();
    void endFade();
    static int wanted(const QWidget* pane);

    const PaneContext& m_context;
    PaneTable::Builder m_build;
    NotchTab m_tab = NotchTab::home;
    bool m_hasTab = false;
    QPointer<QWidget> m_pane;
    QPointer<QWidget> m_leaving;
    QPointer<QGraphicsOpacityEffect> m_paneEffect;
    QPointer<QGraphicsOpacityEffect> m_leavingEffect;
    std::chrono::milliseconds m_fadeStart{0};
    std::unique_ptr<ClockTimer> m_timer;
    double m_reported = 0;
};
