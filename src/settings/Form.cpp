/*
 * Small builders and colours that give the settings sections one look. caption() and
 * errorCaption() make the small labels, titled() stacks a title on a caption, and toggleRow()
 * builds on row() to pair a title with a checkbox. Most builders return a widget without a parent
 * unless given one, so the caller has to place it in a layout or own it. Colours are read from the
 * palette when a label is made and then fixed on it.
 */
#include "settings/Form.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Ticks the box when its row's title is clicked, as a label of the box itself would.
class ClickForwarder : public QObject
{
public:
    // `parent` owns the filter, but `box` is only borrowed and must live as long as clicks can
    // arrive.
    ClickForwarder(QCheckBox* box, QObject* parent) : QObject(parent), m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Acts on the release of the left button and leaves a disabled box alone, as the box
        // itself would.
        if (event->type() == QEvent::MouseButtonRelease && m_box->isEnabled() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // click() emits `clicked` just as a user's click does. setChecked() would not, and
            // handlers connected to `clicked` would miss the change.
            m_box->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QCheckBox* m_box;
};

} // namespace

namespace Form {

QFont captionFont(const QFont& body)
{
    QFont font = body;
    // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize() is -1.
    // A 13 pixel body gives 10 and a 16 pixel one 12; a 9 pixel body would give 7 and is raised to
    // 8.
    font.setPixelSize(std::max(8, int(std::lround(QFontInfo(body).pixelSize() * 10.0 / 13.0))));
    return font;
}

QColor secondary(const QWidget& widget)
{
    return widget.palette().color(QPalette::PlaceholderText);
}

QColor tertiary(const QWidget& widget)
{
    QColor color = secondary(widget);
    // Scales the alpha the palette already has, so a placeholder colour at 0.5 ends at 0.275 and
    // not at 0.55.
    color.setAlphaF(color.alphaF() * 0.55);
    return color;
}

QColor error()
{
    return QColor(0xd9, 0x30, 0x25);
}

QColor allowed()
{
    return QColor(0x2e, 0xa0, 0x4c);
}

QColor refused()
{
    return QColor(0xe8, 0x80, 0x0c);
}

void setForeground(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    // All three groups are set, or the text would change colour when the window loses focus or the
    // widget is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
    }
    widget.setPalette(palette);
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(captionFont(label->font()));
    label->setWordWrap(true);
    // Markup in the text is shown as typed and not interpreted, which matters for texts from
    // outside such as error messages.
    label->setTextFormat(Qt::PlainText);
    setForeground(*label, secondary(*label));
    return label;
}

QLabel* errorCaption(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(captionFont(label->font()));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    // Lets the user select the message and copy it.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setForeground(*label, error());
    // An explicit hide keeps the label hidden when its parent is shown later; showError() brings
    // it back.
    label->hide();
    return label;
}

void showError(QLabel& label, const QString& text)
{
    label.setText(text);
    label.setVisible(!text.isEmpty());
}

QWidget* row(QWidget* leading, QWidget* trailing, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The stretch of 1 gives all spare width to `leading`. Adding to the layout also makes
    // `widget` the parent of both.
    layout->addWidget(leading, 1, Qt::AlignVCenter);
    // `trailing` may be null, for a row that is only its leading part.
    if (trailing)
        layout->addWidget(trailing, 0, Qt::AlignVCenter | Qt::AlignRight);
    return widget;
}

QWidget* titled(const QString& title, const QString& captionText, QLabel** subtitle)
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* name = new QLabel(title, widget);
    name->setTextFormat(Qt::PlainText);
    layout->addWidget(name);
    QLabel* below = caption(captionText, widget);
    layout->addWidget(below);
    if (subtitle)
        *subtitle = below;
    return widget;
}

QWidget* toggleRow(const QString& title, QCheckBox* box)
{
    auto* name = new QLabel(title);
    name->setTextFormat(Qt::PlainText);
    // The filter is a child of the title label and goes away with it.
    name->installEventFilter(new ClickForwarder(box, name));
    // The box carries no text of its own, so a screen reader would otherwise have no name for it.
    box->setAccessibleName(title);
    return row(name, box);
}

} // namespace Form
