#pragma once

#include "settings/FormSection.h"

#include <optional>

class Icon;
class QPushButton;
class ScreenCapture;

// "Permissions": whether Kestrum may read the screen (for screenshots), and the music players'
// control, which needs no permission here. "Open" leads to the desktop's page for a permission
// where it has one.
class PermissionsSection : public FormSection
{
    Q_OBJECT

public:
    explicit PermissionsSection(ScreenCapture& capture, QWidget* parent = nullptr);

    // Read when the section is built and again by reread().
    bool screenOK() const { return m_screenOK; }
    void reread();

    Icon& allowedIcon() const { return *m_allowed; }
    Icon& refusedIcon() const { return *m_refused; }
    QPushButton& screenOpen() const { return *m_screenOpen; }
    QPushButton& automationOpen() const { return *m_automationOpen; }

private:
    QWidget* permission(const QString& title, const QString& detail, bool hasStatus, bool hasPage,
                        QPushButton** open);

    ScreenCapture& m_capture;
    bool m_screenOK;
    Icon* m_allowed = nullptr;
    Icon* m_refused = nullptr;
    QPushButton* m_screenOpen = nullptr;
    QPushButton* m_automationOpen = nullptr;
};
