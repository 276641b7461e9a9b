// The message boxes of the reference-data windows and the template manager: their titles, the
// texts they share, and the three kinds of box they show (critical, information, and the OK/Cancel
// question before a delete).
//
//     if (!ConfirmDelete(text)) return;          // Cancel
//     ShowCritical(kNoRecord, kErrorTitle);
#pragma once

#include <QString>

inline const QString kErrorTitle = QStringLiteral("错误");
inline const QString kSystemErrorTitle = QStringLiteral("系统错误");
inline const QString kHintTitle = QStringLiteral("提示");

inline const QString kNoRecord = QStringLiteral("没有符合条件的数据记录");
inline const QString kAlreadySaved = QStringLiteral("数据已经保存");
inline const QString kDuplicateKey = QStringLiteral("编号已存在，请重新输入");
inline const QString kChooseTypeFirst = QStringLiteral("请先选择报告类别再进行保存操作");

void ShowCritical(const QString& text, const QString& title);
void ShowInformation(const QString& text, const QString& title);
// OK/Cancel, no icon, title "提示"; true for OK.
bool ConfirmDelete(const QString& text);
