/*
 * Fills three rows: the update toggle, the application's version, and the web site and mail links.
 * The updater owns the flag behind the toggle: a click writes it, and showEvent reads it back.
 * Both links hand their target to m_openUrl, which is the caller's function or else the desktop's
 * own opener.
 */
#include "settings/UpdatesSection.h"

#include "platform/Updater.h"
#include "settings/Form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

UpdatesSection::UpdatesSection(Updater& updater, QString website, QString supportMail,
                               std::function<bool(const QUrl&)> openUrl, QWidget* parent)
    : FormSection(QString(), parent), m_updater(updater), m_openUrl(std::move(openUrl))
{
    // Calling an empty std::function throws, so the fallback is set before any link exists.
    if (!m_openUrl)
        m_openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    m_toggle = new QCheckBox;
    connect(m_toggle, &QCheckBox::clicked, &m_updater, &Updater::setAutomaticallyChecks);
    QWidget* toggleRow = Form::toggleRow(QStringLiteral("Check for updates automatically"), m_toggle);
    if (m_updater.feed().isEmpty() || !m_updater.feed().isValid()) {
        toggleRow->setEnabled(false);
        // Built by hand just to get the updater's own wording for this case as the tooltip.
        Updater::Result none;
        none.kind = Updater::Result::Kind::noFeed;
        toggleRow->setToolTip(Updater::message(none));
        m_toggle->setToolTip(toggleRow->toolTip());
    }
    addRow(toggleRow);

    m_version = new QLabel(QCoreApplication::applicationVersion());
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Form::setForeground(*m_version, Form::secondary(*m_version));
    addRow(Form::row(new QLabel(QStringLiteral("Version")), m_version));

    // fromUserInput adds a scheme to a bare host name, so that host() can supply the label. The
    // label leaves out any path, but the link keeps it.
    const QUrl site = QUrl::fromUserInput(website.trimmed());
    m_website = link(website.trimmed().isEmpty() ? QString() : site.host(), site);
    const QString mail = supportMail.trimmed();
    // With no mail address the target is a bare scheme, but link() returns on the empty label
    // before using it.
    m_mail = link(mail, QUrl(QStringLiteral("mailto:") + mail));
    auto* links = new QWidget;
    auto* layout = new QHBoxLayout(links);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_website);
    layout->addStretch(1);
    layout->addWidget(m_mail);
    addRow(links);
    if (m_website->text().isEmpty() && m_mail->text().isEmpty())
        links->hide();
}

QString UpdatesSection::buildWebsite()
{
    return QStringLiteral(KESTRUM_WEBSITE);
}

QString UpdatesSection::buildSupportMail()
{
    return QStringLiteral(KESTRUM_SUPPORT_MAIL);
}

QLabel* UpdatesSection::link(const QString& label, const QUrl& target)
{
    auto* link = new QLabel;
    if (label.isEmpty()) {
        link->hide();
        return link;
    }
    link->setTextFormat(Qt::RichText);
    // Both values are escaped because they land in HTML. The two-argument arg() fills both places
    // in one pass, so a "%20" in the encoded address is not mistaken for a placeholder.
    link->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                      .arg(target.toString(QUrl::FullyEncoded).toHtmlEscaped(), label.toHtmlEscaped()));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // If QLabel opened links itself, it would not emit linkActivated and m_openUrl would be
    // bypassed.
    link->setOpenExternalLinks(false);
    link->setToolTip(target.toString());
    connect(link, &QLabel::linkActivated, this, [this, target] { m_openUrl(target); });
    return link;
}

bool UpdatesSection::autoUpdate() const
{
    // Reads the box and not the updater, so the answer follows the flag only once showEvent has
    // run.
    return m_toggle->isChecked();
}

void UpdatesSection::showEvent(QShowEvent* event)
{
    const QSignalBlocker blocker(m_toggle);
    m_toggle->setChecked(m_updater.automaticallyChecks());
    FormSection::showEvent(event);
}
