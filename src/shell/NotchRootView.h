#pragma once

#include "platform/Clock.h"
#include "shell/NotchContentHost.h"
#include "shell/NotchShape.h"
#include "shell/NotchStores.h"
#include "shell/PaneContext.h"

#include <QPainterPath>
#include <QSizeF>
#include <QWidget>

class NotchModel;
class NotchSpring;

// The one view the panel hosts: the black outline at the size of the state the model shows,
// with its ears and rounded bottom corners (and a soft shadow when it drops down), and the
// state's content inside it. Size and corners follow the notch spring.
class NotchRootView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kEar = 10;

    NotchRootView(NotchModel& model, NotchStores stores, Clock& clock, QWidget* parent = nullptr);
    ~NotchRootView() override;

    // What the view aims at for the model's current state, and where it is now.
    struct Look
    {
        QSizeF size;         // the notch without its ears
        double bottomRadius; // of the outline
        double opacity;      // of the outline
        double shadow;       // opacity of the shadow
    };
    Look target() const;
    Look current() const;
    bool animating() const;

    // The outline as it is drawn now, in this view's coordinates; empty while it is invisible.
    QPainterPath outline() const;
    // The outline's rectangle, ears included.
    QRectF outlineRect() const;

    const NotchStores& stores() const { return m_stores; }
    // How a pane closes the notch before it calls back (the window controller's closeThen).
    void setCloseThen(PaneContext::CloseThen closeThen) { m_closeThen = std::move(closeThen); }
    // Where the live wings, the toast card and the open panel plug in.
    NotchContentHost& content() { return *m_content; }

    // Fills `rect` of the panel; the outline is announced at once, shown or not.
    void fit(const QRect& rect);

    // Whether the shadow is drawn: only a compositor can show it.
    void setShadowVisible(bool visible);

Q_SIGNALS:
    // The outline moved or changed its shape.
    void outlineChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void retarget(bool animate);
    void placeContent();

    NotchModel& m_model;
    NotchStores m_stores;
    PaneContext::CloseThen m_closeThen;
    NotchSpring* m_spring;
    NotchContentHost* m_content;
    bool m_shadowVisible = false;
};
