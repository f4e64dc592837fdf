// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDialog>

// The file dialog of an open panel. QFileDialog has no mode for files and
// folders at once; in a file mode, with acceptsFolders set, this one takes a
// selected folder as the answer when the user confirms, where QFileDialog
// would open it, and files as QFileDialog does. It lists folders and the
// files its name filter lets through; double-clicking a folder still opens
// it. A desktop's own file dialog cannot take both kinds either, so such a
// dialog is always Qt's. Main thread.
class OpenPanelDialog final : public QFileDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenPanelDialog)

public:
    explicit OpenPanelDialog(QWidget* parent);

    bool acceptsFolders() const { return m_acceptsFolders; }
    void setAcceptsFolders(bool accepts);

protected slots:
    void accept() override;

private:
    bool m_acceptsFolders = false;
};
