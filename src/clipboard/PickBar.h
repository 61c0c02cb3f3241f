#pragma once

#include <QWidget>

#include <functional>

class ChipButton;
class QLabel;

// The bar of the clipboard tab's pick mode: how many clips are picked, select or unselect
// them all, delete them, done.
class PickBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 28;

    struct Actions
    {
        std::function<void()> selectAll;
        std::function<void()> unselectAll;
        std::function<void()> remove;
        std::function<void()> done;
    };

    PickBar(Actions actions, QWidget* parent = nullptr);

    // `picked` of the visible clips are picked; all are when `all`.
    void setCount(qsizetype picked, bool all);

    QString label() const;
    ChipButton* selectButton() const { return m_select; }
    ChipButton* deleteButton() const { return m_delete; }
    ChipButton* doneButton() const { return m_done; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Actions m_actions;
    bool m_all = false;
    QLabel* m_label;
    ChipButton* m_select;
    ChipButton* m_delete;
    ChipButton* m_done;
};
