/*
 * Calls the members of the tuning chip drivers and of the interface handlers one by one and
 * compares the outcome with the member tables, which say what each class offers. Two maps turn a
 * member name into a call on the base interface, and CheckMembers runs them in table order against
 * a list of objects, with RaisesMissing telling a missing member from one that answers. An object
 * stays the same for all its calls, so a member meets the state that earlier ones left. Fakes
 * stand in for ports, adapters, Hamlib and message boxes, and have to exist before the objects
 * that use them are called.
 */
#include "app/PublicVars.h"
#include "cy27ee16/clsCY27EE16.h"
#include "hwif/clsDDSNullIF.h"
#include "hwif/clsDDSParallelIF.h"
#include "hwif/clsDDSSerialIF.h"
#include "hwif/clsFT232IF.h"
#include "hwif/clsFTDIDRB30.h"
#include "hwif/clsFTDIUS232C.h"
#include "platform/VBError.h"
#include "support/FakeFtdi.h"
#include "support/FakeHamlibApi.h"
#include "support/FakeParallelPort.h"
#include "support/FakeSerialLines.h"
#include "support/FakeUserDialogs.h"
#include "tuning/clsAD9835.h"
#include "tuning/clsAD9850.h"
#include "tuning/clsAD9851.h"
#include "tuning/clsAD9951.h"
#include "tuning/clsEXTIODDS.h"
#include "tuning/clsHamlib.h"
#include "tuning/clsSoftDDS.h"
#include "tuning/clsVFO.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// True when the call raised the missing-member error; any other error fails the test.
bool RaisesMissing(const std::function<void()>& call) {
    // Only a VBError is caught; an exception of another kind leaves this function and ends the
    // test. A VBError with another number is recorded as a failure and still returns true, so for
    // an offered member CheckMembers reports a mismatch as well.
    try {
        call();
        return false;
    } catch (const VBError& error) {
        if (error.Number() != MissingMemberError::Code) ADD_FAILURE() << error.what();
        return true;
    }
}

// Each member of the driver family called once, getters and setters alike.
const std::map<QString, std::function<void(DDSChip&)>> chipCalls = {
    {"Parent", [](DDSChip& c) { c.Parent(c.Parent()); }},
    {"Name", [](DDSChip& c) { c.Name(c.Name()); }},
    {"RxName", [](DDSChip& c) { c.RxName(c.RxName()); }},
    {"ClkIn", [](DDSChip& c) { c.ClkIn(c.ClkIn()); }},
    {"BaseFrequency", [](DDSChip& c) { c.BaseFrequency(c.BaseFrequency()); }},
    {"IFHandler", [](DDSChip& c) { c.IFHandler(c.IFHandler()); }},
    {"FreqScaling", [](DDSChip& c) { c.FreqScaling(c.FreqScaling()); }},
    {"Initialise", [](DDSChip& c) { c.Initialise(); }},
    {"Initialised", [](DDSChip& c) { (void)c.Initialised(); }},
    {"MaxFreq", [](DDSChip& c) { c.MaxFreq(c.MaxFreq()); }},
    {"MinFreq", [](DDSChip& c) { c.MinFreq(c.MinFreq()); }},
    {"SetFrequency", [](DDSChip& c) { c.SetFrequency(100000); }},
    {"CurrentTuningWord", [](DDSChip& c) { (void)c.CurrentTuningWord(); }},
    {"Refresh", [](DDSChip& c) { c.Refresh(); }},
    {"CMDOutActive", [](DDSChip& c) { c.CMDOutActive(c.CMDOutActive()); }},
    {"SaveSettings", [](DDSChip& c) { c.SaveSettings(); }},
    {"RestoreSettings", [](DDSChip& c) { c.RestoreSettings(); }},
    {"AutoRefresh", [](DDSChip& c) { c.AutoRefresh(c.AutoRefresh()); }},
    {"CalibMode", [](DDSChip& c) { c.CalibMode(c.CalibMode()); }},
    {"InitialiseChip", [](DDSChip& c) { c.InitialiseChip(); }},
    {"LibraryName", [](DDSChip& c) { c.LibraryName(c.LibraryName()); }},
    {"RigNo", [](DDSChip& c) { c.RigNo(c.RigNo()); }},
    {"RigDesc", [](DDSChip& c) { c.RigDesc(c.RigDesc()); }},
    {"XtalCap", [](DDSChip& c) { c.XtalCap(c.XtalCap()); }},
    {"OscOut", [](DDSChip& c) { c.OscOut(c.OscOut()); }},
};

