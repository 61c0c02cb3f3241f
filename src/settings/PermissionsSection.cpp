/*
 * Builds both rows with one shared row builder, and keeps the first row's pair of status icons in
 * step with what ScreenCapture reports. The constructor lays out the rows, wires the first one's
 * button and ends with reread(), which picks the icon that shows. Later calls to reread() repeat
 * only that last step.
 */
#include "settings/PermissionsSection.h"

#include "platform/ScreenCapture.h"
#include "settings/Form.h"
#include "ui/Icon.h"

#include <QHBoxLayout>
#include <QPushButton>

PermissionsSection::PermissionsSection(ScreenCapture& capture, QWidget* parent)
    : FormSection(QStringLiteral("Permissions"), parent), m_capture(capture), m_screenOK(capture.hasAccess())
{
    addRow(permission(QStringLiteral("Screen Recording"), QStringLiteral("Screenshots"), true,
                      m_capture.hasAccessSettings(), &m_screenOpen));
    // Has to come after the row above: permission() is what fills m_screenOpen, through its last
    // argument.
    connect(m_screenOpen, &QPushButton::clicked, this, [this] { m_capture.openAccessSettings(); });
    // The music players answer over D-Bus, which asks for no permission: nothing to show or open.
    addRow(permission(QStringLiteral("Automation"), QStringLiteral("Now playing from Spotify and Music"),
                      false, false, &m_automationOpen));
    reread();
}

QWidget* PermissionsSection::permission(const QString& title, const QString& detail, bool hasStatus,
                                        bool hasPage, QPushButton** open)
{
    auto* trailing = new QWidget;
    auto* layout = new QHBoxLayout(trailing);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // One row at most may ask for a status: a second would overwrite m_allowed and m_refused, and
    // reread() would no longer reach the first row's icons.
    if (hasStatus) {
        m_allowed = new Icon(QStringLiteral("checkmark.circle.fill"), 15, QFont::Normal, trailing);
        Form::setForeground(*m_allowed, Form::allowed());
        m_refused = new Icon(QStringLiteral("exclamationmark.circle"), 15, QFont::Normal, trailing);
        Form::setForeground(*m_refused, Form::refused());
        layout->addWidget(m_allowed);
        layout->addWidget(m_refused);
    }
    *open = new QPushButton(QStringLiteral("Open"), trailing);
    (*open)->setAccessibleName(title + QStringLiteral(": Open"));
    (*open)->setEnabled(hasPage);
    if (!hasPage)
        (*open)->setToolTip(QStringLiteral("Nothing to set on this desktop"));
    layout->addWidget(*open);
    return Form::row(Form::titled(title, detail), trailing);
}

void PermissionsSection::reread()
{
    m_screenOK = m_capture.hasAccess();
    // Opposite conditions keep exactly one icon visible.
    m_allowed->setVisible(m_screenOK);
    m_refused->setVisible(!m_screenOK);
}
