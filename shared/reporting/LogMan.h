// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "foundation/url/Url.h"

namespace spdlog
{
class logger;
}

// The program's logger. Every line is
//   "MM-dd HH:mm:ss" " " <thread tag> <level tag> <message>
// where the thread tag is "<Main>" on the main thread and otherwise "<", the
// current thread object's hash in upper-case hexadecimal (at least two
// digits) and ">", and the level tag is one of " [Info] ", " [Debug] ",
// " [Trace] ", " [Warn] ", " [Error] ".
//
// Routing: the console gets info, warn and error lines; the file "app.log" in
// the logs folder gets those and debug lines, each ending in CR LF; trace
// lines go nowhere. The file has mode 0640 and is archived once a write
// leaves it larger than the rotation size, keeping ten archives.
//
// The level operations may be called from any thread; the time and the
// thread tag are those of the caller, and lines from one thread stay in order.
class LogMan final
{
public:
    static constexpr qint64 defaultRotationSize = 10485760;
    static constexpr int archiveCount = 10;

    // The one logger of the program, for the category "Global", made on first
    // use and kept for the life of the process. When its folder cannot be
    // made it logs to the console alone and says so there.
    static LogMan& shared();

    // A logger writing into the program's logs folder ("Global") or into a
    // sub-folder named after any other category. Throws
    // std::filesystem::filesystem_error when the folder cannot be made.
    explicit LogMan(const QString& category, qint64 rotationSize = defaultRotationSize);
    ~LogMan();

    LogMan(const LogMan&) = delete;
    LogMan& operator=(const LogMan&) = delete;

    void info(const QString& msg);
    void debug(const QString& msg);
    void trace(const QString& msg);
    void warn(const QString& msg);
    void error(const QString& msg);

    // The log file; none for a console-only logger.
    std::optional<Url> logFileURL() const { return m_logFileURL; }

private:
    struct ConsoleOnly {
    };
    explicit LogMan(ConsoleOnly);

    void write(int level, QLatin1StringView levelTag, const QString& msg);

    std::shared_ptr<spdlog::logger> m_log;
    const QString m_dateFormat = QStringLiteral("MM-dd HH:mm:ss");
    std::optional<Url> m_logFileURL;
};
