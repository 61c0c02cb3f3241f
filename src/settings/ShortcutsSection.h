#pragma once

#include "settings/FormSection.h"

#include <QList>

class HotKeys;
class QLabel;
class ShortcutRecorder;

// "Shortcuts": a recorder for every named global shortcut and for the first tab shortcut, a
// caption on the other tab shortcuts, and the keys that work inside the open notch. Under a
// shortcut that the desktop would not give Kestrum, a red line says why.
class ShortcutsSection : public FormSection
{
    Q_OBJECT

public:
    explicit ShortcutsSection(HotKeys& keys, QWidget* parent = nullptr);

    static QString tabsCaption();
    static QString keysNote();

    const QList<ShortcutRecorder*>& recorders() const { return m_recorders; }
    ShortcutRecorder* recorder(const QString& stored) const;
    // The red line under a recorder's row.
    QLabel* problem(const QString& stored) const;

private:
    void addRecorder(const QString& title, const struct ShortcutName& name);
    void showAvailability(const QString& stored);

    HotKeys& m_keys;
    QList<ShortcutRecorder*> m_recorders;
    QList<QLabel*> m_problems;
};