// The keys must be spelled as in the member table, since CheckMembers looks calls up by name.
// Where a member has both a getter and a setter, the setter is given what the getter returned. A
// new interface member needs an entry here as well as a row in the table.
const std::map<QString, std::function<void(DDSInterface&)>> handlerCalls = {
    {"Name", [](DDSInterface& h) { h.Name(h.Name()); }},
    {"RxName", [](DDSInterface& h) { h.RxName(h.RxName()); }},
    {"WaitTime", [](DDSInterface& h) { h.WaitTime(h.WaitTime()); }},
    {"Initialised", [](DDSInterface& h) { (void)h.Initialised(); }},
    {"Initialise", [](DDSInterface& h) { h.Initialise(); }},
    {"OpenPort", [](DDSInterface& h) { h.OpenPort(); }},
    {"ClosePort", [](DDSInterface& h) { h.ClosePort(); }},
    {"SaveSettings", [](DDSInterface& h) { h.SaveSettings(); }},
    {"ResetDevice", [](DDSInterface& h) { h.ResetDevice(); }},
    {"UpdateDevice", [](DDSInterface& h) { h.UpdateDevice(); }},
    {"sData", [](DDSInterface& h) { h.sData(1); }},
    {"SCLCK", [](DDSInterface& h) { h.SCLCK(1); }},
    {"IOUPD", [](DDSInterface& h) { h.IOUPD(1); }},
    {"Send", [](DDSInterface& h) { h.Send(0x5A); }},
    {"Out8", [](DDSInterface& h) { h.Out8(0x5A); }},
    {"Out16", [](DDSInterface& h) { h.Out16(0x5A5A); }},
    {"SendSeqMSB", [](DDSInterface& h) { h.SendSeqMSB({1, 2}, 2); }},
    {"Out8LSB", [](DDSInterface& h) { h.Out8LSB(0x5A); }},
    {"SendSeqLSB", [](DDSInterface& h) { h.SendSeqLSB({1, 2}, 2); }},
    {"PortState", [](DDSInterface& h) { h.PortState(h.PortState()); }},
    {"GetEncoderBits", [](DDSInterface& h) { h.GetEncoderBits(); }},
    {"I2CInit", [](DDSInterface& h) { h.I2CInit(); }},
    {"I2CSendSeq", [](DDSInterface& h) { h.I2CSendSeq({210, 19, 0}, 3); }},
    {"MSCommCtl", [](DDSInterface& h) { h.MSCommCtl(h.MSCommCtl()); }},
    {"PortNo", [](DDSInterface& h) { h.PortNo(h.PortNo()); }},
};

}  // namespace

