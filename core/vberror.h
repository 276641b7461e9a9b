// An error raised inside the component, in the manner of VB's Err.Raise: a number and a text.
// It never leaves the component: the COM entry points turn it into a failure result.
#pragma once

#include <QString>
#include <stdexcept>

struct VbError : std::runtime_error {
    VbError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number(number), description(description)
    {
    }
    int number;
    QString description;
};
