#pragma once

#include "platform/FilePreview.h"

// GNOME's previewer (Sushi) over the session bus, `org.gnome.NautilusPreviewer.ShowFile`,
// when its name is owned or can be started.
class DBusFilePreview : public FilePreview
{
    Q_OBJECT

public:
    static const QString kService;
    static constexpr int kStartTimeoutMs = 10000;

    using FilePreview::FilePreview;

    void show(const QString& path, std::function<void()> unavailable) override;
    // The file's address as the previewer takes it: a file URL, fully percent-encoded.
    static QString uri(const QString& path);
};
