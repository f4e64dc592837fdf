// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/PrefModelConfViewModel.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "catalogue/MAppGroup.h"
#include "catalogue/MDBHelper.h"
#include "catalogue/ShippedModel.h"
#include "foundation/system/AlertPresenter.h"
#include "foundation/system/ErrorText.h"
#include "foundation/files/MacOSKit.h"
#include "foundation/text/MText.h"
#include "models/ModelDownloads.h"
#include "models/ModelFiles.h"
#include "reporting/LogMan.h"
#include "settings/AppText.h"

namespace
{

// A database error is logged and leaves the list empty, so construction goes on and the page has
// no rows.
QList<RModel> catalogueInOrder()
{
    QList<RModel> models;
    try {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        models = RModel::all(db);
    } catch (const std::exception& error) {
        LogMan::shared().error(QStringLiteral("The model catalogue cannot be read: ") + localizedDescription(error));
    }
    // The stable sort keeps rows of equal mOrder in the order they were read: orders 2, 1, 1
    // become 1, 1, 2 with the two 1s not swapped.
    std::stable_sort(
        models.begin(), models.end(), [](const RModel& a, const RModel& b) { return a.mOrder < b.mOrder; });
    return models;
}

void makeModelsDir()
{
    const QString modelsDir = MAppGroup::modelsDir();
    // A plain file of that name does not count as the folder; mkdir() then fails and the error is
    // logged.
    if (QFileInfo(modelsDir).isDir())
        return;
    LogMan::shared().info(QStringLiteral("Models directory not exist, auto create now"));
    if (QDir().mkdir(modelsDir)) {
        LogMan::shared().info(QStringLiteral("Created success"));
    } else {
        LogMan::shared().error(QStringLiteral("Can't init models directory"));
    }
}

} // namespace

PrefModelConfViewModel::PrefModelConfViewModel(QObject* parent)
    : QObject(parent)
    , m_models(catalogueInOrder())
{
    makeModelsDir();
    // The downloads object is shared and may outlive this one; with this object as receiver, Qt
    // drops the connection when it is destroyed.
    connect(&ModelDownloads::shared(), &ModelDownloads::recordChanged, this, &PrefModelConfViewModel::onRecordChanged);
}

PrefModelConfViewModel::~PrefModelConfViewModel() = default;

std::optional<RModel> PrefModelConfViewModel::model(const QString& modelKey) const
{
    const auto found = std::find_if(
        m_models.cbegin(), m_models.cend(), [&modelKey](const RModel& row) { return row.modelKey == modelKey; });
    // Returns a copy, which does not follow later changes of the row.
    return found == m_models.cend() ? std::nullopt : std::optional(*found);
}

Downloader* PrefModelConfViewModel::currentDownloader() const { return ModelDownloads::shared().currentDownloader(); }

bool PrefModelConfViewModel::isBusy() const { return ModelDownloads::shared().isBusy(); }

void PrefModelConfViewModel::downloadModel(const RModel& model, bool backup)
{
    ModelDownloads::shared().download(model, backup);
}

void PrefModelConfViewModel::cancelDownload(const RModel& model) { ModelDownloads::shared().cancel(model); }

void PrefModelConfViewModel::deleteModel(const RModel& model)
{
    // Tested before the question, so nobody is asked to confirm a deletion that is then refused.
    if (model.modelKey == ShippedModel::key()) {
        MacOSKit::alert(QString(), AppText::textAppEmbedModelCantDelete());
        return;
    }
    const AlertRequest confirmation { AlertStyle::warning,
        MText::sysAreYouSure(),
        MText::sysDelete() + QLatin1Char(' ') + model.modelKey,
        { MText::sysDelete(), MText::sysCancel() } };
    // Cancel is the second button in the list above, and only that answer stops the deletion.
    // Changing the order of the buttons means changing this test.
    if (Alerts::presenter()->runModal(confirmation) == alertSecondButtonReturn)
        return;
    ModelFiles::removeModelFiles(model);
    ModelDownloads& downloads = ModelDownloads::shared();
    // The change goes to the shared downloads, not to m_models, whose rows are replaced in
    // onRecordChanged() alone.
    downloads.store(model, [](RModel& record) {
        record.state = ModelState::notDownload;
        record.progress = 0;
    });
    downloads.announceDownloadedModels();
}

void PrefModelConfViewModel::onRecordChanged(const RModel& record)
{
    const auto found = std::find_if(
        m_models.begin(), m_models.end(), [&record](const RModel& row) { return row.modelKey == record.modelKey; });
    // The list is read once, so a record whose key was not in it then is ignored rather than
    // added.
    if (found == m_models.end())
        return;
    *found = record;
    // Sent after the row is replaced, so a slot that reads models() or model() gets the new
    // values.
    emit modelChanged(record.modelKey);
    emit modelsChanged();
}
