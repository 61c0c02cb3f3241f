/*
 * Shows the state held by ClipboardPrivacy and turns clicks, menu picks and chosen desktop files
 * into calls on it. The pause box is tied to it in both directions. Applications are added by two
 * paths that both end in ClipboardPrivacy::add(): the menu, filled from candidates(), and the file
 * dialog, whose selection goes through ignoreFiles(). Nothing here refreshes the list of ignored
 * applications, since that widget is handed the same ClipboardPrivacy.
 */
#include "settings/PrivacySection.h"

#include "clipboard/ClipboardPrivacy.h"
#include "platform/DesktopEntries.h"
#include "settings/Form.h"
#include "settings/IgnoredAppList.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUrl>

namespace {
const QString kApplications = QStringLiteral("/usr/share/applications");
} // namespace

PrivacySection::PrivacySection(ClipboardPrivacy& privacy, QWidget* parent)
    : FormSection(QStringLiteral("Privacy"), parent), m_privacy(privacy)
{
    m_pause = new QCheckBox;
    m_pause->setChecked(m_privacy.paused());
    // clicked comes from the user's action and not from setChecked(), so showing a stored value is
    // never written back as a new choice.
    connect(m_pause, &QCheckBox::clicked, &m_privacy, &ClipboardPrivacy::setPaused);
    connect(&m_privacy, &ClipboardPrivacy::pausedChanged, m_pause, [this] {
        // Keeps the box silent while it takes on the stored value, so a listener to its toggled
        // signal would not take this for a change by the user.
        const QSignalBlocker blocker(m_pause);
        m_pause->setChecked(m_privacy.paused());
    });
    addRow(Form::toggleRow(QStringLiteral("Pause clipboard history"), m_pause));

    auto* managersTitle = new QLabel(QStringLiteral("Password managers"));
    m_managers = new QLabel(QStringLiteral("Always ignored"));
    Form::setForeground(*m_managers, Form::secondary(*m_managers));
    QWidget* managers = Form::row(managersTitle, m_managers);
    managers->setToolTip(passwordManagersHelp());
    addRow(managers);

    m_list = new IgnoredAppList(m_privacy);
    addRow(m_list);

    m_add = new QToolButton;
    m_add->setText(QStringLiteral("Ignore copies from an app…"));
    m_add->setAutoRaise(true);
    m_add->setPopupMode(QToolButton::InstantPopup);
    m_add->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_menu = new QMenu(m_add);
    m_add->setMenu(m_menu);
    // The running applications change: the menu is made anew each time it opens.
    connect(m_menu, &QMenu::aboutToShow, this, &PrivacySection::rebuildMenu);
    auto* addRowWidget = new QWidget;
    auto* addLayout = new QHBoxLayout(addRowWidget);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->addWidget(m_add);
    addLayout->addStretch(1);
    addRow(addRowWidget);

    setFooter(
        QStringLiteral("Everything in Kestrum stays on this computer. There's no account and nothing is "
                       "uploaded. For ignored apps, Kestrum goes by the app in front when you copy."));
}

QString PrivacySection::passwordManagersHelp()
{
    return QStringLiteral(
        "1Password, Bitwarden, Passwords and Keys, KWalletManager, KeePassXC, LastPass, Dashlane, "
        "Enpass and Proton Pass");
}

void PrivacySection::rebuildMenu()
{
    // Clearing deletes the actions the menu owns, and their connections go with them, so repeated
    // openings leave no old items behind.
    m_menu->clear();
    for (const ClipboardPrivacy::IgnoredApp& app : m_privacy.candidates()) {
        QAction* item = m_menu->addAction(app.icon, app.name);
        // The lambda runs long after the loop, when the reference to app is no longer valid, so it
        // captures its own copy of the id.
        const QString id = app.id;
        connect(item, &QAction::triggered, this, [this, id] { m_privacy.add(id); });
    }
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Choose from Applications…"), this, &PrivacySection::choose);
}

QFileDialog* PrivacySection::makeDialog()
{
    // The settings window becomes the dialog's parent and destroys it if it goes first; otherwise
    // the caller deletes it, as choose() does.
    auto* dialog = new QFileDialog(window(), QStringLiteral("Ignore copies from an app"), kApplications,
                                   QStringLiteral("Applications (*.desktop)"));
    // Qt's own dialog: a desktop's portal would hand back copies under /run instead of the files.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Ignore"));
    QList<QUrl> sidebar;
    for (const QString& folder : DesktopEntries().folders())
        sidebar.append(QUrl::fromLocalFile(folder));
    dialog->setSidebarUrls(sidebar);
    return dialog;
}

void PrivacySection::choose()
{
    // exec() runs its own event loop, in which the parent window can be destroyed along with the
    // dialog. The QPointer then turns null, and as this section may be gone too, the early return
    // touches no member.
    QPointer<QFileDialog> dialog = makeDialog();
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return; // the window went away meanwhile
    // The selection is copied out before the dialog is deleted, and is dropped if the user
    // cancelled.
    const QStringList files = dialog->selectedFiles();
    delete dialog.data();
    if (accepted)
        ignoreFiles(files);
}

void PrivacySection::ignoreFiles(const QStringList& paths)
{
    const DesktopEntries entries;
    // An unsuitable file skips only itself: of three paths whose second is a link entry, the first
    // and third are still added.
    for (const QString& path : paths) {
        const QString id = entries.idOfFile(path);
        const std::optional<DesktopEntry> entry = DesktopEntries::parse(path, id);
        // A link, a folder entry or no desktop file at all names no application.
        if (!entry || entry->type != QLatin1String("Application"))
            continue;
        m_privacy.add(id);
    }
}
