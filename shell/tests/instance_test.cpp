// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport/waitfor.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every test gets a private runtime folder of its own, so that it meets neither the other
// tests nor a copy the user runs.
class SingleInstanceTest : public testing::Test {
protected:
    // A fatal failure in here keeps the test body from running, so no probe is started outside the
    // private folder.
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        // Only the owner may enter, as the XDG rules demand of a runtime folder. The test with
        // another user depends on this mode to keep that user out.
        ASSERT_EQ(chmod(QFile::encodeName(runtime_.path()).constData(), 0700), 0);
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    // A primary copy stays in its event loop until something ends it, so the copies still running
    // are killed here. Waiting for each to finish keeps them from using the runtime folder while
    // it is being removed.
    void TearDown() override {
        for (auto& process : processes_) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    // The pointer handed back is borrowed: processes_ owns the process until the fixture goes. It
    // stays good when the vector grows, because only the unique_ptr moves and not the QProcess.
    QProcess* start(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        // Standard error goes straight to the test's own, which leaves standard output alone for
        // nextLine to read.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, arguments);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a program that does
        // not start is recorded as a failure and the caller still gets a process, never null.
        EXPECT_TRUE(process->waitForStarted(5000));
        processes_.push_back(std::move(process));
        return processes_.back().get();
    }

    QProcess* probe(const QString& key) {
        return start(QStringLiteral(PROBE_PATH), {key}, environment_);
    }

    // Waits for the next line the process writes.
    static QByteArray nextLine(QProcess* process, int timeoutMs = 10000) {
        // One deadline covers all the waits together, so output that trickles in cannot stretch
        // the limit. When time runs out or the process ends without a full line, the result is
        // whatever unfinished text there is, often nothing.
        const QDeadlineTimer deadline(timeoutMs);
        while (!process->canReadLine() && !deadline.hasExpired()) {
            // The deadline can pass between the loop's test and this call, so the wait is held at
            // 1 ms or more. A false answer may be a mere timeout, which is why only an ended
            // process leaves the loop early.
            if (!process->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
                if (process->state() == QProcess::NotRunning) {
                    break;
                }
            }
        }
        return process->readLine().trimmed();
    }

    // Members are destroyed in reverse order, so the processes go before the folder they run in.
    QTemporaryDir runtime_;
    QProcessEnvironment environment_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(SingleInstanceTest, SecondStartActivatesTheFirstAndEnds) {
    QProcess* first = probe(QStringLiteral("k1"));
    // Reading this line first settles who holds the key; without it the two starts could race for
    // the role.
    ASSERT_EQ(nextLine(first), "primary");

    // Two rounds show that the first copy goes on taking requests after it has answered one.
    for (int i = 0; i < 2; ++i) {
        QProcess* second = probe(QStringLiteral("k1"));
        EXPECT_EQ(nextLine(second), "secondary");
        ASSERT_TRUE(second->waitForFinished(10000));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_EQ(nextLine(first), "activated");
    }
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, TheSecondStartPassesItsActivationTokenOn) {
    // The session running the tests may have either variable set. With both gone, each case below
    // sets exactly one, and the token reported can only be its own.
    environment_.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    environment_.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    QProcess* first = probe(QStringLiteral("k4"));
    ASSERT_EQ(nextLine(first), "primary");
    const struct {
        const char* variable;
        const char* token;
        const char* reported;
    } starts[] = {
        {"DESKTOP_STARTUP_ID", "xterm-4242-host-quillbox-0_TIME123456",
         "activated xterm-4242-host-quillbox-0_TIME123456"},
        {"XDG_ACTIVATION_TOKEN", "a1b2c3", "activated a1b2c3"},
        {"DESKTOP_STARTUP_ID", "two words", "activated"}, // not a token: the request goes without
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.token);
        // A fresh copy for each case, so that the variable of one start does not reach the next.
        QProcessEnvironment environment = environment_;
        environment.insert(QString::fromLatin1(s.variable), QString::fromLatin1(s.token));
        QProcess* second = start(QStringLiteral(PROBE_PATH), {QStringLiteral("k4")}, environment);
        EXPECT_EQ(nextLine(second), "secondary");
        ASSERT_TRUE(second->waitForFinished(10000));
        EXPECT_EQ(nextLine(first), s.reported);
    }
}

// Both copies share one runtime folder, so the key alone keeps them apart.
TEST_F(SingleInstanceTest, CopiesUnderOtherKeysDoNotMeet) {
    QProcess* first = probe(QStringLiteral("k1"));
    QProcess* other = probe(QStringLiteral("k2"));
    EXPECT_EQ(nextLine(first), "primary");
    EXPECT_EQ(nextLine(other), "primary");
}

TEST_F(SingleInstanceTest, CrashedCopyDoesNotBlockTheNextStart) {
    QProcess* crashed = probe(QStringLiteral("k1"));
    ASSERT_EQ(nextLine(crashed), "primary");
    ::kill(pid_t(crashed->processId()), SIGKILL);
    ASSERT_TRUE(crashed->waitForFinished(5000));
    // SIGKILL cannot be caught, so the lock file is left behind. Checking that it exists makes
    // sure the next start really meets a leftover, which must not be taken for a living copy.
    ASSERT_TRUE(QFile::exists(runtime_.filePath(QStringLiteral("k1.lock"))));

    QProcess* next = probe(QStringLiteral("k1"));
    EXPECT_EQ(nextLine(next), "primary");
    // Being called primary is not enough: the copy that took over must also be reachable, which a
    // third start shows.
    QProcess* third = probe(QStringLiteral("k1"));
    EXPECT_EQ(nextLine(third), "secondary");
    EXPECT_EQ(nextLine(next), "activated");
}

TEST_F(SingleInstanceTest, AnotherUserCannotActivateTheRunningCopy) {
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (geteuid() != 0 || setpriv.isEmpty()) {
        GTEST_SKIP() << "needs root and setpriv to start a copy as another user";
    }
    QProcess* first = probe(QStringLiteral("k1"));
    ASSERT_EQ(nextLine(first), "primary");

    // The same runtime folder and key, as user nobody: the folder is closed to it, so it
    // runs on its own and the first copy hears nothing. Its fallback folder lies in a
    // temporary folder of this test's own, so that runs of the suite side by side do not
    // meet in /tmp/quillbox-65534.
    QTemporaryDir strangersTemp;
    ASSERT_TRUE(strangersTemp.isValid());
    // The folder is made for its owner alone; this mode, the usual one of /tmp, lets the other
    // user create files there.
    ASSERT_EQ(chmod(QFile::encodeName(strangersTemp.path()).constData(), 01777), 0);
    QProcessEnvironment strangersEnvironment = environment_;
    strangersEnvironment.insert(QStringLiteral("TMPDIR"), strangersTemp.path());
    QProcess* stranger =
        start(setpriv,
              {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
               QStringLiteral("--clear-groups"), QStringLiteral(PROBE_PATH), QStringLiteral("k1")},
              strangersEnvironment);
    // setpriv itself can start and still fail to run the probe, for instance when user 65534 may
    // not enter the build folder. No line then comes, and the test is skipped instead of failed.
    const QByteArray answer = nextLine(stranger);
    if (answer.isEmpty()) {
        GTEST_SKIP() << "the probe cannot be run as another user from this build folder";
    }
    EXPECT_EQ(answer, "primary");
    // Silence can only be shown by waiting, here for half a second.
    EXPECT_FALSE(first->waitForReadyRead(500));
}

TEST_F(SingleInstanceTest, SecondToolboxShowsNothingAndEndsWithZero) {
    QProcessEnvironment environment = environment_;
    environment.insert(QStringLiteral("QUILLBOX_INSTANCE"), QStringLiteral("toolbox"));
    QProcess* first = start(QStringLiteral(QUILLBOX_PATH), {}, environment);
    // The socket file is the sign that the first copy is up, in place of the line a probe prints.
    const QString socket = runtime_.filePath(QStringLiteral("toolbox.socket"));
    ASSERT_TRUE(qb::testing::waitUntil([&] { return QFile::exists(socket); }, 20000));

    QProcess* second = start(QStringLiteral(QUILLBOX_PATH), {}, environment);
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
}

} // namespace
