// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindow.h"

#include <QByteArray>
#include <QTimer>

#include "AppKeys.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/system/SettingsStore.h"
#include "interface/WindowExt.h"
#include "settings/Keys.h"

MainWindow::MainWindow(SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(KelvoApp::appDisplayName());
    resize(contentWidth, contentHeight);
    setFloating(m_settings.get(Keys::appFloating));
    connect(&m_settings, &SettingsStore::changed, this, [this](const QString& key) {
        if (key == Keys::appFloating.name)
            setFloating(m_settings.get(Keys::appFloating));
    });
    restoreFrame();
}

MainWindow::~MainWindow() = default;

bool MainWindow::isFloating() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void MainWindow::setFloating(bool floating)
{
    if (isFloating() == floating)
        return;
    // Changing a window flag hides the window: show it again where it was.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    if (shown)
        show();
}

void MainWindow::restoreFrame()
{
    const std::optional<QString> saved = m_settings.get(AppKeys::mainWindowFrame);
    const bool restored = saved && restoreGeometry(QByteArray::fromBase64(saved->toLatin1()));
    if (!restored)
        WindowExt::moveToCenter(this);
    // Moves and resizes from here on are the user's.
    QTimer::singleShot(0, this, [this] { m_placed = true; });
}

void MainWindow::saveFrame()
{
    if (!m_placed)
        return;
    m_settings.set(AppKeys::mainWindowFrame, std::optional<QString>(QString::fromLatin1(saveGeometry().toBase64())));
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    saveFrame();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    saveFrame();
}
