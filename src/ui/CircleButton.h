#pragma once

#include "ui/HoverButton.h"

#include <QColor>
#include <QMenu>
#include <QPointer>

#include <functional>


// A round icon button of the open notch's header: a 13-point glyph in a 26-point frame on a
// grey circle, which is also what a click hits. The glyph takes the accent colour while the
// button is active, else lights up under the pointer. With a menu it opens that menu below
// itself on a click, built afresh each time so that it shows the current state.
class CircleButton : public HoverButton
{
    Q_OBJECT

public:
    static constexpr int kSide = 26;
    static constexpr double kGlyph = 13;

    explicit CircleButton(QString symbol, QWidget* parent = nullptr);
    ~CircleButton() override;

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    bool active() const { return m_active; }
    void setActive(bool active);

    virtual QColor glyphColor() const;
    virtual QColor fillColor() const;

    // Fills the menu each time it opens; a click then opens it instead of acting.
    using MenuBuilder = std::function<void(QMenu& menu)>;
    void setMenuBuilder(MenuBuilder builder);
    // The menu while it is open (or last opened).
    QMenu* menu() const { return m_menu; }
    void openMenu();

    QSize sizeHint() const override;

Q_SIGNALS:
    void menuOpened();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    // Paints over the circle and glyph; nothing by default.
    virtual void paintExtras(QPainter& painter);

private:
    QString m_symbol;
    bool m_active = false;
    MenuBuilder m_builder;
    QPointer<QMenu> m_menu;
};
