#pragma once

#include "FakeWorkspace.h"
#include "ManualClock.h"
#include "clipboard/ClipboardPrivacy.h"
#include "clipboard/ClipboardStore.h"
#include "core/Storage.h"
#include "notch/NotchModel.h"
#include "platform/QtPasteboard.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <memory>

// A clipboard history for a view test: an empty history on disk, the store on a manual clock
// with the real clipboard of the test's platform, and an open notch model.
class ClipboardHarness
{
public:
    ManualClock clock;
    FakeWorkspace workspace;
    std::unique_ptr<ClipboardPrivacy> privacy;
    std::unique_ptr<QtPasteboard> pasteboard;
    std::unique_ptr<ClipboardStore> store;
    std::unique_ptr<NotchModel> model;

    // Starts again from nothing: no settings, no history file, no pictures.
    void reset()
    {
        store.reset();
        QSettings().clear();
        QFile::remove(Storage::path(ClipboardStore::file));
        QDir(ClipboardStore::imageFolder()).removeRecursively();
        privacy = std::make_unique<ClipboardPrivacy>(workspace, clock);
        pasteboard = std::make_unique<QtPasteboard>();
        reopen();
        model = std::make_unique<NotchModel>(NotchGeometry(), clock);
        model->open();
    }

    // A new store on what is on disk now.
    void reopen() { store = std::make_unique<ClipboardStore>(*privacy, *pasteboard, clock); }
};
