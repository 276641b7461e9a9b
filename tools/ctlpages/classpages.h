// The property pages ctlpages offers per control class: the stock colour, picture and font pages
// with the class's property lists, then the class's own page where one is plugged in.
#pragma once

#include "pages/propertypage.h"

#include <QList>
#include <QString>
#include <functional>

using PageMaker = std::function<PropertyPage*()>;

// The pages for a ProgID (compared without regard to case), new and unparented; empty for a
// class the tool does not know.
QList<PropertyPage*> MakePages(const QString& progId);

// Adds a class's own page after its stock pages (e.g. the title bar's TitleBarPage under
// "工程1.UCtitlebar"). Call before MakePages.
void RegisterControlPage(const QString& progId, PageMaker maker);
