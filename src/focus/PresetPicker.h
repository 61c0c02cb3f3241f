#pragma once

#include "focus/FocusPreset.h"

#include <QWidget>

#include <functional>

// The preset choice: one capsule segment per preset ("25 min", "50 min", "15 min", "Custom")
// on a raised capsule, the chosen one lit. A click chooses its preset, also the one already
// chosen. It keeps its natural size.
class PresetPicker : public QWidget
{
    Q_OBJECT

public:
    PresetPicker(std::function<FocusPreset()> selection, std::function<void(FocusPreset)> select,
                 QWidget* parent = nullptr);

    static QString title(FocusPreset preset);
    // The clickable rectangle of a preset's segment.
    QRectF segmentRect(FocusPreset preset) const;
    FocusPreset selection() const { return m_selection(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<FocusPreset> presetAt(QPointF point) const;

    std::function<FocusPreset()> m_selection;
    std::function<void(FocusPreset)> m_select;
    std::optional<FocusPreset> m_pressed;
};
