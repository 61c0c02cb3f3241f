#pragma once

#include <QImage>
#include <QMimeData>

#include <optional>

// Clipboard contents that offer a picture as PNG and as an image, decoded only when a program
// asks for it: copying back a large picture must not stall the notch.
class ImageMimeData : public QMimeData
{
public:
    // A picture saved as PNG; served as it is.
    static ImageMimeData* fromPng(QByteArray png);
    // An image file of MIME type `type`: a PNG is served as it is, anything else converted at
    // the first request.
    static ImageMimeData* fromFile(QString path, QString type);

    QStringList formats() const override;
    bool hasFormat(const QString& type) const override;

protected:
    QVariant retrieveData(const QString& type, QMetaType meta) const override;

private:
    ImageMimeData() = default;

    // The PNG bytes, read or converted once.
    const QByteArray& png() const;
    const QImage& image() const;

    QString m_path; // empty when the bytes were given
    QString m_type;
    mutable std::optional<QByteArray> m_png;
    mutable std::optional<QImage> m_image;
};
