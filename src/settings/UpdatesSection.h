#pragma once

#include "settings/FormSection.h"

#include <QUrl>

#include <functional>

class QCheckBox;
class QLabel;
class Updater;

// The form's last section, without header or footer: the automatic update check, the version
// and the links to the maker. The toggle takes the updater's flag each time it comes on
// screen and writes it only when the user flips it. A build without an update address has
// nothing to check, so its toggle is shown but cannot be used.
class UpdatesSection : public FormSection
{
    Q_OBJECT

public:
    // An empty web site or mail address leaves its link out.
    UpdatesSection(Updater& updater, QString website, QString supportMail,
                   std::function<bool(const QUrl&)> openUrl = {}, QWidget* parent = nullptr);

    // The build's addresses (CMake's KESTRUM_WEBSITE and KESTRUM_SUPPORT_MAIL).
    static QString buildWebsite();
    static QString buildSupportMail();

    bool autoUpdate() const;
    QCheckBox& toggle() const { return *m_toggle; }
    QLabel& version() const { return *m_version; }
    QLabel& websiteLink() const { return *m_website; }
    QLabel& mailLink() const { return *m_mail; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* link(const QString& label, const QUrl& target);

    Updater& m_updater;
    std::function<bool(const QUrl&)> m_openUrl;
    QCheckBox* m_toggle;
    QLabel* m_version;
    QLabel* m_website;
    QLabel* m_mail;
};
