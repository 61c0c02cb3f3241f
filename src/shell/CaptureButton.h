#pragma once

#include "core/CaptureMode.h"
#include "ui/CircleButton.h"

class NotchModel;

// The header's screenshot menu: area, window and full screen, each titled with its default
// shortcut. Choosing one asks the model's capture callback; the screenshot closes the notch
// itself when it starts.
class CaptureButton : public CircleButton
{
    Q_OBJECT

public:
    explicit CaptureButton(NotchModel& model, QWidget* parent = nullptr);

    // "Area    Alt+Super+4": the name, four spaces and the default combination.
    static QString title(CaptureMode mode);
};
