#pragma once

#include "ui/HoverButton.h"

class ClipboardPrivacy;

// The pause switch beside the clipboard search: a pause glyph while history records, a play
// glyph in the glow colour while it is paused.
class PauseButton : public HoverButton
{
    Q_OBJECT

public:
    static constexpr int kSide = 22;

    explicit PauseButton(ClipboardPrivacy& privacy, QWidget* parent = nullptr);

    QString symbol() const;
    QColor glyphColor() const;

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    ClipboardPrivacy& m_privacy;
};
