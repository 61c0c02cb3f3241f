#include "DragHand.h"

#include "DesktopInput.h"

#include <QTest>

DragHand::DragHand(QProcess& target, QPoint from, const QList<QPoint>& through)
    : m_target(target), m_moves(DesktopInput::pressAndMove(from, through))
{
    // A timer, not the processes' signals: it also runs inside the drag's loop, and sees a line
    // that came before the watch began.
    connect(&m_watch, &QTimer::timeout, this, &DragHand::watch);
    m_watch.start(20);
}

DragHand::~DragHand()
{
    m_moves->waitForFinished(5000);
    if (!m_released) // the test gave up early: the button is not left down for the next one
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    m_release.waitForFinished(5000);
}

void DragHand::watch()
{
    while (!m_over && m_target.canReadLine())
        m_over = m_target.readLine().trimmed() == "over";
    if (m_moves->state() != QProcess::NotRunning)
        return;
    if (!m_sinceMoves.isValid())
        m_sinceMoves.start();
    if (!m_over && !m_sinceMoves.hasExpired(kGiveUp))
        return;
    m_watch.stop();
    m_released = true;
    m_release.start(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
}

bool DragHand::done() const
{
    return m_released && m_release.state() == QProcess::NotRunning;
}

QByteArray DragHand::nextLine(int timeoutMs)
{
    if (!QTest::qWaitFor([this] { return m_target.canReadLine() || m_target.state() != QProcess::Running; },
                         timeoutMs))
        return {};
    return m_target.readLine();
}
