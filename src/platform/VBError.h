#pragma once
// Run-time errors with the numbers the rest of the system (and its users) know them by.
// Code that skips failed steps catches VBError and nothing else.

#include <stdexcept>
#include <string>

class VBError : public std::runtime_error {
public:
    VBError(int number, const std::string& description)
        : std::runtime_error(description), number_(number) {}
    int Number() const { return number_; }

private:
    int number_;
};

#define ROVUVOZI_VB_ERROR(Type, number, text)                                   \
    class Type : public VBError {                                               \
    public:                                                                     \
        static constexpr int Code = number;                                     \
        explicit Type(const std::string& where = {})                            \
            : VBError(Code, where.empty() ? text : where + ": " + text) {}      \
    };

ROVUVOZI_VB_ERROR(InvalidCallError, 5, "Invalid procedure call or argument")
ROVUVOZI_VB_ERROR(OverflowError, 6, "Overflow")
ROVUVOZI_VB_ERROR(SubscriptError, 9, "Subscript out of range")
ROVUVOZI_VB_ERROR(DivisionByZeroError, 11, "Division by zero")
ROVUVOZI_VB_ERROR(TypeMismatchError, 13, "Type mismatch")
ROVUVOZI_VB_ERROR(FileNotFoundError, 53, "File not found")
ROVUVOZI_VB_ERROR(FileAccessError, 75, "Path/File access error")
ROVUVOZI_VB_ERROR(InvalidPropertyValueError, 380, "Invalid property value")
ROVUVOZI_VB_ERROR(NoObjectError, 91, "Object variable not set")
ROVUVOZI_VB_ERROR(MissingMemberError, 438, "Object doesn't support this property or method")
ROVUVOZI_VB_ERROR(ControlNotFoundError, 730, "Control not found")

#undef ROVUVOZI_VB_ERROR

// A device or device library reported a failure; Status() is its own status value.
class DeviceError : public VBError {
public:
    static constexpr int Code = 57;
    DeviceError(long status, const std::string& where)
        : VBError(Code, where + ": device error, status " + std::to_string(status)),
          status_(status), where_(where) {}
    long Status() const { return status_; }
    // What failed and why, in the device's own words, without the status.
    const std::string& Where() const { return where_; }

private:
    long status_;
    std::string where_;
};
