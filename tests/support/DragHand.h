#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QTimer>

#include <memory>

// A hand dragging files out of this process into a window of the tests' dragsource tool: a press
// at `from`, moves through `through` a tenth of a second apart, and the release only once the
// tool has said it takes the drag ("over"): however busy the machine, the hand never lets go
// before the target's answer has reached this process. It goes on by itself, since a drag started
// here runs a nested event loop in which the test's own code does not run. Without an "over"
// within kGiveUp of the last move it lets go all the same, and the test sees no drop.
class DragHand : public QObject
{
    Q_OBJECT

public:
    static constexpr int kGiveUp = 15000; // ms

    DragHand(QProcess& target, QPoint from, const QList<QPoint>& through);
    ~DragHand() override;

    // Let go, and all xdotool was asked to do is done.
    bool done() const;
    // Whether the target said "over" before the hand let go.
    bool wasOver() const { return m_over; }
    // The target's next line (its "drop ..."), waited for with this process's event loop running:
    // the target fetches the dropped files from this process. Empty after `timeoutMs`.
    QByteArray nextLine(int timeoutMs);

private:
    void watch();

    QProcess& m_target;
    std::unique_ptr<QProcess> m_moves;
    QProcess m_release;
    QTimer m_watch;
    QElapsedTimer m_sinceMoves;
    bool m_over = false;
    bool m_released = false;
};
