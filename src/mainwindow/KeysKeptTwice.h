#pragma once
// Settings the block kept at the close holds beside another section's key: once the load has
// applied the block, a stored value of the key that gave way other than the value in force is
// told, naming the key that won, and replaced by it.

class QString;
namespace frmMainDSP {
struct ReceivePath;
}

// `atClose` is the block's section. The block wins over the main window's noise switches and
// strength and over the LMS filters' own sections; the noise blanker's own section wins over the
// block's copies of it, which the apply leaves alone.
void TellKeysKeptTwice(const QString& atClose, const frmMainDSP::ReceivePath& rx);
