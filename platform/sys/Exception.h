#pragma once

#include <QString>

#include <exception>
#include <string>

// The platform's failure class: everything the program raises on purpose is one of these.
// Anything else (a standard-library error, say) is not an Exception and is treated as foreign.
class Exception : public std::exception {
public:
    // What a caller may act on besides the message: another writer deleted the row a step
    // works on, or a row it refers to, or changed what the step would write too since it was
    // read; or the server undid the whole transaction to end a deadlock with another writer, so
    // nothing of it is stored. It stays with the failure through every suffix added.
    enum class Cause { Other, RowGone, ReferenceGone, ChangedElsewhere, Deadlock };

    explicit Exception(QString message, Cause cause = Cause::Other);

    const QString& message() const noexcept { return message_; }
    Cause cause() const noexcept { return cause_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
    Cause cause_;
};

// A text that cannot be read as a number, a date or 8-bit text.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A failure reported by the database server or the client library.
class EDatabaseError : public Exception {
public:
    EDatabaseError(QString message, unsigned errorCode, Cause cause = Cause::Other);
    unsigned errorCode() const noexcept { return errorCode_; }

private:
    unsigned errorCode_;
};

// The silent abort: handlers drop it without showing anything.
class EAbort : public Exception {
public:
    EAbort();
};
