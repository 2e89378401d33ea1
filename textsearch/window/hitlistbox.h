// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>
#include <QObject>
#include <QStringList>

#include <functional>

class QMimeData;

// The list of hits. A drag started on it hands the files of the hits to another program as
// file URLs (text/uri-list), which file managers, editors and terminals take; the
// toolbox's own windows refuse it.
namespace qb {

class THitListBox : public QListWidget {
    Q_OBJECT
public:
    explicit THitListBox(QWidget* parent = nullptr);

    // Tells which files a drag hands out; asked when the drag starts.
    void setFileDrop(std::function<QStringList()> fileDrop) { fileDrop_ = std::move(fileDrop); }

    // The drag data for these paths: their absolute file URLs, marked as the toolbox's own.
    static QMimeData* dragData(const QStringList& paths);
    // True for drag data made by dragData.
    static bool isHitDrag(const QMimeData* data);

protected:
    void startDrag(Qt::DropActions supportedActions) override;

private:
    std::function<QStringList()> fileDrop_;
};

// While one lives, no window of this program takes a drop of hits: the drag, entering
// any of them, is refused, so only other programs can receive it.
class OwnWindowsRefuseHits : public QObject {
    Q_OBJECT
public:
    OwnWindowsRefuseHits();
    ~OwnWindowsRefuseHits() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace qb
