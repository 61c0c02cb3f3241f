#pragma once

#include <QImage>
#include <QString>
#include <QUuid>

// One transient message. Every toast built gets a fresh id, and equality is by id alone.
struct Toast
{
    QUuid id = QUuid::createUuid();
    QString title;
    QString detail;
    QImage image; // a null image means none
    bool wide = false;

    Toast() = default;
    Toast(QString title, QString detail, QImage image = {}, bool wide = false)
        : title(std::move(title)), detail(std::move(detail)), image(std::move(image)), wide(wide)
    {
    }

    bool operator==(const Toast& other) const { return id == other.id; }
};
