#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QWidget>

// A glyph named by its symbol name ("pin.fill", "gearshape"...), drawn as a template image:
// only its shape counts, filled with the widget's foreground colour.
class Icon : public QWidget
{
    Q_OBJECT

public:
    // Where a symbol's glyph comes from: `asset` is our own name for it; the glyph is the
    // freedesktop symbolic icon `themeName` when set, else our own ":/icons/<asset>.svg".
    struct Source
    {
        QString asset;
        QString themeName;
    };

    Icon(QString name, double size, QFont::Weight weight = QFont::Normal, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    double pointSize() const { return m_size; }
    QFont::Weight weight() const { return m_weight; }

    // The symbols we ship a glyph for.
    static const QHash<QString, Source>& assets();
    // The side of the square a glyph is drawn in: a shipped one gets 1.3 times its point size,
    // rounded; any other name (the symbol map's, or a freedesktop icon name) at its point size.
    static int side(const QString& name, double size);
    // The tinted glyph at `side` points; a null pixmap when nothing draws it.
    static QPixmap render(const QString& name, int side, const QColor& tint, qreal devicePixelRatio = 1);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    double m_size;
    QFont::Weight m_weight;
};
