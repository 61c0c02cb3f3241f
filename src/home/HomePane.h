#pragma once

#include "mascot/PipMood.h"
#include "platform/Clock.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class ElidedLabel;
class FocusSummary;
class FocusTimer;
class KeepAwake;
class NotchModel;
class NowPlaying;
class PipView;
class PlayerCard;
class QLabel;
class ShelfChipsRow;
class ShelfMoreButton;
class ShelfStore;

// The home tab: the player card, and beside it the focus timer (a click opens the focus tab) and
// the newest shelf files, which drag straight out of the notch. Pip stands at the bottom
// trailing corner in a mood that follows the focus timer, the music and keep-awake. Each time
// the tab comes on screen, shelf items whose files are gone are dropped.
class HomePane : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCardWidth = 392;

    HomePane(NotchModel& model, NowPlaying& music, FocusTimer& focus, ShelfStore& shelf, KeepAwake& awake,
             Clock& clock, QWidget* parent = nullptr);
    ~HomePane() override;

    // Pip's mood: reading while the focus timer runs, music while a track plays, coffee while
    // keep-awake is on, else still.
    PipMood pipMood() const;

    PlayerCard& card() const { return *m_card; }
    FocusSummary& focusSummary() const { return *m_summary; }
    QString shelfHeading() const;
    // The drop hint, shown while the shelf is empty.
    QLabel& hint() const { return *m_hint; }
    ShelfChipsRow& chips() const { return *m_chips; }
    ShelfMoreButton& more() const { return *m_more; }
    ElidedLabel& caption() const { return *m_caption; }
    // Pip, at the bottom trailing corner, 10 below the pane's content, never in the mouse's way.
    PipView* pip() const;
    std::optional<QUuid> hoveredShelf() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void shelfChanged();
    void hoverChanged();
    void moodChanged();
    void placeOverlays();

    NotchModel& m_model;
    NowPlaying& m_music;
    FocusTimer& m_focus;
    ShelfStore& m_shelf;
    KeepAwake& m_awake;
    PlayerCard* m_card = nullptr;
    FocusSummary* m_summary = nullptr;
    QLabel* m_shelfHeading = nullptr;
    QLabel* m_hint = nullptr;
    QWidget* m_items = nullptr;
    QWidget* m_chipsSlot = nullptr;
    ShelfChipsRow* m_chips = nullptr;
    ShelfMoreButton* m_more = nullptr;
    ElidedLabel* m_caption = nullptr;
    QPointer<PipView> m_pip;
};
