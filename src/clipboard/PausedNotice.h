#pragma once

#include <QWidget>

class ClipboardPrivacy;
class QPushButton;

// The banner the clipboard tab shows while history is paused, with a way to resume. While
// history records it is hidden and takes no room.
class PausedNotice : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 28;

    explicit PausedNotice(ClipboardPrivacy& privacy, QWidget* parent = nullptr);

    QPushButton* resumeButton() const { return m_resume; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ClipboardPrivacy& m_privacy;
    QPushButton* m_resume;
};
