/*
 * Offers one menu entry per capture mode and passes the chosen mode to the model. Each entry is
 * titled by `title` and carries the mode's raw value as its data.
 */
#include "shell/CaptureButton.h"

#include "core/Shortcuts.h"
#include "notch/NotchModel.h"

#include <QMenu>
#include <QPointer>

CaptureButton::CaptureButton(NotchModel& model, QWidget* parent)
    : CircleButton(QStringLiteral("camera"), parent)
{
    setObjectName(QStringLiteral("capture"));
    setToolTip(QStringLiteral("Take a screenshot"));
    setAccessibleName(toolTip());
    // The menu callbacks hold a guarded pointer, so an entry triggered after the model is
    // destroyed does nothing.
    QPointer<NotchModel> notch(&model);
    setMenuBuilder([notch](QMenu& menu) {
        for (CaptureMode mode : CaptureModes::all()) {
            QAction* item = menu.addAction(title(mode));
            item->setData(CaptureModes::rawValue(mode));
            connect(item, &QAction::triggered, &menu, [notch, mode] {
                if (notch)
                    notch->capture(mode);
            });
        }
    });
}

QString CaptureButton::title(CaptureMode mode)
{
    return CaptureModes::label(mode) + QStringLiteral("    ") + Shortcuts::captureHint(mode);
}
