// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Sole hold on a models folder while a model is unpacked or compiled into
// it, shared between processes (both programs install the shipped model at
// start) and between threads. It is a flock(2) on "models.lock" beside the
// models folder, in the shared container: the kernel releases it when the
// holder closes it or dies, so an install that crashed never blocks the next
// one, and the file itself is never removed.
//
// Taking it blocks the calling thread while another holder has it, after one
// log line saying so. It is not reentrant: code that already holds it passes
// it on (ModelCompiler::compileModel) instead of taking it again.
class ModelInstallLock final
{
public:
    // Throws AppError when the lock file cannot be opened or locked.
    explicit ModelInstallLock(const QString& modelsDir);
    ~ModelInstallLock();

    ModelInstallLock(const ModelInstallLock&) = delete;
    ModelInstallLock& operator=(const ModelInstallLock&) = delete;

    // "models.lock" in the folder that holds modelsDir.
    static QString lockFilePath(const QString& modelsDir);

private:
    int m_fd = -1;
};
