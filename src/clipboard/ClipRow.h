#pragma once

#include "clipboard/Clip.h"

#include <QDateTime>
#include <QRectF>
#include <QString>

class ClipThumbs;
class QPainter;

// One clip of the clipboard list as it is drawn: the kind picture, the name and text, the
// folder of a single file, the age or "Copied", and the star. The list's delegate paints it
// and asks it where things are; the row itself keeps no state.
struct ClipRow
{
    static constexpr int kHeight = 32;
    static constexpr int kStar = 30;
    static constexpr int kNameFieldWidth = 220;

    // Where the parts of a row lie; empty rectangles for parts the row does not show.
    struct Layout
    {
        QRectF main; // the part a click copies (or picks); everything but the star
        QRectF star;
        QRectF check;
        QRectF icon;
        QRectF name; // the name, or the name field while naming
        QRectF text;
        QRectF folder;
        QRectF trailing;
    };

    explicit ClipRow(const Clip& shown) : clip(shown) {}

    const Clip& clip;
    bool selected = false; // the keyboard selection
    bool flash = false;    // just copied from the keyboard
    bool copied = false;   // just clicked
    bool picking = false;
    bool picked = false;
    bool hovered = false;
    bool pressed = false;
    bool naming = false;
    QDateTime now;

    Layout layout(const QRectF& row) const;
    void paint(QPainter& painter, const QRectF& row, ClipThumbs& thumbs) const;

    bool showsText() const { return !(naming && clip.name); }
    QString trailingText() const;
    QString mainTip() const;
    QString starTip() const;

    // The text as one line: line feeds become spaces; a long text is cut well past what fits.
    static QString oneLine(const QString& text);
    // The folder a one-file clip's file is in; empty for any other clip.
    static QString folderName(const Clip& clip);
    static QColor swatchColor(const Clip& clip);

private:
    void paintPicture(QPainter& painter, const QRectF& box, ClipThumbs& thumbs) const;
};
