// The component speaks Chinese in Qt's own dialogs too: message-box buttons ("确定", "取消", "是",
// "否"), the file dialogs and the other standard texts of Qt.
#pragma once

#include <QLocale>

// Loads Qt's Chinese translations (qtbase_zh_CN.qm from Qt's translation folder) into the
// application, unless the host has already translated Qt's standard texts itself or they are
// loaded already. False when they are wanted but cannot be loaded (the texts then stay English).
// Needs the application object.
bool InstallChineseTranslations();

// The locale of the component's windows and dialogs (zh_CN). Formats that the windows write
// themselves (dates as yyyy-MM-dd, plain numbers) do not depend on it.
QLocale ComponentLocale();
