// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application texts both programs show, X(member) where the member name is
// the lookup key. The main window's own texts are listed with the main program.
#define LUMVANE_APP_TEXT_KEYS(X)       \
    X(textClickToDownloadAiModel)      \
    X(textAppEmbedModelCantDelete)     \
    X(textCurrentHasUnfinishDownl)     \
    X(textNoModelServerSetUp)          \
    X(textNoBackupModelServerSetUp)    \
    X(textModelServerAddressNotUsed)   \
    X(textGetAiModel)                  \
    X(textScale)                       \
    X(textReduceDenoise)               \
    X(textStyle)                       \
    X(textBlur)                        \
    X(textPen)                         \
    X(textVersion2WillGenerateMor)     \
    X(textSelectAnOutputFolder)        \
    X(textCantAccessOutputFolderP)     \
    X(textPleaseWaitForPreviouseP)     \
    X(textPleaseSelectAnImageProc)     \
    X(textCleanDone)                   \
    X(textThin)                        \
    X(textNormal)                      \
    X(textThick)                       \
    X(textColorizerAiModelNotExis)     \
    X(textConvertImageFail)            \
    X(textFailToWriteResultTo)         \
    X(textResultSavedInstead)          \
    X(textFilesLeftOut)                \
    X(textFileIsMissing)               \
    X(textFileIsUnreadable)            \
    X(textFileIsNotAnImage)            \
    X(textCantGetCompiledCoremlMo)     \
    X(textCouldNotLoadModel)           \
    X(textCompressOutFileToWebpFo)     \
    X(textCompressOutFileToAvifFo)     \
    X(textAppendWidthXHeightToFil)     \
    X(textAppendXSizeToFilename)       \
    X(textCleanSavedOutputHistory)     \
    X(textCongratulationsFirstTas)     \
    X(textDownloadFromBackupServer)    \
    X(textStartEnhance)                \
    X(textNoImageToProcess)            \
    X(textEmbedLumvaneWithMacosFinder) \
    X(textYouCanDirectUseFindersQuick) \
    X(textFollowTheConfigStepsToSetup) \
    X(textOpenFinderExtension)         \
    X(textClickHereOpen)               \
    X(textCheckedLumvaneOption)        \
    X(textDoneTryUseItInsideFinderSel) \
    X(textLumvaneIsInYourFileManager)  \
    X(textReopenYourFileManager)       \
    X(textAlreadyInYourFileManager)    \
    X(textRemoveFromFileManager)       \
    X(textRemovedFromFileManager)      \
    X(textByDefaultEachSelectedOutput) \
    X(textShowBottomStatusbarEmbedTip) \
    X(textIntegrateWithFindersQuickAc) \
    X(textEasyForDragFileToAddImages)  \
    X(textPreviewImageInCell)          \
    X(textShowAiModelDescription)      \
    X(textTurnResultToNewTask)
