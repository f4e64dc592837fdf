// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenPanelDialog.h"

#include <algorithm>

#include <QFileInfo>

OpenPanelDialog::OpenPanelDialog(QWidget* parent)
    : QFileDialog(parent)
{
    setAcceptMode(QFileDialog::AcceptOpen);
}

void OpenPanelDialog::setAcceptsFolders(bool accepts)
{
    m_acceptsFolders = accepts;
    setOption(QFileDialog::DontUseNativeDialog, accepts);
}

void OpenPanelDialog::accept()
{
    if (!m_acceptsFolders) {
        QFileDialog::accept();
        return;
    }
    const QStringList chosen = selectedFiles();
    const auto exists = [](const QString& path) { return QFileInfo::exists(path); };
    const auto isFolder = [](const QString& path) { return QFileInfo(path).isDir(); };
    // Files alone, or names that name nothing, take QFileDialog's own way
    // (which also warns about the missing ones).
    if (!chosen.isEmpty() && std::all_of(chosen.cbegin(), chosen.cend(), exists)
        && std::any_of(chosen.cbegin(), chosen.cend(), isFolder)) {
        // What QDialog::accept() does, past QFileDialog's own accept().
        done(QDialog::Accepted);
        return;
    }
    QFileDialog::accept();
}
