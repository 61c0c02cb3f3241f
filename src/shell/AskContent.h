#pragma once

#include "agents/ClaudeSession.h"
#include "platform/Clock.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

class AlertButton;
class ClaudeStore;
class NotchModel;
class Orb;

// The permission prompt in the dropped-down notch: which agent asks and in which folder, the
// exact command or change it wants, and the buttons that answer it. Allow shows only beside a
// request shown whole; one that does not fit on the line gets "Review", which opens the
// agents tab. Follows the agent store itself; every answer quotes the request on screen.
class AskContent : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kSide = 22;   // padding left and right
    static constexpr double kBottom = 14; // padding below

    AskContent(NotchModel& model, ClaudeStore* claude, Clock& clock = Clock::system(), QWidget* parent = nullptr);
    ~AskContent() override;

    static QFont headerFont();
    static QFont requestFont();
    // Whether `session`'s full request can be shown whole, with Deny and Allow beside it, in a
    // prompt `width` points wide: one line of at most 48 characters that fits unshortened.
    static bool fits(const ClaudeSession& session, double width);

    // The session shown, as it was when the prompt was last built.
    const std::optional<ClaudeSession>& session() const { return m_session; }
    QString header() const { return m_header; }
    // The request text, and what of it fits on screen.
    QString request() const { return m_request; }
    QString shownRequest() const;
    QStringList buttonTitles() const;
    AlertButton* button(const QString& title) const;
    Orb* orb() const { return m_orb; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    enum class Action
    {
        deny,
        allow,
        review,
        later,
        show,
    };

    void rebuild();
    void setButtons(const QList<std::pair<QString, Action>>& buttons);
    void run(Action action);
    void place();
    // The prompt's width once the notch has settled.
    double settledWidth() const;

    NotchModel& m_model;
    QPointer<ClaudeStore> m_claude;
    std::optional<ClaudeSession> m_session;
    QString m_header;
    QString m_request;
    Orb* m_orb;
    QList<std::pair<AlertButton*, Action>> m_buttons;
    QRectF m_headerRect;
    QRectF m_requestRect;
};
