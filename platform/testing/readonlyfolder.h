// Makes a folder unwritable for this process for the life of the object, in a way the superuser
// cannot pass either: the folder's write bits go, and where the process would still be allowed to
// write (root), the folder is also made immutable (ext4 and most Linux file systems; root may set
// the flag). Files inside stay readable. The folder is restored on destruction.
#pragma once

#include <QString>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // True when a write into the folder now fails for this process.
    bool Holds() const { return holds_; }
    // Why it does not hold, for the test's message.
    const QString& Failure() const { return failure_; }

private:
    QString folder_;
    bool immutable_ = false;
    bool holds_ = false;
    QString failure_;
};
