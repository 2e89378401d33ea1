// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QStringList>

// The class library's drive box. Linux has no drive letters: the "drives" are the mounted
// file systems, shown by their mount point ("/" first, then the others in byte order) and
// their volume name when they have one. Choosing one moves the linked directory list to its
// root; when the directory list moves by itself, the box shows the file system that holds
// its directory.
namespace qb {

class TDirectoryListBox;

class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    // The root path of the chosen file system.
    QString drive() const;

    // Chooses the file system mounted at `root` and moves the directory list there. A root
    // that is not mounted raises EInOutError; so does a directory list that cannot enter it.
    void setDrive(const QString& root);

    // The directory list the box drives; may be null. Linking does not move the list: the box
    // shows the file system of the list's directory instead.
    void setDirList(TDirectoryListBox* dirList);
    TDirectoryListBox* dirList() const;

    // Reads the mounted file systems again, keeping the choice when it is still mounted.
    void updateDrives();

    // The mount points of the valid, ready file systems that are directories, "/" first
    // (always present), then in byte order.
    static QStringList mountedRoots();

Q_SIGNALS:
    // The user or setDrive chose another file system.
    void changed();
    // The user chose a file system that cannot be entered; the box went back to the file
    // system of the directory list.
    void failed(const QString& message);

private:
    void chooseFromUser(int index);
    void showDriveOf(const QString& directory);
    int indexOfRoot(const QString& root) const;

    QPointer<TDirectoryListBox> dirList_;
};

} // namespace qb
