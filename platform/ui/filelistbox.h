// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>
#include <QPointer>
#include <QString>

#include <cstdint>

class QLineEdit;

// The class library's file list: the files of one directory that match a ";" list of DOS
// masks, sorted by name in byte order with the names shown as stored (README and readme
// are two entries). By default only plain files are listed: no directories, no hidden files
// (names beginning with "."), no system files (devices, pipes, sockets, dangling links).
namespace qb {

class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    // The directory listed, absolute and without a trailing "/" (except the root). A relative
    // path is taken against the process's current directory. Setting a path that is not an
    // existing directory raises EInOutError and keeps the list as it was; a directory that
    // exists but cannot be read lists nothing.
    QString directory() const { return directory_; }
    void setDirectory(const QString& directory);

    // The masks, e.g. "*.EXE;*."; an empty list means every file.
    QString mask() const { return mask_; }
    void setMask(const QString& mask);

    // Extra attributes listed beside plain files (faHidden, faSysFile, faDirectory of
    // filesearch.h); 0, the default, lists plain files only.
    std::uint8_t fileType() const { return fileType_; }
    void setFileType(std::uint8_t attributes);

    // Several entries can be selected (with Shift and Ctrl), or only one.
    bool multiSelect() const;
    void setMultiSelect(bool on);

    // The directory, "/" and the name of the current entry: in single selection the selected
    // entry, in multiple selection the entry that has the focus. Empty when there is none.
    QString fileName() const;

    // Reads the directory again; afterwards nothing is selected.
    // Named after the class library's method; Qt's update() still repaints.
    void Update();

    // The edit that shows the selected entry's name, or the mask when nothing is selected.
    // It follows every change of selection and every reading. May be null.
    void setFileEdit(QLineEdit* edit);
    QLineEdit* fileEdit() const;

Q_SIGNALS:
    // The entries were read again, or the selection changed.
    void changed();
    // A double click anywhere on the list, on an entry or not.
    void dblClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void readEntries();
    void showInEdit();

    QString directory_;
    QString mask_ = QStringLiteral("*.*");
    std::uint8_t fileType_ = 0;
    QPointer<QLineEdit> fileEdit_;
};

} // namespace qb
