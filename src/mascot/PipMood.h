#pragma once

#include <QList>
#include <QString>

#include <optional>

// What Pip is doing, and so which artwork and which motion the view shows.
enum class PipMood
{
    still, // standing, blinking and glancing about
    coffee,
    reading,
    music,
    hi,
    happy,
    alert,
    catching,
    sleepy,
    sad,
};

namespace PipMoods {

const QList<PipMood>& all();
QString rawValue(PipMood mood);
// Exactly the ten lower-case words.
std::optional<PipMood> fromRaw(const QString& raw);

} // namespace PipMoods
