// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/window/hitlistbox.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace qb {

namespace {

// Marks the drags of hits, so that only those are refused at home.
const QString hitDragFormat = QStringLiteral("application/x-quillbox-hit");

} // namespace

THitListBox::THitListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every hit is one line of text; without this each insert measures all the lines again.
    setUniformItemSizes(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setAcceptDrops(false);
}

QMimeData* THitListBox::dragData(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        // A hit's path is relative to the working directory when the search was; the
        // receiving program has another one.
        urls.push_back(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    }
    data->setUrls(urls);
    data->setData(hitDragFormat, QByteArray());
    return data;
}

bool THitListBox::isHitDrag(const QMimeData* data) {
    return data != nullptr && data->hasFormat(hitDragFormat);
}

void THitListBox::startDrag(Qt::DropActions /*supportedActions*/) {
    const QStringList files = fileDrop_ ? fileDrop_() : QStringList();
    if (files.isEmpty()) {
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData(files));
    const OwnWindowsRefuseHits refuse;
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

OwnWindowsRefuseHits::OwnWindowsRefuseHits() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

OwnWindowsRefuseHits::~OwnWindowsRefuseHits() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool OwnWindowsRefuseHits::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (auto* drop = static_cast<QDropEvent*>(event);
            THitListBox::isHitDrag(drop->mimeData())) {
            drop->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qb
