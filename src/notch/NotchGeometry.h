#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QScreen>
#include <QSizeF>

#include <optional>

// What the notch needs to know of one display. Read from a QScreen in the program; built by
// hand in tests. A Linux display has no camera housing, so its top inset is 0 and it has no
// auxiliary top areas.
struct ScreenInfo
{
    QRectF frame;
    double topInset = 0;
    std::optional<QRectF> auxiliaryTopLeft;
    std::optional<QRectF> auxiliaryTopRight;
    double menuBarThickness = 0; // a top panel's reserved height, 0 when none

    static ScreenInfo of(const QScreen* screen);
};

// The notch on one screen: its size, and which screen the panel belongs on.
class NotchGeometry
{
public:
    NotchGeometry() = default;
    explicit NotchGeometry(QScreen* screen);
    explicit NotchGeometry(const ScreenInfo& info, QScreen* screen = nullptr);

    QScreen* screen() const { return m_screen; }
    const ScreenInfo& info() const { return m_info; }

    QSizeF notchSize() const;
    bool hasNotch() const { return m_info.topInset > 0; }

    // The first screen with a hardware notch, else the main one, else the first.
    static QScreen* preferredScreen();
    // The same rule over plain descriptions; `main` is the main screen's index or -1.
    static int preferredIndex(const QList<ScreenInfo>& screens, int main);

private:
    ScreenInfo m_info;
    QPointer<QScreen> m_screen;
};
