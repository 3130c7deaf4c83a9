#include "app/PublicVars.h"

#include "app/MainWindowService.h"
#include "app/PumpMessages.h"
#include "app/SpectrumAnalyserService.h"
#include "app/clsComDlg.h"
#include "platform/VBError.h"

clsComDlg& SharedState::ComDlg()
{
    if (comDlg_ == nullptr) comDlg_ = std::make_shared<clsComDlg>();
    return *comDlg_;
}

void SharedState::ReleaseComDlg()
{
    if (comDlg_ == nullptr) return;
    comDlg_->Release();
    comDlg_.reset();
}

void SharedState::FiltersChanged(bool value)
{
    filtersChanged_ = value;
    if (PowerOn) return;
    MainWindowService* window = MainWindow();
    if (window == nullptr) throw NoObjectError("PublicVars.FiltersChanged: frmMain");
    window->MakeFilters();
    PumpMessages();
    if (SpectrumAnalyser == nullptr) throw NoObjectError("PublicVars.FiltersChanged: SpectrumAnalyser");
    SpectrumAnalyser->UpdateShpScopeTune();
    PumpMessages();
}
