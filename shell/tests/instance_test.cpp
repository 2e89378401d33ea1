// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/uniquefd.h"
#include "testsupport/waitfor.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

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

    QString socketPath(const QString& key) const {
        return runtime_.filePath(key + QStringLiteral(".socket"));
    }

    // Starts a first copy under the key and waits until its socket takes connections (the
    // socket file is there a moment before). The line sent asks nothing, so the copy closes
    // the connection at once: once it has, the copy holds no descriptor for it.
    QProcess* listeningProbe(const QString& key) {
        QProcess* first = probe(key);
        EXPECT_EQ(nextLine(first), "primary");
        EXPECT_TRUE(qb::testing::waitUntil([&] {
            const std::vector<qb::UniqueFd> connection = flood(socketPath(key), 1, "\n");
            return connection.size() == 1 &&
                   qb::testing::waitUntil([&] { return stillOpen(connection) == 0; });
        }));
        return first;
    }

    // Connects to the socket `count` times, writes `sent` on each connection and leaves it
    // open, as a flood would; returns the connections the socket took. The connections do not
    // wait on a full queue, so that a copy that stopped answering cannot hang the test.
    static std::vector<qb::UniqueFd> flood(const QString& socket, int count,
                                           const std::string& sent = {}) {
        const QByteArray path = QFile::encodeName(socket);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        std::vector<qb::UniqueFd> connections;
        for (int i = 0; i < count; ++i) {
            qb::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            if (!fd.valid() || ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address),
                                         sizeof address) != 0) {
                continue;
            }
            if (!sent.empty()) {
                EXPECT_EQ(::send(fd.get(), sent.data(), sent.size(), MSG_NOSIGNAL),
                          static_cast<ssize_t>(sent.size()));
            }
            connections.push_back(std::move(fd));
        }
        return connections;
    }

    // How many of the connections the other end has not closed.
    static int stillOpen(const std::vector<qb::UniqueFd>& connections) {
        return static_cast<int>(
            std::count_if(connections.begin(), connections.end(), [](const qb::UniqueFd& fd) {
                pollfd state{fd.get(), POLLIN | POLLRDHUP, 0};
                return ::poll(&state, 1, 0) == 0;
            }));
    }

    // The descriptor limit under which the process can open `room` descriptors more: a new
    // descriptor takes the lowest free number, and a number at or above the limit is refused.
    // It is the number of the next free descriptor after those, not lower: the process polls
    // the descriptors it has, and poll refuses more of them than the limit.
    static rlim_t limitLeavingRoom(pid_t pid, int room) {
        std::set<int> open;
        for (const auto& entry :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
            open.insert(std::stoi(entry.path().filename().string()));
        }
        int limit = 0;
        for (int free = 0;; ++limit) {
            if (open.count(limit) == 0 && free++ == room) {
                return static_cast<rlim_t>(limit);
            }
        }
    }

    // Sets how many descriptors the process may have open (its soft limit), which a process
    // of the same user may raise again up to the hard limit; returns the former soft limit.
    static rlim_t setDescriptorLimit(pid_t pid, rlim_t limit) {
        rlimit former{};
        EXPECT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &former), 0);
        const rlimit lowered{limit, former.rlim_max};
        EXPECT_EQ(::prlimit(pid, RLIMIT_NOFILE, &lowered, nullptr), 0) << std::strerror(errno);
        return former.rlim_cur;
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

// Connections that never send their line, more of them than the running copy may open
// descriptors: the copy keeps only a few of them, and a later start still hands over.
TEST_F(SingleInstanceTest, AFloodBeyondTheDescriptorLimitStillHandsOver) {
    const struct {
        const char* key;
        int room; // descriptors the copy may still open
    } cases[] = {
        {"f1", 48}, // more than the connections it holds at once
        {"f2", 4},  // fewer: it runs out of descriptors while it holds some
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        QProcess* first = listeningProbe(key);
        const auto pid = static_cast<pid_t>(first->processId());
        const auto limit = static_cast<int>(limitLeavingRoom(pid, c.room));
        setDescriptorLimit(pid, static_cast<rlim_t>(limit));

        const std::vector<qb::UniqueFd> connections = flood(socketPath(key), limit + 200);
        ASSERT_GT(static_cast<int>(connections.size()), limit);
        QProcess* second = probe(key);
        EXPECT_EQ(nextLine(second), "secondary");
        ASSERT_TRUE(second->waitForFinished(10000));
        EXPECT_EQ(nextLine(first), "activated");
        // The copy takes connections in the order they came, so it took every one of the
        // flood's before the start's, and dropped the oldest beyond the 16 it holds.
        EXPECT_LE(stillOpen(connections), 16);
        EXPECT_TRUE(QFile::exists(socketPath(key)));
    }
}

// A copy that cannot open a single descriptor more gives the waiting connections up and
// listens anew; once descriptors are free again, a start hands over.
TEST_F(SingleInstanceTest, TheCopyListensAgainAfterItRanOutOfDescriptors) {
    QProcess* first = listeningProbe(QStringLiteral("k5"));
    const auto pid = static_cast<pid_t>(first->processId());
    const rlim_t former = setDescriptorLimit(pid, limitLeavingRoom(pid, 0));

    const std::vector<qb::UniqueFd> connections = flood(socketPath(QStringLiteral("k5")), 20);
    ASSERT_FALSE(connections.empty());
    ASSERT_TRUE(qb::testing::waitUntil([&] { return stillOpen(connections) == 0; }));
    setDescriptorLimit(pid, former);

    QProcess* second = probe(QStringLiteral("k5"));
    EXPECT_EQ(nextLine(second), "secondary");
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(nextLine(first), "activated");
}

// A connection that has not sent its whole line after a moment is closed: it cannot be a
// start, which sends its line at once, and would hold a descriptor for good.
TEST_F(SingleInstanceTest, AConnectionWithoutItsLineIsClosedSoon) {
    QProcess* first = listeningProbe(QStringLiteral("k6"));
    for (const char* sent : {"", "activ", "activate"}) {
        SCOPED_TRACE(sent);
        const std::vector<qb::UniqueFd> connection =
            flood(socketPath(QStringLiteral("k6")), 1, sent);
        ASSERT_EQ(connection.size(), 1u);
        EXPECT_TRUE(qb::testing::waitUntil([&] { return stillOpen(connection) == 0; }));
    }
    EXPECT_EQ(first->readAll(), QByteArray()); // nor did a request without its line end count
}

// A copy that ends while it holds connections closes them and takes its socket away.
TEST_F(SingleInstanceTest, TheCopyEndsCleanlyWhileItHoldsConnections) {
    QProcess* first = listeningProbe(QStringLiteral("k7"));
    const std::vector<qb::UniqueFd> connections =
        flood(socketPath(QStringLiteral("k7")), 5, "activ");
    ASSERT_EQ(connections.size(), 5u);
    // Taken after the connections, so once it is heard the copy holds them all.
    QProcess* second = probe(QStringLiteral("k7"));
    EXPECT_EQ(nextLine(second), "secondary");
    EXPECT_EQ(nextLine(first), "activated");

    first->closeWriteChannel();
    ASSERT_TRUE(first->waitForFinished(10000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0); // the sanitizers' reports, in their builds, end otherwise
    EXPECT_EQ(stillOpen(connections), 0);
    EXPECT_FALSE(QFile::exists(socketPath(QStringLiteral("k7"))));
}

} // namespace
