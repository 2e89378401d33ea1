// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/headerbar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qb {

// Builds a header strip from labels laid out in a row, with a separator before each one but the
// first. Labels and separators are children of the frame and are also kept in two vectors, which
// must change together with the layout. A new header starts with one empty section.
THeader::THeader(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    addSection(QString());
}

void THeader::setSections(const QStringList& texts) {
    for (QLabel* label : sections_) {
        // Deleting a widget also removes it from its parent and layout; the vectors still hold the
        // old pointers until they are cleared below.
        delete label;
    }
    for (QFrame* separator : separators_) {
        delete separator;
    }
    sections_.clear();
    separators_.clear();
    for (const QString& text : texts) {
        addSection(text);
    }
}

QString THeader::sectionText(int index) const {
    if (index < 0 || index >= sectionCount()) {
        return {};
    }
    return sections_[static_cast<std::size_t>(index)]->text();
}

void THeader::setSectionText(int index, const QString& text) {
    if (index < 0) {
        return;
    }
    // Writing past the end grows the header: index 3 with one section adds three empty ones first.
    while (index >= sectionCount()) {
        addSection(QString());
    }
    sections_[static_cast<std::size_t>(index)]->setText(text);
}

void THeader::setSectionWidth(int index, int width) {
    if (index < 0 || index >= sectionCount()) {
        return;
    }
    QLabel* label = sections_[static_cast<std::size_t>(index)];
    if (width > 0) {
        label->setFixedWidth(width);
    } else {
        // A fixed width sets both minimum and maximum, so both are released here.
        label->setMinimumWidth(0);
        label->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

QLabel* THeader::addSection(const QString& text) {
    if (!sections_.empty()) {
        // Sections are parted by a thin sunken line, as on the header bar.
        auto* separator = new QFrame(this);
        separator->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        layout()->addWidget(separator);
        separators_.push_back(separator);
    }
    auto* label = new QLabel(text, this);
    // Text such as "<b>" is shown as written, not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(4, 0, 4, 0);
    layout()->addWidget(label);
    sections_.push_back(label);
    return label;
}

} // namespace qb
