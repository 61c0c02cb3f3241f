#pragma once

#include "core/CopySound.h"
#include "settings/FormSection.h"

#include <functional>
#include <optional>

class LoginItem;
class Prefs;
class QCheckBox;
class QComboBox;
class QLabel;

// The form's first section, without header or footer: opening Kestrum at login, downloads to
// the shelf, the drawn notch and the copy sound. What it shows is read when it is built (the
// window's first showing); after that only the user's changes, a refused login change and
// reread() change it. Only the user's input runs a change.
class GeneralSection : public FormSection
{
    Q_OBJECT

public:
    // `playCopySound` previews the copy sound; none: the real one.
    GeneralSection(LoginItem& login, Prefs& prefs, std::function<void()> playCopySound = {},
                   QWidget* parent = nullptr);

    bool launchAtLogin() const;
    std::optional<QString> loginError() const;
    bool downloads() const;
    bool drawnNotch() const;
    CopySound sound() const { return m_sound; }

    QCheckBox& loginToggle() const { return *m_login; }
    QLabel& loginErrorText() const { return *m_loginError; }
    QCheckBox& downloadsToggle() const { return *m_downloads; }
    QCheckBox& drawnNotchToggle() const { return *m_drawnNotch; }
    QComboBox& soundPicker() const { return *m_soundPicker; }

    // The user turned the login toggle to `on`.
    void setLaunchAtLogin(bool on);
    // The toggle shows the login item as it is now; the message stays.
    void reread();

private:
    void chooseSound(int index);
    void showLoginItem();

    LoginItem& m_loginItem;
    Prefs& m_prefs;
    std::function<void()> m_playCopySound;
    CopySound m_sound;
    QCheckBox* m_login;
    QLabel* m_loginError;
    QCheckBox* m_downloads;
    QCheckBox* m_drawnNotch;
    QComboBox* m_soundPicker;
};
