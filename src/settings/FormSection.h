#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// One section of the settings form: an optional plain header, its rows on a card with a
// hairline between rows, and an optional footer caption under the card.
class FormSection : public QWidget
{
    Q_OBJECT

public:
    explicit FormSection(const QString& header = QString(), QWidget* parent = nullptr);

    // A row of its own, with a line above it unless it is the first one shown. Hiding the row
    // takes it off the card with everything attached to it.
    void addRow(QWidget* row);
    // Something that belongs to the last row (a caption, an error text): close under it, with
    // no line between.
    void attach(QWidget* widget);
    void setFooter(const QString& text);

    QLabel* header() const { return m_header; }
    QLabel* footer() const { return m_footer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_header = nullptr;
    QLabel* m_footer = nullptr;
    QWidget* m_card;
    QVBoxLayout* m_rows;
    // One group per row: the row and what is attached to it.
    QList<QWidget*> m_groups;
};
