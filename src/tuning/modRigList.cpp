/*
 * Holds a fixed table of rigs and copies it into the shared list Rigs, which the rest of the
 * program reads. BuildRigList has to run before RigDescByNo, which searches Rigs and not the
 * table, so it finds nothing until then. HamlibModel is plain arithmetic on the number and needs
 * no list.
 */
#include "tuning/modRigList.h"

namespace modRigList {

namespace {
// The table's raw form, plain literals that BuildRigList turns into QStrings. A row that gives
// just number and description gets empty version and status texts.
struct Row {
    int32_t rigNo;
    const char* desc;
    const char* version = "";
    const char* status = "";
};

// Keep the rows ascending by rigNo and each number unique: nothing sorts or checks them later, and
// the order here becomes the order and the Index of Rigs. The number's hundreds do not always
// follow the maker in the text: 221 is an Elecraft among the Kenwood rows, 351 a Ten-Tec among the
// Icom ones.
const Row rows[] = {
    {1, "Hamlib:Dummy", "0.2", "Beta"},
    {101, "Yaesu:FT-847"},
    {103, "Yaesu:FT-1000D"},
    {104, "Yaesu:MARK-V-FT1000MP"},
    {105, "Yaesu:FT-747GX"},
    {106, "Yaesu:FT-757GX"},
    {107, "Yaesu:FT-757GXII"},
    {110, "Yaesu:FT-736R"},
    {113, "Yaesu:FT-900"},
    {114, "Yaesu:FT-920"},
    {115, "Yaesu:FT-890"},
    {116, "Yaesu:FT-990"},
    {117, "Yaesu:FRG-100"},
    {118, "Yaesu:FRG-9600"},
    {119, "Yaesu:FRG-8800"},
    {120, "Yaesu:FT-817"},
    {121, "Yaesu:FT-100"},
    {122, "Yaesu:FT-857"},
    {123, "Yaesu:FT-897"},
    {124, "Yaesu:FT-1000MP"},
    {125, "Yaesu:MARK-V-Field-FT1000MP"},
    {126, "Yaesu:VR-5000"},
    {201, "Kenwood:TS-50S"},
    {202, "Kenwood:TS-440"},
    {203, "Kenwood:TS-450S"},
    {204, "Kenwood:TS-570D"},
    {205, "Kenwood:TS-690S"},
    {206, "Kenwood:TS-711"},
    {207, "Kenwood:TS-790"},
    {208, "Kenwood:TS-811"},
    {209, "Kenwood:TS-850"},
    {210, "Kenwood:TS-870S"},
    {211, "Kenwood:TS-940S"},
    {213, "Kenwood:TS-950SDX"},
    {214, "Kenwood:TS-2000"},
    {215, "Kenwood:R-5000"},
    {216, "Kenwood:TS-570S"},
    {217, "Kenwood:TH-D7A"},
    {220, "Kenwood:TH-F7E"},
    {221, "Elecraft:K2"},
    {222, "Kenwood:TS-930"},
    {223, "Kenwood:TH-G71"},
    {224, "Kenwood:TS-680S"},
    {225, "Kenwood:TS-140S"},
    {226, "Kenwood:TM-D700"},
    {227, "Kenwood:TM-V7"},
    {228, "Kenwood:TS-480"},
    {303, "Icom:IC-271"},
    {304, "Icom:IC-275"},
    {306, "Icom:IC-471"},
    {307, "Icom:IC-475"},
    {309, "Icom:IC-706"},
    {310, "Icom:IC-706MkII"},
    {311, "Icom:IC-706MkIIG"},
    {312, "Icom:IC-707"},
    {313, "Icom:IC-718"},
    {314, "Icom:IC-725"},
    {315, "Icom:IC-726", "0.4", "Stable"},
    {316, "Icom:IC-728"},
    {319, "Icom:IC-735"},
    {320, "Icom:IC-736"},
    {321, "Icom:IC-737"},
    {323, "Icom:IC-746"},
    {324, "Icom:IC-751"},
    {326, "Icom:IC-756"},
    {327, "Icom:IC-756PRO"},
    {328, "Icom:IC-761", "0.4", "Stable"},
    {329, "Icom:IC-765"},
    {330, "Icom:IC-775"},
    {331, "Icom:IC-781"},
    {334, "Icom:IC-821H"},
    {335, "Icom:IC-970"},
    {336, "Icom:IC-R10"},
    {337, "Icom:IC-R71"},
    {338, "Icom:IC-R72"},
    {339, "Icom:IC-R75"},
    {340, "Icom:IC-R7000"},
    {341, "Icom:IC-R7100"},
    {342, "Icom:ICR-8500"},
    {343, "Icom:IC-R9000"},
    {344, "Icom:IC-910"},
    {345, "Icom:IC-78"},
    {346, "Icom:IC-746PRO"},
    {347, "Icom:IC-756PROII"},
    {351, "Ten-Tec:Omni_V1_Plus"},
    {352, "Optoelectronics:OptoScan535"},
    {353, "Optoelectronics:OptoScan456"},
    {354, "Icom:IC ID-1"},
    {355, "Icom:IC-703"},
    {356, "Icom:IC-7800"},
    {357, "Icom:IC-756PROIII"},
    {358, "Icom:IC-R20"},
    {360, "Icom:IC-7000"},
    {401, "Icom:IC-PCR1000"},
    {402, "Icom:IC-PCR100"},
    {501, "AOR:AR8200"},
    {502, "AOR:AR8000"},
    {503, "AOR:AR7030"},
    {504, "AOR:AR5000"},
    {505, "AOR:AR3030"},
    {506, "AOR:AR3000A"},
    {508, "AOR:AR2700"},
    {513, "AOR:AR8600"},
    {514, "AOR:AR5000A"},
    {606, "JRC:NRD-535D", "0.6", "Stable"},
    {607, "JRC:NRD-545-DSP"},
    {802, "Uniden:BC245xlt"},
    {803, "Uniden:BC895xlt"},
    {902, "Drake:R-8A"},
    {903, "Drake:R-8B"},
    {1004, "Lowe:HF-235"},
    {1103, "Racal:RA6790/GM"},
    {1204, "Watkins-Johnson:WJ-8888"},
    {1402, "Skanti:TRP8000"},
    {1508, "Winradio:WR-G303"},
    {1509, "Winradio:WR-G313"},
    {1601, "Ten-Tec:TT-550"},
    {1602, "Ten-Tec:TT-538 Jupiter"},
    {1603, "Ten-Tec:RX-320"},
    {1604, "Ten-Tec:RX-340"},
    {1605, "Ten-Tec:RX-350"},
    {1607, "Ten-Tec:TT-516-Argonaut"},
    {1608, "Ten-Tec:TT-565-Orion"},
    {1701, "Alinco:DX-77"},
    {1801, "Kachina:505DSP"},
    {2101, "Microtune:4937-D15"},
    {2102, "Microtune:4702-DTS"},
    {2201, "TAPR:DSP-10"},
    {2301, "Flex-Radio:SDR-1000"},
    {2401, "RFT:EKD-500"},
    {2501, "Elektor:DRM RX 03/04", "0.4", "Beta"},
    {2502, "SAT-Schneider:DEV1", "0.2", "Beta"},
    {2503, "Coding-Technologies:DWT", "0.1", "Alpha"},
};
}  // namespace

void BuildRigList() {
    // A second call rebuilds the list instead of doubling it.
    Rigs.clear();
    for (const Row& row : rows) {
        // The size is taken before the row is added, so it is the new row's own position: 0 for
        // the first, 1 for the second.
        Rigs.push_back({int32_t(Rigs.size()), row.rigNo, QString::fromUtf8(row.desc), QString::fromUtf8(row.version),
                        QString::fromUtf8(row.status)});
    }
    // The last valid index, not the count. It is 0 before the first build as well, when Rigs is
    // still empty, so a loop up to it needs the list built.
    LastRigIndex = int32_t(Rigs.size()) - 1;
}

// Walks the list from the front and returns the first match, so 311 gives "Icom:IC-706MkIIG".
// Numbers have gaps, which is why RigNo cannot serve as an index into Rigs.
QString RigDescByNo(int32_t RigNo) {
    for (const RigListEntry& rig : Rigs) {
        if (rig.RigNo == RigNo) return rig.Desc;
    }
    return {};
}

// Integer division splits off the maker and the remainder is the model: 311 gives 3 x 1000 + 11 =
// 3011, and 2501 gives 25 x 1000 + 1 = 25001. 1 comes back as 1. The list is not consulted, so a
// number that no row has is converted just the same.
int32_t HamlibModel(int32_t RigNo) { return RigNo < 100 ? RigNo : RigNo / 100 * 1000 + RigNo % 100; }

}  // namespace modRigList
