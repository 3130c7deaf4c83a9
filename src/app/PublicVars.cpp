/*
 * Makes the shared dialog object on first request and calls its Release before dropping it.
 */
#include "app/PublicVars.h"

#include "app/clsComDlg.h"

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
