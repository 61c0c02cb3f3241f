#pragma once

#include "platform/ColorSampler.h"

#include <QObject>
#include <QStringList>

#include <functional>

// The colour the colour tab shows and the colours picked from the screen, newest first, as hex
// texts. The history is kept in "color.history" after every stored pick; the current colour is
// not kept, and after a launch it is the newest picked one again. Main thread only.
class ColorStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList history READ history NOTIFY historyChanged)
    Q_PROPERTY(QString current READ current WRITE setCurrent NOTIFY currentChanged)

public:
    // `makeSampler` makes one sampler for each pick; by default the desktop's own.
    explicit ColorStore(ColorSampler::Factory makeSampler = &ColorSampler::create, QObject* parent = nullptr);

    const QStringList& history() const { return m_history; }
    const QString& current() const { return m_current; }
    // Makes a colour current without touching the history (a history swatch chosen).
    void setCurrent(const QString& hex);

    // Shows a sampler; once the user has picked a colour (stored) or dismissed it, `then` runs,
    // also when this store is gone by then.
    void pick(std::function<void()> then);

Q_SIGNALS:
    void historyChanged();
    void currentChanged();

private:
    void picked(const std::optional<QColor>& color);

    ColorSampler::Factory m_makeSampler;
    QStringList m_history;
    QString m_current;
};
