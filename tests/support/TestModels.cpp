// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestModels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "inference/ModelCompiler.h"

namespace TestModels
{

// The macro is a string literal that the compiler joins with the slash, so the folder is fixed at
// build time.
QString path(const QString& fileName) { return QStringLiteral(LUMVANE_TEST_MODELS "/") + fileName; }

QString install(const QString& fileName, const QString& modelsDir, const QString& key)
{
    const QString target = modelsDir + QLatin1Char('/') + key + QStringLiteral(".mlmodel");
    // QFile::copy() does not overwrite, so a model installed earlier under the same key has to go
    // first. With no such file the removal does nothing.
    QFile::remove(target);
    if (!QFile::copy(path(fileName), target))
        qFatal("cannot copy test model %s", qPrintable(fileName));
    return target;
}

QString compile(const QString& fileName, const QString& compiledPath)
{
    // Makes only the parent folder, because compiledPath itself must not exist yet.
    QDir().mkpath(QFileInfo(compiledPath).absolutePath());
    ModelCompiler::compile(path(fileName), compiledPath);
    return compiledPath;
}

Tensor readTensor(const QString& filePath, const std::vector<int>& shape)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(filePath));
    const QByteArray bytes = file.readAll();
    std::vector<float> values(Tensor::elementCount(shape));
    // The file has no header, so its size is the only check on the shape: {1, 3, 2, 2} needs 12
    // floats, or 48 bytes.
    if (static_cast<std::size_t>(bytes.size()) != values.size() * sizeof(float))
        qFatal("%s does not hold the expected tensor", qPrintable(filePath));
    // Copies the bytes unchanged, so the values come out right on a little-endian host.
    std::memcpy(values.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return { shape, std::move(values) };
}

float maxDifference(const Tensor& a, const Tensor& b)
{
    // Infinity exceeds any finite tolerance, so a wrong shape fails the caller's comparison
    // without any element being read.
    if (a.shape() != b.shape())
        return std::numeric_limits<float>::infinity();
    float result = 0.0F;
    for (std::size_t i = 0; i < a.elementCount(); ++i)
        result = std::max(result, std::abs(a.data()[i] - b.data()[i]));
    return result;
}

} // namespace TestModels
