#pragma once

#include "platform/BarcodeReader.h"
#include "platform/Clock.h"
#include "platform/ColorSampler.h"
#include "platform/FileManager.h"
#include "platform/FilePreview.h"
#include "platform/HotKeys.h"
#include "platform/LoginItem.h"
#include "platform/MediaPlayers.h"
#include "platform/Pasteboard.h"
#include "platform/PointerMonitor.h"
#include "platform/PowerAssertion.h"
#include "platform/ScreenCapture.h"
#include "platform/ShareService.h"
#include "platform/TextRecognizer.h"
#include "platform/Workspace.h"

#include <QString>

#include <functional>
#include <memory>

// The desktop facilities the application runs on. `system()` gives the real ones; a test
// replaces those it must drive (a colour sampler that cannot be clicked, a refusing power
// assertion, screenshots answered in the user's place) and keeps the rest real.
struct AppPlatform
{
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<Pasteboard> pasteboard;
    std::unique_ptr<PointerMonitor> pointer;
    std::unique_ptr<HotKeys> hotKeys;
    std::shared_ptr<PowerAssertion> power;
    std::shared_ptr<MediaPlayers> players;
    ColorSampler::Factory colorSampler;
    std::unique_ptr<ScreenCapture> screenCapture;
    std::unique_ptr<ShareService> share;
    std::unique_ptr<FilePreview> preview;
    std::unique_ptr<LoginItem> loginItem;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<TextRecognizer> text;
    std::unique_ptr<BarcodeReader> codes;
    // Plays a named system sound at a volume from 0 to 1.
    std::function<void(const QString& name, double volume)> playSound;
    // The loopback port the agents' hook script posts to.
    quint16 listenerPort = 47821;
    Clock* clock = &Clock::system();

    static AppPlatform system();
};
