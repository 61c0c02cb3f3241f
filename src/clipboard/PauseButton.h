#pragma once

#include <QAbstractButton>

class ClipboardPrivacy;

// The pause switch beside the clipboard search: a pause glyph while history records, a play
// glyph in the glow colour while it is paused.
class PauseButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kSide = 22;

    explicit PauseButton(ClipboardPrivacy& privacy, QWidget* parent = nullptr);

    QString symbol() const;
    QColor glyphColor() const;
    bool hovered() const { return m_hover; }

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void follow();

    ClipboardPrivacy& m_privacy;
    bool m_hover = false;
};
