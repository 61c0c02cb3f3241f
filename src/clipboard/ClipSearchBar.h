#pragma once

#include <QWidget>

class ClipField;
class ClipboardPrivacy;
class PauseButton;

// The top of the clipboard tab: a capsule with the search field and the pause switch.
class ClipSearchBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 30;

    explicit ClipSearchBar(ClipboardPrivacy& privacy, QWidget* parent = nullptr);

    ClipField* field() const { return m_field; }
    PauseButton* pauseButton() const { return m_pause; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ClipField* m_field;
    PauseButton* m_pause;
};