namespace {

// One object under test, held through its base interface. The class name is kept beside it as text
// because the table is searched by that name, so a misspelt one would be checked against the wrong
// answers.
template <typename Interface>
struct Object {
    QString className;
    std::shared_ptr<Interface> object;
    // Every member the class offers is written; a handler whose lines are not driven yet answers
    // only the members every handler shares.
    bool complete = true;
};

// The table names every member of the interface. On each class a member the table says it lacks
// raises 438, and one it offers answers without it (on an incomplete class, the members that
// `written` names).
template <typename Interface>
void CheckMembers(const MemberTable& table, const std::map<QString, std::function<void(Interface&)>>& calls,
                  const std::vector<Object<Interface>>& objects, const QStringList& written) {
    // Equal sizes here and the lookup of each row below together show that the map and the table
    // name the same members, given that no row repeats a name. A failed assertion leaves only this
    // function, and the calling test goes on.
    ASSERT_EQ(table.size(), calls.size());
    for (const auto& [className, object, complete] : objects) {
        for (const MemberRow& row : table) {
            ASSERT_TRUE(calls.count(row.member)) << row.member.toStdString();
            // The call is made before the table is asked, so a member that is then skipped has
            // still run, with its side effects, and an error other than 438 in it still fails the
            // test.
            const bool raised = RaisesMissing([&] { calls.at(row.member)(*object); });
            const bool offered = Offers(table, className, row.member);
            if (offered && !complete && !written.contains(row.member)) continue;
            // Both directions are checked: an offered member that raises gives true against false,
            // and one the table lacks but that returns quietly gives false against true.
            EXPECT_EQ(raised, !offered) << className.toStdString() << "." << row.member.toStdString();
        }
    }
}

// The null handler with an I2C bus, for the driver that releases one at Initialise.
class NullI2CHandler final : public clsDDSNullIF {
public:
    void I2CInit() override {}
};

// A driver wired to the null handler, so that its handler calls succeed.
template <typename Driver, typename Handler = clsDDSNullIF, typename... Arguments>
std::shared_ptr<DDSChip> Wired(Arguments&&... arguments) {
    // Arguments are forwarded rather than copied because clsHamlib is handed a unique_ptr, which
    // can only be moved. Each driver gets a handler of its own, so no handler state passes from
    // one driver to the next.
    auto driver = std::make_shared<Driver>(std::forward<Arguments>(arguments)...);
    driver->IFHandler(std::make_shared<Handler>());
    return driver;
}

}  // namespace

TEST(DDSChipMembers, EveryDriverAnswersTheMembersItOffersAndRaises438ForTheRest) {
    // The VFO is a global, so it has to be in place before CheckMembers reaches Refresh.
    PublicVars.VFO = std::make_shared<clsVFO>();  // the VFO an AD9835's Refresh reads
    // Never read, but it must live until the calls are over, because message boxes go to it while
    // it exists.
    const FakeUserDialogs dialogs;  // the plug-in driver reports a library it cannot load
    CheckMembers<DDSChip>(DDSChipMemberTable(), chipCalls,
                          {
                              {"clsAD9835", Wired<clsAD9835>()},
                              {"clsAD9850", Wired<clsAD9850>()},
                              {"clsAD9851", Wired<clsAD9851>()},
                              {"clsAD9951", Wired<clsAD9951>()},
                              {"clsCY27EE16", Wired<clsCY27EE16, NullI2CHandler>()},
                              {"clsSoftDDS", Wired<clsSoftDDS>()},
                              {"clsHamlib", Wired<clsHamlib>(std::make_unique<FakeHamlibApi>(), [](const QString&) {})},
                              {"clsEXTIODDS", Wired<clsEXTIODDS>()},
                          },
                          {});
    // Takes the VFO out of the globals again, so that later tests do not find it. This line is
    // still reached when an assertion inside CheckMembers fails.
    ResetPublicVarsForTest();
}

TEST(DDSInterfaceMembers, EveryHandlerAnswersTheMembersItOffersAndRaises438ForTheRest) {
    // Declared ahead of the handlers, so that the serial lines are already faked when the handlers
    // are built and outlive every call made on them.
    FakeSerialLines serialLines;
    const FakeUserDialogs dialogs;  // the FTDI handlers report an adapter that does not open
    // Each FTDI handler gets a separate fake adapter, so what one handler does to its adapter
    // cannot change the answers of another. The entries leave complete at true, so each handler
    // must answer every member the table says it offers.
    CheckMembers<DDSInterface>(DDSInterfaceMemberTable(), handlerCalls,
                               {
                                   {"clsDDSSerialIF", std::make_shared<clsDDSSerialIF>()},
                                   {"clsDDSParallelIF",
                                    std::make_shared<clsDDSParallelIF>(std::make_unique<FakeParallelPort>())},
                                   {"clsDDSNullIF", std::make_shared<clsDDSNullIF>()},
                                   {"clsFTDIDRB30", std::make_shared<clsFTDIDRB30>(std::make_shared<FakeFtdi>())},
                                   {"clsFTDIUS232C", std::make_shared<clsFTDIUS232C>(std::make_shared<FakeFtdi>())},
                                   {"clsFT232IF", std::make_shared<clsFT232IF>(std::make_shared<FakeFtdi>())},
                               },
                               {"Name", "RxName", "WaitTime", "Initialised", "PortNo", "MSCommCtl"});
}
