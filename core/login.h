// The login window. For now it is only the window the stand-alone entry shows modal.
#pragma once

#include "forms/formbase.h"

class login : public FormBase {
    Q_OBJECT
public:
    explicit login(QWidget* parent = nullptr);
    ~login() override;

protected:
    void Form_Load() override;
};
