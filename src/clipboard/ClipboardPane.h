#pragma once

#include "clipboard/ClipListModel.h"
#include "clipboard/ClipListState.h"
#include "platform/Clock.h"

#include <QWidget>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

class ClipDelegate;
class ClipField;
class ClipListView;
class ClipSearchBar;
class ClipThumbs;
class ClipboardStore;
class NotchModel;
class PausedNotice;
class PickBar;
class QLabel;
class QShortcut;

// The clipboard tab: the history under a search field that filters it and saves typed text,
// saved clips first. The keyboard works from the search field (arrows move a selection, Return
// copies it), Alt+1 to Alt+9 copy one of the first nine clips, Ctrl+S saves the selected one;
// clips can be picked and deleted together, and the recent ones cleared after a confirmation.
class ClipboardPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFlash{1200};
    static constexpr std::chrono::milliseconds kClearConfirmation{5000};
    static constexpr int kQuickKeys = 9;

    ClipboardPane(ClipboardStore& store, NotchModel& model, Clock& clock = Clock::system(), QWidget* parent = nullptr,
                  ClipThumbs* thumbs = nullptr);
    ~ClipboardPane() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    const ClipListState& state() const { return m_state; }
    const ClipListModel& list() const { return *m_list; }
    bool clearAsked() const { return m_clearAsked.has_value(); }
    // The confirmation's title for the recent clips shown now ("Clear 5 items?").
    QString clearTitle() const;
    // Whether Alt+k copies a clip now.
    bool quickKeyEnabled(int k) const;

    ClipField* searchField() const;
    ClipSearchBar* searchBar() const { return m_searchBar; }
    ClipListView* listView() const { return m_view; }
    ClipDelegate* delegate() const { return m_delegate; }
    PausedNotice* pausedNotice() const { return m_notice; }
    PickBar* pickBar() const { return m_pickBar; }
    QLabel* emptyLabel() const { return m_empty; }
    ClipField* nameField() const { return m_nameField; }

    // Opens the name field on the clip with this id, as "Name…" and "Rename…" do.
    void startNaming(const QUuid& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildShortcuts();
    void queryChanged(const QString& query);
    void historyChanged();
    void listChanged();
    void updateHeaders();
    void updatePickBar();
    void updateQuickKeys();
    void rowsAdded();
    void updateEmpty();
    void repaintRows();

    void move(int step);
    void submit();
    void copy(qsizetype position);
    void copyIt(const Clip& clip);
    void rowClicked(qsizetype position);
    void toggle(const QUuid& id);
    void startPicking();
    void endPicking();
    void askClear();
    void confirmClear();
    void takeFocus();
    void showMenu(const QPoint& at);

    void commitName();
    void endNaming();
    void placeNameField();
    bool searchKey(QEvent* event);
    bool nameKey(QEvent* event);

    std::optional<Clip> clipWithId(const QUuid& id) const;
    void after(std::chrono::milliseconds delay, std::function<void()> fire);

    ClipboardStore& m_store;
    NotchModel& m_model;
    Clock& m_clock;
    ClipThumbs& m_thumbs;
    ClipListState m_state;
    std::optional<quint64> m_clearAsked;
    quint64 m_clearStamp = 0;
    std::unique_ptr<ClipListModel> m_list;
    ClipDelegate* m_delegate;
    ClipSearchBar* m_searchBar;
    PausedNotice* m_notice;
    PickBar* m_pickBar;
    ClipListView* m_view;
    QLabel* m_empty;
    ClipField* m_nameField;
    QList<QShortcut*> m_quickKeys;
    bool m_shown = false;
    quint64 m_nextTimer = 0;
    std::map<quint64, std::unique_ptr<ClockTimer>> m_timers;
};
