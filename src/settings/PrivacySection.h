#pragma once

#include "settings/FormSection.h"

#include <QStringList>

class ClipboardPrivacy;
class IgnoredAppList;
class QCheckBox;
class QFileDialog;
class QLabel;
class QMenu;
class QToolButton;

// "Privacy": pausing the clipboard history, the password managers that are always ignored,
// the applications the user chose to ignore, and adding one from those running or from the
// installed applications. Everything writes through the privacy rules at once.
class PrivacySection : public FormSection
{
    Q_OBJECT

public:
    explicit PrivacySection(ClipboardPrivacy& privacy, QWidget* parent = nullptr);

    static QString passwordManagersHelp();

    QCheckBox& pauseToggle() const { return *m_pause; }
    QLabel& passwordManagers() const { return *m_managers; }
    IgnoredAppList& ignoredList() const { return *m_list; }
    QToolButton& addButton() const { return *m_add; }
    QMenu& addMenu() const { return *m_menu; }

    // "Choose from Applications…": the user picks desktop files, and each application among
    // them is ignored.
    void choose();
    // Ignores the application of each desktop file, in order; anything that is not an
    // application's desktop file is skipped.
    void ignoreFiles(const QStringList& paths);
    // The dialog choose() runs, set up but not shown.
    QFileDialog* makeDialog();

private:
    void rebuildMenu();

    ClipboardPrivacy& m_privacy;
    QCheckBox* m_pause;
    QLabel* m_managers;
    IgnoredAppList* m_list;
    QToolButton* m_add;
    QMenu* m_menu;
};
