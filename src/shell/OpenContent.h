#pragma once

#include "notch/NotchTab.h"
#include "platform/Clock.h"
#include "shell/NotchStores.h"
#include "shell/PaneContext.h"
#include "shell/PaneTable.h"

#include <QList>
#include <QWidget>

class NotchModel;
class OpenHeader;
class PaneArea;
class QShortcut;

// What the open notch shows: the header row with the tab bar and the quick controls above the
// selected tab's pane. The pane's height becomes the model's open height, which sizes the
// open outline. Built afresh each time the notch opens.
class OpenContent : public QWidget
{
    Q_OBJECT

public:
    // Panes come from the pane table unless `build` is given.
    OpenContent(NotchModel& model, const NotchStores& stores, Clock& clock, QWidget* parent = nullptr,
                PaneTable::Builder build = {}, PaneContext::CloseThen closeThen = {});
    ~OpenContent() override;

    OpenHeader& header() const { return *m_header; }
    PaneArea& paneArea() const { return *m_area; }
    // The header row's height: level with the notch, at least 32 points.
    int headerHeight() const;
    // What a tab button's click does: select the tab, cross-fading the panes.
    void chooseTab(NotchTab tab);
    // Ctrl+1 … Ctrl+9: one for each of the first nine visible tabs; the others do nothing.
    const QList<QShortcut*>& tabKeys() const { return m_tabKeys; }

    // A file drag held back: during or within this long after a drag out of the panel.
    static constexpr int kDragOutHoldMs = 600;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void place();
    void applyHeight(double reported);
    void makeKeys();
    void enableTabKeys();
    bool dropsHeldBack() const;

    NotchModel& m_model;
    NotchStores m_stores;
    PaneContext m_context;
    OpenHeader* m_header = nullptr;
    PaneArea* m_area = nullptr;
    bool m_fadeNextTab = false;
    QList<QShortcut*> m_tabKeys;
};
