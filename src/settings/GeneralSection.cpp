/*
 * Builds the rows for the login item, two preferences and the copy sound, and carries the user's
 * changes to where they are kept. The two preference toggles are connected straight to Prefs,
 * while the sound is written to QSettings by chooseSound(). The login toggle is different because
 * the system can refuse: setLaunchAtLogin() then shows the reason and puts the toggle back to the
 * real state. Handlers hang on signals that only user input raises, so setting a widget from code
 * starts nothing.
 */
#include "settings/GeneralSection.h"

#include "core/Prefs.h"
#include "core/Sound.h"
#include "core/Sounds.h"
#include "platform/LoginItem.h"
#include "settings/Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QSignalBlocker>

GeneralSection::GeneralSection(LoginItem& login, Prefs& prefs, std::function<void()> playCopySound,
                               QWidget* parent)
    : FormSection(QString(), parent), m_loginItem(login), m_prefs(prefs),
      m_playCopySound(std::move(playCopySound)), m_sound(Sounds::copyStyle())
{
    // An empty function can't be called, so a default is put in its place before chooseSound() can
    // need it.
    if (!m_playCopySound) {
        // From its start, also while it is still playing.
        m_playCopySound = [] {
            // There may be no sound to play; then the preview is silent.
            if (Sound* grab = Sounds::grab()) {
                grab->stop();
                grab->play();
            }
        };
    }
    m_login = new QCheckBox;
    m_login->setChecked(m_loginItem.enabled());
    // `clicked` and not `toggled`: setChecked() raises only the latter, so showLoginItem() does
    // not come back here as a request.
    connect(m_login, &QCheckBox::clicked, this, &GeneralSection::setLaunchAtLogin);
    addRow(Form::toggleRow(QStringLiteral("Open Kestrum when you log in"), m_login));
    m_loginError = Form::errorCaption();
    // Has to follow the login row directly, since attach() uses the last row added.
    attach(m_loginError);

    m_downloads = new QCheckBox;
    m_downloads->setChecked(Prefs::downloadsToShelf());
    connect(m_downloads, &QCheckBox::clicked, &m_prefs, &Prefs::setDownloadsToShelf);
    addRow(Form::toggleRow(QStringLiteral("Put files you download from the web on the Shelf"), m_downloads));

    m_drawnNotch = new QCheckBox;
    m_drawnNotch->setChecked(Prefs::drawnNotch());
    connect(m_drawnNotch, &QCheckBox::clicked, &m_prefs, &Prefs::setDrawnNotch);
    addRow(Form::toggleRow(QStringLiteral("Show a notch on displays without one"), m_drawnNotch));

    m_soundPicker = new QComboBox;
    // Entries are added in the order of CopySounds::all(), so an entry's index is also its index
    // in that list. chooseSound() relies on this.
    for (CopySound sound : CopySounds::all())
        m_soundPicker->addItem(sound == CopySound::grab ? QStringLiteral("Grab") : QStringLiteral("Off"));
    m_soundPicker->setCurrentIndex(int(CopySounds::all().indexOf(m_sound)));
    m_soundPicker->setAccessibleName(QStringLiteral("Sound when you copy"));
    // `activated` comes only from the user, and also when the current entry is picked again.
    connect(m_soundPicker, &QComboBox::activated, this, &GeneralSection::chooseSound);
    auto* soundTitle = new QLabel(QStringLiteral("Sound when you copy"));
    addRow(Form::row(soundTitle, m_soundPicker));
}

bool GeneralSection::launchAtLogin() const
{
    return m_login->isChecked();
}

std::optional<QString> GeneralSection::loginError() const
{
    // isHidden() and not isVisible(): the latter is also false while the window is closed, and a
    // message still standing would be reported as none.
    if (m_loginError->isHidden())
        return std::nullopt;
    return m_loginError->text();
}

bool GeneralSection::downloads() const
{
    return m_downloads->isChecked();
}

bool GeneralSection::drawnNotch() const
{
    return m_drawnNotch->isChecked();
}

void GeneralSection::setLaunchAtLogin(bool on)
{
    // The result is the reason for a refusal; no value means that the change was made.
    const std::optional<QString> refusal = m_loginItem.setEnabled(on);
    if (!refusal) {
        // Clears the message left by an earlier refusal.
        Form::showError(*m_loginError, QString());
        return;
    }
    Form::showError(*m_loginError, QStringLiteral("The system didn't allow it: ") + *refusal);
    // The toggle shows what the desktop now has. Set by the program, so nothing runs for it and
    // the message stays for the user to read.
    showLoginItem();
}

// Leaves the error label alone, so a refusal stays readable after the toggle is read again.
void GeneralSection::reread()
{
    showLoginItem();
}

void GeneralSection::showLoginItem()
{
    // Blocks `toggled` as well for the length of this call, so nothing that listens to the box
    // takes this for a change by the user.
    const QSignalBlocker blocker(m_login);
    m_login->setChecked(m_loginItem.enabled());
}

void GeneralSection::chooseSound(int index)
{
    // An index outside the list, such as -1, falls back to `grab`.
    const CopySound sound = CopySounds::all().value(index, CopySound::grab);
    // Choosing what is already chosen changes nothing.
    if (sound == m_sound)
        return;
    m_sound = sound;
    QSettings().setValue(QStringLiteral("sound.copy.style"), CopySounds::rawValue(sound));
    // Only `grab` has something to preview; turning the sound off stays silent.
    if (sound == CopySound::grab)
        m_playCopySound();
}
