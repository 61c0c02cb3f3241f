#pragma once

#include <QDateTime>
#include <QString>

// The compact age used in lists: "now", "5m", "3h", "2d".
QString shortAgo(const QDateTime& date, const QDateTime& now = QDateTime::currentDateTime());
