// Calling exports by name on a real shared object: the error codes, texts and boxes, the
// conversion of the arguments, and which library is held.

#include "platform/UserDialogs.h"
#include "platform/VBError.h"
#include "support/FakeUserDialogs.h"
#include "tuning/PlugInFolder.h"
#include "tuning/clsDllCall.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Starts with the quote that closes the function name, so an expected text is the opening words,
// the bare name and then this. The comparison is exact, so the wording must match what clsDllCall
// reports letter for letter.
const QString EntryPointNote =
    QStringLiteral("\"\r\nNote: function names are case sensitive, check out you function spelling!");

// The order of the fields matters: path is filled from plugIns.Add, so plugIns has to be built
// first, and call is destroyed before the folder whose library it may still hold.
class DllCall : public ::testing::Test {
protected:
    DllCall() : path(plugIns.Add(QStringLiteral("EXTIO_Test.so"))) { call.OnScreenErrors(true); }

    PlugInFolder plugIns;
    FakeUserDialogs dialogs;
    QString path;
    clsDllCall call;
};

TEST_F(DllCall, EachErrorHasItsCodeTextAndBox) {
    struct Case {
        const char* what;
        std::function<void(clsDllCall&, const QString& path)> act;
        int32_t code;
        QString text;
        QString title;
    };
    const QString bare = QStringLiteral("EXTIO_Test.so");
    const Case cases[] = {
        {"a library that is not there", [](clsDllCall& c, const QString& p) { c.LibraryName(p + "x"); }, 1,
         "Cannot find library \"" + path + "x\"", "Function call error"},
        // A bare name is never searched for in the system's library folders.
        {"a bare name", [&](clsDllCall& c, const QString&) { c.LibraryName(bare); }, 1,
         "Cannot find library \"" + bare + "\"", "Function call error"},
        {"a name in other letter case",
         [](clsDllCall& c, const QString& p) {
             c.LibraryName(p);
             c.FunctionName("sethwlo");
         },
         2, "Cannot find function entry point for \"sethwlo" + EntryPointNote, "Function call error"},
        {"no library held", [](clsDllCall& c, const QString&) { c.FunctionName("SetHWLO"); }, 2,
         "Cannot find function entry point for \"SetHWLO" + EntryPointNote, "Function call error"},
        {"a second call without FunctionName",
         [](clsDllCall& c, const QString& p) {
             c.LibraryName(p);
             c.FunctionName("OpenHW");
             c.CallFunction();
             // CallFunction uses up the name set by FunctionName, so this second call finds none,
             // returns 0 and records code 3.
             EXPECT_EQ(c.CallFunction(), 0);
         },
         3, "Function not defined!", "Call function error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so that no library, function name or error is carried over
        // from the case before.
        clsDllCall fresh;
        fresh.OnScreenErrors(true);
        dialogs.shown.clear();
        plugIns.ForgetCalls();
        c.act(fresh, path);
        EXPECT_EQ(fresh.LastErrorCode(), c.code);
        EXPECT_EQ(fresh.LastErrorDesc(), c.text);
        // Ends the test when the count is wrong, since the lines below index the first box.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].prompt, c.text);
        EXPECT_EQ(dialogs.shown[0].title, c.title);
        EXPECT_EQ(dialogs.shown[0].style, MsgBoxStyle::Critical | MsgBoxStyle::OKOnly);
        EXPECT_EQ(plugIns.Calls().size(), c.code == 3 ? 1 : 0);  // the first OpenHW only
    }

    // Without OnScreenErrors the error is only recorded; a success clears it.
    dialogs.shown.clear();
    call.OnScreenErrors(false);
    // This object has been given no library yet, so the lookup fails with code 2.
    call.FunctionName("OpenHW");
    EXPECT_EQ(call.LastErrorCode(), 2);
    EXPECT_TRUE(dialogs.shown.empty());
    call.LibraryName(path);
    EXPECT_EQ(call.LastErrorCode(), 0);
    // The failed lookup sets code 2 first, so the 0 below shows that the next good lookup cleared
    // it.
    call.FunctionName("Nothing");
    call.FunctionName("OpenHW");
    EXPECT_EQ(call.LastErrorCode(), 0);
    EXPECT_EQ(call.LastErrorDesc(), "");
}

TEST_F(DllCall, ArgumentsArriveAsThirtyTwoBitIntegersOrWholeAddresses) {
    call.LibraryName(path);
    struct Case {
        const char* function;
        std::vector<clsDllCall::Argument> arguments;
        std::optional<int32_t> result;  // none from a function without a result
        QStringList calls;
    };
    // Fractions are rounded, with halves going to the even neighbour: 2.5 arrives as 2 and 3.5 as
    // 4. 2147483647.4 rounds down to the largest signed 32-bit value and still fits. The two
    // getters leave no entry in the call log, so their lists are empty.
    const Case cases[] = {
        {"OpenHW", {}, 1, {"OpenHW"}},
        {"IFLimitsChanged", {2.5, 3.5}, {}, {"IFLimitsChanged 2 4"}},
        {"IFLimitsChanged", {-2147483648.0, 2147483647.4}, {}, {"IFLimitsChanged -2147483648 2147483647"}},
        {"StartHW", {7050000}, 512, {"StartHW 7050000"}},
        {"GetHWLO", {}, 7050000, {}},
        {"GetTune", {}, -7050000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        plugIns.ForgetCalls();
        // The name has to be set again in each round, because CallFunction uses it up.
        call.FunctionName(c.function);
        const int32_t result = call.CallFunction(c.arguments);
        if (c.result) {
            EXPECT_EQ(result, *c.result);
        }
        EXPECT_EQ(plugIns.Calls(), c.calls);
        EXPECT_EQ(call.LastErrorCode(), 0);
    }

    // Addresses of the stack lie above 4 GiB here: one cut to 32 bits would not reach them.
    int32_t loCut = 0, hiCut = 0, pitch = 0;
    call.FunctionName("GetFilters");
    call.CallFunction({&loCut, &hiCut, &pitch});
    EXPECT_EQ(loCut, -3000);
    EXPECT_EQ(hiCut, 3000);
    EXPECT_EQ(pitch, 700);

    // A number that does not fit raises before anything is called.
    plugIns.ForgetCalls();
    call.FunctionName("IFLimitsChanged");
    // 2147483647.5 would round to 2147483648, one more than a signed 32-bit integer holds. The 1.0
    // before it converts well, yet the function is not entered with it.
    EXPECT_THROW(call.CallFunction({1.0, 2147483647.5}), OverflowError);
    EXPECT_TRUE(plugIns.Calls().isEmpty());
}

TEST_F(DllCall, OneLibraryIsHeldUntilTheNameIsWrittenAgain) {
    const QString other = plugIns.Add(QStringLiteral("EXTIO_Other.so"));
    call.LibraryName(path);
    EXPECT_EQ(call.LibraryName(), path);
    EXPECT_TRUE(PlugInFolder::Loaded(path));

    call.LibraryName(other);
    EXPECT_FALSE(PlugInFolder::Loaded(path));
    EXPECT_TRUE(PlugInFolder::Loaded(other));

    // A name that does not load releases the one held.
    call.LibraryName(other + "x");
    EXPECT_EQ(call.LibraryName(), "");
    EXPECT_FALSE(PlugInFolder::Loaded(other));
    EXPECT_EQ(call.LastErrorCode(), 1);

    // An empty name releases and keeps the last error.
    call.LibraryName(path);
    // Puts code 2 in place, so that the check after the empty name can tell a kept error from a
    // cleared one.
    call.FunctionName("Nothing");
    call.LibraryName(QString());
    EXPECT_EQ(call.LibraryName(), "");
    EXPECT_FALSE(PlugInFolder::Loaded(path));
    EXPECT_EQ(call.LastErrorCode(), 2);

    {
        // The inner scope ends this object while it holds the library, which shows that its
        // destructor releases. At this point call holds nothing that could keep the file loaded.
        clsDllCall released;
        released.LibraryName(other);
    }
    EXPECT_FALSE(PlugInFolder::Loaded(other));
}

}  // namespace
