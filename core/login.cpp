/*
 * Names the window on construction, titles and sizes it on load, and unloads it before
 * destruction.
 */
#include "login.h"

login::login(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("login"));
}

login::~login()
{
    UnloadBeforeDestroy();
}

void login::Form_Load()
{
    setWindowTitle(QStringLiteral("系统登录"));
    resize(267, 193); // 4005 x 2895 twips
}
