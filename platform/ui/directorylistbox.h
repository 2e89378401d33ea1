// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>
#include <QPointer>
#include <QString>

class QLabel;

// The class library's directory list: the path of the current directory from "/" down, as an
// indented line of open folders, then its subdirectories (sorted by name in byte order,
// hidden ones left out, links to directories shown with a link folder). A double click or
// Enter on an entry makes it the current directory.
//
// Like the class library's list, the directory shown is also the process's current
// directory (chdir): a relative path anywhere in the program, such as the search window's
// ".", is resolved against it.
namespace qb {

class TFileListBox;

class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    // Starts at the process's current directory, without changing it.
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    // Absolute, without a trailing "/" except for the root; symbolic links in it are kept as
    // the user walked them.
    QString directory() const { return directory_; }

    // Shows `directory` (relative paths are taken against the current directory) and makes
    // it the process's current directory. A path that is no directory, or that cannot be
    // entered, raises EInOutError and changes nothing. A directory that cannot be read shows
    // its path and no subdirectories. changed() is emitted when the directory differs.
    void setDirectory(const QString& directory);

    // Reads the subdirectories again.
    // Named after the class library's method; Qt's update() still repaints.
    void Update();

    // The directory an entry stands for.
    QString itemPath(int row) const;

    // The label that shows the path; may be null. Shown at once when set.
    void setDirLabel(QLabel* label);
    QLabel* dirLabel() const;

    // The file list that follows the directory; may be null. It follows at once when set.
    void setFileList(TFileListBox* fileList);
    TFileListBox* fileList() const;

Q_SIGNALS:
    void changed();
    // A double click or Enter could not enter a directory (it vanished, or access is
    // denied); the list then shows the current state of its directory again.
    void failed(const QString& message);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void enter(const QListWidgetItem* item);
    void readEntries();

    QString directory_;
    QPointer<QLabel> dirLabel_;
    QPointer<TFileListBox> fileList_;
};

} // namespace qb
