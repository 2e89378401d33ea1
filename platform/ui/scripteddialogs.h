// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/dialogs.h"

#include <deque>
#include <utility>
#include <vector>

// The dialog service of the tests: it records every box and dialog a window shows and answers
// from queues the test fills beforehand. It never blocks. With an empty queue it answers as a
// user who closes the box would: a message box gives its Escape answer (Cancel if present,
// else No, else OK, see escapeButton), a file or directory dialog gives nullopt, the print and
// printer setup dialogs give false (Cancel). A scripted answer is returned as given, even a
// button the box does not show, so a test can also provoke the unexpected.
namespace qb {

struct DialogCall {
    enum class Type {
        Message,
        OpenFile,
        OpenFiles,
        SaveFile,
        SelectDirectory,
        Print,
        PrinterSetup
    };
    Type type = Type::Message;
    QWidget* parent = nullptr; // as passed; may no longer exist when the test reads it
    // Message boxes
    MsgKind kind = MsgKind::Plain;
    QString title; // the box's title, or the dialog's title argument
    QString text;
    MsgButtons buttons;
    MsgButton answer = MsgButton::OK;
    // File and directory dialogs
    QString initialPath;
    QString filter;
    QString defaultExtension;
    bool allowCreate = false;
};

class ScriptedDialogs final : public Dialogs {
public:
    // Everything shown, in order.
    std::vector<DialogCall> calls;

    void answerMessage(MsgButton button) { messageAnswers_.push_back(button); }
    // For openFileName and saveFileName, in the order they are called.
    void answerFile(const std::optional<QString>& path) { fileAnswers_.emplace_back(path); }
    void answerFiles(const std::optional<QStringList>& paths) { filesAnswers_.emplace_back(paths); }
    void answerDirectory(const std::optional<QString>& path) {
        directoryAnswers_.emplace_back(path);
    }
    void answerPrint(bool accepted, bool printToFile) {
        printAnswers_.push_back({accepted, printToFile});
    }
    void answerPrinterSetup(bool accepted) { printerSetupAnswers_.push_back(accepted); }

    // The message boxes only, in order.
    std::vector<DialogCall> messages() const;
    // Answers given beforehand and not yet used.
    bool allAnswersUsed() const;
    void clear();

    MsgButton messageDlg(QWidget* parent, const QString& text, MsgKind kind,
                         MsgButtons buttons) override;
    std::optional<QString> openFileName(QWidget* parent, const QString& title,
                                        const QString& initialPath, const QString& filter) override;
    std::optional<QStringList> openFileNames(QWidget* parent, const QString& title,
                                             const QString& initialPath,
                                             const QString& filter) override;
    std::optional<QString> saveFileName(QWidget* parent, const QString& title,
                                        const QString& initialPath, const QString& filter,
                                        const QString& defaultExtension) override;
    std::optional<QString> selectDirectory(QWidget* parent, const QString& title,
                                           const QString& initialDirectory,
                                           bool allowCreate) override;
    // The printer is left untouched.
    bool printDialog(QWidget* parent, QPrinter& printer, bool& printToFile) override;
    bool printerSetupDialog(QWidget* parent, QPrinter& printer) override;

private:
    struct PrintAnswer {
        bool accepted;
        bool printToFile;
    };
    std::deque<MsgButton> messageAnswers_;
    // What a file dialog answers. Not queued as std::optional: GCC 12 warns, wrongly, that an
    // optional Qt container moved through a deque may be used uninitialised.
    template <typename T>
    struct Chosen {
        explicit Chosen(const std::optional<T>& answer)
            : given(answer.has_value()), value(answer.value_or(T())) {}
        bool given;
        T value;
    };
    template <typename T>
    static std::optional<T> take(std::deque<Chosen<T>>& queue);

    std::deque<Chosen<QString>> fileAnswers_;
    std::deque<Chosen<QStringList>> filesAnswers_;
    std::deque<Chosen<QString>> directoryAnswers_;
    std::deque<PrintAnswer> printAnswers_;
    std::deque<bool> printerSetupAnswers_;
};

} // namespace qb
