#pragma once
// Calls a function that a library exports, the library and the function both chosen at run time
// by name: LibraryName, then FunctionName, then CallFunction; FunctionName is set again before
// every call. Libraries are opened by absolute path only (LoadedLibrary::OpenFile).
//
// The call goes through a function pointer typed by the number of arguments, 0 to 4, each
// argument one machine word: a number is converted to a 32-bit integer and travels in the word's
// low half, as a C int parameter expects it; an address travels whole. The result is the
// function's 32-bit int result. This platform has one calling convention, so CallType is kept
// for its callers and changes nothing.
//
// Errors are recorded in LastErrorCode and LastErrorDesc, never raised: 1 the library does not
// load, 2 no such export, 3 CallFunction without a function found. With OnScreenErrors they are
// also shown in a message box; without, they are written to the trace.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class LoadedLibrary;

class clsDllCall {
public:
    // One argument: a number, rounded to a 32-bit integer halves to even, or an address.
    class Argument {
    public:
        // Implicit, so that an argument list reads as plain values: {2.5, &buffer}.
        Argument(double number) : number_(number) {}
        template <typename T>
        Argument(T* address) : address_(const_cast<void*>(static_cast<const void*>(address))), isAddress_(true) {}

        // The machine word passed; OverflowError for a number outside the 32-bit range.
        intptr_t Word() const;

    private:
        double number_ = 0;
        void* address_ = nullptr;
        bool isAddress_ = false;
    };

    clsDllCall();
    ~clsDllCall();
    clsDllCall(const clsDllCall&) = delete;
    clsDllCall& operator=(const clsDllCall&) = delete;

    bool OnScreenErrors() const { return onScreenErrors_; }
    void OnScreenErrors(bool value) { onScreenErrors_ = value; }
    int32_t LastErrorCode() const { return lastErrorCode_; }
    QString LastErrorDesc() const { return lastErrorDesc_; }
    // The name of the library held; empty when none is.
    QString LibraryName() const { return libraryName_; }
    // Releases the library held and loads the named one; an empty name loads nothing and
    // records nothing.
    void LibraryName(const QString& name);
    // Looks the export up by its exact name in the library held.
    void FunctionName(const QString& name);
    void CallType(int32_t value) { callType_ = value; }
    // Calls the function found last with the arguments in order and returns its result; the
    // function is then forgotten. Every argument is converted before the call: OverflowError
    // leaves the function uncalled; more than four raise InvalidCallError.
    int32_t CallFunction(const std::vector<Argument>& FuncParams = {});

private:
    void Fail(int32_t code, const QString& description, const QString& title);

    std::unique_ptr<LoadedLibrary> library_;
    QString libraryName_;
    void* function_ = nullptr;
    int32_t callType_ = 0;
    bool onScreenErrors_ = false;
    int32_t lastErrorCode_ = 0;
    QString lastErrorDesc_;
};
