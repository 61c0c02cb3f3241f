#pragma once

#include "notch/NotchTab.h"
#include "platform/Clock.h"
#include "shell/NotchStores.h"
#include "shell/PaneContext.h"
#include "shell/PaneTable.h"

#include <QWidget>

class NotchModel;
class OpenHeader;
class PaneArea;

// What the open notch shows: the header row with the tab bar and the quick controls above the
// selected tab's pane. The pane's height becomes the model's open height, which sizes the
// open outline. Built afresh each time the notch opens.
class OpenContent : public QWidget
{
    Q_OBJECT

public:
    // Panes come from the pane table unless `build` is given.
    OpenContent(NotchModel& model, const NotchStores& stores, Clock& clock, QWidget* parent = nullptr,
                PaneTable::Builder build = {});
    ~OpenContent() override;

    OpenHeader& header() const { return *m_header; }
    PaneArea& paneArea() const { return *m_area; }
    // The header row's height: level with the notch, at least 32 points.
    int headerHeight() const;
    // What a tab button's click does: select the tab, cross-fading the panes.
    void chooseTab(NotchTab tab);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void applyHeight(double reported);

    NotchModel& m_model;
    NotchStores m_stores;
    PaneContext m_context;
    OpenHeader* m_header = nullptr;
    PaneArea* m_area = nullptr;
    bool m_fadeNextTab = false;
};
