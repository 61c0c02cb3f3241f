#pragma once

#include "platform/Clock.h"
#include "shelf/ShelfItem.h"
#include "shelf/ShelfServices.h"

#include <QList>
#include <QWidget>

#include <memory>

class ChipButton;
class EmptyDrop;
class NotchModel;
class QLabel;
class ShelfRow;
class ShelfSelection;
class ShelfStore;
class ShelfStrip;
class ShelfTileActions;

// The shelf tab: a header with the shelf's title and two group actions, and below it either the
// empty drop target or the strip of tiles. It owns the strip's selection for as long as it
// lives, feeds it the shelf's changes and gives the tab its keys: arrows (with Shift), Space to
// preview, Return to open, Delete to unshelve, Ctrl+A, and Escape to clear a selection of two
// or more. It takes the keyboard when a shortcut opens the notch onto the shelf.
class ShelfPane : public QWidget
{
    Q_OBJECT

public:
    ShelfPane(NotchModel& model, ShelfStore& shelf, ShelfServices services, Clock& clock,
              QWidget* parent = nullptr);
    ~ShelfPane() override;

    ShelfSelection& selection() const { return *m_selection; }
    ShelfTileActions& actions() const { return *m_actions; }
    ShelfRow& row() const { return *m_row; }
    ShelfStrip& strip() const { return *m_strip; }
    EmptyDrop& emptyDrop() const { return *m_empty; }
    ChipButton& shareChip() const { return *m_shareChip; }
    ChipButton& removeChip() const { return *m_removeChip; }

    // The header chips' titles for `selected` selected tiles.
    static QString shareTitle(qsizetype selected);
    static QString removeTitle(qsizetype selected);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Serves a request from a shortcut for the shelf to take the keyboard, once.
    void takeFocus();
    void shelfChanged();
    void refresh();
    void shareGroup();
    void removeGroup();
    // Handled (true) or left to the panel around the pane.
    bool handleKey(const QKeyEvent& event);

    NotchModel& m_model;
    ShelfStore& m_shelf;
    ShelfServices m_services;
    Clock& m_clock;
    // Shared, so that a drag out that outlives the pane keeps its source.
    std::shared_ptr<ShelfSelection> m_selection;
    ShelfTileActions* m_actions;
    QList<ShelfItem> m_items; // the list before the latest change, to tell the selection what went
    QLabel* m_title = nullptr;
    ChipButton* m_shareChip = nullptr;
    ChipButton* m_removeChip = nullptr;
    EmptyDrop* m_empty = nullptr;
    ShelfRow* m_row = nullptr;
    ShelfStrip* m_strip = nullptr;
};
