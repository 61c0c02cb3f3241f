/*
 * Sets up a plain widget that takes no mouse input, focus or system background.
 */
#include "shelf/AnchorNSView.h"

AnchorNSView::AnchorNSView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}
