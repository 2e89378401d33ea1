// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

#include <vector>

class QLabel;

// The class library's header bar: a sunken strip with one or more sections of text, side by
// side. The time stamping window shows its clock in the first section.
namespace qb {

class THeader : public QFrame {
    Q_OBJECT
public:
    explicit THeader(QWidget* parent = nullptr);

    int sectionCount() const { return static_cast<int>(sections_.size()); }
    // Replaces the sections by one per text.
    void setSections(const QStringList& texts);
    // The text of a section; empty for a section that does not exist.
    QString sectionText(int index) const;
    // Sets the text of an existing section; a missing one is added with the sections before
    // it, empty.
    void setSectionText(int index, const QString& text);
    // A fixed width for a section; 0 lets it share the free space.
    void setSectionWidth(int index, int width);

private:
    QLabel* addSection(const QString& text);

    std::vector<QLabel*> sections_;
    std::vector<QFrame*> separators_;
};

} // namespace qb
