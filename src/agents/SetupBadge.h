#pragma once

#include <QAbstractButton>

// The warning mark in the agents tab's top-right corner while a connected agent still needs a
// step from the user; a click opens or closes the list of those agents.
class SetupBadge : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kFrame = 24;
    static constexpr double kIconSize = 15;
    static const QString kSymbol;

    explicit SetupBadge(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kFrame, kFrame}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
