/*
 * Builds one row per shortcut, each a titled recorder with an error line under it, and keeps those
 * lines in step with what HotKeys reports. Recorders and error lines sit in two lists filled
 * together and looked up by the shortcut's stored name. The recorders' signals and HotKeys' own
 * availability signal lead to showAvailability, which works out the text of one line afresh each
 * time.
 */
#include "settings/ShortcutsSection.h"

#include "core/Shortcuts.h"
#include "settings/Form.h"
#include "settings/ShortcutRecorder.h"

#include <QLabel>

ShortcutsSection::ShortcutsSection(HotKeys& keys, QWidget* parent)
    : FormSection(QStringLiteral("Shortcuts"), parent), m_keys(keys)
{
    for (const ShortcutRow& row : ShortcutRow::all())
        addRecorder(row.title, row.name);
    addRecorder(QStringLiteral("Open tab 1"), Shortcuts::tabs().first());
    attach(Form::caption(tabsCaption()));
    setFooter(keysNote());
    connect(&m_keys, &HotKeys::availabilityChanged, this, &ShortcutsSection::showAvailability);
}

QString ShortcutsSection::tabsCaption()
{
    // The list counts from zero, so at(1) is tab 2 and at(8) is tab 9; tabs() must hold at least
    // nine entries.
    return QStringLiteral("Tabs 2 to 9 follow the same pattern (%1 \u2026 %2).")
        .arg(HotKeys::text(Shortcuts::tabs().at(1).defaultCombination),
             HotKeys::text(Shortcuts::tabs().at(8).defaultCombination));
}

QString ShortcutsSection::keysNote()
{
    return QStringLiteral("In the open notch: Ctrl+1\u20139 switch tabs, Ctrl+P pins, Esc closes. Clipboard: "
                          "\u2191\u2193 and Return copy, Alt+1\u20139 copy a row, Ctrl+S stars. Tasks: "
                          "\u2191\u2193, Space ticks off. Shelf: \u2190\u2192, Space previews, Return opens, "
                          "Delete removes. Screenshots go to the Shelf, never the clipboard.");
}

ShortcutRecorder* ShortcutsSection::recorder(const QString& stored) const
{
    for (ShortcutRecorder* recorder : m_recorders) {
        if (recorder->name().stored == stored)
            return recorder;
    }
    return nullptr;
}

QLabel* ShortcutsSection::problem(const QString& stored) const
{
    // The index found in one list is used in the other, so both must keep the same length and
    // order.
    for (int i = 0; i < m_recorders.size(); ++i) {
        if (m_recorders.at(i)->name().stored == stored)
            return m_problems.at(i);
    }
    return nullptr;
}

void ShortcutsSection::addRecorder(const QString& title, const ShortcutName& name)
{
    auto* recorder = new ShortcutRecorder(m_keys, name);
    recorder->setAccessibleName(title);
    auto* label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(recorder);
    addRow(Form::row(label, recorder));
    QLabel* problem = Form::errorCaption();
    attach(problem);
    m_recorders.append(recorder);
    m_problems.append(problem);
    // A copy for the lambdas below, which outlive the reference passed in.
    const QString stored = name.stored;
    connect(recorder, &ShortcutRecorder::refused, problem, [problem] {
        Form::showError(*problem, QStringLiteral("A shortcut needs Ctrl, Alt or Super, or an F-key."));
    });
    connect(recorder, &ShortcutRecorder::recorded, this, [this, stored] { showAvailability(stored); });
    connect(recorder, &ShortcutRecorder::left, this, [this, stored] { showAvailability(stored); });
    // Has to follow the two appends: showAvailability looks the name up in both lists and gives up
    // when it finds nothing.
    showAvailability(stored);
}

void ShortcutsSection::showAvailability(const QString& stored)
{
    ShortcutRecorder* shortcut = recorder(stored);
    QLabel* line = problem(stored);
    // The signal may name a shortcut that has no row here; it is ignored.
    if (!shortcut || !line)
        return;
    const std::optional<QKeyCombination> combination = HotKeys::combination(shortcut->name());
    // Stays empty without a combination and for availabilities other than the two below. showError
    // is called even then, so an earlier message does not outlive its cause.
    QString text;
    if (combination) {
        switch (m_keys.availability(stored)) {
        case HotKeys::Availability::heldElsewhere:
            text = QStringLiteral("Another program uses %1.").arg(HotKeys::text(*combination));
            break;
        case HotKeys::Availability::noKey:
            text = QStringLiteral("No key on this keyboard makes %1.").arg(HotKeys::text(*combination));
            break;
        default:
            break;
        }
    }
    Form::showError(*line, text);
}
