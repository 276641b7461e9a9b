/*
 * Installs a hook that notes each form's names before running the step, because the step may
 * unload the form.
 */
#include "modaldriver.h"

#include <QMetaObject>

ModalDriver::ModalDriver(Step step) : step_(std::move(step))
{
    FormBase::SetModalHook([this](FormBase* form) {
        shown_ << QString::fromLatin1(form->metaObject()->className());
        shownNames_ << form->objectName();
        return step_ ? step_(form) : 0;
    });
}

ModalDriver::~ModalDriver()
{
    FormBase::SetModalHook(nullptr);
}
