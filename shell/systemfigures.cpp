// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/systemfigures.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <sys/statvfs.h>

namespace {

// Collects the panel's readings from /proc, /sys and statvfs, afresh at each call.
// SystemFiguresReader::read gathers the three percentages and leaves empty those whose source
// cannot be read. Its processor figure compares the kernel's running counters with the ones kept
// from the previous read, so the same reader must be used from call to call. readLockKeys keeps no
// state. Percentages are cut to whole numbers: 199 of 1000 is 19.
int percent(unsigned long long part, unsigned long long whole) {
    return whole == 0 ? 0 : int(part * 100 / whole);
}

std::optional<int> memoryFree() {
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    unsigned long long total = 0;
    unsigned long long available = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // simplified() shrinks the padding between name and number to one blank, so the number is
        // always parts[1]. Both lines used are in the same unit, which cancels out.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2) {
            continue;
        }
        if (parts[0] == "MemTotal:") {
            total = parts[1].toULongLong();
        } else if (parts[0] == "MemAvailable:") {
            available = parts[1].toULongLong();
        }
    }
    return total == 0 ? std::nullopt : std::optional<int>(percent(available, total));
}

std::optional<int> homeSpaceFree() {
    struct statvfs vfs {};
    if (statvfs(QFile::encodeName(QDir::homePath()).constData(), &vfs) != 0 || vfs.f_blocks == 0) {
        return std::nullopt;
    }
    // f_bavail counts the blocks open to ordinary users, without those reserved for root.
    return percent(vfs.f_bavail, vfs.f_blocks);
}

bool ledIsOn(const QString& suffix) {
    const QDir leds(QStringLiteral("/sys/class/leds"));
    const QStringList names =
        leds.entryList({QStringLiteral("*::") + suffix}, QDir::Dirs | QDir::System);
    // Several keyboards may each list this LED; one that is lit is enough.
    for (const QString& name : names) {
        QFile brightness(leds.filePath(name + QStringLiteral("/brightness")));
        if (brightness.open(QIODevice::ReadOnly) && brightness.readAll().trimmed().toInt() > 0) {
            return true;
        }
    }
    return false;
}

} // namespace

SystemFigures SystemFiguresReader::read() {
    SystemFigures figures;
    figures.memoryFree = memoryFree();
    figures.homeSpaceFree = homeSpaceFree();

    QFile stat(QStringLiteral("/proc/stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        // The first line sums up all processors. Its numbers are ticks since the system started,
        // with idle time in the fourth and input/output wait in the fifth.
        const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
        if (fields.size() >= 5 && fields[0] == "cpu") {
            unsigned long long total = 0;
            for (int i = 1; i < fields.size(); ++i) {
                total += fields[i].toULongLong();
            }
            unsigned long long idle = fields[4].toULongLong();
            if (fields.size() > 5) {
                idle += fields[5].toULongLong(); // waiting for input/output is idle too
            }
            // From total 1000 and idle 800 to total 1200 and idle 950, the figure is 150 of 200,
            // or 75. The first read compares with zeros and so gives the average since the system
            // started. Unmoved counters leave the figure empty and avoid a division by zero.
            if (total > lastTotal_) {
                figures.processorIdle = percent(idle - lastIdle_, total - lastTotal_);
            }
            lastTotal_ = total;
            lastIdle_ = idle;
        }
    }
    return figures;
}

LockKeys readLockKeys() {
    return {ledIsOn(QStringLiteral("numlock")), ledIsOn(QStringLiteral("capslock")),
            ledIsOn(QStringLiteral("scrolllock"))};
}
